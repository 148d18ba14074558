// The size of the long conversion sweeps: T418_EXHAUSTIVE (a CMake option) widens each a
// hundredfold.
#pragma once

#include <cstdint>

#ifdef T418_EXHAUSTIVE
inline constexpr std::int64_t kSweepScale = 100;
#else
inline constexpr std::int64_t kSweepScale = 1;
#endif
