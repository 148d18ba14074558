// POSIX file services. Paths are UTF-8 on Linux.
//
// A replaced file is written as "<target>.<random>.tmp" in the target's folder, created with
// O_EXCL so no other file is ever opened, flushed with fsync, closed with close's result checked,
// renamed onto the target (rename replaces a link or FIFO there, never writes through it) and the
// folder is flushed so that the rename itself survives a power loss.
//
// Opening for reading uses O_NONBLOCK, so a FIFO without a writer or a device cannot hold the
// process; the type is then checked with fstat on the descriptor, which cannot race with a rename.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system/Files.h"
#include "platform/system/PosixHooks.h"
#include "unicode/Unicode.h"

namespace platform {
namespace {

std::function<int(FileStep)>& Fault() {
  static std::function<int(FileStep)> fault;
  return fault;
}

// 0 to go on, or the errno value an installed fault asks for.
int Injected(FileStep step) {
  const auto& f = Fault();
  return f ? f(step) : 0;
}

std::string NativePath(const std::u16string& path) {
  std::string out;
  Utf16ToUtf8(path, out);
  return out;
}

std::string Reason(const char* step, int error) {
  return std::string(step) + ": " + std::strerror(error);
}

int CloseChecked(int fd) {
  const int injected = Injected(FileStep::Close);
  const int r = close(fd);
  if (injected) {
    errno = injected;
    return -1;
  }
  return r;
}

bool WriteAll(int fd, const char* p, std::size_t n, int& error) {
  while (n > 0) {
    if (const int e = Injected(FileStep::Write)) {
      error = e;
      return false;
    }
    const ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Eight hexadecimal digits that differ between processes and between calls.
std::string UniquePart() {
  static unsigned counter = 0;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  unsigned long long x = static_cast<unsigned long long>(ts.tv_nsec) ^
                         (static_cast<unsigned long long>(getpid()) << 20) ^
                         (static_cast<unsigned long long>(++counter) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  char buf[9];
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) buf[i] = kHex[(x >> (4 * i)) & 15];
  buf[8] = '\0';
  return buf;
}

// `name` is one that AtomicFile::Open makes for a target named `target`.
bool IsTemporaryOf(std::string_view name, std::string_view target) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() != target.size() + 1 + 8 + kSuffix.size()) return false;
  if (!name.starts_with(target) || name[target.size()] != '.' || !name.ends_with(kSuffix))
    return false;
  for (const char c : name.substr(target.size() + 1, 8))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

void SetFileFault(std::function<int(FileStep)> fault) {
  Fault() = std::move(fault);
}

bool FileExists(const std::u16string& path) {
  struct stat st;
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::u16string& path) {
  // A directory is refused here as on Windows, where DeleteFile removes files only.
  const std::string p = NativePath(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(p.c_str()) == 0;
}

namespace {

// Opens `path` for reading without ever waiting; Ok only for a regular file, its status in `st`
// and `fd` open (the caller closes it).
ReadResult OpenRegularFile(const std::u16string& path, int& fd, struct stat& st) {
  fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::Failed;
  }
  return ReadResult::Ok;
}

// Reads the rest of the open file into `bytes` (room made for `size` bytes first); false, with
// `bytes` empty, when a read fails.
bool ReadRest(int fd, off_t size, std::string& bytes,
              const std::function<void(char*, std::size_t)>& reserved = {}) {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size));
  if (reserved) reserved(bytes.data(), bytes.capacity());
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes) {
  return ReadFileBytes(path, bytes, {});
}

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes,
                         const std::function<void(char*, std::size_t)>& reserved) {
  bytes.clear();
  int fd;
  struct stat st;
  if (const ReadResult r = OpenRegularFile(path, fd, st); r != ReadResult::Ok) return r;
  const bool ok = ReadRest(fd, st.st_size, bytes, reserved);
  close(fd);
  return ok ? ReadResult::Ok : ReadResult::Failed;
}

FileImage::~FileImage() {
  Close();
}

void FileImage::Close() {
  if (mapped_) munmap(const_cast<char*>(data_), size_);
  std::string().swap(buffer_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

ReadResult FileImage::Open(const std::u16string& path) {
  Close();
  int fd;
  struct stat st;
  if (const ReadResult r = OpenRegularFile(path, fd, st); r != ReadResult::Ok) return r;
  if (st.st_size > 0) {
    void* const at =
        mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) {
      close(fd);
      data_ = static_cast<const char*>(at);
      size_ = static_cast<std::size_t>(st.st_size);
      mapped_ = true;
      return ReadResult::Ok;
    }
  }
  // Empty, or a file system that maps nothing: read into the image's buffer.
  const bool ok = ReadRest(fd, st.st_size, buffer_);
  close(fd);
  data_ = buffer_.data();
  size_ = buffer_.size();
  return ok ? ReadResult::Ok : ReadResult::Failed;
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  const int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  int error = 0;
  const bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
  return close(fd) == 0 && ok;
}

bool ReplaceFileBytes(const std::u16string& path, std::string_view bytes) {
  AtomicFile f;
  return f.Open(path) && f.Append(bytes) && f.Commit();
}

bool FileHoldsBytes(const std::u16string& path, std::string_view bytes) {
  const int fd =
      open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uintmax_t>(st.st_size) == bytes.size();
  // Read to the end, so that a file grown since the fstat shows as different.
  char buf[4096];
  std::size_t at = 0;
  while (same) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && at == bytes.size();
      break;
    }
    const auto got = static_cast<std::size_t>(n);
    same = got <= bytes.size() - at && std::memcmp(buf, bytes.data() + at, got) == 0;
    at += got;
  }
  close(fd);
  return same;
}

bool OverwriteFile(const std::u16string& path, std::string_view bytes) {
  if (Injected(FileStep::Overwrite)) return false;
  const int fd =
      open(NativePath(path).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  int error = 0;
  // The bytes go over the old ones first and the file is cut after them, so the file never passes
  // through empty.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lseek(fd, 0, SEEK_SET) == 0 &&
            WriteAll(fd, bytes.data(), bytes.size(), error) &&
            ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  return ok;
}

// --- AtomicFile ----------------------------------------------------------------------------------

// Files from this size on are freed aside when replaced (see Commit).
constexpr off_t kFreeAsideBytes = off_t{8} << 20;

#ifdef __linux__
// Starts the disk on the bytes written so far, on a thread of its own: handing a range of 8 MiB to
// the disk takes about a millisecond, which the writing thread then spends writing on.
class BackgroundWriteback {
 public:
  BackgroundWriteback() = default;
  BackgroundWriteback(const BackgroundWriteback&) = delete;
  BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;
  ~BackgroundWriteback() { Stop(); }

  // Asks for the bytes of `fd` (which stays open until Stop) up to `end` to be started; starts the
  // thread the first time, and starts them here when no thread can be had.
  void Request(int fd, std::size_t end) {
    if (!thread_.joinable() && !failed_) {
      fd_ = fd;
      try {
        thread_ = std::thread([this] { Main(); });
      } catch (...) {
        failed_ = true;
      }
    }
    if (failed_) {
      sync_file_range(fd, static_cast<off_t>(done_), static_cast<off_t>(end - done_),
                      SYNC_FILE_RANGE_WRITE);
      done_ = end;
      return;
    }
    {
      const std::lock_guard lock(m_);
      wanted_ = end;
    }
    cv_.notify_one();
  }
  // Waits for a range under way and ends the thread; the descriptor may be closed afterwards.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  void Main() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return wanted_ > done_ || stop_; });
      if (stop_) return;
      const std::size_t from = done_, to = wanted_;
      lock.unlock();
      sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                      SYNC_FILE_RANGE_WRITE);
      lock.lock();
      done_ = to;
    }
  }

  int fd_ = -1;
  std::thread thread_;
  bool failed_ = false;
  std::mutex m_;
  std::condition_variable cv_;
  std::size_t wanted_ = 0, done_ = 0;
  bool stop_ = false;
};
#endif

struct AtomicFile::Impl {
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  static constexpr std::size_t kDirect = std::size_t{64} << 10;  // written without collecting
  int fd = -1;
  std::string target, temp;
  std::string pending;  // collected small appends
  std::string error;
  bool committed = false;

  bool Fail(const char* step, int e) {
    if (error.empty()) error = Reason(step, e);
    return false;
  }
  // Bytes written so far, and how many of them the disk was asked to take already.
  std::size_t written = 0, started = 0;
#ifdef __linux__
  BackgroundWriteback writeback;  // stopped before the descriptor is closed
#endif
  static constexpr std::size_t kStartEvery = std::size_t{8} << 20;

  bool Write(const char* data, std::size_t size) {
    int e = 0;
    if (!WriteAll(fd, data, size, e)) return Fail("write", e);
    written += size;
#ifdef __linux__
    // The disk starts on what is written while the rest is made, so that the flush at the commit
    // waits for little; a failure here shows there as well.
    if (written - started >= kStartEvery) {
      writeback.Request(fd, written);
      started = written;
    }
#endif
    return true;
  }
  bool Flush() {
    if (!pending.empty() && !Write(pending.data(), pending.size())) return false;
    pending.clear();
    return true;
  }
  void StopWriteback() {
#ifdef __linux__
    writeback.Stop();
#endif
  }
  void Discard() {
    StopWriteback();
    if (fd >= 0) close(fd);
    fd = -1;
    if (!temp.empty()) unlink(temp.c_str());
    temp.clear();
    pending.clear();
  }
};

AtomicFile::AtomicFile() : impl_(std::make_unique<Impl>()) {}

AtomicFile::~AtomicFile() {
  Abort();
}

bool AtomicFile::Open(const std::u16string& target) {
  Impl& f = *impl_;
  if (f.fd >= 0 || f.committed || !f.error.empty()) return f.Fail("open", EINVAL);
  f.target = NativePath(target);
  if (f.target.empty() || f.target.back() == '/') return f.Fail("open", EISDIR);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = f.target + "." + UniquePart() + ".tmp";
    if (const int e = Injected(FileStep::Create)) return f.Fail("create", e);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      f.fd = fd;
      f.temp = name;
      return true;
    }
    if (errno != EEXIST) return f.Fail("create", errno);
  }
  return f.Fail("create", EEXIST);
}

bool AtomicFile::Append(std::string_view bytes) {
  Impl& f = *impl_;
  if (f.fd < 0 || !f.error.empty()) return f.Fail("write", EBADF);
  // A large piece (the answer's blocks of formatted lines) goes to the file as it stands:
  // collecting it first would copy every byte of the answer once more. Small ones are collected.
  if (bytes.size() >= Impl::kDirect) return f.Flush() && f.Write(bytes.data(), bytes.size());
  if (f.pending.size() + bytes.size() > Impl::kBlock && !f.Flush()) return false;
  f.pending.append(bytes);
  return true;
}

bool AtomicFile::Commit() {
  Impl& f = *impl_;
  if (f.fd < 0 || !f.error.empty()) {
    f.Fail("commit", EBADF);
    f.Discard();
    return false;
  }
  bool ok = f.Flush();
  f.StopWriteback();
  if (ok) {
    const int e = Injected(FileStep::Sync);
    if (e || fsync(f.fd) != 0) ok = f.Fail("fsync", e ? e : errno);
  }
  const int fd = f.fd;
  f.fd = -1;
  if (CloseChecked(fd) != 0 && ok) ok = f.Fail("close", errno);
  // A large file replaced keeps a second name, a temporary one, across the rename: freeing its
  // space (tens of milliseconds on some disks) then happens after the answer is in place and its
  // folder flushed, not inside the rename. Where no such name can be made the rename frees it.
  std::string old;
  struct stat st;
  if (ok && lstat(f.target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_size >= kFreeAsideBytes) {
    old = f.target + "." + UniquePart() + ".tmp";
    if (link(f.target.c_str(), old.c_str()) != 0) old.clear();
  }
  if (ok) {
    const int e = Injected(FileStep::Replace);
    if (e || rename(f.temp.c_str(), f.target.c_str()) != 0) ok = f.Fail("rename", e ? e : errno);
  }
  if (!ok) {
    if (!old.empty()) unlink(old.c_str());
    f.Discard();
    return false;
  }
  f.temp.clear();
  f.committed = true;
  // The rename is in place and visible; flushing the folder makes it last through a power loss.
  // A file system that cannot flush a folder (EINVAL) has already made the rename as lasting as
  // it can. Any other failure leaves an answer that a power loss may still take back: it counts
  // as a failed answer.
  int dirError = 0;
  const int dir = open(FolderOf(f.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    dirError = errno;
  } else {
    const int injected = Injected(FileStep::SyncFolder);
    if (injected || fsync(dir) != 0) dirError = injected ? injected : errno;
    if (dirError == EINVAL) dirError = 0;
    close(dir);
  }
  // A run killed before the name goes leaves it as it leaves any temporary file: the next run
  // removes it.
  if (!old.empty()) unlink(old.c_str());
  return dirError ? f.Fail("fsync of the folder", dirError) : true;
}

void AtomicFile::Abort() {
  if (!impl_->committed) impl_->Discard();
}

const std::string& AtomicFile::Error() const {
  return impl_->error;
}

// --- RunLock -------------------------------------------------------------------------------------

// The lock is an flock on the folder itself, opened read-only as a directory: no file is made for
// it, so nothing named in the folder can take its place, a folder the run may not write locks all
// the same, and the lock goes with the last descriptor when its process ends, however it ends.

struct RunLock::Impl {
  int fd = -1;
  std::string error;
};

RunLock::RunLock() : impl_(std::make_unique<Impl>()) {}

RunLock::~RunLock() {
  Release();
}

RunLock::Result RunLock::Acquire(const std::u16string& folder, int timeoutMs) {
  Release();
  impl_->error.clear();
  const std::string p = NativePath(folder);
  const int fd = open(p.empty() ? "." : p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    impl_->error = Reason("open", errno);
    return Result::Unavailable;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      impl_->fd = fd;
      return Result::Locked;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      impl_->error = Reason("flock", errno);
      close(fd);
      return Result::Unavailable;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // In nanoseconds: milliseconds rounded from a negative nanosecond difference would end the
    // wait up to a millisecond early.
    const long long waited =
        (now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
    if (waited >= static_cast<long long>(timeoutMs) * 1000000LL) {
      close(fd);
      return Result::Busy;
    }
    const timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void RunLock::Release() {
  if (impl_->fd < 0) return;
  flock(impl_->fd, LOCK_UN);
  close(impl_->fd);
  impl_->fd = -1;
}

const std::string& RunLock::Error() const {
  return impl_->error;
}

int RemoveStaleTemporaries(const std::u16string& target) {
  const std::string path = NativePath(target);
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return 0;
  DIR* dir = opendir(FolderOf(path).c_str());
  if (!dir) return 0;
  // The names are collected first: removing entries while the folder is being read may make it
  // skip or repeat others.
  std::vector<std::string> stale;
  while (const dirent* e = readdir(dir))
    if (IsTemporaryOf(e->d_name, name)) stale.emplace_back(e->d_name);
  int removed = 0;
  const int fd = dirfd(dir);
  for (const std::string& s : stale) {
    struct stat st;
    if (fstatat(fd, s.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(fd, s.c_str(), 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

namespace {

// madvise(advice) on the whole pages inside [begin, begin + size).
void AdvisePages(char* begin, std::size_t size, int advice) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
  const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, advice);
}

}  // namespace

void ReleasePages(char* begin, std::size_t size) {
  AdvisePages(begin, size, MADV_DONTNEED);
}

void PrefaultPages([[maybe_unused]] char* begin, [[maybe_unused]] std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  AdvisePages(begin, size, MADV_POPULATE_WRITE);
#endif
}

}  // namespace platform
