// The per-kind tables held against what the code does: the reader's rows against the tables their
// handlers append to and the room the table count reserves, and each kind's attribute families
// against the lines its sender writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwKinds.h"
#include "exchange/internal/ReadRows.h"
#include "support/Probe.h"

namespace {

using jww::internal::kReadTables;
using jww::internal::ReadRowFacts;

// The sample lines are ASCII.
std::string Ascii(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

std::array<std::int32_t, kReadTables> Counts(const TJGdata& g) {
  std::array<std::int32_t, kReadTables> c{};
  c[0] = g.EntN;
  jww::ForEachKind([&](auto kind) {
    using T = jww::KindTraits<kind.value>;
    c[kind.value] = g.*T::count;
  });
  return c;
}

// A line the row takes, with numbers drawn from few values so that corners coincide now and then.
std::u16string SampleLine(const ReadRowFacts& r, std::mt19937& rng) {
  static const char16_t* const kSuffix[] = {u"", u"1", u"A"};
  static const char16_t* const kValue[] = {u"0", u"1", u"2", u"-1"};
  std::u16string line = r.any ? u"1" : std::u16string(r.key);
  if (r.prefix) line += kSuffix[rng() % 3];
  const std::size_t top = std::min(r.most, r.least + 3);
  const std::size_t n = r.least + rng() % (top - r.least + 1);
  for (std::size_t i = 1; i < n; ++i) {
    line += u' ';
    line += kValue[rng() % 4];
  }
  return line;
}

// The state lines a row's handler can depend on: a pending dimension, a polyline, a packed colour.
const char16_t* const kPreambles[] = {nullptr, u"msg", u"pl", u"lc10 5", u"#"};

// Every row appends to no table but those it names, at most one entry each, and on some sample
// line to each of them: its declared tables are exactly what its handler appends to.
TEST(KindTable, EveryRowAppendsToExactlyTheTablesItNames) {
  const std::vector<ReadRowFacts> rows = jww::internal::ReadRows();
  std::mt19937 rng(18);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(Ascii(std::u16string(rows[r].key)));
    std::uint32_t seen = 0;
    for (int trial = 0; trial < 400; ++trial) {
      TJGdata g;
      if (const char16_t* pre = kPreambles[rng() % std::size(kPreambles)]) g.ParseLine(pre);
      const std::u16string line = SampleLine(rows[r], rng);
      const std::u16string f0 = line.substr(0, line.find(u' '));
      const std::size_t fields =
          static_cast<std::size_t>(std::count(line.begin(), line.end(), u' ')) + 1;
      ASSERT_EQ(jww::internal::ReadRowOf(f0, fields), r) << Ascii(line);
      const auto before = Counts(g);
      g.ParseLine(line);
      const auto after = Counts(g);
      for (std::size_t t = 0; t < kReadTables; ++t) {
        if (after[t] == before[t]) continue;
        EXPECT_EQ(after[t], before[t] + 1) << Ascii(line);
        EXPECT_TRUE(rows[r].tables >> t & 1) << "table " << t << " from " << Ascii(line);
        seen |= std::uint32_t{1} << t;
      }
    }
    EXPECT_EQ(seen, rows[r].tables);
  }
}

// The room reserved from the table count covers what a file of every row's lines appends.
TEST(KindTable, TableCountCoversEveryRow) {
  const std::vector<ReadRowFacts> rows = jww::internal::ReadRows();
  std::mt19937 rng(7);
  std::u16string text;
  for (int round = 0; round < 50; ++round)
    for (const ReadRowFacts& r : rows) {
      if (const char16_t* pre = kPreambles[rng() % std::size(kPreambles)])
        text += pre, text += u"\n";
      text += SampleLine(r, rng);
      text += u"\n";
    }
  const std::string bytes = Ascii(text);
  TJGdata g;
  ASSERT_TRUE(g.ReadTempBytes("\xEF\xBB\xBF" + bytes));
  const auto appended = Counts(g);
  const auto estimated = jww::internal::EstimatedEntries(bytes);
  for (std::size_t t = 0; t < kReadTables; ++t) {
    EXPECT_GT(appended[t], 0) << "table " << t;
    EXPECT_GE(estimated[t], static_cast<std::size_t>(appended[t])) << "table " << t;
  }
}

// What an attribute line of the output says about the family it belongs to.
unsigned FamilyOfLine(const std::u16string& line) {
  if (line.starts_with(u"lg") || line.starts_with(u"ly")) return jww::kLayerFamily;
  if (line.starts_with(u"lc10 ")) return jww::kColFamily | jww::kSColFamily;
  if (line.starts_with(u"lc")) return jww::kColFamily;
  if (line.starts_with(u"lt")) return jww::kLtpFamily;
  if (line.starts_with(u"lw")) return jww::kWidFamily;
  if (line.starts_with(u"pn")) return jww::kPColFamily;
  if (line.starts_with(u"cn0 ")) return jww::kTextFamily | jww::kFreeFamily;
  if (line.starts_with(u"cn") || line.starts_with(u"cc")) return jww::kTextFamily;
  return 0;
}

// After S_Init every family is forced, so a sender writes a line of each family it touches: the
// families of the kind table are exactly those (with a packed solid colour and a free-size text,
// the conditional ones show too).
TEST(KindTable, FamiliesAreWhatEachSenderWrites) {
  const char* const kEntity[] = {
      nullptr,
      "0 0 1 1",
      "ci 0 0 1",
      "ci 0 0 1 0 90 1 0",
      "ch 0 0 1 0 \"t",
      "pt 1 1",
      "pt 1 1 1 0 1",
      "msg\n0 0 1 0\ncs 0 0 1 0 \"d",
      "BL 0 0 b",
      "sl 0 0 1 1",
      "sl 0 0 1 0 0 1",
      "sl 0 0 1 0 1 1 0 1",
      "sc 0 0 1 1 0 0 1 0",
      "se 0 0 1 1 0 0 1 0",
      "so 0 0 2 1 0 0 1 1",
      "sg 0 0 2 1 0 0 1 1",
  };
  jww::ForEachKind([&](auto kind) {
    SCOPED_TRACE(static_cast<int>(kind.value));
    TJGdata g;
    const std::string file =
        std::string("lw3\ncn0 1 2 3 4\nlc10 255\n") + kEntity[kind.value] + "\n";
    ASSERT_TRUE(g.ReadTempBytes(file));
    ASSERT_EQ(g.EntN, 1);
    ASSERT_EQ(g.EntNo[0].yn, kind.value);
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // The lines up to the entity's own; the closing S_LGrp and S_Lay after it are no sender's.
    const std::vector<std::u16string> lines = OutputLines(g);
    std::size_t end = lines.size();
    while (end > 0 && FamilyOfLine(lines[end - 1]) != 0) --end;
    unsigned written = 0;
    for (std::size_t i = 0; i < end; ++i) written |= FamilyOfLine(lines[i]);
    EXPECT_EQ(written, jww::KindTraits<kind.value>::families);
    EXPECT_EQ(jww::FamiliesOf(kind.value), jww::KindTraits<kind.value>::families);
  });
}

// Every field a kind lists is a distinct field of its record.
TEST(KindTable, FieldDescriptorsNameDistinctFields) {
  jww::ForEachKind([&](auto kind) {
    using T = jww::KindTraits<kind.value>;
    typename T::Record e{};
    std::vector<const void*> at;
    for (const auto& f : T::reals) at.push_back(&f.at(e));
    for (const auto& f : T::texts) at.push_back(&f.at(e));
    std::sort(at.begin(), at.end());
    EXPECT_EQ(std::adjacent_find(at.begin(), at.end()), at.end()) << static_cast<int>(kind.value);
  });
}

}  // namespace
