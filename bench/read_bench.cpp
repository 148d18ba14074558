// Reading a large drawing into the store: the whole file through OpenTempFile, the decoded lines
// through ParseLine, and the field splitter alone. Throughput is in bytes of the file (the text is
// ASCII, one unit per byte); the peak resident size of the process (getrusage) is reported as the
// counter peak_MiB. Run one benchmark per process (--benchmark_filter) for its own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "exchange/JGtokenize.h"
#include "exchange/JwwGaibu.h"
#include "support/BenchMain.h"
#include "support/DrawingGen.h"
#include "util/TextFile.h"

// Every heap allocation of the process is counted, so the benchmarks can show how many the reader
// makes per stored entity (texts, names and the blockwise growth of the tables; none per field).
static std::size_t g_allocations = 0;

// The replaced pair allocates with malloc and frees with free; the compiler cannot see that they
// belong together once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr std::size_t kEntities = 1000000;

// The generated file on disk; the bytes are not kept, so the peak of BM_OpenTempFile is the
// reader's own (file image, decoded text and store).
struct DrawingFile {
  std::size_t size = 0;
  std::u16string path;
};

const DrawingFile& TheFile() {
  static const DrawingFile d = [] {
    const std::string bytes = GenerateExchangeFile(kEntities, 1);
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/t418_read_bench.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return DrawingFile{bytes.size(), std::u16string(path.begin(), path.end())};
  }();
  return d;
}

// The decoded text, for the benchmarks that start from lines in memory.
const std::u16string& TheText() {
  static const std::u16string text = [] {
    std::u16string t;
    TextEncoding e;
    DecodeText(GenerateExchangeFile(kEntities, 1), t, e);
    return t;
  }();
  return text;
}

void ReportPeak(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void CheckStore(benchmark::State& state, const TJGdata& g) {
  if (g.EntN != static_cast<std::int32_t>(kEntities)) state.SkipWithError("wrong entity count");
}

void BM_OpenTempFile(benchmark::State& state) {
  const DrawingFile& d = TheFile();
  for (auto _ : state) {
    TJGdata g;
    if (!g.OpenTempFile(d.path)) state.SkipWithError("file not read");
    CheckStore(state, g);
    benchmark::DoNotOptimize(g.EntN);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(d.size));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntities));
  ReportPeak(state);
}
BENCHMARK(BM_OpenTempFile)->Unit(benchmark::kMillisecond);

void BM_ParseLines(benchmark::State& state) {
  const std::u16string& text = TheText();
  std::size_t allocations = 0;
  for (auto _ : state) {
    TJGdata g;
    const std::size_t before = g_allocations;
    ForEachLine(text, [&g](std::u16string_view line) { g.ParseLine(line); });
    allocations = g_allocations - before;
    CheckStore(state, g);
    benchmark::DoNotOptimize(g.EntN);
  }
  state.counters["allocs_per_entity"] = static_cast<double>(allocations) / kEntities;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntities));
  ReportPeak(state);
}
BENCHMARK(BM_ParseLines)->Unit(benchmark::kMillisecond);

void BM_SplitFields(benchmark::State& state) {
  const std::u16string& text = TheText();
  std::u16string scratch;
  TLineFields f(scratch);
  for (auto _ : state) {
    std::size_t fields = 0;
    ForEachLine(text, [&](std::u16string_view line) {
      f.Split(line);
      fields += f.Count();
    });
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  ReportPeak(state);
}
BENCHMARK(BM_SplitFields)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
