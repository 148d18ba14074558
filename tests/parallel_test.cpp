// The ordered pipeline: every item made once and used once, in order, on the calling thread, never
// more than the window ahead of its use, whatever the counts of items, threads and slots and
// however the making and the using of items take their time. The number of threads a run takes.
#include "util/Parallel.h"

#include <gtest/gtest.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Process.h"
#include "support/Threads.h"

namespace {

// A pipeline that loses a wake-up or an item waits forever: the watchdog ends the test binary
// instead.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock lock(m_);
          if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
            std::fprintf(stderr, "the pipeline has not finished after 60 s\n");
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

struct Case {
  std::size_t items;
  unsigned threads;
  std::size_t window;
  int slowEvery;  // every so many items, make or use takes a while (0: never)
};

TEST(OrderedPipeline, UsesEveryItemOnceInOrderWithinTheWindow) {
  const Case cases[] = {
      {0, 4, 4, 0},     {1, 4, 4, 0},    {5, 1, 2, 0},   {7, 4, 0, 0},  // window 0 acts as 1
      {100, 4, 1, 0},   {100, 4, 6, 0},  {10, 16, 4, 0}, {37, 8, 3, 5},     {300, 15, 19, 7},
      {300, 15, 19, 0}, {200, 3, 40, 3}, {64, 2, 2, 2},  {1000, 16, 20, 0}, {500, 6, 10, 11},
  };
  const Watchdog watchdog;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.items << " items, " << c.threads << " threads, window "
                                      << c.window << ", slow every " << c.slowEvery);
    const std::size_t window = c.window == 0 ? 1 : c.window;
    const auto pause = [&c](std::size_t k) {
      if (c.slowEvery > 0 && k % static_cast<std::size_t>(c.slowEvery) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    std::atomic<std::size_t> usedCount{0}, tooEarly{0};
    std::vector<std::atomic<int>> madeTimes(c.items);
    std::vector<std::size_t> order;
    std::size_t wrongSlot = 0, offThread = 0;
    const std::thread::id caller = std::this_thread::get_id();
    OrderedPipeline<std::size_t>(
        c.items, c.threads, c.window,
        [&](std::size_t k, std::size_t& slot) {
          // Item k may be made once item k - window has been used, not before.
          if (k >= window && usedCount.load() < k - window + 1) ++tooEarly;
          ++madeTimes[k];
          if (k % 2) pause(k);
          slot = k + 1;
        },
        [&](std::size_t k, std::size_t& slot) {
          if (slot != k + 1) ++wrongSlot;
          if (std::this_thread::get_id() != caller) ++offThread;
          order.push_back(k);
          if (k % 2 == 0) pause(k);
          ++usedCount;
        });
    ASSERT_EQ(order.size(), c.items);
    for (std::size_t k = 0; k < c.items; ++k) {
      EXPECT_EQ(order[k], k);
      EXPECT_EQ(madeTimes[k].load(), 1) << "item " << k;
    }
    EXPECT_EQ(tooEarly.load(), 0u);
    EXPECT_EQ(wrongSlot, 0u);
    EXPECT_EQ(offThread, 0u);
  }
}

// The calling thread's first task: when it gives false no item starts after it (every item is made
// at most once); when it gives true every item is made once. With one thread it runs before any
// item.
TEST(ParallelFor, FirstTaskOnTheCallingThreadCanStopTheItems) {
  Watchdog watchdog;
  const std::size_t n = 200;
  for (const unsigned threads : {1u, 2u, 4u}) {
    for (const bool go : {true, false}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, first task gives " << go);
      std::vector<std::atomic<int>> made(n);
      std::atomic<std::size_t> madeBeforeFirstEnded{0};
      std::atomic<bool> firstEnded{false};
      const std::thread::id caller = std::this_thread::get_id();
      bool firstOnCaller = false;
      ParallelFor(
          n, threads,
          [&](std::size_t k) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++made[k];
            if (!firstEnded) ++madeBeforeFirstEnded;
          },
          [&] {
            firstOnCaller = std::this_thread::get_id() == caller;
            // Long enough for the other threads to make items meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(threads > 1 ? 5 : 0));
            firstEnded = true;
            return go;
          });
      EXPECT_TRUE(firstOnCaller);
      std::size_t total = 0;
      for (const auto& m : made) {
        EXPECT_LE(m.load(), 1);
        total += static_cast<std::size_t>(m.load());
      }
      if (go) {
        EXPECT_EQ(total, n);
      } else {
        // Stopped: besides the items made before it ended, only those then under way (one per
        // other thread) are made.
        EXPECT_LE(total, madeBeforeFirstEnded.load() + threads - 1);
      }
      if (threads == 1) {
        EXPECT_EQ(madeBeforeFirstEnded.load(), 0u);
      }
    }
  }
}

}  // namespace

#ifdef __linux__
// The threads of the process, as the system counts them.
std::size_t ProcessThreads() {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)e;
    ++n;
  }
  return n;
}

// The pool keeps its workers between groups, and StopWorkerThreads ends every one of them: the
// process has the threads it had before the first group; a group afterwards starts the pool again.
TEST(WorkerPool, StopEndsEveryWorkerAndALaterGroupStartsAgain) {
  StopWorkerThreads();
  const std::size_t before = ProcessThreads();
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> ran{0};
    ParallelFor(64, 6, [&ran](std::size_t) { ++ran; });
    EXPECT_EQ(ran.load(), 64);
    // Bodies that wait for each other: three threads at once.
    std::latch all(3);
    WorkerGroup group(3, [&ran, &all] {
      ++ran;
      all.arrive_and_wait();
    });
    group.Join();
    EXPECT_EQ(ran.load(), 67);
    EXPECT_GE(ProcessThreads(), before + 3) << "the workers wait for the next group";
    const std::size_t groups = WorkerGroupsStarted();
    StopWorkerThreads();
    // A joined thread may still be listed for a moment while the system takes it down.
    for (int wait = 0; wait < 200 && ProcessThreads() != before; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ProcessThreads(), before);
    EXPECT_EQ(WorkerGroupsStarted(), groups);
  }
}
#endif

#ifdef __linux__
// By default a run takes as many threads as the processors it may run on (taskset, a container's
// CPU set), not as the machine has: more would only take turns on them. The options still rule.
// (Windows: tests/win/process_test.cpp.)
TEST(WorkerCount, FollowsTheProcessorsTheProcessMayRunOn) {
  const ScopedThreads byDefault(0);
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<std::size_t> cpus;
  for (std::size_t c = 0; c < static_cast<std::size_t>(CPU_SETSIZE); ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(platform::UsableProcessorCount(), cpus.size());
  EXPECT_EQ(WorkerCount(), std::min<std::size_t>(cpus.size(), 16));
  for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    if (k > cpus.size()) break;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < k; ++i) CPU_SET(cpus[cpus.size() - 1 - i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(platform::UsableProcessorCount(), k);
    EXPECT_EQ(WorkerCount(), k);
    const ScopedThreads five(5);
    EXPECT_EQ(WorkerCount(), 5u) << "the option is taken as it stands";
  }
  if (cpus.size() < 3)
    std::printf("only %zu processors: the affinity was narrowed to fewer than 3\n", cpus.size());
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
#endif
