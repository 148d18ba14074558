// docs/library.md as the tests see it: its C++ blocks (compiled from the page, see
// cmake/T418Testing.cmake) run, and its list of the records' fields held to the kind table.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/JwwAnswer.h"
#include "exchange/JwwKinds.h"
#include "exchange/JwwToolkit.h"
#include "frame/Frame.h"
#include "support/Probe.h"

// The page's blocks.
double LineLengthOf(TJGdata& g, std::int32_t group, int& texts);
// Compiled from the page itself, so these declarations must match its definitions exactly; a
// changed signature there shows up as a link error here.
void MirrorCurrentGroup(TJGdata& g);
std::int32_t ErasePointsOfLayer0(TJGdata& g);
void AnswerInColour5(TJGdata& g);
void StraightenPictures(TJGdata& g, double degrees);

namespace {

// The reader carries state from line to line: a group or layer command applies to the entities
// after it, so the order of the strings matters.
void Read(TJGdata& g, std::initializer_list<const char16_t*> lines) {
  for (const char16_t* l : lines) g.ParseLine(l);
}

// One drawing is passed through the blocks in turn, each changing it for the next, so the steps
// can't be reordered freely. Group 1 holds a 3-4-5 line, a text, a point and a mark; group 2 holds
// a line and a picture text.
TEST(DocsSnippets, TheToolkitBlocksDoWhatThePageSays) {
  TJGdata g;
  Read(g, {u"lg1", u"0 0 3 4", u"ch 0 0 1 0 \"a", u"ly0", u"pt 1 1", u"pt 1 1 2 30 1", u"lg2",
           u"0 0 10 0", u"ch 0 0 1 0 \"^@BMa.bmp,1,2,0,0,1,33"});
  int texts = 0;
  // Only group 1 counts: its line from (0,0) to (3,4) gives 5, and the line of length 10 in group
  // 2 would show at once if it were added.
  EXPECT_EQ(LineLengthOf(g, 1, texts), 5.0);
  EXPECT_EQ(texts, 1);
  // The mirroring works on the current group, which is set by hand here instead of being left to
  // what the reader stored.
  g.CurLGrp = 2;
  MirrorCurrentGroup(g);
  // The expected values are x taken from 200: 200 - 0 = 200 and 200 - 10 = 190, a mirror in the
  // vertical line x = 100.
  EXPECT_EQ(g.EntLine[1].x1, 200);
  EXPECT_EQ(g.EntLine[1].x2, 190);
  EXPECT_EQ(g.EntLine[0].x2, 3);  // another group
  // 370 degrees is one full turn too many, so the last field of the picture text becomes 370 - 360
  // = 10 in place of 33; the other fields stay as read.
  StraightenPictures(g, 370);
  EXPECT_EQ(g.EntText[1].st, u"^@BMa.bmp,1,2,0,0,1,10");
  // Two are erased because the plain point and the mark lie in different tables; the next check
  // adds both counts so that neither table can keep one.
  EXPECT_EQ(ErasePointsOfLayer0(g), 2);
  EXPECT_EQ(g.EntPntN + g.EntMarkN, 0);
  // Starts the answer buffer before the block writes to it.
  g.S_Init();
  AnswerInColour5(g);
  const std::vector<std::u16string> lines = OutputLines(g);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], u"hd");
  // The place of the colour command is left open; only the header line has a fixed position.
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"lc5"), lines.end());
  // A drawing with no entities must be refused by an exception, even though its buffer was
  // prepared in the same way.
  TJGdata empty;
  empty.S_Init();
  EXPECT_THROW(AnswerInColour5(empty), frame::Refusal);
}

// If the page can't be opened the result is an empty string, which yields no rows and fails the
// count check of the table test instead of passing unnoticed.
std::string Page() {
  std::ifstream in(std::string(T418_TEST_DATA) + "/../../docs/library.md", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps empty pieces, including those before a leading and after a trailing separator: "|a|" split
// by "|" gives "", "a", "". An empty input gives one empty piece. The separator must not be empty,
// or the search would stop advancing.
std::vector<std::string> Split(const std::string& s, const std::string& by) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = s.find(by, from);
    out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + by.size();
  }
}

// Strips spaces only; tabs and carriage returns stay.
std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The fields by name, with their offsets in their record: what the page's names mean.
#define T418_FIELD(R, f) \
  { #f, offsetof(R, f) }
// Nested members are keyed by their dotted spelling, so the page must write lin.x1 for a
// dimension's line. The inner maps sort by name and serve lookup only; the order that gets
// compared is the page's.
const std::map<std::string, std::map<std::string, std::size_t>> kFields{
    {"TJwwEntLine",
     {T418_FIELD(TJwwEntLine, x1), T418_FIELD(TJwwEntLine, y1), T418_FIELD(TJwwEntLine, x2),
      T418_FIELD(TJwwEntLine, y2)}},
    {"TJwwEntCircle",
     {T418_FIELD(TJwwEntCircle, cx), T418_FIELD(TJwwEntCircle, cy), T418_FIELD(TJwwEntCircle, cr)}},
    {"TJwwEntArc",
     {T418_FIELD(TJwwEntArc, cx), T418_FIELD(TJwwEntArc, cy), T418_FIELD(TJwwEntArc, cr),
      T418_FIELD(TJwwEntArc, sa), T418_FIELD(TJwwEntArc, ea), T418_FIELD(TJwwEntArc, he),
      T418_FIELD(TJwwEntArc, ka)}},
    {"TJwwEntText",
     {T418_FIELD(TJwwEntText, mw), T418_FIELD(TJwwEntText, mh), T418_FIELD(TJwwEntText, md),
      T418_FIELD(TJwwEntText, x1), T418_FIELD(TJwwEntText, y1), T418_FIELD(TJwwEntText, x2),
      T418_FIELD(TJwwEntText, y2), T418_FIELD(TJwwEntText, st), T418_FIELD(TJwwEntText, fo)}},
    {"TJwwEntPnt", {T418_FIELD(TJwwEntPnt, px), T418_FIELD(TJwwEntPnt, py)}},
    {"TJwwEntMark",
     {T418_FIELD(TJwwEntMark, px), T418_FIELD(TJwwEntMark, py), T418_FIELD(TJwwEntMark, bai),
      T418_FIELD(TJwwEntMark, ang)}},
    {"TJwwEntDim",
     {T418_FIELD(TJwwEntDim, lin.x1), T418_FIELD(TJwwEntDim, lin.y1),
      T418_FIELD(TJwwEntDim, lin.x2), T418_FIELD(TJwwEntDim, lin.y2),
      T418_FIELD(TJwwEntDim, txt.mw), T418_FIELD(TJwwEntDim, txt.mh),
      T418_FIELD(TJwwEntDim, txt.md), T418_FIELD(TJwwEntDim, txt.x1),
      T418_FIELD(TJwwEntDim, txt.y1), T418_FIELD(TJwwEntDim, txt.x2),
      T418_FIELD(TJwwEntDim, txt.y2), T418_FIELD(TJwwEntDim, txt.st),
      T418_FIELD(TJwwEntDim, txt.fo)}},
    {"TJwwEntBlk",
     {T418_FIELD(TJwwEntBlk, px), T418_FIELD(TJwwEntBlk, py), T418_FIELD(TJwwEntBlk, nam)}},
    {"TJwwEntSld2",
     {T418_FIELD(TJwwEntSld2, x1), T418_FIELD(TJwwEntSld2, y1), T418_FIELD(TJwwEntSld2, x2),
      T418_FIELD(TJwwEntSld2, y2)}},
    {"TJwwEntSld3",
     {T418_FIELD(TJwwEntSld3, x1), T418_FIELD(TJwwEntSld3, y1), T418_FIELD(TJwwEntSld3, x2),
      T418_FIELD(TJwwEntSld3, y2), T418_FIELD(TJwwEntSld3, x3), T418_FIELD(TJwwEntSld3, y3)}},
    {"TJwwEntSld4",
     {T418_FIELD(TJwwEntSld4, x1), T418_FIELD(TJwwEntSld4, y1), T418_FIELD(TJwwEntSld4, x2),
      T418_FIELD(TJwwEntSld4, y2), T418_FIELD(TJwwEntSld4, x3), T418_FIELD(TJwwEntSld4, y3),
      T418_FIELD(TJwwEntSld4, x4), T418_FIELD(TJwwEntSld4, y4)}},
    {"TJwwEntSldC",
     {T418_FIELD(TJwwEntSldC, cx), T418_FIELD(TJwwEntSldC, cy), T418_FIELD(TJwwEntSldC, cr),
      T418_FIELD(TJwwEntSldC, he), T418_FIELD(TJwwEntSldC, ka), T418_FIELD(TJwwEntSldC, sa),
      T418_FIELD(TJwwEntSldC, da)}},
    {"TJwwEntSldD",
     {T418_FIELD(TJwwEntSldD, cx), T418_FIELD(TJwwEntSldD, cy), T418_FIELD(TJwwEntSldD, cr),
      T418_FIELD(TJwwEntSldD, he), T418_FIELD(TJwwEntSldD, ka), T418_FIELD(TJwwEntSldD, sa),
      T418_FIELD(TJwwEntSldD, da), T418_FIELD(TJwwEntSldD, ri)}},
};
#undef T418_FIELD

// The page's words for a role; a point or a direction alternates its x and y.
std::vector<jww::Role> RolesOf(const std::string& words, std::size_t names) {
  using jww::Role;
  // These phrases must match the page letter for letter, including the comma before the unit.
  const std::map<std::string, Role> single{
      {"length", Role::kLength},
      {"size", Role::kSize},
      {"ratio", Role::kRatio},
      {"direction, degrees", Role::kAngleDegrees},
      {"direction, radians", Role::kAngleRadians},
      {"arc angle, degrees", Role::kArcDegrees},
      {"arc angle, radians", Role::kArcRadians},
  };
  std::vector<Role> out;
  for (std::size_t i = 0; i < names; ++i) {
    if (words == "point") {
      // Four names under "point" give X, Y, X, Y, so the page must list each x directly before its
      // y.
      out.push_back(i % 2 == 0 ? Role::kPointX : Role::kPointY);
    } else if (words == "direction") {
      out.push_back(i % 2 == 0 ? Role::kDirectionX : Role::kDirectionY);
    } else {
      const auto it = single.find(words);
      if (it == single.end()) {
        // The list returned is too short, so the caller's roles.at(i) throws instead of giving a
        // field a wrong role.
        ADD_FAILURE() << "no role \"" << words << "\"";
        return out;
      }
      out.push_back(it->second);
    }
  }
  return out;
}

// Common form for a field from the page and one from the kind table; the comparison covers all
// four members.
struct Field {
  std::string name;
  std::size_t offset;
  int role;  // a Role, or -1 for a text (the meaning kept in `meaning`)
  int meaning;
  bool operator==(const Field&) const = default;
};

// Lets a failed comparison print its fields readably.
std::ostream& operator<<(std::ostream& o, const Field& f) {
  return o << f.name << "@" << f.offset << " role " << f.role << " meaning " << f.meaning;
}

// Reads the page's table into rows by kind code, then builds the same list from each kind's traits
// and compares the two, order included.
TEST(DocsSnippets, TheRecordsOfThePageAreTheKindTable) {
  const std::string page = Page();
  std::map<std::int32_t, std::pair<std::string, std::vector<Field>>> rows;
  for (const std::string& line : Split(page, "\n")) {
    if (!line.starts_with("| ")) continue;
    const std::vector<std::string> cells = Split(line, "|");
    // Five columns between outer bars split into seven cells, the first and last lying outside the
    // bars.
    if (cells.size() != 7) continue;
    const std::string code = Trim(cells[1]);
    // Skips heading and ruler rows, and leaves only digits for std::stoi below.
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string record = Trim(cells[3]);
    const auto fields = kFields.find(record);
    ASSERT_NE(fields, kFields.end()) << record;
    std::vector<Field> list;
    // Column 4 lists the numeric fields and column 5 the texts, as groups like "x1, y1: point"
    // separated by semicolons.
    for (int column : {4, 5}) {
      const std::string cell = Trim(cells[static_cast<std::size_t>(column)]);
      if (cell.empty()) continue;
      for (const std::string& group : Split(cell, "; ")) {
        const std::vector<std::string> parts = Split(group, ": ");
        ASSERT_EQ(parts.size(), 2u) << group;
        const std::vector<std::string> names = Split(parts[0], ", ");
        const std::vector<jww::Role> roles =
            column == 4 ? RolesOf(parts[1], names.size()) : std::vector<jww::Role>{};
        const std::map<std::string, int> meanings{{"text", 0}, {"font", 1}, {"name", 2}};
        for (std::size_t i = 0; i < names.size(); ++i) {
          const auto at = fields->second.find(names[i]);
          ASSERT_NE(at, fields->second.end()) << record << " has no field " << names[i];
          if (column == 4) {
            list.push_back({names[i], at->second, static_cast<int>(roles.at(i)), -1});
          } else {
            ASSERT_TRUE(meanings.contains(parts[1])) << parts[1];
            list.push_back({names[i], at->second, -1, meanings.at(parts[1])});
          }
        }
      }
    }
    // A code that appears twice overwrites its earlier row and so counts once in the size check
    // below.
    rows[std::stoi(code)] = {Trim(cells[2]), list};
  }
  ASSERT_EQ(rows.size(), jww::kKindCount);
  jww::ForEachKind([&](auto kind) {
    constexpr jww::Kind K = kind.value;
    using T = jww::KindTraits<K>;
    SCOPED_TRACE(K);
    // A real record is needed because the traits hand out references to members; subtracting its
    // base address turns them into offsets.
    typename T::Record r{};
    const auto* base = reinterpret_cast<const char*>(&r);
    std::vector<Field> table;
    for (const auto& f : T::reals)
      table.push_back({"", static_cast<std::size_t>(reinterpret_cast<const char*>(&f.at(r)) - base),
                       static_cast<int>(f.role), -1});
    // Texts are appended after the reals, as the page's columns were read; the comparison depends
    // on this order.
    for (const auto& t : T::texts)
      table.push_back({"", static_cast<std::size_t>(reinterpret_cast<const char*>(&t.at(r)) - base),
                       -1, static_cast<int>(t.meaning)});
    std::vector<Field> page_fields = rows[K].second;
    // The traits side has no names to offer, so the page's names are blanked before comparing;
    // offsets alone identify the fields.
    for (Field& f : page_fields) f.name.clear();
    EXPECT_EQ(page_fields, table);
    std::string name;
    // Narrowing each unit to char keeps the name intact only while kind names are plain ASCII.
    for (char16_t c : jww::KindName(K)) name += static_cast<char>(c);
    EXPECT_EQ(rows[K].first, name);
  });
}

}  // namespace
