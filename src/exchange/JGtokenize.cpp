// The field splitter: one pass over the line, writing into the reused scratch buffer.
#include "exchange/JGtokenize.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Units the scratch buffer holds beyond the line's length: the fast split below stores 16 units
// at a time, the last of them possibly past the line's end.
constexpr std::size_t kSlack = 16;

#if defined(__SSE2__)
// Bit k set for each of the 16 bytes at p that is a control character (a tab among them), a quote,
// an equals sign or at or above 0x80: the bytes the blank-only split below does not handle.
inline unsigned SpecialBytes(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i special = _mm_or_si128(
      _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),  // signed: 0x80 and above too
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}
#endif

inline bool IsSpecial(unsigned char c) {
  return c < 0x20 || c >= 0x80 || c == '"' || c == '=';
}

// Whether the line holds only the characters from 0x20 to 0x7F other than quotes and equals
// signs: then blanks alone separate fields and every other byte is kept.
bool OnlyBlanksSeparate(const unsigned char* line, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16)
    if (SpecialBytes(line + i) != 0) return false;
#endif
  for (; i < n; ++i)
    if (IsSpecial(line[i])) return false;
  return true;
}

}  // namespace

template <class Unit>
void TLineFields::SplitUnits(const Unit* line, std::size_t n) {
  // No field is ever longer than the line, so one resize up front lets the loops write through a
  // raw pointer. The buffer is grown here, never shrunk.
  if (buf_.size() < n + kSlack) buf_.resize(n + kSlack);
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

// A line of printable ASCII without quotes or equals signs, nearly every line of a drawing, splits
// as the loop above splits it: runs of blanks end fields, a blank after a field opens the next
// one, and the bytes between are the fields. The fields are found and widened 16 bytes at a time.
void TLineFields::SplitBlankSeparated(const unsigned char* line, std::size_t n) {
  if (buf_.size() < n + kSlack) buf_.resize(n + kSlack);
  char16_t* const out = buf_.data();
  std::size_t w = 0, field = 0, i = 0;
  start_[0] = 0;
  for (;;) {
    while (i < n && line[i] == ' ') ++i;
    if (i == n) break;
      // A field from i to the next blank.
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), blank = _mm_set1_epi8(' ');
    for (;;) {
      if (i + 16 > n) {
        while (i < n && line[i] != ' ') out[w++] = line[i++];
        break;
      }
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w + 8), _mm_unpackhi_epi8(v, zero));
      const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
      if (blanks != 0) {
        const auto length = static_cast<std::size_t>(__builtin_ctz(blanks));
        i += length;
        w += length;
        break;
      }
      i += 16;
      w += 16;
    }
#else
    while (i < n && line[i] != ' ') out[w++] = line[i++];
#endif
    if (i == n) break;
    if (field + 1 == jww::kMaxFields) break;  // the rest of the line belongs to no field
    start_[++field] = w;
    ++i;
  }
  count_ = field + 1;
  start_[count_] = w;
}

void TLineFields::Split(std::u16string_view line) {
  SplitUnits(line.data(), line.size());
}

void TLineFields::Split(std::string_view asciiLine) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(asciiLine.data());
  if (OnlyBlanksSeparate(bytes, asciiLine.size()))
    SplitBlankSeparated(bytes, asciiLine.size());
  else
    SplitUnits(bytes, asciiLine.size());
}
