#pragma once
// YTargetSlotParameter: one of the 24 host-automatable target-slot parameters
// of a modulation source ("Parameter 1 Value" ... "Parameter 8 Range"). It
// keeps no value: every value and text operation is forwarded, under the
// source's lock, to the "Value", "MaxValue" or "Range" parameter (by kind) of
// the source's link with the slot's number; without such a link it answers 0,
// false or an empty text and changes nothing.
//
// Threads. A call that comes back into the same slot on the same thread (a
// listener of the forwarded-to parameter setting the slot again) does
// nothing; value and text operations have separate guards, so a text can be
// built while a value operation runs. A value operation marks the slot while
// it forwards under the source's lock (which is recursive: a call that comes
// back holds it already and finds the mark), and the change notification's
// own event, which runs after the lock, is guarded per thread; so the block
// path's sets and reads look up no thread-local guard. A call from another thread waits for
// the source's lock, except inside a no-wait scope (the audio thread, host
// changes): there the lock is only tried, and a set that finds it busy is
// deferred to the next block (the source's ApplyDeferredTargetChanges), never
// dropped. The slot's own change event and update fire after the source's
// lock is released, so a handler that takes the plug-in's processing lock
// keeps the lock order (processing lock, then source lock).

#include <atomic>
#include <cstdint>

#include "core/YCriticalSection.h"
#include "params/YParameter.h"
#include "params/YReentryGuard.h"

class YModulationSource;

class YTargetSlotParameter : public YParameter {
 public:
  static constexpr int32_t KindValue = 0;
  static constexpr int32_t KindMaxValue = 1;
  static constexpr int32_t KindRange = 2;

  YTargetSlotParameter() noexcept = default;
  ~YTargetSlotParameter() override;

  // Binds the slot to its source, slot number (0-based) and kind, and names
  // it "Parameter {n + 1} " followed by the kind's name.
  void Construct(YModulationSource* source, int32_t slot, int32_t kind);

  // The parameter the slot stands for now, or null.
  YParameter* GetAttached() const;
  YLockable* GetLock() const { return Lock; }
  YModulationSource* GetSource() const { return Source; }
  int32_t GetSlot() const { return Slot; }
  int32_t GetKind() const { return Kind; }

  // Audio thread, under the source's lock: applies a deferred set, if any.
  void ApplyDeferredChange();
  bool HasDeferredChange() const { return DeferredPending.load(std::memory_order_acquire); }

  // ---- forwarded value operations ----
  // The change notification: forwarded, then the slot's own change event.
  void SetProcessingNormalized(double x) override;
  // Forwarded; a change posts the slot's own update and answers true.
  bool SetNormalized(double x) override;
  // SetNormalized, then NotifyChanged on a change, in one call.
  bool SetNormalizedAndNotify(double x) override;
  // Forwarded; inside a no-wait scope with the lock busy, the position last
  // read or set through the slot.
  double GetNormalized() const override;
  double GetProcessingNormalized() const override;
  double GetDefaultNormalized() const override;
  void CommitProcessingValue() override;
  void RememberValue() override;
  void Clamp() override;
  void Randomize() override;
  int32_t GetStepCount() const override { return 0; }

  // ---- forwarded text operations ----
  YString GetValueText() const override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;
  YString GetCustomName(bool flag) const override;

 private:
  // What a forwarded call met: an attached parameter, none, a busy lock, or
  // a value operation of this slot forwarding on this thread already.
  enum class Forwarded { Done, Nothing, Busy, Nested };
  // Whether this thread is inside the slot's change notification
  // (SetProcessingNormalized's event): value operations do nothing there.
  // Inline: every value operation asks first, and the count is almost
  // always zero.
  bool IsNotifyingHere() const { return Notifying.load(std::memory_order_acquire) > 0 && ValueGuard.IsEnteredHere(); }
  // Runs op on the attached parameter under the source's lock. Inline in
  // every operation: the block path's sets and reads forward every block.
  template <class Op>
  [[gnu::always_inline]] inline Forwarded ForwardValue(Op&& op) const;
  template <class Op>
  YString ForwardText(Op&& op) const;
  void Defer(double x);
  // SetNormalized's body, for both of its forms.
  [[gnu::always_inline]] inline bool WriteNormalized(double x);

  // Entered by SetProcessingNormalized for its whole run (its change event
  // included); Notifying counts the threads in that event.
  YReentryGuard ValueGuard;
  std::atomic<int32_t> Notifying{0};
  // Under the source's lock: a value operation is forwarding.
  mutable bool Forwarding = false;
  YReentryGuard TextGuard;
  // The source's lock, as its own class: the value operations take and
  // release it inline, without the calls through the lock interface.
  YCriticalSection* Lock = nullptr;
  YModulationSource* Source = nullptr;
  int32_t Slot = 0;
  int32_t Kind = KindValue;
  std::atomic<bool> DeferredPending{false};
  std::atomic<double> DeferredValue{0.0};
  // The attached parameter's position as last read or set through the slot.
  mutable std::atomic<double> LastNormalized{0.0};
};
