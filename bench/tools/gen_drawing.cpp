// Writes a generated exchange file: gen_drawing N OUTFILE [SEED]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/DrawingGen.h"

// Generates the whole file in memory and writes it with one call, returning 2 for missing
// arguments and 1 when the output cannot be opened or written.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_drawing N OUTFILE [SEED]\n");
    return 2;
  }
  const std::size_t n = std::strtoull(argv[1], nullptr, 10);
  const auto seed = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1u;
  const std::string bytes = GenerateExchangeFile(n, seed);
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first in the test, so the file is closed even after a short write.
  if (std::fclose(f) != 0 || !ok) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
