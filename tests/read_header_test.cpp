// Header, name and attribute records: drawing settings, the host's current attributes and the
// reading state they leave.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

using P = TJGdataProbe;

// The lines go to one store in the order given, so the group and layer left by one line act on the
// next.
void Read(TJGdata& g, std::initializer_list<std::u16string_view> lines) {
  for (std::u16string_view l : lines) g.ParseLine(l);
}

TEST(ReadHeader, DrawingSettings) {
  TJGdata g;
  Read(g, {u"file=C:\\dwg\\a b.jww", u"hk 12.5", u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
           u"hzs 420 297", u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
           u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1", u"hcc 1 2 3 4 5 6 7 8 9 $A", u"bz",
           u"hn -1 -2 3 4"});
  EXPECT_EQ(g.ZumenFile, u"C:\\dwg\\a b.jww");
  EXPECT_EQ(g.Jikukaku, 12.5);
  for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(g.LGrpScale[k], static_cast<double>(k + 1));
  EXPECT_EQ(g.ZumenXsize, 420.0);
  EXPECT_EQ(g.ZumenYsize, 297.0);
  // Text types are numbered from 1, so the first value of each record goes to entry 1 and not 0.
  // The tenth colour, $A, is read as hexadecimal and gives 10.
  for (std::size_t k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(g.Mojisyu[k].W, static_cast<double>(k));
    EXPECT_EQ(g.Mojisyu[k].H, static_cast<double>(k + 10));
    EXPECT_EQ(g.Mojisyu[k].C, static_cast<std::int32_t>(k));
  }
  EXPECT_EQ(g.Mojisyu[3].D, 0.3);
  EXPECT_TRUE(g.Zusun);
  EXPECT_EQ(g.AreaX1, -1.0);
  EXPECT_EQ(g.AreaY1, -2.0);
  EXPECT_EQ(g.AreaX2, 3.0);
  EXPECT_EQ(g.AreaY2, 4.0);
  // None of them touches the reading state.
  EXPECT_EQ(P::w_Col(g), 1);
  EXPECT_TRUE(P::w_FlgLGrp(g));
}

TEST(ReadHeader, ColourValues) {
  TJGdata g;
  g.ParseLine(u"hrgb 1 2 3 4 5 6 7");  // eight fields: too few, ignored
  EXPECT_EQ(g.RGB[1], 0);
  g.ParseLine(u"hrgb 11 12 13 14 15 16 17 x");
  EXPECT_EQ(g.RGB[1], 11);
  EXPECT_EQ(g.RGB[7], 17);
  EXPECT_EQ(g.RGB[8], 0);  // malformed
  EXPECT_EQ(g.RGB[9], 0);

  // More values than entries: the first 356 are kept, the rest dropped.
  std::u16string line = u"hrgb";
  // With the keyword, 399 values make exactly the 400 fields a split line can hold, so it is the
  // table and not the splitter that cuts the list. Value k is 1000 + k, so entry 356 must hold
  // 1356.
  for (int k = 1; k <= 399; ++k) {
    line += u' ';
    for (char ch : std::to_string(1000 + k)) line += static_cast<char16_t>(ch);
  }
  TJGdata h;
  h.Zusun = false;
  h.ParseLine(line);
  EXPECT_EQ(h.RGB[1], 1001);
  EXPECT_EQ(h.RGB[356], 1356);
  EXPECT_EQ(h.RGB[0], 0);
  EXPECT_FALSE(h.Zusun);
  EXPECT_EQ(h.AreaX1, 0.0);
}

// One character after the keyword is read as a hexadecimal digit of either case: 'lgF' and 'lgf'
// give 15, and 'lg12' stops after the 1. A missing or unusable character gives 0.
TEST(ReadHeader, LayerGroupAndLayerDigits) {
  const struct {
    std::u16string line;
    std::int32_t group;
  } cases[] = {
      {u"lg5", 5}, {u"lgF", 15}, {u"lgf", 15}, {u"lgG", 0}, {u"lg", 0}, {u"lg12", 1}, {u"lg-", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    TJGdata g;
    g.ParseLine(c.line);
    EXPECT_EQ(P::w_LGrp(g), c.group);
    EXPECT_EQ(g.CurLGrp, c.group);
    g.ParseLine(u"ly" + c.line.substr(2));
    EXPECT_EQ(P::w_Lay(g), c.group);
  }
}

// The Cur members keep the first value read of each kind while the reading state follows the
// latest. 'lg5' therefore fixes CurLGrp at 5, and the later 'lg3' moves only w_LGrp.
TEST(ReadHeader, FirstOccurrenceSetsTheCurrentAttributes) {
  TJGdata g;
  Read(g, {u"lg5 2", u"ly3 1", u"lc4", u"lt2", u"lw7", u"cn3", u"cn$", u"cn$Font A", u"lg3 1",
           u"ly9", u"lc6", u"lt5", u"lw8", u"cn4", u"cn$Font B"});
  EXPECT_EQ(g.CurLGrp, 5);
  EXPECT_EQ(g.CurLay, 3);
  EXPECT_EQ(g.CurCol, 4);
  EXPECT_EQ(g.CurLtp, 2);
  EXPECT_EQ(g.CurWid, 7);
  EXPECT_EQ(g.CurMjs, 3);
  EXPECT_EQ(g.CurFont, u"Font");  // the first non-empty name; "A" is a further field
  EXPECT_EQ(P::w_LGrp(g), 3);
  EXPECT_EQ(P::w_Lay(g), 9);
  EXPECT_EQ(P::w_Col(g), 6);
  EXPECT_EQ(P::w_Ltp(g), 5);
  EXPECT_EQ(P::w_Wid(g), 8);
  EXPECT_EQ(P::w_Mjs(g), 4);
  EXPECT_EQ(P::w_Font(g), u"Font");
  EXPECT_TRUE(g.WidF);
  EXPECT_EQ(g.LGrpStat[5], 2);
  EXPECT_EQ(g.LGrpStat[3], 1);
  // Layers of all groups share one table at group * 16 + layer. 'ly3 1' came while group 5 was in
  // force, so its 1 is at 83.
  EXPECT_EQ(g.LayStat[5 * 16 + 3], 1);
  EXPECT_FALSE(P::w_FlgLGrp(g));
  EXPECT_FALSE(P::w_FlgMjs(g));
  EXPECT_TRUE(P::w_FlgMbs(g));  // the reader uses only the first six flags
}

TEST(ReadHeader, NoLayerGroupRecordLeavesTheDefaults) {
  TJGdata g;
  Read(g, {u"ci 0 0 1", u"hk 3"});
  EXPECT_EQ(g.CurLGrp, 0);
  EXPECT_EQ(g.CurLay, 0);
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_FALSE(g.WidF);
  EXPECT_TRUE(g.CurFont.empty());
}

TEST(ReadHeader, ColourTenCarriesTheSolidColour) {
  TJGdata g;
  g.ParseLine(u"lc10 $FF8000");
  EXPECT_EQ(P::w_Col(g), 10);
  EXPECT_EQ(P::w_SlCol(g), 0xFF8000);
  g.ParseLine(u"lc10");
  EXPECT_EQ(P::w_SlCol(g), 0xFF8000);
  g.ParseLine(u"lc3 77");
  EXPECT_EQ(P::w_Col(g), 3);
  EXPECT_EQ(P::w_SlCol(g), 0xFF8000);
}

TEST(ReadHeader, TextTypeZeroCarriesFreeSizes) {
  TJGdata g;
  // The four fields go to W, H, D and C in that order, both in the reading state and, as this is
  // the first 'cn' number, in the Cur members.
  g.ParseLine(u"cn0 2.5 3.5 0.5 6");
  EXPECT_EQ(g.CurMjs, 0);
  EXPECT_EQ(g.CurMjsW, 2.5);
  EXPECT_EQ(g.CurMjsH, 3.5);
  EXPECT_EQ(g.CurMjsD, 0.5);
  EXPECT_EQ(g.CurMjsC, 6);
  EXPECT_EQ(P::w_MjsW(g), 2.5);
  EXPECT_EQ(P::w_MjsC(g), 6);
  g.ParseLine(u"cn5 9 9 9 9");
  EXPECT_EQ(P::w_Mjs(g), 5);
  EXPECT_EQ(P::w_MjsW(g), 2.5);
  EXPECT_EQ(g.CurMjs, 0);
  g.ParseLine(u"cn0 7 7 7");  // too few fields for the sizes
  EXPECT_EQ(P::w_Mjs(g), 0);
  EXPECT_EQ(P::w_MjsW(g), 2.5);
  g.ParseLine(u"cn0 4 5 6 7");
  EXPECT_EQ(P::w_MjsW(g), 4.0);
  EXPECT_EQ(g.CurMjsW, 2.5);
}

TEST(ReadHeader, CcValuesAndPointColour) {
  const struct {
    std::u16string line;
    std::int32_t value;
  } cases[] = {{u"cc0", 0}, {u"cc8", 8}, {u"cc9", 0}, {u"cc12", 1}, {u"cc", 0}, {u"ccx", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    TJGdata g;
    // Starting from 5 gives the zero rows their meaning: 'cc9', 'cc' and 'ccx' store 0 rather than
    // keep the old value. 'cc12' reads just its first digit.
    P::w_Mbs(g) = 5;
    g.ParseLine(c.line);
    EXPECT_EQ(P::w_Mbs(g), c.value);
  }
  TJGdata g;
  g.ParseLine(u"pn5");
  EXPECT_EQ(P::w_PtCol(g), 5);
  g.ParseLine(u"pn");
  EXPECT_EQ(P::w_PtCol(g), 0);
}

TEST(ReadHeader, AttributeBitsAccumulate) {
  TJGdata g;
  // Record 'zN' sets bit N - 1 by or, so a repeated 'z1' still gives 1, and 'z3' and 'z5' add 4
  // and 16 for 21 in all.
  Read(g, {u"z1", u"z1"});
  EXPECT_EQ(P::w_Attr(g), 1);
  Read(g, {u"z3", u"z5"});
  EXPECT_EQ(P::w_Attr(g), 1 + 4 + 16);
  g.ParseLine(u"z12");  // not a bit record
  EXPECT_EQ(P::w_Attr(g), 21);
}

TEST(ReadHeader, Names) {
  TJGdata g;
  // A name goes to the group or layer in force when it is read, so the first 'lgn', before 'lg2',
  // names group 0, and 'lyn' after 'ly4' names entry 2 * 16 + 4 = 36.
  Read(g,
       {u"lgnWalls  and   doors", u"lg2", u"ly4", u"lyn\"two  blanks", u"lgn \uFF83\uFF7D\uFF84"});
  // The fields are joined again with one blank each, which shrinks the runs between the words;
  // after a quote the text is a single field and keeps them.
  EXPECT_EQ(g.LGrpName[0], u"Walls and doors");
  EXPECT_EQ(g.LayName[2 * 16 + 4], u"two  blanks");
  EXPECT_EQ(g.LGrpName[2], u" \uFF83\uFF7D\uFF84");  // blank after the keyword opens a field
  EXPECT_EQ(P::w_LGrp(g), 2);
}

// A layer name or state record after setters that left a group or layer outside 0..15 names no
// entry: nothing is stored (and no index overflows), where the plain product would reach another
// layer's entry or wrap around.
TEST(ReadHeader, LayerRecordsOutsideTheTablesStoreNothing) {
  const struct {
    std::int32_t group, layer;
    std::int32_t entry;  // -1: none
  } cases[] = {
      {0, 0, 0},
      {15, 15, 255},
      {2, 4, 2 * 16 + 4},
      {16, 0, -1},
      {-1, 15, -1},
      {1, 20, -1},  // 1 * 16 + 20 would be group 2, layer 4
      {0, -1, -1},
      {268435457, 0, -1},  // 2^28 + 1: times 16 wraps to 16
      {134217728, 3, -1},  // 2^27: times 16 overflows
      {-134217729, 0, -1},
      {0, 2147483647, -1},
      {2147483647, 2147483647, -1},
      {-2147483647 - 1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.layer);
    TJGdata g;
    // The setters are needed to get such values in: an 'lg' or 'ly' record reads one hexadecimal
    // digit and so cannot leave 0 to 15.
    g.A_LGrp(c.group);
    g.A_Lay(c.layer);
    g.ParseLine(u"lynName");
    for (std::size_t i = 0; i < g.LayName.size(); ++i) {
      EXPECT_EQ(g.LayName[i], static_cast<std::int32_t>(i) == c.entry ? u"Name" : u"") << i;
    }
    // "ly" takes its layer from the record and the group from the state.
    g.ParseLine(u"ly3 7");
    // Only the group can rule out this entry, since the record supplies layer 3. Group 1 with
    // layer 20 stored no name but stores the state 7 at 1 * 16 + 3 = 19.
    const std::int32_t stated = (c.group >= 0 && c.group < 16) ? c.group * 16 + 3 : -1;
    for (std::size_t i = 0; i < g.LayStat.size(); ++i) {
      EXPECT_EQ(g.LayStat[i], static_cast<std::int32_t>(i) == stated ? 7 : 0) << i;
    }
  }
}

TEST(ReadHeader, IndicatedPoints) {
  const struct {
    std::u16string line;
    std::int32_t number;  // 0: nothing stored
    std::int32_t sta;
  } cases[] = {
      {u"hp3 1.5 -2", 3, 0},   {u"hp3ln 1.5 -2", 3, 2},  {u"hp3- 1.5 -2", 3, 1},
      {u"hp3ci 1.5 -2", 3, 3}, {u"hp3ch 1.5 -2", 3, 4},  {u"hp99 1.5 -2", 99, 0},
      {u"hp0 1.5 -2", 0, 0},   {u"hp100 1.5 -2", 0, 0},  {u"hp3 1.5", 0, 0},
      {u"hp 1.5 -2", 0, 0},    {u"hp3ch- 1.5 -2", 3, 4},  // the last mark found wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    TJGdata g;
    g.ParseLine(c.line);
    EXPECT_EQ(g.IPointN, c.number ? 1 : 0);
    if (!c.number) {
      for (const TJwwIndPoint& p : g.IPoints) EXPECT_FALSE(p.flg);
      continue;
    }
    const TJwwIndPoint& p = g.IPoints[static_cast<std::size_t>(c.number)];
    EXPECT_TRUE(p.flg);
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2.0);
    EXPECT_EQ(p.sta, c.sta);
  }
  TJGdata g;
  Read(g, {u"hp7 1 1", u"hp7 2 2"});
  // IPointN counts records stored, not distinct points: the second 'hp7' overwrites the first yet
  // still adds one.
  EXPECT_EQ(g.IPointN, 2);
  EXPECT_EQ(g.IPoints[7].x, 2.0);
}

TEST(ReadHeader, IndicatedPointOfTheNextEntity) {
  const struct {
    std::u16string line;
    std::int32_t number;
  } cases[] = {{u"hhp7", 7},  {u"hhp7ci", 7}, {u"hhp12ln", 12}, {u"hhp7ch 1", 7},
               {u"hhp7-", 0}, {u"hhp", 0},    {u"hhpln", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    TJGdata g;
    // The start value 55 shows that an unusable record writes 0 instead of leaving the earlier
    // number. 'hhp7-' is among them: the mark '-' that 'hp' takes is refused here.
    P::w_IPNo(g) = 55;
    g.ParseLine(c.line);
    EXPECT_EQ(P::w_IPNo(g), c.number);
  }
}

}  // namespace
