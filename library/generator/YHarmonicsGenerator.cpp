// The harmonics generator of YSignalGenerator: synthesis of 256 harmonic
// levels from timbre settings and a seed, the mix with an analysed sample's
// harmonics, the post-processing chain, randomisation and the conversion of a
// table into harmonics.

#include <algorithm>
#include <cmath>

#include "core/YLocker.h"
#include "core/YRandom.h"
#include "core/YScratchBuffer.h"
#include "kernels/KernelTable.h"
#include "generator/YGeneratorFFTPool.h"
#include "generator/YSignalGenerator.h"
#include "platform/YVector.h"

namespace {

constexpr int32_t kCount = YHarmonics::Capacity;
constexpr double kZero = 1e-10;
constexpr double kStepOff = 1e-5;
constexpr double kPi = 3.14159265358979323846;
// 12 / ln 2: semitones per natural-log unit.
constexpr double kSemitonesPerLog = 17.31234049066756;
// Bins of a scratch block for the forward transform (the table and room beyond).
constexpr int32_t kConvertScratch = 8704;

// How well each interval above the fundamental (semitones modulo 12) sounds with it.
constexpr double kIntervalWeights[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The generator's own random sequence: a 64-bit linear congruential state set
// from the seed, so equal settings and seed always give equal harmonics.
class HarmonicsRandom {
 public:
  explicit HarmonicsRandom(int64_t seed) {
    const uint64_t s = uint64_t(seed);
    State = (s * 0xABCDEF12ull + 0xABCDEF12ull) * s;
  }
  uint64_t Next() {
    State = State * 214013ull + 2531011ull;
    return State == ~uint64_t(0) ? 0 : State;
  }
  // [0, 1).
  double Unit() { return double(Next()) * 0x1p-64; }
  // -1 .. 1.
  double Signed() { return double(Next()) * 0x1p-63 - 1.0; }

 private:
  uint64_t State;
};

// Draws of the process-wide random state: x, u = x / (2^32 - 1) and
// v = 2u - 1, with the all-ones draw read as 0 (u) and -1 (v).
uint32_t DrawRaw() { return YRandom::Next(); }
double DrawUnit() {
  const uint32_t x = DrawRaw();
  return x == 0xFFFFFFFFu ? 0.0 : x / 4294967295.0;
}
double DrawSigned() {
  const uint32_t x = DrawRaw();
  return x == 0xFFFFFFFFu ? -1.0 : 2.0 * x / 4294967295.0 - 1.0;
}

double HarmonicityWeight(double harmonicity, double c) {
  if (harmonicity >= 0.5) return std::pow(c, 8.0 * harmonicity - 3.0);
  if (harmonicity >= 0.0) return 1.0 - 2.0 * harmonicity + 2.0 * harmonicity * c;
  if (harmonicity > -0.5) return 1.0 + 2.0 * harmonicity * c;
  return std::pow(1.0 - c, -8.0 * harmonicity - 3.0);
}

void PostProcess(YHarmonics& h, HarmonicsRandom& random) {
  float* m = h.Magnitudes;
  bool ran = false;
  if (std::fabs(h.Sharpen) >= kZero) {
    const double exponent = std::pow(2.0, 2.0 * h.Sharpen);
    for (int32_t i = 0; i < kCount; ++i) m[i] = float(std::pow(double(m[i]), exponent));
    ran = true;
  }
  if (h.Noise > kStepOff) {
    const float amount = float(h.Noise);
    // The fundamental keeps its level.
    for (int32_t i = 1; i < kCount; ++i) m[i] = float(std::clamp(m[i] + amount * random.Signed(), 0.0, 1.0));
    ran = true;
  }
  if (h.Clean > kStepOff) {
    const float upper = float(h.Clean);
    const float lower = 0.9f * upper;
    for (int32_t i = 0; i < kCount; ++i) {
      if (m[i] < lower)
        m[i] = 0.0f;
      else if (m[i] < upper)
        m[i] = (m[i] - lower) * 9.999998f;
    }
    ran = true;
  }
  if (h.Compress > kStepOff) {
    const float knee = float(0.5 - 0.499 * h.Compress);
    const float level = 1.0f - knee;
    for (int32_t i = 0; i < kCount; ++i)
      m[i] = m[i] < knee ? m[i] * level / knee : level + (m[i] - knee) * knee / level;
    ran = true;
  }
  if (h.Harmonize > kStepOff) {
    const float gain = float(h.Harmonize);
    // From the top, so an added copy is never copied again.
    for (int32_t n = kCount / 2; n >= 1; --n) {
      double a = m[n - 1];
      if (a < kStepOff) continue;
      int32_t target = 2 * n;
      do {
        a *= gain;
        m[target - 1] = float(m[target - 1] + a);
        if (target > kCount / 2) break;
        target *= 2;
      } while (a >= kStepOff);
    }
    ran = true;
  }
  if (ran) gKernelTable.ClampFloat(m, m, kCount, 0.0f, 1.0f);
}

}  // namespace

void YSignalGenerator::GenerateHarmonics(YHarmonics& h) {
  YOptionalLocker lock(Lock);
  double share = 1.0;
  if (SampleAvailable) {
    YVector::Copy(SampleMagnitudes, h.Magnitudes, kCount);
    YVector::Copy(SamplePhases, h.Phases, kCount);
    share = 1.0 - h.SampleRatio;
  }
  HarmonicsRandom random(Seed);
  if (std::fabs(share) >= kZero) {
    double levels[kCount];
    const double sparse = std::pow(1.0 - h.Fullness, 10.0);
    levels[0] = h.FundamentalMinimum + (1.0 - h.FundamentalMinimum) * random.Unit();
    h.Phases[0] = float(h.Phases[0] * (1.0 - share));
    const double tilt = 10.0 * h.Slope * h.Slope;
    for (int32_t i = 1; i < kCount; ++i) {
      const int32_t k = i + 1;
      h.Phases[i] = float(share * random.Unit() + (1.0 - share) * h.Phases[i]);
      const double p = std::log(double(k)) * kSemitonesPerLog;
      const double nearest = std::nearbyint(p);
      const double d = 2.0 * (p - nearest);
      const double c = std::max(0.0, kIntervalWeights[int64_t(nearest) % 12] - d * d);
      const double w = HarmonicityWeight(h.Harmonicity, c);
      const double g = std::clamp(random.Unit() * (1.0 + 1200.0 * sparse) - 1000.0 * sparse, 0.0, 1.0);
      const double x = i / double(kCount);
      const double t = std::pow(h.Slope >= 0.0 ? x : 1.0 - x, tilt);
      levels[i] = w * g * t;
    }
    if (std::fabs(share - 1.0) >= kZero) {
      for (int32_t i = 0; i < kCount; ++i)
        h.Magnitudes[i] = float((1.0 - share) * h.Magnitudes[i] + share * levels[i]);
    } else {
      for (int32_t i = 0; i < kCount; ++i) h.Magnitudes[i] = float(levels[i]);
    }
  }
  const float largest = YVector::Max(h.Magnitudes, kCount);
  if (largest > kZero)
    for (float& m : h.Magnitudes) m /= largest;
  PostProcess(h, random);
}

void YSignalGenerator::Randomize(double amount) {
  YHarmonics& h = EditedHarmonics;
  if (amount >= 0.9999999999) {
    h.Harmonicity = 2.0 * std::sqrt(DrawUnit()) - 1.0;
    const double slope = DrawUnit();
    h.Slope = 2.0 * slope * slope - 1.0;
    h.Fullness = DrawUnit();
    h.FundamentalMinimum = std::sqrt(DrawUnit());
    const uint32_t seed = DrawRaw();
    Seed = seed == 0xFFFFFFFFu ? 0 : int64_t(seed);
    h.Sharpen = DrawUnit() > 0.5 ? -1.0 : DrawSigned();
    for (double* setting : {&h.Noise, &h.Clean, &h.Compress, &h.Harmonize, &h.SampleRatio})
      *setting = DrawUnit() > 0.5 ? 0.0 : DrawUnit();
    return;
  }
  auto vary = [amount](double& setting, double lo, double hi) {
    setting = std::clamp(setting + DrawSigned() * amount, lo, hi);
  };
  vary(h.Harmonicity, -1.0, 1.0);
  vary(h.Slope, -1.0, 1.0);
  vary(h.Fullness, 0.0, 1.0);
  vary(h.FundamentalMinimum, 0.0, 1.0);
  vary(h.Sharpen, -1.0, 1.0);
  for (double* setting : {&h.Noise, &h.Clean, &h.Compress, &h.Harmonize, &h.SampleRatio}) vary(*setting, 0.0, 1.0);
}

void YSignalGenerator::ConvertTableToHarmonics(const float* table, float* magnitudes, float* phases) {
  YScratchBuffer* scratch = YScratchBuffer::Acquire(kConvertScratch * int32_t(sizeof(float)));
  float* spectrum = scratch->Buffer;
  {
    YOptionalLocker lock(Lock);
    YVector::Copy(table, spectrum, TableSize);
    YGeneratorFFTPool::Holder fft;
    fft->Forward(spectrum);
  }
  float levels[kCount];
  double angles[kCount];
  for (int32_t k = 1; k <= kCount; ++k) {
    const double re = spectrum[2 * k];
    const double im = spectrum[2 * k + 1];
    levels[k - 1] = float(std::hypot(re, im));
    angles[k - 1] = std::atan2(im, re);
  }
  ReleaseScratchBuffer(scratch);
  if (Normalize) {
    const float lo = YVector::Min(levels, kCount);
    const float hi = YVector::Max(levels, kCount);
    if (double(hi) - double(lo) >= kZero) gKernelTable.OffsetScaleFloat(levels, levels, kCount, -lo, 1.0f / (hi - lo));
  } else {
    YVector::MulConstantInPlace(1.0f / 4096.0f, levels, kCount);
    gKernelTable.ClampFloat(levels, levels, kCount, 0.0f, 1.0f);
  }
  YVector::Sqrt(levels, levels, kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    magnitudes[i] = levels[i];
    double phase = 0.0;
    if (levels[i] > 0.001f) {
      // Cosine-referenced angle to cycles of the sine convention.
      phase = std::fmod(angles[i] + 2.5 * kPi, 2.0 * kPi) / (2.0 * kPi);
      if (phase >= 0.99999) phase = 0.0;
    }
    phases[i] = float(phase);
  }
  {
    // The audio thread may be about to render: switch under the lock.
    YOptionalLocker lock(Lock);
    Mode = ModeHarmonics;
    Count = kCount;
  }
  CommitParameters();
  RenderTable();
}

void YSignalGenerator::ConvertToHarmonics() {
  if (Mode != ModeNormal) return;
  ConvertTableToHarmonics(Table, EditedHarmonics.Magnitudes, EditedHarmonics.Phases);
  CommitParameters();
  {
    YOptionalLocker lock(Lock);
    Mode = ModeHarmonics;
  }
  CommitParameters();
  RenderTable();
}
