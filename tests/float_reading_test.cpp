// TextToFloat of the short decimals nearly every number of a drawing is (a sign, at most 19
// digits, a full stop) held to the extended division itself: the digits as an integer v divided
// by 10^f in 80-bit extended, then rounded to double. The sweeps compare the two over millions of
// texts: every v up to a bound at every f, random v of every length, and quotients lying exactly
// on or next to a midpoint between two doubles, where the two roundings (to 64 bits, then to 53)
// decide and any shortcut through double arithmetic would differ. T418_EXHAUSTIVE widens the
// sweeps a hundredfold.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "support/Sweep.h"
#include "util/ExtendedDecimal.h"
#include "util/MyFunc.h"

namespace {

// The text of v with f fraction digits ("0.0012" or ".0012" for v = 12, f = 4), and a minus sign
// when asked.
std::u16string DecimalText(std::uint64_t v, int f, bool neg, bool leadingZero) {
  char digits[20];
  int n = 0;
  for (; v != 0 || n <= f; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);  // reversed
  std::u16string text;
  if (neg) text += u'-';
  for (int k = n - 1; k >= 0; --k) {
    if (k == f - 1) {
      if (!leadingZero && k == n - 2 && text.size() == (neg ? 2u : 1u) && text.back() == u'0')
        text.pop_back();
      text += u'.';
    }
    text += static_cast<char16_t>(digits[k]);
  }
  return text;
}

class Comparer {
 public:
  // v / 10^f with 1 <= v < 10^19; texts of more than 19 digits are not made.
  void Check(std::uint64_t v, int f, bool neg = false, bool leadingZero = true) {
    const std::u16string text = DecimalText(v, f, neg, leadingZero);
    const Extended q = static_cast<Extended>(v) / ExtendedPowerOfTen(f);
    const double expected = static_cast<double>(neg ? -q : q);
    const double got = TextToFloat(text);
    ++checked_;
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected)) return;
    if (++failures_ <= 10)
      ADD_FAILURE() << std::string(text.begin(), text.end()) << ": bits " << std::hex
                    << std::bit_cast<std::uint64_t>(got) << " instead of "
                    << std::bit_cast<std::uint64_t>(expected);
  }
  ~Comparer() {
    EXPECT_EQ(failures_, 0) << "of " << checked_ << " texts";
    std::printf("compared %lld texts\n", static_cast<long long>(checked_));
  }

 private:
  std::int64_t checked_ = 0, failures_ = 0;
};

std::uint64_t TenTo(int n) {
  std::uint64_t p = 1;
  for (int k = 0; k < n; ++k) p *= 10;
  return p;
}

// Texts keep 19 digits at most: v below 10^19 and, with a leading "0.", f at most 18 once v has
// fewer digits than f.
bool Fits(std::uint64_t v, int f) {
  const int digits = static_cast<int>(std::to_string(v).size());
  return (digits > f ? digits : f + 1) <= 19;
}

TEST(FloatReading, EveryShortValueAtEveryScale) {
  Comparer c;
  const std::uint64_t bound = 20000 * static_cast<std::uint64_t>(kSweepScale);
  for (int f = 0; f <= 19; ++f)
    for (std::uint64_t v = 1; v <= bound; ++v) {
      if (f <= 18)
        c.Check(v, f, (v & 1) != 0);
      else
        c.Check(v, f, false, false);  // ".0000000000000012345": 19 digits
    }
}

TEST(FloatReading, RandomValuesOfEveryLength) {
  Comparer c;
  std::mt19937_64 rng(418);
  for (std::int64_t i = 0; i < 2000000 * kSweepScale; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 19);
    const std::uint64_t v = 1 + rng() % (TenTo(digits) - 1);
    const int f = static_cast<int>(rng() % 20);
    if (Fits(v, f))
      c.Check(v, f, (rng() & 1) != 0);
    else
      c.Check(v, f, false, false);  // without the "0" before the full stop
  }
  // The largest values: 19 nines, and the values near 2^63 and 2^64 where the significand fills
  // its 64 bits.
  const std::uint64_t edges[] = {TenTo(19) - 1, (1ull << 63) - 1, 1ull << 63, (1ull << 63) + 1,
                                 TenTo(18),     TenTo(18) + 1,    1ull << 53, (1ull << 53) + 1};
  for (int f = 0; f <= 19; ++f)
    for (std::uint64_t v : edges) c.Check(v, f, false, false);
}

// x = M / 2^k with M odd and 2^53 < M < 2^54 lies exactly halfway between two doubles; its text
// with f >= k fraction digits is v = M * 5^k * 2^(f - k). The tie goes to the even neighbour, and
// v - 1 and v + 1 fall to either side.
TEST(FloatReading, QuotientsOnAndNextToMidpoints) {
  Comparer c;
  std::mt19937_64 rng(53);
  for (std::int64_t i = 0; i < 200000 * kSweepScale; ++i) {
    const int k = static_cast<int>(rng() % 5);
    const int f = k + static_cast<int>(rng() % 2);
    std::uint64_t scale = 1;
    for (int j = 0; j < k; ++j) scale *= 5;
    scale <<= f - k;
    const std::uint64_t limit = (TenTo(19) - 2) / scale;
    if (limit <= (1ull << 53) + 1) continue;
    const std::uint64_t span = limit < (1ull << 54) ? limit - (1ull << 53) : 1ull << 53;
    const std::uint64_t m = ((1ull << 53) + rng() % span) | 1;
    const std::uint64_t v = m * scale;
    const std::uint64_t around[] = {v - 1, v, v + 1};
    for (std::uint64_t w : around)
      if (Fits(w, f)) c.Check(w, f, (rng() & 1) != 0);
  }
}

}  // namespace
