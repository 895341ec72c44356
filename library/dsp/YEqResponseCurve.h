#pragma once
// YEqResponseCurve: the data of one equalizer response curve - a band's own
// curve or a channel's total - and the evaluation of its magnitude response at
// one frequency. The designer fills the sections; the display graphs sample
// GetResponseDb across their width.
//
// A section's transfer function is
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - feedback1 z^-1 - feedback2 z^-2).

#include <cstdint>

#include "dsp/YComplex.h"
#include "dsp/YFilterSectionArray.h"

class YEqBand;

class YEqResponseCurve {
 public:
  // Section records of one extra cascade.
  static constexpr int32_t CascadeCapacity = 10;
  // The floor of a magnitude, so the lowest finite result is -200 dB.
  static constexpr double MagnitudeFloor = 1e-10;
  // The result at or above the upper limit.
  static constexpr double SilentDb = -200.0;

  enum SummingMode : int32_t { Product = 0, AveragedSum = 1, PlainSum = 2 };

  // The magnitude response in dB at x = log10 of a frequency in Hz. A zero
  // denominator raises "Complex division by zero.".
  double GetResponseDb(double x) const;

  // 0 left, 1 right: a section counts when its switch of this parity is on.
  int32_t Channel = 0;
  // The rate the sections were designed for, Hz.
  double SampleRate = 48000.0;
  // log10 of the highest frequency that has a response.
  double UpperLimit = 4.301029995663981;
  // The sections; the first SectionCount are in use.
  YFilterSectionArray Sections;
  // Set for a band's own curve; null for a channel total.
  YEqBand* Band = nullptr;
  int32_t SectionCount = 0;
  // How the sections combine when the equalizer runs them in parallel.
  int32_t Summing = Product;
  // The equalizer's parallel flag, copied by its owner.
  bool Parallel = false;
  // Two further cascades multiplied into the result when on (a total curve's
  // copies of the equalizer's; a band's curve keeps them off).
  bool ExtraCascadeOn[2] = {false, false};
  YFilterSection ExtraCascades[2][CascadeCapacity];
  int32_t ExtraCascadeCounts[2] = {0, 0};
};
