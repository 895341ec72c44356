#include "params/YModulationSource.h"

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "params/YLinkOwner.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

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

void YModulationSource::MarkDeferredTargetChange() {
  // The flag first: the owner's pass that the note starts finds it.
  DeferredChanges.store(true, std::memory_order_release);
  if (Owner != nullptr) Owner->NoteDeferredTargetChange();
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

// ---- link lists and presets ----

std::unique_ptr<YParameterLink> YModulationSource::CreateLink() { return std::make_unique<YParameterLink>(Owner); }

void YModulationSource::SerializeLink(const YSettingsArchive& archive, YParameterLink& link) {
  if (Layout == LinkLayout::Plain) {
    link.Serialize(archive);
  } else {
    link.SerializeWithBackup(archive);
  }
}

void YModulationSource::SerializeLinks(const YSettingsArchive& archive) {
  const YString element(LinkElement);
  if (archive.IsStoring()) {
    Links.Serialize(archive, element, false, *this);
    return;
  }
  {
    YLocker lock(&Lock);
    Links.Serialize(archive, element, true, *this);
    AttachLinks();
  }
  OnLinksLoaded();
}

bool YModulationSource::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                                   const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  const YSettingsArchive archive(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, preset);
  Links.Serialize(archive, YString(LinkElement), false, *this);
  return true;
}

bool YModulationSource::LoadPreset(YXmlNode& preset, YPresetWindow*) {
  bool loaded = false;
  {
    YOptionalLocker processing(Owner != nullptr ? Owner->GetLinkProcessingLock() : nullptr);
    if (Owner != nullptr) Owner->ClearReplacementLog();
    loaded = YGuard(LoadPresetOperation, false, [&] {
      // Read apart: a preset that fails half-way must not leave half a list.
      YLinkArray fresh;
      fresh.Serialize(YSettingsArchive(YSettingsArchive::CurrentNaming, preset), YString(LinkElement), false, *this);
      {
        YLocker lock(&Lock);
        Links.Swap(fresh);
      }
      AttachLinks();
      OnLinksLoaded();
      return true;
    });
  }
  if (Owner != nullptr) Owner->ShowReplacementLog();
  return loaded;
}

bool YModulationSource::HasEnabledLink() const {
  for (const YParameterLink* link : Links) {
    if (link != nullptr && link->ParameterEnabled) return true;
  }
  return false;
}

bool YModulationSource::NoteEnabledLinks() {
  // The count first: an edit after it moves the count past the note.
  const uint64_t count = YLinkEdits::GetCount();
  const bool some = HasEnabledLink();
  EnabledLinksNote.store((count << 1) | (some ? 1 : 0), std::memory_order_release);
  return some;
}
