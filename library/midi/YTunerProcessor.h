#pragma once
// YTunerProcessor: the poly tuner. An overlapping-FFT analyser (hop N/8) that
// decides for each frame which of up to eight strings sound and how far each
// is from its reference frequency, in semitones. A string is found when
// "HarmonicCount" harmonics all lie near their expected frequencies among the
// frame's spectral peaks; its deviation is the median of the fundamentals
// those harmonics imply.
//
// The audio thread feeds it (Process) while the UI thread reads the results
// and may recompute the string frequencies: every result and frequency is one
// lock-free atomic, so a reader may mix two frames but never sees a torn value.
// SetSampleRate sizes everything; a frame allocates nothing.

#include <atomic>
#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YSTFTAnalyzer.h"
#include "midi/YPitchAnalysis.h"
#include "midi/YTunerSettings.h"

// The pitch analysis with the frame's list of peak bins.
class YTunerAnalysis : public YPitchAnalysis {
 public:
  // The pitch analysis' set-up, then a peak list of n / 2 entries.
  void Setup(double overlapRatio, double sampleRate, int32_t n);

  YAlignedVector<int32_t> PeakBins;
};

class YTunerProcessor : public YSTFTAnalyzer {
 public:
  static constexpr int32_t MaxCandidates = 256;
  static constexpr int32_t StringCount = YTunerSettings::StringCount;

  YTunerProcessor();
  ~YTunerProcessor() override = default;

  // Recomputes the eight reference frequencies from the record's notes and
  // base frequency: base x 2^((note - 69) / 12), -1 for an unused slot.
  void UpdateStringFrequencies();
  // FFT size rate / 48000 x 16384 (nearer power of two), range 20 .. 20000 Hz;
  // restarts the analysis. A rate below 1 changes nothing.
  void SetSampleRate(double rate);
  double GetSampleRate() const { return SampleRate; }

  double GetStringFrequency(int32_t slot) const { return StringFrequencies[slot].load(std::memory_order_relaxed); }
  // The latest measured deviation of a slot, semitones; kept while the string
  // is not detected.
  double GetStringDeviation(int32_t slot) const { return StringDeviations[slot].load(std::memory_order_relaxed); }
  bool IsStringDetected(int32_t slot) const { return StringDetected[slot].load(std::memory_order_relaxed); }

  // The record read; null returns to the processor's own.
  void SetSettings(YTunerSettings* settings) { Settings = settings ? settings : &OwnSettings; }
  YTunerSettings& GetSettings() const { return *Settings; }
  YTunerAnalysis& GetAnalysis() { return Analysis; }

 protected:
  void ProcessSpectrum(int32_t size, float* spectrum) override;

 private:
  void ClearDetected();

  double SampleRate = 0.0;
  YTunerAnalysis Analysis;
  std::atomic<double> StringFrequencies[StringCount];
  std::atomic<double> StringDeviations[StringCount];
  std::atomic<bool> StringDetected[StringCount];
  YTunerSettings OwnSettings;
  YTunerSettings* Settings = &OwnSettings;
};
