// The state of the keyboard. Keyboard_posix.cpp and Keyboard_win32.cpp implement it.
#pragma once

namespace platform {

// The Escape key is down at this moment (Windows: GetAsyncKeyState, from user32 loaded at first
// use; Linux: the X server's keymap when a display is reachable, else never).
bool EscapeKeyDown();

}  // namespace platform
