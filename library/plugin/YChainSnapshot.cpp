// Processing snapshots of the modular chain: typed header and records
// constructed in the caller's block, checked for size and alignment first.

#include "plugin/YChainSnapshot.h"

#include <cstdint>
#include <new>

#include "core/YCriticalSection.h"
#include "plugin/YModuleSlot.h"

namespace {

constexpr int32_t ResultNotPossible = 3;

// Rounds up to the records' alignment.
constexpr int64_t AlignRecord(int64_t size) {
  constexpr int64_t a = int64_t(alignof(YModuleSnapshotRecord));
  return (size + a - 1) / a * a;
}

}  // namespace

void ReleaseChainSnapshot(void* block) {
  if (block == nullptr) return;
  auto* header = static_cast<YChainSnapshotHeader*>(block);
  auto* offsets = reinterpret_cast<unsigned char*>(header->Offsets);
  for (int32_t i = 0; offsets != nullptr && i < header->ProcessorCount; ++i) {
    if (header->Offsets[i] < 0) continue;
    std::launder(reinterpret_cast<YModuleSnapshotRecord*>(offsets + header->Offsets[i]))->~YModuleSnapshotRecord();
  }
  header->~YChainSnapshotHeader();
}

int32_t YAudioPluginModular::GetProcessingSnapshot(void* block, int32_t blockSize) {
  const int32_t count = Chain.Processors.GetCount();
  const int64_t offsetsSize = AlignRecord(4 * int64_t(count));
  const int64_t size = ChainSnapshotHeaderSize + offsetsSize + int64_t(count) * ModuleSnapshotRecordSize;
  if (size > INT32_MAX) return 0;
  if (block == nullptr) return int32_t(size);
  if (blockSize < size || reinterpret_cast<uintptr_t>(block) % ChainSnapshotAlignment != 0) return 0;

  auto* bytes = static_cast<unsigned char*>(block);
  auto* header = new (bytes) YChainSnapshotHeader();
  header->Plugin = this;
  header->Version = ChainVersion.load();
  header->ProcessorCount = count;
  if (count > 0) {
    auto* offsets = reinterpret_cast<int32_t*>(bytes + ChainSnapshotHeaderSize);
    for (int32_t i = 0; i < count; ++i) new (offsets + i) int32_t(-1);
    header->Offsets = std::launder(offsets);
  }

  auto* start = bytes + ChainSnapshotHeaderSize;
  int64_t offset = offsetsSize;
  for (int32_t i = 0; i < count; ++i) {
    auto* slot = static_cast<YModuleSlot*>(Chain.Processors[i]->Slot);
    YAudioPlugin& module = slot->GetPlugin();
    YCriticalSection& setup = module.GetSetupLock();
    if (!setup.Lock(false, 0, false)) {
      --header->Version;  // stale from the start
      break;
    }
    YCriticalSection& processing = module.GetProcessingLock();
    processing.Enter();
    header->Offsets[i] = int32_t(offset);
    auto* record = new (start + offset) YModuleSnapshotRecord();
    record->Module = &module;
    processing.Leave();
    setup.Unlock(0);
    offset += ModuleSnapshotRecordSize;
  }
  return int32_t(size);
}

int32_t YAudioPluginModular::ProcessSnapshot(int32_t value, void* snapshot, float* const* inputs,
                                             float* const* outputs, int32_t n, bool privateBuffers) {
  static_cast<void>(value);
  static_cast<void>(inputs);
  static_cast<void>(outputs);
  static_cast<void>(n);
  static_cast<void>(privateBuffers);
  if (snapshot == nullptr) return ResultNotPossible;
  const auto* header = static_cast<const YChainSnapshotHeader*>(snapshot);
  if (header->Plugin != this || header->Version != ChainVersion.load()) return ResultNotPossible;
  // The modules have no snapshot processing of their own: a current
  // snapshot cannot be processed either.
  return ResultNotPossible;
}
