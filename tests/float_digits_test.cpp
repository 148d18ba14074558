// The digit generator of FloatToChars held to the one it replaced (tests/support/
// ReferenceFloatText.h), text for text, and its byte form to its UTF-16 form, over millions of
// values of every kind: random bit patterns of every magnitude, drawing values with few decimals,
// the neighbours of powers of ten (where the first guess of the exponent is off by one) and values
// whose 16th to 18th digits sit at the rounding boundary. Neither form writes past kFloatTextMax.
// T418_EXHAUSTIVE widens every sweep a hundredfold.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "support/ReferenceFloatText.h"
#include "support/Sweep.h"
#include "util/ExtendedDecimal.h"
#include "util/MyFunc.h"

namespace {

// Counts the values whose texts differ and reports the first few.
class Comparer {
 public:
  void Check(double x) {
    char16_t a[kFloatTextMax + 1], b[kFloatTextMax];
    char bytes[kFloatTextMax + 1];
    a[kFloatTextMax] = u'#';
    bytes[kFloatTextMax] = '#';
    const std::size_t na = FloatToChars(x, a);
    const std::size_t nb = reference::FloatToChars(x, b);
    const std::size_t n8 = FloatToChars(x, bytes);
    ++checked_;
    const std::string text(a, a + na);
    if (std::u16string_view(a, na) == std::u16string_view(b, nb) &&
        std::string_view(bytes, n8) == text && a[kFloatTextMax] == u'#' &&
        bytes[kFloatTextMax] == '#')
      return;
    if (++failures_ <= 10)
      ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint64_t>(x) << ": " << text
                    << " and bytes " << std::string(bytes, n8) << " instead of "
                    << std::string(b, b + nb)
                    << (a[kFloatTextMax] != u'#' || bytes[kFloatTextMax] != '#'
                            ? ", written past the room"
                            : "");
  }
  ~Comparer() {
    EXPECT_EQ(failures_, 0) << "of " << checked_ << " values";
    std::printf("compared %lld values\n", static_cast<long long>(checked_));
  }

 private:
  std::int64_t checked_ = 0, failures_ = 0;
};

TEST(FloatDigits, RandomBitPatternsOfEveryMagnitude) {
  Comparer c;
  std::mt19937_64 rng(418);
  for (std::int64_t k = 0; k < 3000000 * kSweepScale; ++k) c.Check(std::bit_cast<double>(rng()));
  // Subnormals and the extremes of the range.
  for (std::int64_t k = 0; k < 100000 * kSweepScale; ++k) {
    c.Check(std::bit_cast<double>(rng() & 0x800FFFFFFFFFFFFFull));
    c.Check(std::bit_cast<double>(rng() | 0x7FE0000000000000ull) / 2);
  }
}

TEST(FloatDigits, DrawingValuesAndRotatedValues) {
  Comparer c;
  std::mt19937_64 rng(20261224);
  const double cs = std::cos(0.5), sn = std::sin(0.5);
  for (std::int64_t k = 0; k < 1500000 * kSweepScale; ++k) {
    const auto unit =
        static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000);
    c.Check(unit / 1000);  // millimetres with three decimals
    c.Check(unit / 100000);
    c.Check(static_cast<double>(k));       // whole numbers, trailing zeros
    c.Check(unit * cs - (unit / 7) * sn);  // full 15-digit values, as rotated coordinates
  }
}

TEST(FloatDigits, NeighboursOfPowersOfTen) {
  Comparer c;
  // Every power of ten from 1E-320 to 1E308 and the doubles around it, where the number of digits
  // changes and the first guess of the exponent is one short or one long.
  const std::int64_t span = 200 * kSweepScale;
  for (int p = -320; p <= 308; ++p) {
    const double base = std::pow(10.0, p);
    const std::uint64_t b = std::bit_cast<std::uint64_t>(base);
    for (std::int64_t d = -span; d <= span; ++d) {
      const double x = std::bit_cast<double>(b + static_cast<std::uint64_t>(d));
      if (std::isfinite(x)) {
        c.Check(x);
        c.Check(-x);
      }
    }
    // Values that round up to the next power at 15 digits: 9.99999999999999949...
    const double nines = base * 0.9999999999999995;
    const std::uint64_t nb = std::bit_cast<std::uint64_t>(nines);
    for (std::int64_t d = -span; d <= span; ++d)
      c.Check(std::bit_cast<double>(nb + static_cast<std::uint64_t>(d)));
  }
}

TEST(FloatDigits, HalfwayCasesOfTheFifteenthDigit) {
  Comparer c;
  // 15 digits followed by 500: the doubles nearest such decimals and their neighbours, at many
  // exponents.
  std::mt19937_64 rng(15);
  for (std::int64_t k = 0; k < 200000 * kSweepScale; ++k) {
    const std::uint64_t digits = 100000000000000ull + rng() % 900000000000000ull;
    const int p = static_cast<int>(rng() % 60) - 30;
    const double x = (static_cast<double>(digits) + 0.5) * std::pow(10.0, p);
    const std::uint64_t b = std::bit_cast<std::uint64_t>(x);
    for (std::uint64_t d = 0; d < 5; ++d) c.Check(std::bit_cast<double>(b - 2 + d));
  }
}

// The digits as one extended scaling and one addition of 2^63 give them, the rounding that
// ScaledToEighteenDigits does in integer arithmetic where it can.
std::uint64_t ExtendedEighteenDigits(double magnitude, int e) {
  const Extended scaled = ScaleByPowerOfTen(magnitude, 18 - e);
  if (!(scaled < 2e18L)) return 10000000000000000000ull;
  const Extended sum = scaled + 0x1p63L;
  std::uint64_t mantissa;
  std::memcpy(&mantissa, &sum, sizeof mantissa);
  return mantissa - (1ull << 63);
}

TEST(FloatDigits, DoubleRoundingOfTheScaling) {
  // |x| = m * 2^q times 10^p is m * 5^p * 2^(q + p): rounded first to 64 bits, dropping s bits,
  // then to an integer, dropping u more. The hard cases: the s bits exactly one half and the u
  // bits above them one short of a half (the first rounding decides the second), or exactly a
  // half; m and q chosen so that 10^p is the scaling the digits need, and the neighbours.
  std::mt19937_64 rng(64);
  std::int64_t checked = 0, failures = 0;
  auto check = [&](double x, int e) {
    ++checked;
    const std::uint64_t got = ScaledToEighteenDigits(x, e), want = ExtendedEighteenDigits(x, e);
    if (got != want && ++failures <= 10)
      ADD_FAILURE() << std::hex << "bits " << std::bit_cast<std::uint64_t>(x) << std::dec << " e "
                    << e << ": " << got << " instead of " << want;
  };
  for (int p = 0; p <= 27; ++p) {
    std::uint64_t five = 1;
    for (int k = 0; k < p; ++k) five *= 5;
    std::uint64_t inverse = five;  // of 5^p modulo 2^64, by Newton's iteration
    for (int k = 0; k < 6; ++k) inverse *= 2 - five * inverse;
    const int e = 18 - p;
    const int q = static_cast<int>(std::ceil((e - 1) * std::log2(10.0))) - 52;
    for (std::int64_t k = 0; k < 4000 * kSweepScale; ++k) {
      std::uint64_t m = (1ull << 52) | (rng() & ((1ull << 52) - 1));
      const auto product = static_cast<unsigned __int128>(m) * five;
      const int width =
          128 - (product >> 64 != 0 ? std::countl_zero(static_cast<std::uint64_t>(product >> 64))
                                    : 64 + std::countl_zero(static_cast<std::uint64_t>(product)));
      const int s = width > 64 ? width - 64 : 0;
      const int u = -(q + p + s);
      const int low = s + u;
      if (u >= 1 && low <= 52) {
        // The low `low` bits of the product: a half at the u bits, and (k odd) one short of a half
        // with a half below it at the s bits.
        std::uint64_t pattern = 1ull << (low - 1);
        if (k % 2 == 1 && s >= 1) pattern = pattern - (1ull << s) + (1ull << (s - 1));
        const std::uint64_t mask = (1ull << low) - 1;
        m = (m & ~mask) | ((pattern * inverse) & mask);
      }
      for (std::uint64_t d = 0; d < 3; ++d) {
        const double x = std::ldexp(static_cast<double>(m + d - 1), q);
        for (int de = -1; de <= 1; ++de) check(x, e + de);
      }
    }
  }
  // Random doubles of every magnitude at the exponents around theirs.
  for (std::int64_t k = 0; k < 300000 * kSweepScale; ++k) {
    const double x = std::abs(std::bit_cast<double>(rng()));
    if (!std::isfinite(x) || x == 0) continue;
    const int e = static_cast<int>(std::floor(std::log10(x))) + 1;
    for (int de = -1; de <= 1; ++de) check(x, e + de);
  }
  EXPECT_EQ(failures, 0) << "of " << checked << " scalings";
}

}  // namespace
