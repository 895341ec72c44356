#include "params/YLinkOwner.h"

#include "core/YLocker.h"
#include "params/YModulationSource.h"

int32_t YLinkOwner::GetInitialMainController(int32_t assignment) {
  static constexpr int32_t First[] = {1, 2, 11};
  return assignment >= 1 && assignment <= 3 ? First[assignment - 1] : UnassignedController;
}

void YLinkOwner::RegisterSource(YModulationSource* source) {
  YLocker lock(&SourcesLock);
  for (YModulationSource* present : Sources) {
    if (present == source) return;
  }
  Sources.Add(source);
}

void YLinkOwner::UnregisterSource(YModulationSource* source) {
  YLocker lock(&SourcesLock);
  for (int32_t i = 0; i < Sources.GetCount(); ++i) {
    if (Sources[i] == source) {
      Sources.RemoveAt(i);
      return;
    }
  }
}

void YLinkOwner::ApplyDeferredTargetChanges() {
  if (!DeferredTargetChanges.load(std::memory_order_relaxed) ||
      !DeferredTargetChanges.exchange(false, std::memory_order_acq_rel))
    return;
  YTryLocker lock(SourcesLock);
  if (!lock.IsHeld()) {
    NoteDeferredTargetChange();
    return;
  }
  for (YModulationSource* source : Sources) source->ApplyDeferredTargetChanges();
}
