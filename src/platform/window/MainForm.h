// The application's main window and its message loop: the one piece of the platform that needs
// a window system. Only the run frame uses it; the exchange library never does.
//
// MainForm_win32.cpp implements it with the Win32 API for the real tool; MainForm_posix.cpp
// implements it for Linux, where the main window is a headless stand-in that keeps the same state.
// CMake picks the file. Texts are UTF-16; no function throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ControlKind { Panel, Label, Button };

struct ControlLayout {
  ControlKind kind = ControlKind::Panel;
  std::u16string name;  // "Panel1", "Button1", ...
  int parent = -1;      // index in FormLayout::controls of the panel holding it
  int left = 0, top = 0, width = 0, height = 0;  // pixels, in the parent's client area
  std::u16string caption;                        // "&" marks the access key of a button
  std::uint32_t colour = 0;                      // panels: packed RGB background
  bool centred = false;                          // labels: centred text
  bool defaultButton = false;                    // Enter presses it
  bool cancelButton = false;                     // Escape presses it
};

struct FormLayout {
  std::u16string caption;
  int clientWidth = 0, clientHeight = 0;
  std::uint32_t colour = 0;  // packed RGB: red + green*256 + blue*65536
  std::u16string fontName;
  int fontHeight = 0;                   // character height in pixels
  std::vector<ControlLayout> controls;  // in tab order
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
  Window(const FormLayout& layout, FormHandler& handler);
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
