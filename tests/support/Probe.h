// Test access to the private reading/writing state and helpers of TJGdata.
#pragma once

#include "exchange/JwwGaibu.h"
#include "exchange/internal/NewEntity.h"

// The name matters: TJGdata must grant its private access to exactly this type. The accessors
// return references, so a test can both read a field and assign to it, and they need a store that
// is not const.
struct TJGdataProbe {
// The type must be the field's exact type, because a non-const reference cannot bind to a
// converted value; a mismatch does not compile.
#define T418_PROBE(type, name, field) \
  static type& name(TJGdata& g) {     \
    return g.field;                   \
  }
  // The w_ prefix does not tell where a field lives: IPNo, Attr, CrvNo, CrvFl and DimFl come from
  // r_, the others from w_.
  T418_PROBE(bool, w_FlgLGrp, w_.FlgLGrp)
  T418_PROBE(bool, w_FlgLay, w_.FlgLay)
  T418_PROBE(bool, w_FlgCol, w_.FlgCol)
  T418_PROBE(bool, w_FlgLtp, w_.FlgLtp)
  T418_PROBE(bool, w_FlgWid, w_.FlgWid)
  T418_PROBE(bool, w_FlgMjs, w_.FlgMjs)
  T418_PROBE(bool, w_FlgMbs, w_.FlgMbs)
  T418_PROBE(bool, w_FlgFont, w_.FlgFont)
  T418_PROBE(bool, w_FlgPCol, w_.FlgPCol)
  T418_PROBE(bool, w_FlgSCol, w_.FlgSCol)
  T418_PROBE(std::int32_t, w_IPNo, r_.IPNo)
  T418_PROBE(std::int32_t, w_LGrp, w_.LGrp)
  T418_PROBE(std::int32_t, w_Lay, w_.Lay)
  T418_PROBE(std::int32_t, w_Col, w_.Col)
  T418_PROBE(std::int32_t, w_Ltp, w_.Ltp)
  T418_PROBE(std::int32_t, w_Wid, w_.Wid)
  T418_PROBE(std::int32_t, w_Mjs, w_.Mjs)
  T418_PROBE(double, w_MjsW, w_.MjsW.value)
  T418_PROBE(double, w_MjsH, w_.MjsH.value)
  T418_PROBE(double, w_MjsD, w_.MjsD.value)
  T418_PROBE(std::int32_t, w_MjsC, w_.MjsC)
  T418_PROBE(std::int32_t, w_Mbs, w_.Mbs)
  T418_PROBE(std::u16string, w_Font, w_.Font)
  T418_PROBE(std::int32_t, w_Attr, r_.Attr)
  T418_PROBE(std::int32_t, w_CrvNo, r_.CrvNo)
  T418_PROBE(bool, w_CrvFl, r_.CrvFl)
  T418_PROBE(bool, w_DimFl, r_.DimFl)
  T418_PROBE(std::int32_t, w_PtCol, w_.PtCol)
  T418_PROBE(std::int32_t, w_SlCol, w_.SlCol)
#undef T418_PROBE
  static void AddEntNo(TJGdata& g, std::int32_t kind, std::int32_t index) {
    g.AddEntNo(kind, index);
  }
  static TJwwEntAttr GetCurAttr(const TJGdata& g) {
    TJwwEntAttr a;
    g.GetCurAttr(a);
    return a;
  }
  // T follows from the table alone, so the compiler does not check that the kind and the counter
  // belong to it; the caller must pass three that match.
  template <class T>
  static T& NewEntity(TJGdata& g, std::int32_t kind, std::int32_t& count, std::vector<T>& table) {
    return g.NewEntity(kind, count, table);
  }
  static std::int32_t ToJwwCol(const TJGdata& g, std::int32_t n) {
    return g.ToJwwCol(n);
  }
  static std::int32_t ToJwwLtp(const TJGdata& g, std::int32_t n) {
    return g.ToJwwLtp(n);
  }
  static std::int32_t ColToRGB(std::int32_t c) {
    return TJGdata::ColToRGB(c);
  }
};

// Lines of the output buffer, for comparisons.
inline std::vector<std::u16string> OutputLines(const TJGdata& g) {
  std::vector<std::u16string> lines;
  // t_MemN, not the size of t_Mem, decides how many lines count, and it must not exceed that size.
  for (std::int32_t i = 0; i < g.t_MemN; ++i) lines.push_back(g.t_Mem[static_cast<std::size_t>(i)]);
  return lines;
}
