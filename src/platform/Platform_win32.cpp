// Win32 implementation of the process, file, code page and keyboard services. The main window is
// in Window_win32.cpp. Every call uses the wide (UTF-16) API; char16_t and wchar_t have the same
// size and representation here, so texts are passed through without conversion.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "platform/Platform.h"
#include "platform/Unicode.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

namespace platform {
namespace {

const wchar_t* W(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

std::vector<std::u16string> g_args;
bool g_argsRead = false;
bool g_separatorRead = false;
char16_t g_separator = u'.';
int g_fixedCodePage = 0;

void ReadArguments() {
  if (g_argsRead) return;
  g_argsRead = true;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!argv) return;
  for (int i = 1; i < n; ++i) g_args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  LocalFree(argv);
}

void ReadDecimalSeparator() {
  if (g_separatorRead) return;
  g_separatorRead = true;
  wchar_t buf[8] = {};
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8);
  // n counts the terminating NUL.
  if (n == 2) g_separator = static_cast<char16_t>(buf[0]);
}

bool IsMissingError(DWORD e) {
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ||
         e == ERROR_INVALID_DRIVE || e == ERROR_BAD_NETPATH || e == ERROR_BAD_PATHNAME;
}

bool IsDoubleByte(UINT codePage) {
  CPINFO info;
  return GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
}

// Strict decoding of one stretch; false when any byte of it is not a valid character.
bool DecodeStrict(UINT cp, const char* p, int n, std::u16string& out) {
  const int units = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, n, nullptr, 0);
  if (units <= 0) return false;
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(units));
  MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, n, reinterpret_cast<wchar_t*>(out.data() + base),
                      units);
  return true;
}

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
bool HasSurrogatePair(std::u16string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (IsHigh(text[i]) && IsLow(text[i + 1])) return true;
  return false;
}

}  // namespace

void InitProcess(int, char**) {
  ReadArguments();
  ReadDecimalSeparator();
}

std::u16string ExecutablePath() {
  std::u16string buf(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buf.data()),
                                       static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::u16string> CommandLineArguments() {
  ReadArguments();
  return g_args;
}

char16_t UserDecimalSeparator() {
  ReadDecimalSeparator();
  return g_separator;
}

bool EnsureExtendedPrecision() {
  // The x64 runtime's _controlfp ignores the precision control, so the control word is set
  // directly: bits 8 and 9 select the mantissa, 3 the 64-bit one.
  unsigned short cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  if ((cw & 0x300) != 0x300) {
    cw = static_cast<unsigned short>(cw | 0x300);
    __asm__ volatile("fldcw %0" : : "m"(cw));
    __asm__ volatile("fnstcw %0" : "=m"(cw));
  }
  return (cw & 0x300) == 0x300;
}

bool FileExists(const std::u16string& path) {
  const DWORD attrs = GetFileAttributesW(W(path));
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // A link: the attributes above are its own; opening it reaches the target.
  HANDLE h = CreateFileW(W(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool file =
      GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return file;
}

bool RemoveFile(const std::u16string& path) {
  return DeleteFileW(W(path)) != 0;
}

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  HANDLE h = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return IsMissingError(GetLastError()) ? ReadResult::Missing : ReadResult::Failed;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0)
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      CloseHandle(h);
      bytes.clear();
      return ReadResult::Failed;
    }
    if (got == 0) break;
    bytes.append(buf, got);
  }
  CloseHandle(h);
  return ReadResult::Ok;
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    ok = WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
    done += wrote;
  }
  return CloseHandle(h) && ok;
}

int AnsiCodePage() {
  return g_fixedCodePage ? g_fixedCodePage : static_cast<int>(GetACP());
}

void SetAnsiCodePage(int codePage) {
  g_fixedCodePage = codePage;
}

void AnsiToUtf16(std::string_view bytes, std::u16string& out) {
  const UINT cp = static_cast<UINT>(AnsiCodePage());
  if (cp == CP_UTF8) {
    Utf8ToUtf16(bytes, out);
    return;
  }
  if (bytes.empty()) return;
  const char* p = bytes.data();
  const int n = static_cast<int>(bytes.size());
  if (!IsDoubleByte(cp)) {
    // Single-byte code pages map every byte.
    const int units = MultiByteToWideChar(cp, 0, p, n, nullptr, 0);
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(units));
    MultiByteToWideChar(cp, 0, p, n, reinterpret_cast<wchar_t*>(out.data() + base), units);
    return;
  }
  if (DecodeStrict(cp, p, n, out)) return;
  // Character by character: a byte that starts no valid character becomes U+FFFD alone, so the
  // byte after a broken lead byte is decoded on its own.
  for (int i = 0; i < n;) {
    const bool lead = IsDBCSLeadByteEx(cp, static_cast<BYTE>(p[i])) && i + 1 < n;
    if (lead && DecodeStrict(cp, p + i, 2, out)) {
      i += 2;
    } else {
      if (!DecodeStrict(cp, p + i, 1, out)) out.push_back(0xFFFD);
      i += 1;
    }
  }
}

void Utf16ToAnsi(std::u16string_view text, std::string& out) {
  const UINT cp = static_cast<UINT>(AnsiCodePage());
  if (cp == CP_UTF8) {
    Utf16ToUtf8(text, out);
    return;
  }
  if (text.empty()) return;
  // A character outside the BMP is one character: no ANSI code page has it, and it becomes one
  // '?' (the conversion alone would give one per code unit).
  std::u16string folded;
  if (HasSurrogatePair(text)) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool pair = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]);
      folded.push_back(pair ? u'?' : text[i]);
      if (pair) ++i;
    }
    text = folded;
  }
  // No best-fit mapping: a character the code page lacks becomes '?', never a look-alike.
  const auto* w = reinterpret_cast<const wchar_t*>(text.data());
  const int n = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w, n, nullptr, 0, nullptr, nullptr);
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(size));
  WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w, n, out.data() + base, size, nullptr, nullptr);
}

bool EscapeKeyDown() {
  return (static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000) != 0;
}

}  // namespace platform
