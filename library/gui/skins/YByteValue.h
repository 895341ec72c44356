#pragma once
// YByteValue: the value that lock and bypass switches edit, a signed byte
// that lives outside (a lock byte, the plug-in's bypass state) or in the
// value itself. The byte is clamped into the range when the value is made;
// the byte as it was found stays in initial. A value never owns an outside
// byte: the switch that owns the value lets the byte be.

#include <cstdint>

#include "params/YIntValue.h"

class YByteValue : public YBasicIntValue<int8_t> {
 public:
  // A range of at most this many steps is discrete (YValue::IsDiscrete);
  // a wider one is not.
  static constexpr int32_t DiscreteRange = 32;

  // A store on the value's own slot makes the value use its own byte (with
  // the store's byte when the store holds one); a bound store stores into
  // the outside byte.
  YByteValue(const YValueStore& storage, int8_t minimum, int8_t maximum) noexcept;

  int8_t initial = 0;

 private:
  YByteValue(const YValueStore& storage, int8_t minimum, int8_t maximum, int8_t found) noexcept;
};
