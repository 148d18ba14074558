// The byte form of the output buffer.
#include "exchange/JwwLines.h"

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Converted pieces are handed on once they reach this size.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The longest form of one UTF-16 unit: three bytes (a pair takes four for two units).
constexpr std::size_t kMaxBytesPerUnit = 3;

// Writes `line` as UTF-8 at `out`, a lone surrogate in the three-byte form of its code point;
// returns the end. `lone` is set when a lone surrogate was written.
char* EncodeLine(std::u16string_view line, char* out, bool& lone) {
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = line[i];
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (IsHigh(static_cast<char16_t>(c)) && i + 1 < n && IsLow(line[i + 1])) {
      const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (line[++i] - 0xDC00);
      *out++ = static_cast<char>(0xF0 | (cp >> 18));
      *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      lone = lone || (c >= 0xD800 && c <= 0xDFFF);
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The inverse of EncodeLine, for bytes it wrote.
void DecodeLine(std::string_view bytes, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    const unsigned b = *p;
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      p += 1;
    } else if (b < 0xE0) {
      out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    } else if (b < 0xF0) {
      out.push_back(
          static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
      p += 3;
    } else {
      const char32_t cp =
          ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      p += 4;
    }
  }
}

bool IsAsciiBytes(std::string_view s) {
  unsigned char acc = 0;
  for (const char c : s) acc |= static_cast<unsigned char>(c);
  return acc < 0x80;
}

}  // namespace

TJwwLines::Block& TJwwLines::Room(std::size_t bytes) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes) {
    Block b;
    b.capacity = std::max(kBlockBytes, bytes);
    b.data = std::make_unique_for_overwrite<char[]>(b.capacity);
    b.firstLine = ends_.size();
    blocks_.push_back(std::move(b));
  }
  return blocks_.back();
}

void TJwwLines::push_back(std::u16string_view line) {
  Block& b = Room(line.size() * kMaxBytesPerUnit + 2);
  char* const start = b.data.get() + b.size;
  // ASCII first, the common case: every unit narrowed, the test made once at the end.
  char16_t all = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    all |= line[i];
    start[i] = static_cast<char>(line[i]);
  }
  char* end = start + line.size();
  if (all >= 0x80) {
    end = EncodeLine(line, start, b.loneSurrogate);
    b.ascii = false;
  }
  *end++ = '\r';
  *end++ = '\n';
  b.size = static_cast<std::size_t>(end - b.data.get());
  ends_.push_back(b.size);
}

std::size_t TJwwLines::BlockOf(std::size_t line) const {
  const auto it = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                   [](std::size_t l, const Block& b) { return l < b.firstLine; });
  return static_cast<std::size_t>(it - blocks_.begin()) - 1;
}

std::u16string TJwwLines::operator[](std::size_t i) const {
  const Block& b = blocks_[BlockOf(i)];
  const std::size_t begin = Begin(b, i);
  std::u16string s;
  DecodeLine(std::string_view(b.data.get() + begin, ends_[i] - 2 - begin), s);
  return s;
}

void TJwwLines::truncate(std::size_t count) {
  if (count >= ends_.size()) return;
  if (count == 0) return clear();
  ends_.resize(count);
  while (blocks_.back().firstLine >= count) blocks_.pop_back();
  blocks_.back().size = ends_.back();
}

void TJwwLines::clear() {
  std::vector<Block>().swap(blocks_);
  std::vector<std::size_t>().swap(ends_);
}

bool TJwwLines::Write(std::size_t count, bool utf8,
                      const std::function<bool(std::string_view)>& sink) const {
  count = std::min(count, ends_.size());
  if (utf8 && !sink("\xEF\xBB\xBF")) return false;
  std::string piece;
  auto flush = [&]() {
    const bool ok = piece.empty() || sink(piece);
    piece.clear();
    return ok;
  };
  std::u16string text;
  for (const Block& b : blocks_) {
    if (b.firstLine >= count) break;
    // One past the last line of this block that is written.
    const std::size_t next = &b == &blocks_.back() ? ends_.size() : (&b + 1)->firstLine;
    const std::size_t lastLine = std::min(count, next);
    const std::size_t blockEnd = ends_[lastLine - 1];
    const char* const data = b.data.get();
    if (utf8 ? !b.loneSurrogate : b.ascii) {
      if (!sink(std::string_view(data, blockEnd))) return false;
      continue;
    }
    for (std::size_t i = b.firstLine; i < lastLine; ++i) {
      const std::size_t begin = Begin(b, i);
      const std::string_view line(data + begin, ends_[i] - 2 - begin);
      if (IsAsciiBytes(line)) {
        piece.append(line);
      } else if (utf8) {
        // Only a lone surrogate needs mending: ED A0..BF xx becomes U+FFFD (EF BF BD).
        const std::size_t base = piece.size();
        piece.append(line);
        for (std::size_t k = base; k + 2 < piece.size(); ++k) {
          if (static_cast<unsigned char>(piece[k]) == 0xED &&
              static_cast<unsigned char>(piece[k + 1]) >= 0xA0) {
            piece[k] = '\xEF';
            piece[k + 1] = '\xBF';
            piece[k + 2] = '\xBD';
            k += 2;
          }
        }
      } else {
        text.clear();
        DecodeLine(line, text);
        platform::Utf16ToAnsi(text, piece);
      }
      piece += "\r\n";
      if (piece.size() >= kPieceBytes && !flush()) return false;
    }
    if (!flush()) return false;
  }
  return true;
}
