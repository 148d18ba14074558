// The run frame: the main form of a tool, its run, the window-position file and the process.
#include "frame/Frame.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "exchange/JwwFormat.h"
#include "frame/Settings.h"
#include "platform/system/Files.h"
#include "platform/system/Precision.h"
#include "platform/system/Process.h"
#include "unicode/Unicode.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

namespace frame {
namespace {

constexpr int kDefaultPosition = 50;

// The folder lock's wait as StartProcess read it from the environment (the default when not set).
int g_lockWaitMs = kLockWaitMs;

// The executable's name without its folder and extension, as the messages on stderr give it.
std::string ProgramName() {
  const std::u16string exe = platform::ExecutablePath();
  std::string name;
  Utf16ToUtf8(ChangeExtension(exe.substr(DirectoryOf(exe).size()), u""), name);
  return name;
}

platform::ControlLayout Control(platform::ControlKind kind, const char16_t* name, int parent,
                                int left, int top, int width, int height, const char16_t* caption) {
  platform::ControlLayout c;
  c.kind = kind;
  c.name = name;
  c.parent = parent;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.caption = caption;
  return c;
}

}  // namespace

namespace {

std::string Utf8(std::u16string_view text) {
  std::string out;
  Utf16ToUtf8(text, out);
  return out;
}

// "argument 2 (DY)": the argument as a reason names it.
std::string ArgumentName(std::size_t index, std::string_view name) {
  std::string s = "argument " + std::to_string(index + 1);
  if (!name.empty()) s += " (" + std::string(name) + ")";
  return s;
}

const std::u16string& Present(const std::vector<std::u16string>& args, std::size_t index,
                              std::string_view name) {
  if (index >= args.size()) throw Refusal(ArgumentName(index, name) + " is missing");
  return args[index];
}

}  // namespace

void ExpectArguments(const std::vector<std::u16string>& args, std::size_t least, std::size_t most,
                     std::string_view usage) {
  if (args.size() < least || args.size() > most) throw Refusal(std::string(usage));
}

double NumberArgument(const std::vector<std::u16string>& args, std::size_t index,
                      std::string_view name) {
  const std::u16string& text = Present(args, index, name);
  double v = 0.0;
  if (!ReadNumber(text, v))
    throw Refusal(ArgumentName(index, name) + ": \"" + Utf8(text) + "\" is not a number");
  return v;
}

std::int32_t IntegerArgument(const std::vector<std::u16string>& args, std::size_t index,
                             std::string_view name, std::int32_t lo, std::int32_t hi) {
  const double v = NumberArgument(args, index, name);
  if (!(v >= lo && v <= hi) || v != static_cast<double>(static_cast<std::int32_t>(v)))
    throw Refusal(ArgumentName(index, name) + ": \"" + Utf8(args[index]) +
                  "\" is not a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
  return static_cast<std::int32_t>(v);
}

std::size_t ChoiceArgument(const std::vector<std::u16string>& args, std::size_t index,
                           std::string_view name,
                           std::initializer_list<std::u16string_view> choices) {
  const std::u16string& text = Present(args, index, name);
  std::size_t k = 0;
  std::string listed;
  for (std::u16string_view c : choices) {
    if (text == c) return k;
    listed += (k++ == 0 ? "" : ", ") + Utf8(c);
  }
  throw Refusal(ArgumentName(index, name) + ": \"" + Utf8(text) + "\" is not one of " + listed);
}

bool PollEscape(TJGdata& jg) {
  if (!EscapePressed()) return false;
  jg.StopJwwGaibu();
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  return true;
}

std::u16string DirectoryOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  if (slash == std::u16string::npos) return {};
  return path.substr(0, slash + 1);
}

std::u16string ChangeExtension(const std::u16string& path, std::u16string_view ext) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of(u'.');
  std::u16string out = path;
  if (dot != std::u16string::npos && dot >= nameStart) out.resize(dot);
  out += ext;
  return out;
}

platform::FormLayout ToolLayout(std::u16string_view title) {
  using platform::ControlKind;
  const std::uint32_t moneyGreen = static_cast<std::uint32_t>(MakeRGB(192, 220, 192));
  platform::FormLayout f;
  f.caption = title;
  f.clientWidth = 236;
  f.clientHeight = 66;
  f.colour = moneyGreen;
  f.fontName = u"Tahoma";
  f.fontHeight = 13;
  f.controls.resize(5);
  f.controls[kPanel1] = Control(ControlKind::Panel, u"Panel1", -1, 0, 0, 236, 25, u"");
  f.controls[kPanel1].colour = moneyGreen;
  f.controls[kLabelM] = Control(ControlKind::Label, u"LabelM", kPanel1, 1, 8, 234, 16, u"LabelM");
  f.controls[kLabelM].centred = true;
  f.controls[kPanel2] = Control(ControlKind::Panel, u"Panel2", -1, 0, 25, 236, 41, u"");
  f.controls[kPanel2].colour = moneyGreen;
  f.controls[kButton1] =
      Control(ControlKind::Button, u"Button1", kPanel2, 4, 4, 85, 35, u"ＯＫ (&Y)");
  f.controls[kButton1].defaultButton = true;
  f.controls[kButton2] =
      Control(ControlKind::Button, u"Button2", kPanel2, 100, 4, 130, 35, u"キャンセル (&N)");
  f.controls[kButton2].cancelButton = true;
  return f;
}

void ReadWindowPosition(platform::Window& window, const std::u16string& file) {
  window.SetLeft(kDefaultPosition);
  window.SetTop(kDefaultPosition);
  if (file.empty()) return;
  std::u16string text;
  TextEncoding encoding;
  if (ReadTextFile(file, text, encoding) != platform::ReadResult::Ok) return;
  int lineNo = 0;
  ForEachLine(text, [&](std::u16string_view line) {
    ++lineNo;
    if (lineNo == 1) window.SetLeft(TextToInt(line));
    if (lineNo == 2) window.SetTop(TextToInt(line));
  });
}

void WriteWindowPosition(const platform::Window& window, const std::u16string& file) {
  if (file.empty()) return;
  const std::u16string lines[2] = {IntToText(window.Left()), IntToText(window.Top())};
  std::string bytes;
  EncodeLines(lines, 2, true, bytes);
  // Nearly every run ends where the last one did: a file that already holds these very bytes is
  // left alone, which spares the run the replacement's flushes to the disk.
  if (platform::FileHoldsBytes(file, bytes)) return;
  if (!platform::ReplaceFileBytes(file, bytes) && SafeFileExists(file)) SafeDeleteFile(file);
}

ToolForm::ToolForm(std::u16string_view title, Transformation transform)
    : transform_(std::move(transform)),
      window_(std::make_unique<platform::Window>(ToolLayout(title), *this)) {}

ToolForm::~ToolForm() = default;

void ToolForm::FormShow() {
  // The placeholder of the label goes first, painted while the form is still shown as it opened:
  // the run pumps no messages, and a form that stays on the screen minimized (a desktop without a
  // window manager) would show what it showed when it was minimized until the run ends.
  window_->SetControlCaption(kLabelM, u"");
  window_->SetMinimized();
  const std::u16string exe = platform::ExecutablePath();
  if (exe.empty()) {
    // Without its own folder's exact path the run could only read and answer in another folder.
    untouched_ = true;
    Fail(
        "the executable's folder has no exact path (its name is not UTF-8, or the system gives "
        "none); nothing was touched");
    window_->Close();
    return;
  }
  folder_ = DirectoryOf(exe);
  positionFile_ = ChangeExtension(exe, u".dat");
  if (!TakeRunLock()) {
    window_->Close();
    return;
  }
  ReadWindowPosition(*window_, positionFile_);
  answer_ = true;
  Run();
  window_->Close();
}

void ToolForm::FormClose() {
  if (untouched_) return;
  CloseRun();
  WriteWindowPosition(*window_, positionFile_);
  lock_.Release();
}

void ToolForm::ControlClick(int controlIndex) {
  if (controlIndex == kButton1) Accept();
  if (controlIndex == kButton2) Cancel();
}

void ToolForm::Accept() {
  answer_ = true;
  window_->Close();
}

void ToolForm::Cancel() {
  answer_ = false;
  window_->Close();
}

std::u16string ToolForm::ExchangeFile() const {
  return folder_ + jww::kTempFileName;
}

void ToolForm::Fail(std::string why) {
  exitStatus_ = 1;
  failure_ = std::move(why);
}

bool ToolForm::TakeRunLock() {
  const int waitMs = g_lockWaitMs;
  switch (lock_.Acquire(folder_, waitMs)) {
    case platform::RunLock::Result::Locked:
      // No other run writes the exchange file or the position file now: a temporary file of
      // either is what a killed run left behind.
      platform::RemoveStaleTemporaries(ExchangeFile());
      if (!positionFile_.empty()) platform::RemoveStaleTemporaries(positionFile_);
      return true;
    case platform::RunLock::Result::Unavailable:
      // Without the lock another run could be writing the answer meanwhile: nothing is touched.
      untouched_ = true;
      Fail("the folder's lock cannot be taken (" + lock_.Error() + "); JWC_TEMP.TXT is as it was");
      return false;
    case platform::RunLock::Result::Busy:
      break;
  }
  untouched_ = true;
  Fail("another run in this folder held its lock for " + std::to_string(waitMs) +
       " ms; JWC_TEMP.TXT is as it was");
  return false;
}

void ToolForm::Run() {
  store_ = std::make_unique<TJGdata>();
  // Transforming an empty store would answer "hd", which makes the host delete the drawing it
  // still has; an exchange file that is there but cannot be read is answered with "hq" instead.
  if (!store_->OpenTempFile(ExchangeFile())) {
    readFailed_ = true;
    return;
  }
  store_->S_Init();
  try {
    transform_(*store_, platform::CommandLineArguments());
  } catch (const Refusal& r) {
    store_->StopJwwGaibu();
    refusal_ = r.what();
    if (refusal_.empty()) refusal_ = "refused";
  }
}

namespace {

// A finished store is not taken apart block by block: its memory goes back to the system with the
// process's, all at once (at a million entities that saves tens of milliseconds at the end of the
// run). Kept reachable from here, so that leak checkers see it as kept, not lost.
void KeepUntilExit(std::unique_ptr<TJGdata> store) {
  static auto* const kept = new std::vector<std::unique_ptr<TJGdata>>;
  try {
    kept->push_back(std::move(store));
  } catch (...) {
    // No room to keep it: it is freed here instead.
  }
}

}  // namespace

void ToolForm::CloseRun() {
  if (!store_) return;
  if (answer_) {
    if (!store_->SaveTempFile(ExchangeFile()))
      Fail(store_->SaveError);
    else if (readFailed_)
      Fail("JWC_TEMP.TXT is not a readable regular file; it holds \"hq\"");
    else if (!refusal_.empty())
      Fail(refusal_ + "; JWC_TEMP.TXT holds \"hq\"");
    else {
      exitStatus_ = 0;
      failure_.clear();
    }
  } else {
    Fail("cancelled; JWC_TEMP.TXT is as it was");
  }
  KeepUntilExit(std::move(store_));
}

void StartProcess(int argc, char** argv, std::u16string_view title) {
  platform::InitProcess(argc, argv);
  // Exact conversions and transformations rely on the 64-bit mantissa; the platform sets it where
  // the system may start a process with less.
  platform::EnsureExtendedPrecision();
  platform::SetApplicationTitle(title);
  g_lockWaitMs = ApplyEnvironmentSettings(ProgramName().c_str()).lockWaitMs.value_or(kLockWaitMs);
}

int RunForm(ToolForm& form) {
  const int code = platform::RunApplication(form.Window());
  if (form.ExitStatus() != 0) {
    const std::string name = ProgramName();
    if (name.empty())
      std::fprintf(stderr, "%s\n", form.Failure().c_str());
    else
      std::fprintf(stderr, "%s: %s\n", name.c_str(), form.Failure().c_str());
    return form.ExitStatus();
  }
  return code;
}

int RunTool(int argc, char** argv, std::u16string_view title, Transformation transform) {
  StartProcess(argc, argv, title);
  ToolForm form(title, std::move(transform));
  return RunForm(form);
}

}  // namespace frame
