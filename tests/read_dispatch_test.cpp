// Choosing the handler of a line: keyword order, field-count conditions and falling through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace {

std::vector<std::int32_t> Kinds(const TJGdata& g) {
  std::vector<std::int32_t> k;
  for (std::int32_t i = 0; i < g.EntN; ++i) k.push_back(g.EntNo[static_cast<std::size_t>(i)].yn);
  return k;
}

struct Case {
  std::u16string line;
  std::vector<std::int32_t> kinds;  // what the line stores
};

TEST(ReadDispatch, FieldCountsSelectTheRowOrFallThrough) {
  const Case cases[] = {
      {u"ci 1 2 3", {2}},
      {u"ci 1 2 3 ", {}},  // the trailing blank makes five fields
      {u"ci 1 2 3 4", {}},
      {u"ci 1 2 3 4 5 6", {}},
      {u"ci 1 2 3 4 5 6 7", {3}},
      {u"ci 1 2 3 4 5 6 7 8", {3}},
      {u"ch 0 0 1 0 t", {4}},
      {u"c2 0 0 1 0 t x", {4}},
      {u"ch 0 0 1 0", {}},
      {u"ch 0 0 1 0\"joined to the last number", {}},
      {u"ch 0 0 1", {1}},  // a text keyword with four fields is a line record
      {u"cs 0 0 1 0 t", {4}},
      {u"pt 1 2", {5}},
      {u"pt 1 2 3", {1}},
      {u"pt 1 2 3 4", {}},
      {u"pt 1 2 3 4 5", {6}},
      {u"BL 1 2 name", {8}},
      {u"BL 1 2", {}},
      {u"sl 0 0 1 1", {9}},
      {u"sl 0 0 1", {1}},
      {u"sl 0 0 1 1 2", {}},
      {u"sl 0 0 1 0 1 1", {10}},
      {u"sl 0 0 1 0 1 1 0", {}},
      {u"sl 0 0 1 0 1 1 0 1", {11}},
      {u"sc 1 2 3 4 5 6 7 8", {12}},
      {u"se 1 2 3 4 5 6 7 8", {13}},
      {u"so 1 2 3 4 5 6 7 8", {14}},
      {u"sg 1 2 3 4 5 6 7 8", {15}},
      {u"sg 1 2 3 4 5 6 7", {}},
      {u"hs 1 2 3", {1}},
      {u"hk 1 2 3", {}},  // "hk" takes any two or more fields
      {u"hzs 1", {}},
      {u"hp3 1 2 3", {}},  // an indicated point, not a line
      {u"hhp3 1 2 3", {}},
      {u"lc1 2 3 4", {}},  // attribute records take any count
      {u"cn$a 2 3 4", {}},
      {u"lgn 1 2 3", {}},
      {u"z1 1 2 3", {}},
      {u"z6 1 2 3", {1}},
      {u"msg 1 2 3", {}},
      {u"# 1 2 3", {}},
      {u"pl 1 2 3", {}},
      {u"bz 1 2 3", {}},
      {u"file= 1 2 3", {}},
      {u"CI 1 2 3", {1}},  // keywords are case-sensitive
      {u"1 2 3 4", {1}},
      {u"1 2 3", {}},
      {u"1 2 3 4 5", {}},
      {u"", {}},
      {u"    ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    TJGdata g;
    g.ParseLine(c.line);
    EXPECT_EQ(Kinds(g), c.kinds);
  }
}

TEST(ReadDispatch, AKeywordWithTooFewFieldsReadsAsALine) {
  TJGdata g;
  g.ParseLine(u"hs 1 2 3");
  ASSERT_EQ(g.EntLineN, 1);
  const TJwwEntLine& l = g.EntLine[0];
  EXPECT_EQ(l.x1, 0.0);
  EXPECT_EQ(l.y1, 1.0);
  EXPECT_EQ(l.x2, 2.0);
  EXPECT_EQ(l.y2, 3.0);
  for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
}

TEST(ReadDispatch, LongerKeywordsAreTestedFirst) {
  TJGdata g;
  g.ParseLine(u"lg3");
  g.ParseLine(u"lgnName");       // a name, not layer group "n"
  g.ParseLine(u"lynLayer");      // a name, not a layer
  g.ParseLine(u"cn\"$My Font");  // a font, not a text type
  EXPECT_EQ(g.LGrpName[3], u"Name");
  EXPECT_EQ(g.LayName[3 * 16], u"Layer");
  EXPECT_EQ(g.CurLGrp, 3);
  EXPECT_EQ(g.CurLay, 0);
  EXPECT_EQ(g.CurMjs, 1);
  EXPECT_EQ(g.CurFont, u"My Font");
}

TEST(ReadDispatch, DrawingOrderFollowsTheLines) {
  TJGdata g;
  g.ParseLine(u"ci 0 0 1");
  g.ParseLine(u"0 0 1 1");
  g.ParseLine(u"ci 0 0 2");
  ASSERT_EQ(g.EntN, 3);
  EXPECT_EQ(g.EntNo[0].yn, 2);
  EXPECT_EQ(g.EntNo[0].no, 0);
  EXPECT_EQ(g.EntNo[1].yn, 1);
  EXPECT_EQ(g.EntNo[1].no, 0);
  EXPECT_EQ(g.EntNo[2].yn, 2);
  EXPECT_EQ(g.EntNo[2].no, 1);
}

}  // namespace
