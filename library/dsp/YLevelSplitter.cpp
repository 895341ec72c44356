#include "dsp/YLevelSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// exp(dB x ln(10) / 20).
constexpr double NepersPerDecibel = 0.11512925464970228;

float WeightOf(double gainDb) { return float(std::exp(double(float(gainDb)) * NepersPerDecibel)); }

}  // namespace

void YLevelSplitter::Configure(int32_t n, const double* thresholds, double softness) {
  n = std::clamp(n, int32_t(0), MaxBands);
  BandCount = n;
  Softness = std::max(std::fabs(softness), MinSoftness);
  std::fill(Upper, Upper + MaxThresholds, 0.0);
  std::fill(Lower, Lower + MaxThresholds, 0.0);
  const double edge = 6.0 / Softness;
  for (int32_t j = 0; j + 1 < n; ++j) {
    Upper[j] = thresholds[j] + edge;
    Lower[j] = thresholds[j] - edge;
  }
}

double YLevelSplitter::BandGainDb(int32_t band, double level) const {
  double gain = 0.0;
  for (int32_t j = 0; j < band && j + 1 < BandCount; ++j) gain += std::min(Softness * (level - Upper[j]), 0.0);
  for (int32_t j = std::max(band, int32_t(0)); j + 1 < BandCount; ++j)
    gain += std::min(Softness * (Lower[j] - level), 0.0);
  return gain;
}

void YLevelSplitter::ApplyBand(int32_t band, const float* source, float* destination, int32_t count,
                               const float* levels) const {
  if (count <= 0) return;
  if (BandCount <= 1) {
    if (source != destination) std::memmove(destination, source, size_t(count) * sizeof(float));
    return;
  }
  if (count == 1 || levels[0] == levels[1]) {
    const float weight = WeightOf(BandGainDb(band, levels[0]));
    for (int32_t i = 0; i < count; ++i) destination[i] = source[i] * weight;
    return;
  }
  for (int32_t i = 0; i < count; ++i) destination[i] = source[i] * WeightOf(BandGainDb(band, levels[i]));
}
