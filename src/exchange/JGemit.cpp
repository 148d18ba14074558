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
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

constexpr std::int32_t kPollEvery = 100;

}  // namespace

// The shared steps of the senders and walks.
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

  static void Layer(TJGdata& g, const TJwwEntAttr& att, std::int32_t a1, std::int32_t a2) {
    g.S_LGrp((a1 >= 0 && a1 <= 15) ? a1 : att.LGrp);
    g.S_Lay((a2 >= 0 && a2 <= 15) ? a2 : att.Lay);
  }

  static void Pen(TJGdata& g, const TJwwEntAttr& att, std::int32_t a3, std::int32_t a4,
                  std::int32_t a5) {
    g.S_Col(a3 == -1 ? att.Col : a3, 0);
    g.S_Ltp(a4 == -1 ? att.Ltp : a4, 0);
    g.S_Wid(a5 == -1 ? att.Wid : a5);
  }

  // A text overridden in colour goes out as a free-size text, since a numbered text type brings
  // its own colour.
  static void TextStyle(TJGdata& g, const TJwwEntText& t, std::int32_t a6, std::int32_t a7) {
    if (a6 == -1) {
      g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    } else {
      g.S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
    }
    g.S_Mbs(a7 == -1 ? t.cc : a7);
    g.S_Font(t.fo);
  }

  // Colour 10 on a solid means the packed RGB value: the stored one, or a8 when overridden.
  static void SolidColour(TJGdata& g, const TJwwEntAttr& att, std::int32_t color, std::int32_t a3,
                          std::int32_t a8) {
    if (a3 == -1) {
      if (att.Col == jww::kRgbColour) {
        g.S_SCol(color);
      } else {
        g.S_Col(att.Col, 0);
      }
    } else if (a3 == jww::kRgbColour) {
      g.S_SCol(a8);
    } else {
      g.S_Col(a3, 0);
    }
  }

  // Writes one drawing-order entry that is not a curve member; kind 8 and unknown kinds write
  // nothing.
  static void Send(TJGdata& g, TJwwEntNo e, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                   std::int32_t a4, std::int32_t a5, std::int32_t a6, std::int32_t a7,
                   std::int32_t a8) {
    switch (e.yn) {
      case jww::kLine:
        return g.SendLine(e.no, a1, a2, a3, a4, a5);
      case jww::kCircle:
        return g.SendCirc(e.no, a1, a2, a3, a4, a5);
      case jww::kArc:
        return g.SendArc(e.no, a1, a2, a3, a4, a5);
      case jww::kText:
        return g.SendText(e.no, a1, a2, a6, a7);
      case jww::kPoint:
        return g.SendPnt(e.no, a1, a2, a3, a5);
      case jww::kMark:
        return g.SendMark(e.no, a1, a2, a3, a5);
      case jww::kDim:
        return g.SendDim(e.no, a1, a2, a3, a4, a5, a6, a7);
      case jww::kSolid2:
        return g.SendSld2(e.no, a1, a2, a3, a8, a5);
      case jww::kSolid3:
        return g.SendSld3(e.no, a1, a2, a3, a8);
      case jww::kSolid4:
        return g.SendSld4(e.no, a1, a2, a3, a8);
      case jww::kSolidC:
        return g.SendSldC(e.no, a1, a2, a3, a8);
      case jww::kSolidE:
        return g.SendSldE(e.no, a1, a2, a3, a8, a5);
      case jww::kSolidO:
        return g.SendSldO(e.no, a1, a2, a3, a8);
      case jww::kSolidG:
        return g.SendSldG(e.no, a1, a2, a3, a8);
      default:
        return;  // block insertions are not written; other codes name no table
    }
  }

  static void Close(TJGdata& g) {
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }
};

// --- walks ---------------------------------------------------------------------------------------

void TJGdata::S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                       std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  if (Zusun) SendMem(u"bz");
  const std::int32_t n = JGEmitter::OrderCount(*this);
  for (std::int32_t i = 0; i < n; ++i) {
    if (i % kPollEvery == 0 && EscapePressed()) {
      StopJwwGaibu();
      break;
    }
    JGEmitter::Send(*this, EntNo[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5, a6, a7, a8);
  }
  JGEmitter::Close(*this);
}

void TJGdata::S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                        std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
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
        SendLineP(e.no, i, openCurve, a1, a2, a3, a4, a5);
      }
      continue;
    }
    JGEmitter::Send(*this, e, a1, a2, a3, a4, a5, a6, a7, a8);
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
        SendLineP(e.no, pos, openCurve, a1, a2, a3, a4, a5);
      }
    }
  }

  if (escaped) StopJwwGaibu();
  JGEmitter::Close(*this);
}

// --- senders -------------------------------------------------------------------------------------

void TJGdata::SendLine(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a4, std::int32_t a5) {
  const TJwwEntLine* e = JGEmitter::At(i, EntLineN, EntLine);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::Pen(*this, e->att, a3, a4, a5);
  S_Attr(e->att.Attr);
  S_Line(e->x1, e->y1, e->x2, e->y2);
}

bool TJGdata::SendLineP(std::int32_t i, std::int32_t pos, std::int32_t& openCurve, std::int32_t a1,
                        std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5) {
  const TJwwEntLine* e = JGEmitter::At(i, EntLineN, EntLine);
  if (e == nullptr) return false;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::Pen(*this, e->att, a3, a4, a5);
  // The first member's attribute commands come before the block opens.
  if (e->CrvNo > 0 && e->CrvNo != openCurve) {
    S_PLineStart();
    openCurve = e->CrvNo;
  }
  S_Attr(e->att.Attr);
  S_Line(e->x1, e->y1, e->x2, e->y2);

  const std::int64_t next = static_cast<std::int64_t>(pos) + 1;
  if (openCurve > 0 && next >= 0 && next < JGEmitter::OrderCount(*this)) {
    const TJwwEntLine* l = JGEmitter::LineOf(*this, EntNo[static_cast<std::size_t>(next)]);
    if (l != nullptr && l->CrvNo == openCurve) return true;
  }
  if (openCurve > 0) S_PLineEnd();
  openCurve = 0;
  return false;
}

void TJGdata::SendCirc(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a4, std::int32_t a5) {
  const TJwwEntCircle* e = JGEmitter::At(i, EntCircN, EntCirc);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::Pen(*this, e->att, a3, a4, a5);
  S_Attr(e->att.Attr);
  S_Circle(e->cx, e->cy, e->cr);
}

void TJGdata::SendArc(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                      std::int32_t a4, std::int32_t a5) {
  const TJwwEntArc* e = JGEmitter::At(i, EntArcN, EntArc);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::Pen(*this, e->att, a3, a4, a5);
  S_Attr(e->att.Attr);
  S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

void TJGdata::SendText(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a6,
                       std::int32_t a7) {
  // A text's colour travels in its text-type command: no line colour, type or width here.
  const TJwwEntText* e = JGEmitter::At(i, EntTextN, EntText);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::TextStyle(*this, *e, a6, a7);
  S_Attr(e->att.Attr);
  S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

void TJGdata::SendPnt(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                      std::int32_t a5) {
  const TJwwEntPnt* e = JGEmitter::At(i, EntPntN, EntPnt);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  S_PCol(a3 == -1 ? e->att.Col : a3, 0);
  S_Wid(a5 == -1 ? e->att.Wid : a5);
  S_Attr(e->att.Attr);
  S_Ten(e->px, e->py);
}

void TJGdata::SendMark(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a5) {
  const TJwwEntMark* e = JGEmitter::At(i, EntMarkN, EntMark);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  S_PCol(a3 == -1 ? e->att.Col : a3, 0);
  S_Wid(a5 == -1 ? e->att.Wid : a5);
  S_Attr(e->att.Attr);
  S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

void TJGdata::SendDim(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                      std::int32_t a4, std::int32_t a5, std::int32_t a6, std::int32_t a7) {
  // Layer and flags from the dimension itself, pen from its line, text style from its text.
  const TJwwEntDim* e = JGEmitter::At(i, EntDimN, EntDim);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::Pen(*this, e->lin.att, a3, a4, a5);
  JGEmitter::TextStyle(*this, e->txt, a6, a7);
  // The reader hands the flags written before "msg" to the dimension line, which consumes them,
  // and leaves the dimension's own at 0: taking both keeps them across a read and a write.
  S_Attr(e->att.Attr | e->lin.att.Attr);
  S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2,
        e->txt.st);
}

// Of the solids only the 2-point solid and the solids of EntSldE write a width.

void TJGdata::SendSld2(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8, std::int32_t a5) {
  const TJwwEntSld2* e = JGEmitter::At(i, EntSld2N, EntSld2);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Wid(a5 == -1 ? e->att.Wid : a5);
  S_Attr(e->att.Attr);
  S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::SendSld3(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8) {
  const TJwwEntSld3* e = JGEmitter::At(i, EntSld3N, EntSld3);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Attr(e->att.Attr);
  S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

void TJGdata::SendSld4(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8) {
  const TJwwEntSld4* e = JGEmitter::At(i, EntSld4N, EntSld4);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Attr(e->att.Attr);
  S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

void TJGdata::SendSldC(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8) {
  const TJwwEntSldC* e = JGEmitter::At(i, EntSldCN, EntSldC);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Attr(e->att.Attr);
  S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::SendSldE(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8, std::int32_t a5) {
  const TJwwEntSldC* e = JGEmitter::At(i, EntSldEN, EntSldE);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Wid(a5 == -1 ? e->att.Wid : a5);
  S_Attr(e->att.Attr);
  S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::SendSldO(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8) {
  const TJwwEntSldD* e = JGEmitter::At(i, EntSldON, EntSldO);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Attr(e->att.Attr);
  S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void TJGdata::SendSldG(std::int32_t i, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                       std::int32_t a8) {
  const TJwwEntSldD* e = JGEmitter::At(i, EntSldGN, EntSldG);
  if (e == nullptr) return;
  JGEmitter::Layer(*this, e->att, a1, a2);
  JGEmitter::SolidColour(*this, e->att, e->Color, a3, a8);
  S_Attr(e->att.Attr);
  S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}
