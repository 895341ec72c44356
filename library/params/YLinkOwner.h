#pragma once
// YLinkOwner: what parameter links and modulation sources need of the plug-in
// whose parameters they drive: the host parameter list (a link's target index
// counts into it), the resolution of a stored target name, the processing
// lock, and the plug-in's multiparameters, whose values link expressions read
// as mp1, mp2, ... The plug-in base implements it; the links live below the
// plug-in core and see it only through this interface.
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

  // ---- sources with target slots ----
  // Set-up side: a source registers while it has target slots.
  void RegisterSource(YModulationSource* source);
  void UnregisterSource(YModulationSource* source);
  int32_t GetRegisteredSourceCount() const { return Sources.GetCount(); }
  // Per block (audio thread): applies the slot changes that were deferred
  // because a source's lock was busy. Only tries every lock; what it cannot
  // reach now stays deferred. Allocates nothing.
  void ApplyDeferredTargetChanges();

  // ---- process-wide ----
  // When set, every source creates its target slots (CreateTargets).
  static bool GetAllRangesEnabled() { return AllRangesEnabled.load(std::memory_order_acquire); }
  static void SetAllRangesEnabled(bool on) { AllRangesEnabled.store(on, std::memory_order_release); }

 protected:
  ~YLinkOwner() = default;

 private:
  YCriticalSection SourcesLock;
  YArray<YModulationSource*, 4> Sources;
  static inline std::atomic<bool> AllRangesEnabled{false};
};
