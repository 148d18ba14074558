// Re-emitting a large stored drawing: S_EntAll over a million entities of every kind, as the
// rotation run calls it, and S_EntAllp over the same drawing with a third of its lines in curves.
//
// items_per_second counts output lines; bytes_per_second counts the UTF-16 bytes of those lines
// (two per code unit, line breaks not included), which is what the output buffer holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "exchange/JwwGaibu.h"

namespace {

constexpr std::int32_t kEntities = 1000000;

// A fixed linear congruential sequence: the same drawing on every run and platform.
class Sequence {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::int32_t Below(std::int32_t n) { return static_cast<std::int32_t>(Next() % n); }
  // Full 15-digit coordinates, as a rotated drawing has them.
  double Coord() { return (static_cast<double>(Next()) - 1073741824.0) * 0.000931322574615479; }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

// Attributes change every few entities, so the suppression of repeats does real work.
void ChangeAttributes(TJGdata& g, Sequence& s) {
  g.A_LGrp(s.Below(4));
  g.A_Lay(s.Below(16));
  g.A_Col(1 + s.Below(9), 0);
  g.A_Ltp(1 + s.Below(5), 0);
  g.A_Wid(s.Below(3));
  g.A_PCol(1 + s.Below(9), 0);
  g.A_SCol(static_cast<std::int32_t>(s.Next() & 0xFFFFFF));
  g.A_Mjs(s.Below(11), 2.5, 2.5, 0.0, 1 + s.Below(9), 0);
  g.A_Mbs(s.Below(3));
}

void BuildDrawing(TJGdata& g, bool curves) {
  Sequence s;
  g.WidF = true;
  const std::u16string text = u"\u56F3\u9762 A-12";
  std::int32_t curve = 0;
  for (std::int32_t i = 0; i < kEntities; ++i) {
    if (i % 8 == 0) ChangeAttributes(g, s);
    g.A_Attr(i % 50 == 0 ? 1 : 0);
    const double x = s.Coord(), y = s.Coord();
    const std::int32_t kind = s.Below(20);
    if (kind < 10) {
      g.A_Line(x, y, s.Coord(), s.Coord());
      // Runs of lines become curves of about five members.
      if (curves && kind < 4) {
        if (i % 5 == 0) ++curve;
        g.EntLine[static_cast<std::size_t>(g.EntLineN - 1)].CrvNo = curve;
      }
    } else if (kind < 12) {
      g.A_Circle(x, y, 1.0 + s.Below(1000) * 0.37);
    } else if (kind < 14) {
      g.A_Arc(x, y, 5.5, s.Coord(), s.Coord(), 1.0, 30.0);
    } else if (kind < 16) {
      g.A_Text(s.Below(10), x, y, 0.866025403784439, 0.5, text);
    } else if (kind == 16) {
      g.A_Ten(x, y);
    } else if (kind == 17) {
      g.A_Dim(x, y, s.Coord(), s.Coord(), x, y, 1.0, 0.0, u"");
    } else if (kind == 18) {
      g.A_Solid4(x, y, x + 10.5, y, x + 10.5, y + 7.25, x, y + 7.25);
    } else {
      g.A_SolidC(x, y, 3.5, 1.0, 0.0, 0.0, 6.28318530717959, 5);
    }
  }
}

std::int64_t BufferBytes(const TJGdata& g) {
  std::int64_t units = 0;
  for (std::int32_t i = 0; i < g.t_MemN; ++i) units += static_cast<std::int64_t>(g.t_Mem[i].size());
  return units * 2;
}

void RunEmit(benchmark::State& state, bool curves) {
  TJGdata g;
  BuildDrawing(g, curves);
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

}  // namespace

BENCHMARK_MAIN();
