#include "dsp/YDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<float> Noise(int32_t count, uint32_t seed, float low = -1.0f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(low, 1.0f);
  std::vector<float> x(static_cast<size_t>(count));
  for (auto& v : x) v = noise(random);
  return x;
}

std::vector<int32_t> RandomBlocks(int32_t longest, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> length(0, longest);
  std::vector<int32_t> blocks(50);
  for (auto& b : blocks) b = length(random);
  blocks[0] = 1;
  return blocks;
}

// Runs x through the line in blocks (repeated), between arrays or in place.
std::vector<float> Delay(YDelayLine& line, const std::vector<float>& x, const std::vector<int32_t>& blocks,
                         bool inPlace) {
  std::vector<float> y = inPlace ? x : std::vector<float>(x.size(), 0.0f);
  const auto length = int32_t(x.size());
  int32_t done = 0;
  for (size_t b = 0; done < length; ++b) {
    const int32_t count = std::min(blocks[b % blocks.size()], length - done);
    if (inPlace) {
      line.ProcessInPlace(y.data() + done, count);
    } else {
      line.Process(x.data() + done, y.data() + done, count);
    }
    done += count;
  }
  return y;
}

// The ring's content, oldest first, read by pushing zeros through the line.
std::vector<float> Content(YDelayLine& line) {
  std::vector<float> zeros(size_t(line.GetLength()), 0.0f), out(zeros.size());
  line.Process(zeros.data(), out.data(), int32_t(zeros.size()));
  return out;
}

struct DelayCase {
  int32_t Length;
  int32_t LongestBlock;
};

class YDelayLineReferenceTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(YDelayLineReferenceTest, MatchesPlainDelay) {
  const DelayCase c = GetParam();
  const std::vector<float> x = Noise(3000, 5u);
  std::vector<float> expected(x.size(), 0.0f);
  for (size_t t = size_t(c.Length); t < x.size(); ++t) expected[t] = x[t - size_t(c.Length)];
  for (bool inPlace : {false, true}) {
    for (uint32_t seed : {1u, 2u}) {
      YDelayLine line;
      line.SetLength(c.Length);
      EXPECT_EQ(Delay(line, x, RandomBlocks(c.LongestBlock, seed), inPlace), expected)
          << "length " << c.Length << (inPlace ? " in place" : "");
    }
    YLatencyDelay latency;
    latency.SetLength(c.Length);
    EXPECT_EQ(Delay(latency, x, RandomBlocks(c.LongestBlock, 3u), inPlace), expected) << "latency " << c.Length;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, YDelayLineReferenceTest,
                         ::testing::Values(DelayCase{1, 5}, DelayCase{2, 40}, DelayCase{7, 1000}, DelayCase{15, 40},
                                           DelayCase{16, 100}, DelayCase{17, 300}, DelayCase{127, 300},
                                           DelayCase{128, 1000}, DelayCase{300, 1000}, DelayCase{1000, 2500}));

TEST(YDelayLineTest, NewLineAndZeroLengthPassThrough) {
  const std::vector<float> x = Noise(100, 1u);
  YDelayLine line;
  EXPECT_EQ(Delay(line, x, {7}, false), x);
  EXPECT_EQ(Delay(line, x, {7}, true), x);

  EXPECT_TRUE(line.SetLength(0));
  EXPECT_EQ(line.GetLength(), 1);
  EXPECT_EQ(Delay(line, x, {7}, false), x);
  EXPECT_EQ(Delay(line, x, {7}, true), x);

  // Same ring length: false, but the line now delays by one sample.
  EXPECT_FALSE(line.SetLength(1));
  const std::vector<float> y = Delay(line, x, {7}, false);
  EXPECT_EQ(y[0], 0.0f);
  EXPECT_EQ(y[1], x[0]);
}

TEST(YDelayLineTest, ThreeSampleDelay) {
  YDelayLine line;
  EXPECT_TRUE(line.SetLength(3));
  EXPECT_FALSE(line.SetLength(3));
  const float x[5] = {1, 2, 3, 4, 5};
  float y[5];
  line.Process(x, y, 5);
  EXPECT_EQ(std::vector<float>(y, y + 5), (std::vector<float>{0, 0, 0, 1, 2}));
}

TEST(YDelayLineTest, LengtheningStretchesContent) {
  YDelayLine one;
  one.SetLength(1);
  const float v = 0.75f;
  float out;
  one.Process(&v, &out, 1);
  one.SetLength(6);
  EXPECT_EQ(Content(one), std::vector<float>(6, v));

  YDelayLine two;
  two.SetLength(2);
  const float ab[2] = {2.0f, 10.0f};
  float ignored[2];
  two.Process(ab, ignored, 2);
  two.SetLength(5);
  EXPECT_EQ(Content(two), (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f, 10.0f}));
}

TEST(YDelayLineTest, ResizeKeepsSignalOrderWhenRingHasWrapped) {
  for (int32_t newLength : {9, 3, 2}) {
    YDelayLine line;
    line.SetLength(4);
    const float x[6] = {1, 2, 3, 4, 5, 6};
    float y[6];
    line.Process(x, y, 6);  // holds 3, 4, 5, 6, oldest at index 2
    EXPECT_EQ(line.GetPosition(), 2);
    std::vector<float> expected = {3, 4, 5, 6};
    expected.resize(size_t(std::max(4, newLength)));
    StretchLinear(expected.data(), 4, newLength);
    expected.resize(size_t(newLength));
    line.SetLength(newLength);
    EXPECT_EQ(line.GetPosition(), 0);
    EXPECT_EQ(Content(line), expected) << newLength;
  }
}

// Linear interpolation out of place, in double.
std::vector<float> ReferenceStretch(const std::vector<float>& old, int32_t newCount) {
  std::vector<float> result(static_cast<size_t>(newCount));
  const auto oldCount = int32_t(old.size());
  for (int32_t i = 0; i < newCount; ++i) {
    const double a = newCount == 1 ? 0.0 : double(i) * (oldCount - 1) / double(newCount - 1);
    const auto j = std::min(int32_t(a), oldCount - 1);
    const double s1 = j + 1 < oldCount ? old[size_t(j + 1)] : old[size_t(j)];
    result[size_t(i)] = float(old[size_t(j)] + (s1 - old[size_t(j)]) * (a - j));
  }
  return result;
}

TEST(StretchLinearTest, MatchesOutOfPlaceInterpolation) {
  struct Case {
    int32_t Old, New;
  };
  for (Case c : {Case{2, 5}, Case{5, 2}, Case{3, 1000}, Case{1000, 3}, Case{100, 99}, Case{99, 100}, Case{64, 1024},
                 Case{1024, 7}, Case{7, 7}}) {
    const std::vector<float> old = Noise(c.Old, uint32_t(c.Old * 31 + c.New));
    std::vector<float> samples = old;
    samples.resize(size_t(std::max(c.Old, c.New)), 0.0f);
    StretchLinear(samples.data(), c.Old, c.New);
    const std::vector<float> expected = ReferenceStretch(old, c.New);
    for (int32_t i = 0; i < c.New; ++i) {
      ASSERT_NEAR(samples[size_t(i)], expected[size_t(i)], 1e-6f) << c.Old << " -> " << c.New << " at " << i;
    }
    EXPECT_EQ(samples[0], old[0]);
    EXPECT_EQ(samples[size_t(c.New - 1)], old.back());
  }
}

TEST(StretchLinearTest, DegenerateCounts) {
  std::vector<float> samples = {4.0f, 9.0f, 9.0f, 9.0f};
  StretchLinear(samples.data(), 1, 4);
  EXPECT_EQ(samples, std::vector<float>(4, 4.0f));
  samples = {1.0f, 2.0f, 3.0f};
  StretchLinear(samples.data(), 0, 3);  // nothing to stretch from
  StretchLinear(samples.data(), 3, 1);  // below 2: nothing
  EXPECT_EQ(samples, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(YDelayLineTest, OnlyLongRingsGiveMemoryBack) {
  YDelayLine line;
  line.SetLength(3000000);
  EXPECT_EQ(line.GetBuffer().Capacity(), 4194304);
  line.SetLength(1249999);
  EXPECT_EQ(line.GetBuffer().Capacity(), 4194304);

  YDelayLine other;
  other.SetLength(3000000);
  other.SetLength(1250000);
  EXPECT_EQ(other.GetBuffer().Capacity(), 2097152);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(other.GetBuffer().Data()) % 32, 0u);
}

TEST(YLatencyDelayTest, LengthChangeDiscardsContent) {
  YLatencyDelay delay;
  EXPECT_TRUE(delay.SetLength(5));
  const std::vector<float> x = Noise(7, 2u);
  std::vector<float> y(7);
  delay.Process(x.data(), y.data(), 7);
  EXPECT_EQ(delay.GetPosition(), 2);

  EXPECT_FALSE(delay.SetLength(5));  // same length: position and content stay
  EXPECT_EQ(delay.GetPosition(), 2);
  EXPECT_EQ(Content(delay)[0], x[2]);

  delay.Process(x.data(), y.data(), 7);
  EXPECT_TRUE(delay.SetLength(8));
  EXPECT_EQ(delay.GetPosition(), 0);
  EXPECT_EQ(Content(delay), std::vector<float>(8, 0.0f));

  // Requested length 0 keeps a one-sample ring; asking for 1 then changes
  // nothing and the delay stays a pass-through.
  EXPECT_TRUE(delay.SetLength(0));
  EXPECT_FALSE(delay.SetLength(1));
  EXPECT_EQ(delay.GetRequestedLength(), 0);
  EXPECT_EQ(Delay(delay, x, {3}, false), x);
}

// y[t] = max(0, sum of the last W inputs / W), in double.
std::vector<float> ReferenceAverage(const std::vector<float>& x, int32_t window) {
  std::vector<float> y(x.size());
  for (size_t t = 0; t < x.size(); ++t) {
    double sum = 0.0;
    for (int32_t k = 0; k < window && k <= int32_t(t); ++k) sum += x[t - size_t(k)];
    y[t] = std::max(0.0f, float(sum / window));
  }
  return y;
}

class YMovingAverageReferenceTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(YMovingAverageReferenceTest, MatchesPlainAverage) {
  const int32_t window = GetParam();
  const std::vector<float> x = Noise(2000, 9u, -0.3f);
  const std::vector<float> expected = ReferenceAverage(x, window);
  for (bool inPlace : {false, true}) {
    YMovingAverage average;
    average.SetLength(double(window));
    EXPECT_EQ(average.GetLength(), window);
    std::vector<float> y = inPlace ? x : std::vector<float>(x.size());
    const std::vector<int32_t> blocks = RandomBlocks(3 * window + 5, 4u);
    int32_t done = 0;
    for (size_t b = 0; done < 2000; ++b) {
      const int32_t count = std::min(blocks[b % blocks.size()], 2000 - done);
      average.Process(inPlace ? y.data() + done : x.data() + done, y.data() + done, count);
      done += count;
    }
    for (size_t t = 0; t < x.size(); ++t) ASSERT_NEAR(y[t], expected[t], 1e-5f) << window << " at " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, YMovingAverageReferenceTest, ::testing::Values(1, 2, 3, 8, 9, 100, 1024));

TEST(YMovingAverageTest, PushFillsWindowWithoutOutput) {
  for (int32_t pushed : {3, 50, 500}) {
    const std::vector<float> x = Noise(600, 12u);
    YMovingAverage average;
    average.SetLength(64.0);
    average.Push(x.data(), pushed);
    std::vector<float> y(size_t(600 - pushed));
    average.Process(x.data() + pushed, y.data(), int32_t(y.size()));
    const std::vector<float> expected = ReferenceAverage(x, 64);
    for (size_t t = 0; t < y.size(); ++t) ASSERT_NEAR(y[t], expected[t + size_t(pushed)], 1e-5f) << pushed << " " << t;
  }
}

TEST(YMovingAverageTest, WindowLengthRules) {
  struct Case {
    double Length;
    int32_t Window;
  };
  for (Case c :
       {Case{2.9, 2}, Case{0.5, 1}, Case{-4.0, 1}, Case{std::nan(""), 1}, Case{9.99, 9}, Case{1e12, 1 << 24}}) {
    YMovingAverage average;
    average.SetLength(c.Length);
    EXPECT_EQ(average.GetLength(), c.Window) << c.Length;
    EXPECT_DOUBLE_EQ(average.Scale, 1.0 / c.Window);
    if (c.Window > 1000) average.Free();
  }

  // Setting the same window again keeps the running state.
  YMovingAverage average;
  average.SetLength(4.0);
  const float x[3] = {4.0f, 4.0f, 4.0f};
  float y[3];
  average.Process(x, y, 3);
  average.SetLength(4.7);
  average.Process(x, y, 1);
  EXPECT_FLOAT_EQ(y[0], 4.0f);
  // A new window starts empty.
  average.SetLength(2.0);
  average.Process(x, y, 1);
  EXPECT_FLOAT_EQ(y[0], 2.0f);
}

TEST(YMovingAverageTest, ShrinkingBringsRingBackInline) {
  YMovingAverage average;
  average.SetLength(100.0);
  EXPECT_EQ(average.Ring.GetCapacity(), 128);
  EXPECT_FALSE(average.Ring.IsInline());
  average.SetLength(5.0);
  EXPECT_TRUE(average.Ring.IsInline());
  average.Free();
  EXPECT_EQ(average.GetLength(), 0);
  // Without a window the output is silence, not a read outside the ring.
  float x[2] = {1.0f, 1.0f};
  average.Process(x, x, 2);
  EXPECT_EQ(x[0], 0.0f);
  average.SetLength(1.0);
  x[0] = 3.0f;
  average.Process(x, x, 1);
  EXPECT_EQ(x[0], 3.0f);
}

}  // namespace
