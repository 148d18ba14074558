// DrawingSvg: a picture of the stored drawing as one SVG document.
//
// Every entity of the store is drawn in the host's colours (the light ones darkened so that they
// read on the white background), line types and widths: lines and polylines, circles, arcs
// (elliptic and tilted), points, marks, texts (vertical ones too; an image-insertion text as a
// labelled frame), dimensions and every solid kind filled. Text sizes are paper sizes: a text is
// drawn at its size times the scale of its layer group, as on the host's screen. Each layer group
// and each layer with entities is one <g> carrying its name as <title>. The view box is the
// drawing's extent with a small margin, y pointing up as in the drawing (y is negated in the
// document), unless the options fix it. An entity the host would not draw (a coinciding line, a
// vanishing radius or flatness, an empty text, an unknown solid code, an order entry naming no
// record, a layer outside 0..15) draws nothing; the rest of the picture is drawn all the same.
// Block insertions draw nothing: the exchange file carries no block definitions.
//
// The document is a pure function of the store and the options: the same drawing always gives the
// same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TJGdata;

namespace view {

// A rectangle of the drawing: lower left corner (x1, y1), upper right corner (x2, y2).
struct Box {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct SvgOptions {
  // The document's <title>; when empty, the drawing's file name ("file=" record).
  std::u16string title;
  // A square view centred on the origin that holds the drawing turned by any angle about the
  // origin: a drawing and its turned copy then share one scale and one view box.
  bool aroundOrigin = false;
  // A fixed view box: exactly this rectangle is shown, whatever the drawing holds (it overrides
  // aroundOrigin and alsoShow).
  std::optional<Box> view;
  // A rectangle the fitted view holds besides the drawing (with the same margin): the union of
  // several drawings' extents gives their pictures one view box and one scale.
  std::optional<Box> alsoShow;
  // A mark at the origin (0, 0), the point the tool turns about: a red cross in a circle, of a
  // fixed size in pixels, drawn over the drawing.
  bool originMark = false;
  // Width or height of the picture in pixels, whichever is longer.
  int size = 800;
};

// The SVG document (UTF-8) of every entity in the store, in drawing order within each layer.
std::string DrawingToSvg(const TJGdata& g, const SvgOptions& options);

// The extent of what the picture of the drawing shows (the margin left out); none when nothing
// is drawn.
std::optional<Box> DrawingExtent(const TJGdata& g);

// The host's colour number as packed RGB (red + green * 256 + blue * 65536), 0 for an unknown one.
std::int32_t HostColourRGB(std::int32_t col);

}  // namespace view
