#pragma once
// YAnalogCrossover: splits a signal into n bands at n - 1 frequencies with
// recursive filters. Each crossover point has a high-pass, a low-pass and an
// all-pass cascade designed for one of eight slopes (the analog mode):
//
//   0 "6dB/oct A"  first-order bilinear low-pass and its complement (1 - H)
//   1 "6dB/oct B"  first-order low-pass with a fixed zero and its complement
//   2 "12dB/oct"   second-order low-/high-pass with Q 0.5, first-order
//                  all-pass; odd bands are inverted
//   3 .. 7         Linkwitz-Riley of order 4m, m = mode - 2: m Butterworth
//                  sections per cascade, low- and high-pass run twice, the
//                  all-pass of the same sections once
//
// Modes 0 and 1 split bands off one after another (the bands sum to the
// input); modes 2 and above filter every band with its own band-pass and pass
// the upper bands through the all-passes of the lower crossover points, so
// the bands sum to an all-pass. YAnalogCrossoverState holds one channel's
// filter memory for all bands.

#include <cstdint>

#include "core/YPointerArray.h"
#include "dsp/YAlignedBuffer.h"
#include "kernels/YFilterSection.h"

// Up to five sections run in order; a count of 0 passes the signal through.
struct YFilterCascade {
  static constexpr int32_t MaxSections = 5;
  YFilterSection Sections[MaxSections];
  int32_t Count = MaxSections;
};

// The memory of one cascade application: five section histories (160 bytes);
// all zeros is a filter at rest.
struct YCrossoverStateBlock {
  SectionState Sections[YFilterCascade::MaxSections];
};

class YAnalogCrossoverState {
 public:
  // Blocks held inside the object: 4n^2 for up to six bands.
  static constexpr int32_t InlineBlocks = 144;

  YAnalogCrossoverState() = default;
  YAnalogCrossoverState(const YAnalogCrossoverState&) = delete;
  YAnalogCrossoverState& operator=(const YAnalogCrossoverState&) = delete;

  // Lays the blocks out for n bands (4n^2 blocks, all at rest); nothing
  // happens when n is the current band count. Above six bands the blocks
  // move to the heap.
  void SetBandCount(int32_t n);
  // Zeroes every block, releases heap blocks and the running buffer; band
  // count 0.
  void Reset();
  // Set-up: sizes the running buffer for blocks of up to `count` samples so
  // that the block path does not grow it.
  void Prepare(int32_t count) { GrowRunning(count); }

  int32_t GetBandCount() const { return BandCount; }
  int32_t GetBlockCount() const { return BlockCount; }
  bool BlocksOnHeap() const { return BlockCount > InlineBlocks; }
  const YAlignedVector<YCrossoverStateBlock>& GetHeapBlocks() const { return HeapBlocks; }
  YCrossoverStateBlock& Block(int32_t index) { return Blocks()[index]; }
  const YAlignedVector<float>& GetRunning() const { return Running; }

 private:
  friend class YAnalogCrossover;

  YCrossoverStateBlock* Blocks() { return BlockCount > InlineBlocks ? HeapBlocks.Data() : Inline; }
  // Makes the running buffer at least `count` samples long (exactly the
  // count below 3, else the next power of two); never shrinks it.
  float* GrowRunning(int32_t count);

  YCrossoverStateBlock Inline[InlineBlocks] = {};
  YAlignedVector<YCrossoverStateBlock> HeapBlocks;
  int32_t BlockCount = 0;
  int32_t BandCount = 0;
  // The block path's work signal: the remainder of the split (modes 0 and 1)
  // or the input passed through the lower all-passes (modes 2 and above).
  // Meaningful only between the band calls of one block.
  YAlignedVector<float> Running;
};

// The plug-in's states, one per input bus and channel slot; owned.
class YAnalogCrossoverStateList : public YPointerArray<YAnalogCrossoverState> {
 public:
  // Appends empty states up to n; with `shrink`, deletes those beyond n.
  // Set-up.
  void SetCount(int32_t n, bool shrink);
};

class YAnalogCrossover {
 public:
  static constexpr int32_t ModeCount = 8;
  // Bands one design may have: one bit each in the bands' 32-bit masks. The
  // block path's section lists live on the stack and are sized for it.
  static constexpr int32_t MaxBands = 32;

  YAnalogCrossover() = default;
  YAnalogCrossover(const YAnalogCrossover&) = delete;
  YAnalogCrossover& operator=(const YAnalogCrossover&) = delete;

  // The Butterworth section Q values of m sections (m = 1 .. 10), descending:
  // 1 / (2 cos((2i + 1) pi / 4m)), i = 0 .. m - 1; ten per row, zero-padded.
  static const double ButterworthQ[10][10];

  // Designs n bands at the n - 1 ascending frequencies (Hz, clamped to
  // 20 .. 20000 by the caller) for sampleRate and mode 0 .. 7. With n < 2
  // only the band count and mode are stored. n is limited to MaxBands and
  // the mode to 0 .. 7. Set-up: allocates cascades when the band count grows.
  void Design(int32_t n, const double* frequencies, double sampleRate, int32_t mode);

  // Audio thread: one band of one channel. Bands must come in ascending order
  // within a block (bands 2 and above read the running buffer the band
  // before left). in and out may not overlap. Allocates only when the
  // running buffer has to grow for a longer block than prepared.
  void ProcessBand(YAnalogCrossoverState& state, int32_t band, const float* in, float* out, int32_t count);

  // Audio thread: a channel that no band processes, passed through the
  // all-pass cascades of every crossover point in ascending order, so that it
  // keeps the phase of the split channels. Modes 0 and 1 only copy. The
  // memory lives in the state's band-0 all-pass row, which the band filters
  // never use, so every channel index addresses blocks that exist; `channel`
  // only names the caller's channel. in and out may be the same array.
  void ProcessAllPass(YAnalogCrossoverState& state, int32_t channel, const float* in, float* out, int32_t count);

  // Runs `count` samples through band b's magnitude chain (its high-pass and
  // low-passes, without the all-passes); modes 2 to 7 only. in and out may
  // be the same array.
  void RenderBandImpulse(YAnalogCrossoverState& state, int32_t band, const float* in, float* out, int32_t count);

  int32_t GetBandCount() const { return BandCount; }
  int32_t GetMode() const { return Mode; }
  YFilterCascade& HighPass(int32_t j) { return *HighPasses[j]; }
  YFilterCascade& LowPass(int32_t j) { return *LowPasses[j]; }
  YFilterCascade& AllPass(int32_t j) { return *AllPasses[j]; }

 private:
  // Builds band b's section list (high-pass of crossover b - 1, then the
  // low-passes of crossovers b .. n - 2, each twice in modes 3 and above)
  // with the state slots of `state`; returns the entry count.
  int32_t BuildBandList(YAnalogCrossoverState& state, int32_t band, YFilterSection** sections, SectionState** states);
  // Runs one cascade with the state block at `blockIndex`.
  static void RunCascade(YFilterCascade& cascade, YAnalogCrossoverState& state, int32_t blockIndex, const float* in,
                         float* out, int32_t count);

  int32_t BandCount = 0;
  int32_t Mode = 0;
  YPointerArray<YFilterCascade> HighPasses;
  YPointerArray<YFilterCascade> LowPasses;
  YPointerArray<YFilterCascade> AllPasses;
};
