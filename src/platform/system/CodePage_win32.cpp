// The ANSI code page on Windows: the system's conversions, strict where a byte may start no
// character, without best-fit look-alikes when writing.
#include <windows.h>

#include <string>

#include "platform/system/CodePage.h"
#include "unicode/Unicode.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

namespace platform {
namespace {

int g_fixedCodePage = 0;

bool IsDoubleByte(UINT codePage) {
  CPINFO info;
  return GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
}

// Strict decoding of one stretch; false when any byte of it is not a valid character.
bool DecodeStrict(UINT cp, const char* p, int n, std::u16string& out) {
  const int units = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, n, nullptr, 0);
  if (units <= 0) return false;
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(units));
  MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, n, reinterpret_cast<wchar_t*>(out.data() + base),
                      units);
  return true;
}

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
bool HasSurrogatePair(std::u16string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (IsHigh(text[i]) && IsLow(text[i + 1])) return true;
  return false;
}

}  // namespace

int AnsiCodePage() {
  return g_fixedCodePage ? g_fixedCodePage : static_cast<int>(GetACP());
}

void SetAnsiCodePage(int codePage) {
  g_fixedCodePage = codePage;
}

void AnsiToUtf16(std::string_view bytes, std::u16string& out) {
  const UINT cp = static_cast<UINT>(AnsiCodePage());
  if (cp == CP_UTF8) {
    Utf8ToUtf16(bytes, out);
    return;
  }
  if (bytes.empty()) return;
  const char* p = bytes.data();
  const int n = static_cast<int>(bytes.size());
  if (!IsDoubleByte(cp)) {
    // Single-byte code pages map every byte.
    const int units = MultiByteToWideChar(cp, 0, p, n, nullptr, 0);
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(units));
    MultiByteToWideChar(cp, 0, p, n, reinterpret_cast<wchar_t*>(out.data() + base), units);
    return;
  }
  if (DecodeStrict(cp, p, n, out)) return;
  // Character by character: a byte that starts no valid character becomes U+FFFD alone, so the
  // byte after a broken lead byte is decoded on its own.
  for (int i = 0; i < n;) {
    const bool lead = IsDBCSLeadByteEx(cp, static_cast<BYTE>(p[i])) && i + 1 < n;
    if (lead && DecodeStrict(cp, p + i, 2, out)) {
      i += 2;
    } else {
      if (!DecodeStrict(cp, p + i, 1, out)) out.push_back(0xFFFD);
      i += 1;
    }
  }
}

void Utf16ToAnsi(std::u16string_view text, std::string& out) {
  const UINT cp = static_cast<UINT>(AnsiCodePage());
  if (cp == CP_UTF8) {
    Utf16ToUtf8(text, out);
    return;
  }
  if (text.empty()) return;
  // A character outside the BMP is one character: no ANSI code page has it, and it becomes one
  // '?' (the conversion alone would give one per code unit).
  std::u16string folded;
  if (HasSurrogatePair(text)) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool pair = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]);
      folded.push_back(pair ? u'?' : text[i]);
      if (pair) ++i;
    }
    text = folded;
  }
  // No best-fit mapping: a character the code page lacks becomes '?', never a look-alike.
  const auto* w = reinterpret_cast<const wchar_t*>(text.data());
  const int n = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w, n, nullptr, 0, nullptr, nullptr);
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(size));
  WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w, n, out.data() + base, size, nullptr, nullptr);
}

}  // namespace platform
