// Geometry for tools: angles in both units, plane maps, the box a text takes, image-insertion
// texts as values.
//
// Units. The records mix them: an arc's tilt, a mark's angle and the picture angle of an image
// text are degrees; the tilt, start and sweep of a circular solid are radians. Every helper names
// its unit. Conversions go through the extended pi of ExtendedPi() (not the rounded factor of
// RotatePoint, DegToRadK()), each intermediate in extended precision and one rounding per result.
//
// Plane maps. A PlaneMap is an affine map of the plane, x' = (tx + xx x) + xy y,
// y' = (ty + yx x) + yy y, evaluated in extended precision and rounded once per coordinate. A map
// made of translations, turns, uniform scales and reflections also knows itself as a similarity,
// k R(turn) F^reflect (F the reflection in the x axis), which is what the angle fields of the
// records need: a turn is added in degrees as given, never recomputed from its cosine and sine.
// A turn's points come out exactly as RotatePoint about the origin gives them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/MyFunc.h"

// --- angles --------------------------------------------------------------------------------------

// deg / 180 * pi and rad * 180 / pi, in extended precision, rounded once.
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);
// NormalizeAngle(a + by): an angle in degrees turned by `by` degrees, the sum formed in extended
// precision and rounded once as NormalizeAngle's argument.
double TurnDegrees(double a, Extended by);
// The same for an angle in radians: NormalizeAngle(a * 180 / pi + by) / 180 * pi, the argument of
// NormalizeAngle and the result each rounded once.
double TurnRadians(double a, Extended by);
// The direction `a` (degrees) reflected in a line through the origin at `axis` / 2 degrees:
// NormalizeAngle(axis - a), the difference rounded once.
double ReflectDegrees(double a, Extended axis);
// The same in radians (a and the result in radians, axis in degrees).
double ReflectRadians(double a, Extended axis);

// --- plane maps ----------------------------------------------------------------------------------

struct PlaneMap {
  Extended xx = 1, xy = 0, yx = 0, yy = 1, tx = 0, ty = 0;
  // Whether the map is a similarity, and then its parts: the scale (> 0), the turn in degrees
  // (counter-clockwise) and whether it reflects (first in the x axis, then turns and scales).
  bool similar = true;
  Extended scale = 1, turn = 0;
  bool reflects = false;
  // Made of translations alone: the angle fields, lengths and texts of the records stay as they
  // are (a turn by 0 still brings every angle field into range, as any turn does).
  bool translates = true;

  static PlaneMap Identity() { return {}; }
  static PlaneMap Translation(double dx, double dy);
  // A turn about the origin by `degrees`, the cosine and sine of TurnOf(degrees).
  static PlaneMap Rotation(double degrees);
  // A turn about (cx, cy): the translations to the origin and back around it.
  static PlaneMap Rotation(double degrees, double cx, double cy);
  // A uniform scale about the origin; `factor` must be finite and not 0 (a negative factor is a
  // turn by 180 as well).
  static PlaneMap Scale(double factor);
  // x' = fx x, y' = fy y: a similarity only when |fx| = |fy|.
  static PlaneMap Scale(double fx, double fy);
  // The reflection in the line through the origin at `degrees` from the x axis: 0 mirrors in the
  // x axis (y' = -y), 90 in the y axis (x' = -x); these two are exact.
  static PlaneMap Reflection(double degrees);
  // Any affine map by its coefficients (a similarity is recognised when its linear part is an
  // exact multiple of an axis-aligned turn or reflection; otherwise it counts as general).
  static PlaneMap Affine(double xx, double xy, double yx, double yy, double tx, double ty);

  // This map followed by `next`.
  PlaneMap Then(const PlaneMap& next) const;

  // The image of a point, and of a direction (the linear part alone), each coordinate rounded
  // once.
  void Point(double& x, double& y) const;
  void Direction(double& x, double& y) const;
  // A length multiplied by the scale (similarities only), rounded once.
  double Length(double v) const;
  // Whether points alone move: the map was made of translations only.
  bool MovesOnly() const { return translates; }
  // Whether lengths stay: a similarity of scale 1.
  bool KeepsLengths() const { return similar && scale == 1; }
  // Angle fields of a similarity: a direction in degrees or radians (turned, and reflected when
  // the map reflects); an angle measured on the record's own frame is kept by a turn and negated
  // by a reflection (the records that have them say how).
  double DirectionDegrees(double a) const;
  double DirectionRadians(double a) const;
};

// --- the box a text takes ------------------------------------------------------------------------

// A text is placed from its start point (x1, y1) in the direction of (x2, y2), whose length says
// nothing: the length of the text comes from its characters. Each code unit takes the character
// width w (the type's mw; the height when mw is too small to count), a half-width unit
// (IsHalfWidthUnit) half of it, and the spacing md lies between neighbours:
//   length = sum of the units' widths + md * (units - 1)   (0 for an empty text)
// A horizontal text's box runs `length` along the direction and `mh` up from it (the start is its
// lower left corner); a vertical text (kind 1) is a column `w` wide, centred on the start, running
// `length` down from it (perpendicular to the direction, clockwise).
struct TextBox {
  double x[4], y[4];  // the corners, counter-clockwise from the start corner
  double length;
};
double TextRunLength(std::u16string_view text, double mw, double mh, double md);
// The corners in double arithmetic of the direction's unit vector (a picture, not a record).
// A vanishing direction gives the box along the x axis.
TextBox BoxOfText(double x1, double y1, double x2, double y2, double mw, double mh, double md,
                  std::u16string_view text, bool vertical);

// --- image-insertion texts -----------------------------------------------------------------------

// "^@BM" + file name + "," + six reals + optionally three integers: the picture's width and
// height (fields 1 and 2), fields 3 to 5, its angle in degrees (field 6) and fields 7 to 9 (absent
// as -1). The values ParseImageText gives.
struct ImageText {
  std::u16string fileName;
  double width = 0.0, height = 0.0, f3 = 0.0, f4 = 0.0, f5 = 1.0, angle = 0.0;
  std::int32_t f7 = -1, f8 = -1, f9 = -1;
};
// Whether a text places a picture: it begins with "^@BM" and a comma follows the file name (a text
// without that comma would lose its name when written back, so it is no picture to a tool).
bool IsImageText(std::u16string_view text);
ImageText ReadImageText(std::u16string_view text);
// The text in its full form: the six reals (FloatToText) always, the three integers when all are
// 0 or more. ReadImageText of it gives the values back whenever they are what FloatToText writes
// exactly (at most 15 significant digits), and WriteImageText(ReadImageText(t)) == t for every
// text in the full form.
std::u16string WriteImageText(const ImageText& image);
