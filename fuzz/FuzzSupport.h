// What the fuzz targets that read or build a store share: the check that ends a run, the check of
// the drawing-order list, and a file of the process's own for what a target writes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/JwwGaibu.h"

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The drawing-order list names every stored entity once, in the order of its table.
inline void CheckOrder(const TJGdata& g) {
  const std::int32_t counts[16] = {0,          g.EntLineN, g.EntCircN, g.EntArcN,
                                   g.EntTextN, g.EntPntN,  g.EntMarkN, g.EntDimN,
                                   g.EntBlkN,  g.EntSld2N, g.EntSld3N, g.EntSld4N,
                                   g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
  std::int32_t next[16] = {};
  std::int64_t sum = 0;
  for (std::int32_t c : counts) sum += c;
  Check(sum == g.EntN && static_cast<std::size_t>(g.EntN) <= g.EntNo.size());
  for (std::int32_t k = 0; k < g.EntN; ++k) {
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(k)];
    Check(e.yn >= 1 && e.yn <= 15);
    Check(e.no == next[e.yn]++);
  }
  for (int kind = 1; kind <= 15; ++kind) Check(next[kind] == counts[kind]);
}

// A file in TMPDIR (or /tmp) named after the target and the process.
inline std::u16string TempPath(const char* target) {
  const char* dir = std::getenv("TMPDIR");
  const std::string p = std::string(dir && *dir ? dir : "/tmp") + "/t418_" + target + "_" +
                        std::to_string(static_cast<long>(getpid())) + ".txt";
  return std::u16string(p.begin(), p.end());
}

}  // namespace fuzz
