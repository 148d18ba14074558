// Thread count and worker set-up.
#include "util/Parallel.h"

#include <atomic>
#include <cstdlib>

#include "platform/system/Precision.h"

unsigned WorkerCount() {
  if (const char* v = std::getenv("T418_THREADS"); v && *v) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end && *end == '\0' && n >= 1) return n > 256 ? 256u : static_cast<unsigned>(n);
  }
  const unsigned hw = std::thread::hardware_concurrency();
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

void ParallelFor(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& f) {
  if (threads <= 1 || n <= 1) {
    for (std::size_t k = 0; k < n; ++k) f(k);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto run = [&]() {
    for (std::size_t k = next++; k < n; k = next++) f(k);
  };
  std::vector<std::thread> pool;
  const std::size_t extra = (threads < n ? threads : n) - 1;
  for (std::size_t t = 0; t < extra; ++t)
    pool.emplace_back([&]() {
      PrepareWorkerThread();
      run();
    });
  run();
  for (auto& t : pool) t.join();
}
