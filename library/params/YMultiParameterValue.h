#pragma once
// The classes of a multiparameter's "Value": YMultiParameterValue, the double
// value (0..1) whose texts are the multiparameter's value texts, and
// YMultiParameterValueParameter, the host-facing parameter with the
// multiparameter's names, step count and help text.
//
// The parameter keeps two copies of the value: its number (what SetNormalized
// writes and the host reads) and its processing number, the target value
// that value application reads. The plug-in core commits a host or editor
// change by moving the processing number (SetProcessingNormalized), whose
// notification applies the value to the links.

#include <cstdint>

#include "params/YTypedParameters.h"

class YMultiParameter;

class YMultiParameterValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

  YMultiParameter* GetMultiParameter() const { return Owner; }
  void SetMultiParameter(YMultiParameter* owner) { Owner = owner; }
  // The increments of the range: a 40000th (fine) or a 4000th of it, the
  // coarse increment ten times that; 1 for an empty range.
  void SetFineSteps(bool fine);

  // The multiparameter's value text of the current position.
  YString ToDisplayText() const override;
  // A typed text through the multiparameter's parsing; false (nothing
  // changes) when it lands within 1e-10 of the value.
  bool FromDisplayText(YTextView text) override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;
  // The multiparameter's value panels (AddValuePanels).
  void AddEntryPanel(YEditDialog* dialog) override;

 private:
  YMultiParameter* Owner = nullptr;
};

class YMultiParameterValueParameter : public YContinuousParameterOf<YMultiParameterValue> {
 public:
  // The value of owner; its number and its processing number are the
  // owner's variables (holding their start), read and written in place.
  YMultiParameterValueParameter(YMultiParameter* owner, double* number, double* target) noexcept;

  YMultiParameter* GetMultiParameter() const { return Value.GetMultiParameter(); }
  // The target value (processing number) and the parameter's own number.
  double GetTargetValue() const { return GetProcessingNumber(); }
  double GetParameterValue() const { return GetOwnNumber(); }
  // Writes both copies (changed flags set), limited to the range, and marks
  // the multiparameter for the plug-in's activity scan. The block path's own
  // writes (the meters' pass, a running transition) write with WriteOwnBoth
  // and no mark: the scan keeps those multiparameters already.
  void SetBoth(double number) {
    WriteOwnBoth(Limit(number));
    MarkForScan();
  }
  // The number limited to the range (the member itself: its class is known
  // here, no call through the value accessor).
  double Limit(double number) const {
    const YDoubleValue& value = Value;
    if (!(number >= value.GetMin())) return value.GetMin();
    return number > value.GetMax() ? value.GetMax() : number;
  }

  // Ignores changes below 1e-8; with no switch time the switch position
  // follows at once (in Switch and Trigger mode a mark for the scan).
  bool SetNormalized(double x) override;
  // SetNormalized and, on a change, the multiparameter's own notification
  // (YMultiParameter::NotifyValueChanged).
  bool SetNormalizedAndNotify(double x) override;
  // The writes of the target (the processing number), each followed by the
  // mark for the plug-in's activity scan: a committed change, a jump to the
  // number, loaded settings.
  void SetProcessingNormalized(double x) override;
  void CommitProcessingValue() override;
  void Serialize(const YSettingsArchive& archive, bool baseName) override;
  // Quantised to the step count when it is 3 or more (halves to even).
  double GetNormalized() const override;
  int32_t GetStepCount() const override;
  // The full form: Group -> Name (Name alone without a group); the short
  // form: Name (Group), nothing for a name starting with "*". Empty without
  // a name.
  YString GetDisplayName(bool full) const override;
  // With a name, hosts show it (GetCustomName: the display name's forms).
  bool HasCustomName() const override;
  YString GetCustomName(bool full) const override { return GetDisplayName(full); }
  // The multiparameter's help text.
  YString GetDescription() const override;
  YString GetValueText() const override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;
  // The multiparameter's controls follow its own rule ("Enabled",
  // "Visible", the title-enable link, hide on bypass), not this
  // parameter's flags: UpdateControls. The answer is false.
  bool UpdateControl() override;

 private:
  // The multiparameter's mark for the plug-in's activity scan.
  void MarkForScan();
  // SetNormalized's body, for both of its forms.
  inline bool WriteNormalized(double x);
};
