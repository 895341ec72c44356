#pragma once
// A processing snapshot of the modular chain, laid out in a memory block the
// caller provides: a header, one 32-bit offset per processor (measured from
// the start of the offset array), then one record per processor. Header and
// records are typed objects constructed in the block; the caller ends the
// snapshot with ReleaseChainSnapshot, which destroys them (and the
// snapshot's private row buffers) without freeing the block.
//
//   std::vector<std::max_align_t> block(plugin.GetProcessingSnapshot(nullptr, 0) / sizeof(std::max_align_t) + 1);
//   plugin.GetProcessingSnapshot(block.data(), int32_t(block.size() * sizeof(std::max_align_t)));
//   ...
//   ReleaseChainSnapshot(block.data());

#include <cstddef>
#include <cstdint>
#include <memory>

#include "plugin/YAudioPluginModular.h"

class YAudioPlugin;

// One processor's record: at least 40 bytes; the module after the first
// three fields, its take-part flag after that. A module with a snapshot of
// its own constructs a derived record (a modular module its whole header).
struct YModuleSnapshotRecord {
  virtual ~YModuleSnapshotRecord() = default;
  void* Reserved[2] = {nullptr, nullptr};
  YAudioPlugin* Module = nullptr;
  // Set by SnapshotNoteOn: the module takes part in the snapshot's blocks.
  uint8_t TakesPart = 0;
  // Fills the record to 40 bytes, so that a derived record (the header)
  // starts its own fields there rather than in the base's tail.
  uint8_t Padding[7] = {};
};

// What processing with private buffers works on instead of the plug-in's
// own: row buffers sized like the plug-in's, and a scratch buffer.
struct YSnapshotBuffers {
  YRowBufferTable Rows;
  YAlignedVector<float> Scratch;
};

// The snapshot's header (72 bytes). Its first fields are those of a record,
// so a modular plug-in nested in a chain writes its header as its record;
// Module is the plug-in the snapshot was taken of.
struct YChainSnapshotHeader : YModuleSnapshotRecord {
  // The chain version when taken; one lower when the snapshot is incomplete.
  int32_t Version = 0;
  int32_t ProcessorCount = 0;
  int32_t* Offsets = nullptr;
  void* Reserved2 = nullptr;
  // Created on the first private-buffer processing.
  std::unique_ptr<YSnapshotBuffers> PrivateBuffers;

  // Destroys the records too (the nested snapshot of a modular module with
  // them).
  ~YChainSnapshotHeader() override;
  // Record i (the processors' order), or null.
  YModuleSnapshotRecord* GetRecord(int32_t i) const;
};

inline constexpr int32_t ChainSnapshotHeaderSize = 72;
inline constexpr int32_t ModuleSnapshotRecordSize = 40;
static_assert(sizeof(void*) != 8 || sizeof(YChainSnapshotHeader) == ChainSnapshotHeaderSize);
static_assert(sizeof(void*) != 8 || sizeof(YModuleSnapshotRecord) == ModuleSnapshotRecordSize);

// The alignment every part of a snapshot block needs.
inline constexpr size_t ChainSnapshotAlignment = alignof(YChainSnapshotHeader);

// Destroys the header and records of a snapshot taken into block (nothing
// for a null block or one holding no snapshot header).
void ReleaseChainSnapshot(void* block);
