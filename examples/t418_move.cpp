// t418-move DX DY [SWITCH]: moves the drawing by (DX, DY) and answers "hd" with the drawing again.
//
// A transformation on the run frame: the frame reads the exchange file, prepares the output and
// writes the answer back; this file only moves the store. DX and DY are read with TextToFloat (a
// text that is not a finite number moves by 0); SWITCH 1 (TextToInt) moves every layer group,
// anything else only the host's current one. Each coordinate is summed in extended precision and
// rounded to a double once, like every intermediate of the rotation. Only positions move: radii,
// angles, text sizes, the direction vectors of texts (x2, y2, which must not vanish), the measured
// text of a dimension and image-insertion texts describe shape and stay as they are.
#include <cmath>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "frame/Frame.h"
#include "util/MyFunc.h"

namespace {

struct Offset {
  double dx = 0.0, dy = 0.0;
  void Move(double& x, double& y) const {
    x = static_cast<double>(static_cast<Extended>(x) + dx);
    y = static_cast<double>(static_cast<Extended>(y) + dy);
  }
};

double Argument(const std::vector<std::u16string>& args, std::size_t i) {
  const double v = i < args.size() ? TextToFloat(args[i]) : 0.0;
  return std::isfinite(v) ? v : 0.0;
}

// Calls `f` on entries 0 .. count - 1 of `table` in the selected layer groups.
template <class T, class F>
void ForSelected(std::vector<T>& table, std::int32_t count, bool all, std::int32_t group, F f) {
  for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < table.size(); ++i)
    if (all || table[static_cast<std::size_t>(i)].att.LGrp == group)
      f(table[static_cast<std::size_t>(i)]);
}

void Move(TJGdata& jg, const std::vector<std::u16string>& args) {
  const Offset o{Argument(args, 0), Argument(args, 1)};
  const bool all = args.size() >= 3 && TextToInt(args[2]) == 1;
  const std::int32_t g = jg.CurLGrp;
  const auto centre = [&o](auto& e) { o.Move(e.cx, e.cy); };
  const auto point = [&o](auto& e) { o.Move(e.px, e.py); };
  ForSelected(jg.EntLine, jg.EntLineN, all, g, [&o](TJwwEntLine& e) {
    o.Move(e.x1, e.y1);
    o.Move(e.x2, e.y2);
  });
  ForSelected(jg.EntCirc, jg.EntCircN, all, g, centre);
  ForSelected(jg.EntArc, jg.EntArcN, all, g, centre);
  ForSelected(jg.EntText, jg.EntTextN, all, g, [&o](TJwwEntText& e) { o.Move(e.x1, e.y1); });
  ForSelected(jg.EntPnt, jg.EntPntN, all, g, point);
  ForSelected(jg.EntMark, jg.EntMarkN, all, g, point);
  ForSelected(jg.EntBlk, jg.EntBlkN, all, g, point);
  ForSelected(jg.EntDim, jg.EntDimN, all, g, [&o](TJwwEntDim& e) {
    o.Move(e.lin.x1, e.lin.y1);
    o.Move(e.lin.x2, e.lin.y2);
    o.Move(e.txt.x1, e.txt.y1);
  });
  ForSelected(jg.EntSld2, jg.EntSld2N, all, g, [&o](TJwwEntSld2& e) {
    o.Move(e.x1, e.y1);
    o.Move(e.x2, e.y2);
  });
  ForSelected(jg.EntSld3, jg.EntSld3N, all, g, [&o](TJwwEntSld3& e) {
    o.Move(e.x1, e.y1);
    o.Move(e.x2, e.y2);
    o.Move(e.x3, e.y3);
  });
  ForSelected(jg.EntSld4, jg.EntSld4N, all, g, [&o](TJwwEntSld4& e) {
    o.Move(e.x1, e.y1);
    o.Move(e.x2, e.y2);
    o.Move(e.x3, e.y3);
    o.Move(e.x4, e.y4);
  });
  ForSelected(jg.EntSldC, jg.EntSldCN, all, g, centre);
  ForSelected(jg.EntSldE, jg.EntSldEN, all, g, centre);
  ForSelected(jg.EntSldO, jg.EntSldON, all, g, centre);
  ForSelected(jg.EntSldG, jg.EntSldGN, all, g, centre);
  // "hd": the host deletes its drawing and draws the answer in its place.
  jg.SendMem(u"hd");
  jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-move - 図面移動", Move);
}
