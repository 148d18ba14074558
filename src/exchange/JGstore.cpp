// The drawing store: construction, defaults, release and the append protocol.
#include <algorithm>
#include <utility>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwRules.h"
#include "exchange/internal/NewEntity.h"

namespace {

template <class T>
void Release(std::vector<T>& v) {
  // Swapping with an empty temporary gives the memory back at once; clear() would empty the vector
  // but keep its capacity.
  std::vector<T>().swap(v);
}

// The drawing-order list and the fifteen entity tables.
void ReleaseEntityTables(TJGdata& g) {
  Release(g.EntNo);
  Release(g.EntLine);
  Release(g.EntCirc);
  Release(g.EntArc);
  Release(g.EntText);
  Release(g.EntPnt);
  Release(g.EntMark);
  Release(g.EntDim);
  Release(g.EntBlk);
  Release(g.EntSld2);
  Release(g.EntSld3);
  Release(g.EntSld4);
  Release(g.EntSldC);
  Release(g.EntSldE);
  Release(g.EntSldO);
  Release(g.EntSldG);
}

}  // namespace

TJGdata::TJGdata() {
  DataInit();
}

TJGdata::~TJGdata() {
  DataFree();
}

void TJGdata::DataInit() {
  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  // Numbered text types count from 1, so entry 0 is not set here; GetCurTextStyle uses the type
  // number directly as the index.
  for (std::size_t k = 1; k <= jww::kTextTypes; ++k) Mojisyu[k] = TJwwMojisyu{3.0, 3.0, 0.0, 2};
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();
  // assign sets the size as well as the values, so these tables come back to full length even
  // after DataFree has emptied them.
  LGrpStat.assign(jww::kLayerGroups, 0);
  LGrpName.assign(jww::kLayerGroups, std::u16string());
  LayStat.assign(jww::kLayers, 0);
  LayName.assign(jww::kLayers, std::u16string());
  IPoints.assign(jww::kIndPoints, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;

  // The reading state starts where the output state starts, plus the reader's own fields.
  S_Init();
  r_ = ReadingState{};

  EntSunLine = TJwwEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;

  // The counts go to zero together with the tables, because appending places an entry by its
  // count: AddEntNo writes at EntN - 1.
  EntN = 0;
  EntLineN = EntCircN = EntArcN = EntTextN = EntPntN = EntMarkN = EntDimN = EntBlkN = 0;
  EntSld2N = EntSld3N = EntSld4N = EntSldCN = EntSldEN = EntSldON = EntSldGN = 0;
  ReleaseEntityTables(*this);

  t_MemN = 0;
  t_Mem.clear();
  t_PLineN = 0;
  Release(t_PLine);
  aCol = 0;
  aSCol = 0;
}

// Releases storage only. The counts and current settings keep their values; DataInit is what
// resets those.
void TJGdata::DataFree() {
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  ReleaseEntityTables(*this);
  t_Mem.clear();
  Release(t_PLine);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
  a1 = a2;
}

void TJGdata::AddEntNo(std::int32_t kind, std::int32_t index) {
  ++EntN;
  // The table must reach the new count before the write below: with EntN going from 0 to 1, the
  // entry lands at index 0.
  jww::internal::GrowTable(EntNo, EntN);
  EntNo[static_cast<std::size_t>(EntN - 1)] = TJwwEntNo{kind, index};
}

// Draws on both states: IPNo and Attr come from the reading state r_, the other attributes from
// the output state w_.
void TJGdata::GetCurAttr(TJwwEntAttr& att) const {
  att.IPNo = r_.IPNo;
  att.LGrp = w_.LGrp;
  att.Lay = w_.Lay;
  att.Col = w_.Col;
  att.Ltp = w_.Ltp;
  att.Wid = w_.Wid;
  att.Attr = r_.Attr;
}

namespace {

// Counts the next line. The count is public: the line becomes entry t_MemN - 1 whatever the
// buffer held, entries beyond it are dropped and missing ones are empty.
void NextEntry(std::int32_t& count, TJwwLines& lines) {
  ++count;
  // With a count of 3 coming in, at is 3: five held lines are cut to three, one line is padded to
  // three, and the caller's push becomes entry 3. The clamp stops a negative count from turning
  // into a huge unsigned size.
  const auto at = static_cast<std::size_t>(std::max(count - 1, std::int32_t{0}));
  if (lines.size() != at) {
    lines.truncate(at);
    while (lines.size() < at) lines.push_back(u"");
  }
}

}  // namespace

void TJGdata::SendMem(std::u16string_view s) {
  NextEntry(t_MemN, t_Mem);
  t_Mem.push_back(s);
}

void TJGdata::SendMemNumbers(std::u16string_view keyword, const double* values, std::size_t count,
                             const std::int32_t* code, const std::u16string_view* text) {
  NextEntry(t_MemN, t_Mem);
  t_Mem.push_numbers(keyword, values, count, code, text);
}

// With the count at zero, SaveTempFile writes the "hq" answer instead of buffered lines.
void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  t_Mem.clear();
}

// Also sets att.Col, so a GetCurAttr call on the same att afterwards would replace the text colour
// with w_.Col.
void TJGdata::GetCurTextStyle(TJwwEntText& t) const {
  t.cc = w_.Mbs;
  t.cn = w_.Mjs;
  if (jww::IsNumberedTextType(w_.Mjs)) {
    const TJwwMojisyu& m = Mojisyu[static_cast<std::size_t>(w_.Mjs)];
    t.mw = m.W;
    t.mh = m.H;
    t.md = m.D;
    t.att.Col = m.C;
  } else {
    t.mw = w_.MjsW;
    t.mh = w_.MjsH;
    t.md = w_.MjsD;
    t.att.Col = w_.MjsC;
  }
}
