// The process on Linux. Paths, the executable's name and the arguments are UTF-8: the conversions
// use the same UTF-8 codec as the text files, so an argument naming a file reaches that file.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/system/Locale.h"
#include "platform/system/Process.h"
#include "unicode/Unicode.h"

namespace platform {
namespace {

std::vector<std::u16string> g_args;

std::u16string FromNative(std::string_view bytes) {
  std::u16string out;
  Utf8ToUtf16(bytes, out);
  return out;
}

}  // namespace

void InitProcess(int argc, char** argv) {
  g_args.clear();
  for (int i = 1; i < argc && argv; ++i) g_args.push_back(FromNative(argv[i] ? argv[i] : ""));
  UserDecimalSeparator();  // read once, as the settings are at start
}

std::u16string ExecutablePath() {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      // Paths reach the files as UTF-8 again: a path whose bytes are not UTF-8 would come back as
      // other bytes (U+FFFD for each ill-formed sequence) and name another file, or none.
      const std::string_view bytes(buf.data(), static_cast<std::size_t>(n));
      std::u16string path = FromNative(bytes);
      std::string back;
      Utf16ToUtf8(path, back);
      return back == bytes ? path : std::u16string();
    }
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::u16string> CommandLineArguments() {
  return g_args;
}

unsigned UsableProcessorCount() {
  // The set is sized for the processors the system has, as a fixed cpu_set_t holds only 1024.
  for (std::size_t cpus = 1024; cpus <= (std::size_t{1} << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    const bool got = sched_getaffinity(0, bytes, set) == 0;
    const int n = got ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (got) return static_cast<unsigned>(n);
    if (errno != EINVAL) return 0;
  }
  return 0;
}

}  // namespace platform
