#pragma once
// YAGCUnit: automatic gain compensation. Keeps a plug-in's output as loud as
// its input: the mean power of the input and of the output is measured over a
// sliding window of 0.4 seconds, both optionally through a loudness weighting,
// and the output is multiplied by the square root of their ratio (limited to
// 0.01 .. 100), the gain moving linearly within each block.
//
// The block path measures the input before processing (MeasureInput) and
// scales the output after it (ApplyGain). The input is delayed by the
// plug-in's latency so that both measurements refer to the same sound. For two
// seconds after Setup the gain may not exceed 1, and the first block fades in
// from silence.
//
// Setup allocates; MeasureInput and ApplyGain run on the audio thread and
// neither allocate nor wait (they work in stack chunks of 1024 samples).

#include <cstdint>
#include <memory>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YDelayLine.h"
#include "kernels/YFilterSection.h"

class YAGCUnit {
 public:
  static constexpr int32_t kWeightingSections = 2;
  // Samples processed per stack chunk.
  static constexpr int32_t kChunk = 1024;

  YAGCUnit() = default;
  YAGCUnit(const YAGCUnit&) = delete;
  YAGCUnit& operator=(const YAGCUnit&) = delete;

  // Prepares for sample rate r (Hz) and c channels: clears both windows, the
  // weighting memories and the input delay lines (of length Delay, set by the
  // plug-in beforehand), restarts the gain at 0 and returns the start-up
  // countdown (two seconds of samples).
  int32_t Setup(double sampleRate, int32_t channels);

  // Audio thread: feeds the input window with the mean square of c channels.
  void MeasureInput(const float* const* inputs, int32_t n, int32_t channels);
  // Audio thread: feeds the output window and scales the c output channels in place.
  void ApplyGain(float* const* outputs, int32_t n, int32_t channels);

  // Running mean square of the input and of the output.
  YMovingAverage InputWindow;
  YMovingAverage OutputWindow;
  // The loudness weighting: a high shelf and a high-pass.
  YFilterSection WeightingSections[kWeightingSections];
  int32_t WeightingSectionCount = kWeightingSections;
  // Per channel the memories of the weighting sections, channel after channel.
  YAlignedVector<SectionState> InputFilterMemories;
  YAlignedVector<SectionState> OutputFilterMemories;
  // Samples during which the gain may not exceed 1.
  int32_t StartupCountdown = 0;
  double SampleRate = 0.0;
  int32_t ChannelCount = 0;
  // The gain reached at the end of the last block.
  double PreviousGain = 0.0;
  // Input delay in samples (the plug-in's total latency).
  int32_t Delay = 0;
  double WindowTime = 0.4;
  // Apply the loudness weighting.
  uint8_t Weighting = 1;
  // One per channel while Delay is above 0.
  std::unique_ptr<YDelayLine[]> InputDelayLines;
  int32_t InputDelayLineCount = 0;

 private:
  // The mean square over c channels of one chunk into `sum`, each channel
  // through its delay line (input side) and weighting with its memories.
  void MeanSquare(const float* const* channels, int32_t offset, int32_t m, int32_t c, bool input, float* sum);
};
