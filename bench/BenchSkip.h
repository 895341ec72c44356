#pragma once
// A run that cannot start (no display, no editor) skipped with the iteration
// count of its repetitions: Google Benchmark counts a run that never entered
// its loop as 0 iterations, and its statistics over repetitions
// (--benchmark_repetitions) stop the program when the runs' counts differ, as
// they do when one repetition fails and the others do not. Skipped inside
// the loop, the run keeps the count it was given. For benchmarks of a fixed
// iteration count: the library's own estimate of the count breaks on a run
// skipped within it.

#include <benchmark/benchmark.h>

inline void SkipRun(benchmark::State& state, const char* why) {
  for (auto _ : state) {
    state.SkipWithError(why);
    break;
  }
}
