// The spectral dynamics display attached and detached by the editor's thread
// while the audio thread processes blocks: the attach flag is the only thing
// the two share here, and reading it is no race (run under ThreadSanitizer by
// tools/test-tsan.sh).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "modules/YSpectralDynamics.h"

namespace {

TEST(SpectralDynamicsDisplayThreadTest, AttachingAndDetachingWhileBlocksRun) {
  constexpr int32_t Block = 256;
  std::unique_ptr<YAudioPlugin> plugin =
      YSpectralDynamics::Create(YPluginCreationInfo(YString("SpectralThreads"), YString("Test")));
  YSpectralDynamics& m = static_cast<YSpectralDynamics&>(*plugin);
  m.Initialize();
  m.HostSampleRate = 48000.0;
  m.HostChannels = 2;
  m.BufferChannelCount = 2;
  m.MaxBlockLength = Block;
  m.Setup();

  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> left(Block), right(Block);
    int64_t t = 0;
    while (!done.load()) {
      for (int32_t i = 0; i < Block; ++i, ++t) left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(0.05 * double(t)));
      float* channels[2] = {left.data(), right.data()};
      m.ProcessBasicPlugin(channels, channels, Block);
      blocks.fetch_add(1);
    }
  });
  // Attach and detach between blocks and in the middle of them.
  for (int32_t round = 0; round < 200; ++round) {
    m.SetAnalyserDisplayAttached(round % 2 == 0);
    const int32_t seen = blocks.load();
    while (blocks.load() == seen && round % 20 == 0) std::this_thread::yield();
  }
  while (blocks.load() < 40) std::this_thread::yield();
  done.store(true);
  audio.join();
  EXPECT_FALSE(m.IsAnalyserDisplayAttached());
  EXPECT_GE(blocks.load(), 40);
}

}  // namespace
