// The geometric tolerance tests of the output commands and the appenders.
//
// The tolerance is 1e-10 held in extended precision, and differences of coordinates
// are formed in extended precision. No double lies between the extended constant and the exact
// decimal 1e-10, and the difference of two doubles that are close enough to matter is exact in
// extended, so each test is the comparison of the true value with the exact 1e-10: the double
// nearest 1e-10 (slightly above it) neither vanishes nor is a too small radius. NaN passes no
// test: a NaN coordinate never coincides, vanishes or is too small.
#pragma once

#include <cmath>

#include "exchange/JwwFormat.h"
#include "util/MyFunc.h"

namespace jww {

// 1e-10 rounded to extended (3FDD DBE6FECEBDEDD5BF): the same constant as the angle tolerance.
inline constexpr Extended kEpsX = AngleTolerance();

// Both |x2 - x1| < 1e-10 and |y2 - y1| < 1e-10 (strict).
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(static_cast<Extended>(x2) - x1) < kEpsX &&
         std::fabs(static_cast<Extended>(y2) - y1) < kEpsX;
}

// |v| <= 1e-10.
inline bool Vanishes(double v) {
  return std::fabs(static_cast<Extended>(v)) <= kEpsX;
}

// r <= 1e-10, without absolute value: a negative radius is too small as well.
inline bool TooSmall(double r) {
  return static_cast<Extended>(r) <= kEpsX;
}

}  // namespace jww
