#pragma once
// YSaturatorState: the signal state of one run of the saturation chain: the
// waveshaper, one anti-aliasing state and one compander detector channel per
// audio channel, and the compander's gain blocks (one per channel, held from
// the compression to the restoration of a block). The saturator module keeps
// one for its block path; a chain that runs the module directly keeps one per
// processor (the module's direct state).
//
// Resize belongs to set-up (it allocates); the chain only reads and writes
// what Resize prepared.

#include <cstdint>

#include "core/YArray.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YLevelDetector.h"
#include "dsp/YWaveshaper.h"
#include "plugin/YAudioPlugin.h"

class YSaturatorState : public YDirectState {
 public:
  // The waveshaper as constructed: type 0, hardness 0, normalised, not
  // anti-aliased. No channels.
  YSaturatorState() = default;
  YSaturatorState(const YSaturatorState&) = delete;
  YSaturatorState& operator=(const YSaturatorState&) = delete;
  ~YSaturatorState() override;

  // Set-up: `channels` waveshaper states, all zeroed, and detector channels
  // (new ones constructed, surplus ones freed, then every one reset: attach
  // them to the detector again before they run), and gain blocks of
  // `blockLength` samples (at least 1) per channel.
  void Resize(int32_t channels, int32_t blockLength);

  int32_t GetChannelCount() const { return ShaperStates.Count(); }
  int32_t GetBlockLength() const { return BlockLength; }
  // The gain block of a channel: BlockLength samples, 32-byte aligned.
  float* GetGainBlock(int32_t channel) { return GainBlocks.Data() + int64_t(channel) * BlockLength; }

  YWaveshaper Shaper;
  YAlignedVector<YWaveshaperState> ShaperStates;
  YArray<YLevelDetector, 2> DetectorChannels;
  // One channel pointer each, for running a block in pieces (the direct
  // path points the outputs at its work buffers).
  YAlignedVector<const float*> PieceInputs;
  YAlignedVector<float*> PieceOutputs;
  // The compander configuration the detector channels were attached for
  // (YSaturator counts its configurations); -1: none yet.
  int32_t AttachedConfiguration = -1;

 private:
  // Rounded up to 8 samples so that every channel's block stays aligned.
  int32_t BlockLength = 0;
  YAlignedFloatArray GainBlocks;
};
