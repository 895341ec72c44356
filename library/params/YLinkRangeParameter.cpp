#include "params/YLinkRangeParameter.h"

#include "params/YLinkOwner.h"
#include "core/YNoWaitScope.h"
#include "params/YValueFormat.h"

// ---- YLinkPercentValue ----

YString YLinkPercentValue::ToDisplayText() const {
  return NormalizedToText(GetMax() == GetMin() ? 0.0 : GetNormalized());
}

bool YLinkPercentValue::FromDisplayText(YTextView text) { return SetNormalized(TextToNormalized(text)); }

YString YLinkPercentValue::NormalizedToText(double x) const {
  YReentryGuard::Scope scope(TextGuard);
  if (scope.IsNested()) return YString();
  YNoWaitScope::Locker lock(GetLock());
  if (!lock.IsHeld()) return YString();
  if (YParameter* target = GetTarget()) return target->NormalizedToText(x);
  return FormatPercent(GetMin() + x * (GetMax() - GetMin()));
}

double YLinkPercentValue::TextToNormalized(YTextView text) const {
  YReentryGuard::Scope scope(TextGuard);
  if (scope.IsNested()) return 0.0;
  YNoWaitScope::Locker lock(GetLock());
  if (!lock.IsHeld()) return 0.0;
  if (YParameter* target = GetTarget()) return target->TextToNormalized(text);
  return YPercentValue::TextToNormalized(text);
}

// ---- YLinkRangeValue ----

YParameter* YLinkRangeValue::GetTarget() const {
  // A link aimed at its own range parameter shows percent rather than
  // asking itself.
  return Parameter != nullptr ? Parameter->GetOtherTarget() : nullptr;
}

YLockable* YLinkRangeValue::GetLock() const {
  return Parameter != nullptr ? Parameter->GetLock() : YLinkPercentValue::GetLock();
}

// ---- YLinkRangeParameter ----

YLinkRangeParameter::YLinkRangeParameter(YLinkOwner* owner, const int32_t* targetIndex, double initial)
    : YContinuousParameterOf(YValueStore::Own<double>(initial), 0.0, 1.0), Owner(owner), TargetIndex(targetIndex) {
  Value.SetParameter(this);
}

YLinkRangeParameter::YLinkRangeParameter(YLinkOwner* owner, const int32_t* targetIndex, double* number)
    : YContinuousParameterOf(YValueStore::Bind(*number), 0.0, 1.0), Owner(owner), TargetIndex(targetIndex) {
  Value.SetParameter(this);
  // Marked changed, as a store of the parameter's own starts.
  Value.GetStore().MarkChanged();
}

YParameter* YLinkRangeParameter::GetTargetParameter() const {
  if (Owner == nullptr || TargetIndex == nullptr) return nullptr;
  const int32_t index = *TargetIndex;
  if (index < 0 || index >= Owner->GetLinkTargetCount()) return nullptr;
  return Owner->GetLinkTarget(index);
}

YParameter* YLinkRangeParameter::GetOtherTarget() const {
  YParameter* target = GetTargetParameter();
  return target != this ? target : nullptr;
}

YString YLinkRangeParameter::GetValueText() const {
  YNoWaitScope::Locker lock(Lock);
  if (!lock.IsHeld()) return YString();
  if (YParameter* target = GetOtherTarget()) return target->NormalizedToText(GetNormalized());
  return Value.ToDisplayText();
}

YString YLinkRangeParameter::NormalizedToText(double x) const {
  YNoWaitScope::Locker lock(Lock);
  if (!lock.IsHeld()) return YString();
  if (YParameter* target = GetOtherTarget()) return target->NormalizedToText(x);
  return Value.NormalizedToText(x);
}

double YLinkRangeParameter::TextToNormalized(YTextView text) const {
  YNoWaitScope::Locker lock(Lock);
  if (!lock.IsHeld()) return 0.0;
  if (YParameter* target = GetOtherTarget()) return target->TextToNormalized(text);
  return Value.TextToNormalized(text);
}
