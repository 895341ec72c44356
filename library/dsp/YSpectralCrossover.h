#pragma once
// YSpectralCrossover: the band splitter of the "Spectrum" and
// "Tonal/Transient" crossover kinds. It does not split by frequency: every
// FFT bin of every frame is shared out among the bands by a per-bin value,
// through the same edges as the level splitter (neighbouring bands cross at
// -6 dB on each threshold):
//   mode 0 ("Spectrum")         the bin's level in dB: loud bins go up
//   mode 1 ("Tonal/Transient")  the bin's transient amount in dB: bins whose
//                               level rises fast go up, steady ones down
// It is an FFT block processor with one input set and one output set per
// band; band 0's call runs the whole block and keeps every band's output,
// the other bands' calls only copy theirs out.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFTBinState.h"
#include "dsp/YFFTProcessor.h"
#include "dsp/YLevelSplitter.h"

struct YSpectralCrossoverSettings {
  // 0 split by level, 1 split by transient amount.
  int32_t Mode = 1;
  int32_t Channels = 1;
  // Slots per band in the pointer tables; Configure raises it to the
  // channel count when smaller (here too).
  int32_t ChannelStride = 2;
  // N, a power of two.
  int32_t FFTSize = 2048;
  // B, 1 .. YLevelSplitter::MaxBands.
  int32_t BandCount = 0;
  double SampleRate = 0.0;
  // Overlap ratio of the frames.
  double Overlap = 0.75;
  // B - 1 ascending thresholds in dB.
  double Thresholds[YLevelSplitter::MaxThresholds] = {};
  // Steepness of each band edge, dB of gain per dB of value.
  double Slope = 0.0;
  // dB per octave above 20 Hz added to the bin levels before splitting.
  double Tilt = 0.0;
  // Width in bins of a moving average across the bins; below 1 off.
  int32_t SmoothingWidth = 0;
  // Mode 1: the transient window and release, seconds.
  double TransientWindow = 0.05;
  double TransientRelease = 0.01;
};

class YSpectralCrossover : public YFFTProcessor {
 public:
  YSpectralCrossover();

  // Set-up: applies the settings (raising their stride to the channel
  // count), sizes the frame work area and, in mode 1, every channel's bin
  // states. The stream continues unless the FFT size or overlap changed. In
  // mode 0 the bin states stay as they are, so a later switch back to mode 1
  // with the same window keeps their history.
  void Configure(YSpectralCrossoverSettings& settings);
  // Set-up: sizes the band outputs for blocks of up to `count` samples, so
  // that Process does not allocate.
  void PrepareBlockLength(int32_t count);
  // Restarts the stream and clears every bin state.
  void Reset() override;

  // Audio thread: band 0 runs the block (inputs: one pointer per channel)
  // and keeps every band's output; every band then copies its count samples
  // per channel into outputs[channel]. Bands come in ascending order, band 0
  // first, all with the same count. Allocates only for a block longer than
  // prepared.
  void Process(int32_t band, const float* const* inputs, float* const* outputs, int32_t count);

  // The latency in samples: N.
  int32_t GetLatency() const { return BlockSize; }
  const YSpectralCrossoverSettings& GetSettings() const { return Settings; }
  const YLevelSplitter& GetEdges() const { return Edges; }
  int32_t GetDetectorChannelCount() const { return Detectors.GetCount(); }
  YFFTBinState& Detector(int32_t channel, int32_t bin) { return *(*Detectors[channel])[bin]; }

 protected:
  void ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) override;

 private:
  // Sizes the band buffers and rebuilds their pointer table when the layout
  // or the block length changed.
  void PrepareBandOutputs(int32_t count);

  YSpectralCrossoverSettings Settings;
  YLevelSplitter Edges;
  // Frame work: magnitude, value and smoothed value, N/2 floats each.
  YAlignedVector<float> FrameWork;
  // B x channels buffers of BandLength floats, and the table the processor
  // writes through (entry b x stride + c; null for c at or above channels).
  YAlignedVector<float> BandBuffers;
  YAlignedVector<float*> BandTable;
  int32_t BandLength = 0;
  int32_t AllocatedLength = 0;
  int32_t TableBands = -1;
  int32_t TableChannels = -1;
  int32_t TableStride = -1;
  // Per channel, one bin state per bin (mode 1).
  YPointerArray<YFFTBinStateList> Detectors;
};

// The names the multiband plug-in uses.
using YSpectralSplitter = YSpectralCrossover;
using YSpectralSplitterSettings = YSpectralCrossoverSettings;
