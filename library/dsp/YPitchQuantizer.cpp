#include "dsp/YPitchQuantizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Tiny = 1e-10;

double FourthPower(double x) { return (x * x) * (x * x); }

}  // namespace

void YPitchQuantizer::UpdateCoefficients() {
  CorrectionRate = 1.0 / (FourthPower(1.0 - AutoTuneSpeed) * SampleRate + 1.0);
  SmoothingTime = FourthPower(1.0 - AutoTuneDepth) * SampleRate;
}

int32_t YPitchQuantizer::NearestNote(double pitch) const {
  // The rounding below is defined only for finite pitches within int32.
  if (!std::isfinite(pitch) || pitch >= 2147483647.0) return -1;
  const auto n = int32_t(std::nearbyint(pitch));  // halves to even
  if (n < 0) return -1;
  if (NoteEnabled[n % PitchClassCount]) return n;
  // Try the side the pitch lies on first: n + d, n - d, n + 2d, n - 2d, ...
  const int32_t d = pitch > n ? 1 : -1;
  for (int32_t k = 1; k <= PitchClassCount / 2; ++k) {
    for (const int32_t v : {n + k * d, n - k * d}) {
      if (NoteEnabled[(v % PitchClassCount + PitchClassCount) % PitchClassCount]) return v;
      if (k == PitchClassCount / 2) break;  // n + 6d and n - 6d are one class
    }
  }
  return -1;
}

// Audio thread.
void YPitchQuantizer::Process(double pitch, int32_t count) {
  InputPitch = pitch;
  const int32_t note = NearestNote(pitch);
  if (note < 0) {
    OutputPitch = pitch;
    CurrentNote = -1;
    return;
  }
  if (note != CurrentNote) {
    CorrectionAmount = 0.0;
    Deviation = 0.0;
  }
  CurrentNote = note;
  // A call that covers no samples moves nothing.
  const double time = count > 0 ? SmoothingTime / count : 0.0;
  const double e = count <= 0 ? 1.0 : (std::fabs(time) < Tiny ? 0.0 : std::exp(-1.0 / time));
  const double offset = pitch - note;
  Deviation = (Deviation - offset) * e + offset;
  OutputPitch = pitch - Deviation * CorrectionAmount;
  CorrectionAmount = std::min(CorrectionAmount + std::max(count, 0) * CorrectionRate, 1.0);
}
