// Unit1: the main form of t418, the frame's main form with the rotation as its transformation.
//
// The tool does its whole job while its main form is being shown (frame/Frame.h): FormShow
// minimizes the window, restores its position from the window-position file, reads the exchange
// file beside the executable into a fresh drawing store, turns the drawing (GaibuSyori) and closes
// the form; FormClose writes the answer back into the exchange file, frees the store and saves the
// window position. There is no user interaction in a run: the buttons exist for the form's layout
// and act only if a platform delivers a click outside the run.
//
// Runs in one folder take turns: a run holds the lock of the executable's folder from before it
// reads until the answer and the position are written. The exit status is 0 only when the answer
// is in place; otherwise Failure() says in one line what went wrong and what the exchange file
// holds.
#pragma once

#include <memory>
#include <string>

#include "exchange/JwwGaibu.h"
#include "frame/Frame.h"

// The caption of the form, which is also the application title.
inline constexpr char16_t kAppTitle[] = u"t418 - 図面回転";

// The layout of the main form: the frame's, captioned kAppTitle.
platform::FormLayout MainFormLayout();

class TForm1 final : public frame::ToolForm {
 public:
  // Creates the form and its window (hidden until RunApplication shows it). Fields start empty,
  // false and absent.
  TForm1();

  // The show sequence (minimize, take the paths, restore the position, run, close) and the close
  // sequence (write the answer back when OKflag, free the store, save the position) are the
  // frame's FormShow and FormClose.

  // OKflag := true; close the form.
  void Button1Click() { Accept(); }
  // OKflag := false; close the form (the exchange file is then left as the host wrote it).
  void Button2Click() { Cancel(); }

  // Left/Top := 50/50, then lines 1 and 2 of the window-position file (frame::ReadWindowPosition).
  void OpenDatFile();
  // Writes Left and Top to the window-position file (frame::WriteWindowPosition).
  void SaveDatFile();

  // The rotation of the run (Unit1_rotate.cpp): reads the angle and the layer-group switch from
  // the command line, turns the selected entities of JG, appends "hd" and re-emits the drawing.
  // Needs JG read and prepared by S_Init.
  void GaibuSyori();

  // The drawing store; present only between the run's start in FormShow and FormClose.
  std::unique_ptr<TJGdata>& JG = store_;

 private:
  friend struct TForm1Probe;

  // The form's fields under their own names, bound to the frame's state.
  std::u16string& AppPath = folder_;  // directory of the executable, ending with its delimiter
  std::u16string& DatFile = positionFile_;  // the window-position file
  bool& OKflag = answer_;                   // closing writes the output buffer back
};

// The one main form of the program, set by the program entry.
extern TForm1* Form1;
