// Text, file, keyboard and colour helpers.
#include "util/MyFunc.h"

#include <utility>

#include "platform/system/Files.h"
#include "platform/system/Keyboard.h"

namespace {

std::function<bool()>& EscapeProbe() {
  static std::function<bool()> probe;
  return probe;
}

}  // namespace

std::int32_t TextLength(std::u16string_view text) {
  return static_cast<std::int32_t>(text.size());
}

std::u16string CharAt(std::u16string_view text, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return {};
  return std::u16string(1, text[static_cast<std::size_t>(index)]);
}

std::int32_t TextPos(std::u16string_view sub, std::u16string_view text) {
  if (sub.empty() || text.empty()) return -1;
  const std::size_t p = text.find(sub);
  return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::u16string TextFrom(std::u16string_view text, std::int32_t index) {
  if (index <= 0) return std::u16string(text);
  if (static_cast<std::size_t>(index) >= text.size()) return {};
  return std::u16string(text.substr(static_cast<std::size_t>(index)));
}

std::u16string TextMid(std::u16string_view text, std::int32_t index, std::int32_t count) {
  if (count < 1) return {};
  if (index < 0) index = 0;
  if (static_cast<std::size_t>(index) >= text.size()) return {};
  return std::u16string(
      text.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count)));
}

std::u16string StripBlanks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (IsBlankUnit(c)) continue;
    out.push_back(c);
  }
  return out;
}

bool IsHalfWidthChar(std::u16string_view text) {
  // Ordinal comparison of the whole text against the one-unit bounds: a text of two or more units
  // that starts with the upper bound sorts after it.
  auto within = [text](char16_t lo, char16_t hi) {
    if (text.empty()) return false;
    const char16_t c = text[0];
    if (c < lo || c > hi) return false;
    return c < hi || text.size() == 1;
  };
  return within(u' ', u'~') || within(0xFF61, 0xFF9F);
}

std::int32_t SurrogateKind(std::u16string_view text) {
  if (text.empty()) return 0;
  const char16_t c = text[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

namespace {
// A NUL ends a name for the operating system: the rest would silently name another file.
bool UsableName(const std::u16string& name) {
  return !name.empty() && name.find(u'\0') == std::u16string::npos;
}
}  // namespace

bool SafeFileExists(const std::u16string& name) {
  if (!UsableName(name)) return false;
  return platform::FileExists(name);
}

bool SafeDeleteFile(const std::u16string& name) {
  if (!UsableName(name)) return false;
  return platform::RemoveFile(name);
}

bool EscapePressed() {
  const auto& probe = EscapeProbe();
  if (probe) return probe();
  return platform::EscapeKeyDown();
}

void SetEscapeProbe(std::function<bool()> probe) {
  EscapeProbe() = std::move(probe);
}

std::int32_t MakeRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  // Wrapping 32-bit arithmetic, as the packed value is defined.
  const auto u = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                 static_cast<std::uint32_t>(b) * 65536u;
  return static_cast<std::int32_t>(u);
}
