// The output buffer of the store: the lines of the answer as bytes, not one string per line.
//
// Every line is kept in the form the file will most likely need: UTF-8, a lone surrogate in the
// three-byte form of its code point (so the line reads back exactly as it was given), and CR LF
// after it. Lines lie end to end in blocks of at least 128 KiB, a line never split across two, so
// a drawing of a million entities costs its bytes plus one offset per line, and writing the
// answer out is one pass over the blocks (mostly copied as they stand: see Write).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TJwwLines {
 public:
  TJwwLines() = default;
  TJwwLines(const TJwwLines&) = delete;
  TJwwLines& operator=(const TJwwLines&) = delete;
  TJwwLines(TJwwLines&&) = default;
  TJwwLines& operator=(TJwwLines&&) = default;

  // Number of lines held.
  std::size_t size() const { return lines_; }
  bool empty() const { return lines_ == 0; }
  // Appends one line (without line break).
  void push_back(std::u16string_view line);
  // Appends the line made of `keyword`, the `count` values (FloatToText) separated by single
  // blanks (the first right after the keyword), then `code` (IntToText) after a blank when given,
  // then a blank, a quote and `text` when given. Only the values are kept: their digits are made
  // when the line is read back or written, then on worker threads. A keyword that is not ASCII
  // makes the line at once.
  void push_numbers(std::u16string_view keyword, const double* values, std::size_t count,
                    const std::int32_t* code, const std::u16string_view* text);
  // Line i (i < size()) as it was appended.
  std::u16string operator[](std::size_t i) const;
  // Appends the lines of `other` after these, taking over its blocks (no line is copied); `other`
  // is left empty.
  void Append(TJwwLines&& other);
  // Keeps the first `count` lines (no effect when there are no more).
  void truncate(std::size_t count);
  // Drops every line and gives the memory back.
  void clear();

  // Hands the file image of the first `count` lines (at most size()) to `sink`, in order, as a
  // sequence of pieces: with `utf8`, the byte-order mark and then the lines in UTF-8, a lone
  // surrogate written as U+FFFD; otherwise the lines in the ANSI code page
  // (platform::Utf16ToAnsi). CR LF follows every line. Stops and gives false as soon as the sink
  // does. Blocks that need no conversion (ASCII, or UTF-8 without a lone surrogate) are handed
  // over as they stand.
  bool Write(std::size_t count, bool utf8, const std::function<bool(std::string_view)>& sink) const;

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0, capacity = 0;
    std::size_t firstLine = 0;   // number of the block's first line
    bool ascii = true;           // every byte below 0x80
    bool loneSurrogate = false;  // holds the three-byte form of a lone surrogate
    bool records = false;        // holds lines kept as values (push_numbers)
    // Per line: the end of its CR LF within the block (a block never reaches 4 GiB).
    std::vector<std::uint32_t> ends;
  };
  Block& Room(std::size_t bytes);
  std::size_t BlockOf(std::size_t line) const;
  static std::size_t Begin(const Block& b, std::size_t line) {
    return line == b.firstLine ? 0 : b.ends[line - 1 - b.firstLine];
  }
  static std::size_t End(const Block& b, std::size_t line) { return b.ends[line - b.firstLine]; }
  // One past the block's last line.
  static std::size_t LineEnd(const Block& b) { return b.firstLine + b.ends.size(); }
  // The lines [first, last) of a block with their values written out at `out` (room for three
  // times the block's bytes), CR LF after each; `lineEnds` gets the end of each line's CR LF. True
  // when all of it is ASCII.
  bool Format(const Block& b, std::size_t last, char* out,
              std::vector<std::size_t>& lineEnds) const;

  std::vector<Block> blocks_;
  std::size_t lines_ = 0;
};
