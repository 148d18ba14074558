// Re-emission of the stored drawing: the commands of each kind, suppression across entities, the
// overrides, bad drawing-order entries, the Escape key and the curve blocks of S_EntAllp.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"
#include "util/MyFunc.h"

namespace {

using Lines = std::vector<std::u16string>;
using P = TJGdataProbe;

// The font command expected for texts that a test stores without choosing a font.
const std::u16string kFontLine = u"cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// Takes the values in the order group, layer, colour, line type, width, flags; the record's first
// member is left 0. All are of one integer type, so swapped arguments would still compile.
TJwwEntAttr Attr(std::int32_t lgrp, std::int32_t lay, std::int32_t col, std::int32_t ltp,
                 std::int32_t wid, std::int32_t attr) {
  return TJwwEntAttr{0, lgrp, lay, col, ltp, wid, attr};
}

// Installs an Escape probe for one test and restores the platform's afterwards.
class EscapeProbe {
 public:
  // The key reads as down from poll number `firstDown` (1-based) on; 0 never.
  explicit EscapeProbe(int firstDown) {
    // The lambda holds this object's address, so the object must stay where it was built until its
    // destructor removes the probe. Tests declare it before the drawing is emitted.
    SetEscapeProbe([this, firstDown] {
      ++polls;
      // Once reached, the key stays down for all later polls, as if held.
      return firstDown != 0 && polls >= firstDown;
    });
  }
  ~EscapeProbe() { SetEscapeProbe({}); }
  int polls = 0;
};

// The defaults keep what is stored: -1 for group, layer, colour, line type, width, text colour and
// cc, in that order, and 0 for the RGB value that only matters when the colour is overridden with
// 10. S_Init comes first, so the result holds this walk alone and every attribute is written anew.
Lines EmitAll(TJGdata& g, std::int32_t a1 = -1, std::int32_t a2 = -1, std::int32_t a3 = -1,
              std::int32_t a4 = -1, std::int32_t a5 = -1, std::int32_t a6 = -1,
              std::int32_t a7 = -1, std::int32_t a8 = 0) {
  g.S_Init();
  g.S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8);
  return OutputLines(g);
}

// The same walk with curves written as blocks, and with nothing overridden.
Lines EmitAllp(TJGdata& g) {
  g.S_Init();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  return OutputLines(g);
}

// --- the commands of each kind -------------------------------------------------------------------

TEST(Emit, EachKindWritesItsAttributeCommandsThenItsEntity) {
  // Each attribute gets a different number, so a command that took its value from the wrong member
  // would show.
  const TJwwEntAttr at = Attr(2, 3, 4, 5, 6, 1);
  struct Row {
    const char* name;
    std::function<void(TJGdata&)> append;
    Lines expected;  // the closing "lg0", "ly0" follow
  };
  // The rows differ in which attributes reach the output. Points use pn and have no line type.
  // Solids have no line type either, and width 6, though stored for each of them, is expected only
  // from the 2-point solid and the circular solid E. Flags come last, directly before the entity
  // or, for a dimension, before its msg.
  const std::vector<Row> rows = {
      {"line",
       [&](TJGdata& g) { g.A_Line(at, 0, 0, 1, 1); },
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"z1", u"0 0 1 1"}},
      {"circle",
       [&](TJGdata& g) { g.A_Circle(at, 0, 0, 1); },
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"z1", u"ci 0 0 1"}},
      {"arc",
       [&](TJGdata& g) { g.A_Arc(at, 0, 0, 1, 0, 90, 0.5, 30); },
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"z1", u"ci 0 0 1 0 90 0.5 30"}},
      {"point: point colour, no line type",
       [&](TJGdata& g) { g.A_Ten(at, 7, 8); },
       {u"lg2", u"ly3", u"pn4", u"lw6", u"z1", u"pt 7 8"}},
      {"mark",
       [&](TJGdata& g) { g.A_Mark(at, 7, 8, 2, 45, -7); },
       {u"lg2", u"ly3", u"pn4", u"lw6", u"z1", u"pt 7 8 2 45 -7"}},
      {"text: colour in the text type, no pen",
       [&](TJGdata& g) { g.A_Text(at, 4, 0, 0, 1, 0, u" a"); },
       {u"lg2", u"ly3", u"cn1", u"cc0", kFontLine, u"z1", u"co 0 0 1 0 \" a"}},
      {"dimension: pen from its line, style from its text",
       [&](TJGdata& g) { g.A_Dim(at, 0, 0, 3, 4, 0, 1, 1, 0, u""); },
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"cn1", u"cc0", kFontLine, u"z1", u"msg",
        u"0 0 3 4", u"cs 0 1 1 0 \"5"}},
      {"2-point solid writes a width",
       [&](TJGdata& g) { g.A_Solid2(at, 0, 0, 1, 0); },
       {u"lg2", u"ly3", u"lc4", u"lw6", u"z1", u"sl 0 0 1 0"}},
      {"3-point solid",
       [&](TJGdata& g) { g.A_Solid3(at, 0, 0, 1, 0, 1, 1); },
       {u"lg2", u"ly3", u"lc4", u"z1", u"sl 0 0 1 0 1 1"}},
      {"4-point solid",
       [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
       {u"lg2", u"ly3", u"lc4", u"z1", u"sl 0 0 1 0 1 1 0 1"}},
      {"circular solid C",
       [&](TJGdata& g) { g.A_SolidC(at, 0, 0, 1, 2, 3, 4, 5, -1); },
       {u"lg2", u"ly3", u"lc4", u"z1", u"sc 0 0 1 2 3 4 5 -1"}},
      {"circular solid E writes a width",
       [&](TJGdata& g) { g.A_SolidD(at, 0, 0, 1, 2, 3, 4, 5, 100); },
       {u"lg2", u"ly3", u"lc4", u"lw6", u"z1", u"se 0 0 1 2 3 4 5 100"}},
      {"ring O",
       [&](TJGdata& g) { g.A_SolidO(at, 0, 0, 2, 1, 0, 0, 6, 1.5); },
       {u"lg2", u"ly3", u"lc4", u"z1", u"so 0 0 2 1 0 0 6 1.5"}},
      {"ring G",
       [&](TJGdata& g) { g.A_SolidG(at, 0, 0, 2, 1, 0, 0, 6, 1.5); },
       {u"lg2", u"ly3", u"lc4", u"z1", u"sg 0 0 2 1 0 0 6 1.5"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    // The rows expect lw6, so width output is switched on; the tests that append their entities
    // without setting this expect no lw command.
    g.WidF = true;
    r.append(g);
    Lines want = r.expected;
    // The entity left group 2 and layer 3 in force, so going back to the drawing's current group
    // and layer takes both commands.
    want.push_back(u"lg0");
    want.push_back(u"ly0");
    EXPECT_EQ(EmitAll(g), want);
  }
}

// With no entries the walk goes straight to its closing commands. Escape is down from the first
// poll on, so a single poll would be counted, and bz would be lost from the answer.
TEST(Emit, EmptyStoreWritesBzOnlyWhenReadAndNeverPolls) {
  for (bool zusun : {false, true}) {
    SCOPED_TRACE(zusun);
    EscapeProbe escape(1);
    TJGdata g;
    g.Zusun = zusun;
    // Groups and layers are written as one hexadecimal digit, which makes 10 an A.
    g.CurLGrp = 10;
    g.CurLay = 4;
    Lines want = {u"lgA", u"ly4"};
    // bz goes ahead of the closing commands.
    if (zusun) want.insert(want.begin(), u"bz");
    EXPECT_EQ(EmitAll(g), want);
    EXPECT_EQ(escape.polls, 0);
  }
}

// Follows the suppression of unchanged attributes through seven entities. The state is kept for
// each command separately: pn3 between the line and the circle doesn't bring lc3 back, and the
// circle needs only its new line type. Flags have no such memory and are written for each entity
// that has them.
TEST(Emit, RepeatedAttributesAreWrittenOnceAcrossEntities) {
  TJGdata g;
  g.Zusun = true;
  g.CurLGrp = 1;
  g.CurLay = 2;
  const TJwwEntAttr a = Attr(1, 2, 3, 1, 0, 0);
  g.A_Line(a, 0, 0, 1, 0);
  g.A_Line(a, 1, 0, 2, 0);                      // nothing repeats
  g.A_Ten(a, 5, 5);                             // the point colour is a family of its own
  g.A_Circle(Attr(1, 2, 3, 2, 0, 4), 0, 0, 1);  // only the line type changes; z3 every time
  g.A_Circle(Attr(1, 2, 3, 2, 0, 4), 0, 0, 2);
  g.A_Line(Attr(1, 7, 3, 2, 0, 0), 0, 0, 0, 1);  // a new layer alone
  g.A_Line(Attr(4, 7, 3, 2, 0, 0), 0, 0, 0, 2);  // a new group forces its layer again
  // The last pair goes back to current group 1 and layer 2, since the final line left group 4 and
  // layer 7 behind.
  EXPECT_EQ(EmitAll(g),
            (Lines{u"bz",  u"lg1",     u"ly2", u"lc3", u"lt1",      u"0 0 1 0", u"1 0 2 0",
                   u"pn3", u"pt 5 5",  u"lt2", u"z3",  u"ci 0 0 1", u"z3",      u"ci 0 0 2",
                   u"ly7", u"0 0 0 1", u"lg4", u"ly7", u"0 0 0 2",  u"lg1",     u"ly2"}));
}

// Without a new S_Init the second walk adds to the same buffer and still knows the attributes in
// force. Colour 2 and line type 1 are therefore not repeated, while lg3 is, because the first walk
// closed with lg0; the group command then brings ly0 along although the layer was 0 already.
TEST(Emit, SecondWalkAppendsAnotherCopyWithTheStateLeftByTheFirst) {
  TJGdata g;
  g.A_Line(Attr(3, 0, 2, 1, 0, 0), 0, 0, 1, 0);
  EmitAll(g);
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(OutputLines(g),
            (Lines{u"lg3", u"ly0", u"lc2", u"lt1", u"0 0 1 0", u"lg0", u"ly0",  // first walk
                   u"lg3", u"ly0", u"0 0 1 0", u"lg0", u"ly0"}));
}

// --- a drawing read from an exchange file --------------------------------------------------------

void Read(TJGdata& g, std::initializer_list<std::u16string_view> lines) {
  // Each line is read in the state left by the ones before it, so attribute commands must precede
  // the entities they apply to.
  for (std::u16string_view line : lines) g.ParseLine(line);
}

// A host file with a curve, a flagged dimension, a block insertion, a point and an RGB solid.
void ReadHostFile(TJGdata& g) {
  // Several commands are placed away from where they take effect. The text type and font come
  // before the first line but matter only to the dimension. The lines between pl and # form the
  // curve. The flag z1 stands before msg. The block insertion is there to be passed over by both
  // walks.
  Read(g, {u"lg2",
           u"ly3",
           u"lc1",
           u"lt1",
           u"lw0",
           u"bz",
           u"cn3",
           u"cn\"$\uFF2D\uFF33 \u660E\u671D",
           u"0 0 10 0",
           u"lc5",
           u"pl",
           u"0 0 1 0",
           u"1 0 1 1",
           u"#",
           u"ly4",
           u"ci 5 5 2",
           u"z1",
           u"msg",
           u"0 0 3 4",
           u"cs 0 -1 1 0 \"5",
           u"BL 0 0 blk",
           u"pn7",
           u"pt 1 1",
           u"lc10 255",
           u"sl 0 0 1 0 1 1"});
}

const std::u16string kReadFontLine = u"cn\"$\uFF2D\uFF33 \u660E\u671D";

TEST(EmitRead, HostFileIsWrittenBackInDrawingOrder) {
  TJGdata g;
  // The answer closes with ly3, the layer in force before bz was read; the later ly4 applies to
  // the entities after it but doesn't change the layer that is returned to. The group is 2
  // throughout, so no closing lg appears.
  ReadHostFile(g);
  // The dimension's flag was read before "msg" and travelled on its line; it is written again.
  EXPECT_EQ(EmitAll(g), (Lines{u"bz",
                               u"lg2",
                               u"ly3",
                               u"lc1",
                               u"lt1",
                               u"lw0",
                               u"0 0 10 0",
                               u"lc5",
                               u"0 0 1 0",
                               u"1 0 1 1",
                               u"ly4",
                               u"ci 5 5 2",
                               u"cn3",
                               u"cc0",
                               kReadFontLine,
                               u"z1",
                               u"msg",
                               u"0 0 3 4",
                               u"cs 0 -1 1 0 \"5",
                               u"pn7",
                               u"pt 1 1",
                               u"lc10 255",
                               u"sl 0 0 1 0 1 1",
                               u"ly3"}));
}

// The curve's two lines leave their place and follow everything else. The circle therefore has to
// bring lc5 itself, which the plain walk had already written for the curve. By the time the curve
// comes, layer 4 and colour 10 are in force, so ly3 and lc5 are written again before pl. Layer 3
// is also the closing layer, so nothing follows the final #.
TEST(EmitRead, HostFileWithItsCurveAsABlock) {
  TJGdata g;
  ReadHostFile(g);
  EXPECT_EQ(EmitAllp(g), (Lines{u"bz",
                                u"lg2",
                                u"ly3",
                                u"lc1",
                                u"lt1",
                                u"lw0",
                                u"0 0 10 0",
                                u"ly4",
                                u"lc5",
                                u"ci 5 5 2",
                                u"cn3",
                                u"cc0",
                                kReadFontLine,
                                u"z1",
                                u"msg",
                                u"0 0 3 4",
                                u"cs 0 -1 1 0 \"5",
                                u"pn7",
                                u"pt 1 1",
                                u"lc10 255",
                                u"sl 0 0 1 0 1 1",
                                u"ly3",
                                u"lc5",
                                u"pl",
                                u"0 0 1 0",
                                u"1 0 1 1",
                                u"#"}));
}

// --- overrides -----------------------------------------------------------------------------------

TEST(Emit, OverridesOfLayerColourTypeAndWidth) {
  // Group and layer overrides count only from 0 to 15; 16 and -5 leave the stored values. Colour
  // and line type are kept at -1, and other values go out as given, even -2 or 10. The width still
  // passes through the width command's own normalising, which turns 40000 into 0.
  struct Row {
    const char* name;
    std::int32_t a1, a2, a3, a4, a5;
    Lines expected;
  };
  // A line and a point stored in group 2, layer 3, colour 4, type 5, width 6.
  const Row rows[] = {
      {"all kept",
       -1,
       -1,
       -1,
       -1,
       -1,
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"0 0 1 0", u"pn4", u"pt 1 1"}},
      {"group and layer 0",
       0,
       0,
       -1,
       -1,
       -1,
       {u"lg0", u"ly0", u"lc4", u"lt5", u"lw6", u"0 0 1 0", u"pn4", u"pt 1 1"}},
      {"group 16 and layer -5 keep",
       16,
       -5,
       -1,
       -1,
       -1,
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"0 0 1 0", u"pn4", u"pt 1 1"}},
      {"group 15 and layer 15",
       15,
       15,
       -1,
       -1,
       -1,
       {u"lgF", u"lyF", u"lc4", u"lt5", u"lw6", u"0 0 1 0", u"pn4", u"pt 1 1"}},
      {"colour reaches lines and points",
       -1,
       -1,
       7,
       -1,
       -1,
       {u"lg2", u"ly3", u"lc7", u"lt5", u"lw6", u"0 0 1 0", u"pn7", u"pt 1 1"}},
      {"colour -2 is passed on, unmapped",
       -1,
       -1,
       -2,
       -1,
       -1,
       {u"lg2", u"ly3", u"lc-2", u"lt5", u"lw6", u"0 0 1 0", u"pn-2", u"pt 1 1"}},
      {"line type 10 unmapped; points have none",
       -1,
       -1,
       -1,
       10,
       -1,
       {u"lg2", u"ly3", u"lc4", u"lt10", u"lw6", u"0 0 1 0", u"pn4", u"pt 1 1"}},
      {"width, normalised by the width command",
       -1,
       -1,
       -1,
       -1,
       40000,
       {u"lg2", u"ly3", u"lc4", u"lt5", u"lw0", u"0 0 1 0", u"pn4", u"pt 1 1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    g.WidF = true;
    // The current group and layer equal the stored ones, so rows that override neither expect no
    // closing commands.
    g.CurLGrp = 2;
    g.CurLay = 3;
    const TJwwEntAttr at = Attr(2, 3, 4, 5, 6, 0);
    // The line and the point share one attribute record, so each row shows which overrides reach a
    // pen colour, a point colour or both.
    g.A_Line(at, 0, 0, 1, 0);
    g.A_Ten(at, 1, 1);
    Lines want = r.expected;
    // The closing commands write only where the override left another group or layer.
    if (r.a1 >= 0 && r.a1 <= 15 && r.a1 != 2) want.push_back(u"lg2");
    // The layer is written again after a change of group even where no layer override was given.
    // With group 0 and layer 0, for example, the answer ends in lg2, ly3.
    if ((r.a1 >= 0 && r.a1 <= 15 && r.a1 != 2) || (r.a2 >= 0 && r.a2 <= 15 && r.a2 != 3))
      want.push_back(u"ly3");
    EXPECT_EQ(EmitAll(g, r.a1, r.a2, r.a3, r.a4, r.a5), want);
  }
}

// The RGB value goes with colour 10 only. The first solid writes its stored 255, while the 99
// stored beside colour 3 doesn't show. An override of 10 replaces both RGB values with a8, and the
// second solid then repeats nothing; an a8 of -7 becomes 0. An override of 3 ignores a8.
TEST(Emit, SolidColourFromTheStoreOrTheOverride) {
  struct Row {
    const char* name;
    std::int32_t a3, a8;
    Lines expected;
  };
  // A solid stored with colour 10 and RGB 255, then one with colour 3 and RGB 99.
  const Row rows[] = {
      {"kept: stored RGB, then stored colour",
       -1,
       0,
       {u"lc10 255", u"sl 0 0 1 0 1 1", u"lc3", u"sl 0 0 2 0 2 2"}},
      {"10 selects a8 for every solid",
       10,
       65280,
       {u"lc10 65280", u"sl 0 0 1 0 1 1", u"sl 0 0 2 0 2 2"}},
      {"10 with a8 out of range", 10, -7, {u"lc10 0", u"sl 0 0 1 0 1 1", u"sl 0 0 2 0 2 2"}},
      {"any other colour for every solid",
       3,
       65280,
       {u"lc3", u"sl 0 0 1 0 1 1", u"sl 0 0 2 0 2 2"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    // The RGB value is set before the solid is appended, because the solid takes the one current
    // at that moment.
    g.A_SCol(255);
    g.A_Solid3(Attr(0, 0, 10, 1, 0, 0), 0, 0, 1, 0, 1, 1);
    g.A_SCol(99);
    g.A_Solid3(Attr(0, 0, 3, 1, 0, 0), 0, 0, 2, 0, 2, 2);
    // Only these two precede the colour: solids have no line type, and layer 0 of group 0 is also
    // where the drawing closes.
    Lines want = {u"lg0", u"ly0"};
    want.insert(want.end(), r.expected.begin(), r.expected.end());
    EXPECT_EQ(EmitAll(g, -1, -1, r.a3, -1, -1, -1, -1, r.a8), want);
  }
}

// Text colour and cc have overrides of their own, a6 and a7, apart from the line colour in a3.
// Since a numbered text type carries its own colour, changing only the colour needs type 0 with
// the sizes spelled out: 1.5, 2.5 and 0.5 from type 3, then 5 in place of the stored 6. A cc
// override of 9 comes out as 0.
TEST(Emit, TextColourOverrideWritesAFreeSizeTextAndCcOverride) {
  struct Row {
    const char* name;
    std::int32_t a3, a6, a7;
    Lines style;  // the text-type and cc lines of the text, and of the dimension text after it
  };
  const Row rows[] = {
      {"kept: stored type 3 and its cc", -1, -1, -1, {u"cn3", u"cc2"}},
      {"colour 5 gives type 0 with the stored sizes", -1, 5, -1, {u"cn0 1.5 2.5 0.5 5", u"cc2"}},
      {"cc override, normalised", -1, -1, 9, {u"cn3", u"cc0"}},
      {"line colour does not reach texts", 7, -1, 4, {u"cn3", u"cc4"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    // The sizes and colour of type 3 are filled in before the type is chosen and the texts are
    // appended; cn0 must later repeat exactly these sizes.
    g.Mojisyu[3] = TJwwMojisyu{1.5, 2.5, 0.5, 6};
    g.A_Mjs(3, 0, 0, 0, 1, 0);
    // Sets the cc value that the following text and dimension are stored with.
    g.A_Mbs(2);
    g.A_Text(0, 0, 0, 1, 0, u"t");
    g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"d");
    // The dimension's line has a pen, so the colour override in a3 does reach it; without one it
    // has the default colour 1.
    const std::u16string lc = r.a3 == -1 ? u"lc1" : u"lc7";
    Lines want = {u"lg0", u"ly0"};
    want.insert(want.end(), r.style.begin(), r.style.end());
    // The pen commands come after the text because only the dimension needs them.
    want.insert(want.end(), {kFontLine, u"ch 0 0 1 0 \"t", lc, u"lt1"});
    // The dimension repeats no text style: its values equal the text's.
    want.insert(want.end(), {u"msg", u"0 0 1 0", u"cs 0 0 1 0 \"d"});
    EXPECT_EQ(EmitAll(g, -1, -1, r.a3, -1, -1, r.a6, r.a7), want);
  }
}

// --- bad drawing-order entries -------------------------------------------------------------------

TEST(Emit, EntriesNamingNoValidRecordAreSkipped) {
  // Each spoils the drawing order between two lines and a point. The tables are longer than their
  // counts (zeroed records up to 1000), so an entry read past the count would write "lc0".
  const std::vector<std::function<void(TJGdata&)>> spoils = {
      [](TJGdata& g) { P::AddEntNo(g, 8, 0); },  // block insertion
      [](TJGdata& g) { P::AddEntNo(g, 0, 0); },
      [](TJGdata& g) { P::AddEntNo(g, 16, 0); },
      [](TJGdata& g) { P::AddEntNo(g, -1, 0); },
      [](TJGdata& g) { P::AddEntNo(g, 1, 2); },   // index = count
      [](TJGdata& g) { P::AddEntNo(g, 1, -1); },  // negative index
      [](TJGdata& g) { P::AddEntNo(g, 7, 0); },   // empty table
      [](TJGdata& g) {
        // Tries each kind number from 1 to 15 with an index far beyond its table, so every kind's
        // index check is exercised, not just that of lines.
        for (std::int32_t k = 1; k <= 15; ++k) P::AddEntNo(g, k, 1 << 30);
      },
      [](TJGdata& g) {
        g.EntCircN = 5000;  // a count beyond the table's length
        P::AddEntNo(g, 2, 4000);
      },
  };
  // Runs one row more than there are functions; the extra one damages the entry count itself. Both
  // walks are tried, and as no line has a curve number they must give the same answer.
  for (std::size_t row = 0; row <= spoils.size(); ++row) {
    for (bool curves : {false, true}) {
      SCOPED_TRACE(testing::Message() << "row " << row << (curves ? " with curves" : ""));
      TJGdata g;
      g.A_Line(0, 0, 1, 0);
      g.A_Line(0, 0, 2, 0);
      if (row < spoils.size()) spoils[row](g);
      // The point follows the bad entry, so its appearance in the answer shows that the walk
      // skipped the entry and went on.
      g.A_Ten(0, 0);
      // Done after the last append, so the drawing is complete and only the count overstates the
      // length of the order list, by ten.
      if (row == spoils.size()) g.EntN = static_cast<std::int32_t>(g.EntNo.size()) + 10;
      g.S_Init();
      if (curves) {
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
      } else {
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
      }
      EXPECT_EQ(OutputLines(g),
                (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"0 0 2 0", u"pn1", u"pt 0 0"}));
    }
  }
}

// --- Escape --------------------------------------------------------------------------------------

TEST(Emit, EscapeAtTheFirstPollLeavesOnlyTheClosingCommands) {
  // Down at the first poll, which comes at entry 0 before any entity is written.
  EscapeProbe escape(1);
  TJGdata g;
  g.CurLGrp = 0;
  g.CurLay = 0;
  g.Zusun = true;
  g.A_Line(0, 0, 1, 0);
  g.S_Init();
  // Puts a line in the buffer ahead of the walk. It must be gone afterwards, as must the bz that
  // Zusun asks for: Escape empties the whole buffer, not just what the walk added.
  g.SendMem(u"hd");
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(OutputLines(g), (Lines{u"lg0", u"ly0"}));  // forced by S_Init, so never suppressed
  EXPECT_EQ(escape.polls, 1);
}

// Here the walk has already written entities when Escape is seen. Their output is dropped, but the
// attribute state they set stays, so the closing commands are suppressed if they match group 0 and
// layer 0. That is why the first row expects an empty answer, unlike Escape at the first poll.
TEST(Emit, EscapeLaterPollsEveryHundredEntriesAndEmptiesTheBuffer) {
  struct Row {
    const char* name;
    std::int32_t curLGrp;
    int firstDown;
    Lines expected;
    int polls;
  };
  const Row rows[] = {
      {"closing commands suppressed: nothing left", 0, 3, {}, 3},
      {"closing group differs: group and its layer", 1, 3, {u"lg1", u"ly0"}, 3},
      {"never pressed: polled at 0, 100, 200", 0, 0, {}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EscapeProbe escape(r.firstDown);
    TJGdata g;
    g.CurLGrp = r.curLGrp;
    // 250 entries put polls at 0, 100 and 200, so a key that goes down at the third poll is
    // noticed with 200 lines written.
    for (int i = 0; i < 250; ++i) g.A_Line(0, 0, 1, i + 1);
    const Lines got = EmitAll(g);
    EXPECT_EQ(escape.polls, r.polls);
    if (r.firstDown != 0) {
      EXPECT_EQ(got, r.expected);
    } else {
      // Four opening commands, lg0, ly0, lc1 and lt1, then one line for each entity: 254 in all
      // when the closing commands are suppressed.
      EXPECT_EQ(got.size(), 4u + 250u + (r.curLGrp != 0 ? 2u : 0u));
    }
  }
}

// The polls fall on entries 0, 100, 200, ... exactly: with the key down from the third poll on, a
// drawing of 199 entries is written whole (two polls; polling every 99 entries would poll a third
// time at 198 and give the empty answer) and one of 201 entries is abandoned (three polls, the last
// at 200; polling every 101 entries would poll only at 0 and 101 and write it whole).
TEST(Emit, EscapeIsPolledAtEveryHundredthEntryExactly) {
  // The row of 200 is the boundary: its entries are numbered 0 to 199, so entry 200 doesn't exist
  // and the third poll never comes.
  const struct {
    int entries;
    int polls;
    bool abandoned;
  } rows[] = {{199, 2, false}, {200, 2, false}, {201, 3, true}};
  for (const auto& r : rows) {
    for (const bool curves : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << r.entries << " entries, " << (curves ? "S_EntAllp" : "S_EntAll"));
      EscapeProbe escape(3);
      TJGdata g;
      // The end point's y is the entry's number plus one, which lets the check below recognise the
      // last entity.
      for (int i = 0; i < r.entries; ++i) g.A_Line(0, 0, 1, i + 1);
      const Lines got = curves ? EmitAllp(g) : EmitAll(g);
      EXPECT_EQ(escape.polls, r.polls);
      if (r.abandoned) {
        EXPECT_EQ(got, Lines{});  // the closing commands repeat the state S_Init forced
      } else {
        // ASSERT rather than EXPECT, because back() below needs a list that isn't empty.
        ASSERT_EQ(got.size(), 4u + static_cast<std::size_t>(r.entries));
        // With 199 entries the last line must be "0 0 1 199", so no closing command follows and no
        // entry is missing at the end.
        EXPECT_EQ(got.back(), u"0 0 1 " + IntToText(r.entries));
      }
    }
  }
}

TEST(Emit, EscapeInTheCurvePassEmptiesTheBufferToo) {
  EscapeProbe escape(2);  // the first pass polls once; the second poll is for curve 1
  TJGdata g;
  // Differs from the lines' layer 0, so the closing ly1 has to be written and shows that the walk
  // still closes properly after Escape. The group is 0 on both sides and stays suppressed.
  g.CurLay = 1;
  g.A_Line(0, 0, 1, 0);
  g.A_Line(0, 0, 2, 0);
  // Turns the second line into the only member of curve 1; the first stays outside and is written
  // in the first pass, then dropped with the rest of the buffer.
  g.EntLine[1].CrvNo = 1;
  EXPECT_EQ(EmitAllp(g), (Lines{u"ly1"}));
  EXPECT_EQ(escape.polls, 2);
}

// --- curve blocks --------------------------------------------------------------------------------

// Lines i = 0, 1, ... from (i, i) to (i + 1, i + 1) with the given curve numbers; a circle where
// the number is -1.
void FillCurves(TJGdata& g, const std::vector<std::int32_t>& curves) {
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const double d = static_cast<double>(i);
    if (curves[i] < 0) {
      g.A_Circle(d, d, 1);
    } else {
      g.A_Line(d, d, d + 1, d + 1);
      // The line just stored is found by the line count, not by i, because circles take no place
      // in the line table. With {2, -1, 1}, the line for i = 2 is EntLine[1].
      g.EntLine[static_cast<std::size_t>(g.EntLineN - 1)].CrvNo = curves[i];
    }
  }
}

// The first pass writes the circle and the line with curve number 0, which means no curve. Blocks
// then follow by curve number, not by first appearance: curve 1 with entries 2 and 5, then curve 2
// with entries 0 and 4. Attributes of a block's first member go before pl, those of later members
// inside.
TEST(EmitCurves, BlocksFollowEverythingElseInCurveOrder) {
  EscapeProbe escape(0);
  TJGdata g;
  FillCurves(g, {2, -1, 1, 0, 2, 1});
  // The colour change lasts beyond its block: curve 2 has to write lc1 again before its pl.
  g.EntLine[4].att.Col = 3;   // entry 5: a member whose colour differs, inside its block
  g.EntLine[3].att.Attr = 1;  // entry 4: flags come inside the block too
  EXPECT_EQ(EmitAllp(g),
            (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"ci 1 1 1", u"3 3 4 4",  // first pass
                   u"pl", u"2 2 3 3", u"lc3", u"5 5 6 6", u"#",              // curve 1
                   u"lc1", u"pl", u"0 0 1 1", u"z1", u"4 4 5 5", u"#"}));    // curve 2
  // One poll for the first pass of six entries, then one for each of the two curves.
  EXPECT_EQ(escape.polls, 1 + 2);
}

// A block opens at the first member and closes after the last, whatever becomes of the lines
// between. A line whose end points coincide is left out, yet pl and # remain, so a curve with one
// such member gives an empty block. Numbers 1 and 2 in the {3, 3} row have no members and give no
// block at all.
TEST(EmitCurves, SingleLineAndDegenerateMembersStillMakeABlock) {
  struct Row {
    const char* name;
    std::vector<std::int32_t> curves;
    std::function<void(TJGdata&)> spoil;
    Lines expected;  // after the attribute lines of the first member
  };
  const std::vector<Row> rows = {
      {"single-line curve", {1}, {}, {u"pl", u"0 0 1 1", u"#"}},
      {"degenerate single member",
       {1},
       [](TJGdata& g) { g.EntLine[0].x2 = g.EntLine[0].y2 = 0; },
       {u"pl", u"#"}},
      {"degenerate last member",
       {1, 1},
       [](TJGdata& g) { g.EntLine[1].x2 = g.EntLine[1].y2 = 1; },
       {u"pl", u"0 0 1 1", u"#"}},
      {"curve numbers without members write nothing",
       {3, 3},
       {},
       {u"pl", u"0 0 1 1", u"1 1 2 2", u"#"}},
      {"a bad order entry between members does not close the block",
       {1, 1, 1},
       [](TJGdata& g) {
         // Replaces the middle entry with a line index that doesn't exist, so the line from (1,1)
         // to (2,2) drops out and the outer two must still share one block.
         g.EntNo[1] = TJwwEntNo{1, 99};
       },
       {u"pl", u"0 0 1 1", u"2 2 3 3", u"#"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    FillCurves(g, r.curves);
    // Rows with an empty function leave the drawing as filled; calling it would throw.
    if (r.spoil) r.spoil(g);
    // Expected in every row, including the one whose only member is degenerate: that member's
    // attributes are still written although its line isn't.
    Lines want = {u"lg0", u"ly0", u"lc1", u"lt1"};
    want.insert(want.end(), r.expected.begin(), r.expected.end());
    EXPECT_EQ(EmitAllp(g), want);
  }
}

// The curve pass counts from 1 up to the highest number in use and polls at each step. A single
// line with number 3 therefore costs three polls, for 1, 2 and 3, on top of the one at entry 0.
TEST(EmitCurves, OnePollPerCurveNumberEvenWithoutMembers) {
  EscapeProbe escape(0);
  TJGdata g;
  FillCurves(g, {3});
  EmitAllp(g);
  EXPECT_EQ(escape.polls, 1 + 3);
}

// S_EntAll pays no attention to curve numbers: no pl or # appears, and the lines keep their places
// around the circle instead of being sorted by curve.
TEST(EmitCurves, PlainWalkWritesMembersAsPlainLinesInDrawingOrder) {
  TJGdata g;
  FillCurves(g, {2, -1, 1});
  EXPECT_EQ(EmitAll(g),
            (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 1", u"ci 1 1 1", u"2 2 3 3"}));
}

}  // namespace
