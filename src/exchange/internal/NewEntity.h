// The append protocol of the store (TJGdata::NewEntity), shared by the reader and the appenders.
// Not installed: no part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww::internal {

// Tables grow in blocks: when count % kBlock == 1 after an increment, length := count + kBlock - 1.
template <class T>
void GrowTable(std::vector<T>& table, std::int32_t count) {
  if (count % jww::kBlock == 1) table.resize(static_cast<std::size_t>(count) + jww::kBlock - 1);
}

}  // namespace jww::internal

template <class T>
T& TJGdata::NewEntity(std::int32_t kind, std::int32_t& count, std::vector<T>& table) {
  AddEntNo(kind, count);
  ++count;
  jww::internal::GrowTable(table, count);
  // The cache lines of the entries a few appends on are fetched now, for writing: a table's
  // entries follow each other, but those of the fifteen tables interleave.
  if (const std::size_t ahead = static_cast<std::size_t>(count) + 3; ahead < table.size())
    __builtin_prefetch(&table[ahead], 1);
  T& e = table[static_cast<std::size_t>(count - 1)];
  e = T{};
  GetCurAttr(e.att);
  return e;
}
