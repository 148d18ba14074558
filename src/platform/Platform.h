// The platform layer: the few operating-system services t418 needs, behind one narrow interface.
//
// Platform_win32.cpp implements it with the Win32 API for the real tool; Platform_posix.cpp
// implements it for Linux, where the main window is a headless stand-in that keeps the same state.
// CMake picks the file. Nothing outside src/platform includes an operating-system header.
//
// Paths and texts are UTF-16. No function throws; failures are reported by the results below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace platform {

// --- process -------------------------------------------------------------------------------------

// Records the process arguments (POSIX main passes argc/argv; on Windows they are taken from the
// system and these may be null) and, on Windows, turns off the system's error dialogs (critical
// errors, crashes, files that cannot be opened), which would hold the host waiting. Call once at
// start, before the functions below.
void InitProcess(int argc, char** argv);
// Full path of the running executable.
std::u16string ExecutablePath();
// The command-line arguments after the program name (Windows: split from the system's command
// line; Linux: the argv bytes as UTF-8, like paths, with U+FFFD for bytes that are not).
std::vector<std::u16string> CommandLineArguments();
// The user's decimal separator from the regional settings in force at start (Linux: LC_NUMERIC of
// the environment); '.' when there is none or it is not a single code unit.
char16_t UserDecimalSeparator();
// Makes sure x87 arithmetic runs with the 64-bit mantissa; true when it does afterwards.
bool EnsureExtendedPrecision();

// --- files: platform/Files.h ---------------------------------------------------------------------

// --- the system ANSI code page -------------------------------------------------------------------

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

// --- how the POSIX layer reads the user's locale
// ---------------------------------------------------- Only Linux has locale names; tests call
// these with fixed names. Not defined on Windows.

// The ANSI code page that a Windows compatibility layer gives a locale name such as "ja_JP.UTF-8",
// "zh_TW.Big5", "sr_RS@latin" or "de": chosen by language (and, for Chinese and Serbian, by
// territory or script): ja 932; zh_CN/zh_SG/zh 936; zh_TW/zh_HK/zh_MO 950; ko 949; th 874; vi
// 1258; Central European languages 1250; Cyrillic ones 1251; el 1253; tr/az/uz 1254; he/yi 1255;
// ar/fa/ur 1256; lt/lv/et 1257; any other language 1252. "C", "POSIX" and the empty name give 932,
// the code page of the host's drawings. The encoding part of the name does not matter.
int CodePageForLocale(std::string_view name);

// The locale name in force for character types: the first non-empty of LC_ALL, LC_CTYPE and LANG,
// or empty.
std::string_view CtypeLocaleName();

// The decimal separator of the numeric conventions of `localeName` ("" is the environment's):
// '.' when the locale is unknown or its separator is not a single UTF-16 code unit. Leaves
// LC_NUMERIC set to "C".
char16_t DecimalSeparatorOfLocale(const char* localeName);

// --- keyboard ------------------------------------------------------------------------------------

// The Escape key is down at this moment (Windows: GetAsyncKeyState; Linux: the X server's keymap
// when a display is reachable, else never).
bool EscapeKeyDown();

// --- the main window -----------------------------------------------------------------------------

enum class ControlKind { Panel, Label, Button };

struct ControlSpec {
  ControlKind kind = ControlKind::Panel;
  std::u16string name;  // "Panel1", "Button1", ...
  int parent = -1;      // index in FormSpec::controls of the panel holding it
  int left = 0, top = 0, width = 0, height = 0;  // pixels, in the parent's client area
  std::u16string caption;                        // "&" marks the access key of a button
  std::uint32_t colour = 0;                      // panels: packed RGB background
  bool centred = false;                          // labels: centred text
  bool defaultButton = false;                    // Enter presses it
  bool cancelButton = false;                     // Escape presses it
};

struct FormSpec {
  std::u16string caption;
  int clientWidth = 0, clientHeight = 0;
  std::uint32_t colour = 0;  // packed RGB: red + green*256 + blue*65536
  std::u16string fontName;
  int fontHeight = 0;                 // character height in pixels
  std::vector<ControlSpec> controls;  // in tab order
};

// What the window calls back; all on the one GUI thread.
class FormHandler {
 public:
  virtual void FormShow() = 0;   // once, when the window is first shown
  virtual void FormClose() = 0;  // when the window closes
  virtual void ControlClick(int controlIndex) = 0;

 protected:
  ~FormHandler() = default;
};

// The application's main window: single fixed border, system menu and minimize box, not resizable,
// 96-dpi layout, its own task-bar button. Left/Top are the outer top-left corner of the restored
// (normal) position in screen coordinates, also while minimized.
class Window {
 public:
  Window(const FormSpec& layout, FormHandler& handler);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetMinimized();
  bool Minimized() const;
  int Left() const;
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);
  std::u16string Caption() const;
  void SetControlCaption(int controlIndex, std::u16string_view caption);
  std::u16string ControlCaption(int controlIndex) const;
  // Closes the window: FormClose runs, then the window is destroyed and Run returns.
  void Close();
  bool Closed() const;
  // The operating system's handle of the window (Windows: its HWND), for platform tests; null for
  // the headless window and once the window is destroyed.
  void* NativeHandle() const;

  struct Impl;

 private:
  friend int RunApplication(Window& main);
  std::unique_ptr<Impl> impl_;
};

// The application object: title and message loop.
int RunApplication(Window& main);
void SetApplicationTitle(std::u16string_view title);
std::u16string ApplicationTitle();
// Shows `main` (its FormShow runs once) and processes its messages until it is closed; returns the
// exit code. The headless implementation runs FormShow and returns once the window was closed.

}  // namespace platform
