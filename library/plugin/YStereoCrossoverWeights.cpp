#include "plugin/YStereoCrossoverWeights.h"

#include <algorithm>

void YStereoCrossoverWeights::Configure(int32_t n, const double* positions, bool midSide) {
  n = std::clamp(n, int32_t(0), MaxBands);
  // Entries beyond the new count are unused; keep them zero like new ones.
  for (int32_t i = n; i < MaxBands; ++i) {
    RampFlags[i] = 0;
    WeightsA[i] = WeightsB[i] = PreviousA[i] = PreviousB[i] = 0.0;
  }
  if (n == BandCount) {
    for (int32_t i = 0; i < n; ++i) {
      RampFlags[i] = 1;
      PreviousA[i] = WeightsA[i];
      PreviousB[i] = WeightsB[i];
    }
  }
  BandCount = n;
  MidSide = midSide ? 1 : 0;
  if (n < 1) return;

  for (int32_t i = 0; i < n; ++i) WeightsA[i] = WeightsB[i] = 0.0;
  WeightsA[0] = 1.0;
  WeightsB[n - 1] = 1.0;
  for (int32_t j = 0; j + 1 < n; ++j) {
    WeightsA[j + 1] = 1.0 - positions[j];
    WeightsB[j] = positions[j];
  }
  const double total = midSide ? 0.5 : 1.0;
  double sumA = 0.0;
  double sumB = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    sumA += WeightsA[i];
    sumB += WeightsB[i];
  }
  const double scaleA = total / sumA;
  const double scaleB = total / sumB;
  for (int32_t i = 0; i < n; ++i) {
    WeightsA[i] *= scaleA;
    WeightsB[i] *= scaleB;
  }
}

void YStereoCrossoverWeights::Reset() {
  BandCount = 0;
  std::fill(RampFlags, RampFlags + MaxBands, uint8_t(0));
}
