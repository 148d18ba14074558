// Entity commands: one line (three for a dimension) per entity, degenerate entities dropped.
//
// The numbers of a line are formatted on the stack and the line goes to the output buffer as one
// string of exactly its size: a drawing of a million entities keeps a million lines, so neither a
// temporary per value nor the slack of a generous reserve is affordable.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwRules.h"
#include "util/MyFunc.h"

namespace {

// The numeric part of one line: a keyword of up to three units and its blank, up to eight reals
// and an integer code, and, when the line carries a text, the text after a blank and a quote. The
// output buffer keeps the values and makes their digits when it is written.
class LineBuf {
 public:
  explicit LineBuf(std::u16string_view keyword) : keyword_(keyword) {}
  // Values separated by single blanks; the first follows the keyword directly.
  void Reals(std::initializer_list<double> values) {
    for (double v : values) values_[count_++] = v;
  }
  void Int(std::int32_t value) {
    code_ = value;
    hasCode_ = true;
  }
  void Send(TJGdata& g) const {
    g.SendMemNumbers(keyword_, values_, count_, hasCode_ ? &code_ : nullptr, nullptr);
  }
  void SendWithText(TJGdata& g, std::u16string_view text) const {
    g.SendMemNumbers(keyword_, values_, count_, hasCode_ ? &code_ : nullptr, &text);
  }

 private:
  std::u16string_view keyword_;
  double values_[8];
  std::size_t count_ = 0;
  std::int32_t code_ = 0;
  bool hasCode_ = false;
};

// Text keywords by text kind 1 to 9; every other kind is written as "ch".
std::u16string_view TextKeyword(std::int32_t no) {
  static constexpr std::u16string_view kKeywords[] = {u"cv", u"cs", u"cr", u"co", u"cp",
                                                      u"ct", u"ck", u"cz", u"c2"};
  if (no < 1 || no > 9) return u"ch";
  return kKeywords[no - 1];
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (!jww::SegmentAccepted(x1, y1, x2, y2)) return;
  LineBuf b(u"");
  b.Reals({x1, y1, x2, y2});
  b.Send(*this);
}

void TJGdata::S_PLineStart() {
  SendMem(u"pl");
}

void TJGdata::S_PLineEnd() {
  SendMem(u"#");
}

void TJGdata::S_PLine() {
  // The count is public; never read past the segments that are really there.
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(t_PLineN, std::int32_t{0})), t_PLine.size());
  if (n == 0) return;
  if (n == 1) {
    const TJwwPLine& p = t_PLine[0];
    S_Line(p.x1, p.y1, p.x2, p.y2);
    return;
  }
  S_PLineStart();
  for (std::size_t i = 0; i < n; ++i) {
    const TJwwPLine& p = t_PLine[i];
    S_Line(p.x1, p.y1, p.x2, p.y2);
  }
  S_PLineEnd();
}

void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  // Keeps the collector at exactly t_PLineN segments even if the count was changed from outside.
  t_PLine.resize(static_cast<std::size_t>(std::max(t_PLineN, std::int32_t{0})));
  t_PLine.push_back(TJwwPLine{px1, py1, px2, py2});
  t_PLineN = static_cast<std::int32_t>(t_PLine.size());
}

void TJGdata::S_Ten(double x, double y) {
  LineBuf b(u"pt ");
  b.Reals({x, y});
  b.Send(*this);
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, std::int32_t cod) {
  LineBuf b(u"pt ");
  b.Reals({x, y, jww::MarkScale(bai), ang});
  b.Int(jww::MarkCode(cod));
  b.Send(*this);
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (!jww::RadiusAccepted(r)) return;
  LineBuf b(u"ci ");
  b.Reals({x, y, r});
  b.Send(*this);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (!jww::RadiusAccepted(r) || !jww::FlatnessAccepted(h)) return;
  LineBuf b(u"ci ");
  b.Reals({x, y, r, sa, ea, h, ka});
  b.Send(*this);
}

void TJGdata::S_Text(std::int32_t no, double x1, double y1, double x2, double y2,
                     const std::u16string& m) {
  if (!jww::TextAccepted(x2, y2, m)) return;
  std::u16string_view keyword = TextKeyword(no);
  char16_t head[3] = {keyword[0], keyword[1], u' '};
  LineBuf b(std::u16string_view(head, 3));
  b.Reals({x1, y1, x2, y2});
  b.SendWithText(*this, m);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
  if (!jww::DimAccepted(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  SendMem(u"msg");
  LineBuf line(u"");
  line.Reals({lx1, ly1, lx2, ly2});
  line.Send(*this);
  LineBuf text(u"cs ");
  text.Reals({tx1, ty1, tx2, ty2});
  if (!jww::IsBlankText(m)) {
    text.SendWithText(*this, m);
  } else {
    char16_t length[kFloatTextMax];
    const std::size_t n = FloatToChars(jww::MeasuredLength(lx1, ly1, lx2, ly2), length);
    text.SendWithText(*this, std::u16string_view(length, n));
  }
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (!jww::SegmentAccepted(x1, y1, x2, y2)) return;
  LineBuf b(u"sl ");
  b.Reals({x1, y1, x2, y2});
  b.Send(*this);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!jww::TriangleAccepted(x1, y1, x2, y2, x3, y3)) return;
  LineBuf b(u"sl ");
  b.Reals({x1, y1, x2, y2, x3, y3});
  b.Send(*this);
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  const jww::QuadReduction q = jww::ReduceQuad(x1, y1, x2, y2, x3, y3, x4, y4);
  if (q.form == jww::QuadReduction::kNothing) return;
  if (q.form == jww::QuadReduction::kTriangle) {
    const double xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
    const auto [a, b, c] = q.corners;
    return S_Solid3(xs[a], ys[a], xs[b], ys[b], xs[c], ys[c]);
  }
  LineBuf b(u"sl ");
  b.Reals({x1, y1, x2, y2, x3, y3, x4, y4});
  b.Send(*this);
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       std::int32_t cod) {
  if (!jww::SolidCAccepted(r, h, cod)) return;
  LineBuf b(u"sc ");
  b.Reals({x, y, r, h, ka, sa, da});
  b.Int(cod);
  b.Send(*this);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       std::int32_t cod) {
  if (!jww::SolidDAccepted(r, h, cod)) return;
  LineBuf b(u"se ");
  b.Reals({x, y, r, h, ka, sa, da});
  b.Int(cod);
  b.Send(*this);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!jww::RingAccepted(r, ri, h)) return;
  LineBuf b(u"so ");
  b.Reals({x, y, r, h, ka, sa, da, ri});
  b.Send(*this);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!jww::RingAccepted(r, ri, h)) return;
  LineBuf b(u"sg ");
  b.Reals({x, y, r, h, ka, sa, da, ri});
  b.Send(*this);
}
