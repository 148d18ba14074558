// Re-emitting a large stored drawing: S_EntAll over the generated drawing of a million entities
// of every kind, read into the store as the tool reads the host's file, and S_EntAllp over the
// same drawing, whose polylines it writes as curve blocks again. BM_WriteAnswer writes the lines
// S_EntAll made as the answer is written, their numbers formatted, to a sink that only counts the
// bytes: on one thread (argument 1) and on the default number of workers (argument 0).
//
// items_per_second counts output lines; bytes_per_second counts the UTF-16 bytes of those lines
// (two per code unit, line breaks not included), which is what the output buffer holds. The
// generated text is ASCII, so the file written back in either encoding has one byte per unit plus
// two for each line break.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "support/BenchMain.h"
#include "support/DrawingGen.h"
#include "util/Parallel.h"

namespace {

constexpr std::size_t kEntities = 1000000;

// Every CR LF-terminated line of the generated file, widened (it is ASCII) and read.
void ReadDrawing(TJGdata& g) {
  const std::string bytes = GenerateExchangeFile(kEntities, 1);
  std::u16string line;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    line.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                bytes.begin() + static_cast<std::ptrdiff_t>(end));
    g.ParseLine(line);
    start = end + 2;
  }
}

std::int64_t BufferBytes(const TJGdata& g) {
  std::int64_t units = 0;
  for (std::int32_t i = 0; i < g.t_MemN; ++i)
    units += static_cast<std::int64_t>(g.t_Mem[static_cast<std::size_t>(i)].size());
  return units * 2;
}

void RunEmit(benchmark::State& state, bool curves) {
  TJGdata g;
  ReadDrawing(g);
  if (g.EntN != static_cast<std::int32_t>(kEntities)) state.SkipWithError("wrong entity count");
  std::int64_t lines = 0, bytes = 0;
  for (auto _ : state) {
    g.S_Init();
    g.SendMem(u"hd");
    if (curves) {
      g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
      g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    state.PauseTiming();
    lines += g.t_MemN;
    bytes += BufferBytes(g);
    g.StopJwwGaibu();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(bytes);
  state.counters["lines"] = static_cast<double>(lines / state.iterations());
}

void BM_EmitAll(benchmark::State& state) {
  RunEmit(state, false);
}
BENCHMARK(BM_EmitAll)->Unit(benchmark::kMillisecond);

void BM_EmitAllWithCurves(benchmark::State& state) {
  RunEmit(state, true);
}
BENCHMARK(BM_EmitAllWithCurves)->Unit(benchmark::kMillisecond);

void BM_WriteAnswer(benchmark::State& state) {
  TJGdata g;
  ReadDrawing(g);
  g.S_Init();
  g.SendMem(u"hd");
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const ParallelOptions before = GetParallelOptions();
  ParallelOptions threads = before;
  threads.threads = static_cast<unsigned>(state.range(0));  // 0: the default
  SetParallelOptions(threads);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const bool ok =
        g.t_Mem.Write(static_cast<std::size_t>(g.t_MemN), false, [&bytes](std::string_view piece) {
          bytes += static_cast<std::int64_t>(piece.size());
          return true;
        });
    if (!ok) state.SkipWithError("the sink refused");
  }
  SetParallelOptions(before);
  state.SetItemsProcessed(state.iterations() * g.t_MemN);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteAnswer)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
