#pragma once
// The smoke run (tools/bench-smoke.sh sets TARNWICK_BENCH_SMOKE) only shows
// that every benchmark runs through: fixed round counts and data sizes shrink
// to what still walks each path, so that the run stays short on a two-core
// machine. Figures are read from full runs only.

#include <cstdint>
#include <cstdlib>

inline bool IsSmokeRun() { return std::getenv("TARNWICK_BENCH_SMOKE") != nullptr; }

// The full run's count or size, or the smoke run's.
inline int64_t FullOrSmoke(int64_t full, int64_t smoke) { return IsSmokeRun() ? smoke : full; }
