#include "midi/YTunerDetector.h"

#include <cmath>

#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "platform/YPlatformNumbers.h"

namespace {

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

}  // namespace

YTunerDetector::YTunerDetector() {
  Overlap = 0.8;
  Analysis.SilenceGate = 0.001;
  Analysis.SmoothingTime = 0.1;
  Analysis.UpdateSmoothingHops();
  Analysis.Stabilization = 0.75;
  Analysis.UpdateStabilization();
  Analysis.HarmonicCount = 8;
}

void YTunerDetector::SetSampleRate(double rate) {
  YLocker lock(&Lock);
  if (!(rate >= 1.0)) return;
  const double base = Settings->GetHighAccuracy() ? 4096.0 : 16384.0;
  const int32_t size = TunerNearerPowerOfTwo(PlatformRoundToInt32(rate * 2.0833333333333333e-05 * base));
  // A rate too large for any block size is refused like one below 1.
  if (size < 2) return;
  Analysis.SampleRate = rate;
  if (size != BlockSize) {
    BlockSize = size;
    Setup();
  }
  Analysis.Setup(Overlap, rate, size);
  Reset();
}

bool YTunerDetector::GetReading(double& frequency, double& deviation, YString& note) {
  double f;
  {
    YLocker lock(&Lock);
    f = Analysis.Frequency;
  }
  frequency = f;
  if (!(f > 0.0)) return false;
  // Semitones above note -1200 (A4 = 69 + 1200): 12 / ln 2 = 17.31234049066756.
  const double s = std::log(f / Settings->GetBaseFrequency()) * 17.31234049066756 + 1269.0;
  if (!std::isfinite(s) || std::fabs(s) > 1e9) return false;
  const double c = std::nearbyint(s);
  deviation = s - c;
  const int64_t index = int64_t(c);
  // Floor division, which equals truncation for the positive numbers real
  // pitches give.
  const int64_t octave = index >= 0 ? index / 12 : -((11 - index) / 12);
  note = YString::FromCString(kNoteNames[index - 12 * octave]);
  YString number;
  FormatInteger(number, octave - 101, 10, 0, u' ');
  note.Append(number);
  return true;
}

void YTunerDetector::Feed(const float* samples, int32_t count) {
  YLocker lock(&Lock);
  if (BlockSize >= 2) Process(samples, count);
}

bool YTunerDetector::TryFeed(const float* samples, int32_t count) {
  YTryLocker attempt(Lock);
  if (!attempt.IsHeld()) return false;
  if (BlockSize >= 2) Process(samples, count);
  return true;
}

void YTunerDetector::ApplySettings() {
  YLocker lock(&Lock);
  Analysis.MinFrequency = Settings->GetMinFrequency();
  Analysis.MaxFrequency = Settings->GetMaxFrequency();
  Analysis.UpdateFrequencyRange();
  if (!(std::fabs(Settings->GetStabilization() - Analysis.SmoothingTime) < 1e-10)) {
    Analysis.SmoothingTime = Settings->GetStabilization();
    Analysis.UpdateSmoothingHops();
  }
  Analysis.DetectionMode = Settings->GetPitchDetectionMode();
}
