// POSIX implementation of the platform layer (interim: files and headless window; code pages and
// the keyboard come with the full implementation).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Platform.h"

namespace platform {
namespace {

std::vector<std::u16string> g_args;
std::u16string g_title;
int g_codePage = 0;

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void InitProcess(int argc, char** argv) {
  g_args.clear();
  for (int i = 1; i < argc; ++i) {
    std::u16string a;
    for (const char* p = argv[i]; *p; ++p) a.push_back(static_cast<unsigned char>(*p));
    g_args.push_back(a);
  }
}

std::u16string ExecutablePath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::u16string out;
  for (ssize_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(buf[i]));
  return out;
}

std::vector<std::u16string> CommandLineArguments() {
  return g_args;
}
char16_t UserDecimalSeparator() {
  return u'.';
}
bool EnsureExtendedPrecision() {
  return true;
}

bool FileExists(const std::u16string& path) {
  struct stat st;
  return stat(ToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::u16string& path) {
  return unlink(ToUtf8(path).c_str()) == 0;
}

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes) {
  if (!FileExists(path)) return ReadResult::Missing;
  std::FILE* f = std::fopen(ToUtf8(path).c_str(), "rb");
  if (!f) return ReadResult::Failed;
  bytes.clear();
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  return bad ? ReadResult::Failed : ReadResult::Ok;
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(ToUtf8(path).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int AnsiCodePage() {
  return g_codePage ? g_codePage : 932;
}
void SetAnsiCodePage(int codePage) {
  g_codePage = codePage;
}
void AnsiToUtf16(std::string_view bytes, std::u16string& out) {
  for (unsigned char c : bytes) out.push_back(c < 0x80 ? c : 0xFFFD);
}
void Utf16ToAnsi(std::u16string_view text, std::string& out) {
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
}

bool EscapeKeyDown() {
  return false;
}

// --- headless main window ------------------------------------------------------------------------

struct Window::Impl {
  FormSpec spec;
  FormHandler* handler;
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
  impl_->closed = true;
  impl_->handler->FormClose();
}
bool Window::Closed() const {
  return impl_->closed;
}

void SetApplicationTitle(std::u16string_view title) {
  g_title = title;
}
std::u16string ApplicationTitle() {
  return g_title;
}

int RunApplication(Window& main) {
  Window::Impl& w = *main.impl_;
  if (!w.shown) {
    w.shown = true;
    w.handler->FormShow();
  }
  return 0;
}

}  // namespace platform
