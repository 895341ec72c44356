#pragma once
// A frequency and a time on a linear scale: the values GUI descriptions make
// for "frequencylinear" and "timems" (controls holding a value of their own
// instead of a parameter's), which the LFO rate and the modulators'
// stabilization time build on. Each keeps the display, typed input and entry
// panel of its logarithmic or quartic namesake and takes the plain double
// value's linear positions.

#include "params/YDoubleValue.h"

// Hertz shown and typed as a frequency ("1.00 kHz"), positioned linearly
// ("frequencylinear"; with a quartic curve, the LFO rate). Steps move the
// position by 4000ths of the travel, as the frequency value's do.
class YLinearFrequencyValue : public YFrequencyValue {
 public:
  // 20..20000 Hz, steps 1 and 100, default and number 1000 in the store's
  // own slot.
  YLinearFrequencyValue() noexcept;
  YLinearFrequencyValue(const YValueStore& store, double min, double max) noexcept
      : YFrequencyValue(store, min, max) {}

  double ToNormalized(double number) const override { return YDoubleValue::ToNormalized(number); }
  double FromNormalized(double x) const override { return YDoubleValue::FromNormalized(x); }
  void FromNormalizedArray(double* values, int32_t count) const override {
    YDoubleValue::FromNormalizedArray(values, count);
  }
  void FromNormalizedArray(float* values, int32_t count) const override {
    YDoubleValue::FromNormalizedArray(values, count);
  }
};

// Seconds shown as a time and typed in milliseconds, positioned linearly
// ("timems"; a modulator's stabilization time). Steps add the increment.
class YLinearTimeValue : public YTimeValue {
 public:
  using YTimeValue::YTimeValue;
  // 0..1 s, steps 0.00025 and 0.0025, default and number 1 in the store's
  // own slot.
  YLinearTimeValue() noexcept;

  bool Step(int32_t delta) override { return YDoubleValue::Step(delta); }
  double CurveToNormalized(double x) const override { return x; }
  double CurveFromNormalized(double x) const override { return x; }
  void CurveFromNormalizedArray(double* /*values*/, int32_t /*count*/) const override {}
  void CurveFromNormalizedArray(float* /*values*/, int32_t /*count*/) const override {}
};
