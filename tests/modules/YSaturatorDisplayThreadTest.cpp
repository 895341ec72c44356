// The saturator's display level against the editor's thread: blocks ask
// whether an editor window exists while the GUI thread makes and deletes the
// plug-in's own window and lends and takes back a borrowed one (run under
// ThreadSanitizer by tools/test-tsan.sh).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "modules/YSaturator.h"
#include "plugin/EditorWindowTestSupport.h"

namespace YSaturatorDisplayThreadTest {

namespace {

constexpr int32_t Block = 256;

// A saturator whose editor window is a fake.
class WindowedSaturator : public YSaturator {
 public:
  using YSaturator::YSaturator;
  ~WindowedSaturator() override { DestroyPluginWindow(); }
  bool PrepareEditor() override { return true; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString&) override {
    return std::make_unique<FakeEditorWindow>();
  }
};

std::unique_ptr<WindowedSaturator> MakeSaturator() {
  auto m = std::make_unique<WindowedSaturator>(YPluginCreationInfo(YString("SaturatorDisplay"), YString("Test")));
  m->SetKindFlags(uint8_t(m->GetKindFlags() | YAudioPlugin::KindNested));
  m->Initialize();
  m->HostSampleRate = m->InternalSampleRate = 48000.0;
  m->HostChannels = m->ProcessedChannels = m->ProcessedChannelCount = m->BufferChannelCount = 1;
  m->MaxBlockLength = Block;
  m->Setup();
  return m;
}

}  // namespace

TEST(SaturatorDisplayThreadTest, EditorWindowsComeAndGoWhileBlocksRun) {
  std::unique_ptr<WindowedSaturator> m = MakeSaturator();
  ASSERT_TRUE(m->GetVariant().ShowGraph);
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<int64_t> allocations{-1};
  std::atomic<int64_t> waits{-1};
  std::thread audio([&] {
    const YNoWaitScope noWait;
    std::vector<float> samples(Block, 0.5f);
    const int64_t waited = YNoWaitScope::GetWaitingRequests();
    CountingAllocator::Scope scope;
    while (!done.load()) {
      std::fill(samples.begin(), samples.end(), 0.5f);
      float* channel = samples.data();
      m->ProcessBasicPlugin(&channel, &channel, Block);
      blocks.fetch_add(1);
    }
    allocations = scope.Allocations();
    waits = YNoWaitScope::GetWaitingRequests() - waited;
  });
  FakeEditorWindow borrowed;
  for (int32_t round = 0; round < 200; ++round) {
    if (round % 2 == 0) {
      ASSERT_TRUE(m->CreateEditor());
      m->BorrowedEditorWindow = &borrowed;
    } else {
      m->DestroyPluginWindow();
      EXPECT_FALSE(m->HasEditorWindow());
    }
    if (round % 20 == 0)
      for (const int32_t seen = blocks.load(); blocks.load() == seen;) std::this_thread::yield();
  }
  // With a window, the blocks move the level.
  ASSERT_TRUE(m->CreateEditor());
  for (const int32_t seen = blocks.load(); blocks.load() < seen + 2;) std::this_thread::yield();
  done = true;
  audio.join();
  EXPECT_GT(m->GetDisplayLevel(), 0.0);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(waits.load(), 0);
}

}  // namespace YSaturatorDisplayThreadTest
