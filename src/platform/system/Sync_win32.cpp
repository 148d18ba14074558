// The slim reader/writer lock, taken exclusively, and the condition variable of Windows.
#include <windows.h>

#include "platform/system/Sync.h"

namespace platform {

// The header keeps each object as a bare pointer, so it needs no <windows.h>; the casts below are
// valid only while the sizes match.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

// Not recursive: a thread that locks twice blocks itself.
void Mutex::lock() {
  AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

void Mutex::unlock() {
  ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

void CondVar::Wait(std::unique_lock<Mutex>& lock) {
  // Flags 0 means the lock is held exclusively, as lock() takes it. A wake may be spurious, so
  // WaitUntil tests its condition again.
  SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&cv_),
                            reinterpret_cast<PSRWLOCK>(&lock.mutex()->lock_), INFINITE, 0);
}

void CondVar::NotifyOne() {
  WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&cv_));
}

void CondVar::NotifyAll() {
  WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&cv_));
}

}  // namespace platform
