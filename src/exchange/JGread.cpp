// Reading the exchange file into the store and saving the output buffer back.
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

// The differences are formed in extended precision, where the difference of two corners close
// enough to matter is exact: rounded to double, a difference just above 1e-12 can become 1e-12.
bool Same(Pt a, Pt b) {
  return std::fabs(static_cast<Extended>(a.x) - b.x) <= jww::kReadEps &&
         std::fabs(static_cast<Extended>(a.y) - b.y) <= jww::kReadEps;
}

Pt Corner(const Fields& f, std::size_t k) {  // k = 1..4: fields 2k-1, 2k
  return Pt{Flt(f, 2 * k - 1), Flt(f, 2 * k)};
}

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
    Take(g.w_FlgLGrp, g.CurLGrp, g.w_LGrp, n);
    if (f.Count() >= 2) g.LGrpStat[static_cast<std::size_t>(n)] = Int(f, 1);
    g.w_CrvFl = false;
  }

  static void Layer(TJGdata& g, const Fields& f) {
    const std::int32_t n = HexDigitAt(f[0]);
    Take(g.w_FlgLay, g.CurLay, g.w_Lay, n);
    const auto i = static_cast<std::size_t>(LayerIndex(g.w_LGrp, n));
    if (f.Count() >= 2 && i < g.LayStat.size()) g.LayStat[i] = Int(f, 1);
    g.w_CrvFl = false;
  }

  static void Colour(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    Take(g.w_FlgCol, g.CurCol, g.w_Col, n);
    if (n == jww::kRgbColour && f.Count() >= 2) g.w_SlCol = Int(f, 1);
    g.w_CrvFl = false;
  }

  static void LineType(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    Take(g.w_FlgLtp, g.CurLtp, g.w_Ltp, n);
    g.w_CrvFl = false;
  }

  static void Width(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    Take(g.w_FlgWid, g.CurWid, g.w_Wid, n);
    g.WidF = true;
    g.w_CrvFl = false;
  }

  static void Font(TJGdata& g, const Fields& f) {
    const View s = f[0].substr(3);
    if (g.CurFont.empty()) g.CurFont.assign(s);
    g.w_Font.assign(s);
    g.w_CrvFl = false;
  }

  static void TextType(TJGdata& g, const Fields& f) {
    const std::int32_t n = TextToInt(f[0].substr(2));
    const bool sizes = n == 0 && f.Count() >= 5;
    if (g.w_FlgMjs) {
      g.CurMjs = n;
      if (sizes) {
        g.CurMjsW = Flt(f, 1);
        g.CurMjsH = Flt(f, 2);
        g.CurMjsD = Flt(f, 3);
        g.CurMjsC = Int(f, 4);
      }
      g.w_FlgMjs = false;
    }
    g.w_Mjs = n;
    if (sizes) {
      g.w_MjsW = Flt(f, 1);
      g.w_MjsH = Flt(f, 2);
      g.w_MjsD = Flt(f, 3);
      g.w_MjsC = Int(f, 4);
    }
    g.w_CrvFl = false;
  }

  static void TextCc(TJGdata& g, const Fields& f) {
    const View f0 = f[0];
    std::int32_t n = 0;
    if (f0.size() >= 3 && f0[2] >= u'0' && f0[2] <= u'8') n = f0[2] - u'0';
    g.w_Mbs = n;
    g.w_CrvFl = false;
  }

  static void PointColour(TJGdata& g, const Fields& f) {
    g.w_PtCol = TextToInt(f[0].substr(2));
    g.w_CrvFl = false;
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
    g.w_IPNo = length < 1 ? 0 : TextToInt(f0.substr(3, static_cast<std::size_t>(length)));
  }

  // --- entity records ----------------------------------------------------------------------------

  // The attribute bits and the indicated point belong to one entity; grouping ends with it.
  static void ClearOneShot(TJGdata& g) {
    g.w_Attr = 0;
    g.w_IPNo = 0;
    g.w_CrvFl = false;
    g.w_DimFl = false;
  }

  static void Circle(TJGdata& g, const Fields& f) {
    TJwwEntCircle& e = g.NewEntity(jww::kCircle, g.EntCircN, g.EntCirc);
    e.cx = Flt(f, 1);
    e.cy = Flt(f, 2);
    e.cr = Flt(f, 3);
    ClearOneShot(g);
  }

  static void Arc(TJGdata& g, const Fields& f) {
    TJwwEntArc& e = g.NewEntity(jww::kArc, g.EntArcN, g.EntArc);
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
    t.fo = g.w_Font;
    t.st.assign(f[5]);
  }

  static void Text(TJGdata& g, const Fields& f, std::int32_t kind) {
    TJwwEntText& e = g.NewEntity(jww::kText, g.EntTextN, g.EntText);
    FillText(g, e, kind, f);
    ClearOneShot(g);
  }

  static void Dimension(TJGdata& g, const Fields& f) {
    TJwwEntDim& e = g.NewEntity(jww::kDim, g.EntDimN, g.EntDim);
    e.lin = g.EntSunLine;
    e.lin.CrvNo = 0;
    g.GetCurAttr(e.txt.att);
    FillText(g, e.txt, 2, f);
    ClearOneShot(g);
  }

  static void Point(TJGdata& g, const Fields& f) {
    TJwwEntPnt& e = g.NewEntity(jww::kPoint, g.EntPntN, g.EntPnt);
    e.px = Flt(f, 1);
    e.py = Flt(f, 2);
    e.att.Col = g.w_PtCol;
    ClearOneShot(g);
  }

  static void Mark(TJGdata& g, const Fields& f) {
    TJwwEntMark& e = g.NewEntity(jww::kMark, g.EntMarkN, g.EntMark);
    e.px = Flt(f, 1);
    e.py = Flt(f, 2);
    e.att.Col = g.w_PtCol;
    e.bai = Flt(f, 3);
    e.ang = Flt(f, 4);
    e.cod = Int(f, 5);
    ClearOneShot(g);
  }

  static void Block(TJGdata& g, const Fields& f) {
    TJwwEntBlk& e = g.NewEntity(jww::kBlk, g.EntBlkN, g.EntBlk);
    e.px = Flt(f, 1);
    e.py = Flt(f, 2);
    e.nam.assign(f[3]);
    ClearOneShot(g);
  }

  static void Solid2(TJGdata& g, Pt a, Pt b) {
    TJwwEntSld2& e = g.NewEntity(jww::kSolid2, g.EntSld2N, g.EntSld2);
    e.Color = g.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    ClearOneShot(g);
  }

  static void Solid3(TJGdata& g, Pt a, Pt b, Pt c) {
    TJwwEntSld3& e = g.NewEntity(jww::kSolid3, g.EntSld3N, g.EntSld3);
    e.Color = g.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
    ClearOneShot(g);
  }

  static void Solid4(TJGdata& g, Pt a, Pt b, Pt c, Pt d) {
    TJwwEntSld4& e = g.NewEntity(jww::kSolid4, g.EntSld4N, g.EntSld4);
    e.Color = g.w_SlCol;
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

  // Three corners: a repeated corner makes a two-point solid.
  static void Solid3Reduced(TJGdata& g, const Fields& f) {
    const Pt p1 = Corner(f, 1), p2 = Corner(f, 2), p3 = Corner(f, 3);
    if (Same(p1, p2))
      Solid2(g, p1, p3);
    else if (Same(p2, p3))
      Solid2(g, p1, p2);
    else
      Solid3(g, p1, p2, p3);
  }

  // Four corners: coinciding corners reduce the solid, tested in this order.
  static void Solid4Reduced(TJGdata& g, const Fields& f) {
    const Pt p1 = Corner(f, 1), p2 = Corner(f, 2), p3 = Corner(f, 3), p4 = Corner(f, 4);
    if (Same(p1, p2) && Same(p1, p3))
      Solid2(g, p1, p4);
    else if (Same(p2, p3) && Same(p2, p4))
      Solid2(g, p1, p2);
    else if (Same(p1, p2) && Same(p3, p4))
      Solid2(g, p1, p3);
    else if (Same(p4, p1) || Same(p4, p2) || Same(p4, p3))
      Solid3(g, p1, p2, p3);
    else if (Same(p3, p1) || Same(p3, p2))
      Solid3(g, p1, p2, p4);
    else if (Same(p2, p1))
      Solid3(g, p1, p3, p4);
    else
      Solid4(g, p1, p2, p3, p4);
  }

  template <class T>
  static void FillCircularSolid(TJGdata& g, T& e, const Fields& f) {
    e.Color = g.w_SlCol;
    e.cx = Flt(f, 1);
    e.cy = Flt(f, 2);
    e.cr = Flt(f, 3);
    e.he = Flt(f, 4);
    e.ka = Flt(f, 5);
    e.sa = Flt(f, 6);
    e.da = Flt(f, 7);
  }

  static void SolidFl(TJGdata& g, const Fields& f, std::int32_t kind, std::int32_t& count,
                      std::vector<TJwwEntSldC>& table) {
    TJwwEntSldC& e = g.NewEntity(kind, count, table);
    FillCircularSolid(g, e, f);
    e.fl = Int(f, 8);
    ClearOneShot(g);
  }

  static void SolidRi(TJGdata& g, const Fields& f, std::int32_t kind, std::int32_t& count,
                      std::vector<TJwwEntSldD>& table) {
    TJwwEntSldD& e = g.NewEntity(kind, count, table);
    FillCircularSolid(g, e, f);
    e.ri = Flt(f, 8);
    ClearOneShot(g);
  }

  // Four numbers. Lines keep the polyline and a pending dimension; only the one-shot attributes go.
  static void Line(TJGdata& g, const Fields& f) {
    TJwwEntLine* e = &g.EntSunLine;
    if (g.w_DimFl) {
      g.GetCurAttr(e->att);
      e->CrvNo = 0;
    } else {
      e = &g.NewEntity(jww::kLine, g.EntLineN, g.EntLine);
      e->CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
    }
    e->x1 = Flt(f, 0);
    e->y1 = Flt(f, 1);
    e->x2 = Flt(f, 2);
    e->y2 = Flt(f, 3);
    g.w_Attr = 0;
    g.w_IPNo = 0;
  }

  // --- the keyword table -------------------------------------------------------------------------

  // The row of the keyword table that takes a line. It depends on the first field and the field
  // count alone, so a worker thread can find it ahead; only "cs" leaves the choice between a text
  // and a dimension to the reading state.
  enum class Row : std::uint8_t {
    None,  // no row: the line changes nothing
    File,
    Hk,
    Hs,
    Hzs,
    Hcw,
    Hch,
    Hcd,
    Hcc,
    Hn,
    Hrgb,
    Hp,
    Hhp,
    Bz,
    Lgn,
    Lyn,
    Lg,
    Ly,
    Lc,
    Lt,
    Lw,
    Font,
    TextType,
    TextCc,
    Circle,
    Arc,
    Text0,
    Text1,
    Text2,
    Text3,
    Text4,
    Text5,
    Text6,
    Text7,
    Text8,
    Text9,  // "ch" .. "c2"
    Z1,
    Z2,
    Z3,
    Z4,
    Z5,
    PointColour,
    Pl,
    Point,
    Mark,
    Msg,
    Hash,
    Block,
    Sl2,
    Sl3,
    Sl4,
    Sc,
    Se,
    So,
    Sg,
    Line,  // the line record: any four fields no earlier row took
    Raw,   // (chunked reading only) a line left whole, not split
  };

  // Rows are tried in table order. Rows with different first characters never match the same
  // field, so the switch keeps that order; within a case the rows stand in table order, and a line
  // no row took ends at the line record.
  static Row Classify(View f0, std::size_t n) {
    switch (f0.empty() ? u'\0' : f0[0]) {
      case u'f':
        if (Begins(f0, u"file=")) return Row::File;
        break;
      case u'h':
        if (f0 == u"hk" && n >= 2) return Row::Hk;
        if (f0 == u"hs" && n >= 17) return Row::Hs;
        if (f0 == u"hzs" && n >= 3) return Row::Hzs;
        if (f0 == u"hcw" && n >= 11) return Row::Hcw;
        if (f0 == u"hch" && n >= 11) return Row::Hch;
        if (f0 == u"hcd" && n >= 11) return Row::Hcd;
        if (f0 == u"hcc" && n >= 11) return Row::Hcc;
        if (f0 == u"hn" && n >= 5) return Row::Hn;
        if (f0 == u"hrgb" && n >= 9) return Row::Hrgb;
        if (Begins(f0, u"hp") && n >= 3) return Row::Hp;
        if (Begins(f0, u"hhp")) return Row::Hhp;
        break;
      case u'b':
        if (f0 == u"bz") return Row::Bz;
        break;
      case u'l':
        if (Begins(f0, u"lgn")) return Row::Lgn;
        if (Begins(f0, u"lyn")) return Row::Lyn;
        if (Begins(f0, u"lg")) return Row::Lg;
        if (Begins(f0, u"ly")) return Row::Ly;
        if (Begins(f0, u"lc")) return Row::Lc;
        if (Begins(f0, u"lt")) return Row::Lt;
        if (Begins(f0, u"lw")) return Row::Lw;
        break;
      case u'c':
        if (Begins(f0, u"cn$")) return Row::Font;
        if (Begins(f0, u"cn")) return Row::TextType;
        if (Begins(f0, u"cc")) return Row::TextCc;
        if (f0 == u"ci" && n == 4) return Row::Circle;
        if (f0 == u"ci" && n >= 8) return Row::Arc;
        if (f0.size() == 2 && n >= 6) {
          static constexpr char16_t kTextKinds[] = u"hvsroptkz2";  // kinds 0..9 after the "c"
          for (int k = 0; k < 10; ++k)
            if (f0[1] == kTextKinds[k]) return static_cast<Row>(static_cast<int>(Row::Text0) + k);
        }
        break;
      case u'z':
        if (f0.size() == 2 && f0[1] >= u'1' && f0[1] <= u'5')
          return static_cast<Row>(static_cast<int>(Row::Z1) + (f0[1] - u'1'));
        break;
      case u'p':
        if (Begins(f0, u"pn")) return Row::PointColour;
        if (f0 == u"pl") return Row::Pl;
        if (f0 == u"pt" && n == 3) return Row::Point;
        if (f0 == u"pt" && n >= 6) return Row::Mark;
        break;
      case u'm':
        if (f0 == u"msg") return Row::Msg;
        break;
      case u'#':
        if (f0 == u"#") return Row::Hash;
        break;
      case u'B':
        if (f0 == u"BL" && n >= 4) return Row::Block;
        break;
      case u's':
        if (f0 == u"sl" && n == 5) return Row::Sl2;
        if (f0 == u"sl" && n == 7) return Row::Sl3;
        if (f0 == u"sl" && n >= 9) return Row::Sl4;
        if (n >= 9) {
          if (f0 == u"sc") return Row::Sc;
          if (f0 == u"se") return Row::Se;
          if (f0 == u"so") return Row::So;
          if (f0 == u"sg") return Row::Sg;
        }
        break;
      default:
        break;
    }
    return n == 4 ? Row::Line : Row::None;
  }

  // What the row does with the line and the reading state.
  static void Run(TJGdata& g, const Fields& f, Row row) {
    switch (row) {
      case Row::None:
      case Row::Raw:
        return;
      case Row::File:
        return void(g.ZumenFile.assign(f[0].substr(5)));
      case Row::Hk:
        return void(g.Jikukaku = Flt(f, 1));
      case Row::Hs:
        for (std::size_t k = 0; k < jww::kLayerGroups; ++k) g.LGrpScale[k] = Flt(f, k + 1);
        return;
      case Row::Hzs:
        g.ZumenXsize = Flt(f, 1);
        g.ZumenYsize = Flt(f, 2);
        return;
      case Row::Hcw:
        return TextTypes(g, f, &TJwwMojisyu::W);
      case Row::Hch:
        return TextTypes(g, f, &TJwwMojisyu::H);
      case Row::Hcd:
        return TextTypes(g, f, &TJwwMojisyu::D);
      case Row::Hcc:
        for (std::size_t k = 1; k <= jww::kTextTypes; ++k) g.Mojisyu[k].C = Int(f, k);
        return;
      case Row::Hn:
        g.AreaX1 = Flt(f, 1);
        g.AreaY1 = Flt(f, 2);
        g.AreaX2 = Flt(f, 3);
        g.AreaY2 = Flt(f, 4);
        return;
      case Row::Hrgb:
        return Rgb(g, f);
      case Row::Hp:
        return IndicatedPoint(g, f);
      case Row::Hhp:
        return NextIndicatedPoint(g, f);
      case Row::Bz:
        return void(g.Zusun = true);
      case Row::Lgn:
        return Name(g.LGrpName, g.w_LGrp, f);
      case Row::Lyn:
        return Name(g.LayName, LayerIndex(g.w_LGrp, g.w_Lay), f);
      case Row::Lg:
        return LayerGroup(g, f);
      case Row::Ly:
        return Layer(g, f);
      case Row::Lc:
        return Colour(g, f);
      case Row::Lt:
        return LineType(g, f);
      case Row::Lw:
        return Width(g, f);
      case Row::Font:
        return Font(g, f);
      case Row::TextType:
        return TextType(g, f);
      case Row::TextCc:
        return TextCc(g, f);
      case Row::Circle:
        return Circle(g, f);
      case Row::Arc:
        return Arc(g, f);
      case Row::Text2:
        if (g.w_DimFl) return Dimension(g, f);
        return Text(g, f, 2);
      case Row::Text0:
      case Row::Text1:
      case Row::Text3:
      case Row::Text4:
      case Row::Text5:
      case Row::Text6:
      case Row::Text7:
      case Row::Text8:
      case Row::Text9:
        return Text(g, f, static_cast<std::int32_t>(row) - static_cast<std::int32_t>(Row::Text0));
      case Row::Z1:
      case Row::Z2:
      case Row::Z3:
      case Row::Z4:
      case Row::Z5:
        g.w_Attr |= 1 << (static_cast<int>(row) - static_cast<int>(Row::Z1));
        return;
      case Row::PointColour:
        return PointColour(g, f);
      case Row::Pl:
        ++g.w_CrvNo;
        g.w_CrvFl = true;
        g.w_DimFl = false;
        return;
      case Row::Point:
        return Point(g, f);
      case Row::Mark:
        return Mark(g, f);
      case Row::Msg:
        g.w_DimFl = true;
        g.w_CrvFl = false;
        return;
      case Row::Hash:
        g.w_CrvFl = false;
        g.w_DimFl = false;
        return;
      case Row::Block:
        return Block(g, f);
      case Row::Sl2:
        return Solid2(g, Corner(f, 1), Corner(f, 2));
      case Row::Sl3:
        return Solid3Reduced(g, f);
      case Row::Sl4:
        return Solid4Reduced(g, f);
      case Row::Sc:
        return SolidFl(g, f, jww::kSolidC, g.EntSldCN, g.EntSldC);
      case Row::Se:
        return SolidFl(g, f, jww::kSolidE, g.EntSldEN, g.EntSldE);
      case Row::So:
        return SolidRi(g, f, jww::kSolidO, g.EntSldON, g.EntSldO);
      case Row::Sg:
        return SolidRi(g, f, jww::kSolidG, g.EntSldGN, g.EntSldG);
      case Row::Line:
        return Line(g, f);
    }
  }

  static void Dispatch(TJGdata& g, const Fields& f) { Run(g, f, Classify(f[0], f.Count())); }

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

  // The drawing-order list and the entity tables, numbered for the masks below.
  enum Table : unsigned {
    kNo,
    kLine,
    kCirc,
    kArc,
    kText,
    kDim,
    kPnt,
    kMark,
    kSld2,
    kSld3,
    kSld4,
    kSldC,
    kSldE,
    kSldO,
    kSldG,
    kBlk,
    kTables
  };

  // Calls f(table number, table, count) for every table.
  template <class F>
  static void ForEachTable(TJGdata& g, F&& f) {
    f(kNo, g.EntNo, g.EntN);
    f(kLine, g.EntLine, g.EntLineN);
    f(kCirc, g.EntCirc, g.EntCircN);
    f(kArc, g.EntArc, g.EntArcN);
    f(kText, g.EntText, g.EntTextN);
    f(kDim, g.EntDim, g.EntDimN);
    f(kPnt, g.EntPnt, g.EntPntN);
    f(kMark, g.EntMark, g.EntMarkN);
    f(kSld2, g.EntSld2, g.EntSld2N);
    f(kSld3, g.EntSld3, g.EntSld3N);
    f(kSld4, g.EntSld4, g.EntSld4N);
    f(kSldC, g.EntSldC, g.EntSldCN);
    f(kSldE, g.EntSldE, g.EntSldEN);
    f(kSldO, g.EntSldO, g.EntSldON);
    f(kSldG, g.EntSldG, g.EntSldGN);
    f(kBlk, g.EntBlk, g.EntBlkN);
  }

  // The tables a line of the row can append an entry to, one bit per table (a raw line: any).
  static constexpr std::uint32_t TablesOf(Row row) {
    constexpr auto bit = [](Table t) { return std::uint32_t{1} << t; };
    switch (row) {
      case Row::Line:
        return bit(kNo) | bit(kLine);
      case Row::Circle:
        return bit(kNo) | bit(kCirc);
      case Row::Arc:
        return bit(kNo) | bit(kArc);
      case Row::Text2:
        return bit(kNo) | bit(kText) | bit(kDim);
      case Row::Text0:
      case Row::Text1:
      case Row::Text3:
      case Row::Text4:
      case Row::Text5:
      case Row::Text6:
      case Row::Text7:
      case Row::Text8:
      case Row::Text9:
        return bit(kNo) | bit(kText);
      case Row::Point:
        return bit(kNo) | bit(kPnt);
      case Row::Mark:
        return bit(kNo) | bit(kMark);
      case Row::Block:
        return bit(kNo) | bit(kBlk);
      case Row::Sl2:
        return bit(kNo) | bit(kSld2);
      case Row::Sl3:
        return bit(kNo) | bit(kSld2) | bit(kSld3);
      case Row::Sl4:
        return bit(kNo) | bit(kSld2) | bit(kSld3) | bit(kSld4);
      case Row::Sc:
        return bit(kNo) | bit(kSldC);
      case Row::Se:
        return bit(kNo) | bit(kSldE);
      case Row::So:
        return bit(kNo) | bit(kSldO);
      case Row::Sg:
        return bit(kNo) | bit(kSldG);
      case Row::Raw:
        return (std::uint32_t{1} << kTables) - 1;
      default:
        return 0;
    }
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
        c.lines.push_back(PreparedLine{0, 0, 0, Row::Raw, line});
        count(Row::Raw);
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
      if (row != Row::None) {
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
    switch (row) {
      case Row::None:
      case Row::Hk:
      case Row::Hs:
      case Row::Hzs:
      case Row::Hcw:
      case Row::Hch:
      case Row::Hcd:
      case Row::Hn:
      case Row::Bz:
      case Row::Circle:
      case Row::Arc:
      case Row::Z1:
      case Row::Z2:
      case Row::Z3:
      case Row::Z4:
      case Row::Z5:
      case Row::Pl:
      case Row::Point:
      case Row::Msg:
      case Row::Hash:
      case Row::Sl2:
      case Row::Sl3:
      case Row::Sl4:
      case Row::So:
      case Row::Sg:
      case Row::Line:
      case Row::Raw:
        return false;
      default:
        return true;
    }
  }

  // `remote`: a worker wrote the chunk, so its texts are in another core's cache; the field starts
  // and texts that a later line's handler reads are then fetched ahead.
  static void Apply(TJGdata& g, TextEncoding encoding, PreparedChunk& c, std::u16string& line,
                    bool remote) {
    constexpr std::size_t kAhead = 12;
    const std::size_t count = c.lines.size();
    const std::size_t fetched = remote ? count : 0;
    const PreparedLine* lines = c.lines.data();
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
      if (l.row == Row::Raw) {
        line.clear();
        DecodeLine(l.raw, encoding, line);
        g.ParseLine(line);
        continue;
      }
      Run(g, Fields(c.text.data(), c.starts.data() + l.first, l.count, c.reals.data() + l.first),
          l.row);
    }
  }

  // How many lines of a chunk begin with what could start each kind of entity record; an upper
  // bound of what the chunk appends to each table.
  struct KindCounts {
    std::size_t lines = 0, numbers = 0, ci = 0, texts = 0, pt = 0, sl = 0, sc = 0, se = 0, so = 0,
                sg = 0, bl = 0;
    void Add(const KindCounts& o) {
      lines += o.lines, numbers += o.numbers, ci += o.ci, texts += o.texts, pt += o.pt;
      sl += o.sl, sc += o.sc, se += o.se, so += o.so, sg += o.sg, bl += o.bl;
    }
  };

  // An estimate for the tables' room, so lines are taken at line feeds alone (found 16 bytes at a
  // time, far quicker than the reader's own split): a file broken only at carriage returns is
  // counted short, and its tables then grow by copies as they would without the count.
  static KindCounts Count(std::string_view bytes) {
    KindCounts k;
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    // The line from s to the next line feed (or the end), by its first two characters after
    // blanks and tabs; a line of blanks is no record.
    auto line = [&](std::size_t s) {
      std::size_t i = s;
      while (i < n && (data[i] == ' ' || data[i] == '\t')) ++i;
      if (i >= n || data[i] == '\n') return;
      ++k.lines;
      const char a = data[i], b = i + 1 < n && data[i + 1] != '\n' ? data[i + 1] : '\0';
      if ((a >= '0' && a <= '9') || a == '-' || a == '+' || a == '.')
        ++k.numbers;
      else if (a == 'c')
        (b == 'i' ? k.ci : k.texts) += 1;
      else if (a == 'p' && b == 't')
        ++k.pt;
      else if (a == 's' && b == 'l')
        ++k.sl;
      else if (a == 's' && b == 'c')
        ++k.sc;
      else if (a == 's' && b == 'e')
        ++k.se;
      else if (a == 's' && b == 'o')
        ++k.so;
      else if (a == 's' && b == 'g')
        ++k.sg;
      else if (a == 'B' && b == 'L')
        ++k.bl;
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
        if (const std::size_t at = q + static_cast<std::size_t>(std::countr_zero(feeds));
            at + 1 < n)
          line(at + 1);
    }
#endif
    for (; q < n; ++q)
      if (data[q] == '\n' && q + 1 < n) line(q + 1);
    return k;
  }

  // The counted records that table t takes its entries from.
  static std::size_t Estimate(const KindCounts& k, unsigned t) {
    switch (t) {
      case kNo:
        return k.lines;
      case kLine:
        return k.numbers;
      case kCirc:
      case kArc:
        return k.ci;
      case kText:
      case kDim:
        return k.texts;
      case kPnt:
      case kMark:
        return k.pt;
      case kSld2:
      case kSld3:
      case kSld4:
        return k.sl;
      case kSldC:
        return k.sc;
      case kSldE:
        return k.se;
      case kSldO:
        return k.so;
      case kSldG:
        return k.sg;
      default:
        return k.bl;
    }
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

void TJGdata::ParseLine(std::u16string_view line) {
  TLineFields f(w_FieldBuf);
  f.Split(line);
  JGReader::Dispatch(*this, f.View());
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
  return JGReader::ReadImage(*this, image.Bytes(), &image);
}

bool TJGdata::ReadTempBytes(std::string_view bytes) {
  return JGReader::ReadImage(*this, bytes, nullptr);
}

namespace {

// The one-line answer "hq" (the host keeps its drawing) as the file holds it.
std::string NothingAnswer(bool utf8) {
  static const std::u16string kNothing = u"hq";
  std::string bytes;
  EncodeLines(&kNothing, 1, utf8, bytes);
  return bytes;
}

// The answer could not be put in place: the file becomes "hq", so the host keeps its drawing.
// Replaced whole when possible, else overwritten in place (a few bytes fit where the drawing was);
// deleted only when neither works. Returns what the file holds now.
const char* LeaveNothingAnswer(const std::u16string& fn, bool utf8) {
  const std::string bytes = NothingAnswer(utf8);
  if (platform::ReplaceFileBytes(fn, bytes)) return "it holds \"hq\"";
  if (platform::OverwriteFile(fn, bytes)) return "it holds \"hq\" (overwritten in place)";
  if (SafeFileExists(fn) && SafeDeleteFile(fn)) return "it was deleted";
  return "it is left as it was";
}

}  // namespace

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  SaveError.clear();
  if (fn.empty() || fn.find(u'\0') != std::u16string::npos) {
    SaveError = "cannot write the answer: no usable file name";
    return false;
  }
  // The answer goes into the new file piece by piece, as the buffer hands it over.
  platform::AtomicFile file;
  const auto append = [&file](std::string_view piece) { return file.Append(piece); };
  bool ok = file.Open(fn);
  if (ok && t_MemN <= 0) {
    ok = file.Append(NothingAnswer(MojiCode));
  } else if (ok) {
    ok = t_Mem.Write(static_cast<std::size_t>(t_MemN), MojiCode, append);
  }
  if (ok && file.Commit()) return true;
  SaveError = "cannot write the answer (" + file.Error() + "); ";
  file.Abort();
  SaveError += LeaveNothingAnswer(fn, MojiCode);
  return false;
}
