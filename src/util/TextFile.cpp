// Interim text-file codec (UTF-8 and ASCII only); replaced by the full implementation.
#include "util/TextFile.h"

void DecodeText(std::string_view bytes, std::u16string& text, TextEncoding& encoding) {
  text.clear();
  encoding = TextEncoding::Ansi;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = TextEncoding::Utf8;
    bytes.remove_prefix(3);
  }
  for (unsigned char c : bytes) {
    if (c == 0) break;
    text.push_back(c < 0x80 ? c : 0xFFFD);
  }
}

platform::ReadResult ReadTextFile(const std::u16string& path, std::u16string& text,
                                  TextEncoding& encoding) {
  std::string bytes;
  text.clear();
  encoding = TextEncoding::Ansi;
  const auto r = platform::ReadFileBytes(path, bytes);
  if (r == platform::ReadResult::Ok) DecodeText(bytes, text, encoding);
  return r;
}

void EncodeLines(const std::u16string* lines, std::size_t count, bool utf8, std::string& out) {
  out.clear();
  if (utf8) out += "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < count; ++i) {
    for (char16_t c : lines[i]) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    out += "\r\n";
  }
}

bool WriteTextLines(const std::u16string& path, const std::u16string* lines, std::size_t count,
                    bool utf8) {
  std::string out;
  EncodeLines(lines, count, utf8, out);
  return platform::WriteFileBytes(path, out);
}
