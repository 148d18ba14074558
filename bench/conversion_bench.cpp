// Number reading and writing on drawing coordinates, beside the standard library's conversions of
// the same values in the same run. Each iteration converts the whole set of values.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/BenchMain.h"
#include "support/ReferenceFloatText.h"
#include "util/MyFunc.h"

namespace {

// Coordinates, lengths and angles as drawings carry them: mostly a few decimals, some round
// numbers, some residues of rotations and a spread of magnitudes.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::vector<double> v = {1234.5678, -0.25, 841, 1189, 1.6192E-14, 0, 90, -45.5, 0.001, 1E-10};
    std::mt19937_64 rng(418);
    while (v.size() < 4096) {
      const int kind = static_cast<int>(rng() % 10);
      const double unit =
          static_cast<double>(static_cast<std::int64_t>(rng() % 20000001) - 10000000);
      if (kind < 5) {
        v.push_back(unit / 1000);  // millimetres with three decimals
      } else if (kind < 7) {
        v.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 10000)));
      } else if (kind < 9) {
        // Full 15-digit values, as rotated coordinates are written.
        v.push_back(unit * 1.2345678901234567E-3 / 7);
      } else {
        v.push_back(unit * 1E-20);  // tiny residues
      }
    }
    return v;
  }();
  return values;
}

const std::vector<std::u16string>& Texts16() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> t;
    for (double d : Values()) t.push_back(FloatToText(d));
    return t;
  }();
  return texts;
}

const std::vector<std::string>& Texts8() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const auto& s : Texts16()) t.emplace_back(s.begin(), s.end());
    return t;
  }();
  return texts;
}

void BM_TextToFloat(benchmark::State& state) {
  const auto& texts = Texts16();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts) sum += TextToFloat(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_TextToFloat);

void BM_StdFromChars(benchmark::State& state) {
  const auto& texts = Texts8();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts) {
      double d = 0;
      std::from_chars(t.data(), t.data() + t.size(), d);
      sum += d;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_StdFromChars);

void BM_FloatToChars(benchmark::State& state) {
  const auto& values = Values();
  char16_t buf[kFloatTextMax];
  for (auto _ : state) {
    std::size_t total = 0;
    for (double d : values) {
      total += FloatToChars(d, buf);
      benchmark::DoNotOptimize(buf);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FloatToChars);

// The byte form, as the answer's lines are written.
void BM_FloatToCharsBytes(benchmark::State& state) {
  const auto& values = Values();
  char buf[kFloatTextMax];
  for (auto _ : state) {
    std::size_t total = 0;
    for (double d : values) {
      total += FloatToChars(d, buf);
      benchmark::DoNotOptimize(buf);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FloatToCharsBytes);

// The digit generator FloatToChars replaced (one digit per division, rounding by hand), which
// gives the same texts.
void BM_FloatToCharsDivisionDigits(benchmark::State& state) {
  const auto& values = Values();
  char16_t buf[kFloatTextMax];
  for (auto _ : state) {
    std::size_t total = 0;
    for (double d : values) {
      total += reference::FloatToChars(d, buf);
      benchmark::DoNotOptimize(buf);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FloatToCharsDivisionDigits);

void BM_StdToCharsGeneral15(benchmark::State& state) {
  const auto& values = Values();
  char buf[64];
  for (auto _ : state) {
    std::size_t total = 0;
    for (double d : values) {
      const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
      total += static_cast<std::size_t>(r.ptr - buf);
      benchmark::DoNotOptimize(buf);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_StdToCharsGeneral15);

// The allocating form, as most callers use it.
void BM_FloatToText(benchmark::State& state) {
  const auto& values = Values();
  for (auto _ : state) {
    std::size_t total = 0;
    for (double d : values) total += FloatToText(d).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FloatToText);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
