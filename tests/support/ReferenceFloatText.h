// The digit generator of FloatToChars as it first stood: one decimal digit per division, a second
// scaling whenever the first guess of the exponent is one short, and the rounding to an integer
// done by hand. The tests and benchmarks hold the faster generator to it digit for digit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "util/ExtendedDecimal.h"
#include "util/MyFunc.h"

namespace reference {

inline constexpr std::uint64_t kTen17 = 100000000000000000ull;
inline constexpr std::uint64_t kTen18 = 1000000000000000000ull;

inline Extended Scale(Extended v, std::int64_t p) {
  if (p >= 0) return v * ExtendedPowerOfTen(p);
  return v / ExtendedPowerOfTen(-p);
}

// Writes the decimal digits of v (no sign) and returns their number.
inline std::size_t WriteDigits(std::uint64_t v, char16_t* out) {
  char16_t tmp[20];
  std::size_t n = 0;
  do {
    tmp[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (std::size_t k = 0; k < n; ++k) out[k] = tmp[n - 1 - k];
  return n;
}

// |x| * 10^(18 - e) rounded to an integer, ties to even; 10^19 or more is returned as kTen18 * 10
// (the caller only needs to know it has more than 18 digits).
inline std::uint64_t EighteenDigits(Extended x, int e) {
  const Extended scaled = Scale(x, 18 - e);
  if (!(scaled < 1e19L)) return kTen18 * 10;
  std::uint64_t n = static_cast<std::uint64_t>(scaled);     // truncates; exact below 2^64
  const Extended frac = scaled - static_cast<Extended>(n);  // exact
  if (frac > 0.5L || (frac == 0.5L && (n & 1) != 0)) ++n;
  return n;
}

inline std::size_t FloatToChars(double value, char16_t* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool neg = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ull << 52) - 1);
  if (biased == 0x7FF) {
    if (fraction != 0) {
      std::memcpy(out, u"NAN", 3 * sizeof(char16_t));
      return 3;
    }
    if (neg) {
      std::memcpy(out, u"-INF", 4 * sizeof(char16_t));
      return 4;
    }
    std::memcpy(out, u"INF", 3 * sizeof(char16_t));
    return 3;
  }
  if (biased == 0 && fraction == 0) {
    out[0] = u'0';
    return 1;
  }

  // 2^e2 <= |x| < 2^(e2 + 1); the first guess of E is floor(e2 * log10 2) + 1, which is E or E - 1.
  const int e2 = biased != 0 ? biased - 1023 : -1075 + static_cast<int>(std::bit_width(fraction));
  int e = static_cast<int>((static_cast<std::int64_t>(e2) * 1292913986ll) >> 32) + 1;
  const Extended x = value < 0 ? -static_cast<Extended>(value) : static_cast<Extended>(value);
  std::uint64_t n = EighteenDigits(x, e);
  for (int guard = 0; guard < 4 && (n >= kTen18 || n < kTen17); ++guard) {
    e += n >= kTen18 ? 1 : -1;
    n = EighteenDigits(x, e);
  }

  // Round to 15 digits by the 16th; a carry out of the first digit gives 1 and raises E.
  std::uint64_t d = n / 1000;
  if (n % 1000 >= 500) ++d;
  if (d == 1000000000000000ull) {
    d = 100000000000000ull;
    ++e;
  }
  while (d % 10 == 0) d /= 10;
  char16_t digits[16];
  const std::size_t nd = WriteDigits(d, digits);

  std::size_t k = 0;
  if (neg) out[k++] = u'-';
  const char16_t sep = u'.';
  if (e >= -3 && e <= 15) {
    if (e > 0) {
      const std::size_t whole = static_cast<std::size_t>(e);
      for (std::size_t j = 0; j < whole; ++j) out[k++] = j < nd ? digits[j] : u'0';
      if (nd > whole) {
        out[k++] = sep;
        for (std::size_t j = whole; j < nd; ++j) out[k++] = digits[j];
      }
    } else {
      out[k++] = u'0';
      out[k++] = sep;
      for (int j = 0; j < -e; ++j) out[k++] = u'0';
      for (std::size_t j = 0; j < nd; ++j) out[k++] = digits[j];
    }
  } else {
    out[k++] = digits[0];
    if (nd > 1) {
      out[k++] = sep;
      for (std::size_t j = 1; j < nd; ++j) out[k++] = digits[j];
    }
    out[k++] = u'E';
    k += IntToChars(e - 1, out + k);
  }
  return k;
}

}  // namespace reference
