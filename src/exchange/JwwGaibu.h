// JwwGaibu: the drawing store TJGdata and the records of the exchange file.
//
// TJGdata is the whole exchange-file interface of an external transformation tool: it reads every
// record of "JWC_TEMP.TXT" into entity tables and a drawing-order list (OpenTempFile), writes any
// command into an output buffer (the S_ methods), re-emits the stored drawing with overrides
// (S_EntAll, S_EntAllp), appends entities in code (the A_ methods) and saves the buffer back
// (SaveTempFile). Nothing here reports an error: unknown records are ignored, malformed numbers
// read as 0, out-of-range attributes are replaced by fixed values and degenerate entities are
// dropped.
//
// Tables are std::vectors whose size() is the visible length of the format (0, 1000, 2000, ...);
// the valid entries are 0 to count - 1, where count is the field of the same name with suffix N.
//
// Writing. Every S_ method appends complete lines to the output buffer (t_Mem) and nothing else;
// S_Init must run once, after reading, before the first of them. An attribute command writes its
// line only when its force flag is set (after S_Init, and for the layer after a written layer
// group) or its value, normalised as JwwRules.h says, differs from the value it last wrote; it
// then keeps that value. An entity command writes no attribute: the caller writes them first.
// `mode` (colours, line types, text colour): 1 means the number is a caller's index, mapped to the
// host number (colour: 0 or less the host's current colour, 1..9 kept, 10 and above + 91; line
// type: 0 or less the current one, 1..9 kept, 10..18 + 1, 19 and above + 12); any other value
// means it is a host number, used unchanged.
//
// Appending. The A_ setters store into the same state the attribute commands keep (the value last
// written), normalised alike, without writing and without touching the force flags; the A_
// appenders add one entity with that state as its attributes, exactly when the matching entity
// command would write it. JwwRules.h holds the shared rules.
//
// The methods are defined by concern: JGstore.cpp (store, output buffer), JGread.cpp (reading),
// JGsave.cpp (saving), JGattr.cpp (attribute commands), JGentity.cpp (entity commands), JGemit.cpp
// (re-emission), JGappend.cpp (appending).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwFormat.h"
#include "exchange/JwwLines.h"

struct TJwwEntAttr {
  std::int32_t IPNo = 0;  // indicated point from "hhp" (0 = none)
  std::int32_t LGrp = 0;  // layer group 0..15
  std::int32_t Lay = 0;   // layer 0..15
  std::int32_t Col = 0;   // colour number
  std::int32_t Ltp = 0;   // line type number
  std::int32_t Wid = 0;   // line width
  std::int32_t Attr = 0;  // bits 0..4 from "z1".."z5"
};

struct TJwwEntNo {
  std::int32_t yn = 0;  // kind code 1..15
  std::int32_t no = 0;  // index in the table of that kind
};

struct TJwwIndPoint {
  bool flg = false;
  double x = 0.0, y = 0.0;
  std::int32_t sta = 0;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  std::int32_t CrvNo = 0;  // polyline number, 0 = none
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;  // ka in degrees
};

struct TJwwEntText {
  TJwwEntAttr att;
  std::int32_t no = 0;  // text kind 0..9
  std::int32_t cc = 0;  // value 0..8 of the last "cc"
  std::int32_t cn = 0;  // text type
  double mw = 0.0, mh = 0.0, md = 0.0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  std::u16string fo;  // font name
  std::u16string st;  // the text
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;  // ang in degrees
  std::int32_t cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  std::int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  std::int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  std::int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TJwwEntSldC {
  TJwwEntAttr att;
  std::int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;  // ka in radians
  std::int32_t fl = 0;
};

struct TJwwEntSldD {
  TJwwEntAttr att;
  std::int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;  // ka in radians
  double ri = 0.0;
};

struct TJwwPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// One text type of the drawing.
struct TJwwMojisyu {
  double W = 0.0, H = 0.0, D = 0.0;
  std::int32_t C = 0;
};

// A number of the writer's state, compared by its bits: states that compare equal keep the same
// values (a NaN equals itself, -0 differs from 0). Reads and assigns as a double.
struct TJwwStateReal {
  double value;
  operator double() const { return value; }
  TJwwStateReal& operator=(double v) {
    value = v;
    return *this;
  }
  friend bool operator==(TJwwStateReal a, TJwwStateReal b) {
    return std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value);
  }
};

class TJGdata {
 public:
  TJGdata();           // Create: an empty store with the defaults of DataInit.
  virtual ~TJGdata();  // Destroy: DataFree.
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  // --- store (JGstore.cpp) -----------------------------------------------------------------------
  // Every field to its default; every table and the output buffer emptied. RGB is kept.
  void DataInit();
  // Releases the tables; the counts stay as they are.
  void DataFree();
  static void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

  // --- exchange file and output buffer (JGread.cpp, JGsave.cpp, JGstore.cpp) ---------------------
  // Empties the output buffer; saving it then writes "hq".
  void StopJwwGaibu();
  // Reads `fn` into the store (appending to what is there). A missing file reads nothing and gives
  // true; anything else that cannot be read as a regular file (no permission, a FIFO, a device, a
  // directory) or that is damaged (a NUL followed by content) leaves the store as it was and gives
  // false. Never blocks.
  bool OpenTempFile(const std::u16string& fn);
  // The reading of OpenTempFile on a file image already in memory: decodes `bytes` (byte-order
  // mark, else the ANSI code page; MojiCode tells whether it was UTF-8) and reads every line. A
  // NUL followed by anything but NULs means the file was damaged: nothing is read and the result
  // is false. Trailing NULs alone are ignored.
  bool ReadTempBytes(std::string_view bytes);
  // Writes the buffer ("hq" when empty) with CR LF after each line, UTF-8 with BOM when MojiCode,
  // else the ANSI code page, into a new file that replaces `fn` whole (platform::AtomicFile): `fn`
  // is at every instant what it was or the complete answer, and a link at `fn` is replaced, never
  // written through. When the answer cannot be put in place, `fn` becomes the one line "hq" (so
  // the host keeps its drawing): replaced the same way, else overwritten in place; only when both
  // fail is `fn` deleted. Then gives false, and SaveError says what failed and what `fn` holds.
  bool SaveTempFile(const std::u16string& fn);
  // After a failed SaveTempFile: one line on what failed and what was left in the file; empty
  // after a successful one.
  std::string SaveError;
  // Appends one complete line (without line break) to the output buffer, as entry t_MemN - 1
  // after counting it in t_MemN.
  void SendMem(std::u16string_view s);
  // SendMem of the line `keyword`, the values (FloatToText) separated by blanks, `code`
  // (IntToText) when given and a blank, a quote and `text` when given; the digits are made when
  // the buffer is written or read (TJwwLines::push_numbers).
  void SendMemNumbers(std::u16string_view keyword, const double* values, std::size_t count,
                      const std::int32_t* code, const std::u16string_view* text);
  // Splits one line into fields (at most 400; the rules are in JGtokenize.h) and hands it to the
  // first row of the keyword table that takes it; a line no row takes is ignored.
  void ParseLine(std::u16string_view line);

  // --- attribute commands (JGattr.cpp) -----------------------------------------------------------
  // Writes nothing. Sets every force flag and the values last written to layer group 0, layer 0,
  // colour 1, line type 1, width 0, text type 1 (free sizes 2, 2, 0, colour 1), "cc" 0, the
  // default font, point colour 1 and solid colour 0. Leaves the buffer alone.
  void S_Init();
  // "h#" + s, always.
  void S_Comment(const std::u16string& s);
  // "hn" and AreaX1, AreaY1, AreaX2, AreaY2, each after a blank, always.
  void S_Area();
  // "lg" + lgrp in upper-case hexadecimal (32-bit pattern, no leading zeros). Nothing when lgrp is
  // the group last written and not forced. A written group forces the next S_Lay.
  void S_LGrp(std::int32_t lgrp);
  // "ly" + lay in upper-case hexadecimal. Nothing when unchanged and not forced.
  void S_Lay(std::int32_t lay);
  // "lc" + col (after the mode mapping). Nothing when unchanged and not forced. A written colour
  // lets the next S_SCol decide by the line colour alone.
  void S_Col(std::int32_t col, std::int32_t mode);
  // "lt" + ltp (after the mode mapping). Nothing when unchanged and not forced.
  void S_Ltp(std::int32_t ltp, std::int32_t mode);
  // "lw" + wid, -1 meaning CurWid and anything outside 0..30000 written as 0. Nothing at all (no
  // state change either) unless the exchange file had a width record (WidF); nothing when
  // unchanged and not forced.
  void S_Wid(std::int32_t wid);
  // Text type: "cn" + mjs for a numbered type 1..10, or "cn0 " + mw mh md col for a free size
  // (mjs 0). A type outside 0..10 is CurMjs, with the host's free sizes and colour when that is 0;
  // mode 1 maps col. Nothing when the type, and for a free size its sizes and colour, are
  // unchanged and not forced.
  void S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
             std::int32_t mode);
  // "cc" + mbs, anything outside 0..8 written as 0. Nothing when unchanged and not forced.
  void S_Mbs(std::int32_t mbs);
  // "cn\"$" + the font name; "" and "<>" mean CurFont. Nothing when the same name (exact
  // comparison) and not forced.
  void S_Font(const std::u16string& fnt);
  // "pn" + col (after the mode mapping): the colour of points and marks. Nothing when unchanged
  // and not forced.
  void S_PCol(std::int32_t col, std::int32_t mode);
  // Solid colour: "lc10 " + col, a packed RGB value (outside 0..FFFFFF written as 0). Nothing only
  // when the line colour last written is 10, neither colour is forced and col is unchanged.
  // Afterwards the line colour last written is 10.
  void S_SCol(std::int32_t col);
  // "lc10 " + r + g*256 + b*65536, each component outside 0..255 taken as 0. Nothing when the
  // solid colour is unchanged and not forced; the line-colour state is neither tested nor changed.
  void S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
  // The flag lines "z1" .. "z5" for the set flags (bits 1, 2, 4, 8, 16 of att; other bits
  // ignored), in that order; flag 5 suppresses "z4". Never suppressed by repetition; nothing when
  // no flag is set.
  void S_Attr(std::int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
              std::int32_t at5);  // non-zero is set

  // --- entity commands (JGentity.cpp) ------------------------------------------------------------
  // One line each (three for a dimension), the values formatted with FloatToText / IntToText and
  // separated by single blanks; a degenerate entity writes nothing. "Coincide" is both differences
  // below 1e-10, "vanish" a magnitude of at most 1e-10, "too small" a radius of at most 1e-10.

  // "x1 y1 x2 y2" (no keyword); nothing when the end points coincide.
  void S_Line(double x1, double y1, double x2, double y2);
  // "pl" and "#": the lines between them form one polyline.
  void S_PLineStart();
  void S_PLineEnd();
  // The collected segments: nothing for none, one S_Line for one, else "pl", an S_Line for each
  // and "#". The collection is kept.
  void S_PLine();
  // Empties the collection; writes nothing.
  void S_PLineReset();
  // Adds a segment to the collection; writes nothing.
  void S_PLineSet(double px1, double py1, double px2, double py2);
  // "pt x y", always.
  void S_Ten(double x, double y);
  // "pt x y bai ang cod", always; a vanishing bai is written as 1, a cod outside -7..11 as -3.
  void S_Mark(double x, double y, double bai, double ang, std::int32_t cod);
  // "ci x y r"; nothing when r is too small.
  void S_Circle(double x, double y, double r);
  // "ci x y r sa ea h ka" (angles in degrees, h the flatness); nothing when r is too small or h
  // vanishes.
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  // Keyword by kind no ("cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2" for 1..9, "ch" for any
  // other), "x1 y1 x2 y2", a blank, a double quote and m unchanged. Nothing when x2 and y2 both
  // vanish or m is blank (only U+3000 and units up to U+0020).
  void S_Text(std::int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m);
  // "msg", "lx1 ly1 lx2 ly2" and "cs tx1 ty1 tx2 ty2" with a blank, a quote and m, or for a blank
  // m the line's length to ten decimal places. Nothing when the line's end points coincide or
  // tx2 and ty2 both vanish.
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, const std::u16string& m);
  // "sl x1 y1 x2 y2"; nothing when the points coincide.
  void S_Solid2(double x1, double y1, double x2, double y2);
  // "sl x1 y1 x2 y2 x3 y3"; nothing when any two corners coincide.
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  // "sl" with the four corners; a quadrilateral with a doubled corner goes to S_Solid3 with the
  // three corners left, doubled opposite corners write nothing (order of the tests:
  // jww::ReduceQuad).
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  // "sc x y r h ka sa da cod" (ka in radians); nothing when r is too small, h vanishes or cod is
  // not one of -1, 0, 5, 100.
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                std::int32_t cod);
  // "se x y r h ka sa da cod"; nothing when r is too small, h vanishes or cod is not 0 or 100.
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                std::int32_t cod);
  // "so x y r h ka sa da ri" and "sg ..." (rings); nothing when r is too small, h vanishes or ri
  // is not strictly between 1e-10 and r - 1e-10.
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // --- re-emission (JGemit.cpp) ------------------------------------------------------------------
  // Every stored entity as its attribute commands followed by its entity command, so what an entity
  // command would drop is dropped here too.
  // a1/a2: layer group/layer override when 0..15; a3..a7: colour, line type, width, text colour,
  // "cc" value, each kept when -1 (any other value is a host number written unchanged, mode 0);
  // a8: packed RGB solid colour used when a3 = 10. A text colour override writes the text as a
  // free-size text.
  // S_EntAll writes "bz" when Zusun, then every entity in drawing order (block insertions and
  // unknown kind codes write nothing; an order entry naming no valid record is skipped), then
  // S_LGrp(CurLGrp) and S_Lay(CurLay). Escape is polled once for each of the entries 0, 100,
  // 200, ..., and all of these polls are taken before the walk writes any entity (on worker
  // threads, while the workers write into buffers of their own): when the poll for entry i finds
  // it down, the entries before i are still walked (they decide what the closing commands
  // repeat), then the buffer is emptied (StopJwwGaibu) and only the two closing commands follow.
  // A large drawing is written on worker threads (util/Parallel.h), with the same lines and
  // output state; the tables are then read from several threads at once and must not change
  // meanwhile. S_EntAllp does the same but holds back the lines of curves (CrvNo > 0) and writes
  // them last, one "pl" ... "#" block per curve number from 1 upwards; it polls during its walk,
  // right before the entries 0, 100, 200, ... of the first pass and before each curve number.
  // S_Init must have run before either.
  void S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5,
                std::int32_t a6, std::int32_t a7, std::int32_t a8);
  void S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                 std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8);

  // --- appending (JGappend.cpp) ------------------------------------------------------------------
  // The setters write nothing and leave the force flags alone; each stores the value its attribute
  // command would write (mode as there), which the next appended entity takes and the next
  // attribute command compares against.
  // Layer group and layer, stored unchecked; a layer name or state record read afterwards is
  // stored only when both lie in 0..15.
  void A_LGrp(std::int32_t lgrp);
  void A_Lay(std::int32_t lay);
  // Line colour; aCol := its packed RGB (0 for numbers outside 1..9 and 101..116).
  void A_Col(std::int32_t col, std::int32_t mode);
  void A_Ltp(std::int32_t ltp, std::int32_t mode);
  // Width as S_Wid normalises it, whether or not the file had a width record.
  void A_Wid(std::int32_t wid);
  // Text type as S_Mjs normalises it; all five values are stored whatever the type. aCol := the
  // packed RGB of col.
  void A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
             std::int32_t mode);
  void A_Mbs(std::int32_t mbs);
  void A_Font(const std::u16string& fnt);
  // Colour of points and marks; aCol := its packed RGB.
  void A_PCol(std::int32_t col, std::int32_t mode);
  // Solid colour, packed RGB, as S_SCol / S_SColRGB normalise it; aSCol := the same value.
  void A_SCol(std::int32_t col);
  void A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
  // The flags of the next entity: bits 1, 2, 4, 16 of att, and 8 unless 16 is set.
  void A_Attr(std::int32_t att);

  // The appenders add one entity (a table entry and a drawing-order entry) with the current
  // attributes exactly when the matching entity command would write it for these arguments, and
  // store what that command writes: a mark's vanishing scale as 1 and a code outside -7..11 as -3,
  // a text kind outside 0..9 as 0, a dimension's blank text as the measured length. Two
  // differences: an arc whose flatness vanishes is stored with flatness 1 (the command writes
  // nothing for it), and a quadrilateral with a doubled corner is stored as the three-point solid
  // S_Solid4 would write. Points, marks and texts take the point or text colour of the state.
  // The overloads with `at` give the entity they added those attributes (a fallback three-point
  // solid included) and add nothing more when the plain one adds nothing; points, marks and texts
  // then take at.Col as their colour, a dimension text of a numbered type keeps the type's colour.

  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Ten(const TJwwEntAttr& at, double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod);
  void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
              std::int32_t acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
             double ah, double aka);
  void A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2,
              const std::u16string& am);
  void A_Text(const TJwwEntAttr& at, std::int32_t ano, double ax1, double ay1, double ax2,
              double ay2, const std::u16string& am);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, const std::u16string& m);
  void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
             double ty1, double tx2, double ty2, const std::u16string& m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3);
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3, double ax4, double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                std::int32_t acod);
  void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, std::int32_t acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                std::int32_t acod);
  void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, std::int32_t acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);

  // --- drawing settings and the host's current attributes ----------------------------------------
  bool MojiCode = false;  // the file was read as UTF-8 (with BOM); the answer is written so too
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  std::array<double, jww::kLayerGroups> LGrpScale{};
  double ZumenXsize = 0.0, ZumenYsize = 0.0;
  std::array<TJwwMojisyu, jww::kTextTypes + 1> Mojisyu{};  // entries 1 to 10
  std::array<std::int32_t, jww::kRgbEntries + 1> RGB{};    // entries 1 to 356
  bool Zusun = false;
  double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
  std::int32_t CurLGrp = 0, CurLay = 0, CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0;
  double CurMjsW = 0.0, CurMjsH = 0.0, CurMjsD = 0.0;
  std::int32_t CurMjsC = 0;
  std::u16string CurFont;
  std::vector<TJwwIndPoint> IPoints;  // length 100, entries 1 to 99
  std::int32_t IPointN = 0;
  bool WidF = false;
  std::vector<std::int32_t> LGrpStat;    // length 16
  std::vector<std::u16string> LGrpName;  // length 16
  std::vector<std::int32_t> LayStat;     // length 256, group * 16 + layer
  std::vector<std::u16string> LayName;   // length 256

  // --- entity tables -----------------------------------------------------------------------------
  std::int32_t EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  std::int32_t EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  // the pending dimension line
  std::int32_t EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  std::int32_t EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  std::int32_t EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  std::int32_t EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  std::int32_t EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  std::int32_t EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  std::int32_t EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  std::int32_t EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  std::int32_t EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  std::int32_t EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  std::int32_t EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  std::int32_t EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  std::int32_t EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  std::int32_t EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;

  // --- output ------------------------------------------------------------------------------------
  // The output buffer holds its lines as bytes (JwwLines.h), not one string per line: t_Mem[i]
  // gives line i back as it was appended, t_Mem.size() is the number of lines held (not a length
  // grown in blocks). t_MemN is the count of the format; SendMem puts its line at entry
  // t_MemN - 1, and SaveTempFile writes entries 0 to t_MemN - 1.
  std::int32_t t_MemN = 0;
  TJwwLines t_Mem;
  std::int32_t t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;    // exactly t_PLineN entries
  std::int32_t aCol = 0, aSCol = 0;  // packed RGB of the colour / solid colour last set by A_

 private:
  // Implementation helpers of the .cpp files (reader, writer, re-emission, appenders, tests).
  friend struct JGReader;
  friend struct JGWriter;
  friend struct JGEmitter;  // the senders of the re-emission
  friend struct JGAppender;
  friend struct TJGdataProbe;

  // The append protocol shared by the reader and the appenders: drawing-order entry, count + 1,
  // growth in blocks, a zeroed record with the current attributes. Returns the new record.
  // Defined in exchange/internal/NewEntity.h.
  template <class T>
  T& NewEntity(std::int32_t kind, std::int32_t& count, std::vector<T>& table);
  void AddEntNo(std::int32_t kind, std::int32_t index);
  void GetCurAttr(TJwwEntAttr& att) const;
  // The text type, sizes, "cc" value and colour a new text takes from the current state: a
  // numbered type (1..10) its sizes and colour from Mojisyu, any other the free sizes w_.MjsW.. and
  // w_.MjsC. Read and appended texts alike.
  void GetCurTextStyle(TJwwEntText& t) const;
  std::int32_t ToJwwCol(std::int32_t n) const;
  // The arguments of S_Mjs / A_Mjs made valid: mode 1 maps the colour; a type outside 0..10
  // becomes CurMjs, and when that is 0 the sizes and colour become the host's free ones.
  void NormaliseMjs(std::int32_t& mjs, double& mw, double& mh, double& md, std::int32_t& col,
                    std::int32_t mode) const;
  std::int32_t ToJwwLtp(std::int32_t n) const;
  static std::int32_t ColToRGB(std::int32_t col);

  // --- reading and writing state -----------------------------------------------------------------
  // What the attribute commands keep between lines: per attribute family its force flag and the
  // value last written (S_Init sets them to these defaults; the A_ setters store the values). The
  // reader takes the attributes of the records it reads into the same values, and the first record
  // of the first six families also fixes the host's current value while its flag is still set.
  struct OutputState {
    bool FlgLGrp = true, FlgLay = true, FlgCol = true, FlgLtp = true, FlgWid = true, FlgMjs = true,
         FlgMbs = true, FlgFont = true, FlgPCol = true, FlgSCol = true;
    std::int32_t LGrp = 0, Lay = 0;
    std::int32_t Col = 1, Ltp = 1, Wid = 0;
    std::int32_t Mjs = 1;
    TJwwStateReal MjsW{2.0}, MjsH{2.0}, MjsD{0.0};
    std::int32_t MjsC = 1;
    std::int32_t Mbs = 0;
    std::u16string Font = jww::kDefaultFont;
    std::int32_t PtCol = 1;
    std::int32_t SlCol = 0;
    // Equal states write equal lines from here on and leave equal states.
    bool operator==(const OutputState&) const = default;
  };
  OutputState w_;
  // What only the reader keeps between records: the one-shot attributes of the next entity (its
  // indicated point and flags, which the A_ setters set too), the polyline number and whether a
  // polyline or a dimension is open.
  struct ReadingState {
    std::int32_t IPNo = 0;
    std::int32_t Attr = 0;
    std::int32_t CrvNo = 0;
    bool CrvFl = false;
    bool DimFl = false;
    bool operator==(const ReadingState&) const = default;
  };
  ReadingState r_;

  // The reader's scratch: the fields of the line being read, end to end (JGread.cpp).
  std::u16string w_FieldBuf;
};
