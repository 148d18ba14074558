// The parts of the toolkit that are not per kind: texts and pictures under a map, the own-frame
// angles of reflected arcs, refusals and the drawing order after an erase.
#include "exchange/JwwToolkit.h"

#include <array>
#include <cmath>

namespace jww {

std::u16string_view KindName(std::int32_t kind) {
  static constexpr std::array<std::u16string_view, kKindCount + 1> kNames{
      u"",
      u"line",
      u"circle",
      u"arc",
      u"text",
      u"point",
      u"mark",
      u"dimension",
      u"block insertion",
      u"two-point solid",
      u"three-point solid",
      u"four-point solid",
      u"circular solid C",
      u"circular solid E",
      u"circular solid O",
      u"circular solid G",
  };
  if (kind < kFirstKind || kind > kLastKind) return u"";
  return kNames[static_cast<std::size_t>(kind)];
}

bool IsValidEntry(const TJGdata& g, TJwwEntNo e) {
  bool valid = false;
  ForEachKind([&](auto kind) {
    if (kind.value == e.yn)
      valid = e.no >= 0 && static_cast<std::size_t>(e.no) < ValidCount<kind.value>(g);
  });
  return valid;
}

namespace detail {

Readable PlaceForReflection(const MapPlan& p, double& x, double& y, double ux, double uy,
                            double along, double up, bool column) {
  double rx = ux, ry = uy;
  p.map.Direction(rx, ry);
  const Extended dot = static_cast<Extended>(rx) * ux + static_cast<Extended>(ry) * uy;
  const Readable r{dot < 0};
  const Extended n =
      __builtin_sqrtl(static_cast<Extended>(ux) * ux + static_cast<Extended>(uy) * uy);
  if (!(n > 0) || !std::isfinite(static_cast<double>(n))) return r;
  // The unit run and the unit up (the run turned a right angle counter-clockwise).
  const Extended ax = ux / n, ay = uy / n, vx = -ay, vy = ax;
  Extended sx = 0, sy = 0;
  if (column) {
    // The start of the column's far end, `along` below the start.
    if (!r.reversed) sx = -along * vx, sy = -along * vy;
  } else if (r.reversed) {
    sx = along * ax, sy = along * ay;  // the end of the run
  } else {
    sx = up * vx, sy = up * vy;  // the top of the start
  }
  x = static_cast<double>(x + sx);
  y = static_cast<double>(y + sy);
  return r;
}

TextState BeforeText(const MapPlan& p, TJwwEntText& t, bool pictures) {
  TextState s;
  s.picture = pictures && IsImageText(t.st);
  if (!p.reflects) return s;
  if (s.picture) {
    const ImageText image = ReadImageText(t.st);
    const ExtendedTurn u = TurnOf(image.angle);
    s.reversed = PlaceForReflection(p, t.x1, t.y1, static_cast<double>(u.c),
                                    static_cast<double>(u.s), image.width, image.height, false)
                     .reversed;
    return s;
  }
  const double length = TextRunLength(t.st, t.mw, t.mh, t.md);
  s.reversed = PlaceForReflection(p, t.x1, t.y1, t.x2, t.y2, length, t.mh, t.no == 1).reversed;
  if (s.reversed) t.x2 = -t.x2, t.y2 = -t.y2;
  return s;
}

void AfterText(const MapPlan& p, TJwwEntText& t, const TextState& s) {
  if (s.picture && p.angles) {
    ImageText image = ReadImageText(t.st);
    image.angle = p.map.DirectionDegrees(image.angle);
    if (s.reversed) image.angle = TurnDegrees(image.angle, 180);
    if (p.lengths) {
      image.width = p.map.Length(image.width);
      image.height = p.map.Length(image.height);
    }
    t.st = WriteImageText(image);
  }
  // The host takes a numbered type's sizes from the type: scaled sizes need a free-size text.
  if (p.lengths && t.cn >= 1 && t.cn <= static_cast<std::int32_t>(kTextTypes)) t.cn = 0;
}

TextState BeforeDim(const MapPlan& p, TJwwEntDim& d) {
  TextState s = BeforeText(p, d.txt, false);
  if (p.lengths && !IsBlankText(d.txt.st))
    s.measured = d.txt.st == FloatToText(MeasuredLength(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2));
  return s;
}

void AfterDim(const MapPlan& p, TJwwEntDim& d, const TextState& s) {
  AfterText(p, d.txt, s);
  if (s.measured) d.txt.st = FloatToText(MeasuredLength(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2));
}

void ReflectArcDegrees(double& start, double& end) {
  const double s = start;
  start = static_cast<double>(360 - static_cast<Extended>(end));
  end = static_cast<double>(360 - static_cast<Extended>(s));
}

void ReflectArcRadians(double& start, double& sweep) {
  start = static_cast<double>(-(static_cast<Extended>(start) + sweep));
}

std::string RefusalOf(Kind kind, std::size_t index) {
  std::string name;
  for (char16_t c : KindName(kind)) name += static_cast<char>(c);
  return "the map is not a similarity, which a " + name + " cannot follow (" + name + " " +
         std::to_string(index + 1) + " of the drawing is selected)";
}

std::size_t BlockLength(std::int32_t count) {
  if (count <= 0) return 0;
  const std::size_t blocks = static_cast<std::size_t>((count - 1) / kBlock + 1);
  return blocks * static_cast<std::size_t>(kBlock);
}

void EraseOrder(TJGdata& g, const std::vector<std::int32_t> (&kept)[kKindCount + 1]) {
  const std::size_t n = std::min(static_cast<std::size_t>(g.EntN < 0 ? 0 : g.EntN), g.EntNo.size());
  std::size_t to = 0;
  for (std::size_t i = 0; i < n; ++i) {
    TJwwEntNo e = g.EntNo[i];
    if (e.yn >= kFirstKind && e.yn <= kLastKind && e.no >= 0) {
      const std::vector<std::int32_t>& map = kept[e.yn];
      if (static_cast<std::size_t>(e.no) < map.size()) {
        if (map[static_cast<std::size_t>(e.no)] < 0) continue;
        e.no = map[static_cast<std::size_t>(e.no)];
      }
    }
    // An entry that named no valid record still names none.
    g.EntNo[to++] = e;
  }
  g.EntN = static_cast<std::int32_t>(to);
  g.EntNo.resize(BlockLength(g.EntN));
  for (std::size_t i = to; i < g.EntNo.size(); ++i) g.EntNo[i] = TJwwEntNo{};
}

}  // namespace detail
}  // namespace jww
