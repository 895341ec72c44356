#pragma once
// YVoiceModulationContext: what the per-parameter modulation keeps for one
// voice: per source a block record (the source's rendered block, its voice
// state and whether the voice has output of it), the voice's analog-drift
// generator and its drift states, one per modulated parameter, and the
// scratch blocks of the block evaluation.
//
// The voice's owner calls BeginBlock before the first evaluation of every
// block; the k-th modulated parameter evaluated in a block then gets the k-th
// drift state, so each parameter keeps its drift curve going from block to
// block while the order of evaluation stays the same.
//
// One thread uses a context at a time; nothing here locks. Arrays grow only
// when a voice needs more than before (Prepare sizes them at set-up), so the
// steady state allocates nothing.

#include <cstdint>
#include <vector>

#include "dsp/YAlignedBuffer.h"

// A drift curve's state: the four points around the current position of the
// Catmull-Rom spline and the position between p1 and p2.
struct YDriftState {
  float P[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  double Phase = 0.0;
};

// One source's block for the voice.
struct YSourceBlock {
  YAlignedVector<float> Block;
  // The length of the render in this block; 0 when not rendered yet.
  int16_t RenderedLength = 0;
  bool HasVoiceState = false;
  void* VoiceState = nullptr;
};

class YVoiceModulationContext {
 public:
  // The scratch blocks of the evaluation: the offsets of a parameter, one
  // chain, one transformed source.
  static constexpr int32_t ScratchCount = 3;

  explicit YVoiceModulationContext(uint64_t driftSeed = 0);
  YVoiceModulationContext(const YVoiceModulationContext&) = delete;
  YVoiceModulationContext& operator=(const YVoiceModulationContext&) = delete;
  ~YVoiceModulationContext();

  // Set-up: room for `sources` source blocks and scratch blocks of `length`
  // samples, and `driftStates` drift states.
  void Prepare(int32_t sources, int32_t length, int32_t driftStates);

  // Before the first evaluation of each block: the drift cursor and every
  // source's rendered length go back to 0.
  void BeginBlock();

  // ---- sources ----
  // Whether the voice has output of source `index` (the source mask).
  bool IsSourceActive(int32_t index) const;
  void SetSourceActive(int32_t index, bool active);
  // The voice's state of the source (null: none).
  void SetVoiceState(int32_t index, void* state);
  // The record of source `index`, added when the voice has none yet.
  YSourceBlock& GetSourceBlock(int32_t index);
  int32_t GetSourceBlockCount() const { return int32_t(Blocks.size()); }

  // ---- drift ----
  // The next drift state of this block; a new one holds four uniform values
  // of the voice's drift generator and phase 0.
  YDriftState* NextDriftState();
  int32_t GetDriftStateCount() const { return DriftCount; }
  int32_t GetDriftCursor() const { return DriftCursor; }
  // One uniform value in [0, 1) of the voice's 48-bit generator.
  float NextUniform();
  uint64_t GetDriftGenerator() const { return DriftGenerator; }
  void SetDriftGenerator(uint64_t state) { DriftGenerator = state & 0xFFFFFFFFFFFFull; }

  // Audio thread: scratch block `which` with room for n floats.
  float* GetScratch(int32_t which, int32_t n);

 private:
  std::vector<YSourceBlock> Blocks;
  std::vector<uint8_t> Mask;
  std::vector<YDriftState> DriftStates;
  int32_t DriftCount = 0;
  int32_t DriftCursor = 0;
  uint64_t DriftGenerator = 0;
  YAlignedVector<float> Scratch[ScratchCount];
};
