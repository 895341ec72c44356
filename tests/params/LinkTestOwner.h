#pragma once
// A small owner for parameter links and modulation sources: a list of target
// parameters with names, a processing lock and multiparameter values, and a
// record of the dependents-list calls.
//
//   LinkTestOwner owner;                     // targets "Gain" (dB), "Mix" (0..1), "Depth" (0..1)
//   YParameterLink link(&owner);
//   link.SetTargetName(YString("Mix"));
//   link.ResolveTarget();                    // index 1

#include <string>
#include <tuple>
#include <vector>

#include "ValueTestText.h"
#include "core/YCriticalSection.h"
#include "params/YLinkArray.h"
#include "params/YLinkOwner.h"
#include "params/YTypedParameters.h"

class LinkTestOwner : public YLinkOwner {
 public:
  LinkTestOwner() {
    Gain.Init(nullptr, YString("Gain"), YString(), YString());
    Mix.Init(nullptr, YString("Mix"), YString(), YString());
    Depth.Init(nullptr, YString("Depth"), YString(), YString());
    Targets = {&Gain, &Mix, &Depth};
  }
  ~LinkTestOwner() = default;

  int32_t GetLinkTargetCount() const override { return int32_t(Targets.size()); }
  YParameter* GetLinkTarget(int32_t index) const override {
    return index >= 0 && index < GetLinkTargetCount() ? Targets[size_t(index)] : nullptr;
  }
  int32_t ResolveLinkTargetName(const YString& name) override {
    ++Resolutions;
    for (size_t i = 0; i < Targets.size(); ++i) {
      if (Utf8(Targets[i]->GetDisplayName(false)) == Utf8(name)) return int32_t(i);
    }
    return -1;
  }
  YLockable* GetLinkProcessingLock() override { return &Processing; }
  int32_t GetMultiParameterCount() const override { return int32_t(MultiValues.size()); }
  double GetMultiParameterValue(int32_t index) const override {
    return index >= 0 && index < GetMultiParameterCount() ? MultiValues[size_t(index)] : 0.0;
  }
  void UpdateMultiParameterDependents(int32_t index, int32_t source, bool add) override {
    DependentCalls.emplace_back(index, source, add);
  }
  void ClearReplacementLog() override { LogEvents += "clear;"; }
  void ShowReplacementLog() override { LogEvents += "show;"; }

  double GainDb = 0.0;
  double MixNumber = 0.0;
  double DepthNumber = 0.0;
  YGainParameter Gain{YValueStore::Bind(GainDb)};
  YDoubleParameter Mix{YValueStore::Bind(MixNumber), 0.0, 1.0};
  YDoubleParameter Depth{YValueStore::Bind(DepthNumber), 0.0, 1.0};
  std::vector<YParameter*> Targets;
  std::vector<double> MultiValues;
  std::vector<std::tuple<int32_t, int32_t, bool>> DependentCalls;
  int32_t Resolutions = 0;
  std::string LogEvents;
  YCriticalSection Processing;
};

// Appends a link of the owner to links, aimed at the named target (none for
// an empty name).
inline YParameterLink& AddLink(YLinkArray& links, LinkTestOwner& owner, const char* target = "") {
  YParameterLink& link = *links[links.Add(new YParameterLink(&owner))];
  if (*target != 0) {
    link.SetTargetName(YString::FromCString(target));
    link.ResolveTarget();
  }
  return link;
}
