#include "midi/YPitchAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "kernels/KernelTable.h"
#include "platform/YPlatformNumbers.h"
#include "platform/YVector.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Index of the largest of values[0 .. count - 1] (the first on ties); count >= 1.
int32_t IndexOfMax(const float* values, int32_t count) {
  int32_t best = 0;
  for (int32_t i = 1; i < count; ++i) {
    if (values[i] > values[best]) best = i;
  }
  return best;
}

float MaxOf(const float* values, int32_t count) {
  float m = values[0];
  for (int32_t i = 1; i < count; ++i) m = std::max(m, values[i]);
  return m;
}

// first + the index of the largest of values[first .. end - 1], or first - 1
// when the range is empty.
int32_t ArgMaxInRange(const float* values, int32_t first, int32_t end) {
  return end > first ? first + IndexOfMax(values + first, end - first) : first - 1;
}

int32_t SmallestPowerOfTwoAtLeast(int32_t n) {
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

void YPitchAnalysis::Setup(double overlapRatio, double sampleRate, int32_t n) {
  BlockSize = n;
  SampleRate = sampleRate;
  OverlapRatio = overlapRatio;
  // The analyser's rule: trunc(N x ratio), within 0 .. N - 1 (NaN counts as 0).
  const double wanted = std::trunc(overlapRatio * double(n));
  Keep = wanted > double(n - 1) ? n - 1 : (wanted > 0.0 ? int32_t(wanted) : 0);
  if (Keep < 0) Keep = 0;
  KeepFraction = n > 0 ? double(Keep) / double(n) : 0.0;
  HopFraction = 1.0 - overlapRatio;
  HopPhase = n > 0 ? 2.0 * kPi * double(n - Keep) / double(n) : 0.0;
  BinWidth = n > 0 ? sampleRate / double(n) : 0.0;
  BinsPerHz = sampleRate > 0.0 ? double(n) / sampleRate : 0.0;

  const int32_t half = std::max(n / 2, 0);
  Magnitudes.Resize(half, true);
  Phases.Resize(half, true);
  Work.Resize(half, true);
  Frequencies.Resize(half, true);
  PreviousPhases.Resize(half, true);
  Magnitudes.Clear();
  Phases.Clear();
  Work.Clear();
  Frequencies.Clear();
  PreviousPhases.Clear();

  // The autocorrelation plan and buffer, made here and warmed by one transform
  // so that no block allocates.
  if (n >= 2) {
    const int32_t size = SmallestPowerOfTwoAtLeast(2 * n);
    CorrelationFFT.NormaliseInverse = true;
    CorrelationFFT.SetSize(size);
    CorrelationBuffer.Resize(size, true);
    CorrelationBuffer.Clear();
    CorrelationFFT.Forward(CorrelationBuffer.Data());
    CorrelationBuffer.Clear();
  }

  LastBin = -1;
  CommittedBin = -1;
  Frequency = -1.0;
  Candidate = 0.0;
  Countdown = 0;
  TimeDomainValid = false;
  PeakMagnitude = 0.0f;
  UpdateSmoothingHops();
  UpdateStabilization();
  UpdateFrequencyRange();
}

void YPitchAnalysis::UpdateSmoothingHops() {
  if (SampleRate < 1.0 || BlockSize <= 0) return;
  // Ties to even; a smoothing time that is not a number gives no smoothing.
  SmoothingHops = PlatformRoundToInt32(SmoothingTime * SampleRate / double(BlockSize - Keep));
}

void YPitchAnalysis::UpdateStabilization() {
  if (SampleRate < 1.0) return;
  if (Stabilization + 1e-10 < 1.0) {
    const double s = Stabilization;
    StabilizationRange = double(BlockSize - Keep) * (20.0 * s * s * s * s + 0.01) / SampleRate;
    if (SmoothingHops > 0) StabilizationRange *= double(SmoothingHops);
    StabilizationActive = true;
  } else {
    StabilizationActive = false;
  }
}

void YPitchAnalysis::UpdateFrequencyRange() {
  if (SampleRate < 1.0) return;
  const int32_t last = std::max(BlockSize / 2 - 1, 0);
  const double lo = std::floor(MinFrequency * double(BlockSize) / SampleRate);
  const double hi = std::ceil(double(BlockSize) * MaxFrequency / SampleRate);
  // Clamped as doubles first: a huge or non-finite setting must not overflow.
  MinBin = lo >= 0.0 ? int32_t(std::min(lo, double(last))) : 0;
  MaxBin = hi <= double(last) ? (hi >= 0.0 ? int32_t(hi) : 0) : last;
  MaxBin = std::max(MaxBin, MinBin);
}

void YPitchAnalysis::ProcessTimeBlock(const float* samples) {
  TimeDomainValid = MaxFrequency < 5001.0;
  if (!TimeDomainValid) return;
  const int32_t lag = EstimatePeriod(BlockSize, samples, LastBin, CorrelationFFT);
  // An estimate in a range the previous block showed at 500 Hz or above is
  // left to the spectral search: the autocorrelation is weak up there.
  if (LastBin >= 1 && LastBin < Frequencies.Count() && Frequencies[LastBin] >= 500.0) {
    TimeDomainValid = false;
    LastBin = -1;
  } else {
    TimeDomainValid = lag > 0;
  }
}

int32_t YPitchAnalysis::EstimatePeriod(int32_t n, const float* x, int32_t& bin, YFFT& correlationFFT) {
  const int32_t size = correlationFFT.GetSize();
  if (n < 2 || size < 2 * n || CorrelationBuffer.Count() < size) {
    bin = -1;
    return -1;
  }
  float* r = CorrelationBuffer.Data();
  std::memcpy(r, x, size_t(n) * sizeof(float));
  std::memset(r + n, 0, size_t(size - n) * sizeof(float));
  correlationFFT.Forward(r);
  // |X|^2: DC and Nyquist are real, the other bins times their own conjugate.
  r[0] *= r[0];
  r[1] *= r[1];
  gKernelTable.MultiplyConjugateComplexFloat(r + 2, r + 2, r + 2, size / 2 - 1);
  correlationFFT.Inverse(r);

  if (r[0] <= 1e-5f) {
    bin = -1;
    return -1;
  }
  // Past the first zero crossing down and the next one up, the strongest
  // extreme is the period.
  int32_t t1 = n;
  for (int32_t i = 1; i < n; ++i) {
    if (r[i] < 0.0f) {
      t1 = i;
      break;
    }
  }
  int32_t t2 = n;
  for (int32_t i = t1; i < n; ++i) {
    if (r[i] > 0.0f) {
      t2 = i;
      break;
    }
  }
  const int32_t s = t2 < 4 ? 3 : t2;
  int32_t lag;
  if (s < n) {
    int32_t minAt = s, maxAt = s;
    for (int32_t i = s + 1; i < n; ++i) {
      if (r[i] < r[minAt]) minAt = i;
      if (r[i] > r[maxAt]) maxAt = i;
    }
    lag = std::fabs(r[maxAt]) > std::fabs(r[minAt]) ? maxAt : minAt;
  } else {
    lag = s - 1;
  }
  bin = n / lag;
  return lag;
}

void YPitchAnalysis::AnalyzeSpectrum(const float* spectrum, int32_t lo, int32_t hi) {
  const int32_t half = BlockSize / 2;
  if (half < 1 || Magnitudes.Count() < half) return;
  float* phases = Phases.Data();
  float* magnitudes = Magnitudes.Data();
  const int32_t end = std::min(hi, half);
  double* previous = PreviousPhases.Data();
  double* frequencies = Frequencies.Data();
  // Phases are needed only where frequencies are computed; the arctangent is
  // most of a block's cost, so the bins outside keep their old phases too.
  for (int32_t k = std::max(lo, 0); k < end; ++k) {
    phases[k] = std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
    double e = double(phases[k]) - (previous[k] + double(k) * HopPhase);
    previous[k] = phases[k];
    // Wrap to the principal range.
    if (e > 0.0) {
      const int64_t m = int64_t(e / kPi);
      e -= 2.0 * kPi * double((m + 1) / 2);
    } else {
      const int64_t m = int64_t(-e / kPi);
      e += 2.0 * kPi * double((m + 1) / 2);
    }
    frequencies[k] = BinWidth * (double(k) + e / HopPhase);
  }

  YVector::Magnitude(spectrum, magnitudes, half);
  PeakMagnitude = MaxOf(magnitudes, half);

  if (OctavePasses > 0) {
    float* work = Work.Data();
    for (int32_t pass = 1; pass <= OctavePasses && pass < 31; ++pass) {
      const int32_t u = half >> pass;
      if (u < 1) break;
      for (int32_t k = 0; k < u; ++k) work[k] = magnitudes[k] * (magnitudes[2 * k] + magnitudes[2 * k + 1]);
      const float m = MaxOf(work, u);
      const float scale = PeakMagnitude / std::max(m, 1e-10f);
      for (int32_t k = 0; k < u; ++k) magnitudes[k] = work[k] * scale;
    }
    const int32_t from = OctavePasses < 31 ? half >> OctavePasses : 0;
    std::fill(magnitudes + from, magnitudes + half, 0.0f);
  }
}

void YPitchAnalysis::ProcessSpectrum(const float* spectrum) {
  const int32_t end = HarmonicCount < 2 ? MaxBin : BlockSize / 2;
  AnalyzeSpectrum(spectrum, MinBin, end);
  UpdatePitch();
}

void YPitchAnalysis::UpdatePitch() {
  const int32_t half = BlockSize / 2;
  if (half < 1 || Magnitudes.Count() < half) return;
  if (SilenceGate > 1e-20 && SilenceGate * double(half) > double(PeakMagnitude)) return;

  int32_t c;
  switch (DetectionMode) {
    case Robust:
      c = TimeDomainValid ? RefineBin(MinBin, MaxBin) : FindFundamentalBin();
      break;
    case Spectrum:
      c = FindFundamentalBin();
      break;
    case LoudestFrequency:
      c = ArgMaxInRange(Magnitudes.Data(), MinBin, MaxBin);
      break;
    default:
      return;
  }
  if (c <= 0 || c >= half) return;

  const double f = Frequencies[c];
  if (f < MinFrequency || f > MaxFrequency) return;
  if (SmoothingHops <= 0) {
    CommitPitch(c);
    return;
  }
  if (f >= 0.8 * Candidate && f <= 1.25 * Candidate) {
    // The pitch holds: taken once the countdown has run out.
    if (Countdown-- <= 1) {
      CommitPitch(c);
      Countdown = SmoothingHops;
    }
    Candidate = f;
  } else {
    Candidate = f;
    Countdown = SmoothingHops;
  }
}

int32_t YPitchAnalysis::Climb(int32_t i, int32_t lo, int32_t hi) const {
  const float* m = Magnitudes.Data();
  while (lo < i && i < hi) {
    const float left = m[i - 1], right = m[i + 1];
    if (left >= right) {
      if (m[i] >= left) break;
      --i;
    } else {
      if (m[i] >= right) break;
      ++i;
    }
  }
  return i;
}

int32_t YPitchAnalysis::RefineBin(int32_t lo, int32_t hi) {
  const int32_t half = BlockSize / 2;
  const int32_t top = std::min(hi, half - 1);
  int32_t d = std::clamp(Climb(LastBin, lo, top), lo, std::max(top, lo));
  // A weak bin far below its octave at 500 Hz and above is an octave error of
  // the autocorrelation: climb from the octave instead.
  if (d < BlockSize / 4 && d >= 0 && Frequencies[d] >= 500.0 && Magnitudes[d] < 0.0316f * Magnitudes[2 * d]) {
    d = std::clamp(Climb(2 * d, lo, top), lo, std::max(top, lo));
  }
  LastBin = d;
  return d;
}

int32_t YPitchAnalysis::FindFundamentalBin() {
  const int32_t half = BlockSize / 2;
  if (BlockSize < 2) return -1;
  const float* magnitudes = Magnitudes.Data();
  float* work = Work.Data();
  std::memcpy(work, magnitudes, size_t(half) * sizeof(float));
  if (MaxOf(work, half) < 1.0f) return -1;

  const int32_t p = ArgMaxInRange(work, MinBin, MaxBin);
  int32_t base = MinBin;
  if (p > MinBin && p - 1 > MinBin) {
    const float peak = work[p];
    const float below = MaxOf(work + MinBin, p - 1 - MinBin);
    if (below >= 0.01f * peak) {
      // Significant energy below the peak: harmonic product over the octave
      // and the twelfth, from the lowest bin that is not negligible.
      std::memcpy(work, magnitudes, size_t(half) * sizeof(float));
      const float floor = 0.01f * peak;
      int32_t low = p;
      for (int32_t k = MinBin; k < p; ++k) {
        if (work[k] < floor) {
          work[k] = 0.0f;
        } else if (low == p) {
          low = k;
        }
      }
      base = low;
      for (int32_t k = low; 2 * k < half - 2; ++k) work[k] *= magnitudes[2 * k] + magnitudes[2 * k + 1];
      int32_t e = low;
      if (3 * low < half - 3) {
        for (; 3 * e < half - 3; ++e) work[e] *= magnitudes[3 * e] + magnitudes[3 * e + 1] + magnitudes[3 * e + 2];
      }
      if (e < half) std::fill(work + e, work + half, 0.0f);
    }
  }

  const int32_t c = ArgMaxInRange(work, base, MaxBin);
  if (c <= MinBin) {
    LastBin = -1;
    return -1;
  }
  int32_t r = c;
  if (c >= 4) {
    // The lowest sub-harmonic with at least a tenth of the candidate's value wins.
    const float v = 0.1f * work[c];
    const auto hit = [&](int32_t h) {
      for (int32_t candidate : {h, h + 1, h - 1}) {
        if (work[candidate] >= v) return candidate;
      }
      return -1;
    };
    for (int32_t divisor = 2; divisor <= 4; ++divisor) {
      if (c < 2 * divisor) break;
      if (const int32_t found = hit(c / divisor); found >= 0) r = found;
    }
  }
  LastBin = r;
  return r;
}

void YPitchAnalysis::CommitPitch(int32_t c) {
  const int32_t half = BlockSize / 2;
  double b = Frequencies[c];
  if (b >= 1.0 && HarmonicCount > 0) {
    // The upper median of the fundamentals the overtones imply.
    double list[64];
    int32_t count = 0;
    list[count++] = b;
    const float threshold = 0.1f * Magnitudes[c];
    const int32_t last = std::min(HarmonicCount + 1, 63);
    for (int32_t k = 2; k <= last && int64_t(k) * c < half - 4; ++k) {
      if (Magnitudes[k * c] < threshold) continue;
      const double l = Frequencies[k * c] / double(k);
      if (std::fabs(l / b - 1.0) < 0.1) list[count++] = l;
    }
    if (count > 2) {
      std::sort(list, list + count);
      b = list[count / 2];
    }
  }
  CommittedBin = c;
  const double p = Frequency;
  if (StabilizationActive && p >= 1.0) {
    if (b < 1.0) return;
    const double lp = std::log10(p);
    b = std::pow(10.0, std::clamp(std::log10(b), lp - StabilizationRange, lp + StabilizationRange));
  }
  Frequency = b;
}
