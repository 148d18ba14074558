// The 0-based text operations, the character classes of the tokenizer, the guarded file
// operations, the Escape probe and colour packing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "util/MyFunc.h"

namespace {

TEST(TextOps, LengthCharAtAndPos) {
  EXPECT_EQ(TextLength(u""), 0);
  EXPECT_EQ(TextLength(u"a\xD83D\xDE00"), 3);  // code units, not characters
  EXPECT_EQ(CharAt(u"abc", 0), u"a");
  EXPECT_EQ(CharAt(u"abc", 2), u"c");
  EXPECT_EQ(CharAt(std::u16string_view(u"a\0c", 3), 1), std::u16string(1, u'\0'));
  // Outside the text the caller broke its promise: the empty text, no fault.
  EXPECT_EQ(CharAt(u"abc", 3), u"");
  EXPECT_EQ(CharAt(u"abc", -1), u"");

  const struct {
    std::u16string_view sub, text;
    std::int32_t pos;
  } cases[] = {
      {u"^@BM", u"^@BMa.bmp,1,1", 0},
      {u"x", u"abc", -1},
      {u"", u"abc", -1},
      {u"a", u"", -1},
      {u"", u"", -1},
      {u"c", u"abcabc", 2},
      {u"abcd", u"abc", -1},
      {u"B", u"abc", -1},  // case-sensitive
      {u"\xDE00", u"a\xD83D\xDE00", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(TextPos(c.sub, c.text), c.pos);
}

TEST(TextOps, FromAndMid) {
  EXPECT_EQ(TextFrom(u"abc", 1), u"bc");
  EXPECT_EQ(TextFrom(u"abc", 0), u"abc");
  EXPECT_EQ(TextFrom(u"abc", -2), u"abc");
  EXPECT_EQ(TextFrom(u"abc", 3), u"");
  EXPECT_EQ(TextFrom(u"abc", 5), u"");
  EXPECT_EQ(TextFrom(u"", -1), u"");

  const struct {
    std::u16string_view text;
    std::int32_t index, count;
    std::u16string_view result;
  } cases[] = {
      {u"abcdef", 2, 3, u"cde"},
      {u"abc", 1, 10, u"bc"},
      {u"abc", -1, 2, u"ab"},  // a negative index counts as 0 without shortening the count
      {u"abc", 0, -1, u""},
      {u"abc", 0, 0, u""},
      {u"abc", 3, 1, u""},
      {u"abc", 7, 1, u""},
      {u"abc", -2147483647 - 1, 2147483647, u"abc"},
      {u"abc", 2147483647, 2147483647, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextMid(c.text, c.index, c.count), c.result);
}

TEST(TextOps, StripBlanksRemovesSpacesIdeographicSpacesAndControls) {
  EXPECT_EQ(StripBlanks(u" a\tb\x3000"
                        u"c"),
            u"abc");
  EXPECT_EQ(StripBlanks(std::u16string_view(u"\0x\x1F\r\ny\x7F", 7)), u"xy\x7F");
  EXPECT_EQ(StripBlanks(u"\xD83D\xDE00 \x3001"), u"\xD83D\xDE00\x3001");  // only the blanks go
  EXPECT_EQ(StripBlanks(u"  \x3000 "), u"");
}

TEST(CharClasses, HalfWidthIsAnOrdinalRangeTest) {
  const struct {
    std::u16string_view text;
    bool half;
  } cases[] = {
      {u"A", true},
      {u" ", true},
      {u"~", true},
      {u"\x7F", false},
      {u"\x1F", false},
      {u"\xFF71", true},  // half-width katakana
      {u"\xFF61", true},
      {u"\xFF9F", true},
      {u"\xFF60", false},
      {u"\xFFA0", false},
      {u"\x3042", false},
      {u"", false},
      // Whole texts compare ordinally: a longer text starting with the upper bound sorts after it.
      {u"ab", true},
      {u"~a", false},
      {u"\xFF9F\xFF61", false},
      {u"\xFF61\xFF9F", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHalfWidthChar(c.text), c.half) << static_cast<int>(c.text.empty() ? 0 : c.text[0]);
    if (c.text.size() == 1) {
      EXPECT_EQ(IsHalfWidthUnit(c.text[0]), c.half);
    }
  }
}

TEST(CharClasses, SurrogateKindOfTheFirstUnit) {
  EXPECT_EQ(SurrogateKind(u"\xD800"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDBFF"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDC00"), 2);
  EXPECT_EQ(SurrogateKind(u"\xDFFF\xD800"), 2);
  EXPECT_EQ(SurrogateKind(u"\xD7FF"), 0);
  EXPECT_EQ(SurrogateKind(u"\xE000"), 0);
  EXPECT_EQ(SurrogateKind(u"a\xD800"), 0);
  EXPECT_EQ(SurrogateKind(u""), 0);
}

class FileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("t418_myfunc_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::u16string Name(const std::string& leaf) const { return (dir_ / leaf).u16string(); }
  void Touch(const std::string& leaf) const { std::ofstream(dir_ / leaf) << "x"; }

  std::filesystem::path dir_;
};

TEST_F(FileOps, ExistsOnlyForRegularFiles) {
  Touch("a.txt");
  EXPECT_TRUE(SafeFileExists(Name("a.txt")));
  EXPECT_FALSE(SafeFileExists(Name("b.txt")));
  EXPECT_FALSE(SafeFileExists(dir_.u16string()));  // a directory is not a file
  EXPECT_FALSE(SafeFileExists(u""));
  std::filesystem::create_symlink(dir_ / "a.txt", dir_ / "link");
  EXPECT_TRUE(SafeFileExists(Name("link")));  // links are followed
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "dangling");
  EXPECT_FALSE(SafeFileExists(Name("dangling")));
}

TEST_F(FileOps, DeleteReportsWhetherTheFileWentAway) {
  Touch("a.txt");
  EXPECT_TRUE(SafeDeleteFile(Name("a.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
  EXPECT_FALSE(SafeDeleteFile(Name("a.txt")));  // already gone
  EXPECT_FALSE(SafeDeleteFile(u""));
  EXPECT_FALSE(SafeDeleteFile(Name("no/such/dir/a.txt")));
  std::filesystem::create_directory(dir_ / "sub");
  EXPECT_FALSE(SafeDeleteFile(Name("sub")));  // a directory is not deleted
  EXPECT_TRUE(std::filesystem::exists(dir_ / "sub"));
  EXPECT_FALSE(SafeDeleteFile(Name(std::string(5000, 'n'))));  // over-long
}

TEST_F(FileOps, NameWithAnEmbeddedNulNamesNoFile) {
  // The operating system would read the name only up to the NUL and act on another file.
  Touch("victim");
  const std::u16string name = Name("victim") + u'\0' + u"tail";
  EXPECT_FALSE(SafeFileExists(name));
  EXPECT_FALSE(SafeDeleteFile(name));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "victim"));
}

TEST(Keyboard, EscapeProbeReplacesThePlatformAndIsRestored) {
  int calls = 0;
  SetEscapeProbe([&calls] {
    ++calls;
    return true;
  });
  EXPECT_TRUE(EscapePressed());
  EXPECT_TRUE(EscapePressed());
  EXPECT_EQ(calls, 2);  // asked every time, no latching
  SetEscapeProbe([] { return false; });
  EXPECT_FALSE(EscapePressed());
  SetEscapeProbe({});
  (void)EscapePressed();  // the platform answers again; headless, without fault
}

TEST(Colour, MakeRgbPacksWithoutMasking) {
  EXPECT_EQ(MakeRGB(1, 2, 3), 197121);
  EXPECT_EQ(MakeRGB(255, 255, 255), 0xFFFFFF);
  EXPECT_EQ(MakeRGB(0, 0, 0), 0);
  EXPECT_EQ(MakeRGB(256, 0, 0), 256);  // spills into green, not masked
  EXPECT_EQ(MakeRGB(-1, 0, 0), -1);
  EXPECT_EQ(MakeRGB(0, 0, 32768), -2147483647 - 1);  // wraps at 32 bits
}

}  // namespace
