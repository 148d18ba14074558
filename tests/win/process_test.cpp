// Process and file services on Windows: the ANSI code page wine takes from the Japanese locale,
// the x87 precision, the decimal separator, the executable's path and arguments, and the files.
#include "platform/system/Process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/system/CodePage.h"
#include "platform/system/Files.h"
#include "platform/system/Locale.h"
#include "platform/system/Precision.h"
#include "support/Threads.h"
#include "util/Parallel.h"
#include "util/TextFile.h"

namespace {

TEST(WinProcess, JapaneseSystemCodePage) {
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(platform::AnsiCodePage(), 932);
  // The system code page itself, not a fixed one, decodes the host's bytes.
  std::u16string text;
  platform::AnsiToUtf16("\x90\x7D\x96\xCA\x89\xF1\x93\x5D", text);
  EXPECT_EQ(text, u"図面回転");
}

// 1 + 2^-60 needs 61 mantissa bits: with the 53 bits of a double it rounds to 1.
TEST(WinProcess, ExtendedArithmeticHasTheFullMantissa) {
  ASSERT_TRUE(platform::EnsureExtendedPrecision());
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  volatile long double sum = one + tiny;
  EXPECT_EQ(sum - one, tiny);
  volatile long double third = 1.0L / 3.0L;
  EXPECT_NE(static_cast<long double>(static_cast<double>(third)), third);
}

TEST(WinProcess, DecimalSeparatorAndExecutable) {
  wchar_t buf[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8);
  EXPECT_EQ(platform::UserDecimalSeparator(), static_cast<char16_t>(buf[0]));
  const std::u16string exe = platform::ExecutablePath();
  const std::u16string name = u"t418_win_tests.exe";
  ASSERT_GT(exe.size(), name.size());
  EXPECT_EQ(exe.substr(exe.size() - name.size()), name);
  EXPECT_EQ(exe[1], u':');
}

// A tool must never stop in a system dialog while the host waits for it.
TEST(WinProcess, NoSystemErrorDialogs) {
  platform::InitProcess(0, nullptr);
  constexpr UINT kQuiet = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
  EXPECT_EQ(GetErrorMode() & kQuiet, kQuiet);
}

TEST(WinProcess, ArgumentsComeFromTheCommandLine) {
  platform::InitProcess(0, nullptr);
  const auto args = platform::CommandLineArguments();
  // GoogleTest leaves its own flags out of argv but not out of the system's command line.
  for (const auto& a : args) EXPECT_FALSE(a.empty());
}

class WinFiles : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    dir_ = reinterpret_cast<const char16_t*>(tmp);
    dir_ += u"t418_win_files_図面";
    CreateDirectoryW(reinterpret_cast<const wchar_t*>(dir_.c_str()), nullptr);
  }
  void TearDown() override {
    for (const char16_t* name : {u"b.txt", u"c.txt", u"JWC_TEMP.TXT.lock"})
      DeleteFileW(reinterpret_cast<const wchar_t*>(Path(name).c_str()));
    DeleteFileW(reinterpret_cast<const wchar_t*>(Path(u"a.txt").c_str()));
    RemoveDirectoryW(reinterpret_cast<const wchar_t*>(Path(u"sub").c_str()));
    RemoveDirectoryW(reinterpret_cast<const wchar_t*>(dir_.c_str()));
  }
  std::u16string Path(const char16_t* name) const { return dir_ + u"\\" + name; }
  std::u16string dir_;
};

// Making pages present writes nothing new: fresh pages stay zero, written ones keep their bytes,
// and a thread storing into the range meanwhile loses no store.
TEST(WinPages, PrefaultingKeepsEveryByte) {
  constexpr std::size_t kSize = 64 << 12;
  char* fresh =
      static_cast<char*>(VirtualAlloc(nullptr, kSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(fresh, nullptr);
  platform::PrefaultPages(fresh + 100, kSize - 200);
  std::size_t nonzero = 0;
  for (std::size_t i = 0; i < kSize; ++i) nonzero += fresh[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  std::string bytes(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  const std::string before = bytes;
  platform::PrefaultPages(bytes.data() + 1, kSize - 1);
  EXPECT_EQ(bytes, before);
  // Another thread stores into the first byte of every page again and again while the pages are
  // made present: the last value it stored is what each byte holds.
  std::memset(fresh, 0, kSize);
  HANDLE writer = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        char* at = static_cast<char*>(p);
        for (int round = 1; round <= 200; ++round)
          for (std::size_t page = 0; page < kSize; page += 4096)
            *static_cast<volatile char*>(at + page) = static_cast<char>(round);
        return 0;
      },
      fresh, 0, nullptr);
  ASSERT_NE(writer, nullptr);
  for (int i = 0; i < 200; ++i) platform::PrefaultPages(fresh, kSize);
  WaitForSingleObject(writer, INFINITE);
  CloseHandle(writer);
  for (std::size_t page = 0; page < kSize; page += 4096)
    EXPECT_EQ(fresh[page], static_cast<char>(200)) << page;
  VirtualFree(fresh, 0, MEM_RELEASE);
}

TEST_F(WinFiles, ExistsReadWriteAndDelete) {
  const std::u16string file = Path(u"a.txt"), sub = Path(u"sub");
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(sub.c_str()), nullptr));
  std::string bytes = "stale";
  EXPECT_FALSE(platform::FileExists(file));
  EXPECT_EQ(platform::ReadFileBytes(file, bytes), platform::ReadResult::Missing);
  EXPECT_EQ(platform::ReadFileBytes(Path(u"none\\x.txt"), bytes), platform::ReadResult::Missing);
  EXPECT_TRUE(bytes.empty());

  ASSERT_TRUE(platform::WriteFileBytes(file, std::string("a\0\r\n\xFF", 5)));
  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_EQ(platform::ReadFileBytes(file, bytes), platform::ReadResult::Ok);
  EXPECT_EQ(bytes, std::string("a\0\r\n\xFF", 5));

  // Whether the file already holds some bytes: exactly those, and never a folder.
  EXPECT_TRUE(platform::FileHoldsBytes(file, std::string("a\0\r\n\xFF", 5)));
  for (const std::string& other : {std::string("a\0\r\n", 4), std::string("a\0\r\n\xFE", 5),
                                   std::string("a\0\r\n\xFF!", 6), std::string()})
    EXPECT_FALSE(platform::FileHoldsBytes(file, other));
  EXPECT_FALSE(platform::FileHoldsBytes(sub, ""));
  EXPECT_FALSE(platform::FileHoldsBytes(Path(u"none.txt"), ""));

  EXPECT_FALSE(platform::FileExists(sub));
  EXPECT_EQ(platform::ReadFileBytes(sub, bytes), platform::ReadResult::Failed);
  EXPECT_FALSE(platform::RemoveFile(sub));
  EXPECT_FALSE(platform::WriteFileBytes(Path(u"none\\x.txt"), "x"));

  EXPECT_TRUE(platform::RemoveFile(file));
  EXPECT_FALSE(platform::FileExists(file));
  EXPECT_FALSE(platform::RemoveFile(file));
}

// Names in the folder, to see the temporary file of a replacement come and go.
int FilesIn(const std::u16string& dir) {
  WIN32_FIND_DATAW d;
  const std::u16string pattern = dir + u"\\*";
  HANDLE h = FindFirstFileW(reinterpret_cast<const wchar_t*>(pattern.c_str()), &d);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileW(h, &d));
  FindClose(h);
  return n;
}

std::string Slurp(const std::u16string& path) {
  std::string bytes;
  platform::ReadFileBytes(path, bytes);
  return bytes;
}

TEST_F(WinFiles, ReplacedWholeOrNotAtAll) {
  const std::u16string file = Path(u"b.txt");
  ASSERT_TRUE(platform::ReplaceFileBytes(file, "the host's drawing"));
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(file));
    ASSERT_TRUE(f.Append("hd\r\n"));
    ASSERT_TRUE(f.Append(std::string(3 << 20, 'x')));
    EXPECT_EQ(FilesIn(dir_), 2);
    EXPECT_EQ(Slurp(file), "the host's drawing");
    ASSERT_TRUE(f.Commit()) << f.Error();
  }
  EXPECT_EQ(Slurp(file), "hd\r\n" + std::string(3 << 20, 'x'));
  EXPECT_EQ(FilesIn(dir_), 1);
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(file));
    ASSERT_TRUE(f.Append("never"));
  }
  EXPECT_EQ(FilesIn(dir_), 1);
  EXPECT_EQ(Slurp(file).substr(0, 2), "hd");
  // A directory in the target's place stays, and nothing is left beside it.
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(Path(u"sub").c_str()), nullptr));
  platform::AtomicFile d;
  EXPECT_FALSE(d.Open(Path(u"sub")) && d.Append("x") && d.Commit());
  EXPECT_FALSE(d.Error().empty());
  EXPECT_EQ(FilesIn(dir_), 1);
  EXPECT_FALSE(platform::OverwriteFile(Path(u"sub"), "hq\r\n"));
  EXPECT_TRUE(platform::OverwriteFile(file, "hq\r\n"));
  EXPECT_EQ(Slurp(file), "hq\r\n");
}

// A large file is flushed on a thread of its own while it is written: the commit still puts every
// byte in place, in order, and one given up while that thread may be flushing leaves nothing.
TEST_F(WinFiles, LargeFileFlushedWhileWrittenIsWholeOrNothing) {
  const std::u16string file = Path(u"c.txt");
  ASSERT_TRUE(platform::ReplaceFileBytes(file, "the host's drawing"));
  std::string expected;
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(file));
    for (int i = 0; i < 40; ++i) {
      // Pieces below and above the collecting size, 26 MiB in all.
      const std::string piece((i % 2 ? 1u << 20 : 300u << 10) + static_cast<unsigned>(i),
                              static_cast<char>('a' + i % 26));
      expected += piece;
      ASSERT_TRUE(f.Append(piece));
    }
    EXPECT_EQ(Slurp(file), "the host's drawing");
    ASSERT_TRUE(f.Commit()) << f.Error();
  }
  EXPECT_EQ(Slurp(file), expected);
  EXPECT_EQ(FilesIn(dir_), 1);
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(file));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(f.Append(std::string(1u << 20, 'z')));
  }
  EXPECT_EQ(FilesIn(dir_), 1);
  EXPECT_EQ(Slurp(file), expected);
}

// The folder's lock is a mutex, which the thread holding it would take again: the competing
// acquisitions run on threads of their own, as other runs would.
TEST_F(WinFiles, RunLockIsExclusiveAndItsWaitBounded) {
  platform::RunLock first;
  ASSERT_EQ(first.Acquire(dir_, 0), platform::RunLock::Result::Locked);
  const auto other = [](const std::u16string& folder, int waitMs) {
    platform::RunLock::Result r{};
    std::thread([&] {
      platform::RunLock l;
      r = l.Acquire(folder, waitMs);
    }).join();
    return r;
  };
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(other(dir_, 200), platform::RunLock::Result::Busy);
  EXPECT_GE(GetTickCount64() - start, 200u);
  // Another spelling of the same folder takes the same lock: another case, a final delimiter,
  // forward slashes, a relative part.
  std::u16string upper = dir_;
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  std::u16string slashes = dir_;
  for (char16_t& c : slashes)
    if (c == u'\\') c = u'/';
  for (const std::u16string& spelling : {upper, dir_ + u"\\", slashes, dir_ + u"\\sub\\.."}) {
    SCOPED_TRACE(testing::PrintToString(spelling));
    ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(Path(u"sub").c_str()), nullptr));
    EXPECT_EQ(other(spelling, 0), platform::RunLock::Result::Busy);
    RemoveDirectoryW(reinterpret_cast<const wchar_t*>(Path(u"sub").c_str()));
  }
  first.Release();
  EXPECT_EQ(other(dir_, 0), platform::RunLock::Result::Locked);
  // Another folder has a lock of its own, and the lock leaves no file behind.
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(Path(u"sub").c_str()), nullptr));
  ASSERT_EQ(first.Acquire(dir_, 0), platform::RunLock::Result::Locked);
  EXPECT_EQ(other(Path(u"sub"), 0), platform::RunLock::Result::Locked);
  first.Release();
  EXPECT_EQ(FilesIn(dir_), 0);
  // No folder there, or a file in its place: no lock, and the reason.
  ASSERT_TRUE(platform::WriteFileBytes(Path(u"a.txt"), "x"));
  for (const char16_t* name : {u"none", u"a.txt"}) {
    platform::RunLock l;
    EXPECT_EQ(l.Acquire(Path(name), 0), platform::RunLock::Result::Unavailable);
    EXPECT_TRUE(l.Error().starts_with("open: ")) << l.Error();
  }
}

// What a killed run left: only files named exactly as the exchange file's temporaries go. (Names
// that differ only in case are one file here.)
TEST_F(WinFiles, StaleTemporariesOfTheTargetAreRemovedAndNothingElse) {
  const char16_t* kept[] = {u"JWC_TEMP.TXT.0123abc.tmp", u"JWC_TEMP.TXT.0123abcde.tmp",
                            u"JWC_TEMP.TXT.0123abcg.tmp", u"t418.dat.0123abcd.tmp"};
  for (const char16_t* name : kept) ASSERT_TRUE(platform::WriteFileBytes(Path(name), "keep"));
  ASSERT_TRUE(platform::WriteFileBytes(Path(u"JWC_TEMP.TXT.0123abcd.tmp"), "half"));
  ASSERT_TRUE(CreateDirectoryW(
      reinterpret_cast<const wchar_t*>(Path(u"JWC_TEMP.TXT.22222222.tmp").c_str()), nullptr));
  {
    platform::AtomicFile open;
    ASSERT_TRUE(open.Open(Path(u"JWC_TEMP.TXT")));
    ASSERT_TRUE(open.Append("half"));
    // The open temporary cannot be deleted on Windows while its handle is open: only the other.
    EXPECT_EQ(platform::RemoveStaleTemporaries(Path(u"JWC_TEMP.TXT")), 1);
  }
  EXPECT_FALSE(platform::FileExists(Path(u"JWC_TEMP.TXT.0123abcd.tmp")));
  for (const char16_t* name : kept) {
    EXPECT_TRUE(platform::FileExists(Path(name)));
    platform::RemoveFile(Path(name));
  }
  EXPECT_EQ(FilesIn(dir_), 0);
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(Path(u"JWC_TEMP.TXT.22222222.tmp").c_str()));
}

// The default thread count follows the process's affinity mask (start /affinity), not the machine.
TEST(WinProcess, WorkerCountFollowsTheAffinityMask) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  ASSERT_NE(process, 0u);
  EXPECT_EQ(platform::UsableProcessorCount(),
            static_cast<unsigned>(__builtin_popcountll(static_cast<unsigned long long>(process))));
  const DWORD_PTR one = process & (~process + 1);  // the lowest processor of the mask
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), one));
  EXPECT_EQ(platform::UsableProcessorCount(), 1u);
  {
    const ScopedThreads byDefault(0);
    EXPECT_EQ(WorkerCount(), 1u);
  }
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
}

}  // namespace
