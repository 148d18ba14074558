// The field splitter: one pass over the line, writing into the reused scratch buffer.
#include "exchange/JGtokenize.h"

void TLineFields::Split(std::u16string_view line) {
  // No field is ever longer than the line, so one resize up front lets the loops write through a
  // raw pointer. The buffer is grown here, never shrunk.
  const std::size_t n = line.size();
  if (buf_.size() < n) buf_.resize(n);
  char16_t* const out = buf_.data();
  std::size_t w = 0;
  std::size_t field = 0;
  start_[0] = 0;

  std::size_t i = 0;
  bool freeText = false;
  while (i < n && !freeText) {
    const char16_t c = line[i++];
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
    const char16_t c = line[i];
    out[w] = c;  // kept unless it is a control character; the next unit overwrites a dropped one
    w += c >= 0x20;
  }

  count_ = field + 1;
  start_[count_] = w;
}
