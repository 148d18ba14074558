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

void Extent::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (empty) {
    x1 = x2 = x;
    y1 = y2 = y;
    empty = false;
    return;
  }
  x1 = std::min(x1, x);
  x2 = std::max(x2, x);
  y1 = std::min(y1, y);
  y2 = std::max(y2, y);
}

namespace {

// A pseudo-angle of the vector (x, y): grows with its angle from the x axis over 0 <= a < 360,
// without trigonometry (0 along x, 1 along y, 2 along -x, 3 along -y).
Extended PseudoAngle(Extended x, Extended y) {
  const Extended s = (x < 0 ? -x : x) + (y < 0 ? -y : y);
  if (s == 0) return 0;
  const Extended t = x / s;  // -1 .. 1
  return y >= 0 ? 1 - t : 3 + t;
}

// Adds the ellipse of centre (cx, cy), radius r, flatness he and tilt (cos k, sin k) between the
// parameters with cosines and sines (c0, s0) and (c1, s1) counter-clockwise (`whole`: all of it):
// its two ends and every extreme in x or y between them.
void AddEllipse(Extent& e, double cx, double cy, double r, double he, const ExtendedTurn& k,
                const ExtendedTurn& from, const ExtendedTurn& to, bool whole) {
  const Extended a = r, b = static_cast<Extended>(r) * he;
  // P(t) = c + R(k) (a cos t, b sin t).
  const auto at = [&](Extended ct, Extended st) {
    e.Add(static_cast<double>(cx + (k.c * a * ct - k.s * b * st)),
          static_cast<double>(cy + (k.s * a * ct + k.c * b * st)));
  };
  const Extended p0 = PseudoAngle(from.c, from.s);
  Extended span = PseudoAngle(to.c, to.s) - p0;
  if (span < 0) span += 4;
  const auto within = [&](Extended ct, Extended st) {
    if (whole) return true;
    Extended d = PseudoAngle(ct, st) - p0;
    if (d < 0) d += 4;
    return d <= span;
  };
  if (!whole) {
    at(from.c, from.s);
    at(to.c, to.s);
  }
  // dx/dt = 0 at (cos t, sin t) along +-(a cos k, -b sin k); dy/dt = 0 along +-(a sin k, b cos k).
  const Extended extremes[2][2] = {{a * k.c, -b * k.s}, {a * k.s, b * k.c}};
  for (const auto& v : extremes) {
    const Extended n = __builtin_sqrtl(v[0] * v[0] + v[1] * v[1]);
    if (!(n > 0)) continue;
    for (int sign : {1, -1}) {
      const Extended ct = sign * v[0] / n, st = sign * v[1] / n;
      if (within(ct, st)) at(ct, st);
    }
  }
}

ExtendedTurn TurnOfRadians(double a) {
  return TurnOf(RadiansToDegrees(a));
}

void AddTextBox(Extent& e, const TJwwEntText& t, const std::u16string& st) {
  if (IsBlankText(st)) return;
  if (IsImageText(st)) {
    const ImageText image = ReadImageText(st);
    const ExtendedTurn u = TurnOf(image.angle);
    const Extended w = image.width, h = image.height;
    const Extended corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (const auto& c : corners)
      e.Add(static_cast<double>(t.x1 + (u.c * c[0] - u.s * c[1])),
            static_cast<double>(t.y1 + (u.s * c[0] + u.c * c[1])));
    return;
  }
  const TextBox b = BoxOfText(t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md, st, t.no == 1);
  for (int i = 0; i < 4; ++i) e.Add(b.x[i], b.y[i]);
}

}  // namespace

void AddToExtent(Extent& e, const TJwwEntLine& r) {
  e.Add(r.x1, r.y1);
  e.Add(r.x2, r.y2);
}
void AddToExtent(Extent& e, const TJwwEntCircle& r) {
  e.Add(r.cx - r.cr, r.cy - r.cr);
  e.Add(r.cx + r.cr, r.cy + r.cr);
}
void AddToExtent(Extent& e, const TJwwEntArc& r) {
  AddEllipse(e, r.cx, r.cy, r.cr, r.he, TurnOf(r.ka), TurnOf(r.sa), TurnOf(r.ea),
             std::fabs(r.ea - r.sa) >= 360);
}
void AddToExtent(Extent& e, const TJwwEntText& r) {
  AddTextBox(e, r, r.st);
}
void AddToExtent(Extent& e, const TJwwEntPnt& r) {
  e.Add(r.px, r.py);
}
void AddToExtent(Extent& e, const TJwwEntMark& r) {
  e.Add(r.px, r.py);
}
void AddToExtent(Extent& e, const TJwwEntDim& r) {
  AddToExtent(e, r.lin);
  // A blank text is written as the measured length.
  TJwwEntText t = r.txt;
  if (IsBlankText(t.st)) t.st = FloatToText(MeasuredLength(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2));
  const TextBox b = BoxOfText(t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md, t.st, t.no == 1);
  for (int i = 0; i < 4; ++i) e.Add(b.x[i], b.y[i]);
}
void AddToExtent(Extent&, const TJwwEntBlk&) {}
void AddToExtent(Extent& e, const TJwwEntSld2& r) {
  e.Add(r.x1, r.y1);
  e.Add(r.x2, r.y2);
}
void AddToExtent(Extent& e, const TJwwEntSld3& r) {
  e.Add(r.x1, r.y1);
  e.Add(r.x2, r.y2);
  e.Add(r.x3, r.y3);
}
void AddToExtent(Extent& e, const TJwwEntSld4& r) {
  e.Add(r.x1, r.y1);
  e.Add(r.x2, r.y2);
  e.Add(r.x3, r.y3);
  e.Add(r.x4, r.y4);
}
void AddToExtent(Extent& e, const TJwwEntSldC& r) {
  const ExtendedTurn none;
  AddEllipse(e, r.cx, r.cy, r.cr, r.he, TurnOfRadians(r.ka), none, none, true);
}
void AddToExtent(Extent& e, const TJwwEntSldD& r) {
  const ExtendedTurn none;
  AddEllipse(e, r.cx, r.cy, r.cr, r.he, TurnOfRadians(r.ka), none, none, true);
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
