// Angles in both units, plane maps, text boxes and image-insertion texts.
#include "util/Geometry.h"

#include <cmath>

namespace {

constexpr std::u16string_view kImagePrefix = u"^@BM";

// cos and sin of a multiple of 90 degrees, exactly; false for any other angle.
bool QuarterTurn(double degrees, Extended& c, Extended& s) {
  // fmod keeps the sign of its argument, so a negative remainder is lifted by 360: -90 becomes 270
  // and gives (0, -1). A NaN or infinite angle equals none of the four values and returns false,
  // with c and s left unset.
  const double r = std::fmod(degrees, 360.0);
  const double q = r < 0 ? r + 360.0 : r;
  if (q == 0.0)
    c = 1, s = 0;
  else if (q == 90.0)
    c = 0, s = 1;
  else if (q == 180.0)
    c = -1, s = 0;
  else if (q == 270.0)
    c = 0, s = -1;
  else
    return false;
  return true;
}

}  // namespace

double DegreesToRadians(double degrees) {
  return static_cast<double>(static_cast<Extended>(degrees) / 180 * ExtendedPi());
}

double RadiansToDegrees(double radians) {
  return static_cast<double>(static_cast<Extended>(radians) * 180 / ExtendedPi());
}

double TurnDegrees(double a, Extended by) {
  return NormalizeAngle(static_cast<double>(static_cast<Extended>(a) + by));
}

// The angle goes to degrees and back because NormalizeAngle is applied in degrees here; `by` is in
// degrees as well.
double TurnRadians(double a, Extended by) {
  const Extended pi = ExtendedPi();
  const Extended degrees = static_cast<Extended>(a) * 180 / pi + by;
  const Extended turned = NormalizeAngle(static_cast<double>(degrees));
  return static_cast<double>(turned / 180 * pi);
}

// `axis` is the turn of a reflecting map, twice the angle of the mirror line: with a mirror at 30
// degrees it is 60, and direction 10 becomes 50.
double ReflectDegrees(double a, Extended axis) {
  return NormalizeAngle(static_cast<double>(axis - static_cast<Extended>(a)));
}

double ReflectRadians(double a, Extended axis) {
  const Extended pi = ExtendedPi();
  const Extended degrees = axis - static_cast<Extended>(a) * 180 / pi;
  const Extended turned = NormalizeAngle(static_cast<double>(degrees));
  return static_cast<double>(turned / 180 * pi);
}

PlaneMap PlaneMap::Translation(double dx, double dy) {
  PlaneMap m;
  m.tx = dx;
  m.ty = dy;
  return m;
}

PlaneMap PlaneMap::Rotation(double degrees) {
  const ExtendedTurn t = TurnOf(degrees);
  PlaneMap m;
  m.xx = t.c;
  m.xy = -t.s;
  m.yx = t.s;
  m.yy = t.c;
  m.turn = degrees;
  m.translates = false;
  return m;
}

PlaneMap PlaneMap::Rotation(double degrees, double cx, double cy) {
  // Then applies its left side first: the centre moves to the origin, the turn happens there, and
  // the centre moves back.
  return Translation(-cx, -cy).Then(Rotation(degrees)).Then(Translation(cx, cy));
}

PlaneMap PlaneMap::Scale(double factor) {
  PlaneMap m;
  m.xx = m.yy = factor;
  // A negative factor is a half turn with a positive scale: Scale(-2) turns direction 30 into 210
  // and length 3 into 6.
  m.scale = factor < 0 ? -static_cast<Extended>(factor) : static_cast<Extended>(factor);
  m.turn = factor < 0 ? 180 : 0;
  m.translates = false;
  return m;
}

PlaneMap PlaneMap::Scale(double fx, double fy) {
  if (fx == fy) return Scale(fx);
  PlaneMap m;
  m.xx = fx;
  m.yy = fy;
  m.translates = false;
  if (fx == -fy) {
    // k F, or k R(180) F when x is the one negated.
    m.scale = fx < 0 ? -static_cast<Extended>(fx) : static_cast<Extended>(fx);
    m.turn = fx < 0 ? 180 : 0;
    m.reflects = true;
  } else {
    // scale, turn and reflects describe the matrix only while similar holds. Length and the two
    // angle methods do not test it, so that is up to the caller.
    m.similar = false;
  }
  return m;
}

PlaneMap PlaneMap::Reflection(double degrees) {
  // R(2 degrees) F.
  Extended c, s;
  const double twice = 2 * degrees;
  // Mirror lines at multiples of 45 degrees get exact coefficients: at 45, twice is 90 and the map
  // swaps x and y without rounding.
  if (!QuarterTurn(twice, c, s)) {
    const ExtendedTurn t = TurnOf(twice);
    c = t.c;
    s = t.s;
  }
  PlaneMap m;
  m.xx = c;
  m.xy = s;
  m.yx = s;
  m.yy = -c;
  m.turn = twice;
  m.reflects = true;
  m.translates = false;
  return m;
}

PlaneMap PlaneMap::Affine(double xx, double xy, double yx, double yy, double tx, double ty) {
  PlaneMap m;
  m.xx = xx;
  m.xy = xy;
  m.yx = yx;
  m.yy = yy;
  m.tx = tx;
  m.ty = ty;
  // With an identity linear part the map keeps the flags of a plain translation. Any other matrix
  // counts as not similar, even one that happens to be a rotation.
  if (!(xx == 1 && xy == 0 && yx == 0 && yy == 1)) {
    m.translates = false;
    m.similar = false;
  }
  return m;
}

// The matrix is n times this one, so this map acts first. Two reflections cancel to a rotation:
// Reflection(0) then Reflection(45) gives turn 90 - 0 = 90 with reflects false. turn is not
// reduced here; the angle methods normalise their result.
PlaneMap PlaneMap::Then(const PlaneMap& n) const {
  PlaneMap m;
  m.xx = n.xx * xx + n.xy * yx;
  m.xy = n.xx * xy + n.xy * yy;
  m.yx = n.yx * xx + n.yy * yx;
  m.yy = n.yx * xy + n.yy * yy;
  m.tx = (n.tx + n.xx * tx) + n.xy * ty;
  m.ty = (n.ty + n.yx * tx) + n.yy * ty;
  m.similar = similar && n.similar;
  m.scale = scale * n.scale;
  // n F^r2 applied after R(t1): F R(t1) = R(-t1) F.
  m.turn = n.reflects ? n.turn - turn : n.turn + turn;
  m.reflects = reflects != n.reflects;
  m.translates = translates && n.translates;
  return m;
}

void PlaneMap::Point(double& x, double& y) const {
  // Both inputs are copied first, since x is overwritten before y is computed.
  const Extended px = x, py = y;
  // Adding the offset alone also keeps an infinite coordinate from turning the other one into NaN
  // through 0 * infinity.
  if (translates) {
    x = static_cast<double>(tx + px);
    y = static_cast<double>(ty + py);
    return;
  }
  x = static_cast<double>((tx + xx * px) + xy * py);
  y = static_cast<double>((ty + yx * px) + yy * py);
}

void PlaneMap::Direction(double& x, double& y) const {
  const Extended px = x, py = y;
  // The rotation's own order: (0 + c x) - s y, the zero included (it decides the sign of a zero).
  const Extended zero = 0;
  x = static_cast<double>((zero + xx * px) + xy * py);
  y = static_cast<double>((zero + yx * px) + yy * py);
}

double PlaneMap::Length(double v) const {
  return static_cast<double>(scale * v);
}

double PlaneMap::DirectionDegrees(double a) const {
  return reflects ? ReflectDegrees(a, turn) : TurnDegrees(a, turn);
}

double PlaneMap::DirectionRadians(double a) const {
  return reflects ? ReflectRadians(a, turn) : TurnRadians(a, turn);
}

double TextRunLength(std::u16string_view text, double mw, double mh, double md) {
  // A width that is tiny, negative, NaN or infinite is replaced by the height.
  const double w = mw > static_cast<double>(AngleTolerance()) && std::isfinite(mw) ? mw : mh;
  // This must come before size() - 1, which would wrap around for an empty text.
  if (text.empty()) return 0.0;
  Extended len = 0;
  // Half-width units count w / 2, and md is added between units but not after the last. Two
  // half-width units and one full one with w = 4 and md = 1 give 2 + 2 + 4 + 2 = 10.
  for (char16_t c : text) len += IsHalfWidthUnit(c) ? static_cast<Extended>(w) / 2 : w;
  len +=
      static_cast<Extended>(std::isfinite(md) ? md : 0.0) * static_cast<Extended>(text.size() - 1);
  return static_cast<double>(len);
}

TextBox BoxOfText(double x1, double y1, double x2, double y2, double mw, double mh, double md,
                  std::u16string_view text, bool vertical) {
  TextBox b{};
  b.length = TextRunLength(text, mw, mh, md);
  const double w = mw > static_cast<double>(AngleTolerance()) && std::isfinite(mw) ? mw : mh;
  double n = std::hypot(x2, y2);
  double ux = 1.0, uy = 0.0;
  // (x2, y2) is a direction, not an end point; a zero or non-finite one leaves the text running
  // along +x.
  if (n > 0 && std::isfinite(n)) ux = x2 / n, uy = y2 / n;
  // Corners in the text's own frame (along, up), counter-clockwise.
  const double L = b.length;
  const double horizontal[4][2] = {{0, 0}, {L, 0}, {L, mh}, {0, mh}};
  // A vertical text is centred on the anchor and runs down from it, whereas a horizontal one
  // starts at the anchor and rises by mh.
  const double column[4][2] = {{-w / 2, 0}, {-w / 2, -L}, {w / 2, -L}, {w / 2, 0}};
  const auto& c = vertical ? column : horizontal;
  for (int i = 0; i < 4; ++i) {
    // Along is (ux, uy) and up is (-uy, ux). With anchor (10, 20), direction (0, 1), length 5 and
    // mh 2, corner (5, 2) lands at (8, 25).
    b.x[i] = x1 + c[i][0] * ux - c[i][1] * uy;
    b.y[i] = y1 + c[i][0] * uy + c[i][1] * ux;
  }
  return b;
}

bool IsImageText(std::u16string_view text) {
  return text.starts_with(kImagePrefix) && text.find(u',') != std::u16string_view::npos;
}

ImageText ReadImageText(std::u16string_view text) {
  ImageText m;
  ParseImageText(text, m.fileName, m.width, m.height, m.f3, m.f4, m.f5, m.angle, m.f7, m.f8, m.f9);
  return m;
}

std::u16string WriteImageText(const ImageText& m) {
  std::u16string out(kImagePrefix);
  out += m.fileName;
  for (double v : {m.width, m.height, m.f3, m.f4, m.f5, m.angle}) {
    out += u',';
    AppendFloatText(out, v);
  }
  // The three integers are written together or not at all: one negative value drops all of them.
  if (m.f7 >= 0 && m.f8 >= 0 && m.f9 >= 0) {
    for (std::int32_t v : {m.f7, m.f8, m.f9}) {
      out += u',';
      AppendIntText(out, v);
    }
  }
  return out;
}
