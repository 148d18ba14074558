// Entity commands: line formats, the 1e-10 tolerance just below and above its bound, the dropped
// degenerate entities, mark replacements, polylines, texts, dimensions and the reduction of
// degenerate quadrilaterals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using Lines = std::vector<std::u16string>;

// A case passes when the lines produced equal expected in number, order and text. An empty
// expected list therefore means that everything the case drew was dropped.
struct Case {
  const char* name;
  std::function<void(TJGdata&)> calls;
  Lines expected;
};

// Each case draws into its own freshly initialised TJGdata, so segments collected by one polyline
// case cannot leak into the next. A mismatch is reported under the case's name and the remaining
// cases still run.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.WidF = true;
    g.S_Init();
    c.calls(g);
    EXPECT_EQ(OutputLines(g), c.expected);
  }
}

// The doubles on either side of the bound: 1e-10 itself is the double nearest the decimal and
// lies slightly above it; the next double down lies below it.
const double kAt = 1e-10;
// The largest double under the bound. A radius of kBelow is dropped and one of kAt is written, so
// code that compares with the literal 1e-10 has to use a strict "less than": with "<=" kAt would
// vanish too.
const double kBelow = std::nextafter(1e-10, 0.0);

// These inputs pass the tolerance tests, so the lines show argument order and number format:
// S_Line has no keyword, exponents carry a capital E and no plus sign, and -0.0 loses its sign.
TEST(EntityCmd, LineFormats) {
  RunCases({
      {"line", [](TJGdata& g) { g.S_Line(1, 2, 3, 4); }, {u"1 2 3 4"}},
      {"line with fractions and exponents",
       [](TJGdata& g) { g.S_Line(-0.5, 1e20, 2e-10, 123456.789); },
       {u"-0.5 1E20 2E-10 123456.789"}},
      {"point", [](TJGdata& g) { g.S_Ten(1, 2); }, {u"pt 1 2"}},
      {"point at the origin", [](TJGdata& g) { g.S_Ten(0, -0.0); }, {u"pt 0 0"}},
      {"circle", [](TJGdata& g) { g.S_Circle(1, 2, 3); }, {u"ci 1 2 3"}},
      {"arc", [](TJGdata& g) { g.S_Arc(1, 2, 5, 0.5, 1.5, 1, 30); }, {u"ci 1 2 5 0.5 1.5 1 30"}},
      {"solid 2", [](TJGdata& g) { g.S_Solid2(0, 0, 1, 2); }, {u"sl 0 0 1 2"}},
      {"solid 3", [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 0, 1); }, {u"sl 0 0 1 0 0 1"}},
      {"solid c",
       [](TJGdata& g) { g.S_SolidC(1, 2, 5, 1, 0.5, 0, 6.25, 100); },
       {u"sc 1 2 5 1 0.5 0 6.25 100"}},
      {"solid d",
       [](TJGdata& g) { g.S_SolidD(1, 2, 5, 1, 0.5, 0, 6.25, 0); },
       {u"se 1 2 5 1 0.5 0 6.25 0"}},
      {"solid o",
       [](TJGdata& g) { g.S_SolidO(1, 2, 5, 1, 0.5, 0, 6.25, 2.5); },
       {u"so 1 2 5 1 0.5 0 6.25 2.5"}},
      {"solid g",
       [](TJGdata& g) { g.S_SolidG(1, 2, 5, 1, 0.5, 0, 6.25, 2.5); },
       {u"sg 1 2 5 1 0.5 0 6.25 2.5"}},
      // Nothing but the tolerance tests drops an entity: a non-finite value is written as such.
      {"non-finite",
       [](TJGdata& g) {
         g.S_Line(0, 0, std::numeric_limits<double>::infinity(), 0);
         // Comparisons with NaN are false, so the radius test must be phrased as "drop when below
         // the bound". Phrased as "keep when at or above it", it would lose this circle.
         g.S_Circle(0, 0, std::numeric_limits<double>::quiet_NaN());
       },
       {u"0 0 INF 0", u"ci 0 0 NAN"}},
  });
}

// Coincide: both differences strictly below 1e-10. Vanish and too small: at most 1e-10.
TEST(EntityCmd, ToleranceBounds) {
  RunCases({
      {"line below", [](TJGdata& g) { g.S_Line(0, 0, 0.00000000005, 0); }, {}},
      {"line above", [](TJGdata& g) { g.S_Line(0, 0, 0.0000000002, 0); }, {u"0 0 2E-10 0"}},
      {"line just below", [](TJGdata& g) { g.S_Line(0, 0, kBelow, -kBelow); }, {}},
      {"line at", [](TJGdata& g) { g.S_Line(0, 0, 0, kAt); }, {u"0 0 0 1E-10"}},
      {"line, one coordinate apart",
       [](TJGdata& g) { g.S_Line(5, 5, 5 + 1e-9, 5); },
       {u"5 5 5.000000001 5"}},
      {"line, differences formed from large values",
       [](TJGdata& g) {
         // The tolerance is absolute and does not grow with the coordinates. Doubles near 1000 lie
         // about 1.1e-13 apart, so a difference of 5e-11 survives the addition and is still
         // recognised as below the bound, while 2e-10 is kept.
         g.S_Line(1000, 1000, 1000 + 5e-11, 1000);
         g.S_Line(1000, 1000, 1000, 1000 - 2e-10);
       },
       {u"1000 1000 1000 999.9999999998"}},
      {"solid 2 just below and at",
       [](TJGdata& g) {
         g.S_Solid2(0, 0, -kBelow, kBelow);
         // One coordinate at the bound is enough to keep the entity, although the other difference
         // is zero.
         g.S_Solid2(0, 0, kAt, 0);
       },
       {u"sl 0 0 1E-10 0"}},
      {"circle radius",
       [](TJGdata& g) {
         g.S_Circle(0, 0, 0);
         // The radius is compared with its sign, so -5 counts as too small. The sixth argument of
         // S_Arc, tested below, is compared by magnitude instead.
         g.S_Circle(0, 0, -5);
         g.S_Circle(0, 0, kBelow);
         g.S_Circle(0, 0, kAt);
       },
       {u"ci 0 0 1E-10"}},
      {"arc radius and h",
       [](TJGdata& g) {
         // The sixth argument drops the arc when its magnitude is below the bound: 0, kBelow and
         // -kBelow go, while -1 and -kAt stay and keep their sign. The fourth call fails on the
         // radius alone.
         g.S_Arc(0, 0, 5, 0, 1, 0, 0);
         g.S_Arc(0, 0, 5, 0, 1, kBelow, 0);
         g.S_Arc(0, 0, 5, 0, 1, -kBelow, 0);
         g.S_Arc(0, 0, kBelow, 0, 1, 1, 0);
         g.S_Arc(0, 0, 5, 0, 1, -1, 0);
         g.S_Arc(0, 0, 5, 0, 1, -kAt, 0);
       },
       {u"ci 0 0 5 0 1 -1 0", u"ci 0 0 5 0 1 -1E-10 0"}},
      {"solid c radius and h",
       [](TJGdata& g) {
         g.S_SolidC(0, 0, kBelow, 1, 0, 0, 1, 0);
         g.S_SolidC(0, 0, 5, kBelow, 0, 0, 1, 0);
         // Both tested values sit exactly at the bound, one of them negative, and the entity is
         // kept. The two calls before it each fail on one value.
         g.S_SolidC(0, 0, kAt, -kAt, 0, 0, 1, 0);
       },
       {u"sc 0 0 1E-10 -1E-10 0 0 1 0"}},
      {"solid d radius and h",
       [](TJGdata& g) {
         g.S_SolidD(0, 0, -1, 1, 0, 0, 1, 0);
         g.S_SolidD(0, 0, 5, -kBelow, 0, 0, 1, 0);
         g.S_SolidD(0, 0, 5, 2, 0, 0, 1, 100);
       },
       {u"se 0 0 5 2 0 0 1 100"}},
  });
}

TEST(EntityCmd, SolidCodesAndInnerRadius) {
  RunCases({
      {"solid c codes",
       [](TJGdata& g) {
         // The codes kept are 0, 5, 100 and -1. The others are mostly their direct neighbours, and
         // each drops the whole entity instead of being replaced by a default, unlike the
         // out-of-range values in S_Mark.
         for (int cod : {0, 5, 100, -1, 1, 4, 6, 99, 101, -2}) g.S_SolidC(0, 0, 5, 1, 0, 0, 1, cod);
       },
       {u"sc 0 0 5 1 0 0 1 0", u"sc 0 0 5 1 0 0 1 5", u"sc 0 0 5 1 0 0 1 100",
        u"sc 0 0 5 1 0 0 1 -1"}},
      {"solid d codes",
       [](TJGdata& g) {
         // S_SolidD is stricter than S_SolidC: 5 and -1 are accepted there but drop the entity
         // here.
         for (int cod : {0, 100, 5, -1, 1}) g.S_SolidD(0, 0, 5, 1, 0, 0, 1, cod);
       },
       {u"se 0 0 5 1 0 0 1 0", u"se 0 0 5 1 0 0 1 100"}},
      {"solid o inner radius",
       [](TJGdata& g) {
         // The last argument has to lie inside the radius and above zero, with the tolerance
         // applied at both ends. 10 in 10 is dropped, 9.9999 is kept, and so is kAt at the lower
         // end.
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, 10);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, 9.9999);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, 0);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, -1);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, 11);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, kBelow);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 1, kAt);
         // The gap to the outer radius is measured: 5e-11 counts as equal and is dropped, 2e-10 on
         // the next line is kept.
         g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 1 - 5e-11);
         g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 1 - 2e-10);
       },
       {u"so 0 0 10 1 0 0 1 9.9999", u"so 0 0 10 1 0 0 1 1E-10", u"so 0 0 1 1 0 0 1 0.9999999998"}},
      {"solid o radius and h",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, kBelow, 1, 0, 0, 1, 0.5);
         g.S_SolidO(0, 0, 10, 0, 0, 0, 1, 5);
       },
       {}},
      {"solid g shares the rules",
       [](TJGdata& g) {
         g.S_SolidG(0, 0, 10, 1, 0, 0, 1, 10);
         g.S_SolidG(0, 0, 10, 1, 0, 0, 1, 0);
         g.S_SolidG(0, 0, 10, kBelow, 0, 0, 1, 5);
         g.S_SolidG(0, 0, 10, -1, 0, 0, 1, 5);
       },
       {u"sg 0 0 10 -1 0 0 1 5"}},
  });
}

TEST(EntityCmd, MarkReplacements) {
  RunCases({
      {"code and multiplier",
       [](TJGdata& g) {
         // S_Mark replaces unusable values and still writes the mark. A third argument of
         // magnitude below the bound becomes 1, and a last argument outside -7 to 11 becomes -3,
         // so 12 and -8 both turn into -3.
         g.S_Mark(1, 2, 0, 45, 12);
         g.S_Mark(1, 2, 2, 0, -7);
         g.S_Mark(1, 2, 2, 0, 11);
         g.S_Mark(1, 2, 2, 0, -8);
         g.S_Mark(1, 2, -kBelow, 0, 0);
         g.S_Mark(1, 2, -kAt, 0, 0);
         g.S_Mark(1, 2, -2, 0, 0);
       },
       {u"pt 1 2 1 45 -3", u"pt 1 2 2 0 -7", u"pt 1 2 2 0 11", u"pt 1 2 2 0 -3", u"pt 1 2 1 0 0",
        u"pt 1 2 -1E-10 0 0", u"pt 1 2 -2 0 0"}},
  });
}

TEST(EntityCmd, Polylines) {
  RunCases({
      {"start and end",
       [](TJGdata& g) {
         // These two calls write the frame lines themselves, without any collected segment.
         g.S_PLineStart();
         g.S_PLineEnd();
       },
       {u"pl", u"#"}},
      {"two segments, written twice",
       [](TJGdata& g) {
         // S_PLineSet collects and S_PLine writes. Writing does not empty the collector, so the
         // second S_PLine repeats the whole polyline until S_PLineReset is called.
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
         g.S_PLine();
       },
       {u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"pl", u"0 0 1 0", u"1 0 1 1", u"#"}},
      {"one segment goes alone",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLine();
       },
       {u"0 0 1 0"}},
      {"empty collector", [](TJGdata& g) { g.S_PLine(); }, {}},
      {"after reset",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLineReset();
         g.S_PLine();
         g.S_PLineSet(2, 2, 3, 3);
         g.S_PLine();
       },
       {u"2 2 3 3"}},
      {"degenerate members are dropped inside the frame",
       [](TJGdata& g) {
         // The frame depends on how many segments were collected, here two, and not on how many
         // survive the tolerance test. That is why an empty frame is expected.
         g.S_PLineSet(0, 0, 0, 0);
         g.S_PLineSet(1, 1, 1, 1);
         g.S_PLine();
       },
       {u"pl", u"#"}},
  });
}

TEST(EntityCmd, PolylineCollectorStaysExact) {
  TJGdata g;
  g.S_Init();
  g.S_PLineSet(0, 0, 1, 0);
  g.S_PLineSet(1, 0, 1, 1);
  EXPECT_EQ(g.t_PLineN, 2);
  ASSERT_EQ(g.t_PLine.size(), 2u);
  EXPECT_EQ(g.t_PLine[1].y2, 1.0);
  // Collecting alone produces no output.
  EXPECT_TRUE(OutputLines(g).empty());
  g.S_PLineReset();
  EXPECT_EQ(g.t_PLineN, 0);
  EXPECT_TRUE(g.t_PLine.empty());

  // A count changed from outside never makes S_PLine read past the collected segments.
  g.S_PLineSet(0, 0, 1, 0);
  // The count claims five segments while one is held. The single line expected below, without a
  // frame, shows that the number really held decides; the count of -3 then writes nothing.
  g.t_PLineN = 5;
  g.S_PLine();
  g.t_PLineN = -3;
  g.S_PLine();
  EXPECT_EQ(OutputLines(g), Lines{u"0 0 1 0"});
  // The count is put back to the one segment still held, so the next S_PLineSet starts from a
  // matching pair and must bring both to 2.
  g.t_PLineN = 1;
  g.S_PLineSet(1, 0, 1, 1);
  EXPECT_EQ(g.t_PLineN, 2);
  EXPECT_EQ(g.t_PLine.size(), 2u);
}

TEST(EntityCmd, TextKeywordsAndFormat) {
  // Numbers 1 to 9 each have their own keyword. 0, -1 and 10 probe both ends of that range and
  // fall back to "ch".
  const struct {
    std::int32_t no;
    const char16_t* keyword;
  } rows[] = {{1, u"cv"}, {2, u"cs"}, {3, u"cr"}, {4, u"co"}, {5, u"cp"},  {6, u"ct"},
              {7, u"ck"}, {8, u"cz"}, {9, u"c2"}, {0, u"ch"}, {-1, u"ch"}, {10, u"ch"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.no);
    TJGdata g;
    g.S_Init();
    g.S_Text(r.no, 0, 0, 10, 0, u"abc");
    // The text follows an opening quote and runs to the end of the line; there is no closing
    // quote.
    EXPECT_EQ(OutputLines(g), Lines{std::u16string(r.keyword) + u" 0 0 10 0 \"abc"});
  }
}

TEST(EntityCmd, TextDroppedOrWrittenUnchanged) {
  // Built from single code units because a string made from a plain literal would end at the
  // leading NUL. The two surrogates are unpaired, so any conversion to another encoding and back
  // could alter them.
  const std::u16string odd{u'\0', u'x', u'\xD800', u'"', u'\x1F', u'\xDFFF', u' '};
  RunCases({
      {"blank texts",
       [](TJGdata& g) {
         g.S_Text(4, 0, 0, 10, 0, u"");
         g.S_Text(4, 0, 0, 10, 0, u"  ");
         // Ideographic space, tab, line breaks and a control character all count as blank. A text
         // made of nothing else is dropped, yet the same kind of blanks around visible characters
         // is kept.
         g.S_Text(4, 0, 0, 10, 0, u"\u3000\t\r\n\x01");
       },
       {}},
      {"direction",
       [](TJGdata& g) {
         // The fourth and fifth arguments form the direction. The text goes when both are below
         // the bound in magnitude; one component at the bound, of either sign, is enough to keep
         // it.
         g.S_Text(4, 0, 0, 0, 0, u"a");
         g.S_Text(4, 0, 0, kBelow, -kBelow, u"a");
         g.S_Text(4, 0, 0, 0, kAt, u"b");
         g.S_Text(4, 0, 0, -kAt, 0, u"c");
       },
       {u"co 0 0 0 1E-10 \"b", u"co 0 0 -1E-10 0 \"c"}},
      {"leading and trailing blanks kept",
       [](TJGdata& g) { g.S_Text(2, 1.5, -2, 3, 4, u"  a b\u3000"); },
       {u"cs 1.5 -2 3 4 \"  a b\u3000"}},
      {"any code units",
       [&](TJGdata& g) { g.S_Text(1, 0, 0, 1, 0, odd); },
       {u"cv 0 0 1 0 \"" + odd}},
  });
}

TEST(EntityCmd, Dimension) {
  RunCases({
      {"measured length",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 3, 4, u""); },
       {u"msg", u"0 0 3 4", u"cs 1 2 3 4 \"5"}},
      {"ten decimals, halves upward",
       [](TJGdata& g) {
         // A blank text asks for the measured length, where S_Text would drop the entity. The root
         // of 2, 1.41421356237..., rounds up to 1.4142135624; the root of 17, 4.12310562561...,
         // rounds down to 4.1231056256.
         g.S_Dim(0, 0, 1, 1, 0, 0, 1, 0, u" ");
         g.S_Dim(0, 0, 1, 4, 0, 0, 1, 0, u"\u3000");
         g.S_Dim(0, 0, 0, 3e-10, 0, 0, 1, 0, u"\t");
         g.S_Dim(0, 0, 1e9, 0, 0, 0, 1, 0, u"");
       },
       {u"msg", u"0 0 1 1", u"cs 0 0 1 0 \"1.4142135624", u"msg", u"0 0 1 4",
        u"cs 0 0 1 0 \"4.1231056256", u"msg", u"0 0 0 3E-10", u"cs 0 0 1 0 \"3E-10", u"msg",
        u"0 0 1000000000 0", u"cs 0 0 1 0 \"1000000000"}},
      {"given text unchanged",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 3, 4, u" 12\"x "); },
       {u"msg", u"0 0 3 4", u"cs 1 2 3 4 \" 12\"x "}},
      {"degenerate line",
       [](TJGdata& g) {
         // A degenerate line drops the whole group, including "msg" and the given text, so no part
         // of a dimension appears by itself.
         g.S_Dim(0, 0, kBelow, 0, 0, 0, 1, 0, u"a");
         g.S_Dim(2, 2, 2, 2, 0, 0, 1, 0, u"");
       },
       {}},
      {"vanishing text direction",
       [](TJGdata& g) {
         // The direction is checked before anything is written: a vanishing one suppresses the
         // line as well as the text.
         g.S_Dim(0, 0, 3, 4, 1, 2, 0, 0, u"a");
         g.S_Dim(0, 0, 3, 4, 1, 2, kBelow, -kBelow, u"a");
         g.S_Dim(0, 0, 3, 4, 1, 2, 0, kAt, u"a");
       },
       {u"msg", u"0 0 3 4", u"cs 1 2 0 1E-10 \"a"}},
  });
}

// Neighbouring corners that coincide merge into the lower-numbered one, leaving a triangle;
// coinciding opposite corners, 1-3 or 2-4, drop the entity. Order matters with x = 0, 6e-11,
// 1.2e-10: testing 1-2 first removes corner 2 and leaves three distinct corners, while testing 3-2
// first would leave 0 and 6e-11, which coincide, and nothing would be written.
TEST(EntityCmd, Solid3AndSolid4Reduction) {
  RunCases({
      {"solid 3, each pair",
       [](TJGdata& g) {
         // For a triangle, one coinciding pair is enough to drop it. The first three calls cover
         // pairs 1-2, 2-3 and 3-1; the fourth puts the last pair exactly at the bound and is kept.
         g.S_Solid3(0, 0, 0, 0, 1, 1);
         g.S_Solid3(0, 0, 1, 1, 1, 1);
         g.S_Solid3(0, 0, 1, 1, kBelow, 0);
         g.S_Solid3(0, 0, 1, 1, kAt, 0);
       },
       {u"sl 0 0 1 1 1E-10 0"}},
      // Corners that coincide within the tolerance are given slightly apart, so the line shows
      // which of the two was kept.
      {"1 and 2", [](TJGdata& g) { g.S_Solid4(0, 0, 5e-11, 0, 1, 0, 1, 1); }, {u"sl 0 0 1 0 1 1"}},
      {"3 and 1", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 0, 5e-11, 0, 1); }, {}},
      {"4 and 1", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 5e-11, 0); }, {u"sl 0 0 1 0 1 1"}},
      {"3 and 2", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 5e-11, 0, 1); }, {u"sl 0 0 1 0 0 1"}},
      {"4 and 2", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 5e-11); }, {}},
      {"4 and 3",
       [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1 + 5e-11); },
       {u"sl 0 0 1 0 1 1"}},
      {"none", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {u"sl 0 0 1 0 1 1 0 1"}},
      {"three corners together",
       [](TJGdata& g) {
         // With three corners together at most two distinct points remain, which is no triangle
         // either, so the reduced shape must not be written.
         g.S_Solid4(0, 0, 0, 0, 0, 0, 1, 1);
         g.S_Solid4(0, 0, 1, 1, 1, 1, 1, 1);
       },
       {}},
      // Coincidence within a tolerance is not transitive, so the order of the tests shows.
      {"1-2 is tested before 3-2",
       [](TJGdata& g) { g.S_Solid4(0, 0, 6e-11, 0, 1.2e-10, 0, 0, 1); },
       {u"sl 0 0 1.2E-10 0 0 1"}},
      {"4-1 is tested before 4-2",
       [](TJGdata& g) { g.S_Solid4(0, 0, 1.2e-10, 0, 0, 1, 6e-11, 0); },
       {u"sl 0 0 1.2E-10 0 0 1"}},
      {"just apart",
       [](TJGdata& g) { g.S_Solid4(0, 0, kAt, 0, 1, 0, 1, 1); },
       {u"sl 0 0 1E-10 0 1 0 1 1"}},
  });
}

}  // namespace
