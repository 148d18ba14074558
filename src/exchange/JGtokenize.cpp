// The field splitter: one pass over the line, writing into the reused scratch buffer.
#include "exchange/JGtokenize.h"

template <class Unit>
void TLineFields::SplitUnits(const Unit* line, std::size_t n) {
  // No field is ever longer than the line, so one resize up front lets the loops write through a
  // raw pointer. The buffer is grown here, never shrunk.
  if (buf_.size() < n) buf_.resize(n);
  char16_t* const out = buf_.data();
  std::size_t w = 0;
  std::size_t field = 0;
  start_[0] = 0;

  std::size_t i = 0;
  bool freeText = false;
  while (i < n && !freeText) {
    const char16_t c = static_cast<char16_t>(line[i++]);
    // Above the quote and not an equals sign: an ordinary character, by far the most common case.
    if (c > u'"' && c != u'=') {
      out[w++] = c;
    } else if (c == u' ' || c == u'\t') {
      if (w == start_[field]) continue;
      if (field + 1 == jww::kMaxFields) {
        i = n;  // the rest of the line belongs to no field
        break;
      }
      start_[++field] = w;
    } else if (c == u'"') {
      freeText = true;
    } else if (c >= 0x20) {  // '!' or '='
      out[w++] = c;
      freeText = c == u'=';
    }
  }
  for (; i < n; ++i) {
    const char16_t c = static_cast<char16_t>(line[i]);
    out[w] = c;  // kept unless it is a control character; the next unit overwrites a dropped one
    w += c >= 0x20;
  }

  count_ = field + 1;
  start_[count_] = w;
}

void TLineFields::Split(std::u16string_view line) {
  SplitUnits(line.data(), line.size());
}

void TLineFields::Split(std::string_view asciiLine) {
  SplitUnits(reinterpret_cast<const unsigned char*>(asciiLine.data()), asciiLine.size());
}
