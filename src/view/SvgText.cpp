/*
 * Builds the numbers, texts and colours of an SVG document as strings. The appending functions add
 * to the caller's string without clearing it, so a document can grow in one buffer.
 * ReadableOnWhite returns the packed form HexColour takes, so the two chain.
 */
#include "view/SvgText.h"

#include <charconv>
#include <cmath>

#include "unicode/Unicode.h"

namespace view {

void AppendNumber(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  // Zeros are cut only after a point: with no decimals, "100" must keep its own.
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  // -0.001 at two decimals gives "-0.00", trimmed to "-0".
  if (s == "-0") s = "0";
  out.append(s);
}

void AppendEscaped(std::string& out, std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (char16_t c : text) {
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) {
      continue;
    }
    clean.push_back(c);
  }
  std::string utf8;
  Utf16ToUtf8(clean, utf8);
  // Bytes of multi-byte UTF-8 characters are 0x80 or above, so none matches a case.
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
}

std::string HexColour(std::int32_t packed) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto v = static_cast<std::uint32_t>(packed);
  const std::uint32_t parts[] = {v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF};
  std::string s = "#";
  for (std::uint32_t p : parts) {
    s.push_back(kDigits[p >> 4]);
    s.push_back(kDigits[p & 15]);
  }
  return s;
}

std::int32_t ReadableOnWhite(std::int32_t packed) {
  const auto v = static_cast<std::uint32_t>(packed);
  const std::uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  // Brightness in thousandths of a channel step: 0 to 255,000.
  const std::uint32_t brightness = 299 * r + 587 * g + 114 * b;
  if (brightness <= 140250) return static_cast<std::int32_t>(v & 0xFFFFFF);
  // Yellow (255, 255, 0) has brightness 225930, so 255 becomes 121. Brightness above 140250 keeps
  // the divisor from zero and the result at 195 or less, within its byte.
  auto dim = [&](std::uint32_t c) { return (c * 107100 + brightness / 2) / brightness; };
  return static_cast<std::int32_t>(dim(r) | dim(g) << 8 | dim(b) << 16);
}

}  // namespace view
