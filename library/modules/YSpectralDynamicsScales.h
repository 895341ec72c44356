#pragma once
// The value scales of the spectral dynamics display's level items:
//   YTransferScale - the transfer graphs: square-root-domain values (v
//     squared is the linear amplitude) on the 80 dB level axis, v = 1 (0 dB)
//     at position 1 and v = 0.01 (-80 dB) at position 0;
//   YTransferGraph - a processor's or the gate's threshold as a horizontal
//     line on that axis (the transfer scale), labelled in decibels;
//   YThresholdMarkerGraph - a threshold as a horizontal line, its value and
//     position both held within 0.01..1, labelled by its own formatter.

#include "core/YString.h"
#include "gui/editors/YMarkerGraph.h"

struct YTransferScale {
  // ln(v squared) x 0.10857362047581297 + 1 (20 log10 (v squared) / 80 + 1).
  static double ToPosition(double v);
  // sqrt(exp(p x 9.210340371976182 - 9.210340371976182)): the inverse.
  static double FromPosition(double p);
  // v squared in decibels ("-6.02 dB").
  static YString Format(double v);
};

class YTransferGraph : public YHorizontalMarkerGraph {
 public:
  double ValueToAxis(double value) override { return YTransferScale::ToPosition(value); }
  double AxisToValue(double axis) override { return YTransferScale::FromPosition(axis); }
  void FormatValue(YString& text, YGraphEditor* /*editor*/, double value) override {
    text = YTransferScale::Format(value);
  }
};

class YThresholdMarkerGraph : public YHorizontalMarkerGraph {
 public:
  static constexpr double Lowest = 0.01;
  static constexpr double Highest = 1.0;
  using LabelFormatterType = YString (*)(double value);

  double ValueToAxis(double value) override;
  double AxisToValue(double axis) override;
  // The label formatter's text; without one the value squared in decibels.
  void FormatValue(YString& text, YGraphEditor* editor, double value) override;

  LabelFormatterType LabelFormatter = nullptr;
};
