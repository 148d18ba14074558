// The named answers: the re-emission's eight numbers from a DrawingAnswer.
#include "exchange/JwwAnswer.h"

namespace jww {

void WriteDrawing(TJGdata& g, const DrawingAnswer& how) {
  const Overrides& o = how.overrides;
  // All eight arguments are std::int32_t, so a swapped pair still compiles; colour 5 alone gives
  // (-1, -1, 5, -1, -1, -1, -1, 0).
  if (how.curves == Curves::kAsPolylines)
    g.S_EntAllp(o.layerGroup, o.layer, o.colour, o.lineType, o.width, o.textColour, o.textCc,
                o.solidRgb);
  else
    g.S_EntAll(o.layerGroup, o.layer, o.colour, o.lineType, o.width, o.textColour, o.textCc,
               o.solidRgb);
}

void AnswerDrawing(TJGdata& g, const DrawingAnswer& how) {
  // Appended, not placed first: lines already in the buffer stay ahead of it.
  g.SendMem(u"hd");
  WriteDrawing(g, how);
}

void AnswerNoChange(TJGdata& g) {
  // Drops earlier lines too, including a drawing already written.
  g.StopJwwGaibu();
}

}  // namespace jww
