#pragma once
// YInt16Value: the integer value for controls bound to a signed 16-bit
// variable. Everything behaves as YIntValue, in 16 bits: attributes are read
// as 16-bit words, texts are read in 32 bits and cut to 16, and the widest
// range (65535) steps by 16 and coarsely by 160.

#include "params/YIntValue.h"

class YInt16Value : public YBasicIntValue<int16_t> {
 public:
  using YBasicIntValue::YBasicIntValue;
};
