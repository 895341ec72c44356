#include "params/YIntValue.h"

#include <cmath>
#include <limits>

#include "core/YCharFilter.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "params/YValueKernels.h"
#include "platform/YPlatformNumbers.h"
#include "system/YXmlNode.h"

namespace {

using Wide = __int128;

// A wide sum brought into the range of Int (no wrap-around).
template <typename Int>
Int Saturate(Wide value) {
  if (value > Wide(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  if (value < Wide(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return Int(value);
}

// Truncation towards zero of a double that may be huge or not a number (the
// processor's conversion gives its "indefinite" lowest value for those).
Wide Truncate(double value) {
  constexpr double Limit = 9.2e18;
  if (!(value > -Limit && value < Limit))
    return value > 0 ? Wide(std::numeric_limits<int64_t>::max()) : Wide(std::numeric_limits<int64_t>::min());
  return Wide(int64_t(value));
}

// The fine step of a range: a 4000th of it, truncated, at least 1.
template <typename Int>
Int FineStep(Int min, Int max) {
  const double step = (double(max) - double(min)) * 0.00025;
  if (!(step >= 2.0)) return 1;
  return Int(int64_t(step));
}

int32_t Sign(int32_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

}  // namespace

template <typename Int>
YBasicIntValue<Int>::YBasicIntValue() noexcept : YNumericValue(true) {
  Store.template Get<Int>() = 0;
}

template <typename Int>
YBasicIntValue<Int>::YBasicIntValue(const YValueStore& store, Int min, Int max) noexcept
    : YNumericValue(true), Store(store), Min(min), Max(max) {
  Default = GetNumber();
  UpdateRange();
}

// ---- storage ----

template <typename Int>
YString YBasicIntValue<Int>::ToString() const {
  YString text;
  ::FormatInteger(text, int64_t(GetNumber()), 10, 0, u' ');
  return text;
}

template <typename Int>
Int YBasicIntValue<Int>::ReadStorageText(YTextView text) {
  if constexpr (sizeof(Int) < sizeof(int32_t))
    return Int(ReadInteger<int32_t>(text));  // read in 32 bits, then cut
  else
    return ReadInteger<Int>(text);
}

template <typename Int>
void YBasicIntValue<Int>::FromString(YTextView text) {
  SetNumber(ReadStorageText(text));
  Clamp();
}

template <typename Int>
bool YBasicIntValue<Int>::ResetToDefault() {
  return Write(Default);
}

template <typename Int>
bool YBasicIntValue<Int>::IsDefault() const {
  return GetNumber() == Default;
}

template <typename Int>
Int YBasicIntValue<Int>::FromVariant(const YVariant& value) {
  if constexpr (sizeof(Int) == 8)
    return value.GetInt64();
  else if constexpr (sizeof(Int) == 4)
    return value.GetInt();
  else if constexpr (sizeof(Int) == 2)
    return Int(value.GetWord());
  else
    return Int(value.GetBool() ? 1 : 0);
}

template <typename Int>
void YBasicIntValue<Int>::LoadDefinition(const YXmlNode& node) {
  YValue::LoadDefinition(node);
  if (const YVariant* v = FindAttribute(node, "min")) Min = FromVariant(*v);
  if (const YVariant* v = FindAttribute(node, "max")) Max = FromVariant(*v);
  const YVariant* defaultValue = FindAttribute(node, "default");
  if (defaultValue) {
    Default = FromVariant(*defaultValue);
    SetNumber(Default);
  }
  if (const YVariant* v = FindAttribute(node, "value")) {
    SetNumber(FromVariant(*v));
    if (!defaultValue) Default = GetNumber();
  }
  // "inc" and "maxinc" are read but the steps always follow from the range.
  if (const YVariant* v = FindAttribute(node, "inc")) Inc = FromVariant(*v);
  if (const YVariant* v = FindAttribute(node, "maxinc")) MaxInc = FromVariant(*v);
  YString format;
  if (ReadAttributeText(node, "format", format)) SetFormat(format);
  UpdateRange();
}

// ---- text ----

template <typename Int>
const YCharFilter& YBasicIntValue<Int>::GetCharacterFilter() const {
  return YCharFilter::Integer;
}

template <typename Int>
YString YBasicIntValue<Int>::NumberToText(Int number) const {
  YString text;
  if (!Format.IsEmpty() && YValueText::FormatInteger(Format, int64_t(number), text)) return text;
  ::FormatInteger(text, int64_t(number), 10, 0, u' ');
  return text;
}

template <typename Int>
bool YBasicIntValue<Int>::ReadDisplayText(YTextView text, Int& number) const {
  if (Format.IsEmpty()) {
    number = ReadStorageText(text);
    return true;
  }
  return YValueText::ParseInteger(Format, text, number);
}

template <typename Int>
bool YBasicIntValue<Int>::FromDisplayText(YTextView text) {
  Int number;
  if (!ReadDisplayText(text, number)) return false;
  return Write(number);
}

template <typename Int>
double YBasicIntValue<Int>::TextToNormalized(YTextView text) const {
  Int number;
  if (!ReadDisplayText(text, number)) return 0.0;
  return ToNormalized(double(number));
}

// ---- range and steps ----

template <typename Int>
bool YBasicIntValue<Int>::Write(Int number) {
  const Int before = GetNumber();
  SetNumber(number);
  Clamp();
  return GetNumber() != before;
}

template <typename Int>
void YBasicIntValue<Int>::Clamp() {
  Int& number = Store.template Get<Int>();
  if (number > Max) {
    number = Max;
    Store.MarkChanged();
  }
  if (number < Min) {
    number = Min;
    Store.MarkChanged();
  }
}

template <typename Int>
void YBasicIntValue<Int>::UpdateRange() {
  Clamp();
  Inc = FineStep(Min, Max);
  MaxInc = Saturate<Int>(Wide(Inc) * 10);
}

template <typename Int>
bool YBasicIntValue<Int>::StepCoarse(int32_t count, int32_t shift) {
  Wide step = Wide(Inc) << (shift & 31);
  if (step > Wide(MaxInc)) step = Wide(MaxInc);
  const Int before = GetNumber();
  Store.MarkChanged();
  const Wide move = step * count;
  if (move != 0) Store.template Get<Int>() = Saturate<Int>(Wide(before) + move);
  Clamp();
  return GetNumber() != before;
}

template <typename Int>
bool YBasicIntValue<Int>::Step(int32_t delta) {
  const int64_t magnitude = delta < 0 ? -int64_t(delta) : int64_t(delta);
  const int64_t steps = magnitude / 4 > 1 ? magnitude / 4 : 1;
  const Wide move = Wide(Sign(delta)) * steps * Wide(Inc);
  const Int before = GetNumber();
  Store.MarkChanged();
  Store.template Get<Int>() = Saturate<Int>(Wide(before) + move);
  Clamp();
  return GetNumber() != before;
}

// ---- normalised positions ----

template <typename Int>
double YBasicIntValue<Int>::ToNormalized(double number) const {
  const double t = (number - double(Min)) / (double(Max) - double(Min));
  return CurveToNormalized(YValueText::Limit01(t));
}

template <typename Int>
double YBasicIntValue<Int>::GetNormalized() const {
  if (Max == Min) return 0.0;
  return ToNormalized(double(GetNumber()));
}

template <typename Int>
Int YBasicIntValue<Int>::FromNormalized(double x) const {
  const double y = CurveFromNormalized(x);
  const double span = double(Max) - double(Min);
  return Saturate<Int>(Wide(Min) + Truncate(span * y + 0.5));
}

template <typename Int>
bool YBasicIntValue<Int>::SetNormalized(double x) {
  return Write(FromNormalized(x));
}

template <typename Int>
int32_t YBasicIntValue<Int>::GetStepCount() const {
  // Cut to 32 bits: a 64-bit range wider than that reports its low part.
  return int32_t(uint32_t(uint64_t(Wide(Max) - Wide(Min) + 1)));
}

template <typename Int>
void YBasicIntValue<Int>::FromNormalizedArray(double* values, int32_t count) const {
  CurveFromNormalizedArray(values, count);
  YValueKernels::ScaleOffset(values, count, double(Max) - double(Min), double(Min));
}

template <typename Int>
void YBasicIntValue<Int>::FromNormalizedArray(float* values, int32_t count) const {
  CurveFromNormalizedArray(values, count);
  YValueKernels::ScaleOffset(values, count, float(double(Max) - double(Min)), float(Min));
}

template class YBasicIntValue<int64_t>;
template class YBasicIntValue<int32_t>;
template class YBasicIntValue<int16_t>;
template class YBasicIntValue<int8_t>;

// ---- YBoolValue ----

namespace {

int8_t TruthOfText(YTextView text) { return text.Length == 0 || text[0] == u'0' ? 0 : 1; }

}  // namespace

void YBoolValue::FromString(YTextView text) {
  SetNumber(TruthOfText(text));
  Clamp();
}

bool YBoolValue::IsDefault() const { return (GetNumber() != 0) == (Default != 0); }

bool YBoolValue::ReadDisplayText(YTextView text, int8_t& number) const {
  if (Format.IsEmpty()) {
    number = TruthOfText(text);
    return true;
  }
  int8_t read;
  if (!YValueText::ParseInteger(Format, text, read)) return false;
  number = read != 0 ? 1 : 0;
  return true;
}

bool YBoolValue::FromDisplayText(YTextView text) {
  int8_t number;
  if (!ReadDisplayText(text, number)) return false;
  return Write(number);
}

// ---- YPowerOfTwoValue ----

YString YPowerOfTwoValue::PowerToText(int32_t exponent) const {
  // Unsigned, so that exponent 31 shows 2147483648.
  const int64_t power = int64_t(uint32_t(1) << (exponent & 31));
  YString text;
  if (!Format.IsEmpty() && YValueText::FormatInteger(Format, power, text)) return text;
  ::FormatInteger(text, power, 10, 0, u' ');
  return text;
}

YString YPowerOfTwoValue::NormalizedToText(double x) const {
  return PowerToText(PlatformRoundToInt32(double(Min) + (double(Max) - double(Min)) * x));
}

int32_t YPowerOfTwoValue::ExponentOf(YTextView text) {
  int32_t n = ReadInteger<int32_t>(text);
  int32_t exponent = 0;
  while (n >= 2) {
    n /= 2;
    ++exponent;
  }
  return exponent;
}

bool YPowerOfTwoValue::FromDisplayText(YTextView text) { return Write(ExponentOf(text)); }

double YPowerOfTwoValue::TextToNormalized(YTextView text) const { return ToNormalized(double(ExponentOf(text))); }
