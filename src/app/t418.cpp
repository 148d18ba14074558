// Program entry: the application with its title and the one main form, which does the whole job
// while it is being shown and ends the program by closing itself.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "app/Unit1.h"
#include "frame/Frame.h"

namespace {

// Recurses until the stack runs out (`depth` is never reached); the sum keeps every frame alive.
int Deeper(unsigned depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? frame[0] : Deeper(depth - 1) + frame[0];
}

// For the tests of how the process ends: the environment variable T418_TEST_FAULT makes the tool
// fail at once, after the start that installs the process's last handlers and before anything is
// read or written, by an access violation ("segv"), a stack overflow ("stack"), abort ("abort")
// or an exception nothing catches ("throw"). Any other value does nothing.
void TestFault() {
  const char* fault = std::getenv("T418_TEST_FAULT");
  if (!fault) return;
  if (std::strcmp(fault, "segv") == 0) {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
  if (std::strcmp(fault, "stack") == 0) std::exit(Deeper(UINT_MAX));
  if (std::strcmp(fault, "abort") == 0) std::abort();
  if (std::strcmp(fault, "throw") == 0) throw std::runtime_error("T418_TEST_FAULT");
}

}  // namespace

int main(int argc, char** argv) {
  frame::StartProcess(argc, argv, kAppTitle);
  TestFault();
  TForm1 form;
  Form1 = &form;
  const int code = frame::RunForm(form);
  Form1 = nullptr;
  return code;
}
