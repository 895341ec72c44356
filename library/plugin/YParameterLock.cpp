#include "plugin/YParameterLock.h"

#include <algorithm>

#include "core/YLocker.h"
#include "params/YLinkOwner.h"
#include "params/YParameterLink.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"

YParameterLock::YParameterLock(YLinkOwner* owner) : YModulationSource(owner) {
  SetLinkLayout(LinkLayout::Plain);
  // Whatever the base set up, a new lock locks nothing.
  YModulationSource::Reset();
}

void YParameterLock::Reset() {
  YModulationSource::Reset();
  Active = false;
}

void YParameterLock::Store(const YSettingsArchive& archive) {
  YSettingsValues::StoreFlag(archive, YHashedName::FromAscii(EnabledKey), Active);
  SerializeLinks(archive);
}

void YParameterLock::ResolveTargets() {
  YLocker lock(&GetLock());
  for (YParameterLink* link : GetLinks()) {
    if (link != nullptr) link->ResolveTarget();
  }
}

YParameter* YParameterLock::GetValidTarget(const YParameterLink& link) const {
  const YLinkOwner* owner = GetOwner();
  const int32_t index = link.GetTargetIndex();
  if (owner == nullptr || index < 0 || index >= owner->GetLinkTargetCount()) return nullptr;
  return owner->GetLinkTarget(index);
}

void YParameterLock::BeginSettingsOperation() {
  // Only the outermost load reads the switch: a nested load inside a load
  // that turns the lock on or off must not change what the outermost end
  // does, nor leave the depth counted.
  if (LoadDepth++ > 0) return;
  ActiveAtLoad = Active;
  if (!ActiveAtLoad) return;
  Recorded.clear();
  if (Mode == HoldMode) return;
  YLocker lock(&GetLock());
  for (YParameterLink* link : GetLinks()) {
    if (link == nullptr) continue;
    const YParameter* target = GetValidTarget(*link);
    if (target == nullptr) continue;
    const double value = std::max(std::min(target->GetNormalized(), 1.0), 0.0);
    if (link->Value.GetNormalized() != value) link->Value.SetNormalized(value);
    Recorded.emplace_back(link->GetTargetIndex(), value);
  }
}

void YParameterLock::EndSettingsOperation() {
  if (LoadDepth == 0) return;
  if (--LoadDepth > 0 || !ActiveAtLoad) return;
  YLocker lock(&GetLock());
  for (YParameterLink* link : GetLinks()) {
    if (link == nullptr || !link->ParameterEnabled) continue;
    YParameter* target = GetValidTarget(*link);
    if (target == nullptr) continue;
    if (target->SetNormalized(GetRestoreValue(*link))) {
      target->SetProcessingNormalized(target->GetNormalized());
      target->NotifyChanged();
    }
  }
  Recorded.clear();
}

double YParameterLock::GetRestoreValue(const YParameterLink& link) const {
  for (const auto& [index, value] : Recorded) {
    if (index == link.GetTargetIndex()) return value;
  }
  return link.Value.GetNormalized();
}
