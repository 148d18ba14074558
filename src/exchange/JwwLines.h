// The output buffer of the store: the lines of the answer as bytes, not one string per line.
//
// Lines lie end to end in blocks of at least 128 KiB, a line never split across two, so a drawing
// of a million entities costs its bytes plus one offset per line, and writing the answer out is
// one pass over the blocks (mostly copied as they stand: see Write). A line is kept in one of two
// forms:
// - as text (push_back): UTF-8, a lone surrogate in the three-byte form of its code point (so the
//   line reads back exactly as it was given), and CR LF after it;
// - as values (push_numbers), a record made into its text when it is read back or written: the
//   byte 0xFF (which no UTF-8 line begins with), the keyword's length (at most 15) and its ASCII
//   bytes, the number of values (at most 16), a flag byte (1: a code follows, 2: a text follows),
//   the values as 8-byte doubles and the code as a 4-byte integer in the machine's byte order,
//   then the text to the record's end in the form of a text line, without CR LF. A line that does
//   not fit a record is kept as text at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TJwwLines {
 public:
  TJwwLines();
  ~TJwwLines();
  TJwwLines(const TJwwLines&) = delete;
  TJwwLines& operator=(const TJwwLines&) = delete;
  TJwwLines(TJwwLines&&) noexcept;
  TJwwLines& operator=(TJwwLines&&) noexcept;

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
  struct Block;  // one block of lines (JwwLines.cpp)
  static std::size_t Begin(const Block& b, std::size_t line);
  static std::size_t End(const Block& b, std::size_t line);
  static std::size_t LineEnd(const Block& b);  // one past the block's last line
  Block& Room(std::size_t bytes);
  std::size_t BlockOf(std::size_t line) const;
  // The lines [first, last) of a block with their values written out at `out` (room for three
  // times the block's bytes), CR LF after each; `lineEnds` gets the end of each line's CR LF. True
  // when all of it is ASCII.
  bool Format(const Block& b, std::size_t last, char* out,
              std::vector<std::size_t>& lineEnds) const;

  std::vector<Block> blocks_;
  std::size_t lines_ = 0;
};
