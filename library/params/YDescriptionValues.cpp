#include "params/YDescriptionValues.h"

YLinearFrequencyValue::YLinearFrequencyValue() noexcept {
  Min = 20.0;
  Max = 20000.0;
  YFrequencyValue::UpdateRange();
  Inc = 1.0;
  MaxInc = 100.0;
  Default = 1000.0;
  Store.Get<double>() = 1000.0;
}

YLinearTimeValue::YLinearTimeValue() noexcept {
  Default = 1.0;
  Store.Get<double>() = 1.0;
}
