// The run frame of an external transformation: everything a tool does around its one job.
//
// The host writes the exchange file beside the tool's executable and starts it; the tool answers in
// the same file and ends. A tool built on the frame gives only its title and its transformation:
//
//   void Move(TJGdata& jg, const std::vector<std::u16string>& args) { ... jg.S_EntAll(...); }
//   int main(int argc, char** argv) { return frame::RunTool(argc, argv, u"title", Move); }
//
// The frame's main form (ToolForm) does the whole run while it is being shown: it empties its
// label (painted at once) and minimizes itself, takes the paths beside the executable, takes the
// folder's lock (runs in one folder take turns; a run that cannot take it touches nothing) and
// removes the temporary files a killed run left
// there, restores the window position, creates the store, reads the exchange file, prepares the
// output (S_Init) and calls the transformation, then closes itself. Closing writes the answer back
// whole (or not at all), frees the store, saves the window position and releases the lock. The
// process's exit status is 0 only when the answer is in place; otherwise one line on stderr says
// what went wrong and what the exchange file holds.
//
// Escape: the re-emission (S_EntAll, S_EntAllp) polls the key itself. A transformation that works
// long before it writes polls it with PollEscape.
//
// Refusing: a transformation that cannot do what its arguments ask throws a Refusal with the
// reason. The frame then answers "hq" (the host keeps its drawing), ends with status 1 and writes
// the reason to stderr. The argument readers below refuse for the tool.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/system/Files.h"
#include "platform/window/MainForm.h"

namespace frame {

// The job of a tool: changes the store, which holds the exchange file read and is prepared by
// S_Init, and fills its output buffer (SendMem, the S_ commands, S_EntAll ... or the named answers
// of exchange/JwwAnswer.h). `args` are the command-line arguments after the program name. What the
// buffer holds afterwards is the answer; an empty buffer answers "hq" (the host keeps its drawing).
// A Refusal thrown out of it answers "hq" with status 1.
using Transformation = std::function<void(TJGdata& jg, const std::vector<std::u16string>& args)>;

// A tool's refusal of its arguments (or of the drawing): what() is the reason, one line of UTF-8.
// Whatever the transformation wrote before it threw is dropped; the answer is "hq".
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& reason) : std::runtime_error(reason) {}
};

// Checked reading of a tool's arguments, for tools that refuse what they cannot read (t418 itself
// reads its arguments leniently, as RotationRequest says). `index` counts from 0 (the first
// argument after the program name); `name` names the argument in the reason, which reads like
// `argument 2 (DY): "1,5" is not a number`.
// Refuses unless there are at least `least` and at most `most` arguments; `usage` is the reason.
void ExpectArguments(const std::vector<std::u16string>& args, std::size_t least, std::size_t most,
                     std::string_view usage);
// The argument as a real number of the exchange grammar (TextToFloat): refused when it is missing,
// when the text is not wholly a number ("1.5x", "", "1,5") and when it lies beyond the range of a
// double.
double NumberArgument(const std::vector<std::u16string>& args, std::size_t index,
                      std::string_view name);
// The argument as a whole number lo <= n <= hi (written as NumberArgument reads it: "3", "3.0",
// "3E0"); refused otherwise.
std::int32_t IntegerArgument(const std::vector<std::u16string>& args, std::size_t index,
                             std::string_view name, std::int32_t lo, std::int32_t hi);
// The position of the argument among `choices` (exact comparison); refused when it is none.
std::size_t ChoiceArgument(const std::vector<std::u16string>& args, std::size_t index,
                           std::string_view name,
                           std::initializer_list<std::u16string_view> choices);

// Polls the Escape key. When it is down, abandons the answer as the re-emission does: the buffer
// is emptied and only the commands that restore the host's current layer group and layer
// (S_LGrp(CurLGrp), S_Lay(CurLay)) are written; then true, and the transformation should return
// without writing more. False, with nothing written, while the key is up.
bool PollEscape(TJGdata& jg);

// The runs of one folder take turns under the folder's own lock (platform::RunLock; every tool on
// the frame takes the same one, since they answer in the same exchange file), which leaves no file.
// How long a run waits for another run of the same folder before it gives up, in milliseconds;
// the environment variable T418_LOCK_WAIT_MS overrides it (tests).
inline constexpr int kLockWaitMs = 60000;

// The directory part of `path`, including the final '/' or '\\' (empty when there is none).
std::u16string DirectoryOf(const std::u16string& path);
// `path` with the extension of its last component replaced by `ext` (appended when it has none).
std::u16string ChangeExtension(const std::u16string& path, std::u16string_view ext);

// Indices of the controls in ToolLayout().controls (also their tab order).
enum ToolControl : int {
  kPanel1 = 0,
  kLabelM = 1,
  kPanel2 = 2,
  kButton1 = 3,
  kButton2 = 4,
};

// The layout of a tool's main form: caption `title`, client area 236 x 66, money green, "Tahoma"
// 13 px, two panels, the label and the OK and Cancel buttons, all in pixels at 96 dpi.
platform::FormLayout ToolLayout(std::u16string_view title);

// The window-position file: Left and Top as its first two lines.
// Reading: Left/Top := 50/50, then lines 1 and 2 (TextToInt each, so a line that is not an
// integer gives 0). A missing or unreadable file, or anything there that is not a regular file,
// keeps 50/50; an empty `file` too.
void ReadWindowPosition(platform::Window& window, const std::u16string& file);
// Writing: two lines, UTF-8 with byte-order mark, CR LF after each, into a file that replaces the
// old one whole (a link there is replaced, never written through); when writing fails the file is
// deleted so that the next run starts from the defaults. A regular file that already holds exactly
// these bytes is left as it is (no write, no flush). Nothing for an empty `file`.
void WriteWindowPosition(const platform::Window& window, const std::u16string& file);

// The main form of a tool and the run it frames (see the head of this file). The buttons exist for
// the form's layout and act only if a platform delivers a click outside the run: OK closes and
// answers, Cancel closes and leaves the exchange file as the host wrote it (status 1).
class ToolForm : public platform::FormHandler {
 public:
  // Creates the form and its window (hidden until RunApplication shows it); no store yet.
  ToolForm(std::u16string_view title, Transformation transform);
  ~ToolForm();
  ToolForm(const ToolForm&) = delete;
  ToolForm& operator=(const ToolForm&) = delete;

  platform::Window& Window() { return *window_; }

  void FormShow() override;
  void FormClose() override;
  void ControlClick(int controlIndex) override;
  void Accept();  // the OK button
  void Cancel();  // the Cancel button

  // The process's exit status: 0 once the answer is in place, 1 until then and after any failure.
  int ExitStatus() const { return exitStatus_; }
  // Why the status is not 0, in one line (UTF-8); empty when it is.
  const std::string& Failure() const { return failure_; }

 protected:
  // The store: present only between the run's start in FormShow and FormClose.
  std::unique_ptr<TJGdata> store_;
  std::u16string folder_;        // the executable's directory, ending with its path delimiter
  std::u16string positionFile_;  // the window-position file
  bool answer_ = false;          // closing writes the output buffer back

 private:
  std::u16string ExchangeFile() const;
  bool TakeRunLock();
  void Run();
  void CloseRun();
  void Fail(std::string why);

  Transformation transform_;
  bool readFailed_ = false;  // the exchange file was there but could not be read
  std::string refusal_;      // the transformation refused: its reason
  bool untouched_ = false;   // no exact path or no lock: this run touches nothing
  int exitStatus_ = 1;
  std::string failure_ = "the run ended before its answer was written; JWC_TEMP.TXT is as it was";
  platform::RunLock lock_;
  std::unique_ptr<platform::Window> window_;
};

// The start of a tool's process: records the arguments, makes sure of the 64-bit mantissa that
// exact conversions need, sets the application title and takes the test settings from the
// environment (frame/Settings.h; a bad one ends the process with status 2 and a line on stderr).
void StartProcess(int argc, char** argv, std::u16string_view title);
// Runs `form` until it has closed itself; gives the process's exit status, after writing the
// reason of a failure to stderr as one line "<program>: <why>" (a Windows program without a
// console has none, and shows no dialog: the host waits for it).
int RunForm(ToolForm& form);
// A whole tool: StartProcess, a ToolForm with `title` and `transform`, RunForm.
int RunTool(int argc, char** argv, std::u16string_view title, Transformation transform);

}  // namespace frame
