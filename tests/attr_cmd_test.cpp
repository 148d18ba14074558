// Attribute commands: the write rule, normalisation, the couplings between families and the
// lines they append. Every case starts right after S_Init with WidF true unless it says otherwise.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using Lines = std::vector<std::u16string>;
using Calls = std::function<void(TJGdata&)>;

struct Case {
  const char* name;
  Calls calls;
  Lines expected;
};

void RunCases(const std::vector<Case>& cases, const Calls& setup = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.WidF = true;
    if (setup) setup(g);
    g.S_Init();
    c.calls(g);
    EXPECT_EQ(OutputLines(g), c.expected);
  }
}

const std::u16string kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

TEST(AttrCmd, InitForcesEveryFamilyAndKeepsReaderFields) {
  TJGdata g;
  TJGdataProbe::w_FlgCol(g) = false;
  TJGdataProbe::w_FlgSCol(g) = false;
  TJGdataProbe::w_Col(g) = 7;
  TJGdataProbe::w_MjsW(g) = 9.0;
  TJGdataProbe::w_Font(g) = std::u16string(3, u'x');
  TJGdataProbe::w_SlCol(g) = 5;
  TJGdataProbe::w_IPNo(g) = 3;
  TJGdataProbe::w_Attr(g) = 12;
  TJGdataProbe::w_CrvNo(g) = 4;
  TJGdataProbe::w_CrvFl(g) = true;
  TJGdataProbe::w_DimFl(g) = true;
  g.SendMem(u"hd");
  g.S_Init();

  EXPECT_TRUE(TJGdataProbe::w_FlgLGrp(g) && TJGdataProbe::w_FlgLay(g) &&
              TJGdataProbe::w_FlgCol(g) && TJGdataProbe::w_FlgLtp(g) && TJGdataProbe::w_FlgWid(g) &&
              TJGdataProbe::w_FlgMjs(g) && TJGdataProbe::w_FlgMbs(g) &&
              TJGdataProbe::w_FlgFont(g) && TJGdataProbe::w_FlgPCol(g) &&
              TJGdataProbe::w_FlgSCol(g));
  EXPECT_EQ(TJGdataProbe::w_Col(g), 1);
  EXPECT_EQ(TJGdataProbe::w_MjsW(g), 2.0);
  EXPECT_EQ(TJGdataProbe::w_Font(g), kDefaultFont);
  EXPECT_EQ(TJGdataProbe::w_SlCol(g), 0);
  EXPECT_EQ(TJGdataProbe::w_PtCol(g), 1);
  // The reader's own fields and the output buffer are not part of the output state.
  EXPECT_EQ(TJGdataProbe::w_IPNo(g), 3);
  EXPECT_EQ(TJGdataProbe::w_Attr(g), 12);
  EXPECT_EQ(TJGdataProbe::w_CrvNo(g), 4);
  EXPECT_TRUE(TJGdataProbe::w_CrvFl(g));
  EXPECT_TRUE(TJGdataProbe::w_DimFl(g));
  EXPECT_EQ(OutputLines(g), Lines{u"hd"});
}

// The first command of a family is written even with the initial value; the same command again
// is suppressed.
TEST(AttrCmd, FirstCallWritesRepeatIsSuppressed) {
  auto twice = [](Calls call) {
    return [call](TJGdata& g) {
      call(g);
      call(g);
    };
  };
  RunCases(
      {
          {"lg", twice([](TJGdata& g) { g.S_LGrp(0); }), {u"lg0"}},
          {"ly", twice([](TJGdata& g) { g.S_Lay(0); }), {u"ly0"}},
          {"lc", twice([](TJGdata& g) { g.S_Col(1, 0); }), {u"lc1"}},
          {"lt", twice([](TJGdata& g) { g.S_Ltp(1, 0); }), {u"lt1"}},
          {"lw", twice([](TJGdata& g) { g.S_Wid(0); }), {u"lw0"}},
          {"cn", twice([](TJGdata& g) { g.S_Mjs(1, 2.0, 2.0, 0.0, 1, 0); }), {u"cn1"}},
          {"cn0", twice([](TJGdata& g) { g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0); }), {u"cn0 2 2 0 1"}},
          {"cc", twice([](TJGdata& g) { g.S_Mbs(0); }), {u"cc0"}},
          {"font", twice([](TJGdata& g) { g.S_Font(u"<>"); }), {u"cn\"$cur"}},
          {"pn", twice([](TJGdata& g) { g.S_PCol(1, 0); }), {u"pn1"}},
          {"scol", twice([](TJGdata& g) { g.S_SCol(0); }), {u"lc10 0"}},
          {"rgb", twice([](TJGdata& g) { g.S_SColRGB(0, 0, 0); }), {u"lc10 0"}},
      },
      [](TJGdata& g) { g.CurFont = u"cur"; });
}

TEST(AttrCmd, LayerGroupAndLayer) {
  RunCases({
      {"hex digits",
       [](TJGdata& g) {
         g.S_LGrp(11);
         g.S_Lay(15);
       },
       {u"lgB", u"lyF"}},
      {"a written group forces the layer",
       [](TJGdata& g) {
         g.S_LGrp(2);
         g.S_Lay(5);
         g.S_LGrp(3);
         g.S_Lay(5);
       },
       {u"lg2", u"ly5", u"lg3", u"ly5"}},
      {"a suppressed group does not",
       [](TJGdata& g) {
         g.S_LGrp(2);
         g.S_Lay(5);
         g.S_LGrp(2);
         g.S_Lay(5);
       },
       {u"lg2", u"ly5"}},
      {"32-bit pattern",
       [](TJGdata& g) {
         g.S_LGrp(-1);
         g.S_Lay(0x7FFFFFFF);
         g.S_Lay(16);
       },
       {u"lgFFFFFFFF", u"ly7FFFFFFF", u"ly10"}},
  });
}

TEST(AttrCmd, ColourAndLineTypeMappings) {
  RunCases(
      {
          {"colour mode 1",
           [](TJGdata& g) {
             g.S_Col(5, 1);
             g.S_Col(10, 1);
             g.S_Col(0, 1);
             g.S_Col(25, 0);
             g.S_Col(-3, 1);
           },
           {u"lc5", u"lc101", u"lc4", u"lc25", u"lc4"}},
          {"colour of another mode is a host number",
           [](TJGdata& g) {
             g.S_Col(10, 2);
             g.S_Col(-3, 0);
           },
           {u"lc10", u"lc-3"}},
          {"line type mode 1",
           [](TJGdata& g) {
             g.S_Ltp(9, 1);
             g.S_Ltp(10, 1);
             g.S_Ltp(18, 1);
             g.S_Ltp(19, 1);
             g.S_Ltp(0, 1);
           },
           {u"lt9", u"lt11", u"lt19", u"lt31", u"lt6"}},
          {"point colour",
           [](TJGdata& g) {
             g.S_PCol(10, 1);
             g.S_PCol(101, 0);
             g.S_PCol(-1, 1);
           },
           {u"pn101", u"pn4"}},
      },
      [](TJGdata& g) {
        g.CurCol = 4;
        g.CurLtp = 6;
      });
}

TEST(AttrCmd, MappingsAtTheirBounds) {
  TJGdata g;
  g.CurCol = 7;
  g.CurLtp = 8;
  const struct {
    std::int32_t n, col, ltp;
  } rows[] = {
      {INT_MIN, 7, 8},
      {-1, 7, 8},
      {0, 7, 8},
      {1, 1, 1},
      {9, 9, 9},
      {10, 101, 11},
      {18, 109, 19},
      {19, 110, 31},
      // Far beyond the host's numbers the sums wrap like 32-bit integers instead of overflowing.
      {INT_MAX, INT_MIN + 90, INT_MIN + 11},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(TJGdataProbe::ToJwwCol(g, r.n), r.col);
    EXPECT_EQ(TJGdataProbe::ToJwwLtp(g, r.n), r.ltp);
  }
}

TEST(AttrCmd, LineWidth) {
  RunCases(
      {
          {"range",
           [](TJGdata& g) {
             g.S_Wid(30000);
             g.S_Wid(30001);
             g.S_Wid(-1);
             g.S_Wid(-2);
             g.S_Wid(1);
           },
           {u"lw30000", u"lw0", u"lw25", u"lw0", u"lw1"}},
      },
      [](TJGdata& g) { g.CurWid = 25; });

  // Without a width record nothing happens at all, not even a state change.
  TJGdata g;
  g.WidF = false;
  g.S_Init();
  TJGdataProbe::w_Wid(g) = 3;
  g.S_Wid(7);
  EXPECT_TRUE(OutputLines(g).empty());
  EXPECT_EQ(TJGdataProbe::w_Wid(g), 3);
  EXPECT_TRUE(TJGdataProbe::w_FlgWid(g));
}

TEST(AttrCmd, TextTypeAndSize) {
  RunCases({
      {"numbered types ignore the sizes",
       [](TJGdata& g) {
         g.S_Mjs(3, 9.0, 9.0, 9.0, 9, 0);
         g.S_Mjs(3, 1.0, 1.0, 1.0, 1, 0);
       },
       {u"cn3"}},
      {"free size compares every field",
       [](TJGdata& g) {
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(0, 2.0, 2.0, 0.5, 1, 0);
         g.S_Mjs(0, 2.5, 2.0, 0.5, 1, 0);
         g.S_Mjs(0, 2.5, 3.0, 0.5, 1, 0);
         g.S_Mjs(0, 2.5, 3.0, 0.5, 2, 0);
       },
       {u"cn0 2 2 0 1", u"cn0 2 2 0.5 1", u"cn0 2.5 2 0.5 1", u"cn0 2.5 3 0.5 1",
        u"cn0 2.5 3 0.5 2"}},
      {"a numbered type keeps the last free size",
       [](TJGdata& g) {
         g.S_Mjs(0, 4.0, 5.0, 0.0, 3, 0);
         g.S_Mjs(2, 1.0, 1.0, 1.0, 1, 0);
         g.S_Mjs(0, 4.0, 5.0, 0.0, 3, 0);
       },
       {u"cn0 4 5 0 3", u"cn2", u"cn0 4 5 0 3"}},
      {"colour mapping and negative colour",
       [](TJGdata& g) {
         g.S_Mjs(0, 1.25, 1e20, -0.001, 10, 1);
         g.S_Mjs(0, 1.25, 1e20, -0.001, -5, 0);
       },
       {u"cn0 1.25 1E20 -0.001 101", u"cn0 1.25 1E20 -0.001 -5"}},
  });

  // Only the free-size form stores the sizes; a numbered type leaves them for the next compare.
  TJGdata g;
  g.S_Init();
  g.S_Mjs(0, 4.0, 5.0, 0.5, 3, 0);
  g.S_Mjs(2, 1.0, 1.0, 1.0, 1, 0);
  EXPECT_EQ(TJGdataProbe::w_Mjs(g), 2);
  EXPECT_EQ(TJGdataProbe::w_MjsW(g), 4.0);
  EXPECT_EQ(TJGdataProbe::w_MjsH(g), 5.0);
  EXPECT_EQ(TJGdataProbe::w_MjsD(g), 0.5);
  EXPECT_EQ(TJGdataProbe::w_MjsC(g), 3);
}

TEST(AttrCmd, TextTypeOutOfRangeTakesTheHostCurrent) {
  RunCases(
      {
          {"above", [](TJGdata& g) { g.S_Mjs(11, 1.0, 1.0, 1.0, 1, 0); }, {u"cn4"}},
          {"below", [](TJGdata& g) { g.S_Mjs(-1, 1.0, 1.0, 1.0, 1, 0); }, {u"cn4"}},
          {"same as 4",
           [](TJGdata& g) {
             g.S_Mjs(4, 1.0, 1.0, 1.0, 1, 0);
             g.S_Mjs(11, 1.0, 1.0, 1.0, 1, 0);
           },
           {u"cn4"}},
      },
      [](TJGdata& g) { g.CurMjs = 4; });
  RunCases(
      {
          {"free size from the host",
           [](TJGdata& g) {
             g.S_Mjs(11, 1.0, 1.0, 1.0, 1, 0);
             g.S_Mjs(-1, 7.0, 7.0, 7.0, 7, 1);
           },
           {u"cn0 3.5 4.5 0.25 6"}},
      },
      [](TJGdata& g) {
        g.CurMjs = 0;
        g.CurMjsW = 3.5;
        g.CurMjsH = 4.5;
        g.CurMjsD = 0.25;
        g.CurMjsC = 6;
      });
}

TEST(AttrCmd, CcValueAndFont) {
  RunCases({
      {"cc range",
       [](TJGdata& g) {
         g.S_Mbs(8);
         g.S_Mbs(9);
         g.S_Mbs(-1);
         g.S_Mbs(0);
       },
       {u"cc8", u"cc0"}},
      {"font",
       [](TJGdata& g) {
         g.S_Font(u"");
         g.S_Font(u"<>");
         g.S_Font(u"");
       },
       {u"cn\"$"}},
      {"font comparison is exact",
       [](TJGdata& g) {
         g.S_Font(u"abc");
         g.S_Font(u"ABC");
         g.S_Font(u"ABC");
         g.S_Font(u"ABC ");
       },
       {u"cn\"$abc", u"cn\"$ABC", u"cn\"$ABC "}},
      {"the default font is forced once",
       [](TJGdata& g) {
         g.S_Font(kDefaultFont);
         g.S_Font(kDefaultFont);
       },
       {u"cn\"$" + kDefaultFont}},
  });
}

TEST(AttrCmd, SolidColourAndLineColourShareTheCommand) {
  RunCases({
      {"range",
       [](TJGdata& g) {
         g.S_SCol(65280);
         g.S_SCol(-1);
         g.S_SCol(16777216);
         g.S_SCol(16777215);
       },
       {u"lc10 65280", u"lc10 0", u"lc10 16777215"}},
      {"line colour between forces the solid colour",
       [](TJGdata& g) {
         g.S_SCol(7);
         g.S_Col(3, 0);
         g.S_SCol(7);
       },
       {u"lc10 7", u"lc3", u"lc10 7"}},
      {"colour 10 after a solid colour is suppressed",
       [](TJGdata& g) {
         g.S_SCol(7);
         g.S_Col(10, 0);
       },
       {u"lc10 7"}},
      {"colour 10 then solid colour 0",
       [](TJGdata& g) {
         g.S_Col(10, 0);
         g.S_SCol(0);
       },
       {u"lc10"}},
      {"rgb components",
       [](TJGdata& g) {
         g.S_SColRGB(255, 0, 0);
         g.S_SColRGB(0, 0, 255);
         g.S_SColRGB(300, 0, 0);
         g.S_SColRGB(-1, 256, 1);
         g.S_SColRGB(1, 2, 3);
       },
       {u"lc10 255", u"lc10 16711680", u"lc10 0", u"lc10 65536", u"lc10 197121"}},
      {"rgb leaves the line colour alone",
       [](TJGdata& g) {
         g.S_Col(3, 0);
         g.S_SColRGB(255, 0, 0);
         g.S_Col(3, 0);
       },
       {u"lc3", u"lc10 255"}},
      {"rgb then solid colour of the same value is still written",
       [](TJGdata& g) {
         g.S_Col(3, 0);
         g.S_SColRGB(255, 0, 0);
         g.S_SCol(255);
         g.S_SColRGB(255, 0, 0);
       },
       {u"lc3", u"lc10 255", u"lc10 255"}},
  });
}

TEST(AttrCmd, FlagsCommentAndAreaAreNeverSuppressed) {
  RunCases(
      {
          {"bits",
           [](TJGdata& g) {
             g.S_Attr(5);
             g.S_Attr(24);
             g.S_Attr(8);
             g.S_Attr(0);
             g.S_Attr(-1);
           },
           {u"z1", u"z3", u"z5", u"z4", u"z1", u"z2", u"z3", u"z5"}},
          {"booleans",
           [](TJGdata& g) {
             g.S_Attr(false, true, false, true, false);
             g.S_Attr(false, true, false, true, false);
             g.S_Attr(true, false, true, true, true);
           },
           {u"z2", u"z4", u"z2", u"z4", u"z1", u"z3", u"z5"}},
          {"integers",
           [](TJGdata& g) {
             g.S_Attr(0, -4, 0, 7, 0);
             g.S_Attr(0, 0, 0, 1, 2);
           },
           {u"z2", u"z4", u"z5"}},
          {"comment",
           [](TJGdata& g) {
             g.S_Comment(u"");
             g.S_Comment(u"");
             g.S_Comment(u" a b ");
           },
           {u"h#", u"h#", u"h# a b "}},
          {"area",
           [](TJGdata& g) {
             g.S_Area();
             g.S_Area();
           },
           {u"hn -1.5 0 420 297.25", u"hn -1.5 0 420 297.25"}},
      },
      [](TJGdata& g) {
        g.AreaX1 = -1.5;
        g.AreaX2 = 420.0;
        g.AreaY2 = 297.25;
      });
}

TEST(AttrCmd, TextsAreWrittenUnchanged) {
  const std::u16string odd{u'a', u'\0', u'\x01', u'\xD800', u'"', u'\xDC00', u'\r', u'b'};
  RunCases({
      {"font and comment",
       [&](TJGdata& g) {
         g.S_Font(odd);
         g.S_Font(odd);
         g.S_Comment(odd);
       },
       {u"cn\"$" + odd, u"h#" + odd}},
  });
}

TEST(AttrCmd, ARepeatedSetIsSilent) {
  auto six = [](TJGdata& g) {
    g.S_LGrp(0);
    g.S_Lay(3);
    g.S_Col(2, 0);
    g.S_Ltp(1, 0);
    g.S_Wid(0);
    g.S_Attr(0);
  };
  RunCases({
      {"six commands twice",
       [&](TJGdata& g) {
         six(g);
         six(g);
       },
       {u"lg0", u"ly3", u"lc2", u"lt1", u"lw0"}},
  });
}

}  // namespace
