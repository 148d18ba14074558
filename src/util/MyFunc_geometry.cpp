// Rotation, angle normalisation and distance in extended precision.
#include <bit>
#include <cmath>
#include <cstring>

#include "util/ExtendedTrig.h"
#include "util/MyFunc.h"

Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  Extended v = 0;
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  std::memcpy(&v, bytes, sizeof bytes);
  return v;
}

namespace {

// A whole drawing turns by one angle: its cosine and sine are computed once.
struct CosSinCache {
  std::uint64_t angleBits = 0;
  ExtendedTurn turn;  // for angle +0
};
thread_local CosSinCache t_cache;

}  // namespace

ExtendedTurn TurnOf(double angle) {
  ExtendedTurn t;
  ExtendedCosSin(static_cast<Extended>(angle) * DegToRadK(), t.c, t.s);
  return t;
}

void RotatePoint(double& outX, double& outY, double x, double y, double cx, double cy,
                 const ExtendedTurn& turn) {
  const Extended c = turn.c, s = turn.s;
  const Extended dx = static_cast<Extended>(x) - cx, dy = static_cast<Extended>(y) - cy;
  outX = static_cast<double>((cx + c * dx) - s * dy);
  outY = static_cast<double>((cy + s * dx) + c * dy);
}

void RotatePoint(double& outX, double& outY, double x, double y, double cx, double cy,
                 double angle) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(angle);
  if (bits != t_cache.angleBits) {
    t_cache.turn = TurnOf(angle);
    t_cache.angleBits = bits;
  }
  RotatePoint(outX, outY, x, y, cx, cy, t_cache.turn);
}

double NormalizeAngle(double angle) {
  if (!std::isfinite(angle)) return 0.0;
  // Stepping by 360 is exact while the value's ulp divides 360 (|v| < 2^56), except the last step
  // up from a negative value, which rounds. The exact remainder gives the same value at once, and
  // stays defined where single steps would round or no longer change the value.
  // Each step is an extended addition rounded to double, like every other sum that is written out;
  // for the last step up this can differ from a plain double addition in the last bit.
  double v = std::fmod(angle, 360.0);  // exact, |v| < 360, sign of angle
  if (v < 0) v = static_cast<double>(static_cast<Extended>(v) + 360);
  if (v >= 360.0) v = static_cast<double>(static_cast<Extended>(v) - 360);
  const Extended t = AngleTolerance();
  const Extended a =
      static_cast<Extended>(v) < 0 ? -static_cast<Extended>(v) : static_cast<Extended>(v);
  const Extended d = a - 360;
  if (a <= t || (d < 0 ? -d : d) <= t) return 0.0;
  return v;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const Extended dx = static_cast<Extended>(x2) - x1, dy = static_cast<Extended>(y2) - y1;
  return static_cast<double>(__builtin_sqrtl(dx * dx + dy * dy));
}
