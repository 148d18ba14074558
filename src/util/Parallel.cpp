// Thread count and worker set-up.
#include "util/Parallel.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <exception>
#include <thread>

#include "platform/system/Precision.h"
#include "platform/system/Process.h"

unsigned WorkerCount() {
  if (const char* v = std::getenv("T418_THREADS"); v && *v) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end && *end == '\0' && n >= 1) return n > 256 ? 256u : static_cast<unsigned>(n);
  }
  // The processors the process may run on: more threads than those only take turns on them.
  unsigned hw = platform::UsableProcessorCount();
  if (hw == 0) hw = std::thread::hardware_concurrency();
  if (hw == 0) return 1;
  return hw > 16 ? 16u : hw;
}

unsigned WorkerCountFor(std::size_t items, std::size_t fewest) {
  if (const char* v = std::getenv("T418_THREAD_MIN_ITEMS"); v && *v) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    if (end && *end == '\0') fewest = static_cast<std::size_t>(n);
  }
  return items >= fewest ? WorkerCount() : 1u;
}

bool PrepareWorkerThread() {
  return platform::EnsureExtendedPrecision();
}

void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& f,
                 const std::function<bool()>& first) {
  if (threads <= 1 || n <= 1) {
    if (!first()) return;
    for (std::size_t k = 0; k < n; ++k) f(k);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto run = [&]() {
    for (std::size_t k = next++; k < n; k = next++) f(k);
  };
  WorkerGroup workers((threads < n ? threads : n) - 1, run);
  if (first())
    run();
  else
    next = n;
  workers.Join();
}

void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& f) {
  ParallelFor(n, threads, f, [] { return true; });
}

// --- the worker pool ---------------------------------------------------------------------------

struct WorkerGroup::State {
  std::function<void()> body;
  platform::Mutex m;
  platform::CondVar done;
  std::size_t running = 0;  // bodies started and not yet returned (under m)
};

namespace {

class Pool {
 public:
  // Never destroyed: idle workers wait for work until the process ends.
  static Pool& Get() {
    static Pool* const pool = new Pool;
    return *pool;
  }

  // Hands the group to an idle worker, or to a new thread when none is idle.
  void Start(WorkerGroup::State* group) {
    {
      const std::lock_guard lock(m_);
      if (idle_ > 0) {
        --idle_;
        queue_.push_back(group);
        work_.NotifyOne();
        return;
      }
    }
    std::thread(&Pool::Serve, this, group).detach();
  }

 private:
  void Serve(WorkerGroup::State* group) {
    for (;;) {
      PrepareWorkerThread();
      group->body();
      {
        const std::lock_guard lock(group->m);
        if (--group->running == 0) group->done.NotifyAll();
      }
      std::unique_lock lock(m_);
      ++idle_;
      platform::WaitUntil(work_, lock, [this] { return !queue_.empty(); });
      group = queue_.front();
      queue_.pop_front();
    }
  }

  platform::Mutex m_;
  platform::CondVar work_;
  std::size_t idle_ = 0;  // workers waiting, less the groups handed to them and not yet taken
  std::deque<WorkerGroup::State*> queue_;
};

}  // namespace

WorkerGroup::WorkerGroup(std::size_t count, std::function<void()> body) : state_(new State) {
  state_->body = std::move(body);
  try {
    for (std::size_t t = 0; t < count; ++t) {
      {
        const std::lock_guard lock(state_->m);
        ++state_->running;
      }
      try {
        Pool::Get().Start(state_);
      } catch (...) {
        const std::lock_guard lock(state_->m);
        --state_->running;
        throw;
      }
    }
  } catch (...) {
    Join();
    throw;
  }
}

WorkerGroup::~WorkerGroup() {
  if (!state_) return;
  if (std::uncaught_exceptions() > 0) {
    bool running;
    {
      const std::lock_guard lock(state_->m);
      running = state_->running > 0;
    }
    if (running) std::terminate();
  }
  Join();
}

void WorkerGroup::Join() {
  if (!state_) return;
  {
    std::unique_lock lock(state_->m);
    platform::WaitUntil(state_->done, lock, [this] { return state_->running == 0; });
  }
  delete state_;
  state_ = nullptr;
}
