// The Escape key on Linux: the X server's keyboard state, read with XQueryKeymap. libX11 is loaded
// at first use, so the tool and its tests neither build nor run against X11; without the library
// or a reachable display the key is never down. The connection stays open for the process, since
// the re-emission asks every hundred entities.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/system/Keyboard.h"

namespace platform {
namespace {

// The few libX11 entry points used, declared from their documented C signatures (Display* as an
// opaque pointer, KeySym as unsigned long, KeyCode as unsigned char).
using OpenDisplayFn = void* (*)(const char*);
using KeysymToKeycodeFn = unsigned char (*)(void*, unsigned long);
using QueryKeymapFn = int (*)(void*, char*);

constexpr unsigned long kEscapeKeysym = 0xff1b;

struct XKeyboard {
  void* display = nullptr;
  QueryKeymapFn queryKeymap = nullptr;
  unsigned char escapeKeycode = 0;
};

XKeyboard Connect() {
  XKeyboard k;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return k;
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return k;
  auto open = reinterpret_cast<OpenDisplayFn>(dlsym(lib, "XOpenDisplay"));
  auto toKeycode = reinterpret_cast<KeysymToKeycodeFn>(dlsym(lib, "XKeysymToKeycode"));
  auto query = reinterpret_cast<QueryKeymapFn>(dlsym(lib, "XQueryKeymap"));
  if (!open || !toKeycode || !query) return k;
  void* display = open(nullptr);
  if (!display) return k;
  k.display = display;
  k.queryKeymap = query;
  k.escapeKeycode = toKeycode(display, kEscapeKeysym);
  return k;
}

}  // namespace

bool EscapeKeyDown() {
  static const XKeyboard k = Connect();
  if (!k.display || k.escapeKeycode == 0) return false;
  char keys[32] = {};
  k.queryKeymap(k.display, keys);
  return (static_cast<unsigned char>(keys[k.escapeKeycode / 8]) >> (k.escapeKeycode % 8)) & 1;
}

}  // namespace platform
