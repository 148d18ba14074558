// Rotation arithmetic, angle normalisation, distance and the exact 80-bit constants. Expected
// values are bit patterns; the rotation table comes from a high-precision reference in
// scripts/reference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "util/ExtendedTrig.h"
#include "util/MyFunc.h"

namespace {

struct ExtendedBits {
  std::uint16_t se;
  std::uint64_t m;
};
struct PointBits {
  std::uint64_t x, y;
};
struct RotationCase {
  std::uint64_t angle;
  ExtendedBits c, s;
  PointBits unit, other;
};
struct CosSinCase {
  ExtendedBits a, c, s;
};
#include "data/rotation_reference.inc"

ExtendedBits BitsOf(Extended v) {
  ExtendedBits b{};
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &v, sizeof bytes);
  std::memcpy(&b.m, bytes, 8);
  std::memcpy(&b.se, bytes + 8, 2);
  return b;
}
bool operator==(ExtendedBits a, ExtendedBits b) {
  return a.se == b.se && a.m == b.m;
}
std::ostream& operator<<(std::ostream& os, ExtendedBits b) {
  return os << std::hex << b.se << ' ' << b.m << std::dec;
}

std::uint64_t Bits(double d) {
  return std::bit_cast<std::uint64_t>(d);
}
double FromBits(std::uint64_t b) {
  return std::bit_cast<double>(b);
}

// Values the compiler cannot fold, so the arithmetic below runs on the machine.
template <typename T>
T Opaque(T v) {
  volatile T keep = v;
  return keep;
}

TEST(ExtendedConstants, BitPatternsAreTheRoundedDecimalDefinitions) {
  EXPECT_EQ(BitsOf(DegToRadK()), (ExtendedBits{0x3FF9, 0x8EFA351294E99F32ull}));
  EXPECT_EQ(BitsOf(AngleTolerance()), (ExtendedBits{0x3FDD, 0xDBE6FECEBDEDD5BFull}));
  EXPECT_EQ(BitsOf(ExtendedPi()), (ExtendedBits{0x4000, 0xC90FDAA22168C235ull}));
  // The same values from their decimal definitions, rounded by the running arithmetic: K is
  // 3.14159265358979 / 180 (this division of the rounded numerator happens to round the same as
  // the exact quotient), the tolerance 1E-10, pi itself.
  EXPECT_EQ(BitsOf(Opaque(3.14159265358979L) / Opaque(180.0L)), BitsOf(DegToRadK()));
  EXPECT_EQ(BitsOf(1E-10L), BitsOf(AngleTolerance()));
  EXPECT_EQ(BitsOf(3.14159265358979323846264338327950288L), BitsOf(ExtendedPi()));
  // K is about 1.8E-17 below pi / 180.
  const Extended deficit = ExtendedPi() / 180 - DegToRadK();
  EXPECT_GT(deficit, 1.7E-17L);
  EXPECT_LT(deficit, 1.9E-17L);
}

TEST(ExtendedConstants, ArithmeticCarriesA64BitMantissaAtRunTime) {
  // 1 + 2^-63 survives in extended and is lost in double; a 53-bit precision control would drop it.
  const Extended one = Opaque(1.0L), tiny = Opaque(0x1p-63L);
  EXPECT_NE(one + tiny, one);
  EXPECT_EQ((one + tiny) - one, tiny);
  const Extended third = one / Opaque(3.0L);
  EXPECT_EQ(BitsOf(third), (ExtendedBits{0x3FFD, 0xAAAAAAAAAAAAAAABull}));
}

TEST(ExtendedCosSin, MatchesTheCorrectlyRoundedReference) {
  for (const auto& c : kRotationCases) {
    const double angle = FromBits(c.angle);
    Extended cs, sn;
    ExtendedCosSin(static_cast<Extended>(angle) * DegToRadK(), cs, sn);
    EXPECT_EQ(BitsOf(cs), c.c) << "cos, angle " << angle;
    EXPECT_EQ(BitsOf(sn), c.s) << "sin, angle " << angle;
  }
}

TEST(ExtendedCosSin, ArgumentsNextToQuarterTurnsAndAtRandom) {
  for (const auto& c : kCosSinCases) {
    const Extended a = ExtendedFromBits(c.a.se, c.a.m);
    Extended cs, sn;
    ExtendedCosSin(a, cs, sn);
    EXPECT_EQ(BitsOf(cs), c.c) << "cos of " << c.a;
    EXPECT_EQ(BitsOf(sn), c.s) << "sin of " << c.a;
  }
}

TEST(ExtendedCosSin, SpecialArguments) {
  Extended c, s;
  ExtendedCosSin(0.0L, c, s);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(BitsOf(s), BitsOf(0.0L));
  ExtendedCosSin(-0.0L, c, s);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(BitsOf(s), BitsOf(-0.0L));
  // Tiny arguments: cos rounds to 1, sin to the argument.
  ExtendedCosSin(0x1p-40L, c, s);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(s, 0x1p-40L);
  for (Extended bad :
       {std::numeric_limits<Extended>::infinity(), -std::numeric_limits<Extended>::infinity(),
        std::numeric_limits<Extended>::quiet_NaN(), 0x1p1024L}) {
    ExtendedCosSin(bad, c, s);
    EXPECT_TRUE(std::isnan(c) && std::isnan(s)) << static_cast<double>(bad);
  }
}

TEST(ExtendedCosSin, StaysOnTheUnitCircle) {
  // cos^2 + sin^2 within a few extended ulps of 1 over many reductions, both signs.
  std::mt19937_64 rng(90);
  std::uniform_real_distribution<double> mag(-300, 300);
  for (int k = 0; k < 20000; ++k) {
    const Extended a =
        static_cast<Extended>(std::pow(10.0, mag(rng) / 100.0 * 3)) * (k % 2 != 0 ? -1 : 1);
    Extended c, s;
    ExtendedCosSin(a, c, s);
    const Extended err = c * c + s * s - 1;
    ASSERT_LT(err < 0 ? -err : err, 0x1p-61L) << static_cast<double>(a);
    Extended cn, sn;
    ExtendedCosSin(-a, cn, sn);
    ASSERT_EQ(BitsOf(cn), BitsOf(c));
    ASSERT_EQ(BitsOf(sn), BitsOf(-s));
  }
}

TEST(RotatePoint, MatchesTheReferenceTable) {
  for (const auto& c : kRotationCases) {
    const double angle = FromBits(c.angle);
    double x, y;
    RotatePoint(x, y, 1, 0, 0, 0, angle);
    EXPECT_EQ(Bits(x), c.unit.x) << "unit x, angle " << angle;
    EXPECT_EQ(Bits(y), c.unit.y) << "unit y, angle " << angle;
    RotatePoint(x, y, 123.456, -78.9, 10, 20, angle);
    EXPECT_EQ(Bits(x), c.other.x) << "x, angle " << angle;
    EXPECT_EQ(Bits(y), c.other.y) << "y, angle " << angle;
  }
}

TEST(RotatePoint, QuarterTurnsShowTheTruncatedPiOfK) {
  double x, y;
  // 90 degrees: y' = 1 and x' = cos(90 K) = 1.6192308618190375E-15, not 0.
  RotatePoint(x, y, 1, 0, 0, 0, 90);
  EXPECT_EQ(Bits(x), 0x3CDD2B62633145C0ull);
  EXPECT_EQ(y, 1.0);
  RotatePoint(x, y, 1, 0, 0, 0, 0);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(Bits(y), 0u);
  RotatePoint(x, y, 1, 0, 0, 0, 180);
  EXPECT_EQ(x, -1.0);
  // A point on the centre stays there, at any angle.
  RotatePoint(x, y, 5, -7, 5, -7, 33.3);
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(y, -7.0);
}

TEST(RotatePoint, AlternatingAnglesGiveTheSameResultsAsFreshOnes) {
  // The cosine and sine are kept for the last angle; switching back and forth must not mix them.
  double x1, y1, x2, y2;
  RotatePoint(x1, y1, 3, 4, 0, 0, 30);
  RotatePoint(x2, y2, 3, 4, 0, 0, -30);
  RotatePoint(x2, y2, 3, 4, 0, 0, 0.0);
  RotatePoint(x2, y2, 3, 4, 0, 0, -0.0);
  EXPECT_EQ(x2, 3.0);
  EXPECT_EQ(y2, 4.0);
  RotatePoint(x2, y2, 3, 4, 0, 0, 30);
  EXPECT_EQ(Bits(x1), Bits(x2));
  EXPECT_EQ(Bits(y1), Bits(y2));
}

TEST(NormalizeAngle, StepsOf360AndTheTolerance) {
  const double tol = FromBits(0x3DDB7CDFD9D7BDBBull);  // the double nearest 1E-10
  ASSERT_EQ(tol, 1E-10);
  const struct {
    double angle, result;
  } cases[] = {
      {-90, 270},
      {0, 0},
      {360, 0},
      {720.5, 0.5},
      {-720.5, 359.5},
      {359.5, 359.5},
      {-1E-11, 0},  // 360 - 1E-11 lies within the tolerance of 360
      {359.99999999995, 0},
      {5E-11, 0},
      {tol, tol},  // just above the extended tolerance: kept
      {-tol, 0},   // 360 - 1E-10 rounds to 360 - 9.9986E-11, within the tolerance
      {2E-10, 2E-10},
      {-1E-20, 0},  // the step up rounds to exactly 360, which is then taken off
      // The step up in extended lands on a halfway point between doubles, which ties to even:
      // 0x1.67f331be9a000p+8, where a plain double addition gives 0x1.67f331be99fffp+8.
      {-0x1.99c82cc001001p-5, 0x1.67f331be9a000p+8},
      {1E10 + 0.25, 280.25},
      {-1E10 - 0.25, 79.75},
      {-0.0, 0},
      // Magnitudes where a step of 360 would round (2^56 and more) or change nothing: the exact
      // remainder.
      {0x1p56, 256},
      {-0x1p56, 104},
      {1E300, 0},
      {-1E300, 0},
      {1E22 + 0x1p21, 72},
      {std::numeric_limits<double>::max(), 128},
      {-std::numeric_limits<double>::max(), 232},
      {std::numeric_limits<double>::denorm_min(), 0},
      {-std::numeric_limits<double>::denorm_min(), 0},
      // Not finite: no angle, 0.
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    const double r = NormalizeAngle(c.angle);
    EXPECT_EQ(Bits(r), Bits(c.result)) << c.angle << " gave " << r;
  }
}

TEST(NormalizeAngle, AgreesWithSteppingWhereSteppingEnds) {
  // The stepwise definition, run where it terminates quickly.
  auto stepwise = [](double v) {
    while (v < 0) v = static_cast<double>(static_cast<Extended>(v) + 360);
    while (v >= 360) v = static_cast<double>(static_cast<Extended>(v) - 360);
    const Extended a = static_cast<Extended>(v), t = AngleTolerance();
    const Extended d = a - 360;
    if (a <= t || (d < 0 ? -d : d) <= t) return 0.0;
    return v;
  };
  std::mt19937_64 rng(360);
  std::uniform_real_distribution<double> dist(-5000, 5000);
  for (int k = 0; k < 100000; ++k) {
    const double v = k % 3 == 0 ? std::ldexp(dist(rng), -static_cast<int>(rng() % 60)) : dist(rng);
    ASSERT_EQ(Bits(NormalizeAngle(v)), Bits(stepwise(v))) << v;
  }
}

TEST(PointDistance, ExtendedIntermediates) {
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
  EXPECT_EQ(PointDistance(3, 4, 0, 0), 5.0);
  EXPECT_EQ(PointDistance(1, 1, 1, 1), 0.0);
  // The squares exceed the double range but not the extended one.
  EXPECT_EQ(PointDistance(0, 0, 3E300, 4E300), 5E300);
  // Squares of tiny differences stay above the extended underflow.
  EXPECT_EQ(PointDistance(0, 0, 3E-300, 4E-300), 5E-300);
  // sqrt(2) rounded once from extended: 0x3FF6A09E667F3BCD.
  EXPECT_EQ(Bits(PointDistance(0, 0, 1, 1)), 0x3FF6A09E667F3BCDull);
  // Opposite corners of the double range: the distance itself overflows.
  EXPECT_TRUE(std::isinf(PointDistance(-1.5E308, 0, 1.5E308, 0)));
}

}  // namespace
