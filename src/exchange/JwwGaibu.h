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
// The methods are defined by concern: JGstore.cpp (store, output buffer), JGread.cpp (reading,
// saving),
// JGattr.cpp (attribute commands), JGentity.cpp (entity commands), JGemit.cpp (re-emission),
// JGappend.cpp (appending).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwFormat.h"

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

  // --- exchange file and output buffer (JGread.cpp) ----------------------------------------------
  // Empties the output buffer; saving it then writes "hq".
  void StopJwwGaibu();
  // Reads `fn` into the store (appending to what is there). A missing file reads nothing and gives
  // true; a file that exists but cannot be read, or is damaged, leaves the store as it was and
  // gives false.
  bool OpenTempFile(const std::u16string& fn);
  // The reading of OpenTempFile on a file image already in memory: decodes `bytes` (byte-order
  // mark, else the ANSI code page; MojiCode tells whether it was UTF-8) and reads every line. A
  // NUL followed by anything but NULs means the file was damaged: nothing is read and the result
  // is false. Trailing NULs alone are ignored.
  bool ReadTempBytes(std::string_view bytes);
  // Writes the buffer ("hq" when empty) with CR LF after each line, UTF-8 with BOM when MojiCode,
  // else the ANSI code page. On failure deletes `fn` and gives false.
  bool SaveTempFile(const std::u16string& fn);
  // Appends one complete line (without line break) to the output buffer.
  void SendMem(std::u16string s);
  // Splits one line into fields (at most 400; the rules are in JGtokenize.h) and hands it to the
  // first row of the keyword table that takes it; a line no row takes is ignored.
  void ParseLine(std::u16string_view line);

  // --- attribute commands (JGattr.cpp) -----------------------------------------------------------
  void S_Init();
  void S_Comment(const std::u16string& s);
  void S_Area();
  void S_LGrp(std::int32_t lgrp);
  void S_Lay(std::int32_t lay);
  void S_Col(std::int32_t col, std::int32_t mode);
  void S_Ltp(std::int32_t ltp, std::int32_t mode);
  void S_Wid(std::int32_t wid);
  void S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
             std::int32_t mode);
  void S_Mbs(std::int32_t mbs);
  void S_Font(const std::u16string& fnt);
  void S_PCol(std::int32_t col, std::int32_t mode);
  void S_SCol(std::int32_t col);
  void S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
  void S_Attr(std::int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
              std::int32_t at5);

  // --- entity commands (JGentity.cpp) ------------------------------------------------------------
  void S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, std::int32_t cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  void S_Text(std::int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, const std::u16string& m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                std::int32_t cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                std::int32_t cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // --- re-emission (JGemit.cpp) ------------------------------------------------------------------
  // a1/a2: layer group/layer override when 0..15; a3..a7: colour, line type, width, text colour,
  // "cc" value, each kept when -1; a8: packed RGB solid colour used when a3 = 10.
  // S_EntAll writes "bz" when Zusun, then every entity in drawing order (block insertions and
  // unknown kind codes write nothing; an order entry naming no valid record is skipped), then
  // S_LGrp(CurLGrp) and S_Lay(CurLay). Escape is polled at entries 0, 100, 200, ...; when it is
  // down the buffer is emptied (StopJwwGaibu) and only the two closing commands follow.
  // S_EntAllp does the same but holds back the lines of curves (CrvNo > 0) and writes them last,
  // one "pl" ... "#" block per curve number from 1 upwards, polling Escape once per curve number.
  // S_Init must have run before either.
  void S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5,
                std::int32_t a6, std::int32_t a7, std::int32_t a8);
  void S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                 std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8);

  // --- appending (JGappend.cpp) ------------------------------------------------------------------
  // The setters store into the output state without writing a line or touching the force flags,
  // normalising width (-1 = CurWid), text type, "cc" value, font, solid colour and flags as the
  // attribute commands do; A_Col, A_PCol and A_Mjs leave the packed RGB of the colour in aCol,
  // A_SCol and A_SColRGB that of the solid colour in aSCol (0 for unknown colour numbers).
  // The appenders add one entity with the current attributes, or nothing when the entity command
  // would write nothing for these arguments (an arc's vanishing flatness becomes 1, a mark's
  // vanishing scale 1 and a code outside -7..11 -3; a quadrilateral with a doubled corner becomes
  // a three-point solid). The overloads with `at` give the entity they added those attributes,
  // a fallback three-point solid included; points, marks and texts then take at.Col as their
  // colour, a dimension text of a numbered type keeps the type's colour.
  void A_LGrp(std::int32_t lgrp);
  void A_Lay(std::int32_t lay);
  void A_Col(std::int32_t col, std::int32_t mode);
  void A_Ltp(std::int32_t ltp, std::int32_t mode);
  void A_Wid(std::int32_t wid);
  void A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
             std::int32_t mode);
  void A_Mbs(std::int32_t mbs);
  void A_Font(const std::u16string& fnt);
  void A_PCol(std::int32_t col, std::int32_t mode);
  void A_SCol(std::int32_t col);
  void A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
  void A_Attr(std::int32_t att);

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
  std::int32_t t_MemN = 0;
  std::vector<std::u16string> t_Mem;
  std::int32_t t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;    // exactly t_PLineN entries
  std::int32_t aCol = 0, aSCol = 0;  // packed RGB of the colour / solid colour last set by A_

 private:
  // Implementation helpers of the .cpp files (reader, writer, re-emission, appenders, tests).
  friend struct JGReader;
  friend struct JGWriter;
  friend struct JGEmitter;
  friend struct JGAppender;
  friend struct TJGdataProbe;

  // The append protocol shared by the reader and the appenders: drawing-order entry, count + 1,
  // growth in blocks, a zeroed record with the current attributes. Returns the new record.
  template <class T>
  T& NewEntity(std::int32_t kind, std::int32_t& count, std::vector<T>& table) {
    AddEntNo(kind, count);
    ++count;
    GrowTable(table, count);
    T& e = table[static_cast<std::size_t>(count - 1)];
    e = T{};
    GetCurAttr(e.att);
    return e;
  }
  template <class T>
  static void GrowTable(std::vector<T>& table, std::int32_t count) {
    if (count % jww::kBlock == 1) table.resize(static_cast<std::size_t>(count) + jww::kBlock - 1);
  }
  void AddEntNo(std::int32_t kind, std::int32_t index);
  void GetCurAttr(TJwwEntAttr& att) const;
  // The text type, sizes, "cc" value and colour a new text takes from the current state: a
  // numbered type (1..10) its sizes and colour from Mojisyu, any other the free sizes w_MjsW.. and
  // w_MjsC. Read and appended texts alike.
  void GetCurTextStyle(TJwwEntText& t) const;
  std::int32_t ToJwwCol(std::int32_t n) const;
  // The arguments of S_Mjs / A_Mjs made valid: mode 1 maps the colour; a type outside 0..10
  // becomes CurMjs, and when that is 0 the sizes and colour become the host's free ones.
  void NormaliseMjs(std::int32_t& mjs, double& mw, double& mh, double& md, std::int32_t& col,
                    std::int32_t mode) const;
  std::int32_t ToJwwLtp(std::int32_t n) const;
  static std::int32_t ColToRGB(std::int32_t col);

  // Senders of the re-emission (JGemit.cpp).
  void SendLine(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                std::int32_t a5);
  bool SendLineP(std::int32_t i, std::int32_t pos, std::int32_t& openCurve, std::int32_t a1,
                 std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5);
  void SendCirc(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                std::int32_t a5);
  void SendArc(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
               std::int32_t a5);
  void SendText(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a6, std::int32_t a7);
  void SendPnt(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a5);
  void SendMark(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a5);
  void SendDim(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
               std::int32_t a5, std::int32_t a6, std::int32_t a7);
  void SendSld2(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8,
                std::int32_t a5);
  void SendSld3(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8);
  void SendSld4(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8);
  void SendSldC(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8);
  void SendSldE(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8,
                std::int32_t a5);
  void SendSldO(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8);
  void SendSldG(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a8);

  // --- reading and writing state -----------------------------------------------------------------
  // While reading: first-occurrence flags (the first six) and the attributes of the records being
  // read. After S_Init: one force flag per attribute family and the value last written.
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
       w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  std::int32_t w_IPNo = 0;
  std::int32_t w_LGrp = 0, w_Lay = 0;
  std::int32_t w_Col = 1, w_Ltp = 1, w_Wid = 0;
  std::int32_t w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  std::int32_t w_MjsC = 1;
  std::int32_t w_Mbs = 0;
  std::u16string w_Font;
  std::int32_t w_Attr = 0;
  std::int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  std::int32_t w_PtCol = 1;
  std::int32_t w_SlCol = 0;

  // The reader's scratch: the fields of the line being read, end to end (JGread.cpp).
  std::u16string w_FieldBuf;
};
