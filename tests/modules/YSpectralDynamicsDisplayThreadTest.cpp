// The spectral dynamics display attached and detached by the editor's thread
// while the audio thread processes blocks: the attach flag is the only thing
// the two share here, and reading it is no race. Then the editor's updates
// while blocks and update hooks run: the refresh request, the display's
// refresh and the meter values cross from the audio thread to the editor
// (run under ThreadSanitizer by tools/test-tsan.sh).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/YLocker.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "SpectralDynamicsTestModule.h"
#include "modules/YSpectralDynamics.h"

namespace {

constexpr int32_t Block = 256;

// Runs blocks of a sine in both channels on a thread of its own until
// stopped; `block` processes one of them.
class AudioThread {
 public:
  template <class Run>
  explicit AudioThread(Run block)
      : Thread([this, block] {
          std::vector<float> left(Block), right(Block);
          int64_t t = 0;
          while (!Done.load()) {
            for (size_t i = 0; i < left.size(); ++i, ++t) left[i] = right[i] = float(0.5 * std::sin(0.05 * double(t)));
            float* channels[2] = {left.data(), right.data()};
            block(channels);
            Blocks.fetch_add(1);
          }
        }) {}
  ~AudioThread() { Stop(); }
  void Stop() {
    Done.store(true);
    if (Thread.joinable()) Thread.join();
  }
  void WaitFor(int32_t blocks) const {
    while (Blocks.load() < blocks) std::this_thread::yield();
  }

  std::atomic<bool> Done{false};
  std::atomic<int32_t> Blocks{0};

 private:
  std::thread Thread;
};

TEST(SpectralDynamicsDisplayThreadTest, AttachingAndDetachingWhileBlocksRun) {
  std::unique_ptr<YAudioPlugin> plugin = ModuleTest::MakeSpectralDynamics(2, Block);
  YSpectralDynamics& m = static_cast<YSpectralDynamics&>(*plugin);
  AudioThread audio([&](float** channels) { m.ProcessBasicPlugin(channels, channels, Block); });
  // Attach and detach between blocks and in the middle of them.
  for (int32_t round = 0; round < 200; ++round) {
    m.SetAnalyserDisplayAttached(round % 2 == 0);
    const int32_t seen = audio.Blocks.load();
    while (audio.Blocks.load() == seen && round % 20 == 0) std::this_thread::yield();
  }
  audio.WaitFor(40);
  audio.Stop();
  EXPECT_FALSE(m.IsAnalyserDisplayAttached());
  EXPECT_GE(audio.Blocks.load(), 40);
}

TEST(SpectralDynamicsDisplayThreadTest, UpdatesTakeTheAudioThreadsRequestsWhileBlocksRun) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 600, 300);
  auto* editor = new YGraphEditor(&window, YString("analyser"));
  GuiTest::Place(*editor, 0, 0, 600, 300);
  std::unique_ptr<YAudioPlugin> plugin = ModuleTest::MakeSpectralDynamics(2, Block);
  YSpectralDynamics& m = static_cast<YSpectralDynamics&>(*plugin);
  m.AttachAnalyserDisplay(*editor);
  int32_t count = 0;
  AudioThread audio([&](float** channels) {
    // As the core runs a block: now and then the update hook (it sets the
    // refresh request), and the block, under the processing lock.
    YLocker lock(&m.GetProcessingLock());
    if (count++ % 4 == 0) m.UpdateHook();
    m.ProcessBasicPlugin(channels, channels, Block);
  });
  int32_t updates = 0;
  while (audio.Blocks.load() < 200) {
    m.ProcessUpdate();
    ++updates;
    std::this_thread::yield();
  }
  audio.Stop();
  m.ProcessUpdate();
  EXPECT_FALSE(m.RefreshRequest.load());
  EXPECT_FALSE(m.AnalyserDisplayRefresh.load());
  EXPECT_GT(m.GetDisplayItems().LevelMeters[0].High, 0.0);
  EXPECT_GT(updates, 0);
  plugin.reset();
}

}  // namespace
