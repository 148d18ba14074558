// The codec keeps ASCII on a fast path: a large drawing is almost all ASCII, so runs of bytes below
// 0x80 are widened (or narrowed) directly, and only the stretches holding other characters go to
// the UTF-8 converter or to the platform's code page conversion. The UTF-8 and UTF-16 forms are
// decoded here and by the Unicode codec (unicode/Unicode.h), never by the operating system, so
// every system reads a file alike; only the ANSI code page is the system's.
#include "util/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/system/CodePage.h"
#include "unicode/Unicode.h"
#include "util/FindByte.h"
#include "util/Parallel.h"

namespace {

// Length of the leading run of bytes below 0x80 in [p, end).
std::size_t AsciiRun(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
  // Eight bytes at a time while none has its top bit set.
  while (end - q >= 8) {
    std::uint64_t w;
    std::memcpy(&w, q, sizeof w);
    if (w & 0x8080808080808080ull) break;
    q += 8;
  }
  while (q < end && *q < 0x80) ++q;
  return static_cast<std::size_t>(q - p);
}

void WidenAscii(const unsigned char* p, std::size_t n, std::u16string& out) {
  const std::size_t base = out.size();
  out.resize(base + n);
  char16_t* dst = out.data() + base;
  for (std::size_t i = 0; i < n; ++i) dst[i] = p[i];
}

// ASCII runs are widened directly; every other stretch, up to the next line break, goes to
// `convert`. No code page in use has a CR or LF as the second byte of a double-byte character, so
// a break never splits one.
template <class Convert>
void DecodeByRuns(std::string_view bytes, std::u16string& out, Convert convert) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    const std::size_t run = AsciiRun(p, end);
    WidenAscii(p, run, out);
    p += run;
    if (p == end) break;
    const unsigned char* q = p;
    while (q < end && *q != '\r' && *q != '\n') ++q;
    convert(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p)),
            out);
    p = q;
  }
}

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
  DecodeByRuns(bytes, out, platform::AnsiToUtf16);
}

void DecodeUtf8(std::string_view bytes, std::u16string& out) {
  DecodeByRuns(bytes, out, Utf8ToUtf16);
}

// Nothing but NUL bytes.
bool OnlyNuls(std::string_view bytes) {
  for (char c : bytes)
    if (c != 0) return false;
  return true;
}

// UTF-16 code units are taken as they stand, lone surrogates included (the tokenizer keeps them);
// an odd byte at the end becomes U+FFFD. False when a NUL unit is followed by any other byte, or
// comes first (see UpToNul).
bool DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t units = bytes.size() / 2;
  out.reserve(units + 1);
  std::size_t i = 0;
  for (; i < units; ++i) {
    const unsigned a = p[2 * i], b = p[2 * i + 1];
    const auto c = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    if (c == 0) return i > 0 && OnlyNuls(bytes.substr(2 * i));
    out.push_back(c);
  }
  if (bytes.size() % 2 != 0) out.push_back(0xFFFD);
  return true;
}

// The first NUL of `bytes`, or null. A large image is searched in pieces on the worker threads:
// this is the first pass over a file just mapped, and making its pages present took the calling
// thread longer than the search itself. A piece after a NUL already found is not searched.
const char* FirstNul(std::string_view bytes) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t pieces = (bytes.size() + kPiece - 1) / kPiece;
  const unsigned threads = WorkerCountFor(pieces, 8);
  if (threads <= 1) return FindByte(bytes.data(), bytes.size(), '\0');
  std::atomic<std::size_t> first{bytes.size()};  // the offset of the first NUL found so far
  ParallelFor(pieces, threads, [&](std::size_t k) {
    const std::size_t begin = k * kPiece;
    if (begin > first.load(std::memory_order_relaxed)) return;
    const char* nul = FindByte(bytes.data() + begin, std::min(kPiece, bytes.size() - begin), '\0');
    if (!nul) return;
    const auto at = static_cast<std::size_t>(nul - bytes.data());
    std::size_t seen = first.load(std::memory_order_relaxed);
    while (at < seen && !first.compare_exchange_weak(seen, at, std::memory_order_relaxed)) {
    }
  });
  const std::size_t at = first.load(std::memory_order_relaxed);
  return at < bytes.size() ? bytes.data() + at : nullptr;
}

// Cuts `bytes` at its first NUL; false when anything but NULs follows it, and when nothing comes
// before it: a file of nothing but zeros is what a file system can leave of one whose data never
// reached the disk, never a text a writer made.
bool UpToNul(std::string_view& bytes) {
  const char* nul = FirstNul(bytes);
  if (!nul) return true;
  const auto at = static_cast<std::size_t>(nul - bytes.data());
  const bool whole = at > 0 && OnlyNuls(bytes.substr(at));
  bytes = bytes.substr(0, at);
  return whole;
}

bool IsAscii(const std::u16string& line) {
  for (char16_t c : line)
    if (c >= 0x80) return false;
  return true;
}

void NarrowAscii(const std::u16string& line, std::string& out) {
  const std::size_t base = out.size();
  out.resize(base + line.size());
  char* dst = out.data() + base;
  for (std::size_t i = 0; i < line.size(); ++i) dst[i] = static_cast<char>(line[i]);
}

}  // namespace

bool TextBytes(std::string_view image, std::string_view& body, TextEncoding& encoding,
               bool& whole) {
  auto starts = [&](std::string_view mark) { return image.substr(0, mark.size()) == mark; };
  whole = true;
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    encoding = starts("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    return false;
  }
  const bool utf8 = starts("\xEF\xBB\xBF");
  encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi;
  body = utf8 ? image.substr(3) : image;
  whole = UpToNul(body);
  return true;
}

void DecodeLine(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
  if (encoding == TextEncoding::Utf8)
    DecodeUtf8(bytes, out);
  else
    DecodeAnsi(bytes, out);
}

bool IsAsciiBytes(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return AsciiRun(p, p + bytes.size()) == bytes.size();
}

bool DecodeText(std::string_view bytes, std::u16string& text, TextEncoding& encoding) {
  text.clear();
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE")) {
    encoding = TextEncoding::Utf16LE;
    return DecodeUtf16(bytes.substr(2), false, text);
  }
  if (starts("\xFE\xFF")) {
    encoding = TextEncoding::Utf16BE;
    return DecodeUtf16(bytes.substr(2), true, text);
  }
  const bool utf8 = starts("\xEF\xBB\xBF");
  encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi;
  if (utf8) bytes = bytes.substr(3);
  const bool whole = UpToNul(bytes);
  text.reserve(bytes.size());
  if (utf8)
    DecodeUtf8(bytes, text);
  else
    DecodeAnsi(bytes, text);
  return whole;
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
  std::size_t size = utf8 ? 3 : 0;
  for (std::size_t i = 0; i < count; ++i) size += lines[i].size() + 2;
  out.reserve(size);
  if (utf8) out += "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < count; ++i) {
    const std::u16string& line = lines[i];
    if (IsAscii(line))
      NarrowAscii(line, out);
    else if (utf8)
      Utf16ToUtf8(line, out);
    else
      platform::Utf16ToAnsi(line, out);
    out += "\r\n";
  }
}

bool WriteTextLines(const std::u16string& path, const std::u16string* lines, std::size_t count,
                    bool utf8) {
  std::string out;
  EncodeLines(lines, count, utf8, out);
  return platform::ReplaceFileBytes(path, out);
}
