// Attribute commands: the output state and the lines that set layer, colour, type, width, text
// type, font and flags for the entities written after them.
//
// Each family keeps the value it last wrote and a force flag; a command is written when its flag
// is set or its normalised value differs, so a drawing re-emitted entity by entity repeats an
// attribute only where it changes. Every line is built once, at its final size, and moved into the
// output buffer.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwRules.h"
#include "util/MyFunc.h"

namespace {

// Longest integer text (IntToChars) and longest 32-bit hexadecimal text.
constexpr std::size_t kIntMax = 11;
constexpr std::size_t kHexMax = 8;

// Sends the line of a keyword followed by up to four reals, each after one blank, formatted on the
// stack.
void SendKeyAndReals(TJGdata& g, std::u16string_view key, std::initializer_list<double> values) {
  char16_t buf[4 + 4 * (1 + kFloatTextMax)];
  std::size_t n = key.copy(buf, key.size());
  for (double v : values) {
    buf[n++] = u' ';
    n += FloatToChars(v, buf + n);
  }
  g.SendMem(std::u16string_view(buf, n));
}

// Upper-case hexadecimal of the 32-bit pattern, no leading zeros, at least one digit; returns the
// number of units written (at most kHexMax).
std::size_t HexToChars(std::int32_t value, char16_t* out) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  char16_t buf[kHexMax];
  std::size_t n = 0;
  auto u = static_cast<std::uint32_t>(value);
  do {
    buf[n++] = kDigits[u & 0xFu];
    u >>= 4;
  } while (u != 0);
  for (std::size_t i = 0; i < n; ++i) out[i] = buf[n - 1 - i];
  return n;
}

}  // namespace

// Line builders shared by the attribute commands: each line is made on the stack and copied into
// the output buffer once.
struct JGWriter {
  static constexpr std::size_t kKeyMax = 8;
  static void SendKeyInt(TJGdata& g, std::u16string_view key, std::int32_t value) {
    char16_t buf[kKeyMax + kIntMax];
    const std::size_t n = key.copy(buf, kKeyMax);
    g.SendMem(std::u16string_view(buf, n + IntToChars(value, buf + n)));
  }
  static void SendKeyHex(TJGdata& g, std::u16string_view key, std::int32_t value) {
    char16_t buf[kKeyMax + kHexMax];
    const std::size_t n = key.copy(buf, kKeyMax);
    g.SendMem(std::u16string_view(buf, n + HexToChars(value, buf + n)));
  }
  static void SendKeyText(TJGdata& g, std::u16string_view key, std::u16string_view text) {
    // On the stack when it fits, as a font name does: the walk writes one on worker threads.
    char16_t buf[256];
    if (key.size() + text.size() <= std::size(buf)) {
      const std::size_t n = key.copy(buf, key.size());
      const std::size_t m = text.copy(buf + n, text.size());
      g.SendMem(std::u16string_view(buf, n + m));
      return;
    }
    std::u16string line;
    line.reserve(key.size() + text.size());
    line.append(key);
    line.append(text);
    g.SendMem(line);
  }
};

void TJGdata::S_Init() {
  w_ = OutputState{};
}

void TJGdata::S_Comment(const std::u16string& s) {
  JGWriter::SendKeyText(*this, u"h#", s);
}

void TJGdata::S_Area() {
  SendKeyAndReals(*this, u"hn", {AreaX1, AreaY1, AreaX2, AreaY2});
}

void TJGdata::S_LGrp(std::int32_t lgrp) {
  if (!w_.FlgLGrp && lgrp == w_.LGrp) return;
  JGWriter::SendKeyHex(*this, u"lg", lgrp);
  w_.LGrp = lgrp;
  w_.FlgLGrp = false;
  // A layer number means a layer of the current group: after a new group the layer is written
  // again even when its number is unchanged.
  w_.FlgLay = true;
}

void TJGdata::S_Lay(std::int32_t lay) {
  if (!w_.FlgLay && lay == w_.Lay) return;
  JGWriter::SendKeyHex(*this, u"ly", lay);
  w_.Lay = lay;
  w_.FlgLay = false;
}

void TJGdata::S_Col(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ToJwwCol(col);
  if (!w_.FlgCol && col == w_.Col) return;
  JGWriter::SendKeyInt(*this, u"lc", col);
  w_.Col = col;
  w_.FlgCol = false;
  // The line colour and the solid colour share one host command; once a line colour is written
  // the next solid colour is decided by w_.Col alone.
  w_.FlgSCol = false;
}

void TJGdata::S_Ltp(std::int32_t ltp, std::int32_t mode) {
  if (mode == 1) ltp = ToJwwLtp(ltp);
  if (!w_.FlgLtp && ltp == w_.Ltp) return;
  JGWriter::SendKeyInt(*this, u"lt", ltp);
  w_.Ltp = ltp;
  w_.FlgLtp = false;
}

void TJGdata::S_Wid(std::int32_t wid) {
  // The width command goes only to a host whose exchange file carried a width record.
  if (!WidF) return;
  wid = jww::WidthValue(wid, CurWid);
  if (!w_.FlgWid && wid == w_.Wid) return;
  JGWriter::SendKeyInt(*this, u"lw", wid);
  w_.Wid = wid;
  w_.FlgWid = false;
}

void TJGdata::NormaliseMjs(std::int32_t& mjs, double& mw, double& mh, double& md, std::int32_t& col,
                           std::int32_t mode) const {
  if (mode == 1) col = ToJwwCol(col);
  const jww::TextType t =
      jww::TextTypeValue({mjs, mw, mh, md, col}, {CurMjs, CurMjsW, CurMjsH, CurMjsD, CurMjsC});
  mjs = t.mjs;
  mw = t.mw;
  mh = t.mh;
  md = t.md;
  col = t.col;
}

void TJGdata::S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col,
                    std::int32_t mode) {
  NormaliseMjs(mjs, mw, mh, md, col, mode);
  const bool write =
      w_.FlgMjs || mjs != w_.Mjs ||
      (mjs == 0 && (mw != w_.MjsW || mh != w_.MjsH || md != w_.MjsD || col != w_.MjsC));
  if (!write) return;
  if (mjs != 0) {
    JGWriter::SendKeyInt(*this, u"cn", mjs);
  } else {
    // The colour goes through the real format, which gives its plain decimal form.
    SendKeyAndReals(*this, u"cn0", {mw, mh, md, static_cast<double>(col)});
    w_.MjsW = mw;
    w_.MjsH = mh;
    w_.MjsD = md;
    w_.MjsC = col;
  }
  w_.Mjs = mjs;
  w_.FlgMjs = false;
}

void TJGdata::S_Mbs(std::int32_t mbs) {
  mbs = jww::MbsValue(mbs);
  if (!w_.FlgMbs && mbs == w_.Mbs) return;
  JGWriter::SendKeyInt(*this, u"cc", mbs);
  w_.Mbs = mbs;
  w_.FlgMbs = false;
}

void TJGdata::S_Font(const std::u16string& fnt) {
  const std::u16string& name = jww::FontValue(fnt, CurFont);
  if (!w_.FlgFont && name == w_.Font) return;
  JGWriter::SendKeyText(*this, u"cn\"$", name);
  w_.Font = name;
  w_.FlgFont = false;
}

void TJGdata::S_PCol(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ToJwwCol(col);
  if (!w_.FlgPCol && col == w_.PtCol) return;
  JGWriter::SendKeyInt(*this, u"pn", col);
  w_.PtCol = col;
  w_.FlgPCol = false;
}

void TJGdata::S_SCol(std::int32_t col) {
  col = jww::SolidColourValue(col);
  if (!w_.FlgCol && w_.Col == jww::kRgbColour && !w_.FlgSCol && col == w_.SlCol) return;
  JGWriter::SendKeyInt(*this, u"lc10 ", col);
  w_.SlCol = col;
  w_.FlgSCol = false;
  w_.Col = jww::kRgbColour;
  w_.FlgCol = false;
}

void TJGdata::S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  const std::int32_t v = jww::SolidRGBValue(r, g, b);
  // Only the solid-colour state counts here: the line-colour state stays as it is, so a later
  // S_Col with the earlier line colour is still suppressed.
  if (!w_.FlgSCol && v == w_.SlCol) return;
  JGWriter::SendKeyInt(*this, u"lc10 ", v);
  w_.SlCol = v;
  w_.FlgSCol = false;
}

void TJGdata::S_Attr(std::int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  // One line per bit of the flags, in the order of the bits; flag 5 supersedes flag 4.
  const std::int32_t bits = jww::AttrBits(at1, at2, at3, at4, at5);
  if ((bits & 1) != 0) SendMem(u"z1");
  if ((bits & 2) != 0) SendMem(u"z2");
  if ((bits & 4) != 0) SendMem(u"z3");
  if ((bits & 8) != 0) SendMem(u"z4");
  if ((bits & 16) != 0) SendMem(u"z5");
}

void TJGdata::S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
                     std::int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

std::int32_t TJGdata::ToJwwCol(std::int32_t n) const {
  return jww::MapColour(n, CurCol);
}

std::int32_t TJGdata::ToJwwLtp(std::int32_t n) const {
  return jww::MapLineType(n, CurLtp);
}
