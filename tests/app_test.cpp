// The main form: its layout, the paths beside the executable and the window-position file, run
// through the headless window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Unit1.h"
#include "util/MyFunc.h"

// Test access to the private fields and steps of the main form.
struct TForm1Probe {
  static std::u16string& DatFile(TForm1& f) { return f.DatFile; }
  static std::u16string& AppPath(TForm1& f) { return f.AppPath; }
  static bool& OKflag(TForm1& f) { return f.OKflag; }
};

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

std::u16string Wide(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "t418_app_XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MainForm, LayoutOfTheFormAndItsControls) {
  const platform::FormSpec f = MainFormSpec();
  EXPECT_EQ(f.caption, u"t418 - 図面回転");
  EXPECT_EQ(f.clientWidth, 236);
  EXPECT_EQ(f.clientHeight, 66);
  EXPECT_EQ(f.colour, 192u + 220u * 256u + 192u * 65536u);
  EXPECT_EQ(f.fontName, u"Tahoma");
  EXPECT_EQ(f.fontHeight, 13);
  using K = platform::ControlKind;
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
  ASSERT_EQ(f.controls.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const platform::ControlSpec& c = f.controls[i];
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
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const std::string dat = dir.File("t418.dat");
    if (r.present) WriteBytes(dat, std::string(r.bytes));
    TForm1 form;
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
    WriteBytes(dat, "old content that is longer than the new one\r\n");
    TForm1 form;
    TForm1Probe::DatFile(form) = Wide(dat);
    form.Window().SetLeft(r.left);
    form.Window().SetTop(r.top);
    form.SaveDatFile();
    EXPECT_EQ(ReadBytes(dat), r.bytes);
    // What was written reads back as the same position.
    TForm1 again;
    TForm1Probe::DatFile(again) = Wide(dat);
    again.OpenDatFile();
    EXPECT_EQ(again.Window().Left(), r.left);
    EXPECT_EQ(again.Window().Top(), r.top);
  }
}

TEST(WindowPosition, UnwritableFileLeavesNothingBehind) {
  TempDir dir;
  const std::string dat = dir.File("no-such-dir/t418.dat");
  TForm1 form;
  TForm1Probe::DatFile(form) = Wide(dat);
  form.SaveDatFile();
  EXPECT_FALSE(fs::exists(dat));
}

TEST(MainForm, ButtonsSetTheFlagAndClose) {
  {
    TForm1 form;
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
    form.ControlClick(kLabelM);
    EXPECT_FALSE(form.Window().Closed());
  }
}

TEST(MainForm, FreshFormHoldsNoStore) {
  TForm1 form;
  EXPECT_EQ(form.JG, nullptr);
  EXPECT_FALSE(TForm1Probe::OKflag(form));
  EXPECT_TRUE(TForm1Probe::AppPath(form).empty());
  EXPECT_FALSE(form.Window().Minimized());
}

}  // namespace
