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
// by one and scales again from |x|). For 1E-10 <= |x| < 1E18 that scaling and both roundings are
// done in integer arithmetic on the double's significand, with the same result. Those 18 digits are
// then rounded to 15 by the 16th digit. The 15 are made eight at a time in a 64-bit word and placed
// with copies of fixed length, alike for UTF-16 units and for bytes.
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
template <class Char>
std::size_t WriteDigits(std::uint64_t v, Char* out) {
  Char tmp[20];
  std::size_t n = 0;
  do {
    tmp[n++] = static_cast<Char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (std::size_t k = 0; k < n; ++k) out[k] = tmp[n - 1 - k];
  return n;
}

template <class Char>
std::size_t WriteInt(std::int32_t value, Char* out) {
  std::size_t n = 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    out[n++] = '-';
    magnitude = 0u - magnitude;
  }
  return n + WriteDigits(magnitude, out + n);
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

// 5^0 .. 5^27, each below 2^63.
constexpr std::uint64_t kFivePowers[28] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};

// v / 2^shift (0 < shift < 64) rounded to an integer, ties to even.
std::uint64_t ShiftRoundingToEven(std::uint64_t v, int shift) {
  const std::uint64_t kept = v >> shift, rest = v & ((1ull << shift) - 1);
  const std::uint64_t half = 1ull << (shift - 1);
  return kept + (rest > half || (rest == half && (kept & 1) != 0));
}

// EighteenDigits(m * 2^q, 18 - p) for 0 <= p <= 27 and 2^52 <= m < 2^53 (a normal double), in
// integer arithmetic and with the same result: m * 10^p is m * 5^p * 2^p, and m * 5^p (below
// 2^116) is exact in 128 bits. The extended multiplication rounds it to 64 significant bits, ties
// to even, which is done here on the integer; that value r * 2^t is then rounded to an integer,
// ties to even, unless it is 2 * 10^18 or more. Most numbers of a drawing lie in this range
// (1E-10 <= |x| < 1E18), and this avoids the 80-bit store and reload of the general path.
std::uint64_t EighteenDigitsOfNormal(std::uint64_t m, int q, int p) {
  const unsigned __int128 product = static_cast<unsigned __int128>(m) * kFivePowers[p];
  const auto high = static_cast<std::uint64_t>(product >> 64);
  int t = q + p;
  std::uint64_t r;
  if (high == 0) {
    r = static_cast<std::uint64_t>(product);
  } else {
    const int s = 64 - std::countl_zero(high);  // 1 .. 52 bits beyond the 64 kept
    r = static_cast<std::uint64_t>(product >> s);
    const std::uint64_t rest = static_cast<std::uint64_t>(product) & ((1ull << s) - 1);
    const std::uint64_t half = 1ull << (s - 1);
    t += s;
    // Without a branch: whether it rounds up follows the digits, as unforeseeable as a coin.
    r += static_cast<std::uint64_t>(rest > half) | (static_cast<std::uint64_t>(rest == half) & r);
    if (r == 0) {  // carried out of the 64 bits: 2^64
      r = 1ull << 63;
      ++t;
    }
  }
  if (t >= 0) {
    if (t >= 62) return kTen18 * 10;  // r >= 1, so r * 2^t >= 2^62 > 2 * 10^18
    const unsigned __int128 whole = static_cast<unsigned __int128>(r) << t;
    return whole < 2 * kTen18 ? static_cast<std::uint64_t>(whole) : kTen18 * 10;
  }
  if (t <= -65) return 0;                         // below 1/2
  if (t == -64) return r > (1ull << 63) ? 1 : 0;  // r / 2^64, the tie goes to 0
  if ((r >> -t) >= 2 * kTen18) return kTen18 * 10;
  return ShiftRoundingToEven(r, -t);
}

// The eight digits of v < 10^8 as the values of the eight bytes, the first in the lowest byte: v
// splits into halves of four digits, each half into pairs, each pair into digits, every split made
// on all lanes at once by a multiplication that divides exactly in its range (by 100: * 10486 >> 20
// below 10^4; by 10: * 103 >> 10 below 100).
std::uint64_t EightDigits(std::uint32_t v) {
  const std::uint64_t halves = v / 10000 | std::uint64_t{v % 10000} << 32;
  const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007Full;
  const std::uint64_t pairs = (halves - 100 * hundreds) << 16 | hundreds;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000Full;
  return tens | (pairs - 10 * tens) << 8;
}

// Units 0..15 of `from` at `out`: the digits are placed by copies of fixed length, whatever their
// number, and the length returned ends the text.
template <class Char>
void Put16(Char* out, const char* from) {
  for (std::size_t j = 0; j < 16; ++j) out[j] = static_cast<Char>(from[j]);
}

// The 16 bytes of v (the lowest first) as 16 units at `out`. The text is kept in registers to here:
// stored in pieces and read back whole, it would wait for the stores to reach the cache.
void Store16(char* out, unsigned __int128 v) {
  std::memcpy(out, &v, 16);
}
void Store16(char16_t* out, unsigned __int128 v) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_set_epi64x(static_cast<long long>(static_cast<std::uint64_t>(v >> 64)),
                                       static_cast<long long>(static_cast<std::uint64_t>(v)));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
#else
  for (std::size_t j = 0; j < 16; ++j) out[j] = static_cast<char16_t>((v >> (8 * j)) & 0xFF);
#endif
}

// The bytes of `digits` with a full stop inserted before byte `at` (1 <= at <= 15), the 16th
// byte of the digits falling off the end.
unsigned __int128 WithPointAt(unsigned __int128 digits, std::size_t at) {
  const unsigned bits = static_cast<unsigned>(8 * at);
  const unsigned __int128 front = digits & ((static_cast<unsigned __int128>(1) << bits) - 1);
  return front | static_cast<unsigned __int128>('.') << bits | (digits >> bits) << (bits + 8);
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

inline std::uint64_t ScaledDigits(double magnitude, int e) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const int p = 18 - e;
  if (biased != 0 && p >= 0 && p <= 27)
    return EighteenDigitsOfNormal((bits & ((1ull << 52) - 1)) | 1ull << 52, biased - 1075, p);
  return EighteenDigits(magnitude, e);
}

}  // namespace

std::uint64_t ScaledToEighteenDigits(double magnitude, int e) {
  return ScaledDigits(magnitude, e);
}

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
  return WriteInt(value, out);
}
std::size_t IntToChars(std::int32_t value, char* out) {
  return WriteInt(value, out);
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

namespace {

// The four units at p as the number their decimal digits make, or -1 when one of them is not a
// digit. Each digit unit is 0x0030 .. 0x0039: tested on all four at once in one 64-bit word, and
// their values combined in pairs by multiplications.
inline int FourDigits(const char16_t* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  const std::uint64_t d = x - 0x0030003000300030ull;
  if ((((x & 0xFFF0FFF0FFF0FFF0ull) ^ 0x0030003000300030ull) |
       ((d + 0x0006000600060006ull) & 0x0010001000100010ull)) != 0)
    return -1;
  const std::uint64_t pairs =
      d * 10 + (d >> 16);  // the first pair in bits 0..15, the second in 32..47
  return static_cast<int>((pairs & 0xFFFF) * 100 + ((pairs >> 32) & 0xFFFF));
}

// Digits from p on, added to v; returns the end of the digits.
inline const char16_t* Accumulate(const char16_t* p, const char16_t* end, std::uint64_t& v) {
  for (; end - p >= 4; p += 4) {
    const int four = FourDigits(p);
    if (four < 0) break;
    v = v * 10000 + static_cast<unsigned>(four);
  }
  for (; p < end && static_cast<unsigned>(*p - u'0') <= 9; ++p)
    v = v * 10 + static_cast<unsigned>(*p - u'0');
  return p;
}

// What the general grammar made of a text: a number, no number, or a number beyond the range of
// a double (or below its smallest step).
enum class Reading { kNumber, kNotNumber, kBeyondRange };

// The general grammar of a number: blanks, a sign, digits with an optional full stop and more
// digits, an optional exponent. `value` is left 0.0 unless the text is a number of it (an
// underflow leaves the signed zero it rounds to); `anyDigit` says whether it has a digit.
Reading ReadGeneral(std::u16string_view t, double& value, bool& anyDigit) {
  value = 0.0;
  anyDigit = false;
  const std::size_t size = t.size();
  std::size_t i = 0;
  while (i < size && t[i] == u' ') ++i;
  bool neg = false;
  if (i < size && (t[i] == u'+' || t[i] == u'-')) {
    neg = t[i++] == u'-';
    if (i == size) return Reading::kNotNumber;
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
  while (i < size && t[i] >= u'0' && t[i] <= u'9') {
    accumulate(t[i++] - u'0');
    anyDigit = true;
  }
  if (i < size && t[i] == u'.') {
    ++i;
    while (i < size && t[i] >= u'0' && t[i] <= u'9') {
      accumulate(t[i++] - u'0');
      ++fractionDigits;
      anyDigit = true;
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
    if (i == first) return Reading::kNotNumber;
    if (expNeg) exponent = -exponent;
  }
  if (i != size) return Reading::kNotNumber;

  Extended v = big ? ev : static_cast<Extended>(iv);
  if (v == 0) {
    value = neg ? -0.0 : 0.0;
    return Reading::kNumber;
  }
  // A text of thousands of digits can overflow the accumulation itself: beyond the range.
  if (v == std::numeric_limits<Extended>::infinity()) return Reading::kBeyondRange;
  v = ScaleByPowerOfTen(v, exponent - fractionDigits);
  if (neg) v = -v;
  const double d = static_cast<double>(v);
  // Beyond the double range: no number, like any other text that does not give one.
  if (d == std::numeric_limits<double>::infinity() || d == -std::numeric_limits<double>::infinity())
    return Reading::kBeyondRange;
  value = d;
  // Below the smallest step of a double: the value TextToFloat gives, but no number for a check.
  return d == 0.0 ? Reading::kBeyondRange : Reading::kNumber;
}

}  // namespace

double TextToFloat(std::u16string_view t) {
  // The form nearly every number of a drawing has: an optional minus sign, digits, optionally a
  // full stop and more digits, 19 digits at most. They accumulate exactly in 64 bits (below 10^19),
  // so the value is the one the general path below gives; any other text takes that path.
  {
    const char16_t* p = t.data();
    const char16_t* const end = p + t.size();
    const bool neg = p < end && *p == u'-';
    p += neg;
    std::uint64_t iv = 0;
    const char16_t* const digits = p;
    p = Accumulate(p, end, iv);
    std::ptrdiff_t count = p - digits, fraction = 0;
    if (p < end && *p == u'.') {
      const char16_t* const decimals = ++p;
      p = Accumulate(p, end, iv);
      fraction = p - decimals;
      count += fraction;
    }
    if (p == end && count >= 1 && count <= 19) {
      if (iv == 0) return neg ? -0.0 : 0.0;
      // ScaleByPowerOfTen(iv, -fraction), the division taken even by 10^0 (exact, as the
      // multiplication by it would be), so that integers and decimals take one path. Rounding is
      // symmetric, so the sign goes on after it, without a branch either.
      const double v =
          static_cast<double>(static_cast<Extended>(iv) / extended_decimal::kExact[fraction]);
      return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | static_cast<std::uint64_t>(neg)
                                                                         << 63);
    }
  }

  double value;
  bool anyDigit;
  ReadGeneral(t, value, anyDigit);
  return value;
}

namespace {

// FloatToChars for either unit.
template <class Char>
std::size_t WriteFloat(double value, Char* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool neg = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ull << 52) - 1);
  if (biased == 0x7FF) {
    const char* const text = fraction != 0 ? "NAN" : neg ? "-INF" : "INF";
    std::size_t k = 0;
    for (; text[k] != 0; ++k) out[k] = static_cast<Char>(text[k]);
    return k;
  }
  if (biased == 0 && fraction == 0) {
    out[0] = '0';
    return 1;
  }

  // 2^e2 <= |x| < 2^(e2 + 1); the first guess of E is floor(e2 * log10 2) + 1, which is E or E - 1.
  const int e2 = biased != 0 ? biased - 1023 : -1075 + static_cast<int>(std::bit_width(fraction));
  int e = static_cast<int>((static_cast<std::int64_t>(e2) * 1292913986ll) >> 32) + 1;
  // The sign is taken off and put on without a branch: a turned drawing's numbers are negative
  // or not as a coin falls.
  const double magnitude = std::bit_cast<double>(bits & ~(1ull << 63));
  if (e >= kGuessLow && e <= kGuessHigh)
    e += static_cast<int>(magnitude >= kGuessPowers[e - kGuessLow]);  // no branch: as for the sign
  std::uint64_t n = ScaledDigits(magnitude, e);
  for (int guard = 0; guard < 4 && (n >= kTen18 || n < kTen17); ++guard) {
    e += n >= kTen18 ? 1 : -1;
    n = ScaledDigits(magnitude, e);
  }

  // Round to 15 digits by the 16th; a carry out of the first digit gives 1 and raises E.
  std::uint64_t d = (n + 500) / 1000;
  if (d == 1000000000000000ull) {
    d = 100000000000000ull;
    ++e;
  }
  // The 15 digits in the first 15 bytes (the 16th is 0), and their number without trailing zeros,
  // counted in the zero bytes at the top (the first digit is not 0).
  const std::uint64_t high = EightDigits(static_cast<std::uint32_t>(d / 100000000));  // 0 first
  const std::uint64_t low = EightDigits(static_cast<std::uint32_t>(d % 100000000));
  const std::uint64_t first = high >> 8 | low << 56, last = low >> 8;
  const int zeroBits = last != 0 ? std::countl_zero(last) - 8 : 56 + std::countl_zero(first);
  const std::size_t nd = 15 - static_cast<std::size_t>(zeroBits / 8);
  const unsigned __int128 digits = static_cast<unsigned __int128>(last | 0x30303030303030ull)
                                       << 64 |
                                   (first | 0x3030303030303030ull);

  // Every store below stays within kFloatTextMax units of `out`, and the first one starts at
  // out + k: a positive number's text overwrites the minus sign.
  out[0] = '-';
  std::size_t k = neg;
  if (e > 0 && e <= 15) {
    const std::size_t whole = static_cast<std::size_t>(e);
    if (nd <= whole) {
      Store16(out + k, digits);  // trailing zeros of the whole part included
      return k + whole;
    }
    Store16(out + k, WithPointAt(digits, whole));
    return k + nd + 1;
  }
  if (e <= 0 && e >= -3) {
    Put16(out + k, "0.00000000000000");
    const std::size_t lead = static_cast<std::size_t>(2 - e);
    Store16(out + k + lead, digits);
    return k + lead + nd;
  }
  Store16(out + k, WithPointAt(digits, 1));
  k += nd > 1 ? nd + 1 : 1;
  out[k++] = 'E';
  return k + WriteInt(e - 1, out + k);
}

}  // namespace

std::size_t FloatToChars(double value, char16_t* out) {
  return WriteFloat(value, out);
}
std::size_t FloatToChars(double value, char* out) {
  return WriteFloat(value, out);
}

std::u16string FloatToText(double value) {
  char16_t buf[kFloatTextMax];
  return std::u16string(buf, FloatToChars(value, buf));
}

void AppendFloatText(std::u16string& line, double value) {
  char16_t buf[kFloatTextMax];
  line.append(buf, FloatToChars(value, buf));
}

bool ReadNumber(std::u16string_view t, double& value) {
  double v;
  bool anyDigit;
  const bool number = ReadGeneral(t, v, anyDigit) == Reading::kNumber && anyDigit;
  value = number ? v : 0.0;
  return number;
}
