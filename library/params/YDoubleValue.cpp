#include "params/YDoubleValue.h"

#include <cmath>

#include "core/YCharFilter.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "params/YValueFormat.h"
#include "params/YValueKernels.h"
#include "system/YXmlNode.h"

namespace {

// Numbers closer than this count as equal (defaults, off ends).
constexpr double Tolerance = 1e-10;
// ln(10) / 20: a decibel as a natural logarithm of amplitude.
constexpr double NepersPerDecibel = 0.11512925464970228;
// A step along the normalised position moves a 4000th of the travel.
constexpr double NormalizedStep = 0.00025;

}  // namespace

YDoubleValue::YDoubleValue() noexcept { Store.Get<double>() = 0.0; }

YDoubleValue::YDoubleValue(const YValueStore& store, double min, double max) noexcept
    : Store(store), Min(min), Max(max) {
  Default = GetNumber();
  YDoubleValue::UpdateRange();
}

void YDoubleValue::InitDecibels(const YValueStore& store, double min, double max) {
  SetName(YString("value"));
  SetAttachedObject(nullptr, 0);
  Store = store;
  Steps = 0;
  Min = min;
  Max = max;
  Default = GetNumber();
  Format = YString4();
  YDoubleValue::UpdateRange();
  Format = "{+0.2} dB";
}

void YDoubleValue::InitWithFormat(const YValueStore& store, double min, double max, const char* format) {
  SetName(YString("value"));
  Store = store;
  Format = YString4();
  SetRange(min, max);  // clamps the store's number and sets the steps
  Default = GetNumber();
  Format = YString4::FromString(YValueText::Borrow(format));
}

// ---- storage ----

YString YDoubleValue::ToString() const {
  YString text;
  ::FormatDouble(text, GetNumber(), 10);
  return text;
}

void YDoubleValue::FromString(YTextView text) {
  SetNumber(ReadDouble(text));
  Clamp();
}

bool YDoubleValue::ResetToDefault() { return Write(Default); }

bool YDoubleValue::IsDefault() const { return std::fabs(GetNumber() - Default) < Tolerance; }

void YDoubleValue::LoadDefinition(const YXmlNode& node) {
  YValue::LoadDefinition(node);
  if (const YVariant* v = FindAttribute(node, "min")) Min = v->GetDouble();
  if (const YVariant* v = FindAttribute(node, "max")) Max = v->GetDouble();
  const YVariant* defaultValue = FindAttribute(node, "default");
  if (defaultValue) {
    Default = defaultValue->GetDouble();
    SetNumber(Default);
  }
  if (const YVariant* v = FindAttribute(node, "value")) {
    SetNumber(v->GetDouble());
    if (!defaultValue) Default = GetNumber();
  }
  // "inc" and "maxinc" are read but the steps always follow from the range.
  if (const YVariant* v = FindAttribute(node, "inc")) Inc = v->GetDouble();
  if (const YVariant* v = FindAttribute(node, "maxinc")) MaxInc = v->GetDouble();
  YString format;
  if (ReadAttributeText(node, "format", format)) SetFormat(format);
  UpdateRange();
}

// ---- text ----

const YCharFilter& YDoubleValue::GetCharacterFilter() const { return YCharFilter::Float; }

YString YDoubleValue::NumberToText(double number) const {
  YString text;
  if (!Format.IsEmpty() && YValueText::FormatDouble(Format, number, text)) return text;
  ::FormatDouble(text, number, 4);
  return text;
}

bool YDoubleValue::ReadDisplayText(YTextView text, double& number) const {
  if (Format.IsEmpty()) {
    number = ReadDouble(text);
    return true;
  }
  return YValueText::ParseDouble(Format, text, number);
}

bool YDoubleValue::FromDisplayText(YTextView text) {
  double number;
  if (!ReadDisplayText(text, number)) return false;
  return Write(number);
}

double YDoubleValue::TextToNormalized(YTextView text) const {
  double number;
  if (!ReadDisplayText(text, number)) return 0.0;
  return ToNormalized(number);
}

// ---- range and steps ----

bool YDoubleValue::Write(double number) {
  const double before = GetNumber();
  SetNumber(number);
  Clamp();
  // A NaN before the write counts as a change to whatever was written.
  return !(GetNumber() == before);
}

void YDoubleValue::UpdateRange() {
  Clamp();
  Inc = (Max - Min) * 0.00025;
  if (!(Inc > 0.0)) Inc = 1.0;
  MaxInc = 10.0 * Inc;
}

bool YDoubleValue::StepCoarse(int32_t count, int32_t shift) {
  double step = std::ldexp(Inc, shift);
  if (step > MaxInc) step = MaxInc;
  return Write(GetNumber() + count * step);
}

bool YDoubleValue::Step(int32_t delta) { return Write(GetNumber() + delta * Inc); }

bool YDoubleValue::StepNormalized(int32_t delta) {
  const double position = YValueText::Limit01(GetNormalized() + delta * NormalizedStep);
  return Write(FromNormalized(position));
}

// ---- normalised positions ----

double YDoubleValue::GetNormalized() const {
  if (Max == Min) return 0.0;
  return ToNormalized(GetNumber());
}

double YDoubleValue::GetNormalizedQuantised() const {
  const double x = GetNormalized();
  if (Steps < 2) return x;
  const double last = double(Steps - 1);
  return std::nearbyint(x * last) / last;
}

bool YDoubleValue::SetNormalized(double x) { return Write(FromNormalized(x)); }

void YDoubleValue::FromNormalizedArray(double* values, int32_t count) const {
  CurveFromNormalizedArray(values, count);
  YValueKernels::ScaleOffset(values, count, Max - Min, Min);
}

void YDoubleValue::FromNormalizedArray(float* values, int32_t count) const {
  CurveFromNormalizedArray(values, count);
  YValueKernels::ScaleOffset(values, count, float(Max - Min), float(Min));
}

// ---- YPercentValue ----

YString YPercentValue::NumberToText(double number) const { return FormatPercent(number); }

bool YPercentValue::ReadDisplayText(YTextView text, double& number) const {
  number = ReadDouble(text) * 0.01;
  return true;
}

// ---- YTimeValue ----

bool YTimeValue::SetFromPeriod(double seconds) {
  Write(seconds);
  return true;
}

double YTimeValue::CurveToNormalized(double x) const { return std::sqrt(std::sqrt(x)); }

void YTimeValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::FourthPower(values, count);
}

void YTimeValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::FourthPower(values, count);
}

YString YTimeValue::NumberToText(double number) const { return FormatTime(number); }

bool YTimeValue::ReadDisplayText(YTextView text, double& number) const {
  number = ReadDouble(text) * 0.001;
  return true;
}

// ---- YTimeSquareValue ----

double YTimeSquareValue::CurveToNormalized(double x) const { return std::sqrt(x); }

void YTimeSquareValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::Square(values, count);
}

void YTimeSquareValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::Square(values, count);
}

// ---- off at the minimum ----

YString YTimeOffValue::ToDisplayText() const {
  if (GetNumber() <= Min + Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YTimeOffValue::NormalizedToText(double x) const {
  if (x <= Tolerance) return OffText;
  return NumberToText(FromNormalized(x));
}

YString YTimeOffSquareValue::ToDisplayText() const {
  if (GetNumber() <= Min + Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YTimeOffSquareValue::NormalizedToText(double x) const {
  if (x <= Tolerance) return OffText;
  return NumberToText(FromNormalized(x));
}

double YTimeOffSquareValue::CurveToNormalized(double x) const { return std::sqrt(x); }

void YTimeOffSquareValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::Square(values, count);
}

void YTimeOffSquareValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::Square(values, count);
}

// ---- YScaledDoubleValue ----

YScaledDoubleValue::YScaledDoubleValue(const YValueStore& store, double min, double max) noexcept
    : YDoubleValue(store, min, max) {
  const double hundredth = (max - min) * 0.01;
  if (hundredth >= 1.0) {
    Inc = 1.0;
    MaxInc = 100.0;
  } else {
    Inc = hundredth;
    MaxInc = (max - min) * 0.1;
  }
}

bool YScaledDoubleValue::Step(int32_t delta) {
  return SetNormalized(YValueText::Limit01(GetNormalized() + delta * NormalizedStep));
}

// ---- YFrequencyValue ----

YFrequencyValue::YFrequencyValue() noexcept { YFrequencyValue::UpdateRange(); }

YFrequencyValue::YFrequencyValue(const YValueStore& store, double min, double max) noexcept
    : YScaledDoubleValue(store, min, max) {
  YFrequencyValue::UpdateRange();
}

void YFrequencyValue::UpdateRange() {
  YDoubleValue::UpdateRange();
  LnMin = std::log(Min);
  LnMax = std::log(Max);
}

bool YFrequencyValue::SetFromPeriod(double seconds) {
  if (!(seconds - Tolerance > 0.0)) return false;
  Write(1.0 / seconds);
  return true;
}

double YFrequencyValue::ToNormalized(double number) const {
  const double limited = number > Min ? number : Min;
  return (std::log(limited) - LnMin) / (LnMax - LnMin);
}

double YFrequencyValue::FromNormalized(double x) const { return std::exp(LnMin + x * (LnMax - LnMin)); }

void YFrequencyValue::FromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::ScaleOffset(values, count, LnMax - LnMin, LnMin);
  YValueKernels::Exp(values, count);
}

void YFrequencyValue::FromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::ScaleOffset(values, count, float(LnMax - LnMin), float(LnMin));
  YValueKernels::Exp(values, count);
}

YString YFrequencyValue::NumberToText(double number) const { return FormatFrequency(number); }

bool YFrequencyValue::ReadDisplayText(YTextView text, double& number) const {
  number = ParseFrequency(text);
  return true;
}

YString YFrequencyOffValue::ToDisplayText() const {
  if (GetNumber() <= Min + Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YFrequencyOffValue::NormalizedToText(double x) const {
  if (x <= Tolerance) return OffText;
  return NumberToText(FromNormalized(x));
}

YString YFrequencyOffMaxValue::ToDisplayText() const {
  if (Max <= GetNumber() + Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YFrequencyOffMaxValue::NormalizedToText(double x) const {
  if (x + Tolerance >= 1.0) return OffText;
  return NumberToText(FromNormalized(x));
}

// ---- YGainValue ----

YString YGainValue::NumberToText(double number) const { return FormatDecibels(number * number); }

bool YGainValue::ReadDisplayText(YTextView text, double& number) const {
  number = std::sqrt(std::exp(ReadDouble(text) * NepersPerDecibel));
  return true;
}

// ---- YQuadraticGainValue ----

double YQuadraticGainValue::CurveToNormalized(double x) const { return std::sqrt(std::sqrt(x)); }

void YQuadraticGainValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::FourthPower(values, count);
}

void YQuadraticGainValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::FourthPower(values, count);
}

// ---- YDoubleOffMaxValue ----

YString YDoubleOffMaxValue::ToDisplayText() const {
  if (Max <= GetNumber() + Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YDoubleOffMaxValue::NormalizedToText(double x) const {
  if (x + Tolerance >= 1.0) return OffText;
  return NumberToText(FromNormalized(x));
}

double YDoubleOffMaxValue::CurveToNormalized(double x) const { return std::sqrt(std::sqrt(x)); }

void YDoubleOffMaxValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  YValueKernels::FourthPower(values, count);
}

void YDoubleOffMaxValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  YValueKernels::FourthPower(values, count);
}

// ---- value entry ----

void YFrequencyValue::AddEntryPanel(YEditDialog* dialog) {
  if (HasNotePanel()) AddEntryPanelOf(YEntryPanelKind::FrequencyNote, dialog);
}

void YTimeValue::AddEntryPanel(YEditDialog* dialog) { AddEntryPanelOf(YEntryPanelKind::TempoSync, dialog); }
