// Appending entities in code: the attribute setters and the appenders.
//
// The setters store straight into the output state (the w_ value fields) without writing a line
// and without touching the force flags, so what they set is both the attribute of the next
// appended entity and the value the next attribute command compares against. The setters and the
// appenders take their normalisations and accept tests from JwwRules.h, as the commands do: an
// appender accepts exactly what the matching entity command writes, so every appended entity can
// be written out again. The overloads with an explicit TJwwEntAttr re-stamp the entity they added.
#include <cstdint>
#include <string>
#include <utility>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwRules.h"
#include "exchange/internal/NewEntity.h"
#include "util/MyFunc.h"

namespace {

// The fields the circular solids share.
template <class T>
void SetRound(T& e, std::int32_t colour, double cx, double cy, double r, double he, double ka,
              double sa, double da) {
  e.Color = colour;
  e.cx = cx;
  e.cy = cy;
  e.cr = r;
  e.he = he;
  e.ka = ka;
  e.sa = sa;
  e.da = da;
}

}  // namespace

// The shared steps of the appenders.
struct JGAppender {
  // Runs the plain appender and, when it added an entry to `table`, gives that entry `at`.
  template <class T, class Append>
  static T* Restamp(std::int32_t& count, std::vector<T>& table, const TJwwEntAttr& at,
                    Append append) {
    const TJwwEntAttr copy = at;  // `at` may alias a field the append changes
    const std::int32_t before = count;
    append();
    if (count == before) return nullptr;
    T& e = table[static_cast<std::size_t>(count - 1)];
    e.att = copy;
    return &e;
  }
};

// --- attribute setters ---------------------------------------------------------------------------

std::int32_t TJGdata::ColToRGB(std::int32_t col) {
  struct Entry {
    std::int32_t col, r, g, b;
  };
  static constexpr Entry kTable[] = {
      {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
      {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
      {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
      {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
      {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
      {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
      {116, 128, 128, 128},
  };
  for (const Entry& e : kTable) {
    if (e.col == col) return MakeRGB(e.r, e.g, e.b);
  }
  return 0;
}

void TJGdata::A_LGrp(std::int32_t lgrp) {
  w_.LGrp = lgrp;
}

void TJGdata::A_Lay(std::int32_t lay) {
  w_.Lay = lay;
}

void TJGdata::A_Col(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ToJwwCol(col);
  w_.Col = col;
  aCol = ColToRGB(col);
}

void TJGdata::A_Ltp(std::int32_t ltp, std::int32_t mode) {
  if (mode == 1) ltp = ToJwwLtp(ltp);
  w_.Ltp = ltp;
}

void TJGdata::A_Wid(std::int32_t wid) {
  // Unlike S_Wid this does not depend on WidF: the width belongs to the entity, not to the answer.
  w_.Wid = jww::WidthValue(wid, CurWid);
}

void TJGdata::A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
                    std::int32_t mode) {
  NormaliseMjs(mjs, mw, mh, md, col, mode);
  // All five are stored whatever the type, so a later switch to type 0 finds these sizes.
  w_.MjsW = mw;
  w_.MjsH = mh;
  w_.MjsD = md;
  w_.MjsC = col;
  w_.Mjs = mjs;
  aCol = ColToRGB(col);
}

void TJGdata::A_Mbs(std::int32_t mbs) {
  w_.Mbs = jww::MbsValue(mbs);
}

void TJGdata::A_Font(const std::u16string& fnt) {
  w_.Font = jww::FontValue(fnt, CurFont);
}

void TJGdata::A_PCol(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ToJwwCol(col);
  w_.PtCol = col;
  aCol = ColToRGB(col);
}

void TJGdata::A_SCol(std::int32_t col) {
  w_.SlCol = jww::SolidColourValue(col);
  aSCol = w_.SlCol;
}

void TJGdata::A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  w_.SlCol = jww::SolidRGBValue(r, g, b);
  aSCol = w_.SlCol;
}

void TJGdata::A_Attr(std::int32_t att) {
  // The bits as the reader collects "z1" to "z5"; other bits are dropped.
  r_.Attr = jww::AttrBits(att);
}

// --- appenders with the current attributes -------------------------------------------------------

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  if (!jww::SegmentAccepted(ax1, ay1, ax2, ay2)) return;
  TJwwEntLine& e = NewEntity(jww::kLine, EntLineN, EntLine);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
  TJwwEntPnt& e = NewEntity(jww::kPoint, EntPntN, EntPnt);
  e.att.Col = w_.PtCol;
  e.px = ax;
  e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod) {
  TJwwEntMark& e = NewEntity(jww::kMark, EntMarkN, EntMark);
  e.att.Col = w_.PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = jww::MarkScale(abai);
  e.ang = aang;
  e.cod = jww::MarkCode(acod);
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  if (!jww::RadiusAccepted(ar)) return;
  TJwwEntCircle& e = NewEntity(jww::kCircle, EntCircN, EntCirc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  if (!jww::RadiusAccepted(ar)) return;
  TJwwEntArc& e = NewEntity(jww::kArc, EntArcN, EntArc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = jww::StoredArcFlatness(ah);
  e.ka = aka;
}

void TJGdata::A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
  if (!jww::TextAccepted(ax2, ay2, am)) return;
  TJwwEntText& e = NewEntity(jww::kText, EntTextN, EntText);
  e.no = jww::StoredTextKind(ano);
  GetCurTextStyle(e);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.fo = w_.Font;
  e.st = am;  // unstripped: the blanks are part of the text
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
  if (!jww::DimAccepted(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  std::u16string text =
      jww::IsBlankText(m) ? FloatToText(jww::MeasuredLength(lx1, ly1, lx2, ly2)) : m;
  TJwwEntDim& e = NewEntity(jww::kDim, EntDimN, EntDim);
  GetCurAttr(e.lin.att);
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  GetCurAttr(e.txt.att);
  e.txt.no = 2;
  GetCurTextStyle(e.txt);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.fo = w_.Font;
  e.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (!jww::SegmentAccepted(ax1, ay1, ax2, ay2)) return;
  TJwwEntSld2& e = NewEntity(jww::kSolid2, EntSld2N, EntSld2);
  e.Color = w_.SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (!jww::TriangleAccepted(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  TJwwEntSld3& e = NewEntity(jww::kSolid3, EntSld3N, EntSld3);
  e.Color = w_.SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
  // A quadrilateral with one doubled corner becomes the same triangle here as in the command;
  // doubled opposite corners give nothing.
  const jww::QuadReduction q = jww::ReduceQuad(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  if (q.form == jww::QuadReduction::kNothing) return;
  if (q.form == jww::QuadReduction::kTriangle) {
    const double xs[4] = {ax1, ax2, ax3, ax4}, ys[4] = {ay1, ay2, ay3, ay4};
    const auto [a, b, c] = q.corners;
    return A_Solid3(xs[a], ys[a], xs[b], ys[b], xs[c], ys[c]);
  }
  TJwwEntSld4& e = NewEntity(jww::kSolid4, EntSld4N, EntSld4);
  e.Color = w_.SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, std::int32_t acod) {
  if (!jww::SolidCAccepted(ar, ah, acod)) return;
  TJwwEntSldC& e = NewEntity(jww::kSolidC, EntSldCN, EntSldC);
  SetRound(e, w_.SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, std::int32_t acod) {
  if (!jww::SolidDAccepted(ar, ah, acod)) return;
  TJwwEntSldC& e = NewEntity(jww::kSolidE, EntSldEN, EntSldE);
  SetRound(e, w_.SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (!jww::RingAccepted(ar, ari, ah)) return;
  TJwwEntSldD& e = NewEntity(jww::kSolidO, EntSldON, EntSldO);
  SetRound(e, w_.SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (!jww::RingAccepted(ar, ari, ah)) return;
  TJwwEntSldD& e = NewEntity(jww::kSolidG, EntSldGN, EntSldG);
  SetRound(e, w_.SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

// --- appenders with explicit attributes ----------------------------------------------------------
// Points, marks and texts thereby take at.Col as their colour; solids keep the solid colour of the
// output state, since `at` carries none.

void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  JGAppender::Restamp(EntLineN, EntLine, at, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
  JGAppender::Restamp(EntPntN, EntPnt, at, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                     std::int32_t acod) {
  JGAppender::Restamp(EntMarkN, EntMark, at, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
  JGAppender::Restamp(EntCircN, EntCirc, at, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
  JGAppender::Restamp(EntArcN, EntArc, at, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Text(const TJwwEntAttr& at, std::int32_t ano, double ax1, double ay1, double ax2,
                     double ay2, const std::u16string& am) {
  JGAppender::Restamp(EntTextN, EntText, at, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, const std::u16string& m) {
  TJwwEntDim* e = JGAppender::Restamp(EntDimN, EntDim, at,
                                      [&] { A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m); });
  if (e == nullptr) return;
  e->lin.att = e->att;
  e->txt.att = e->att;
  // A numbered text type keeps its own colour; only a free-size text takes at.Col.
  if (jww::IsNumberedTextType(e->txt.cn)) {
    e->txt.att.Col = Mojisyu[static_cast<std::size_t>(e->txt.cn)].C;
  }
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  JGAppender::Restamp(EntSld2N, EntSld2, at, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3) {
  JGAppender::Restamp(EntSld3N, EntSld3, at, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
  // A quadrilateral with a doubled corner is appended as a triangle; that triangle is the entity
  // this call added, so it carries `at` like every other appended entity.
  const TJwwEntAttr copy = at;
  const std::int32_t before3 = EntSld3N;
  const TJwwEntSld4* e = JGAppender::Restamp(
      EntSld4N, EntSld4, copy, [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
  if (e == nullptr && EntSld3N != before3)
    EntSld3[static_cast<std::size_t>(EntSld3N - 1)].att = copy;
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, std::int32_t acod) {
  JGAppender::Restamp(EntSldCN, EntSldC, at,
                      [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, std::int32_t acod) {
  JGAppender::Restamp(EntSldEN, EntSldE, at,
                      [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
  JGAppender::Restamp(EntSldON, EntSldO, at, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
  JGAppender::Restamp(EntSldGN, EntSldG, at, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
