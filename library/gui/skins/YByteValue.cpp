#include "gui/skins/YByteValue.h"

namespace {

// The byte a value made on the store finds, before any clamping.
int8_t FoundByte(const YValueStore& storage) {
  const YValueStore copy(storage);
  return copy.Get<int8_t>();
}

}  // namespace

// The byte is read before the base clamps it.
YByteValue::YByteValue(const YValueStore& storage, int8_t minimum, int8_t maximum) noexcept
    : YByteValue(storage, minimum, maximum, FoundByte(storage)) {}

YByteValue::YByteValue(const YValueStore& storage, int8_t minimum, int8_t maximum, int8_t found) noexcept
    : YBasicIntValue<int8_t>(storage, minimum, maximum), initial(found) {
  SetDiscrete(int32_t(maximum) - int32_t(minimum) <= DiscreteRange);
}
