// The POSIX file services: a file replaced whole or not at all (every system call failed in turn
// through the fault seam), reads that never block and take regular files only, overwriting in
// place, the folder's run lock, and the answer of TJGdata::SaveTempFile when writing fails.
#include "platform/system/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "exchange/JwwGaibu.h"
#include "platform/system/PosixHooks.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStep;

class Files : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("t418_files_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A hang on a FIFO ends the test instead of holding it for ever.
    alarm(30);
  }
  void TearDown() override {
    alarm(0);
    platform::SetFileFault({});
    fs::remove_all(dir_);
  }
  std::u16string Path(const char* name) const { return (dir_ / name).u16string(); }
  void Make(const char* name, std::string_view bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Slurp(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }
  fs::path dir_;
};

TEST_F(Files, TargetIsUntouchedUntilCommitThenReplacedWhole) {
  Make("answer.txt", "the host's drawing");
  std::string expected;
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(Path("answer.txt")));
    // Small pieces, a piece that crosses the block size and one far beyond it, pieces on either
    // side of the size written without collecting, and small ones between them.
    for (int i = 0; i < 1000; ++i) {
      const std::string piece = "line " + std::to_string(i) + "\r\n";
      expected += piece;
      ASSERT_TRUE(f.Append(piece));
    }
    for (std::size_t n :
         {std::size_t{1} << 20, std::size_t{3} << 20, std::size_t{5}, std::size_t{65535},
          std::size_t{7}, std::size_t{65536}, std::size_t{200000}, std::size_t{11},
          std::size_t{1048570}, std::size_t{13}}) {
      const std::string piece(n, static_cast<char>('a' + n % 26));
      expected += piece;
      ASSERT_TRUE(f.Append(piece));
    }
    // The temporary file sits beside the target; the target still holds the old content.
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(Slurp("answer.txt"), "the host's drawing");
    ASSERT_TRUE(f.Commit()) << f.Error();
    EXPECT_TRUE(f.Error().empty());
  }
  EXPECT_EQ(Slurp("answer.txt"), expected);
  EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
}

TEST_F(Files, UncommittedFileLeavesNothingBehind) {
  Make("answer.txt", "old");
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(Path("answer.txt")));
    ASSERT_TRUE(f.Append(std::string(3 << 20, 'x')));
  }
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(Path("answer.txt")));
    f.Abort();
    EXPECT_FALSE(f.Commit());
  }
  EXPECT_EQ(Slurp("answer.txt"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
  platform::AtomicFile missingFolder;
  EXPECT_FALSE(missingFolder.Open(Path("none/answer.txt")));
  EXPECT_NE(missingFolder.Error().find("create"), std::string::npos);
}

TEST_F(Files, LargeFileStartedOnTheDiskWhileWrittenIsWholeOrNothing) {
  // Beyond 8 MiB the disk is started on what is written, on a thread of the file's own; the file
  // commits byte for byte, and one given up while that thread may be at it leaves nothing behind.
  Make("answer.txt", "the host's drawing");
  std::string expected;
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(Path("answer.txt")));
    for (int i = 0; i < 40; ++i) {
      // Pieces below and above the collecting size, 26 MiB in all.
      const std::string piece((i % 2 ? 1u << 20 : 300u << 10) + static_cast<unsigned>(i),
                              static_cast<char>('a' + i % 26));
      expected += piece;
      ASSERT_TRUE(f.Append(piece));
    }
    EXPECT_EQ(Slurp("answer.txt"), "the host's drawing");
    ASSERT_TRUE(f.Commit()) << f.Error();
  }
  EXPECT_EQ(Slurp("answer.txt"), expected);
  EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
  {
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(Path("answer.txt")));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(f.Append(std::string(1u << 20, 'z')));
  }
  EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
  EXPECT_EQ(Slurp("answer.txt"), expected);
}

// A replaced file of 8 MiB or more keeps a second name across the rename, so that its space is
// freed after the answer is in place: that name goes too, the old bytes stay readable through a
// descriptor opened before, and a rename that fails leaves the old file whole and no second name.
TEST_F(Files, LargeReplacedFileLeavesNoSecondName) {
  for (const std::size_t oldBytes :
       {(std::size_t{8} << 20) - 1, std::size_t{8} << 20, (std::size_t{9} << 20) + 3}) {
    SCOPED_TRACE(oldBytes);
    const std::string old(oldBytes, 'o');
    for (const std::size_t newBytes : {std::size_t{4}, std::size_t{10} << 20}) {
      Make("answer.txt", old);
      const int held = open((dir_ / "answer.txt").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(held, 0);
      const std::string answer(newBytes, 'n');
      platform::AtomicFile f;
      ASSERT_TRUE(f.Open(Path("answer.txt")));
      ASSERT_TRUE(f.Append(answer));
      ASSERT_TRUE(f.Commit()) << f.Error();
      EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
      EXPECT_TRUE(Slurp("answer.txt") == answer);
      struct stat st;
      ASSERT_EQ(fstat(held, &st), 0);
      EXPECT_EQ(st.st_nlink, 0u) << "the old file keeps a name";
      EXPECT_EQ(static_cast<std::size_t>(st.st_size), oldBytes);
      char first = 0;
      EXPECT_EQ(pread(held, &first, 1, 0), 1);
      EXPECT_EQ(first, 'o');
      close(held);
    }
    Make("answer.txt", old);
    platform::SetFileFault([](FileStep s) { return s == FileStep::Replace ? ENOSPC : 0; });
    platform::AtomicFile f;
    const bool ok = f.Open(Path("answer.txt")) && f.Append("new") && f.Commit();
    platform::SetFileFault({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
    EXPECT_TRUE(Slurp("answer.txt") == old);
  }
}

// What a run killed while writing leaves: the next run removes exactly the regular files named as
// AtomicFile names the temporaries of the exchange file, and nothing else.
TEST_F(Files, StaleTemporariesOfTheTargetAreRemovedAndNothingElse) {
  const std::set<std::string> kept = {"JWC_TEMP.TXT",
                                      "JWC_TEMP.TXT.lock",
                                      "JWC_TEMP.TXT.0123ABCD.tmp",
                                      "JWC_TEMP.TXT.0123abc.tmp",
                                      "JWC_TEMP.TXT.0123abcde.tmp",
                                      "JWC_TEMP.TXT.0123abcg.tmp",
                                      "JWC_TEMP.TXT.0123abcd.tmp.x",
                                      "JWC_TEMP.TXT.0123abcd.TMP",
                                      "JWC_TEMP.TXT-0123abcd.tmp",
                                      "XJWC_TEMP.TXT.0123abcd.tmp",
                                      "jwc_temp.txt.0123abcd.tmp",
                                      "t418.dat.0123abcd.tmp",
                                      "victim.txt"};
  for (const std::string& name : kept) Make(name.c_str(), "keep");
  Make("JWC_TEMP.TXT.0123abcd.tmp", "half an answer");
  Make("JWC_TEMP.TXT.ffffffff.tmp", "");
  // Links, folders and FIFOs of that name are not what a killed run leaves: they stay.
  fs::create_symlink(dir_ / "victim.txt", dir_ / "JWC_TEMP.TXT.11111111.tmp");
  fs::create_directory(dir_ / "JWC_TEMP.TXT.22222222.tmp");
  ASSERT_EQ(mkfifo((dir_ / "JWC_TEMP.TXT.33333333.tmp").c_str(), 0644), 0);
  EXPECT_EQ(platform::RemoveStaleTemporaries(Path("JWC_TEMP.TXT")), 2);
  std::set<std::string> left = kept;
  left.insert(
      {"JWC_TEMP.TXT.11111111.tmp", "JWC_TEMP.TXT.22222222.tmp", "JWC_TEMP.TXT.33333333.tmp"});
  EXPECT_EQ(Names(), left);
  EXPECT_EQ(Slurp("victim.txt"), "keep");
  EXPECT_EQ(platform::RemoveStaleTemporaries(Path("JWC_TEMP.TXT")), 0);
  EXPECT_EQ(platform::RemoveStaleTemporaries(Path("none/JWC_TEMP.TXT")), 0);

  // The names AtomicFile really makes are matched: the temporary of an open file is taken, as it
  // would be after its process was killed, and the file then cannot be committed.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  platform::AtomicFile f;
  ASSERT_TRUE(f.Open(Path("JWC_TEMP.TXT")));
  ASSERT_TRUE(f.Append("half"));
  EXPECT_EQ(Names().size(), 1u);
  EXPECT_EQ(platform::RemoveStaleTemporaries(Path("JWC_TEMP.TXT")), 1);
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(f.Commit());
  EXPECT_TRUE(Names().empty());
}

TEST_F(Files, LinksAndFifosAreReplacedNeverWrittenThrough) {
  Make("victim.txt", "must stay");
  fs::create_symlink(dir_ / "victim.txt", dir_ / "link.txt");
  ASSERT_EQ(mkfifo((dir_ / "fifo.txt").c_str(), 0644), 0);
  for (const char* name : {"link.txt", "fifo.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(platform::ReplaceFileBytes(Path(name), "answer"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / name)));
    EXPECT_EQ(Slurp(name), "answer");
  }
  EXPECT_EQ(Slurp("victim.txt"), "must stay");
  // A directory in the target's place stays a directory.
  fs::create_directory(dir_ / "dir");
  EXPECT_FALSE(platform::ReplaceFileBytes(Path("dir"), "answer"));
  EXPECT_TRUE(fs::is_directory(dir_ / "dir"));
}

TEST_F(Files, ReadsNeverBlockAndTakeRegularFilesOnly) {
  Make("file.txt", "abc");
  Make("victim.txt", "x");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir_ / "dir");
  fs::create_symlink("/dev/zero", dir_ / "device");
  fs::create_symlink(dir_ / "file.txt", dir_ / "link");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  const struct {
    const char* name;
    platform::ReadResult result;
  } rows[] = {
      {"file.txt", platform::ReadResult::Ok},   {"link", platform::ReadResult::Ok},
      {"fifo", platform::ReadResult::Failed},   {"dir", platform::ReadResult::Failed},
      {"device", platform::ReadResult::Failed}, {"dangling", platform::ReadResult::Missing},
      {"none", platform::ReadResult::Missing},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string bytes = "stale";
    EXPECT_EQ(platform::ReadFileBytes(Path(r.name), bytes), r.result);
    EXPECT_EQ(bytes, r.result == platform::ReadResult::Ok ? "abc" : "");
  }
  // Whether a file already holds some bytes: the regular file itself only, its bytes exactly.
  EXPECT_TRUE(platform::FileHoldsBytes(Path("file.txt"), "abc"));
  for (const char* other : {"ab", "abcd", "abd", ""}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(platform::FileHoldsBytes(Path("file.txt"), other));
  }
  for (const auto& r : rows) {
    if (std::string_view(r.name) == "file.txt") continue;
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(platform::FileHoldsBytes(Path(r.name), "abc"));
  }
  Make("empty.txt", "");
  EXPECT_TRUE(platform::FileHoldsBytes(Path("empty.txt"), ""));
  // Overwriting in place refuses everything but a regular file, and never follows a link.
  fs::create_symlink(dir_ / "victim.txt", dir_ / "victim-link");
  for (const char* name : {"fifo", "dir", "device", "victim-link", "none"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(platform::OverwriteFile(Path(name), "hq\r\n"));
  }
  EXPECT_EQ(Slurp("victim.txt"), "x");
  Make("long.txt", "a long drawing of many lines");
  EXPECT_TRUE(platform::OverwriteFile(Path("long.txt"), "hq\r\n"));
  EXPECT_EQ(Slurp("long.txt"), "hq\r\n");
}

// Each system call of a replacement fails in turn: the target keeps its old content, the
// temporary file goes, and the reason names the step.
TEST_F(Files, EveryFailingStepLeavesTheTargetAsItWas) {
  const struct {
    FileStep step;
    const char* reason;
  } rows[] = {
      {FileStep::Create, "create: No space left on device"},
      {FileStep::Write, "write: No space left on device"},
      {FileStep::Sync, "fsync: No space left on device"},
      {FileStep::Close, "close: No space left on device"},
      {FileStep::Replace, "rename: No space left on device"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.reason);
    Make("answer.txt", "old");
    platform::SetFileFault([&](FileStep s) { return s == r.step ? ENOSPC : 0; });
    platform::AtomicFile f;
    const bool ok = f.Open(Path("answer.txt")) && f.Append("new") && f.Commit();
    platform::SetFileFault({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.Error(), r.reason);
    EXPECT_EQ(Slurp("answer.txt"), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
  }
}

// The folder's flush after the rename fails: the new content is in place, but a power loss may
// still take it back, so the replacement reports a failure (a folder that cannot be flushed at
// all, EINVAL, does not count).
TEST_F(Files, FailingFolderFlushFailsTheReplacement) {
  for (const int error : {EIO, EINVAL}) {
    SCOPED_TRACE(error);
    Make("answer.txt", "old");
    platform::SetFileFault([&](FileStep s) { return s == FileStep::SyncFolder ? error : 0; });
    platform::AtomicFile f;
    const bool ok = f.Open(Path("answer.txt")) && f.Append("new") && f.Commit();
    platform::SetFileFault({});
    EXPECT_EQ(ok, error == EINVAL);
    EXPECT_EQ(f.Error(), error == EINVAL ? "" : "fsync of the folder: Input/output error");
    EXPECT_EQ(Slurp("answer.txt"), "new");
    EXPECT_EQ(Names(), std::set<std::string>{"answer.txt"});
  }
}

// SaveTempFile when the answer cannot be written: the host gets "hq" (replaced whole, or else
// overwritten in place) and keeps its drawing; only when neither works is the file deleted.
TEST_F(Files, FailedAnswerGivesWayToHq) {
  const struct {
    const char* what;
    FileStep step;
    int failures;         // how many calls of `step` fail (the "hq" replacement makes more)
    bool overwriteFails;  // the overwrite in place fails too
    bool utf8;
    const char* left;  // what the file holds afterwards; null: deleted
  } rows[] = {
      {"write fails", FileStep::Write, 1, false, false, "hq\r\n"},
      {"close fails", FileStep::Close, 1, false, false, "hq\r\n"},
      {"close fails, UTF-8", FileStep::Close, 1, false, true, "\xEF\xBB\xBFhq\r\n"},
      {"rename fails", FileStep::Replace, 1, false, false, "hq\r\n"},
      {"the folder's flush fails", FileStep::SyncFolder, 1, false, false, "hq\r\n"},
      {"the folder's flush always fails", FileStep::SyncFolder, 99, false, false, "hq\r\n"},
      {"no new file at all", FileStep::Create, 99, false, false, "hq\r\n"},
      {"close always fails", FileStep::Close, 99, false, false, "hq\r\n"},
      {"nothing works", FileStep::Create, 99, true, false, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Make("JWC_TEMP.TXT", "lg0\r\nly0\r\n0 0 10 0\r\n");
    int left = r.failures;
    platform::SetFileFault([&](FileStep s) {
      if (s == FileStep::Overwrite) return r.overwriteFails ? EIO : 0;
      return s == r.step && left-- > 0 ? ENOSPC : 0;
    });
    TJGdata g;
    g.MojiCode = r.utf8;
    g.SendMem(u"hd");
    g.SendMem(u"0 0 -10 0");
    const bool ok = g.SaveTempFile(Path("JWC_TEMP.TXT"));
    platform::SetFileFault({});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(g.SaveError.empty());
    if (r.left) {
      EXPECT_EQ(Slurp("JWC_TEMP.TXT"), r.left);
      EXPECT_EQ(Names(), std::set<std::string>{"JWC_TEMP.TXT"});
    } else {
      EXPECT_TRUE(Names().empty());
      EXPECT_NE(g.SaveError.find("deleted"), std::string::npos) << g.SaveError;
    }
  }
  // And when nothing fails, the answer is in place and SaveError is empty again.
  TJGdata g;
  g.SaveError = "stale";
  g.SendMem(u"hd");
  EXPECT_TRUE(g.SaveTempFile(Path("JWC_TEMP.TXT")));
  EXPECT_TRUE(g.SaveError.empty());
  EXPECT_EQ(Slurp("JWC_TEMP.TXT"), "hd\r\n");
}

// A FIFO or directory in the exchange file's place is unreadable, not an empty drawing.
TEST_F(Files, ExchangeFileThatIsNoRegularFileFailsToRead) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir_ / "dir");
  for (const char* name : {"fifo", "dir"}) {
    TJGdata g;
    EXPECT_FALSE(g.OpenTempFile(Path(name))) << name;
  }
  TJGdata g;
  EXPECT_TRUE(g.OpenTempFile(Path("none")));
}

TEST_F(Files, RunLockIsExclusiveAndItsWaitBounded) {
  const std::u16string folder = Path("");
  platform::RunLock first;
  ASSERT_EQ(first.Acquire(folder, 0), platform::RunLock::Result::Locked);
  // Locks belong to the open folder, so a second lock in this process competes like another run,
  // and so does one taken through another path to the same folder.
  const fs::path other = dir_.string() + ".link";
  fs::create_directory_symlink(dir_, other);
  platform::RunLock second;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Acquire(folder, 200), platform::RunLock::Result::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(second.Acquire(other.u16string(), 0), platform::RunLock::Result::Busy);
  EXPECT_EQ(second.Acquire((other / "").u16string(), 0), platform::RunLock::Result::Busy);
  fs::remove(other);
  first.Release();
  EXPECT_EQ(second.Acquire(folder, 0), platform::RunLock::Result::Locked);
  EXPECT_TRUE(second.Error().empty());
  second.Release();
  // The lock leaves nothing in the folder.
  EXPECT_TRUE(fs::is_empty(dir_));

  // A folder that is not there, or a file in its place, cannot be locked, and says why.
  ASSERT_TRUE(platform::WriteFileBytes(Path("file"), "x"));
  for (const char* name : {"none", "file"}) {
    SCOPED_TRACE(name);
    platform::RunLock l;
    EXPECT_EQ(l.Acquire(Path(name), 0), platform::RunLock::Result::Unavailable);
    EXPECT_TRUE(l.Error().starts_with("open: ")) << l.Error();
  }
}

}  // namespace
