#pragma once
// YFrequencyMarkerGraph: a vertical marker on the logarithmic frequency axis
// from 20 Hz to 20 kHz; its bound value is log10 of the frequency in Hz. The
// side-chain equalizer shows two, for its low cut and its high cut.

#include "gui/editors/YMarkerGraph.h"

class YFrequencyMarkerGraph : public YVerticalMarkerGraph {
 public:
  static constexpr double LowestValue = 1.3010299956639813;
  static constexpr double HighestValue = 4.301029995663981;

  // (v - log10 20) / 3, limited to 0..1.
  double ValueToAxis(double value) override;
  // a x 3 + log10 20, limited to log10 20 .. log10 20000.
  double AxisToValue(double axis) override;
  // FormatFrequency of 10^v.
  void FormatValue(YString& text, YGraphEditor* editor, double value) override;
};
