// The toolkit on the store: walking the drawing order, the transformation by plane maps (the turn
// held bit for bit to the rotation as it stood, the rules of reflections and scales) and erasing.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exchange/JwwAnswer.h"
#include "exchange/JwwToolkit.h"
#include "support/Probe.h"
#include "support/ReferenceRotation.h"
#include "util/MyFunc.h"

namespace {

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

void Read(TJGdata& g, const std::vector<std::u16string>& lines) {
  for (const std::u16string& l : lines) g.ParseLine(l);
}

// A drawing of every kind with random numbers, zeros of both signs and angles out of range among
// them, in three layer groups, with pictures and dimensions.
std::vector<std::u16string> RandomDrawing(std::uint64_t seed, int entities) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> coord(-5000, 5000), angle(-720, 720), small(0.5, 20);
  const auto n = [&](std::uniform_real_distribution<double>& d) {
    const int pick = static_cast<int>(rng() % 16);
    if (pick == 0) return std::u16string(u"0");
    if (pick == 1) return std::u16string(u"-0");
    return FloatToText(d(rng));
  };
  const auto pt = [&] { return n(coord) + u" " + n(coord); };
  std::vector<std::u16string> out{u"hn -10 -10 10 10"};
  for (int i = 0; i < entities; ++i) {
    out.push_back(u"lg" + IntToText(static_cast<std::int32_t>(rng() % 3)));
    const std::u16string r = FloatToText(small(rng));
    switch (rng() % 14) {
      case 0:
        out.push_back(pt() + u" " + pt());
        break;
      case 1:
        out.push_back(u"ci " + pt() + u" " + r);
        break;
      case 2:
        out.push_back(u"ci " + pt() + u" " + r + u" " + n(angle) + u" " + n(angle) + u" 0.5 " +
                      n(angle));
        break;
      case 3:
        out.push_back(u"ch " + pt() + u" " + pt() + u" \"文字 ab");
        break;
      case 4:
        out.push_back(u"ch " + pt() + u" 1 0 \"^@BMa.bmp," + r + u",3,0,0,1," + n(angle) +
                      u",1,2,3");
        break;
      case 5:
        out.push_back(u"cv " + pt() + u" 0 1 \"^@BMb.bmp," + r);
        break;
      case 6:
        out.push_back(u"pt " + pt());
        break;
      case 7:
        out.push_back(u"pt " + pt() + u" " + r + u" " + n(angle) + u" 3");
        break;
      case 8:
        out.push_back(u"msg");
        out.push_back(pt() + u" " + pt());
        out.push_back(u"cs " + pt() + u" 1 0 \"^@BMnot.bmp,1,2");
        break;
      case 9:
        out.push_back(u"BL " + pt() + u" blk");
        break;
      case 10:
        out.push_back(u"sl " + pt() + u" " + pt() + u" " + pt());
        break;
      case 11:
        out.push_back(u"sl " + pt() + u" " + pt() + u" " + pt() + u" " + pt());
        break;
      case 12:
        out.push_back(u"sc " + pt() + u" " + r + u" 1 " + n(angle) + u" 0.5 2 0");
        break;
      default:
        out.push_back(u"so " + pt() + u" " + r + u" 1 " + n(angle) + u" 0 6.283185307179586 0.25");
        break;
    }
  }
  return out;
}

// Every number of every record bit for bit, and every text, as the kind table lists them.
void ExpectSameRecords(TJGdata& a, TJGdata& b) {
  jww::ForEachKind([&](auto kind) {
    constexpr jww::Kind K = kind.value;
    using T = jww::KindTraits<K>;
    ASSERT_EQ(a.*T::count, b.*T::count) << K;
    for (std::size_t i = 0; i < jww::ValidCount<K>(a); ++i) {
      auto& ra = (a.*T::table)[i];
      auto& rb = (b.*T::table)[i];
      for (const auto& f : T::reals) ASSERT_EQ(Bits(f.at(ra)), Bits(f.at(rb))) << K << " " << i;
      for (const auto& t : T::texts) ASSERT_EQ(t.at(ra), t.at(rb)) << K << " " << i;
    }
  });
}

TEST(Transform, ATurnIsTheRotationAsItStoodBitForBit) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const std::vector<std::u16string> lines = RandomDrawing(seed, 3000);
    for (double angle : {0.0, 90.0, -30.0, 359.99999, 1e-7, 123456.789}) {
      for (bool all : {true, false}) {
        SCOPED_TRACE(testing::Message() << seed << " " << angle << " " << all);
        TJGdata mine, theirs;
        Read(mine, lines);
        Read(theirs, lines);
        const PlaneMap turn = PlaneMap::Rotation(angle);
        if (all)
          jww::Transform(mine, turn, jww::All{});
        else
          jww::Transform(mine, turn, jww::InLayerGroup{mine.CurLGrp});
        reference::RotateDrawing(theirs, angle, all);
        ExpectSameRecords(mine, theirs);
      }
    }
  }
}

TEST(Entries, TheDrawingOrderTypedWithInvalidEntriesSkipped) {
  TJGdata g;
  Read(g, {u"lg1", u"0 0 1 0", u"ci 0 0 5", u"msg", u"0 0 4 0", u"cs 0 1 1 0 \"4", u"BL 1 1 b",
           u"lg2", u"0 0 2 0"});
  TJGdataProbe::AddEntNo(g, 99, 0);            // no such kind
  TJGdataProbe::AddEntNo(g, jww::kCircle, 5);  // no such circle
  TJGdataProbe::AddEntNo(g, jww::kLine, -1);   // no such line
  std::vector<std::pair<jww::Kind, std::int32_t>> seen;
  for (jww::Entry e : jww::InDrawingOrder(g)) {
    seen.emplace_back(e.kind(), e.index());
    e.att().Lay = 7;  // writable
  }
  const std::vector<std::pair<jww::Kind, std::int32_t>> expected{
      {jww::kLine, 0}, {jww::kCircle, 0}, {jww::kDim, 0}, {jww::kBlk, 0}, {jww::kLine, 1}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(g.EntLine[1].att.Lay, 7);
  EXPECT_EQ(g.EntDim[0].att.Lay, 7);  // a dimension's outer attributes
  // Typed access: one callable per record type, the kind given when asked for.
  double length = 0;
  std::u16string names;
  for (jww::Entry e : jww::InDrawingOrder(g)) {
    e.Visit(jww::Overloaded{
        [&](TJwwEntLine& l) { length += l.x2 - l.x1; },
        [&](TJwwEntDim& d) { names += d.txt.st; },
        [&](TJwwEntBlk& b) { names += b.nam; },
        [](auto&, jww::Kind) {},
    });
    if (TJwwEntCircle* c = e.As<jww::kCircle>()) names += FloatToText(c->cr);
    EXPECT_EQ(e.As<jww::kArc>(), nullptr);
  }
  EXPECT_EQ(length, 3.0);
  EXPECT_EQ(names, u"54b");
  std::vector<std::int32_t> indices;
  jww::ForEachOf<jww::kLine>(g, [&](TJwwEntLine&, std::int32_t i) { indices.push_back(i); });
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1}));
}

// One record of a one-entity drawing after a map.
template <jww::Kind K>
jww::RecordOf<K> After(const std::vector<std::u16string>& lines, const PlaneMap& map) {
  TJGdata g;
  Read(g, lines);
  EXPECT_TRUE(jww::Transform(g, map));
  EXPECT_EQ(jww::ValidCount<K>(g), 1u);
  return (g.*jww::KindTraits<K>::table)[0];
}

TEST(Transform, ReflectionsKeepTheDrawnSideOfArcs) {
  const auto a = After<jww::kArc>({u"ci 10 5 2 30 90 0.5 20"}, PlaneMap::Reflection(0));
  EXPECT_EQ(a.cx, 10);
  EXPECT_EQ(a.cy, -5);
  EXPECT_EQ(a.cr, 2);
  EXPECT_EQ(a.sa, 270);  // 360 - end
  EXPECT_EQ(a.ea, 330);  // 360 - start
  EXPECT_EQ(a.he, 0.5);
  EXPECT_EQ(a.ka, 340);
  // A whole ellipse stays whole; mirrored in the y axis the tilt is 180 - tilt.
  const auto w = After<jww::kArc>({u"ci 0 0 2 0 360 0.5 30"}, PlaneMap::Reflection(90));
  EXPECT_EQ(w.sa, 0);
  EXPECT_EQ(w.ea, 360);
  EXPECT_EQ(w.ka, 150);
  // A circular solid: the start becomes -(start + sweep), the sweep stays.
  const auto s = After<jww::kSolidC>({u"sc 0 0 2 1 0 0.5 1 0"}, PlaneMap::Reflection(0));
  EXPECT_EQ(s.sa, -1.5);
  EXPECT_EQ(s.da, 1);
  EXPECT_EQ(s.ka, 0);
  const auto m = After<jww::kMark>({u"pt 1 2 3 30 1"}, PlaneMap::Reflection(90));
  EXPECT_EQ(m.px, -1);
  EXPECT_EQ(m.ang, 150);
  EXPECT_EQ(m.bai, 3);
}

TEST(Transform, ScalesReachLengthsSizesPicturesAndMeasuredDimensions) {
  const PlaneMap twice = PlaneMap::Scale(2);
  const auto c = After<jww::kSolidO>({u"so 1 1 4 0.5 1 0 6 1"}, twice);
  EXPECT_EQ(c.cr, 8);
  EXPECT_EQ(c.ri, 2);
  EXPECT_EQ(c.he, 0.5);
  EXPECT_EQ(c.ka, TurnRadians(1, 0));  // brought into range as any map but a move does
  const auto m = After<jww::kMark>({u"pt 1 2 3 30 1"}, twice);
  EXPECT_EQ(m.bai, 6);
  // A text of a numbered type becomes a free-size text of the scaled sizes.
  const auto t = After<jww::kText>({u"hcw 3 3 3 3 3 3 3 3 3 3", u"cn3", u"ch 1 1 1 0 \"ab"}, twice);
  EXPECT_EQ(t.cn, 0);
  EXPECT_EQ(t.mw, 6);
  EXPECT_EQ(t.x1, 2);
  const auto p = After<jww::kText>({u"ch 1 1 1 0 \"^@BMa.bmp,100,50,0,0,1,10"}, twice);
  EXPECT_EQ(p.st, u"^@BMa.bmp,200,100,0,0,1,10");
  // The measured length follows; a text of the user's own stays.
  const auto d = After<jww::kDim>({u"msg", u"0 0 3 4", u"cs 0 1 1 0 \"5"}, twice);
  EXPECT_EQ(d.txt.st, u"10");
  const auto e = After<jww::kDim>({u"msg", u"0 0 3 4", u"cs 0 1 1 0 \"5 mm"}, twice);
  EXPECT_EQ(e.txt.st, u"5 mm");
  // A move touches points only.
  const auto moved = After<jww::kArc>({u"ci 0 0 2 0 360 0.5 720"}, PlaneMap::Translation(1, 1));
  EXPECT_EQ(moved.ka, 720);
  const auto pm = After<jww::kText>({u"ch 1 1 1 0 \"^@BMa.bmp,100"}, PlaneMap::Translation(1, 1));
  EXPECT_EQ(pm.st, u"^@BMa.bmp,100");
}

TEST(Transform, TextsStayReadableUnderAReflection) {
  // "ab" of width 2, height 3: 2 long. Mirrored in the y axis it reads on from the mirrored end.
  const auto y = After<jww::kText>({u"cn0 2 3 0 1", u"ch 1 1 1 0 \"ab"}, PlaneMap::Reflection(90));
  EXPECT_EQ(y.x1, -3);
  EXPECT_EQ(y.y1, 1);
  EXPECT_EQ(y.x2, 1);
  EXPECT_EQ(y.y2, 0);
  // Mirrored in the x axis it reads the same way from the mirrored top corner.
  const auto x = After<jww::kText>({u"cn0 2 3 0 1", u"ch 1 1 1 0 \"ab"}, PlaneMap::Reflection(0));
  EXPECT_EQ(x.x1, 1);
  EXPECT_EQ(x.y1, -4);
  EXPECT_EQ(x.x2, 1);
  EXPECT_EQ(x.y2, 0);
  // A column running down from (1, 1), 2 long: mirrored in the x axis it runs down from (1, 1).
  const auto v = After<jww::kText>({u"cn0 2 3 0 1", u"cv 1 1 1 0 \"ab"}, PlaneMap::Reflection(0));
  EXPECT_EQ(v.x1, 1);
  EXPECT_EQ(v.y1, 1);
  EXPECT_EQ(v.x2, 1);
  EXPECT_EQ(v.y2, 0);
  // The box the text covers is the mirrored box, whatever the way it reads.
  for (double axis : {0.0, 30.0, 90.0, 135.0}) {
    SCOPED_TRACE(axis);
    const PlaneMap r = PlaneMap::Reflection(axis);
    const TextBox before = BoxOfText(1, 1, 3, 4, 2, 3, 0.5, u"a図b", false);
    const auto t = After<jww::kText>({u"cn0 2 3 0.5 1", u"ch 1 1 3 4 \"a図b"}, r);
    const TextBox after = BoxOfText(t.x1, t.y1, t.x2, t.y2, 2, 3, 0.5, u"a図b", false);
    for (int i = 0; i < 4; ++i) {
      double px = before.x[i], yy = before.y[i];
      r.Point(px, yy);
      bool found = false;
      for (int j = 0; j < 4; ++j)
        found = found || (std::abs(after.x[j] - px) < 1e-9 && std::abs(after.y[j] - yy) < 1e-9);
      EXPECT_TRUE(found) << i;
    }
    // Read upright: the run makes at most a right angle with the old one's mirror image's
    // reverse, i.e. the text is never mirror writing (its frame stays counter-clockwise).
    EXPECT_GT((after.x[1] - after.x[0]) * (after.y[3] - after.y[0]) -
                  (after.y[1] - after.y[0]) * (after.x[3] - after.x[0]),
              0);
  }
}

TEST(Transform, MapsThatAreNoSimilarityAreRefusedWhereAKindCannotFollow) {
  TJGdata g;
  Read(g, {u"lg1", u"0 0 1 1", u"pt 2 2", u"sl 0 0 1 0 1 1", u"lg2", u"ci 0 0 5"});
  const PlaneMap shear = PlaneMap::Affine(1, 0.5, 0, 1, 0, 0);
  const jww::TransformResult refused = jww::Transform(g, shear);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.refused,
            "the map is not a similarity, which a circle cannot follow (circle 1 of the drawing "
            "is selected)");
  EXPECT_EQ(g.EntLine[0].x2, 1);  // nothing changed
  EXPECT_TRUE(jww::Transform(g, shear, jww::InLayerGroup{1}));
  EXPECT_EQ(g.EntLine[0].x2, 1.5);
  EXPECT_EQ(g.EntSld3[0].x3, 1.5);
  EXPECT_EQ(g.EntPnt[0].px, 3);
  // Block insertions stay unless asked for.
  TJGdata b;
  Read(b, {u"BL 1 1 b"});
  jww::Transform(b, PlaneMap::Translation(1, 0));
  EXPECT_EQ(b.EntBlk[0].px, 1);
  jww::Transform(b, PlaneMap::Translation(1, 0), jww::All{}, {.blocks = true});
  EXPECT_EQ(b.EntBlk[0].px, 2);
}

TEST(Transform, ScaleThereAndBackAndMirrorTwiceGiveTheDrawingBack) {
  const std::vector<std::u16string> lines{u"0.1 0.2 0.3 0.7",
                                          u"ci 1.1 2.2 3.3",
                                          u"ci 1 2 3 30 90 0.5 45",
                                          u"pt 0.1 -0.3",
                                          u"pt 1 2 3 15 1",
                                          u"sl 0.1 0 1 0.3 1 1",
                                          u"sc 1 1 2 1 0 0.5 2 0",
                                          u"cn0 2 3 0.5 1",
                                          u"ch 1 1 3 4 \"ab",
                                          u"msg",
                                          u"0 0 3 4",
                                          u"cs 0 1 1 0 \"5"};
  const auto answer = [&](const std::vector<PlaneMap>& maps, bool texts) {
    TJGdata g;
    for (const std::u16string& l : lines)
      if (texts ||
          (!l.starts_with(u"ch") && !l.starts_with(u"cs") && l != u"msg" && l != u"0 0 3 4"))
        g.ParseLine(l);
    for (const PlaneMap& m : maps) jww::Transform(g, m);
    g.S_Init();
    jww::AnswerDrawing(g);
    return OutputLines(g);
  };
  EXPECT_EQ(answer({PlaneMap::Scale(2), PlaneMap::Scale(0.5)}, true), answer({}, true));
  for (double axis : {0.0, 90.0}) {
    const PlaneMap m = PlaneMap::Reflection(axis);
    EXPECT_EQ(answer({m, m}, false), answer({}, false)) << axis;
  }
}

TEST(Erase, TheRestIsWrittenAsIfTheErasedHadNeverBeenRead) {
  // Each entity after its own attribute records, so that a file without it reads the rest alike.
  const std::vector<std::u16string> lines{u"lg1",     u"ly2",
                                          u"0 0 1 0", u"lg1",
                                          u"ly3",     u"ci 0 0 5",
                                          u"pl",      u"lg1",
                                          u"ly2",     u"1 0 2 0",
                                          u"lg1",     u"ly3",
                                          u"2 0 3 0", u"lg1",
                                          u"ly2",     u"3 0 4 0",
                                          u"#",       u"lg1",
                                          u"ly3",     u"msg",
                                          u"0 0 4 0", u"cs 0 1 1 0 \"4",
                                          u"lg1",     u"ly2",
                                          u"pt 1 1",  u"lg1",
                                          u"ly3",     u"BL 1 1 b"};
  const auto answer = [](TJGdata& g) {
    g.S_Init();
    jww::AnswerDrawing(g);
    return OutputLines(g);
  };
  TJGdata erased;
  Read(erased, lines);
  EXPECT_EQ(jww::Erase(erased, jww::OnLayer{1, 3}), 4);
  std::vector<std::u16string> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool layer3 = lines[i] == u"ly3";
    if (!layer3) {
      kept.push_back(lines[i]);
      continue;
    }
    // Skip "ly3" and the entity after it (a dimension is three lines).
    kept.pop_back();
    i += lines[i + 1] == u"msg" ? 3u : 1u;
  }
  TJGdata fresh;
  Read(fresh, kept);
  EXPECT_EQ(erased.EntN, fresh.EntN);
  EXPECT_EQ(erased.EntNo.size(), fresh.EntNo.size());
  EXPECT_EQ(erased.EntLine.size(), fresh.EntLine.size());
  EXPECT_EQ(erased.EntCircN, 0);
  EXPECT_EQ(erased.EntCirc.size(), 0u);
  EXPECT_EQ(answer(erased), answer(fresh));
  // The same with the curves written as lines.
  TJGdata a, b;
  Read(a, lines);
  jww::Erase(a, jww::OnLayer{1, 3});
  Read(b, kept);
  a.S_Init();
  b.S_Init();
  a.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  b.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(OutputLines(a), OutputLines(b));
  // Erasing everything leaves an empty drawing.
  TJGdata all;
  Read(all, lines);
  EXPECT_EQ(jww::Erase(all, jww::All{}), 8);
  EXPECT_EQ(all.EntN, 0);
  EXPECT_EQ(all.EntNo.size(), 0u);
}

}  // namespace
