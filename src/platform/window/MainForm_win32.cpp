// The main window on Win32: a Unicode top-level window built from the FormLayout, with panels of
// our own class, a static label and push buttons, all in the form's font. Every call uses the wide
// (UTF-16) API; char16_t and wchar_t have the same size and representation here, so texts are
// passed through without conversion.
//
// Keyboard handling follows the dialog manager (IsDialogMessage in the loop): Tab moves between
// the buttons in creation order, Enter presses the default button (answered through DM_GETDEFID),
// Escape the one with the IDCANCEL identifier, and the access keys work. Panels carry
// WS_EX_CONTROLPARENT so the dialog manager walks into them, and they pass the buttons'
// notifications up to the form.
//
// Left and Top are the restored position. The placement API keeps it in workspace coordinates
// (relative to the work area), so they are shifted by the work area's offset on its monitor.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/MainForm.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

namespace platform {
namespace {

const wchar_t* W(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

const wchar_t kFormClass[] = L"T418Form";
const wchar_t kPanelClass[] = L"T418Panel";
constexpr int kFirstControlId = 100;

std::u16string g_title;

COLORREF Colour(std::uint32_t packed) {
  // The packed value is red + green*256 + blue*65536, the layout of a COLORREF.
  return static_cast<COLORREF>(packed & 0xFFFFFF);
}

std::u16string TextOf(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::u16string s(static_cast<std::size_t>(n) + 1, u'\0');
  const int got = GetWindowTextW(h, reinterpret_cast<wchar_t*>(s.data()), n + 1);
  s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return s;
}

POINT WorkAreaOffset(HWND h) {
  MONITORINFO mi;
  mi.cbSize = sizeof mi;
  POINT off = {0, 0};
  if (GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi)) {
    off.x = mi.rcWork.left - mi.rcMonitor.left;
    off.y = mi.rcWork.top - mi.rcMonitor.top;
  }
  return off;
}

LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);

HICON ProgramIcon(int size) {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  HICON icon = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HINSTANCE inst = GetModuleHandleW(nullptr);

  WNDCLASSEXW form = {};
  form.cbSize = sizeof form;
  form.lpfnWndProc = FormProc;
  form.hInstance = inst;
  form.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
  form.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW panel = {};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = PanelProc;
  panel.hInstance = inst;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

// What a form or panel window paints its background and its labels' background with.
struct Surface {
  COLORREF colour = 0;
  HBRUSH brush = nullptr;
};

LRESULT PaintBackground(HWND h, HDC dc, const Surface& s) {
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, s.brush);
  return 1;
}

LRESULT ColourStatic(HDC dc, const Surface& s) {
  SetBkColor(dc, s.colour);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(s.brush);
}

}  // namespace

struct Window::Impl {
  FormLayout layout;
  FormHandler* handler = nullptr;
  HWND hwnd = nullptr;
  HFONT font = nullptr;
  Surface form;
  std::vector<HWND> controls;
  std::vector<std::unique_ptr<Surface>> panels;
  bool shown = false, closed = false, running = false, minimizeOnShow = false;
  // The restored position while there is no window (it could not be created, or is gone).
  int left = 0, top = 0;

  int IdOf(std::size_t i) const {
    const ControlLayout& c = layout.controls[i];
    if (c.kind == ControlKind::Button && c.cancelButton) return IDCANCEL;
    if (c.kind == ControlKind::Button && c.defaultButton) return IDOK;
    return kFirstControlId + static_cast<int>(i);
  }
  int IndexOfId(int id) const {
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (IdOf(i) == id) return static_cast<int>(i);
    return -1;
  }
  int DefaultId() const {
    for (std::size_t i = 0; i < layout.controls.size(); ++i)
      if (layout.controls[i].kind == ControlKind::Button && layout.controls[i].defaultButton)
        return IdOf(i);
    return 0;
  }

  void Create();
  void Close();
  void Destroy();
};

namespace {

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* w = reinterpret_cast<Window::Impl*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!w) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      return PaintBackground(h, reinterpret_cast<HDC>(wp), w->form);
    case WM_CTLCOLORSTATIC:
      return ColourStatic(reinterpret_cast<HDC>(wp), w->form);
    case DM_GETDEFID: {
      const int id = w->DefaultId();
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) {
        const int i = w->IndexOfId(LOWORD(wp));
        if (i >= 0 && w->layout.controls[static_cast<std::size_t>(i)].kind == ControlKind::Button)
          w->handler->ControlClick(i);
      }
      return 0;
    case WM_CLOSE:
      w->Close();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      w->hwnd = nullptr;
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* s = reinterpret_cast<Surface*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!s) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      return PaintBackground(h, reinterpret_cast<HDC>(wp), *s);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ColourStatic(reinterpret_cast<HDC>(wp), *s);
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageW(GetAncestor(h, GA_ROOT), msg, wp, lp);
    case WM_NCDESTROY:
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void Window::Impl::Create() {
  RegisterClasses();
  HINSTANCE inst = GetModuleHandleW(nullptr);
  font = CreateFontW(-layout.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, W(layout.fontName));
  form.colour = Colour(layout.colour);
  form.brush = CreateSolidBrush(form.colour);

  // Single fixed border, system menu and minimize box: no sizing frame, no maximize box.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
  RECT r = {0, 0, layout.clientWidth, layout.clientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  hwnd =
      CreateWindowExW(exStyle, kFormClass, W(layout.caption), style, CW_USEDEFAULT, CW_USEDEFAULT,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, inst, this);
  if (!hwnd) return;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  // Children in the order of the layout, which is the tab order.
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    const ControlLayout& c = layout.controls[i];
    HWND parent = hwnd;
    if (c.parent >= 0 && static_cast<std::size_t>(c.parent) < i &&
        controls[static_cast<std::size_t>(c.parent)])
      parent = controls[static_cast<std::size_t>(c.parent)];
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(i)));
    HWND child = nullptr;
    switch (c.kind) {
      case ControlKind::Panel: {
        auto surface = std::make_unique<Surface>();
        surface->colour = Colour(c.colour);
        surface->brush = CreateSolidBrush(surface->colour);
        // Panels show no caption of their own.
        child = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, c.left,
                                c.top, c.width, c.height, parent, id, inst, surface.get());
        panels.push_back(std::move(surface));
        break;
      }
      case ControlKind::Label:
        child = CreateWindowExW(0, L"STATIC", W(c.caption),
                                WS_CHILD | WS_VISIBLE | (c.centred ? SS_CENTER : SS_LEFT), c.left,
                                c.top, c.width, c.height, parent, id, inst, nullptr);
        break;
      case ControlKind::Button:
        child = CreateWindowExW(0, L"BUTTON", W(c.caption),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                    (c.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                c.left, c.top, c.width, c.height, parent, id, inst, nullptr);
        break;
    }
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    controls.push_back(child);
  }
}

void Window::Impl::Close() {
  if (closed) return;
  closed = true;
  handler->FormClose();
  Destroy();
  if (running) PostQuitMessage(0);
}

void Window::Impl::Destroy() {
  if (hwnd) {
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (GetWindowPlacement(hwnd, &wp)) {
      const POINT off = WorkAreaOffset(hwnd);
      left = wp.rcNormalPosition.left + off.x;
      top = wp.rcNormalPosition.top + off.y;
    }
    DestroyWindow(hwnd);
  }
  hwnd = nullptr;
  controls.clear();
}

Window::Window(const FormLayout& layout, FormHandler& handler) : impl_(std::make_unique<Impl>()) {
  impl_->layout = layout;
  impl_->handler = &handler;
  impl_->Create();
}

Window::~Window() {
  impl_->Destroy();
  for (auto& p : impl_->panels) DeleteObject(p->brush);
  if (impl_->form.brush) DeleteObject(impl_->form.brush);
  if (impl_->font) DeleteObject(impl_->font);
}

void Window::SetMinimized() {
  HWND h = impl_->hwnd;
  if (!h) return;
  if (IsWindowVisible(h))
    ShowWindow(h, SW_MINIMIZE);
  else
    impl_->minimizeOnShow = true;
}

bool Window::Minimized() const {
  HWND h = impl_->hwnd;
  if (!h) return false;
  return IsIconic(h) || (!IsWindowVisible(h) && impl_->minimizeOnShow);
}

int Window::Left() const {
  HWND h = impl_->hwnd;
  if (!h) return impl_->left;
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(h, &wp);
  return wp.rcNormalPosition.left + WorkAreaOffset(h).x;
}

int Window::Top() const {
  HWND h = impl_->hwnd;
  if (!h) return impl_->top;
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(h, &wp);
  return wp.rcNormalPosition.top + WorkAreaOffset(h).y;
}

namespace {

// Moves the restored position without changing whether the window is shown, minimized or not.
void MoveRestored(HWND h, const int* left, const int* top) {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (!GetWindowPlacement(h, &wp)) return;
  const POINT off = WorkAreaOffset(h);
  RECT& r = wp.rcNormalPosition;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  if (left) r.left = *left - off.x;
  if (top) r.top = *top - off.y;
  r.right = r.left + width;
  r.bottom = r.top + height;
  if (!IsIconic(h)) {
    // Hidden or restored: the window itself moves, wherever the position lies.
    SetWindowPos(h, nullptr, r.left + off.x, r.top + off.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // Minimized: only the remembered restored position changes (the system keeps a restored
  // position that lies wholly off every screen within reach).
  wp.flags = 0;
  wp.showCmd = IsWindowVisible(h) ? SW_SHOWMINNOACTIVE : SW_HIDE;
  SetWindowPlacement(h, &wp);
}

}  // namespace

void Window::SetLeft(int left) {
  impl_->left = left;
  if (impl_->hwnd) MoveRestored(impl_->hwnd, &left, nullptr);
}

void Window::SetTop(int top) {
  impl_->top = top;
  if (impl_->hwnd) MoveRestored(impl_->hwnd, nullptr, &top);
}

std::u16string Window::Caption() const {
  return impl_->hwnd ? TextOf(impl_->hwnd) : impl_->layout.caption;
}

void Window::SetControlCaption(int i, std::u16string_view caption) {
  if (i < 0 || static_cast<std::size_t>(i) >= impl_->controls.size()) return;
  const std::u16string text(caption);
  const HWND control = impl_->controls[static_cast<std::size_t>(i)];
  SetWindowTextW(control, W(text));
  // Painted at once: the run that follows pumps no messages, and a visible form would show the old
  // caption until it ends.
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::u16string Window::ControlCaption(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= impl_->controls.size()) return {};
  return TextOf(impl_->controls[static_cast<std::size_t>(i)]);
}

void Window::Close() {
  impl_->Close();
}

bool Window::Closed() const {
  return impl_->closed;
}

void* Window::NativeHandle() const {
  return impl_->hwnd;
}

void SetApplicationTitle(std::u16string_view title) {
  g_title = title;
}

std::u16string ApplicationTitle() {
  return g_title;
}

int RunApplication(Window& main) {
  Window::Impl& w = *main.impl_;
  if (w.closed) return 0;
  if (!w.hwnd) {
    // No window could be made (no display, no desktop): the job is not the window, so the run
    // still happens, with the position kept as if the window were there.
    if (!w.shown) {
      w.shown = true;
      w.handler->FormShow();
    }
    w.Close();
    return 0;
  }
  w.running = true;
  ShowWindow(w.hwnd, w.minimizeOnShow ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  UpdateWindow(w.hwnd);
  if (!w.shown) {
    w.shown = true;
    w.handler->FormShow();
  }
  MSG msg = {};
  int result = 0;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      result = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) break;
    if (w.hwnd && IsDialogMessageW(w.hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  w.running = false;
  return result;
}

}  // namespace platform
