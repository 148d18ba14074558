// The byte form of the output buffer.
#include "exchange/JwwLines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/system/CodePage.h"
#include "util/MyFunc.h"
#include "util/Parallel.h"

namespace {

// Blocks formatted ahead of the one being written, two more than this at most: the calling thread
// writes them out in order no faster than this many threads format them, and more ahead would
// only hold more of the answer in memory.
constexpr unsigned kAheadBlocks = 4;
// The fewest blocks formatted on worker threads.
constexpr std::size_t kThreadBlocks = 8;
// The longest line a block takes, so that every offset in a block fits 32 bits.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 31;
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
      out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3Fu)));
      p += 2;
    } else if (b < 0xF0) {
      out.push_back(
          static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu)));
      p += 3;
    } else {
      const char32_t cp =
          ((b & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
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

// A line kept as values: kRecord, the keyword's length and bytes, the number of values, the flags,
// the values, the code when kHasCode, and the text's bytes (as EncodeLine writes them) to the end
// of the record when kHasText. No line of text begins with 0xFF, which UTF-8 never holds.
constexpr unsigned char kRecord = 0xFF;
constexpr unsigned char kHasCode = 1, kHasText = 2;
// The most a record holds; longer lines are made at once.
constexpr std::size_t kMaxKeyword = 15, kMaxValues = 16;

bool IsRecord(const char* data, std::size_t begin, std::size_t end) {
  return begin < end && static_cast<unsigned char>(data[begin]) == kRecord;
}

// The room the lines of records of `bytes` bytes in all may take, three bytes for each: a value of
// 8 bytes becomes at most 23 (a blank and 22), the code of 4 at most 12, the head of 4 the CR LF
// with the blank and quote before the text, the keyword and the text stay as they are; what a
// number writes past its text (within kFloatTextMax) stays within what the rest leaves.
std::size_t FormattedRoom(std::size_t bytes) {
  return 3 * bytes;
}

// Writes the line of a record at `out` (within FormattedRoom(size)), CR LF after it; returns the
// end.
char* FormatRecord(const char* rec, std::size_t size, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(rec);
  std::size_t k = 1;
  const std::size_t keywordLength = p[k++];
  const char* const keyword = rec + k;
  k += keywordLength;
  const std::size_t count = p[k++];
  const unsigned flags = p[k++];
  std::memcpy(out, keyword, keywordLength);
  char* d = out + keywordLength;
  for (std::size_t i = 0; i < count; ++i, k += sizeof(double)) {
    double v;
    std::memcpy(&v, rec + k, sizeof v);
    if (i > 0) *d++ = ' ';
    d += FloatToChars(v, d);
  }
  if (flags & kHasCode) {
    std::int32_t code;
    std::memcpy(&code, rec + k, sizeof code);
    k += sizeof code;
    if (count > 0) *d++ = ' ';
    d += IntToChars(code, d);
  }
  if (flags & kHasText) {
    *d++ = ' ';
    *d++ = '"';
    std::memcpy(d, rec + k, size - k);
    d += size - k;
  }
  *d++ = '\r';
  *d++ = '\n';
  return d;
}

}  // namespace

// Lines lie end to end in a block, each as its bytes with CR LF after them, or as a record (see
// kRecord) without them.
struct TJwwLines::Block {
  std::unique_ptr<char[]> data;
  std::size_t size = 0, capacity = 0;
  std::size_t firstLine = 0;   // number of the block's first line
  bool ascii = true;           // every byte below 0x80
  bool loneSurrogate = false;  // holds the three-byte form of a lone surrogate
  bool records = false;        // holds lines kept as values (push_numbers)
  // Per line: the end of its CR LF (or of its record) within the block (a block never reaches
  // 4 GiB).
  std::vector<std::uint32_t> ends;
};

std::size_t TJwwLines::Begin(const Block& b, std::size_t line) {
  return line == b.firstLine ? 0 : b.ends[line - 1 - b.firstLine];
}
std::size_t TJwwLines::End(const Block& b, std::size_t line) {
  return b.ends[line - b.firstLine];
}
std::size_t TJwwLines::LineEnd(const Block& b) {
  return b.firstLine + b.ends.size();
}

TJwwLines::TJwwLines() = default;
TJwwLines::~TJwwLines() = default;
TJwwLines::TJwwLines(TJwwLines&&) noexcept = default;
TJwwLines& TJwwLines::operator=(TJwwLines&&) noexcept = default;

TJwwLines::Block& TJwwLines::Room(std::size_t bytes) {
  // Offsets within a block are kept in 32 bits; no line of text comes near.
  if (bytes > kMaxLineBytes) throw std::length_error("a line too long for the output buffer");
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes) {
    Block b;
    // OutputBlockBytes: small enough that the blocks formatted ahead on every thread stay a small
    // part of the answer.
    b.capacity = std::max(OutputBlockBytes(), bytes);
    b.data = std::make_unique_for_overwrite<char[]>(b.capacity);
    b.firstLine = lines_;
    // Room for as many line ends as the last block took (a few more), or for lines of 32 bytes in
    // the first: the offsets then never grow step by step, each step an allocation, which on
    // worker threads that share one heap (Windows) makes them wait for each other.
    const std::size_t last = blocks_.empty() ? 0 : blocks_.back().ends.size();
    b.ends.reserve(last ? last + last / 8 : b.capacity / 32);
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
  b.ends.push_back(static_cast<std::uint32_t>(b.size));
  ++lines_;
}

void TJwwLines::push_numbers(std::u16string_view keyword, const double* values, std::size_t count,
                             const std::int32_t* code, const std::u16string_view* text) {
  char16_t all = 0;
  for (char16_t c : keyword) all |= c;
  if (all >= 0x80 || keyword.size() > kMaxKeyword || count > kMaxValues) {
    // Made at once, as the record could not hold it.
    std::u16string line(keyword);
    char16_t buf[kFloatTextMax];
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) line += u' ';
      line.append(buf, FloatToChars(values[i], buf));
    }
    if (code) {
      if (count > 0) line += u' ';
      line.append(buf, IntToChars(*code, buf));
    }
    if (text) {
      line += u" \"";
      line += *text;
    }
    return push_back(line);
  }
  const std::size_t textUnits = text ? text->size() : 0;
  Block& b = Room(4 + keyword.size() + count * sizeof(double) + sizeof(std::int32_t) +
                  textUnits * kMaxBytesPerUnit);
  char* const start = b.data.get() + b.size;
  char* p = start;
  *p++ = static_cast<char>(kRecord);
  *p++ = static_cast<char>(keyword.size());
  for (char16_t c : keyword) *p++ = static_cast<char>(c);
  *p++ = static_cast<char>(count);
  *p++ = static_cast<char>((code ? kHasCode : 0) | (text ? kHasText : 0));
  if (count > 0) std::memcpy(p, values, count * sizeof(double));  // `values` may be null then
  p += count * sizeof(double);
  if (code) {
    std::memcpy(p, code, sizeof *code);
    p += sizeof *code;
  }
  if (text) {
    char* const t = p;
    p = EncodeLine(*text, p, b.loneSurrogate);
    if (!IsAsciiBytes(std::string_view(t, static_cast<std::size_t>(p - t)))) b.ascii = false;
  }
  b.records = true;
  b.size = static_cast<std::size_t>(p - b.data.get());
  b.ends.push_back(static_cast<std::uint32_t>(b.size));
  ++lines_;
}

bool TJwwLines::Format(const Block& b, std::size_t last, char* out,
                       std::vector<std::size_t>& lineEnds) const {
  lineEnds.clear();
  lineEnds.reserve(last - b.firstLine);
  const char* const data = b.data.get();
  char* d = out;
  for (std::size_t i = b.firstLine; i < last; ++i) {
    const std::size_t begin = Begin(b, i), end = End(b, i);
    if (IsRecord(data, begin, end)) {
      d = FormatRecord(data + begin, end - begin, d);
    } else {
      std::memcpy(d, data + begin, end - begin);
      d += end - begin;
    }
    lineEnds.push_back(static_cast<std::size_t>(d - out));
  }
  return b.ascii;  // numbers are ASCII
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
  const std::size_t end = End(b, i);
  if (IsRecord(b.data.get(), begin, end)) {
    std::string line(FormattedRoom(end - begin), '\0');
    const char* const last = FormatRecord(b.data.get() + begin, end - begin, line.data());
    DecodeLine(std::string_view(line.data(), static_cast<std::size_t>(last - 2 - line.data())), s);
  } else {
    DecodeLine(std::string_view(b.data.get() + begin, end - 2 - begin), s);
  }
  return s;
}

void TJwwLines::Append(TJwwLines&& other) {
  for (Block& b : other.blocks_) {
    b.firstLine += lines_;
    blocks_.push_back(std::move(b));
  }
  lines_ += other.lines_;
  other.clear();
}

void TJwwLines::truncate(std::size_t count) {
  if (count >= lines_) return;
  if (count == 0) return clear();
  while (blocks_.back().firstLine >= count) blocks_.pop_back();
  Block& b = blocks_.back();
  b.ends.resize(count - b.firstLine);
  b.size = b.ends.back();
  lines_ = count;
}

void TJwwLines::clear() {
  std::vector<Block>().swap(blocks_);
  lines_ = 0;
}

bool TJwwLines::Write(std::size_t count, bool utf8,
                      const std::function<bool(std::string_view)>& sink) const {
  count = std::min(count, lines_);
  if (utf8 && !sink("\xEF\xBB\xBF")) return false;
  std::size_t blocks = 0;
  bool records = false;
  for (; blocks < blocks_.size() && blocks_[blocks].firstLine < count; ++blocks)
    records = records || blocks_[blocks].records;

  // The lines of one block as the file needs them: handed over whole when no line needs a
  // conversion, else line by line into pieces.
  std::string piece;
  std::u16string text;
  auto emit = [&](const char* data, std::size_t first, std::size_t last, const auto& endOf,
                  bool direct) {
    if (direct) return sink(std::string_view(data, endOf(last - 1)));
    for (std::size_t i = first; i < last; ++i) {
      const std::size_t begin = i == first ? 0 : endOf(i - 1);
      const std::string_view line(data + begin, endOf(i) - 2 - begin);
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
      if (piece.size() >= kPieceBytes) {
        if (!sink(piece)) return false;
        piece.clear();
      }
    }
    const bool ok = piece.empty() || sink(piece);
    piece.clear();
    return ok;
  };

  struct Formatted {
    std::unique_ptr<char[]> bytes;
    std::size_t room = 0;
    std::vector<std::size_t> ends;
    bool ascii = true;
  };
  bool ok = true;
  // Threads only when there are two megabytes of values to format: below, starting them costs about
  // what they save.
  const unsigned threads = records ? WorkerCountFor(blocks, kThreadBlocks) : 1;
  OrderedPipeline<Formatted>(
      blocks, threads, std::min(threads, kAheadBlocks) + 2,
      [&](std::size_t k, Formatted& f) {
        const Block& b = blocks_[k];
        if (!b.records) return;
        // Made once for the most a block can become and kept, so that formatting never moves the
        // piece: in a process with many threads every release of a large buffer interrupts all
        // of them.
        if (f.room < FormattedRoom(b.size)) {
          f.room = FormattedRoom(b.size);
          f.bytes = std::make_unique_for_overwrite<char[]>(f.room);
        }
        f.ascii = Format(b, std::min(count, LineEnd(b)), f.bytes.get(), f.ends);
      },
      [&](std::size_t k, Formatted& f) {
        const Block& b = blocks_[k];
        const std::size_t first = b.firstLine, last = std::min(count, LineEnd(b));
        if (!ok) return;
        if (b.records) {
          const bool direct = utf8 ? !b.loneSurrogate : f.ascii;
          ok = emit(
              f.bytes.get(), first, last, [&f, first](std::size_t i) { return f.ends[i - first]; },
              direct);
          // The slot keeps its capacity for the block it is used for next.
        } else {
          const bool direct = utf8 ? !b.loneSurrogate : b.ascii;
          ok = emit(
              b.data.get(), first, last, [&b](std::size_t i) { return End(b, i); }, direct);
        }
      });
  return ok;
}
