// The main form: the frame's form with t418's title and the rotation.
#include "app/Unit1.h"

TForm1* Form1 = nullptr;

platform::FormLayout MainFormLayout() {
  return frame::ToolLayout(kAppTitle);
}

TForm1::TForm1()
    : frame::ToolForm(kAppTitle, [this](TJGdata&, const std::vector<std::u16string>&) {
        // The store is JG, and GaibuSyori reads the command line itself.
        GaibuSyori();
      }) {}

void TForm1::OpenDatFile() {
  frame::ReadWindowPosition(Window(), DatFile);
}

void TForm1::SaveDatFile() {
  frame::WriteWindowPosition(Window(), DatFile);
}
