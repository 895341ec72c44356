// The multiparameter's side of its editor controls: enabling and showing
// them, forgetting them, and what a selector choice or a button press does
// to the value. The controls themselves are the editor's; the multiparameter
// reaches them through the operations the control framework installs
// (YBoundControlOperations).

#include <cmath>

#include "core/YStringCompare.h"
#include "params/YEntryPanel.h"
#include "params/YLinkOwner.h"
#include "params/YMultiParameter.h"
#include "params/YSelectionValue.h"

namespace {

constexpr double Half = 0.5;
constexpr double NoSwitchTime = 1e-10;

// Halves to even, as the position rules round.
int32_t RoundIndex(double x) { return int32_t(std::nearbyint(x)); }

int32_t PositiveModulo(int32_t value, int32_t n) {
  if (n <= 0) return 0;
  const int32_t r = value % n;
  return r < 0 ? r + n : r;
}

// The leading integer of a text: an optional "-", then decimal digits.
int64_t LeadingInteger(const YString& text) {
  int32_t i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && value < (int64_t(1) << 40); ++i)
    value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

}  // namespace

void YMultiParameter::UpdateControls() {
  // Without a plug-in there is no switch to turn on.
  const bool advancedShown = PluginOwner != nullptr && PluginOwner->ShowsAdvancedMultiParameters();
  bool enabled = Enabled.IsOn() && (!GUIAdvanced || advancedShown);
  if (enabled && TitleEnableLink != nullptr) enabled = TitleEnableLink->Value.GetNormalized() >= Half;
  const bool hidden = !Visible.IsOn() || (GUIAdvanced && !advancedShown);
  const bool bypassed = PluginOwner != nullptr && PluginOwner->IsMultiParameterOwnerBypassed();
  const bool shown = !hidden && (!HideOnBypass || !bypassed);

  bool visibilityChanged = false;
  const YBoundControlOperations* operations = GetBoundControlOperations();
  if (operations != nullptr) {
    for (YControl* control : Controls) {
      operations->Enable(control, enabled);
      visibilityChanged = operations->SetVisible(control, shown) || visibilityChanged;
    }
  }
  if (SelectionValue != nullptr) {
    SelectionValue->SetIndex(GetSelectorIndex(SelectionValue->GetCount()));
    SelectionValue->Clamp();
  }
  if (visibilityChanged && PluginOwner != nullptr) PluginOwner->OnMultiParameterControlsShown();
}

int32_t YMultiParameter::GetSelectorIndex(int32_t itemCount) const {
  if (Mode != ModeBanks) return RoundIndex((itemCount - 1) * Value.GetNormalized());
  const int32_t n = BankCount;
  return PositiveModulo(RoundIndex((CyclicMode ? n : n - 1) * Value.GetParameterValue()), n);
}

void YMultiParameter::ClearControls() {
  Controls.Clear();
  SelectionValue = nullptr;
  SelectorItems.reset();
  TitleEnableLink = nullptr;
}

void YMultiParameter::OnSelectorChanged(YEventArgs* /*args*/) {
  if (SelectionValue != nullptr) {
    const int32_t a = SelectionValue->GetIndex();
    const int32_t b = Mode == ModeBanks ? (CyclicMode ? BankCount : BankCount - 1) : SelectionValue->GetCount() - 1;
    const YDoubleValue& range = Value.GetDoubleValue();
    double v = b != 0 ? double(a) / double(b) : range.GetMax();
    if (v > range.GetMax()) v = range.GetMax();
    if (!(v >= range.GetMin())) v = range.GetMin();
    Value.SetBoth(v);
    ApplyValue(false, false);
  }
  Value.SendChange(false, false, true);
}

void YMultiParameter::OnButtonPressed(YEventArgs* /*args*/) {
  const double current = Value.GetTargetValue();
  const double pressed = Value.Limit(Mode == ModeTrigger || current < Half ? 1.0 : 0.0);
  const bool randomizing = (Mode == ModeTrigger && Randomizer) || ActLikeRandomizer;
  const bool pulse = randomizing && SwitchTime.GetNumber() < NoSwitchTime;
  if (pulse) {
    // The plug-in's locks, an undo step and its busy counter for the pulse.
    YMultiParameterOwner::PulseScope scope(PluginOwner);
    PreviousSwitchPosition = 0.0;
    SwitchPosition = 1.0;
    if (ActLikeRandomizer) {
      Value.SetBoth(std::fmin(Value.GetDoubleValue().GetMax(), 1.0));
      ApplyValue(false, true);
      PreviousSwitchPosition = 1.0;
      SwitchPosition = 0.0;
      Value.SetBoth(0.0);
      ApplyValue(false, true);
    } else {
      Value.SetBoth(pressed);
      ApplyValue(false, true);
      PreviousSwitchPosition = 0.0;
      SwitchPosition = 0.0;
      Value.SetBoth(0.0);
    }
    scope.End();
  } else {
    if (Mode == ModeSwitch || Mode == ModeTrigger) {
      TransitionRunning = true;
      Direction = pressed >= Half ? 1.0 : -1.0;
    }
    Value.SetBoth(pressed);
    ApplyValue(false, false);
  }
  if (PluginOwner != nullptr) {
    YLinkOwner* links = PluginOwner->GetMultiParameterLinkOwner();
    const int32_t count = links != nullptr ? links->GetMultiParameterCount() : 0;
    for (int32_t i = 0; i < count; ++i)
      if (YMultiParameter* multi = PluginOwner->GetMultiParameter(i)) multi->UpdateControls();
  }
  Value.NotifyChanged();
  if (!pulse) Value.SendChange(false, false, true);
}

void YMultiParameter::AddValuePanels(YEditDialog* dialog) {
  const YString text = Value.GetDoubleValue().ToDisplayText();
  int32_t blank = -1;
  for (int32_t i = text.GetLength() - 1; i >= 0; --i) {
    if (text[i] == u' ') {
      blank = i;
      break;
    }
  }
  if (blank < 0) return;
  const YString unit = text.Mid(blank + 1, text.GetLength() - blank - 1);
  if (CompareNoCase(unit, YString("ms")) == 0) {
    if (text.GetLength() > 3) AddEntryPanelOf(YEntryPanelKind::TempoSync, dialog);
    return;
  }
  if (CompareNoCase(unit, YString("kHz")) == 0 ||
      (CompareNoCase(unit, YString("Hz")) == 0 && LeadingInteger(text) >= 20))
    AddEntryPanelOf(YEntryPanelKind::FrequencyNote, dialog);
}
