#include "plugin/YGainCompensation.h"

#include <algorithm>
#include <cmath>

#include "dsp/YPrefilterBank.h"
#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

constexpr double kStartupSeconds = 2.0;
constexpr double kSilence = 1e-10;
constexpr double kMinimumGain = 0.01;
constexpr double kMaximumGain = 100.0;
constexpr double kTiny = 1e-10;

double WindowMean(const YMovingAverage& window) { return window.Sum * window.Scale; }

}  // namespace

int32_t YAGCUnit::Setup(double sampleRate, int32_t channels) {
  SampleRate = sampleRate;
  ChannelCount = std::max(channels, 0);
  InputWindow.SetLength(WindowTime * sampleRate);
  InputWindow.Reset();
  OutputWindow.SetLength(WindowTime * sampleRate);
  OutputWindow.Reset();

  if (Weighting) {
    DesignLoudnessWeighting(WeightingSections, sampleRate);
    const int32_t memories = ChannelCount * WeightingSectionCount;
    InputFilterMemories.Resize(memories, true);
    InputFilterMemories.Clear();
    OutputFilterMemories.Resize(memories, true);
    OutputFilterMemories.Clear();
  }

  if (Delay > 0) {
    if (InputDelayLineCount != ChannelCount) {
      InputDelayLines = ChannelCount > 0 ? std::make_unique<YDelayLine[]>(size_t(ChannelCount)) : nullptr;
      InputDelayLineCount = ChannelCount;
    }
    for (int32_t k = 0; k < InputDelayLineCount; ++k) {
      InputDelayLines[k].SetLength(Delay);
      InputDelayLines[k].GetBuffer().Clear();
    }
  }

  PreviousGain = 0.0;
  StartupCountdown = int32_t(kStartupSeconds * sampleRate);
  return StartupCountdown;
}

void YAGCUnit::MeanSquare(const float* const* channels, int32_t offset, int32_t m, int32_t c, bool input, float* sum) {
  float delayed[kChunk];
  float weighted[kChunk];
  YAlignedVector<SectionState>& memories = input ? InputFilterMemories : OutputFilterMemories;
  // Weighting switched on after the set-up has no memories yet: measure unweighted.
  const bool weighting = Weighting != 0 && memories.Count() >= c * WeightingSectionCount;
  for (int32_t k = 0; k < c; ++k) {
    const float* x = channels[k] + offset;
    if (input && Delay > 0 && k < InputDelayLineCount) {
      InputDelayLines[k].Process(x, delayed, m);
      x = delayed;
    }
    if (weighting) {
      SectionState* states = memories.Data() + k * WeightingSectionCount;
      gKernelTable.FilterChain(WeightingSections, states, WeightingSectionCount, x, weighted, m, 0);
      x = weighted;
    }
    if (k == 0)
      YVector::Sqr(x, sum, m);
    else
      YVector::AddProduct(x, x, sum, m);
  }
  YVector::MulConstantInPlace(float(1.0 / c), sum, m);
}

// Audio thread.
void YAGCUnit::MeasureInput(const float* const* inputs, int32_t n, int32_t channels) {
  // Channels beyond those of the set-up have no memories or delay lines.
  const int32_t c = std::min(channels, ChannelCount);
  if (n <= 0 || c <= 0) return;
  float sum[kChunk];
  for (int32_t offset = 0; offset < n; offset += kChunk) {
    const int32_t m = std::min(kChunk, n - offset);
    MeanSquare(inputs, offset, m, c, true, sum);
    InputWindow.Push(sum, m);
  }
}

// Audio thread.
void YAGCUnit::ApplyGain(float* const* outputs, int32_t n, int32_t channels) {
  const int32_t c = std::min(channels, ChannelCount);
  if (n <= 0 || c <= 0) return;
  float sum[kChunk];
  for (int32_t offset = 0; offset < n; offset += kChunk) {
    const int32_t m = std::min(kChunk, n - offset);
    MeanSquare(outputs, offset, m, c, false, sum);
    OutputWindow.Push(sum, m);
  }

  const double pi = WindowMean(InputWindow);
  const double po = WindowMean(OutputWindow);
  double g = std::max(po, 0.0) < kSilence ? 1.0 : std::sqrt(std::max(pi, 0.0) / po);
  g = std::max(std::min(g, kMaximumGain), kMinimumGain);
  if (StartupCountdown >= 1) {
    StartupCountdown -= n;
    g = std::min(g, 1.0);
  }

  const auto step = float((g - PreviousGain) / n);
  const auto start = float(PreviousGain);
  for (int32_t k = 0; k < c; ++k) {
    if (std::fabs(step) >= kTiny)
      gKernelTable.GainRampFloat(outputs[k], outputs[k], n, start, step);
    else if (std::fabs(PreviousGain - 1.0) >= kTiny)
      YVector::MulConstantInPlace(start, outputs[k], n);
  }
  PreviousGain = g;
}
