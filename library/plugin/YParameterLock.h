#pragma once
// YParameterLock: the plug-in's parameter lock, a modulation source whose
// links name the parameters that keep their values while settings load. A
// plug-in has one only when its options ask for it (YPluginOptions::
// CreateParameterLock); it is stored under "ParamLock" with its switch
// "Enabled" and its links in the plain layout.
//
// Every settings load into the plug-in is bracketed by BeginSettingsOperation
// and EndSettingsOperation (YAudioPlugin::StoreLock). The outermost begin
// records, while the lock is on, the current normalised value of every
// locked parameter in its link's "Value"; the matching end sets the enabled
// links' parameters back to it. Nested loads (a module loaded inside its
// modular plug-in's load) only count the depth. A link without a valid
// target records and restores nothing, so its "Value" stays as stored.
//
// In the hold mode (Mode 1) the links' "Value" is the value to hold: the
// begin records nothing and the end sets every enabled link's parameter to
// its "Value".
//
// Threads: begin and end run on the loading thread under the plug-in's
// set-up and processing locks; the link list is walked under the source's
// lock, the lock the link editor takes.
//
// A settings document that carries the lock replaces its links during the
// load; the values recorded at the begin are kept by target as well, so the
// end restores them and not the "Value" the document brought.

#include <cstdint>
#include <utility>
#include <vector>

#include "params/YModulationSource.h"

class YSettingsArchive;

class YParameterLock : public YModulationSource {
 public:
  static constexpr char EnabledKey[] = "Enabled";
  static constexpr int32_t HoldMode = 1;

  // An empty, disabled lock.
  explicit YParameterLock(YLinkOwner* owner);

  // Deletes every link and switches the lock off; the mode stays.
  void Reset() override;
  // "Enabled" (written only when on, off when missing), then the links as
  // "Parameter" elements; loading replaces the links.
  void Store(const YSettingsArchive& archive);
  // Every link looks its target up again by name under the source's lock (a
  // link without a name is disabled).
  void ResolveTargets();

  void BeginSettingsOperation();
  void EndSettingsOperation();

  // The lock is switched on ("Enabled").
  bool Active = false;
  // Nesting depth of the loads in progress.
  int32_t LoadDepth = 0;
  // Active as it was when the outermost load began.
  bool ActiveAtLoad = false;
  // 0: values recorded at each load; HoldMode: the links' values are held.
  int32_t Mode = 0;

 private:
  // The link's target parameter when its index is inside the owner's list.
  YParameter* GetValidTarget(const YParameterLink& link) const;
  // The value to restore for a link: the one recorded for its target, else
  // its "Value".
  double GetRestoreValue(const YParameterLink& link) const;

  // {target index, recorded value} of the outermost load in progress.
  std::vector<std::pair<int32_t, double>> Recorded;
};
