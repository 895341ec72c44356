#pragma once
// YFilterQValue and YFilterQParameter: a filter's quality as a normalised
// position x in 0..1 on the descending scale Q = 20 - 19.95 x^(1/4), so the
// wide (low) qualities get most of a control's travel. Shown as Q with two
// decimals; a typed Q t becomes ((t - 20) / 19.95)^4 limited to 0..1.

#include "params/YTypedParameters.h"

class YFilterQValue : public YDoubleValue {
 public:
  // Range 0..1, steps 2.5e-4 and 0.0025.
  explicit YFilterQValue(const YValueStore& store, double min = 0.0, double max = 1.0) noexcept
      : YDoubleValue(store, min, max) {}

  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

class YFilterQParameter : public YContinuousParameterOf<YFilterQValue> {
 public:
  explicit YFilterQParameter(const YValueStore& store,
                             const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept
      : YContinuousParameterOf(store, 0.0, 1.0, processing) {}
};
