// The Escape key on Windows: GetAsyncKeyState. user32 is loaded at first use, so that a program
// linking the exchange library alone (a console tool) needs no window library; without it the key
// is never down.
#include <windows.h>

#include "platform/system/Keyboard.h"

namespace platform {

bool EscapeKeyDown() {
  using GetAsyncKeyStateFn = SHORT(WINAPI*)(int);
  static const GetAsyncKeyStateFn getState = [] {
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    return user32 ? reinterpret_cast<GetAsyncKeyStateFn>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "GetAsyncKeyState")))
                  : nullptr;
  }();
  return getState && (static_cast<unsigned short>(getState(VK_ESCAPE)) & 0x8000) != 0;
}

}  // namespace platform
