#pragma once
// YPitchAnalysis: the state and steps of the fundamental-frequency estimate
// that the pitch detector and the tuner share. Three estimates meet here: the
// period from the autocorrelation of the plain block, the instantaneous
// frequency of every bin from the phase advance between two blocks (phase
// vocoder), and a harmonic search over the magnitudes that resolves octave
// errors. The result is debounced over `SmoothingHops` hops and may be limited
// in how fast it moves on a log scale.
//
// Every array is sized by Setup; the steps allocate nothing and take no lock,
// so they run on the audio thread. Settings are plain fields: write them, then
// call the matching Update (see each field).

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"

class YPitchAnalysis {
 public:
  enum Mode : int32_t { Robust = 0, Spectrum = 1, LoudestFrequency = 2 };

  YPitchAnalysis() = default;
  YPitchAnalysis(const YPitchAnalysis&) = delete;
  YPitchAnalysis& operator=(const YPitchAnalysis&) = delete;

  // Sizes and clears the arrays for a block of n samples overlapping by
  // `overlapRatio`, restarts the estimate (Frequency -1, no debounce or phase
  // history) and recomputes the smoothing hops, the rate limit and the range.
  void Setup(double overlapRatio, double sampleRate, int32_t n);
  // After SmoothingTime changed.
  void UpdateSmoothingHops();
  // After Stabilization changed.
  void UpdateStabilization();
  // After MinFrequency or MaxFrequency changed.
  void UpdateFrequencyRange();

  // The time-domain stage of one plain block of BlockSize samples.
  void ProcessTimeBlock(const float* samples);
  // The spectral stage and the estimate of one Perm-packed spectrum.
  void ProcessSpectrum(const float* spectrum);

  // Phases and instantaneous frequencies of bins lo .. hi - 1 (the others keep
  // theirs), magnitudes of all bins and the octave passes of one Perm-packed
  // spectrum of BlockSize floats.
  void AnalyzeSpectrum(const float* spectrum, int32_t lo, int32_t hi);
  // The period of the n samples in samples from their autocorrelation, or -1
  // for silence; `bin` receives n / period (-1 for silence).
  int32_t EstimatePeriod(int32_t n, const float* samples, int32_t& bin, YFFT& correlationFFT);
  // Climbs the magnitudes from LastBin to a local maximum within lo .. hi.
  int32_t RefineBin(int32_t lo, int32_t hi);
  // The spectral search with its harmonic product and sub-harmonic test; -1
  // when nothing qualifies.
  int32_t FindFundamentalBin();
  // Reports the frequency of bin c, refined by the overtones and rate-limited.
  void CommitPitch(int32_t c);
  // The estimate of one block after AnalyzeSpectrum.
  void UpdatePitch();

  int32_t BlockSize = 0;
  double OverlapRatio = 0.875;
  double KeepFraction = 0.0;
  double HopFraction = 0.0;
  // Samples kept between blocks: min(N - 1, trunc(N x ratio)); the hop is N - Keep.
  int32_t Keep = 0;
  double SampleRate = 0.0;
  // Bins searched, from MinFrequency and MaxFrequency.
  int32_t MinBin = 0;
  int32_t MaxBin = 0;
  // Phase advance of bin 1 over one hop: 2 pi (N - Keep) / N.
  double HopPhase = 0.0;
  double BinWidth = 0.0;
  double BinsPerHz = 0.0;
  // The bin of the last time-domain estimate or search.
  int32_t LastBin = -1;
  // Autocorrelation plan (inverse scaled by 1 / size) and its buffer.
  YFFT CorrelationFFT;
  YAlignedFloatArray CorrelationBuffer;
  bool TimeDomainValid = false;
  // N/2 entries each.
  YAlignedFloatArray Magnitudes;
  YAlignedFloatArray Phases;
  YAlignedFloatArray Work;
  YAlignedVector<double> Frequencies;
  YAlignedVector<double> PreviousPhases;
  float PeakMagnitude = 0.0f;
  // The frequency being debounced.
  double Candidate = 0.0;
  // Seconds a new pitch must hold; then UpdateSmoothingHops.
  double SmoothingTime = 0.0;
  int32_t SmoothingHops = 0;
  int32_t Countdown = 0;
  // 0 to 1, 1 switches the rate limit off; then UpdateStabilization.
  double Stabilization = 1.0;
  // Largest change per commit, in decades.
  double StabilizationRange = 0.0;
  bool StabilizationActive = false;
  int32_t DetectionMode = Robust;
  // Level gate: a block whose peak magnitude is below SilenceGate x N/2 gives
  // no estimate. At or below 1e-20 the gate is off.
  double SilenceGate = -1.0;
  // Range reported, Hz; then UpdateFrequencyRange.
  double MinFrequency = 20.0;
  double MaxFrequency = 1000.0;
  int32_t CommittedBin = -1;
  // The reported pitch in Hz; -1 until the first estimate after Setup.
  double Frequency = -1.0;
  // Overtones (2 .. HarmonicCount + 1) that refine a reported pitch.
  int32_t HarmonicCount = 0;
  int32_t OctavePasses = 0;

 private:
  // Climbs Magnitudes from i to a local maximum while lo < i < hi.
  int32_t Climb(int32_t i, int32_t lo, int32_t hi) const;
};
