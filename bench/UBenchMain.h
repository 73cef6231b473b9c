/*
 * Defines a macro that expands to a complete main for benchmark programs without widgets. The
 * process is set up before the benchmark library sees the command line.
 */
#pragma once
// The main of a benchmark program without widgets: the process set up as the programs' own.
#include "core/base/UProcessSetup.h"

#include <benchmark/benchmark.h>

// Initialize takes the benchmark flags out of argc and argv. The program then runs the benchmarks
// those flags select and exits with 0 whatever they report.
#define KMSE_BENCHMARK_MAIN()                                                                                          \
  int main(int argc, char** argv)                                                                                      \
  {                                                                                                                    \
    SetUpProcess();                                                                                                    \
    benchmark::Initialize(&argc, argv);                                                                                \
    benchmark::RunSpecifiedBenchmarks();                                                                               \
    benchmark::Shutdown();                                                                                             \
    return 0;                                                                                                          \
  }
