// Appending in code: the attribute setters, the argument tests and fields of the appenders, the
// four-point fallback and the overloads with explicit attributes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using P = TJGdataProbe;

// --- attribute setters ---------------------------------------------------------------------------

TEST(AppendSetters, ColourTableAndOtherNumbers) {
  struct Row {
    std::int32_t col, rgb;
  };
  const Row rows[] = {
      {1, 12632064},   {2, 0},          {3, 49152},      {4, 49344},      {5, 12583104},
      {6, 16711680},   {7, 8421376},    {8, 8388863},    {9, 16744703},   {101, 0},
      {102, 255},      {103, 65280},    {104, 16711680}, {105, 65535},    {106, 16711935},
      {107, 16776960}, {108, 0},        {109, 8388800},  {110, 4227264},  {111, 33023},
      {112, 8437888},  {113, 16744448}, {114, 16728192}, {115, 12632256}, {116, 8421504},
      {0, 0},          {10, 0},         {100, 0},        {117, 0},        {-1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.col);
    EXPECT_EQ(P::ColToRGB(r.col), r.rgb);
  }
}

TEST(AppendSetters, NormaliseAndStoreInTheOutputState) {
  struct Row {
    const char* name;
    std::function<void(TJGdata&)> call;
    std::function<void(TJGdata&)> check;
  };
  const std::vector<Row> rows = {
      {"A_LGrp/A_Lay store unchecked",
       [](TJGdata& g) {
         g.A_LGrp(20);
         g.A_Lay(-4);
       },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_LGrp(g), 20);
         EXPECT_EQ(P::w_Lay(g), -4);
       }},
      {"A_Col mode 1 maps 10 to 101, whose RGB is 0", [](TJGdata& g) { g.A_Col(10, 1); },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_Col(g), 101);
         EXPECT_EQ(g.aCol, 0);
       }},
      {"A_Col mode 0 keeps the number", [](TJGdata& g) { g.A_Col(1, 0); },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_Col(g), 1);
         EXPECT_EQ(g.aCol, 12632064);
       }},
      {"A_Ltp mode 1 maps", [](TJGdata& g) { g.A_Ltp(10, 1); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Ltp(g), 11); }},
      {"A_Ltp mode 0 keeps", [](TJGdata& g) { g.A_Ltp(10, 0); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Ltp(g), 10); }},
      {"A_Wid(-1) takes CurWid",
       [](TJGdata& g) {
         g.CurWid = 25;
         g.A_Wid(-1);
       },
       [](TJGdata& g) { EXPECT_EQ(P::w_Wid(g), 25); }},
      {"A_Wid(-1) with CurWid out of range gives 0",
       [](TJGdata& g) {
         g.CurWid = 30001;
         g.A_Wid(-1);
       },
       [](TJGdata& g) { EXPECT_EQ(P::w_Wid(g), 0); }},
      {"A_Wid(40000) gives 0, without WidF",
       [](TJGdata& g) {
         P::w_Wid(g) = 7;
         g.A_Wid(40000);
       },
       [](TJGdata& g) { EXPECT_EQ(P::w_Wid(g), 0); }},
      {"A_Wid(30000) is kept", [](TJGdata& g) { g.A_Wid(30000); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Wid(g), 30000); }},
      {"A_Mbs(9) and A_Mbs(-1) give 0",
       [](TJGdata& g) {
         g.A_Mbs(9);
         EXPECT_EQ(P::w_Mbs(g), 0);
         g.A_Mbs(8);
         EXPECT_EQ(P::w_Mbs(g), 8);
         g.A_Mbs(-1);
       },
       [](TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 0); }},
      {"A_Font of empty or <> takes CurFont",
       [](TJGdata& g) {
         g.CurFont = u"F";
         g.A_Font(u"x y");
         EXPECT_EQ(P::w_Font(g), u"x y");
         g.A_Font(u"");
         EXPECT_EQ(P::w_Font(g), u"F");
         P::w_Font(g) = u"z";
         g.A_Font(u"<>");
       },
       [](TJGdata& g) { EXPECT_EQ(P::w_Font(g), u"F"); }},
      {"A_PCol maps with mode 1", [](TJGdata& g) { g.A_PCol(2, 1); },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_PtCol(g), 2);
         EXPECT_EQ(g.aCol, 0);
         g.A_PCol(102, 0);
         EXPECT_EQ(P::w_PtCol(g), 102);
         EXPECT_EQ(g.aCol, 255);
       }},
      {"A_SCol(16777216) gives 0 in both",
       [](TJGdata& g) {
         g.A_SCol(16777215);
         EXPECT_EQ(P::w_SlCol(g), 16777215);
         EXPECT_EQ(g.aSCol, 16777215);
         g.A_SCol(16777216);
       },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_SlCol(g), 0);
         EXPECT_EQ(g.aSCol, 0);
       }},
      {"A_SCol(-1) gives 0", [](TJGdata& g) { g.A_SCol(-1); },
       [](TJGdata& g) { EXPECT_EQ(P::w_SlCol(g), 0); }},
      {"A_SColRGB packs blue high", [](TJGdata& g) { g.A_SColRGB(0, 0, 255); },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_SlCol(g), 16711680);
         EXPECT_EQ(g.aSCol, 16711680);
       }},
      {"A_SColRGB zeroes each bad component alone", [](TJGdata& g) { g.A_SColRGB(300, 1, -2); },
       [](TJGdata& g) {
         EXPECT_EQ(P::w_SlCol(g), 256);
         EXPECT_EQ(g.aSCol, 256);
       }},
      {"A_Attr(24) gives 16", [](TJGdata& g) { g.A_Attr(24); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 16); }},
      {"A_Attr(8) gives 8", [](TJGdata& g) { g.A_Attr(8); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 8); }},
      {"A_Attr(255) gives 23", [](TJGdata& g) { g.A_Attr(255); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 23); }},
      {"A_Attr(-1) gives 23", [](TJGdata& g) { g.A_Attr(-1); },
       [](TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 23); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    r.call(g);
    r.check(g);
    EXPECT_EQ(g.t_MemN, 0);  // a setter never writes
  }
}

TEST(AppendSetters, TextTypeStoresAllFiveAndFallsBackToTheCurrentType) {
  struct Row {
    const char* name;
    std::int32_t curMjs;
    std::int32_t mjs, col, mode;
    std::int32_t wantMjs;
    double wantW, wantH, wantD;
    std::int32_t wantC, wantRgb;
  };
  const Row rows[] = {
      {"numbered type keeps the sizes too", 1, 3, 4, 0, 3, 1.0, 1.5, 0.25, 4, 49344},
      {"free sizes", 1, 0, 5, 0, 0, 1.0, 1.5, 0.25, 5, 12583104},
      {"mode 1 maps the colour", 1, 0, 10, 1, 0, 1.0, 1.5, 0.25, 101, 0},
      {"11 falls back to CurMjs 4", 4, 11, 3, 0, 4, 1.0, 1.5, 0.25, 3, 49152},
      {"-1 falls back to CurMjs 0 and its sizes", 0, -1, 3, 0, 0, 7.0, 8.0, 0.5, 6, 16711680},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    g.CurMjs = r.curMjs;
    g.CurMjsW = 7.0;
    g.CurMjsH = 8.0;
    g.CurMjsD = 0.5;
    g.CurMjsC = 6;
    g.A_Mjs(r.mjs, 1.0, 1.5, 0.25, r.col, r.mode);
    EXPECT_EQ(P::w_Mjs(g), r.wantMjs);
    EXPECT_EQ(P::w_MjsW(g), r.wantW);
    EXPECT_EQ(P::w_MjsH(g), r.wantH);
    EXPECT_EQ(P::w_MjsD(g), r.wantD);
    EXPECT_EQ(P::w_MjsC(g), r.wantC);
    EXPECT_EQ(g.aCol, r.wantRgb);
  }
}

TEST(AppendSetters, ShareTheOutputStateWithTheAttributeCommands) {
  TJGdata g;
  g.S_Init();
  g.S_Col(5, 0);
  g.A_Col(7, 0);
  g.S_Col(7, 0);  // suppressed: the setter left 7 as the value last written
  g.S_Col(5, 0);
  EXPECT_EQ(OutputLines(g), (std::vector<std::u16string>{u"lc5", u"lc5"}));
  EXPECT_FALSE(P::w_FlgCol(g));
}

TEST(AppendSetters, LeaveTheForceFlagsAlone) {
  TJGdata g;
  g.S_Init();
  g.A_LGrp(3);
  g.A_Col(3, 0);
  g.A_Font(u"f");
  g.A_SCol(9);
  g.S_LGrp(3);  // forced all the same
  g.S_Col(3, 0);
  g.S_Font(u"f");
  EXPECT_EQ(OutputLines(g), (std::vector<std::u16string>{u"lg3", u"lc3", u"cn\"$f"}));
}

// --- argument tests ------------------------------------------------------------------------------

std::int32_t KindCount(const TJGdata& g, std::int32_t kind) {
  const std::int32_t counts[] = {0,          g.EntLineN, g.EntCircN, g.EntArcN,
                                 g.EntTextN, g.EntPntN,  g.EntMarkN, g.EntDimN,
                                 g.EntBlkN,  g.EntSld2N, g.EntSld3N, g.EntSld4N,
                                 g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
  return counts[kind];
}

struct ArgCase {
  const char* name;
  std::function<void(TJGdata&)> append;
  std::int32_t kind;  // kind code appended, 0 when nothing may be appended
};

// Each row appends at most one entity; the drawing order and the table counts must agree.
void RunArgCases(const std::vector<ArgCase>& cases) {
  for (const ArgCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    c.append(g);
    if (c.kind == 0) {
      EXPECT_EQ(g.EntN, 0);
      for (std::int32_t k = 1; k <= 15; ++k) EXPECT_EQ(KindCount(g, k), 0) << "kind " << k;
      EXPECT_TRUE(g.EntNo.empty());
    } else {
      ASSERT_EQ(g.EntN, 1);
      EXPECT_EQ(g.EntNo[0].yn, c.kind);
      EXPECT_EQ(g.EntNo[0].no, 0);
      EXPECT_EQ(KindCount(g, c.kind), 1);
    }
  }
}

TEST(AppendArguments, PointsAndCurves) {
  RunArgCases({
      {"line of one point", [](TJGdata& g) { g.A_Line(1, 1, 1, 1); }, 0},
      {"line shorter than the tolerance", [](TJGdata& g) { g.A_Line(0, 0, 0.00000000005, 0); }, 0},
      {"line just longer", [](TJGdata& g) { g.A_Line(0, 0, 0, 0.0000000002); }, 1},
      {"both differences below the tolerance",
       [](TJGdata& g) { g.A_Line(0, 0, 0.00000000005, 0.00000000005); }, 0},
      {"point always", [](TJGdata& g) { g.A_Ten(0, 0); }, 5},
      {"mark always", [](TJGdata& g) { g.A_Mark(0, 0, 0, 0, 99); }, 6},
      {"circle radius 0", [](TJGdata& g) { g.A_Circle(0, 0, 0); }, 0},
      {"circle radius negative", [](TJGdata& g) { g.A_Circle(0, 0, -5); }, 0},
      {"circle radius 1e-10", [](TJGdata& g) { g.A_Circle(0, 0, 0.00000000005); }, 0},
      {"circle", [](TJGdata& g) { g.A_Circle(0, 0, 0.0000000002); }, 2},
      {"arc radius 0", [](TJGdata& g) { g.A_Arc(0, 0, 0, 0, 90, 1, 0); }, 0},
      {"arc with flatness 0 is kept", [](TJGdata& g) { g.A_Arc(0, 0, 5, 0, 90, 0, 0); }, 3},
  });
}

TEST(AppendArguments, TextsAndDimensions) {
  RunArgCases({
      {"text", [](TJGdata& g) { g.A_Text(0, 0, 0, 10, 0, u"a"); }, 4},
      {"text of blanks only", [](TJGdata& g) { g.A_Text(0, 0, 0, 10, 0, u" \u3000\t "); }, 0},
      {"empty text", [](TJGdata& g) { g.A_Text(0, 0, 0, 10, 0, u""); }, 0},
      {"text with vanishing direction",
       [](TJGdata& g) { g.A_Text(0, 0, 0, 0.00000000005, -0.00000000005, u"a"); }, 0},
      {"text with y direction only", [](TJGdata& g) { g.A_Text(0, 5, 5, 0, 2, u"a"); }, 4},
      {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); }, 7},
      {"dimension of one point", [](TJGdata& g) { g.A_Dim(2, 2, 2, 2, 0, 0, 1, 0, u"x"); }, 0},
      {"dimension with vanishing text direction",
       [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 0, 0, u"x"); }, 0},
  });
}

TEST(AppendArguments, Solids) {
  RunArgCases({
      {"2-point", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 0); }, 9},
      {"2-point of one point", [](TJGdata& g) { g.A_Solid2(1, 0, 1, 0); }, 0},
      {"3-point", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 1, 1); }, 10},
      {"3-point, 1 = 2", [](TJGdata& g) { g.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
      {"3-point, 2 = 3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 1, 1); }, 0},
      {"3-point, 3 = 1", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
      {"4-point", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, 11},
      {"C with code 5", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 0, 5); }, 12},
      {"C with code -1", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 0, -1); }, 12},
      {"C with code 100", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 0, 100); }, 12},
      {"C with code 3", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 0, 3); }, 0},
      {"C with radius 0", [](TJGdata& g) { g.A_SolidC(0, 0, 0, 1, 0, 0, 0, 0); }, 0},
      {"C with flatness 0", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 0, 0, 0, 0, 0); }, 0},
      {"C with flatness -1", [](TJGdata& g) { g.A_SolidC(0, 0, 5, -1, 0, 0, 0, 0); }, 12},
      {"D with code 0", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 0, 0); }, 13},
      {"D with code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 0, 5); }, 0},
      {"D with code -1", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 0, -1); }, 0},
      {"D with flatness 0", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 0, 0, 0, 0, 100); }, 0},
      {"O ring", [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 0, 9.9999); }, 14},
      {"O inner = outer", [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 0, 10); }, 0},
      {"O inner within the tolerance of outer",
       [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 0, 10 - 0.00000000005); }, 0},
      {"O inner 0", [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 0, 0); }, 0},
      {"O flatness 0", [](TJGdata& g) { g.A_SolidO(0, 0, 10, 0, 0, 0, 0, 5); }, 0},
      {"G ring", [](TJGdata& g) { g.A_SolidG(0, 0, 10, 1, 0, 0, 0, 5); }, 15},
      {"G inner above outer", [](TJGdata& g) { g.A_SolidG(0, 0, 10, 1, 0, 0, 0, 11); }, 0},
      {"G outer negative", [](TJGdata& g) { g.A_SolidG(0, 0, -10, 1, 0, 0, 0, 5); }, 0},
  });
}

// --- fields --------------------------------------------------------------------------------------

// An output state with every attribute distinct, so a field taken from the wrong one shows.
void SetDistinctState(TJGdata& g) {
  P::w_IPNo(g) = 7;
  g.A_LGrp(2);
  g.A_Lay(3);
  g.A_Col(4, 0);
  g.A_Ltp(5, 0);
  g.A_Wid(6);
  g.A_Attr(1 | 4);
  g.A_PCol(8, 0);
  g.A_SCol(0x123456);
  g.A_Mbs(3);
  g.A_Font(u"font");
}

void ExpectAttr(const TJwwEntAttr& a, std::int32_t col) {
  EXPECT_EQ(a.IPNo, 7);
  EXPECT_EQ(a.LGrp, 2);
  EXPECT_EQ(a.Lay, 3);
  EXPECT_EQ(a.Col, col);
  EXPECT_EQ(a.Ltp, 5);
  EXPECT_EQ(a.Wid, 6);
  EXPECT_EQ(a.Attr, 5);
}

TEST(AppendFields, GeometryAndColoursOfEachKind) {
  TJGdata g;
  SetDistinctState(g);
  g.A_Line(1, 2, 3, 4);
  g.A_Ten(5, 6);
  g.A_Mark(1, 2, 0, 45, 12);
  g.A_Mark(1, 2, 2, 30, -7);
  g.A_Mark(1, 2, -0.00000000005, 0, 11);
  g.A_Mark(1, 2, 0.5, 0, -8);
  g.A_Circle(1, 2, 3);
  g.A_Arc(1, 2, 3, 10, 20, 0, 30);
  g.A_Arc(1, 2, 3, 10, 20, -0.5, 30);
  g.A_Solid2(0, 0, 1, 0);
  g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  g.A_SolidC(1, 2, 3, 4, 5, 6, 7, 100);
  g.A_SolidO(1, 2, 3, 4, 5, 6, 7, 2);

  const TJwwEntLine& l = g.EntLine[0];
  ExpectAttr(l.att, 4);
  EXPECT_EQ(l.CrvNo, 0);
  EXPECT_EQ((std::vector<double>{l.x1, l.y1, l.x2, l.y2}), (std::vector<double>{1, 2, 3, 4}));

  ExpectAttr(g.EntPnt[0].att, 8);  // points take the point colour
  EXPECT_EQ(g.EntPnt[0].px, 5);
  EXPECT_EQ(g.EntPnt[0].py, 6);

  struct MarkRow {
    double bai, ang;
    std::int32_t cod;
  };
  const MarkRow marks[] = {{1.0, 45, -3}, {2, 30, -7}, {1.0, 0, 11}, {0.5, 0, -3}};
  ASSERT_EQ(g.EntMarkN, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectAttr(g.EntMark[i].att, 8);
    EXPECT_EQ(g.EntMark[i].bai, marks[i].bai);
    EXPECT_EQ(g.EntMark[i].ang, marks[i].ang);
    EXPECT_EQ(g.EntMark[i].cod, marks[i].cod);
  }

  ExpectAttr(g.EntCirc[0].att, 4);
  EXPECT_EQ(g.EntCirc[0].cr, 3);
  const TJwwEntArc& a = g.EntArc[0];
  EXPECT_EQ((std::vector<double>{a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
            (std::vector<double>{1, 2, 3, 10, 20, 1.0, 30}));
  EXPECT_EQ(g.EntArc[1].he, -0.5);

  ExpectAttr(g.EntSld2[0].att, 4);
  EXPECT_EQ(g.EntSld2[0].Color, 0x123456);
  EXPECT_EQ(g.EntSld4[0].Color, 0x123456);
  EXPECT_EQ(g.EntSld4[0].y4, 1);
  const TJwwEntSldC& c = g.EntSldC[0];
  EXPECT_EQ(c.Color, 0x123456);
  EXPECT_EQ((std::vector<double>{c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(c.fl, 100);
  EXPECT_EQ(g.EntSldO[0].ri, 2);

  const std::vector<TJwwEntNo> order(g.EntNo.begin(), g.EntNo.begin() + g.EntN);
  std::vector<std::int32_t> kinds;
  for (const TJwwEntNo& e : order) kinds.push_back(e.yn);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{1, 5, 6, 6, 6, 6, 2, 3, 3, 9, 11, 12, 14}));
  EXPECT_EQ(order[5].no, 3);
}

TEST(AppendFields, TextTakesItsTypeFromTheDrawingOrTheFreeSizes) {
  struct Row {
    const char* name;
    std::int32_t mjs;
    double w, h, d;
    std::int32_t col;
    double wantW, wantH, wantD;
    std::int32_t wantCol;
  };
  const Row rows[] = {
      {"numbered type", 3, 1.0, 1.0, 0.0, 4, 6.0, 7.0, 0.5, 9},
      {"free sizes", 0, 5.0, 5.0, 0.5, 12, 5.0, 5.0, 0.5, 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    SetDistinctState(g);
    g.Mojisyu[3] = TJwwMojisyu{6.0, 7.0, 0.5, 9};
    g.A_Mjs(r.mjs, r.w, r.h, r.d, r.col, 0);
    g.A_Text(12, 1, 2, 3, 4, u" a ");
    ASSERT_EQ(g.EntTextN, 1);
    const TJwwEntText& t = g.EntText[0];
    ExpectAttr(t.att, r.wantCol);  // the text colour, not w_Col
    EXPECT_EQ(t.no, 0);
    EXPECT_EQ(t.cc, 3);
    EXPECT_EQ(t.cn, r.mjs);
    EXPECT_EQ(t.mw, r.wantW);
    EXPECT_EQ(t.mh, r.wantH);
    EXPECT_EQ(t.md, r.wantD);
    EXPECT_EQ((std::vector<double>{t.x1, t.y1, t.x2, t.y2}), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(t.fo, u"font");
    EXPECT_EQ(t.st, u" a ");
  }
}

TEST(AppendFields, TextKindOutsideZeroToNineBecomesZero) {
  TJGdata g;
  for (std::int32_t no : {-1, 0, 9, 10}) g.A_Text(no, 0, 0, 1, 0, u"a");
  ASSERT_EQ(g.EntTextN, 4);
  EXPECT_EQ(g.EntText[0].no, 0);
  EXPECT_EQ(g.EntText[1].no, 0);
  EXPECT_EQ(g.EntText[2].no, 9);
  EXPECT_EQ(g.EntText[3].no, 0);
}

TEST(AppendFields, DimensionMeasuresItsLineWhenTheTextIsBlank) {
  struct Row {
    const char* name;
    double x2, y2;
    std::u16string m, want;
  };
  const Row rows[] = {
      {"3-4-5", 3, 4, u"", u"5"},
      {"diagonal to ten places", 1, 1, u"  ", u"1.4142135624"},
      {"given text kept unchanged", 3, 4, u" 12 ", u" 12 "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    SetDistinctState(g);
    g.A_Mjs(0, 2.5, 3.5, 0.5, 6, 0);
    g.A_Dim(0, 0, r.x2, r.y2, 10, 11, 1, 0, r.m);
    ASSERT_EQ(g.EntDimN, 1);
    const TJwwEntDim& d = g.EntDim[0];
    EXPECT_EQ(d.txt.st, r.want);
    ExpectAttr(d.att, 4);
    ExpectAttr(d.lin.att, 4);
    ExpectAttr(d.txt.att, 6);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.lin.x2, r.x2);
    EXPECT_EQ(d.lin.y2, r.y2);
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cc, 3);
    EXPECT_EQ(d.txt.cn, 0);
    EXPECT_EQ(d.txt.mw, 2.5);
    EXPECT_EQ(d.txt.x1, 10);
    EXPECT_EQ(d.txt.y1, 11);
    EXPECT_EQ(d.txt.fo, u"font");
  }
}

TEST(AppendFields, FourPointSolidWithADoubledCornerFallsBackToATriangle) {
  struct Row {
    const char* name;
    double p[8];
    std::int32_t kind;  // 0: nothing
    double want[8];     // the stored corners
  };
  const Row rows[] = {
      {"1 = 2: corners 1, 3, 4", {0, 0, 0, 0, 1, 0, 1, 1}, 10, {0, 0, 1, 0, 1, 1}},
      {"1 = 3: nothing", {0, 0, 1, 0, 0, 0, 0, 1}, 0, {}},
      {"1 = 4: corners 1, 2, 3", {0, 0, 1, 0, 1, 1, 0, 0}, 10, {0, 0, 1, 0, 1, 1}},
      {"2 = 3: corners 1, 2, 4", {0, 0, 1, 0, 1, 0, 0, 1}, 10, {0, 0, 1, 0, 0, 1}},
      {"2 = 4: nothing", {0, 0, 1, 0, 1, 1, 1, 0}, 0, {}},
      {"3 = 4: corners 1, 2, 3", {0, 0, 1, 0, 1, 1, 1, 1}, 10, {0, 0, 1, 0, 1, 1}},
      {"three corners equal: nothing", {0, 0, 0, 0, 0, 0, 1, 1}, 0, {}},
      {"1 = 2 and 3 = 4: the triangle test drops it", {0, 0, 0, 0, 1, 1, 1, 1}, 0, {}},
      {"all distinct", {0, 0, 2, 0, 2, 2, 0, 2}, 11, {0, 0, 2, 0, 2, 2, 0, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    g.A_SCol(77);
    const double* p = r.p;
    g.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    if (r.kind == 0) {
      EXPECT_EQ(g.EntN, 0);
      EXPECT_EQ(g.EntSld3N + g.EntSld4N, 0);
      continue;
    }
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, r.kind);
    EXPECT_EQ(g.EntNo[0].no, 0);
    std::vector<double> got;
    if (r.kind == 10) {
      ASSERT_EQ(g.EntSld3N, 1);
      EXPECT_EQ(g.EntSld4N, 0);
      const TJwwEntSld3& s = g.EntSld3[0];
      EXPECT_EQ(s.Color, 77);
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, 0, 0};
    } else {
      ASSERT_EQ(g.EntSld4N, 1);
      const TJwwEntSld4& s = g.EntSld4[0];
      EXPECT_EQ(s.Color, 77);
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
    }
    EXPECT_EQ(got, std::vector<double>(r.want, r.want + 8));
  }
}

// --- explicit attributes -------------------------------------------------------------------------

TEST(AppendWithAttributes, EveryKindCarriesTheGivenAttributes) {
  const TJwwEntAttr at{11, 3, 12, 6, 7, 8, 16};
  struct Row {
    const char* name;
    std::function<void(TJGdata&)> append;
    std::function<const TJwwEntAttr&(const TJGdata&)> stored;
  };
  const std::vector<Row> rows = {
      {"line", [&](TJGdata& g) { g.A_Line(at, 0, 0, 1, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntLine[0].att; }},
      {"point", [&](TJGdata& g) { g.A_Ten(at, 0, 0); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntPnt[0].att; }},
      {"mark", [&](TJGdata& g) { g.A_Mark(at, 0, 0, 1, 0, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntMark[0].att; }},
      {"circle", [&](TJGdata& g) { g.A_Circle(at, 0, 0, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntCirc[0].att; }},
      {"arc", [&](TJGdata& g) { g.A_Arc(at, 0, 0, 1, 0, 90, 1, 0); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntArc[0].att; }},
      {"text", [&](TJGdata& g) { g.A_Text(at, 0, 0, 0, 1, 0, u"a"); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntText[0].att; }},
      {"solid 2", [&](TJGdata& g) { g.A_Solid2(at, 0, 0, 1, 0); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSld2[0].att; }},
      {"solid 3", [&](TJGdata& g) { g.A_Solid3(at, 0, 0, 1, 0, 1, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSld3[0].att; }},
      {"solid 4", [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSld4[0].att; }},
      {"solid 4 falling back to a triangle",
       [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 1, 0, 0, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSld3[0].att; }},
      {"solid C", [&](TJGdata& g) { g.A_SolidC(at, 0, 0, 1, 1, 0, 0, 0, 0); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSldC[0].att; }},
      {"solid D", [&](TJGdata& g) { g.A_SolidD(at, 0, 0, 1, 1, 0, 0, 0, 0); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSldE[0].att; }},
      {"solid O", [&](TJGdata& g) { g.A_SolidO(at, 0, 0, 2, 1, 0, 0, 0, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSldO[0].att; }},
      {"solid G", [&](TJGdata& g) { g.A_SolidG(at, 0, 0, 2, 1, 0, 0, 0, 1); },
       [](const TJGdata& g) -> const TJwwEntAttr& { return g.EntSldG[0].att; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    SetDistinctState(g);
    r.append(g);
    ASSERT_EQ(g.EntN, 1);
    const TJwwEntAttr& a = r.stored(g);
    EXPECT_EQ((std::vector<std::int32_t>{a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}),
              (std::vector<std::int32_t>{11, 3, 12, 6, 7, 8, 16}));
    // The output state is what the plain overload left: nothing of `at` leaks into it.
    EXPECT_EQ(P::w_LGrp(g), 2);
    EXPECT_EQ(P::w_Col(g), 4);
  }
}

TEST(AppendWithAttributes, SolidsKeepTheSolidColourOfTheOutputState) {
  TJGdata g;
  g.A_SCol(0x00FF00);
  g.A_Solid2(TJwwEntAttr{0, 0, 0, 10, 1, 0, 0}, 0, 0, 1, 0);
  ASSERT_EQ(g.EntSld2N, 1);
  EXPECT_EQ(g.EntSld2[0].Color, 0x00FF00);
  EXPECT_EQ(g.EntSld2[0].att.Col, 10);
}

TEST(AppendWithAttributes, RejectedArgumentsOverwriteNothing) {
  TJGdata g;
  g.A_Line(0, 0, 1, 1);
  const TJwwEntAttr at{1, 3, 4, 5, 6, 7, 1};
  g.A_Line(at, 2, 2, 2, 2);
  g.A_Solid4(at, 0, 0, 1, 0, 0, 0, 0, 1);  // doubled opposite corners
  g.A_Circle(at, 0, 0, 0);
  EXPECT_EQ(g.EntN, 1);
  EXPECT_EQ(g.EntLineN, 1);
  EXPECT_EQ(g.EntLine[0].att.LGrp, 0);
  EXPECT_EQ(g.EntLine[0].att.Col, 1);
}

TEST(AppendWithAttributes, DimensionTextKeepsTheColourOfANumberedType) {
  struct Row {
    const char* name;
    std::int32_t mjs;
    std::int32_t wantTextCol;
  };
  const Row rows[] = {{"numbered type 4", 4, 9}, {"free sizes", 0, 6}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    g.Mojisyu[4].C = 9;
    g.A_Mjs(r.mjs, 1, 1, 0, 2, 0);
    const TJwwEntAttr at{0, 5, 5, 6, 2, 0, 2};
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
    ASSERT_EQ(g.EntDimN, 1);
    const TJwwEntDim& d = g.EntDim[0];
    EXPECT_EQ(d.att.LGrp, 5);
    EXPECT_EQ(d.lin.att.LGrp, 5);
    EXPECT_EQ(d.txt.att.LGrp, 5);
    EXPECT_EQ(d.att.Col, 6);
    EXPECT_EQ(d.lin.att.Col, 6);
    EXPECT_EQ(d.txt.att.Col, r.wantTextCol);
    EXPECT_EQ(d.txt.att.Attr, 2);
  }
}

TEST(AppendWithAttributes, AttributesTakenFromTheGrowingTableItself) {
  // `at` refers into the very table the append reallocates when it grows to its next block.
  TJGdata g;
  for (int i = 0; i < 1000; ++i) g.A_Line(0, 0, 1, i + 1);
  g.EntLine[0].att.LGrp = 9;
  ASSERT_EQ(g.EntLine.size(), 1000u);
  g.A_Line(g.EntLine[0].att, 5, 5, 6, 6);
  ASSERT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine.size(), 2000u);
  EXPECT_EQ(g.EntLine[1000].att.LGrp, 9);
  EXPECT_EQ(g.EntNo[1000].no, 1000);
}

}  // namespace
