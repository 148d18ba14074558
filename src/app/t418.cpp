// Program entry: the application with its title and the one main form, which does the whole job
// while it is being shown and ends the program by closing itself.
#include "app/Unit1.h"
#include "frame/Frame.h"

int main(int argc, char** argv) {
  frame::StartProcess(argc, argv, kAppTitle);
  TForm1 form;
  Form1 = &form;
  const int code = frame::RunForm(form);
  Form1 = nullptr;
  return code;
}
