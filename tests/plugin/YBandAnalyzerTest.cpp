#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MultibandTestFixture.h"
#include "core/YCriticalSection.h"
#include "core/YEventQueue.h"
#include "core/YNoWaitScope.h"
#include "plugin/YBandAnalyzer.h"

namespace {

// Records every feed as the signal's name and the curve: "in", "side" or
// "out" followed by the curve number.
class RecordingAnalyzer : public YBandAnalyzer {
 public:
  void SetLock(YCriticalSection*) override {}
  void Setup(double, bool) override {}
  void Store(const YSettingsArchive&) override {}
  void Configure(const YBandAnalyzerOptions&) override {}
  YBandAnalyzerFeedState GetFeedState() const override { return State; }
  YCriticalSection* GetDataLock() override { return DataLock; }
  void AddSamples(float* const* channels, int32_t, int32_t, int32_t curve) override {
    const char* name = channels == Input ? "in" : channels == SideChain ? "side" : "out";
    Feeds.push_back(std::string(name) + std::to_string(curve));
  }

  YBandAnalyzerFeedState State;
  float* const* Input = nullptr;
  float* const* SideChain = nullptr;
  std::vector<std::string> Feeds;
  YCriticalSection* DataLock = nullptr;
};

struct FeedCase {
  int32_t Source;
  bool InputAnalysable;
  bool SideChainPresent;
  std::vector<std::string> Feeds;  // input feed, then output feed
};

class BandAnalyzerFeedTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(BandAnalyzerFeedTest, SourceAndCapabilitiesChooseWhatIsFed) {
  const FeedCase& c = GetParam();
  RecordingAnalyzer analyzer;
  analyzer.State.SpectrumOn = true;
  analyzer.State.DisplayCount = 1;
  analyzer.State.Source = c.Source;
  analyzer.State.InputAnalysable = c.InputAnalysable;
  analyzer.State.SideChainPresent = c.SideChainPresent;
  float sample = 0.0f;
  float* in[1] = {&sample};
  float* side[1] = {&sample};
  float* out[1] = {&sample};
  analyzer.Input = in;
  analyzer.SideChain = side;
  analyzer.FeedInput(in, side, 1, 1);
  analyzer.FeedOutput(out, 1, 1);
  EXPECT_EQ(analyzer.Feeds, c.Feeds);
}

INSTANTIATE_TEST_SUITE_P(Table, BandAnalyzerFeedTest,
                         ::testing::Values(
                             // Input and side chain: the mode is "Source".
                             FeedCase{0, true, true, {"in-1"}}, FeedCase{1, true, true, {"out-1"}},
                             FeedCase{2, true, true, {"side-1"}}, FeedCase{3, true, true, {"in0", "out1"}},
                             FeedCase{4, true, true, {"in0", "side1"}}, FeedCase{5, true, true, {"side1", "out0"}},
                             // Input only: 0, 1, 3, 3, 3, 3.
                             FeedCase{0, true, false, {"in-1"}}, FeedCase{1, true, false, {"out-1"}},
                             FeedCase{2, true, false, {"in0", "out1"}}, FeedCase{4, true, false, {"in0", "out1"}},
                             FeedCase{5, true, false, {"in0", "out1"}},
                             // Side chain only: 1, 2, 5, 1, 1, 1.
                             FeedCase{0, false, true, {"out-1"}}, FeedCase{1, false, true, {"side-1"}},
                             FeedCase{2, false, true, {"side1", "out0"}}, FeedCase{5, false, true, {"out-1"}},
                             // Neither: the output alone.
                             FeedCase{3, false, false, {"out-1"}}));

struct ConditionCase {
  const char* Name;
  bool Spectrum;
  bool Sonogram;
  bool EnableWhenHidden;
  bool Freeze;
  int32_t Displays;
  std::vector<std::string> Feeds;
};

class BandAnalyzerConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(BandAnalyzerConditionTest, AnalysisDisplaysAndFreezeDecideWhetherToFeed) {
  const ConditionCase& c = GetParam();
  RecordingAnalyzer analyzer;
  analyzer.State = {c.Spectrum, c.Sonogram, c.EnableWhenHidden, c.Freeze, c.Displays, 3, true, false};
  float sample = 0.0f;
  float* in[1] = {&sample};
  float* out[1] = {&sample};
  analyzer.Input = in;
  analyzer.FeedInput(in, in, 1, 1);
  analyzer.FeedOutput(out, 1, 1);
  EXPECT_EQ(analyzer.Feeds, c.Feeds) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BandAnalyzerConditionTest,
    ::testing::Values(ConditionCase{"Shown", true, false, false, false, 1, {"in0", "out1"}},
                      ConditionCase{"Sonogram", false, true, false, false, 2, {"in0", "out1"}},
                      ConditionCase{"NoDisplay", true, false, false, false, 0, {}},
                      ConditionCase{"FrozenWithDisplays", true, true, false, true, 3, {}},
                      ConditionCase{"FrozenButHidden", true, false, true, true, 0, {"in0", "out1"}},
                      ConditionCase{"HiddenWithoutAnalysis", false, false, true, false, 0, {"in0"}},
                      ConditionCase{"AllOff", false, false, false, false, 1, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The block path feeds the input before and the output after the bands; a
// closed editor feeds only with "EnableWhenHidden".
TEST(BandAnalyzerBlockTest, TheBlockFeedsInputAndOutput) {
  YEventQueue::GetGlobal().ExecuteAll();
  for (bool hidden : {false, true}) {
    IdentityMultiband plugin;
    auto analyzer = std::make_unique<RecordingAnalyzer>();
    RecordingAnalyzer& recorder = *analyzer;
    recorder.State = {true, false, hidden, false, 0, 3, true, false};
    plugin.BandAnalyzer = std::move(analyzer);
    plugin.Start();
    std::vector<float> left(64, 0.0f), right(64, 0.0f), outLeft(64), outRight(64);
    std::vector<float*> in(size_t(plugin.BufferChannelCount), nullptr),
        out(size_t(plugin.BufferChannelCount), nullptr);
    in[0] = left.data();
    in[1] = right.data();
    out[0] = outLeft.data();
    out[1] = outRight.data();
    recorder.Input = in.data();
    plugin.PrepareBlock(64);
    plugin.ProcessBasicPlugin(in.data(), out.data(), 64);
    EXPECT_EQ(recorder.Feeds, hidden ? (std::vector<std::string>{"in0", "out1"}) : std::vector<std::string>{})
        << hidden;
  }
  YEventQueue::GetGlobal().ExecuteAll();
}

// While a display holds the data lock, both feeds leave the block out at
// once instead of waiting for it.
TEST(BandAnalyzerLockTest, FeedsSkipTheBlockWhileTheDataLockIsHeld) {
  RecordingAnalyzer analyzer;
  YCriticalSection lock;
  analyzer.DataLock = &lock;
  analyzer.State = {true, false, false, false, 1, 3, true, false};
  float sample = 0.0f;
  float* in[1] = {&sample};
  float* out[1] = {&sample};
  analyzer.Input = in;
  std::atomic<bool> held{false}, release{false};
  std::thread display([&] {
    lock.Lock(true, YLockable::Exclusive, true);
    held = true;
    while (!release) std::this_thread::yield();
    lock.Unlock(YLockable::Exclusive);
  });
  while (!held) std::this_thread::yield();
  {
    YNoWaitScope audioThread;
    const int64_t waits = YNoWaitScope::GetWaitingRequests();
    analyzer.FeedInput(in, in, 1, 1);
    analyzer.FeedOutput(out, 1, 1);
    EXPECT_EQ(YNoWaitScope::GetWaitingRequests(), waits);
  }
  EXPECT_TRUE(analyzer.Feeds.empty());
  release = true;
  display.join();
  analyzer.FeedInput(in, in, 1, 1);
  analyzer.FeedOutput(out, 1, 1);
  EXPECT_EQ(analyzer.Feeds, (std::vector<std::string>{"in0", "out1"}));
}

}  // namespace
