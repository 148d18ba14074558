// The POSIX platform layer: files, the locale's code page and decimal separator, the arguments,
// the x87 precision, the Escape key and the headless main window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/Files.h"
#include "platform/system/Keyboard.h"
#include "platform/system/PosixHooks.h"
#include "platform/system/Precision.h"
#include "platform/system/Process.h"
#include "platform/window/MainForm.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory under the system's temporary path. The process id in its name
// keeps two runs of the test binary at the same time from deleting each other's files. Tests
// within one process use the same name in turn, so setup and teardown both clear it.
class PlatformFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("t418_platform_test_" + std::to_string(getpid()));
    // A run that was killed may have left a directory with the same process id. When there is
    // none, remove_all simply removes nothing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A test may have changed the directory's mode, and deleting its entries needs write and
    // search permission on it, so the owner's rights are set again first.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::u16string Path(const char16_t* name) const { return (dir_ / name).u16string(); }
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the caller's next step looks at it.
  void Make(const fs::path& p, std::string_view bytes) const {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

TEST_F(PlatformFiles, FileExistsMeansARegularFileThroughLinks) {
  Make(dir_ / "file.txt", "x");
  fs::create_directory(dir_ / "dir");
  fs::create_symlink(dir_ / "file.txt", dir_ / "link");
  fs::create_symlink(dir_ / "dir", dir_ / "dirlink");
  // The target is never created: a symbolic link can be made to a name that does not exist, and
  // following it then finds nothing.
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  struct Case {
    const char16_t* name;
    bool exists;
  };
  // Links count as what they lead to, so a link to a directory is as false as the directory
  // itself. The last case uses a regular file as if it were a directory, which the system reports
  // with a different error than a missing name; the answer is false for both.
  const Case cases[] = {{u"file.txt", true},   {u"link", true},      {u"dir", false},
                        {u"dirlink", false},   {u"dangling", false}, {u"none", false},
                        {u"file.txt/x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.name).string());
    EXPECT_EQ(platform::FileExists(Path(c.name)), c.exists);
  }
}

TEST_F(PlatformFiles, RemoveFileDeletesFilesOnly) {
  Make(dir_ / "file.txt", "x");
  fs::create_directory(dir_ / "dir");
  EXPECT_TRUE(platform::RemoveFile(Path(u"file.txt")));
  EXPECT_FALSE(fs::exists(dir_ / "file.txt"));
  EXPECT_FALSE(platform::RemoveFile(Path(u"file.txt")));
  // The directory is empty, so std::remove would delete it on POSIX. The call has to refuse it and
  // leave it in place, which the next line checks.
  EXPECT_FALSE(platform::RemoveFile(Path(u"dir")));
  EXPECT_TRUE(fs::is_directory(dir_ / "dir"));
  EXPECT_FALSE(platform::RemoveFile(Path(u"nodir/file.txt")));
}

TEST_F(PlatformFiles, ReadTellsMissingFromUnreadable) {
  // The length is given because the literal holds a NUL: without it the string would end after
  // "a". The CR LF pair and the byte 0xFF show that the read neither translates line ends nor
  // decodes text.
  const std::string content("a\0b\r\n\xFF", 6);
  Make(dir_ / "file.txt", content);
  fs::create_directory(dir_ / "dir");
  // Old content in the output string, to show that a read replaces it. The failing reads below
  // must empty the string too, so that a caller never takes the previous file's bytes for the new
  // ones.
  std::string bytes = "stale";
  EXPECT_EQ(platform::ReadFileBytes(Path(u"file.txt"), bytes), platform::ReadResult::Ok);
  EXPECT_EQ(bytes, content);
  EXPECT_EQ(platform::ReadFileBytes(Path(u"none"), bytes), platform::ReadResult::Missing);
  EXPECT_TRUE(bytes.empty());
  // A directory exists but cannot be read as a file, so the result is Failed and not Missing.
  EXPECT_EQ(platform::ReadFileBytes(Path(u"dir"), bytes), platform::ReadResult::Failed);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(PlatformFiles, ReadHandsTheReservedBufferOverFirst) {
  // A buffer of some megabytes, whose pages a caller makes present before the read fills it.
  std::string content(std::size_t{5} << 20, 'x');
  // The step is a little under 4096, so every page of that size gets at least one marked byte, and
  // the marks differ: offset 4093 gets 77, offset 8186 gets 154. A page that was lost, zeroed or
  // put in the wrong place would show in the comparison.
  for (std::size_t i = 0; i < content.size(); i += 4093) content[i] = static_cast<char>(i % 251);
  Make(dir_ / "big.txt", content);
  std::string bytes = "stale";
  int calls = 0;
  // Runs after the string has its room but before the file's bytes are in it: the old content is
  // already gone, the pointer is the string's own storage, and the room holds at least the whole
  // file.
  const auto reserved = [&](char* buffer, std::size_t room) {
    ++calls;
    EXPECT_EQ(buffer, bytes.data());
    EXPECT_GE(room, content.size());
    EXPECT_TRUE(bytes.empty());
    platform::PrefaultPages(buffer, room);
  };
  EXPECT_EQ(platform::ReadFileBytes(Path(u"big.txt"), bytes, reserved), platform::ReadResult::Ok);
  EXPECT_EQ(calls, 1);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 5 MiB.
  EXPECT_TRUE(bytes == content);
  EXPECT_EQ(platform::ReadFileBytes(Path(u"none"), bytes, reserved), platform::ReadResult::Missing);
  // Still 1: for a missing file the callback is not called.
  EXPECT_EQ(calls, 1);
}

// Root reads every file, so as root the read runs in a child process that has given up its rights.
TEST_F(PlatformFiles, ReadOfAFileWithoutPermissionFails) {
  Make(dir_ / "secret.txt", "x");
  fs::permissions(dir_ / "secret.txt", fs::perms::none);
  // Others may pass through the directory, so the child's changed user can reach the file and the
  // refusal comes from the file's own mode.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::u16string path = Path(u"secret.txt");
  auto read = [&] {
    std::string bytes;
    return platform::ReadFileBytes(path, bytes);
  };
  if (geteuid() != 0) {
    EXPECT_EQ(read(), platform::ReadResult::Failed);
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: after setuid the process no longer has the right to change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // _exit ends the child at once, without running the fixture's teardown, the exit handlers or
    // the rest of the test program; the exit code is its only report to the parent.
    _exit(read() == platform::ReadResult::Failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code read below has a meaning only when the child ended by itself and not by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not Failed, 2: could not drop the rights";
}

TEST_F(PlatformFiles, WriteCreatesOrOverwritesAndPathsAreUtf8) {
  const std::u16string path = Path(u"図面回転.dat");
  ASSERT_TRUE(platform::WriteFileBytes(path, "long content"));
  // Shorter than the first content, 3 bytes after 12, so bytes left over from the first write
  // would show. The explicit length carries the NUL.
  ASSERT_TRUE(platform::WriteFileBytes(path, std::string_view("ab\0", 3)));
  std::ifstream in(dir_ / fs::u8path("図面回転.dat"), std::ios::binary);
  const std::string back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(back, std::string("ab\0", 3));
  EXPECT_TRUE(platform::FileExists(path));
  // A missing parent directory is not created, and a directory is not accepted as the file to
  // write.
  EXPECT_FALSE(platform::WriteFileBytes(Path(u"nodir/x.dat"), "x"));
  EXPECT_FALSE(platform::WriteFileBytes(dir_.u16string(), "x"));
}

TEST(PlatformLocale, CodePageFollowsTheLocaleName) {
  struct Case {
    const char* name;
    int codePage;
  };
  // The encoding after the dot does not matter: ja_JP.eucJP gives 932 just as ja_JP.UTF-8 does.
  // The territory decides for Chinese (CN and SG 936, TW and HK 950), the modifier for Serbian
  // (@latin 1250, otherwise 1251). An empty name, C and POSIX give 932, and the case of the
  // letters makes no difference.
  const Case cases[] = {
      {"", 932},
      {"C", 932},
      {"POSIX", 932},
      {"C.UTF-8", 932},
      {"ja_JP.UTF-8", 932},
      {"ja_JP.eucJP", 932},
      {"ja", 932},
      {"zh_CN.UTF-8", 936},
      {"zh_SG", 936},
      {"zh_TW.Big5", 950},
      {"zh_HK.UTF-8", 950},
      {"ko_KR.EUC-KR", 949},
      {"th_TH", 874},
      {"vi_VN", 1258},
      {"pl_PL.UTF-8", 1250},
      {"cs_CZ", 1250},
      {"sr_RS@latin", 1250},
      {"sr_RS", 1251},
      {"ru_RU.KOI8-R", 1251},
      {"uk_UA", 1251},
      {"el_GR", 1253},
      {"tr_TR", 1254},
      {"az_AZ", 1254},
      {"he_IL", 1255},
      {"ar_EG", 1256},
      {"fa_IR", 1256},
      {"lt_LT", 1257},
      {"et_EE", 1257},
      {"en_US.UTF-8", 1252},
      {"de_DE@euro", 1252},
      {"fr_FR", 1252},
      {"pt_BR", 1252},
      {"EN_us", 1252},
      {"JA_JP", 932},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::CodePageForLocale(c.name), c.codePage);
  }
}

TEST(PlatformLocale, LocaleNameIsTakenFromTheFirstSetVariable) {
  const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  // Kept apart from the values because a variable that is unset and one that is set but empty must
  // each be restored as they were.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(vars[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  // Set but empty counts as not set, so LC_CTYPE answers here, ahead of LANG.
  setenv("LC_ALL", "", 1);
  setenv("LC_CTYPE", "ko_KR.UTF-8", 1);
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(platform::CtypeLocaleName(), "ko_KR.UTF-8");
  unsetenv("LC_CTYPE");
  EXPECT_EQ(platform::CtypeLocaleName(), "ru_RU.UTF-8");
  unsetenv("LANG");
  EXPECT_EQ(platform::CtypeLocaleName(), "");
  // The checks above are EXPECT, which do not leave the function on failure, so this is reached
  // and later tests see the original environment.
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(vars[i], saved[i].c_str(), 1);
    else
      unsetenv(vars[i]);
  }
}

TEST(PlatformLocale, DecimalSeparatorOfTheNumericConventions) {
  EXPECT_EQ(platform::DecimalSeparatorOfLocale("C"), u'.');
  EXPECT_EQ(platform::DecimalSeparatorOfLocale("xx_NONE.UTF-8"), u'.');
  // The query must leave the process's own numeric locale at "C", since printf and strtod follow
  // it.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // setlocale returns null and changes nothing when the system lacks the locale. When it succeeds
  // it has switched the process, hence the return to "C" before the real check.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not generated";
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(platform::DecimalSeparatorOfLocale("de_DE.UTF-8"), u',');
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(std::localeconv()->decimal_point, std::string("."));
}

TEST(PlatformProcess, ArgumentsAndExecutablePath) {
  // E5 9B B3 is 図 in UTF-8, while FF can never occur in UTF-8 and becomes U+FFFD. The program name
  // is left out of the result, and the empty argument is kept.
  char a0[] = "t418", a1[] = "90", a2[] = "\xE5\x9B\xB3\xFF", a3[] = "";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  platform::InitProcess(4, argv);
  const std::vector<std::u16string> expected = {u"90", u"図\uFFFD", u""};
  EXPECT_EQ(platform::CommandLineArguments(), expected);

  const std::u16string exe = platform::ExecutablePath();
  const std::u16string name = u"t418_tests";
  // Has to stop the test on failure: with a shorter path the subtraction below would wrap around.
  // The path ends in t418_tests although argv[0] was given as "t418", so it does not come from the
  // arguments.
  ASSERT_GE(exe.size(), name.size());
  EXPECT_EQ(exe.substr(exe.size() - name.size()), name);
  EXPECT_EQ(exe[0], u'/');
}

TEST(PlatformProcess, ExtendedPrecisionHasTheFullMantissa) {
  ASSERT_TRUE(platform::EnsureExtendedPrecision());
  // 1 + 2^-60 needs 61 mantissa bits: a 53-bit mantissa loses the 2^-60.
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  // The volatile operands force the addition to happen at run time, under the precision just set.
  // Rounded to 53 bits the sum would be exactly 1 and the difference below 0.
  volatile long double sum = one + tiny;
  EXPECT_EQ(sum - one, tiny);
}

// Without an X display (or libX11) the key is never down. With one, the X server's keyboard
// state is read; xdotool presses the key through the XTEST extension.
TEST(PlatformKeyboard, EscapeFollowsTheXServerKeyboard) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    EXPECT_FALSE(platform::EscapeKeyDown());
    return;
  }
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  // Starts from a known state, in case the key was left down on this server.
  ASSERT_EQ(std::system("xdotool keyup Escape"), 0);
  EXPECT_FALSE(platform::EscapeKeyDown());
  ASSERT_EQ(std::system("xdotool keydown Escape"), 0);
  EXPECT_TRUE(platform::EscapeKeyDown());
  ASSERT_EQ(std::system("xdotool keyup Escape"), 0);
  EXPECT_FALSE(platform::EscapeKeyDown());
}

// Counts the window's notifications, so the test can see that running or closing it twice notifies
// once.
class Recorder : public platform::FormHandler {
 public:
  void FormShow() override { ++shows; }
  void FormClose() override { ++closes; }
  void ControlClick(int i) override { clicks.push_back(i); }
  int shows = 0, closes = 0;
  std::vector<int> clicks;
};

TEST(PlatformWindow, HeadlessWindowKeepsItsState) {
  platform::FormLayout layout;
  layout.caption = u"t418 - 図面回転";
  platform::ControlLayout label;
  label.kind = platform::ControlKind::Label;
  label.caption = u"LabelM";
  layout.controls.push_back(label);
  Recorder r;
  platform::Window w(layout, r);
  EXPECT_EQ(w.Caption(), u"t418 - 図面回転");
  EXPECT_FALSE(w.Minimized());
  w.SetMinimized();
  EXPECT_TRUE(w.Minimized());
  w.SetLeft(-120);
  w.SetTop(5000);
  EXPECT_EQ(w.Left(), -120);
  EXPECT_EQ(w.Top(), 5000);
  EXPECT_EQ(w.ControlCaption(0), u"LabelM");
  w.SetControlCaption(0, u"");
  EXPECT_EQ(w.ControlCaption(0), u"");
  // The layout has one control, so index 7 is out of range and reads as an empty caption.
  EXPECT_EQ(w.ControlCaption(7), u"");

  // Without a display the run returns at once. The second run must not show the form again, and
  // the second Close below must not report another closing.
  EXPECT_EQ(platform::RunApplication(w), 0);
  EXPECT_EQ(platform::RunApplication(w), 0);
  EXPECT_EQ(r.shows, 1);
  w.Close();
  w.Close();
  EXPECT_TRUE(w.Closed());
  EXPECT_EQ(r.closes, 1);

  platform::SetApplicationTitle(u"t418 - 図面回転");
  EXPECT_EQ(platform::ApplicationTitle(), u"t418 - 図面回転");
}

// What a double-byte code page writes for every unit of the Basic Multilingual Plane: '?' when no
// byte sequence reads as that unit, else a sequence that reads as it again; and exactly as many
// units are written as the code page's sequences read as (so its table of those units is neither
// short nor long).
TEST(PlatformCodePage, EveryUnitIsWrittenAsItselfOrAsAQuestionMark) {
  for (const int cp : {932, 936, 949, 950}) {
    SCOPED_TRACE(cp);
    platform::SetAnsiCodePage(cp);
    std::vector<bool> readable(0x10000);
    for (int lead = 0; lead < 256; ++lead) {
      // A trail of -1 stands for the lead byte alone, so each lead is tried by itself and with all
      // 256 second bytes.
      for (int trail = -1; trail < 256; ++trail) {
        std::string bytes(1, static_cast<char>(lead));
        if (trail >= 0) bytes.push_back(static_cast<char>(trail));
        std::u16string text;
        platform::AnsiToUtf16(bytes, text);
        // A sequence read whole as one character (a lead byte and its successor, or one byte).
        if (text.size() == 1 && text[0] != 0xFFFD) readable[text[0]] = true;
      }
    }
    int written = 0, expected = 0, wrong = 0;
    // Starting above ASCII leaves out '?' itself, which could not be told from the replacement.
    for (char32_t c = 0x80; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const std::u16string unit(1, static_cast<char16_t>(c));
      std::string bytes;
      platform::Utf16ToAnsi(unit, bytes);
      std::u16string back;
      platform::AnsiToUtf16(bytes, back);
      // Counted before the '?' test, so a unit that some sequence reads as but that is written as
      // '?' makes the two totals differ.
      expected += readable[c];
      if (bytes == "?") continue;
      ++written;
      if (back != unit) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // With no wrong unit, everything written is also readable, so equal totals mean that the two
    // sets are the same.
    EXPECT_EQ(written, expected);
  }
  platform::SetAnsiCodePage(0);
}

// Released pages of a buffer: the bytes outside the range, up to the page boundaries inside it,
// stay as they were; the buffer is still usable and freed as usual; the resident memory drops.
TEST(PlatformMemory, ReleasedPagesLeaveTheRestOfTheBufferAlone) {
  const std::size_t size = std::size_t{64} << 20;
  // Filling the string touches every page, so all 64 MiB are resident before the release.
  std::string buffer(size, 'x');
  const long page = sysconf(_SC_PAGESIZE);
  // The second field of statm is the resident size, counted in pages.
  auto resident = [] {
    std::ifstream statm("/proc/self/statm");
    long total = 0, pages = 0;
    statm >> total >> pages;
    return pages;
  };
  const long before = resident();
  // 12345 is not a multiple of the page size, so the range does not simply start and end with the
  // buffer.
  const std::size_t from = 12345, length = size - 2 * 12345;
  platform::ReleasePages(buffer.data() + from, length);
  const long after = resident();
  // Asks for only half of the range, since other memory of the process may change meanwhile: with
  // 4096-byte pages the range holds 16377, and the drop must be more than 8188.
  EXPECT_LT(after, before - static_cast<long>(length / static_cast<std::size_t>(page)) / 2);
  // Before the range, after it, and the partial pages at both of its ends keep their bytes.
  const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
  const auto pageSize = static_cast<std::uintptr_t>(page);
  // Rounds the start of the range up to a page boundary and its end down to one, as offsets into
  // the buffer. With 4096-byte pages and a buffer starting 16 bytes into a page, the first whole
  // page is at offset 16368, so bytes 12345 to 16367 lie in the range and must still be kept.
  const std::size_t firstWhole = (base + from + pageSize - 1) / pageSize * pageSize - base;
  const std::size_t lastWhole = (base + from + length) / pageSize * pageSize - base;
  for (std::size_t i = 0; i < firstWhole; ++i) ASSERT_EQ(buffer[i], 'x') << i;
  for (std::size_t i = lastWhole; i < size; ++i) ASSERT_EQ(buffer[i], 'x') << i;
  buffer.assign(100, 'y');  // still a working string
  EXPECT_EQ(buffer, std::string(100, 'y'));
}

}  // namespace
