#include "params/YModulatorParameters.h"

#include <cmath>

#include "core/YNumberText.h"

namespace {

constexpr double Tolerance = 1e-10;

double Limit(double number, double min, double max) {
  if (!(number >= min)) return min;
  return number > max ? max : number;
}

// The integer text of a number through an integer value's format when it has
// one, else the decimal number.
YString IntegerText(const YIntValue& value, int64_t number) {
  YString text;
  if (!value.GetFormat().IsEmpty() && YValueText::FormatInteger(value.GetFormat(), number, text)) return text;
  FormatInteger(text, number, 10, 0, u' ');
  return text;
}

// The position of an integer in the value's range (1 for an empty range).
double IntegerPosition(const YIntValue& value, double number) {
  const double min = value.GetMin();
  const double max = value.GetMax();
  if (max == min) return 1.0;
  return YValueText::Limit01((number - min) / (max - min));
}

// The integer at position x: rint(min + (max - min) x).
int64_t IntegerAt(const YIntValue& value, double x) {
  const double min = value.GetMin();
  const double max = value.GetMax();
  return int64_t(std::nearbyint(Limit(min + (max - min) * x, min, max)));
}

}  // namespace

// ---- YIntOffParameter ----

YString YIntOffParameter::GetValueText() const {
  const YIntValue& value = GetIntValue();
  if (value.GetNumber() > value.GetMin()) return value.ToDisplayText();
  return OffText;
}

YString YIntOffParameter::NormalizedToText(double x) const {
  if (!(x > Tolerance)) return OffText;
  return GetIntValue().NormalizedToText(x);
}

// ---- YDecibelGainParameter ----

bool YDecibelGainParameter::Scale(double factor) {
  WriteBoth(Limit(factor * GetNumber(), Value.GetMin(), Value.GetMax()));
  return true;
}

bool YDecibelGainParameter::GetRamp(int32_t count, double& start, double& step, double scale) {
  const double current = GetProcessingNumber();
  if (std::fabs(current - RampStart) >= Tolerance && count >= 1) {
    start = RampStart * scale;
    step = (current - RampStart) * scale / count;
    SetRampStart(current);
    return true;
  }
  start = current * scale;
  step = 0.0;
  return false;
}

// ---- YSemitoneParameter ----

YSemitoneParameter::YSemitoneParameter(const YValueStore& store, double min, double max, const YValueStore& processing)
    : YContinuousParameterOf(store, min, max, processing) {
  Value.Init(store, min, max);
}

// ---- YPowerOfTwoParameter ----

YString YPowerOfTwoParameter::PowerText(int64_t exponent) const {
  if (exponent >= 0 && exponent <= 62) return IntegerText(GetIntValue(), int64_t(1) << exponent);
  YString text;
  FormatDouble(text, std::ldexp(1.0, int32_t(Limit(double(exponent), -1074.0, 1024.0))), 17);
  return text;
}

YString YPowerOfTwoParameter::NormalizedToText(double x) const { return PowerText(IntegerAt(GetIntValue(), x)); }

double YPowerOfTwoParameter::TextToNormalized(YTextView text) const {
  const double typed = ReadDouble(text);
  const double exponent = typed > 1.0 ? std::floor(std::log2(typed)) : typed;
  return IntegerPosition(GetIntValue(), exponent);
}

// ---- YIndexParameter ----

YString YIndexParameter::NumberText(int64_t number) const { return IntegerText(GetIntValue(), number); }

YString YIndexParameter::NormalizedToText(double x) const { return NumberText(IntegerAt(GetIntValue(), x) + 1); }

double YIndexParameter::TextToNormalized(YTextView text) const {
  const YIntValue& value = GetIntValue();
  int64_t typed = 0;
  if (value.GetFormat().IsEmpty()) {
    typed = int64_t(std::nearbyint(ReadDouble(text)));
  } else if (!YValueText::ParseInteger(value.GetFormat(), text, typed)) {
    return 0.0;
  }
  return IntegerPosition(value, double(typed - 1));
}

bool YIndexParameter::SetItem(int32_t item) {
  YIntValue& value = GetIntValue();
  const int64_t number = int64_t(item) - value.GetMin();
  const int32_t limited = int32_t(Limit(double(number), value.GetMin(), value.GetMax()));
  if (limited == value.GetNumber()) return false;
  value.SetNumber(limited);
  PostUpdate();
  return true;
}
