#pragma once
// YWideningValue and YWideningParameter: the stereo widening of the volume and
// panorama module, from -1 ("Mono") through 0 (unchanged) to 2 (three times
// the side signal), shown and typed in percent.

#include "params/YDoubleValue.h"
#include "params/YTypedParameters.h"

class YWideningValue : public YPercentValue, public YOffText {
 public:
  static constexpr char MonoText[] = "Mono";

  // Default the store's number (then clamped into min..max); drawn from 0.
  YWideningValue(const YValueStore& store, double min, double max) noexcept;

  // "Mono" at the minimum, else the percentage.
  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
};

class YWideningParameter : public YContinuousParameterOf<YWideningValue> {
 public:
  YWideningParameter(const YValueStore& store, double min, double max,
                     const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept
      : YContinuousParameterOf(store, min, max, processing) {}
};
