#pragma once
// YInt64Value: the integer value for controls bound to a signed 64-bit
// variable. Everything behaves as YIntValue, in 64 bits: attributes are read
// as 64-bit integers, storage and display texts hold the full number, and
// GetStepCount reports the low 32 bits of a wider count.

#include "params/YIntValue.h"

class YInt64Value : public YBasicIntValue<int64_t> {
 public:
  using YBasicIntValue::YBasicIntValue;
};
