// t418-border [COLOUR]: draws a frame around the drawing's area and answers with the whole drawing.
//
// The four sides of the area rectangle of the exchange file ("hn", AreaX1 .. AreaY2) are appended
// as lines with the A_ operations, in the host's current layer group, layer and line type, in host
// colour COLOUR (TextToInt; the host's current colour without it). A side whose ends coincide is
// not appended, so a drawing without an area gets no frame. The answer is "hd" and every stored
// entity, the curves of the exchange file written as curves again.
#include "frame/Tool.h"

namespace {

void Border(TJGdata& g, const frame::Args& args) {
  // The A_ setters give the attributes of the entities appended next; nothing is written yet.
  g.A_LGrp(g.CurLGrp);
  g.A_Lay(g.CurLay);
  g.A_Col(args.empty() ? g.CurCol : TextToInt(args[0]), 0);
  g.A_Ltp(g.CurLtp, 0);
  const double x1 = g.AreaX1, y1 = g.AreaY1, x2 = g.AreaX2, y2 = g.AreaY2;
  g.A_Line(x1, y1, x2, y1);
  g.A_Line(x2, y1, x2, y2);
  g.A_Line(x2, y2, x1, y2);
  g.A_Line(x1, y2, x1, y1);
  jww::AnswerDrawing(g);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-border - 図枠", Border);
}
