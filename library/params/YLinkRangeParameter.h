#pragma once
// The "Value" and "MaxValue" parameters of a parameter link. Their numbers
// are positions (0..1) in the range of the link's target parameter, so they
// are shown and typed in the target's units: a link to a frequency shows its
// "Value" in Hz, a link to a gain in dB. Without a target they show percent.
//
// YLinkPercentValue is the percent form: no target, its own lock pointer.
// YLinkRangeValue adds the owning parameter, through which it finds the
// link's target and lock; while it is built or destroyed the percent form is
// what runs. Every call into the target holds the link's lock (the lock of the
// link's source), because a reload of the source's links can change the
// target index and the target list meanwhile. A text operation that comes
// back into itself on the same thread (a target that shows through this
// value) answers an empty text or 0.

#include <cstdint>

#include "params/YReentryGuard.h"
#include "params/YTypedParameters.h"

class YLinkOwner;
class YLinkRangeParameter;
class YLockable;

class YLinkPercentValue : public YPercentValue {
 public:
  using YPercentValue::YPercentValue;

  // The parameter whose text this value shows instead of percent; none here.
  virtual YParameter* GetTarget() const { return nullptr; }
  // The lock held around calls into the target.
  virtual YLockable* GetLock() const { return Lock; }
  void SetLock(YLockable* lock) { Lock = lock; }

  // The text of the current position (0 for an empty range).
  YString ToDisplayText() const override;
  // Reads the text as a position, then sets it; true when the number changed.
  bool FromDisplayText(YTextView text) override;
  // The target's text at position x, else the percent text of the number there.
  YString NormalizedToText(double x) const override;
  // The target's reading of the text, else the typed percent as a position.
  double TextToNormalized(YTextView text) const override;

 private:
  YLockable* Lock = nullptr;
  YReentryGuard TextGuard;
};

class YLinkRangeValue : public YLinkPercentValue {
 public:
  using YLinkPercentValue::YLinkPercentValue;

  void SetParameter(YLinkRangeParameter* parameter) { Parameter = parameter; }
  YParameter* GetTarget() const override;
  YLockable* GetLock() const override;

 private:
  YLinkRangeParameter* Parameter = nullptr;
};

class YLinkRangeParameter : public YContinuousParameterOf<YLinkRangeValue> {
 public:
  // A range parameter of a link whose target index lives at targetIndex (-1
  // when unresolved); range 0..1. Its number starts at initial in the
  // parameter's own store, or, with the second form, is the owner's variable
  // `number` (which must outlive it), read and written in place and starting
  // at what it holds.
  YLinkRangeParameter(YLinkOwner* owner, const int32_t* targetIndex, double initial);
  YLinkRangeParameter(YLinkOwner* owner, const int32_t* targetIndex, double* number);

  // The parameter at the link's target index, or null without an owner or
  // index, or for an index outside the owner's list.
  YParameter* GetTargetParameter() const;
  // The target unless it is this parameter.
  YParameter* GetOtherTarget() const;
  YLockable* GetLock() const { return Lock; }
  void SetLock(YLockable* lock) { Lock = lock; }
  void SetOwner(YLinkOwner* owner) { Owner = owner; }

  // The target's text at this parameter's position, or the value's own text
  // (also when the target is this parameter).
  YString GetValueText() const override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;

 private:
  YLinkOwner* Owner;
  const int32_t* TargetIndex;
  YLockable* Lock = nullptr;
};
