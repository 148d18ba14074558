// Reading a large file in chunks on worker threads fills the store exactly as ParseLine on every
// line of the decoded text in turn: for CR LF, LF and lone CR breaks, a chunk cut falling between
// the CR and the LF of a break, CP932 lines that need the code page converter, UTF-8, and one, four
// and sixteen threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "support/Probe.h"
#include "support/Threads.h"
#include "util/TextFile.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Fixture(const std::string& name) {
  return Slurp(std::string(T418_TEST_DATA) + "/../e2e/fixtures/" + name);
}

// The lines of a fixture with their breaks rewritten: CR LF, LF or CR by repetition.
std::string Repeat(const std::string& body, int times) {
  std::vector<std::string> lines;
  std::size_t s = 0;
  while (s < body.size()) {
    std::size_t e = body.find_first_of("\r\n", s);
    if (e == std::string::npos) e = body.size();
    lines.push_back(body.substr(s, e - s));
    s = e < body.size() && body[e] == '\r' && e + 1 < body.size() && body[e + 1] == '\n' ? e + 2
                                                                                         : e + 1;
  }
  static const char* kBreaks[] = {"\r\n", "\n", "\r"};
  std::string out;
  for (int r = 0; r < times; ++r)
    for (std::size_t i = 0; i < lines.size(); ++i)
      out += lines[i] + kBreaks[(static_cast<std::size_t>(r) + i / 7) % 3];
  return out;
}

// What the store holds, as far as an answer shows it.
std::vector<std::u16string> Answer(TJGdata& g) {
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  std::vector<std::u16string> lines = OutputLines(g);
  lines.push_back(g.ZumenFile);
  lines.push_back(g.CurFont);
  for (const auto& n : g.LayName) lines.push_back(n);
  lines.push_back(std::u16string(1, static_cast<char16_t>(u'0' + g.MojiCode)));
  return lines;
}

std::vector<std::u16string> LineByLine(const std::string& image) {
  std::u16string text;
  TextEncoding e;
  DecodeText(image, text, e);
  TJGdata g;
  ForEachLine(text, [&g](std::u16string_view line) { g.ParseLine(line); });
  g.MojiCode = e == TextEncoding::Utf8;
  return Answer(g);
}

void ExpectSameStore(const std::string& image, const std::string& what) {
  const std::vector<std::u16string> expected = LineByLine(image);
  // One file per test: ctest runs the tests of this binary in parallel processes.
  const std::string path = ::testing::TempDir() + "t418_read_chunks_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  std::ofstream(path, std::ios::binary) << image;
  for (const unsigned threads : {1u, 4u, 16u}) {
    const ScopedThreads scope(threads);
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(std::u16string(path.begin(), path.end())));
    const std::vector<std::u16string> got = Answer(g);
    ASSERT_EQ(got.size(), expected.size()) << what << ", " << threads << " threads";
    for (std::size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], expected[i]) << what << ", " << threads << " threads, line " << i;
  }
  std::remove(path.c_str());
}

TEST(ReadChunks, Cp932WithEveryLineBreak) {
  platform::SetAnsiCodePage(932);
  // Beyond 4 MiB, so that the pages of the chunks read go back to the system on the way.
  const std::string body = Repeat(Fixture("kinds_cp932.txt"), 6000);
  ASSERT_GT(body.size(), std::size_t{4} << 20);
  ExpectSameStore(body, "cp932");
  platform::SetAnsiCodePage(0);
}

TEST(ReadChunks, Utf8WithEveryLineBreak) {
  std::string fixture = Fixture("kinds_utf8.txt");
  ASSERT_EQ(fixture.substr(0, 3), "\xEF\xBB\xBF");
  const std::string body = "\xEF\xBB\xBF" + Repeat(fixture.substr(3), 1500);
  ASSERT_GT(body.size(), std::size_t{1} << 20);
  ExpectSameStore(body, "utf8");
}

TEST(ReadChunks, CutBetweenCrAndLf) {
  // Chunks are cut near every 128 KiB: a first line that puts a CR at such a position, and a
  // lone CR and LF at the next ones, with lines around them that must stay whole.
  for (const std::size_t at :
       {std::size_t{128} << 10, (std::size_t{128} << 10) - 1, (std::size_t{128} << 10) + 1}) {
    std::string image = "zz" + std::string(at - 2, 'a') + "\r\n";
    for (int i = 0; image.size() < (std::size_t{600} << 10); ++i)
      image += std::to_string(i) + " 1.5 2 " + std::to_string(i * 3) + (i % 2 ? "\r" : "\r\n");
    image += "ci 1 2 3";  // no break at the end
    ExpectSameStore(image, "cut at " + std::to_string(at));
  }
}

TEST(ReadChunks, TablesOutgrowingTheirCountedRoom) {
  // The tables' room comes from a count of the records by their first characters, so records it
  // does not see outgrow it while the chunks are read, after a first megabyte of counted ones:
  // four-field lines under a word that is no keyword (line records too), and circles in lines
  // broken only at carriage returns, which the count takes for one line.
  std::string image;
  for (int i = 0; image.size() < (std::size_t{3} << 20); ++i) {
    const bool counted = image.size() < (std::size_t{1} << 20);
    const std::string n = std::to_string(i);
    image += (counted ? "1.5 " : "q ") + n + " 2 " + n + "\n";
    image += "ci 1 2 " + n + (counted || i % 4 == 0 ? "\n" : "\r");
    if (i % 5 == 0) image += "cs 1 2 3 4 t" + n + "\nmsg\n";
  }
  ExpectSameStore(image, "outgrown room");
}

TEST(ReadChunks, CountSizesTheTablesOnce) {
  // A large file's tables are sized from a count of its records before they are read: lines under
  // LF and CR LF, after blanks and tabs, between blank lines, the last one without a break. Counted
  // right, each table keeps the room it was given (its length rounded up to the next block, and
  // one block more); counted short, it grows by copies to about twice its length.
  std::string image;
  const char* kBreaks[] = {"\n", "\r\n", "\n\n", "\r\n \t \r\n"};
  constexpr int kLines = 39500, kCircles = (kLines + 8) / 9;  // every ninth line
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    image += (i % 3 == 0 ? " \t" : "") + n + ".678901 23456.789012 34567.890123 " + n;
    image += kBreaks[i % 4];
    if (i % 9 == 0) image += std::string("ci 1 2 ") + n + kBreaks[i % 2];
  }
  image += "ci 3 4 5";
  ASSERT_GT(image.size(), std::size_t{1} << 20);
  const std::string path = ::testing::TempDir() + "t418_read_chunks_count.txt";
  std::ofstream(path, std::ios::binary) << image;
  for (const unsigned threads : {1u, 16u}) {
    const ScopedThreads scope(threads);
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(std::u16string(path.begin(), path.end())));
    EXPECT_EQ(g.EntLineN, kLines);
    EXPECT_EQ(g.EntCircN, kCircles + 1);
    EXPECT_LE(g.EntLine.capacity(), g.EntLine.size() + 1000) << threads << " threads";
    EXPECT_LE(g.EntCirc.capacity(), g.EntCirc.size() + 1000) << threads << " threads";
  }
  std::remove(path.c_str());
}

}  // namespace
