// The ANSI code page on Linux: chosen from the locale name, converted with the C library's iconv.
//
// The aim is the text Windows gives for the same bytes. Single-byte code pages are turned into a
// 256-entry table once, so they decode without iconv and every byte maps: a byte the code page
// leaves unassigned stands for what Windows gives it, the code point of the same number (the five
// holes of 1252) or a private-use character, which makes any byte sequence survive a read and a
// write unchanged. Double-byte code pages go through iconv, with the user-defined cells that
// Windows maps into the private use area from a table; an undecodable byte becomes U+FFFD and
// decoding resumes at the next byte, so a broken lead byte never swallows the ASCII character
// after it.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/PosixHooks.h"
#include "unicode/Unicode.h"

namespace platform {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool OneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* kUtf16Native = "UTF-16LE";
#else
constexpr const char* kUtf16Native = "UTF-16BE";
#endif

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

bool IsDoubleByte(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// One code page's converters, built at first use and kept for the life of the process.
struct Converter {
  int codePage = 0;
  bool utf8 = false;
  bool doubleByte = false;
  char16_t table[256] = {};                  // single-byte: byte -> code unit
  std::unique_ptr<std::uint16_t[]> reverse;  // single-byte: code unit -> byte + 1, 0 = none
  iconv_t toUtf16 = kNoIconv;
  iconv_t fromUtf16 = kNoIconv;
  // Double-byte: the user-defined cells (see BuildUserCells); null when the code page has none.
  std::unique_ptr<char16_t[]> cellUnit;       // lead * 256 + trail -> code unit, 0 = none
  std::unique_ptr<std::uint16_t[]> unitCell;  // code unit - U+E000 -> lead * 256 + trail, 0 = none
  // Double-byte: per code unit, whether some byte sequence decodes to it (see IsDecodedUnit):
  // 0 not asked yet, 1 yes, 2 no.
  std::unique_ptr<std::uint8_t[]> decoded;

  Converter() = default;
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (toUtf16 != kNoIconv) iconv_close(toUtf16);
    if (fromUtf16 != kNoIconv) iconv_close(fromUtf16);
  }
};

// The bytes that Windows decodes on its own in a double-byte code page although iconv rejects them.
bool ExtraSingleByte(int codePage, unsigned char b, char16_t& c) {
  if (b == 0x80 && codePage != 936) {
    c = 0x80;
    return true;
  }
  return false;
}

// The bytes that the C library's converter rejects and Windows maps to something other than the
// code point of the same number: unassigned bytes it puts in the private use area, and one letter
// the C library lacks. {code page, first byte, last byte, code unit of the first}.
struct WindowsRun {
  int codePage;
  unsigned char first, last;
  char16_t unit;
};
constexpr WindowsRun kWindowsRuns[] = {
    {874, 0xDB, 0xDE, 0xF8C1},  {874, 0xFC, 0xFF, 0xF8C5},  {1253, 0xAA, 0xAA, 0xF8F9},
    {1253, 0xD2, 0xD2, 0xF8FA}, {1253, 0xFF, 0xFF, 0xF8FB}, {1255, 0xD9, 0xDF, 0xF88D},
    {1255, 0xFB, 0xFC, 0xF894}, {1255, 0xFF, 0xFF, 0xF896}, {1257, 0xA1, 0xA1, 0xF8FC},
    {1257, 0xA5, 0xA5, 0xF8FD}, {1255, 0xCA, 0xCA, 0x05BA},
};

char16_t UnassignedByte(int codePage, int b) {
  for (const WindowsRun& r : kWindowsRuns)
    if (r.codePage == codePage && b >= r.first && b <= r.last)
      return static_cast<char16_t>(r.unit + (b - r.first));
  return static_cast<char16_t>(b);
}

void BuildSingleByte(Converter& cv) {
  const std::string name = "CP" + std::to_string(cv.codePage);
  iconv_t cd = iconv_open(kUtf16Native, name.c_str());
  for (int b = 0; b < 256; ++b) {
    char16_t c = static_cast<char16_t>(b);
    if (cd != kNoIconv && b >= 0x80) {
      c = UnassignedByte(cv.codePage, b);
      char in = static_cast<char>(b);
      char16_t u[4] = {};
      char* ip = &in;
      auto* op = reinterpret_cast<char*>(u);
      std::size_t il = 1, ol = sizeof u;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // The flush matters for the code pages with combining marks (1255, 1258), whose converter
      // holds a letter back until it knows no mark follows.
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) &&
          iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<std::size_t>(-1) &&
          ol == sizeof u - 2)
        c = u[0];
    }
    cv.table[b] = c;
  }
  if (cd != kNoIconv) iconv_close(cd);
  cv.reverse = std::make_unique<std::uint16_t[]>(0x10000);
  for (int b = 255; b >= 0; --b) cv.reverse[cv.table[b]] = static_cast<std::uint16_t>(b + 1);
  // A character that two bytes share is written as the byte that stands for it by number.
  for (int b = 0; b < 256; ++b)
    if (cv.table[b] == b)
      cv.reverse[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(b + 1);
}

// The user-defined cells of the double-byte code pages: two-byte codes that Windows maps onto the
// private use area from U+E000 and the C library leaves undecoded. Each block of rows is numbered
// row by row, cell by cell through its ranges of second bytes. In code page 936 the cells outside
// these blocks that still decode to nothing follow, in the order of their codes, from U+E766.
struct TrailRange {
  unsigned char first, last;  // first > last: no range
};
struct CellRows {
  int codePage;
  unsigned char firstLead, lastLead;
  char16_t firstUnit;
  TrailRange trails[2];
};
constexpr TrailRange kNone = {1, 0};
constexpr CellRows kCellRows[] = {
    {950, 0xFA, 0xFE, 0xE000, {{0x40, 0x7E}, {0xA1, 0xFE}}},
    {950, 0x8E, 0xA0, 0xE311, {{0x40, 0x7E}, {0xA1, 0xFE}}},
    {950, 0x81, 0x8D, 0xEEB8, {{0x40, 0x7E}, {0xA1, 0xFE}}},
    {949, 0xC9, 0xC9, 0xE000, {{0xA1, 0xFE}, kNone}},
    {949, 0xFE, 0xFE, 0xE05E, {{0xA1, 0xFE}, kNone}},
    {936, 0xAA, 0xAF, 0xE000, {{0xA1, 0xFE}, kNone}},
    {936, 0xF8, 0xFE, 0xE234, {{0xA1, 0xFE}, kNone}},
    {936, 0xA1, 0xA7, 0xE4C6, {{0x40, 0x7E}, {0x80, 0xA0}}},
};
constexpr char16_t k936Rest = 0xE766;
constexpr char16_t kPrivateFirst = 0xE000, kPrivateLast = 0xF8FF;

bool DecodeOne(Converter& cv, const char* bytes, std::size_t n, char16_t& c);
bool IsLeadByte(int codePage, unsigned char b);

void BuildUserCells(Converter& cv) {
  bool any = false;
  for (const CellRows& r : kCellRows) any = any || r.codePage == cv.codePage;
  if (!any) return;
  cv.cellUnit = std::make_unique<char16_t[]>(0x10000);
  cv.unitCell = std::make_unique<std::uint16_t[]>(kPrivateLast - kPrivateFirst + 1);
  auto put = [&](int code, char16_t unit) {
    cv.cellUnit[static_cast<std::size_t>(code)] = unit;
    cv.unitCell[unit - kPrivateFirst] = static_cast<std::uint16_t>(code);
  };
  for (const CellRows& r : kCellRows) {
    if (r.codePage != cv.codePage) continue;
    char16_t unit = r.firstUnit;
    for (int lead = r.firstLead; lead <= r.lastLead; ++lead)
      for (const TrailRange& t : r.trails)
        for (int trail = t.first; trail <= t.last; ++trail) put(lead * 256 + trail, unit++);
  }
  if (cv.codePage != 936) return;
  char16_t unit = k936Rest;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const int code = lead * 256 + trail;
      if (trail == 0x7F || cv.cellUnit[static_cast<std::size_t>(code)]) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char16_t c;
      if (!DecodeOne(cv, bytes, 2, c)) put(code, unit++);
    }
  }
}

bool UserCell(const Converter& cv, unsigned char lead, unsigned char trail, char16_t& c) {
  if (!cv.cellUnit) return false;
  const char16_t u = cv.cellUnit[lead * 256u + trail];
  if (!u) return false;
  c = u;
  return true;
}

bool UserCellBytes(const Converter& cv, char16_t c, char* bytes) {
  if (!cv.unitCell || c < kPrivateFirst || c > kPrivateLast) return false;
  const std::uint16_t code = cv.unitCell[c - kPrivateFirst];
  if (!code) return false;
  bytes[0] = static_cast<char>(code >> 8);
  bytes[1] = static_cast<char>(code & 0xFF);
  return true;
}

// The C library's converter also writes look-alikes for characters the code page lacks (a yen
// sign as a backslash, an em dash as the horizontal bar), which would read back as those other
// characters. Windows, asked for no look-alikes, writes only what decodes to the same character:
// the units that some sequence decodes to. Asked once per unit, on first use, so
// a run writes without scanning the whole code page first: the converter's own sequence for the
// unit is the one to try (these code pages hold no two sequences for one unit that the converter
// would not write one of), besides the user-defined cells and the bytes only Windows decodes.
bool FindDecodedUnit(Converter& cv, char16_t c) {
  char bytes[2];
  if (UserCellBytes(cv, c, bytes)) return true;
  char16_t d;
  for (int b = 0x80; b < 0x100; ++b)
    if (ExtraSingleByte(cv.codePage, static_cast<unsigned char>(b), d) && d == c) return true;
  char out[8];
  char* ip = reinterpret_cast<char*>(&c);
  std::size_t il = 2;
  char* op = out;
  std::size_t ol = sizeof out;
  iconv(cv.fromUtf16, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cv.fromUtf16, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 ||
      iconv(cv.fromUtf16, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1))
    return false;
  const auto n = static_cast<std::size_t>(op - out);
  if (n == 1) {
    const auto b = static_cast<unsigned char>(out[0]);
    return (ExtraSingleByte(cv.codePage, b, d) || DecodeOne(cv, out, 1, d)) && d == c;
  }
  if (n != 2 || !IsLeadByte(cv.codePage, static_cast<unsigned char>(out[0]))) return false;
  if (UserCell(cv, static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1]), d))
    return d == c;
  return DecodeOne(cv, out, 2, d) && d == c;
}

bool IsDecodedUnit(Converter& cv, char16_t c) {
  std::uint8_t& known = cv.decoded[c];
  if (!known) known = FindDecodedUnit(cv, c) ? 1 : 2;
  return known == 1;
}

// The converters of the code pages used so far: one for a run, a few in the tests.
Converter& ConverterFor(int codePage) {
  static std::vector<std::unique_ptr<Converter>> cache;
  for (const auto& c : cache)
    if (c->codePage == codePage) return *c;
  cache.push_back(std::make_unique<Converter>());
  Converter* cv = cache.back().get();
  cv->codePage = codePage;
  if (codePage == 65001) {
    cv->utf8 = true;
  } else if (IsDoubleByte(codePage)) {
    const std::string name = "CP" + std::to_string(codePage);
    cv->toUtf16 = iconv_open(kUtf16Native, name.c_str());
    cv->fromUtf16 = iconv_open(name.c_str(), kUtf16Native);
    cv->doubleByte = cv->toUtf16 != kNoIconv && cv->fromUtf16 != kNoIconv;
    if (cv->doubleByte) {
      BuildUserCells(*cv);
      cv->decoded = std::make_unique<std::uint8_t[]>(0x10000);
    } else {
      BuildSingleByte(*cv);
    }
  } else {
    BuildSingleByte(*cv);
  }
  return *cv;
}

int g_fixedCodePage = 0;

bool IsLeadByte(int codePage, unsigned char b) {
  if (codePage == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return b >= 0x81 && b <= 0xFE;
}

// One character alone: true when the converter takes all of `bytes` and gives exactly one unit.
bool DecodeOne(Converter& cv, const char* bytes, std::size_t n, char16_t& c) {
  char16_t u[4] = {};
  char* ip = const_cast<char*>(bytes);
  auto* op = reinterpret_cast<char*>(u);
  std::size_t il = n, ol = sizeof u;
  iconv(cv.toUtf16, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cv.toUtf16, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 ||
      iconv(cv.toUtf16, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1) ||
      ol != sizeof u - 2)
    return false;
  c = u[0];
  return true;
}

// The whole stretch in one call when it is valid, which is the common case. Otherwise character
// by character, as Windows does: a lead byte and its successor when they form a character, else
// the byte alone, else U+FFFD for that byte. (The C library's converter may also swallow the bytes
// after an undecodable one, so its error position is not used.)
void DecodeDoubleByte(Converter& cv, std::string_view bytes, std::u16string& out) {
  const std::size_t base = out.size();
  // A double-byte page gives at most one code unit per byte.
  out.resize(base + bytes.size());
  char* ip = const_cast<char*>(bytes.data());
  std::size_t il = bytes.size();
  char* const obase = reinterpret_cast<char*>(out.data() + base);
  char* op = obase;
  std::size_t ol = bytes.size() * 2;
  iconv(cv.toUtf16, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cv.toUtf16, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0) {
    out.resize(base + static_cast<std::size_t>(op - obase) / 2);
    return;
  }
  char16_t* dst = out.data() + base;
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(p[i]);
    char16_t c = 0xFFFD;
    if (IsLeadByte(cv.codePage, b) && i + 1 < n &&
        (UserCell(cv, b, static_cast<unsigned char>(p[i + 1]), c) || DecodeOne(cv, p + i, 2, c))) {
      i += 2;
    } else {
      if (!ExtraSingleByte(cv.codePage, b, c) && !DecodeOne(cv, p + i, 1, c)) c = 0xFFFD;
      i += 1;
    }
    *dst++ = c;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

void EncodeDecodedRun(Converter& cv, std::u16string_view text, std::string& out) {
  const std::size_t base = out.size();
  out.resize(base + text.size() * 2);
  char* ip = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  std::size_t il = text.size() * 2;
  char* const obase = out.data() + base;
  char* op = obase;
  std::size_t ol = text.size() * 2;
  iconv(cv.fromUtf16, nullptr, nullptr, nullptr, nullptr);
  while (il > 0) {
    if (iconv(cv.fromUtf16, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen: two bytes per unit at most
    if (il < 2) {
      *op++ = '?';
      break;
    }
    char16_t c;
    std::memcpy(&c, ip, 2);
    std::size_t skip = 2;
    if (UserCellBytes(cv, c, op)) {
      // Two bytes for the one unit: the buffer holds two per unit.
      ++op;
      --ol;
    } else if (c == 0x80 && cv.codePage != 936) {
      *op = static_cast<char>(0x80);
    } else {
      *op = '?';
      // A whole surrogate pair is one unmappable character.
      if (c >= 0xD800 && c <= 0xDBFF && il >= 4) {
        char16_t d;
        std::memcpy(&d, ip + 2, 2);
        if (d >= 0xDC00 && d <= 0xDFFF) skip = 4;
      }
    }
    ++op;
    --ol;
    ip += skip;
    il -= skip;
    iconv(cv.fromUtf16, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(static_cast<std::size_t>(op - out.data()));
}

// Runs of units that the code page holds go to the converter; any other unit is written as '?',
// a surrogate pair as one.
void EncodeDoubleByte(Converter& cv, std::u16string_view text, std::string& out) {
  const std::size_t n = text.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c < 0x80 || IsDecodedUnit(cv, c)) continue;
    EncodeDecodedRun(cv, text.substr(start, i - start), out);
    out.push_back('?');
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
    start = i + 1;
  }
  EncodeDecodedRun(cv, text.substr(start), out);
}

}  // namespace

int CodePageForLocale(std::string_view name) {
  const std::size_t langEnd = name.find_first_of("_.@");
  const std::string lang = Lower(name.substr(0, langEnd));
  std::string territory, modifier;
  if (langEnd != std::string_view::npos && name[langEnd] == '_') {
    const std::string_view rest = name.substr(langEnd + 1);
    territory = Lower(rest.substr(0, rest.find_first_of(".@")));
  }
  if (const std::size_t at = name.find('@'); at != std::string_view::npos)
    modifier = Lower(name.substr(at + 1));

  if (lang.empty() || lang == "c" || lang == "posix") return 932;
  if (lang == "ja") return 932;
  if (lang == "zh") return OneOf(territory, {"tw", "hk", "mo"}) ? 950 : 936;
  if (lang == "ko") return 949;
  if (lang == "th") return 874;
  if (lang == "vi") return 1258;
  if (lang == "sr") return modifier == "latin" ? 1250 : 1251;
  if (lang == "az" || lang == "uz") return modifier == "cyrillic" ? 1251 : 1254;
  if (OneOf(lang, {"cs", "sk", "pl", "hu", "sl", "hr", "ro", "sq", "bs", "hsb", "dsb", "tk"}))
    return 1250;
  if (OneOf(lang, {"ru", "uk", "be", "bg", "mk", "kk", "ky", "mn", "tt", "ba", "tg", "cv", "os",
                   "sah", "ce"}))
    return 1251;
  if (lang == "el") return 1253;
  if (lang == "tr") return 1254;
  if (lang == "he" || lang == "iw" || lang == "yi") return 1255;
  if (OneOf(lang, {"ar", "fa", "ur", "ps", "ug", "sd", "ckb"})) return 1256;
  if (OneOf(lang, {"lt", "lv", "et", "ltg"})) return 1257;
  return 1252;
}

std::string_view CtypeLocaleName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

int AnsiCodePage() {
  if (g_fixedCodePage) return g_fixedCodePage;
  static const int system = CodePageForLocale(CtypeLocaleName());
  return system;
}

void SetAnsiCodePage(int codePage) {
  g_fixedCodePage = codePage;
}

void AnsiToUtf16(std::string_view bytes, std::u16string& out) {
  Converter& cv = ConverterFor(AnsiCodePage());
  if (cv.utf8) {
    Utf8ToUtf16(bytes, out);
  } else if (cv.doubleByte) {
    DecodeDoubleByte(cv, bytes, out);
  } else {
    const std::size_t base = out.size();
    out.resize(base + bytes.size());
    char16_t* dst = out.data() + base;
    for (char b : bytes) *dst++ = cv.table[static_cast<unsigned char>(b)];
  }
}

void Utf16ToAnsi(std::u16string_view text, std::string& out) {
  Converter& cv = ConverterFor(AnsiCodePage());
  if (cv.utf8) {
    Utf16ToUtf8(text, out);
  } else if (cv.doubleByte) {
    EncodeDoubleByte(cv, text, out);
  } else {
    const std::size_t base = out.size();
    out.resize(base + text.size());
    char* dst = out.data() + base;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      const std::uint16_t r = cv.reverse[c];
      if (r) {
        *dst++ = static_cast<char>(r - 1);
      } else {
        *dst++ = '?';
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
          ++i;
      }
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
  }
}

}  // namespace platform
