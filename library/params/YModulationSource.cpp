#include "params/YModulationSource.h"

#include "core/YLocker.h"
#include "params/YLinkOwner.h"

YModulationSource::YModulationSource(YLinkOwner* owner) : Owner(owner) { YModulationSource::CreateTargets(); }

YModulationSource::~YModulationSource() {
  Display.reset();
  DeleteTargetSlots();
  Links.Clear();
  DisconnectAll();
}

YTargetSlotParameter* YModulationSource::GetTargetSlot(int32_t slot, int32_t kind) const {
  if (Targets == nullptr || slot < 0 || slot >= TargetSlotCount || kind < 0 || kind >= TargetSlotKinds) return nullptr;
  return Targets->Parameters[slot * TargetSlotKinds + kind].get();
}

void YModulationSource::ConstructTargetSlots() {
  auto block = std::make_unique<TargetBlock>();
  for (int32_t slot = 0; slot < TargetSlotCount; ++slot) {
    for (int32_t kind = 0; kind < TargetSlotKinds; ++kind) {
      auto parameter = std::make_unique<YTargetSlotParameter>();
      parameter->Construct(this, slot, kind);
      if (slot >= FirstLateSlot) {
        parameter->SetHostOrder(LateSlotOrderKey);
        parameter->SetFlagsC(uint8_t(parameter->GetFlagsC() & ~YParameter::FlagModulatable));
      }
      block->Parameters[slot * TargetSlotKinds + kind] = std::move(parameter);
    }
  }
  {
    YLocker lock(&Lock);
    Targets = std::move(block);
  }
  if (Owner != nullptr) Owner->RegisterSource(this);
}

void YModulationSource::DeleteTargetSlots() {
  if (Targets == nullptr) return;
  // The owner stops reaching the slots before they go.
  if (Owner != nullptr) Owner->UnregisterSource(this);
  std::unique_ptr<TargetBlock> block;
  {
    YLocker lock(&Lock);
    block = std::move(Targets);
  }
}

bool YModulationSource::CreateTargets() {
  if (RangesEnabled || YLinkOwner::GetAllRangesEnabled()) {
    if (Targets != nullptr) return false;
    ConstructTargetSlots();
    return true;
  }
  if (Targets == nullptr) return false;
  DeleteTargetSlots();
  return true;
}

void YModulationSource::UpdateTargets() {
  if (!RangesEnabled || Targets == nullptr) return;
  RangesEnabled = false;
  if (Owner == nullptr) return;
  for (const auto& parameter : Targets->Parameters) {
    if (Owner->IsTargetOfAnyLink(*parameter)) {
      RangesEnabled = true;
      return;
    }
  }
}

void YModulationSource::Reset() {
  YLocker lock(&Lock);
  Links.Clear();
}

void YModulationSource::AttachLinks() {
  YLocker lock(&Lock);
  for (YParameterLink* link : Links) {
    if (link == nullptr) continue;
    link->SetOwner(Owner);
    link->SetSourceLock(&Lock);
  }
}

void YModulationSource::ApplyDeferredTargetChanges() {
  if (!DeferredChanges.exchange(false, std::memory_order_acq_rel)) return;
  YTryLocker lock(Lock);
  if (!lock.IsHeld() || Targets == nullptr) {
    if (!lock.IsHeld()) MarkDeferredTargetChange();
    return;
  }
  for (const auto& parameter : Targets->Parameters) parameter->ApplyDeferredChange();
}
