// The geometry helpers for tools: plane maps against the rotation's own arithmetic, angles in both
// units, the box of a text and image-insertion texts as values.
#include "util/Geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

TEST(PlaneMap, ATurnGivesRotatePointsBitsAndAngleFieldsTheRotationsSums) {
  std::mt19937_64 rng(418);
  std::uniform_real_distribution<double> coord(-1e6, 1e6);
  for (double angle : {0.0, 30.0, 90.0, -45.5, 180.0, 359.999, 1e-9, 12345.678}) {
    SCOPED_TRACE(angle);
    const PlaneMap m = PlaneMap::Rotation(angle);
    for (int i = 0; i < 2000; ++i) {
      const double x = coord(rng), y = coord(rng);
      double ex, ey;
      RotatePoint(ex, ey, x, y, 0.0, 0.0, angle);
      double px = x, py = y;
      m.Point(px, py);
      ASSERT_EQ(Bits(px), Bits(ex));
      ASSERT_EQ(Bits(py), Bits(ey));
      px = x, py = y;
      m.Direction(px, py);
      ASSERT_EQ(Bits(px), Bits(ex));
      ASSERT_EQ(Bits(py), Bits(ey));
    }
    EXPECT_FALSE(m.MovesOnly());
    EXPECT_TRUE(m.KeepsLengths());
    for (double a : {0.0, 360.0, 350.0, -10.0, 0.1}) {
      EXPECT_EQ(Bits(m.DirectionDegrees(a)),
                Bits(NormalizeAngle(static_cast<double>(static_cast<Extended>(a) + angle))));
    }
  }
}

TEST(PlaneMap, ExactMapsAreExact) {
  const struct {
    const char* name;
    PlaneMap map;
    double x, y, ex, ey;
  } rows[] = {
      {"translation", PlaneMap::Translation(0.25, -7.5), 1.5, 2.0, 1.75, -5.5},
      {"scale 2", PlaneMap::Scale(2.0), 0.1, -3.3, 0.2, -6.6},
      {"mirror in the x axis", PlaneMap::Reflection(0), 0.1, 0.3, 0.1, -0.3},
      {"mirror in the y axis", PlaneMap::Reflection(90), 0.1, 0.3, -0.1, 0.3},
      {"scale 1, -1", PlaneMap::Scale(1, -1), 0.1, 0.3, 0.1, -0.3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    double x = r.x, y = r.y;
    r.map.Point(x, y);
    EXPECT_EQ(x, r.ex);
    EXPECT_EQ(y, r.ey);
  }
  // Scaling by 2 and by 0.5, and mirroring twice, give every bit back.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coord(-1e9, 1e9);
  const PlaneMap there = PlaneMap::Scale(2.0), back = PlaneMap::Scale(0.5);
  const PlaneMap mirror = PlaneMap::Reflection(90);
  for (int i = 0; i < 1000; ++i) {
    const double x = coord(rng), y = coord(rng);
    double a = x, b = y;
    there.Point(a, b);
    back.Point(a, b);
    ASSERT_EQ(Bits(a), Bits(x));
    mirror.Point(a, b);
    mirror.Point(a, b);
    ASSERT_EQ(Bits(a), Bits(x));
    ASSERT_EQ(Bits(b), Bits(y));
  }
}

TEST(PlaneMap, CompositionsKnowTheirSimilarity) {
  const PlaneMap m = PlaneMap::Reflection(0).Then(PlaneMap::Rotation(30)).Then(PlaneMap::Scale(2));
  EXPECT_TRUE(m.similar);
  EXPECT_TRUE(m.reflects);
  EXPECT_EQ(m.scale, 2);
  EXPECT_EQ(m.turn, 30);
  // A turn after a reflection adds; a reflection after a turn subtracts it.
  const PlaneMap n = PlaneMap::Rotation(30).Then(PlaneMap::Reflection(0));
  EXPECT_TRUE(n.reflects);
  EXPECT_EQ(n.turn, -30);
  // Two reflections are a turn by twice the angle between their axes.
  const PlaneMap t = PlaneMap::Reflection(0).Then(PlaneMap::Reflection(45));
  EXPECT_FALSE(t.reflects);
  EXPECT_EQ(t.turn, 90);
  double x = 1, y = 0;
  t.Point(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(PlaneMap::Scale(2, 3).similar);
  EXPECT_FALSE(PlaneMap::Affine(1, 0.5, 0, 1, 0, 0).similar);
  EXPECT_TRUE(PlaneMap::Translation(1, 2).MovesOnly());
  EXPECT_TRUE(PlaneMap::Affine(1, 0, 0, 1, 3, 4).MovesOnly());
}

TEST(Angles, BothUnitsAndReflections) {
  EXPECT_EQ(DegreesToRadians(180), static_cast<double>(ExtendedPi()));
  EXPECT_EQ(RadiansToDegrees(static_cast<double>(ExtendedPi())),
            static_cast<double>(static_cast<Extended>(static_cast<double>(ExtendedPi())) * 180 /
                                ExtendedPi()));
  EXPECT_EQ(TurnDegrees(350, 30), 20);
  EXPECT_EQ(TurnDegrees(10, -30), 340);
  EXPECT_EQ(TurnDegrees(350, 10), 0);
  EXPECT_EQ(ReflectDegrees(30, 0), 330);
  EXPECT_EQ(ReflectDegrees(30, 180), 150);
  EXPECT_EQ(ReflectDegrees(0, 0), 0);
  // pi/2 turned by 90 is the double nearest to pi.
  EXPECT_EQ(TurnRadians(std::acos(0.0), 90), 3.141592653589793);
  EXPECT_EQ(ReflectRadians(0, 180), 3.141592653589793);
}

TEST(TextBox, LengthFromTheCharactersAndCornersInBothWritings) {
  // Two full-width units and one half-width: 2 + 2 + 1, and two spacings of 0.5.
  EXPECT_EQ(TextRunLength(u"図面a", 2, 3, 0.5), 6.0);
  EXPECT_EQ(TextRunLength(u"", 2, 3, 0.5), 0.0);
  // A width too small to count is the height.
  EXPECT_EQ(TextRunLength(u"ab", 0, 3, 0), 3.0);
  const TextBox h = BoxOfText(10, 20, 0, 5, 2, 3, 0, u"ab", false);  // pointing up the y axis
  EXPECT_EQ(h.length, 2.0);
  const double hx[] = {10, 10, 7, 7}, hy[] = {20, 22, 22, 20};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(h.x[i], hx[i]) << i;
    EXPECT_DOUBLE_EQ(h.y[i], hy[i]) << i;
  }
  const TextBox v = BoxOfText(0, 0, 1, 0, 2, 3, 0, u"図面", true);  // a column down from (0, 0)
  const double vx[] = {-1, -1, 1, 1}, vy[] = {0, -4, -4, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(v.x[i], vx[i]) << i;
    EXPECT_DOUBLE_EQ(v.y[i], vy[i]) << i;
  }
}

TEST(ImageText, ReadAndWrittenBackExactly) {
  const struct {
    const char16_t* text;
    bool image;
    const char16_t* full;
  } rows[] = {
      {u"^@BMa.bmp,100", true, u"^@BMa.bmp,100,100,0,0,1,0"},
      {u"^@BMpic.bmp,100,50", true, u"^@BMpic.bmp,100,50,0,0,1,0"},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,-2,2", true, u"^@BMa.bmp,1,2,3,4,5,6"},
      {u"^@BMa.bmp,1,2,3,4,5,6,7,-1,2", true, u"^@BMa.bmp,1,2,3,4,5,6,7,0,2"},
      {u"^@BMa.bmp,0.1,2.5E-7,3,4,5,359.99,7,8,9", true,
       u"^@BMa.bmp,0.1,2.5E-7,3,4,5,359.99,7,8,9"},
      {u"^@BMnocomma", false, nullptr},
      {u"x^@BMa.bmp,1", false, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::u16string_view(r.text).size());
    EXPECT_EQ(IsImageText(r.text), r.image);
    if (!r.image) continue;
    const std::u16string full = WriteImageText(ReadImageText(r.text));
    EXPECT_EQ(full, r.full);
    // The full form is a fixed point: read and written again, the same text.
    EXPECT_EQ(WriteImageText(ReadImageText(full)), full);
  }
  ImageText m;
  m.fileName = u"面.png";
  m.width = 0.30000000000000004;  // 17 digits: FloatToText keeps 15
  m.angle = 12.5;
  const ImageText back = ReadImageText(WriteImageText(m));
  EXPECT_EQ(back.fileName, m.fileName);
  EXPECT_EQ(back.width, 0.3);
  EXPECT_EQ(back.angle, 12.5);
  EXPECT_EQ(back.f7, -1);
}

}  // namespace
