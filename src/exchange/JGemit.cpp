// Re-emitting the stored drawing: every entity in drawing order as its attribute commands followed
// by its entity command, with the caller's overrides.
//
// The attribute commands suppress what repeats, so a run of entities with equal attributes carries
// each attribute line once. The walks poll the Escape key every 100 drawing-order entries; an
// abandoned walk empties the output buffer and still restores the host's current layer group and
// layer. A drawing-order entry that does not name a valid entry of its table (possible only
// through misuse of the public fields) is skipped rather than read out of bounds.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

constexpr std::int32_t kPollEvery = 100;

// The overrides of a walk, a1 to a8 of S_EntAll in that order. Layer group and layer override
// when 0..15, the others unless -1; rgb is the packed solid colour used when col is 10.
struct Overrides {
  std::int32_t lgrp, lay, col, ltp, wid, textCol, mbs, rgb;
};

}  // namespace

// The senders and the shared steps of the walks.
struct JGEmitter {
  // The record entry `no` of a table with `count` valid entries, or null when there is none.
  template <class T>
  static const T* At(std::int32_t no, std::int32_t count, const std::vector<T>& table) {
    if (no < 0 || no >= count || static_cast<std::size_t>(no) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(no)];
  }

  // The number of drawing-order entries that can be read: EntN, unless the list is shorter.
  static std::int32_t OrderCount(const TJGdata& g) {
    if (g.EntN <= 0) return 0;
    return static_cast<std::int32_t>(std::min(static_cast<std::size_t>(g.EntN), g.EntNo.size()));
  }

  // The line an order entry names, or null when it names no valid line.
  static const TJwwEntLine* LineOf(const TJGdata& g, const TJwwEntNo& e) {
    if (e.yn != jww::kLine) return nullptr;
    return At(e.no, g.EntLineN, g.EntLine);
  }

  // --- the attribute commands an entity is written with ------------------------------------------

  static void Layer(TJGdata& g, const TJwwEntAttr& att, const Overrides& o) {
    g.S_LGrp((o.lgrp >= 0 && o.lgrp <= 15) ? o.lgrp : att.LGrp);
    g.S_Lay((o.lay >= 0 && o.lay <= 15) ? o.lay : att.Lay);
  }

  // An override other than -1 replaces the stored value.
  static std::int32_t Keep(std::int32_t given, std::int32_t stored) {
    return given == -1 ? stored : given;
  }

  static void Pen(TJGdata& g, const TJwwEntAttr& att, const Overrides& o) {
    g.S_Col(Keep(o.col, att.Col), 0);
    g.S_Ltp(Keep(o.ltp, att.Ltp), 0);
    g.S_Wid(Keep(o.wid, att.Wid));
  }

  // Points and marks: the point colour and the width.
  static void PointPen(TJGdata& g, const TJwwEntAttr& att, const Overrides& o) {
    g.S_PCol(Keep(o.col, att.Col), 0);
    g.S_Wid(Keep(o.wid, att.Wid));
  }

  // A text overridden in colour goes out as a free-size text, since a numbered text type brings
  // its own colour.
  static void TextStyle(TJGdata& g, const TJwwEntText& t, const Overrides& o) {
    if (o.textCol == -1) {
      g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    } else {
      g.S_Mjs(0, t.mw, t.mh, t.md, o.textCol, 0);
    }
    g.S_Mbs(Keep(o.mbs, t.cc));
    g.S_Font(t.fo);
  }

  // Colour 10 on a solid means the packed RGB value: the stored one, or rgb when overridden.
  static void SolidColour(TJGdata& g, const TJwwEntAttr& att, std::int32_t color,
                          const Overrides& o) {
    if (o.col == -1) {
      if (att.Col == jww::kRgbColour) {
        g.S_SCol(color);
      } else {
        g.S_Col(att.Col, 0);
      }
    } else if (o.col == jww::kRgbColour) {
      g.S_SCol(o.rgb);
    } else {
      g.S_Col(o.col, 0);
    }
  }

  // --- one sender per kind: layer, the kind's attribute commands, flags, the entity --------------

  static void SendLine(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntLine* e = At(i, g.EntLineN, g.EntLine);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Line(e->x1, e->y1, e->x2, e->y2);
  }

  // A line of S_EntAllp: opens the curve block before the first member of a curve and closes it
  // after the last, `pos` being the drawing-order position whose successor decides. True while
  // the block stays open.
  static bool SendLineP(TJGdata& g, std::int32_t i, std::int32_t pos, std::int32_t& openCurve,
                        const Overrides& o) {
    const TJwwEntLine* e = At(i, g.EntLineN, g.EntLine);
    if (e == nullptr) return false;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    // The first member's attribute commands come before the block opens.
    if (e->CrvNo > 0 && e->CrvNo != openCurve) {
      g.S_PLineStart();
      openCurve = e->CrvNo;
    }
    g.S_Attr(e->att.Attr);
    g.S_Line(e->x1, e->y1, e->x2, e->y2);

    const std::int64_t next = static_cast<std::int64_t>(pos) + 1;
    if (openCurve > 0 && next >= 0 && next < OrderCount(g)) {
      const TJwwEntLine* l = LineOf(g, g.EntNo[static_cast<std::size_t>(next)]);
      if (l != nullptr && l->CrvNo == openCurve) return true;
    }
    if (openCurve > 0) g.S_PLineEnd();
    openCurve = 0;
    return false;
  }

  static void SendCirc(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntCircle* e = At(i, g.EntCircN, g.EntCirc);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Circle(e->cx, e->cy, e->cr);
  }

  static void SendArc(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntArc* e = At(i, g.EntArcN, g.EntArc);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
  }

  // A text's colour travels in its text-type command: no line colour, type or width here.
  static void SendText(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntText* e = At(i, g.EntTextN, g.EntText);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    TextStyle(g, *e, o);
    g.S_Attr(e->att.Attr);
    g.S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
  }

  static void SendPnt(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntPnt* e = At(i, g.EntPntN, g.EntPnt);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    PointPen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Ten(e->px, e->py);
  }

  static void SendMark(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntMark* e = At(i, g.EntMarkN, g.EntMark);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    PointPen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
  }

  // Layer and flags from the dimension itself, pen from its line, text style from its text.
  static void SendDim(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntDim* e = At(i, g.EntDimN, g.EntDim);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->lin.att, o);
    TextStyle(g, e->txt, o);
    // The reader hands the flags written before "msg" to the dimension line, which consumes them,
    // and leaves the dimension's own at 0: taking both keeps them across a read and a write.
    g.S_Attr(e->att.Attr | e->lin.att.Attr);
    g.S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2,
            e->txt.st);
  }

  // Of the solids only the two-point solid and the solids of EntSldE write a width.

  static void SendSld2(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSld2* e = At(i, g.EntSld2N, g.EntSld2);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Wid(Keep(o.wid, e->att.Wid));
    g.S_Attr(e->att.Attr);
    g.S_Solid2(e->x1, e->y1, e->x2, e->y2);
  }

  static void SendSld3(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSld3* e = At(i, g.EntSld3N, g.EntSld3);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
  }

  static void SendSld4(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSld4* e = At(i, g.EntSld4N, g.EntSld4);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
  }

  static void SendSldC(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldC* e = At(i, g.EntSldCN, g.EntSldC);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
  }

  static void SendSldE(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldC* e = At(i, g.EntSldEN, g.EntSldE);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Wid(Keep(o.wid, e->att.Wid));
    g.S_Attr(e->att.Attr);
    g.S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
  }

  static void SendSldO(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldD* e = At(i, g.EntSldON, g.EntSldO);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
  }

  static void SendSldG(TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldD* e = At(i, g.EntSldGN, g.EntSldG);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
  }

  // The sender of each kind code; block insertions (8) are not written, and codes outside 1..15
  // name no table.
  using Sender = void (*)(TJGdata&, std::int32_t, const Overrides&);
  static constexpr Sender kSenders[] = {
      nullptr, &SendLine, &SendCirc, &SendArc,  &SendText, &SendPnt,  &SendMark, &SendDim,
      nullptr, &SendSld2, &SendSld3, &SendSld4, &SendSldC, &SendSldE, &SendSldO, &SendSldG,
  };

  // Writes one drawing-order entry that is not a curve member.
  static void Send(TJGdata& g, TJwwEntNo e, const Overrides& o) {
    if (e.yn < 0 || e.yn >= static_cast<std::int32_t>(std::size(kSenders))) return;
    if (const Sender send = kSenders[e.yn]) send(g, e.no, o);
  }

  static void Close(TJGdata& g) {
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }
};

// --- walks ---------------------------------------------------------------------------------------

void TJGdata::S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                       std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  const std::int32_t n = JGEmitter::OrderCount(*this);
  for (std::int32_t i = 0; i < n; ++i) {
    if (i % kPollEvery == 0 && EscapePressed()) {
      StopJwwGaibu();
      break;
    }
    JGEmitter::Send(*this, EntNo[static_cast<std::size_t>(i)], o);
  }
  JGEmitter::Close(*this);
}

void TJGdata::S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                        std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  const std::int32_t n = JGEmitter::OrderCount(*this);
  std::int32_t openCurve = 0;
  bool escaped = false;

  // First pass: everything but the curve members, which are collected as (curve, position) in
  // drawing order.
  std::vector<std::pair<std::int32_t, std::int32_t>> members;
  for (std::int32_t i = 0; i < n; ++i) {
    if (i % kPollEvery == 0 && EscapePressed()) {
      escaped = true;
      break;
    }
    const TJwwEntNo e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn == jww::kLine) {
      const TJwwEntLine* l = JGEmitter::LineOf(*this, e);
      if (l == nullptr) continue;
      if (l->CrvNo > 0) {
        members.emplace_back(l->CrvNo, i);
      } else {
        JGEmitter::SendLineP(*this, e.no, i, openCurve, o);
      }
      continue;
    }
    JGEmitter::Send(*this, e, o);
  }

  // Second pass: one block per curve number from 1 upwards, its members in drawing order. One
  // stable sort of the members takes the place of a walk over the whole drawing per curve number.
  if (!escaped && !members.empty()) {
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    const std::int64_t highest = members.back().first;
    std::size_t m = 0;
    for (std::int64_t j = 1; j <= highest; ++j) {
      if (EscapePressed()) {
        escaped = true;
        break;
      }
      openCurve = 0;
      for (; m < members.size() && members[m].first == j; ++m) {
        // The position before the next member keeps the block open across the gap; n (past the
        // last entry) closes it after the last member.
        const bool last = m + 1 == members.size() || members[m + 1].first != j;
        const std::int32_t pos = last ? n : members[m + 1].second - 1;
        const TJwwEntNo e = EntNo[static_cast<std::size_t>(members[m].second)];
        JGEmitter::SendLineP(*this, e.no, pos, openCurve, o);
      }
    }
  }

  if (escaped) StopJwwGaibu();
  JGEmitter::Close(*this);
}
