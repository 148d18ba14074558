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
#include <random>
#include <string>
#include <string_view>

#include "support/ReferenceFloatText.h"
#include "util/MyFunc.h"

namespace {

#ifdef T418_EXHAUSTIVE
constexpr std::int64_t kScale = 100;
#else
constexpr std::int64_t kScale = 1;
#endif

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
  for (std::int64_t k = 0; k < 3000000 * kScale; ++k) c.Check(std::bit_cast<double>(rng()));
  // Subnormals and the extremes of the range.
  for (std::int64_t k = 0; k < 100000 * kScale; ++k) {
    c.Check(std::bit_cast<double>(rng() & 0x800FFFFFFFFFFFFFull));
    c.Check(std::bit_cast<double>(rng() | 0x7FE0000000000000ull) / 2);
  }
}

TEST(FloatDigits, DrawingValuesAndRotatedValues) {
  Comparer c;
  std::mt19937_64 rng(20261224);
  const double cs = std::cos(0.5), sn = std::sin(0.5);
  for (std::int64_t k = 0; k < 1500000 * kScale; ++k) {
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
  const std::int64_t span = 200 * kScale;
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
  for (std::int64_t k = 0; k < 200000 * kScale; ++k) {
    const std::uint64_t digits = 100000000000000ull + rng() % 900000000000000ull;
    const int p = static_cast<int>(rng() % 60) - 30;
    const double x = (static_cast<double>(digits) + 0.5) * std::pow(10.0, p);
    const std::uint64_t b = std::bit_cast<std::uint64_t>(x);
    for (std::uint64_t d = 0; d < 5; ++d) c.Check(std::bit_cast<double>(b - 2 + d));
  }
}

}  // namespace
