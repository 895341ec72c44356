#pragma once
// The integer values: one implementation in four widths. YIntValue keeps a
// 32-bit number, YInt64Value and YInt16Value (their own headers) a 64- and a
// 16-bit one for controls bound to such variables, and YBoolValue a byte.
//
// Steps: inc is a 4000th of the range (truncated, at least 1) and the coarse
// limit ten times that, so a range below 8000 steps by 1 and coarsely by 10.
// Positions are linear unless a subclass changes the curve; a position maps
// to min + (max - min) x, rounded half up. Displays use the format pattern
// ("{0} bpm") when one is set, else the plain decimal number.
//
// Sums of steps and positions are formed without overflow and limited to the
// value's width before the range applies, so a step never wraps around.
//
// Every integer value is discrete (YValue::IsDiscrete): its settings are
// separate choices a click may cycle through.

#include <cstdint>

#include "params/YValue.h"

template <typename Int>
class YBasicIntValue : public YNumericValue {
 public:
  // Range 0..1 (steps 1 and 10), default 0, number 0 in the store's own slot.
  YBasicIntValue() noexcept;
  // Bound to the store; the default is the store's number, which is clamped.
  YBasicIntValue(const YValueStore& store, Int min, Int max) noexcept;

  // ---- fields ----
  Int GetNumber() const { return Store.template Get<Int>(); }
  // Writes the number and marks the store changed (no clamping).
  void SetNumber(Int number) {
    Store.MarkChanged();
    Store.template Get<Int>() = number;
  }
  Int GetMin() const { return Min; }
  Int GetMax() const { return Max; }
  Int GetInc() const { return Inc; }
  Int GetMaxInc() const { return MaxInc; }
  Int GetDefault() const { return Default; }
  void SetDefault(Int number) { Default = number; }
  // Sets the range, then clamps and recomputes the steps.
  void SetRange(Int min, Int max) {
    Min = min;
    Max = max;
    UpdateRange();
  }
  const YString4& GetFormat() const { return Format; }
  void SetFormat(const YString& pattern) { Format = YString4::FromString(pattern); }
  YValueStore& GetStore() { return Store; }
  const YValueStore& GetStore() const { return Store; }

  // ---- the value interface ----
  YString ToString() const override;
  void FromString(YTextView text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void LoadDefinition(const YXmlNode& node) override;
  const YCharFilter& GetCharacterFilter() const override;
  YString ToDisplayText() const override { return NumberToText(GetNumber()); }
  bool FromDisplayText(YTextView text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool Step(int32_t delta) override;
  double ToNormalized(double number) const override;
  double GetNormalized() const override;
  double GetDefaultNormalized() const override { return ToNormalized(double(Default)); }
  bool SetNormalized(double x) override;
  YString NormalizedToText(double x) const override { return NumberToText(FromNormalized(x)); }
  double TextToNormalized(YTextView text) const override;
  double GetOriginNormalized() const override { return CurveToNormalized(Origin); }
  int32_t GetStepCount() const override;
  void UpdateRange() override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArray(float* values, int32_t count) const override;

  // The number at normalised position x.
  virtual Int FromNormalized(double x) const;

 protected:
  // The display text of a number: the format pattern, else the decimal number.
  YString NumberToText(Int number) const;
  // Reads a typed text (through the format pattern when one is set); false
  // when the text is refused.
  virtual bool ReadDisplayText(YTextView text, Int& number) const;
  // Writes the number (changed flag set), clamps; true when it changed.
  bool Write(Int number);
  // The storage reading: optional "-" and decimal digits.
  static Int ReadStorageText(YTextView text);
  // An attribute's number in this width.
  static Int FromVariant(const YVariant& value);

  YValueStore Store;
  Int Min = 0;
  Int Max = 1;
  Int Inc = 1;
  Int MaxInc = 10;
  Int Default = 0;
  double Origin = 0.0;
  YString4 Format;
};

extern template class YBasicIntValue<int64_t>;
extern template class YBasicIntValue<int32_t>;
extern template class YBasicIntValue<int16_t>;
extern template class YBasicIntValue<int8_t>;

class YIntValue : public YBasicIntValue<int32_t> {
 public:
  using YBasicIntValue::YBasicIntValue;
};

// An on/off or small byte value. Truth is what counts: any stored text that
// does not start with "0" loads as 1, and the default test compares truth.
class YBoolValue : public YBasicIntValue<int8_t> {
 public:
  using YBasicIntValue::YBasicIntValue;

  void FromString(YTextView text) override;
  bool IsDefault() const override;
  bool FromDisplayText(YTextView text) override;

 protected:
  bool ReadDisplayText(YTextView text, int8_t& number) const override;
};

// An exponent shown as the power of two it stands for (10 shows 1024); typed
// numbers give the exponent of the largest power of two not above them.
class YPowerOfTwoValue : public YIntValue {
 public:
  using YIntValue::YIntValue;

  YString ToDisplayText() const override { return PowerToText(GetNumber()); }
  bool FromDisplayText(YTextView text) override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;

  // The exponent of a typed number: 0 below 2, else floor(log2 n).
  static int32_t ExponentOf(YTextView text);

 private:
  YString PowerToText(int32_t exponent) const;
};
