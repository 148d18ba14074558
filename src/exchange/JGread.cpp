// Reading the exchange file into the store and saving the output buffer back.
//
// ParseLine splits a line into fields (TLineFields) and hands it to the first row of the keyword
// table that matches: the drawing header, names, attribute and grouping records, indicated points,
// then the entity records, and last the line record (any four fields no earlier row took). A row
// whose field-count condition fails lets the line fall through to the later rows. Numbers are
// converted straight from views of the scratch buffer; strings are made only for what is stored.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "exchange/JGtokenize.h"
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

namespace {

using Fields = TLineFields;
using View = std::u16string_view;

// A scratch buffer grown by one abnormally long line is given back afterwards instead of being
// kept for the rest of the run.
constexpr std::size_t kKeepScratch = std::size_t{1} << 20;

bool Begins(View f0, View key) {
  return f0.size() >= key.size() && f0.compare(0, key.size(), key) == 0;
}

double Flt(const Fields& f, std::size_t i) {
  return TextToFloat(f[i]);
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

  // Rows are tried in table order. Rows with different first characters never match the same
  // field, so the switch keeps that order; within a case the rows stand in table order, and a line
  // no row took ends at the line record.
  static void Dispatch(TJGdata& g, const Fields& f) {
    const View f0 = f[0];
    const std::size_t n = f.Count();
    switch (f0.empty() ? u'\0' : f0[0]) {
      case u'f':
        if (Begins(f0, u"file=")) return void(g.ZumenFile.assign(f0.substr(5)));
        break;
      case u'h':
        if (f0 == u"hk" && n >= 2) return void(g.Jikukaku = Flt(f, 1));
        if (f0 == u"hs" && n >= 17) {
          for (std::size_t k = 0; k < jww::kLayerGroups; ++k) g.LGrpScale[k] = Flt(f, k + 1);
          return;
        }
        if (f0 == u"hzs" && n >= 3) {
          g.ZumenXsize = Flt(f, 1);
          g.ZumenYsize = Flt(f, 2);
          return;
        }
        if (f0 == u"hcw" && n >= 11) return TextTypes(g, f, &TJwwMojisyu::W);
        if (f0 == u"hch" && n >= 11) return TextTypes(g, f, &TJwwMojisyu::H);
        if (f0 == u"hcd" && n >= 11) return TextTypes(g, f, &TJwwMojisyu::D);
        if (f0 == u"hcc" && n >= 11) {
          for (std::size_t k = 1; k <= jww::kTextTypes; ++k) g.Mojisyu[k].C = Int(f, k);
          return;
        }
        if (f0 == u"hn" && n >= 5) {
          g.AreaX1 = Flt(f, 1);
          g.AreaY1 = Flt(f, 2);
          g.AreaX2 = Flt(f, 3);
          g.AreaY2 = Flt(f, 4);
          return;
        }
        if (f0 == u"hrgb" && n >= 9) return Rgb(g, f);
        if (Begins(f0, u"hp") && n >= 3) return IndicatedPoint(g, f);
        if (Begins(f0, u"hhp")) return NextIndicatedPoint(g, f);
        break;
      case u'b':
        if (f0 == u"bz") return void(g.Zusun = true);
        break;
      case u'l':
        if (Begins(f0, u"lgn")) return Name(g.LGrpName, g.w_LGrp, f);
        if (Begins(f0, u"lyn")) return Name(g.LayName, LayerIndex(g.w_LGrp, g.w_Lay), f);
        if (Begins(f0, u"lg")) return LayerGroup(g, f);
        if (Begins(f0, u"ly")) return Layer(g, f);
        if (Begins(f0, u"lc")) return Colour(g, f);
        if (Begins(f0, u"lt")) return LineType(g, f);
        if (Begins(f0, u"lw")) return Width(g, f);
        break;
      case u'c':
        if (Begins(f0, u"cn$")) return Font(g, f);
        if (Begins(f0, u"cn")) return TextType(g, f);
        if (Begins(f0, u"cc")) return TextCc(g, f);
        if (f0 == u"ci" && n == 4) return Circle(g, f);
        if (f0 == u"ci" && n >= 8) return Arc(g, f);
        if (f0.size() == 2 && n >= 6) {
          static constexpr char16_t kTextKinds[] = u"hvsroptkz2";  // kinds 0..9 after the "c"
          for (std::int32_t k = 0; k < 10; ++k) {
            if (f0[1] != kTextKinds[k]) continue;
            if (k == 2 && g.w_DimFl) return Dimension(g, f);
            return Text(g, f, k);
          }
        }
        break;
      case u'z':
        if (f0.size() == 2 && f0[1] >= u'1' && f0[1] <= u'5') {
          g.w_Attr |= 1 << (f0[1] - u'1');
          return;
        }
        break;
      case u'p':
        if (Begins(f0, u"pn")) return PointColour(g, f);
        if (f0 == u"pl") {
          ++g.w_CrvNo;
          g.w_CrvFl = true;
          g.w_DimFl = false;
          return;
        }
        if (f0 == u"pt" && n == 3) return Point(g, f);
        if (f0 == u"pt" && n >= 6) return Mark(g, f);
        break;
      case u'm':
        if (f0 == u"msg") {
          g.w_DimFl = true;
          g.w_CrvFl = false;
          return;
        }
        break;
      case u'#':
        if (f0 == u"#") {
          g.w_CrvFl = false;
          g.w_DimFl = false;
          return;
        }
        break;
      case u'B':
        if (f0 == u"BL" && n >= 4) return Block(g, f);
        break;
      case u's':
        if (f0 == u"sl" && n == 5) return Solid2(g, Corner(f, 1), Corner(f, 2));
        if (f0 == u"sl" && n == 7) return Solid3Reduced(g, f);
        if (f0 == u"sl" && n >= 9) return Solid4Reduced(g, f);
        if (n >= 9) {
          if (f0 == u"sc") return SolidFl(g, f, jww::kSolidC, g.EntSldCN, g.EntSldC);
          if (f0 == u"se") return SolidFl(g, f, jww::kSolidE, g.EntSldEN, g.EntSldE);
          if (f0 == u"so") return SolidRi(g, f, jww::kSolidO, g.EntSldON, g.EntSldO);
          if (f0 == u"sg") return SolidRi(g, f, jww::kSolidG, g.EntSldGN, g.EntSldG);
        }
        break;
      default:
        break;
    }
    if (n == 4) Line(g, f);
  }
};

void TJGdata::ParseLine(std::u16string_view line) {
  TLineFields f(w_FieldBuf);
  f.Split(line);
  if (f.Count() > 1 || !f[0].empty()) JGReader::Dispatch(*this, f);
  if (w_FieldBuf.size() > kKeepScratch) std::u16string().swap(w_FieldBuf);
}

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  MojiCode = false;
  // Only a missing file reads as nothing; something there that is not a readable regular file is
  // a failure (ReadFileBytes tells the two apart and never blocks on a FIFO).
  if (fn.empty() || fn.find(u'\0') != std::u16string::npos) return true;
  std::string bytes;
  switch (platform::ReadFileBytes(fn, bytes)) {
    case platform::ReadResult::Missing:
      return true;
    case platform::ReadResult::Failed:
      return false;  // the store is left as it was; the caller answers without touching the host
    case platform::ReadResult::Ok:
      break;
  }
  return ReadTempBytes(bytes);
}

bool TJGdata::ReadTempBytes(std::string_view bytes) {
  MojiCode = false;
  std::u16string text;
  TextEncoding encoding = TextEncoding::Ansi;
  // A damaged file is answered like an unreadable one: rotating the part before the NUL would
  // make the host replace its whole drawing with that part.
  if (!DecodeText(bytes, text, encoding)) return false;
  MojiCode = encoding == TextEncoding::Utf8;
  ForEachLine(text, [this](View line) { ParseLine(line); });
  return true;
}

namespace {

// The answer could not be put in place: the file becomes "hq", so the host keeps its drawing.
// Replaced whole when possible, else overwritten in place (a few bytes fit where the drawing was);
// deleted only when neither works. Returns what the file holds now.
const char* LeaveNothingAnswer(const std::u16string& fn, bool utf8) {
  static const std::u16string kNothing = u"hq";
  std::string bytes;
  EncodeLines(&kNothing, 1, utf8, bytes);
  if (platform::ReplaceFileBytes(fn, bytes)) return "it holds \"hq\"";
  if (platform::OverwriteFile(fn, bytes)) return "it holds \"hq\" (overwritten in place)";
  if (SafeFileExists(fn) && SafeDeleteFile(fn)) return "it was deleted";
  return "it is left as it was";
}

}  // namespace

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  static const std::u16string kNothing = u"hq";
  SaveError.clear();
  if (fn.empty() || fn.find(u'\0') != std::u16string::npos) {
    SaveError = "cannot write the answer: no usable file name";
    return false;
  }
  const bool empty = t_MemN <= 0;
  const std::u16string* lines = empty ? &kNothing : t_Mem.data();
  const std::size_t count = empty ? 1 : static_cast<std::size_t>(t_MemN);
  std::string bytes;
  EncodeLines(lines, count, MojiCode, bytes);
  platform::AtomicFile file;
  if (file.Open(fn) && file.Append(bytes) && file.Commit()) return true;
  SaveError = "cannot write the answer (" + file.Error() + "); ";
  file.Abort();
  SaveError += LeaveNothingAnswer(fn, MojiCode);
  return false;
}
