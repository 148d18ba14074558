// Entity records: what each one stores, with which attributes, and how polylines, dimensions and
// solids are put together.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using P = TJGdataProbe;

// Lines go through ParseLine in order into one store, so an attribute record applies to the entity
// records after it, and a second Read on the same store carries on from the state the first one
// left.
void Read(TJGdata& g, std::initializer_list<std::u16string_view> lines) {
  for (std::u16string_view l : lines) g.ParseLine(l);
}

// Group, layer, colour, line type and width stay in force from record to record, while what "z1"
// and "hhp5" set is spent on the first entity stored. The circle comes out with Attr 1 and IPNo 5,
// and the arc after it with 0 for both.
TEST(ReadEntity, CircleAndArcWithTheirAttributes) {
  TJGdata g;
  Read(g, {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"z1", u"hhp5", u"ci 1 -2 3.5",
           u"ci 1 2 3 10 20 0.5 30 extra"});
  ASSERT_EQ(g.EntCircN, 1);
  ASSERT_EQ(g.EntArcN, 1);
  const TJwwEntCircle& c = g.EntCirc[0];
  EXPECT_EQ(c.cx, 1.0);
  EXPECT_EQ(c.cy, -2.0);
  EXPECT_EQ(c.cr, 3.5);
  EXPECT_EQ(c.att.LGrp, 2);
  EXPECT_EQ(c.att.Lay, 3);
  EXPECT_EQ(c.att.Col, 4);
  EXPECT_EQ(c.att.Ltp, 5);
  EXPECT_EQ(c.att.Wid, 6);
  EXPECT_EQ(c.att.Attr, 1);
  EXPECT_EQ(c.att.IPNo, 5);
  const TJwwEntArc& a = g.EntArc[0];
  EXPECT_EQ(a.sa, 10.0);
  EXPECT_EQ(a.ea, 20.0);
  EXPECT_EQ(a.he, 0.5);
  EXPECT_EQ(a.ka, 30.0);
  EXPECT_EQ(a.att.Attr, 0);  // the one-shot state went with the circle
  EXPECT_EQ(a.att.IPNo, 0);
  EXPECT_EQ(a.att.Col, 4);
}

TEST(ReadEntity, PolylinesShareANumberUntilTheyAreEnded) {
  TJGdata g;
  // Each "pl" opens a new number: the three lines after the first get 1, the line after "#" gets
  // 0, meaning no polyline, and the line after the second "pl" gets 2. Numbers are not reused once
  // a polyline has ended.
  Read(g, {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"0 1 0 0", u"pl", u"5 5 6 6", u"lc2",
           u"6 6 7 7"});
  ASSERT_EQ(g.EntLineN, 6);
  EXPECT_EQ(g.EntLine[0].CrvNo, 1);
  EXPECT_EQ(g.EntLine[1].CrvNo, 1);
  EXPECT_EQ(g.EntLine[2].CrvNo, 1);
  EXPECT_EQ(g.EntLine[3].CrvNo, 0);
  EXPECT_EQ(g.EntLine[4].CrvNo, 2);
  EXPECT_EQ(g.EntLine[5].CrvNo, 0);  // an attribute record ends the polyline
  EXPECT_EQ(g.EntLine[5].att.Col, 2);
  EXPECT_EQ(g.EntLine[1].x1, 1.0);
  EXPECT_EQ(g.EntLine[1].y2, 1.0);
}

// After "msg" a line record is held back instead of stored, and "cs" joins the held line and its
// own text into one entity of kind 7. Each part keeps the attributes of its own moment: the line
// was read under "lc3", the dimension is closed under "lc7" and "lt2".
TEST(ReadEntity, DimensionFromPendingLineAndText) {
  TJGdata g;
  Read(g, {u"lc3", u"msg", u"z2", u"0 0 5 0", u"9 9 9 9", u"lt2", u"lc7", u"cs 1 2 3 4 \"12 mm"});
  EXPECT_EQ(g.EntDimN, 1);
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_EQ(g.EntTextN, 0);
  ASSERT_EQ(g.EntN, 1);
  EXPECT_EQ(g.EntNo[0].yn, 7);
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_EQ(d.att.Col, 7);
  EXPECT_EQ(d.att.Ltp, 2);
  EXPECT_EQ(d.lin.x1, 9.0);  // the last line record read is the dimension line
  EXPECT_EQ(d.lin.x2, 9.0);
  EXPECT_EQ(d.lin.att.Col, 3);
  EXPECT_EQ(d.lin.att.Attr, 0);  // the bits went to the first pending line
  EXPECT_EQ(d.lin.CrvNo, 0);
  // The text's number is its keyword's place in the order ch, cv, cs, so "cs" gives 2.
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.txt.st, u"12 mm");
  EXPECT_EQ(d.txt.x1, 1.0);
  EXPECT_EQ(d.txt.y2, 4.0);
  EXPECT_EQ(d.txt.att.Col, 2);  // the text type's colour
  EXPECT_EQ(d.txt.att.Ltp, 2);
  // With the flag down again, a line record that follows is stored as an ordinary line.
  EXPECT_FALSE(P::w_DimFl(g));
}

TEST(ReadEntity, OtherTextAfterMsgIsAnOrdinaryText) {
  TJGdata g;
  Read(g, {u"msg", u"0 0 5 0", u"ch 1 2 3 4 t"});
  EXPECT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntDimN, 0);
  // The line held since "msg" is dropped, not turned back into a line record.
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_FALSE(P::w_DimFl(g));
}

// The held line outlives the dimension that used it, so a "msg" with no line record before its
// "cs" takes whatever was held last, or the initial line from (0, 0) to x2 = 1 when none has been
// read.
TEST(ReadEntity, DimensionWithoutALineTakesThePendingOne) {
  TJGdata g;
  Read(g, {u"lc5", u"msg", u"cs 0 0 1 0 a"});
  ASSERT_EQ(g.EntDimN, 1);
  const TJwwEntLine& l = g.EntDim[0].lin;
  EXPECT_EQ(l.x1, 0.0);
  EXPECT_EQ(l.x2, 1.0);
  // Colour 1 belongs to the initial line. "lc5" does not reach it, because attributes are copied
  // to the held line when a line record is read.
  EXPECT_EQ(l.att.Col, 1);
  EXPECT_EQ(l.att.Ltp, 1);
  Read(g, {u"msg", u"2 2 3 3", u"cs 0 0 1 0 b", u"msg", u"cs 0 0 1 0 c"});
  ASSERT_EQ(g.EntDimN, 3);
  EXPECT_EQ(g.EntDim[2].lin.x1, 2.0);  // the previous dimension's line
  // Colour 5 was in force when "2 2 3 3" was read, and it stays with that line.
  EXPECT_EQ(g.EntDim[2].lin.att.Col, 5);
}

TEST(ReadEntity, TextKindsAndTheirFields) {
  const char16_t* const keywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                      u"cp", u"ct", u"ck", u"cz", u"c2"};
  TJGdata g;
  Read(g, {u"cc4", u"cn$Mincho"});
  for (const char16_t* k : keywords) g.ParseLine(std::u16string(k) + u" 1 2 3 4 word rest");
  ASSERT_EQ(g.EntTextN, 10);
  for (std::int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const TJwwEntText& t = g.EntText[static_cast<std::size_t>(i)];
    EXPECT_EQ(g.EntNo[static_cast<std::size_t>(i)].yn, 4);
    // Ten keywords share one handler and differ in this number alone: 0 for "ch" up to 9 for "c2".
    EXPECT_EQ(t.no, i);
    EXPECT_EQ(t.cc, 4);
    EXPECT_EQ(t.cn, 1);
    EXPECT_EQ(t.fo, u"Mincho");
    EXPECT_EQ(t.st, u"word");  // unquoted: only the first word
    EXPECT_EQ(t.x1, 1.0);
    EXPECT_EQ(t.y1, 2.0);
    EXPECT_EQ(t.x2, 3.0);
    EXPECT_EQ(t.y2, 4.0);
  }
  TJGdata h;
  // An opening quote takes the rest of the line as it stands: inner quotes, the equals sign and
  // both trailing blanks are kept, and just the first quote is dropped.
  h.ParseLine(u"ch 0 0 1 0 \"a \"quoted\" = text  ");
  ASSERT_EQ(h.EntTextN, 1);
  EXPECT_EQ(h.EntText[0].st, u"a \"quoted\" = text  ");
  // With no font record read, the text carries the store's default font name.
  EXPECT_EQ(h.EntText[0].fo, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
}

// The four tables hold ten values each, counted from type 1, so "cn3" picks the third of each: 4,
// 5, 0.5 and 6. The "cn0" record with four values sets the free sizes before each case, which
// gives the out-of-range types 11 and -1 known values to fall back on.
TEST(ReadEntity, TextSizesAndColourComeFromTheTextType) {
  const struct {
    std::u16string type;
    double w, h, d;
    std::int32_t col;
  } cases[] = {
      {u"cn3", 4.0, 5.0, 0.5, 6},  // from the drawing's table
      {u"cn0 1.5 2.5 0.25 8", 1.5, 2.5, 0.25, 8},
      {u"cn11", 1.5, 2.5, 0.25, 8},  // outside the table: the free sizes
      {u"cn-1", 1.5, 2.5, 0.25, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type.begin(), c.type.end()));
    TJGdata g;
    Read(g, {u"hcw 1 1 4 1 1 1 1 1 1 1", u"hch 1 1 5 1 1 1 1 1 1 1", u"hcd 0 0 0.5 0 0 0 0 0 0 0",
             u"hcc 1 1 6 1 1 1 1 1 1 1", u"cn0 1.5 2.5 0.25 8", u"lc9", c.type, u"ch 0 0 1 0 x"});
    ASSERT_EQ(g.EntTextN, 1);
    const TJwwEntText& t = g.EntText[0];
    EXPECT_EQ(t.mw, c.w);
    EXPECT_EQ(t.mh, c.h);
    EXPECT_EQ(t.md, c.d);
    EXPECT_EQ(t.att.Col, c.col);  // never the line colour 9
  }
}

TEST(ReadEntity, PointsAndMarksTakeThePointColour) {
  TJGdata g;
  // Two numbers after "pt" make a point and five make a mark. They go to separate tables, so "pt 5
  // 6" becomes EntPnt[1] although it is the third "pt" record.
  Read(g, {u"pn5", u"lc3", u"pt 1 2", u"pt 3 4 2.5 45 7", u"lc8", u"pt 5 6"});
  ASSERT_EQ(g.EntPntN, 2);
  ASSERT_EQ(g.EntMarkN, 1);
  EXPECT_EQ(g.EntPnt[0].att.Col, 5);
  EXPECT_EQ(g.EntPnt[1].att.Col, 5);
  EXPECT_EQ(g.EntPnt[1].px, 5.0);
  EXPECT_EQ(g.EntPnt[1].py, 6.0);
  const TJwwEntMark& m = g.EntMark[0];
  EXPECT_EQ(m.att.Col, 5);
  EXPECT_EQ(m.px, 3.0);
  EXPECT_EQ(m.py, 4.0);
  EXPECT_EQ(m.bai, 2.5);
  EXPECT_EQ(m.ang, 45.0);
  EXPECT_EQ(m.cod, 7);
}

TEST(ReadEntity, BlocksAndCircularSolids) {
  TJGdata g;
  // The second field of "lc10" is the solid colour, read as hexadecimal after a "$". The last
  // field of "sc" and "se" is stored as the integer fl, that of "so" and "sg" as the
  // floating-point ri.
  Read(g, {u"lc10 $123456", u"BL 1 2 \"door left", u"sc 1 2 3 4 5 6 7 8", u"se 1 2 3 4 5 6 7 9",
           u"so 1 2 3 4 5 6 7 8.5", u"sg 1 2 3 4 5 6 7 9.5"});
  ASSERT_EQ(g.EntBlkN, 1);
  EXPECT_EQ(g.EntBlk[0].nam, u"door left");
  EXPECT_EQ(g.EntBlk[0].px, 1.0);
  EXPECT_EQ(g.EntBlk[0].att.Col, 10);
  ASSERT_EQ(g.EntSldCN, 1);
  ASSERT_EQ(g.EntSldEN, 1);
  ASSERT_EQ(g.EntSldON, 1);
  ASSERT_EQ(g.EntSldGN, 1);
  const TJwwEntSldC& c = g.EntSldC[0];
  EXPECT_EQ(c.Color, 0x123456);
  EXPECT_EQ(c.cx, 1.0);
  EXPECT_EQ(c.cy, 2.0);
  EXPECT_EQ(c.cr, 3.0);
  EXPECT_EQ(c.he, 4.0);
  EXPECT_EQ(c.ka, 5.0);
  EXPECT_EQ(c.sa, 6.0);
  EXPECT_EQ(c.da, 7.0);
  EXPECT_EQ(c.fl, 8);
  EXPECT_EQ(g.EntSldE[0].fl, 9);
  EXPECT_EQ(g.EntSldO[0].ri, 8.5);
  EXPECT_EQ(g.EntSldG[0].ri, 9.5);
  EXPECT_EQ(g.EntSldG[0].Color, 0x123456);
  const std::vector<std::int32_t> kinds = {8, 12, 13, 14, 15};
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(g.EntNo[i].yn, kinds[i]);
}

// The kind fixes the number of corners: 9 has two, 10 has three and 11 has four, so corners holds
// 4, 6 or 8 values.
struct SolidCase {
  const char* what;
  std::u16string line;
  std::int32_t kind;
  std::vector<double> corners;  // x1 y1 x2 y2 ...
};

TEST(ReadEntity, SolidsAreReducedWhereCornersCoincide) {
  // A four-corner solid loses one coinciding corner and keeps the order of the rest: P3=P1 in "0 0
  // 1 0 0 0 5 5" leaves P1, P2, P4. The result is not reduced again, so "0 0 1 0 0 0 1 0" loses P4
  // and still has P1 equal to P3. The order of the tests therefore decides the outcome.
  const SolidCase cases[] = {
      {"two points", u"sl 0 0 1 1", 9, {0, 0, 1, 1}},
      {"three, P1=P2", u"sl 0 0 0 0 2 2", 9, {0, 0, 2, 2}},
      {"three, P2=P3", u"sl 0 0 2 2 2 2", 9, {0, 0, 2, 2}},
      {"three distinct", u"sl 0 0 2 0 2 2", 10, {0, 0, 2, 0, 2, 2}},
      {"four, P1=P2=P3", u"sl 1 1 1 1 1 1 4 4", 9, {1, 1, 4, 4}},
      {"four, P2=P3=P4", u"sl 0 0 1 1 1 1 1 1", 9, {0, 0, 1, 1}},
      {"four, P1=P2 and P3=P4", u"sl 0 0 0 0 3 3 3 3", 9, {0, 0, 3, 3}},
      {"four, P4=P1", u"sl 0 0 1 0 1 1 0 0", 10, {0, 0, 1, 0, 1, 1}},
      {"four, P4=P2", u"sl 0 0 1 0 1 1 1 0", 10, {0, 0, 1, 0, 1, 1}},
      {"four, P4=P3", u"sl 0 0 1 0 1 1 1 1", 10, {0, 0, 1, 0, 1, 1}},
      {"four, P3=P1", u"sl 0 0 1 0 0 0 5 5", 10, {0, 0, 1, 0, 5, 5}},
      {"four, P3=P2", u"sl 0 0 1 0 1 0 5 5", 10, {0, 0, 1, 0, 5, 5}},
      {"four, P2=P1", u"sl 0 0 0 0 1 1 5 0", 10, {0, 0, 1, 1, 5, 0}},
      {"P4=P2 is tested before P3=P1", u"sl 0 0 1 0 0 0 1 0", 10, {0, 0, 1, 0, 0, 0}},
      {"P4=P1 is tested before P2=P1", u"sl 0 0 0 0 1 1 0 0", 10, {0, 0, 0, 0, 1, 1}},
      {"four distinct", u"sl 0 0 1 0 1 1 0 1 extra", 11, {0, 0, 1, 0, 1, 1, 0, 1}},
      {"1e-13 apart counts as equal", u"sl 1 1 1.0000000000001 1 2 2", 9, {1, 1, 2, 2}},
      {"1e-11 apart counts as different",
       u"sl 1 1 1.00000000001 1 2 2",
       10,
       {1, 1, 1.00000000001, 1, 2, 2}},
      // The true difference is 1e-12 + 5e-30; a difference rounded to double would be 1e-12.
      {"just over 1e-12 apart counts as different",
       u"sl 9.094947017729282e-13 0 -9.050529822707177e-14 0 5 5",
       10,
       {9.094947017729282e-13, 0, -9.050529822707177e-14, 0, 5, 5}},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    // "lc10 77" sets the solid colour and "lc4" then changes the line colour alone, so the two
    // must come out apart as 77 and 4.
    Read(g, {u"lc10 77", u"lc4", c.line});
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, c.kind);
    std::vector<double> got;
    std::int32_t colour = 0, attCol = 0;
    if (c.kind == 9) {
      const TJwwEntSld2& s = g.EntSld2[0];
      got = {s.x1, s.y1, s.x2, s.y2};
      colour = s.Color;
      attCol = s.att.Col;
    } else if (c.kind == 10) {
      const TJwwEntSld3& s = g.EntSld3[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      colour = s.Color;
      attCol = s.att.Col;
    } else {
      const TJwwEntSld4& s = g.EntSld4[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      colour = s.Color;
      attCol = s.att.Col;
    }
    // Comparing whole vectors also checks the number of corners.
    EXPECT_EQ(got, c.corners);
    EXPECT_EQ(colour, 77);  // the solid colour of the last "lc10"
    EXPECT_EQ(attCol, 4);
  }
}

TEST(ReadEntity, MalformedNumbersReadAsZero) {
  TJGdata g;
  // A number must be valid to its end: "1,5" and "1e" give 0, not 1, and the circle is still
  // stored. "BL 1 2" stores nothing because it lacks the name field.
  Read(g, {u"ci 1,5 x 1e", u"BL 1 2", u"pt 1.5e400 2"});
  ASSERT_EQ(g.EntCircN, 1);
  EXPECT_EQ(g.EntCirc[0].cx, 0.0);
  EXPECT_EQ(g.EntCirc[0].cy, 0.0);
  EXPECT_EQ(g.EntCirc[0].cr, 0.0);
  EXPECT_EQ(g.EntBlkN, 0);
  ASSERT_EQ(g.EntPntN, 1);
  // The overflowing first number does not stop the second from being read.
  EXPECT_EQ(g.EntPnt[0].py, 2.0);
}

// A table's size() is its room, which grows by 1000 when a record no longer fits, while EntN and
// its like count the records. The 1000th line leaves EntLine at 1000; the circle is entry 1001 of
// EntNo and takes that to 2000. Loops over a table must therefore run to the count.
TEST(ReadEntity, TablesGrowInBlocks) {
  TJGdata g;
  for (int i = 0; i < 1000; ++i) g.ParseLine(u"0 0 1 1");
  EXPECT_EQ(g.EntLine.size(), 1000u);
  g.ParseLine(u"ci 0 0 1");
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntCirc.size(), 1000u);
  g.ParseLine(u"0 0 1 1");
  EXPECT_EQ(g.EntLine.size(), 2000u);
  EXPECT_EQ(g.EntN, 1002);
}

}  // namespace
