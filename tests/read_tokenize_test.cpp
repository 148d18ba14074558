// Splitting a line into fields: syntax and free-text mode, character classes and the field limit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exchange/JGtokenize.h"

namespace {

// Copies every field out as its own string, since the object works in one scratch buffer and the
// next Split reuses it.
std::vector<std::u16string> Fields(const TLineFields& f) {
  std::vector<std::u16string> out;
  for (std::size_t i = 0; i < f.Count(); ++i) out.emplace_back(f[i]);
  return out;
}

// Below 0x80 one unit is one byte, so narrowing the line loses nothing and both forms must split
// alike; other text is checked as UTF-16 only.
bool IsAscii(std::u16string_view line) {
  for (char16_t c : line)
    if (c >= 0x80) return false;
  return true;
}

// The fields of the line; for an ASCII line the split of its bytes must give the same.
std::vector<std::u16string> Split(std::u16string_view line) {
  std::u16string scratch;
  TLineFields f(scratch);
  f.Split(line);
  std::vector<std::u16string> out = Fields(f);
  if (IsAscii(line)) {
    const std::string bytes(line.begin(), line.end());
    f.Split(std::string_view(bytes));
    EXPECT_EQ(Fields(f), out) << "the bytes split otherwise: " << bytes;
  }
  return out;
}

struct Case {
  const char* what;
  std::u16string line;
  std::vector<std::u16string> fields;
};

TEST(ReadTokenize, SplitsLinesAsTheFormatSays) {
  // A quote vanishes and starts free text, while an equals sign stays and does the same; from
  // there blanks and further quotes are kept. Even an empty line has one field, and blanks alone
  // give the same single empty field. The NUL row passes its length, 7, because a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"empty line", u"", {u""}},
      {"blanks only", u"   \t ", {u""}},
      {"four fields", u"ci 1 2 3", {u"ci", u"1", u"2", u"3"}},
      {"trailing blank opens an empty field", u"ci 1 2 3 ", {u"ci", u"1", u"2", u"3", u""}},
      {"runs and leading blanks", u"   pt   5   6", {u"pt", u"5", u"6"}},
      {"tab separates", u"a\tb \t c", {u"a", u"b", u"c"}},
      {"quote starts the last field",
       u"ch 0 0 10 0 \"a b",
       {u"ch", u"0", u"0", u"10", u"0", u"a b"}},
      {"quote without blank joins", u"ch 0 0 10 0\"a b", {u"ch", u"0", u"0", u"10", u"0a b"}},
      {"quote joins keyword and font", u"cn\"$MS P Gothic", {u"cn$MS P Gothic"}},
      {"equals sign is kept and starts free text",
       u"file=C:\\my dir\\a b.jww",
       {u"file=C:\\my dir\\a b.jww"}},
      {"equals sign in the middle", u"a=b c", {u"a=b c"}},
      {"quotes, equals and blanks in free text",
       u"ch 1 \"x \"y\" =z  ",
       {u"ch", u"1", u"x \"y\" =z  "}},
      {"tab in free text is dropped", u"ch 1 \"x\ty", {u"ch", u"1", u"xy"}},
      {"a lone quote", u"\"", {u""}},
      {"control characters are dropped", u"a\x01z \x1F b\x7F", {u"az", u"b\x7F"}},
      {"NUL and stray CR are dropped", std::u16string(u"a\0b\rc d", 7), {u"abc", u"d"}},
      {"ideographic space is a character", u"a\u3000b c", {u"a\u3000b", u"c"}},
      {"half-width katakana are kept", u"lgn\uFF71\uFF9F \uFF61", {u"lgn\uFF71\uFF9F", u"\uFF61"}},
      {"full-width text",
       u"ch 0 0 1 0 \u56F3\u9762",
       {u"ch", u"0", u"0", u"1", u"0", u"\u56F3\u9762"}},
      {"surrogate pair stays one character", u"ch \"\U0001F600x", {u"ch", u"\U0001F600x"}},
      {"lone high surrogate at the end", u"x \xD83D", {u"x", u"\xD83D"}},
      {"lone low surrogate", u"\xDE00 y", {u"\xDE00", u"y"}},
      {"high surrogate before a blank", u"\xD83D z", {u"\xD83D", u"z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Split(c.line), c.fields);
  }
}

std::u16string Numbers(int from, int to) {  // "from from+1 ... to-1"
  std::u16string s;
  for (int i = from; i < to; ++i) {
    // A blank goes only between numbers, because one at the end would open another empty field and
    // upset the counts.
    if (!s.empty()) s += u' ';
    for (char ch : std::to_string(i)) s += static_cast<char16_t>(ch);
  }
  return s;
}

// The list holds 400 fields; later fields, and a blank after the 400th, are dropped.
TEST(ReadTokenize, KeepsAtMostFourHundredFields) {
  // Numbering from 0 makes the last kept field 399 when 400 numbers fit. With 399 numbers, a blank
  // opens field 400 as an empty one, and a quoted text there is kept whole, blanks included.
  struct Limit {
    const char* what;
    std::u16string line;
    std::size_t count;
    std::u16string last;
  } cases[] = {
      {"exactly 400", Numbers(0, 400), 400, u"399"},
      {"399 and a blank", Numbers(0, 399) + u" ", 400, u""},
      {"400 and a blank", Numbers(0, 400) + u" ", 400, u"399"},
      {"401", Numbers(0, 401), 400, u"399"},
      {"10000", Numbers(0, 10000), 400, u"399"},
      {"400 then a quoted text", Numbers(0, 400) + u" \"a b c", 400, u"399"},
      {"a quoted text as field 400", Numbers(0, 399) + u" \"a b c", 400, u"a b c"},
  };
  for (const Limit& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string scratch;
    TLineFields f(scratch);
    const std::string bytes(c.line.begin(), c.line.end());
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(form == 0 ? "UTF-16" : "bytes");
      if (form == 0)
        f.Split(c.line);
      else
        f.Split(std::string_view(bytes));
      EXPECT_EQ(f.Count(), c.count);
      EXPECT_EQ(f[f.Count() - 1], c.last);
      EXPECT_EQ(f[0], u"0");
      EXPECT_EQ(f[400], u"");  // beyond the list: empty, never outside the buffer
    }
  }
}

TEST(ReadTokenize, BytesSplitAsTheirUnitsOnRandomLines) {
  // Lines of blanks, digits, letters, long runs and every special character, of every length
  // around the 16-byte steps of the byte split and beyond 400 fields.
  const std::string alphabet = "     ab1.-0123456789\t\"=!\x01\x7f";
  // The fixed seed repeats the same lines on each run of a build, so a failure can be reproduced.
  std::mt19937 rng(418);
  std::u16string scratch;
  TLineFields f(scratch);
  for (int k = 0; k < 20000; ++k) {
    std::string line;
    // The first 10000 lines aim at 0 to 69 characters, enough for a few 16-byte steps; the rest
    // aim at up to 1499, enough to pass 400 fields.
    const std::size_t length = k < 10000 ? rng() % 70 : rng() % 1500;
    const bool plain = k % 2 == 0;  // only blanks and ordinary characters
    // A repeat count can be 0, which adds nothing, or up to 39, which may carry the line past its
    // target length.
    while (line.size() < length) {
      const char c = alphabet[rng() % alphabet.size()];
      if (plain && (c == '\t' || c == '"' || c == '=' || c == '\x01')) continue;
      // Long fields now and then.
      line.append(rng() % 8 == 0 ? rng() % 40 : 1, c == ' ' && rng() % 4 == 0 ? 'z' : c);
    }
    const std::u16string units(line.begin(), line.end());
    f.Split(units);
    const std::vector<std::u16string> want = Fields(f);
    f.Split(std::string_view(line));
    ASSERT_EQ(Fields(f), want) << "line: " << line;
  }
}

TEST(ReadTokenize, ReusesTheScratchBufferAcrossLines) {
  std::u16string scratch;
  TLineFields f(scratch);
  f.Split(u"ch 0 0 1 0 \"a long text that fills the buffer");
  // The shorter line must leave nothing of the longer one: field 3 was '1' before and now lies
  // beyond the three fields, so it reads as empty.
  f.Split(u"pt 1 2");
  ASSERT_EQ(f.Count(), 3u);
  EXPECT_EQ(f[0], u"pt");
  EXPECT_EQ(f[2], u"2");
  EXPECT_EQ(f[3], u"");
}

}  // namespace
