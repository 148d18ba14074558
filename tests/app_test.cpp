// The main form: its layout, the paths beside the executable and the window-position file, run
// through the headless window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "platform/system/Process.h"
#include "support/Probe.h"
#include "util/MyFunc.h"

// Test access to the private fields and steps of the main form.
struct TForm1Probe {
  // Each accessor returns a reference, so a test can set the private field as well as read it.
  static std::u16string& DatFile(TForm1& f) { return f.DatFile; }
  static std::u16string& AppPath(TForm1& f) { return f.AppPath; }
  static bool& OKflag(TForm1& f) { return f.OKflag; }
};

namespace {

// The controls of the main form by their index (frame::ToolControl), and the path helpers.
using enum frame::ToolControl;
using frame::ChangeExtension;
using frame::DirectoryOf;

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// Widens byte by byte, which is right only for ASCII: a UTF-8 character of several bytes would
// become several wrong code units. The paths given to it must therefore be ASCII.
std::u16string Wide(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

// A fresh directory for one test or one table row, removed with everything in it when the object
// goes out of scope. The tests declare it before the form, so it outlives the form.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "t418_app_XXXXXX").string();
    // mkdtemp writes the unique name over the six X's, so it needs the string's own writable
    // buffer.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// form opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// against the expected bytes.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MainForm, LayoutOfTheFormAndItsControls) {
  const platform::FormLayout f = MainFormLayout();
  EXPECT_EQ(f.caption, u"t418 - 図面回転");
  EXPECT_EQ(f.clientWidth, 236);
  EXPECT_EQ(f.clientHeight, 66);
  EXPECT_EQ(f.colour, 192u + 220u * 256u + 192u * 65536u);
  EXPECT_EQ(f.fontName, u"Tahoma");
  EXPECT_EQ(f.fontHeight, 13);
  using K = platform::ControlKind;
  // The rows stand in ToolControl order, since the checks after the loop index f.controls with
  // those constants. A parent is an index into the same list; the two panels have -1, as they sit
  // in no other control. The panels stack to fill the client height: 25 + 41 = 66.
  const struct {
    K kind;
    const char16_t* name;
    int parent, left, top, width, height;
    const char16_t* caption;
  } rows[] = {
      {K::Panel, u"Panel1", -1, 0, 0, 236, 25, u""},
      {K::Label, u"LabelM", kPanel1, 1, 8, 234, 16, u"LabelM"},
      {K::Panel, u"Panel2", -1, 0, 25, 236, 41, u""},
      {K::Button, u"Button1", kPanel2, 4, 4, 85, 35, u"ＯＫ (&Y)"},
      {K::Button, u"Button2", kPanel2, 100, 4, 130, 35, u"キャンセル (&N)"},
  };
  // Fatal on a mismatch, because the loop indexes f.controls up to the table's size.
  ASSERT_EQ(f.controls.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const platform::ControlLayout& c = f.controls[i];
    EXPECT_EQ(c.kind, rows[i].kind);
    EXPECT_EQ(c.name, rows[i].name);
    EXPECT_EQ(c.parent, rows[i].parent);
    EXPECT_EQ(c.left, rows[i].left);
    EXPECT_EQ(c.top, rows[i].top);
    EXPECT_EQ(c.width, rows[i].width);
    EXPECT_EQ(c.height, rows[i].height);
    EXPECT_EQ(c.caption, rows[i].caption);
  }
  EXPECT_EQ(f.controls[kPanel1].colour, f.colour);
  EXPECT_EQ(f.controls[kPanel2].colour, f.colour);
  EXPECT_TRUE(f.controls[kLabelM].centred);
  EXPECT_TRUE(f.controls[kButton1].defaultButton);
  EXPECT_FALSE(f.controls[kButton1].cancelButton);
  EXPECT_TRUE(f.controls[kButton2].cancelButton);
  EXPECT_FALSE(f.controls[kButton2].defaultButton);
}

TEST(MainForm, PathsBesideTheExecutable) {
  // Only the last dot of the last path element starts an extension: t.x.exe becomes t.x.dat, and
  // the dot in my.tools is left alone when the file name has none. Both kinds of slash end a
  // directory, and a bare name has an empty one.
  const struct {
    const char16_t* exe;
    const char16_t* dir;
    const char16_t* dat;
  } rows[] = {
      {u"/opt/jw/t418", u"/opt/jw/", u"/opt/jw/t418.dat"},
      {u"C:\\JWW\\t418.exe", u"C:\\JWW\\", u"C:\\JWW\\t418.dat"},
      {u"C:\\my.tools\\t418", u"C:\\my.tools\\", u"C:\\my.tools\\t418.dat"},
      {u"/a.b/t.x.exe", u"/a.b/", u"/a.b/t.x.dat"},
      {u"t418.exe", u"", u"t418.dat"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DirectoryOf(r.exe), r.dir);
    EXPECT_EQ(ChangeExtension(r.exe, u".dat"), r.dat);
  }
}

TEST(WindowPosition, ReadFromTheFirstTwoLines) {
  // An absent line leaves its coordinate at 50, while a line that is blank, has a trailing space
  // or is not a number gives 0. The sv suffix keeps the zero bytes of the UTF-16 rows, where a
  // plain C string would end. The literals are split so that an escape does not take in the digits
  // after it: \xBF directly followed by 120 would be read as one hex escape.
  const struct {
    const char* name;
    bool present;
    std::string_view bytes;
    int left, top;
  } rows[] = {
      {"missing", false, ""sv, 50, 50},
      {"written by the tool", true,
       "\xEF\xBB\xBF"
       "120\r\n80\r\n"sv,
       120, 80},
      {"one line", true, "120"sv, 120, 50},
      {"not a number", true, "abc\r\n7\r\n"sv, 0, 7},
      {"five lines", true, "1\r\n2\r\n3\r\n4\r\n5\r\n"sv, 1, 2},
      {"hexadecimal", true, "$64\n-5\n"sv, 100, -5},
      {"lone CR", true, "30\r40\r"sv, 30, 40},
      {"blank first line", true, "\r\n40\r\n"sv, 0, 40},
      {"trailing blank", true, "30 \r\n40\r\n"sv, 0, 40},
      {"empty", true, ""sv, 50, 50},
      {"UTF-16 LE", true,
       "\xFF\xFE"
       "1\0"
       "2\0\r\0\n\0"
       "3\0"sv,
       12, 3},
      {"UTF-16 BE", true,
       "\xFE\xFF\0"
       "9\0\n\0"
       "8"sv,
       9, 8},
      {"UTF-8 without mark", true, "77\n88"sv, 77, 88},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const std::string dat = dir.File("t418.dat");
    if (r.present) WriteBytes(dat, std::string(r.bytes));
    TForm1 form;
    // -999 is no expected value, so it shows that OpenDatFile sets both coordinates even when the
    // file is missing.
    form.Window().SetLeft(-999);
    form.Window().SetTop(-999);
    TForm1Probe::DatFile(form) = Wide(dat);
    form.OpenDatFile();
    EXPECT_EQ(form.Window().Left(), r.left);
    EXPECT_EQ(form.Window().Top(), r.top);
  }
}

TEST(WindowPosition, SavedAsUtf8WithBomAndCrLf) {
  const struct {
    int left, top;
    const char* bytes;
  } rows[] = {
      {50, 50,
       "\xEF\xBB\xBF"
       "50\r\n50\r\n"},
      {-32000, 0,
       "\xEF\xBB\xBF"
       "-32000\r\n0\r\n"},
      {2147483647, -2147483647 - 1,
       "\xEF\xBB\xBF"
       "2147483647\r\n-2147483648\r\n"},
  };
  for (const auto& r : rows) {
    TempDir dir;
    const std::string dat = dir.File("t418.dat");
    // Longer than the expected contents, so leftover bytes would show if the old file were only
    // partly overwritten.
    WriteBytes(dat, "old content that is longer than the new one\r\n");
    TForm1 form;
    TForm1Probe::DatFile(form) = Wide(dat);
    form.Window().SetLeft(r.left);
    form.Window().SetTop(r.top);
    form.SaveDatFile();
    EXPECT_EQ(ReadBytes(dat), r.bytes);
    // What was written reads back as the same position.
    TForm1 again;
    // The second form never had the position set, so it can only come from the file.
    TForm1Probe::DatFile(again) = Wide(dat);
    again.OpenDatFile();
    EXPECT_EQ(again.Window().Left(), r.left);
    EXPECT_EQ(again.Window().Top(), r.top);
  }
}

// A file already holding the bytes stays the very file (nothing written, no flush); any other
// content, and a link even to the same bytes, is replaced.
TEST(WindowPosition, RewrittenOnlyWhenItsBytesChange) {
  const char* const kSame =
      "\xEF\xBB\xBF"
      "50\r\n50\r\n";
  const struct {
    const char* what;
    const char* old;  // nullptr: a link to a file holding kSame
    bool kept;
  } rows[] = {
      {"the same bytes", kSame, true},
      {"no byte-order mark", "50\r\n50\r\n", false},
      {"bare line feeds",
       "\xEF\xBB\xBF"
       "50\n50\n",
       false},
      {"a third line",
       "\xEF\xBB\xBF"
       "50\r\n50\r\n7\r\n",
       false},
      {"one digit changed",
       "\xEF\xBB\xBF"
       "50\r\n51\r\n",
       false},
      {"a link", nullptr, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    const std::string dat = dir.File("t418.dat");
    const std::string elsewhere = dir.File("elsewhere.dat");
    if (r.old) {
      WriteBytes(dat, r.old);
    } else {
      WriteBytes(elsewhere, kSame);
      fs::create_symlink(elsewhere, dat);
    }
    // lstat looks at the link itself; stat would report the inode of its target.
    struct stat st {};
    ASSERT_EQ(lstat(dat.c_str(), &st), 0);
    TForm1 form;
    TForm1Probe::DatFile(form) = Wide(dat);
    form.Window().SetLeft(50);
    form.Window().SetTop(50);
    form.SaveDatFile();
    struct stat now {};
    ASSERT_EQ(lstat(dat.c_str(), &now), 0);
    // A write in place would keep the inode, so the rows with kept false demand a new file under
    // the name, not new bytes in the old one.
    EXPECT_EQ(now.st_ino == st.st_ino, r.kept);
    // symlink_status does not follow links, so the link row passes only when the link itself has
    // given way to a plain file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dat)));
    EXPECT_EQ(ReadBytes(dat), kSame);
    if (!r.old) {
      EXPECT_EQ(ReadBytes(elsewhere), kSame);
    }
  }
}

TEST(WindowPosition, UnwritableFileLeavesNothingBehind) {
  TempDir dir;
  // The parent directory does not exist, so the save cannot succeed. It must still return
  // normally, since an exception would fail the test.
  const std::string dat = dir.File("no-such-dir/t418.dat");
  TForm1 form;
  TForm1Probe::DatFile(form) = Wide(dat);
  form.SaveDatFile();
  EXPECT_FALSE(fs::exists(dat));
}

TEST(MainForm, ButtonsSetTheFlagAndClose) {
  {
    TForm1 form;
    // Set beforehand because a fresh form already holds false, and the clearing by the button
    // would not show.
    TForm1Probe::OKflag(form) = true;
    form.ControlClick(kButton2);
    EXPECT_FALSE(TForm1Probe::OKflag(form));
    EXPECT_TRUE(form.Window().Closed());
  }
  {
    TForm1 form;
    form.ControlClick(kButton1);
    EXPECT_TRUE(TForm1Probe::OKflag(form));
    EXPECT_TRUE(form.Window().Closed());
  }
  {
    TForm1 form;
    // A click on the label, which is no button, must leave the window open.
    form.ControlClick(kLabelM);
    EXPECT_FALSE(form.Window().Closed());
  }
}

// Runs GaibuSyori on a store read from `lines` with the command line `args` (after the name).
std::vector<std::u16string> RotationAnswer(std::initializer_list<const char16_t*> lines,
                                           std::vector<std::string> args) {
  std::vector<std::string> argv0 = {"t418"};
  argv0.insert(argv0.end(), args.begin(), args.end());
  // The pointers are taken only once argv0 is complete, because growing that vector could move the
  // strings they point into.
  std::vector<char*> argv;
  for (std::string& a : argv0) argv.push_back(a.data());
  platform::InitProcess(static_cast<int>(argv.size()), argv.data());
  TForm1 form;
  form.JG = std::make_unique<TJGdata>();
  for (const char16_t* l : lines) form.JG->ParseLine(l);
  form.JG->S_Init();
  form.GaibuSyori();
  std::vector<std::u16string> out = OutputLines(*form.JG);
  // The command line outlives this call as process-wide state, so it is set back to a bare program
  // name and later tests do not see these arguments.
  char name[] = "t418";
  char* reset[] = {name};
  platform::InitProcess(1, reset);
  return out;
}

TEST(GaibuSyori, HeadsTheTurnedDrawingWithHd) {
  // The end (10, 0) turned by 90 degrees goes to (10 cos, 10 sin). Its x is about 1.6E-14 instead
  // of 0 because the angle in radians is not exact, and the expected text pins that residue digit
  // for digit.
  const std::vector<std::u16string> expected = {u"hd",  u"lg0", u"ly0",
                                                u"lc1", u"lt1", u"0 0 1.61923086181904E-14 10"};
  EXPECT_EQ(RotationAnswer({u"lg0", u"ly0", u"0 0 10 0"}, {"90", "1"}), expected);
}

TEST(GaibuSyori, OnlyTheCurrentGroupTurnsWithoutTheSwitch) {
  // sin(180 * K) is 3.23846172363807E-15, not 0 (derived with exact rational arithmetic).
  const std::vector<std::u16string> expected = {
      u"hd",  u"lg1", u"ly0",
      u"lc1", u"lt1", u"-1 3.23846172363807E-15 -2 6.47692344727615E-15",
      u"lg2", u"ly0", u"1 0 2 0",
      u"lg1", u"ly0"};
  // Group 1 turns although group 2 is named last in the input. Its points (1, 0) and (2, 0) go to
  // x = -1 and -2, with each y the old x times sin(180 * K). The output ends in group 2, so
  // closing commands lead back to lg1 and ly0.
  EXPECT_EQ(RotationAnswer({u"lg1", u"ly0", u"1 0 2 0", u"lg2", u"1 0 2 0"}, {"180"}), expected);
}

TEST(GaibuSyori, EscapeLeavesOnlyTheClosingCommands) {
  // With the probe answering true throughout, the line and the hd heading are both missing from
  // the answer, and only the group and layer commands remain.
  SetEscapeProbe([] { return true; });
  const std::vector<std::u16string> answer =
      RotationAnswer({u"lg3", u"ly4", u"0 0 10 0"}, {"90", "1"});
  // The probe stays set between calls, so it is cleared here; otherwise later runs in this process
  // would be cut short too.
  SetEscapeProbe({});
  EXPECT_EQ(answer, (std::vector<std::u16string>{u"lg3", u"ly4"}));
}

TEST(MainForm, FreshFormHoldsNoStore) {
  // JG stays null until a caller supplies a store, as RotationAnswer does before it calls
  // GaibuSyori.
  TForm1 form;
  EXPECT_EQ(form.JG, nullptr);
  EXPECT_FALSE(TForm1Probe::OKflag(form));
  EXPECT_TRUE(TForm1Probe::AppPath(form).empty());
  EXPECT_FALSE(form.Window().Minimized());
}

}  // namespace
