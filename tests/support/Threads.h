// The library's thread options set for one scope of a test, and put back as they were after it.
#pragma once

#include <cstddef>
#include <optional>

#include "util/Parallel.h"

class ScopedThreads {
 public:
  // `threads` threads a job (0: the default), and with `fewest` set, threads from that many items
  // on; `pieces`, when not 0, the reading chunk and the output block in bytes.
  explicit ScopedThreads(unsigned threads, std::optional<std::size_t> fewest = std::nullopt,
                         std::size_t pieces = 0)
      : saved_(GetParallelOptions()) {
    ParallelOptions o = saved_;
    o.threads = threads;
    if (fewest) o.fewestItems = fewest;
    if (pieces) o.readChunkBytes = o.outputBlockBytes = pieces;
    SetParallelOptions(o);
  }
  ~ScopedThreads() { SetParallelOptions(saved_); }
  ScopedThreads(const ScopedThreads&) = delete;
  ScopedThreads& operator=(const ScopedThreads&) = delete;

 private:
  ParallelOptions saved_;
};
