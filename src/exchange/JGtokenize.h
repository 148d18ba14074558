// The field splitter of the exchange-file reader.
//
// A line is walked one UTF-16 code unit at a time in syntax mode: blanks and tabs separate fields
// (runs of them and leading ones make no empty field), a quote switches to free-text mode and is
// dropped, an equals sign is kept and switches to free-text mode. In free-text mode every further
// unit of the line goes into the current field, blanks, quotes and equals signs included. In both
// modes units below U+0020 other than a separating blank or tab are dropped. Everything else is
// kept as it stands: the half-width katakana U+FF61..U+FF9F (names and texts keep them),
// surrogate pairs, and lone surrogates, which pass through unchanged.
//
// A blank after the last field opens a further, empty field that counts. At most jww::kMaxFields
// fields are made: once field 400 is complete, a blank after it opens nothing and every later
// unit of the line is dropped, so the count stays 400 and nothing is stored beyond the list.
//
// The fields are written end to end into a caller-owned scratch buffer that only ever grows, so a
// reader that reuses one buffer for every line allocates nothing per line, field or character.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "exchange/JwwFormat.h"
#include "util/MyFunc.h"

// A split line as the reader's handlers see it: the field texts and, when whoever split the line
// converted them ahead (on a worker thread), each field's value as TextToFloat gives it.
class TFieldsView {
 public:
  // Field i is text[starts[i], starts[i+1]); `reals` holds count values or is null.
  TFieldsView(const char16_t* text, const std::size_t* starts, std::size_t count,
              const double* reals)
      : text_(text), starts_(starts), count_(count), reals_(reals) {}
  std::size_t Count() const { return count_; }
  // "" for i >= Count().
  std::u16string_view operator[](std::size_t i) const {
    if (i >= count_) return {};
    return std::u16string_view(text_ + starts_[i], starts_[i + 1] - starts_[i]);
  }
  // TextToFloat of field i (0 for i >= Count()).
  double Real(std::size_t i) const {
    if (i >= count_) return 0.0;
    return reals_ ? reals_[i] : TextToFloat((*this)[i]);
  }

 private:
  const char16_t* text_;
  const std::size_t* starts_;
  std::size_t count_;
  const double* reals_;
};

class TLineFields {
 public:
  // The fields live in `scratch`, which must outlive this object; Split overwrites it.
  explicit TLineFields(std::u16string& scratch) : buf_(scratch) { start_[0] = start_[1] = 0; }

  // Splits `line`; the previous fields are gone. Never fails, for any content or length.
  void Split(std::u16string_view line);
  // The same for a line of ASCII bytes, each byte the code unit of its value: a reader that
  // holds the line still encoded splits it without widening it first.
  void Split(std::string_view asciiLine);

  // The field count: the number of the last field plus one (1 for an empty line).
  std::size_t Count() const { return count_; }
  // Field i as a view into the scratch buffer, valid until the next Split; "" for i >= Count().
  std::u16string_view operator[](std::size_t i) const {
    if (i >= count_ || i >= jww::kMaxFields) return {};
    return std::u16string_view(buf_.data() + start_[i], start_[i + 1] - start_[i]);
  }
  // The fields as a view, valid until the next Split; `reals` as TFieldsView takes it.
  TFieldsView View(const double* reals = nullptr) const {
    return TFieldsView(buf_.data(), start_.data(), count_, reals);
  }
  // Field i's start in the scratch buffer (i <= Count()).
  std::size_t Start(std::size_t i) const { return start_[i]; }

 private:
  template <class Unit>
  void SplitUnits(const Unit* line, std::size_t n);
  void SplitBlankSeparated(const unsigned char* line, std::size_t n);

  std::u16string& buf_;
  std::size_t count_ = 1;
  // Field i is [start_[i], start_[i+1]); only entries 0 to count_ are set, and the array is left
  // uninitialised on purpose: one splitter is made per line, and zeroing it would cost more than
  // splitting a short line.
  std::array<std::size_t, jww::kMaxFields + 1> start_;
};
