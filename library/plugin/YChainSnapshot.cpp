// Processing snapshots of the modular chain: typed header and records
// constructed in the caller's block, checked for size and alignment first,
// and the operations that process against them.

#include "plugin/YChainSnapshot.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/YCriticalSection.h"
#include "core/YLocker.h"
#include "plugin/YModuleSlot.h"

namespace {

// Rounds up to the records' alignment.
constexpr int64_t AlignRecord(int64_t size) {
  constexpr int64_t a = int64_t(alignof(YChainSnapshotHeader));
  return (size + a - 1) / a * a;
}

// The room a module's record takes: its own snapshot, at least a default
// record.
int64_t RecordSize(YAudioPlugin& module) {
  return AlignRecord(std::max<int64_t>(ModuleSnapshotRecordSize, module.GetProcessingSnapshot(nullptr, 0)));
}

YAudioPlugin& ModuleOf(const YChainProcessor& processor) {
  return static_cast<YModuleSlot*>(processor.Slot)->GetPlugin();
}

}  // namespace

YChainSnapshotHeader::~YChainSnapshotHeader() {
  for (int32_t i = 0; i < ProcessorCount; ++i) {
    if (YModuleSnapshotRecord* record = GetRecord(i)) record->~YModuleSnapshotRecord();
  }
}

YModuleSnapshotRecord* YChainSnapshotHeader::GetRecord(int32_t i) const {
  if (Offsets == nullptr || i < 0 || i >= ProcessorCount || Offsets[i] < 0) return nullptr;
  auto* at = reinterpret_cast<unsigned char*>(Offsets) + Offsets[i];
  return std::launder(reinterpret_cast<YModuleSnapshotRecord*>(at));
}

void ReleaseChainSnapshot(void* block) {
  if (block == nullptr) return;
  std::launder(static_cast<YChainSnapshotHeader*>(block))->~YChainSnapshotHeader();
}

int32_t YAudioPluginModular::GetProcessingSnapshot(void* block, int32_t blockSize) {
  const int32_t count = Chain.Processors.GetCount();
  const int64_t offsetsSize = AlignRecord(4 * int64_t(count));
  int64_t size = ChainSnapshotHeaderSize + offsetsSize;
  for (const YChainProcessor* processor : Chain.Processors) size += RecordSize(ModuleOf(*processor));
  if (size > INT32_MAX) return 0;
  if (block == nullptr) return int32_t(size);
  if (blockSize < size || reinterpret_cast<uintptr_t>(block) % ChainSnapshotAlignment != 0) return 0;

  auto* bytes = static_cast<unsigned char*>(block);
  auto* header = new (bytes) YChainSnapshotHeader();
  header->Module = this;
  header->Version = ChainVersion.load();
  if (count > 0) {
    auto* offsets = reinterpret_cast<int32_t*>(bytes + ChainSnapshotHeaderSize);
    for (int32_t i = 0; i < count; ++i) new (offsets + i) int32_t(-1);
    header->Offsets = std::launder(offsets);
  }
  header->ProcessorCount = count;

  auto* start = bytes + ChainSnapshotHeaderSize;
  int64_t offset = offsetsSize;
  for (int32_t i = 0; i < count; ++i) {
    YAudioPlugin& module = ModuleOf(*Chain.Processors[i]);
    YTryLocker setup(module.GetSetupLock());
    if (!setup.IsHeld()) {
      --header->Version;  // stale from the start
      break;
    }
    YLocker processing(&module.GetProcessingLock());
    // A module whose snapshot grew since the size was taken would not fit.
    const int32_t own = module.GetProcessingSnapshot(nullptr, 0);
    const int64_t recordSize = AlignRecord(std::max(ModuleSnapshotRecordSize, own));
    if (ChainSnapshotHeaderSize + offset + recordSize > size) {
      --header->Version;
      break;
    }
    unsigned char* at = start + offset;
    YModuleSnapshotRecord* record = nullptr;
    if (own >= ModuleSnapshotRecordSize && module.GetProcessingSnapshot(at, int32_t(recordSize)) > 0) {
      record = std::launder(reinterpret_cast<YModuleSnapshotRecord*>(at));
    }
    if (record == nullptr) record = new (at) YModuleSnapshotRecord();
    record->Module = &module;
    header->Offsets[i] = int32_t(offset);
    offset += recordSize;
  }
  return int32_t(size);
}

YChainSnapshotHeader* YAudioPluginModular::FindCurrentSnapshot(void* snapshot) const {
  if (snapshot == nullptr) return nullptr;
  auto* header = static_cast<YChainSnapshotHeader*>(snapshot);
  if (header->Module != this || header->Version != ChainVersion.load()) return nullptr;
  if (header->ProcessorCount != Chain.Processors.GetCount()) return nullptr;
  return header;
}

int32_t YAudioPluginModular::ProcessSnapshot(int32_t value, void* snapshot, float* const* inputs,
                                             float* const* outputs, int32_t n, bool privateBuffers) {
  YChainSnapshotHeader* header = FindCurrentSnapshot(snapshot);
  if (header == nullptr || outputs == nullptr) return SnapshotNotPossible;
  if (n <= 0) return SnapshotProcessed;
  if (n > RowBufferLength || RowBuffers.IsEmpty()) return SnapshotNotPossible;

  YRowBufferTable* rows = &RowBuffers;
  float* scratch = Scratch.Data();
  if (privateBuffers) {
    if (!header->PrivateBuffers) {
      auto buffers = std::make_unique<YSnapshotBuffers>();
      const int32_t channels = std::max(ProcessedChannelCount, 2);
      ResizeRowBuffers(buffers->Rows, GridRows, channels, BufferChannelCount, RowBufferLength);
      buffers->Scratch.Resize(RowBufferLength, false);
      header->PrivateBuffers = std::move(buffers);
    }
    rows = &header->PrivateBuffers->Rows;
    scratch = header->PrivateBuffers->Scratch.Data();
  }
  const YChainContext context = MakeContext(inputs, outputs, n, *rows, scratch);

  if (Chain.Processors.IsEmpty()) {
    PassChainThrough(context);
    return SnapshotProcessed;
  }
  if (context.InputBusCount > 0 && !Chain.PassInput.IsEmpty() && Chain.PassInput[0] != 0) PassFirstBus(context);
  for (int32_t i = 0; i < Chain.Processors.GetCount(); ++i) {
    YModuleSnapshotRecord* record = header->GetRecord(i);
    if (record == nullptr) return SnapshotNotPossible;
    if (Chain.Processors[i]->ProcessSnapshot(value, *record, context, privateBuffers) == SnapshotNotPossible) {
      return SnapshotNotPossible;
    }
  }
  SumChainOutputs(Chain, context);
  return SnapshotProcessed;
}

int32_t YAudioPluginModular::ProcessNestedSnapshot(int32_t value, YModuleSnapshotRecord& record, float* const* inputs,
                                                   float* const* outputs, int32_t n, bool privateBuffers) {
  if (dynamic_cast<YChainSnapshotHeader*>(&record) == nullptr) {
    return YAudioPluginWithModules::ProcessNestedSnapshot(value, record, inputs, outputs, n, privateBuffers);
  }
  Transport = GetSnapshotTransport();
  return ProcessSnapshot(value, &record, inputs, outputs, n, privateBuffers);
}

void YAudioPluginModular::ForwardSnapshotNotice(int32_t value) {
  for (const YChainProcessor* processor : Chain.Processors) ModuleOf(*processor).ForwardSnapshotNotice(value);
}

bool YAudioPluginModular::SnapshotNoteOn(const YMIDINoteEvent& event, void* snapshot) {
  YChainSnapshotHeader* header = FindCurrentSnapshot(snapshot);
  if (header == nullptr) return false;
  for (int32_t i = 0; i < Chain.Processors.GetCount(); ++i) {
    YAudioPlugin& module = ModuleOf(*Chain.Processors[i]);
    YTryLocker setup(module.GetSetupLock());
    if (!setup.IsHeld()) return false;
    YLocker processing(&module.GetProcessingLock());
    YModuleSnapshotRecord* record = header->GetRecord(i);
    if (record == nullptr) continue;
    record->TakesPart = AcceptsMIDIEvent(i, event) ? 1 : 0;
    if (record->TakesPart != 0 && !module.SnapshotNoteOn(event, record)) record->TakesPart = 0;
  }
  return true;
}

void YAudioPluginModular::ForwardSnapshotEvent(void (YAudioPlugin::*operation)(int32_t, void*), int32_t value,
                                               void* snapshot) {
  YChainSnapshotHeader* header = FindCurrentSnapshot(snapshot);
  if (header == nullptr) return;
  for (int32_t i = 0; i < Chain.Processors.GetCount(); ++i) {
    YAudioPlugin& module = ModuleOf(*Chain.Processors[i]);
    YTryLocker setup(module.GetSetupLock());
    if (!setup.IsHeld()) continue;
    YLocker processing(&module.GetProcessingLock());
    YModuleSnapshotRecord* record = header->GetRecord(i);
    if (record != nullptr && record->TakesPart != 0) (module.*operation)(value, record);
  }
}

void YAudioPluginModular::SnapshotEvent1(int32_t value, void* snapshot) {
  ForwardSnapshotEvent(&YAudioPlugin::SnapshotEvent1, value, snapshot);
}

void YAudioPluginModular::SnapshotEvent2(int32_t value, void* snapshot) {
  ForwardSnapshotEvent(&YAudioPlugin::SnapshotEvent2, value, snapshot);
}

void YAudioPluginModular::SnapshotEvent3(int32_t value, void* snapshot) {
  ForwardSnapshotEvent(&YAudioPlugin::SnapshotEvent3, value, snapshot);
}

void YAudioPluginModular::SnapshotEvent4(int32_t value, void* snapshot) {
  ForwardSnapshotEvent(&YAudioPlugin::SnapshotEvent4, value, snapshot);
}
