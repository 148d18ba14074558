// Writing commands into the output buffer: the attribute commands with their suppression and the
// entity commands with their number formatting, as the re-emission of a large drawing calls them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "exchange/JwwGaibu.h"
#include "support/BenchMain.h"

namespace {

constexpr std::int32_t kEntities = 100000;

// Coordinates with the full 15 significant digits, as a rotated drawing has them.
double Coord(std::int32_t i, std::int32_t k) {
  return 1234.56789012345 + i * 0.731058578630005 + k * 17.2737905615463;
}

void BM_WriteLines(benchmark::State& state) {
  TJGdata g;
  g.WidF = true;
  for (auto _ : state) {
    g.S_Init();
    for (std::int32_t i = 0; i < kEntities; ++i) {
      g.S_LGrp(0);
      g.S_Lay(i % 16 == 0 ? 1 : 2);
      g.S_Col(i % 7 + 1, 0);
      g.S_Ltp(1, 0);
      g.S_Wid(0);
      g.S_Attr(0);
      g.S_Line(Coord(i, 0), Coord(i, 1), Coord(i, 2), Coord(i, 3));
    }
    benchmark::DoNotOptimize(g.t_MemN);
    g.StopJwwGaibu();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_WriteLines)->Unit(benchmark::kMillisecond);

void BM_WriteMixed(benchmark::State& state) {
  TJGdata g;
  g.WidF = true;
  const std::u16string text = u"\u56F3\u9762 A-12";
  for (auto _ : state) {
    g.S_Init();
    for (std::int32_t i = 0; i < kEntities; ++i) {
      switch (i % 4) {
        case 0:
          g.S_Circle(Coord(i, 0), Coord(i, 1), 5.5);
          break;
        case 1:
          g.S_Arc(Coord(i, 0), Coord(i, 1), 5.5, 12.5, 97.25, 1.0, Coord(i, 2));
          break;
        case 2:
          g.S_Mjs(i % 3, 2.5, 2.5, 0.0, 2, 0);
          g.S_Text(1, Coord(i, 0), Coord(i, 1), 0.866025403784439, 0.5, text);
          break;
        default:
          g.S_SCol(i & 0xFFFF);
          g.S_Solid4(Coord(i, 0), Coord(i, 1), Coord(i, 2), Coord(i, 1), Coord(i, 2), Coord(i, 3),
                     Coord(i, 0), Coord(i, 3));
          break;
      }
    }
    benchmark::DoNotOptimize(g.t_MemN);
    g.StopJwwGaibu();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_WriteMixed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
