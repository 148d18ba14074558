// Unit1: the main form of t418 and the run it frames.
//
// The tool does its whole job while its main form is being shown: FormShow minimizes the window,
// restores its position from the window-position file, reads the exchange file beside the
// executable into a fresh drawing store, turns the drawing (GaibuSyori) and closes the form;
// FormClose writes the answer back into the exchange file, frees the store and saves the window
// position. There is no user interaction in a run: the buttons exist for the form's layout and act
// only if a platform delivers a click outside the run.
//
// Runs in one folder take turns: a run holds the folder's lock file (kLockFileName beside the
// executable) from before it reads until the answer and the position are written. The exit status
// is 0 only when the answer is in place; otherwise Failure() says in one line what went wrong and
// what the exchange file holds.
#pragma once

#include <memory>
#include <string>

#include "exchange/JwwGaibu.h"
#include "platform/system/Files.h"
#include "platform/window/MainForm.h"

// Indices of the controls in MainFormLayout().controls (also their tab order).
enum MainFormControl : int {
  kPanel1 = 0,
  kLabelM = 1,
  kPanel2 = 2,
  kButton1 = 3,
  kButton2 = 4,
};

// The lock file beside the executable that makes the runs of one folder take turns.
inline constexpr char16_t kLockFileName[] = u"JWC_TEMP.TXT.lock";
// How long a run waits for another run of the same folder before it gives up, in milliseconds;
// the environment variable T418_LOCK_WAIT_MS overrides it (tests).
inline constexpr int kLockWaitMs = 60000;

// The caption of the form, which is also the application title.
inline constexpr char16_t kAppTitle[] = u"t418 - 図面回転";

// The layout of the main form: client area 236 x 66, money green, "Tahoma" 13 px, two panels, the
// label and the two buttons, all in pixels at 96 dpi.
platform::FormLayout MainFormLayout();

class TForm1 final : public platform::FormHandler {
 public:
  // Creates the form and its window (hidden until RunApplication shows it). Fields start empty,
  // false and absent.
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  platform::Window& Window() { return *window_; }

  // The show sequence: minimize, take the paths, restore the position, run, close.
  void FormShow() override;
  // The close sequence: write the answer back (when OKflag), free the store, save the position.
  void FormClose() override;
  void ControlClick(int controlIndex) override;

  // OKflag := true; close the form.
  void Button1Click();
  // OKflag := false; close the form (the exchange file is then left as the host wrote it).
  void Button2Click();

  // Left/Top := 50/50, then lines 1 and 2 of the window-position file (TextToInt each, so a line
  // that is not an integer gives 0). A missing or unreadable file, or anything there that is not
  // a regular file (a FIFO, a device), keeps 50/50.
  void OpenDatFile();
  // Writes Left and Top as two lines, UTF-8 with byte-order mark, CR LF after each, into a file
  // that replaces the old one whole (a link there is replaced, never written through); when
  // writing fails the file is deleted so that the next run starts from the defaults.
  void SaveDatFile();

  // The rotation of the run (Unit1_rotate.cpp): reads the angle and the layer-group switch from
  // the command line, turns the selected entities of JG, appends "hd" and re-emits the drawing.
  // Needs JG read and prepared by S_Init.
  void GaibuSyori();

  // The drawing store; present only between the run's start in FormShow and FormClose.
  std::unique_ptr<TJGdata> JG;

  // The process's exit status: 0 once the answer is in place, 1 until then and after any failure.
  int ExitStatus() const { return exitStatus_; }
  // Why the status is not 0, in one line (UTF-8); empty when it is.
  const std::string& Failure() const { return failure_; }

 private:
  friend struct TForm1Probe;

  // The run of the show sequence: create the store, read the exchange file, prepare the output,
  // rotate. An exchange file that exists but cannot be read leaves the output buffer empty, so
  // the answer is "hq" and the host keeps its drawing.
  void Run();
  // The closing of the run: the answer is written back while OKflag is true; the store is freed.
  void CloseRun();
  std::u16string TempFile() const;
  // Takes the folder's lock; false (with the failure recorded) when another run kept it.
  bool TakeRunLock();
  void Fail(std::string why);

  std::u16string AppPath;     // directory of the executable, ending with its path delimiter
  std::u16string DatFile;     // the window-position file
  bool OKflag = false;        // closing writes the output buffer back
  bool readFailed_ = false;   // the exchange file was there but could not be read
  bool lockRefused_ = false;  // another run kept the lock: this run touches nothing
  int exitStatus_ = 1;
  std::string failure_ = "the run ended before its answer was written; JWC_TEMP.TXT is as it was";
  platform::RunLock lock_;
  std::unique_ptr<platform::Window> window_;
};

// The one main form of the program, set by the program entry.
extern TForm1* Form1;

// The directory part of `path`, including the final '/' or '\\' (empty when there is none).
std::u16string DirectoryOf(const std::u16string& path);
// `path` with the extension of its last component replaced by `ext` (appended when it has none).
std::u16string ChangeExtension(const std::u16string& path, std::u16string_view ext);
