// The number grammar and format of the exchange file: TextToInt, IntToText, TextToFloat,
// FloatToText and their allocation-free forms. Expected doubles are bit patterns; the reference
// table comes from the rational model in scripts/reference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "util/ExtendedDecimal.h"
#include "util/MyFunc.h"

namespace {

struct FloatTextCase {
  std::uint64_t bits;
  const char16_t* text;
};
struct TextFloatCase {
  const char16_t* text;
  std::uint64_t bits;
};
#include "data/conversion_reference.inc"

std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += "\\u";
      for (int k = 12; k >= 0; k -= 4) out.push_back(hex[(c >> k) & 15]);
    }
  }
  return out;
}

// The byte forms of FloatToChars and IntToChars, widened.
std::u16string FloatBytes(double x) {
  char b[kFloatTextMax];
  return std::u16string(b, b + FloatToChars(x, b));
}
std::u16string IntBytes(std::int32_t v) {
  char b[11];
  return std::u16string(b, b + IntToChars(v, b));
}

std::uint64_t Bits(double d) {
  return std::bit_cast<std::uint64_t>(d);
}
double FromBits(std::uint64_t b) {
  return std::bit_cast<double>(b);
}

// --- integers ------------------------------------------------------------------------------------

TEST(TextToInt, GrammarRangeAndHexadecimalWrap) {
  const struct {
    std::u16string_view text;
    std::int32_t value;
  } cases[] = {
      {u"12", 12},
      {u"  12", 12},
      {u"12 ", 0},
      {u"+7", 7},
      {u"-7", -7},
      {u"007", 7},
      {u"0", 0},
      {u"-0", 0},
      {u"$1F", 31},
      {u"$ff", 255},
      {u"0x10", 16},
      {u"0X1f", 31},
      {u"x10", 16},
      {u"X10", 16},
      {u"-$10", -16},
      {u"+$10", 16},
      {u"$FFFFFFFF", -1},
      {u"$80000000", -2147483647 - 1},
      {u"-$80000000", -2147483647 - 1},  // negating the most negative value wraps to itself
      {u"-$FFFFFFFF", 1},
      {u"-$7FFFFFFF", -2147483647},
      {u"$00000000FFFFFFFF", -1},  // leading zeros do not count against the 8 digits
      {u"$100000000", 0},
      {u"$FFFFFFFFF", 0},
      {u"2147483647", 2147483647},
      {u"2147483648", 0},
      {u"-2147483648", -2147483647 - 1},
      {u"-2147483649", 0},
      {u"4294967296", 0},
      {u"99999999999999999999999", 0},
      {u"0000000000000000000000042", 42},
      {u"1.5", 0},
      {u"1e3", 0},
      {u"-", 0},
      {u"+", 0},
      {u"", 0},
      {u"   ", 0},
      {u"\t12", 0},
      {u"$", 0},
      {u"0x", 0},
      {u"-0x", 0},
      {u"$-10", 0},
      {u"--1", 0},
      {u"+-1", 0},
      {u"- 1", 0},
      {u"$1G", 0},
      {u"12a", 0},
      {u"0x0x1", 0},
      {u"\uFF11\uFF12", 0},  // full-width digits are not digits
      {u"\u0661", 0},        // nor are other scripts' digits
      {std::u16string_view(u"1\0"
                           u"2",
                           3),
       0},  // an embedded NUL
      {u"1\xD800", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << Narrow(c.text);
}

TEST(IntToText, DecimalWithoutGroupingAndBothEnds) {
  const struct {
    std::int32_t value;
    std::u16string_view text;
  } cases[] = {
      {0, u"0"},
      {7, u"7"},
      {-7, u"-7"},
      {10, u"10"},
      {-1000000, u"-1000000"},
      {2147483647, u"2147483647"},
      {-2147483647 - 1, u"-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntToText(c.value), c.text);
    char16_t buf[11];
    const std::size_t n = IntToChars(c.value, buf);
    EXPECT_EQ(std::u16string_view(buf, n), c.text);
    EXPECT_EQ(IntBytes(c.value), c.text);
    std::u16string line = u"ch ";
    AppendIntText(line, c.value);
    EXPECT_EQ(line, u"ch " + std::u16string(c.text));
    EXPECT_EQ(TextToInt(c.text), c.value);
  }
}

// --- reading reals -------------------------------------------------------------------------------

TEST(TextToFloat, GrammarAndExactValues) {
  const struct {
    std::u16string_view text;
    std::uint64_t bits;
  } cases[] = {
      {u"1.5", 0x3FF8000000000000ull},
      {u" -2.5e3", 0xC0A3880000000000ull},
      {u"1E+2", 0x4059000000000000ull},
      {u".5", 0x3FE0000000000000ull},
      {u"5.", 0x4014000000000000ull},
      {u".", 0},
      {u"e5", 0},
      {u"0.1", 0x3FB999999999999Aull},
      {u"-0.25", 0xBFD0000000000000ull},
      {u"841", 0x408A480000000000ull},
      {u"1234.5678", 0x40934A456D5CFAADull},
      {u"1e-3", 0x3F50624DD2F1A9FCull},
      {u"000123", 0x405EC00000000000ull},
      {u"1.6192308618190375E-15", 0x3CDD2B62633145C0ull},
      // Signs of zero: a valid "-0" text is negated, an invalid text is plain 0.
      {u"-0", 0x8000000000000000ull},
      {u"-0.000e7", 0x8000000000000000ull},
      {u"-", 0},
      {u"-x", 0},
      // Not numbers.
      {u"", 0},
      {u"+", 0},
      {u"1,5", 0},
      {u"1e", 0},
      {u"1e+", 0},
      {u"1e+-2", 0},
      {u"$10", 0},
      {u"0x10", 0},
      {u"1.5 ", 0},
      {u"\t1.5", 0},
      {u"1..5", 0},
      {u"1.5.", 0},
      {u"1e5.5", 0},
      {u"INF", 0},
      {u"NAN", 0},
      {u"1\uFF10", 0},
      {std::u16string_view(u"1\0", 2), 0},
      {u"\xDC00", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(TextToFloat(c.text)), c.bits) << Narrow(c.text);
}

TEST(TextToFloat, FollowsTheExtendedAccumulationNotCorrectRounding) {
  // 9007199254740993.0000000001 lies just above the midpoint 2^53 + 1 of two doubles, so correct
  // rounding gives 2^53 + 2. Its 26 digits accumulate to an extended value that the division by
  // 10^10 brings exactly onto 2^53 + 1, and the tie then rounds to the even 2^53.
  EXPECT_EQ(Bits(TextToFloat(u"9007199254740993.0000000001")), 0x4340000000000000ull);
  // Digits beyond 2^64 round at every step of the accumulation.
  EXPECT_EQ(Bits(TextToFloat(u"18446744073709551615")), 0x43F0000000000000ull);
  EXPECT_EQ(Bits(TextToFloat(u"9007199254740993")), 0x4340000000000000ull);
  EXPECT_EQ(Bits(TextToFloat(u"9007199254740995")), 0x4340000000000002ull);
}

TEST(TextToFloat, BeyondTheDoubleRangeGivesZeroAndTinyValuesUnderflow) {
  const struct {
    std::u16string_view text;
    std::uint64_t bits;
  } cases[] = {
      {u"1E400", 0},
      {u"-1E400", 0},
      {u"1.7976931348623159e308", 0},
      {u"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFFull},
      {u"1e999999999", 0},
      {u"1e99999999999999999999999999999999", 0},
      {u"0e99999999999999999999999999999999", 0},
      {u"1e-99999999999999999999999999999999", 0},
      {u"-1e-99999999999999999999999999999999", 0x8000000000000000ull},
      {u"4.9406564584124654e-324", 0x0000000000000001ull},
      {u"2.4703282292062328e-324", 0x0000000000000001ull},
      {u"2.4703282292062327e-324", 0},
      {u"1e-400", 0},
      {u"2.2250738585072014e-308", 0x0010000000000000ull},
      {u"-2.2250738585072009e-308", 0x800FFFFFFFFFFFFFull},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(TextToFloat(c.text)), c.bits) << Narrow(c.text);
}

TEST(TextToFloat, HugeTextsEndQuickly) {
  // Thousands of digits overflow the extended accumulation: beyond the range, 0.
  std::u16string digits(6000, u'9');
  EXPECT_EQ(Bits(TextToFloat(digits)), 0u);
  // Leading zeros do not accumulate; many fraction digits scale down correctly.
  std::u16string small = u"0." + std::u16string(400, u'0') + u"1e400";
  EXPECT_EQ(Bits(TextToFloat(small)), 0x3FB999999999999Aull);
  std::u16string longExponent = u"1e" + std::u16string(100000, u'9');
  EXPECT_EQ(Bits(TextToFloat(longExponent)), 0u);
}

TEST(TextToFloat, ReferenceTable) {
  for (const auto& c : kTextFloatCases)
    EXPECT_EQ(Bits(TextToFloat(c.text)), c.bits) << Narrow(c.text);
}

// --- writing reals -------------------------------------------------------------------------------

TEST(FloatToText, FormatExamples) {
  const struct {
    double value;
    std::u16string_view text;
  } cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.5, u"1.5"},
      {-2500, u"-2500"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {0.1, u"0.1"},
      {0.0001, u"0.0001"},
      {0.00015, u"0.00015"},
      {0.00001, u"1E-5"},
      {1.5E-7, u"1.5E-7"},
      {123456789012345.0, u"123456789012345"},
      {1E15, u"1E15"},
      {1234567890123456.0, u"1.23456789012346E15"},
      {1E20, u"1E20"},
      {-1.25E-10, u"-1.25E-10"},
      {100, u"100"},
      {841, u"841"},
      {1234.5678, u"1234.5678"},
      {999999999999999.0, u"999999999999999"},
      // Carries out of the first digit raise E and can change the notation.
      {999999999999999.9, u"1E15"},
      {0.9999999999999999, u"1"},
      {9.9999999999999995e-5, u"0.0001"},
      {-9.9999999999999995e22, u"-1E23"},
      {std::numeric_limits<double>::infinity(), u"INF"},
      {-std::numeric_limits<double>::infinity(), u"-INF"},
      {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), u"NAN"},
      {FromBits(0x7FEFFFFFFFFFFFFFull), u"1.79769313486232E308"},
      {FromBits(0x0000000000000001ull), u"4.94065645841247E-324"},
      {FromBits(0x0010000000000000ull), u"2.2250738585072E-308"},
      {-FromBits(0x000FFFFFFFFFFFFFull), u"-2.2250738585072E-308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(c.value), c.text) << Narrow(c.text);
    EXPECT_EQ(FloatBytes(c.value), c.text) << Narrow(c.text);
  }
}

// The text written for a finite double reads back to a double that is written the same, except at
// the top of the range: the four largest doubles (7FEFFFFFFFFFFFFC up, 1.7976931348623151E308 and
// above) are written 1.79769313486232E308, beyond the largest double, which reads as 0.
TEST(FloatToText, WrittenTextReadsBackToTheSameTextBelowTheTopOfTheRange) {
  const double kHolds[] = {FromBits(0x0000000000000001ull),
                           FromBits(0x000FFFFFFFFFFFFFull),
                           FromBits(0x0010000000000000ull),
                           0.1,
                           1.0 / 3,
                           1E15,
                           999999999999999.4,
                           FromBits(0x7FEFFFFFFFFFFFFBull),
                           -FromBits(0x7FEFFFFFFFFFFFFBull)};
  for (double x : kHolds) {
    const std::u16string t = FloatToText(x);
    EXPECT_EQ(FloatToText(TextToFloat(t)), t) << Narrow(t);
  }
  for (double x : {FromBits(0x7FEFFFFFFFFFFFFCull), FromBits(0x7FEFFFFFFFFFFFFFull)}) {
    EXPECT_EQ(FloatToText(x), u"1.79769313486232E308");
    EXPECT_EQ(TextToFloat(FloatToText(x)), 0.0);
    EXPECT_EQ(TextToFloat(FloatToText(-x)), 0.0);
  }
}

TEST(FloatToText, RoundsTheEighteenDigitsAgainAtFifteen) {
  // 1268.18701776638499723... has 18 digits 126818701776638500: its 16th digit is then 5 and rounds
  // up, where rounding the exact value straight to 15 digits would keep ...638.
  EXPECT_EQ(FloatToText(FromBits(0x4093D0BF8195D994ull)), u"1268.18701776639");
  // 6.97519271004565499794... the same way.
  EXPECT_EQ(FloatToText(FromBits(0x401BE698EAF3C659ull)), u"6.97519271004566");
}

TEST(FloatToText, ReferenceTable) {
  for (const auto& c : kFloatTextCases) {
    EXPECT_EQ(FloatToText(FromBits(c.bits)), c.text) << std::hex << c.bits;
    EXPECT_EQ(FloatBytes(FromBits(c.bits)), c.text) << std::hex << c.bits;
  }
}

TEST(FloatToText, WritesTheFullStopAndTheSameTextEverywhere) {
  // The reader takes the full stop only, so the writer never writes anything else (the tool's
  // end-to-end test runs it in a locale with the decimal comma).
  EXPECT_EQ(FloatToText(-1.25E-10), u"-1.25E-10");
  EXPECT_EQ(FloatToText(0.00015), u"0.00015");
  EXPECT_EQ(FloatToText(2500), u"2500");
  EXPECT_EQ(TextToFloat(u"1,5"), 0.0);

  const double longest = -FromBits(0x0000000000000003ull);  // "-1.48219693752374E-323"
  char16_t buf[kFloatTextMax];
  const std::size_t n = FloatToChars(longest, buf);
  EXPECT_LE(n, kFloatTextMax);
  EXPECT_EQ(std::u16string_view(buf, n), FloatToText(longest));
  EXPECT_EQ(std::u16string_view(buf, n), u"-1.48219693752374E-323");
  std::u16string line = u"x ";
  AppendFloatText(line, 0.5);
  AppendFloatText(line, -3);
  EXPECT_EQ(line, u"x 0.5-3");
}

// --- both directions -----------------------------------------------------------------------------

// The text of a double reads back to a double with the same text.
void ExpectRoundTrip(double x) {
  const std::u16string text = FloatToText(x);
  const std::u16string again = FloatToText(TextToFloat(text));
  ASSERT_EQ(again, text) << std::hex << Bits(x);
}

TEST(Conversion, TextOfAnyDoubleReadsBackToTheSameText) {
#ifdef T418_EXHAUSTIVE
  constexpr int kSamples = 20000000;
#else
  constexpr int kSamples = 200000;
#endif
  std::mt19937_64 rng(20261222);
  for (int k = 0; k < kSamples; ++k) {
    const double x = FromBits(rng());
    // The text of the largest doubles rounds past the top of the range and does not read back.
    if (!std::isfinite(x) || std::fabs(x) >= 1.7976931348623e308) continue;
    ExpectRoundTrip(x);
    // Drawing-sized values with few decimals, which are the common ones.
    ExpectRoundTrip(
        static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) / 1000.0);
  }
}

TEST(Conversion, AnyTextIsReadWithoutFault) {
  // Random texts over the characters of the grammar, blanks, surrogates and NUL: no crash, and a
  // text that reads as a number reads as a finite one.
  const char16_t alphabet[] = u" +-.eE0123456789$xX\t\0\xD800\xDC00\x3000";
  std::mt19937 rng(7);
  std::u16string text;
  for (int k = 0; k < 200000; ++k) {
    text.clear();
    const int len = static_cast<int>(rng() % 12);
    for (int j = 0; j < len; ++j) text.push_back(alphabet[rng() % (sizeof alphabet / 2 - 1)]);
    EXPECT_TRUE(std::isfinite(TextToFloat(text)));
    (void)TextToInt(text);
  }
}

TEST(ExtendedDecimal, PowersOfTenAreExactUpTo27AndBitExactBeyond) {
  Extended p = 1;
  for (int n = 0; n <= 27; ++n, p = p * 10) EXPECT_EQ(ExtendedPowerOfTen(n), p) << n;
  // 10^28 = 2^28 * 5^28 needs 66 mantissa bits: it is the rounded 10^16 * exact 10^12.
  EXPECT_EQ(ExtendedPowerOfTen(28), ExtendedFromBits(0x405C, 0x813F3978F8940984ull));
  EXPECT_EQ(ExtendedPowerOfTen(4932), ExtendedFromBits(0x7FFE, 0xD72CB2A95C7EF6CDull));
  EXPECT_EQ(ExtendedPowerOfTen(4933), std::numeric_limits<Extended>::infinity());
  EXPECT_EQ(ExtendedPowerOfTen(1000000), std::numeric_limits<Extended>::infinity());
}

}  // namespace
