#pragma once
// YCompanderRatioValue and YCompanderRatioParameter: the compression ratio of
// the saturator's compander, 1..20. A ratio r reads "Infinity" at 20,
// "4.00 : 1" from 1 up and "1 : 1.50" (the number 2 - r) below 1; a typed
// "1 : x" becomes 2 - x, any other text its number.

#include "params/YDoubleValue.h"
#include "params/YTypedParameters.h"

class YCompanderRatioValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

class YCompanderRatioParameter : public YContinuousParameterOf<YCompanderRatioValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};
