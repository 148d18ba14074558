// Powers of ten: an exact table for small exponents, binary powering over rounded 10^(16 * 2^k).
#include "util/ExtendedDecimal.h"

#include <limits>

namespace {

using extended_decimal::kExact;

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
