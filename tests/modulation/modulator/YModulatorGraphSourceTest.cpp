// The modulators' graph feeds and display adapter: runs of at most 64
// samples, nothing for a graph no view shows, the level mappings, and a
// detached display that ignores every call.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modulation/modulator/YModulatorDisplay.h"
#include "modulation/modulator/YModulatorGraphSource.h"

namespace {

struct RecordingSink : YGraphSink {
  void AddValues(int32_t channel, const float* values, int32_t count) override {
    Channels.push_back(channel);
    Runs.push_back(count);
    Values.insert(Values.end(), values, values + count);
  }
  void AddAudio(const float* const*, int32_t count, int32_t channels) override {
    Runs.push_back(count);
    AudioChannels.push_back(channels);
  }
  std::vector<int32_t> Channels, Runs, AudioChannels;
  std::vector<float> Values;
};

struct FakeView : YGraphView {
  FakeView(bool active, bool forced, int32_t channels = 2) : Active(active), Forced(forced), Channels(channels) {}
  bool IsActive() const override { return Active; }
  bool IsActiveOrForced() const override { return Active || Forced; }
  int32_t GetChannelCount() const override { return Channels; }
  bool Active, Forced;
  int32_t Channels;
};

TEST(ModulatorGraphSource, ConstantsGoInRunsOfAtMost64) {
  const struct {
    int32_t Count;
    std::vector<int32_t> Runs;
  } cases[] = {{200, {64, 64, 64, 8}}, {150, {64, 64, 22}}, {64, {64}}, {1, {1}}, {0, {}}};
  for (const auto& c : cases) {
    RecordingSink sink;
    FakeView view(true, false);
    YModulatorGraphSource source;
    source.Sink = &sink;
    source.Views[0] = &view;
    source.AddConstant(0, 0.75, c.Count);
    EXPECT_EQ(sink.Runs, c.Runs) << c.Count;
    EXPECT_EQ(sink.Values, std::vector<float>(size_t(c.Count), 0.75f)) << c.Count;
  }
}

TEST(ModulatorGraphSource, FeedsOnlyWhatAViewShows) {
  FakeView active(true, false), hidden(false, false), forced(false, true);
  const struct {
    const char* Name;
    bool Enabled;
    const YGraphView* First;
    const YGraphView* Second;
    bool Values, Audio;
  } cases[] = {
      {"first active", true, &active, nullptr, true, true},
      {"none", true, nullptr, nullptr, false, false},
      {"hidden", true, &hidden, &hidden, false, false},
      // the second view counts when forced; audio follows the first view only
      {"second forced", true, &hidden, &forced, true, false},
      {"first forced", true, &forced, nullptr, false, true},
      {"disabled", false, &active, &active, false, false},
  };
  float samples[8] = {};
  const float* buffers[] = {samples, samples};
  for (const auto& c : cases) {
    RecordingSink sink;
    YModulatorGraphSource source;
    source.Enabled = c.Enabled;
    source.Sink = &sink;
    source.Views[0] = c.First;
    source.Views[1] = c.Second;
    source.AddValues(0, samples, 8);
    EXPECT_EQ(sink.Runs.size(), c.Values ? 1u : 0u) << c.Name;
    source.AddAudio(buffers, 8, 2);
    EXPECT_EQ(sink.AudioChannels.size(), c.Audio ? 1u : 0u) << c.Name;
  }
}

TEST(ModulatorGraphSource, AudioIsLimitedToTheViewsChannels) {
  RecordingSink sink;
  FakeView view(true, false, 1);
  YModulatorGraphSource source;
  source.Sink = &sink;
  source.Views[0] = &view;
  float samples[4] = {};
  const float* buffers[] = {samples, samples};
  source.AddAudio(buffers, 4, 2);
  EXPECT_EQ(sink.AudioChannels, std::vector<int32_t>{1});
}

TEST(ModulatorDisplay, LevelMappings) {
  const struct { double Level, Graph; } levels[] = {{1.0, 1.0}, {0.01, 0.5}, {0.0, -4.0}, {1e-4, 0.0}};
  for (const auto& c : levels) EXPECT_NEAR(YModulatorDisplay::LevelToGraphDb(c.Level), c.Graph, 1e-12) << c.Level;
  EXPECT_NEAR(YModulatorDisplay::ReductionToGraph(1.0, 24), 1.0, 1e-12);
  // 20 log10(0.5) = -6.0206 dB: (24 + 6.0206) / 24.
  EXPECT_NEAR(YModulatorDisplay::ReductionToGraph(0.5, 24), 1.2508583, 1e-6);
}

TEST(ModulatorDisplay, ADetachedDisplayIgnoresEveryCall) {
  RecordingSink sink;
  FakeView view(true, false, 3);
  YModulatorDisplay display;
  float samples[4] = {};
  display.Feed(0, samples, 4);
  display.FeedConstant(0, 0.5, 100);
  EXPECT_EQ(display.GetChannelCount(), 0);
  display.Attach(&sink, &view);
  display.FeedConstant(1, 0.5, 150);
  EXPECT_EQ(sink.Runs, (std::vector<int32_t>{64, 64, 22}));
  EXPECT_EQ(sink.Channels, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(display.GetChannelCount(), 3);
  display.Detach();
  display.Feed(0, samples, 4);
  display.FeedConstant(0, 0.5, 100);
  EXPECT_EQ(sink.Runs.size(), 3u);
  EXPECT_EQ(display.GetChannelCount(), 0);
  // Attached but not shown: nothing either.
  FakeView hidden(false, false);
  display.Attach(&sink, &hidden);
  display.FeedConstant(0, 0.5, 10);
  EXPECT_EQ(sink.Runs.size(), 3u);
}

}  // namespace
