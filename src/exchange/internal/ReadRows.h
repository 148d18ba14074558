// The reader's keyword table as seen from outside the reader, for the checks that hold its rows
// against what their handlers do. Not installed: no part of the library's interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "exchange/JwwFormat.h"

namespace jww::internal {

// The tables of a row's mask: bit 0 the drawing-order list, bit k the table of kind code k.
inline constexpr std::size_t kReadTables = 16;

struct ReadRowFacts {
  std::u16string_view key;
  bool prefix;              // the first field begins with the key (else equals it)
  bool any;                 // the line record: any first field no earlier row took
  std::size_t least, most;  // the field counts the row takes
  std::uint32_t tables;     // the tables a line of the row can append an entry to
};

// The rows in the order they are tried.
std::vector<ReadRowFacts> ReadRows();
// The row that takes a line of `fields` fields whose first field is f0; ReadRows().size() when
// none does.
std::size_t ReadRowOf(std::u16string_view f0, std::size_t fields);
// The reader's estimate, from the table count of `bytes`, of the entries they append to each
// table (the room it reserves ahead).
std::array<std::size_t, kReadTables> EstimatedEntries(std::string_view bytes);

}  // namespace jww::internal
