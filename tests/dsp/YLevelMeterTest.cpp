#include "dsp/YLevelMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YCriticalSection.h"
#include "data/LevelMeterReference.h"

namespace YLevelMeterTest {

// A meter that records what each pixel measured.
class RecordingMeter : public YPeakLevelMeter {
 public:
  struct Pixel {
    const float* First;
    int32_t Count;
  };
  std::vector<Pixel> Pixels;

 protected:
  void ProcessPixel(const float* const* samples, int32_t count, int32_t channels) override {
    Pixels.push_back({samples[0], count});
    YPeakLevelMeter::ProcessPixel(samples, count, channels);
  }
};

struct Fixture {
  YLevelMeterOwner Owner;
  RecordingMeter Meter;
  explicit Fixture(int32_t samplesPerPixel, int32_t channels = 1, double rate = 48000.0) {
    Owner.SamplesPerPixel = samplesPerPixel;
    Meter.SetOwner(&Owner);
    Meter.Setup(channels, rate, 512);
  }
};

// A ring of three values pushed so that it holds [1, 2, 3] with the given
// write position (the oldest value).
void MakeRing(YLevelHistory& history, int32_t write) {
  history.Resize(3, true, 0.0f);
  const float order[3] = {1.0f, 2.0f, 3.0f};
  for (int32_t i = 0; i < 3; ++i) history.Push(9.0f);
  // Three pushes return to 0; write the ring from there to the position.
  for (int32_t k = 0; k < 3 + write; ++k) history.Push(order[k % 3]);
}

std::vector<float> Values(const YLevelHistory& history) { return history.GetValues(); }

TEST(LevelMeter, WithoutHistoryEachBlockIsMeasuredWhole) {
  Fixture f(100);
  std::vector<float> block(64, 0.5f);
  const float* channels[] = {block.data()};
  f.Meter.ProcessBlock(channels, 64, 1);
  f.Meter.ProcessBlock(channels, 64, 1);
  ASSERT_EQ(f.Meter.Pixels.size(), 2u);
  EXPECT_EQ(f.Meter.Pixels[0].Count, 64);
  EXPECT_EQ(f.Meter.GetSum().History.GetLength(), 0);
  EXPECT_EQ(f.Meter.GetPixelCount(), 0);
}

TEST(LevelMeter, PixelsSpanBlocks) {
  Fixture f(100);
  f.Meter.SetHistoryLength(10);
  std::vector<float> block(64, 0.25f);
  const float* channels[] = {block.data()};
  f.Meter.ProcessBlock(channels, 64, 1);
  EXPECT_EQ(f.Meter.GetPixelFill(), 64);
  EXPECT_TRUE(f.Meter.Pixels.empty());
  f.Meter.ProcessBlock(channels, 64, 1);
  ASSERT_EQ(f.Meter.Pixels.size(), 1u);
  EXPECT_EQ(f.Meter.Pixels[0].Count, 100);
  EXPECT_EQ(f.Meter.GetPixelCount(), 1);
  EXPECT_EQ(f.Meter.GetPixelFill(), 28);
  // The pixel was measured from the accumulation, not the caller's block.
  EXPECT_NE(f.Meter.Pixels[0].First, block.data());
}

TEST(LevelMeter, AWholePixelIsMeasuredInPlace) {
  Fixture f(64);
  f.Meter.SetHistoryLength(10);
  std::vector<float> block(64, 0.5f);
  const float* channels[] = {block.data()};
  f.Meter.ProcessBlock(channels, 64, 1);
  ASSERT_EQ(f.Meter.Pixels.size(), 1u);
  EXPECT_EQ(f.Meter.Pixels[0].First, block.data());
  EXPECT_FLOAT_EQ(f.Meter.GetSum().History.Get(0), 0.5f);
  EXPECT_EQ(f.Meter.GetSum().History.GetWrite(), 1);
}

TEST(LevelMeter, RateZeroHasNoDecayAndNoHold) {
  Fixture f(1, 2, 0.0);
  EXPECT_EQ(f.Meter.GetSum().Decay, 0.0);
  EXPECT_EQ(f.Meter.GetSum().HoldLength, 0);
  EXPECT_EQ(f.Meter.GetChannel(1).HoldLength, 0);
  Fixture g(1, 1, 48000.0);
  EXPECT_DOUBLE_EQ(g.Meter.GetSum().Decay, std::exp(-10.0 / 48000.0));
  EXPECT_EQ(g.Meter.GetSum().HoldLength, 96000);
}

TEST(LevelMeter, RollingHistoryKeepsTheNewestValuesAtTheEnd) {
  YLevelHistory history;
  MakeRing(history, 1);
  ASSERT_EQ(Values(history), (std::vector<float>{1, 2, 3}));
  ASSERT_EQ(history.GetWrite(), 1);
  history.Resize(5, false, 0.0f);
  EXPECT_EQ(Values(history), (std::vector<float>{0, 0, 2, 3, 1}));
  EXPECT_EQ(history.GetWrite(), 0);
  history.Resize(2, false, 0.0f);
  EXPECT_EQ(Values(history), (std::vector<float>{3, 1}));
}

TEST(LevelMeter, StaticHistoryGrowsAndShrinksAtTheEnd) {
  YLevelHistory history;
  MakeRing(history, 1);
  history.Resize(5, true, 0.0f);
  EXPECT_EQ(Values(history), (std::vector<float>{1, 2, 3, 0, 0}));
  EXPECT_EQ(history.GetWrite(), 1);
  YLevelHistory other;
  MakeRing(other, 2);
  other.Resize(2, true, 0.0f);
  EXPECT_EQ(Values(other), (std::vector<float>{1, 2}));
  EXPECT_EQ(other.GetWrite(), 0);
  // Negative lengths count as 0; the same length changes nothing.
  other.Resize(2, true, 7.0f);
  EXPECT_EQ(Values(other), (std::vector<float>{1, 2}));
  other.Resize(-4, true, 0.0f);
  EXPECT_EQ(other.GetLength(), 0);
}

TEST(LevelMeter, HistoryLengthFollowsTheOwnersMode) {
  Fixture f(1);
  f.Owner.StaticMode = false;
  f.Meter.SetHistoryLength(4);
  EXPECT_EQ(f.Meter.GetSum().History.GetLength(), 4);
  std::vector<float> values;
  int32_t start = -1;
  f.Meter.GetHistory(values, start);
  EXPECT_EQ(values.size(), 4u);
  EXPECT_EQ(start, 0);
  // Static: the owner learns the write position, the reader starts at 0.
  f.Owner.StaticMode = true;
  const float one = 1.0f;
  const float* channels[] = {&one};
  f.Meter.ProcessBlock(channels, 1, 1);
  f.Meter.GetHistory(values, start);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(f.Owner.StaticWritePosition.load(), 1);
}

TEST(LevelMeter, NegativeHistoryPositionOnlyRestartsThePixel) {
  Fixture f(100);
  f.Meter.SetHistoryLength(3);
  std::vector<float> block(30, 0.5f);
  const float* channels[] = {block.data()};
  f.Meter.ProcessBlock(channels, 30, 1);
  ASSERT_EQ(f.Meter.GetPixelFill(), 30);
  f.Meter.SetHistoryPosition(-1);
  EXPECT_EQ(f.Meter.GetPixelFill(), 0);
  EXPECT_EQ(f.Meter.GetSum().History.GetLength(), 3);
  EXPECT_EQ(f.Meter.GetSum().History.GetWrite(), 0);
}

TEST(LevelMeter, HistoryPositionRotatesOrFrees) {
  YLevelHistory history;
  MakeRing(history, 1);
  history.MoveWriteTo(0);  // the oldest value (2) comes first
  EXPECT_EQ(Values(history), (std::vector<float>{2, 3, 1}));
  EXPECT_EQ(history.GetWrite(), 0);
  history.MoveWriteTo(2);
  EXPECT_EQ(Values(history), (std::vector<float>{3, 1, 2}));
  history.MoveWriteTo(5);
  EXPECT_EQ(history.GetLength(), 0);
  EXPECT_EQ(history.GetWrite(), 5);
}

TEST(LevelMeter, HeldPeakWithoutChannelsIsZero) {
  YPeakLevelMeter meter;
  meter.Setup(0, 48000.0);
  EXPECT_EQ(meter.GetHeldPeak(), 0.0);
  YLevelMeter summed;
  EXPECT_EQ(summed.GetChannelLevel(0), -1.0);
  EXPECT_EQ(summed.GetChannelHeldPeak(0), -1.0);
}

TEST(LevelMeter, ChannelsArriveOneAtATime) {
  Fixture f(1, 2);
  const std::vector<float> left(32, 0.25f), right(32, -0.75f);
  f.Meter.AddChannelInput(0, left.data(), 32);
  EXPECT_TRUE(f.Meter.Pixels.empty());
  f.Meter.AddChannelInput(1, right.data(), 32);
  ASSERT_EQ(f.Meter.Pixels.size(), 1u);
  EXPECT_DOUBLE_EQ(f.Meter.GetChannelLevel(0), 0.25);
  EXPECT_DOUBLE_EQ(f.Meter.GetChannelLevel(1), 0.75);
  EXPECT_DOUBLE_EQ(f.Meter.GetLevel(), 0.75);
  EXPECT_DOUBLE_EQ(f.Meter.GetHeldPeak(), 0.75);
  // Longer than the staging: measured from the caller's buffers.
  const std::vector<float> longLeft(2000, 0.5f), longRight(2000, 0.125f);
  f.Meter.AddChannelInput(0, longLeft.data(), 2000);
  f.Meter.AddChannelInput(1, longRight.data(), 2000);
  EXPECT_DOUBLE_EQ(f.Meter.GetChannelMaximum(0), 0.5);
  // The whole block is one measurement: 0.75 falls off over 2000 samples.
  EXPECT_DOUBLE_EQ(f.Meter.GetChannelLevel(1), 0.75 * std::pow(std::exp(-10.0 / 48000.0), 1000.0));
}

TEST(LevelMeter, MeasuresAndResets) {
  Fixture f(1, 1);
  EXPECT_EQ(f.Meter.MeasureChannel(0, nullptr, 4), 0.0f);
  EXPECT_EQ(f.Meter.MeasureChannel(0, nullptr, 0), 0.0f);
  const float samples[] = {0.1f, -0.9f, 0.3f};
  EXPECT_FLOAT_EQ(f.Meter.MeasureChannel(0, samples, 3), 0.9f);
  const float* channels[] = {samples};
  f.Meter.ProcessBlock(channels, 3, 1);
  EXPECT_GT(f.Meter.GetMaximum(), 0.8);
  f.Meter.Reset();
  EXPECT_EQ(f.Meter.GetMaximum(), 0.0);
  EXPECT_EQ(f.Meter.GetChannelHeldPeak(0), 0.0);
  EXPECT_EQ(f.Meter.GetLevel(), 0.0);
}

TEST(LevelMeter, FormatsLevels) {
  YLevelMeter meter;
  struct Case {
    double Level;
    bool Unit;
    const char* Text;
  };
  const Case cases[] = {{1.0, true, "0.00 dB"},
                        {0.1, true, "-20.0 dB"},
                        {0.0, true, "silence"},
                        {0.5, false, "-6.02"},
                        {0.0, false, "-inf"}};
  for (const Case& c : cases) {
    YString text;
    meter.FormatLevel(text, c.Level, c.Unit);
    EXPECT_EQ(text, YString::FromCString(c.Text)) << c.Level;
  }
}

// The ballistics against the model of make_level_meter_reference.py over its
// sox-made burst: level fall-off per sample, 2 s hold, maximum.
TEST(LevelMeter, BallisticsFollowTheModelOverABurst) {
  using namespace LevelMeterReference;
  YLevelMeterOwner owner;
  owner.SamplesPerPixel = PixelLength;
  YPeakLevelMeter meter;
  meter.SetOwner(&owner);
  meter.Setup(1, Rate, BlockLength);
  meter.SetHistoryLength(100);
  const int32_t total = int32_t(std::size(Burst));
  int32_t row = 0;
  for (int32_t start = 0; start < total; start += BlockLength, ++row) {
    const int32_t n = std::min(BlockLength, total - start);
    meter.AddChannelInput(0, Burst + start, n);
    const Row& expected = AfterBlock[row];
    ASSERT_NEAR(meter.GetChannelLevel(0), expected.Level, 1e-12 + 1e-9 * expected.Level) << row;
    ASSERT_DOUBLE_EQ(meter.GetChannelHeldPeak(0), expected.Held) << row;
    ASSERT_DOUBLE_EQ(meter.GetChannelMaximum(0), expected.Maximum) << row;
  }
  EXPECT_EQ(row, int32_t(std::size(AfterBlock)));
  // The hold ran out in the silence.
  EXPECT_EQ(meter.GetChannelHeldPeak(0), 0.0);
}

TEST(LevelMeter, BlocksAllocateNothingAfterSetup) {
  YLevelMeterOwner owner;
  owner.SamplesPerPixel = 100;
  YPeakLevelMeter meter;
  meter.SetOwner(&owner);
  meter.Setup(2, 48000.0, 512);
  meter.SetHistoryLength(50);
  const std::vector<float> left(512, 0.25f), right(512, 0.5f);
  const float* channels[] = {left.data(), right.data()};
  const CountingAllocator::Scope scope;
  for (int32_t i = 0; i < 20; ++i) {
    meter.ProcessBlock(channels, 512, 2);
    meter.AddChannelInput(0, left.data(), 64);
    meter.AddChannelInput(1, right.data(), 64);
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

// The GUI resizes the history while the audio thread measures: the resize
// takes the owner's processing lock, which the block path holds (and only
// tries), so no block writes a ring that is being replaced.
TEST(LevelMeterThread, HistoryResizeRacesBlocks) {
  YCriticalSection processing;
  YLevelMeterOwner owner;
  owner.SamplesPerPixel = 16;
  owner.ProcessingLock = &processing;
  owner.StaticMode = false;
  YPeakLevelMeter meter;
  meter.SetOwner(&owner);
  meter.Setup(2, 48000.0, 256);
  meter.SetHistoryLength(64);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> left(256), right(256);
    for (int32_t i = 0; i < 256; ++i) {
      left[size_t(i)] = float(std::sin(0.05 * i));
      right[size_t(i)] = 0.5f * left[size_t(i)];
    }
    const float* channels[] = {left.data(), right.data()};
    while (!stop.load()) {
      if (!processing.Lock(false, YLockable::Exclusive, false)) continue;
      meter.ProcessBlock(channels, 256, 2);
      processing.Unlock(YLockable::Exclusive);
      blocks.fetch_add(1);
      // A host's audio thread leaves the lock free between its periods; a
      // trier going straight back would leave the waiting resizes only the
      // instants between its holds, which a busy machine's sleeps miss for
      // minutes.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  std::vector<float> values;
  int32_t start = 0;
  for (int32_t i = 0; i < 400; ++i) {
    meter.SetHistoryLength(i % 2 == 0 ? 300 : 17);
    meter.GetHistory(values, start);
    EXPECT_GE(meter.GetHeldPeak(), 0.0);
  }
  while (blocks.load() < 10) std::this_thread::yield();
  stop = true;
  audio.join();
  EXPECT_EQ(meter.GetSum().History.GetLength(), 17);
}

}  // namespace YLevelMeterTest
