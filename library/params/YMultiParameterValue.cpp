#include "params/YMultiParameterValue.h"

#include <algorithm>
#include <cmath>

#include "params/YMultiParameter.h"

namespace {
constexpr double ChangeThreshold = 1e-8;
constexpr double TextTolerance = 1e-10;
constexpr double SwitchTimeOff = 1e-10;
constexpr char GroupArrow[] = " -> ";
}  // namespace

// ---- YMultiParameterValue ----

void YMultiParameterValue::SetFineSteps(bool fine) {
  Inc = (Max - Min) * (fine ? 2.5e-5 : 2.5e-4);
  if (!(Inc > 0.0)) Inc = 1.0;
  MaxInc = 10.0 * Inc;
}

YString YMultiParameterValue::ToDisplayText() const { return NormalizedToText(GetNormalized()); }

bool YMultiParameterValue::FromDisplayText(YTextView text) {
  const double d = Owner->ParseValueText(text);
  if (std::fabs(GetNumber() - d) < TextTolerance) return false;
  SetNumber(std::clamp(d, Min, Max));
  return true;
}

YString YMultiParameterValue::NormalizedToText(double x) const { return Owner->FormatValueText(x); }

double YMultiParameterValue::TextToNormalized(YTextView text) const { return Owner->ParseValueText(text); }

bool YMultiParameterValueParameter::UpdateControl() {
  GetMultiParameter()->UpdateControls();
  return false;
}

void YMultiParameterValue::AddEntryPanel(YEditDialog* dialog) {
  if (Owner != nullptr) Owner->AddValuePanels(dialog);
}

// ---- YMultiParameterValueParameter ----

namespace {

// A store on the owner's number, marked changed as a store of the
// parameter's own starts.
YValueStore OwnerStore(double* number) {
  YValueStore store = YValueStore::Bind(*number);
  store.MarkChanged();
  return store;
}

}  // namespace

YMultiParameterValueParameter::YMultiParameterValueParameter(YMultiParameter* owner, double* number,
                                                             double* target) noexcept
    : YContinuousParameterOf<YMultiParameterValue>(OwnerStore(number), 0.0, 1.0, OwnerStore(target)) {
  Value.SetMultiParameter(owner);
}

inline bool YMultiParameterValueParameter::WriteNormalized(double x) {
  if (std::fabs(YContinuousParameterOf::GetNormalized() - x) < ChangeThreshold) return false;
  YMultiParameter* owner = GetMultiParameter();
  if (!(owner->SwitchTime.GetOwnNumber() > SwitchTimeOff)) {
    owner->SwitchPosition = x;
    // Only a switch or a trigger reads the position in the scan; a modulator
    // moving any other mode's value every block pays no mark.
    if (owner->Mode == YMultiParameter::ModeSwitch || owner->Mode == YMultiParameter::ModeTrigger) MarkForScan();
  }
  return YContinuousParameterOf::SetNormalized(x);
}

bool YMultiParameterValueParameter::SetNormalized(double x) { return WriteNormalized(x); }

bool YMultiParameterValueParameter::SetNormalizedAndNotify(double x) {
  if (!WriteNormalized(x)) return false;
  GetMultiParameter()->NotifyValueChanged();
  return true;
}

void YMultiParameterValueParameter::SetProcessingNormalized(double x) {
  YContinuousParameterOf::SetProcessingNormalized(x);
  MarkForScan();
}

void YMultiParameterValueParameter::CommitProcessingValue() {
  YContinuousParameterOf::CommitProcessingValue();
  MarkForScan();
}

void YMultiParameterValueParameter::Serialize(const YSettingsArchive& archive, bool baseName) {
  YContinuousParameterOf::Serialize(archive, baseName);
  MarkForScan();
}

void YMultiParameterValueParameter::MarkForScan() { GetMultiParameter()->MarkForScan(); }

double YMultiParameterValueParameter::GetNormalized() const {
  const double x = YContinuousParameterOf::GetNormalized();
  return QuantiseToSteps(x, GetStepCount());
}

int32_t YMultiParameterValueParameter::GetStepCount() const { return GetMultiParameter()->GetStepCount(); }

YString YMultiParameterValueParameter::GetDisplayName(bool full) const {
  const YMultiParameter* owner = GetMultiParameter();
  const YString& name = owner->Name;
  if (name.IsEmpty()) return YString();
  const YString& group = owner->Group;
  if (full) {
    if (group.IsEmpty()) return name;
    YString text = group;
    text.Append(YTextView(GroupArrow));
    text.Append(name);
    return text;
  }
  if (name[0] == u'*') return YString();
  if (group.IsEmpty()) return name;
  YString text = name;
  text.Append(YTextView(" ("));
  text.Append(group);
  text.Append(YTextView(")"));
  return text;
}

bool YMultiParameterValueParameter::HasCustomName() const { return !GetMultiParameter()->Name.IsEmpty(); }

YString YMultiParameterValueParameter::GetDescription() const { return GetMultiParameter()->GetHelpText(); }

YString YMultiParameterValueParameter::GetValueText() const {
  return GetMultiParameter()->FormatValueText(YContinuousParameter::GetNormalized());
}

YString YMultiParameterValueParameter::NormalizedToText(double x) const {
  return GetMultiParameter()->FormatValueText(x);
}

double YMultiParameterValueParameter::TextToNormalized(YTextView text) const {
  return GetMultiParameter()->ParseValueText(text);
}
