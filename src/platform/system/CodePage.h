// The system ANSI code page and the conversions of text to and from it.
//
// CodePage_posix.cpp and CodePage_win32.cpp implement it; CMake picks the file. No function throws.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The code page of the system (Windows: GetACP; Linux: chosen from the locale as Windows
// compatibility layers do, 932 for C/POSIX or none), unless a test fixed one.
int AnsiCodePage();
// Fixes the code page used by the two conversions below (tests); 0 returns to the system's.
void SetAnsiCodePage(int codePage);
// Appends the UTF-16 decoding of `bytes` to `out`. Single-byte code pages map every byte (the
// unassigned ones as Windows does), so any bytes round-trip. In a double-byte code page a byte
// that starts no valid character becomes U+FFFD on its own and decoding resumes at the next byte,
// so a broken lead byte never takes the character after it. Code page 65001 is UTF-8. Linux gives
// the text that Windows gives, user-defined cells (private use area) included. Never fails.
void AnsiToUtf16(std::string_view bytes, std::u16string& out);
// Appends the encoding of `text` in the ANSI code page to `out`, without best-fit look-alikes: a
// character the code page lacks becomes '?', a surrogate pair one '?'. Every character that
// AnsiToUtf16 gives, U+FFFD excepted, is written as a sequence that decodes to it again.
void Utf16ToAnsi(std::u16string_view text, std::string& out);

}  // namespace platform
