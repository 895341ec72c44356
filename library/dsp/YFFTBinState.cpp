#include "dsp/YFFTBinState.h"

#include <algorithm>
#include <cmath>

namespace {

// Means below this count as this, so a rise out of silence stays finite.
constexpr double MeanFloor = 1e-8;

}  // namespace

YFFTBinState::YFFTBinState() {
  Average.SetLength(1.0);
  Window.SetLength(1.0);
}

double YFFTBinState::RiseLimitFor(double t) {
  return 0.010402976880000026 - 0.354776623542 * t + 9.19609538838 * t * t - 139.423931897 * t * t * t +
         1110.73858786 * std::pow(t, 4) - 4340.17949486 * std::pow(t, 5) + 6571.60321045 * std::pow(t, 6);
}

void YFFTBinState::Configure(double averagingTime, double releaseTime, double frameRate) {
  AveragingTime = averagingTime;
  ReleaseTime = releaseTime;
  FrameRate = frameRate;
  RiseScale = frameRate / 44100.0;
  // SetLength truncates and keeps a window whose length stays.
  Average.SetLength(std::max(averagingTime, 0.01) * frameRate);
  Window.SetLength(averagingTime * frameRate);
  RiseLimit = RiseLimitFor(averagingTime);
  const double frames = frameRate * releaseTime;
  Decay = std::fabs(frames) >= 1e-10 ? std::exp(-1.0 / frames) : 0.0;
}

void YFFTBinState::Reset() {
  Average.Reset();
  Window.Reset();
  Held = 0.0;
}

// Audio thread.
float YFFTBinState::Feed(float level) {
  float* ring = Window.Ring.GetData();
  const int32_t length = Window.Ring.GetCount();
  const double before = std::max(Window.Sum * Window.Scale, MeanFloor);
  Window.Sum = Window.Sum - double(ring[Window.Position]) + double(level);
  ring[Window.Position] = level;
  if (++Window.Position >= length) Window.Position = 0;
  const double after = std::max(Window.Sum * Window.Scale, MeanFloor);
  const double ratio = after / before;
  double amount = 0.0;
  if (ratio > 1.0 && RiseLimit > 0.0)
    amount = double(float(std::min((ratio - 1.0) * RiseScale, RiseLimit) / RiseLimit));
  Held = std::max(Decay * Held, amount);
  return float(std::min(Held, 1.0));
}

void YFFTBinStateList::Resize(int32_t n) {
  while (GetCount() < n) Add(new YFFTBinState());
  SetCount(std::max(n, 0));
}
