// The environment settings of a program on the library.
#include "frame/Settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace frame {

namespace {

// Reads `name` as a whole number from `least` to `most`: false with `error` set when it is set
// to anything else; `value` is left alone when it is not set.
template <class T>
bool ReadNumber(const char* name, T least, T most, std::optional<T>& value, std::string& error) {
  const char* v = std::getenv(name);
  if (!v) return true;
  T n{};
  const char* end = v + std::strlen(v);
  const auto [ptr, ec] = std::from_chars(v, end, n);
  // from_chars takes no '+' nor blanks; a '-' is refused by the range (or the unsigned type).
  if (*v != '-' && ec == std::errc() && ptr == end && n >= least && n <= most) {
    value = n;
    return true;
  }
  error = std::string(name) + "=\"" + v + "\" is not a whole number from " + std::to_string(least) +
          " to " + std::to_string(most);
  return false;
}

}  // namespace

bool ReadEnvironmentSettings(EnvironmentSettings& settings, std::string& error) {
  constexpr std::size_t kPiece = ParallelOptions::kDefaultPieceBytes;
  std::optional<unsigned> threads;
  std::optional<std::size_t> chunk, block;
  if (!ReadNumber("T418_THREADS", 1u, 256u, threads, error) ||
      !ReadNumber<std::size_t>("T418_THREAD_MIN_ITEMS", 0, ~std::size_t{0} - 1,
                               settings.parallel.fewestItems, error) ||
      !ReadNumber<std::size_t>("T418_READ_CHUNK_BYTES", 1, kPiece, chunk, error) ||
      !ReadNumber<std::size_t>("T418_BLOCK_BYTES", 1, kPiece, block, error) ||
      !ReadNumber("T418_LOCK_WAIT_MS", 0, 24 * 60 * 60 * 1000, settings.lockWaitMs, error))
    return false;
  if (threads) settings.parallel.threads = *threads;
  if (chunk) settings.parallel.readChunkBytes = *chunk;
  if (block) settings.parallel.outputBlockBytes = *block;
  return true;
}

EnvironmentSettings ApplyEnvironmentSettings(const char* program) {
  EnvironmentSettings settings;
  std::string error;
  if (!ReadEnvironmentSettings(settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    std::exit(2);
  }
  SetParallelOptions(settings.parallel);
  return settings;
}

}  // namespace frame
