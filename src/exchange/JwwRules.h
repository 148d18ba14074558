// JwwRules: what the commands write and the appenders store, decided in one place.
//
// Every entity kind has one accept test and every attribute one normalisation. The entity and
// attribute commands (the S_ methods) and the appenders and setters (the A_ methods) all call these
// functions, so an appended entity is always one the matching entity command writes, and a setter
// always stores the value the matching attribute command would write. The functions are pure: what
// they need of the store (the host's current colour, line type, width, text type and font) is
// passed in.
//
// The geometric tests use the tolerance of JwwTolerance.h: points coincide when both differences
// are below 1e-10, a value vanishes when its magnitude is at most 1e-10, a radius is too small when
// it is at most 1e-10.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/JwwFormat.h"
#include "exchange/JwwTolerance.h"
#include "util/MyFunc.h"

namespace jww {

// --- entities ------------------------------------------------------------------------------------

// A line, a two-point solid and a dimension line: the end points do not coincide.
inline bool SegmentAccepted(double x1, double y1, double x2, double y2) {
  return !Coincide(x1, y1, x2, y2);
}

// A three-point solid: no two corners coincide (1 and 2, 2 and 3, 3 and 1).
inline bool TriangleAccepted(double x1, double y1, double x2, double y2, double x3, double y3) {
  return !Coincide(x1, y1, x2, y2) && !Coincide(x2, y2, x3, y3) && !Coincide(x3, y3, x1, y1);
}

// What a four-point solid becomes. Corners are numbered 0 to 3 in parameter order; 0 and 2, and 1
// and 3, are opposite corners.
struct QuadReduction {
  enum Form { kQuad, kTriangle, kNothing } form;
  std::array<int, 3> corners;  // the corners of the triangle, in this order (kTriangle only)
};
// The tests in their order, the first that holds deciding: 0 = 1 keeps (0, 2, 3); 0 = 2 nothing;
// 0 = 3 keeps (0, 1, 2); 1 = 2 keeps (0, 1, 3); 1 = 3 nothing; 2 = 3 keeps (0, 1, 2); else the
// quadrilateral. The triangle still has to pass TriangleAccepted.
QuadReduction ReduceQuad(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4);

// What the reader keeps of a solid record of the file ("sl" with two, three or four corners): a
// solid is read, never dropped, but coinciding corners reduce it. Corners are equal here when both
// differences, formed in extended precision, are at most kReadEps. Three corners: 1 = 2 keeps
// (1, 3), 2 = 3 keeps (1, 2). Four: 1 = 2 = 3 keeps (1, 4); 2 = 3 = 4 keeps (1, 2); 1 = 2 and
// 3 = 4 keep (1, 3); 4 equal to any other keeps (1, 2, 3); 3 equal to 1 or 2 keeps (1, 2, 4);
// 2 = 1 keeps (1, 3, 4); else all four. Corners are numbered from 0 in `index`.
struct ReadCorners {
  int count;                 // 2, 3 or 4
  std::array<int, 4> index;  // the kept corners, in this order
};
// xy: x and y of each corner, `corners` (2 to 4) of them.
ReadCorners ReadSolidCorners(const std::array<double, 8>& xy, int corners);

// Circles, arcs and the circular solids: the radius is not too small (a negative one is).
inline bool RadiusAccepted(double r) {
  return !TooSmall(r);
}
// Arcs and the circular solids: the flatness does not vanish.
inline bool FlatnessAccepted(double h) {
  return !Vanishes(h);
}
// The flatness an appended arc stores: a vanishing one becomes 1 (a full circle's), so that the
// arc can be written out; the arc command itself writes nothing for it.
inline double StoredArcFlatness(double h) {
  return FlatnessAccepted(h) ? h : 1.0;
}

// A mark's scale: a vanishing one is 1.
inline double MarkScale(double bai) {
  return Vanishes(bai) ? 1.0 : bai;
}
// A mark's code: one outside -7..11 is -3.
inline std::int32_t MarkCode(std::int32_t cod) {
  return (cod < -7 || cod > 11) ? -3 : cod;
}

// Nothing is left of the text after StripBlanks: every unit is U+3000 or at most U+0020. Tested in
// place, without the copy StripBlanks builds.
inline bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlankUnit);
}
// A text (and the text of a dimension): its second pair does not vanish in both values. A text
// also needs a text that is not blank.
inline bool TextPlaceAccepted(double x2, double y2) {
  return !(Vanishes(x2) && Vanishes(y2));
}
inline bool TextAccepted(double x2, double y2, std::u16string_view text) {
  return TextPlaceAccepted(x2, y2) && !IsBlankText(text);
}
// The text kind an appended text stores: one outside 0..9 is 0. The text command writes every kind
// outside 1..9 as "ch", which reads back as 0.
inline std::int32_t StoredTextKind(std::int32_t no) {
  return (no < 0 || no > 9) ? 0 : no;
}
// A dimension: its line is a segment and its text pair does not vanish.
inline bool DimAccepted(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2) {
  return SegmentAccepted(lx1, ly1, lx2, ly2) && TextPlaceAccepted(tx2, ty2);
}
// The length a dimension with a blank text carries as its text: the distance of its end points to
// the nearest multiple of 1e-10, halves upward, in extended precision, rounded once to double.
double MeasuredLength(double lx1, double ly1, double lx2, double ly2);

// The codes of the circular solids: "sc" takes -1, 0, 5 and 100, "se" takes 0 and 100.
inline bool SolidCCodeAccepted(std::int32_t cod) {
  return cod == -1 || cod == 0 || cod == 5 || cod == 100;
}
inline bool SolidDCodeAccepted(std::int32_t cod) {
  return cod == 0 || cod == 100;
}
inline bool SolidCAccepted(double r, double h, std::int32_t cod) {
  return RadiusAccepted(r) && FlatnessAccepted(h) && SolidCCodeAccepted(cod);
}
inline bool SolidDAccepted(double r, double h, std::int32_t cod) {
  return RadiusAccepted(r) && FlatnessAccepted(h) && SolidDCodeAccepted(cod);
}
// A ring ("so", "sg"): the outer radius is not too small and the inner one lies strictly between
// 1e-10 and r - 1e-10 (the difference formed in extended precision). Like the tolerance tests, a
// NaN fails no test.
inline bool RingRadiiAccepted(double r, double ri) {
  return RadiusAccepted(r) && !TooSmall(ri) &&
         !(static_cast<Extended>(ri) >= static_cast<Extended>(r) - kEpsX);
}
inline bool RingAccepted(double r, double ri, double h) {
  return RingRadiiAccepted(r, ri) && FlatnessAccepted(h);
}

// --- attributes ----------------------------------------------------------------------------------

// The host colour number of a caller's colour index (mode 1): 0 and below the host's current
// colour, 1..9 themselves, 10 and above n + 91 (10 gives 101), wrapping like 32-bit integers.
std::int32_t MapColour(std::int32_t n, std::int32_t curCol);
// The host line-type number of a caller's index (mode 1): 0 and below the host's current type,
// 1..9 themselves, 10..18 n + 1, 19 and above n + 12 (19 gives 31), wrapping.
std::int32_t MapLineType(std::int32_t n, std::int32_t curLtp);

// A line width: -1 means the host's current width; then anything outside 0..30000 is 0.
inline std::int32_t WidthValue(std::int32_t wid, std::int32_t curWid) {
  if (wid == -1) wid = curWid;
  return (wid < 0 || wid > 30000) ? 0 : wid;
}
// The "cc" value: anything outside 0..8 is 0.
inline std::int32_t MbsValue(std::int32_t mbs) {
  return (mbs < 0 || mbs > 8) ? 0 : mbs;
}
// A font name: the empty name and "<>" mean the host's current font.
inline const std::u16string& FontValue(const std::u16string& fnt, const std::u16string& curFont) {
  return (fnt.empty() || fnt == u"<>") ? curFont : fnt;
}
// A packed RGB solid colour: anything outside 0..FFFFFF is 0.
inline std::int32_t SolidColourValue(std::int32_t col) {
  return (col < 0 || col > 0xFFFFFF) ? 0 : col;
}
// A solid colour from components: each outside 0..255 is 0, then r + g*256 + b*65536.
inline std::int32_t SolidRGBValue(std::int32_t r, std::int32_t g, std::int32_t b) {
  auto component = [](std::int32_t c) { return (c < 0 || c > 255) ? 0 : c; };
  return MakeRGB(component(r), component(g), component(b));
}
// The attribute bits of the five flags ("z1".."z5" are 1, 2, 4, 8, 16): flag 5 supersedes flag 4.
inline std::int32_t AttrBits(bool at1, bool at2, bool at3, bool at4, bool at5) {
  return (at1 ? 1 : 0) | (at2 ? 2 : 0) | (at3 ? 4 : 0) | (at4 && !at5 ? 8 : 0) | (at5 ? 16 : 0);
}
inline std::int32_t AttrBits(std::int32_t att) {
  return AttrBits((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

// A numbered text type (1..10), whose sizes and colour come from the drawing's text types; any
// other number is a free size with its own.
inline bool IsNumberedTextType(std::int32_t mjs) {
  return mjs >= 1 && mjs <= static_cast<std::int32_t>(kTextTypes);
}

// A text type with the sizes and colour of a free-size text (type 0).
struct TextType {
  std::int32_t mjs;
  double mw, mh, md;
  std::int32_t col;
};
// A type outside 0..10 is the host's current one; when that is 0, the host's free sizes and colour
// come with it. The colour is a host number (mode 1 is mapped before).
inline TextType TextTypeValue(const TextType& t, const TextType& host) {
  if (t.mjs >= 0 && t.mjs <= 10) return t;
  if (host.mjs != 0) return {host.mjs, t.mw, t.mh, t.md, t.col};
  return host;
}

}  // namespace jww
