// How each kind of record changes the grouping and one-shot part of the reading state.
#include <gtest/gtest.h>

#include <string>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using P = TJGdataProbe;

// One record line and the state expected after it has been read; crvFl and dimFl say whether the
// polyline and the dimension are still open.
struct Transition {
  std::u16string line;
  bool crvFl, dimFl;
  std::int32_t attr, ipNo, crvNo;
};

// Every row starts from polyline and dimension both open, attribute bits 2, point 9, polyline 4.
TEST(ReadState, RecordsChangeTheGroupingAndOneShotState) {
  // The rows fall into kinds: an attribute record closes the polyline, 'z' adds its bit (2 becomes
  // 3), an entity uses up the bits and the point number, and settings, names and ignored lines
  // leave everything alone.
  const Transition rows[] = {
      {u"pl", true, false, 2, 9, 5},
      {u"msg", false, true, 2, 9, 4},
      {u"#", false, false, 2, 9, 4},
      {u"lg1", false, true, 2, 9, 4},
      {u"ly1", false, true, 2, 9, 4},
      {u"lc1", false, true, 2, 9, 4},
      {u"lt1", false, true, 2, 9, 4},
      {u"lw1", false, true, 2, 9, 4},
      {u"cn$x", false, true, 2, 9, 4},
      {u"cn1", false, true, 2, 9, 4},
      {u"cc1", false, true, 2, 9, 4},
      {u"pn1", false, true, 2, 9, 4},
      {u"z1", true, true, 3, 9, 4},
      {u"hhp5", true, true, 2, 5, 4},
      {u"1 2 3 4", true, true, 0, 0, 4},  // the line record keeps both groupings
      {u"ci 0 0 1", false, false, 0, 0, 4},
      {u"ci 0 0 1 0 90 1 0", false, false, 0, 0, 4},
      {u"ch 0 0 1 0 t", false, false, 0, 0, 4},
      {u"cs 0 0 1 0 t", false, false, 0, 0, 4},  // a dimension
      {u"pt 1 2", false, false, 0, 0, 4},
      {u"pt 1 2 1 0 3", false, false, 0, 0, 4},
      {u"BL 1 2 b", false, false, 0, 0, 4},
      {u"sl 0 0 1 1", false, false, 0, 0, 4},
      {u"sl 0 0 1 0 1 1", false, false, 0, 0, 4},
      {u"sl 0 0 1 0 1 1 0 1", false, false, 0, 0, 4},
      {u"sc 0 0 1 1 0 0 360 0", false, false, 0, 0, 4},
      {u"sg 0 0 1 1 0 0 360 0", false, false, 0, 0, 4},
      {u"hp3 1 2", true, true, 2, 9, 4},
      {u"hk 1", true, true, 2, 9, 4},
      {u"file=x", true, true, 2, 9, 4},
      {u"lgnA", true, true, 2, 9, 4},
      {u"lynA", true, true, 2, 9, 4},
      {u"hrgb 1 2 3 4 5 6 7 8", true, true, 2, 9, 4},
      {u"bz", true, true, 2, 9, 4},
      {u"ci 0 0 1 2", true, true, 2, 9, 4},  // ignored lines change nothing
      {u"unknown", true, true, 2, 9, 4},
  };
  for (const Transition& r : rows) {
    SCOPED_TRACE(std::string(r.line.begin(), r.line.end()));
    TJGdata g;
    // 'pl' closes the dimension and 'msg' the polyline, so both are set open directly; only then
    // does a row show which of the two its record closes.
    P::w_CrvFl(g) = true;
    P::w_DimFl(g) = true;
    P::w_Attr(g) = 2;
    P::w_IPNo(g) = 9;
    P::w_CrvNo(g) = 4;
    g.ParseLine(r.line);
    EXPECT_EQ(P::w_CrvFl(g), r.crvFl);
    EXPECT_EQ(P::w_DimFl(g), r.dimFl);
    EXPECT_EQ(P::w_Attr(g), r.attr);
    EXPECT_EQ(P::w_IPNo(g), r.ipNo);
    EXPECT_EQ(P::w_CrvNo(g), r.crvNo);
  }
}

TEST(ReadState, PolylineNumbersOnlyGrow) {
  TJGdata g;
  // '#' closes a polyline without taking its number back, and the third 'pl' uses up 3 although no
  // line follows it.
  for (const char16_t* l : {u"pl", u"0 0 1 1", u"#", u"pl", u"1 1 2 2", u"pl", u"#"})
    g.ParseLine(l);
  EXPECT_EQ(P::w_CrvNo(g), 3);
  // Asserted because the checks below index two entries; each line carries the number of the 'pl'
  // before it.
  ASSERT_EQ(g.EntLineN, 2);
  EXPECT_EQ(g.EntLine[0].CrvNo, 1);
  EXPECT_EQ(g.EntLine[1].CrvNo, 2);
}

}  // namespace
