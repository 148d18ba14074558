// UTF-8 <-> UTF-16 conversion shared by every operating system (the system services build on it),
// so that text files, paths and arguments decode the same way everywhere. Pure functions: no
// locale, no allocation beyond the growth of the output string, no exceptions.
#pragma once

#include <string>
#include <string_view>

// Appends the UTF-16 form of the UTF-8 `bytes` to `out`. Overlong forms, encoded surrogates, values
// above U+10FFFF and truncated or stray bytes are not decoded: each maximal ill-formed subsequence
// becomes one U+FFFD (the replacement practice of the Unicode standard), and decoding goes on with
// the next byte. NUL bytes are decoded like any other character.
void Utf8ToUtf16(std::string_view bytes, std::u16string& out);

// Appends the UTF-8 form of `text` to `out`. A surrogate pair becomes one four-byte character; a
// lone surrogate becomes U+FFFD (EF BF BD), so the output is always well-formed UTF-8.
void Utf16ToUtf8(std::u16string_view text, std::string& out);
