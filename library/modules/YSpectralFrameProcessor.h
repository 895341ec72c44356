#pragma once
// YSpectralFrameProcessor: the spectral dynamics module's FFT block
// processor. Every frame it hands the detection and side-chain spectra to
// the module (YSpectralDynamics::AnalyseFrame), which turns them into one
// gain per FFT index and analysis channel, and multiplies the main input's
// spectra by those gains.
//
// YAlignedBufferList and YColumnBufferList are the per-channel lists of
// aligned float blocks that the module and this processor keep; the
// module's set-up sizes them, the frames only use them.

#include <cstdint>

#include "core/YArray.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFTProcessor.h"

class YSpectralDynamics;

// A list of owned aligned float buffers, two entries inline.
class YAlignedBufferList {
 public:
  int32_t GetCount() const { return Entries.GetCount(); }
  int32_t GetCapacity() const { return Entries.GetCapacity(); }
  YAlignedFloatArray& operator[](int32_t index) { return Entries[index]; }
  const YAlignedFloatArray& operator[](int32_t index) const { return Entries[index]; }

  // Appends empty entries up to count; a smaller count does nothing.
  void Grow(int32_t count);
  // Cuts the list to count entries; the dropped entries free their buffers.
  // A count above the current one does nothing.
  void Truncate(int32_t count);

 private:
  YArray<YAlignedFloatArray, 2> Entries;
};

// Per analysis channel one block of 1024 column values.
class YColumnBufferList : public YAlignedBufferList {
 public:
  static constexpr int32_t BlockLength = 1024;
  // The value of a column that was never analysed (a level far below any
  // signal).
  static constexpr float EmptyValue = -200.0f;

  // Appends blocks filled with EmptyValue, or frees the blocks from count on.
  void SetCount(int32_t count);
};

class YSpectralFrameProcessor : public YFFTProcessor {
 public:
  // The input sets of a frame.
  static constexpr int32_t MainSet = 0;
  static constexpr int32_t DetectionSet = 1;
  static constexpr int32_t SideChainSet = 2;
  static constexpr int32_t SetCount = 3;

  // Audio thread, once per frame: the three input sets (main, detection,
  // side-chain) at set x stride; one output set. All the stages below at
  // once, with the skipped sets as they are now.
  void ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) override;
  // The frame in stages, so that the block processor can spread them: the
  // analysis parts of each source the detector input hears (the detection
  // set first), then the gains and the frame's hand-off to the display and
  // the capture.
  int32_t PrepareFrameStages() override;
  void ProcessFrameStage(int32_t stage, float* const* inputFrames, float* const* outputFrames,
                         int32_t blockSize) override;
  // The stages' costs as measured on an AVX2 machine at N = 8192 (a
  // transform about 14 us): the mapping and the gains grow with N, the
  // column work does not.
  double GetFrameStageCost(int32_t stage) const override;

  // The module; set by YSpectralDynamics::ConfigureFFT.
  YSpectralDynamics* Owner = nullptr;
  // 1 when the channels are linked, else the module's channel count.
  int32_t AnalysisChannels = 1;
  // Per analysis channel: the weighted column powers of the last frame.
  YColumnBufferList AnalysisColumns;
  // Per analysis channel: the detection-input columns kept until the
  // side-chain of the same frame is analysed.
  YColumnBufferList StoredColumns;
  // Per analysis channel: the columns of the frame being analysed.
  YColumnBufferList FrameColumns;
  // The linked analysis of more than two channels: the working copy (N
  // floats) their spectra are summed in. Empty otherwise.
  YAlignedBufferList WorkSpectra;

  // The window sum the analysis divides the magnitudes by.
  float GetWindowSum() const { return Window.GetSum(); }

 private:
  // At a frame's first stage: what its stages analyse, from the detector
  // input and the sets left untransformed.
  // Returns the number of stages.
  int32_t ChooseSources(uint32_t skippedSets);
  void RunStage(int32_t stage, float* const* inputFrames, float* const* outputFrames, int32_t blockSize);

  // The frame's sources in the order they are analysed (SourceDetection,
  // SourceSideChain), and the set its detection spectra are read from.
  int32_t FrameSources[2] = {};
  int32_t FrameSourceCount = 0;
  int32_t FrameDetectionSet = DetectionSet;
};
