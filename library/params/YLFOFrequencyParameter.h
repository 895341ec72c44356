#pragma once
// YLFOFrequencyParameter: the free rate of a modulator's shape LFO, in Hz.
// The control position is the fourth root of the rate's fraction of its
// range, which gives slow rates most of the travel; the value shows and reads
// frequencies ("1.00 Hz") and offers the note panel when its range reaches
// audio rates.

#include "params/YDescriptionValues.h"
#include "params/YQuarticCurveValue.h"
#include "params/YTypedParameters.h"

// The frequency's display and entry on the linear range with the quartic
// curve (the frequency value's own positions are logarithmic).
class YLFOFrequencyValue : public YQuarticCurveValue<YLinearFrequencyValue> {
 public:
  using YQuarticCurveValue::YQuarticCurveValue;
};

class YLFOFrequencyParameter : public YContinuousParameterOf<YLFOFrequencyValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};
