// Reading the exchange file from disk and writing the answer back: encodings, line breaks,
// missing and unreadable files, failed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/CodePage.h"
#include "platform/system/Files.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

namespace {

std::u16string Widen(const std::string& s) {  // test paths are ASCII
  return std::u16string(s.begin(), s.end());
}

// Binary mode keeps CR LF as it is on disk, which the byte comparisons need. A file that cannot be
// opened gives an empty string, so a missing file has to be tested for separately.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReadFile : public ::testing::Test {
 protected:
  void TearDown() override {
    // The code page is set outside any TJGdata and would carry over into the next test. Resetting
    // it here also covers a test that an ASSERT ended early.
    platform::SetAnsiCodePage(0);
    // A path may be listed twice, when a loop asks for the same name again, or may not have been
    // created at all; std::remove then fails without effect.
    for (const std::string& p : made_) std::remove(p.c_str());
  }
  // A fresh file holding `bytes`.
  std::string Make(const std::string& name, const std::string& bytes) {
    const std::string path = Temp(name);
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Names a path and registers it for removal without creating the file, which lets tests use it
  // for missing files too. The test's name in the path keeps tests running in parallel processes
  // apart.
  std::string Temp(const std::string& name) {
    const std::string path = ::testing::TempDir() + "t418_read_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             name;
    made_.push_back(path);
    return path;
  }
  static std::string Fixture(const std::string& name) {
    // Fixture paths stay out of made_, since TearDown would delete them from the source data.
    return std::string(T418_TEST_DATA) + "/read/" + name;
  }

 private:
  std::vector<std::string> made_;
};

// The fixtures all hold the same drawing.
void ExpectFixtureDrawing(const TJGdata& g) {
  EXPECT_EQ(g.ZumenFile, u"C:\\\u56F3\u9762\\plan 1.jww");
  EXPECT_EQ(g.CurLGrp, 1);
  EXPECT_EQ(g.CurLay, 2);
  EXPECT_EQ(g.LGrpName[1], u"\u58C1");
  // Layer names lie in one array, sixteen to a group: group 1, layer 2 is entry 18.
  EXPECT_EQ(g.LayName[1 * 16 + 2], u"\uFF9A\uFF72\uFF94 2");
  EXPECT_EQ(g.CurFont, u"\uFF2D\uFF33 \u660E\u671D");
  ASSERT_EQ(g.EntN, 5);
  // The kinds in drawing order: a text, a circle, two lines and a block.
  const std::int32_t kinds[] = {4, 2, 1, 1, 8};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(g.EntNo[i].yn, kinds[i]);
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].st, u"\u56F3\u9762 \u8868\u30BD");
  EXPECT_EQ(g.EntText[0].fo, g.CurFont);
  EXPECT_EQ(g.EntCirc[0].cr, 3.0);
  EXPECT_EQ(g.EntCirc[0].att.Col, 3);
  EXPECT_EQ(g.EntLine[0].CrvNo, 1);
  EXPECT_EQ(g.EntLine[1].CrvNo, 1);
  ASSERT_EQ(g.EntBlkN, 1);
  EXPECT_EQ(g.EntBlk[0].nam, u"\uFF8C\uFF9E\uFF9B\uFF6F\uFF78");  // half-width katakana kept
}

// Reading a fixture and sending its own lines back must give the same bytes.
void ExpectRoundTrip(TJGdata& g, const std::string& fixture, const std::string& out) {
  std::u16string text;
  TextEncoding e;
  ASSERT_EQ(ReadTextFile(Widen(fixture), text, e), platform::ReadResult::Ok);
  ForEachLine(text, [&](std::u16string_view l) { g.SendMem(std::u16string(l)); });
  ASSERT_TRUE(g.SaveTempFile(Widen(out)));
  EXPECT_EQ(Slurp(out), Slurp(fixture));
}

TEST_F(ReadFile, Utf8WithByteOrderMark) {
  TJGdata g;
  ASSERT_TRUE(g.OpenTempFile(Widen(Fixture("drawing_utf8.txt"))));
  EXPECT_TRUE(g.MojiCode);
  ExpectFixtureDrawing(g);
  ExpectRoundTrip(g, Fixture("drawing_utf8.txt"), Temp("out.txt"));
}

TEST_F(ReadFile, AnsiCodePage932) {
  // Has to come before the reading and stay set until the answer is saved, as both convert through
  // this code page.
  platform::SetAnsiCodePage(932);
  TJGdata g;
  ASSERT_TRUE(g.OpenTempFile(Widen(Fixture("drawing_cp932.txt"))));
  EXPECT_FALSE(g.MojiCode);
  ExpectFixtureDrawing(g);
  ExpectRoundTrip(g, Fixture("drawing_cp932.txt"), Temp("out.txt"));
}

// MojiCode tells UTF-8 from everything else, so a UTF-16 drawing is answered in the code page. The
// lines sent back are therefore those of the CP932 fixture, whose bytes the answer must match.
TEST_F(ReadFile, Utf16IsReadButAnsweredInTheCodePage) {
  platform::SetAnsiCodePage(932);  // the answer's code page
  for (const char* name : {"drawing_utf16le.txt", "drawing_utf16be.txt"}) {
    SCOPED_TRACE(name);
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(Widen(Fixture(name))));
    EXPECT_FALSE(g.MojiCode);
    ExpectFixtureDrawing(g);
    std::u16string text;
    TextEncoding e;
    ReadTextFile(Widen(Fixture("drawing_cp932.txt")), text, e);
    ForEachLine(text, [&](std::u16string_view l) { g.SendMem(std::u16string(l)); });
    const std::string out = Temp("out.txt");
    ASSERT_TRUE(g.SaveTempFile(Widen(out)));
    EXPECT_EQ(Slurp(out), Slurp(Fixture("drawing_cp932.txt")));
  }
}

// A missing or empty file counts as read, with true as the result and no records; false is kept
// for files that exist but cannot be used.
TEST_F(ReadFile, MissingOrEmptyFilesReadNothing) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"empty", "", false},
      {"blank lines", "\r\n   \r\n\t\r\n\n\r", false},
      {"only the byte-order mark", "\xEF\xBB\xBF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    EXPECT_TRUE(g.OpenTempFile(Widen(Make("in.txt", c.bytes))));
    EXPECT_EQ(g.MojiCode, c.utf8);
    EXPECT_EQ(g.EntN, 0);
    // No block of room is taken before the first record arrives.
    EXPECT_TRUE(g.EntNo.empty());
    EXPECT_EQ(g.ZumenXsize, 1189.0);
  }
  TJGdata g;
  // Set beforehand to show that opening resets it even when the path is empty.
  g.MojiCode = true;
  EXPECT_TRUE(g.OpenTempFile(u""));
  EXPECT_FALSE(g.MojiCode);
  EXPECT_TRUE(g.OpenTempFile(Widen(Temp("does_not_exist.txt"))));
  EXPECT_EQ(g.EntN, 0);
}

// An unreadable exchange file must not look like an empty drawing, or the answer would erase the
// host's drawing. /proc/self/mem is a regular file whose first page cannot be read.
TEST_F(ReadFile, UnreadableFileLeavesTheStoreAndReportsFailure) {
  if (!SafeFileExists(u"/proc/self/mem")) GTEST_SKIP() << "no /proc";
  TJGdata g;
  // Gives the store a record and a colour of its own, so that a failed reading which cleared or
  // changed them would show.
  g.ParseLine(u"ci 0 0 1");
  g.ParseLine(u"lc5");
  EXPECT_FALSE(g.OpenTempFile(u"/proc/self/mem"));
  EXPECT_EQ(g.EntN, 1);
  EXPECT_EQ(g.EntCircN, 1);
  EXPECT_EQ(g.CurCol, 5);
  EXPECT_FALSE(g.MojiCode);
}

TEST_F(ReadFile, LineBreaksAndNul) {
  // NULs at the very end are ignored after some text, but a NUL followed by anything, even a line
  // break, or a file of nothing but NULs, is damage. Lengths are given because a literal would
  // otherwise end at its first NUL: 10 + 10 + 4 = 24 for the trailing ones. Digits after "\0" are
  // written as \x30 and \x37, since "\0" followed by "0" would be a single octal escape.
  const struct {
    const char* what;
    std::string bytes;
    bool read;  // false: damaged, nothing read
    std::vector<double> radii;
  } cases[] = {
      {"CR LF", "ci 0 0 1\r\nci 0 0 2\r\n", true, {1, 2}},
      {"lone CR", "ci 0 0 1\rci 0 0 2\r", true, {1, 2}},
      {"lone LF", "ci 0 0 1\nci 0 0 2\n", true, {1, 2}},
      {"mixed, empty lines between", "ci 0 0 1\n\rci 0 0 2\r\r\nci 0 0 3", true, {1, 2, 3}},
      {"no break at the end", "ci 0 0 1", true, {1}},
      {"trailing NULs", std::string("ci 0 0 1\r\nci 0 0 2\r\n\0\0\0\0", 24), true, {1, 2}},
      {"trailing NULs, UTF-16",
       std::string("\xFF\xFE"
                   "c\0i\0 \0\x30\0 \0\x30\0 \0\x37\0\0\0\0\0",
                   22),
       true,
       {7}},
      {"a NUL, then records", std::string("ci 0 0 1\r\n\0ci 0 0 2\r\n", 21), false, {}},
      {"a NUL inside a line", std::string("ci 0 0 4\0 5 6\r\nci 0 0 2", 23), false, {}},
      {"a NUL, then a line break", std::string("ci 0 0 1\r\n\0\r\n", 13), false, {}},
      {"a NUL, then records, UTF-8",
       std::string("\xEF\xBB\xBF"
                   "ci 0 0 1\r\n\0ci 0 0 2",
                   22),
       false,
       {}},
      {"nothing but NULs", std::string(5000, '\0'), false, {}},
      {"nothing but NUL units, UTF-16", std::string("\xFF\xFE\0\0\0\0", 6), false, {}},
      {"a NUL unit, then records, UTF-16",
       std::string("\xFF\xFE"
                   "c\0i\0 \0\x30\0 \0\x30\0 \0\x37\0\0\0\r\0",
                   22),
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    g.ParseLine(u"lc5");
    EXPECT_EQ(g.OpenTempFile(Widen(Make("in.txt", c.bytes))), c.read);
    std::vector<double> radii;
    // Runs to EntCircN, because the table itself has room for more circles than were read.
    for (std::int32_t i = 0; i < g.EntCircN; ++i)
      radii.push_back(g.EntCirc[static_cast<std::size_t>(i)].cr);
    EXPECT_EQ(radii, c.radii);
    EXPECT_EQ(g.CurCol, 5);  // a damaged file leaves the store as it was
    // Nothing read, the answer is "hq": the host keeps its drawing.
    if (!c.read) {
      const std::string out = Temp("out.txt");
      ASSERT_TRUE(g.SaveTempFile(Widen(out)));
      // This holds for the UTF-8 case as well: a refused file does not switch the answer to UTF-8,
      // so no byte-order mark comes first.
      EXPECT_EQ(Slurp(out), "hq\r\n");
    }
  }
}

// One huge line: the text survives whole and the lines around it are read as usual.
TEST_F(ReadFile, VeryLongLines) {
#ifdef T418_EXHAUSTIVE
  const std::size_t length = std::size_t{100} << 20;
#else
  const std::size_t length = std::size_t{3} << 20;
#endif
  // The opening quote makes the whole run of x one text field.
  std::string bytes = "ci 0 0 1\r\nch 0 0 1 0 \"";
  bytes.append(length, 'x');
  bytes += "\r\n";
  bytes.append(length / 2, ' ');  // a line of blanks only
  bytes += "\r\nci 0 0 2\r\n";
  TJGdata g;
  ASSERT_TRUE(g.OpenTempFile(Widen(Make("in.txt", bytes))));
  // Two circles and the text; the line of blanks stores nothing.
  ASSERT_EQ(g.EntN, 3);
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].st.size(), length);
  EXPECT_EQ(g.EntCirc[1].cr, 2.0);
}

TEST_F(ReadFile, ReadingTwiceAppends) {
  TJGdata g;
  const std::u16string path = Widen(Make("in.txt", "lc2\r\nci 0 0 1\r\n0 0 1 1\r\n"));
  ASSERT_TRUE(g.OpenTempFile(path));
  ASSERT_TRUE(g.OpenTempFile(path));
  EXPECT_EQ(g.EntN, 4);
  EXPECT_EQ(g.EntCircN, 2);
  EXPECT_EQ(g.EntLineN, 2);
  // The first record of the second reading: a circle again, at place 1 of its table. Opening a
  // file does not clear the store, so a fresh drawing needs a new TJGdata.
  EXPECT_EQ(g.EntNo[2].yn, 2);
  EXPECT_EQ(g.EntNo[2].no, 1);
}

TEST_F(ReadFile, SaveWritesLinesWithCrLfOrHq) {
  const struct {
    const char* what;
    std::vector<std::u16string> lines;
    bool stop;  // StopJwwGaibu after the lines
    bool utf8;
    std::string bytes;
  } cases[] = {
      {"empty buffer", {}, false, false, "hq\r\n"},
      {"empty buffer, UTF-8", {}, false, true, "\xEF\xBB\xBFhq\r\n"},
      {"lines", {u"hd", u"lc1", u"0 0 1 1"}, false, false, "hd\r\nlc1\r\n0 0 1 1\r\n"},
      {"lines, UTF-8",
       {u"hd", u"ch 0 0 1 0 \"a"},
       false,
       true,
       "\xEF\xBB\xBFhd\r\nch 0 0 1 0 \"a\r\n"},
      {"stopped", {u"hd", u"lc1"}, true, false, "hq\r\n"},
      {"an empty line is still a line", {u""}, false, false, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    // No file is opened here, so the answer's encoding is set by hand; when true, a byte-order
    // mark is written first, even before "hq".
    g.MojiCode = c.utf8;
    for (const std::u16string& l : c.lines) g.SendMem(l);
    // Stopping discards the lines already sent, and the answer is "hq" as for an empty buffer.
    if (c.stop) g.StopJwwGaibu();
    // The old content is longer than "hq" and its break, so a file overwritten without being cut
    // short would show its tail.
    const std::string out = Make("out.txt", "old content that must go");
    EXPECT_TRUE(g.SaveTempFile(Widen(out)));
    EXPECT_EQ(Slurp(out), c.bytes);
  }
}

// A write that fails half-way leaves the host's drawing untouched until the file is replaced
// whole; the failed answer then gives way to "hq", so the host keeps its drawing.
TEST_F(ReadFile, FailedSaveLeavesHqInstead) {
  TJGdata g;
  // With its break this line makes 4098 bytes, far over the limit of 100 set below, while the four
  // bytes of "hq" and its break still fit.
  g.SendMem(std::u16string(4096, u'x'));
  // No directory: nothing is written and nothing is left.
  EXPECT_FALSE(g.SaveTempFile(Widen(Temp("no_such_dir/out.txt"))));
  EXPECT_FALSE(SafeFileExists(Widen(Temp("no_such_dir/out.txt"))));
  EXPECT_FALSE(g.SaveError.empty());
  EXPECT_FALSE(g.SaveTempFile(u""));

  const std::string out = Make("out.txt", "old");
  struct sigaction ignore {
  }, old{};
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that SaveTempFile can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Lowering the soft limit alone allows it to be raised again afterwards.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = g.SaveTempFile(Widen(out));
  // The limit and the signal action go back before the checks, so that neither stays behind for
  // other tests or affects what a failing check writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Slurp(out), "hq\r\n");
  EXPECT_NE(g.SaveError.find("File too large"), std::string::npos) << g.SaveError;
  // The message has to name both the cause of the failure and the "hq" left in the file.
  EXPECT_NE(g.SaveError.find("\"hq\""), std::string::npos) << g.SaveError;
}

}  // namespace
