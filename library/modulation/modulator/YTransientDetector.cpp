#include "modulation/modulator/YTransientDetector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SmallestMean = 1e-8;

// Enters x into the window's running sum (the oldest sample leaves) and
// returns the new sum.
double Slide(YMovingAverage& window, float x) {
  const int32_t length = window.Ring.GetCount();
  if (length == 0) return 0.0;
  float& oldest = window.Ring[window.Position];
  window.Sum += double(x) - double(oldest);
  oldest = x;
  window.Position = window.Position + 1 == length ? 0 : window.Position + 1;
  return window.Sum;
}

}  // namespace

double YTransientDetector::GetCap(double d) {
  const double coefficients[] = {0.010402976880000026, -0.354776623542, 9.19609538838, -139.423931897,
                                 1110.73858786,        -4340.17949486,  6571.60321045};
  double power = 1.0;
  double cap = 0.0;
  for (const double c : coefficients) {
    cap += c * power;
    power *= d;
  }
  return cap;
}

void YTransientDetector::Setup(double sampleRate) {
  WindowLength = DefaultWindowLength;
  SampleRate = sampleRate;
  Sensitivity = sampleRate / ReferenceRate;
  InputWindow.SetLength(std::max(WindowLength, ShortestInputWindow) * sampleRate);
  ValueWindow.SetLength(WindowLength * sampleRate);
  Cap = GetCap(WindowLength);
  InputWindow.Reset();
  ValueWindow.Reset();
  LastValue = 0.0;
}

double YTransientDetector::Advance(float x) {
  const double w = std::sqrt(std::max(Slide(InputWindow, x) * InputWindow.Scale, 0.0));
  const double before = ValueWindow.Sum * ValueWindow.Scale;
  const double after = Slide(ValueWindow, float(w)) * ValueWindow.Scale;
  LastValue = w;
  return std::max(after, SmallestMean) / std::max(before, SmallestMean);
}

template <bool AttackOnly>
void YTransientDetector::Run(const float* source, float* destination, int32_t count, bool enhanced) {
  if (Cap <= 0.0) {
    std::fill(destination, destination + std::max(count, 0), 0.0f);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const float x = source[i];
    const double ratio = Advance(x);
    double y = 0.0;
    if (!AttackOnly || ratio > 1.0) {
      const double u = AttackOnly || ratio > 1.0 ? ratio : 1.0 / ratio;
      y = std::min((u - 1.0) * Sensitivity, Cap) / Cap;
    }
    if (enhanced) y *= x;
    destination[i] = float(y);
  }
}

void YTransientDetector::Process(const float* source, float* destination, int32_t count, bool enhanced) {
  Run<false>(source, destination, count, enhanced);
}

void YTransientDetector::ProcessAttack(const float* source, float* destination, int32_t count, bool enhanced) {
  Run<true>(source, destination, count, enhanced);
}
