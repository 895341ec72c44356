#pragma once
// YSpectrumDisplayProcessor: what every analyzer display item does to a raw
// 1024-column line before it is shown: a tilt in dB per octave anchored at
// the first column, a gain, smoothing with the analyzer's smoothing bank and
// an optional band view (third-octave or octave bands, each band its
// largest value). The settings are referenced, not copied: the owner (the
// analyzer, or a module's display) changes them and the next line follows.
// A reference left null switches its step off.
//
// GUI thread only: the smoothing bank takes its own lock.

#include <cstdint>

class YSmoothingKernelBank;

class YSpectrumDisplayProcessor {
 public:
  static constexpr int32_t LineLength = 1024;

  virtual ~YSpectrumDisplayProcessor() = default;

  virtual double GetSlope() const { return Slope ? *Slope : 0.0; }
  virtual double GetGain() const { return Gain ? *Gain : 0.0; }
  virtual double GetDeharmonize() const { return Deharmonize ? *Deharmonize : 0.0; }
  virtual bool GetNormalize() const { return Normalize ? *Normalize : false; }

  // Tilt, gain, smoothing and bands over 1024 values in place.
  void ProcessLine(float* line);
  // The number of bands of the current settings; 0 for the plain curve.
  int32_t GetBandCount() const;

  // dB per octave.
  const double* Slope = nullptr;
  // dB.
  const double* Gain = nullptr;
  const double* Deharmonize = nullptr;
  YSmoothingKernelBank* Smoothing = nullptr;
  // An explicit band count (positive), before ViewType.
  const int32_t* BandCount = nullptr;
  // 0 curve, 1 thirty bands, 2 ten bands.
  const int32_t* ViewType = nullptr;
  const bool* MaximizedSmoothing = nullptr;
  const bool* Normalize = nullptr;
  const bool* NormalizeAbove0 = nullptr;
  float* PeakLevel = nullptr;
  const bool* UsePeakMax = nullptr;
};

// 20 log10 of each of 1024 values in place, at least -200 dB.
void ToDecibels(float* line);
