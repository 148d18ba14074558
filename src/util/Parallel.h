// Worker threads for the bulk work of a run (reading and writing a large drawing).
//
// Every worker sets the x87 precision to the 64-bit mantissa before it computes anything: a new
// thread does not inherit the control word of the thread that started it on every system, and the
// number conversions are exact only with it. The results never depend on the number of threads:
// work is split into items whose results are used in item order.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/system/Sync.h"

// The library's settings for its worker threads, which the program sets (SetParallelOptions),
// once before its work: the library itself reads nothing from the environment. A change takes
// effect from the next job on (a read, a walk, a write), never within one.
struct ParallelOptions {
  // The threads of a job: 0 for the processors the process may run on (its affinity; at most 16),
  // else this number (at most 256).
  unsigned threads = 0;
  // When set, the fewest items for which any job takes threads, in place of each job's own
  // threshold (tests and fuzzing run small drawings on the threads so).
  std::optional<std::size_t> fewestItems;
  // The bytes of the exchange file one reading chunk covers and the bytes one block of the output
  // holds: 0 for kDefaultPieceBytes, else this number, at most kDefaultPieceBytes. Smaller pieces
  // put a small file on several threads; the answer is the same byte for byte.
  std::size_t readChunkBytes = 0;
  std::size_t outputBlockBytes = 0;

  static constexpr std::size_t kDefaultPieceBytes = std::size_t{128} << 10;
};

// Replaces the settings (a number out of range is brought into it).
void SetParallelOptions(const ParallelOptions& options);
// The settings as they stand.
ParallelOptions GetParallelOptions();
// The reading chunk and output block sizes in effect (the defaults put in for 0).
std::size_t ReadChunkBytes();
std::size_t OutputBlockBytes();

// The number of threads to use: ParallelOptions::threads when set, else the number of processors
// the process may run on (at most 16), at least 1.
unsigned WorkerCount();

// The threads for a job of `items` items: WorkerCount() when there are at least `fewest` (or
// ParallelOptions::fewestItems, when set), else 1 (starting threads for less costs about what they
// save).
unsigned WorkerCountFor(std::size_t items, std::size_t fewest);

// Prepares the calling worker thread for exact arithmetic; true when x87 runs with the 64-bit
// mantissa afterwards.
bool PrepareWorkerThread();

// Runs body() on `count` worker threads at once, taken from the library's pool of threads: the
// pool keeps its threads for the process's life (starting a thread costs tens of microseconds
// natively and about a millisecond under wine, and a run uses several groups of them), idle
// between groups, until StopWorkerThreads. A worker that finishes its body waits for the next
// group; the pool grows when a group needs more threads than are free, so groups never wait for
// each other, whichever thread starts them: with one job at a time it holds the threads the
// options give a job. Every worker is prepared with PrepareWorkerThread before a body.
class WorkerGroup {
 public:
  // Throws what starting a thread throws, after the bodies already started have returned.
  WorkerGroup(std::size_t count, std::function<void()> body);
  // Join, if not done yet (ends the process when an exception is leaving the caller's scope while
  // bodies still run: they may wait for the caller).
  ~WorkerGroup();
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;
  // Returns when every body has returned.
  void Join();

 private:
  struct State;
  friend class WorkerPool;
  State* state_;
};

// The groups with at least one worker started since the process began: tests and fuzzing show
// with it that a piece of work went to the threads.
std::size_t WorkerGroupsStarted();

// Ends the pool's threads and waits for them to end: for a program that must have no threads of
// the library left (before it unloads the library, say). Call it while no group runs; a group
// started later starts the pool again.
void StopWorkerThreads();

// Makes items 0 to n - 1 with make(k, slot) on `threads` threads (the calling thread only makes
// items itself when threads is 1), at most `window` items ahead of their use, and hands them in
// order to use(k, slot) on the calling thread. A slot is reused for item k + window once item k
// has been used. With one thread every item is made and used in turn.
template <class T, class Make, class Use>
void OrderedPipeline(std::size_t n, unsigned threads, std::size_t window, Make&& make, Use&& use) {
  if (window == 0) window = 1;
  std::vector<T> slots(window);
  if (threads <= 1 || n <= 1) {
    for (std::size_t k = 0; k < n; ++k) {
      make(k, slots[k % window]);
      use(k, slots[k % window]);
    }
    return;
  }
  // Workers wait for room in the window (`room`), the calling thread for its next item (`ready`).
  // Waking a thread costs the waker a system call, so the calling thread wakes one worker only
  // once a few slots are free (or the last items are left, or it would wait for an item nobody
  // took), and a worker that takes an item while more room is left wakes the next.
  constexpr std::size_t kWakeBatch = 4;
  platform::Mutex m;
  platform::CondVar room, ready;
  std::size_t next = 0, used = 0;
  std::vector<std::size_t> made(window, 0);  // item number + 1 of what the slot holds
  auto worker = [&]() {
    for (;;) {
      std::size_t k;
      bool last, more;
      {
        std::unique_lock lock(m);
        platform::WaitUntil(room, lock, [&] { return next >= n || next < used + window; });
        if (next >= n) return;
        k = next++;
        last = next == n;
        more = !last && next < used + window;
      }
      if (last)
        room.NotifyAll();  // the others have nothing left to take
      else if (more)
        room.NotifyOne();
      make(k, slots[k % window]);
      {
        std::lock_guard lock(m);
        made[k % window] = k + 1;
      }
      ready.NotifyOne();
    }
  };
  WorkerGroup workers(threads < n ? threads : n, worker);
  for (std::size_t k = 0; k < n; ++k) {
    {
      std::unique_lock lock(m);
      if (made[k % window] != k + 1) {
        if (next <= k) room.NotifyOne();
        platform::WaitUntil(ready, lock, [&] { return made[k % window] == k + 1; });
      }
    }
    use(k, slots[k % window]);
    bool wake;
    {
      std::lock_guard lock(m);
      ++used;
      const std::size_t left = n - next, free = used + window - next;
      wake = left > 0 && free >= (left < kWakeBatch ? left : kWakeBatch);
    }
    if (wake) room.NotifyOne();
  }
  workers.Join();
}

// Runs f(k) for k = 0 to n - 1 on up to `threads` threads, the calling one included; returns when
// all are done.
void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& f);
// The same, with the calling thread running first() before it takes items of its own, while the
// other threads already take theirs: when first() gives false, no item starts after that (those
// started still finish). With one thread, first() and then the items in turn.
void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& f,
                 const std::function<bool()>& first);
