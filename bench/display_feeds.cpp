// The display feeds at the end of a sub-block (YAudioPlugin::FeedDisplays):
// the description's analyser displays take a captured 256-sample stereo
// block, with 0, 1 and 16 displays, and with the display lock held by
// another thread (every block left out after one failed try).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "plugin/DisplayFeedTestSupport.h"

namespace {

void DisplayFeeds(benchmark::State& state) {
  const int32_t displays = int32_t(state.range(0));
  const bool contended = state.range(1) != 0;
  constexpr int32_t n = 256;

  DisplayFeedTest::FeedRig rig(n);
  for (int32_t slot = 0; slot < displays; ++slot) rig.AddAnalyzer(slot);
  // No display made: the description still has its flag set, as while an
  // editor without analysers is open.
  if (displays == 0) rig.Description.DisplaysPresent.store(true);
  std::vector<float> left(n, 0.25f), right(n, -0.25f);
  const float* channels[2] = {left.data(), right.data()};
  YPluginContext& context = rig.Plugin->GetSettingsContext();
  std::unique_ptr<DisplayFeedTest::HeldElsewhere> held;
  if (contended) held = std::make_unique<DisplayFeedTest::HeldElsewhere>(rig.Description.DisplayLock);

  for (auto _ : state) {
    for (int32_t slot = 0; slot < displays; ++slot) context.CaptureForDisplay(slot, channels, n);
    rig.Plugin->FeedDisplays();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["skipped"] = double(rig.Description.SkippedDisplayFeeds.load());
}

}  // namespace

BENCHMARK(DisplayFeeds)
    ->ArgNames({"displays", "contended"})
    ->ArgsProduct({{0, 1, 16}, {0, 1}})
    ->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
