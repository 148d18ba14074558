// The main form: layout, the show and close sequences, the buttons and the window-position file.
#include "app/Unit1.h"

#include <cstdlib>

#include "exchange/JwwFormat.h"
#include "platform/system/Process.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int kDefaultPosition = 50;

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

platform::FormLayout MainFormLayout() {
  using platform::ControlKind;
  const std::uint32_t moneyGreen = static_cast<std::uint32_t>(MakeRGB(192, 220, 192));
  platform::FormLayout f;
  f.caption = kAppTitle;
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

TForm1::TForm1() : window_(std::make_unique<platform::Window>(MainFormLayout(), *this)) {}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
  window_->SetMinimized();
  const std::u16string exe = platform::ExecutablePath();
  AppPath = DirectoryOf(exe);
  DatFile = ChangeExtension(exe, u".dat");
  if (!TakeRunLock()) {
    window_->Close();
    return;
  }
  OpenDatFile();
  window_->SetControlCaption(kLabelM, u"");
  OKflag = true;
  Run();
  window_->Close();
}

void TForm1::FormClose() {
  if (lockRefused_) return;
  CloseRun();
  SaveDatFile();
  lock_.Release();
}

void TForm1::ControlClick(int controlIndex) {
  if (controlIndex == kButton1) Button1Click();
  if (controlIndex == kButton2) Button2Click();
}

void TForm1::Button1Click() {
  OKflag = true;
  window_->Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  window_->Close();
}

std::u16string TForm1::TempFile() const {
  return AppPath + jww::kTempFileName;
}

void TForm1::Fail(std::string why) {
  exitStatus_ = 1;
  failure_ = std::move(why);
}

bool TForm1::TakeRunLock() {
  int waitMs = kLockWaitMs;
  if (const char* v = std::getenv("T418_LOCK_WAIT_MS"); v && *v) waitMs = std::atoi(v);
  switch (lock_.Acquire(AppPath + kLockFileName, waitMs)) {
    case platform::RunLock::Result::Locked:
      return true;
    case platform::RunLock::Result::Unavailable:
      // No lock file can be made here (a read-only folder): this run cannot replace the exchange
      // file either, so it goes on alone rather than leave the host's drawing to be read back.
      return true;
    case platform::RunLock::Result::Busy:
      break;
  }
  lockRefused_ = true;
  Fail("another run in this folder held its lock for " + std::to_string(waitMs) +
       " ms; JWC_TEMP.TXT is as it was");
  return false;
}

void TForm1::Run() {
  JG = std::make_unique<TJGdata>();
  // Rotating an empty store would answer "hd", which makes the host delete the drawing it still
  // has; an exchange file that is there but cannot be read is answered with "hq" instead.
  if (!JG->OpenTempFile(TempFile())) {
    readFailed_ = true;
    return;
  }
  JG->S_Init();
  GaibuSyori();
}

void TForm1::CloseRun() {
  if (!JG) return;
  if (OKflag) {
    if (!JG->SaveTempFile(TempFile()))
      Fail(JG->SaveError);
    else if (readFailed_)
      Fail("JWC_TEMP.TXT is not a readable regular file; it holds \"hq\"");
    else {
      exitStatus_ = 0;
      failure_.clear();
    }
  } else {
    Fail("cancelled; JWC_TEMP.TXT is as it was");
  }
  JG.reset();
}

void TForm1::OpenDatFile() {
  window_->SetLeft(kDefaultPosition);
  window_->SetTop(kDefaultPosition);
  if (DatFile.empty()) return;
  std::u16string text;
  TextEncoding encoding;
  if (ReadTextFile(DatFile, text, encoding) != platform::ReadResult::Ok) return;
  int lineNo = 0;
  ForEachLine(text, [&](std::u16string_view line) {
    ++lineNo;
    if (lineNo == 1) window_->SetLeft(TextToInt(line));
    if (lineNo == 2) window_->SetTop(TextToInt(line));
  });
}

void TForm1::SaveDatFile() {
  if (DatFile.empty()) return;
  const std::u16string lines[2] = {IntToText(window_->Left()), IntToText(window_->Top())};
  if (!WriteTextLines(DatFile, lines, 2, true) && SafeFileExists(DatFile)) SafeDeleteFile(DatFile);
}
