// The follower's level on synthetic signals: the power sum, "Maximize",
// "Direct", the mapping of "Level min" and "Level max", a block that finds no
// detector, and the signal channels a modulator may analyse instead of the
// host inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LFOTestPlugin.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YInternalAudioChannel.h"

namespace {

using LFO = YAudioPlugin::YLFO;

class LFODetectionTest : public LFOTest {
 protected:
  LFODetectionTest() : Plugin(1) {
    Plugin.Initialize();
    Plugin.Lfo(0).Mode = LFO::ModeEnvelope;
    Prepare(Plugin, 48000.0);
  }
  // Runs seconds of the two channels (or the first alone) through
  // ComputeLevel in blocks of 256.
  double Follow(const std::vector<float>& left, const std::vector<float>& right, bool direct, bool maximize,
                int32_t channels = 2) {
    LFO& lfo = Plugin.Lfo(0);
    const int32_t n = 256;
    for (size_t start = 0; start + n <= left.size(); start += n) {
      const float* inputs[] = {left.data() + start, right.data() + start};
      lfo.ComputeLevel(inputs, n, channels, direct, 20.0, 20000.0, 0.7071067811865476, maximize);
    }
    return lfo.FollowerValue;
  }
  LFOPlugin Plugin;
};

TEST_F(LFODetectionTest, TheLevelFollowsTheMeanPowerOfTheChannels) {
  const std::vector<float> half(48000, 0.5f), silent(48000, 0.0f), tiny(48000, 0.1f);
  const struct {
    const std::vector<float>* Left;
    const std::vector<float>* Right;
    bool Maximize;
    double Level;
    int32_t Channels = 2;
  } cases[] = {
      // power sum 0.5, mean 0.25: the level is its root
      {&half, &half, false, 0.5},
      // power sum 0.25 over two channels
      {&half, &silent, false, std::sqrt(0.125)},
      // "Maximize": 1 at or above 0.025 (0.5 and 0.02 here), else 0
      {&half, &half, true, std::sqrt(0.5)},
      {&tiny, &silent, true, 0.0},
      // one channel: its own power, and "Maximize" gives 1
      {&half, &silent, false, 0.5, 1},
      {&half, &silent, true, 1.0, 1},
  };
  for (const auto& c : cases) {
    LFODetectionTest::SetUp();
    LFOPlugin& plugin = Plugin;
    Prepare(plugin, 48000.0);
    EXPECT_NEAR(Follow(*c.Left, *c.Right, false, c.Maximize, c.Channels), c.Level, 2e-3)
        << c.Level << " " << c.Channels;
  }
}

TEST_F(LFODetectionTest, DirectTakesTheMiddleOfTheSignalsRange) {
  std::vector<float> left(512), right(512);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = float(0.2 + 0.4 * std::sin(double(i) * 0.05));
    right[i] = 0.1f;
  }
  left[400] = 0.6f;
  left[300] = -0.2f;
  // The last block's extremes, the side-chain filter letting them through.
  EXPECT_NEAR(Follow(left, right, true, false), 0.2, 1e-6);
}

TEST_F(LFODetectionTest, FollowerLevelsMapBetweenLevelMinAndMax) {
  LFO& lfo = Plugin.Lfo(0);
  lfo.Follower.LevelMin.GetDoubleValue().SetNumber(-40.0);
  lfo.Follower.LevelMax.GetDoubleValue().SetNumber(0.0);
  const struct {
    int32_t Mode;
    double Level, Expected;
  } cases[] = {
      {YLFOFollowerSection::FollowerLinear, 0.01, 0.0},        {YLFOFollowerSection::FollowerLinear, 1.0, 1.0},
      {YLFOFollowerSection::FollowerLinear, 0.505, 0.5},       {YLFOFollowerSection::FollowerSquared, 0.2575, 0.5},
      {YLFOFollowerSection::FollowerLogarithmic, 0.1, 0.5},    {YLFOFollowerSection::FollowerLogarithmic, 1e-6, 0.0},
      {YLFOFollowerSection::FollowerLogarithmic, 4.0, 1.0},    {YLFOFollowerSection::FollowerDirect, 0.0, 0.01 / 1.01},
      {YLFOFollowerSection::FollowerDirect, 0.99, 1.0 / 1.01}, {YLFOFollowerSection::FollowerDirect, 2.0, 1.0},
  };
  for (const auto& c : cases) {
    lfo.Follower.FollowerMode = c.Mode;
    EXPECT_NEAR(lfo.MapFollowerLevel(c.Level), c.Expected, 1e-9) << c.Mode << " " << c.Level;
  }
}

TEST_F(LFODetectionTest, LogarithmicLevelsMapAlikeWhetherTheyRepeatOrMove) {
  // One level after another, repeated, past either bound and with moved
  // bounds: each maps as the closed form says.
  LFO& lfo = Plugin.Lfo(0);
  lfo.Follower.FollowerMode = YLFOFollowerSection::FollowerLogarithmic;
  const struct {
    double Level, Min, Max;
  } calls[] = {{0.1, -40.0, 0.0},   {0.1, -40.0, 0.0},   {0.5, -40.0, 0.0},  {1e-6, -40.0, 0.0},
               {1e-7, -40.0, 0.0},  {0.1, -40.0, 0.0},   {0.1, -20.0, 0.0},  {0.1, -20.0, -10.0},
               {4.0, -20.0, -10.0}, {8.0, -20.0, -10.0}, {0.05, -60.0, 0.0}, {0.05, -60.0, 0.0}};
  for (const auto& c : calls) {
    lfo.Follower.LevelMin.GetDoubleValue().SetNumber(c.Min);
    lfo.Follower.LevelMax.GetDoubleValue().SetNumber(c.Max);
    const double clamped = std::clamp(c.Level, std::pow(10.0, c.Min / 20.0), std::pow(10.0, c.Max / 20.0));
    const double expected = std::clamp((20.0 * std::log10(clamped) - c.Min) / (c.Max - c.Min), 0.0, 1.0);
    EXPECT_NEAR(lfo.MapFollowerLevel(c.Level), expected, 1e-9) << c.Level << " " << c.Min << " " << c.Max;
  }
}

TEST_F(LFODetectionTest, ABlockWithoutItsDetectorAsksForItAndKeepsTheLevel) {
  LFO& lfo = Plugin.Lfo(0);
  lfo.Detector.reset();
  lfo.FollowerValue = 0.7;
  lfo.Follower.FollowerMode = YLFOFollowerSection::FollowerDirect;
  lfo.Follower.LevelMin.GetDoubleValue().SetNumber(-200.0);
  lfo.Follower.LevelMax.GetDoubleValue().SetNumber(0.0);
  std::vector<float> left(64, 0.3f), right(64, 0.3f);
  float* inputs[] = {left.data(), right.data()};
  lfo.Process(inputs, 64, 2);
  EXPECT_EQ(lfo.Detector, nullptr);
  EXPECT_NEAR(lfo.FollowerValue, 0.7, 1e-6);
  // The GUI tick makes it; the next block measures.
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_NE(lfo.Detector, nullptr);
  lfo.Process(inputs, 64, 2);
  EXPECT_NEAR(lfo.FollowerValue, 0.3, 1e-5);
}

TEST_F(LFODetectionTest, TheBandpassKeepsTheLevelInsideItsEdges) {
  // A 5 kHz tone through a band of 100 Hz .. 1 kHz loses most of its level;
  // through the full band it keeps it.
  std::vector<float> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(std::sin(2.0 * M_PI * 5000.0 * double(i) / 48000.0));
  LFO& lfo = Plugin.Lfo(0);
  const float* inputs[] = {tone.data(), tone.data()};
  for (size_t start = 0; start + 256 <= tone.size(); start += 256) {
    const float* block[] = {inputs[0] + start, inputs[1] + start};
    lfo.ComputeLevel(block, 256, 2, false, 100.0, 1000.0, 0.7071067811865476, false);
  }
  EXPECT_LT(lfo.FollowerValue, 0.1);
  EXPECT_NEAR(Follow(tone, tone, false, false), std::sqrt(0.5), 2e-2);
}

TEST_F(LFODetectionTest, ABandSetAfterUnfilteredBlocksFiltersTheNextBlocks) {
  // The full band hands the inputs on as they are; a band chosen later takes
  // the 5 kHz tone out from the blocks after it.
  std::vector<float> tone(24000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(std::sin(2.0 * M_PI * 5000.0 * double(i) / 48000.0));
  EXPECT_NEAR(Follow(tone, tone, false, false), std::sqrt(0.5), 2e-2);
  LFO& lfo = Plugin.Lfo(0);
  for (size_t start = 0; start + 256 <= tone.size(); start += 256) {
    const float* block[] = {tone.data() + start, tone.data() + start};
    lfo.ComputeLevel(block, 256, 2, false, 100.0, 1000.0, 0.7071067811865476, false);
  }
  EXPECT_LT(lfo.FollowerValue, 0.1);
}

TEST_F(LFODetectionTest, TheSideChainGainScalesTheLevelButZeroLeavesTheInputAlone) {
  // A gain of 0 switches the filter off: the level is the input's own.
  const std::vector<float> half(24000, 0.5f);
  const struct { double Gain, Level; } cases[] = {{1.0, 0.5}, {2.0, 1.0}, {0.5, 0.25}, {0.0, 0.5}};
  for (const auto& c : cases) {
    LFODetectionTest::SetUp();
    Prepare(Plugin, 48000.0);
    Plugin.Lfo(0).Detector->SideChainGain = c.Gain;
    EXPECT_NEAR(Follow(half, half, false, false), c.Level, 2e-3) << c.Gain;
  }
}

struct CountingSink : YGraphSink {
  void AddValues(int32_t, const float*, int32_t count) override { Runs.push_back(count); }
  void AddAudio(const float* const*, int32_t count, int32_t channels) override {
    Runs.push_back(count);
    Channels = channels;
  }
  std::vector<int32_t> Runs;
  int32_t Channels = 0;
};

TEST_F(LFODetectionTest, TheFollowerFeedsItsGraphsWithTheAnalysedSamples) {
  LFO& lfo = Plugin.Lfo(0);
  CountingSink level, output, input;
  ShownView view;
  lfo.Follower.LevelGraph.Sink = &level;
  lfo.Follower.OutputGraph.Sink = &output;
  lfo.Follower.InputGraph.Sink = &input;
  for (YModulatorGraphSource* g : {&lfo.Follower.LevelGraph, &lfo.Follower.OutputGraph, &lfo.Follower.InputGraph})
    g->Views[0] = &view;
  std::vector<float> left(200, 0.5f), right(200, 0.5f);
  float* inputs[] = {left.data(), right.data()};
  lfo.Process(inputs, 200, 2);
  EXPECT_EQ(level.Runs, (std::vector<int32_t>{64, 64, 64, 8}));
  EXPECT_EQ(output.Runs, (std::vector<int32_t>{64, 64, 64, 8}));
  EXPECT_EQ(input.Runs, std::vector<int32_t>{200});
  EXPECT_EQ(input.Channels, 1);
  // Without a view nothing is fed.
  lfo.Follower.LevelGraph.Views[0] = nullptr;
  lfo.Process(inputs, 200, 2);
  EXPECT_EQ(level.Runs.size(), 4u);
}

// A plug-in whose sixteen signal channels the tests fill by hand, as the
// module slots of a chain would.
class SignalChannelPlugin : public LFOPlugin {
 public:
  explicit SignalChannelPlugin(bool provides) : LFOPlugin(1) { ProvidesSignalChannels = provides; }
  YInternalAudioChannel* GetInternalAudioChannels() override { return Channels; }
  // Channel k holds n samples of `channels` channels: the first swings
  // between -0.2 and 0.6, the others stay at 0.1.
  void Fill(int32_t k, int32_t n, int32_t channels) {
    YInternalAudioChannel& channel = Channels[k];
    ReserveInternalAudioChannel(channel, channels, n);
    for (int32_t ch = 0; ch < channels; ++ch) {
      channel.Buffers[ch].Resize(n, false);
      for (int32_t i = 0; i < n; ++i) channel.Buffers[ch][i] = ch > 0 ? 0.1f : (i % 2 == 0 ? -0.2f : 0.6f);
    }
    channel.SampleCount = n;
    channel.ChannelCount = channels;
  }
  YInternalAudioChannel Channels[InternalAudioChannelCount];
};

TEST_F(LFOTest, FeedbackChannelAnalysesTheNamedSignalChannelAndEmptiesIt) {
  // The host inputs sit at 0.9; the filled signal channel's middle is 0.2.
  const struct {
    const char* Name;
    bool Provides;
    int32_t FeedbackChannel;
    int32_t Filled, FilledChannels;
    int32_t Analysed;  // samples the level graph received
    double Raw;        // the "Direct" level shown (before its root)
    bool Consumed;
  } cases[] = {
      {"named channel", true, 4, 3, 2, 100, 0.2, true},         {"one channel of two", true, 4, 3, 1, 100, 0.2, true},
      {"empty channel", true, 4, 5, 2, 0, 0.0, false},          {"another channel", true, 3, 3, 2, 0, 0.0, false},
      {"not provided", false, 4, 3, 2, 256, 0.9, false},        {"none", true, 0, 3, 2, 256, 0.9, false},
      {"beyond the channels", true, 17, 3, 2, 256, 0.9, false},
  };
  for (const auto& c : cases) {
    SignalChannelPlugin plugin(c.Provides);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Mode = LFO::ModeEnvelope;
    lfo.Follower.FollowerMode = YLFOFollowerSection::FollowerDirect;
    Prepare(plugin, 48000.0);
    ValueSink level;
    ShownView view;
    lfo.Follower.LevelGraph.Sink = &level;
    lfo.Follower.LevelGraph.Views[0] = &view;
    lfo.FeedbackChannel = c.FeedbackChannel;
    plugin.Fill(c.Filled, 100, c.FilledChannels);
    std::vector<float> left(256, 0.9f), right(256, 0.9f);
    float* inputs[] = {left.data(), right.data()};
    lfo.Process(inputs, 256, 2);
    EXPECT_EQ(level.Samples, c.Analysed) << c.Name;
    if (c.Analysed > 0) {
      EXPECT_NEAR(level.Last, std::sqrt(c.Raw), 1e-5) << c.Name;
    }
    const YInternalAudioChannel& filled = plugin.Channels[c.Filled];
    EXPECT_EQ(filled.SampleCount, c.Consumed ? 0 : 100) << c.Name;
    EXPECT_EQ(filled.ChannelCount, c.Consumed ? 0 : c.FilledChannels) << c.Name;
  }
}

TEST_F(LFOTest, AnEmptySignalChannelKeepsTheFollowerOnItsLastLevel) {
  SignalChannelPlugin plugin(true);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  lfo.Mode = LFO::ModeEnvelope;
  lfo.Follower.FollowerMode = YLFOFollowerSection::FollowerDirect;
  lfo.Follower.LevelMin.GetDoubleValue().SetNumber(-200.0);
  lfo.Follower.LevelMax.GetDoubleValue().SetNumber(0.0);
  Prepare(plugin, 48000.0);
  lfo.FeedbackChannel = 1;
  std::vector<float> left(64, 0.9f), right(64, 0.9f);
  float* inputs[] = {left.data(), right.data()};
  plugin.Fill(0, 64, 2);
  lfo.Process(inputs, 64, 2);
  EXPECT_NEAR(lfo.FollowerValue, 0.2, 1e-6);
  // Nothing new in the channel: the mapping runs on the previous value.
  lfo.Process(inputs, 64, 2);
  EXPECT_NEAR(lfo.FollowerValue, 0.2, 1e-6);
}

TEST_F(LFODetectionTest, TransientModulationAloneReshapesTheLevel) {
  // Without pitch modulation the transient mix still runs: a steady signal
  // has no transient, so with the transient's whole share its level falls to
  // the floor, and with half of it the geometric mix lies in between.
  const std::vector<float> half(24000, 0.5f);
  const struct { double Amount, Low, High; } cases[] = {{0.0, 0.49, 0.51}, {1.0, 0.0, 1e-3}, {0.5, 1e-3, 0.05}};
  for (const auto& c : cases) {
    LFODetectionTest::SetUp();
    Prepare(Plugin, 48000.0);
    Plugin.Lfo(0).TransientModulation.GetDoubleValue().SetNumber(c.Amount);
    const double level = Follow(half, half, false, false);
    EXPECT_GE(level, c.Low) << c.Amount;
    EXPECT_LE(level, c.High) << c.Amount;
  }
}

TEST_F(LFOTest, FullPitchModulationMakesTheLevelThePitchSquared) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  lfo.Mode = LFO::ModeEnvelope;
  lfo.PitchModulation.GetDoubleValue().SetNumber(1.0);
  Prepare(plugin, 48000.0);
  ASSERT_TRUE(lfo.IsPitchDetectorReady());
  // 440 Hz sits in the middle of 20 .. 860 Hz on the linear scale.
  lfo.Pitch.MinFrequency.GetDoubleValue().SetNumber(std::log10(20.0));
  lfo.Pitch.MaxFrequency.GetDoubleValue().SetNumber(std::log10(860.0));
  std::vector<float> tone(256);
  for (int32_t b = 0; b < 2 * 48000 / 256; ++b) {
    for (int32_t i = 0; i < 256; ++i)
      tone[size_t(i)] = float(0.3 * std::sin(2.0 * M_PI * 440.0 * (b * 256 + i) / 48000.0));
    const float* inputs[] = {tone.data(), tone.data()};
    lfo.ComputeLevel(inputs, 256, 2, false, 20.0, 20000.0, 0.7071067811865476, false);
  }
  // The level detector's root of 0.5 squared.
  EXPECT_NEAR(lfo.FollowerValue, 0.5, 0.01);
}

}  // namespace
