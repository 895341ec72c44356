#pragma once
// The heap a benchmark program holds, counted on every malloc and free of the
// program (BenchHeap.cpp replaces the allocator's entry points). A sanitizer's
// runtime owns malloc itself: there nothing is counted and both stay 0.
//
//   const int64_t before = BenchHeapInUse();
//   BenchHeapResetPeak();
//   Load();
//   const int64_t peak = BenchHeapPeak() - before;

#include <cstdint>

// Bytes in use now.
int64_t BenchHeapInUse();
// The most bytes in use at once since the last reset.
int64_t BenchHeapPeak();
// Starts a new peak from what is in use now.
void BenchHeapResetPeak();
