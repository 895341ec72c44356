#pragma once
// The double values and the classes built on them: percentages, times,
// frequencies, gains and values with an "off" text at one end of the range.
//
// YDoubleValue steps by a 4000th of its range and coarsely by ten times that;
// positions are linear unless a class picks another curve (quartic for times,
// square root for the square time, logarithmic for frequencies); its display
// is the format pattern ("{+0.2} dB") or the number with 4 decimals. The
// classes below replace the display and the typed input with the formatters
// of YValueFormat.h, and the frequency values map positions logarithmically.
// No double value is discrete (YValue::IsDiscrete), also when it quantises to
// a step count: its steps are points on a range, not separate choices.

#include <cmath>
#include <cstdint>

#include "params/YEntryPanel.h"
#include "params/YValue.h"

// The text a value shows instead of its number at one end of its range ("Off").
class YOffText {
 public:
  const YString& GetOffText() const { return OffText; }
  void SetOffText(const YString& text) { OffText = text; }

 protected:
  YString OffText = "Off";
};

class YDoubleValue : public YNumericValue {
 public:
  // Range 0..1 (steps 0.00025 and 0.0025), default 0, number 0 in the store's
  // own slot.
  YDoubleValue() noexcept;
  // Bound to the store; the default is the store's number, which is clamped.
  YDoubleValue(const YValueStore& store, double min, double max) noexcept;

  // Makes this value a decibel value on the store: name "value", nothing
  // attached, continuous, range min..max, default the store's number (then
  // clamped), steps from the range, format "{+0.2} dB".
  void InitDecibels(const YValueStore& store, double min, double max);
  // The set-up of the section values: name "value", range min..max, default
  // the store's number limited to the range, steps from the range, then the
  // format pattern.
  void InitWithFormat(const YValueStore& store, double min, double max, const char* format);
  // InitWithFormat with "{0.4}".
  void InitFourDecimals(const YValueStore& store, double min, double max) { InitWithFormat(store, min, max, "{0.4}"); }

  // ---- fields ----
  double GetNumber() const { return Store.Load<double>(); }
  // Writes the number and marks the store changed (no clamping).
  void SetNumber(double number) {
    Store.MarkChanged();
    Store.Put<double>(number);
  }
  double GetMin() const { return Min; }
  double GetMax() const { return Max; }
  double GetInc() const { return Inc; }
  double GetMaxInc() const { return MaxInc; }
  double GetDefault() const { return Default; }
  void SetDefault(double number) { Default = number; }
  // Sets the range, then clamps and recomputes the steps.
  void SetRange(double min, double max) {
    Min = min;
    Max = max;
    UpdateRange();
  }
  // Number of positions GetNormalizedQuantised snaps to (0 = continuous).
  // Where a bipolar control draws from, as a fraction of the range (0 at the
  // minimum, 1 at the maximum); GetOriginNormalized is its position.
  double GetOrigin() const { return Origin; }
  void SetOrigin(double origin) { Origin = origin; }
  int32_t GetQuantisationSteps() const { return Steps; }
  void SetQuantisationSteps(int32_t steps) { Steps = steps; }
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
  // Inline: every continuous write clamps (Write), and a caller that knows
  // the value's class bounds without a call.
  void Clamp() override {
    double number = Store.Load<double>();
    if (number > Max) {
      number = Max;
      Store.Put<double>(number);
      Store.MarkChanged();
    }
    if (number < Min || std::isnan(number)) {
      Store.Put<double>(Min);
      Store.MarkChanged();
    }
  }
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool Step(int32_t delta) override;
  // Inline, as FromNormalized: a caller that knows the value's class maps
  // through its curve without a call.
  double ToNormalized(double number) const override {
    return CurveToNormalized(YValueText::Limit01((number - Min) / (Max - Min)));
  }
  double GetNormalized() const override;
  double GetNormalizedQuantised() const override;
  double GetDefaultNormalized() const override { return ToNormalized(Default); }
  bool SetNormalized(double x) override;
  YString NormalizedToText(double x) const override { return NumberToText(FromNormalized(x)); }
  double TextToNormalized(YTextView text) const override;
  double GetOriginNormalized() const override { return CurveToNormalized(Origin); }
  int32_t GetStepCount() const override { return 0; }
  void UpdateRange() override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArray(float* values, int32_t count) const override;

  // The number at normalised position x.
  virtual double FromNormalized(double x) const { return Min + (Max - Min) * CurveFromNormalized(x); }

 protected:
  // The display text of a number; classes with their own display replace it.
  virtual YString NumberToText(double number) const;
  // Reads a typed text; false when the text is refused.
  virtual bool ReadDisplayText(YTextView text, double& number) const;
  // Writes the number (changed flag set), clamps; true when it changed.
  bool Write(double number);
  // Moves the normalised position by delta 4000ths of the travel.
  bool StepNormalized(int32_t delta);

  YValueStore Store;
  double Min = 0.0;
  double Max = 1.0;
  double Inc = 0.00025;
  double MaxInc = 0.0025;
  double Default = 0.0;
  int32_t Steps = 0;
  double Origin = 0.0;
  YString4 Format;
};

// A fraction shown and typed as percent (1 = 100 %).
class YPercentValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

// Seconds, shown and typed in milliseconds, with a quartic curve that gives
// short times most of a control's travel (a quarter of the range lies at 0.707
// of it). Steps move the position by 4000ths of the travel.
class YTimeValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

  bool Step(int32_t delta) override { return StepNormalized(delta); }
  bool SetFromPeriod(double seconds) override;
  // The tempo panel: note lengths at the host tempo and a tap button.
  void AddEntryPanel(YEditDialog* dialog) override;
  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override { return x * x * x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

// A time on the square curve: short times still get most of the travel, but
// less of it than on the quartic curve (resolutions, release speeds).
class YTimeSquareValue : public YTimeValue {
 public:
  using YTimeValue::YTimeValue;

  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override { return x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};

// A time that shows its off text ("Off") at the minimum.
class YTimeOffValue : public YTimeValue, public YOffText {
 public:
  using YTimeValue::YTimeValue;

  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
};

// As YTimeOffValue, with the square-root curve instead of the quartic one.
class YTimeOffSquareValue : public YTimeValue, public YOffText {
 public:
  using YTimeValue::YTimeValue;

  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override { return x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};

// A double that steps along its normalised position. Constructed with a
// range, it steps by 1 and 100 when a hundredth of the range is at least 1,
// else by a hundredth and a tenth of the range (until the range changes).
class YScaledDoubleValue : public YDoubleValue {
 public:
  YScaledDoubleValue() noexcept = default;
  YScaledDoubleValue(const YValueStore& store, double min, double max) noexcept;

  bool Step(int32_t delta) override;
};

// Hertz on a logarithmic scale: position x is the frequency
// exp(ln min + x (ln max - ln min)); a number above max lies above 1 until it
// is clamped. Shown with FormatFrequency, typed with ParseFrequency.
class YFrequencyValue : public YScaledDoubleValue {
 public:
  YFrequencyValue() noexcept;
  YFrequencyValue(const YValueStore& store, double min, double max) noexcept;

  bool Step(int32_t delta) override { return StepNormalized(delta); }
  // The frequency of a period: 1 / seconds, for a period above 0.
  bool SetFromPeriod(double seconds) override;
  double ToNormalized(double number) const override;
  double FromNormalized(double x) const override;
  void UpdateRange() override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArray(float* values, int32_t count) const override;

  // Whether the value-entry dialog offers the note panel for this range.
  bool HasNotePanel() const { return ReachesAudibleRange(Min, Max); }
  // The note panel, for a range that reaches into 20 Hz .. 20 kHz.
  void AddEntryPanel(YEditDialog* dialog) override;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;

  double LnMin = 0.0;
  double LnMax = 0.0;
};

// A frequency that shows its off text at the minimum.
class YFrequencyOffValue : public YFrequencyValue, public YOffText {
 public:
  using YFrequencyValue::YFrequencyValue;

  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
};

// A frequency that shows its off text at the maximum.
class YFrequencyOffMaxValue : public YFrequencyValue, public YOffText {
 public:
  using YFrequencyValue::YFrequencyValue;

  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
};

// The square root of a linear gain: range, steps and positions work on the
// root, the display shows the gain in decibels and typed decibels d give
// sqrt(10^(d/20)).
class YGainValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

 protected:
  YString NumberToText(double number) const override;
  bool ReadDisplayText(YTextView text, double& number) const override;
};

// As YGainValue on the quartic curve, which gives low levels most of the
// travel (thresholds from -80 dB up).
class YQuadraticGainValue : public YGainValue {
 public:
  using YGainValue::YGainValue;

  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override { return x * x * x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};

// A double with a quartic curve that shows its off text at the maximum and
// steps along its normalised position.
class YDoubleOffMaxValue : public YDoubleValue, public YOffText {
 public:
  using YDoubleValue::YDoubleValue;

  YString ToDisplayText() const override;
  YString NormalizedToText(double x) const override;
  bool Step(int32_t delta) override { return StepNormalized(delta); }
  double CurveToNormalized(double x) const override;
  double CurveFromNormalized(double x) const override { return x * x * x * x; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};
