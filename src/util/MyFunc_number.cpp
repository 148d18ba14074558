// The number grammar and the number format of the exchange file.
//
// Reading: the digits are accumulated as v := v * 10 + digit, each step an extended operation.
// While v stays below 2^64 every such step is exact, so the accumulation runs in a 64-bit integer
// until the next step could leave that range and continues in `Extended` from there; the value is
// the same either way. The accumulated digits are scaled once by ScaleByPowerOfTen and rounded once
// to double.
//
// Writing: |x| is scaled by 10^(18 - E) (ScaleByPowerOfTen, so exact powers up to 10^27 and a
// single rounding for every magnitude from 1E-9 to 1E45) and rounded to the nearest integer, ties
// to even; E is chosen so that the integer has exactly 18 digits (a 17- or 19-digit result moves E
// by one and scales again from |x|). Those 18 digits are then rounded to 15 by the 16th digit.
#include <bit>
#include <cstring>
#include <limits>

#include "util/ExtendedDecimal.h"
#include "util/MyFunc.h"

namespace {

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Writes the decimal digits of v (no sign) and returns their number.
std::size_t WriteDigits(std::uint64_t v, char16_t* out) {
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
std::uint64_t EighteenDigits(Extended x, int e) {
  const Extended scaled = ScaleByPowerOfTen(x, 18 - e);
  if (!(scaled < 1e19L)) return kTen18 * 10;
  std::uint64_t n = static_cast<std::uint64_t>(scaled);     // truncates; exact below 2^64
  const Extended frac = scaled - static_cast<Extended>(n);  // exact
  if (frac > 0.5L || (frac == 0.5L && (n & 1) != 0)) ++n;
  return n;
}

}  // namespace

// --- integers ------------------------------------------------------------------------------------

std::int32_t TextToInt(std::u16string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) neg = t[i++] == u'-';
  bool hex = false;
  if (i < t.size() && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= t.size()) return 0;
  // The running value never exceeds 2^32 + 15 before the range test stops it.
  std::uint64_t v = 0;
  const unsigned base = hex ? 16u : 10u;
  for (; i < t.size(); ++i) {
    const int d = HexDigit(t[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) return 0;
    v = v * base + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (hex) {
    // Two's complement of the 32 bits, then the sign negates with wrap-around.
    std::uint32_t u = static_cast<std::uint32_t>(v);
    if (neg) u = 0u - u;
    return static_cast<std::int32_t>(u);
  }
  if (neg) {
    if (v > 2147483648ull) return 0;
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
  }
  return v > 2147483647ull ? 0 : static_cast<std::int32_t>(v);
}

std::size_t IntToChars(std::int32_t value, char16_t* out) {
  std::size_t n = 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    out[n++] = u'-';
    magnitude = 0u - magnitude;
  }
  return n + WriteDigits(magnitude, out + n);
}

std::u16string IntToText(std::int32_t value) {
  char16_t buf[12];
  return std::u16string(buf, IntToChars(value, buf));
}

void AppendIntText(std::u16string& line, std::int32_t value) {
  char16_t buf[12];
  line.append(buf, IntToChars(value, buf));
}

// --- reals ---------------------------------------------------------------------------------------

double TextToFloat(std::u16string_view t) {
  const std::size_t size = t.size();
  std::size_t i = 0;
  while (i < size && t[i] == u' ') ++i;
  bool neg = false;
  if (i < size && (t[i] == u'+' || t[i] == u'-')) {
    neg = t[i++] == u'-';
    if (i == size) return 0.0;
  }

  // Integer accumulation while exact, then extended; `big` marks the switch.
  constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
  std::uint64_t iv = 0;
  Extended ev = 0;
  bool big = false;
  auto accumulate = [&](unsigned d) {
    if (!big) {
      if (iv <= kExactLimit) {
        iv = iv * 10 + d;
        return;
      }
      big = true;
      ev = static_cast<Extended>(iv);
    }
    ev = ev * 10;
    ev = ev + static_cast<Extended>(d);
  };

  std::int64_t fractionDigits = 0;
  while (i < size && t[i] >= u'0' && t[i] <= u'9') accumulate(t[i++] - u'0');
  if (i < size && t[i] == u'.') {
    ++i;
    while (i < size && t[i] >= u'0' && t[i] <= u'9') {
      accumulate(t[i++] - u'0');
      ++fractionDigits;
    }
  }
  std::int64_t exponent = 0;
  if (i < size && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    bool expNeg = false;
    if (i < size && (t[i] == u'+' || t[i] == u'-')) expNeg = t[i++] == u'-';
    const std::size_t first = i;
    // Saturates at 10^17, far beyond any representable scale and any text length, so the
    // difference with the fraction digits keeps its meaning and nothing overflows.
    constexpr std::int64_t kExponentCap = 100000000000000000ll;
    while (i < size && t[i] >= u'0' && t[i] <= u'9') {
      if (exponent < kExponentCap) exponent = exponent * 10 + (t[i] - u'0');
      ++i;
    }
    if (i == first) return 0.0;
    if (expNeg) exponent = -exponent;
  }
  if (i != size) return 0.0;

  Extended v = big ? ev : static_cast<Extended>(iv);
  if (v == 0) return neg ? -0.0 : 0.0;
  // A text of thousands of digits can overflow the accumulation itself: beyond the range.
  if (v == std::numeric_limits<Extended>::infinity()) return 0.0;
  v = ScaleByPowerOfTen(v, exponent - fractionDigits);
  if (neg) v = -v;
  const double d = static_cast<double>(v);
  // Beyond the double range: no number, like any other text that does not give one.
  if (d == std::numeric_limits<double>::infinity() || d == -std::numeric_limits<double>::infinity())
    return 0.0;
  return d;
}

std::size_t FloatToChars(double value, char16_t* out) {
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

std::u16string FloatToText(double value) {
  char16_t buf[kFloatTextMax];
  return std::u16string(buf, FloatToChars(value, buf));
}

void AppendFloatText(std::u16string& line, double value) {
  char16_t buf[kFloatTextMax];
  line.append(buf, FloatToChars(value, buf));
}
