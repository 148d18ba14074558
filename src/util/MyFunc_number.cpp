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

// |x| * 10^(18 - e) rounded to an integer, ties to even; 2 * 10^18 or more comes back as
// kTen18 * 10 (the caller only needs to know it has more than 18 digits). The rounding is one
// extended addition of 2^63: the sum lies in [2^63, 2^64), where the format holds exactly the
// integers, so the addition rounds to the nearest integer, ties to even (2^63 is even), and the
// 64-bit mantissa of the sum is that integer plus 2^63. No conversion instruction is needed, and
// so no switch of the rounding mode.
std::uint64_t EighteenDigits(Extended x, int e) {
  const Extended scaled = ScaleByPowerOfTen(x, 18 - e);
  if (!(scaled < 2e18L)) return kTen18 * 10;
  const Extended sum = scaled + 0x1p63L;
  std::uint64_t mantissa;
  std::memcpy(&mantissa, &sum, sizeof mantissa);  // the low 8 bytes of the 80-bit format
  return mantissa - (1ull << 63);
}

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(std::uint32_t v, char16_t* out) {  // v < 100
  out[0] = static_cast<char16_t>(kDigitPairs[2 * v]);
  out[1] = static_cast<char16_t>(kDigitPairs[2 * v + 1]);
}

// The 15 digits of 10^14 <= d < 10^15, two at a time in 32-bit arithmetic.
void WriteFifteenDigits(std::uint64_t d, char16_t* out) {
  std::uint32_t hi = static_cast<std::uint32_t>(d / 100000000);  // 7 digits
  std::uint32_t lo = static_cast<std::uint32_t>(d % 100000000);  // 8 digits
  out[0] = static_cast<char16_t>(u'0' + hi / 1000000);
  hi %= 1000000;
  WritePair(hi / 10000, out + 1);
  WritePair(hi / 100 % 100, out + 3);
  WritePair(hi % 100, out + 5);
  WritePair(lo / 1000000, out + 7);
  WritePair(lo / 10000 % 100, out + 9);
  WritePair(lo / 100 % 100, out + 11);
  WritePair(lo % 100, out + 13);
}

// 10^-20 .. 10^22 as doubles: the first guess of the exponent is refined against them. A power
// that is not exact as a double can make the guess one off near it; the caller's range check
// corrects that, so the guess only saves the second scaling.
constexpr int kGuessLow = -20, kGuessHigh = 22;
constexpr double kGuessPowers[] = {
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10,
    1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
    1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,
};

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
  const double magnitude = value < 0 ? -value : value;
  if (e >= kGuessLow && e <= kGuessHigh && magnitude >= kGuessPowers[e - kGuessLow]) ++e;
  const Extended x = magnitude;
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
  char16_t digits[15];
  WriteFifteenDigits(d, digits);
  std::size_t nd = 15;
  while (digits[nd - 1] == u'0') --nd;  // digits[0] is not 0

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
