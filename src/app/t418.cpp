// Program entry: the application with its title and the one main form, which does the whole job
// while it is being shown and ends the program by closing itself.
#include <cstdio>

#include "app/Unit1.h"
#include "platform/system/Locale.h"
#include "platform/system/Precision.h"
#include "platform/system/Process.h"
#include "platform/window/MainForm.h"
#include "util/MyFunc.h"

int main(int argc, char** argv) {
  platform::InitProcess(argc, argv);
  // Exact conversions and rotations rely on the 64-bit mantissa; the platform sets it where the
  // system may start a process with less.
  platform::EnsureExtendedPrecision();
  // FloatToText writes the separator of the user's regional settings at start.
  SetDecimalSeparator(platform::UserDecimalSeparator());
  platform::SetApplicationTitle(kAppTitle);
  TForm1 form;
  Form1 = &form;
  const int code = platform::RunApplication(form.Window());
  Form1 = nullptr;
  // The host learns from the status whether the answer is in place; the reason goes to stderr
  // (a Windows program without a console has none, and shows no dialog: the host waits for it).
  if (form.ExitStatus() != 0) {
    std::fprintf(stderr, "t418: %s\n", form.Failure().c_str());
    return form.ExitStatus();
  }
  return code;
}
