// Processing snapshots of the modular chain: size and layout, refused
// blocks, and staleness after the chain changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ModularTestFixture.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YChainSnapshot.h"
#include "plugin/YModuleSlot.h"

namespace {

class ChainSnapshot : public ModularPluginTest {
 protected:
  void AddModules(int32_t count) {
    for (int32_t c = 0; c < count; ++c) ASSERT_NE(Plugin.SetModule(0, c, *Gain, false), nullptr);
    Plugin.BuildProcessors(false);
    ASSERT_EQ(Plugin.GetSubPluginCount(), count);
  }
  // An aligned block of at least size bytes.
  static std::vector<std::max_align_t> Block(int32_t size) {
    return std::vector<std::max_align_t>(size_t(size) / sizeof(std::max_align_t) + 1);
  }
};

TEST_F(ChainSnapshot, SizeCoversHeaderOffsetsAndRecords) {
  EXPECT_EQ(Plugin.GetProcessingSnapshot(nullptr, 0), 72);
  AddModules(4);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(nullptr, 0), 248);
}

TEST_F(ChainSnapshot, RecordsNameTheirModulesInProcessorOrder) {
  AddModules(3);
  const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
  auto block = Block(size);
  ASSERT_EQ(Plugin.GetProcessingSnapshot(block.data(), size), size);
  const auto* header = reinterpret_cast<const YChainSnapshotHeader*>(block.data());
  EXPECT_EQ(header->Module, &Plugin);
  EXPECT_EQ(header->Version, Plugin.ChainVersion.load());
  ASSERT_EQ(header->ProcessorCount, 3);
  const auto* base = reinterpret_cast<const unsigned char*>(header->Offsets);
  for (int32_t i = 0; i < 3; ++i) {
    const auto* record = reinterpret_cast<const YModuleSnapshotRecord*>(base + header->Offsets[i]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(YModuleSnapshotRecord), 0u);
    EXPECT_LE(base + header->Offsets[i] + ModuleSnapshotRecordSize,
              reinterpret_cast<const unsigned char*>(block.data()) + size);
    EXPECT_EQ(record->Module, &Plugin.GetSubPlugin(i)->GetPlugin());
    EXPECT_EQ(record->TakesPart, 0);
  }
  ReleaseChainSnapshot(block.data());
}

TEST_F(ChainSnapshot, TooSmallOrMisalignedBlocksAreRefusedUntouched) {
  AddModules(2);
  const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
  auto block = Block(size + 16);
  auto* bytes = reinterpret_cast<unsigned char*>(block.data());
  std::fill(bytes, bytes + size + 16, 0xAB);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(bytes, size - 1), 0);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(bytes + 4, size), 0);
  for (int32_t i = 0; i < size + 16; ++i) ASSERT_EQ(bytes[i], 0xAB) << i;
  EXPECT_EQ(Plugin.ProcessSnapshot(0, nullptr, nullptr, nullptr, 0, false), 3);
}

TEST_F(ChainSnapshot, SnapshotBeforeAChainChangeIsStale) {
  AddModules(1);
  const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
  auto block = Block(size);
  ASSERT_EQ(Plugin.GetProcessingSnapshot(block.data(), size), size);
  Plugin.SetModule(0, 1, *Gain, true);
  EXPECT_NE(reinterpret_cast<const YChainSnapshotHeader*>(block.data())->Version, Plugin.ChainVersion.load());
  float left[8] = {};
  float* channels[2] = {left, left};
  EXPECT_EQ(Plugin.ProcessSnapshot(0, block.data(), channels, channels, 8, false), 3);
  ReleaseChainSnapshot(block.data());
}

}  // namespace
