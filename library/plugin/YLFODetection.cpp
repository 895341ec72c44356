// A modulator's audio detection: the follower's level of a block.

#include <algorithm>
#include <cmath>

#include "kernels/KernelTable.h"
#include "plugin/YLFO.h"

namespace {

constexpr double kEqual = 1e-10;
constexpr float kFloor = 1e-4f;

bool Differs(double a, double b) { return std::fabs(a - b) >= kEqual; }

// The mean power per sample of c channels: the squares summed channel by
// channel, then scaled by 1 / c; with gate the sum becomes 1 at or above
// threshold and 0 below before the scale.
// The passes run through the kernel table: the same products and sums, a
// vector of the processor's width at a time.
void SumPowers(const float* const* channels, int32_t c, int32_t m, bool gate, float threshold, float* level) {
  const float scale = 1.0f / float(c);
  gKernelTable.MultiplyFloat(level, channels[0], channels[0], m);
  for (int32_t k = 1; k < c; ++k) gKernelTable.AddProductFloat(level, channels[k], channels[k], m);
  if (gate) {
    for (int32_t i = 0; i < m; ++i) level[i] = level[i] >= threshold ? scale : 0.0f;
  } else {
    gKernelTable.ScaleFloat(level, level, m, scale);
  }
}

}  // namespace

const float* YAudioPlugin::YLFO::ComputeLevel(const float* const* inputs, int32_t m, int32_t c, bool direct,
                                              double low, double high, double q, bool maximize) {
  if (m <= 0 || c <= 0 || Plugin == nullptr) return nullptr;
  YModulatorDetector& detector = *Detector;
  if (Differs(detector.SideChainMinF, low) || Differs(detector.SideChainMaxF, high) ||
      Differs(detector.SideChainResonance, q) || Differs(detector.SideChainMaxQ, q) || !detector.EnabledSideChain) {
    detector.EnabledSideChain = true;
    detector.SideChainMinF = low;
    detector.SideChainMaxF = high;
    detector.SideChainResonance = q;
    detector.SideChainMaxQ = q;
    detector.UpdateFilters(Plugin->InternalSampleRate);
  }
  // The room is there (IsDetectorReady): only a new block length sets the count.
  if (detector.LevelBuffer.Count() != m) detector.LevelBuffer.Resize(m, false);
  float* level = detector.LevelBuffer.Data();

  // The channels the level is taken from: filtered copies while the filter
  // changes the signal, else the inputs themselves (only the first c
  // entries are read).
  const float* filtered[MaxAnalysedChannels];
  const float* const* channels = inputs;
  c = std::min(c, MaxAnalysedChannels);
  if (!detector.PassesUnchanged(true) && detector.IsActive()) {
    // Reserved at set-up (IsDetectorReady holds before any block gets here).
    detector.WorkBuffer.Resize(m * (GetAnalysedChannelCount() + 1), false);
    for (int32_t k = 0; k < c; ++k) {
      float* copy = detector.WorkBuffer.Data() + size_t(k) * size_t(m);
      detector.Process(detector.GetChannel(k).SideChain, inputs[k], copy, m, true);
      filtered[k] = copy;
    }
    channels = filtered;
  }

  const float* result = nullptr;
  if (direct) {
    float low = channels[0][0];
    float high = low;
    for (int32_t k = 0; k < c; ++k) {
      const auto range = std::minmax_element(channels[k], channels[k] + m);
      low = std::min(low, *range.first);
      high = std::max(high, *range.second);
    }
    FollowerValue = (double(high) + double(low)) * 0.5;
  } else {
    SumPowers(channels, c, m, maximize, float(LoadBlockNumber(Follower.Numbers.Threshold)), level);
    const bool transient = ModulatesLevel() && ModulateLevel(inputs, level, m);
    detector.Dynamics.Process(detector.Level, level, m);
    detector.Delay.ProcessInPlace(level, m);
    if (transient) {
      for (int32_t i = 0; i < m; ++i) level[i] *= level[i];
    }
    FollowerValue = level[m - 1];
    result = level;
  }
  return result;
}

bool YAudioPlugin::YLFO::ModulateLevel(const float* const* inputs, float* level, int32_t m) {
  // The pitch, squared, replaces the level or mixes into it geometrically.
  const double pitchAmount = Load(Block.PitchModulation);
  if (std::fabs(pitchAmount) >= kEqual) {
    const double p = ComputePitchValue(inputs, m, true);
    if (p >= 0.0) {
      const auto q = float(p * p);
      if (std::fabs(pitchAmount - 1.0) < kEqual) {
        std::fill(level, level + m, q);
      } else {
        const float a = float(pitchAmount);
        const float lq = std::log(std::max(q, kFloor));
        for (int32_t i = 0; i < m; ++i)
          level[i] = std::exp((1.0f - a) * std::log(std::max(level[i], kFloor)) + a * lq);
      }
    }
  }
  const double amount = Load(Block.TransientModulation);
  if (std::fabs(amount) < kEqual) return false;
  if (TransientMode < TransientEnhanced || TransientMode > TransientBasicAttack) return false;
  YModulatorDetector& detector = *Detector;
  const bool whole = std::fabs(amount - 1.0) < kEqual;
  // The transient curve takes the work area's last part, after the filtered
  // channels (which the level no longer needs).
  const int32_t analysed = GetAnalysedChannelCount();
  detector.WorkBuffer.Resize(m * (analysed + 1), false);
  float* transient = whole ? level : detector.WorkBuffer.Data() + size_t(m) * size_t(analysed);
  const bool enhanced = TransientMode == TransientEnhanced || TransientMode == TransientEnhancedAttack;
  if (TransientMode == TransientEnhanced || TransientMode == TransientBasic) {
    detector.Transient.Process(level, transient, m, enhanced);
  } else {
    detector.Transient.ProcessAttack(level, transient, m, enhanced);
  }
  for (int32_t i = 0; i < m; ++i) level[i] = std::max(level[i], kFloor);
  if (!whole) {
    // The geometric mix of level and transient by the amount.
    const float a = float(amount);
    for (int32_t i = 0; i < m; ++i) {
      const float r = std::max(transient[i], kFloor);
      level[i] = std::exp((1.0f - a) * std::log(level[i]) + a * std::log(r));
    }
  }
  return true;
}

double YAudioPlugin::YLFO::MapPitch(double frequency, bool linear) const {
  const YLFOPitchSection& pitch = Pitch;
  double lo = LoadBlockNumber(pitch.Numbers.MinFrequency);
  double hi = LoadBlockNumber(pitch.Numbers.MaxFrequency);
  if (!(lo + kEqual < hi)) {
    lo = 1.3010299956639813;  // 20 Hz
    hi = 4.301029995663981;   // 20 kHz
  }
  const double shift = LoadBlockNumber(pitch.Numbers.ShiftOctaves) +
                       LoadBlockNumber(pitch.Numbers.ShiftSemitones) / 12.0 +
                       LoadBlockNumber(pitch.Numbers.ShiftCents) / 1200.0;
  const double f = frequency * std::exp2(shift);
  if (linear) {
    const double low = std::pow(10.0, lo);
    const double high = std::max(low + 1e-5, std::pow(10.0, hi));
    return std::clamp((f - low) * double(0.9999f) / (high - low) + double(0.0001f), 0.0, 1.0);
  }
  return 2.0 * std::clamp((std::log10(f) - lo) / (hi - lo), 0.0, 1.0) - 1.0;
}

double YAudioPlugin::YLFO::ComputePitchValue(const float* const* inputs, int32_t n, bool linear) {
  YLFOPitchSection& pitch = Pitch;
  // Made and sized on the GUI tick: a block never allocates it.
  if (!IsPitchDetectorReady()) {
    RequestDetectors();
    return pitch.PitchValue;
  }
  YPitchDetector& detector = *pitch.PitchDetector;
  YPitchAnalysis& analysis = detector.Analysis;
  const double threshold = LoadBlockNumber(pitch.Numbers.Threshold);
  analysis.SilenceGate = threshold * threshold;
  const double minimum = std::pow(10.0, LoadBlockNumber(pitch.Numbers.MinRecognizedFrequency));
  const double maximum = std::pow(10.0, LoadBlockNumber(pitch.Numbers.MaxRecognizedFrequency));
  if (Differs(analysis.MinFrequency, minimum) || Differs(analysis.MaxFrequency, maximum)) {
    analysis.MinFrequency = minimum;
    analysis.MaxFrequency = maximum;
    analysis.UpdateFrequencyRange();
  }
  analysis.DetectionMode = LoadBlockNumber(pitch.Numbers.PitchDetectionMode);
  // A new "Detection accuracy" changes the overlap, which needs the
  // detector's set-up: the GUI tick runs it; until then the old overlap
  // serves.
  if (Differs(detector.Overlap, GetPitchOverlap(LoadBlockNumber(pitch.Numbers.DetectionAccuracy)))) RequestDetectors();
  UpdatePitchSmoothing();
  if (n >= 1 && inputs != nullptr && inputs[0] != nullptr) detector.Process(inputs[0], n);

  double f = analysis.Frequency;
  if (!(f >= 20.0)) return pitch.PitchValue;
  if (pitch.AutoTuneEnable) {
    YPitchQuantizer& tune = pitch.AutoTune;
    if (Differs(tune.AutoTuneDepth, LoadBlockNumber(pitch.Numbers.AutoTuneDepth)) ||
        Differs(tune.AutoTuneSpeed, LoadBlockNumber(pitch.Numbers.AutoTuneSpeed))) {
      tune.AutoTuneDepth = LoadBlockNumber(pitch.Numbers.AutoTuneDepth);
      tune.AutoTuneSpeed = LoadBlockNumber(pitch.Numbers.AutoTuneSpeed);
      tune.UpdateCoefficients();
    }
    tune.Process(69.0 + 17.31234049066756 * std::log(f / 440.0), n);
    f = 440.0 * std::exp2(tune.OutputPitch / 12.0 - 5.75);
  }
  pitch.PitchValue = MapPitch(f, linear);
  return pitch.PitchValue;
}
