#pragma once
// YQuarticCurveValue: a value class whose control position is the fourth
// root of its fraction of the range (the fourth power back), so the low end
// of the range gets most of a control's travel. Steps move the position.
// Base is a YDoubleValue class.

#include <cmath>
#include <cstdint>

#include "params/YValueKernels.h"

template <class Base>
class YQuarticCurveValue : public Base {
 public:
  using Base::Base;

  bool Step(int32_t delta) override { return this->StepNormalized(delta); }
  double CurveToNormalized(double x) const override { return x > 0.0 ? std::sqrt(std::sqrt(x)) : 0.0; }
  double CurveFromNormalized(double x) const override { return x * x * x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override {
    YValueKernels::FourthPower(values, count);
  }
  void CurveFromNormalizedArray(float* values, int32_t count) const override {
    YValueKernels::FourthPower(values, count);
  }
};
