// Powers of ten in extended precision, the one scaling step of the number conversions.
//
// TextToFloat scales its accumulated digits and FloatToText scales the magnitude it writes by ten
// to an integer power. Both go through ScaleByPowerOfTen so that reading and writing use the same,
// platform-independent rounding: only IEEE multiplications and divisions on `Extended`, never a
// library power function.
#pragma once

#include <cstdint>

#include "util/MyFunc.h"

// 10^n for n >= 0. Exact for n <= 27 (10^27 < 2^64 * 2^27 and 5^27 < 2^64). Beyond, the exact
// 10^(n mod 16) times the correctly rounded 10^(16 * 2^k) of each set bit k of n / 16, multiplied
// in ascending k, each product rounded to extended. Above 10^4932 the result is infinite.
Extended ExtendedPowerOfTen(std::int64_t n);

// v * 10^p for p >= 0, v / 10^-p for p < 0: one rounding when |p| <= 27.
Extended ScaleByPowerOfTen(Extended v, std::int64_t p);
