// Test access to the private reading/writing state and helpers of TJGdata.
#pragma once

#include "exchange/JwwGaibu.h"

struct TJGdataProbe {
#define T418_PROBE(type, name)    \
  static type& name(TJGdata& g) { \
    return g.name;                \
  }
  T418_PROBE(bool, w_FlgLGrp)
  T418_PROBE(bool, w_FlgLay)
  T418_PROBE(bool, w_FlgCol)
  T418_PROBE(bool, w_FlgLtp)
  T418_PROBE(bool, w_FlgWid)
  T418_PROBE(bool, w_FlgMjs)
  T418_PROBE(bool, w_FlgMbs)
  T418_PROBE(bool, w_FlgFont)
  T418_PROBE(bool, w_FlgPCol)
  T418_PROBE(bool, w_FlgSCol)
  T418_PROBE(std::int32_t, w_IPNo)
  T418_PROBE(std::int32_t, w_LGrp)
  T418_PROBE(std::int32_t, w_Lay)
  T418_PROBE(std::int32_t, w_Col)
  T418_PROBE(std::int32_t, w_Ltp)
  T418_PROBE(std::int32_t, w_Wid)
  T418_PROBE(std::int32_t, w_Mjs)
  T418_PROBE(double, w_MjsW)
  T418_PROBE(double, w_MjsH)
  T418_PROBE(double, w_MjsD)
  T418_PROBE(std::int32_t, w_MjsC)
  T418_PROBE(std::int32_t, w_Mbs)
  T418_PROBE(std::u16string, w_Font)
  T418_PROBE(std::int32_t, w_Attr)
  T418_PROBE(std::int32_t, w_CrvNo)
  T418_PROBE(bool, w_CrvFl)
  T418_PROBE(bool, w_DimFl)
  T418_PROBE(std::int32_t, w_PtCol)
  T418_PROBE(std::int32_t, w_SlCol)
#undef T418_PROBE
  static void AddEntNo(TJGdata& g, std::int32_t kind, std::int32_t index) {
    g.AddEntNo(kind, index);
  }
  static TJwwEntAttr GetCurAttr(const TJGdata& g) {
    TJwwEntAttr a;
    g.GetCurAttr(a);
    return a;
  }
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
  for (std::int32_t i = 0; i < g.t_MemN; ++i) lines.push_back(g.t_Mem[static_cast<std::size_t>(i)]);
  return lines;
}
