// The main window on Linux: a headless stand-in that keeps the window's state (position,
// captions, minimized, closed) and runs the handler as the real window would, without a display.
#include <memory>
#include <string>
#include <vector>

#include "platform/window/MainForm.h"

namespace platform {
namespace {

std::u16string g_title;

}  // namespace

struct Window::Impl {
  FormLayout layout;
  // Not owned: the handler must outlive the calls made through it.
  FormHandler* handler;
  // Parallel to layout.controls, so one index serves both; later changes land here and leave the
  // layout's captions as given.
  std::vector<std::u16string> captions;
  bool minimized = false, closed = false, shown = false;
  int left = 0, top = 0;
};

Window::Window(const FormLayout& layout, FormHandler& handler) : impl_(std::make_unique<Impl>()) {
  impl_->layout = layout;
  impl_->handler = &handler;
  for (const auto& c : layout.controls) impl_->captions.push_back(c.caption);
}
// Defaulted here because unique_ptr needs the complete Impl to delete it. Destruction alone does
// not run FormClose.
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
  return impl_->layout.caption;
}
void Window::SetControlCaption(int i, std::u16string_view caption) {
  // An index outside the layout is ignored: with three controls, 0 to 2 are accepted, -1 and 3
  // change nothing.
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
  // Set before the callback, so a handler that calls Close again from FormClose returns at once
  // and FormClose runs only once.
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
  if (!w.shown) {
    // Marked before the call, so running the application again, even from inside FormShow, does
    // not repeat it.
    w.shown = true;
    w.handler->FormShow();
  }
  return 0;
}

}  // namespace platform
