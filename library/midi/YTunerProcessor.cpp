#include "midi/YTunerProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/YArray.h"
#include "dsp/YSpectrumPeaks.h"
#include "platform/YPlatformNumbers.h"

namespace {

// A spectral peak that may stand for a string's harmonic.
struct Candidate {
  double Frequency;
  double Level;  // relative to the strongest peak
  bool Used;     // taken by a string matched earlier in this frame
};

// The candidates a string's harmonics 1 .. n were matched to.
struct Match {
  int32_t Harmonic[YTunerSettings::MaxHarmonics + 1];
  double Error;
};

// Matches candidate j as harmonic t of a string with n harmonics: every other
// harmonic h must have a candidate within maxDeviation x its expected
// frequency h f(j) / t, and the levels must add up to `needed`.
bool Evaluate(const Candidate* candidates, int32_t count, int32_t j, int32_t t, int32_t n, double maxDeviation,
              double needed, Match& match) {
  match.Harmonic[t] = j;
  double level = candidates[j].Level;
  double error = 0.0;
  for (int32_t h = 1; h <= n; ++h) {
    if (h == t) continue;
    const double expected = double(h) * candidates[j].Frequency / double(t);
    // The nearest candidate, a used one counting at double distance; the scan
    // ends after the first candidate above the expected frequency.
    int32_t nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int32_t q = 0; q < count; ++q) {
      double distance = std::fabs(candidates[q].Frequency - expected);
      if (candidates[q].Used) distance *= 2.0;
      if (distance < best) {
        best = distance;
        nearest = q;
      }
      if (candidates[q].Frequency > expected) break;
    }
    if (nearest < 0) return false;
    const double delta = std::fabs(candidates[nearest].Frequency - expected);
    if (!(delta < maxDeviation * expected)) return false;
    match.Harmonic[h] = nearest;
    error += delta / expected;
    level += candidates[nearest].Level;
  }
  match.Error = error;
  return level >= needed;
}

}  // namespace

void YTunerAnalysis::Setup(double overlapRatio, double sampleRate, int32_t n) {
  YPitchAnalysis::Setup(overlapRatio, sampleRate, n);
  PeakBins.Resize(std::max(n / 2, 0), true);
  PeakBins.Clear();
}

YTunerProcessor::YTunerProcessor() {
  Overlap = 0.875;
  for (int32_t s = 0; s < StringCount; ++s) {
    StringFrequencies[s].store(-1.0, std::memory_order_relaxed);
    StringDeviations[s].store(0.0, std::memory_order_relaxed);
    StringDetected[s].store(false, std::memory_order_relaxed);
  }
  UpdateStringFrequencies();
}

void YTunerProcessor::UpdateStringFrequencies() {
  const double base = Settings->GetBaseFrequency();
  for (int32_t s = 0; s < StringCount; ++s) {
    const int32_t note = Settings->GetNote(s);
    const double hz = note < 0 ? -1.0 : base * std::exp2(double(note - 69) / 12.0);
    StringFrequencies[s].store(hz, std::memory_order_relaxed);
  }
}

void YTunerProcessor::SetSampleRate(double rate) {
  if (!(rate >= 1.0)) return;
  const int32_t size = TunerNearerPowerOfTwo(PlatformRoundToInt32(rate * 0.3413333333333333));
  if (size < 2) return;
  SampleRate = rate;
  BlockSize = size;
  Setup();
  // Make the plan and its work memory now, not in the first frame.
  FFT.SetSize(size);
  FFT.Forward(SpectrumBuffer.Data());
  Reset();
  Analysis.MinFrequency = 20.0;
  Analysis.MaxFrequency = 20000.0;
  Analysis.OctavePasses = 0;
  Analysis.Setup(0.875, rate, size);
}

void YTunerProcessor::ClearDetected() {
  for (auto& detected : StringDetected) detected.store(false, std::memory_order_relaxed);
}

void YTunerProcessor::ProcessSpectrum(int32_t size, float* spectrum) {
  if (size != Analysis.BlockSize || Analysis.PeakBins.Count() < size / 2) return;
  const YTunerSettings& settings = *Settings;
  const int32_t n = std::clamp(settings.GetHarmonicCount(), int32_t(1), int32_t(YTunerSettings::MaxHarmonics));

  Analysis.AnalyzeSpectrum(spectrum, 1, std::numeric_limits<int32_t>::max());
  const float* magnitudes = Analysis.Magnitudes.Data();
  const double* frequencies = Analysis.Frequencies.Data();
  int32_t* peaks = Analysis.PeakBins.Data();
  const int32_t peakCount = FindSpectrumPeaks(magnitudes, size / 2, peaks, nullptr, size / 2);

  float strongest = 0.0f;
  for (int32_t i = 0; i < peakCount; ++i) strongest = std::max(strongest, magnitudes[peaks[i]]);
  if (peakCount == 0 || strongest < 10.0f) {
    ClearDetected();
    return;
  }

  Candidate candidates[MaxCandidates];
  int32_t count = 0;
  const double threshold = settings.GetLevelThreshold() * double(strongest);
  for (int32_t i = 0; i < peakCount && count < MaxCandidates; ++i) {
    const float m = magnitudes[peaks[i]];
    if (double(m) >= threshold) {
      candidates[count++] = {frequencies[peaks[i]], std::max(double(m) / double(strongest), 1e-10), false};
    }
  }
  if (count < n) {
    ClearDetected();
    return;
  }

  const double needed = double(n) * settings.GetMinAverageLevel();
  const double maxDeviation = settings.GetMaxHarmonicDeviation();
  for (int32_t s = 0; s < StringCount; ++s) {
    const double reference = StringFrequencies[s].load(std::memory_order_relaxed);
    if (!(reference > 0.0)) continue;
    // The low slots anchor on their fundamental, the others on their n-th
    // harmonic, about a semitone either side.
    const int32_t anchor = s < 3 ? 1 : n;
    const double low = reference * double(anchor) * 0.943874313;
    const double high = reference * double(anchor) * 1.059463094;

    Match best{};
    best.Error = 1.7e308;
    bool found = false;
    for (int32_t pass = 0; pass < 2 && !found; ++pass) {
      for (int32_t j = 0; j < count; ++j) {
        if (pass == 0 && candidates[j].Used) continue;
        if (candidates[j].Frequency < low) continue;
        if (candidates[j].Frequency >= high) break;
        Match match;
        if (Evaluate(candidates, count, j, anchor, n, maxDeviation, needed, match) && match.Error < best.Error) {
          best = match;
          found = true;
        }
      }
    }
    if (!found) {
      StringDetected[s].store(false, std::memory_order_relaxed);
      continue;
    }

    // The median of the fundamentals the n harmonics imply, in semitones.
    double estimates[YTunerSettings::MaxHarmonics];
    const double inverse = 1.0 / reference;
    for (int32_t h = 1; h <= n; ++h) {
      const double implied = candidates[best.Harmonic[h]].Frequency / double(h);
      estimates[h - 1] = std::log(implied * inverse) * 1.4426950408889634 * 12.0;
    }
    SortDoubleArray(estimates, n);
    StringDeviations[s].store(estimates[n / 2], std::memory_order_relaxed);
    StringDetected[s].store(true, std::memory_order_relaxed);
    for (int32_t h = 1; h <= n; ++h) candidates[best.Harmonic[h]].Used = true;
  }
}
