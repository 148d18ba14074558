// t418-layer-filter GROUP LAYER: keeps the entities on layer LAYER of layer group GROUP (0 to 15
// each), erases every other and answers "hd" with what is left, curves as polylines.
#include "frame/Tool.h"

namespace {

void Filter(TJGdata& g, const frame::Args& args) {
  frame::ExpectArguments(args, 2, 2, "usage: t418-layer-filter GROUP LAYER (0 to 15 each)");
  const jww::OnLayer keep{frame::IntegerArgument(args, 0, "GROUP", 0, 15),
                          frame::IntegerArgument(args, 1, "LAYER", 0, 15)};
  jww::Erase(g, [&](const auto& e) { return !keep(e); });
  jww::AnswerDrawing(g);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-layer-filter - レイヤ抽出", Filter);
}
