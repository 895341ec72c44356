#include "params/YRatioParameter.h"

#include <cmath>

#include "params/YValueFormat.h"
#include "params/YValueKernels.h"

double YRatioValue::CurveToNormalized(double x) const { return x > 0.0 ? std::sqrt(x) : 0.0; }

void YRatioValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::Square(values, count);
}

void YRatioValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::Square(values, count);
}

YString YRatioValue::NumberToText(double number) const { return FormatRatio(number, InfinityRatio); }

bool YRatioValue::ReadDisplayText(YTextView text, double& number) const {
  number = ParseRatio(text);
  return true;
}
