// The whole-drawing rotation: image-insertion texts, the angle fields, selection by layer group and
// the entities that never change.
#include "app/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"
#include "util/MyFunc.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// --- ParseImageText ------------------------------------------------------------------------------

struct ImageRow {
  const char16_t* text;
  const char16_t* name;
  double f[6];
  std::int32_t n[3];
};

TEST(ParseImageText, SplitsFieldsAndFillsDefaults) {
  const ImageRow rows[] = {
      {u"^@BMa.bmp,100", u"a.bmp", {100, 100, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"^@BMpic.bmp,100,50", u"pic.bmp", {100, 50, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"^@BMa.bmp,1,2,3,4,5,6", u"a.bmp", {1, 2, 3, 4, 5, 6}, {-1, -1, -1}},
      {u"^@BMa.bmp,1,2,3,4,5,6,7", u"a.bmp", {1, 2, 3, 4, 5, 6}, {7, 0, 0}},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,-1,2", u"a.bmp", {1, 2, 3, 4, 5, 6}, {7, 0, 2}},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,-2,2", u"a.bmp", {1, 2, 3, 4, 5, 6}, {7, -2, 2}},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,8,9,10,x", u"a.bmp", {1, 2, 3, 4, 5, 6}, {7, 8, 9}},
      // Field 7 given as -1 counts as absent, so 8 and 9 are not filled in.
      {u"^@BMa.bmp,1,2,3,4,5,6,-1", u"a.bmp", {1, 2, 3, 4, 5, 6}, {-1, -1, -1}},
      // A trailing comma opens an empty field, which reads as 0.
      {u"^@BMa.bmp,1,2,3,4,5,6,", u"a.bmp", {1, 2, 3, 4, 5, 6}, {0, 0, 0}},
      {u"^@BMa.bmp,1,", u"a.bmp", {1, 0, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"^@BMa.bmp,x,2.5e1,$10", u"a.bmp", {0, 25, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"^@BM,3", u"", {3, 3, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"^@BM図 面.bmp,2,1", u"図 面.bmp", {2, 1, 0, 0, 1, 0}, {-1, -1, -1}},
      // No comma after the file name, or no prefix: only the defaults.
      {u"^@BMa.bmp", u"", {0, 0, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"x^@BMa.bmp,1,2", u"", {0, 0, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"^@Ba.bmp,1,2", u"", {0, 0, 0, 0, 1, 0}, {-1, -1, -1}},
      {u"", u"", {0, 0, 0, 0, 1, 0}, {-1, -1, -1}},
  };
  for (const ImageRow& r : rows) {
    SCOPED_TRACE(Narrow(r.text));
    std::u16string name = u"stale";
    double f[6] = {9, 9, 9, 9, 9, 9};
    std::int32_t n[3] = {9, 9, 9};
    ParseImageText(r.text, name, f[0], f[1], f[2], f[3], f[4], f[5], n[0], n[1], n[2]);
    EXPECT_EQ(name, std::u16string(r.name));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(f[k], r.f[k]) << "field " << k + 1;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(n[k], r.n[k]) << "field " << k + 7;
  }
}

// --- image-insertion texts -----------------------------------------------------------------------

TEST(RotateImageText, RewritesInFullFormWithTurnedAngle) {
  const struct {
    const char16_t* before;
    double angle;
    const char16_t* after;
  } rows[] = {
      {u"^@BMa.bmp,100", 0, u"^@BMa.bmp,100,100,0,0,1,0"},
      {u"^@BMpic.bmp,100,50", 30, u"^@BMpic.bmp,100,50,0,0,1,30"},
      {u"^@BMa.bmp,100,50,0,0,1,10,3", 350, u"^@BMa.bmp,100,50,0,0,1,0,3,0,0"},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,-2,2", 10, u"^@BMa.bmp,1,2,3,4,5,16"},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,-1,2", 10, u"^@BMa.bmp,1,2,3,4,5,16,7,0,2"},
      {u"^@BMa.bmp,0.5,0.25,1e3,-2,1,350", -360, u"^@BMa.bmp,0.5,0.25,1000,-2,1,350"},
      {u"^@BMa.bmp,1,1,0,0,1,10", -30, u"^@BMa.bmp,1,1,0,0,1,340"},
      // Field 6 plus the angle in extended precision (see the arcs): the picture angle becomes 0.
      {u"^@BMa.bmp,1,1,0,0,1,1E-10", -0x1.ffffffcp-88, u"^@BMa.bmp,1,1,0,0,1,0"},
      {u"^@BM,1", 45, u"^@BM,1,1,0,0,1,45"},
      // Without a comma after the file name the text keeps its file name: it stays as it is.
      {u"^@BMa.bmp", 30, u"^@BMa.bmp"},
      {u"^@BM", 30, u"^@BM"},
      // Not image-insertion texts.
      {u"x^@BMa.bmp,1,2", 30, u"x^@BMa.bmp,1,2"},
      {u"図面 ^@BM", 30, u"図面 ^@BM"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(Narrow(r.before));
    std::u16string st = r.before;
    RotateImageText(st, r.angle);
    EXPECT_EQ(Narrow(st), Narrow(r.after));
  }
}

// --- stores --------------------------------------------------------------------------------------

// A store whose next entities get layer group `group`.
void SetGroup(TJGdata& g, std::int32_t group) {
  TJGdataProbe::w_LGrp(g) = group;
}

TJwwEntLine& AddLine(TJGdata& g, double x1, double y1, double x2, double y2) {
  TJwwEntLine& e = TJGdataProbe::NewEntity(g, jww::kLine, g.EntLineN, g.EntLine);
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  return e;
}

TEST(RotateDrawing, QuarterTurnOfALineCarriesTheFactorOfRotatePoint) {
  TJGdata g;
  AddLine(g, 0, 0, 10, 0);
  RotateDrawing(g, 90, true);
  // cos(90 * K) with K = 3.14159265358979 / 180 in extended precision is 1.6192308618190374e-15,
  // not 0: derived independently with exact rational arithmetic from the bit pattern of K.
  EXPECT_EQ(g.EntLine[0].x1, 0.0);
  EXPECT_EQ(g.EntLine[0].y1, 0.0);
  EXPECT_EQ(g.EntLine[0].x2, 0x1.23b1d7dfecb98p-46);
  EXPECT_EQ(g.EntLine[0].y2, 10.0);
  EXPECT_EQ(FloatToText(g.EntLine[0].x2), u"1.61923086181904E-14");
}

TEST(RotateDrawing, ZeroAngleKeepsEveryCoordinateAndNormalisesAngles) {
  TJGdata g;
  const double x = -1234.5678901234567, y = 0.1;
  AddLine(g, x, y, 1e300, -3e-200);
  TJwwEntArc& arc = TJGdataProbe::NewEntity(g, jww::kArc, g.EntArcN, g.EntArc);
  arc.cx = x;
  arc.cy = y;
  arc.ka = 360;
  TJwwEntMark& mark = TJGdataProbe::NewEntity(g, jww::kMark, g.EntMarkN, g.EntMark);
  mark.px = y;
  mark.py = x;
  mark.ang = -90;
  TJwwEntSld4& s4 = TJGdataProbe::NewEntity(g, jww::kSolid4, g.EntSld4N, g.EntSld4);
  s4.x1 = x;
  s4.y4 = y;
  RotateDrawing(g, 0, true);
  EXPECT_EQ(g.EntLine[0].x1, x);
  EXPECT_EQ(g.EntLine[0].y1, y);
  EXPECT_EQ(g.EntLine[0].x2, 1e300);
  EXPECT_EQ(g.EntLine[0].y2, -3e-200);
  EXPECT_EQ(g.EntArc[0].cx, x);
  EXPECT_EQ(g.EntArc[0].cy, y);
  EXPECT_EQ(g.EntArc[0].ka, 0.0);
  EXPECT_EQ(g.EntMark[0].px, y);
  EXPECT_EQ(g.EntMark[0].py, x);
  EXPECT_EQ(g.EntMark[0].ang, 270.0);
  EXPECT_EQ(g.EntSld4[0].x1, x);
  EXPECT_EQ(g.EntSld4[0].y4, y);
}

TEST(RotateDrawing, DegreeAnglesOfArcsAndMarks) {
  const struct {
    double before, angle, after;
  } rows[] = {
      {350, 30, 20},
      {350, 10, 0},
      {10, -30, 340},
      {360, 0, 0},
      {0, 720.5, 0.5},
      {90, -90, 0},
      // A huge angle: 10 + 1e20 rounds to 1e20, whose exact remainder by 360 is 280.
      {10, 1e20, 280},
      // The sum is formed in extended precision: 1e-10 - 2^-87 + 2^-114 rounds there to the
      // midpoint between 1e-10 and the double below it, which goes to the even one below, inside
      // the tolerance of 0. Added as doubles it would stay 1e-10.
      {1e-10, -0x1.ffffffcp-88, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.before << " turned by " << r.angle);
    TJGdata g;
    TJGdataProbe::NewEntity(g, jww::kArc, g.EntArcN, g.EntArc).ka = r.before;
    TJGdataProbe::NewEntity(g, jww::kMark, g.EntMarkN, g.EntMark).ang = r.before;
    RotateDrawing(g, r.angle, true);
    EXPECT_EQ(g.EntArc[0].ka, r.after);
    EXPECT_EQ(g.EntMark[0].ang, r.after);
  }
}

TEST(RotateDrawing, CircularSolidsTurnTheirRadianAngleThroughExtendedPi) {
  TJGdata g;
  TJGdataProbe::NewEntity(g, jww::kSolidC, g.EntSldCN, g.EntSldC).ka = kHalfPi;
  TJGdataProbe::NewEntity(g, jww::kSolidE, g.EntSldEN, g.EntSldE).ka = kHalfPi;
  TJGdataProbe::NewEntity(g, jww::kSolidO, g.EntSldON, g.EntSldO).ka = kHalfPi;
  TJGdataProbe::NewEntity(g, jww::kSolidG, g.EntSldGN, g.EntSldG).ka = kHalfPi;
  RotateDrawing(g, 90, true);
  // 180 / 180 * pi, rounded once to double: the double nearest to pi.
  EXPECT_EQ(g.EntSldC[0].ka, 0x1.921fb54442d18p+1);
  EXPECT_EQ(g.EntSldE[0].ka, 0x1.921fb54442d18p+1);
  EXPECT_EQ(g.EntSldO[0].ka, 0x1.921fb54442d18p+1);
  EXPECT_EQ(g.EntSldG[0].ka, 0x1.921fb54442d18p+1);
}

TEST(RotateRadians, Table) {
  const struct {
    double ka, angle, expected;
  } rows[] = {
      {0, 0, 0},
      // A full turn comes back as 0, within the tolerance of NormalizeAngle.
      {0x1.921fb54442d18p+2, 0, 0},
      // -pi/2 turned by 0 becomes 270 degrees: 270 / 180 * pi in extended, rounded to double.
      {-kHalfPi, 0, 0x1.2d97c7f3321d2p+2},
      {std::numbers::pi, -180, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ka << " turned by " << r.angle);
    EXPECT_EQ(RotateRadians(r.ka, r.angle), r.expected);
  }
}

TEST(RotateDrawing, ImageTextsAreRewrittenButDimensionTextsNever) {
  TJGdata g;
  TJwwEntText& t = TJGdataProbe::NewEntity(g, jww::kText, g.EntTextN, g.EntText);
  t.st = u"^@BMpic.bmp,100,50";
  t.x2 = 1;
  TJwwEntText& plain = TJGdataProbe::NewEntity(g, jww::kText, g.EntTextN, g.EntText);
  plain.st = u"x^@BMa.bmp,1,2";
  plain.x1 = 1;
  TJwwEntDim& d = TJGdataProbe::NewEntity(g, jww::kDim, g.EntDimN, g.EntDim);
  d.txt.st = u"^@BMpic.bmp,100,50";
  d.lin.x1 = 1;
  d.lin.y2 = 1;
  d.txt.x1 = 2;
  d.txt.y2 = 2;
  RotateDrawing(g, 180, true);
  EXPECT_EQ(g.EntText[0].st, u"^@BMpic.bmp,100,50,0,0,1,180");
  EXPECT_EQ(g.EntText[0].x2, -1.0);
  EXPECT_EQ(g.EntText[1].st, u"x^@BMa.bmp,1,2");
  EXPECT_EQ(g.EntText[1].x1, -1.0);
  EXPECT_EQ(g.EntDim[0].txt.st, u"^@BMpic.bmp,100,50");
  // All four points of the dimension move.
  EXPECT_EQ(g.EntDim[0].lin.x1, -1.0);
  EXPECT_EQ(g.EntDim[0].lin.y2, -1.0);
  EXPECT_EQ(g.EntDim[0].txt.x1, -2.0);
  EXPECT_EQ(g.EntDim[0].txt.y2, -2.0);
}

// One entity of every kind in layer group `group`, each with the point (1, 0) somewhere.
void AddOneOfEach(TJGdata& g, std::int32_t group) {
  SetGroup(g, group);
  AddLine(g, 1, 0, 1, 0);
  TJGdataProbe::NewEntity(g, jww::kCircle, g.EntCircN, g.EntCirc).cx = 1;
  TJGdataProbe::NewEntity(g, jww::kArc, g.EntArcN, g.EntArc).cx = 1;
  TJGdataProbe::NewEntity(g, jww::kText, g.EntTextN, g.EntText).x1 = 1;
  TJGdataProbe::NewEntity(g, jww::kPoint, g.EntPntN, g.EntPnt).px = 1;
  TJGdataProbe::NewEntity(g, jww::kMark, g.EntMarkN, g.EntMark).px = 1;
  TJwwEntDim& d = TJGdataProbe::NewEntity(g, jww::kDim, g.EntDimN, g.EntDim);
  d.lin.x1 = 1;
  // The inner records carry another group; the outer one decides.
  d.lin.att.LGrp = d.txt.att.LGrp = group + 1;
  TJGdataProbe::NewEntity(g, jww::kBlk, g.EntBlkN, g.EntBlk).px = 1;
  TJGdataProbe::NewEntity(g, jww::kSolid2, g.EntSld2N, g.EntSld2).x1 = 1;
  TJGdataProbe::NewEntity(g, jww::kSolid3, g.EntSld3N, g.EntSld3).x1 = 1;
  TJGdataProbe::NewEntity(g, jww::kSolid4, g.EntSld4N, g.EntSld4).x1 = 1;
  TJGdataProbe::NewEntity(g, jww::kSolidC, g.EntSldCN, g.EntSldC).cx = 1;
  TJGdataProbe::NewEntity(g, jww::kSolidE, g.EntSldEN, g.EntSldE).cx = 1;
  TJGdataProbe::NewEntity(g, jww::kSolidO, g.EntSldON, g.EntSldO).cx = 1;
  TJGdataProbe::NewEntity(g, jww::kSolidG, g.EntSldGN, g.EntSldG).cx = 1;
}

// The x of the point (1, 0) of each kind's entry `i`, in kind order 1 to 15.
std::vector<double> XsOf(const TJGdata& g, std::size_t i) {
  return {g.EntLine[i].x1, g.EntCirc[i].cx,    g.EntArc[i].cx,  g.EntText[i].x1, g.EntPnt[i].px,
          g.EntMark[i].px, g.EntDim[i].lin.x1, g.EntBlk[i].px,  g.EntSld2[i].x1, g.EntSld3[i].x1,
          g.EntSld4[i].x1, g.EntSldC[i].cx,    g.EntSldE[i].cx, g.EntSldO[i].cx, g.EntSldG[i].cx};
}

TEST(RotateDrawing, SwitchSelectsAllGroupsOrTheCurrentOne) {
  const struct {
    std::vector<std::u16string> args;
    bool all;
  } rows[] = {
      {{u"180"}, false},        {{u"180", u"0"}, false},      {{u"180", u"2"}, false},
      {{u"180", u"x"}, false},  {{u"180", u"1 "}, false},     {{u"180", u"1"}, true},
      {{u"180", u" 1"}, true},  {{u"180", u"+1"}, true},      {{u"180", u"$1"}, true},
      {{u"180", u"0x1"}, true}, {{u"180", u"1", u"0"}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(Narrow(r.args.back()));
    TJGdata g;
    g.CurLGrp = 3;
    AddOneOfEach(g, 3);
    AddOneOfEach(g, 4);
    const RotationRequest req = ReadRotationArguments(r.args);
    EXPECT_EQ(req.allGroups, r.all);
    RotateDrawing(g, req.angle, req.allGroups);
    const std::vector<double> current = XsOf(g, 0), other = XsOf(g, 1);
    for (std::size_t k = 0; k < current.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "kind " << k + 1);
      const bool block = k + 1 == jww::kBlk;
      EXPECT_EQ(current[k], block ? 1.0 : -1.0);
      EXPECT_EQ(other[k], block || !r.all ? 1.0 : -1.0);
    }
  }
}

TEST(ReadRotationArguments, AngleFromArgumentOne) {
  const struct {
    std::vector<std::u16string> args;
    double angle;
  } rows[] = {
      {{}, 0},       {{u"30"}, 30}, {{u" -12.5"}, -12.5}, {{u"1e2"}, 100}, {{u"abc"}, 0},
      {{u"30 "}, 0}, {{u"1,5"}, 0}, {{u"1E400"}, 0},      {{u""}, 0},      {{u"45", u"1"}, 45},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args.empty() ? std::string("(none)") : Narrow(r.args[0]));
    const RotationRequest req = ReadRotationArguments(r.args);
    EXPECT_EQ(req.angle, r.angle);
    EXPECT_TRUE(std::isfinite(req.angle));
  }
}

TEST(RotateDrawing, NonFiniteAngleActsAsZero) {
  for (double bad :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    TJGdata g;
    AddLine(g, 3, 4, 5, 6);
    TJGdataProbe::NewEntity(g, jww::kArc, g.EntArcN, g.EntArc).ka = 370;
    TJwwEntText& t = TJGdataProbe::NewEntity(g, jww::kText, g.EntTextN, g.EntText);
    t.st = u"^@BMa.bmp,2";
    RotateDrawing(g, bad, true);
    EXPECT_EQ(g.EntLine[0].x1, 3.0);
    EXPECT_EQ(g.EntLine[0].y2, 6.0);
    EXPECT_EQ(g.EntArc[0].ka, 10.0);
    EXPECT_EQ(g.EntText[0].st, u"^@BMa.bmp,2,2,0,0,1,0");
  }
}

TEST(RotateDrawing, EmptyStoreStaysEmpty) {
  TJGdata g;
  RotateDrawing(g, 30, true);
  EXPECT_EQ(g.EntN, 0);
  EXPECT_TRUE(g.EntLine.empty());
}

}  // namespace
