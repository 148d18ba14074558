// The settings a program on the library takes from its environment, for tests and measurements:
//
//   T418_THREADS           the threads of a job, a whole number from 1 to 256
//   T418_THREAD_MIN_ITEMS  the fewest items for which a job takes threads, a whole number
//   T418_READ_CHUNK_BYTES  the bytes a reading chunk covers, from 1 to 131072
//   T418_BLOCK_BYTES       the bytes an output block holds, from 1 to 131072
//   T418_LOCK_WAIT_MS      how long a run waits for the folder's lock, in milliseconds
//
// A variable that is not set keeps the library's default. One that is set must hold the number
// and nothing else: an empty value, a sign, blanks or a number out of range are refused, never
// read as 0.
#pragma once

#include <optional>
#include <string>

#include "util/Parallel.h"

namespace frame {

struct EnvironmentSettings {
  ParallelOptions parallel;
  std::optional<int> lockWaitMs;
};

// Reads the variables; false, with `error` naming the variable, its value and what it must be,
// at the first one that is set to something else.
bool ReadEnvironmentSettings(EnvironmentSettings& settings, std::string& error);

// Reads the variables and hands the thread settings to the library (SetParallelOptions); on a bad
// value writes "`program`: `error`" on stderr and ends the process with status 2. Returns the
// settings read.
EnvironmentSettings ApplyEnvironmentSettings(const char* program);

}  // namespace frame
