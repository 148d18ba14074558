// The whole-drawing rotation: every selected entity of a drawing store turned about the origin.
// It is the toolkit's transformation (exchange/JwwToolkit.h) by PlaneMap::Rotation, whose
// arithmetic is the one described here.
//
// Points are turned with RotatePoint (its degree factor is 3.14159265358979 / 180); angle fields
// that turn with their entity are shifted and brought into 0 <= a < 360 with NormalizeAngle:
// arcs and marks in degrees, the circular solids in radians through the extended-precision pi.
// Each shift is summed in extended precision and rounded to double once, as NormalizeAngle's
// argument.
// Image-insertion texts ("^@BM...") get their picture angle shifted as well and are written back
// in their full form. Block insertions never move; dimension texts are never rewritten.
#pragma once

#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"

struct RotationRequest {
  double angle = 0.0;      // degrees, counter-clockwise; always finite
  bool allGroups = false;  // every layer group, else only the store's CurLGrp
};

// Argument 1 is the angle (TextToFloat: a text that is not a number gives 0); argument 2 selects
// all layer groups when TextToInt gives 1 (" 1", "+1", "$1" too). Missing arguments give 0 and
// the current layer group; further arguments are ignored.
RotationRequest ReadRotationArguments(const std::vector<std::u16string>& args);

// Turns, in place, every entity of `jg` whose layer group is CurLGrp (every entity when
// `allGroups`); a dimension is selected by its outer attributes. A non-finite `angle` is taken as
// 0: the coordinates stay, the angle fields are normalised and image texts written in full, as
// for any text on the command line that is not a number.
void RotateDrawing(TJGdata& jg, double angle, bool allGroups);

// An angle in radians shifted by `angle` degrees: NormalizeAngle(ka * 180 / pi + angle) / 180 * pi,
// with pi the extended value nearest to it, each product and quotient in extended precision and
// only the argument of NormalizeAngle and the result rounded to double.
double RotateRadians(double ka, double angle);

// Rewrites an image-insertion text for a picture turned by `angle` degrees: the six real fields
// with their defaults filled in, field 6 := NormalizeAngle(field 6 + angle), then the three
// integers only when all are 0 or more. A text without a comma after the file name is left as it
// is, so that its file name is not lost; texts not beginning with "^@BM" are never touched.
void RotateImageText(std::u16string& st, double angle);
