#pragma once
// YLFOFrequencyParameter: the free rate of a modulator's shape LFO, in Hz.
// The control position is the fourth root of the rate's fraction of its
// range, which gives slow rates most of the travel; the value shows and reads
// frequencies ("1.00 Hz") and offers the note panel when its range reaches
// audio rates.

#include "params/YQuarticCurveValue.h"
#include "params/YTypedParameters.h"

// The frequency's display and entry on the linear range with the quartic
// curve (the frequency value's own positions are logarithmic).
class YLFOFrequencyValue : public YQuarticCurveValue<YFrequencyValue> {
 public:
  using YQuarticCurveValue::YQuarticCurveValue;

  double ToNormalized(double number) const override { return YDoubleValue::ToNormalized(number); }
  double FromNormalized(double x) const override { return YDoubleValue::FromNormalized(x); }
  void FromNormalizedArray(double* values, int32_t count) const override {
    YDoubleValue::FromNormalizedArray(values, count);
  }
  void FromNormalizedArray(float* values, int32_t count) const override {
    YDoubleValue::FromNormalizedArray(values, count);
  }
};

class YLFOFrequencyParameter : public YContinuousParameterOf<YLFOFrequencyValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};
