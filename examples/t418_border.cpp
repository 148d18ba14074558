// t418-border [COLOUR]: draws a frame around the drawing's area and answers with the whole drawing.
//
// A transformation on the run frame that adds to the store instead of changing it: the four sides
// of the area rectangle of the exchange file ("hn", AreaX1 .. AreaY2) are appended as lines with
// the A_ operations, in the host's current layer group, layer and line type, in host colour COLOUR
// (TextToInt; the host's current colour without it). A side whose ends coincide is not appended,
// so a drawing without an area gets no frame. The answer is "hd" and every stored entity, the
// curves of the exchange file written as curves again (S_EntAllp).
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "frame/Frame.h"
#include "util/MyFunc.h"

namespace {

void Border(TJGdata& jg, const std::vector<std::u16string>& args) {
  // The A_ setters give the attributes of the entities appended next, normalised as the S_
  // attribute commands would write them; nothing is written yet.
  jg.A_LGrp(jg.CurLGrp);
  jg.A_Lay(jg.CurLay);
  jg.A_Col(args.empty() ? jg.CurCol : TextToInt(args[0]), 0);
  jg.A_Ltp(jg.CurLtp, 0);
  const double x1 = jg.AreaX1, y1 = jg.AreaY1, x2 = jg.AreaX2, y2 = jg.AreaY2;
  jg.A_Line(x1, y1, x2, y1);
  jg.A_Line(x2, y1, x2, y2);
  jg.A_Line(x2, y2, x1, y2);
  jg.A_Line(x1, y2, x1, y1);
  jg.SendMem(u"hd");
  // The overrides: -1 keeps each entity's own layer group, layer, colour, line type, width, text
  // colour and "cc" value (0 to 15, or a host number, would write every entity with that one).
  jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
}

}  // namespace

int main(int argc, char** argv) {
  return frame::RunTool(argc, argv, u"t418-border - 図枠", Border);
}
