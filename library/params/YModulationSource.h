#pragma once
// YModulationSource: the base of every object that drives parameters of its
// plug-in through parameter links (multiparameters, modulators, MIDI
// controller link sets). It owns the ordered link list, the lock it shares
// with its links (their "Value" parameters show text under it), a change
// event, and optionally eight target slots of three parameters each, which
// expose the ranges of the first eight links to the host ("Parameter 1
// Value" ... "Parameter 8 Range"). Slots 5 to 8 sort behind the others in the
// host list (ordering key 120000) and cannot be modulated.
//
// Lock order: the plug-in's processing lock, then this lock, then a link's
// expression lock. The lock serialises link-list changes (loading, Reset,
// target-slot creation) with value application and with writes of the
// links' range parameters.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YCriticalSection.h"
#include "core/YEventKinds.h"
#include "params/YLinkArray.h"
#include "params/YTargetSlotParameter.h"

class YLinkOwner;

// An object of the editor side that a source carries; deleted with it.
class YModulationSourceDisplay {
 public:
  virtual ~YModulationSourceDisplay() = default;
};

class YModulationSource : public YEventReceiver {
 public:
  static constexpr int32_t TargetSlotCount = 8;
  static constexpr int32_t TargetSlotKinds = 3;
  static constexpr int32_t TargetParameterCount = TargetSlotCount * TargetSlotKinds;
  // Slots from this one (0-based) on sort behind the others and cannot be
  // modulated.
  static constexpr int32_t FirstLateSlot = 4;
  static constexpr int32_t LateSlotOrderKey = 120000;

  explicit YModulationSource(YLinkOwner* owner);
  YModulationSource(const YModulationSource&) = delete;
  YModulationSource& operator=(const YModulationSource&) = delete;
  // Deletes the display object, the target slots (last first), the change
  // event's handlers and the links, then disconnects every event.
  ~YModulationSource() override;

  // Makes the target slots follow the ranges switch of this source or the
  // process-wide one; true when slots were created or deleted.
  virtual bool CreateTargets();
  // Brings the target slots in line with the top-level plug-in: with the
  // ranges switch on and slots present, the switch stays on only while a
  // link of the outermost plug-in targets one of the 24 slot parameters.
  // The slots themselves stay until the next CreateTargets.
  virtual void UpdateTargets();
  // Deletes every link.
  virtual void Reset();
  // Gives every link this source's owner and lock.
  virtual void AttachLinks();

  YLinkOwner* GetOwner() const { return Owner; }
  YLinkArray& GetLinks() { return Links; }
  const YLinkArray& GetLinks() const { return Links; }
  YCriticalSection& GetLock() { return Lock; }
  bool HasTargets() const { return Targets != nullptr; }
  // Slot 0..7, kind 0..2; null without slots.
  YTargetSlotParameter* GetTargetSlot(int32_t slot, int32_t kind) const;

  bool GetRangesEnabled() const { return RangesEnabled; }
  void SetRangesEnabled(bool on) { RangesEnabled = on; }

  void SetDisplay(std::unique_ptr<YModulationSourceDisplay> display) { Display = std::move(display); }
  YModulationSourceDisplay* GetDisplay() const { return Display.get(); }

  // A slot deferred a set because this source's lock was busy.
  void MarkDeferredTargetChange() { DeferredChanges.store(true, std::memory_order_release); }
  // Audio thread, per block: applies the deferred slot sets when the lock is
  // free now; otherwise they wait for the next block.
  void ApplyDeferredTargetChanges();

  // Fired when the source's settings change.
  YPlainEvent ChangeEvent;

 private:
  // The 24 slot parameters, deleted last first.
  struct TargetBlock {
    TargetBlock() = default;
    TargetBlock(const TargetBlock&) = delete;
    TargetBlock& operator=(const TargetBlock&) = delete;
    ~TargetBlock() {
      for (int32_t i = TargetParameterCount - 1; i >= 0; --i) Parameters[i].reset();
    }
    std::unique_ptr<YTargetSlotParameter> Parameters[TargetParameterCount];
  };
  void ConstructTargetSlots();
  void DeleteTargetSlots();

  YLinkOwner* Owner;
  YLinkArray Links;
  std::unique_ptr<TargetBlock> Targets;
  bool RangesEnabled = false;
  YCriticalSection Lock;
  std::unique_ptr<YModulationSourceDisplay> Display;
  std::atomic<bool> DeferredChanges{false};
};
