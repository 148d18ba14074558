// The byte form of the output buffer: lines read back exactly as appended, and the file image it
// writes is the one the line-by-line encoder (EncodeLines) gives for the same lines, in UTF-8 and
// in the ANSI code pages, across block boundaries, for ASCII, Japanese, surrogate pairs, lone
// surrogates and lines longer than a block.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwLines.h"
#include "platform/system/CodePage.h"
#include "support/Probe.h"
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
