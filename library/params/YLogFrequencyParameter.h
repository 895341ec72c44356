#pragma once
// YLogFrequencyValue and YLogFrequencyParameter: a frequency held as the
// decimal logarithm of hertz (1.30103 .. 4.30103 is 20 Hz .. 20 kHz), so
// positions, ramps and stored numbers move evenly over octaves. Shown as the
// frequency; a typed frequency of 0 Hz or below is refused.

#include "params/YTypedParameters.h"

class YLogFrequencyValue : public YDoubleValue {
 public:
  static constexpr double Min20Hz = 1.3010299956639813;
  static constexpr double Max20kHz = 4.301029995663981;

  using YDoubleValue::YDoubleValue;

  // The frequency of a period: log10(1 / seconds), for a period above 1e-10.
  bool SetFromPeriod(double seconds) override;
  // Whether the value-entry dialog offers the note panel: the range, in
  // hertz, reaches into 20 Hz .. 20 kHz.
  bool HasNotePanel() const;
  void AddEntryPanel(YEditDialog* dialog) override;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

class YLogFrequencyParameter : public YContinuousParameterOf<YLogFrequencyValue> {
 public:
  explicit YLogFrequencyParameter(const YValueStore& store, double min = YLogFrequencyValue::Min20Hz,
                                  double max = YLogFrequencyValue::Max20kHz,
                                  const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept
      : YContinuousParameterOf(store, min, max, processing) {}
};
