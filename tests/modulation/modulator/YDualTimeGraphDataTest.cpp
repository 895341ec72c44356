// The two-signal time-graph data: the time constant's weights and hold, the
// rings through resizing, clearing and pushing, level readings as the root of
// the mean of squares, and the pair of readings a block's range gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modulation/modulator/YDualTimeGraphData.h"
#include "modulation/modulator/YModulatorDisplay.h"

namespace {

TEST(DualTimeGraphData, TheTimeConstantSetsTheWeightsAndTheHold) {
  const struct {
    double T;
    double Previous;
    int32_t Hold;
  } cases[] = {
      {10.0, std::exp(-1.0), 20},
      {2.5, std::exp(-4.0), 5},
      {0.75, std::exp(-10.0 / 0.75), 1},
      {0.0, 0.0, 0},
      {1e-10, 0.0, 0},
  };
  for (const auto& c : cases) {
    YDualTimeGraphData data;
    data.SetTimeConstant(c.T);
    EXPECT_DOUBLE_EQ(data.GetPreviousWeight(), c.Previous) << c.T;
    EXPECT_DOUBLE_EQ(data.GetNewWeight(), 1.0 - c.Previous) << c.T;
    EXPECT_EQ(data.GetHoldLength(), c.Hold) << c.T;
  }
}

// Pushes the readings 1, 2, ... count into both signals.
void PushCounting(YDualTimeGraphData& data, int32_t count) {
  for (int32_t i = 1; i <= count; ++i) {
    data.SetReading(0, double(i));
    data.SetReading(1, double(10 * i));
    data.Push();
  }
}

std::vector<float> Oldest(const std::vector<float>& ring, int32_t write) {
  std::vector<float> ordered;
  for (size_t i = 0; i < ring.size(); ++i) ordered.push_back(ring[(size_t(write) + i) % ring.size()]);
  return ordered;
}

TEST(DualTimeGraphData, ResizingKeepsTheNewestValuesInOrder) {
  YDualTimeGraphData data;
  data.Resize(6);
  PushCounting(data, 8);
  EXPECT_EQ(Oldest(data.GetFirstRing(), data.GetFirstWrite()), (std::vector<float>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Oldest(data.GetSecondRing(), data.GetSecondWrite() % 6), (std::vector<float>{30, 40, 50, 60, 70, 80}));

  // Shorter: the newest four of each, the second written next at its oldest.
  data.Resize(4);
  EXPECT_EQ(Oldest(data.GetFirstRing(), data.GetFirstWrite()), (std::vector<float>{5, 6, 7, 8}));
  EXPECT_EQ(data.GetSecondRing(), (std::vector<float>{50, 60, 70, 80}));
  EXPECT_EQ(data.GetSecondWrite(), 4);
  data.SetReading(0, 9.0);
  data.SetReading(1, 90.0);
  data.Push();
  EXPECT_EQ(data.GetSecondRing(), (std::vector<float>{90, 60, 70, 80}));

  // Longer: the second ring goes and the next push makes it anew.
  data.Resize(8);
  EXPECT_TRUE(data.GetSecondRing().empty());
  EXPECT_EQ(Oldest(data.GetFirstRing(), data.GetFirstWrite()), (std::vector<float>{0, 0, 0, 0, 6, 7, 8, 9}));
  data.Push();
  EXPECT_EQ(data.GetSecondRing(), (std::vector<float>{90, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DualTimeGraphData, ANewTimeConstantFreesTheSecondRingAndClearShowsTheBase) {
  YDualTimeGraphData data;
  data.Resize(3);
  PushCounting(data, 2);
  data.SetTimeConstant(4.0);
  EXPECT_TRUE(data.GetSecondRing().empty());
  EXPECT_EQ(data.GetSecondWrite(), 0);
  data.SetBaseValue(0.5);
  data.Clear();
  EXPECT_EQ(data.GetFirstRing(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(data.GetFirstWrite(), 0);
}

TEST(DualTimeGraphData, LevelReadingsAreTheRootOfTheMeanSquareSinceTheLastPush) {
  YDualTimeGraphData data(&YModulatorDisplay::LevelToGraphDb);
  data.Resize(4);
  const float first[] = {0.3f, 0.4f};
  const float second[] = {0.01f, 0.01f, 0.01f};
  data.AddValues(0, first, 2);
  data.AddSecondValues(0, second, 3);
  EXPECT_NEAR(data.GetReading(0), std::sqrt(0.125), 1e-7);
  data.Push();
  // 0.01 is -40 dB: half way up a graph of -80 .. 0 dB.
  EXPECT_NEAR(data.GetSecondRing()[0], 0.5, 1e-6);
  EXPECT_NEAR(data.GetFirstRing()[0], YModulatorDisplay::LevelToGraphDb(std::sqrt(0.125)), 1e-6);
  // Nothing fed since: the readings stay.
  data.Push();
  EXPECT_NEAR(data.GetSecondRing()[1], 0.5, 1e-6);
  // A reading set directly stores its square.
  data.SetReading(0, -0.1);
  EXPECT_NEAR(data.GetReading(0), 0.1, 1e-12);
}

TEST(DualTimeGraphData, PairsOfReadingsFollowTheSignsOfTheRange) {
  const struct {
    double A, B;
    double First, Second;
  } cases[] = {
      {0.5, -0.5, 0.5, -0.5}, {0.3, 0.2, 0.3, 0.2}, {-0.1, 0.05, 0.0, 0.1},
      {0.2, -0.6, 0.6, -0.2}, {0.0, 0.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    YDualTimeGraphData data;
    data.SetPair(c.A, c.B);
    EXPECT_DOUBLE_EQ(data.GetReading(0), c.First) << c.A << " " << c.B;
    EXPECT_DOUBLE_EQ(data.GetReading(1), c.Second) << c.A << " " << c.B;
  }
}

TEST(DualTimeGraphData, AudioGivesTheRangeOverAllChannels) {
  YDualTimeGraphData data;
  const float left[] = {0.1f, 0.4f, -0.2f};
  const float right[] = {0.0f, -0.3f, 0.2f};
  const float* channels[] = {left, right};
  data.AddAudio(channels, 3, 2);
  // The pair (max 0.4, min -0.3).
  EXPECT_NEAR(data.GetReading(0), 0.3, 1e-7);
  EXPECT_NEAR(data.GetReading(1), -0.4, 1e-7);
}

TEST(DualTimeGraphData, PushesSmoothAndHoldTheFirstReading) {
  YDualTimeGraphData data;
  data.Resize(8);
  data.SetTimeConstant(1.0);  // hold of two pushes
  const double b = std::exp(-10.0);
  const struct {
    double Level, Smoothed, Held;
  } steps[] = {
      {1.0, 1.0 - b, 1.0},
      {0.5, 0.5 * (1.0 - b) + b * (1.0 - b), 1.0},
      {0.25, 0.25 * (1.0 - b) + b * (0.5 * (1.0 - b) + b * (1.0 - b)), 0.25},
  };
  for (const auto& s : steps) {
    data.SetReading(0, s.Level);
    data.Push();
    EXPECT_NEAR(data.GetSmoothedValue(), s.Smoothed, 1e-12) << s.Level;
    EXPECT_NEAR(data.GetHeldValue(), s.Held, 1e-12) << s.Level;
  }
  data.SetBaseValue(0.75);
  data.Reset();
  EXPECT_EQ(data.GetCurrentValue(), 0.75);
  EXPECT_EQ(data.GetSmoothedValue(), 0.0);
  EXPECT_EQ(data.GetReading(0), 0.0);
}

TEST(DualTimeGraphData, TakesConstantsInRunsFromAGraphSource) {
  YDualTimeGraphData data;
  data.Resize(2);
  YModulatorGraphSource::FeedConstant(data, 0, 0.5, 200);
  EXPECT_NEAR(data.GetReading(0), 0.5, 1e-7);
}

struct ActiveView : YGraphView {
  bool IsActive() const override { return true; }
  bool IsActiveOrForced() const override { return true; }
  int32_t GetChannelCount() const override { return 1; }
};

TEST(DualTimeGraphData, TheDisplayFeedsTheSecondSignalOnlyWhileAttached) {
  YDualTimeGraphData data;
  ActiveView view;
  YModulatorDisplay display;
  // 64 values of 0.5, then 0.9 beyond the longest block.
  std::vector<float> values(100, 0.5f);
  std::fill(values.begin() + 64, values.end(), 0.9f);
  display.FeedSecond(0, values.data(), 100, 64);
  EXPECT_EQ(data.GetReading(1), 0.0);
  display.Attach(&data, &view);
  display.FeedSecond(0, values.data(), 100, 64);
  EXPECT_NEAR(data.GetReading(1), 0.5, 1e-7);
  EXPECT_EQ(data.GetReading(0), 0.0);
}

}  // namespace
