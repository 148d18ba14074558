// t418-scale FACTOR: scales the whole drawing about the origin and answers "hd" with it, curves as
// polylines.
//
// Radii, text sizes and spacing, mark scales and picture sizes follow; texts of a numbered type
// become free-size texts of the scaled sizes; a dimension showing its measured length shows the
// new one. A negative factor also turns the drawing by 180 degrees; 0 is refused.
#include "frame/Tool.h"

namespace {

void Scale(TJGdata& g, const frame::Args& args) {
  frame::ExpectArguments(args, 1, 1, "usage: t418-scale FACTOR");
  const double factor = frame::NumberArgument(args, 0, "FACTOR");
  if (factor == 0) throw frame::Refusal("argument 1 (FACTOR): a drawing scaled by 0 vanishes");
  jww::Transform(g, PlaneMap::Scale(factor));
  jww::AnswerDrawing(g);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-scale - 図面拡大縮小", Scale);
}
