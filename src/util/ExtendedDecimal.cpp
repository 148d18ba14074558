// Powers of ten: an exact table for small exponents, binary powering over rounded 10^(16 * 2^k).
#include "util/ExtendedDecimal.h"

#include <limits>

namespace {

// 10^0 .. 10^27, each exact in the 64-bit mantissa.
constexpr Extended kExact[28] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};

// 10^(16 * 2^k), k = 0 .. 8, rounded to nearest extended (hexadecimal literals are exact).
constexpr Extended kBinaryPowers[9] = {
    0x8E1BC9BF04000000p-10L,    // 10^16 (exact)
    0x9DC5ADA82B70B59Ep43L,     // 10^32
    0xC2781F49FFCFA6D5p149L,    // 10^64
    0x93BA47C980E98CE0p362L,    // 10^128
    0xAA7EEBFB9DF9DE8Ep787L,    // 10^256
    0xE319A0AEA60E91C7p1637L,   // 10^512
    0xC976758681750C17p3338L,   // 10^1024
    0x9E8B3B5DC53D5DE5p6740L,   // 10^2048
    0xC46052028A20979Bp13543L,  // 10^4096
};

}  // namespace

Extended ExtendedPowerOfTen(std::int64_t n) {
  if (n < 28) return kExact[n < 0 ? 0 : n];
  // 16 * 2^9 = 8192 > 4932: every larger power is beyond the extended range.
  if (n >= 8192) return std::numeric_limits<Extended>::infinity();
  Extended r = kExact[n & 15];
  std::int64_t q = n >> 4;
  for (int k = 0; q != 0; ++k, q >>= 1)
    if (q & 1) r = r * kBinaryPowers[k];
  return r;
}

Extended ScaleByPowerOfTen(Extended v, std::int64_t p) {
  if (p >= 0) return v * ExtendedPowerOfTen(p);
  return v / ExtendedPowerOfTen(-p);
}
