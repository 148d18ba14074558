// Win32 file services. Every call uses the wide (UTF-16) API.
//
// A replaced file is written as "<target>.<random>.tmp" in the target's folder (CREATE_NEW, so no
// other file is ever opened), flushed with FlushFileBuffers, closed with the result checked and
// moved onto the target with MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): the
// move replaces a link there, never writes through it, and returns only once it is on the disk.
//
// Only a file on a disk is read: the handle's type (GetFileType) and attributes are checked, so a
// directory, a device or a pipe counts as unreadable. Opening never waits for a pipe's writer.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Files.h"
#include "platform/system/Sync.h"

namespace platform {
namespace {

const wchar_t* W(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

bool IsMissingError(DWORD e) {
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ||
         e == ERROR_INVALID_DRIVE || e == ERROR_BAD_NETPATH || e == ERROR_BAD_PATHNAME;
}

// A handle to a plain file on a disk: not a directory, device or pipe.
bool IsDiskFile(HANDLE h, bool refuseLinks) {
  if (GetFileType(h) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return !(refuseLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT));
}

std::string Reason(const char* step, DWORD error) {
  std::string out = std::string(step) + ": ";
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n && text) {
    // The message as UTF-8, without its line break.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string msg(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), msg.data(), size, nullptr, nullptr);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r' || msg.back() == ' '))
      msg.pop_back();
    out += msg;
  } else {
    out += "error " + std::to_string(error);
  }
  if (text) LocalFree(text);
  return out;
}

bool WriteAll(HANDLE h, const char* p, std::size_t n) {
  while (n > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, p, chunk, &wrote, nullptr) || wrote == 0) return false;
    p += wrote;
    n -= wrote;
  }
  return true;
}

// Eight hexadecimal digits that differ between processes and between calls.
std::u16string UniquePart() {
  static unsigned counter = 0;
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  unsigned long long x = static_cast<unsigned long long>(t.QuadPart) ^
                         (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                         (static_cast<unsigned long long>(++counter) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  std::u16string out;
  static const char16_t kHex[] = u"0123456789abcdef";
  for (int i = 0; i < 8; ++i) out.push_back(kHex[(x >> (4 * i)) & 15]);
  return out;
}

// `name` is one that AtomicFile::Open makes for a target named `target`.
bool IsTemporaryOf(std::u16string_view name, std::u16string_view target) {
  constexpr std::u16string_view kSuffix = u".tmp";
  if (name.size() != target.size() + 1 + 8 + kSuffix.size()) return false;
  if (!name.starts_with(target) || name[target.size()] != u'.' || !name.ends_with(kSuffix))
    return false;
  for (const char16_t c : name.substr(target.size() + 1, 8))
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

}  // namespace

bool FileExists(const std::u16string& path) {
  const DWORD attrs = GetFileAttributesW(W(path));
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // A link: the attributes above are its own; opening it reaches the target.
  HANDLE h = CreateFileW(W(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool file =
      GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return file;
}

bool RemoveFile(const std::u16string& path) {
  return DeleteFileW(W(path)) != 0;
}

namespace {

// Opens `path` for reading; Ok only for a file on a disk, `h` open (the caller closes it).
ReadResult OpenDiskFile(const std::u16string& path, HANDLE& h) {
  h = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return IsMissingError(GetLastError()) ? ReadResult::Missing : ReadResult::Failed;
  if (!IsDiskFile(h, false)) {
    CloseHandle(h);
    return ReadResult::Failed;
  }
  return ReadResult::Ok;
}

// Reads the rest of the open file into `bytes`; false, with `bytes` empty, when a read fails.
bool ReadRest(HANDLE h, std::string& bytes,
              const std::function<void(char*, std::size_t)>& reserved = {}) {
  bytes.clear();
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0)
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  if (reserved) reserved(bytes.data(), bytes.capacity());
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      bytes.clear();
      return false;
    }
    if (got == 0) return true;
    bytes.append(buf, got);
  }
}

}  // namespace

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes) {
  return ReadFileBytes(path, bytes, {});
}

ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes,
                         const std::function<void(char*, std::size_t)>& reserved) {
  bytes.clear();
  HANDLE h;
  if (const ReadResult r = OpenDiskFile(path, h); r != ReadResult::Ok) return r;
  const bool ok = ReadRest(h, bytes, reserved);
  CloseHandle(h);
  return ok ? ReadResult::Ok : ReadResult::Failed;
}

FileImage::~FileImage() {
  Close();
}

void FileImage::Close() {
  if (mapped_) UnmapViewOfFile(data_);
  std::string().swap(buffer_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

ReadResult FileImage::Open(const std::u16string& path) {
  Close();
  HANDLE h;
  if (const ReadResult r = OpenDiskFile(path, h); r != ReadResult::Ok) return r;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= SIZE_MAX) {
    if (HANDLE m = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      const void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(m);  // the view keeps the mapping
      if (view) {
        CloseHandle(h);
        data_ = static_cast<const char*>(view);
        size_ = static_cast<std::size_t>(size.QuadPart);
        mapped_ = true;
        return ReadResult::Ok;
      }
    }
  }
  // Empty, or a file that cannot be mapped: read into the image's buffer.
  const bool ok = ReadRest(h, buffer_);
  CloseHandle(h);
  data_ = buffer_.data();
  size_ = buffer_.size();
  return ok ? ReadResult::Ok : ReadResult::Failed;
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = WriteAll(h, bytes.data(), bytes.size());
  return CloseHandle(h) && ok;
}

bool ReplaceFileBytes(const std::u16string& path, std::string_view bytes) {
  AtomicFile f;
  return f.Open(path) && f.Append(bytes) && f.Commit();
}

bool FileHoldsBytes(const std::u16string& path, std::string_view bytes) {
  HANDLE h =
      CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool same = IsDiskFile(h, true) && GetFileSizeEx(h, &size) &&
              static_cast<unsigned long long>(size.QuadPart) == bytes.size();
  char buf[4096];
  std::size_t at = 0;
  while (same) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      same = false;
      break;
    }
    if (n == 0) {
      same = at == bytes.size();
      break;
    }
    same = n <= bytes.size() - at && std::memcmp(buf, bytes.data() + at, n) == 0;
    at += n;
  }
  CloseHandle(h);
  return same;
}

bool OverwriteFile(const std::u16string& path, std::string_view bytes) {
  HANDLE h = CreateFileW(W(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The bytes go over the old ones first and the file is cut after them, so the file never passes
  // through empty.
  LARGE_INTEGER zero = {};
  bool ok = IsDiskFile(h, true) && SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) &&
            WriteAll(h, bytes.data(), bytes.size()) && SetEndOfFile(h) && FlushFileBuffers(h);
  if (!CloseHandle(h)) ok = false;
  return ok;
}

// --- AtomicFile ----------------------------------------------------------------------------------

// Flushes a file being written on a thread of its own whenever asked, so that the disk works on
// what is written while the rest is made and the flush at the commit waits for little. Windows
// has no call that only starts the writing; a failure here shows in the commit's flush as well.
class BackgroundFlush {
 public:
  BackgroundFlush() = default;
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;
  ~BackgroundFlush() { Stop(); }

  // Asks for a flush of `h` (which stays open until Stop); starts the thread the first time.
  // Nothing happens when no thread can be had.
  void Request(HANDLE h) {
    if (!thread_) {
      h_ = h;
      thread_ =
          CreateThread(nullptr, 64 << 10, Main, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
      if (!thread_) return;
    }
    {
      const std::lock_guard lock(m_);
      wanted_ = true;
    }
    cv_.NotifyOne();
  }
  // Waits for a flush under way and ends the thread; the handle may be closed afterwards.
  void Stop() {
    if (!thread_) return;
    {
      const std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.NotifyOne();
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

 private:
  static DWORD WINAPI Main(void* self) {
    auto& f = *static_cast<BackgroundFlush*>(self);
    std::unique_lock lock(f.m_);
    for (;;) {
      platform::WaitUntil(f.cv_, lock, [&f] { return f.wanted_ || f.stop_; });
      if (f.stop_) return 0;
      f.wanted_ = false;
      lock.unlock();
      FlushFileBuffers(f.h_);
      lock.lock();
    }
  }

  HANDLE h_ = INVALID_HANDLE_VALUE;
  HANDLE thread_ = nullptr;
  Mutex m_;
  CondVar cv_;
  bool wanted_ = false, stop_ = false;
};

struct AtomicFile::Impl {
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  static constexpr std::size_t kDirect = std::size_t{64} << 10;  // written without collecting
  // A flush is asked for after every so many bytes written.
  static constexpr unsigned long long kStartEvery = 8ull << 20;
  HANDLE h = INVALID_HANDLE_VALUE;
  std::u16string target, temp;
  std::string pending;
  std::string error;
  bool committed = false;
  unsigned long long written = 0, started = 0;
  BackgroundFlush background;

  bool Fail(const char* step, DWORD e) {
    if (error.empty()) error = Reason(step, e);
    return false;
  }
  bool Write(const char* data, std::size_t size) {
    if (!WriteAll(h, data, size)) return Fail("write", GetLastError());
    written += size;
    if (written - started >= kStartEvery) {
      background.Request(h);
      started = written;
    }
    return true;
  }
  bool Flush() {
    if (!pending.empty() && !Write(pending.data(), pending.size())) return false;
    pending.clear();
    return true;
  }
  void Discard() {
    background.Stop();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    if (!temp.empty()) DeleteFileW(W(temp));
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
  if (f.h != INVALID_HANDLE_VALUE || f.committed || !f.error.empty())
    return f.Fail("open", ERROR_INVALID_FUNCTION);
  f.target = target;
  if (target.empty() || target.back() == u'\\' || target.back() == u'/')
    return f.Fail("open", ERROR_INVALID_NAME);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::u16string name = target + u"." + UniquePart() + u".tmp";
    HANDLE h =
        CreateFileW(W(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      f.h = h;
      f.temp = name;
      return true;
    }
    const DWORD e = GetLastError();
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) return f.Fail("create", e);
  }
  return f.Fail("create", ERROR_FILE_EXISTS);
}

bool AtomicFile::Append(std::string_view bytes) {
  Impl& f = *impl_;
  if (f.h == INVALID_HANDLE_VALUE || !f.error.empty()) return f.Fail("write", ERROR_INVALID_HANDLE);
  // A large piece (the answer's blocks of formatted lines) goes to the file as it stands:
  // collecting it first would copy every byte of the answer once more. Small ones are collected.
  if (bytes.size() >= Impl::kDirect) return f.Flush() && f.Write(bytes.data(), bytes.size());
  if (f.pending.size() + bytes.size() > Impl::kBlock && !f.Flush()) return false;
  f.pending.append(bytes);
  return true;
}

bool AtomicFile::Commit() {
  Impl& f = *impl_;
  if (f.h == INVALID_HANDLE_VALUE || !f.error.empty()) {
    f.Fail("commit", ERROR_INVALID_HANDLE);
    f.Discard();
    return false;
  }
  bool ok = f.Flush();
  f.background.Stop();
  if (ok && !FlushFileBuffers(f.h)) ok = f.Fail("flush", GetLastError());
  HANDLE h = f.h;
  f.h = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h) && ok) ok = f.Fail("close", GetLastError());
  if (ok &&
      !MoveFileExW(W(f.temp), W(f.target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ok = f.Fail("rename", GetLastError());
  if (!ok) {
    f.Discard();
    return false;
  }
  f.temp.clear();
  f.committed = true;
  return true;
}

void AtomicFile::Abort() {
  if (!impl_->committed) impl_->Discard();
}

const std::string& AtomicFile::Error() const {
  return impl_->error;
}

// --- RunLock -------------------------------------------------------------------------------------

// The lock is a mutex of the session named after the folder: the folder is opened (whatever names
// it, a link or another drive letter, the system gives its final path), the path's case is folded
// as the file system's names are, and a 64-bit hash of it names the mutex. Two folders whose
// hashes met would only take turns. A process that ends holding the mutex abandons it, and the
// next waiter gets it.

namespace {

// The folder's path as the system resolves it, upper case; empty when the folder cannot be opened
// (`error` then says why).
std::u16string FinalFolderPath(std::u16string folder, std::string& error) {
  while (folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/') &&
         folder[folder.size() - 2] != u':')
    folder.pop_back();
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = CreateFileW(W(folder.empty() ? u"." : folder), FILE_READ_ATTRIBUTES, share, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = Reason("open", GetLastError());
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    error = Reason("open", ERROR_DIRECTORY);
    return {};
  }
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n =
        GetFinalPathNameByHandleW(h, reinterpret_cast<wchar_t*>(path.data()),
                                  static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (n == 0) {
      // A file system that cannot say: the full path as given.
      path.assign(32768, u'\0');
      const DWORD m =
          GetFullPathNameW(W(folder.empty() ? u"." : folder), static_cast<DWORD>(path.size()),
                           reinterpret_cast<wchar_t*>(path.data()), nullptr);
      path.resize(m < path.size() ? m : 0);
      break;
    }
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(n + 1);
  }
  CloseHandle(h);
  if (path.empty()) {
    error = Reason("GetFinalPathNameByHandle", GetLastError());
    return {};
  }
  std::u16string upper(path.size(), u'\0');
  const int n = LCMapStringEx(
      LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<const wchar_t*>(path.data()),
      static_cast<int>(path.size()), reinterpret_cast<wchar_t*>(upper.data()),
      static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return n == static_cast<int>(upper.size()) ? upper : path;
}

}  // namespace

struct RunLock::Impl {
  HANDLE mutex = nullptr;
  std::string error;
};

RunLock::RunLock() : impl_(std::make_unique<Impl>()) {}

RunLock::~RunLock() {
  Release();
}

RunLock::Result RunLock::Acquire(const std::u16string& folder, int timeoutMs) {
  Release();
  impl_->error.clear();
  const std::u16string path = FinalFolderPath(folder, impl_->error);
  if (path.empty()) return Result::Unavailable;
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the code units
  for (const char16_t c : path) {
    hash = (hash ^ (c & 0xFF)) * 0x100000001B3ull;
    hash = (hash ^ (c >> 8)) * 0x100000001B3ull;
  }
  std::u16string name = u"Local\\t418-run-lock-";
  for (int i = 15; i >= 0; --i) name += u"0123456789abcdef"[(hash >> (4 * i)) & 15];
  HANDLE m = CreateMutexW(nullptr, FALSE, W(name));
  if (!m) {
    impl_->error = Reason("CreateMutex", GetLastError());
    return Result::Unavailable;
  }
  const DWORD waited = WaitForSingleObject(m, timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs));
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    impl_->mutex = m;
    return Result::Locked;
  }
  const DWORD e = GetLastError();
  CloseHandle(m);
  if (waited == WAIT_TIMEOUT) return Result::Busy;
  impl_->error = Reason("WaitForSingleObject", e);
  return Result::Unavailable;
}

void RunLock::Release() {
  if (!impl_->mutex) return;
  ReleaseMutex(impl_->mutex);
  CloseHandle(impl_->mutex);
  impl_->mutex = nullptr;
}

const std::string& RunLock::Error() const {
  return impl_->error;
}

int RemoveStaleTemporaries(const std::u16string& target) {
  const std::size_t slash = target.find_last_of(u"\\/");
  const std::u16string folder = slash == std::u16string::npos ? u"" : target.substr(0, slash + 1);
  const std::u16string name = target.substr(slash == std::u16string::npos ? 0 : slash + 1);
  if (name.empty()) return 0;
  // Every name of the folder is looked at: a search pattern would also match short (8.3) names.
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(W(folder + u"*"), &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::u16string> stale;
  do {
    const std::u16string_view foundName(reinterpret_cast<const char16_t*>(found.cFileName));
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    if (IsTemporaryOf(foundName, name)) stale.emplace_back(foundName);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  int removed = 0;
  for (const std::u16string& s : stale)
    if (DeleteFileW(W(folder + s))) ++removed;
  return removed;
}

void ReleasePages(char*, std::size_t) {}

// Windows has no call that makes fresh pages present without writing them, so one byte of each
// page is written here: with a locked OR of zero, which the processor makes one indivisible read
// and write of the byte's own value, so the contents stay as they are and a store another thread
// makes to that byte meanwhile is never lost.
void PrefaultPages(char* begin, std::size_t size) {
  static const std::uintptr_t page = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<std::uintptr_t>(info.dwPageSize);
  }();
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t from = (start + page - 1) / page * page, to = (start + size) / page * page;
  for (std::uintptr_t at = from; at < to; at += page)
    __atomic_fetch_or(reinterpret_cast<char*>(at), static_cast<char>(0), __ATOMIC_RELAXED);
}

}  // namespace platform
