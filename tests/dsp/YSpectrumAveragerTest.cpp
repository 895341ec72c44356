// The spectrum averagers on hand-made frames, and the engine's averagers as the
// analysis core sets them up: frame counts from the average length, the decay
// per frame at each resolution, set-up and reset, curve types switched off and
// on, and frame listeners.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/YSpectrumAnalyzerCore.h"
#include "dsp/YSpectrumAverager.h"
#include "dsp/YSpectrumEngine.h"

namespace YSpectrumAveragerTest {

constexpr int32_t kFFTSize = 256;
constexpr int32_t kBins = kFFTSize / 2 + 1;

std::vector<float> Flat(float value) { return std::vector<float>(kBins, value); }

std::vector<float> Read(const YSpectrumAverager& averager) {
  std::vector<float> out(kBins, 12345.0f);
  averager.Get(out);
  return out;
}

// A frame whose bin k holds base + k.
std::vector<float> Ramp(float base) {
  std::vector<float> frame(kBins);
  for (int32_t k = 0; k < kBins; ++k) frame[k] = base + float(k);
  return frame;
}

TEST(YSpectrumAveragerTest, MovingAverageBeforeDuringAndAfterFillingItsRing) {
  YSpectrumMovingAverage average;
  average.Setup(4, kFFTSize, 10.0);
  EXPECT_EQ(average.GetBinCount(), kBins);
  for (float v : Read(average)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::FloorValue);

  // Frames of levels 1, 2, 3, 4, 5, 6: the mean of what arrived, then of the
  // last four.
  const float expected[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.5f, 4.5f};
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    average.Add(Ramp(float(i + 1)));
    const std::vector<float> out = Read(average);
    for (int32_t k = 0; k < kBins; ++k) ASSERT_NEAR(out[k], expected[i] + float(k), 1e-4f) << k;
  }
  EXPECT_EQ(average.GetFilled(), 4);

  average.Reset();
  for (float v : Read(average)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::FloorValue);
  average.Add(Flat(-3.0f));
  for (float v : Read(average)) ASSERT_FLOAT_EQ(v, -3.0f);
}

TEST(YSpectrumAveragerTest, LongTermAverageIgnoresQuietFrames) {
  YSpectrumLongTermAverage average;
  average.Setup(1, kFFTSize, 10.0);
  for (float v : Read(average)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::FloorValue);
  average.Add(Flat(-2.0f));
  // Everything below ln(1e-4) but one bin just under it: still quiet.
  std::vector<float> quiet = Flat(-20.0f);
  quiet[7] = -9.2104f;
  average.Add(quiet);
  average.Add(Flat(-4.0f));
  EXPECT_EQ(average.GetFrameCount(), 2);
  for (float v : Read(average)) ASSERT_FLOAT_EQ(v, -3.0f);
  // One bin at the level counts the frame.
  quiet[7] = -9.2103f;
  average.Add(quiet);
  EXPECT_EQ(average.GetFrameCount(), 3);
}

TEST(YSpectrumAveragerTest, PeaksHoldAndDecayFromTheirStart) {
  YSpectrumPeakHold hold;
  YSpectrumDecayingPeak decaying;
  hold.Setup(1, kFFTSize, 4.0);
  decaying.Setup(1, kFFTSize, 4.0);
  EXPECT_FLOAT_EQ(decaying.GetDecayPerFrame(), -0.25f);
  for (float v : Read(hold)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::PeakStart);

  const std::vector<float> loud = Ramp(-5.0f);
  for (YSpectrumAverager* a : {static_cast<YSpectrumAverager*>(&hold), static_cast<YSpectrumAverager*>(&decaying)}) {
    a->Add(loud);
    a->Add(Flat(-30.0f));
    a->Add(Flat(-30.0f));
  }
  const std::vector<float> held = Read(hold);
  const std::vector<float> fallen = Read(decaying);
  for (int32_t k = 0; k < kBins; ++k) {
    ASSERT_FLOAT_EQ(held[k], loud[k]);
    ASSERT_FLOAT_EQ(fallen[k], loud[k] - 0.5f);
  }
  hold.Reset();
  decaying.Reset();
  for (float v : Read(hold)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::PeakStart);
  for (float v : Read(decaying)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::PeakStart);
}

TEST(YSpectrumAveragerTest, ShortFramesAndOutputsTouchOnlyTheirLength) {
  YSpectrumPeakHold hold;
  hold.Setup(1, kFFTSize, 4.0);
  const std::vector<float> shortFrame(10, 1.0f);
  hold.Add(shortFrame);
  const std::vector<float> out = Read(hold);
  EXPECT_FLOAT_EQ(out[9], 1.0f);
  EXPECT_FLOAT_EQ(out[10], YSpectrumAverager::PeakStart);
  std::vector<float> small(3, 7.0f);
  hold.Get(small);
  EXPECT_FLOAT_EQ(small[2], 1.0f);
  EXPECT_EQ(YSpectrumAverager::Create(4), nullptr);
}

// ---------------------------------------------------------------------------
// The engine's averagers as the core configures them

YSpectrumEngineSettings Settings(double averageLength, double overlap, bool multiResolution) {
  YSpectrumEngineSettings s;
  s.averageLength = averageLength;
  s.overlapFraction = overlap;
  s.multiResolution = multiResolution;
  return s;
}

TEST(YSpectrumAveragerTest, FrameCountsFollowTheAverageLength) {
  struct Case {
    double AverageLength;
    int32_t FrameCount;
  };
  // 48 kHz, FFT 4096, overlap 0.75: 46.875 frames per second.
  const Case cases[] = {{0.0, 1}, {0.01, 1}, {0.3, 14}, {1.0, 46}, {-1.0, 1}, {std::nan(""), 1}};
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.AverageLength);
    YSpectrumEngine engine;
    ASSERT_TRUE(core.ConfigureEngine(engine, Settings(c.AverageLength, 0.75, false)));
    auto* average = static_cast<YSpectrumMovingAverage*>(engine.GetAverager(0, YSpectrumAverager::MovingAverage));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->GetFrameCount(), c.FrameCount);
    auto* decaying = static_cast<YSpectrumDecayingPeak*>(engine.GetAverager(0, YSpectrumAverager::DecayingPeak));
    EXPECT_FLOAT_EQ(decaying->GetDecayPerFrame(), float(-1.0 / 46.875));
  }
}

TEST(YSpectrumAveragerTest, DecayPerFrameDoublesWhenTheRateHalves) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, true)));
  float decay = 0.0f;
  for (int32_t r = 0; r < YSpectrumEngine::ResolutionCount; ++r) {
    SCOPED_TRACE(r);
    auto* peak = static_cast<YSpectrumDecayingPeak*>(engine.GetAverager(r, YSpectrumAverager::DecayingPeak));
    ASSERT_NE(peak, nullptr);
    if (r > 0) {
      EXPECT_FLOAT_EQ(peak->GetDecayPerFrame(), 2.0f * decay);
    }
    decay = peak->GetDecayPerFrame();
    // The moving average spans the same time: fewer frames at lower rates.
    auto* average = static_cast<YSpectrumMovingAverage*>(engine.GetAverager(r, YSpectrumAverager::MovingAverage));
    EXPECT_EQ(average->GetFrameCount(), std::max(1, int32_t(0.3 * 46.875 / (1 << r))));
  }
  EXPECT_FLOAT_EQ(decay, float(-16.0 / 46.875));
}

TEST(YSpectrumAveragerTest, SameSizeSetUpKeepsTheLongTermSumUntilTheReset) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, kFFTSize, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, false)));
  auto* longTerm = static_cast<YSpectrumLongTermAverage*>(engine.GetAverager(0, YSpectrumAverager::LongTermAverage));
  longTerm->Add(Flat(-1.0f));
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.5, 0.5, false)));
  EXPECT_EQ(engine.GetAverager(0, YSpectrumAverager::LongTermAverage), longTerm);
  EXPECT_EQ(longTerm->GetFrameCount(), 1);
  for (float v : Read(*longTerm)) ASSERT_FLOAT_EQ(v, -1.0f);
  core.ResetEngine(engine);
  EXPECT_EQ(longTerm->GetFrameCount(), 0);
  for (float v : Read(*longTerm)) ASSERT_FLOAT_EQ(v, YSpectrumAverager::FloorValue);
}

TEST(YSpectrumAveragerTest, SwitchingACurveTypeOffDeletesItsAveragersAndOnMakesFreshOnes) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, kFFTSize, 20000, 0.0));
  YSpectrumEngine engine;
  YSpectrumEngineSettings settings = Settings(0.3, 0.75, true);
  ASSERT_TRUE(core.ConfigureEngine(engine, settings));
  engine.GetAverager(0, YSpectrumAverager::PeakHold)->Add(Flat(1.0f));

  settings.curveEnabled[YSpectrumAverager::PeakHold] = false;
  ASSERT_TRUE(core.ConfigureEngine(engine, settings));
  for (int32_t r = 0; r < YSpectrumEngine::ResolutionCount; ++r) {
    EXPECT_EQ(engine.GetAverager(r, YSpectrumAverager::PeakHold), nullptr) << r;
    EXPECT_NE(engine.GetAverager(r, YSpectrumAverager::MovingAverage), nullptr) << r;
  }
  settings.curveEnabled[YSpectrumAverager::PeakHold] = true;
  ASSERT_TRUE(core.ConfigureEngine(engine, settings));
  for (int32_t r = 0; r < YSpectrumEngine::ResolutionCount; ++r) {
    const YSpectrumAverager* hold = engine.GetAverager(r, YSpectrumAverager::PeakHold);
    ASSERT_NE(hold, nullptr) << r;
    EXPECT_FLOAT_EQ(Read(*hold)[0], YSpectrumAverager::PeakStart) << r;
  }

  // Without multi-resolution only resolution 0 keeps averagers and a collector.
  settings.multiResolution = false;
  ASSERT_TRUE(core.ConfigureEngine(engine, settings));
  EXPECT_NE(engine.GetAverager(0, YSpectrumAverager::PeakHold), nullptr);
  for (int32_t r = 1; r < YSpectrumEngine::ResolutionCount; ++r) {
    EXPECT_EQ(engine.GetAverager(r, YSpectrumAverager::MovingAverage), nullptr) << r;
    EXPECT_EQ(engine.GetCollector(r).Samples.Count(), 0) << r;
  }
}

// ---------------------------------------------------------------------------
// Frame listeners

struct CountingListener final : YSpectrumFrameListener {
  void OnFrame(YSpectrumEngine&) override { ++Frames; }
  int32_t Frames = 0;
};

TEST(YSpectrumAveragerTest, ListenersHearEveryResolutionZeroFrameAndUnlinkEitherWay) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, kFFTSize, 20000, 0.0));
  const std::vector<float> silence(kFFTSize * 4, 0.0f);

  auto engine = std::make_unique<YSpectrumEngine>();
  ASSERT_TRUE(core.ConfigureEngine(*engine, Settings(0.0, 0.0, true)));
  CountingListener stays;
  {
    CountingListener leaves;
    engine->AddListener(&stays);
    engine->AddListener(&leaves);
    core.FeedEngine(*engine, silence.data(), kFFTSize * 2);
    EXPECT_EQ(leaves.Frames, 2);
  }
  EXPECT_EQ(engine->GetListenerCount(), 1);
  core.FeedEngine(*engine, silence.data(), kFFTSize * 4);
  EXPECT_EQ(stays.Frames, 6);
  engine.reset();  // the listener outlives the engine; ASan sees any stale link
}

}  // namespace YSpectrumAveragerTest
