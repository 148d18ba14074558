// Interim geometry (C library trigonometry); replaced by the exact extended-precision version.
#include <cmath>
#include <cstring>

#include "util/MyFunc.h"

Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  Extended v = 0;
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  std::memcpy(&v, bytes, sizeof bytes);
  return v;
}
Extended DegToRadK() {
  return ExtendedFromBits(0x3FF9, 0x8EFA351294E99F32ull);
}
Extended AngleTolerance() {
  return ExtendedFromBits(0x3FDD, 0xDBE6FECEBDEDD5BFull);
}
Extended ExtendedPi() {
  return ExtendedFromBits(0x4000, 0xC90FDAA22168C235ull);
}

void RotatePoint(double& outX, double& outY, double x, double y, double cx, double cy,
                 double angle) {
  const Extended a = static_cast<Extended>(angle) * DegToRadK();
  const Extended c = cosl(a), s = sinl(a);
  outX = static_cast<double>((cx + c * (static_cast<Extended>(x) - cx)) -
                             s * (static_cast<Extended>(y) - cy));
  outY = static_cast<double>((cy + s * (static_cast<Extended>(x) - cx)) +
                             c * (static_cast<Extended>(y) - cy));
}

double NormalizeAngle(double angle) {
  if (!std::isfinite(angle)) return 0.0;
  double v = angle;
  if (std::fabs(v) > 1e15) v = std::fmod(v, 360.0);
  while (v < 0) v = v + 360.0;
  while (v >= 360) v = v - 360.0;
  const Extended t = AngleTolerance();
  const Extended a = std::fabs(static_cast<Extended>(v));
  if (a <= t || std::fabs(a - 360) <= t) return 0.0;
  return v;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const Extended dx = static_cast<Extended>(x2) - x1, dy = static_cast<Extended>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}
