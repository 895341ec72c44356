#pragma once
// The value classes of modulators, generators, the sequencer and the module
// slots: phases, decibel gains, log-stored frequencies, tempi, semitones,
// signed integers, 32-bit floats and a square-root curve. Each changes only
// how the number is shown and typed (and, where said, how it is set from a
// period); everything else is the base value's behaviour.

#include <cstdint>

#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "params/YLogFrequencyParameter.h"

// A phase 0..1 shown as degrees with the percent, "90° (25.0%)"; typed in
// degrees.
class YPhaseValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

// A linear amplitude shown in decibels ("-6.02 dB") and typed in decibels.
class YDecibelGainValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

// Beats per minute, "{0} bpm"; the minimum shows the off text.
class YTempoValue : public YDoubleValue, public YOffText {
 public:
  using YDoubleValue::YDoubleValue;

  void Init(const YValueStore& store, double min, double max);
  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
  // The tempo whose beat lasts the period: 60 / max(seconds, 1), clamped.
  bool SetFromPeriod(double seconds) override;
};

// A pitch offset in semitones, "+0.50"; exactly "0" at zero.
class YSemitoneValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

  void Init(const YValueStore& store, double min, double max);
  double GetOriginNormalized() const override { return 0.5; }

 protected:
  YString NumberToText(double number) const override;
};

// A signed integer, "{+0}"; range 0..1, steps 1 and 10 until set.
class YSignedIntValue : public YIntValue {
 public:
  YSignedIntValue() noexcept { SetFormat(YString("{+0}")); }
  YSignedIntValue(const YValueStore& store, int32_t min, int32_t max) noexcept : YIntValue(store, min, max) {
    SetFormat(YString("{+0}"));
  }
};

// A double whose normalised curve is the square root of the position.
class YSquareRootCurveValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override;
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};

// A 32-bit float number with float range, steps and default. Shown through
// its format, else with 4 decimals; stored with 8 significant digits.
class YFloatValue : public YNumericValue {
 public:
  // Range 0..1 (steps 0.00025 and 0.0025), default 0, in the store's own slot.
  YFloatValue() noexcept;
  // Bound to a float variable; the default is its number, clamped.
  YFloatValue(float& variable, float min, float max) noexcept;

  float GetNumber() const { return *Number; }
  void SetNumber(float number) {
    *Number = number;
    Changed = 1;
  }
  float GetMin() const { return Min; }
  float GetMax() const { return Max; }
  float GetInc() const { return Inc; }
  float GetMaxInc() const { return MaxInc; }
  float GetDefault() const { return Default; }
  void SetDefault(float number) { Default = number; }
  void SetRange(float min, float max) {
    Min = min;
    Max = max;
    UpdateRange();
  }
  void SetFormat(const YString& pattern) { Format = YString4::FromString(pattern); }
  bool IsChanged() const { return Changed != 0; }
  void ClearChanged() { Changed = 0; }
  // The number at position x (linear).
  float FromNormalized(double x) const;

  YString ToString() const override;
  void FromString(YTextView text) override;
  bool ResetToDefault() override { return Write(Default); }
  bool IsDefault() const override;
  void LoadDefinition(const YXmlNode& node) override;
  const YCharFilter& GetCharacterFilter() const override;
  YString ToDisplayText() const override { return NumberToText(GetNumber()); }
  bool FromDisplayText(YTextView text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool Step(int32_t delta) override { return Write(GetNumber() + float(delta) * Inc); }
  double ToNormalized(double number) const override;
  double GetNormalized() const override { return ToNormalized(GetNumber()); }
  double GetDefaultNormalized() const override { return ToNormalized(Default); }
  bool SetNormalized(double x) override { return Write(FromNormalized(x)); }
  YString NormalizedToText(double x) const override { return NumberToText(FromNormalized(x)); }
  double TextToNormalized(YTextView text) const override;
  int32_t GetStepCount() const override { return 0; }
  void UpdateRange() override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArray(float* values, int32_t count) const override;

 private:
  YString NumberToText(float number) const;
  bool ReadDisplayText(YTextView text, float& number) const;
  bool Write(float number);

  float OwnNumber = 0.0f;
  float* Number = &OwnNumber;
  uint8_t Changed = 1;
  float Min = 0.0f;
  float Max = 1.0f;
  float Inc = 0.00025f;
  float MaxInc = 0.0025f;
  float Default = 0.0f;
  YString4 Format;
};
