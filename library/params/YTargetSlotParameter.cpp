#include "params/YTargetSlotParameter.h"

#include "core/YFormat.h"
#include "params/YLinkArray.h"
#include "params/YModulationSource.h"
#include "core/YNoWaitScope.h"

namespace {

constexpr char SlotNamePattern[] = "Parameter {0} ";
constexpr const char* KindNames[3] = {"Value", "MaxValue", "Range"};

}  // namespace

YTargetSlotParameter::~YTargetSlotParameter() = default;

void YTargetSlotParameter::Construct(YModulationSource* source, int32_t slot, int32_t kind) {
  Source = source;
  Lock = source != nullptr ? &source->GetLock() : nullptr;
  Slot = slot;
  Kind = kind;
  YFormat format = YFormat::FromLiteral(SlotNamePattern);
  format << int64_t(slot + 1);
  YString name = format.GetText();
  name.Append(YString::FromCString(KindNames[kind]).View());
  SetDisplayName(name);
  // The values live in the links, which store themselves.
  SetFlagsB(uint8_t(GetFlagsB() & ~FlagStored));
}

namespace {

// The link with the slot's number, or null. Inline: the block path's sets
// and reads look it up every time.
[[gnu::always_inline]] inline YParameterLink* SlotLink(const YModulationSource* source, int32_t slot) {
  if (source == nullptr) return nullptr;
  const YLinkArray& links = source->GetLinks();
  if (slot < 0 || slot >= links.GetCount()) return nullptr;
  return links.GetData()[slot];
}

// A link's range parameters are members of their own exact classes, so the
// block path's value operations call those classes' bodies directly, not
// through the parameter's table.
template <class P>
bool SetNormalizedOf(P& parameter, double x) {
  return parameter.P::SetNormalized(x);
}

template <class P>
double GetNormalizedOf(const P& parameter) {
  return parameter.P::GetNormalized();
}

}  // namespace

YParameter* YTargetSlotParameter::GetAttached() const {
  YParameterLink* link = SlotLink(Source, Slot);
  if (link == nullptr) return nullptr;
  switch (Kind) {
    case KindValue:
      return &link->Value;
    case KindMaxValue:
      return &link->MaxValue;
    default:
      return &link->Range;
  }
}

template <class Op>
YTargetSlotParameter::Forwarded YTargetSlotParameter::ForwardValue(Op&& op) const {
  YNoWaitScope::Locker lock(Lock);
  if (!lock.IsHeld()) return Forwarded::Busy;
  // The lock is the source's recursive one: a call that comes back while an
  // operation forwards holds it already, and finds the mark.
  if (Forwarding) return Forwarded::Nested;
  YParameterLink* link = SlotLink(Source, Slot);
  if (link == nullptr) return Forwarded::Nothing;
  struct Mark {
    bool& On;
    explicit Mark(bool& on) : On(on) { On = true; }
    ~Mark() { On = false; }
  } mark(Forwarding);
  // The parameter GetAttached answers, as its own class.
  switch (Kind) {
    case KindValue:
      op(link->Value);
      break;
    case KindMaxValue:
      op(link->MaxValue);
      break;
    default:
      op(link->Range);
      break;
  }
  return Forwarded::Done;
}

template <class Op>
YString YTargetSlotParameter::ForwardText(Op&& op) const {
  YReentryGuard::Scope scope(TextGuard);
  if (scope.IsNested()) return YString();
  YNoWaitScope::Locker lock(Lock);
  if (!lock.IsHeld()) return YString();
  YParameter* attached = GetAttached();
  return attached != nullptr ? op(*attached) : YString();
}

void YTargetSlotParameter::Defer(double x) {
  DeferredValue.store(x, std::memory_order_relaxed);
  DeferredPending.store(true, std::memory_order_release);
  if (Source != nullptr) Source->MarkDeferredTargetChange();
}

void YTargetSlotParameter::ApplyDeferredChange() {
  if (!DeferredPending.exchange(false, std::memory_order_acq_rel)) return;
  SetNormalized(DeferredValue.load(std::memory_order_relaxed));
}

void YTargetSlotParameter::SetProcessingNormalized(double x) {
  // The guard spans the slot's own change event, which runs after the lock.
  YReentryGuard::Scope scope(ValueGuard);
  if (scope.IsNested()) return;
  if (ForwardValue([x](YParameter& p) { p.SetProcessingNormalized(x); }) != Forwarded::Done) return;
  struct Count {
    std::atomic<int32_t>& Notifying;
    explicit Count(std::atomic<int32_t>& notifying) : Notifying(notifying) {
      Notifying.fetch_add(1, std::memory_order_acq_rel);
    }
    ~Count() { Notifying.fetch_sub(1, std::memory_order_acq_rel); }
  } count(Notifying);
  // After the source's lock is released.
  NotifyChanged();
}

inline bool YTargetSlotParameter::WriteNormalized(double x) {
  if (IsNotifyingHere()) return false;
  bool changed = false;
  const Forwarded result = ForwardValue([&](auto& p) {
    // This value is newer than one still waiting for a block.
    DeferredPending.store(false, std::memory_order_release);
    changed = SetNormalizedOf(p, x);
    LastNormalized.store(GetNormalizedOf(p), std::memory_order_relaxed);
  });
  if (result == Forwarded::Busy) {
    if (YNoWaitScope::IsActive()) Defer(x);
    return false;
  }
  if (!changed) return false;
  // After the source's lock is released.
  PostUpdate();
  return true;
}

bool YTargetSlotParameter::SetNormalized(double x) { return WriteNormalized(x); }

bool YTargetSlotParameter::SetNormalizedAndNotify(double x) {
  if (!WriteNormalized(x)) return false;
  NotifyChanged();
  return true;
}

double YTargetSlotParameter::GetNormalized() const {
  if (IsNotifyingHere()) return 0.0;
  double x = 0.0;
  const Forwarded result = ForwardValue([&](const auto& p) {
    x = GetNormalizedOf(p);
    LastNormalized.store(x, std::memory_order_relaxed);
  });
  // A no-wait caller that finds the lock busy gets the last value seen (or
  // set) rather than a 0 it might pass on as a change.
  return result == Forwarded::Busy ? LastNormalized.load(std::memory_order_relaxed) : x;
}

double YTargetSlotParameter::GetProcessingNormalized() const {
  if (IsNotifyingHere()) return 0.0;
  double x = 0.0;
  ForwardValue([&](YParameter& p) { x = p.GetProcessingNormalized(); });
  return x;
}

double YTargetSlotParameter::GetDefaultNormalized() const {
  if (IsNotifyingHere()) return 0.0;
  double x = 0.0;
  ForwardValue([&](YParameter& p) { x = p.GetDefaultNormalized(); });
  return x;
}

void YTargetSlotParameter::CommitProcessingValue() {
  if (!IsNotifyingHere()) ForwardValue([](YParameter& p) { p.CommitProcessingValue(); });
}

void YTargetSlotParameter::RememberValue() {
  if (!IsNotifyingHere()) ForwardValue([](YParameter& p) { p.RememberValue(); });
}

void YTargetSlotParameter::Clamp() {
  if (!IsNotifyingHere()) ForwardValue([](YParameter& p) { p.Clamp(); });
}

void YTargetSlotParameter::Randomize() {
  if (!IsNotifyingHere()) ForwardValue([](YParameter& p) { p.Randomize(); });
}

YString YTargetSlotParameter::GetValueText() const {
  return ForwardText([](YParameter& p) { return p.GetValueText(); });
}

YString YTargetSlotParameter::NormalizedToText(double x) const {
  return ForwardText([x](YParameter& p) { return p.NormalizedToText(x); });
}

double YTargetSlotParameter::TextToNormalized(YTextView text) const {
  YReentryGuard::Scope scope(TextGuard);
  if (scope.IsNested()) return 0.0;
  YNoWaitScope::Locker lock(Lock);
  if (!lock.IsHeld()) return 0.0;
  YParameter* attached = GetAttached();
  return attached != nullptr ? attached->TextToNormalized(text) : 0.0;
}

YString YTargetSlotParameter::GetCustomName(bool flag) const {
  return ForwardText([flag](YParameter& p) { return p.GetCustomName(flag); });
}
