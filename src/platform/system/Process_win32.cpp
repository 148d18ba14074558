// The process on Windows: the wide command line split by the system, the module's path.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <csignal>
#include <cstdlib>
#include <exception>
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

// Ends the process at once with `code`: no handler of the program or the system runs after it,
// so nothing is written, no dialog shown and no debugger started.
[[noreturn]] void EndNow(UINT code) {
  TerminateProcess(GetCurrentProcess(), code);
  ExitProcess(code);  // not reached: TerminateProcess does not return for the calling process
}

// The last handler of an exception nothing else handled (an access violation, a page of a mapped
// file that can no longer be read, a stack overflow, on any thread): the exception's code is the
// exit status, as the system would give it. Without this the system (or wine, which starts its
// debugger) shows a dialog, and the host waits on a process that never ends.
LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS* info) {
  const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
  EndNow(code != 0 ? code : 3);
}

void EndOnAbort(int) {
  EndNow(3);  // the status abort gives
}

// Turns off the error dialogs and reports of the system and the C library; each step is taken
// where the system has it.
void NeverShowADialog() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndOnUnhandledException);
  // A stack overflow leaves the handler little room: the main thread keeps some more for it.
  ULONG guarantee = 32 * 1024;
  SetThreadStackGuarantee(&guarantee);
  // abort (directly, or from std::terminate) would first show "abnormal program termination" in
  // a message box in a program without a console, then raise SIGABRT, then end: the message goes
  // to stderr instead, and SIGABRT ends the process.
  _set_error_mode(_OUT_TO_STDERR);
  std::signal(SIGABRT, EndOnAbort);
  std::set_terminate([] { EndNow(3); });
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    using SetFlags = HRESULT(WINAPI*)(DWORD);
    constexpr DWORD kNoUi = 0x20;  // WER_FAULT_REPORTING_NO_UI
    if (auto set = reinterpret_cast<SetFlags>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "WerSetFlags"))))
      set(kNoUi);
  }
}

}  // namespace

void InitProcess(int, char**) {
  // No system dialog may stop the run while the host waits for it: a missing disk, a crash or a
  // file that cannot be opened is reported to the program or ends it at once, never in a message
  // box or a debugger.
  NeverShowADialog();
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
