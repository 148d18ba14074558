// The converters write through a raw pointer into a buffer sized for the worst case and trim it
// afterwards: they run over every byte of a large drawing, and push_back per unit costs a capacity
// check per character.
#include "unicode/Unicode.h"

#include <cstdint>

void Utf8ToUtf16(std::string_view bytes, std::u16string& out) {
  const std::size_t base = out.size();
  // Every byte gives at most one code unit (four bytes give two).
  out.resize(base + bytes.size());
  char16_t* dst = out.data() + base;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    const unsigned char b0 = *p;
    if (b0 < 0x80) {
      *dst++ = b0;
      ++p;
      continue;
    }
    // Length and the allowed range of the second byte (which excludes overlong forms, surrogates
    // and values past U+10FFFF); the remaining bytes are 80..BF.
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    std::uint32_t c = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      c = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      c = b0 & 0x0Fu;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      c = b0 & 0x07u;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      *dst++ = 0xFFFD;
      ++p;
      continue;
    }
    const unsigned char* q = p + 1;
    int got = 1;
    bool ok = true;
    for (; got < len; ++got, ++q) {
      if (q >= end) {
        ok = false;
        break;
      }
      const unsigned char b = *q;
      const unsigned char min = got == 1 ? lo : 0x80, max = got == 1 ? hi : 0xBF;
      if (b < min || b > max) {
        ok = false;
        break;
      }
      c = (c << 6) | (b & 0x3Fu);
    }
    if (!ok) {
      // The lead byte and the continuation bytes accepted so far form one maximal subpart.
      *dst++ = 0xFFFD;
      p = q;
      continue;
    }
    p = q;
    if (c >= 0x10000) {
      c -= 0x10000;
      *dst++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *dst++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *dst++ = static_cast<char16_t>(c);
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

void Utf16ToUtf8(std::u16string_view text, std::string& out) {
  const std::size_t base = out.size();
  // Three bytes per unit is the worst case (a pair of two units gives four bytes).
  out.resize(base + text.size() * 3);
  char* dst = out.data() + base;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = text[i];
    if (c < 0x80) {
      *dst++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    if (c < 0x800) {
      *dst++ = static_cast<char>(0xC0 | (c >> 6));
      *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *dst++ = static_cast<char>(0xE0 | (c >> 12));
      *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *dst++ = static_cast<char>(0xF0 | (c >> 18));
      *dst++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
}
