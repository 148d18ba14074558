// The drawing store: defaults, the append protocol and the growth of its tables.
#include <gtest/gtest.h>

#include "exchange/JwwGaibu.h"
#include "support/Probe.h"

namespace {

TEST(Store, FreshStoreHasItsDefaults) {
  TJGdata g;
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.ZumenXsize, 1189.0);
  EXPECT_EQ(g.ZumenYsize, 841.0);
  for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
  for (std::size_t k = 1; k <= 10; ++k) {
    EXPECT_EQ(g.Mojisyu[k].W, 3.0);
    EXPECT_EQ(g.Mojisyu[k].H, 3.0);
    EXPECT_EQ(g.Mojisyu[k].D, 0.0);
    EXPECT_EQ(g.Mojisyu[k].C, 2);
  }
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_EQ(g.CurLtp, 1);
  EXPECT_EQ(g.CurMjs, 1);
  EXPECT_EQ(g.CurMjsW, 2.0);
  EXPECT_EQ(g.CurMjsC, 1);
  EXPECT_EQ(g.IPoints.size(), 100u);
  EXPECT_EQ(g.LGrpStat.size(), 16u);
  EXPECT_EQ(g.LGrpName.size(), 16u);
  EXPECT_EQ(g.LayStat.size(), 256u);
  EXPECT_EQ(g.LayName.size(), 256u);
  EXPECT_EQ(g.EntN, 0);
  EXPECT_TRUE(g.EntNo.empty());
  EXPECT_TRUE(g.EntLine.empty());
  EXPECT_TRUE(g.t_Mem.empty());
  EXPECT_EQ(g.EntSunLine.att.Col, 1);
  EXPECT_EQ(g.EntSunLine.att.Ltp, 1);
  EXPECT_EQ(g.EntSunLine.x2, 1.0);
  EXPECT_EQ(TJGdataProbe::w_Font(g), u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
  EXPECT_EQ(TJGdataProbe::w_Font(g).size(), 9u);
  EXPECT_EQ(TJGdataProbe::w_PtCol(g), 1);
  EXPECT_EQ(TJGdataProbe::w_SlCol(g), 0);
  EXPECT_TRUE(TJGdataProbe::w_FlgSCol(g));
  for (int v : g.RGB) EXPECT_EQ(v, 0);
}

// One value of each sort is disturbed: a public setting, private state reached through the probe,
// and a table with its counters. A reset that skips one of these shows up, while RGB[5] must still
// hold 77.
TEST(Store, DataInitKeepsRgbAndResetsEverythingElse) {
  TJGdata g;
  g.RGB[5] = 77;
  g.ZumenXsize = 1.0;
  TJGdataProbe::w_Col(g) = 9;
  TJGdataProbe::NewEntity(g, jww::kLine, g.EntLineN, g.EntLine);
  g.DataInit();
  EXPECT_EQ(g.RGB[5], 77);
  EXPECT_EQ(g.ZumenXsize, 1189.0);
  EXPECT_EQ(TJGdataProbe::w_Col(g), 1);
  EXPECT_EQ(g.EntN, 0);
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_TRUE(g.EntLine.empty());
}

// Each entry of EntNo pairs a kind with an index into that kind's own table, counted from 0.
// Circle, line, circle therefore gives (2, 0), (1, 0), (2, 1): the second circle has index 1
// although it is third in the drawing.
TEST(Store, DrawingOrderNamesEachEntityOnce) {
  TJGdata g;
  TJGdataProbe::NewEntity(g, jww::kCircle, g.EntCircN, g.EntCirc);
  TJGdataProbe::NewEntity(g, jww::kLine, g.EntLineN, g.EntLine);
  TJGdataProbe::NewEntity(g, jww::kCircle, g.EntCircN, g.EntCirc);
  ASSERT_EQ(g.EntN, 3);
  EXPECT_EQ(g.EntNo[0].yn, 2);
  EXPECT_EQ(g.EntNo[0].no, 0);
  EXPECT_EQ(g.EntNo[1].yn, 1);
  EXPECT_EQ(g.EntNo[1].no, 0);
  EXPECT_EQ(g.EntNo[2].yn, 2);
  EXPECT_EQ(g.EntNo[2].no, 1);
}

// The size of a table is its allotted room, while the number of entities in use is kept apart in
// its counter. The 1000th append still fits the first block; the 1001st adds another, giving 2000.
TEST(Store, TablesGrowInBlocksOfAThousand) {
  TJGdata g;
  for (int i = 0; i < 1000; ++i) TJGdataProbe::NewEntity(g, jww::kLine, g.EntLineN, g.EntLine);
  EXPECT_EQ(g.EntLine.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  TJGdataProbe::NewEntity(g, jww::kLine, g.EntLineN, g.EntLine);
  EXPECT_EQ(g.EntLine.size(), 2000u);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  // The drawing-order list counts every kind.
  TJGdata h;
  // 600 lines and 401 points make 1001 entities, one more than a block, so EntNo needs a second
  // block while both entity tables stay within their first.
  for (int i = 0; i < 600; ++i) TJGdataProbe::NewEntity(h, jww::kLine, h.EntLineN, h.EntLine);
  for (int i = 0; i < 401; ++i) TJGdataProbe::NewEntity(h, jww::kPoint, h.EntPntN, h.EntPnt);
  EXPECT_EQ(h.EntLine.size(), 1000u);
  EXPECT_EQ(h.EntPnt.size(), 1000u);
  EXPECT_EQ(h.EntNo.size(), 2000u);
}

TEST(Store, AMillionAppendsReallocateRarely) {
  TJGdata g;
  int reallocations = 0;
  const TJwwEntPnt* data = nullptr;
  for (int i = 0; i < 1000000; ++i) {
    TJGdataProbe::NewEntity(g, jww::kPoint, g.EntPntN, g.EntPnt);
    // A changed address counts as a reallocation, the first allocation included. Moving the data
    // for each block of 1000 could take up to 1000 moves; staying below 40 needs capacity that
    // grows by a factor. Doubling from 1000 passes a million after ten steps.
    if (g.EntPnt.data() != data) {
      ++reallocations;
      data = g.EntPnt.data();
    }
  }
  EXPECT_EQ(g.EntPnt.size(), 1000000u);
  EXPECT_LT(reallocations, 40);
}

TEST(Store, NewEntityTakesTheCurrentAttributes) {
  TJGdata g;
  // The seven values all differ, so two attributes swapped on the way into the entity would be
  // noticed.
  TJGdataProbe::w_IPNo(g) = 4;
  TJGdataProbe::w_LGrp(g) = 3;
  TJGdataProbe::w_Lay(g) = 7;
  TJGdataProbe::w_Col(g) = 5;
  TJGdataProbe::w_Ltp(g) = 2;
  TJGdataProbe::w_Wid(g) = 9;
  TJGdataProbe::w_Attr(g) = 17;
  // The entity is read before any further append, since growth can move the entries of a table.
  const TJwwEntLine& l = TJGdataProbe::NewEntity(g, jww::kLine, g.EntLineN, g.EntLine);
  EXPECT_EQ(l.att.IPNo, 4);
  EXPECT_EQ(l.att.LGrp, 3);
  EXPECT_EQ(l.att.Lay, 7);
  EXPECT_EQ(l.att.Col, 5);
  EXPECT_EQ(l.att.Ltp, 2);
  EXPECT_EQ(l.att.Wid, 9);
  EXPECT_EQ(l.att.Attr, 17);
  EXPECT_EQ(l.CrvNo, 0);
  TJwwEntAttr copy;
  // The destination comes first and the source second.
  TJGdata::CopyEntAttr(copy, l.att);
  EXPECT_EQ(copy.IPNo, 4);
  EXPECT_EQ(copy.Attr, 17);
}

}  // namespace
