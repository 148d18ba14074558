// The Win32 main window built from the form's description: caption, border and title-bar buttons,
// client size, controls with their places, styles and font, default and cancel buttons, the
// keyboard, the minimized state and the restored position, and the program's resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/window/MainForm.h"

namespace {

using enum frame::ToolControl;

using platform::ControlKind;
using platform::FormLayout;

// The tool's own main form; the keyboard and state tests also use it with a recording handler.
FormLayout MainForm() {
  return MainFormLayout();
}
// These indices serve two lookups: the window's own calls such as SetControlCaption, and the
// vector returned by Controls. Both agree only while the controls are created in the order of the
// form's description.
constexpr int kLabel = kLabelM, kOk = kButton1, kCancel = kButton2;

// Stands in for the tool's form logic: it counts the events and passes them on to optional hooks.
// The hooks are tested before the call because calling an empty std::function throws.
class Recorder : public platform::FormHandler {
 public:
  void FormShow() override {
    ++shows;
    if (onShow) onShow();
  }
  void FormClose() override { ++closes; }
  void ControlClick(int i) override {
    // Recorded before the hook runs, so the click is kept even when the hook closes the window.
    clicks.push_back(i);
    if (onClick) onClick(i);
  }
  int shows = 0, closes = 0;
  std::vector<int> clicks;
  std::function<void()> onShow;
  std::function<void(int)> onClick;
};

// The handle becomes null once the window has closed, so tests that need it later fetch it before
// running the message loop.
HWND Handle(const platform::Window& w) {
  return static_cast<HWND>(w.NativeHandle());
}

// The controls of the window, in creation order (children before the next sibling).
std::vector<HWND> Controls(HWND form) {
  std::vector<HWND> out;
  // EnumChildWindows also walks the children of children, so the label and the buttons inside the
  // panels are found from the form. The vector travels through the LPARAM, and returning TRUE
  // keeps the enumeration going.
  EnumChildWindows(
      form,
      [](HWND h, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

std::u16string ClassOf(HWND h) {
  wchar_t buf[64] = {};
  GetClassNameW(h, buf, 64);
  return reinterpret_cast<const char16_t*>(buf);
}

RECT RectInParent(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  // A RECT is laid out as two POINTs, hence the count of 2. The screen rectangle becomes one in
  // the parent's client coordinates, the terms in which the form gives its places.
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Lets the window erase its background into a memory bitmap and reads one pixel back, which works
// while the window is still hidden.
COLORREF ErasedColour(HWND h) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
  // compatible with that would lose the colour.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 100);
  HGDIOBJ old = SelectObject(dc, bmp);
  SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF c = GetPixel(dc, 2, 2);
  // The bitmap has to be selected out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return c;
}

TEST(MainWindow, FrameCaptionAndClientArea) {
  // Declared before the window, so the handler is destroyed after the window that refers to it.
  Recorder r;
  platform::Window w(MainForm(), r);
  HWND h = Handle(w);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindowUnicode(h));
  EXPECT_EQ(w.Caption(), u"t418 - 図面回転");
  wchar_t title[64] = {};
  GetWindowTextW(h, title, 64);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(title)), u"t418 - 図面回転");

  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client.right - client.left, 236);
  // The two panels stacked fill this height: 25 + 41 = 66.
  EXPECT_EQ(client.bottom - client.top, 66);

  const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  // WS_CAPTION consists of two bits, so the masked value is compared whole; a plain truth test
  // would pass with just one of them set.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);

  EXPECT_EQ(ErasedColour(h), RGB(192, 220, 192));
  // Constructing the window does not show it; that happens in RunApplication.
  EXPECT_FALSE(IsWindowVisible(h));
}

TEST(MainWindow, ControlsSitWhereTheFormSaysInItsFont) {
  Recorder r;
  platform::Window w(MainForm(), r);
  HWND h = Handle(w);
  struct Expected {
    const char* name;
    int parent;  // index of the parent control, -1 the form
    int left, top, width, height;
    const char16_t* caption;
  };
  // The row number is the control's index, and parent refers to an earlier row: Button1 has parent
  // 2, which is Panel2, and its place is relative to that panel.
  const Expected expected[] = {
      {"Panel1", -1, 0, 0, 236, 25, u""},
      {"LabelM", 0, 1, 8, 234, 16, u"LabelM"},
      {"Panel2", -1, 0, 25, 236, 41, u""},
      {"Button1", 2, 4, 4, 85, 35, u"ＯＫ (&Y)"},
      {"Button2", 2, 100, 4, 130, 35, u"キャンセル (&N)"},
  };
  const std::vector<HWND> controls = Controls(h);
  ASSERT_EQ(controls.size(), std::size(expected));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Expected& c = expected[i];
    SCOPED_TRACE(c.name);
    HWND ctl = controls[i];
    EXPECT_EQ(GetParent(ctl), c.parent < 0 ? h : controls[static_cast<std::size_t>(c.parent)]);
    const RECT rc = RectInParent(ctl);
    EXPECT_EQ(rc.left, c.left);
    EXPECT_EQ(rc.top, c.top);
    EXPECT_EQ(rc.right - rc.left, c.width);
    EXPECT_EQ(rc.bottom - rc.top, c.height);
    EXPECT_EQ(w.ControlCaption(static_cast<int>(i)), c.caption);

    const LONG_PTR style = GetWindowLongPtrW(ctl, GWL_STYLE);
    const bool panel = ClassOf(ctl) == u"T418Panel", button = ClassOf(ctl) == u"Button";
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ((style & WS_TABSTOP) != 0, button);
    if (panel) {
      EXPECT_EQ(ErasedColour(ctl), RGB(192, 220, 192));
      EXPECT_EQ(GetWindowTextLengthW(ctl), 0);
      // Without this style the dialog keyboard functions would not look inside the panel, and Tab
      // would not reach its buttons.
      EXPECT_TRUE(GetWindowLongPtrW(ctl, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
      continue;
    }
    LOGFONTW lf = {};
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(ctl, WM_GETFONT, 0, 0));
    // A null font would mean that the control draws in the system font.
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // A negative height asks for the character height, without the internal leading that a
    // positive cell height includes.
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_FALSE(lf.lfItalic);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(lf.lfFaceName)), u"Tahoma");
  }
  EXPECT_EQ(ClassOf(controls[kLabel]), u"Static");
  // The type is a number in the low bits, not a set of flags, so it is masked out and compared for
  // equality.
  EXPECT_EQ(GetWindowLongPtrW(controls[kLabel], GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
  EXPECT_EQ(ClassOf(controls[kOk]), u"Button");
  EXPECT_EQ(GetWindowLongPtrW(controls[kOk], GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongPtrW(controls[kCancel], GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  // Dialog keyboard handling turns Escape into a command with this identifier.
  EXPECT_EQ(GetDlgCtrlID(controls[kCancel]), IDCANCEL);
  const LRESULT def = SendMessageW(h, DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(def), DC_HASDEFID);
  EXPECT_EQ(static_cast<int>(LOWORD(def)), GetDlgCtrlID(controls[kOk]));

  // Tab order: the OK button, then Cancel.
  EXPECT_EQ(GetNextDlgTabItem(h, controls[kOk], FALSE), controls[kCancel]);

  w.SetControlCaption(kLabel, u"");
  EXPECT_EQ(w.ControlCaption(kLabel), u"");
  EXPECT_EQ(GetWindowTextLengthW(controls[kLabel]), 0);
}

// Enter presses the default button, Escape the cancel button, Alt with an access key its button;
// the keys go through the message loop as the user's would.
TEST(MainWindow, KeyboardPressesTheButtons) {
  struct Case {
    UINT message;
    WPARAM key;
    int button;
  };
  const Case cases[] = {
      {WM_KEYDOWN, VK_RETURN, kOk},
      {WM_KEYDOWN, VK_ESCAPE, kCancel},
      {WM_SYSCHAR, 'n', kCancel},
      {WM_SYSCHAR, 'y', kOk},
  };
  // A new window for each key, because the click closes it and its handle is gone afterwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Recorder r;
    platform::Window w(MainForm(), r);
    HWND h = Handle(w);
    r.onShow = [&] {
      const std::vector<HWND> controls = Controls(h);
      // The focus is on OK in the Cancel cases too, so a Cancel click must come from the key and
      // not from the focus.
      SetFocus(controls[kOk]);
      // Posted, so that the message loop translates it. Bit 29 of lParam says that Alt is held
      // down; the plain key gets a repeat count of 1.
      PostMessageW(controls[kOk], c.message, c.key, c.message == WM_SYSCHAR ? 1 << 29 : 1);
    };
    // Closing ends the loop; without it RunApplication would go on waiting for messages.
    r.onClick = [&](int) { w.Close(); };
    EXPECT_EQ(platform::RunApplication(w), 0);
    EXPECT_EQ(r.clicks, std::vector<int>{c.button});
    EXPECT_EQ(r.shows, 1);
    EXPECT_EQ(r.closes, 1);
    EXPECT_TRUE(w.Closed());
    EXPECT_EQ(w.NativeHandle(), nullptr);
  }
}

// The run of the tool: shown, minimized at once, the position applied while minimized, closed by
// itself; closing ends the message loop.
TEST(MainWindow, MinimizedRunKeepsTheRestoredPosition) {
  Recorder r;
  platform::Window w(MainForm(), r);
  HWND h = Handle(w);
  int leftWhileMinimized = 0, topWhileMinimized = 0;
  bool iconic = false, visible = false;
  RECT restored = {};
  bool labelPending = true;
  r.onShow = [&] {
    visible = IsWindowVisible(h);
    // The run empties the label and pumps no messages until it ends: the label must be painted
    // empty at once, not left showing its placeholder.
    w.SetControlCaption(kLabel, u"");
    // With a null rectangle this just tells whether a repaint is still outstanding. It is asked
    // before minimizing, while the label is on show.
    labelPending = GetUpdateRect(Controls(h)[kLabel], nullptr, FALSE);
    w.SetMinimized();
    iconic = IsIconic(h) && w.Minimized();
    w.SetLeft(120);
    w.SetTop(50);
    // The rectangle of a minimized window is that of its icon, so Left and Top must report the
    // restored position instead. The restore below checks that the window really goes there.
    leftWhileMinimized = w.Left();
    topWhileMinimized = w.Top();
    EXPECT_TRUE(IsIconic(h));
    ShowWindow(h, SW_RESTORE);
    GetWindowRect(h, &restored);
    w.Close();
  };
  EXPECT_EQ(platform::RunApplication(w), 0);
  EXPECT_TRUE(visible);
  EXPECT_FALSE(labelPending);
  EXPECT_TRUE(iconic);
  EXPECT_EQ(leftWhileMinimized, 120);
  EXPECT_EQ(topWhileMinimized, 50);
  EXPECT_EQ(restored.left, 120);
  EXPECT_EQ(restored.top, 50);
  EXPECT_EQ(r.shows, 1);
  EXPECT_EQ(r.closes, 1);
  EXPECT_FALSE(IsWindow(h));
}

// State and position are set before the window is first shown. The coordinates, one negative and
// one very large, must come back unchanged and not be moved onto the screen.
TEST(MainWindow, MinimizedBeforeShowingShowsMinimized) {
  Recorder r;
  platform::Window w(MainForm(), r);
  HWND h = Handle(w);
  w.SetMinimized();
  EXPECT_TRUE(w.Minimized());
  w.SetLeft(-30);
  w.SetTop(4000);
  bool iconic = false;
  r.onShow = [&] {
    // IsWindowVisible looks at the visible style, so it is true for a minimized window as well.
    iconic = IsIconic(h) && IsWindowVisible(h);
    EXPECT_EQ(w.Left(), -30);
    EXPECT_EQ(w.Top(), 4000);
    w.Close();
  };
  platform::RunApplication(w);
  EXPECT_TRUE(iconic);
}

TEST(MainWindow, TitleBarCloseRunsTheCloseHandler) {
  Recorder r;
  platform::Window w(MainForm(), r);
  HWND h = Handle(w);
  // The same command that the title bar's close button gives, posted so that the running loop
  // handles it.
  r.onShow = [&] { PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0); };
  EXPECT_EQ(platform::RunApplication(w), 0);
  EXPECT_EQ(r.closes, 1);
  EXPECT_TRUE(w.Closed());
}

TEST(MainWindow, ProgramIconAndVersionComeFromTheResources) {
  Recorder r;
  platform::Window w(MainForm(), r);
  HWND h = Handle(w);
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(h, GCLP_HICON));
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon, LoadIconW(nullptr, IDI_APPLICATION));
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);  // group

  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  DWORD ignored = 0;
  // Zero means that the executable has no version resource.
  const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe, 0, size, info.data()));
  void* value = nullptr;
  UINT len = 0;
  const struct {
    const wchar_t* name;
    const char16_t* value;
  } strings[] = {
      {L"FileDescription", u"t418 - 図面回転"},
      {L"CompanyName", u"The t418 developers"},
      {L"LegalCopyright", u"Copyright (c) 2026 The t418 developers"},
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(std::wstring(s.name));
    // The hexadecimal digits name the string table's language, 0411 for Japanese, and its code
    // page, 04B0 or 1200 for Unicode.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + s.name;
    // The value points into info, which must stay alive and unresized while it is read.
    ASSERT_TRUE(VerQueryValueW(info.data(), key.c_str(), &value, &len));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), s.value);
  }

  // The icon group holds a 256-pixel image (width 0 in the directory) beside the small ones.
  HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
  ASSERT_NE(dir, nullptr);
  // The count is a little-endian word at offset 4 of the six-byte header. Entries of 14 bytes
  // follow, each starting with its width, so the fourth one's width is at 6 + 14 * 3 = 48.
  const int count = dir[4] | dir[5] << 8;
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) {
    const int wb = dir[6 + 14 * i];
    widths.push_back(wb == 0 ? 256 : wb);
  }
  // The comparison also fixes the order of the images in the group.
  EXPECT_EQ(widths, (std::vector<int>{16, 32, 48, 256}));
}

}  // namespace
