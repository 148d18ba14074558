// Text files as the exchange format and the window-position file use them: the encoding chosen by
// a byte-order mark (UTF-8, UTF-16 LE/BE) or else the system ANSI code page; lines ending at
// CR LF, CR or LF; written back with CR LF after every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/Files.h"

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Decodes a whole file image into `text` (replacing its content). A byte-order mark selects its
// encoding and is dropped; otherwise the ANSI code page (platform::AnsiToUtf16). Undecodable bytes
// become U+FFFD and the rest is read: a damaged file never gives an empty text. In UTF-8 each
// maximal ill-formed sequence becomes one U+FFFD; UTF-16 code units are kept as they are, lone
// surrogates included, and an odd last byte becomes U+FFFD. A NUL character ends the text; the
// result is false when anything but further NULs follows it (the file was damaged: a writer's
// padding leaves only NULs at the end) and when the NUL is the first character (nothing but NULs
// after any mark: what a crash leaves of a file whose data never reached the disk), true
// otherwise. Bytes without a NUL (an empty image too) give true.
bool DecodeText(std::string_view bytes, std::u16string& text, TextEncoding& encoding);

// The text of a file image still in its bytes, for readers that decode it line by line: true when
// the image is UTF-8 with a byte-order mark or in the ANSI code page, with `body` the bytes that
// DecodeText decodes (after the mark, up to a NUL), `encoding` as DecodeText sets it and `whole`
// what DecodeText returns (false when anything but NULs follows a NUL or a NUL comes first); false
// for UTF-16, which
// only DecodeText reads. Lines split from `body` at CR and LF bytes and decoded
// with DecodeLine give the lines of DecodeText's text: no character of these encodings has a CR
// or LF byte inside it.
bool TextBytes(std::string_view image, std::string_view& body, TextEncoding& encoding, bool& whole);
// Appends the decoding of one line's bytes (no CR or LF among them) in `encoding` (Ansi or Utf8)
// to `out`, as DecodeText decodes them within a whole text. ASCII is widened here; only bytes of
// other characters reach the code page converter, which only the main thread may use: IsAscii
// tells a caller on another thread whether the line needs it.
void DecodeLine(std::string_view bytes, TextEncoding encoding, std::u16string& out);
// No byte of `bytes` is 0x80 or above.
bool IsAsciiBytes(std::string_view bytes);

// Reads and decodes a file. Missing: no such file; Failed: it exists but could not be read (text
// is then empty). A NUL in the middle only ends the text here (see DecodeText).
platform::ReadResult ReadTextFile(const std::u16string& path, std::u16string& text,
                                  TextEncoding& encoding);

// Encodes `count` lines with CR LF after each into `out` (replacing its content): UTF-8 with a
// byte-order mark when `utf8`, else the ANSI code page without one (platform::Utf16ToAnsi). A lone
// surrogate cannot be written in UTF-8 and becomes U+FFFD, so the file stays well-formed.
void EncodeLines(const std::u16string* lines, std::size_t count, bool utf8, std::string& out);

// EncodeLines, then put a file with these bytes at `path`, replacing what is there whole
// (platform::ReplaceFileBytes); false when writing failed, and then `path` is as it was.
bool WriteTextLines(const std::u16string& path, const std::u16string* lines, std::size_t count,
                    bool utf8);

// Calls f(line) for every line of `text`, split at CR LF, lone CR and lone LF; a break at the very
// end adds no empty line. The views point into `text`.
template <class F>
void ForEachLine(std::u16string_view text, F&& f) {
  std::size_t start = 0;
  const std::size_t n = text.size();
  while (start < n) {
    std::size_t end = start;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    f(text.substr(start, end - start));
    if (end < n && text[end] == u'\r') {
      ++end;
      if (end < n && text[end] == u'\n') ++end;
    } else if (end < n) {
      ++end;
    }
    start = end;
  }
}
