#pragma once
// YLinkOwner: what parameter links and modulation sources need of the plug-in
// whose parameters they drive: the host parameter list (a link's target index
// counts into it), the resolution of a stored target name, the processing
// lock, and the plug-in's multiparameters, whose values link expressions read
// as mp1, mp2, ... The plug-in base implements it; the links live below the
// plug-in core and see it only through this interface.
//
// MIDI controller links and note controllers (library/midi) drive target
// parameters through it as well: the controller path of the plug-in, which
// ramps a change while audio runs, the publication of a change to the host and
// the undo history, the plug-in's own MIDI queue (a trigger link's release
// message) and the main-controller assignments.
//
// It also keeps the sources that publish target slots, so that a slot change
// that found its source's lock busy on the audio thread is applied at the
// next block (ApplyDeferredTargetChanges), and the process-wide switch that
// makes every source create its target slots.

#include <atomic>
#include <cstdint>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YString.h"

class YLockable;
class YModulationSource;
class YParameter;

class YLinkOwner {
 public:
  YLinkOwner() = default;
  YLinkOwner(const YLinkOwner&) = delete;
  YLinkOwner& operator=(const YLinkOwner&) = delete;

  // ---- target parameters ----
  virtual int32_t GetLinkTargetCount() const = 0;
  // The parameter at a target index, or null outside the list.
  virtual YParameter* GetLinkTarget(int32_t index) const = 0;
  // The target index of a stored name, names of older versions included;
  // -1 when nothing fits.
  virtual int32_t ResolveLinkTargetName(const YString& name) = 0;
  // The current name of the target at index (empty when unknown): a name
  // found under an older or a similar name is replaced by it.
  virtual YString GetLinkTargetName(int32_t index) const {
    static_cast<void>(index);
    return YString();
  }
  // The plug-in's processing lock (null when it has none).
  virtual YLockable* GetLinkProcessingLock() = 0;

  // ---- multiparameters (none until the plug-in creates them) ----
  virtual int32_t GetMultiParameterCount() const { return 0; }
  // The current value of a multiparameter's "Value"; 0 outside the list.
  virtual double GetMultiParameterValue(int32_t index) const {
    static_cast<void>(index);
    return 0.0;
  }
  // Adds a multiparameter (source index) to, or removes it from, the
  // dependents list of multiparameter `index`.
  virtual void UpdateMultiParameterDependents(int32_t index, int32_t source, bool add) {
    static_cast<void>(index);
    static_cast<void>(source);
    static_cast<void>(add);
  }

  // ---- MIDI controllers (an owner without a host keeps the defaults) ----
  // Sets the target at index from a MIDI controller: ramped while audio runs,
  // else at once. The caller sets the target's value itself afterwards.
  virtual void SetParameterFromController(int32_t index, double value) {
    static_cast<void>(index);
    static_cast<void>(value);
  }
  // Publishes a change of the target at index: the host's automation and the
  // undo history.
  virtual void ParameterEdited(int32_t index, double value) {
    static_cast<void>(index);
    static_cast<void>(value);
  }
  // Queues a 4-byte MIDI message for the owner's own MIDI processing at a
  // sample offset from the current processing position.
  virtual void ScheduleMIDIEvent(int32_t position, const uint8_t* message) {
    static_cast<void>(position);
    static_cast<void>(message);
  }
  // The replacement log of parameter names mapped while loading: emptied
  // before a preset of links is read, reported after it.
  virtual void ClearReplacementLog() {}
  virtual void ShowReplacementLog() {}
  // The source number that main-controller assignment 1..16 stands for;
  // the initial assignments unless the owner keeps its own.
  virtual int32_t GetMainController(int32_t assignment) const { return GetInitialMainController(assignment); }
  static constexpr int32_t MainControllerCount = 16;
  // A source number that no MIDI message delivers.
  static constexpr int32_t UnassignedController = 135;
  // 1, 2 and 11 (modulation wheel, breath, expression) for assignments 1 to
  // 3, UnassignedController for the others and outside 1..16.
  static int32_t GetInitialMainController(int32_t assignment);

  // ---- sources with target slots ----
  // Set-up side: a source registers while it has target slots.
  void RegisterSource(YModulationSource* source);
  void UnregisterSource(YModulationSource* source);
  int32_t GetRegisteredSourceCount() const { return Sources.GetCount(); }
  // Per block (audio thread): applies the slot changes that were deferred
  // because a source's lock was busy. Only tries every lock; what it cannot
  // reach now stays deferred. Allocates nothing. Without a deferred change
  // since the last pass it touches no lock and no source.
  void ApplyDeferredTargetChanges();
  // Whether a deferred change waits for that pass: a block path checks it
  // before it opens the pass's no-wait scope.
  bool HasDeferredTargetChanges() const { return DeferredTargetChanges.load(std::memory_order_relaxed); }
  // A source deferred a slot change (its own flag is set first).
  void NoteDeferredTargetChange() { DeferredTargetChanges.store(true, std::memory_order_release); }

  // ---- target slots' update ----
  // Whether a link of any source of the outermost owner targets the
  // parameter (an owner without a list answers false).
  virtual bool IsTargetOfAnyLink(const YParameter& parameter) const {
    static_cast<void>(parameter);
    return false;
  }

  // ---- process-wide ----
  // When set, every source creates its target slots (CreateTargets).
  static bool GetAllRangesEnabled() { return AllRangesEnabled.load(std::memory_order_acquire); }
  static void SetAllRangesEnabled(bool on) { AllRangesEnabled.store(on, std::memory_order_release); }

 protected:
  ~YLinkOwner() = default;

 private:
  YCriticalSection SourcesLock;
  YArray<YModulationSource*, 4> Sources;
  std::atomic<bool> DeferredTargetChanges{false};
  static inline std::atomic<bool> AllRangesEnabled{false};
};
