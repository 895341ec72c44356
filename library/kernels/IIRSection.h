#pragma once
// The records that the IIR kernels run besides the sections themselves: the
// history of one section in one channel, and the fourth-order product of two
// neighbouring sections with its history. Callers own every record; the kernels
// only read and write them.

#include <atomic>
#include <cstdint>

// History of one second-order section in one channel; all zeros is at rest.
// Output and input history are interleaved so that one two-lane product covers
// one delay step.
struct SectionState {
  double y1;  // y[n-1]
  double x1;  // x[n-1]
  double y2;  // y[n-2]
  double x2;  // x[n-2]
};

// History of a fourth-order pair. While a chain runs sections A and B as a pair
// it lives in their two SectionState records: A holds (y[n-1], x[n-1], y[n-2],
// x[n-2]) and B (y[n-3], x[n-3], y[n-4], x[n-4]) of the pair's input x and output y.
struct FourthOrderState {
  double x1, x2, x3, x4;
  double y1, y2, y3, y4;
};

// Room for a block matrix of `Entries` doubles plus the slack to start it on a
// 32-byte boundary.
constexpr int kBlockMatrixAlignment = 32;
constexpr int BlockMatrixRoom(int entries) { return entries + kBlockMatrixAlignment / int(sizeof(double)) - 1; }

// Section matrix: six rows of four outputs. Pair matrix: twelve rows of four.
constexpr int kSectionMatrixEntries = 24;
constexpr int kPairMatrixEntries = 48;

// The first 32-byte boundary at or after `area`. Always inlined: the kernel
// builds may not leave an out-of-line copy of a shared function behind.
[[gnu::always_inline]] inline double* AlignBlockMatrix(double* area) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = (at + (kBlockMatrixAlignment - 1)) & ~uintptr_t(kBlockMatrixAlignment - 1);
  return area + (aligned - at) / sizeof(double);
}

// The product of two neighbouring sections A and B, run as one fourth-order
// section: y[n] = b0 x[n] + ... + b4 x[n-4] + feedback1 y[n-1] + ... + feedback4 y[n-4].
// Created zero-filled and owned by A (YFilterSection::combinedPair); kept up to
// date by YFilterSection::GetCombined.
//
// The wide builds run blocks through a block matrix, kept twice: a rebuild
// (PrepareFourthOrderBlock) fills the matrix that is not published and then
// publishes it, so a block on another thread never waits for a rebuild. It
// uses the published matrix meanwhile, or, before any is published, one of
// its own on the stack. A matrix that a block still reads is not rebuilt:
// the rebuild is left to the next call.
struct FourthOrderSection {
  double b0, b1, b2, b3, b4;
  double feedback1, feedback2, feedback3, feedback4;
  // Set by CombineSections, cleared when the block matrix is rebuilt.
  std::atomic<uint8_t> blockStale;
  // Whether the pair may run as one fourth-order section without losing
  // accuracy against the two sections in cascade (decided by CombineSections;
  // the drivers run the two sections singly otherwise).
  uint8_t accurate;
  // Set while one thread rebuilds; a second one leaves the rebuild to it.
  std::atomic<uint8_t> blockBuilding;
  // The published matrix: 1 or 2 for blockMatrix[0] or [1], 0 for none yet.
  std::atomic<uint8_t> blockPublished;
  // Blocks reading each matrix at the moment.
  std::atomic<uint32_t> blockReaders[2];
  double blockMatrix[2][BlockMatrixRoom(kPairMatrixEntries)];
  // The ten section coefficients the product was formed from (A's five, then
  // B's), so that a pair whose sections changed is recombined even when their
  // stale flags were cleared elsewhere in between.
  double source[10];
};
