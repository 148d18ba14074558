// Locks and waits for worker threads: a mutex and a condition variable as the system provides
// them.
//
// On Windows the C++ library's std::mutex and std::condition_variable go through a POSIX layer
// whose every wait and wake is a call into the system (under wine a round trip to its server,
// tens of microseconds each): the system's own slim lock and condition variable wait in the
// process first. Elsewhere these are the standard library's.
//
// Mutex meets BasicLockable, so std::lock_guard and std::unique_lock take it.
#pragma once

#include <mutex>

#if !defined(_WIN32)
#include <condition_variable>
#endif

namespace platform {

#if defined(_WIN32)
class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void lock();
  void unlock();

 private:
  friend class CondVar;
  void* lock_ = nullptr;  // the system's lock: one pointer, all zero when unlocked
};

class CondVar {
 public:
  CondVar() = default;
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;
  // Releases the lock's mutex, waits for a notification (or wakes spuriously), takes it again.
  void Wait(std::unique_lock<Mutex>& lock);
  void NotifyOne();
  void NotifyAll();

 private:
  void* cv_ = nullptr;  // the system's condition variable: one pointer, all zero at first
};
#else
using Mutex = std::mutex;

class CondVar {
 public:
  void Wait(std::unique_lock<Mutex>& lock) { cv_.wait(lock); }
  void NotifyOne() { cv_.notify_one(); }
  void NotifyAll() { cv_.notify_all(); }

 private:
  std::condition_variable cv_;
};
#endif

// Waits until pred() holds, with the lock held whenever pred is called.
template <class Pred>
void WaitUntil(CondVar& cv, std::unique_lock<Mutex>& lock, Pred pred) {
  while (!pred()) cv.Wait(lock);
}

}  // namespace platform
