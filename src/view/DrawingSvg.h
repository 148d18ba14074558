// DrawingSvg: a picture of the stored drawing as one SVG document.
//
// Every entity of the store is drawn in the host's colours, line types and widths: lines and
// polylines, circles, arcs (elliptic and tilted), points, marks, texts (vertical ones too; an
// image-insertion text as a labelled frame), dimensions and every solid kind filled. Each layer
// group and each layer with entities is one <g> carrying its name as <title>. The view box is the
// drawing's extent with a small margin, y pointing up as in the drawing (y is negated in the
// document). An entity the host would not draw (a coinciding line, a vanishing radius or
// flatness, an empty text, an unknown solid code, an order entry naming no record, a layer
// outside 0..15) draws nothing; the rest of the picture is drawn all the same. Block insertions
// draw nothing: the exchange file carries no block definitions.
//
// The document is a pure function of the store and the options: the same drawing always gives the
// same bytes.
#pragma once

#include <cstdint>
#include <string>

class TJGdata;

namespace view {

struct SvgOptions {
  // The document's <title>; when empty, the drawing's file name ("file=" record).
  std::u16string title;
  // A square view centred on the origin that holds the drawing turned by any angle about the
  // origin: a drawing and its turned copy then share one scale and one view box.
  bool aroundOrigin = false;
  // Width or height of the picture in pixels, whichever is longer.
  int size = 800;
};

// The SVG document (UTF-8) of every entity in the store, in drawing order within each layer.
std::string DrawingToSvg(const TJGdata& g, const SvgOptions& options);

// The host's colour number as packed RGB (red + green * 256 + blue * 65536), 0 for an unknown one.
std::int32_t HostColourRGB(std::int32_t col);

}  // namespace view
