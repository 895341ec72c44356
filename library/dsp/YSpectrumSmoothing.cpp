#include "dsp/YSpectrumSmoothing.h"

#include <cmath>
#include <cstring>

namespace {

// b per unit of rate / count.
constexpr double kRateScale = 0.021333333333333333;
// The three passes' exponent factors.
constexpr double kFactors[3] = {0.5145731728297583, 1.0, 1.7369655941662063};

// Backward y[k] = x[k] + e (y[k + 1] - x[k]) from y[count] = 0, then forward
// s = (s + y[k]) e, y[k] = s from s = 0.
void SmoothPair(float* values, int32_t count, float e) {
  float next = 0.0f;
  for (int32_t k = count - 1; k >= 0; --k) {
    const float x = values[k];
    next = x + e * (next - x);
    values[k] = next;
  }
  float s = 0.0f;
  for (int32_t k = 0; k < count; ++k) {
    s = (s + values[k]) * e;
    values[k] = s;
  }
}

}  // namespace

void SmoothSpectrum(const float* source, float* destination, int32_t count, double rate) {
  if (count <= 0) return;
  if (source != destination) std::memmove(destination, source, size_t(count) * sizeof(float));
  const double b = rate * kRateScale / count;
  for (const double factor : kFactors) SmoothPair(destination, count, float(std::pow(2.0, -factor * b)));
}
