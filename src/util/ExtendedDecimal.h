// Powers of ten in extended precision, the one scaling step of the number conversions.
//
// TextToFloat scales its accumulated digits and FloatToText scales the magnitude it writes by ten
// to an integer power. Both go through ScaleByPowerOfTen so that reading and writing use the same,
// platform-independent rounding: only IEEE multiplications and divisions on `Extended`, never a
// library power function.
#pragma once

#include <cstdint>

#include "util/MyFunc.h"

namespace extended_decimal {
// 10^0 .. 10^27, each exact in the 64-bit mantissa.
inline constexpr Extended kExact[28] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
}  // namespace extended_decimal

// 10^n for n >= 0. Exact for n <= 27 (10^27 < 2^64 * 2^27 and 5^27 < 2^64). Beyond, the exact
// 10^(n mod 16) times the correctly rounded 10^(16 * 2^k) of each set bit k of n / 16, multiplied
// in ascending k, each product rounded to extended. Above 10^4932 the result is infinite.
Extended ExtendedPowerOfTen(std::int64_t n);

// v * 10^p for p >= 0, v / 10^-p for p < 0: one rounding when |p| <= 27. The exact powers are
// taken inline, as nearly every number of a drawing needs one of them.
inline Extended ScaleByPowerOfTen(Extended v, std::int64_t p) {
  using extended_decimal::kExact;
  if (p >= 0) return v * (p < 28 ? kExact[p] : ExtendedPowerOfTen(p));
  return v / (p > -28 ? kExact[-p] : ExtendedPowerOfTen(-p));
}

// |x| * 10^(18 - e) for a finite x >= 0, the product or quotient rounded once to extended as
// ScaleByPowerOfTen rounds it, then to an integer, ties to even; 2 * 10^18 or more comes back as
// 10^19. FloatToChars makes its digits with it.
std::uint64_t ScaledToEighteenDigits(double magnitude, int e);
