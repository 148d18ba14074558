// t418-move DX DY [SWITCH]: moves the drawing by (DX, DY) and answers "hd" with the drawing again.
//
// DX and DY are read with TextToFloat (a text that is not a number moves by 0); SWITCH 1
// (TextToInt) moves every layer group, anything else only the host's current one. A translation
// moves points only: radii, angles, text sizes and runs, pictures and block insertions stay as
// read. Curves are written as plain lines, where they stand in the drawing order.
#include "frame/Tool.h"

namespace {

double Argument(const frame::Args& args, std::size_t i) {
  return i < args.size() ? TextToFloat(args[i]) : 0.0;
}

void Move(TJGdata& g, const frame::Args& args) {
  const PlaneMap move = PlaneMap::Translation(Argument(args, 0), Argument(args, 1));
  if (args.size() >= 3 && TextToInt(args[2]) == 1)
    jww::Transform(g, move);
  else
    jww::Transform(g, move, jww::InLayerGroup{g.CurLGrp});
  jww::AnswerDrawing(g, {.curves = jww::Curves::kAsLines});
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-move - 図面移動", Move);
}
