#pragma once
// YRatioValue and YRatioParameter: the ratio of a compressor or expander
// stage. A ratio r of 1 or more is a compression ratio "r : 1"; a ratio below
// 1 stands for the expansion ratio "1 : x" with x = 2 - r, so one continuous
// range runs from expansion through 1 : 1 to compression. The largest ratio
// reads "Infinity" (a limiter). Positions follow a square curve, which gives
// the ratios near 1 : 1 most of a control's travel.

#include "params/YDoubleValue.h"
#include "params/YTypedParameters.h"

class YRatioValue : public YDoubleValue {
 public:
  // The ratio that reads "Infinity".
  static constexpr double InfinityRatio = 5.0;

  using YDoubleValue::YDoubleValue;

  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override { return x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;

 protected:
  // "Infinity", "1.50 : 1" or "1 : 1.25".
  YString NumberToText(double number) const override;
  // "1 : x" gives 2 - x; any other text its number.
  bool ReadDisplayText(YTextView text, double& number) const override;
};

// Texts of positions and typed texts go through YRatioValue.
class YRatioParameter : public YContinuousParameterOf<YRatioValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};
