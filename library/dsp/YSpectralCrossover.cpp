#include "dsp/YSpectralCrossover.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

// Levels below this count as this before taking decibels.
constexpr float LevelFloor = 1e-15f;
// dB = 20 log10(x) = DecibelsPerNeper x ln(x).
constexpr double DecibelsPerNeper = 8.685889638065037;
constexpr double NepersPerDecibel = 0.11512925464970228;

}  // namespace

YSpectralCrossover::YSpectralCrossover() {
  InputSets = 1;
  OutputSets = 1;
  Channels = 1;
  ChannelStride = 2;
  BlockSize = 2048;
  Overlap = 0.75;
}

void YSpectralCrossover::Configure(YSpectralCrossoverSettings& settings) {
  settings.BandCount = std::clamp(settings.BandCount, int32_t(1), YLevelSplitter::MaxBands);
  settings.ChannelStride = std::max(settings.ChannelStride, settings.Channels);
  Settings = settings;

  InputSets = 1;
  OutputSets = settings.BandCount;
  Channels = settings.Channels;
  ChannelStride = settings.ChannelStride;
  BlockSize = settings.FFTSize;
  Overlap = settings.Overlap;
  YFFTProcessor::Setup();

  Edges.Configure(settings.BandCount, settings.Thresholds, settings.Slope);
  FrameWork.ResizeZeroed(3 * std::max(BlockSize / 2, 1), true);

  if (settings.Mode != 1) return;
  while (Detectors.GetCount() < Channels) Detectors.Add(new YFFTBinStateList());
  Detectors.SetCount(Channels);
  const int32_t n = BlockSize;
  if (n < 2) {
    for (YFFTBinStateList* list : Detectors) list->Resize(0);
    return;
  }
  const double frameRate = settings.SampleRate / double(GetHopSize());
  for (YFFTBinStateList* list : Detectors) {
    list->Resize(n / 2);
    for (YFFTBinState* state : *list) state->Configure(settings.TransientWindow, settings.TransientRelease, frameRate);
  }
}

void YSpectralCrossover::Reset() {
  YFFTProcessor::Reset();
  for (YFFTBinStateList* list : Detectors) {
    for (YFFTBinState* state : *list) state->Reset();
  }
}

void YSpectralCrossover::PrepareBlockLength(int32_t count) { PrepareBandOutputs(std::max(count, 1)); }

void YSpectralCrossover::PrepareBandOutputs(int32_t count) {
  const int32_t bands = OutputSets;
  const int32_t channels = Channels;
  const int32_t stride = ChannelStride;
  const bool layoutChanged = bands * channels != TableBands * TableChannels;
  if (layoutChanged || count > AllocatedLength) {
    AllocatedLength = std::max(count, AllocatedLength);
    BandBuffers.ResizeZeroed(bands * channels * AllocatedLength, true);
  }
  if (layoutChanged || count != BandLength || bands != TableBands || channels != TableChannels ||
      stride != TableStride) {
    BandLength = count;
    TableBands = bands;
    TableChannels = channels;
    TableStride = stride;
    BandTable.Resize(bands * stride, true);
    BandTable.Clear();
    for (int32_t b = 0; b < bands; ++b) {
      for (int32_t c = 0; c < channels; ++c)
        BandTable[b * stride + c] = BandBuffers.Data() + (b * channels + c) * count;
    }
  }
}

// Audio thread.
void YSpectralCrossover::Process(int32_t band, const float* const* inputs, float* const* outputs, int32_t count) {
  if (count <= 0) return;
  if (band == 0) {
    PrepareBandOutputs(count);
    YFFTProcessor::Process(inputs, BandTable.Data(), count);
  }
  if (band < 0 || band >= TableBands || count > BandLength) return;
  for (int32_t c = 0; c < Channels; ++c) {
    std::memcpy(outputs[c], BandTable[band * ChannelStride + c], size_t(count) * sizeof(float));
  }
}

// Audio thread: once per frame.
void YSpectralCrossover::ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t n) {
  const int32_t m = n / 2;
  if (m < 1 || FrameWork.Count() < 3 * m) return;
  float* magnitude = FrameWork.Data();
  float* value = magnitude + m;
  float* smoothed = value + m;
  const double scale = std::sqrt(1.0 / double(n));
  const bool transient = Settings.Mode == 1 && n >= 2;
  const int32_t bands = OutputSets;
  const int32_t stride = ChannelStride;

  for (int32_t c = 0; c < Channels; ++c) {
    // Pair 0 (DC, Nyquist) is treated like any other bin.
    const float* in = inputFrames[c];
    YVector::Magnitude(in, magnitude, m);
    for (int32_t k = 0; k < m; ++k) value[k] = float(double(magnitude[k]) * scale);
    if (std::fabs(Settings.Tilt) >= 1e-10)
      gKernelTable.ApplyTiltGainFloat(value, value, m, Settings.Tilt, Settings.SampleRate);
    if (Settings.SmoothingWidth >= 1) {
      gKernelTable.MovingAverageFloat(smoothed, value, m, Settings.SmoothingWidth, true);
      std::memcpy(value, smoothed, size_t(m) * sizeof(float));
    }
    if (transient && c < Detectors.GetCount() && Detectors[c]->GetCount() >= m) {
      YFFTBinStateList& states = *Detectors[c];
      for (int32_t k = 0; k < m; ++k) value[k] = states[k]->Feed(value[k]);
    }
    for (int32_t k = 0; k < m; ++k)
      value[k] = float(DecibelsPerNeper * std::log(double(std::max(value[k], LevelFloor))));

    // A gain on the magnitude with the phase kept is the same gain on both
    // parts of the bin.
    for (int32_t b = 0; b < bands; ++b) {
      float* out = outputFrames[b * stride + c];
      for (int32_t k = 0; k < m; ++k) {
        const auto g = float(std::exp(Edges.BandGainDb(b, value[k]) * NepersPerDecibel));
        out[2 * k] = g * in[2 * k];
        out[2 * k + 1] = g * in[2 * k + 1];
      }
    }
  }
}
