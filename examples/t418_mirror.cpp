// t418-mirror x|y: mirrors the whole drawing in the x axis (x) or the y axis (y) and answers "hd"
// with it, curves as polylines.
//
// Every kind follows as jww::Transform says: arcs keep their drawn side, texts and pictures stay
// readable (placed on the mirrored box, not mirror writing), block insertions stay as read.
#include "frame/Tool.h"

namespace {

void Mirror(TJGdata& g, const frame::Args& args) {
  frame::ExpectArguments(args, 1, 1, "usage: t418-mirror x|y (the axis to mirror in)");
  const std::size_t axis = frame::ChoiceArgument(args, 0, "AXIS", {u"x", u"y"});
  jww::Transform(g, PlaneMap::Reflection(axis == 0 ? 0.0 : 90.0));
  jww::AnswerDrawing(g);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-mirror - 図面反転", Mirror);
}
