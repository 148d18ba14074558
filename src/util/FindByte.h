// The byte search of the reader's hot paths.
//
// FindByte is std::memchr where the C library's is fast (glibc's reads whole vectors), and a loop
// over 16 bytes at a time on Windows, whose C runtime, like wine's, compares one byte at a time:
// there the search for a NUL in a large file took longer than reading it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(_WIN32) && defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first byte equal to c in [p, p + n), or null.
inline const char* FindByte(const char* p, std::size_t n, char c) {
#if defined(_WIN32) && defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; n >= 16; p += 16, n -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)); hits != 0)
      return p + std::countr_zero(static_cast<unsigned>(hits));
  }
  for (; n > 0; ++p, --n)
    if (*p == c) return p;
  return nullptr;
#else
  return static_cast<const char*>(std::memchr(p, c, n));
#endif
}
