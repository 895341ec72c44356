#pragma once
// The parameter kinds of the modulator sections that the typed parameters do
// not already offer: a plain number on a fourth-root position ("Bandpass Q"),
// a time on a linear position ("Stabilization"), a level (a linear amplitude
// shown and typed in decibels) and a cents offset that shows "0" at zero.

#include <atomic>

#include "params/YDescriptionValues.h"
#include "params/YModulatorParameters.h"
#include "params/YQuarticCurveValue.h"
#include "params/YTypedParameters.h"

// A block number of a section (a number its parameter reads and writes in
// place) read whole: the parameter may be set on another thread while the
// block reads it.
template <typename T>
T LoadBlockNumber(const T& number) {
  return std::atomic_ref<T>(const_cast<T&>(number)).load(std::memory_order_relaxed);
}

// A number shown through its format ("{0.4}") whose control position is the
// fourth root of its fraction of the range.
class YQuarticNumberValue : public YQuarticCurveValue<YDoubleValue> {
 public:
  YQuarticNumberValue(const YValueStore& store, double min, double max) noexcept;
};

// A cents offset: "0" at zero, else its format ("{+0.1}").
class YCentsValue : public YSemitoneValue {
 public:
  using YSemitoneValue::YSemitoneValue;
};

using YQuarticNumberParameter = YContinuousParameterOf<YQuarticNumberValue>;
using YLinearTimeParameter = YContinuousParameterOf<YLinearTimeValue>;
using YCentsParameter = YContinuousParameterOf<YCentsValue>;
// A linear amplitude shown as 20 log10 of it with " dB" ("silence" below
// 1e-10) and typed in decibels (d dB is stored as 10^(d/20)).
using YLevelParameter = YDecibelGainParameter;
