/*
 * Renders the drawing held in a TJGdata as an SVG document, or reports just its bounding box. The
 * order entries are first sorted into 256 layer lists; the same Painter code then runs over them
 * twice, once without an output string so that it merely grows the Extent, and once writing
 * markup. Measuring has to finish before StartWriting, because the view box fixes the units per
 * pixel, and stroke widths, dashes, mark sizes and the number of decimals all depend on that.
 * Geometry is kept in drawing units with y up, and y changes sign as the numbers are written.
 */
#include "view/DrawingSvg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwRules.h"
#include "exchange/JwwTolerance.h"
#include "util/Geometry.h"
#include "util/MyFunc.h"
#include "view/SvgText.h"

namespace view {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// A point or a vector in the drawing's own axes, y up.
struct Pt {
  double x = 0.0, y = 0.0;
};

// What is drawn is what the library would write: its tolerance (exchange/JwwTolerance.h) and its
// rules for each kind (exchange/JwwRules.h).
bool Coincide(Pt a, Pt b) {
  return jww::Coincide(a.x, a.y, b.x, b.y);
}
using jww::TooSmall;
using jww::Vanishes;
// Turns counter-clockwise about the origin with y up: {1, 0} turned by kPi / 2 gives {0, 1}.
Pt Turned(Pt p, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
Pt Plus(Pt a, Pt b) {
  return {a.x + b.x, a.y + b.y};
}

// How a stroke looks: colour, width in pixels, line type.
struct Stroke {
  std::int32_t rgb = 0;
  double px = 1.0;
  std::int32_t ltp = 1;
};

// Dash patterns of the line types 2 to 9, in pixels (dash, gap, ...); 1 and any other is solid.
const std::vector<double>& DashPattern(std::int32_t ltp) {
  static const std::vector<double> kNone;
  static const std::array<std::vector<double>, 8> kPatterns = {{
      {8, 4},               // 2 dashed
      {16, 4},              // 3 long dashes
      {2, 3},               // 4 dotted
      {14, 3, 2, 3},        // 5 dash dot
      {14, 3, 2, 3, 2, 3},  // 6 dash dot dot
      {8, 3, 2, 3},         // 7 short dash dot
      {20, 4, 6, 4},        // 8 long and short dashes
      {3, 7},               // 9 sparse dots
  }};
  // Type 2 sits at index 0, hence the offset of two below.
  if (ltp < 2 || ltp > 9) return kNone;
  return kPatterns[static_cast<std::size_t>(ltp - 2)];
}

// The packed colour of each host colour number, from the store's own table.
class ColourTable {
 public:
  // A_Col leaves its result in the scratch object's aCol, so each number is asked for once here
  // and later lookups are plain array reads.
  ColourTable() {
    TJGdata scratch;
    for (std::int32_t c = 0; c <= kLast; ++c) {
      scratch.A_Col(c, 0);
      rgb_[static_cast<std::size_t>(c)] = scratch.aCol;
    }
  }
  // A number outside 0 to 116 gives 0 instead of reading past the table.
  std::int32_t operator()(std::int32_t col) const {
    return col >= 0 && col <= kLast ? rgb_[static_cast<std::size_t>(col)] : 0;
  }

 private:
  static constexpr std::int32_t kLast = 116;
  std::array<std::int32_t, kLast + 1> rgb_{};
};

// The table is built on the first call and shared from then on; C++ makes that first construction
// happen once even with several threads.
const ColourTable& Colours() {
  static const ColourTable table;
  return table;
}

// The drawing's extent, and the largest distance of anything drawn from the origin (which a turn
// about the origin keeps).
struct Extent {
  // Starts inside out, lower bounds at plus infinity and upper ones at minus infinity, so the
  // first point added sets both sides and Empty() can tell that nothing was added. The
  // initialisers read x1, which therefore has to stay declared first.
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1;
  double x2 = -x1, y2 = -x1;
  double radius = 0.0;
  bool Empty() const { return x1 > x2; }
  void Add(Pt p) {
    // One infinite coordinate would stretch the box without limit and leave no usable view, so
    // such a point is left out of the extent.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    radius = std::max(radius, std::hypot(p.x, p.y));
  }
  // Adds the whole disc even when just an arc or a tilted ellipse inside it is drawn: the box may
  // come out larger than the figure but does not cut it.
  void AddDisc(Pt c, double r) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(r)) return;
    r = std::fabs(r);
    x1 = std::min(x1, c.x - r), y1 = std::min(y1, c.y - r);
    x2 = std::max(x2, c.x + r), y2 = std::max(y2, c.y + r);
    radius = std::max(radius, std::hypot(c.x, c.y) + r);
  }
};

// One elliptic outline: centre, semi-axes (ry negative mirrors the sense), tilt in radians.
struct Ellipse {
  Pt c;
  double rx = 0.0, ry = 0.0, tilt = 0.0;
  // The point at parameter t, which is the angle before flattening and not the direction seen from
  // the centre: with rx 2, ry 1 and no tilt, t = kPi / 4 gives about (1.41, 0.71).
  Pt At(double t) const { return Plus(c, Turned({rx * std::cos(t), ry * std::sin(t)}, tilt)); }
};

// Draws the entities: measuring first (out == nullptr) to find the extent, then writing.
class Painter {
 public:
  // Keeps references to both arguments, so the drawing and the extent must outlive the painter.
  Painter(const TJGdata& g, Extent& extent) : g_(g), extent_(extent) {}

  // Switches from measuring to writing. The decimals follow from the scale: at 0.5 units per pixel
  // a hundredth is 0.005, -log10 of it is 2.3, so 3 decimals; at 200 units per pixel the result is
  // clamped to 0. The string is borrowed and must stay alive while entities are drawn.
  void StartWriting(std::string& out, double unitsPerPixel) {
    out_ = &out;
    u_ = unitsPerPixel;
    // Coordinates to a hundredth of a pixel.
    decimals_ = std::clamp(static_cast<int>(std::ceil(-std::log10(u_ / 100.0))), 0, 12);
  }

  void Entity(const TJwwEntNo& e);
  // Lines of one polyline in a row: one path, so that dashes run on across the corners.
  void Polyline(const std::vector<const TJwwEntLine*>& lines);

 private:
  // --- numbers and attributes
  void N(double v) { AppendNumber(*out_, v, decimals_); }
  // SVG's y axis points down, so y is negated here; callers pass drawing coordinates and must not
  // negate them first.
  void XY(Pt p) {
    N(p.x);
    *out_ += ' ';
    N(-p.y);
  }
  void Attr(const char* name, double v) {
    *out_ += ' ';
    *out_ += name;
    *out_ += "=\"";
    N(v);
    *out_ += '"';
  }
  void Paint(const char* what, std::int32_t rgb) {
    *out_ += ' ';
    *out_ += what;
    *out_ += "=\"";
    *out_ += HexColour(ReadableOnWhite(rgb));
    *out_ += '"';
  }
  // Widths and dashes are held in pixels and multiplied by the units per pixel. Dashes also grow
  // with the width: type 2 at 2 pixels and 0.5 units per pixel gives a stroke of 1 unit, a dash of
  // 8 * 2 * 0.5 = 8 and a gap of 4.
  void StrokeAttrs(const Stroke& s) {
    Paint("stroke", s.rgb);
    Attr("stroke-width", s.px * u_);
    const std::vector<double>& dash = DashPattern(s.ltp);
    if (!dash.empty()) {
      *out_ += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < dash.size(); ++i) {
        if (i) *out_ += ' ';
        N(dash[i] * s.px * u_);
      }
      *out_ += '"';
    }
  }
  // Makes the drawing point `at` the local origin. The angle is counter-clockwise in the drawing,
  // and changes sign because a positive SVG rotation looks clockwise on the screen.
  void Transform(Pt at, double degrees) {
    *out_ += " transform=\"translate(";
    XY(at);
    *out_ += ") rotate(";
    N(-degrees);
    *out_ += ")\"";
  }

  // The width is used as pixels and held within 1 to 10, so a width of 0 still shows.
  Stroke LineStroke(const TJwwEntAttr& a) const {
    return {Colours()(a.Col), std::clamp<double>(a.Wid, 1.0, 10.0), a.Ltp};
  }
  // The scale of a layer group ("hs"), 1 for a group outside 0..15 or a scale that is not a
  // positive number.
  double GroupScale(std::int32_t group) const {
    if (group < 0 || static_cast<std::size_t>(group) >= g_.LGrpScale.size()) return 1.0;
    const double k = g_.LGrpScale[static_cast<std::size_t>(group)];
    return std::isfinite(k) && k > 0.0 ? k : 1.0;
  }
  // Colour number 10 means that the solid carries its own packed colour; any other number is
  // looked up in the table.
  std::int32_t SolidColour(const TJwwEntAttr& a, std::int32_t packed) const {
    return a.Col == 10 ? packed : Colours()(a.Col);
  }

  // --- primitives
  void Line(Pt a, Pt b, const Stroke& s);
  // Takes corners in drawing order; SVG closes the outline itself, so the first corner is not
  // repeated.
  void Polygon(const std::vector<Pt>& pts, std::int32_t rgb);
  void ArcTo(const Ellipse& e, double t1, bool ccw, bool large);
  void EllipseOutline(const Ellipse& e, const Stroke* s, const std::int32_t* fill);
  void Text(const TJwwEntText& t, const std::u16string& st, bool imageFrame);
  bool ImageFrame(const TJwwEntText& t, std::int32_t rgb);
  void Mark(Pt p, double bai, double ang, std::int32_t cod, std::int32_t rgb);
  void Arc(const TJwwEntArc& a);
  void CircularSolid(const TJwwEntAttr& att, std::int32_t packed, double cx, double cy, double cr,
                     double he, double ka, double sa, double da, double ri, bool segment);
  void Solid4(const TJwwEntSld4& s);

  const TJGdata& g_;
  Extent& extent_;
  // Null while measuring. Each drawing method adds to the extent first and returns before its
  // first write when this is null.
  std::string* out_ = nullptr;
  double u_ = 1.0;
  int decimals_ = 3;
};

// Ends that coincide draw nothing, and are dropped before they can affect the extent.
void Painter::Line(Pt a, Pt b, const Stroke& s) {
  if (Coincide(a, b)) return;
  extent_.Add(a);
  extent_.Add(b);
  if (!out_) return;
  *out_ += "<line";
  Attr("x1", a.x);
  Attr("y1", -a.y);
  Attr("x2", b.x);
  Attr("y2", -b.y);
  StrokeAttrs(s);
  *out_ += "/>\n";
}

void Painter::Polyline(const std::vector<const TJwwEntLine*>& lines) {
  std::string d;
  // NaN stands for "no previous end yet", so that the first segment opens the path with a move.
  Pt last{std::numeric_limits<double>::quiet_NaN(), 0.0};
  for (const TJwwEntLine* l : lines) {
    const Pt a{l->x1, l->y1}, b{l->x2, l->y2};
    // A skipped segment leaves `last` alone, so the next one can still join the end drawn before
    // it.
    if (Coincide(a, b)) continue;
    extent_.Add(a);
    extent_.Add(b);
    if (!out_) continue;
    // XY writes to *out_, so the path data and the document change places for the length of one
    // segment. The second swap below must be reached whenever this one is, or the document's text
    // would end up in `d`.
    std::swap(d, *out_);
    // A segment that starts where the last one ended just adds a line; any other start opens a new
    // subpath within the same element.
    if (!Coincide(a, last)) {
      *out_ += 'M';
      XY(a);
    }
    *out_ += 'L';
    XY(b);
    std::swap(d, *out_);
    last = b;
  }
  // `d` stays empty when every segment was degenerate, and no path element is written then.
  if (!out_ || d.empty()) return;
  *out_ += "<path d=\"" + d + '"';
  // The first line gives the look for the whole path; PaintLayer puts only lines of equal colour,
  // type and width into one run.
  StrokeAttrs(LineStroke(lines.front()->att));
  *out_ += "/>\n";
}

void Painter::Polygon(const std::vector<Pt>& pts, std::int32_t rgb) {
  // An Extent skips points that are not finite, so the corners need no check of their own here.
  for (Pt p : pts) extent_.Add(p);
  if (!out_) return;
  *out_ += "<polygon points=\"";
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i) *out_ += ' ';
    N(pts[i].x);
    *out_ += ',';
    N(-pts[i].y);
  }
  *out_ += '"';
  Paint("fill", rgb);
  *out_ += "/>\n";
}

// An SVG arc from the current point to parameter t1 of the ellipse. In the document y points down,
// so a turn that is counter-clockwise in the drawing has the sweep flag 0 and the tilt changes
// sign.
void Painter::ArcTo(const Ellipse& e, double t1, bool ccw, bool large) {
  *out_ += 'A';
  // The path must already stand at the arc's starting parameter, since SVG takes the start from
  // there. The radii are written without sign; a negative ry shows through the end point and
  // through the caller's choice of `ccw`.
  N(std::fabs(e.rx));
  *out_ += ' ';
  N(std::fabs(e.ry));
  *out_ += ' ';
  N(-e.tilt / kDeg);
  *out_ += large ? " 1" : " 0";
  *out_ += ccw ? " 0 " : " 1 ";
  XY(e.At(t1));
}

// A whole ellipse, stroked or filled.
void Painter::EllipseOutline(const Ellipse& e, const Stroke* s, const std::int32_t* fill) {
  // The larger semi-axis covers the ellipse at any tilt.
  extent_.AddDisc(e.c, std::max(std::fabs(e.rx), std::fabs(e.ry)));
  if (!out_) return;
  // With equal axes the tilt changes nothing, so a plain circle is enough.
  if (std::fabs(e.rx) == std::fabs(e.ry)) {
    *out_ += "<circle";
    Attr("cx", e.c.x);
    Attr("cy", -e.c.y);
    Attr("r", std::fabs(e.rx));
  } else {
    *out_ += "<ellipse";
    Attr("cx", e.c.x);
    Attr("cy", -e.c.y);
    Attr("rx", std::fabs(e.rx));
    Attr("ry", std::fabs(e.ry));
    *out_ += " transform=\"rotate(";
    N(-e.tilt / kDeg);
    *out_ += ' ';
    // The centre of rotation is a document point and so goes through XY, like cx and cy above.
    XY(e.c);
    *out_ += ")\"";
  }
  // Attributes not written here are inherited from the svg element, whose fill is "none": a
  // stroked outline stays hollow.
  if (s) StrokeAttrs(*s);
  if (fill) Paint("fill", *fill);
  *out_ += "/>\n";
}

void Painter::Arc(const TJwwEntArc& a) {
  if (!jww::RadiusAccepted(a.cr) || !jww::FlatnessAccepted(a.he)) return;
  // The angles of this record are in degrees, while Ellipse wants radians.
  const Ellipse e{{a.cx, a.cy}, a.cr, a.cr * a.he, a.ka * kDeg};
  const Stroke s = LineStroke(a.att);
  // Brings the sweep into 0 to 360. From 350 to 10, fmod gives -340 and adding 360 gives 20; from
  // 0 to 360 it gives 0, which counts as a whole ellipse below.
  double sweep = std::fmod(a.ea - a.sa, 360.0);
  if (!std::isfinite(sweep)) return;
  if (sweep < 0) sweep += 360.0;
  // SVG draws nothing for an arc whose two ends are the same point, so a sweep within 1e-9 degrees
  // of none or of a full turn is drawn as a closed outline.
  if (sweep < 1e-9 || sweep > 360.0 - 1e-9) {
    EllipseOutline(e, &s, nullptr);
    return;
  }
  extent_.AddDisc(e.c, a.cr * std::max(1.0, std::fabs(a.he)));
  if (!out_) return;
  // The end is the start plus the normalised sweep rather than `ea`, so the parameter always
  // rises: 350 to 10 runs from 350 to 370.
  const double t0 = a.sa * kDeg, t1 = (a.sa + sweep) * kDeg;
  *out_ += "<path d=\"M";
  XY(e.At(t0));
  // A negative flatness mirrors the ellipse, so a rising parameter then runs clockwise in the
  // drawing.
  ArcTo(e, t1, a.he > 0, sweep > 180.0);
  *out_ += '"';
  StrokeAttrs(s);
  *out_ += "/>\n";
}

// Circular solids: a filled ellipse, or its sector from sa over da radians (the chord closes it
// when `segment`), or with an inner radius `ri` > 0 the ring between the two.
void Painter::CircularSolid(const TJwwEntAttr& att, std::int32_t packed, double cx, double cy,
                            double cr, double he, double ka, double sa, double da, double ri,
                            bool segment) {
  if (!jww::RadiusAccepted(cr) || !jww::FlatnessAccepted(he)) return;
  const std::int32_t rgb = SolidColour(att, packed);
  const Ellipse outer{{cx, cy}, cr, cr * he, ka};
  // The inner outline has the same flatness and tilt as the outer one; it is used only when `ri`
  // is above 0.
  const Ellipse inner{{cx, cy}, ri, ri * he, ka};
  if (!std::isfinite(da) || !std::isfinite(sa)) return;
  // Turns in either direction count, and one short of two pi by up to 1e-9 is taken as whole.
  const bool full = std::fabs(da) >= 2 * kPi - 1e-9;
  if (full && ri <= 0.0) {
    EllipseOutline(outer, nullptr, &rgb);
    return;
  }
  extent_.AddDisc(outer.c, cr * std::max(1.0, std::fabs(he)));
  if (!out_) return;
  // A mirrored ellipse and a negative sweep each reverse the direction, and together they cancel:
  // he = -1 with da = -1 is counter-clockwise again.
  const bool ccw = (he > 0) == (da > 0);
  *out_ += "<path d=\"";
  if (full) {
    // Two whole ellipses, the inner one cut out by the even-odd rule.
    for (const Ellipse* e : {&outer, &inner}) {
      *out_ += 'M';
      // Two half turns, because one arc back to its own start would not be drawn. Both halves use
      // the same sweep flag, so they make up the whole outline whichever way it runs.
      XY(e->At(0));
      ArcTo(*e, kPi, true, false);
      ArcTo(*e, 0, true, false);
      *out_ += 'Z';
    }
    *out_ += "\" fill-rule=\"evenodd\"";
  } else {
    // `t1` may lie below `sa` when `da` is negative; the sweep flag, not the order of the two,
    // tells SVG the direction.
    const double t1 = sa + da;
    const bool large = std::fabs(da) > kPi;
    *out_ += 'M';
    XY(outer.At(sa));
    ArcTo(outer, t1, ccw, large);
    // A ring sector goes out along the outer arc, across to the inner ellipse at the same
    // parameter and back with the opposite sense. Without that reversal the inner edge would bulge
    // the wrong way.
    if (ri > 0.0) {
      *out_ += 'L';
      XY(inner.At(t1));
      // The closing Z draws the last edge: from inner to outer for a ring, from the centre for a
      // sector, and the chord for a segment.
      ArcTo(inner, sa, !ccw, large);
    } else if (!segment) {
      *out_ += 'L';
      XY(outer.c);
    }
    *out_ += "Z\"";
  }
  Paint("fill", rgb);
  *out_ += "/>\n";
}

void Painter::Solid4(const TJwwEntSld4& s) {
  const Pt p1{s.x1, s.y1}, p2{s.x2, s.y2}, p3{s.x3, s.y3}, p4{s.x4, s.y4};
  const Pt corners[] = {p1, p2, p3, p4};
  // ReduceQuad decides what the four corners amount to; a form that is neither quadrilateral nor
  // triangle draws nothing.
  const jww::QuadReduction q = jww::ReduceQuad(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4);
  std::vector<Pt> pts;
  if (q.form == jww::QuadReduction::kQuad) {
    pts = {p1, p2, p3, p4};
  } else if (q.form == jww::QuadReduction::kTriangle) {
    // The reduction names its corners as indexes into `corners`, whose order must therefore match
    // the order of the arguments above.
    for (int c : q.corners) pts.push_back(corners[c]);
    if (!jww::TriangleAccepted(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y)) return;
  } else {
    return;
  }
  Polygon(pts, SolidColour(s.att, s.Color));
}

// A text as the host places it: from (x1, y1) in the direction (x2, y2), character height mh,
// width mw and spacing md; kind 1 is written in a column running down from the start point.
void Painter::Text(const TJwwEntText& t, const std::u16string& st, bool imageFrame) {
  if (!jww::TextAccepted(t.x2, t.y2, st)) return;
  const std::int32_t rgb = Colours()(t.att.Col);
  // A true result ends the text here even when the frame was too small to draw. Dimension texts
  // pass false for `imageFrame`, so this prefix has no effect in them.
  if (imageFrame && st.starts_with(u"^@BM") && ImageFrame(t, rgb)) return;
  // The sizes are on the paper; the drawing's units are the paper's times the group's scale.
  const double k = GroupScale(t.att.LGrp);
  const double h = t.mh * k;
  if (TooSmall(h) || !std::isfinite(h)) return;
  // Without a usable width the characters are taken as wide as they are high, which also keeps the
  // divisions by `w` below away from zero.
  const double w = !TooSmall(t.mw) && std::isfinite(t.mw) ? t.mw * k : h;
  const double md = std::isfinite(t.md) ? t.md * k : 0.0;
  const double angle = std::atan2(t.y2, t.x2);
  const bool vertical = t.no == 1;
  // The box the characters take (util/Geometry.h): full-width ones w wide, half-width ones half.
  const double len = TextRunLength(st, t.mw, h, md);
  const Pt at{t.x1, t.y1};
  const Pt box[] = {{0, 0}, {len, 0}, {len, h}, {0, h}};
  // The column is centred across the start point and runs down from it, while the ordinary box
  // stands on its baseline and runs to the right.
  const Pt column[] = {{-w / 2, 0}, {w / 2, 0}, {w / 2, -len}, {-w / 2, -len}};
  for (Pt p : vertical ? column : box) extent_.Add(Plus(at, Turned(p, angle)));
  if (!out_) return;
  *out_ += "<text";
  *out_ += " transform=\"translate(";
  XY(at);
  *out_ += ") rotate(";
  N(-angle / kDeg);
  *out_ += ')';
  // The font size sets the height and a horizontal stretch makes the width: height 10 and width 5
  // give a scale of 0.5.
  if (!Vanishes(w - h)) {
    *out_ += " scale(";
    N(w / h);
    *out_ += " 1)";
  }
  *out_ += '"';
  Attr("font-size", h);
  // The spacing lies inside that stretch and is divided by it beforehand: with height 10, width 5
  // and spacing 2, 2 * 10 / 5 = 4 is written, and the scale of 0.5 brings it back to 2 along a
  // horizontal line.
  if (!Vanishes(md)) Attr("letter-spacing", md * h / w);
  if (vertical) *out_ += " writing-mode=\"vertical-rl\"";
  Paint("fill", rgb);
  *out_ += '>';
  AppendEscaped(*out_, st);
  *out_ += "</text>\n";
}

// An image-insertion text: the picture's frame (field 1 wide, field 2 high, turned by field 6
// about the text's start point) crossed, with the file name inside. False when the text names no
// picture (no comma after the name), which is then drawn as an ordinary text.
bool Painter::ImageFrame(const TJwwEntText& t, std::int32_t rgb) {
  if (t.st.find(u',') == std::u16string::npos) return false;
  std::u16string name;
  // The parser fills six fields, of which the width, the height and the angle are used here.
  double f[6];
  std::int32_t n7, n8, n9;
  ParseImageText(t.st, name, f[0], f[1], f[2], f[3], f[4], f[5], n7, n8, n9);
  const double w = f[0], h = f[1], angle = f[5];
  if (TooSmall(w) || TooSmall(h) || !std::isfinite(w) || !std::isfinite(h) ||
      !std::isfinite(angle)) {
    // The text does name a picture, so it counts as handled: returning false would print its raw
    // fields as ordinary text.
    return true;
  }
  const Pt at{t.x1, t.y1};
  // The corners are turned here for the extent alone; in the markup the group's transform does the
  // turning.
  for (Pt p : {Pt{0, 0}, Pt{w, 0}, Pt{w, h}, Pt{0, h}}) {
    extent_.Add(Plus(at, Turned(p, angle * kDeg)));
  }
  if (!out_) return true;
  const Stroke s{rgb, 1.0, 1};
  *out_ += "<g";
  // Everything up to the closing tag is in the frame's own axes, with the origin at the text's
  // start point and y down, so the frame reaches from y = -h to 0.
  Transform(at, angle);
  *out_ += "><rect x=\"0\"";
  Attr("y", -h);
  Attr("width", w);
  Attr("height", h);
  StrokeAttrs(s);
  *out_ += "/><path d=\"M0 0L";
  N(w);
  *out_ += ' ';
  N(-h);
  *out_ += "M0 ";
  N(-h);
  *out_ += 'L';
  N(w);
  *out_ += " 0\"";
  StrokeAttrs({rgb, 0.5, 1});
  // The name has to fit both ways: at most a twelfth of the height, and narrow enough for the
  // width. With w = 60, h = 120 and 10 characters, the smaller of 10 and 60 / 12 = 5 is taken.
  // Counting at least 4 characters keeps an empty name from dividing by zero.
  const double size =
      std::min(h / 12, w / (1.2 * static_cast<double>(std::max<std::size_t>(name.size(), 4))));
  *out_ += "/><text";
  Attr("x", size / 3);
  Attr("y", -size / 2);
  Attr("font-size", size);
  Paint("fill", rgb);
  *out_ += '>';
  AppendEscaped(*out_, name);
  *out_ += "</text></g>\n";
  return true;
}

// Marks are symbols of a fixed size on the screen (the scale multiplies it), turned by their
// angle; the code picks the symbol, negative codes fill it.
void Painter::Mark(Pt p, double bai, double ang, std::int32_t cod, std::int32_t rgb) {
  cod = jww::MarkCode(cod);
  bai = std::isfinite(bai) ? jww::MarkScale(bai) : 1.0;
  if (!std::isfinite(ang)) ang = 0.0;
  // Only the position is measured: the symbol's size depends on the units per pixel, which are not
  // known until the extent is.
  extent_.Add(p);
  if (!out_) return;
  // Four pixels from centre to edge at scale 1; the scale counts up to 10, so at most 40 pixels.
  const double r = 4.0 * u_ * std::min(std::fabs(bai), 10.0);
  // In C++ the remainder keeps the sign of the code, so 8 is added to make it an index: -3 gives
  // -3 + 8 = 5, a filled triangle.
  const int shape = ((cod % 8) + 8) % 8;
  const bool filled = cod < 0;
  std::string d;
  // Sets the document aside in `d`, so that the helpers writing to *out_ build the path data in an
  // empty string. The swap after the switch puts the document back, so no case may return early.
  std::swap(d, *out_);
  // Takes shape coordinates in units of `r` with y up, and the SVG path command to put before
  // them.
  auto m = [&](double x, double y, char op) {
    *out_ += op;
    N(x * r);
    *out_ += ' ';
    N(-y * r);
  };
  switch (shape) {
    case 1:  // plus
      m(-1, 0, 'M'), m(1, 0, 'L'), m(0, -1, 'M'), m(0, 1, 'L');
      break;
    case 2:  // cross
      m(-0.7, -0.7, 'M'), m(0.7, 0.7, 'L'), m(-0.7, 0.7, 'M'), m(0.7, -0.7, 'L');
      break;
    case 4:  // square
      m(-0.7, -0.7, 'M'), m(0.7, -0.7, 'L'), m(0.7, 0.7, 'L'), m(-0.7, 0.7, 'L');
      *out_ += 'Z';
      break;
    case 5:  // triangle
      m(0, 1, 'M'), m(0.87, -0.5, 'L'), m(-0.87, -0.5, 'L');
      *out_ += 'Z';
      break;
    case 6:  // diamond
      m(0, 1, 'M'), m(1, 0, 'L'), m(0, -1, 'L'), m(-1, 0, 'L');
      *out_ += 'Z';
      break;
    case 7:  // circle with a plus
      m(-1, 0, 'M'), m(1, 0, 'L'), m(0, -1, 'M'), m(0, 1, 'L');
      [[fallthrough]];
    default:  // 0 and 3: circle
      // A circle of two half arcs, starting at the left end, going to the right end and back.
      m(-1, 0, 'M');
      *out_ += 'A';
      N(r);
      *out_ += ' ';
      N(r);
      *out_ += " 0 1 0 ";
      N(r);
      *out_ += " 0";
      *out_ += 'A';
      N(r);
      *out_ += ' ';
      N(r);
      *out_ += " 0 1 0 ";
      N(-r);
      *out_ += " 0Z";
  }
  std::swap(d, *out_);
  *out_ += "<path d=\"" + d + '"';
  // The shape is built around the origin and moved to its place here, so its path data does not
  // depend on the position or the angle.
  Transform(p, ang);
  StrokeAttrs({rgb, 1.0, 1});
  if (filled) Paint("fill", rgb);
  *out_ += "/>\n";
}

// The record at `i`, or null when the index is negative, not below the stored count or beyond the
// table itself. The count and the table's size are both checked, as they need not agree.
template <class T>
const T* Record(const std::vector<T>& table, std::int32_t count, std::int32_t i) {
  if (i < 0 || i >= count || static_cast<std::size_t>(i) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(i)];
}

// Draws one order entry: `yn` is the kind, which picks the table, and `no` is the index in it. An
// entry whose index has no record is skipped.
void Painter::Entity(const TJwwEntNo& e) {
  const std::int32_t i = e.no;
  switch (e.yn) {
    case 1:
      if (auto* l = Record(g_.EntLine, g_.EntLineN, i)) {
        Line({l->x1, l->y1}, {l->x2, l->y2}, LineStroke(l->att));
      }
      break;
    case 2:
      // The radius is checked here because EllipseOutline accepts whatever it is given.
      if (auto* c = Record(g_.EntCirc, g_.EntCircN, i); c && jww::RadiusAccepted(c->cr)) {
        const Stroke s = LineStroke(c->att);
        EllipseOutline({{c->cx, c->cy}, c->cr, c->cr, 0.0}, &s, nullptr);
      }
      break;
    case 3:
      if (auto* a = Record(g_.EntArc, g_.EntArcN, i)) Arc(*a);
      break;
    case 4:
      if (auto* t = Record(g_.EntText, g_.EntTextN, i)) Text(*t, t->st, true);
      break;
    case 5:
      if (auto* p = Record(g_.EntPnt, g_.EntPntN, i)) {
        const Pt at{p->px, p->py};
        // Only the point itself is measured; the dot's radius of 1.5 pixels has no size in drawing
        // units yet.
        extent_.Add(at);
        if (!out_) break;
        *out_ += "<circle";
        Attr("cx", at.x);
        Attr("cy", -at.y);
        Attr("r", 1.5 * u_);
        Paint("fill", Colours()(p->att.Col));
        *out_ += "/>\n";
      }
      break;
    case 6:
      if (auto* m = Record(g_.EntMark, g_.EntMarkN, i)) {
        Mark({m->px, m->py}, m->bai, m->ang, m->cod, Colours()(m->att.Col));
      }
      break;
    case 7:
      if (auto* d = Record(g_.EntDim, g_.EntDimN, i)) {
        const Pt a{d->lin.x1, d->lin.y1}, b{d->lin.x2, d->lin.y2};
        // The line and the text are judged together, so a dimension is not drawn as one without
        // the other because of this test.
        if (!jww::DimAccepted(a.x, a.y, b.x, b.y, d->txt.x2, d->txt.y2)) break;
        Line(a, b, LineStroke(d->lin.att));
        // Works on a copy because the drawing is not to be changed: a blank text is replaced by
        // the measured length for display only.
        std::u16string st = d->txt.st;
        if (jww::IsBlankText(st)) st = FloatToText(jww::MeasuredLength(a.x, a.y, b.x, b.y));
        Text(d->txt, st, false);
      }
      break;
    case 9:
      if (auto* s = Record(g_.EntSld2, g_.EntSld2N, i)) {
        // A two-point solid is drawn as a continuous line at least 2 pixels wide, whatever line
        // type its attributes name.
        Stroke st = LineStroke(s->att);
        st.rgb = SolidColour(s->att, s->Color);
        st.px = std::max(st.px, 2.0);
        st.ltp = 1;
        Line({s->x1, s->y1}, {s->x2, s->y2}, st);
      }
      break;
    case 10:
      if (auto* s = Record(g_.EntSld3, g_.EntSld3N, i)) {
        const Pt p1{s->x1, s->y1}, p2{s->x2, s->y2}, p3{s->x3, s->y3};
        if (!jww::TriangleAccepted(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y)) break;
        Polygon({p1, p2, p3}, SolidColour(s->att, s->Color));
      }
      break;
    case 11:
      if (auto* s = Record(g_.EntSld4, g_.EntSld4N, i)) Solid4(*s);
      break;
    case 12:
    case 13:
      if (auto* s = e.yn == 12 ? Record(g_.EntSldC, g_.EntSldCN, i)
                               : Record(g_.EntSldE, g_.EntSldEN, i)) {
        const bool known =
            e.yn == 12 ? jww::SolidCCodeAccepted(s->fl) : jww::SolidDCodeAccepted(s->fl);
        if (!known) break;
        // An inner radius of 0 means no ring; code 100 closes the shape with the chord, other
        // accepted codes through the centre.
        CircularSolid(s->att, s->Color, s->cx, s->cy, s->cr, s->he, s->ka, s->sa, s->da, 0.0,
                      s->fl == 100);
      }
      break;
    case 14:
    case 15:
      if (auto* s = e.yn == 14 ? Record(g_.EntSldO, g_.EntSldON, i)
                               : Record(g_.EntSldG, g_.EntSldGN, i)) {
        // The two radii are checked against each other first; CircularSolid itself checks only the
        // outer one.
        if (!jww::RingRadiiAccepted(s->cr, s->ri)) break;
        CircularSolid(s->att, s->Color, s->cx, s->cy, s->cr, s->he, s->ka, s->sa, s->da, s->ri,
                      false);
      }
      break;
    default:  // block insertions (8) and unknown kinds
      break;
  }
}

// The layer (group * 16 + layer) an order entry belongs to, -1 for none.
int LayerOf(const TJGdata& g, const TJwwEntNo& e) {
  const TJwwEntAttr* a = nullptr;
  const std::int32_t i = e.no;
  switch (e.yn) {
    case 1:
      if (auto* r = Record(g.EntLine, g.EntLineN, i)) a = &r->att;
      break;
    case 2:
      if (auto* r = Record(g.EntCirc, g.EntCircN, i)) a = &r->att;
      break;
    case 3:
      if (auto* r = Record(g.EntArc, g.EntArcN, i)) a = &r->att;
      break;
    case 4:
      if (auto* r = Record(g.EntText, g.EntTextN, i)) a = &r->att;
      break;
    case 5:
      if (auto* r = Record(g.EntPnt, g.EntPntN, i)) a = &r->att;
      break;
    case 6:
      if (auto* r = Record(g.EntMark, g.EntMarkN, i)) a = &r->att;
      break;
    case 7:
      if (auto* r = Record(g.EntDim, g.EntDimN, i)) a = &r->att;
      break;
    case 9:
      if (auto* r = Record(g.EntSld2, g.EntSld2N, i)) a = &r->att;
      break;
    case 10:
      if (auto* r = Record(g.EntSld3, g.EntSld3N, i)) a = &r->att;
      break;
    case 11:
      if (auto* r = Record(g.EntSld4, g.EntSld4N, i)) a = &r->att;
      break;
    case 12:
      if (auto* r = Record(g.EntSldC, g.EntSldCN, i)) a = &r->att;
      break;
    case 13:
      if (auto* r = Record(g.EntSldE, g.EntSldEN, i)) a = &r->att;
      break;
    case 14:
      if (auto* r = Record(g.EntSldO, g.EntSldON, i)) a = &r->att;
      break;
    case 15:
      if (auto* r = Record(g.EntSldG, g.EntSldGN, i)) a = &r->att;
      break;
    default:
      break;
  }
  // An entry of an unhandled kind, without a record, or with a group or layer outside 0 to 15 gets
  // -1, and SortIntoLayers leaves it out of the drawing altogether.
  if (!a || a->LGrp < 0 || a->LGrp > 15 || a->Lay < 0 || a->Lay > 15) return -1;
  // Group 2, layer 5 gives 37; the result is at most 255, the last index of Layers.
  return a->LGrp * 16 + a->Lay;
}

// Draws one layer's entries in order; a run of lines of one polyline with one look is one path.
void PaintLayer(const TJGdata& g, Painter& p, const std::vector<std::int32_t>& entries) {
  // Holds pointers into the drawing's line table, so the table must not change while a layer is
  // painted.
  std::vector<const TJwwEntLine*> run;
  auto flush = [&] {
    if (!run.empty()) p.Polyline(run);
    run.clear();
  };
  for (std::int32_t k : entries) {
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(k)];
    const TJwwEntLine* l = e.yn == 1 ? Record(g.EntLine, g.EntLineN, e.no) : nullptr;
    // A curve number above 0 marks a line as part of a polyline; other lines go to Entity one by
    // one.
    if (l && l->CrvNo > 0) {
      if (!run.empty()) {
        const TJwwEntLine& f = *run.front();
        // Comparing with the front is enough, since each line already in the run matched it when
        // it was added.
        if (f.CrvNo != l->CrvNo || f.att.Col != l->att.Col || f.att.Ltp != l->att.Ltp ||
            f.att.Wid != l->att.Wid) {
          flush();
        }
      }
      run.push_back(l);
      continue;
    }
    // The pending run came earlier in the order, so it must be written before this entity or the
    // two would overlap the wrong way round.
    flush();
    p.Entity(e);
  }
  // Writes a run that lasts to the end of the layer.
  flush();
}

void Title(std::string& out, const std::u16string& name, const std::u16string& fallback) {
  out += "<title>";
  AppendEscaped(out, name.empty() ? fallback : name);
  out += "</title>\n";
}

// The entries of each layer (group * 16 + layer), in drawing order.
using Layers = std::array<std::vector<std::int32_t>, 256>;
void SortIntoLayers(const TJGdata& g, Layers& layers) {
  // The smaller of the stored count and the table's size, so each index kept in a layer list is
  // valid for EntNo.
  const std::int32_t n = std::min<std::int32_t>(g.EntN, static_cast<std::int32_t>(g.EntNo.size()));
  for (std::int32_t k = 0; k < n; ++k) {
    const int layer = LayerOf(g, g.EntNo[static_cast<std::size_t>(k)]);
    if (layer >= 0) layers[static_cast<std::size_t>(layer)].push_back(k);
  }
}

// This painter never gets a StartWriting, so it stays in measuring mode. Passing through
// PaintLayer as the drawing does makes the same acceptance rules decide what counts.
Extent Measure(const TJGdata& g, const Layers& layers) {
  Extent extent;
  Painter painter(g, extent);
  for (const auto& entries : layers) PaintLayer(g, painter, entries);
  return extent;
}

// The origin mark: a cross 24 pixels long in a circle of 7 pixels' radius, red on a white edge,
// so that it shows over any drawing.
void OriginMark(std::string& out, double unitsPerPixel, int decimals) {
  std::string d;
  // Takes pixels with y down as in the document, unlike the painter's helpers, which negate y.
  auto op = [&](char c, double x, double y) {
    d += c;
    AppendNumber(d, x * unitsPerPixel, decimals);
    d += ' ';
    AppendNumber(d, y * unitsPerPixel, decimals);
  };
  auto halfCircle = [&](double toX) {
    d += 'A';
    AppendNumber(d, 7 * unitsPerPixel, decimals);
    d += ' ';
    AppendNumber(d, 7 * unitsPerPixel, decimals);
    d += " 0 1 0";
    op(' ', toX, 0);
  };
  op('M', -12, 0), op('L', 12, 0), op('M', 0, -12), op('L', 0, 12), op('M', -7, 0);
  // Two half circles from the left end to the right and back, for the same reason as in a full
  // ring: one arc cannot end where it starts.
  halfCircle(7), halfCircle(-7);
  out += "<g id=\"origin\">\n<title>origin (0, 0)</title>\n";
  // The same path is stroked twice and the order matters: the wide white stroke goes first, so
  // that the narrow red one lies on it with 1.5 pixels of white on either side.
  for (auto [colour, px] : {std::pair{"#ffffff", 5.0}, std::pair{"#e00000", 2.0}}) {
    out += "<path d=\"" + d + "\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"";
    AppendNumber(out, px * unitsPerPixel, decimals);
    out += "\"/>\n";
  }
  out += "</g>\n";
}

}  // namespace

std::int32_t HostColourRGB(std::int32_t col) {
  return Colours()(col);
}

std::optional<Box> DrawingExtent(const TJGdata& g) {
  Layers layers;
  SortIntoLayers(g, layers);
  const Extent e = Measure(g, layers);
  // Empty when there is no entry, or when none passed the rules with finite coordinates.
  if (e.Empty()) return std::nullopt;
  return Box{e.x1, e.y1, e.x2, e.y2};
}

std::string DrawingToSvg(const TJGdata& g, const SvgOptions& options) {
  Layers layers;
  SortIntoLayers(g, layers);
  const std::int32_t n = std::min<std::int32_t>(g.EntN, static_cast<std::int32_t>(g.EntNo.size()));
  Extent extent = Measure(g, layers);
  // The painter goes on adding to `extent` while it writes; that is harmless because the view box
  // is settled before the first entity is written.
  Painter painter(g, extent);

  // The view box in drawing coordinates: x1, y1 (lower left), width, height.
  double x1, y1, w, h;
  // A paper size that is zero, negative or NaN fails this comparison and becomes 2.
  const double paperW = g.ZumenXsize > 0 ? g.ZumenXsize : 2.0;
  const double paperH = g.ZumenYsize > 0 ? g.ZumenYsize : 2.0;
  const std::optional<Box>& fixed = options.view;
  // A requested view counts only when its sides are finite and positive, as they are divided by
  // later; otherwise the choice falls through to the modes below.
  if (fixed && std::isfinite(fixed->x2 - fixed->x1) && std::isfinite(fixed->y2 - fixed->y1) &&
      fixed->x2 > fixed->x1 && fixed->y2 > fixed->y1) {
    x1 = fixed->x1, y1 = fixed->y1;
    w = fixed->x2 - fixed->x1, h = fixed->y2 - fixed->y1;
  } else if (options.aroundOrigin) {
    // A square about the origin that holds the drawing at any rotation about it. With a radius of
    // 100, r becomes 102 and the view runs from -102 to 102.
    double r = extent.Empty() ? std::hypot(paperW, paperH) / 2 : extent.radius;
    r = std::max(r * 1.02, 1e-6);
    x1 = y1 = -r;
    w = h = 2 * r;
  } else {
    if (options.alsoShow) {
      // Two opposite corners are enough to take in the box, and they may come in either order.
      extent.Add({options.alsoShow->x1, options.alsoShow->y1});
      extent.Add({options.alsoShow->x2, options.alsoShow->y2});
    }
    // With nothing to show, the view is the paper centred on the origin.
    if (extent.Empty()) {
      extent.x1 = -paperW / 2, extent.x2 = paperW / 2;
      extent.y1 = -paperH / 2, extent.y2 = paperH / 2;
    }
    w = extent.x2 - extent.x1, h = extent.y2 - extent.y1;
    // Two percent of the longer side all round: 100 by 50 gets a margin of 2 and becomes 104 by
    // 54. The floor of 1e-6 gives a drawing of a single point a view with some width.
    const double margin = std::max(std::max(w, h) * 0.02, 1e-6);
    x1 = extent.x1 - margin, y1 = extent.y1 - margin;
    w += 2 * margin, h += 2 * margin;
  }
  const int size = std::max(options.size, 16);
  // The longer side gets the requested size and the other follows the proportions, but not below
  // one pixel: 104 by 54 at size 800 gives 800 by 415.
  const double pxW = w >= h ? size : std::max(1.0, std::round(size * w / h));
  const double pxH = h >= w ? size : std::max(1.0, std::round(size * h / w));

  std::string out;
  out.reserve(static_cast<std::size_t>(n) * 80 + 1024);
  // Has to come after the view is known and before any PaintLayer call; from here on the painter
  // appends to `out` between the pieces written directly.
  painter.StartWriting(out, w / pxW);
  // The same formula as in StartWriting, so the header and the origin mark are rounded like the
  // entities.
  const int dec = std::clamp(static_cast<int>(std::ceil(-std::log10(w / pxW / 100.0))), 0, 12);
  auto num = [&](double v) { AppendNumber(out, v, dec); };
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  num(pxW);
  out += "\" height=\"";
  num(pxH);
  out += "\" viewBox=\"";
  num(x1);
  out += ' ';
  // The upper edge y1 + h becomes the smallest y once the axis points down.
  num(-(y1 + h));
  out += ' ';
  num(w);
  out += ' ';
  num(h);
  out +=
      "\" font-family=\"IPAGothic, IPAPGothic, sans-serif\" fill=\"none\" "
      "stroke-linecap=\"round\" stroke-linejoin=\"round\" style=\"white-space:pre\">\n";
  Title(out, options.title.empty() ? g.ZumenFile : options.title, u"drawing");
  // A white sheet over the whole view, because an SVG has no background of its own and the entity
  // colours are adjusted to be readable on white.
  out += "<rect x=\"";
  num(x1);
  out += "\" y=\"";
  num(-(y1 + h));
  out += "\" width=\"";
  num(w);
  out += "\" height=\"";
  num(h);
  out += "\" fill=\"#ffffff\"/>\n";

  static constexpr char kHex[] = "0123456789abcdef";
  for (int grp = 0; grp < 16; ++grp) {
    bool any = false;
    for (int lay = 0; lay < 16; ++lay)
      any = any || !layers[static_cast<std::size_t>(grp * 16 + lay)].empty();
    // Groups and layers without entries are left out, so a reader of the ids must expect gaps.
    if (!any) continue;
    out += "<g id=\"lg";
    out += kHex[grp];
    out += "\">\n";
    const auto gi = static_cast<std::size_t>(grp);
    // The name tables may be shorter than the indexes used; a missing or empty name becomes "layer
    // group" with the hex digit.
    Title(out, gi < g.LGrpName.size() ? g.LGrpName[gi] : std::u16string(),
          std::u16string(u"layer group ") + char16_t(kHex[grp]));
    for (int lay = 0; lay < 16; ++lay) {
      const auto li = static_cast<std::size_t>(grp * 16 + lay);
      if (layers[li].empty()) continue;
      // Ids combine both digits: group 2, layer 10 is "lg2-lya".
      out += "<g id=\"lg";
      out += kHex[grp];
      out += "-ly";
      out += kHex[lay];
      out += "\">\n";
      Title(out, li < g.LayName.size() ? g.LayName[li] : std::u16string(),
            std::u16string(u"layer ") + char16_t(kHex[lay]));
      PaintLayer(g, painter, layers[li]);
      out += "</g>\n";
    }
    out += "</g>\n";
  }
  // Written last, since SVG paints in document order and the mark has to lie on top.
  if (options.originMark) OriginMark(out, w / pxW, dec);
  out += "</svg>\n";
  return out;
}

}  // namespace view
