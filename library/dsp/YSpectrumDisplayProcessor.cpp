#include "dsp/YSpectrumDisplayProcessor.h"

#include <algorithm>
#include <cmath>

#include "dsp/YSmoothingKernelBank.h"

namespace {

// ln(10)/20 x 9.9658/1024: the 1024 columns span about 9.9658 octaves
// (20 Hz to 20 kHz), so the line rises by the slope in dB per octave.
constexpr double TiltPerColumn = 0.0011204639902226592;
// ln(10)/20: dB to a factor.
constexpr double DisplayDecibelToFactor = 0.11512925464970228;
// 20/ln(10): a factor's natural logarithm to dB.
constexpr double DisplayLogToDecibel = 8.685889;
constexpr float DisplayFloor = 1e-10f;
// Bands of the view types 0, 1, 2.
constexpr int32_t DisplayViewBands[3] = {0, 30, 10};

}  // namespace

int32_t YSpectrumDisplayProcessor::GetBandCount() const {
  if (BandCount && *BandCount > 0) return *BandCount;
  if (ViewType && *ViewType >= 0 && *ViewType < 3) return DisplayViewBands[*ViewType];
  return 0;
}

void YSpectrumDisplayProcessor::ProcessLine(float* line) {
  if (Slope) {
    const double slope = *Slope;
    const double c = std::fabs(slope) >= 1e-4 ? std::exp(slope * TiltPerColumn) : 1.0;
    if (std::fabs(c - 1.0) >= 1e-10) {
      double factor = 1.0;
      for (int32_t k = 0; k < LineLength; ++k) {
        line[k] = float(line[k] * factor);
        factor *= c;
      }
    }
  }
  if (Gain) {
    const float factor = float(std::exp(*Gain * DisplayDecibelToFactor));
    for (int32_t k = 0; k < LineLength; ++k) line[k] *= factor;
  }
  if (Smoothing) Smoothing->Apply(line, line, LineLength, MaximizedSmoothing && *MaximizedSmoothing);

  const int32_t bands = GetBandCount();
  if (bands <= 0) return;
  int32_t start = 0;
  for (int32_t j = 0; j < bands; ++j) {
    const int32_t end = int32_t(int64_t(LineLength) * (j + 1) / bands);
    if (end <= start) continue;
    const float peak = *std::max_element(line + start, line + end);
    std::fill(line + start, line + end, peak);
    start = end;
  }
}

void ToDecibels(float* line) {
  for (int32_t k = 0; k < YSpectrumDisplayProcessor::LineLength; ++k) {
    line[k] = float(std::log(std::max(line[k], DisplayFloor)) * DisplayLogToDecibel);
  }
}
