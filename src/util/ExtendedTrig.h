// Cosine and sine in extended precision, correctly rounded, from IEEE operations only.
//
// RotatePoint writes its results to the exchange file, so cos a and sin a must be the same bits on
// every platform. The library functions and the x87 fsin/fcos instructions are not: fcos reduces
// its argument with a 66-bit pi and loses the low digits of results near zero. This unit reduces
// the argument by pi/2 with 384 bits of 2/pi in integer arithmetic and evaluates the Taylor series
// in double-extended arithmetic (pairs of `Extended`, about 128 bits), then rounds once.
#pragma once

#include "util/MyFunc.h"

// cos a and sin a rounded to nearest extended, for |a| < 2^1024 (every angle in degrees times K).
// The error before the final rounding is below 2^-115 relative, so the result is the correctly
// rounded value except where the exact one lies that close to a midpoint of two extended values.
// a = +-0 gives 1 and +-0; a NaN, an infinity or |a| >= 2^1024 give NaN for both.
void ExtendedCosSin(Extended a, Extended& c, Extended& s);
