// The display feeds: which signals an analyser takes for each source, when a
// tuner is fed, the block path's feed of captured sub-blocks, a busy display
// lock, the tick's repaint of the displays and the tuners' set-up.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "DisplayFeedTestSupport.h"
#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "plugin/EditorWindowTestSupport.h"

namespace DisplayFeedTest {

// The three lists an analyser is handed, told apart by their first channel.
struct Signals {
  float In[4] = {}, Side[4] = {}, Out[4] = {};
  const float* InList[1] = {In};
  const float* SideList[1] = {Side};
  const float* OutList[1] = {Out};
  char Name(const float* const* list) const {
    return list == InList ? 'i' : list == SideList ? 's' : list == OutList ? 'o' : '?';
  }
};

// Each case: source, the two flags, and the feeds as list and curve ("o-" a
// single output, "i0o1" input as curve 0 then output as curve 1).
TEST(AnalyzerFeed, SourceAndFlagsChooseTheSignals) {
  struct Case {
    int32_t Source;
    bool Input, SideChain;
    const char* Feeds;
  } cases[] = {
      // Both flags: the source is the mode.
      {0, true, true, "i-"},
      {1, true, true, "o-"},
      {2, true, true, "s-"},
      {3, true, true, "i0o1"},
      {4, true, true, "i0s1"},
      {5, true, true, "o0s1"},
      {6, true, true, ""},
      {-1, true, true, ""},  // a mode it does not know feeds nothing
      // Only the input flag: 0, 1, 3, 3, 3, 3.
      {0, true, false, "i-"},
      {1, true, false, "o-"},
      {2, true, false, "i0o1"},
      {5, true, false, "i0o1"},
      // Only the side-chain flag: 1, 2, 5, 1, 1, 1.
      {0, false, true, "o-"},
      {1, false, true, "s-"},
      {2, false, true, "o0s1"},
      {3, false, true, "o-"},
      // Neither: the output alone.
      {4, false, false, "o-"},
  };
  for (const Case& c : cases) {
    RecordingAnalyzer analyzer;
    analyzer.Source = c.Source;
    analyzer.InputFlag = c.Input;
    analyzer.SideChainFlag = c.SideChain;
    Signals s;
    EXPECT_TRUE(analyzer.AddPluginSamples(s.InList, s.SideList, s.OutList, 4, 1));
    std::string feeds;
    for (const RecordingAnalyzer::Feed& feed : analyzer.Fed) {
      feeds += s.Name(feed.Channels);
      feeds += feed.Curve < 0 ? '-' : char('0' + feed.Curve);
      EXPECT_EQ(feed.Count, 4);
      EXPECT_EQ(feed.ChannelCount, 1);
    }
    EXPECT_EQ(feeds, c.Feeds) << c.Source << " " << c.Input << c.SideChain;
  }
}

TEST(AnalyzerFeed, NothingWhileUnwantedAndABusyLockSkipsTheBlock) {
  RecordingAnalyzer analyzer;
  Signals s;
  analyzer.Wants = false;
  EXPECT_TRUE(analyzer.AddPluginSamples(s.InList, s.SideList, s.OutList, 4, 1));
  EXPECT_TRUE(analyzer.Fed.empty());
  EXPECT_EQ(analyzer.Lock.Contended.load(), 0) << "an unwanted feed does not even try the lock";

  analyzer.Wants = true;
  HeldElsewhere held(analyzer.Lock);
  EXPECT_FALSE(analyzer.AddPluginSamples(s.InList, s.SideList, s.OutList, 4, 1));
  EXPECT_TRUE(analyzer.Fed.empty());
  EXPECT_EQ(analyzer.SkippedBlocks.load(), 1);
  EXPECT_EQ(analyzer.Lock.Contended.load(), 1);
  EXPECT_EQ(analyzer.Lock.Waits.load(), 1) << "only the holder waited";
}

TEST(TunerFeed, FedOnlyWhenEnabled) {
  struct Case {
    bool Tuner, Poly, Single;
    int64_t Detector, Processor;
  } cases[] = {
      {true, true, false, 4, 4},   {true, false, false, 4, 0}, {false, true, false, 0, 4},
      {false, false, false, 0, 0}, {true, false, true, 4, 4},  {false, false, true, 0, 0},
  };
  const float samples[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (const Case& c : cases) {
    RecordingTuner tuner;
    tuner.Settings.SetTunerEnabled(c.Tuner);
    tuner.Settings.SetPolyTunerEnabled(c.Poly);
    tuner.Single = c.Single;
    tuner.AddSamples(samples, 4);
    EXPECT_EQ(tuner.DetectorSamples.load(), c.Detector) << c.Tuner << c.Poly << c.Single;
    EXPECT_EQ(tuner.ProcessorSamples.load(), c.Processor) << c.Tuner << c.Poly << c.Single;
  }
}

// The tuner's own detector is only tried: a busy detector lock loses the
// block, a free one takes it and, after enough of a 440 Hz tone, reads A4.
TEST(TunerFeed, TheDetectorIsOnlyTried) {
  YTunerDetector detector;
  YTunerProcessor processor;
  detector.SetSampleRate(48000.0);
  processor.SetSampleRate(48000.0);
  YTunerDetectorDisplay display(detector, processor, false);
  std::vector<float> tone(512 * 94);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(0.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / 48000.0));
  {
    HeldElsewhere held(detector.GetLock());
    CountingAllocator::Scope allocations;
    display.AddSamples(tone.data(), 512);
    EXPECT_EQ(allocations.Allocations(), 0);
    EXPECT_EQ(display.SkippedBlocks.load(), 1);
  }
  for (size_t at = 0; at < tone.size(); at += 512) display.AddSamples(tone.data() + at, 512);
  EXPECT_EQ(display.SkippedBlocks.load(), 1);
  double hz = 0.0, deviation = 0.0;
  YString note;
  ASSERT_TRUE(detector.GetReading(hz, deviation, note));
  EXPECT_NEAR(hz, 440.0, 2.0);
  EXPECT_EQ(note, YString("A4"));
}

// Set-up gives a tuner display the internal rate: its detector and poly
// tuner are planned for it.
TEST(TunerFeed, SetUpPlansTheTunersAnalyses) {
  FeedRig rig;
  YTunerDetector detector;
  YTunerProcessor processor;
  rig.Description.SetTunerDisplay(3, std::make_unique<YTunerDetectorDisplay>(detector, processor, false));
  ASSERT_DOUBLE_EQ(rig.Plugin->GetMultiParameterSampleRate(), 48000.0);
  rig.Plugin->UpdateDisplaySampleRates(false);
  EXPECT_DOUBLE_EQ(detector.GetSampleRate(), 48000.0);
  EXPECT_EQ(detector.BlockSize, 4096);
  EXPECT_DOUBLE_EQ(processor.GetSampleRate(), 48000.0);
  EXPECT_EQ(processor.BlockSize, 16384);
  rig.Description.DestroyDisplays();
}

// The block path hands every captured sub-block to its slot's displays and
// clears the capture; a slot without a capture or without displays is not
// fed.
TEST(BlockDisplayFeeds, CapturedSubBlocksReachTheirDisplaysOnce) {
  FeedRig rig;
  RecordingAnalyzer& analyzer = rig.AddAnalyzer(0);
  RecordingTuner& tuner = rig.AddTuner(15);
  // Slot 3 has a display but nothing captures for it.
  auto idle = std::make_unique<RecordingAnalyzer>();
  RecordingAnalyzer& uncaptured = *idle;
  rig.Description.SetAnalyzerDisplay(3, std::move(idle));
  rig.Run(256);
  // The output as one curve of the plug-in's two channels, 0.25 x gain 1.
  ASSERT_EQ(analyzer.Fed.size(), 1u);
  EXPECT_EQ(analyzer.Fed[0].Count, 256);
  EXPECT_EQ(analyzer.Fed[0].ChannelCount, 2);
  EXPECT_EQ(analyzer.Fed[0].Curve, -1);
  EXPECT_EQ(tuner.DetectorSamples.load(), 256);
  EXPECT_TRUE(uncaptured.Fed.empty());
  for (const YDisplayCapture& capture : rig.Plugin->GetSettingsContext().DisplayCaptures) {
    EXPECT_EQ(capture.Pending, 0);
    EXPECT_EQ(capture.Channels, nullptr);
  }
  rig.Run(128);
  EXPECT_EQ(analyzer.Samples.load(), 256 + 128);

  // Without the displays-present flag nothing is fed.
  rig.Description.DisplaysPresent.store(false);
  rig.Run(128);
  EXPECT_EQ(analyzer.Samples.load(), 256 + 128);
}

TEST(BlockDisplayFeeds, ABusyDisplayLockSkipsTheBlockWithoutWaitingOrAllocating) {
  FeedRig rig;
  RecordingAnalyzer& analyzer = rig.AddAnalyzer(2);
  RecordingTuner& tuner = rig.AddTuner(2);
  rig.Run(64);  // the first block of a set-up may prepare what it needs
  const int64_t before = analyzer.Samples.load();

  auto held = std::make_unique<HeldElsewhere>(rig.Description.DisplayLock);
  {
    CountingAllocator::Scope allocations;
    const int64_t waits = YNoWaitScope::GetWaitingRequests();
    rig.Run(64);
    EXPECT_EQ(allocations.Allocations(), 0);
    EXPECT_EQ(YNoWaitScope::GetWaitingRequests(), waits);
  }
  EXPECT_EQ(analyzer.Samples.load(), before);
  EXPECT_EQ(tuner.DetectorSamples.load(), 64);
  EXPECT_EQ(rig.Description.SkippedDisplayFeeds.load(), 1);
  EXPECT_EQ(rig.Plugin->GetSettingsContext().DisplayCaptures[2].Pending, 0) << "a skipped capture is dropped";
  held.reset();

  // A busy analyser lock leaves only the analyser out.
  held = std::make_unique<HeldElsewhere>(analyzer.Lock);
  {
    CountingAllocator::Scope allocations;
    rig.Run(64);
    EXPECT_EQ(allocations.Allocations(), 0);
  }
  EXPECT_EQ(analyzer.Samples.load(), before);
  EXPECT_EQ(analyzer.SkippedBlocks.load(), 1);
  EXPECT_EQ(tuner.DetectorSamples.load(), 128);
  held.reset();
  rig.Run(64);
  EXPECT_EQ(analyzer.Samples.load(), before + 64);
}

// The tick repaints the displays only while an editor is shown.
TEST(BlockDisplayFeeds, TheTickRepaintsTheDisplaysOfTheShownEditor) {
  FeedRig rig;
  RecordingAnalyzer& analyzer = rig.AddAnalyzer(0);
  RecordingTuner& tuner = rig.AddTuner(1);
  rig.Plugin->ProcessUpdate();
  EXPECT_EQ(analyzer.Repaints.load(), 0) << "no editor window";
  FakeEditorWindow window;
  rig.Plugin->BorrowedEditorWindow = &window;
  rig.Plugin->ProcessUpdate();
  EXPECT_EQ(analyzer.Repaints.load(), 0) << "not attached";
  rig.Plugin->GetWindowContext().EditorOpen.store(true);
  rig.Plugin->ProcessUpdate();
  EXPECT_EQ(analyzer.Repaints.load(), 1);
  EXPECT_EQ(tuner.Repaints.load(), 1);

  // Teardown clears the flag first, then deletes every display.
  rig.Plugin->DestroyEditorContents();
  EXPECT_FALSE(rig.Description.DisplaysPresent.load());
  for (int32_t slot = 0; slot < YPluginDescription::DisplaySlotCount; ++slot) {
    EXPECT_FALSE(rig.Description.AnalyzerDisplays[slot]);
    EXPECT_FALSE(rig.Description.TunerDisplays[slot]);
  }
  EXPECT_EQ(rig.Plugin->BorrowedEditorWindow, nullptr);
  rig.Plugin->GetWindowContext().EditorOpen.store(false);
  rig.Run(64);  // nothing left to feed
}

}  // namespace DisplayFeedTest
