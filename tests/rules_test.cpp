// The appenders against the commands, over the boundary values of every rule: A_x appends exactly
// when S_x writes, and what it stores is written out as the lines S_x writes; each setter stores
// the value the matching attribute command writes. Every row also pins the outcome itself, so a
// change of a shared rule fails here even though both sides would still agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using Lines = std::vector<std::u16string>;
using P = TJGdataProbe;

// The double nearest 1e-10 lies just above the extended tolerance; the one below it is within.
const double kTol = 1e-10;
// nextafter steps to the neighbouring double towards zero, so no double lies between kBelow and
// kTol. A row pair using the two therefore brackets the tolerance as tightly as double arguments
// allow.
const double kBelow = std::nextafter(1e-10, 0.0);
// Two doubles whose difference is exactly the extended tolerance (3FDD DBE6FECEBDEDD5BF): the
// high 53 bits of its mantissa and the low 11 bits.
const double kTolHigh = 0xDBE6FECEBDEDD000p-97;
// Used as the pair (-kTolLow, kTolHigh), whose difference has the mantissa DBE6FECEBDEDD000 + 5BF
// = DBE6FECEBDEDD5BF. That needs 64 bits: a subtraction in double would round it up to
// DBE6FECEBDEDD800, which is kTol itself, so the exact boundary is reached only when the
// difference is taken in extended precision.
const double kTolLow = 0x5BFp-97;
// Large enough that r - 1e-10 rounds back to r in extended precision.
const double kBig = 0x1p40;
// Every ordered comparison with NaN is false, so a test of the form "difference below the
// tolerance" fails for it and the end points count as distinct. The NaN line row pins that
// outcome, so the sense of the comparison cannot be inverted without a failure.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the command writes: nothing, something (not pinned: the numbers are the boundary values
// themselves) or exactly these lines.
struct Expect {
  // Checked for every row, including those that leave the lines open.
  bool writes;
  // An empty list together with writes == true means "any output will do"; it never demands empty
  // output. A row that must write nothing says so through writes == false.
  Lines lines;
};
// The empty list switches off the line comparison, so the requirement that nothing is written
// rests on the flag alone.
const Expect kNothing{false, {}};
// For arguments such as kTol or kBig, where the point is that the command accepts them. The
// appended copies must still reproduce whatever the command wrote, so the text is checked against
// itself even though it is not spelled out.
const Expect kWrites{true, {}};
// Must be given at least one line: an empty list would turn into the unpinned form of kWrites.
Expect Writes(Lines lines) {
  return {true, std::move(lines)};
}

// One kind of entity with one set of arguments, held as three callables so that rows of different
// signatures fit into one vector. append uses the attributes current in the store, appendWith
// hands them over explicitly, and write issues the command directly; the test compares the output
// of all three.
struct EntityRow {
  std::string name;
  Expect expect;
  std::function<void(TJGdata&)> append;
  std::function<void(TJGdata&, const TJwwEntAttr&)> appendWith;
  std::function<void(TJGdata&)> write;
};

// A row for the command `s` and the two appenders of the same kind, all with `args`.
template <class... A>
EntityRow Row(std::string name, Expect expect, void (TJGdata::*s)(A...),
              std::type_identity_t<void (TJGdata::*)(A...)> a,
              std::type_identity_t<void (TJGdata::*)(const TJwwEntAttr&, A...)> aWith,
              std::decay_t<A>... args) {
  // A is deduced from the command alone, since type_identity_t and decay_t keep the other
  // parameters out of deduction. This lets &G::A_Line be passed twice and resolve to a different
  // overload each time, and lets a literal such as 0 convert to the command's own parameter type.
  // The decayed tuple owns its values, so a text argument outlives the call to Row.
  const std::tuple<std::decay_t<A>...> t(args...);
  // Each of the three callables captures its own copy of the tuple and passes it on as const, so a
  // row can run repeatedly and in any order with identical arguments.
  return {std::move(name), std::move(expect),
          [a, t](TJGdata& g) { std::apply([&](const auto&... v) { (g.*a)(v...); }, t); },
          [aWith, t](TJGdata& g, const TJwwEntAttr& at) {
            // The attributes come first in the explicit overload, ahead of the arguments it shares
            // with the command.
            std::apply([&](const auto&... v) { (g.*aWith)(at, v...); }, t);
          },
          [s, t](TJGdata& g) { std::apply([&](const auto&... v) { (g.*s)(v...); }, t); }};
}

// The lines of the output buffer that are not attribute commands. No entity command begins with
// the keyword of an attribute command, so this leaves exactly the lines the entity commands wrote.
Lines EntityLines(const TJGdata& g) {
  // Matched as prefixes, so the single entry "z" covers the flag lines z1 to z5. A new attribute
  // command needs its keyword here, otherwise its lines would be taken for entity output; a new
  // entity command must not begin with one of these keys, or its lines would vanish from the
  // comparison.
  static constexpr std::u16string_view kAttributeKeys[] = {u"lg", u"ly", u"lc", u"lt", u"lw",
                                                           u"cn", u"cc", u"pn", u"z"};
  Lines out;
  for (const std::u16string& line : OutputLines(g)) {
    bool attribute = false;
    for (std::u16string_view key : kAttributeKeys) attribute = attribute || line.starts_with(key);
    // Kept lines stay in their written order, which matters for a dimension, whose three lines are
    // compared as a sequence.
    if (!attribute) out.push_back(line);
  }
  return out;
}

// Appends with `append` into an empty store and writes the store out again.
Lines AppendAndEmit(const std::function<void(TJGdata&)>& append, std::int32_t& entities) {
  // A fresh store for each call keeps rows independent: the count and the lines can come only from
  // the one append.
  TJGdata g;
  append(g);
  // Handed back separately from the lines because the two can disagree: an entity that is stored
  // but produces no output would otherwise look the same as one that was refused.
  entities = g.EntN;
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  // The walk may precede an entity with attribute lines, which the bare command never writes, so
  // they are filtered out before the two outputs are compared.
  return EntityLines(g);
}

// For each row the command runs alone in one store, and its output is first held against the
// pinned expectation. The same arguments then go through both appender overloads in fresh stores,
// and the re-emitted entity lines must equal what the command wrote. Agreement alone would miss a
// rule changed on both sides; the pinned outcome alone would miss an appender that drifts from its
// command.
TEST(Rules, EveryAppenderStoresWhatItsCommandWrites) {
  using G = TJGdata;
  // Columns are name, expectation, command, appender, appender with attributes, then the
  // arguments. Two rows traced: the four-point solid (0,0) (0,0) (2,0) (0,3) has corners 1 and 2
  // equal, drops corner 2 and is written as the triangle "sl 0 0 2 0 0 3"; the blank dimension
  // from (0,0) to (3,4) gets its length, the root of 9 + 16, as the text "5". Rules with a limit
  // have rows on both sides of it, such as mark codes -7 and -8.
  const std::vector<EntityRow> rows = {
      // Lines: the end points coincide when both differences are below 1e-10.
      Row("line", Writes({u"0 0 1 2"}), &G::S_Line, &G::A_Line, &G::A_Line, 0, 0, 1, 2),
      Row("line, one point", kNothing, &G::S_Line, &G::A_Line, &G::A_Line, 1, 1, 1, 1),
      Row("line, dx below 1e-10", kNothing, &G::S_Line, &G::A_Line, &G::A_Line, 0, 0, kBelow, 0),
      Row("line, dx the double 1e-10", kWrites, &G::S_Line, &G::A_Line, &G::A_Line, 0, 0, kTol, 0),
      Row("line, dx exactly the tolerance", kWrites, &G::S_Line, &G::A_Line, &G::A_Line, -kTolLow,
          0, kTolHigh, 0),
      Row("line, only dx below", Writes({u"0 0 1E-10 1"}), &G::S_Line, &G::A_Line, &G::A_Line, 0, 0,
          kBelow, 1),
      Row("line, NaN coincides with nothing", Writes({u"0 0 NAN 0"}), &G::S_Line, &G::A_Line,
          &G::A_Line, 0, 0, kNaN, 0),
      // Points and marks: always written; a mark's vanishing scale is 1, a code outside -7..11 -3.
      Row("point", Writes({u"pt 1 2"}), &G::S_Ten, &G::A_Ten, &G::A_Ten, 1, 2),
      Row("mark, no scale, code 12", Writes({u"pt 1 2 1 45 -3"}), &G::S_Mark, &G::A_Mark,
          &G::A_Mark, 1, 2, 0, 45, 12),
      Row("mark, code -7", Writes({u"pt 1 2 2 0 -7"}), &G::S_Mark, &G::A_Mark, &G::A_Mark, 1, 2, 2,
          0, -7),
      Row("mark, code -8", Writes({u"pt 1 2 2 0 -3"}), &G::S_Mark, &G::A_Mark, &G::A_Mark, 1, 2, 2,
          0, -8),
      Row("mark, scale below 1e-10, code 11", Writes({u"pt 1 2 1 0 11"}), &G::S_Mark, &G::A_Mark,
          &G::A_Mark, 1, 2, kBelow, 0, 11),
      Row("mark, scale the double 1e-10", Writes({u"pt 1 2 1E-10 0 0"}), &G::S_Mark, &G::A_Mark,
          &G::A_Mark, 1, 2, kTol, 0, 0),
      // Circles and arcs: a radius up to 1e-10 (or negative) is too small; a flat arc is not one.
      Row("circle", Writes({u"ci 1 2 3"}), &G::S_Circle, &G::A_Circle, &G::A_Circle, 1, 2, 3),
      Row("circle, radius 0", kNothing, &G::S_Circle, &G::A_Circle, &G::A_Circle, 0, 0, 0),
      Row("circle, radius -5", kNothing, &G::S_Circle, &G::A_Circle, &G::A_Circle, 0, 0, -5),
      Row("circle, radius below 1e-10", kNothing, &G::S_Circle, &G::A_Circle, &G::A_Circle, 0, 0,
          kBelow),
      Row("circle, radius the double 1e-10", Writes({u"ci 0 0 1E-10"}), &G::S_Circle, &G::A_Circle,
          &G::A_Circle, 0, 0, kTol),
      Row("arc", Writes({u"ci 0 0 5 0 90 1 0"}), &G::S_Arc, &G::A_Arc, &G::A_Arc, 0, 0, 5, 0, 90, 1,
          0),
      Row("arc, flatness -1", Writes({u"ci 0 0 5 0 90 -1 30"}), &G::S_Arc, &G::A_Arc, &G::A_Arc, 0,
          0, 5, 0, 90, -1, 30),
      Row("arc, flatness the double 1e-10", kWrites, &G::S_Arc, &G::A_Arc, &G::A_Arc, 0, 0, 5, 0,
          90, kTol, 0),
      Row("arc, radius below 1e-10", kNothing, &G::S_Arc, &G::A_Arc, &G::A_Arc, 0, 0, kBelow, 0, 90,
          1, 0),
      // Texts: the second pair must not vanish in both values, the text must not be blank.
      Row("text", Writes({u"co 0 0 10 0 \"abc"}), &G::S_Text, &G::A_Text, &G::A_Text, 4, 0, 0, 10,
          0, u"abc"),
      Row("text, kind 12", Writes({u"ch 0 0 1 0 \"a"}), &G::S_Text, &G::A_Text, &G::A_Text, 12, 0,
          0, 1, 0, u"a"),
      Row("text, kind -1", Writes({u"ch 0 0 1 0 \"a"}), &G::S_Text, &G::A_Text, &G::A_Text, -1, 0,
          0, 1, 0, u"a"),
      Row("text, kind 9", Writes({u"c2 0 0 1 0 \"a"}), &G::S_Text, &G::A_Text, &G::A_Text, 9, 0, 0,
          1, 0, u"a"),
      Row("text, blanks kept", Writes({u"cs 0 0 0 1 \" a "}), &G::S_Text, &G::A_Text, &G::A_Text, 2,
          0, 0, 0, 1, u" a "),
      Row("text, blank units only", kNothing, &G::S_Text, &G::A_Text, &G::A_Text, 1, 0, 0, 1, 0,
          std::u16string(u" \u3000\x01\x1F") + u'\0'),
      Row("text, empty", kNothing, &G::S_Text, &G::A_Text, &G::A_Text, 1, 0, 0, 1, 0, u""),
      Row("text, U+0021 is not blank", Writes({u"cv 0 0 1 0 \"!"}), &G::S_Text, &G::A_Text,
          &G::A_Text, 1, 0, 0, 1, 0, u"!"),
      Row("text, pair 0 0", kNothing, &G::S_Text, &G::A_Text, &G::A_Text, 1, 5, 5, 0, 0, u"a"),
      Row("text, pair below 1e-10", kNothing, &G::S_Text, &G::A_Text, &G::A_Text, 1, 0, 0, kBelow,
          -kBelow, u"a"),
      Row("text, y the double 1e-10", kWrites, &G::S_Text, &G::A_Text, &G::A_Text, 1, 0, 0, 0, kTol,
          u"a"),
      // Dimensions: a line that is a segment, a text pair that does not vanish; a blank text is the
      // measured length to ten places.
      Row("dimension, measured", Writes({u"msg", u"0 0 3 4", u"cs 0 0 1 0 \"5"}), &G::S_Dim,
          &G::A_Dim, &G::A_Dim, 0, 0, 3, 4, 0, 0, 1, 0, u""),
      Row("dimension, measured to ten places",
          Writes({u"msg", u"0 0 1 1", u"cs 0 0 1 0 \"1.4142135624"}), &G::S_Dim, &G::A_Dim,
          &G::A_Dim, 0, 0, 1, 1, 0, 0, 1, 0, u" \u3000"),
      Row("dimension, half of the last place upward",
          Writes({u"msg", u"0 0 2.5E-10 0", u"cs 0 0 1 0 \"3E-10"}), &G::S_Dim, &G::A_Dim,
          &G::A_Dim, 0, 0, 2.5e-10, 0, 0, 0, 1, 0, u""),
      Row("dimension, own text", Writes({u"msg", u"0 0 3 4", u"cs 0 0 1 0 \" x"}), &G::S_Dim,
          &G::A_Dim, &G::A_Dim, 0, 0, 3, 4, 0, 0, 1, 0, u" x"),
      Row("dimension, one point", kNothing, &G::S_Dim, &G::A_Dim, &G::A_Dim, 1, 1, 1, 1, 0, 0, 1, 0,
          u""),
      Row("dimension, text pair 0 0", kNothing, &G::S_Dim, &G::A_Dim, &G::A_Dim, 0, 0, 3, 4, 1, 1,
          0, 0, u"x"),
      // Solids with corners: no two (three-point) or the reduction of the four-point solid.
      Row("solid2", Writes({u"sl 0 0 1 0"}), &G::S_Solid2, &G::A_Solid2, &G::A_Solid2, 0, 0, 1, 0),
      Row("solid2, one point", kNothing, &G::S_Solid2, &G::A_Solid2, &G::A_Solid2, 0, 0, kBelow,
          kBelow),
      Row("solid3", Writes({u"sl 0 0 1 0 1 1"}), &G::S_Solid3, &G::A_Solid3, &G::A_Solid3, 0, 0, 1,
          0, 1, 1),
      Row("solid3, 1 = 2", kNothing, &G::S_Solid3, &G::A_Solid3, &G::A_Solid3, 0, 0, 0, 0, 1, 1),
      Row("solid3, 2 = 3", kNothing, &G::S_Solid3, &G::A_Solid3, &G::A_Solid3, 0, 0, 1, 1, 1, 1),
      Row("solid3, 3 = 1", kNothing, &G::S_Solid3, &G::A_Solid3, &G::A_Solid3, 0, 0, 1, 0, 0, 0),
      Row("solid4", Writes({u"sl 0 0 2 0 2 3 0 3"}), &G::S_Solid4, &G::A_Solid4, &G::A_Solid4, 0, 0,
          2, 0, 2, 3, 0, 3),
      Row("solid4, 1 = 2 keeps 1 3 4", Writes({u"sl 0 0 2 0 0 3"}), &G::S_Solid4, &G::A_Solid4,
          &G::A_Solid4, 0, 0, 0, 0, 2, 0, 0, 3),
      Row("solid4, 1 = 3", kNothing, &G::S_Solid4, &G::A_Solid4, &G::A_Solid4, 0, 0, 2, 0, 0, 0, 0,
          3),
      Row("solid4, 1 = 4 keeps 1 2 3", Writes({u"sl 0 0 2 0 2 3"}), &G::S_Solid4, &G::A_Solid4,
          &G::A_Solid4, 0, 0, 2, 0, 2, 3, 0, 0),
      Row("solid4, 2 = 3 keeps 1 2 4", Writes({u"sl 0 0 2 0 0 3"}), &G::S_Solid4, &G::A_Solid4,
          &G::A_Solid4, 0, 0, 2, 0, 2, 0, 0, 3),
      Row("solid4, 2 = 4", kNothing, &G::S_Solid4, &G::A_Solid4, &G::A_Solid4, 0, 0, 2, 0, 2, 3, 2,
          0),
      Row("solid4, 3 = 4 keeps 1 2 3", Writes({u"sl 0 0 2 0 2 3"}), &G::S_Solid4, &G::A_Solid4,
          &G::A_Solid4, 0, 0, 2, 0, 2, 3, 2, 3),
      Row("solid4, 1 = 2 = 3", kNothing, &G::S_Solid4, &G::A_Solid4, &G::A_Solid4, 0, 0, 0, 0, 0, 0,
          2, 3),
      // Circular solids: radius, flatness and the codes of each kind.
      Row("solidC, code 5", Writes({u"sc 0 0 5 1 0 0 0 5"}), &G::S_SolidC, &G::A_SolidC,
          &G::A_SolidC, 0, 0, 5, 1, 0, 0, 0, 5),
      Row("solidC, code -1", kWrites, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0, 5, 1, 0, 0, 0,
          -1),
      Row("solidC, code 0", kWrites, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0, 5, 1, 0, 0, 0,
          0),
      Row("solidC, code 100", kWrites, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0, 5, 1, 0, 0,
          0, 100),
      Row("solidC, code 1", kNothing, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0, 5, 1, 0, 0, 0,
          1),
      Row("solidC, code -2", kNothing, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0, 5, 1, 0, 0,
          0, -2),
      Row("solidC, flatness below 1e-10", kNothing, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0,
          5, -kBelow, 0, 0, 0, 0),
      Row("solidC, radius below 1e-10", kNothing, &G::S_SolidC, &G::A_SolidC, &G::A_SolidC, 0, 0,
          kBelow, 1, 0, 0, 0, 0),
      Row("solidD, code 0", Writes({u"se 0 0 5 1 0 0 0 0"}), &G::S_SolidD, &G::A_SolidD,
          &G::A_SolidD, 0, 0, 5, 1, 0, 0, 0, 0),
      Row("solidD, code 100", kWrites, &G::S_SolidD, &G::A_SolidD, &G::A_SolidD, 0, 0, 5, 1, 0, 0,
          0, 100),
      Row("solidD, code 5", kNothing, &G::S_SolidD, &G::A_SolidD, &G::A_SolidD, 0, 0, 5, 1, 0, 0, 0,
          5),
      Row("solidD, code -1", kNothing, &G::S_SolidD, &G::A_SolidD, &G::A_SolidD, 0, 0, 5, 1, 0, 0,
          0, -1),
      Row("solidD, flatness 0", kNothing, &G::S_SolidD, &G::A_SolidD, &G::A_SolidD, 0, 0, 5, 0, 0,
          0, 0, 0),
      // Rings: the inner radius strictly between 1e-10 and r - 1e-10.
      Row("solidO", Writes({u"so 0 0 10 1 0 0 0 9.9999"}), &G::S_SolidO, &G::A_SolidO, &G::A_SolidO,
          0, 0, 10, 1, 0, 0, 0, 9.9999),
      Row("solidO, inner = outer", kNothing, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO, 0, 0, 10, 1,
          0, 0, 0, 10),
      Row("solidO, inner = outer where r - 1e-10 rounds to r", kNothing, &G::S_SolidO, &G::A_SolidO,
          &G::A_SolidO, 0, 0, kBig, 1, 0, 0, 0, kBig),
      Row("solidO, inner just below a large outer", kWrites, &G::S_SolidO, &G::A_SolidO,
          &G::A_SolidO, 0, 0, kBig, 1, 0, 0, 0, std::nextafter(kBig, 0.0)),
      Row("solidO, inner within 1e-10 of outer", kNothing, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO,
          0, 0, 1, 1, 0, 0, 0, 1 - 0x1p-40),
      Row("solidO, inner 0", kNothing, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO, 0, 0, 10, 1, 0, 0,
          0, 0),
      Row("solidO, inner below 1e-10", kNothing, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO, 0, 0, 10,
          1, 0, 0, 0, kBelow),
      Row("solidO, inner the double 1e-10", kWrites, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO, 0, 0,
          10, 1, 0, 0, 0, kTol),
      Row("solidO, outer too small", kNothing, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO, 0, 0,
          kBelow, 1, 0, 0, 0, kBelow / 2),
      Row("solidO, flatness 0", kNothing, &G::S_SolidO, &G::A_SolidO, &G::A_SolidO, 0, 0, 10, 0, 0,
          0, 0, 5),
      Row("solidG", Writes({u"sg 0 0 10 1 0 0 0 5"}), &G::S_SolidG, &G::A_SolidG, &G::A_SolidG, 0,
          0, 10, 1, 0, 0, 0, 5),
      Row("solidG, inner = outer where r - 1e-10 rounds to r", kNothing, &G::S_SolidG, &G::A_SolidG,
          &G::A_SolidG, 0, 0, kBig, 1, 0, 0, 0, kBig),
      Row("solidG, inner below 1e-10", kNothing, &G::S_SolidG, &G::A_SolidG, &G::A_SolidG, 0, 0, 10,
          1, 0, 0, 0, kBelow),
  };
  // Only the overload taking explicit attributes sees these. Whatever attribute lines they cause
  // are removed by EntityLines, so the result is still comparable with the bare command.
  const TJwwEntAttr at{0, 3, 4, 5, 6, 7, 0};
  for (const EntityRow& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata direct;
    direct.S_Init();
    r.write(direct);
    // Taken without filtering, so a command that slipped an attribute line into the buffer would
    // show up as a difference from the filtered output below.
    const Lines written = OutputLines(direct);
    EXPECT_EQ(!written.empty(), r.expect.writes);
    // Rows built from kWrites stop at the flag check above; their text is compared only between
    // command and appenders.
    if (!r.expect.lines.empty()) {
      EXPECT_EQ(written, r.expect.lines);
    }

    std::int32_t appended = 0;
    // This call also fills appended, so it has to come before the count is checked.
    EXPECT_EQ(AppendAndEmit(r.append, appended), written);
    // One command gives one entity however many lines it writes: the dimension rows put out three
    // lines and still count as 1.
    EXPECT_EQ(appended, written.empty() ? 0 : 1);
    // The explicit overload gets its own store and overwrites appended, so the count checked next
    // belongs to this call and not to the previous one.
    EXPECT_EQ(AppendAndEmit([&](TJGdata& g) { r.appendWith(g, at); }, appended), written);
    EXPECT_EQ(appended, written.empty() ? 0 : 1);
  }
}

// An arc with a vanishing flatness is the one place where the appender keeps what the command
// drops: it stores the flatness 1, and the stored arc is written as the command writes that.
TEST(Rules, AppendedFlatArcIsStoredAsAFullOne) {
  // Zero and the largest double within the tolerance in either sign, which shows that the
  // magnitude decides and not the sign. These cases cannot be rows of the table above, because the
  // table demands that the command and the appender agree.
  for (double h : {0.0, kBelow, -kBelow}) {
    SCOPED_TRACE(h);
    TJGdata direct;
    direct.S_Init();
    direct.S_Arc(0, 0, 5, 0, 90, h, 0);
    // The command's half of the difference: radius 5 is valid, so the flatness alone makes it
    // write nothing.
    EXPECT_TRUE(OutputLines(direct).empty());
    std::int32_t appended = 0;
    // The replacement is exactly 1 whatever the sign of h, so -kBelow comes back as "1" and not
    // "-1". Compare the table's flatness -1, which is large enough to be kept with its sign.
    EXPECT_EQ(AppendAndEmit([&](TJGdata& g) { g.A_Arc(0, 0, 5, 0, 90, h, 0); }, appended),
              (Lines{u"ci 0 0 5 0 90 1 0"}));
    EXPECT_EQ(appended, 1);
  }
}

// --- attributes ----------------------------------------------------------------------------------

// The host's current values the normalisations fall back to.
void HostDefaults(TJGdata& g) {
  // Each value is chosen so that a fallback can be recognised in the result: a width of 7 can come
  // only from here when -1 was passed, and the sizes 3.5, 4.5 and 0.25 differ from the arguments
  // of the rows that fall back to them. Changing one means changing the expected values in the
  // rows.
  g.WidF = true;
  g.CurCol = 3;
  g.CurLtp = 2;
  g.CurWid = 7;
  g.CurFont = u"<host>";
  g.CurMjs = 4;
  g.CurMjsW = 3.5;
  g.CurMjsH = 4.5;
  g.CurMjsD = 0.25;
  g.CurMjsC = 6;
}

// One attribute value sent through the command and through the setter, each on a store of its own.
// Both must end with the same normalised value, so a single check serves the two.
struct AttrRow {
  std::string name;
  std::function<void(TJGdata&)> setup;  // more of the host's state, or nothing
  std::function<void(TJGdata&)> command;
  std::function<void(TJGdata&)> setter;
  std::function<void(TJGdata&)> check;  // the value both leave in the output state
  // Does nothing unless a row replaces it, which lets the row builders leave it out of their
  // initialisers.
  std::function<void(TJGdata&)> setterAlso = [](TJGdata&) {};  // what only the setter stores
};

// Both stores start from the same host state. The command must write one line, the setter none,
// and the stored value must be the same in either case. The state is read through the probe, so
// the test sees the normalised value itself and not just its written form.
TEST(Rules, EverySetterStoresWhatItsAttributeCommandWrites) {
  auto none = [](TJGdata&) {};
  // The factories capture the expected value by copy, since the returned check runs long after the
  // factory's argument has gone.
  auto wid = [](std::int32_t v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_Wid(g), v); }; };
  auto mbs = [](std::int32_t v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), v); }; };
  auto font = [](std::u16string v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_Font(g), v); }; };
  auto solid = [](std::int32_t v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_SlCol(g), v); }; };
  auto col = [](std::int32_t v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_Col(g), v); }; };
  auto pcol = [](std::int32_t v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_PtCol(g), v); }; };
  auto ltp = [](std::int32_t v) { return [v](TJGdata& g) { EXPECT_EQ(P::w_Ltp(g), v); }; };
  // Looks at the type number only; for a numbered type the row makes no claim about the sizes and
  // colour left in the state.
  auto type = [](std::int32_t m) { return [m](TJGdata& g) { EXPECT_EQ(P::w_Mjs(g), m); }; };
  // Type 0 stands for a free size, where width, height, depth and colour carry the meaning, so all
  // of them are compared along with the number.
  auto freeType = [](double w, double h, double d, std::int32_t c) {
    return [=](TJGdata& g) {
      EXPECT_EQ(P::w_Mjs(g), 0);
      EXPECT_EQ(P::w_MjsW(g), w);
      EXPECT_EQ(P::w_MjsH(g), h);
      EXPECT_EQ(P::w_MjsD(g), d);
      EXPECT_EQ(P::w_MjsC(g), c);
    };
  };
  // The host's width is a parameter here because the fallback is itself range-checked: -1 with a
  // host width of 40000 ends as 0, not 40000, while -1 with 7 gives 7.
  auto widRow = [&](std::string name, std::int32_t arg, std::int32_t curWid, std::int32_t v) {
    return AttrRow{std::move(name), [curWid](TJGdata& g) { g.CurWid = curWid; },
                   [arg](TJGdata& g) { g.S_Wid(arg); }, [arg](TJGdata& g) { g.A_Wid(arg); },
                   wid(v)};
  };
  // Values 0 to 8 are in range; the rows for 9 and -1 pin that anything just outside becomes 0 and
  // does not stick at the nearest limit.
  auto mbsRow = [&](std::int32_t arg, std::int32_t v) {
    return AttrRow{"cc " + std::to_string(arg), none, [arg](TJGdata& g) { g.S_Mbs(arg); },
                   [arg](TJGdata& g) { g.A_Mbs(arg); }, mbs(v)};
  };
  // Only the empty name and exactly "<>" mean the host's font. "< >" and "<x>" are ordinary names
  // and must come through unchanged, so the test must not be loosened to a check of the brackets.
  auto fontRow = [&](std::u16string arg, std::u16string v) {
    return AttrRow{"font", none, [arg](TJGdata& g) { g.S_Font(arg); },
                   [arg](TJGdata& g) { g.A_Font(arg); }, font(v)};
  };
  // Accepts 0 to 0xFFFFFF; a value outside, such as 0x1000000 or -1, becomes 0 as a whole instead
  // of being masked.
  auto sColRow = [&](std::int32_t arg, std::int32_t v) {
    return AttrRow{"solid colour " + std::to_string(arg), none,
                   [arg](TJGdata& g) { g.S_SCol(arg); }, [arg](TJGdata& g) { g.A_SCol(arg); },
                   solid(v)};
  };
  // Packs red + green * 256 + blue * 65536. A component outside 0 to 255 counts as 0 by itself and
  // leaves the others alone: (256, 1, 2) gives 0 + 256 + 131072 = 131328.
  auto rgbRow = [&](std::int32_t r, std::int32_t gr, std::int32_t b, std::int32_t v) {
    return AttrRow{"rgb " + std::to_string(r) + " " + std::to_string(gr) + " " + std::to_string(b),
                   none, [=](TJGdata& g) { g.S_SColRGB(r, gr, b); },
                   [=](TJGdata& g) { g.A_SColRGB(r, gr, b); }, solid(v)};
  };
  // Mode 0 stores the number as given. In mode 1, 0 means the host's colour, 9 stays 9, and from
  // 10 on 91 is added, so 10 becomes 101 and 25 becomes 116.
  auto colRow = [&](std::int32_t arg, std::int32_t mode, std::int32_t v) {
    return AttrRow{"colour " + std::to_string(arg) + " mode " + std::to_string(mode), none,
                   [=](TJGdata& g) { g.S_Col(arg, mode); }, [=](TJGdata& g) { g.A_Col(arg, mode); },
                   col(v)};
  };
  // Follows the same mode 1 mapping as the line colour: -4 falls back to the host's 3, and 11
  // becomes 11 + 91 = 102.
  auto pColRow = [&](std::int32_t arg, std::int32_t mode, std::int32_t v) {
    return AttrRow{"point colour " + std::to_string(arg) + " mode " + std::to_string(mode), none,
                   [=](TJGdata& g) { g.S_PCol(arg, mode); },
                   [=](TJGdata& g) { g.A_PCol(arg, mode); }, pcol(v)};
  };
  // In mode 1 the shift has two steps: 10 to 18 move up by 1, giving 11 to 19, and 19 moves up by
  // 12 to 31. Below that, 9 is unchanged and 0 takes the host's type 2. Mode 0 keeps 19 as 19.
  auto ltpRow = [&](std::int32_t arg, std::int32_t mode, std::int32_t v) {
    return AttrRow{"line type " + std::to_string(arg) + " mode " + std::to_string(mode), none,
                   [=](TJGdata& g) { g.S_Ltp(arg, mode); }, [=](TJGdata& g) { g.A_Ltp(arg, mode); },
                   ltp(v)};
  };
  // The mode applies to the colour argument and not to the type: a free size with colour 10 stores
  // 10 in mode 0 but 101 in mode 1.
  auto mjsRow = [&](std::string name, std::function<void(TJGdata&)> setup, std::int32_t m, double w,
                    double h, double d, std::int32_t c, std::int32_t mode,
                    std::function<void(TJGdata&)> check) {
    return AttrRow{std::move(name), std::move(setup),
                   [=](TJGdata& g) { g.S_Mjs(m, w, h, d, c, mode); },
                   [=](TJGdata& g) { g.A_Mjs(m, w, h, d, c, mode); }, std::move(check)};
  };
  // Pins the overflow of the colour shift: 2147483647 + 91 wraps round in 32 bits to -2147483558.
  // The expected value is worked out in 64 bits, so the test itself does not overflow.
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Limits come in pairs, one value inside and one outside, as with width 30000 and 30001. The two
  // out-of-range text types both go to the host's type but end differently: 11 meets type 4 and
  // takes only the number, while -1 meets type 0 and takes the host's sizes and colour in place of
  // the arguments.
  const std::vector<AttrRow> rows = {
      widRow("width -1 is the host's", -1, 7, 7),
      widRow("width -1, host's out of range", -1, 40000, 0),
      widRow("width 30000", 30000, 7, 30000),
      widRow("width 30001", 30001, 7, 0),
      widRow("width -2", -2, 7, 0),
      widRow("width 0", 0, 7, 0),
      mbsRow(0, 0),
      mbsRow(8, 8),
      mbsRow(9, 0),
      mbsRow(-1, 0),
      fontRow(u"", u"<host>"),
      fontRow(u"<>", u"<host>"),
      fontRow(u"< >", u"< >"),
      fontRow(u"<x>", u"<x>"),
      sColRow(0, 0),
      sColRow(0xFFFFFF, 0xFFFFFF),
      sColRow(0x1000000, 0),
      sColRow(-1, 0),
      rgbRow(255, 255, 255, 0xFFFFFF),
      rgbRow(256, 1, 2, 1 * 256 + 2 * 65536),
      rgbRow(-1, 2, 3, 2 * 256 + 3 * 65536),
      rgbRow(1, 2, 256, 1 + 2 * 256),
      colRow(0, 1, 3),
      colRow(9, 1, 9),
      colRow(10, 1, 101),
      colRow(25, 1, 116),
      colRow(kMax, 1, kMax + std::int64_t{91} - (std::int64_t{1} << 32)),
      colRow(0, 0, 0),
      colRow(25, 0, 25),
      pColRow(-4, 1, 3),
      pColRow(11, 1, 102),
      ltpRow(0, 1, 2),
      ltpRow(9, 1, 9),
      ltpRow(10, 1, 11),
      ltpRow(18, 1, 19),
      ltpRow(19, 1, 31),
      ltpRow(19, 0, 19),
      mjsRow("type 3", none, 3, 1, 1, 0, 4, 0, type(3)),
      mjsRow("free size", none, 0, 5, 5, 0.5, 4, 0, freeType(5, 5, 0.5, 4)),
      mjsRow("free size, colour mode 1", none, 0, 5, 5, 0.5, 10, 1, freeType(5, 5, 0.5, 101)),
      mjsRow("type 10", none, 10, 1, 1, 0, 4, 0, type(10)),
      [&] {
        // The setter keeps the given sizes and colour for a later switch to a free size.
        AttrRow r =
            mjsRow("type 11 is the host's numbered type", none, 11, 1.5, 2.5, 0.5, 5, 0, type(4));
        // The type resolves to the host's 4, yet the passed 1.5, 2.5, 0.5 and colour 5 are stored
        // and not the host's 3.5, 4.5, 0.25 and 6. It is asserted for the setter alone, since the
        // row makes no claim about these fields after the command.
        r.setterAlso = [](TJGdata& g) {
          EXPECT_EQ(P::w_MjsW(g), 1.5);
          EXPECT_EQ(P::w_MjsH(g), 2.5);
          EXPECT_EQ(P::w_MjsD(g), 0.5);
          EXPECT_EQ(P::w_MjsC(g), 5);
        };
        return r;
      }(),
      mjsRow(
          "type -1 is the host's free size", [](TJGdata& g) { g.CurMjs = 0; }, -1, 1, 1, 0, 4, 0,
          freeType(3.5, 4.5, 0.25, 6)),
  };
  for (const AttrRow& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata command, setter;
    for (TJGdata* g : {&command, &setter}) {
      // The common defaults go in first so that the row's setup can replace one of them, for
      // example the width 40000 in place of 7 or type 0 in place of 4.
      HostDefaults(*g);
      r.setup(*g);
      g->S_Init();
    }
    r.command(command);
    // This holds for the default-looking values too: width 0 right after S_Init still produces its
    // line, so the initial state must not compare equal to any real value.
    EXPECT_EQ(command.t_MemN, 1);  // the first command of a family is always written
    r.check(command);
    r.setter(setter);
    // A setter changes only the state that later appends take their attributes from; writing a
    // line here would put attributes into the output without an entity.
    EXPECT_EQ(setter.t_MemN, 0);
    r.check(setter);
    r.setterAlso(setter);
  }
}

// The five flags: the command's lines and the setter's bits agree, flag 5 superseding flag 4.
TEST(Rules, FlagsCommandAndSetterAgree) {
  // Gives the bits the setter is expected to keep for an input, along with the lines the command
  // is expected to write for the same input.
  struct Row {
    std::int32_t att, bits;
    Lines lines;
  };
  // Bits 1, 2, 4, 8 and 16 stand for z1 to z5, and higher bits are dropped. For 255 the low five
  // bits are 31; flag 5 is set, so the 8 of flag 4 goes, leaving 23 and the lines z1, z2, z3, z5.
  // For 7 | 32 = 39 only 7 remains.
  const Row rows[] = {
      {0, 0, {}},
      {8, 8, {u"z4"}},
      {24, 16, {u"z5"}},
      {31, 23, {u"z1", u"z2", u"z3", u"z5"}},
      {255, 23, {u"z1", u"z2", u"z3", u"z5"}},
      {7 | 32, 7, {u"z1", u"z2", u"z3"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.att);
    TJGdata command, setter;
    command.S_Attr(r.att);
    EXPECT_EQ(OutputLines(command), r.lines);
    setter.A_Attr(r.att);
    EXPECT_EQ(P::w_Attr(setter), r.bits);
    // The buffer has to be emptied between the two calls, otherwise the second comparison would
    // see the first call's lines as well.
    command.StopJwwGaibu();
    // Feeds the setter's reduced bits back to the command: 31 was stored as 23, and 23 must write
    // the same four lines. This shows that the reduction loses nothing the command would have
    // written.
    command.S_Attr(P::w_Attr(setter));
    EXPECT_EQ(OutputLines(command), r.lines);
  }
}

}  // namespace
