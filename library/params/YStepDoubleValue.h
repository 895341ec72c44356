#pragma once
// YStepDoubleValue: a double value that only takes multiples of a step. After
// every change the number snaps to the nearest multiple (halves round up) and
// is then kept inside the range. Descriptions name it "stepdouble" and, for
// the positions of a shape generator's shapes, "signalgeneratorshape"; the
// definition key "step" sets the grid.

#include "params/YDoubleValue.h"

class YStepDoubleValue : public YDoubleValue {
 public:
  // Range 0..1, default 0, step 0.01, number 0 in the store's own slot.
  YStepDoubleValue() noexcept = default;
  // The range, the default (also the number) and the two increments as
  // given, step 0.01.
  YStepDoubleValue(double min, double max, double defaultNumber, double inc, double maxInc) noexcept;

  double GetStep() const { return StepSize; }
  // Sets the step and its reciprocal together (no clamping).
  void SetStep(double step) {
    StepSize = step;
    Reciprocal = 1.0 / step;
  }

  // The double value's keys, then "step". The number is not snapped again
  // after "step" is read; the next change puts it on the grid.
  void LoadDefinition(const YXmlNode& node) override;
  // floor(number / step + 0.5) x step, then the maximum and the minimum. The
  // store counts as changed after every clamp, also when nothing moved.
  void Clamp() override;

 private:
  double StepSize = 0.01;
  double Reciprocal = 100.0;
};
