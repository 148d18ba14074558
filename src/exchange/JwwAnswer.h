// JwwAnswer: the answers a tool gives the host, by name.
//
// An answer is what the output buffer holds when the exchange file is written back:
//   AnswerDrawing   "hd" and the whole stored drawing: the host deletes its drawing and draws
//                   this one in its place;
//   AnswerNoChange  nothing, which is written as "hq": the host keeps its drawing as it is.
// The drawing is written by the re-emission (S_EntAll, S_EntAllp): every entity in drawing order
// with its own attributes (except what an override replaces), block insertions never.
//
//   jww::AnswerDrawing(g);                                   // curves as polylines
//   jww::AnswerDrawing(g, {.curves = jww::Curves::kAsLines});
//   jww::AnswerDrawing(g, {.overrides = {.colour = 5}});     // every entity in host colour 5
#pragma once

#include <cstdint>

#include "exchange/JwwGaibu.h"

namespace jww {

// How the lines of a curve (CrvNo > 0) are written: each as a plain line where it stands in the
// drawing order (S_EntAll), or every curve as one "pl" ... "#" block after the rest (S_EntAllp),
// so that the host keeps them one polyline.
enum class Curves : bool { kAsLines, kAsPolylines };

// Values written for every entity instead of its own; -1 keeps each entity's own value.
struct Overrides {
  std::int32_t layerGroup = -1;  // 0..15, else kept
  std::int32_t layer = -1;       // 0..15, else kept
  std::int32_t colour = -1;      // a host colour number (10: the solid colour below)
  std::int32_t lineType = -1;    // a host line-type number
  std::int32_t width = -1;       // a line width
  std::int32_t textColour = -1;  // a host colour; a text then is written as a free-size text
  std::int32_t textCc = -1;      // the "cc" value of texts, 0..8
  std::int32_t solidRgb = 0;     // the packed RGB of solids when colour is 10
};

struct DrawingAnswer {
  Curves curves = Curves::kAsPolylines;
  Overrides overrides{};
};

// Writes the stored drawing into the output buffer as `how` says, without "hd" (S_EntAll or
// S_EntAllp with the overrides as their eight numbers). S_Init must have run.
void WriteDrawing(TJGdata& g, const DrawingAnswer& how = {});
// "hd", then WriteDrawing. Escape held during the writing abandons the answer as the re-emission
// does (the buffer emptied, "hd" with it).
void AnswerDrawing(TJGdata& g, const DrawingAnswer& how = {});
// Empties the output buffer: the answer is "hq".
void AnswerNoChange(TJGdata& g);

}  // namespace jww
