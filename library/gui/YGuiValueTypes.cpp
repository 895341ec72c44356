// The value-type table of the GUI type registry: the 30 names a value
// control's "value" and "maxvalue" sub-elements may give as "type", each with
// the value class it makes and that class's settings before the definition
// is read. Every value starts at its default and is named "value".

#include <cmath>

#include "gui/YGuiTypeRegistry.h"
#include "params/YDescriptionValues.h"
#include "params/YEnumValue.h"
#include "params/YInt16Value.h"
#include "params/YInt64Value.h"
#include "params/YIntValue.h"
#include "params/YLogFrequencyParameter.h"
#include "params/YModulatorValues.h"
#include "params/YPanoramaParameter.h"
#include "params/YStepDoubleValue.h"

namespace {

using MakeValue = std::unique_ptr<YValue> (*)();

class ValueTypeEntry final : public YGuiValueTypeEntry {
 public:
  ValueTypeEntry(const char* name, MakeValue make) : YGuiValueTypeEntry(YString::FromCString(name)), Make(make) {}

  std::unique_ptr<YValue> Create(const YXmlNode& node) override {
    std::unique_ptr<YValue> value = Make();
    value->LoadDefinition(node);
    return value;
  }

 private:
  MakeValue Make;
};

template <typename T>
std::unique_ptr<YValue> MakeDefault() {
  return std::make_unique<T>();
}

template <const YEnumeration& E>
std::unique_ptr<YValue> MakeEnum() {
  return std::make_unique<YEnumValue<E>>();
}

// A shape generator's shape position: 0..15 in steps of 0.01, at shape 5.
std::unique_ptr<YValue> MakeShapePosition() { return std::make_unique<YStepDoubleValue>(0.0, 15.0, 5.0, 0.01, 0.1); }

// The classes with a range constructor are built on their own store holding
// 0, which the range then limits.
std::unique_ptr<YValue> MakeFrequency() {
  return std::make_unique<YFrequencyValue>(YValueStore::Own<double>(0.0), 20.0, 20000.0);
}

std::unique_ptr<YValue> MakePitch() {
  auto value = std::make_unique<YDoubleValue>();
  value->InitWithFormat(YValueStore::Own<double>(0.0), -12.0, 12.0, "{0;+.02}");
  return value;
}

// Decimal logarithms of hertz, 20 Hz to 20 kHz, at 440 Hz.
std::unique_ptr<YValue> MakeLogFrequency() {
  return std::make_unique<YLogFrequencyValue>(YValueStore::Own<double>(std::log10(440.0)), YLogFrequencyValue::Min20Hz,
                                              YLogFrequencyValue::Max20kHz);
}

// A linear amplitude shown in decibels, at 1 (0 dB).
std::unique_ptr<YValue> MakeVolume() {
  return std::make_unique<YDecibelGainValue>(YValueStore::Own<double>(1.0), 0.0, 1.0);
}

std::unique_ptr<YValue> MakePanorama() { return std::make_unique<YPanoramaValue>(YValueStore::Own<double>(0.0)); }

struct ValueType {
  const char* Name;
  MakeValue Make;
};

// In registration order: the numeric types, then the enumerations.
const ValueType BuiltInValueTypes[] = {
    {"int", &MakeDefault<YIntValue>},
    {"int32", &MakeDefault<YIntValue>},
    {"int64", &MakeDefault<YInt64Value>},
    {"int16", &MakeDefault<YInt16Value>},
    {"float", &MakeDefault<YFloatValue>},
    {"double", &MakeDefault<YDoubleValue>},
    {"stepdouble", &MakeDefault<YStepDoubleValue>},
    {"percents", &MakeDefault<YPercentValue>},
    {"signalgeneratorshape", &MakeShapePosition},
    {"frequency", &MakeFrequency},
    {"frequencylog", &MakeLogFrequency},
    {"frequencylinear", &MakeDefault<YLinearFrequencyValue>},
    {"volume", &MakeVolume},
    {"panorama", &MakePanorama},
    {"pitch", &MakePitch},
    {"timems", &MakeDefault<YLinearTimeValue>},
    {"stdicon", &MakeEnum<YEnumerations::StdIcon>},
    {"stdbitmap", &MakeEnum<YEnumerations::StdBitmap>},
    {"stdcursor", &MakeEnum<YEnumerations::StdCursor>},
    {"stdfont", &MakeEnum<YEnumerations::StdFont>},
    {"stdcolor", &MakeEnum<YEnumerations::StdColor>},
    {"horizontalobjectlayout", &MakeEnum<YEnumerations::HorizontalObjectLayout>},
    {"verticalobjectlayout", &MakeEnum<YEnumerations::VerticalObjectLayout>},
    {"language", &MakeEnum<YEnumerations::Language>},
    {"country", &MakeEnum<YEnumerations::Country>},
    {"threadpriority", &MakeEnum<YEnumerations::ThreadPriority>},
    {"controltype", &MakeEnum<YEnumerations::ControlType>},
    {"captiontype", &MakeEnum<YEnumerations::CaptionType>},
    {"modalvalue", &MakeEnum<YEnumerations::ModalValue>},
    {"checkboxstate", &MakeEnum<YEnumerations::CheckboxState>},
};
static_assert(std::size(BuiltInValueTypes) == YGuiTypeRegistry::BuiltInValueTypeCount);

}  // namespace

void RegisterGuiValueTypes(YGuiTypeRegistry& registry) {
  for (const ValueType& type : BuiltInValueTypes)
    registry.RegisterValueType(std::make_unique<ValueTypeEntry>(type.Name, type.Make));
}
