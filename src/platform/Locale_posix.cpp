// The ANSI code page on Linux: chosen from the locale name, converted with the C library's iconv.
//
// Single-byte code pages are turned into a 256-entry table once, so they decode without iconv and
// every byte maps: a byte the code page leaves unassigned stands for the code point of the same
// number (Windows does this for the five holes of 1252), which makes any byte sequence survive a
// read and a write unchanged. Double-byte code pages go through iconv; an undecodable byte becomes
// U+FFFD and decoding resumes at the next byte, so a broken lead byte never swallows the ASCII
// character after it.
#include <iconv.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PosixLocale.h"
#include "platform/Unicode.h"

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

void BuildSingleByte(Converter& cv) {
  const std::string name = "CP" + std::to_string(cv.codePage);
  iconv_t cd = iconv_open(kUtf16Native, name.c_str());
  for (int b = 0; b < 256; ++b) {
    char16_t c = static_cast<char16_t>(b);
    if (cd != kNoIconv && b >= 0x80) {
      char in = static_cast<char>(b);
      char16_t u[2] = {};
      char* ip = &in;
      auto* op = reinterpret_cast<char*>(u);
      std::size_t il = 1, ol = sizeof u;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && ol == sizeof u - 2)
        c = u[0];
    }
    cv.table[b] = c;
  }
  if (cd != kNoIconv) iconv_close(cd);
  cv.reverse = std::make_unique<std::uint16_t[]>(0x10000);
  for (int b = 255; b >= 0; --b) cv.reverse[cv.table[b]] = static_cast<std::uint16_t>(b + 1);
  // A character that two bytes share is written as the byte that stands for it by number.
  for (int b = 0; b < 256; ++b)
    if (cv.table[b] == b) cv.reverse[b] = static_cast<std::uint16_t>(b + 1);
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
    if (!cv->doubleByte) BuildSingleByte(*cv);
  } else {
    BuildSingleByte(*cv);
  }
  return *cv;
}

int g_fixedCodePage = 0;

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
  while (il > 0) {
    if (iconv(cv.toUtf16, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen: the buffer holds a unit per byte
    // EILSEQ or EINVAL (a lead byte at the end): the offending byte alone is replaced.
    char16_t c = 0xFFFD;
    ExtraSingleByte(cv.codePage, static_cast<unsigned char>(*ip), c);
    std::memcpy(op, &c, 2);
    op += 2;
    ol -= 2;
    ++ip;
    --il;
    iconv(cv.toUtf16, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(base + static_cast<std::size_t>(op - obase) / 2);
}

void EncodeDoubleByte(Converter& cv, std::u16string_view text, std::string& out) {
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
    char16_t c;
    std::memcpy(&c, ip, 2);
    std::size_t skip = 2;
    if (c == 0x80 && cv.codePage != 936) {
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

char16_t DecimalSeparatorOfLocale(const char* localeName) {
  char16_t sep = u'.';
  if (std::setlocale(LC_NUMERIC, localeName)) {
    const char* point = std::localeconv()->decimal_point;
    std::u16string u;
    Utf8ToUtf16(point ? point : "", u);
    if (u.size() == 1 && u[0] != 0xFFFD) sep = u[0];
  }
  std::setlocale(LC_NUMERIC, "C");
  return sep;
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
    for (unsigned char b : bytes) *dst++ = cv.table[b];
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
