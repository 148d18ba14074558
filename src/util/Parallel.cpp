// Thread count and worker set-up.
#include "util/Parallel.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <thread>

#include "platform/system/Precision.h"
#include "platform/system/Process.h"

namespace {

// The options, each in a value of its own so that a job reads them without a lock.
constexpr std::size_t kNoFewest = ~std::size_t{0};
std::atomic<unsigned> g_threads{0};
std::atomic<std::size_t> g_fewest{kNoFewest};
std::atomic<std::size_t> g_readChunk{0};
std::atomic<std::size_t> g_outputBlock{0};

std::size_t PieceBytes(std::size_t bytes) {
  return bytes == 0 || bytes > ParallelOptions::kDefaultPieceBytes
             ? ParallelOptions::kDefaultPieceBytes
             : bytes;
}

}  // namespace

void SetParallelOptions(const ParallelOptions& options) {
  g_threads = options.threads > 256 ? 256u : options.threads;
  g_fewest = options.fewestItems ? std::min(*options.fewestItems, kNoFewest - 1) : kNoFewest;
  g_readChunk = PieceBytes(options.readChunkBytes);
  g_outputBlock = PieceBytes(options.outputBlockBytes);
}

ParallelOptions GetParallelOptions() {
  ParallelOptions o;
  o.threads = g_threads;
  if (const std::size_t fewest = g_fewest; fewest != kNoFewest) o.fewestItems = fewest;
  o.readChunkBytes = ReadChunkBytes();
  o.outputBlockBytes = OutputBlockBytes();
  return o;
}

std::size_t ReadChunkBytes() {
  return PieceBytes(g_readChunk.load(std::memory_order_relaxed));
}

std::size_t OutputBlockBytes() {
  return PieceBytes(g_outputBlock.load(std::memory_order_relaxed));
}

unsigned WorkerCount() {
  if (const unsigned n = g_threads.load(std::memory_order_relaxed); n > 0) return n;
  // The processors the process may run on: more threads than those only take turns on them.
  unsigned hw = platform::UsableProcessorCount();
  if (hw == 0) hw = std::thread::hardware_concurrency();
  if (hw == 0) return 1;
  return hw > 16 ? 16u : hw;
}

unsigned WorkerCountFor(std::size_t items, std::size_t fewest) {
  if (const std::size_t f = g_fewest.load(std::memory_order_relaxed); f != kNoFewest) fewest = f;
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

// The threads of every group: kept for the process's life, waiting between groups, until Stop.
class WorkerPool {
 public:
  // Never destroyed: idle workers wait for work until the process ends or Stop ends them.
  static WorkerPool& Get() {
    static WorkerPool* const pool = new WorkerPool;
    return *pool;
  }

  // Hands the group to an idle worker, or to a new thread when none is idle.
  void Start(WorkerGroup::State* group) {
    const std::lock_guard lock(m_);
    if (idle_ > 0) {
      --idle_;
      queue_.push_back(group);
      work_.NotifyOne();
      return;
    }
    threads_.emplace_back(&WorkerPool::Serve, this, group);
  }

  // Waits until every thread is idle, ends them and joins them.
  void Stop() {
    std::vector<std::thread> ending;
    {
      std::unique_lock lock(m_);
      ++stopWaiters_;
      platform::WaitUntil(settled_, lock, [this] { return idle_ == threads_.size(); });
      --stopWaiters_;
      stopping_ = true;
      ending.swap(threads_);
    }
    work_.NotifyAll();
    for (std::thread& t : ending) t.join();
    const std::lock_guard lock(m_);
    stopping_ = false;
    idle_ = 0;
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
      if (stopWaiters_ > 0) settled_.NotifyAll();
      platform::WaitUntil(work_, lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping
      group = queue_.front();
      queue_.pop_front();
    }
  }

  platform::Mutex m_;
  platform::CondVar work_, settled_;
  std::size_t idle_ = 0;  // workers waiting, less the groups handed to them and not yet taken
  std::deque<WorkerGroup::State*> queue_;
  std::vector<std::thread> threads_;
  std::size_t stopWaiters_ = 0;
  bool stopping_ = false;
};

namespace {
std::atomic<std::size_t> g_groups{0};
}  // namespace

std::size_t WorkerGroupsStarted() {
  return g_groups.load(std::memory_order_relaxed);
}

void StopWorkerThreads() {
  WorkerPool::Get().Stop();
}

WorkerGroup::WorkerGroup(std::size_t count, std::function<void()> body) : state_(new State) {
  state_->body = std::move(body);
  if (count > 0) g_groups.fetch_add(1, std::memory_order_relaxed);
  try {
    for (std::size_t t = 0; t < count; ++t) {
      {
        const std::lock_guard lock(state_->m);
        ++state_->running;
      }
      try {
        WorkerPool::Get().Start(state_);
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
