#pragma once
// YPluginContext: what a plug-in shares with every plug-in nested in it
// (modules of a chain, bands of a multiband plug-in): the editor-open and
// modulation-enable flags, the scratch buffer pool, a few texts among them
// the log of replaced parameter names, and an option block that the editor
// and the modules read. A top plug-in embeds its own; a nested plug-in points
// at its parent's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/YString.h"
#include "plugin/YDisplayFeeds.h"
#include "plugin/YPhaseSyncGroup.h"
#include "plugin/YScratchBufferPool.h"

// The option block of a context with its defaults. Its numbers and flags are
// read by the editor and the module code, which give them their meaning.
struct YPluginOptionBlock {
  // [0] the block size of smooth interpolation (the smart-interpolation
  // limit), [1] its cap when rendering offline ("MaxLFOBlockSizeOffline").
  int32_t Numbers1[2] = {32, 2048};
  uint8_t Flags1[6] = {1, 1, 1, 1, 1, 1};
  // [1] the second copy of the smart-interpolation limit.
  int32_t Numbers2[2] = {4, 32};
  uint8_t Flags2[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  int32_t Numbers3[2] = {8, 8};
  uint8_t Flags3[3] = {1, 1, 1};
};

class YPluginContext {
 public:
  YPluginContext() = default;
  YPluginContext(const YPluginContext&) = delete;
  YPluginContext& operator=(const YPluginContext&) = delete;
  ~YPluginContext() = default;

  // The pool, created on the first request (any thread).
  YScratchBufferPool& GetScratchBufferPool();
  bool HasScratchBufferPool() const { return PoolCreated.load(std::memory_order_acquire); }

  // Set while the editor window exists.
  std::atomic<bool> EditorOpen{false};
  // Read by parameter modulation.
  std::atomic<bool> ModulationEnabled{false};
  // Further counters kept for the editor side.
  std::atomic<int32_t> Counters[2] = {};

  // Two texts kept for the product and editor code.
  YString Text1;
  YString Text2;
  // Messages about parameters whose stored names were replaced while
  // settings loaded; shown to the user afterwards.
  YString ReplacementLog;

  YPluginOptionBlock Options;
  // The "Version" of the last settings document loaded (0 when it had none).
  int32_t SettingsVersion = 0;
  // The "Sinc" option of the plug-ins that offer it.
  uint8_t Sinc = 0;
  // The modulators' phase-sync groups, restarted once per sub-block by the
  // plug-in that owns the context.
  YPhaseSyncGroup PhaseGroups[YPhaseSyncGroup::Count];
  // Written out for the four groups: a loop's control cost as much as the
  // restarts (the owner of the context runs it every sub-block).
  void RestartPhaseGroups() {
    static_assert(YPhaseSyncGroup::Count == 4);
    PhaseGroups[0].Restart();
    PhaseGroups[1].Restart();
    PhaseGroups[2].Restart();
    PhaseGroups[3].Restart();
  }

  // What the current sub-block captured for each of the description's 16
  // display slots; the block path feeds the slots' displays from it at the
  // end of the sub-block and clears it. Audio thread only.
  static constexpr int32_t DisplaySlotCount = 16;
  YDisplayCapture DisplayCaptures[DisplaySlotCount];
  // Whether a slot holds a capture since they were last cleared: most
  // sub-blocks capture nothing and leave the 16 slots empty as they are.
  bool DisplaysCaptured = false;
  // A capture point of the chain hands the slot its channels for this
  // sub-block (a slot outside 0 .. 15 is ignored).
  void CaptureForDisplay(int32_t slot, const float* const* channels, int32_t count) {
    if (slot < 0 || slot >= DisplaySlotCount || channels == nullptr || count <= 0) return;
    DisplayCaptures[slot] = YDisplayCapture{count, channels};
    DisplaysCaptured = true;
  }

 private:
  std::once_flag PoolOnce;
  std::unique_ptr<YScratchBufferPool> ScratchPool;
  std::atomic<bool> PoolCreated{false};
};
