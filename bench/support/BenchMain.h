// The entry of every benchmark program: the settings of the environment (frame/Settings.h:
// T418_THREADS and the others, refused when not numbers) handed to the library, then the
// benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include "frame/Settings.h"

inline int RunBenchmarks(int argc, char** argv) {
  frame::ApplyEnvironmentSettings(argv[0]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
