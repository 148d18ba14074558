// The byte form of the output buffer: lines read back exactly as appended, and the file image it
// writes is the one the line-by-line encoder (EncodeLines) gives for the same lines, in UTF-8 and
// in the ANSI code pages, across block boundaries, for ASCII, Japanese, surrogate pairs, lone
// surrogates and lines longer than a block.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwLines.h"
#include "platform/system/CodePage.h"
#include "support/Probe.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

namespace {

std::string Image(const TJwwLines& lines, std::size_t count, bool utf8) {
  std::string out;
  EXPECT_TRUE(lines.Write(count, utf8, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  }));
  return out;
}

std::u16string RandomLine(std::mt19937& rng) {
  static const char16_t kUnits[] = {u'a',   u'0',   u' ',   u'.',   u'"',   0x3042, 0x6F22,
                                    0xFF71, 0x00E9, 0x0416, 0x3000, 0xD83D, 0xDE00, 0xDC00,
                                    0xD800, 0xFFFD, 0x007F, 0x0001, 0x20AC, 0x2460};
  std::u16string s;
  const int kind = static_cast<int>(rng() % 10);
  const std::size_t n = kind == 0 ? 0 : rng() % 120;
  for (std::size_t i = 0; i < n; ++i)
    s.push_back(kind < 7 ? static_cast<char16_t>(u'0' + rng() % 75)
                         : kUnits[rng() % (sizeof kUnits / sizeof kUnits[0])]);
  return s;
}

TEST(OutputLines, ReadBackAndWriteAsTheLineEncoderDoes) {
  std::mt19937 rng(9);
  std::vector<std::u16string> lines;
  TJwwLines buffer;
  for (int i = 0; i < 60000; ++i) {  // a dozen blocks
    lines.push_back(RandomLine(rng));
    buffer.push_back(lines.back());
  }
  // One line longer than a block, and ASCII lines after it.
  lines.push_back(std::u16string(1500000, u'x') + u"\x3042\xD800");
  buffer.push_back(lines.back());
  for (int i = 0; i < 100; ++i) {
    lines.push_back(u"1 2 3 4");
    buffer.push_back(lines.back());
  }
  ASSERT_EQ(buffer.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); i += 7) ASSERT_EQ(buffer[i], lines[i]) << i;
  EXPECT_EQ(buffer[lines.size() - 101], lines[lines.size() - 101]);

  for (const int cp : {932, 1252, 65001}) {
    platform::SetAnsiCodePage(cp);
    for (const bool utf8 : {true, false}) {
      for (const std::size_t count : {lines.size(), std::size_t{12345}, std::size_t{1}}) {
        std::string expected;
        EncodeLines(lines.data(), count, utf8, expected);
        EXPECT_EQ(Image(buffer, count, utf8), expected) << cp << " " << utf8 << " " << count;
      }
    }
  }
  platform::SetAnsiCodePage(0);
}

TEST(OutputLines, TruncateKeepsTheFirstLinesAcrossBlocks) {
  TJwwLines buffer;
  std::vector<std::u16string> lines;
  for (int i = 0; i < 50000; ++i) {
    lines.push_back(std::u16string(40, static_cast<char16_t>(u'a' + i % 26)) + u"\x3042");
    buffer.push_back(lines.back());
  }
  buffer.truncate(20000);
  lines.resize(20000);
  buffer.push_back(u"after");
  lines.push_back(u"after");
  ASSERT_EQ(buffer.size(), lines.size());
  EXPECT_EQ(buffer[19999], lines[19999]);
  EXPECT_EQ(buffer[20000], u"after");
  std::string expected;
  EncodeLines(lines.data(), lines.size(), true, expected);
  EXPECT_EQ(Image(buffer, lines.size(), true), expected);
  buffer.truncate(0);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(Image(buffer, 5, false), "");
}

TEST(OutputLines, SinkRefusalStopsTheWrite) {
  TJwwLines buffer;
  for (int i = 0; i < 100000; ++i) buffer.push_back(u"0 0 1 1");
  int calls = 0;
  EXPECT_FALSE(buffer.Write(buffer.size(), false, [&calls](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

// Lines kept as values (push_numbers): every shape a record takes (keywords of 0 to 15 units, up
// to 16 values, with and without code and text), the lines made at once beside them (a keyword
// that is not ASCII, 17 values), and some nine blocks of the densest records (no keyword, one value
// of the longest text), so that the answer is formatted on worker threads. Each reads back and is
// written as the same line made with FloatToText / IntToText.
TEST(OutputLines, RecordsReadBackAndWriteAsTheLinesMadeAtOnce) {
  const double kHard[] = {-std::bit_cast<double>(std::uint64_t{3}),  // the longest text
                          1E15,
                          999999999999999.9,
                          123456789012345.0,
                          1E20,
                          1.5E-7,
                          0.0001,
                          0.00015,
                          9.9999999999999995e-5,
                          2.0 / 3,
                          -0.0,
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity()};
  const std::u16string kTexts[] = {u"", u"A-12", u"\u56F3\u9762 \"x\"", u"\xD800 lone"};
  const std::int32_t kCodes[] = {0, -2147483647 - 1, 2147483647, 7};
  std::mt19937_64 rng(418);
  std::mt19937 lineRng(5);
  std::vector<std::u16string> lines;
  TJwwLines buffer;
  auto add = [&](std::u16string_view keyword, const std::vector<double>& values,
                 const std::int32_t* code, const std::u16string* text) {
    const std::u16string_view textView = text ? std::u16string_view(*text) : u"";
    buffer.push_numbers(keyword, values.data(), values.size(), code, text ? &textView : nullptr);
    std::u16string line(keyword);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) line += u' ';
      line += FloatToText(values[i]);
    }
    if (code) {
      if (!values.empty()) line += u' ';
      line += IntToText(*code);
    }
    if (text) line += u" \"" + *text;
    lines.push_back(line);
  };
  for (int i = 0; i < 20000; ++i) {
    std::u16string keyword(rng() % 16, u'k');
    if (i % 50 == 0) keyword = u"\u56F3 ";
    std::vector<double> values(i % 100 == 1 ? 17 : rng() % 17);
    for (double& v : values)
      v = rng() % 3 == 0 ? kHard[rng() % std::size(kHard)] : std::bit_cast<double>(rng());
    const std::int32_t* code = rng() % 2 ? &kCodes[rng() % std::size(kCodes)] : nullptr;
    const std::u16string* text = rng() % 3 == 0 ? &kTexts[rng() % std::size(kTexts)] : nullptr;
    add(keyword, values, code, text);
    if (i % 10 == 0) {
      lines.push_back(RandomLine(lineRng));
      buffer.push_back(lines.back());
    }
  }
  for (int i = 0; i < 200000; ++i) add(u"", {kHard[0]}, nullptr, nullptr);
  ASSERT_EQ(buffer.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); i += 3) ASSERT_EQ(buffer[i], lines[i]) << i;

  platform::SetAnsiCodePage(932);
  for (const bool utf8 : {true, false}) {
    for (const std::size_t count : {lines.size(), std::size_t{12345}}) {
      std::string expected;
      EncodeLines(lines.data(), count, utf8, expected);
      EXPECT_EQ(Image(buffer, count, utf8), expected) << utf8 << " " << count;
    }
  }
  platform::SetAnsiCodePage(0);
}

// The store's count decides which entry SendMem fills and how many lines are saved.
TEST(OutputLines, SendMemFollowsThePublicCount) {
  TJGdata g;
  g.SendMem(u"a");
  g.SendMem(u"b");
  g.SendMem(u"c");
  g.t_MemN = 1;
  g.SendMem(u"d");
  EXPECT_EQ(OutputLines(g), (std::vector<std::u16string>{u"a", u"d"}));
  g.t_MemN = 4;
  g.SendMem(u"e");
  EXPECT_EQ(OutputLines(g), (std::vector<std::u16string>{u"a", u"d", u"", u"", u"e"}));
  g.StopJwwGaibu();
  EXPECT_TRUE(g.t_Mem.empty());
  EXPECT_EQ(g.t_MemN, 0);
}

}  // namespace
