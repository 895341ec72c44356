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
#include "presets/YPresetable.h"

class YLinkOwner;
class YPresetWindow;
class YSettingsArchive;
class YXmlNode;

// An object of the editor side that a source carries; deleted with it.
class YModulationSourceDisplay {
 public:
  virtual ~YModulationSourceDisplay() = default;
};

class YModulationSource : public YPresetable, public YEventReceiver {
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

  // ---- link lists and presets ----
  // How each link of a list is stored: modulators (and parameter-list
  // presets) add "ValueBackup" to the link element; the parameter-lock list
  // stores the plain element. Multiparameters store bank values instead.
  enum class LinkLayout { Modulator, Plain };
  static constexpr char LinkElement[] = "Parameter";
  static constexpr char LoadPresetOperation[] = "LoadPreset";
  void SetLinkLayout(LinkLayout layout) { Layout = layout; }
  LinkLayout GetLinkLayout() const { return Layout; }
  // A new link of this source's family.
  virtual std::unique_ptr<YParameterLink> CreateLink();
  // The store of one link of this family.
  virtual void SerializeLink(const YSettingsArchive& archive, YParameterLink& link);
  // Writing: one "Parameter" element per link, without a lock. Reading
  // replaces every link under the source's lock (links are never merged),
  // attaches them and runs OnLinksLoaded.
  virtual void SerializeLinks(const YSettingsArchive& archive);
  // Stores the links into a preset of their own, after the name question
  // (skipped when quiet); false, the node untouched, when it is cancelled.
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  // Replaces the links by a preset's, under the plug-in's processing lock.
  // The list is read apart and swapped in only when complete: a preset that
  // fails to read answers false and leaves the links as they were.
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;
  // Whether at least one link is enabled.
  bool HasEnabledLink() const;
  // The same, for block paths that would take this source's lock only to
  // find nothing to drive. Peek takes no lock: what the last Note found, as
  // long as no link list or link switch changed since (YLinkEdits), Unknown
  // otherwise. Note runs under this source's lock and answers HasEnabledLink.
  enum class EnabledLinks { None, Some, Unknown };
  // Inline: every value application asks.
  EnabledLinks PeekEnabledLinks() const {
    const uint64_t note = EnabledLinksNote.load(std::memory_order_acquire);
    if ((note >> 1) != YLinkEdits::GetCount()) return EnabledLinks::Unknown;
    return (note & 1) != 0 ? EnabledLinks::Some : EnabledLinks::None;
  }
  bool NoteEnabledLinks();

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

  // A slot deferred a set because this source's lock was busy; the owner's
  // next pass (ApplyDeferredTargetChanges) visits the source.
  void MarkDeferredTargetChange();
  // Audio thread, per block: applies the deferred slot sets when the lock is
  // free now; otherwise they wait for the next block.
  void ApplyDeferredTargetChanges();

  // Fired when the source's settings change.
  YPlainEvent ChangeEvent;

 protected:
  // After a list was read and attached (outside the source's lock).
  virtual void OnLinksLoaded() {}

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
  // What NoteEnabledLinks found: the edit count it read before looking,
  // shifted up one bit, and 1 when a link was enabled; 0 never noted.
  std::atomic<uint64_t> EnabledLinksNote{0};
  LinkLayout Layout = LinkLayout::Modulator;
};
