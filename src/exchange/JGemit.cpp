// Re-emitting the stored drawing: every entity in drawing order as its attribute commands followed
// by its entity command, with the caller's overrides.
//
// The attribute commands suppress what repeats, so a run of entities with equal attributes carries
// each attribute line once. The walks poll the Escape key every 100 drawing-order entries; an
// abandoned walk empties the output buffer and still restores the host's current layer group and
// layer. A drawing-order entry that does not name a valid entry of its table (possible only
// through misuse of the public fields) is skipped rather than read out of bounds.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwKinds.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"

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

  // The text type and colour a text is written with. A text overridden in colour goes out as a
  // free-size text, since a numbered text type brings its own colour.
  struct TypeAndColour {
    std::int32_t mjs, col;
  };
  static TypeAndColour TextType(const TJwwEntText& t, const Overrides& o) {
    if (o.textCol == -1) return {t.cn, t.att.Col};
    return {0, o.textCol};
  }

  static void TextStyle(TJGdata& g, const TJwwEntText& t, const Overrides& o) {
    const TypeAndColour tc = TextType(t, o);
    g.S_Mjs(tc.mjs, t.mw, t.mh, t.md, tc.col, 0);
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

  static void SendLine(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntLine* e = At(i, s.EntLineN, s.EntLine);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Line(e->x1, e->y1, e->x2, e->y2);
  }

  // A line of S_EntAllp: opens the curve block before the first member of a curve and closes it
  // after the last, `pos` being the drawing-order position whose successor decides. True while
  // the block stays open.
  static bool SendLineP(const TJGdata& s, TJGdata& g, std::int32_t i, std::int32_t pos,
                        std::int32_t& openCurve, const Overrides& o) {
    const TJwwEntLine* e = At(i, s.EntLineN, s.EntLine);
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
    if (openCurve > 0 && next >= 0 && next < OrderCount(s)) {
      const TJwwEntLine* l = LineOf(s, s.EntNo[static_cast<std::size_t>(next)]);
      if (l != nullptr && l->CrvNo == openCurve) return true;
    }
    if (openCurve > 0) g.S_PLineEnd();
    openCurve = 0;
    return false;
  }

  static void SendCirc(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntCircle* e = At(i, s.EntCircN, s.EntCirc);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Circle(e->cx, e->cy, e->cr);
  }

  static void SendArc(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntArc* e = At(i, s.EntArcN, s.EntArc);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    Pen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
  }

  // A text's colour travels in its text-type command: no line colour, type or width here.
  static void SendText(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntText* e = At(i, s.EntTextN, s.EntText);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    TextStyle(g, *e, o);
    g.S_Attr(e->att.Attr);
    g.S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
  }

  static void SendPnt(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntPnt* e = At(i, s.EntPntN, s.EntPnt);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    PointPen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Ten(e->px, e->py);
  }

  static void SendMark(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntMark* e = At(i, s.EntMarkN, s.EntMark);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    PointPen(g, e->att, o);
    g.S_Attr(e->att.Attr);
    g.S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
  }

  // Layer and flags from the dimension itself, pen from its line, text style from its text.
  static void SendDim(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntDim* e = At(i, s.EntDimN, s.EntDim);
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

  static void SendSld2(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSld2* e = At(i, s.EntSld2N, s.EntSld2);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Wid(Keep(o.wid, e->att.Wid));
    g.S_Attr(e->att.Attr);
    g.S_Solid2(e->x1, e->y1, e->x2, e->y2);
  }

  static void SendSld3(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSld3* e = At(i, s.EntSld3N, s.EntSld3);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
  }

  static void SendSld4(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSld4* e = At(i, s.EntSld4N, s.EntSld4);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
  }

  static void SendSldC(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldC* e = At(i, s.EntSldCN, s.EntSldC);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
  }

  static void SendSldE(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldC* e = At(i, s.EntSldEN, s.EntSldE);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Wid(Keep(o.wid, e->att.Wid));
    g.S_Attr(e->att.Attr);
    g.S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
  }

  static void SendSldO(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldD* e = At(i, s.EntSldON, s.EntSldO);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
  }

  static void SendSldG(const TJGdata& s, TJGdata& g, std::int32_t i, const Overrides& o) {
    const TJwwEntSldD* e = At(i, s.EntSldGN, s.EntSldG);
    if (e == nullptr) return;
    Layer(g, e->att, o);
    SolidColour(g, e->att, e->Color, o);
    g.S_Attr(e->att.Attr);
    g.S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
  }

  // The sender of each kind code; block insertions (8) are not written, and codes outside 1..15
  // name no table.
  using Sender = void (*)(const TJGdata&, TJGdata&, std::int32_t, const Overrides&);
  static constexpr Sender kSenders[] = {
      nullptr, &SendLine, &SendCirc, &SendArc,  &SendText, &SendPnt,  &SendMark, &SendDim,
      nullptr, &SendSld2, &SendSld3, &SendSld4, &SendSldC, &SendSldE, &SendSldO, &SendSldG,
  };

  // A kind is written exactly when its sender writes attribute families. (GCC with the sanitizers
  // does not take a function's address as a constant here; the other builds hold it.)
#ifndef __SANITIZE_ADDRESS__
  static_assert([] {
    bool ok = std::size(kSenders) == jww::kLastKind + 1 && kSenders[0] == nullptr;
    jww::ForEachKind([&](auto kind) {
      ok = ok && (kSenders[kind.value] != nullptr) == (jww::KindTraits<kind.value>::families != 0);
    });
    return ok;
  }());
#endif

  // Writes one drawing-order entry that is not a curve member.
  static void Send(const TJGdata& s, TJGdata& g, TJwwEntNo e, const Overrides& o) {
    if (e.yn < 0 || e.yn >= static_cast<std::int32_t>(std::size(kSenders))) return;
    if (const Sender send = kSenders[e.yn]) send(s, g, e.no, o);
  }

  static void Close(TJGdata& g) {
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }

  // --- S_EntAll on worker threads ----------------------------------------------------------------
  //
  // The drawing order is cut into ranges, each written by its own output store (the same settings,
  // its own output state and lines). A range starts from the state that the entries just before it
  // leave, which is almost always the state the walk really has there: the attribute commands
  // keep only what was last written. The walk checks this in order afterwards and writes again,
  // from the true state, any range that started from another; so the lines are those of one walk
  // from the first entry to the last, whatever the number of threads.

  // What the attribute commands keep between lines (TJGdata::OutputState): the value last written
  // and the force flag of each family. Equal states write equal lines.
  using OutputState = TJGdata::OutputState;

  // An output store for one range: the settings the attribute commands read, from `g`.
  static void CopySettings(const TJGdata& g, TJGdata& out) {
    out.WidF = g.WidF;
    out.CurWid = g.CurWid;
    out.CurCol = g.CurCol;
    out.CurLtp = g.CurLtp;
    out.CurMjs = g.CurMjs;
    out.CurMjsW = g.CurMjsW;
    out.CurMjsH = g.CurMjsH;
    out.CurMjsD = g.CurMjsD;
    out.CurMjsC = g.CurMjsC;
    out.CurFont = g.CurFont;
  }

  // Entries [begin, end) of the drawing order of `s`, written by `out`.
  static void Walk(const TJGdata& s, TJGdata& out, std::int32_t begin, std::int32_t end,
                   const Overrides& o) {
    for (std::int32_t i = begin; i < end; ++i)
      Send(s, out, s.EntNo[static_cast<std::size_t>(i)], o);
  }

  // The attribute families an entry's sender sets (jww::kLayerFamily ..). After its sender, a
  // family's state is that entry's value with the force flag clear, whatever it was before; so the
  // state before an entry is made by the last entry before it that sets each family. The kind table
  // gives them; of its conditional ones, a text style sets the free sizes and colour only with
  // type 0, and a solid the packed colour only for colour 10.
  static unsigned FreeStyle(const TJGdata& out, const TJwwEntText& t, const Overrides& o) {
    auto [mjs, col] = TextType(t, o);
    double mw = t.mw, mh = t.mh, md = t.md;
    out.NormaliseMjs(mjs, mw, mh, md, col, 0);
    return mjs == 0 ? jww::kFreeFamily : 0;
  }

  template <jww::Kind K>
  static unsigned FamiliesOf(const TJGdata& s, const TJGdata& out, std::int32_t no,
                             const Overrides& o) {
    using T = jww::KindTraits<K>;
    const auto* e = At(no, s.*T::count, s.*T::table);
    if (e == nullptr) return 0;
    unsigned families = T::families & ~jww::kConditionalFamilies;
    if constexpr ((T::families & jww::kFreeFamily) != 0) {
      if constexpr (K == jww::kDim)
        families |= FreeStyle(out, e->txt, o);
      else
        families |= FreeStyle(out, *e, o);
    }
    if constexpr ((T::families & jww::kSColFamily) != 0) {
      const bool rgb = o.col == -1 ? e->att.Col == jww::kRgbColour : o.col == jww::kRgbColour;
      if (rgb) families |= jww::kSColFamily;
    }
    return families;
  }

  using FamiliesFn = unsigned (*)(const TJGdata&, const TJGdata&, std::int32_t, const Overrides&);
  static constexpr auto kFamilies = [] {
    std::array<FamiliesFn, jww::kLastKind + 1> f{};
    jww::ForEachKind([&](auto kind) { f[kind.value] = &FamiliesOf<kind.value>; });
    return f;
  }();

  static unsigned Families(const TJGdata& s, const TJGdata& out, TJwwEntNo e, const Overrides& o) {
    const auto k = static_cast<std::size_t>(e.yn);
    if (e.yn < 0 || k >= kFamilies.size() || kFamilies[k] == nullptr) return 0;
    return kFamilies[k](s, out, e.no, o);
  }

  // How far back a range looks for the entries that set its starting state.
  static constexpr std::int32_t kLookBack = std::int32_t{1} << 16;

  // The first entry of the lead-in of a range beginning at `begin`: from there, the walk reaches
  // the state before `begin` from the state at the walk's start, as the last setter of every
  // family lies within it (a family set nowhere before keeps the starting state).
  static std::int32_t LeadIn(const TJGdata& s, const TJGdata& out, std::int32_t begin,
                             const Overrides& o) {
    unsigned seen = 0;
    std::int32_t from = begin;
    const std::int32_t stop = std::max(0, begin - kLookBack);
    for (std::int32_t i = begin - 1; i >= stop && seen != jww::kAllFamilies; --i) {
      const unsigned f = Families(s, out, s.EntNo[static_cast<std::size_t>(i)], o);
      if ((f & ~seen) != 0) from = i;
      seen |= f;
    }
    return from;
  }

  // Entries for which threads pay; a range holds a few thousand at least.
  static constexpr std::size_t kThreadEntries = std::size_t{1} << 16;
  static constexpr std::int32_t kFewestPerRange = 4096;

  // S_EntAll's walk over entries 0 .. n - 1 on worker threads, while the calling thread runs
  // poll(), the walk's Escape polls: they cost a call into the system each, which takes
  // microseconds under some systems. False, having neither polled nor written, when the drawing
  // is too small for threads to pay or the caller's count is below 0. True once poll() has run:
  // when it gave false (Escape), having written nothing; else the walk is written.
  static bool WalkOnThreads(TJGdata& g, std::int32_t n, const Overrides& o,
                            const std::function<bool()>& poll) {
    // A count below 0 (set by the caller) makes the first lines overwrite entry 0 one after
    // another; the serial walk writes them so.
    if (g.t_MemN < 0) return false;
    const unsigned threads = WorkerCountFor(static_cast<std::size_t>(n), kThreadEntries);
    if (threads <= 1) return false;
    // Small ranges where the threshold was lowered (the tests run small drawings so).
    const std::int32_t fewest = static_cast<std::size_t>(n) >= kThreadEntries ? kFewestPerRange : 1;
    const std::int32_t per = std::max<std::int32_t>(
        fewest, static_cast<std::int32_t>((static_cast<std::int64_t>(n) + 4 * threads - 1) /
                                          (4 * threads)));
    const std::size_t ranges = static_cast<std::size_t>((n + per - 1) / per);
    if (ranges < 2) return false;

    struct Range {
      TJGdata out;
      OutputState start, end;
    };
    std::vector<std::unique_ptr<Range>> rs(ranges);
    const OutputState first = g.w_;
    bool go = true;
    ParallelFor(
        ranges, threads,
        [&](std::size_t k) {
          auto r = std::make_unique<Range>();
          CopySettings(g, r->out);
          r->out.w_ = first;
          const auto begin = static_cast<std::int32_t>(k) * per, end = std::min(n, begin + per);
          if (k > 0) {
            Walk(g, r->out, LeadIn(g, r->out, begin, o), begin, o);
            r->out.t_MemN = 0;
            r->out.t_Mem.clear();
          }
          r->start = r->out.w_;
          Walk(g, r->out, begin, end, o);
          r->end = r->out.w_;
          rs[k] = std::move(r);
        },
        [&] { return go = poll(); });
    if (!go) return true;
    // In order: a range that started from another state than its predecessor left is written
    // again from that one.
    for (std::size_t k = 1; k < ranges; ++k) {
      Range& r = *rs[k];
      if (r.start == rs[k - 1]->end) continue;
      r.out.t_MemN = 0;
      r.out.t_Mem.clear();
      r.out.w_ = rs[k - 1]->end;
      const auto begin = static_cast<std::int32_t>(k) * per;
      Walk(g, r.out, begin, std::min(n, begin + per), o);
      r.end = r.out.w_;
    }
    bool fixed = false;
    for (std::size_t k = 0; k < ranges; ++k) {
      TJGdata& out = rs[k]->out;
      if (out.t_MemN == 0) continue;
      if (!fixed) {
        // The first line of the walk fits the buffer to its count, as SendMem does.
        const auto at = static_cast<std::size_t>(g.t_MemN);
        g.t_Mem.truncate(at);
        while (g.t_Mem.size() < at) g.t_Mem.push_back(u"");
        fixed = true;
      }
      g.t_Mem.Append(std::move(out.t_Mem));
      g.t_MemN += out.t_MemN;
    }
    g.w_ = rs[ranges - 1]->end;
    return true;
  }
};

// --- walks ---------------------------------------------------------------------------------------

void TJGdata::S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                       std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  const std::int32_t n = JGEmitter::OrderCount(*this);
  // Escape is polled at the entries of the walk before any of them is written (on threads, while
  // the workers walk into buffers of their own); the lines are then the same as when each poll
  // comes right before its entry.
  std::int32_t escaped = n;
  const auto poll = [&] {
    for (std::int32_t i = 0; i < n; i += kPollEvery) {
      if (EscapePressed()) {
        escaped = i;
        return false;
      }
    }
    return true;
  };
  const bool polled = JGEmitter::WalkOnThreads(*this, n, o, poll);
  if (!polled) poll();
  if (escaped < n) {
    // The entries before the poll still decide what the closing commands repeat.
    JGEmitter::Walk(*this, *this, 0, escaped, o);
    StopJwwGaibu();
  } else if (!polled) {
    JGEmitter::Walk(*this, *this, 0, n, o);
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
        JGEmitter::SendLineP(*this, *this, e.no, i, openCurve, o);
      }
      continue;
    }
    JGEmitter::Send(*this, *this, e, o);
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
        JGEmitter::SendLineP(*this, *this, e.no, pos, openCurve, o);
      }
    }
  }

  if (escaped) StopJwwGaibu();
  JGEmitter::Close(*this);
}
