#include "plugin/YCrossoverPositionParameter.h"

#include <cmath>

#include "core/YLocker.h"
#include "params/YEntryPanel.h"
#include "params/YValueFormat.h"

// ---- YCrossoverPositionValue ----

YCrossoverPositionValue::YCrossoverPositionValue(const YValueStore& store, double min, double max) noexcept
    : YDoubleValue(store, min, max) {
  Inc = FineStep;
  MaxInc = CoarseStep;
  Default = DefaultPosition;
}

YValue* YCrossoverPositionValue::GetAlternateLayout() const {
  return Owner != nullptr ? Owner->GetAlternateLayout() : nullptr;
}

YCriticalSection* YCrossoverPositionValue::GetLock() const { return Owner != nullptr ? Owner->GetLock() : nullptr; }

YString YCrossoverPositionValue::NormalizedToText(double x) const {
  YOptionalLocker lock(GetLock());
  if (YValue* layout = GetAlternateLayout()) return layout->NormalizedToText(x);
  return FormatFrequency(std::pow(10.0, FromNormalized(x)));
}

double YCrossoverPositionValue::TextToNormalized(YTextView text) const {
  YOptionalLocker lock(GetLock());
  if (YValue* layout = GetAlternateLayout()) return layout->TextToNormalized(text);
  double hertz = ParseFrequency(text);
  // A bare "k" after the number ("1.5k") means kilohertz as well.
  const YString typed = YString::FromView(text);
  if (typed.FindNoCase("kHz", 0) < 0 && typed.FindNoCase("k", 0) >= 0) hertz *= 1000.0;
  if (!(hertz > 0.0)) return 0.0;
  return ToNormalized(std::log10(hertz));
}

// ---- YCrossoverPositionParameter ----

YCrossoverPositionParameter::YCrossoverPositionParameter(const YValueStore& store,
                                                         const YValueStore& processing) noexcept
    : YContinuousParameterOf(store, YCrossoverPositionValue::MinPosition, YCrossoverPositionValue::MaxPosition,
                             processing) {
  Value.SetOwner(this);
}

void YCrossoverPositionParameter::SetAlternateLayout(YValue* layout) {
  YOptionalLocker lock(GetLock());
  AlternateLayout = layout;
}

bool YCrossoverPositionParameter::TrySetAlternateLayout(YValue* layout) {
  YCriticalSection* section = GetLock();
  if (section == nullptr) {
    AlternateLayout = layout;
    return true;
  }
  YTryLocker lock(*section);
  if (!lock.IsHeld()) return false;
  AlternateLayout = layout;
  return true;
}

// ---- YLockedCrossoverPositionParameter ----

YString YLockedCrossoverPositionParameter::GetValueText() const {
  YLocker lock(&Lock);
  if (AlternateLayout != nullptr) return AlternateLayout->NormalizedToText(GetNormalized());
  return Value.ToDisplayText();
}

YString YLockedCrossoverPositionParameter::NormalizedToText(double x) const {
  YLocker lock(&Lock);
  if (AlternateLayout != nullptr) return AlternateLayout->NormalizedToText(x);
  return YCrossoverPositionParameter::NormalizedToText(x);
}

double YLockedCrossoverPositionParameter::TextToNormalized(YTextView text) const {
  YLocker lock(&Lock);
  if (AlternateLayout != nullptr) return AlternateLayout->TextToNormalized(text);
  return YCrossoverPositionParameter::TextToNormalized(text);
}

void YCrossoverPositionValue::AddEntryPanel(YEditDialog* dialog) {
  if (!ReachesAudibleRange(std::pow(10.0, Min), std::pow(10.0, Max))) return;
  AddEntryPanelOf(YEntryPanelKind::FrequencyNote, dialog);
}
