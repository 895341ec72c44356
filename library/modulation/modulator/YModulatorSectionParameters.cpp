#include "modulation/modulator/YModulatorSectionParameters.h"

YQuarticNumberValue::YQuarticNumberValue(const YValueStore& store, double min, double max) noexcept
    : YQuarticCurveValue(store, min, max) {
  SetFormat(YString("{0.4}"));
}

// The linear curve leaves the positions as they are.
void YLinearTimeValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  static_cast<void>(values);
  static_cast<void>(count);
}

void YLinearTimeValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  static_cast<void>(values);
  static_cast<void>(count);
}
