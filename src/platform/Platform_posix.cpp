// POSIX implementation of the process and file services and of the headless main window. The code
// page conversions are in Locale_posix.cpp and the keyboard in Keyboard_x11.cpp.
//
// Paths, the executable's name and the arguments are UTF-8 on Linux: the conversions use the same
// UTF-8 codec as the text files, so an argument naming a file reaches that file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/PosixLocale.h"
#include "platform/Unicode.h"

namespace platform {
namespace {

// Process-wide state without locking: InitProcess fills the arguments, and the separator is cached
// by whichever of InitProcess and UserDecimalSeparator runs first.
std::vector<std::u16string> g_args;
std::u16string g_title;
bool g_separatorRead = false;
char16_t g_separator = u'.';

std::string NativePath(const std::u16string& path) {
  std::string out;
  Utf16ToUtf8(path, out);
  return out;
}

std::u16string FromNative(std::string_view bytes) {
  std::u16string out;
  Utf8ToUtf16(bytes, out);
  return out;
}

void ReadDecimalSeparator() {
  // The locale is consulted once per process, so a later change to the environment does not alter
  // the separator.
  if (g_separatorRead) return;
  g_separatorRead = true;
  g_separator = DecimalSeparatorOfLocale("");
}

}  // namespace

void InitProcess(int argc, char** argv) {
  // Clearing first makes a repeated call replace the list instead of appending to it. The loop
  // starts at 1 to leave out the program name, and a null entry becomes an empty argument.
  g_args.clear();
  for (int i = 1; i < argc && argv; ++i) g_args.push_back(FromNative(argv[i] ? argv[i] : ""));
  ReadDecimalSeparator();
}

std::u16string ExecutablePath() {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // buffer may be cut short. A path of exactly 256 bytes is therefore read again with 512; one
    // of 255 is accepted at once.
    if (static_cast<std::size_t>(n) < buf.size())
      return FromNative({buf.data(), static_cast<std::size_t>(n)});
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::u16string> CommandLineArguments() {
  return g_args;
}

char16_t UserDecimalSeparator() {
  ReadDecimalSeparator();
  return g_separator;
}

bool EnsureExtendedPrecision() {
#if defined(__x86_64__) || defined(__i386__)
  // Precision control is bits 8 and 9 of the x87 control word; 3 selects the 64-bit mantissa.
  unsigned short cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  // For example, 0x27F has 0x200 in these bits (53-bit mantissa) and becomes 0x37F; the other
  // control bits keep their values.
  if ((cw & 0x300) != 0x300) {
    cw = static_cast<unsigned short>(cw | 0x300);
    __asm__ volatile("fldcw %0" : : "m"(cw));
    // Reading the word back makes the result report what the processor holds, not what was
    // requested.
    __asm__ volatile("fnstcw %0" : "=m"(cw));
  }
  return (cw & 0x300) == 0x300;
#else
  return false;
#endif
}

bool FileExists(const std::u16string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts and a dangling one does not.
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::u16string& path) {
  // A directory is refused here as on Windows, where DeleteFile removes files only.
  const std::string p = NativePath(path);
  struct stat st;
  // lstat looks at the link itself, so a link to a directory passes this test and unlink removes
  // the link, leaving its target alone.
  if (lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(p.c_str()) == 0;
}

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  const std::string p = NativePath(path);
  const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  struct stat st;
  // Opening a directory read-only succeeds on POSIX, so the type is checked here, on the open
  // descriptor.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::Failed;
  }
  // The size is only a hint for the allocation; the loop reads until end of file, so a file that
  // grows meanwhile is still read to its end.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data arrived; nothing is lost by retrying.
      if (errno == EINTR) continue;
      close(fd);
      // A failure halfway leaves the caller an empty string, never a partial file.
      bytes.clear();
      return ReadResult::Failed;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return ReadResult::Ok;
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(NativePath(path).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that the stream is closed even after a short write. It
  // also flushes the buffer, so a full disk may show up only here.
  return std::fclose(f) == 0 && ok;
}

// --- headless main window ------------------------------------------------------------------------

struct Window::Impl {
  FormSpec spec;
  // Not owned: the handler must outlive its use by Close and RunApplication.
  FormHandler* handler;
  // Current captions, indexed like spec.controls; SetControlCaption changes these and leaves the
  // spec as it was given.
  std::vector<std::u16string> captions;
  bool minimized = false, closed = false, shown = false;
  int left = 0, top = 0;
};

Window::Window(const FormSpec& spec, FormHandler& handler) : impl_(std::make_unique<Impl>()) {
  impl_->spec = spec;
  impl_->handler = &handler;
  for (const auto& c : spec.controls) impl_->captions.push_back(c.caption);
}
Window::~Window() = default;
void Window::SetMinimized() {
  impl_->minimized = true;
}
bool Window::Minimized() const {
  return impl_->minimized;
}
int Window::Left() const {
  return impl_->left;
}
int Window::Top() const {
  return impl_->top;
}
void Window::SetLeft(int left) {
  impl_->left = left;
}
void Window::SetTop(int top) {
  impl_->top = top;
}
std::u16string Window::Caption() const {
  return impl_->spec.caption;
}
void Window::SetControlCaption(int i, std::u16string_view caption) {
  // An index outside the controls is ignored here and reads as an empty caption in ControlCaption.
  if (i >= 0 && static_cast<std::size_t>(i) < impl_->captions.size())
    impl_->captions[static_cast<std::size_t>(i)] = caption;
}
std::u16string Window::ControlCaption(int i) const {
  if (i >= 0 && static_cast<std::size_t>(i) < impl_->captions.size())
    return impl_->captions[static_cast<std::size_t>(i)];
  return {};
}
void Window::Close() {
  if (impl_->closed) return;
  // Set before the handler runs, so a FormClose that calls Close again returns at once and is not
  // entered twice.
  impl_->closed = true;
  impl_->handler->FormClose();
}
bool Window::Closed() const {
  return impl_->closed;
}
void* Window::NativeHandle() const {
  return nullptr;
}

void SetApplicationTitle(std::u16string_view title) {
  g_title = title;
}
std::u16string ApplicationTitle() {
  return g_title;
}

int RunApplication(Window& main) {
  Window::Impl& w = *main.impl_;
  // There is no event loop: the first call runs FormShow to completion and returns, and a further
  // call for the same window does nothing.
  if (!w.shown) {
    w.shown = true;
    w.handler->FormShow();
  }
  return 0;
}

}  // namespace platform
