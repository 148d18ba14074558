// The process on Windows: the wide command line split by the system, the module's path.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/system/Locale.h"
#include "platform/system/Process.h"

namespace platform {
namespace {

std::vector<std::u16string> g_args;
bool g_argsRead = false;

void ReadArguments() {
  if (g_argsRead) return;
  g_argsRead = true;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!argv) return;
  for (int i = 1; i < n; ++i) g_args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  LocalFree(argv);
}

}  // namespace

void InitProcess(int, char**) {
  // No system dialog may stop the run while the host waits for it: a missing disk, a crash or a
  // file that cannot be opened is reported to the program (or ends it), never in a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ReadArguments();
  UserDecimalSeparator();  // read once, as the settings are at start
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

unsigned UsableProcessorCount() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  // A process of several processor groups reports 0 here; the caller then takes the machine's.
  return static_cast<unsigned>(__builtin_popcountll(static_cast<unsigned long long>(process)));
}

}  // namespace platform
