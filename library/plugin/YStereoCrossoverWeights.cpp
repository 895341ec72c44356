#include "plugin/YStereoCrossoverWeights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void YStereoCrossoverWeights::ApplyBand(int32_t band, const float* leftIn, const float* rightIn, float* leftOut,
                                        float* rightOut, int32_t count) {
  if (count <= 0 || band < 0 || band >= BandCount) return;
  double a0 = WeightsA[band];
  double b0 = WeightsB[band];
  double aStep = 0.0;
  double bStep = 0.0;
  if (RampFlags[band] != 0) {
    RampFlags[band] = 0;
    a0 = PreviousA[band];
    b0 = PreviousB[band];
    aStep = (WeightsA[band] - a0) / count;
    bStep = (WeightsB[band] - b0) / count;
  }
  if (MidSide != 0) {
    for (int32_t i = 0; i < count; ++i) {
      const float m = float(double(leftIn[i] + rightIn[i]) * (a0 + i * aStep));
      const float d = float(double(leftIn[i] - rightIn[i]) * (b0 + i * bStep));
      leftOut[i] = m + d;
      rightOut[i] = m - d;
    }
    return;
  }
  // Each side through the gain pattern: a ramp, a constant factor or a copy.
  const auto scale = [count](const float* in, float* out, double start, double step) {
    const float s = float(start);
    const float k = float(step);
    if (std::abs(k) >= 1e-10f) {
      for (int32_t i = 0; i < count; ++i) out[i] = float(in[i] * (double(s) + i * double(k)));
    } else if (std::abs(s - 1.0f) >= 1e-10f) {
      for (int32_t i = 0; i < count; ++i) out[i] = in[i] * s;
    } else if (in != out) {
      std::memmove(out, in, size_t(count) * sizeof(float));
    }
  };
  scale(leftIn, leftOut, a0, aStep);
  scale(rightIn, rightOut, b0, bStep);
}
