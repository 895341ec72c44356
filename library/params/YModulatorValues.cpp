#include "params/YModulatorValues.h"

#include <charconv>
#include <cmath>

#include "core/YCharFilter.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "params/YValueFormat.h"
#include "params/YValueKernels.h"
#include "system/YXmlNode.h"

namespace {

// Numbers closer than this count as equal (off ends, zero texts, defaults).
constexpr double Tolerance = 1e-10;

}  // namespace

// ---- phase, decibel gain, log frequency ----

YString YPhaseValue::NumberToText(double number) const { return FormatPhase(number); }

bool YPhaseValue::ReadDisplayText(YTextView text, double& number) const {
  number = ReadDouble(text) / 360.0;
  return true;
}

YString YDecibelGainValue::NumberToText(double number) const { return FormatDecibels(number); }

bool YDecibelGainValue::ReadDisplayText(YTextView text, double& number) const {
  number = std::pow(10.0, ReadDouble(text) / 20.0);
  return true;
}

// ---- ranged values: tempo, semitones ----

void YTempoValue::Init(const YValueStore& store, double min, double max) {
  InitWithFormat(store, min, max, "{0} bpm");
}

YString YTempoValue::ToDisplayText() const {
  if (std::fabs(GetNumber() - Min) < Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YTempoValue::NormalizedToText(double x) const {
  if (!(x > Tolerance)) return OffText;
  return NumberToText(FromNormalized(x));
}

bool YTempoValue::SetFromPeriod(double seconds) {
  // A beat longer than a second at most: the tempo never exceeds 60 bpm here.
  Write(60.0 / (seconds > 1.0 ? seconds : 1.0));
  return true;
}

void YSemitoneValue::Init(const YValueStore& store, double min, double max) {
  InitWithFormat(store, min, max, "{0;+.02}");
}

YString YSemitoneValue::NumberToText(double number) const {
  if (std::fabs(number) < Tolerance) return YString("0");
  return YDoubleValue::NumberToText(number);
}

// ---- square-root curve ----

double YSquareRootCurveValue::CurveToNormalized(double x) const { return x * x; }

double YSquareRootCurveValue::CurveFromNormalized(double x) const { return x > 0.0 ? std::sqrt(x) : 0.0; }

void YSquareRootCurveValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = CurveFromNormalized(values[i]);
}

void YSquareRootCurveValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = values[i] > 0.0f ? std::sqrt(values[i]) : 0.0f;
}

// ---- YFloatValue ----

YFloatValue::YFloatValue() noexcept = default;

YFloatValue::YFloatValue(float& variable, float min, float max) noexcept
    : Number(&variable), Changed(0), Min(min), Max(max) {
  YFloatValue::UpdateRange();
  Default = *Number;
}

YString YFloatValue::ToString() const {
  // General form with 8 significant digits: enough to read back every float.
  char buffer[32];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof(buffer), double(GetNumber()), std::chars_format::general, 8);
  *end.ptr = 0;
  return YString::FromCString(buffer);
}

void YFloatValue::FromString(YTextView text) {
  SetNumber(float(ReadDouble(text)));
  Clamp();
}

bool YFloatValue::IsDefault() const { return std::fabs(double(GetNumber()) - double(Default)) < Tolerance; }

void YFloatValue::LoadDefinition(const YXmlNode& node) {
  YValue::LoadDefinition(node);
  if (const YVariant* v = FindAttribute(node, "min")) Min = float(v->GetDouble());
  if (const YVariant* v = FindAttribute(node, "max")) Max = float(v->GetDouble());
  const YVariant* defaultValue = FindAttribute(node, "default");
  if (defaultValue) {
    Default = float(defaultValue->GetDouble());
    SetNumber(Default);
  }
  if (const YVariant* v = FindAttribute(node, "value")) {
    SetNumber(float(v->GetDouble()));
    if (!defaultValue) Default = GetNumber();
  }
  if (const YVariant* v = FindAttribute(node, "inc")) Inc = float(v->GetDouble());
  if (const YVariant* v = FindAttribute(node, "maxinc")) MaxInc = float(v->GetDouble());
  YString format;
  if (ReadAttributeText(node, "format", format)) SetFormat(format);
  UpdateRange();
}

const YCharFilter& YFloatValue::GetCharacterFilter() const { return YCharFilter::Float; }

YString YFloatValue::NumberToText(float number) const {
  YString text;
  if (!Format.IsEmpty() && YValueText::FormatDouble(Format, double(number), text)) return text;
  ::FormatDouble(text, double(number), 4);
  return text;
}

bool YFloatValue::ReadDisplayText(YTextView text, float& number) const {
  double read;
  if (Format.IsEmpty()) {
    read = ReadDouble(text);
  } else if (!YValueText::ParseDouble(Format, text, read)) {
    return false;
  }
  number = float(read);
  return true;
}

bool YFloatValue::FromDisplayText(YTextView text) {
  float number;
  if (!ReadDisplayText(text, number)) return false;
  return Write(number);
}

double YFloatValue::TextToNormalized(YTextView text) const {
  float number;
  if (!ReadDisplayText(text, number)) return 0.0;
  return ToNormalized(number);
}

bool YFloatValue::Write(float number) {
  const float before = GetNumber();
  SetNumber(number);
  Clamp();
  return !(GetNumber() == before);
}

void YFloatValue::Clamp() {
  if (*Number > Max) {
    *Number = Max;
    Changed = 1;
  }
  if (*Number < Min || std::isnan(*Number)) {
    *Number = Min;
    Changed = 1;
  }
}

void YFloatValue::UpdateRange() {
  Clamp();
  Inc = (Max - Min) * 0.00025f;
  if (!(Inc > 0.0f)) Inc = 1.0f;
  MaxInc = 10.0f * Inc;
}

bool YFloatValue::StepCoarse(int32_t count, int32_t shift) {
  float step = std::ldexp(Inc, shift);
  if (step > MaxInc) step = MaxInc;
  return Write(GetNumber() + float(count) * step);
}

double YFloatValue::ToNormalized(double number) const {
  if (Max == Min) return 0.0;
  return YValueText::Limit01((number - double(Min)) / (double(Max) - double(Min)));
}

float YFloatValue::FromNormalized(double x) const { return float(double(Min) + (double(Max) - double(Min)) * x); }

void YFloatValue::FromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::ScaleOffset(values, count, double(Max) - double(Min), double(Min));
}

void YFloatValue::FromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::ScaleOffset(values, count, Max - Min, Min);
}
