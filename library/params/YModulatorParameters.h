#pragma once
// Parameter classes of the modulators, the sequencer and arpeggiator and the
// module slots. Each changes only the operations named at its class; the rest
// is the typed parameter it derives from.

#include <cstdint>

#include "params/YModulatorValues.h"
#include "params/YTypedParameters.h"

// An integer whose minimum shows the off text ("Off"); the step count of a
// multiparameter, the sequencer's and arpeggiator's counts. Randomize draws
// from the shared generator while the Randomisable option is set.
class YIntOffParameter : public YIntParameter, public YOffText {
 public:
  using YIntParameter::YIntParameter;

  YString GetValueText() const override;
  YString NormalizedToText(double x) const override;
};

// A phase 0..1 in degrees with the percent; typed in degrees.
class YPhaseParameter : public YContinuousParameterOf<YPhaseValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};

// A linear gain in decibels. Gain factors multiply it; its ramps run between
// the last ramped gain and the current one.
class YDecibelGainParameter : public YContinuousParameterOf<YDecibelGainValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;

  // value := factor x value, limited to the range, into the value and the
  // processing store; always true.
  bool Scale(double factor);
  bool ApplyGainFactor(double factor) override { return Scale(factor); }
  // From the last ramped gain to the processing gain over count samples, both
  // times scale; without a change (or without samples) the constant gain.
  bool GetRamp(int32_t count, double& start, double& step, double scale) override;
};

// A modulator's free frequency, logarithmic, shown in Hz.
class YModulatorFrequencyParameter : public YFrequencyParameterOf<YFrequencyValue> {
 public:
  using YFrequencyParameterOf::YFrequencyParameterOf;
};

// A pitch offset in semitones (the pitch sections use -12..12).
class YSemitoneParameter : public YContinuousParameterOf<YSemitoneValue> {
 public:
  YSemitoneParameter(const YValueStore& store, double min, double max,
                     const YValueStore& processing = YValueStore::Own<double>(0.0));
};

// An exponent shown as the power of two it stands for; a typed number n
// above 1 gives floor(log2 n), one of 1 or less is the exponent itself.
class YPowerOfTwoParameter : public YIntParameter {
 public:
  using YIntParameter::YIntParameter;

  YString GetValueText() const override { return PowerText(GetIntValue().GetNumber()); }
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;

 private:
  YString PowerText(int64_t exponent) const;
};

// An index stored 0-based and shown 1-based (the module slots).
class YIndexParameter : public YIntParameter {
 public:
  using YIntParameter::YIntParameter;

  YString GetValueText() const override { return NumberText(int64_t(GetIntValue().GetNumber()) + 1); }
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;
  // The caption of the index-th item: minimum + index + 1.
  YString GetItemText(int32_t index) const { return NumberText(int64_t(GetIntValue().GetMin()) + index + 1); }
  // Selects item `item`: value = item - minimum, limited to the range; true
  // when the number changed.
  bool SetItem(int32_t item);

 private:
  YString NumberText(int64_t number) const;
};
