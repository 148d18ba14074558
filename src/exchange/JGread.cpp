// Reading the exchange file into the store (saving it back: JGsave.cpp).
//
// ParseLine splits a line into fields (TLineFields) and hands it to the first row of the keyword
// table that matches: the drawing header, names, attribute and grouping records, indicated points,
// then the entity records, and last the line record (any four fields no earlier row took). A row
// whose field-count condition fails lets the line fall through to the later rows. Numbers are
// converted straight from views of the scratch buffer; strings are made only for what is stored.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exchange/JGtokenize.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwKinds.h"
#include "exchange/JwwRules.h"
#include "exchange/internal/NewEntity.h"
#include "exchange/internal/ReadRows.h"
#include "platform/system/Files.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"
#include "util/TextFile.h"

namespace {

using Fields = TFieldsView;
using View = std::u16string_view;

// A scratch buffer grown by one abnormally long line is given back afterwards instead of being
// kept for the rest of the run.
constexpr std::size_t kKeepScratch = std::size_t{1} << 20;

bool Begins(View f0, View key) {
  return f0.size() >= key.size() && f0.compare(0, key.size(), key) == 0;
}

double Flt(const Fields& f, std::size_t i) {
  return f.Real(i);
}

std::int32_t Int(const Fields& f, std::size_t i) {
  return TextToInt(f[i]);
}

// The layer-group / layer digit: the third character of field 0 read as "$" + that character,
// which is a hexadecimal digit or else 0.
std::int32_t HexDigitAt(View f0) {
  if (f0.size() < 3) return 0;
  const char16_t c = f0[2];
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

struct Pt {
  double x, y;
};

// The rest of field 0 after the keyword, then one blank and each further field.
std::u16string JoinedName(const Fields& f, std::size_t keywordLength) {
  std::u16string s(f[0].substr(keywordLength));
  for (std::size_t i = 1; i < f.Count(); ++i) {
    s += u' ';
    s += f[i];
  }
  return s;
}

}  // namespace

struct JGReader {
  // --- drawing header ----------------------------------------------------------------------------

  static void TextTypes(TJGdata& g, const Fields& f, double TJwwMojisyu::*member) {
    for (std::size_t k = 1; k <= jww::kTextTypes; ++k) g.Mojisyu[k].*member = Flt(f, k);
  }

  static void Rgb(TJGdata& g, const Fields& f) {
    // Values beyond the 356th have no entry and are dropped.
    const std::size_t last = std::min(f.Count() - 1, jww::kRgbEntries);
    for (std::size_t k = 1; k <= last; ++k) g.RGB[k] = Int(f, k);
  }

  // The reader keeps the group and layer within 0..15; the test only guards against a state that
  // code outside the reader put there.
  static void Name(std::vector<std::u16string>& names, std::int32_t index, const Fields& f) {
    const auto i = static_cast<std::size_t>(index);
    if (i < names.size()) names[i] = JoinedName(f, 3);
  }

  // The entry group * 16 + layer of the layer tables, or -1 unless both lie in 0..15: a setter
  // may leave any number in the state, and another pair would name another layer's entry.
  static std::int32_t LayerIndex(std::int32_t group, std::int32_t layer) {
    const auto n = static_cast<std::int32_t>(jww::kLayerGroups);
    if (group < 0 || group >= n || layer < 0 || layer >= n) return -1;
    return group * n + layer;
  }

  // --- attribute records -------------------------------------------------------------------------

  // The first record of an attribute also fixes the host's current value.
  static void Take(bool& first, std::int32_t& current, std::int32_t& reading, std::int32_t n) {
    if (first) {
      current = n;
      first = false;
    }
    reading = n;
  }

  static void LayerGroup(TJGdata& g, const Fields& f) {
    const std::int32_t n = HexDigitAt(f[0]);
    Take(g.w_.FlgLGrp, g.CurLGrp, g.w_.LGrp, n);
    if (f.Count() >= 2) g.LGrpStat[static_cast<std::size_t>(n)] = Int(f, 1);
    g.r_.CrvFl = false;
  }

  static void Layer(TJGdata& g, const Fields& f) {
    const std::int32_t n = HexDigitAt(f[0]);
    Take(g.w_.FlgLay, g.CurLay, g.w_.Lay, n);
    const auto i = static_cast<std::size_t>(LayerIndex(g.w_.LGrp, n));
    if (f.Count() >= 2 && i < g.LayStat.size()) g.LayStat[i] = Int(f, 1);
    g.r_.CrvFl = false;
  }

  static void Colour(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    Take(g.w_.FlgCol, g.CurCol, g.w_.Col, n);
    if (n == jww::kRgbColour && f.Count() >= 2) g.w_.SlCol = Int(f, 1);
    g.r_.CrvFl = false;
  }

  static void LineType(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    Take(g.w_.FlgLtp, g.CurLtp, g.w_.Ltp, n);
    g.r_.CrvFl = false;
  }

  static void Width(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    Take(g.w_.FlgWid, g.CurWid, g.w_.Wid, n);
    g.WidF = true;
    g.r_.CrvFl = false;
  }

  static void Font(TJGdata& g, const Fields& f) {
    const View s = f[0].substr(3);
    if (g.CurFont.empty()) g.CurFont.assign(s);
    g.w_.Font.assign(s);
    g.r_.CrvFl = false;
  }

  static void TextType(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    const bool sizes = n == 0 && f.Count() >= 5;
    if (g.w_.FlgMjs) {
      g.CurMjs = n;
      if (sizes) {
        g.CurMjsW = Flt(f, 1);
        g.CurMjsH = Flt(f, 2);
        g.CurMjsD = Flt(f, 3);
        g.CurMjsC = Int(f, 4);
      }
      g.w_.FlgMjs = false;
    }
    g.w_.Mjs = n;
    if (sizes) {
      g.w_.MjsW = Flt(f, 1);
      g.w_.MjsH = Flt(f, 2);
      g.w_.MjsD = Flt(f, 3);
      g.w_.MjsC = Int(f, 4);
    }
    g.r_.CrvFl = false;
  }

  static void TextCc(TJGdata& g, const Fields& f) {
    const View f0 = f[0];
    std::int32_t n = 0;
    if (f0.size() >= 3 && f0[2] >= u'0' && f0[2] <= u'8') n = f0[2] - u'0';
    g.w_.Mbs = n;
    g.r_.CrvFl = false;
  }

  static void PointColour(TJGdata& g, const Fields& f) {
    g.w_.PtCol = TextToInt(f[0].substr(2));
    g.r_.CrvFl = false;
  }

  // --- indicated points --------------------------------------------------------------------------

  static void IndicatedPoint(TJGdata& g, const Fields& f) {
    const View f0 = f[0];
    View number = f0.substr(2);
    std::int32_t kind = 0;
    static constexpr View kMarks[] = {u"-", u"ln", u"ci", u"ch"};
    for (std::int32_t k = 0; k < 4; ++k) {
      const std::size_t p = f0.find(kMarks[k]);
      if (p == View::npos) continue;
      number = f0.substr(2, p > 2 ? p - 2 : 0);
      kind = k + 1;
    }
    const std::int32_t n = TextToInt(number);
    if (n < 1 || n >= static_cast<std::int32_t>(jww::kIndPoints)) return;
    TJwwIndPoint& ip = g.IPoints[static_cast<std::size_t>(n)];
    ip.flg = true;
    ip.x = Flt(f, 1);
    ip.y = Flt(f, 2);
    ip.sta = kind;
    ++g.IPointN;
  }

  static void NextIndicatedPoint(TJGdata& g, const Fields& f) {
    const View f0 = f[0];
    std::ptrdiff_t length = static_cast<std::ptrdiff_t>(f0.size());
    static constexpr View kMarks[] = {u"ln", u"ci", u"ch"};
    for (const View mark : kMarks) {
      const std::size_t p = f0.find(mark);
      if (p != View::npos) length = static_cast<std::ptrdiff_t>(p) - 3;
    }
    // A "-" is not recognised here: it stays in the number, which then reads as 0.
    g.r_.IPNo = length < 1 ? 0 : TextToInt(f0.substr(3, static_cast<std::size_t>(length)));
  }

  // --- entity records ----------------------------------------------------------------------------

  // A new entry of kind K's table (TJGdata::NewEntity).
  template <jww::Kind K>
  static auto& NewEntityOf(TJGdata& g) {
    using T = jww::KindTraits<K>;
    return g.NewEntity(K, g.*T::count, g.*T::table);
  }

  // The attribute bits and the indicated point belong to one entity; grouping ends with it.
  static void ClearOneShot(TJGdata& g) {
    g.r_.Attr = 0;
    g.r_.IPNo = 0;
    g.r_.CrvFl = false;
    g.r_.DimFl = false;
  }

  static void Circle(TJGdata& g, const Fields& f) {
    TJwwEntCircle& e = NewEntityOf<jww::kCircle>(g);
    e.cx = Flt(f, 1);
    e.cy = Flt(f, 2);
    e.cr = Flt(f, 3);
    ClearOneShot(g);
  }

  static void Arc(TJGdata& g, const Fields& f) {
    TJwwEntArc& e = NewEntityOf<jww::kArc>(g);
    e.cx = Flt(f, 1);
    e.cy = Flt(f, 2);
    e.cr = Flt(f, 3);
    e.sa = Flt(f, 4);
    e.ea = Flt(f, 5);
    e.he = Flt(f, 6);
    e.ka = Flt(f, 7);
    ClearOneShot(g);
  }

  // Everything of a text after its attributes; the colour is always the text type's.
  static void FillText(const TJGdata& g, TJwwEntText& t, std::int32_t kind, const Fields& f) {
    t.no = kind;
    g.GetCurTextStyle(t);
    t.x1 = Flt(f, 1);
    t.y1 = Flt(f, 2);
    t.x2 = Flt(f, 3);
    t.y2 = Flt(f, 4);
    t.fo = g.w_.Font;
    t.st.assign(f[5]);
  }

  static void Text(TJGdata& g, const Fields& f, std::int32_t kind) {
    TJwwEntText& e = NewEntityOf<jww::kText>(g);
    FillText(g, e, kind, f);
    ClearOneShot(g);
  }

  static void Dimension(TJGdata& g, const Fields& f) {
    TJwwEntDim& e = NewEntityOf<jww::kDim>(g);
    e.lin = g.EntSunLine;
    e.lin.CrvNo = 0;
    g.GetCurAttr(e.txt.att);
    FillText(g, e.txt, 2, f);
    ClearOneShot(g);
  }

  static void Point(TJGdata& g, const Fields& f) {
    TJwwEntPnt& e = NewEntityOf<jww::kPoint>(g);
    e.px = Flt(f, 1);
    e.py = Flt(f, 2);
    e.att.Col = g.w_.PtCol;
    ClearOneShot(g);
  }

  static void Mark(TJGdata& g, const Fields& f) {
    TJwwEntMark& e = NewEntityOf<jww::kMark>(g);
    e.px = Flt(f, 1);
    e.py = Flt(f, 2);
    e.att.Col = g.w_.PtCol;
    e.bai = Flt(f, 3);
    e.ang = Flt(f, 4);
    e.cod = Int(f, 5);
    ClearOneShot(g);
  }

  static void Block(TJGdata& g, const Fields& f) {
    TJwwEntBlk& e = NewEntityOf<jww::kBlk>(g);
    e.px = Flt(f, 1);
    e.py = Flt(f, 2);
    e.nam.assign(f[3]);
    ClearOneShot(g);
  }

  static void Solid2(TJGdata& g, Pt a, Pt b) {
    TJwwEntSld2& e = NewEntityOf<jww::kSolid2>(g);
    e.Color = g.w_.SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    ClearOneShot(g);
  }

  static void Solid3(TJGdata& g, Pt a, Pt b, Pt c) {
    TJwwEntSld3& e = NewEntityOf<jww::kSolid3>(g);
    e.Color = g.w_.SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
    ClearOneShot(g);
  }

  static void Solid4(TJGdata& g, Pt a, Pt b, Pt c, Pt d) {
    TJwwEntSld4& e = NewEntityOf<jww::kSolid4>(g);
    e.Color = g.w_.SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
    e.x4 = d.x;
    e.y4 = d.y;
    ClearOneShot(g);
  }

  // A solid record of `corners` corners, reduced as the shared rule says.
  template <int corners>
  static void SolidRecord(TJGdata& g, const Fields& f) {
    std::array<double, 8> xy{};
    for (std::size_t i = 0; i < 2 * corners; ++i) xy[i] = Flt(f, i + 1);
    const jww::ReadCorners kept = jww::ReadSolidCorners(xy, corners);
    const auto p = [&](std::size_t k) {
      const auto c = static_cast<std::size_t>(kept.index[k]);
      return Pt{xy[2 * c], xy[2 * c + 1]};
    };
    if (kept.count == 2)
      Solid2(g, p(0), p(1));
    else if (kept.count == 3)
      Solid3(g, p(0), p(1), p(2));
    else
      Solid4(g, p(0), p(1), p(2), p(3));
  }

  template <class T>
  static void FillCircularSolid(TJGdata& g, T& e, const Fields& f) {
    e.Color = g.w_.SlCol;
    e.cx = Flt(f, 1);
    e.cy = Flt(f, 2);
    e.cr = Flt(f, 3);
    e.he = Flt(f, 4);
    e.ka = Flt(f, 5);
    e.sa = Flt(f, 6);
    e.da = Flt(f, 7);
  }

  template <jww::Kind K>
  static void SolidFl(TJGdata& g, const Fields& f) {
    auto& e = NewEntityOf<K>(g);
    FillCircularSolid(g, e, f);
    e.fl = Int(f, 8);
    ClearOneShot(g);
  }

  template <jww::Kind K>
  static void SolidRi(TJGdata& g, const Fields& f) {
    auto& e = NewEntityOf<K>(g);
    FillCircularSolid(g, e, f);
    e.ri = Flt(f, 8);
    ClearOneShot(g);
  }

  // Four numbers. Lines keep the polyline and a pending dimension; only the one-shot attributes go.
  static void Line(TJGdata& g, const Fields& f) {
    TJwwEntLine* e = &g.EntSunLine;
    if (g.r_.DimFl) {
      g.GetCurAttr(e->att);
      e->CrvNo = 0;
    } else {
      e = &NewEntityOf<jww::kLine>(g);
      e->CrvNo = g.r_.CrvFl ? g.r_.CrvNo : 0;
    }
    e->x1 = Flt(f, 0);
    e->y1 = Flt(f, 1);
    e->x2 = Flt(f, 2);
    e->y2 = Flt(f, 3);
    g.r_.Attr = 0;
    g.r_.IPNo = 0;
  }

  // --- the keyword table -------------------------------------------------------------------------

  static void File(TJGdata& g, const Fields& f) { g.ZumenFile.assign(f[0].substr(5)); }
  static void Hk(TJGdata& g, const Fields& f) { g.Jikukaku = Flt(f, 1); }
  static void Hs(TJGdata& g, const Fields& f) {
    for (std::size_t k = 0; k < jww::kLayerGroups; ++k) g.LGrpScale[k] = Flt(f, k + 1);
  }
  static void Hzs(TJGdata& g, const Fields& f) {
    g.ZumenXsize = Flt(f, 1);
    g.ZumenYsize = Flt(f, 2);
  }
  template <double TJwwMojisyu::*member>
  static void TextSizes(TJGdata& g, const Fields& f) {
    TextTypes(g, f, member);
  }
  static void Hcc(TJGdata& g, const Fields& f) {
    for (std::size_t k = 1; k <= jww::kTextTypes; ++k) g.Mojisyu[k].C = Int(f, k);
  }
  static void Hn(TJGdata& g, const Fields& f) {
    g.AreaX1 = Flt(f, 1);
    g.AreaY1 = Flt(f, 2);
    g.AreaX2 = Flt(f, 3);
    g.AreaY2 = Flt(f, 4);
  }
  static void Bz(TJGdata& g, const Fields&) { g.Zusun = true; }
  static void Lgn(TJGdata& g, const Fields& f) { Name(g.LGrpName, g.w_.LGrp, f); }
  static void Lyn(TJGdata& g, const Fields& f) {
    Name(g.LayName, LayerIndex(g.w_.LGrp, g.w_.Lay), f);
  }
  template <int bit>
  static void Flag(TJGdata& g, const Fields&) {
    g.r_.Attr |= 1 << bit;
  }
  static void Pl(TJGdata& g, const Fields&) {
    ++g.r_.CrvNo;
    g.r_.CrvFl = true;
    g.r_.DimFl = false;
  }
  static void Msg(TJGdata& g, const Fields&) {
    g.r_.DimFl = true;
    g.r_.CrvFl = false;
  }
  static void Hash(TJGdata& g, const Fields&) {
    g.r_.CrvFl = false;
    g.r_.DimFl = false;
  }
  // "cs" is the text of a pending dimension after "msg", else a text of kind 2.
  template <std::int32_t kind>
  static void TextRow(TJGdata& g, const Fields& f) {
    if (kind == 2 && g.r_.DimFl) return Dimension(g, f);
    Text(g, f, kind);
  }
};

namespace {

// The tables a row appends to: bit 0 the drawing-order list, bit k the table of kind code k.
constexpr std::uint32_t kOrder = 1;
constexpr std::uint32_t Of(jww::Kind k) {
  return std::uint32_t{1} << k;
}
constexpr std::uint32_t Entity(jww::Kind k) {
  return kOrder | Of(k);
}

using Handler = void (*)(TJGdata&, const Fields&);
// One row: the first field equals the keyword (kExact) or begins with it (kPrefix); the line
// record (kAny) takes any line no earlier row took. The field count lies in least..most. `tables`:
// the tables a line of the row can append an entry to, at most one each. `text`: the handler
// reads field texts beyond the converted values (they are fetched ahead for it).
enum Match : std::uint8_t { kExact, kPrefix, kAny };
struct RowSpec {
  View key;
  Match match;
  std::uint16_t least, most;
  Handler run;
  std::uint32_t tables;
  bool text;
};
constexpr std::uint16_t kMany = jww::kMaxFields;

// The keyword table. Rows are tried in this order; rows with different first characters never
// match the same field, so those of one first character stand together, and the line record is
// last. A line's table count (Count) files it under the first two characters of the keywords of
// the rows that append entries, and the line record's under a number's first character.
constexpr RowSpec kRows[] = {
    {u"file=", kPrefix, 1, kMany, &JGReader::File, 0, true},
    {u"hk", kExact, 2, kMany, &JGReader::Hk, 0, false},
    {u"hs", kExact, 17, kMany, &JGReader::Hs, 0, false},
    {u"hzs", kExact, 3, kMany, &JGReader::Hzs, 0, false},
    {u"hcw", kExact, 11, kMany, &JGReader::TextSizes<&TJwwMojisyu::W>, 0, false},
    {u"hch", kExact, 11, kMany, &JGReader::TextSizes<&TJwwMojisyu::H>, 0, false},
    {u"hcd", kExact, 11, kMany, &JGReader::TextSizes<&TJwwMojisyu::D>, 0, false},
    {u"hcc", kExact, 11, kMany, &JGReader::Hcc, 0, true},
    {u"hn", kExact, 5, kMany, &JGReader::Hn, 0, false},
    {u"hrgb", kExact, 9, kMany, &JGReader::Rgb, 0, true},
    {u"hp", kPrefix, 3, kMany, &JGReader::IndicatedPoint, 0, true},
    {u"hhp", kPrefix, 1, kMany, &JGReader::NextIndicatedPoint, 0, true},
    {u"bz", kExact, 1, kMany, &JGReader::Bz, 0, false},
    {u"lgn", kPrefix, 1, kMany, &JGReader::Lgn, 0, true},
    {u"lyn", kPrefix, 1, kMany, &JGReader::Lyn, 0, true},
    {u"lg", kPrefix, 1, kMany, &JGReader::LayerGroup, 0, true},
    {u"ly", kPrefix, 1, kMany, &JGReader::Layer, 0, true},
    {u"lc", kPrefix, 1, kMany, &JGReader::Colour, 0, true},
    {u"lt", kPrefix, 1, kMany, &JGReader::LineType, 0, true},
    {u"lw", kPrefix, 1, kMany, &JGReader::Width, 0, true},
    {u"cn$", kPrefix, 1, kMany, &JGReader::Font, 0, true},
    {u"cn", kPrefix, 1, kMany, &JGReader::TextType, 0, true},
    {u"cc", kPrefix, 1, kMany, &JGReader::TextCc, 0, true},
    {u"ci", kExact, 4, 4, &JGReader::Circle, Entity(jww::kCircle), false},
    {u"ci", kExact, 8, kMany, &JGReader::Arc, Entity(jww::kArc), false},
    {u"ch", kExact, 6, kMany, &JGReader::TextRow<0>, Entity(jww::kText), true},
    {u"cv", kExact, 6, kMany, &JGReader::TextRow<1>, Entity(jww::kText), true},
    {u"cs", kExact, 6, kMany, &JGReader::TextRow<2>, Entity(jww::kText) | Of(jww::kDim), true},
    {u"cr", kExact, 6, kMany, &JGReader::TextRow<3>, Entity(jww::kText), true},
    {u"co", kExact, 6, kMany, &JGReader::TextRow<4>, Entity(jww::kText), true},
    {u"cp", kExact, 6, kMany, &JGReader::TextRow<5>, Entity(jww::kText), true},
    {u"ct", kExact, 6, kMany, &JGReader::TextRow<6>, Entity(jww::kText), true},
    {u"ck", kExact, 6, kMany, &JGReader::TextRow<7>, Entity(jww::kText), true},
    {u"cz", kExact, 6, kMany, &JGReader::TextRow<8>, Entity(jww::kText), true},
    {u"c2", kExact, 6, kMany, &JGReader::TextRow<9>, Entity(jww::kText), true},
    {u"z1", kExact, 1, kMany, &JGReader::Flag<0>, 0, false},
    {u"z2", kExact, 1, kMany, &JGReader::Flag<1>, 0, false},
    {u"z3", kExact, 1, kMany, &JGReader::Flag<2>, 0, false},
    {u"z4", kExact, 1, kMany, &JGReader::Flag<3>, 0, false},
    {u"z5", kExact, 1, kMany, &JGReader::Flag<4>, 0, false},
    {u"pn", kPrefix, 1, kMany, &JGReader::PointColour, 0, true},
    {u"pl", kExact, 1, kMany, &JGReader::Pl, 0, false},
    {u"pt", kExact, 3, 3, &JGReader::Point, Entity(jww::kPoint), false},
    {u"pt", kExact, 6, kMany, &JGReader::Mark, Entity(jww::kMark), true},
    {u"msg", kExact, 1, kMany, &JGReader::Msg, 0, false},
    {u"#", kExact, 1, kMany, &JGReader::Hash, 0, false},
    {u"BL", kExact, 4, kMany, &JGReader::Block, Entity(jww::kBlk), true},
    {u"sl", kExact, 5, 5, &JGReader::SolidRecord<2>, Entity(jww::kSolid2), false},
    {u"sl", kExact, 7, 7, &JGReader::SolidRecord<3>, Entity(jww::kSolid2) | Of(jww::kSolid3),
     false},
    {u"sl", kExact, 9, kMany, &JGReader::SolidRecord<4>,
     Entity(jww::kSolid2) | Of(jww::kSolid3) | Of(jww::kSolid4), false},
    {u"sc", kExact, 9, kMany, &JGReader::SolidFl<jww::kSolidC>, Entity(jww::kSolidC), true},
    {u"se", kExact, 9, kMany, &JGReader::SolidFl<jww::kSolidE>, Entity(jww::kSolidE), true},
    {u"so", kExact, 9, kMany, &JGReader::SolidRi<jww::kSolidO>, Entity(jww::kSolidO), false},
    {u"sg", kExact, 9, kMany, &JGReader::SolidRi<jww::kSolidG>, Entity(jww::kSolidG), false},
    {u"", kAny, 4, 4, &JGReader::Line, Entity(jww::kLine), false},
};
constexpr std::size_t kRowCount = std::size(kRows);
static_assert(kRowCount < 250);

// A row number: an index into kRows, or one of these two.
using Row = std::uint8_t;
constexpr Row kNone = kRowCount;     // no row: the line changes nothing
constexpr Row kRaw = kRowCount + 1;  // (chunked reading only) a line left whole
constexpr Row kLineRow = kRowCount - 1;

// The first row of each first character below 0x80 (kLineRow: none).
constexpr std::array<Row, 128> kFirstRow = [] {
  std::array<Row, 128> first{};
  first.fill(kLineRow);
  for (std::size_t i = kRowCount; i-- > 0;)
    if (!kRows[i].key.empty()) first[kRows[i].key[0]] = static_cast<Row>(i);
  return first;
}();
static_assert([] {
  // The rows of one first character stand together, and only the last row is the line record.
  for (std::size_t i = 0; i + 1 < kRowCount; ++i) {
    if (kRows[i].key.empty() || kRows[i].key[0] >= 128 || kRows[i].match == kAny) return false;
    for (std::size_t j = i + 2; j < kLineRow; ++j)
      if (kRows[j].key[0] == kRows[i].key[0] && kRows[j - 1].key[0] != kRows[i].key[0])
        return false;
  }
  return kRows[kLineRow].match == kAny;
}());

bool Takes(const RowSpec& r, View f0, std::size_t n) {
  if (n < r.least || n > r.most) return false;
  if (r.match == kAny) return true;
  return r.match == kPrefix ? Begins(f0, r.key) : f0 == r.key;
}

// The row of the keyword table that takes a line. It depends on the first field and the field
// count alone, so a worker thread can find it ahead; only "cs" leaves the choice between a text
// and a dimension to the reading state.
Row Classify(View f0, std::size_t n) {
  const char16_t c = f0.empty() ? u'\0' : f0[0];
  if (c < 128)
    for (std::size_t i = kFirstRow[c]; i < kLineRow && kRows[i].key[0] == c; ++i)
      if (Takes(kRows[i], f0, n)) return static_cast<Row>(i);
  return Takes(kRows[kLineRow], f0, n) ? kLineRow : kNone;
}

// What the row does with the line and the reading state.
void Run(TJGdata& g, const Fields& f, Row row) {
  if (row < kRowCount) kRows[row].run(g, f);
}

void Dispatch(TJGdata& g, const Fields& f) {
  Run(g, f, Classify(f[0], f.Count()));
}

// The table count files a line under the first two characters of its first field (after
// blanks and tabs): a bucket for each two-character start of the keywords of the rows that append
// entries, and one for the line record, taken by the lines that start with a number's first
// character. The buckets' counts bound what the lines can append to each table.
struct Buckets {
  std::array<std::array<std::uint8_t, 128>, 128> of{};  // by the two characters; 0: none
  std::array<std::uint32_t, kRowCount + 1> tables{};    // by bucket: the tables its rows append to
  std::size_t count = 1;                                // buckets 1 .. count - 1 are used
};
constexpr Buckets kBuckets = [] {
  Buckets b;
  for (std::size_t i = 0; i < kLineRow; ++i) {
    const RowSpec& r = kRows[i];
    if (r.tables == 0) continue;
    std::uint8_t& at = b.of[r.key[0]][r.key[1]];
    if (at == 0) at = static_cast<std::uint8_t>(b.count++);
    b.tables[at] |= r.tables;
  }
  const auto line = static_cast<std::uint8_t>(b.count++);
  b.tables[line] = kRows[kLineRow].tables;
  for (const char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '+', '.'})
    for (auto& at : b.of[static_cast<std::size_t>(c)]) at = line;
  return b;
}();
static_assert([] {
  for (std::size_t i = 0; i < kLineRow; ++i)
    if (kRows[i].tables != 0 &&
        (kRows[i].match != kExact || kRows[i].key.size() < 2 || kRows[i].key[1] >= 128))
      return false;
  return true;
}());

// How many lines of a chunk fall in each bucket.
struct KindCounts {
  std::array<std::size_t, kRowCount + 1> n{};
  void Add(const KindCounts& o) {
    for (std::size_t b = 0; b < n.size(); ++b) n[b] += o.n[b];
  }
};

// An estimate for the tables' room, so lines are taken at line feeds alone (found 16 bytes at a
// time, far quicker than the reader's own split): a file broken only at carriage returns is
// counted short, and its tables then grow by copies as they would without the count.
KindCounts Count(std::string_view bytes) {
  KindCounts k;
  const char* const data = bytes.data();
  const std::size_t n = bytes.size();
  // The line from s to the next line feed (or the end), by its first two characters after
  // blanks and tabs; a line of blanks is no record.
  auto line = [&](std::size_t s) {
    std::size_t i = s;
    while (i < n && (data[i] == ' ' || data[i] == '\t')) ++i;
    if (i >= n || data[i] == '\n') return;
    const auto a = static_cast<unsigned char>(data[i]);
    const auto b = static_cast<unsigned char>(i + 1 < n && data[i + 1] != '\n' ? data[i + 1] : 0);
    if (a < 128 && b < 128) ++k.n[kBuckets.of[a][b]];
  };
  if (n == 0) return k;
  line(0);
  // Every line feed before the last byte starts a line.
  std::size_t q = 0;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  for (; q + 16 <= n; q += 16) {
    auto feeds = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q)), feed)));
    for (; feeds != 0; feeds &= feeds - 1)
      if (const std::size_t at = q + static_cast<std::size_t>(std::countr_zero(feeds)); at + 1 < n)
        line(at + 1);
  }
#endif
  for (; q < n; ++q)
    if (data[q] == '\n' && q + 1 < n) line(q + 1);
  return k;
}

// The counted records that table t takes its entries from.
std::size_t Estimate(const KindCounts& k, unsigned t) {
  std::size_t sum = 0;
  for (std::size_t b = 1; b < kBuckets.count; ++b)
    if (kBuckets.tables[b] >> t & 1) sum += k.n[b];
  return sum;
}

}  // namespace

// Reading a whole file in chunks, on worker threads for a large one.
struct JGChunkReader {
  // --- reading a whole file ----------------------------------------------------------------------
  //
  // The text is cut at line breaks into chunks. Worker threads decode and split the lines of a
  // chunk, find each line's row of the keyword table and convert every field with TextToFloat
  // ahead (pure work, the same on any thread), dropping the lines no row takes; they also make the
  // tables' pages present ahead of their use and give back the pages of the chunks read. The
  // calling thread runs the rows of the chunks' lines in file order, and it alone touches the
  // store. A line holding characters for the ANSI code page converter is left whole for the
  // calling thread, the only one that may use it. So the store is filled exactly as by ParseLine
  // on every line in turn, whatever the number of threads.

  // The drawing-order list (0) and the entity tables (by kind code), numbered for the masks of
  // the keyword table.
  static constexpr unsigned kTables = jww::kLastKind + 1;

  // Calls f(table number, table, count) for every table.
  template <class F>
  static void ForEachTable(TJGdata& g, F&& f) {
    f(0u, g.EntNo, g.EntN);
    jww::ForEachKind([&](auto kind) {
      using T = jww::KindTraits<kind.value>;
      f(static_cast<unsigned>(kind.value), g.*T::table, g.*T::count);
    });
  }

  // The tables a line of the row can append an entry to, one bit per table (a raw line: any).
  static constexpr std::uint32_t TablesOf(Row row) {
    if (row < kRowCount) return kRows[row].tables;
    return row == kRaw ? (std::uint32_t{1} << kTables) - 1 : 0;
  }

  // A line as the calling thread takes it: its row, and where its fields are (a raw line: its
  // bytes). A chunk holds at most kChunkBytes lines and one more, each of at most kMaxFields
  // fields, so its field indexes fit in 32 bits.
  struct PreparedLine {
    std::size_t text;     // where its first field starts in text
    std::uint32_t first;  // index of its first field in starts/reals
    std::uint16_t count;  // field count
    Row row;
    std::string_view raw;
  };
  struct PreparedChunk {
    std::u16string text;                      // the fields of all lines, end to end
    std::vector<std::size_t> starts;          // per line: count + 1 field starts in text
    std::vector<double> reals;                // aligned with starts
    std::vector<PreparedLine> lines;          // the lines that a row takes, in file order
    std::array<std::uint32_t, kTables> most;  // the most entries the lines can append to each table
    std::u16string decoded, fields;           // scratch
  };

  // The most bytes a chunk covers (the library's options may make chunks smaller).
  static constexpr std::size_t kChunkBytes = ParallelOptions::kDefaultPieceBytes;
  static constexpr std::size_t kThreadChunks = 8;
  static_assert((kChunkBytes + 2) * (jww::kMaxFields + 2) < std::size_t{1} << 32);
  static_assert(jww::kMaxFields < std::size_t{1} << 16);

  // The ends of the chunks: each after a line break (a CR LF kept whole), the last at the end.
  static std::vector<std::size_t> ChunkEnds(std::string_view body) {
    std::vector<std::size_t> ends;
    const std::size_t chunk = ReadChunkBytes();
    std::size_t pos = 0;
    while (body.size() - pos > chunk) {
      std::size_t p = pos + chunk;
      while (p < body.size() && body[p] != '\r' && body[p] != '\n') ++p;
      if (p == body.size()) break;
      if (body[p] == '\r' && p + 1 < body.size() && body[p + 1] == '\n') ++p;
      pos = p + 1;
      ends.push_back(pos);
    }
    if (ends.empty() || ends.back() != body.size()) ends.push_back(body.size());
    return ends;
  }

  // The end of the line starting at p (the first CR or LF, else `end`); `ascii` tells whether
  // every byte before it is below 0x80. Sixteen bytes at a time while none of them is a break.
  static const char* LineEnd(const char* p, const char* end, bool& ascii) {
    unsigned high = 0;  // the bytes at or above 0x80 seen
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
      const auto bytes = static_cast<unsigned>(_mm_movemask_epi8(v));
      if (breaks != 0) {
        const int k = __builtin_ctz(breaks);
        ascii = (high | (bytes & ((1u << k) - 1))) == 0;
        return p + k;
      }
      high |= bytes;
    }
#endif
    for (; p < end && *p != '\r' && *p != '\n'; ++p) high |= static_cast<unsigned char>(*p) & 0x80u;
    ascii = high == 0;
    return p;
  }

  // Calls f(line, ascii) for every line of the bytes, split as ForEachLine splits a text.
  template <class F>
  static void ForEachByteLine(std::string_view bytes, F&& f) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
      bool ascii;
      const char* e = LineEnd(p, end, ascii);
      f(std::string_view(p, static_cast<std::size_t>(e - p)), ascii);
      if (e < end && *e == '\r') {
        ++e;
        if (e < end && *e == '\n') ++e;
      } else if (e < end) {
        ++e;
      }
      p = e;
    }
  }

  static void Prepare(std::string_view bytes, TextEncoding encoding, PreparedChunk& c) {
    c.text.clear();
    c.starts.clear();
    c.reals.clear();
    c.lines.clear();
    c.most.fill(0);
    auto count = [&c](Row row) {
      for (std::uint32_t m = TablesOf(row); m != 0; m &= m - 1)
        ++c.most[static_cast<std::size_t>(std::countr_zero(m))];
    };
    // A chunk's fields hold at most its bytes, and a field takes two of them with its separator:
    // reserved once per slot, so that the buffers do not move while the chunk is prepared.
    c.text.reserve(bytes.size());
    c.starts.reserve(bytes.size() / 2 + 64);
    c.reals.reserve(bytes.size() / 2 + 64);
    ForEachByteLine(bytes, [&](std::string_view line, bool ascii) {
      if (encoding == TextEncoding::Ansi && !ascii) {
        c.lines.push_back(PreparedLine{0, 0, 0, kRaw, line});
        count(kRaw);
        return;
      }
      TLineFields f(c.fields);
      if (ascii) {
        f.Split(line);  // ASCII decodes to the same units
      } else {
        c.decoded.clear();
        DecodeLine(line, encoding, c.decoded);
        f.Split(c.decoded);
      }
      const std::size_t n = f.Count();
      const Row row = Classify(f[0], n);
      if (row != kNone) {
        const std::size_t base = c.text.size(), first = c.starts.size();
        c.text.append(c.fields.data(), f.Start(n));
        for (std::size_t i = 0; i <= n; ++i) c.starts.push_back(base + f.Start(i));
        for (std::size_t i = 0; i < n; ++i) c.reals.push_back(TextToFloat(f[i]));
        c.reals.push_back(0.0);
        c.lines.push_back(PreparedLine{
            base, static_cast<std::uint32_t>(first), static_cast<std::uint16_t>(n), row, {}});
        count(row);
      }
      if (c.fields.size() > kKeepScratch) std::u16string().swap(c.fields);
    });
    if (c.text.capacity() > 4 * kKeepScratch) std::u16string().swap(c.text);
  }

  // Whether the row's handler reads field texts, beyond the converted values: their cache lines
  // are fetched ahead (for a row said to read them that does not, a fetch for nothing).
  static bool ReadsText(Row row) {
    return row < kRowCount && kRows[row].text;
  }

  // `remote`: a worker wrote the chunk, so its texts are in another core's cache; the field starts
  // and texts that a later line's handler reads are then fetched ahead.
  static void Apply(TJGdata& g, TextEncoding encoding, PreparedChunk& c, std::u16string& line,
                    bool remote) {
    constexpr std::size_t kAhead = 12;
    const std::size_t count = c.lines.size();
    const std::size_t fetched = remote ? count : 0;
    const PreparedLine* lines = c.lines.data();
#ifndef NDEBUG
    const Counts start = CountsOf(g);
#endif
    for (std::size_t i = 0; i < count; ++i) {
      // The chunk was prepared on another core: its values, and for a text its field texts, are
      // fetched a few lines ahead.
      if (i + kAhead < fetched) __builtin_prefetch(c.reals.data() + lines[i + kAhead].first);
      if (i + kAhead < fetched && ReadsText(lines[i + kAhead].row)) {
        const PreparedLine& a = lines[i + kAhead];
        __builtin_prefetch(c.starts.data() + a.first);
        // The first three cache lines of its text, which hold the fields up to a text's string.
        for (std::size_t at = a.text, k = 0; k < 3 && at < c.text.size(); ++k, at += 32)
          __builtin_prefetch(c.text.data() + at);
      }
      const PreparedLine& l = lines[i];
#ifndef NDEBUG
      const Counts before = CountsOf(g);
#endif
      if (l.row == kRaw) {
        line.clear();
        DecodeLine(l.raw, encoding, line);
        g.ParseLine(line);
      } else {
        Run(g, Fields(c.text.data(), c.starts.data() + l.first, l.count, c.reals.data() + l.first),
            l.row);
      }
#ifndef NDEBUG
      // A line appends at most one entry to each table its row names, and to no other.
      const Counts after = CountsOf(g);
      for (unsigned t = 0; t < kTables; ++t)
        assert(after[t] == before[t] || (after[t] == before[t] + 1 && (TablesOf(l.row) >> t & 1)));
#endif
    }
#ifndef NDEBUG
    // What the chunk appended stays within what was counted ahead for it.
    const Counts end = CountsOf(g);
    for (unsigned t = 0; t < kTables; ++t)
      assert(static_cast<std::size_t>(end[t] - start[t]) <= c.most[t]);
#endif
  }

  using Counts = std::array<std::int32_t, kTables>;
  static Counts CountsOf(TJGdata& g) {
    Counts counts{};
    ForEachTable(g, [&counts](unsigned t, auto&, std::int32_t count) { counts[t] = count; });
    return counts;
  }

  // A table's length once `count` entries are in it: tables grow in whole blocks.
  static std::size_t BlockEnd(std::size_t count) {
    return (count + jww::kBlock - 1) / jww::kBlock * jww::kBlock;
  }

  // Room for `more` entries beyond the count, in whole blocks: the tables then grow without a
  // copy. Only the capacity changes; the length stays the format's.
  static void ReserveTables(TJGdata& g, const KindCounts& k) {
    ForEachTable(g, [&k](unsigned t, auto& table, std::int32_t count) {
      const std::size_t more = Estimate(k, t);
      const std::size_t want =
          (static_cast<std::size_t>(count) + more + jww::kBlock) / jww::kBlock * jww::kBlock;
      if (more > 0 && table.capacity() < want) table.reserve(want);
    });
  }

  // The pages of the tables' reserved room, made present by the worker threads ahead of the
  // calling thread, which would otherwise take a page fault for every few entries it appends.
  // Before preparing a chunk, a worker makes present what the counted records of the chunks up to
  // that one can need beyond what the store held after the last chunk used (a record the count
  // missed only leaves a page to fault as usual). Only pages inside a table's reserved room are
  // touched, and never once the table may move: before using a chunk that could outgrow a table's
  // room the calling thread waits for a worker still at it and ends the prefaulting of that table.
  class TablePrefault {
   public:
    TablePrefault(TJGdata& g, const std::vector<KindCounts>& counts) : ahead_(counts.size() + 1) {
      for (std::size_t k = 0; k < counts.size(); ++k) {
        ahead_[k + 1] = ahead_[k];
        ahead_[k + 1].Add(counts[k]);
      }
      ForEachTable(g, [this](unsigned t, auto& table, std::int32_t count) {
        Slot& s = slots_[t];
        s.base = reinterpret_cast<char*>(table.data());
        s.entry = sizeof(table[0]);
        s.room = table.capacity();
        s.count.store(static_cast<std::size_t>(count), std::memory_order_relaxed);
        s.done = table.size() * s.entry;
      });
    }

    // On a worker, before it prepares chunk k; skipped while another worker is at it.
    void Ahead(std::size_t k) {
      std::unique_lock lock(m_, std::try_to_lock);
      if (!lock.owns_lock()) return;
      const std::size_t used = used_.load(std::memory_order_acquire);
      const std::size_t last = std::min(k, used + kLead) + 1;
      for (unsigned t = 0; t < kTables; ++t) {
        Slot& s = slots_[t];
        if (s.room == 0 || s.stopped) continue;
        const std::size_t more = Estimate(ahead_[last], t) - Estimate(ahead_[used], t);
        const std::size_t length =
            std::min(s.room, BlockEnd(s.count.load(std::memory_order_relaxed) + more));
        // Up to a page boundary, where the next stretch starts with a whole page.
        const std::size_t end = PageStart(s.base, length * s.entry);
        if (end <= s.done) continue;
        platform::PrefaultPages(s.base + s.done, end - s.done);
        s.done = end;
      }
    }

    // On the calling thread, before it uses a chunk that appends at most most[t] entries to
    // table t: the prefaulting of a table that could outgrow its room ends first (one without room
    // is never touched and may grow as it will).
    void BeforeUse(TJGdata& g, const std::array<std::uint32_t, kTables>& most) {
      std::uint32_t outgrown = 0;
      ForEachTable(g, [&](unsigned t, auto& table, std::int32_t count) {
        const Slot& s = slots_[t];
        if (s.room > 0 && !s.stopped && most[t] > 0 &&
            BlockEnd(static_cast<std::size_t>(count) + most[t]) > table.capacity())
          outgrown |= std::uint32_t{1} << t;
      });
      if (outgrown == 0) return;
      const std::lock_guard lock(m_);
      for (unsigned t = 0; t < kTables; ++t)
        if (outgrown >> t & 1) slots_[t].stopped = true;
    }

    // On the calling thread, once chunk k has been used.
    void AfterUse(TJGdata& g, std::size_t k) {
      ForEachTable(g, [this](unsigned t, auto&, std::int32_t count) {
        slots_[t].count.store(static_cast<std::size_t>(count), std::memory_order_relaxed);
      });
      used_.store(k + 1, std::memory_order_release);
    }

    // On the calling thread once the workers are done: the pages made present beyond what the
    // tables hold go back to the system (the count is an upper bound, and the last chunks ask for
    // more than they take).
    void Finish(TJGdata& g) {
      ForEachTable(g, [this](unsigned t, auto& table, std::int32_t) {
        const Slot& s = slots_[t];
        const std::size_t end = table.size() * s.entry;
        if (s.room > 0 && reinterpret_cast<char*>(table.data()) == s.base &&
            table.capacity() == s.room && s.done > end)
          platform::ReleasePages(s.base + end, s.done - end);
      });
    }

   private:
    // Whole pages are made present; a page size that is a multiple of this one only leaves a
    // page at each boundary to fault as usual.
    static constexpr std::uintptr_t kPage = 4096;
    static constexpr std::size_t kLead = 4;
    // The offset from base of the page boundary at or before base + offset (0 at the least).
    static std::size_t PageStart(const char* base, std::size_t offset) {
      const std::size_t into = (reinterpret_cast<std::uintptr_t>(base) + offset) % kPage;
      return offset > into ? offset - into : 0;
    }

    struct Slot {
      char* base = nullptr;
      std::size_t entry = 0, room = 0;    // the entry size and the reserved entries
      std::atomic<std::size_t> count{0};  // the entries after the last chunk used
      std::size_t done = 0;               // the pages before base + done are present (under m_)
      bool stopped = false;               // written under m_ by the calling thread
    };
    std::vector<KindCounts> ahead_;  // ahead_[k]: the counted records of chunks 0 to k - 1
    std::array<Slot, kTables> slots_;
    std::atomic<std::size_t> used_{0};  // the chunks used
    std::mutex m_;                      // held while making pages present
  };

  // The pages of the file image behind a body of lines: `offset` is where the body starts in it.
  struct ImagePages {
    platform::FileImage* image;
    std::size_t offset;
  };

  // Gives the image's pages of the body before `end` back to the system once they come to a few
  // megabytes, on whichever thread gets there first.
  static void ReleaseBefore(const ImagePages& owned, std::atomic<std::size_t>& released,
                            std::size_t end) {
    constexpr std::size_t kReleaseStep = std::size_t{4} << 20;
    std::size_t from = released.load(std::memory_order_relaxed);
    while (end > from && end - from >= kReleaseStep) {
      if (released.compare_exchange_weak(from, end, std::memory_order_relaxed)) {
        owned.image->Release(owned.offset + from, end - from);
        return;
      }
    }
  }

  // `owned`: the bytes of `body` lie in a file image of the reader's own, whose pages go back to
  // the system as soon as the store has taken the lines in them (no image: the caller's bytes,
  // kept).
  static void ReadLines(TJGdata& g, std::string_view body, TextEncoding encoding,
                        const ImagePages& owned) {
    const std::vector<std::size_t> ends = ChunkEnds(body);
    // Threads only for a file of some size: below a megabyte starting them costs about what they
    // save.
    const unsigned threads = WorkerCountFor(ends.size(), kThreadChunks);
    // A large file first sizes the tables from a count of its records: growing a table of a
    // million entries by copies would touch twice its memory.
    std::unique_ptr<TablePrefault> prefault;
    if (ends.size() > 8) {
      std::vector<KindCounts> counts(ends.size());
      ParallelFor(ends.size(), threads, [&](std::size_t k) {
        const std::size_t begin = k == 0 ? 0 : ends[k - 1];
        counts[k] = Count(body.substr(begin, ends[k] - begin));
      });
      KindCounts all;
      for (const KindCounts& c : counts) all.Add(c);
      ReserveTables(g, all);
      if (threads > 1) prefault = std::make_unique<TablePrefault>(g, counts);
    }
    std::u16string line;
    const std::size_t window = threads + 4;
    std::atomic<std::size_t> released{0};
    OrderedPipeline<PreparedChunk>(
        ends.size(), threads, window,
        [&](std::size_t k, PreparedChunk& c) {
          // Chunk k - window and those before it have been used (the pipeline reuses a slot only
          // then), so no one reads their bytes any more.
          if (owned.image && k >= window) ReleaseBefore(owned, released, ends[k - window]);
          if (prefault) prefault->Ahead(k);
          const std::size_t begin = k == 0 ? 0 : ends[k - 1];
          Prepare(body.substr(begin, ends[k] - begin), encoding, c);
        },
        [&](std::size_t k, PreparedChunk& c) {
          if (prefault) prefault->BeforeUse(g, c.most);
          Apply(g, encoding, c, line, threads > 1);
          if (prefault) prefault->AfterUse(g, k);
          // The last chunks have no chunk a window after them for a worker to prepare, so the
          // calling thread gives their pages back itself.
          if (owned.image && k + window >= ends.size()) ReleaseBefore(owned, released, ends[k]);
        });
    if (prefault) prefault->Finish(g);
  }

  // A file image: UTF-8 or the ANSI code page in chunks, UTF-16 decoded whole. `image`: the bytes
  // are its bytes, given back as they are read (null: the caller's, kept).
  static bool ReadImage(TJGdata& g, std::string_view bytes, platform::FileImage* image) {
    g.MojiCode = false;
    TextEncoding encoding = TextEncoding::Ansi;
    std::string_view body;
    bool whole = true;
    // A damaged file is answered like an unreadable one: rotating the part before the NUL would
    // make the host replace its whole drawing with that part.
    if (TextBytes(bytes, body, encoding, whole)) {
      if (!whole) return false;
      g.MojiCode = encoding == TextEncoding::Utf8;
      ReadLines(g, body, encoding,
                ImagePages{image, static_cast<std::size_t>(body.data() - bytes.data())});
      return true;
    }
    std::u16string text;
    if (!DecodeText(bytes, text, encoding)) return false;
    ForEachLine(text, [&g](View line) { g.ParseLine(line); });
    return true;
  }
};

static_assert(JGChunkReader::kTables == jww::internal::kReadTables);

std::vector<jww::internal::ReadRowFacts> jww::internal::ReadRows() {
  std::vector<ReadRowFacts> rows;
  for (const RowSpec& r : kRows)
    rows.push_back({r.key, r.match == kPrefix, r.match == kAny, r.least, r.most, r.tables});
  return rows;
}

std::size_t jww::internal::ReadRowOf(std::u16string_view f0, std::size_t fields) {
  return std::min<std::size_t>(Classify(f0, fields), kRowCount);
}

std::array<std::size_t, jww::internal::kReadTables> jww::internal::EstimatedEntries(
    std::string_view bytes) {
  const KindCounts counts = Count(bytes);
  std::array<std::size_t, kReadTables> entries{};
  for (unsigned t = 0; t < kReadTables; ++t) entries[t] = Estimate(counts, t);
  return entries;
}

void TJGdata::ParseLine(std::u16string_view line) {
  TLineFields f(w_FieldBuf);
  f.Split(line);
  Dispatch(*this, f.View());
  if (w_FieldBuf.size() > kKeepScratch) std::u16string().swap(w_FieldBuf);
}

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  MojiCode = false;
  // Only a missing file reads as nothing; something there that is not a readable regular file is
  // a failure (FileImage tells the two apart and never blocks on a FIFO). The image is closed
  // before the answer replaces the file.
  if (fn.empty() || fn.find(u'\0') != std::u16string::npos) return true;
  platform::FileImage image;
  switch (image.Open(fn)) {
    case platform::ReadResult::Missing:
      return true;
    case platform::ReadResult::Failed:
      return false;  // the store is left as it was; the caller answers without touching the host
    case platform::ReadResult::Ok:
      break;
  }
  return JGChunkReader::ReadImage(*this, image.Bytes(), &image);
}

bool TJGdata::ReadTempBytes(std::string_view bytes) {
  return JGChunkReader::ReadImage(*this, bytes, nullptr);
}
