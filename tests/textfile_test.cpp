// The text-file codec: encodings chosen by byte-order mark or the ANSI code page, line breaks, the
// end at NUL, replacement of undecodable bytes and the exact bytes written back. Runs natively and,
// cross-built, on Windows, where the same fixtures must give the same text.
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/Files.h"

namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(T418_TEST_DATA) + "/text/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::u16string> Lines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  ForEachLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

std::u16string Decode(std::string_view bytes, TextEncoding* encoding = nullptr) {
  std::u16string text;
  TextEncoding e;
  DecodeText(bytes, text, e);
  if (encoding) *encoding = e;
  return text;
}

std::string Encode(const std::vector<std::u16string>& lines, bool utf8) {
  std::string out;
  EncodeLines(lines.data(), lines.size(), utf8, out);
  return out;
}

// Fixes the ANSI code page for one test and gives the system's back afterwards.
class CodePage {
 public:
  explicit CodePage(int cp) { platform::SetAnsiCodePage(cp); }
  ~CodePage() { platform::SetAnsiCodePage(0); }
};

const std::vector<std::u16string> kDrawing = {
    u"file=C:\\data\\図面\\表ソ構造.dat",
    u"hk 0",
    u"lg0",
    u"ly0",
    u"lc1",
    u" 0 0 100 0",
    u"ci 50 50 25",
    u"ch 10 20 3 0 \"図面回転 テスト ｱｲｳ ①Ⅲ㈱ ～∥－",
    u"ch 10 40 3 0 \"a \"quoted\" = b",
};

// The same drawing in every encoding the host may use. Reading gives the same lines; writing back
// uses UTF-8 with mark for a UTF-8 file and the ANSI code page for every other.
TEST(TextFile, EveryEncodingOfTheDrawingLoadsAndSavesExactly) {
  CodePage cp(932);
  struct Case {
    const char* file;
    TextEncoding encoding;
    const char* savedAs;
  };
  const Case cases[] = {
      {"drawing_cp932.txt", TextEncoding::Ansi, "drawing_cp932.txt"},
      {"drawing_utf8bom.txt", TextEncoding::Utf8, "drawing_utf8bom.txt"},
      {"drawing_utf16le.txt", TextEncoding::Utf16LE, "drawing_cp932.txt"},
      {"drawing_utf16be.txt", TextEncoding::Utf16BE, "drawing_cp932.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TextEncoding encoding;
    const std::u16string text = Decode(Fixture(c.file), &encoding);
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(Lines(text), kDrawing);
    EXPECT_EQ(Encode(Lines(text), encoding == TextEncoding::Utf8), Fixture(c.savedAs));
  }
}

TEST(TextFile, LineBreaksAndTheEndOfText) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> lines;
    bool whole = true;  // false: a NUL is followed by something other than NULs, or comes first
  };
  const Case cases[] = {
      {"", {}},
      {"a", {u"a"}},
      {"a\r\nb\r\n", {u"a", u"b"}},
      {"a\rb\nc", {u"a", u"b", u"c"}},
      {"a\n\rb", {u"a", u"", u"b"}},
      {"a\r\r\nb", {u"a", u"", u"b"}},
      {"a\n\n", {u"a", u""}},
      {"\r\n", {u""}},
      {"  \r\n\r\n", {u"  ", u""}},
      // Trailing NULs (a writer's padding) end the text and are harmless.
      {std::string("ab\r\n\0\0\0", 7), {u"ab"}},
      {std::string("\r\n\0", 3), {u""}},
      {std::string("\xEF\xBB\xBF"
                   "a\r\nb\0\0",
                   9),
       {u"a", u"b"}},
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0b\0\0\0\0\0\0",
                   15),
       {u"a", u"b"}},
      {std::string("\xFE\xFF\0a\0\r\0b\0\0", 10), {u"a", u"b"}},
      // Anything after a NUL means the file is damaged; the text still ends at the NUL.
      {std::string("ab\0cd\r\nef", 9), {u"ab"}, false},
      {std::string("\0ab", 3), {}, false},
      {std::string("ab\r\n\0\0\r\n", 8), {u"ab"}, false},
      {std::string("\xEF\xBB\xBF"
                   "a\r\nb\0c",
                   9),
       {u"a", u"b"},
       false},
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0b\0\0\0c\0",
                   14),
       {u"a", u"b"},
       false},
      {std::string("\xFF\xFE"
                   "a\0\0\0\0",
                   7),
       {u"a"},
       true},  // an odd NUL byte after the NUL unit is padding too
      {std::string("\xFE\xFF\0a\0\0\0b", 8), {u"a"}, false},
      // Nothing but NULs (after any mark) is what a crash leaves of a file whose data never
      // reached the disk: damaged too. A mark alone is an empty text.
      {std::string("\0", 1), {}, false},
      {std::string(4096, '\0'), {}, false},
      {std::string("\xEF\xBB\xBF\0\0", 5), {}, false},
      {std::string("\xFF\xFE\0\0\0\0", 6), {}, false},
      {std::string("\xFF\xFE\0", 3), {u"\uFFFD"}},  // no whole unit: an odd byte, not a NUL
      {std::string("\xFE\xFF\0\0", 4), {}, false},
      {"\xFF\xFE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::u16string text;
    TextEncoding e;
    EXPECT_EQ(DecodeText(c.bytes, text, e), c.whole);
    EXPECT_EQ(Lines(text), c.lines);
  }
}

TEST(TextFile, LargeImageEndsAtItsFirstNulWhereverItLies) {
  // A large image is searched for its NUL in pieces of a megabyte, on the worker threads; the
  // body must end at the first NUL of the whole image, whichever piece it is in, and whatever
  // follows it decides `whole` as in a small image.
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::size_t size = 12 * kMiB + 5;
  struct Case {
    std::vector<std::size_t> nuls;  // positions of NUL bytes in the image
    bool padding;                   // NULs from the first one to the end
    std::size_t end;                // the body's end
    bool whole;
  };
  const Case cases[] = {
      {{}, false, size, true},
      {{0}, false, 0, false},
      {{3 * kMiB - 1}, false, 3 * kMiB - 1, false},
      {{3 * kMiB}, false, 3 * kMiB, false},
      {{7 * kMiB + 12, 2 * kMiB + 7, 11 * kMiB}, false, 2 * kMiB + 7, false},
      {{5 * kMiB + 1, 5 * kMiB + 9}, false, 5 * kMiB + 1, false},
      {{size - 1}, false, size - 1, true},
      {{9 * kMiB + 3}, true, 9 * kMiB + 3, true},
      {{0}, true, 0, false},  // nothing but NULs
  };
  std::string image(size, 'a');
  for (std::size_t i = 80; i < size; i += 81) image[i] = '\n';
  for (const Case& c : cases) {
    std::string bytes = image;
    for (std::size_t at : c.nuls) bytes[at] = '\0';
    if (c.padding)
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(c.nuls[0]), bytes.end(), '\0');
    SCOPED_TRACE(c.end);
    std::string_view body;
    TextEncoding e;
    bool whole = false;
    ASSERT_TRUE(TextBytes(bytes, body, e, whole));
    EXPECT_EQ(body.data(), bytes.data());
    EXPECT_EQ(body.size(), c.end);
    EXPECT_EQ(whole, c.whole);
  }
}

TEST(TextFile, ByteOrderMarkChoosesTheEncoding) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::u16string text;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF", TextEncoding::Utf8, u""},
      {"\xEF\xBB\xBF\xE5\x9B\xB3", TextEncoding::Utf8, u"図"},
      // Two bytes of a mark are code page text: an unassigned lead byte and a katakana.
      {"\xEF\xBB", TextEncoding::Ansi, u"\uFFFDｻ"},
      {std::string("\xFF\xFE\xF3\x56", 4), TextEncoding::Utf16LE, u"図"},
      {std::string("\xFE\xFF\x56\xF3", 4), TextEncoding::Utf16BE, u"図"},
      // The mark is dropped once only; a second one is text.
      {"\xEF\xBB\xBF\xEF\xBB\xBF", TextEncoding::Utf8, u"\uFEFF"},
  };
  CodePage cp(932);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TextEncoding encoding;
    EXPECT_EQ(Decode(c.bytes, &encoding), c.text);
    EXPECT_EQ(encoding, c.encoding);
  }
}

// A damaged file still yields its readable records: dropping it would answer "hd" over an empty
// store and delete the user's drawing in the host.
TEST(TextFile, UndecodableUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string bytes;  // after the byte-order mark
    std::u16string text;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE5\x9B", u"\uFFFD"},                            // truncated at the end
      {"\xE5\x9B"
       "a",
       u"\uFFFDa"},  // truncated before ASCII
      {"\xE5\x9B\r\nx", u"\uFFFD\r\nx"},
      {"\x80\x80", u"\uFFFD\uFFFD"},        // stray continuation bytes
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // four bytes give a surrogate pair
      {"\xEF\xBF\xBD", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Decode("\xEF\xBB\xBF" + c.bytes), c.text);
  }

  // A whole drawing with one bad byte keeps every record.
  std::string damaged = Fixture("drawing_utf8bom.txt");
  damaged[20] = '\xFF';
  const auto lines = Lines(Decode(damaged));
  ASSERT_EQ(lines.size(), kDrawing.size());
  EXPECT_NE(lines[0].find(u'\uFFFD'), std::u16string::npos);
  EXPECT_EQ(lines[7], kDrawing[7]);
}

TEST(TextFile, Utf16KeepsLoneSurrogatesAndReplacesAnOddByte) {
  EXPECT_EQ(Decode(std::string("\xFF\xFE\x00\xD8"
                               "a\0",
                               6)),
            u"\xD800"
            u"a");
  EXPECT_EQ(Decode(std::string("\xFF\xFE"
                               "a\0b",
                               5)),
            u"a\uFFFD");
  EXPECT_EQ(Decode(std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)), u"\U0001F600");
}

TEST(TextFile, ShiftJisCodePageDecodesAndEncodesJapanese) {
  CodePage cp(932);
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"\x90\x7D\x96\xCA\x89\xF1\x93\x5D", u"図面回転"},
      // 0x5C as a second byte is part of the character, not a backslash.
      {"\x95\x5C\x83\x5C\x5C", u"表ソ\\"},
      {"\xB1\xB2\xDF", u"ｱｲﾟ"},
      {"\x81\x60\x81\x61\x81\x7C\x87\x40\x87\x8A", u"～∥－①㈱"},
      {"\xF0\x40", u"\uE000"},  // user-defined area
      {"\x80", u"\u0080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Decode(c.bytes), c.text);
    EXPECT_EQ(Encode({c.text}, false), c.bytes + "\r\n");
  }
}

// An invalid lead byte is replaced alone: the character after it (often the blank between two
// fields) survives.
TEST(TextFile, UndecodableCodePageBytesAreReplacedAlone) {
  struct Case {
    int codePage;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {932, "\x81 1", u"\uFFFD 1"},
      {932, "a\x82", u"a\uFFFD"},
      {932, "\x82\r\nb", u"\uFFFD\r\nb"},
      {932,
       "\x85\x40"
       "a",
       u"\uFFFD@a"},  // an unassigned pair
      {932, "\xA0\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // A pair the C library's converter swallows together with the byte after it.
      {949,
       "\xA2\xE8"
       "A\xB0\xA1",
       u"\uFFFD\uFFFDA가"},
      {950, "\xA4\x40\xFA\x40", u"一\uE000"},  // a user-defined character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    CodePage cp(c.codePage);
    EXPECT_EQ(Decode(c.bytes), c.text);
  }
}

// Every double-byte character of the code page comes back as the same character. A few hundred
// characters have two byte forms (duplicated rows of vendor extensions); those are written in
// their one preferred form, so only the text, not those bytes, survives.
TEST(TextFile, ShiftJisRoundTripsEveryDoubleByteCharacter) {
  CodePage cp(932);
  int characters = 0, sameBytes = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string text;
      platform::AnsiToUtf16(bytes, text);
      if (text.size() != 1 || text[0] == 0xFFFD) continue;
      ++characters;
      std::string again;
      platform::Utf16ToAnsi(text, again);
      std::u16string back;
      platform::AnsiToUtf16(again, back);
      EXPECT_EQ(back, text) << std::hex << lead << ' ' << trail;
      if (again == bytes) ++sameBytes;
    }
  }
  EXPECT_EQ(characters, 9604);  // with the 1880 of the user-defined area
  EXPECT_EQ(characters - sameBytes, 398);
}

// The decoding of every two-byte sequence, folded into one FNV-1a hash per code page that the
// native and the Windows build of this test both check: Linux (iconv) and Windows must read any
// file alike.
TEST(TextFile, DoubleByteCodePagesDecodeAlikeOnEverySystem) {
  struct Case {
    int codePage;
    std::uint64_t hash;
  };
  const Case cases[] = {{932, 14121725009364906050ull},
                        {936, 4526429361053265087ull},
                        {949, 112969188455995973ull},
                        {950, 8656057395229829104ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    CodePage cp(c.codePage);
    std::uint64_t hash = 14695981039346656037ull;
    int broken = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      for (int trail = 0x00; trail <= 0xFF; ++trail) {
        const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
        std::u16string text;
        platform::AnsiToUtf16(bytes, text);
        for (char16_t u : text) hash = (hash ^ u) * 1099511628211ull;
        hash = (hash ^ 0x10000u) * 1099511628211ull;  // sequence boundary
        if (text.size() != 1 || text[0] == 0xFFFD) continue;
        // A character read is written back as a sequence that reads as it again.
        std::string again;
        platform::Utf16ToAnsi(text, again);
        std::u16string back;
        platform::AnsiToUtf16(again, back);
        if (back != text) ++broken;
      }
    }
    EXPECT_EQ(hash, c.hash);
    EXPECT_EQ(broken, 0);
  }
}

// The same for the single-byte code pages of Windows: all 256 bytes of each, one hash per page.
TEST(TextFile, SingleByteCodePagesDecodeAlikeOnEverySystem) {
  struct Case {
    int codePage;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {874, 15401692329906445653ull},  {1250, 12414398727073036933ull},
      {1251, 14560489537470019613ull}, {1252, 16925308685851942415ull},
      {1253, 12362454420116921542ull}, {1254, 1356003110356449095ull},
      {1255, 1056275525665228660ull},  {1256, 10378273454712426848ull},
      {1257, 3209019371980282539ull},  {1258, 8415207099614482486ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    CodePage cp(c.codePage);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::u16string text;
    platform::AnsiToUtf16(all, text);
    ASSERT_EQ(text.size(), 256u);
    std::uint64_t hash = 14695981039346656037ull;
    for (char16_t u : text) hash = (hash ^ u) * 1099511628211ull;
    EXPECT_EQ(hash, c.hash);
    std::string back;
    platform::Utf16ToAnsi(text, back);
    EXPECT_EQ(back, all);
  }
}

// A single-byte code page maps every byte, its unassigned ones included, so any file survives a
// read and a write unchanged.
TEST(TextFile, WesternCodePageRoundTripsAllBytes) {
  CodePage cp(1252);
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::u16string text;
  platform::AnsiToUtf16(all, text);
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text[0x80 - 1], u'\u20AC');
  EXPECT_EQ(text[0xE9 - 1], u'é');
  for (int hole : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(text[static_cast<std::size_t>(hole - 1)], hole);
  std::string back;
  platform::Utf16ToAnsi(text, back);
  EXPECT_EQ(back, all);
}

TEST(TextFile, WritingEndsEveryLineWithCrLfInTheChosenEncoding) {
  CodePage cp(932);
  struct Case {
    std::vector<std::u16string> lines;
    bool utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {{}, false, ""},
      {{}, true, "\xEF\xBB\xBF"},
      {{u"hq"}, false, "hq\r\n"},
      {{u"50", u"50"},
       true,
       "\xEF\xBB\xBF"
       "50\r\n50\r\n"},
      {{u"", u"a"}, false, "\r\na\r\n"},
      {{u"図"}, true, "\xEF\xBB\xBF\xE5\x9B\xB3\r\n"},
      {{u"図"}, false, "\x90\x7D\r\n"},
      {{u"\U0001F600"}, true, "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n"},
      // A lone surrogate cannot be UTF-8; it is written as U+FFFD so the file stays well-formed.
      {{u"a\xD800"
        u"b",
        u"\xDC00"},
       true,
       "\xEF\xBB\xBF"
       "a\xEF\xBF\xBD"
       "b\r\n\xEF\xBF\xBD\r\n"},
      // What the code page cannot hold becomes '?', a surrogate pair one '?'.
      {{u"€\U0001F600x"}, false, "??x\r\n"},
      // Look-alikes are not written for characters the code page lacks: the yen sign, overline,
      // em dash, double vertical line, minus sign, wave dash, cent, pound and not signs would
      // read back as other characters.
      {{u"\u00A5\u203E\u2014\u2016\u2212\u301C\u00A2\u00A3\u00AC"}, false, "?????????\r\n"},
      {{u"\u2015\u2225\uFF0D\uFF5E\uFFE0\uFFE1\uFFE2\u00A5"},
       false,
       "\x81\x5C\x81\x61\x81\x7C\x81\x60\x81\x91\x81\x92\x81\xCA?\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Encode(c.lines, c.utf8), c.bytes);
  }
}

TEST(TextFile, ReadsAndWritesFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "t418_textfile_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::u16string path = (dir / u"位置.dat").u16string();

  std::u16string text = u"stale";
  TextEncoding encoding = TextEncoding::Utf8;
  EXPECT_EQ(ReadTextFile(path, text, encoding), platform::ReadResult::Missing);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(encoding, TextEncoding::Ansi);

  const std::u16string lines[] = {u"120", u"図面"};
  ASSERT_TRUE(WriteTextLines(path, lines, 2, true));
  ASSERT_EQ(ReadTextFile(path, text, encoding), platform::ReadResult::Ok);
  EXPECT_EQ(text, u"120\r\n図面\r\n");
  EXPECT_EQ(encoding, TextEncoding::Utf8);

  EXPECT_EQ(ReadTextFile(dir.u16string(), text, encoding), platform::ReadResult::Failed);
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(WriteTextLines((dir / u"missing" / u"x.txt").u16string(), lines, 2, true));
  std::filesystem::remove_all(dir);
}

}  // namespace
