// File services of the platform layer: tests for and removal of files, reading a regular file
// without ever blocking, replacing a file whole (the new content goes into a temporary file beside
// it, reaches the disk, and only then takes the old one's place in one step), overwriting a small
// file in place, and the lock that keeps runs in one folder one at a time.
//
// Files_posix.cpp and Files_win32.cpp implement it; CMake picks the file. Paths are UTF-16; no
// function throws. A symbolic link in the place of a file that is replaced is never
// written through: a replacement takes the link's place, the file it points to stays as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A regular file (not a directory) exists at `path`, links followed.
bool FileExists(const std::u16string& path);
// Deletes the file (a link itself, never what it points to); true when it was deleted, false for
// any refusal and for a directory.
bool RemoveFile(const std::u16string& path);

enum class ReadResult { Ok, Missing, Failed };
// Reads the whole file, links followed. The open never waits (a FIFO or a device does not hold the
// caller) and only a regular file is read, its type checked on the open handle. Missing: nothing
// is at `path` (a dangling link included); Failed: something is there that is not a regular file,
// or it cannot be read. `bytes` is empty unless Ok.
ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes);
// The same, with reserved(bytes.data(), room) called once the buffer has room for the file's size
// and before any byte is read into it: a caller may make the pages of a large buffer present on
// several threads meanwhile (PrefaultPages), which is much quicker than the page faults of one.
ReadResult ReadFileBytes(const std::u16string& path, std::string& bytes,
                         const std::function<void(char*, std::size_t)>& reserved);
// A regular file's bytes, found and checked as ReadFileBytes finds and checks the file, held until
// the image is closed or destroyed. Where the system allows it the file is mapped into memory
// read-only (no copy: the pages come straight from the system's cache of the file), else it is read
// into a buffer of the image's own. A mapped image shows the file as it is: a program writing into
// the file meanwhile changes the bytes, and one cutting it short ends this process when the bytes
// past the new end are read; this tool reads a file that the host has finished and waits on, under
// the folder's run lock. On Windows a mapped file cannot be replaced: close the image first.
class FileImage {
 public:
  FileImage() = default;
  ~FileImage();
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  // Missing, Failed and Ok as for ReadFileBytes; the bytes are empty unless Ok. An image already
  // open is closed first.
  ReadResult Open(const std::u16string& path);
  void Close();
  std::string_view Bytes() const { return {data_, size_}; }
  // Gives back the whole memory pages inside [offset, offset + size) of the bytes, which must not
  // be read again: for an image read once from front to back (ReleasePages for a buffer).
  void Release(std::size_t offset, std::size_t size);

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::string buffer_;
};

// Creates or overwrites the file with `bytes`, as an ordinary program does (through a link, into
// a device such as /dev/stdout); false when any step fails, and then the file may hold part of
// them. For files that must never be seen half-written, use ReplaceFileBytes.
bool WriteFileBytes(const std::u16string& path, std::string_view bytes);
// Puts a file holding `bytes` at `path`, whole or not at all (AtomicFile): a link, FIFO or device
// at `path` is replaced by the new file. false when any step fails, and then whatever was at
// `path` is still there, unchanged, unless only the last step failed (see AtomicFile::Commit).
bool ReplaceFileBytes(const std::u16string& path, std::string_view bytes);
// The regular file at `path` itself (a link is not followed) holds exactly `bytes`, so replacing it
// with them would change nothing. false for anything else: a link, a FIFO, a directory, no file, a
// file that cannot be read. Never blocks.
bool FileHoldsBytes(const std::u16string& path, std::string_view bytes);

// Overwrites the regular file at `path` in place with `bytes` and cuts it after them, then flushes
// it to the disk: for a few bytes that must reach a file when no new file can be created beside
// it. A link, FIFO, device or directory is refused (false), as is a file that cannot be opened for
// writing. Not atomic: use it only where the old content is worth less than these bytes.
bool OverwriteFile(const std::u16string& path, std::string_view bytes);

// Gives the whole memory pages inside [begin, begin + size) back to the system, for a large
// buffer the caller owns and reads once from front to back (a file image being read: what has
// been read goes while the rest is still to come). Bytes in those pages are unspecified afterwards;
// the buffer itself stays valid and is freed as usual. Linux: madvise(MADV_DONTNEED); Windows keeps
// the pages until the buffer is freed.
void ReleasePages(char* begin, std::size_t size);

inline void FileImage::Release(std::size_t offset, std::size_t size) {
  if (offset < size_)
    ReleasePages(const_cast<char*>(data_) + offset, std::min(size, size_ - offset));
}

// Makes the whole pages inside [begin, begin + size) present and writable now, so that the thread
// that writes them first takes no page faults: for a buffer that one thread fills while another
// has time to spare. Contents are unchanged, and other threads may read and write the range
// meanwhile. Linux: madvise(MADV_POPULATE_WRITE), which kernels before 5.14 refuse (then nothing
// happens); Windows: a locked OR of zero into one byte of each page; elsewhere nothing.
void PrefaultPages(char* begin, std::size_t size);

// A file replaced whole. Open creates a new temporary file in the target's folder (exclusive
// create, a name no other file has), Append writes into it, Commit flushes it to the disk, closes
// it and puts it in the target's place with one atomic rename, so at every instant the target is
// either what it was or the complete new content. Until Commit succeeds the target is untouched;
// the destructor and Abort remove a temporary file that was not committed.
//
// Any failure is sticky: later Appends do nothing, Commit returns false and removes the temporary
// file. Error() then says which step failed and why, in one line.
class AtomicFile {
 public:
  AtomicFile();
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file for `target`; false when it cannot be created (the folder is
  // missing or not writable, the disk is full). Call once.
  bool Open(const std::u16string& target);
  // Appends `bytes` (any size, any number of calls; small pieces are collected and written in
  // large blocks). false once any write has failed.
  bool Append(std::string_view bytes);
  // Writes what is collected, flushes the file to the disk, closes it (its result checked),
  // replaces the target atomically and flushes the folder (Linux; on Windows the replacement
  // itself is written through). true when the new content is in place and lasts; false when any
  // step failed, and then the temporary file is gone and the target is as before, unless only the
  // folder's flush failed: then the new content is in place but a power loss may take it back.
  bool Commit();
  // Closes and removes the temporary file, unless committed; the target is untouched.
  void Abort();
  // The step that failed and the system's reason ("write: No space left on device"), or empty.
  const std::string& Error() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Removes what AtomicFiles for `target` left behind when their process was killed before Commit:
// the regular files in the target's folder named exactly "<target's name>.<eight lower-case
// hexadecimal digits>.tmp", the names Open makes. Links, folders and every other name are left
// alone. Call only while holding the lock that makes the writers of `target` take turns, so that
// no temporary file still being written is taken. Gives how many files were removed.
int RemoveStaleTemporaries(const std::u16string& target);

// The exclusive lock that makes runs in one folder take turns: held from before the exchange file
// is read until the answer is in place. It belongs to the folder itself and leaves no file behind,
// so nothing placed in the folder (a file, a link, a FIFO, a directory of any name) can stand in
// for it or switch it off: on Linux an flock on the folder opened as a directory (two paths to one
// folder, through links, take the same lock); on Windows a named mutex of the session, named after
// the folder's final path with its case folded, which the system gives up when its owner ends
// however it ends. The lock of one RunLock excludes other processes; within a process, a second
// RunLock competes on Linux, while on Windows the thread that holds the mutex would take it again.
class RunLock {
 public:
  enum class Result {
    Locked,       // this process holds the lock
    Busy,         // another process held it for the whole wait
    Unavailable,  // the lock cannot be taken at all (no such folder, no access to it); see Error
  };
  RunLock();
  ~RunLock();  // releases the lock
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock of `folder` (a trailing path delimiter is allowed), waiting at most `timeoutMs`
  // milliseconds while another process holds it.
  Result Acquire(const std::u16string& folder, int timeoutMs);
  // Releases the lock; on Windows call it on the thread that took it.
  void Release();
  // Why the last Acquire gave Unavailable, in one line ("open: Permission denied"); else empty.
  const std::string& Error() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
