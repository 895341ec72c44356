// The analysis core: set-up (decimation, window length, refused sizes), the
// input routing by channel mode, frames and their rates at each resolution,
// the decimation across blocks of any size, magnitudes, windows and filters
// against numpy and scipy (AnalyzerReference.h), the display line with its
// resolution cross-fade, Deharmonize, and no allocation after set-up.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "data/AnalyzerReference.h"
#include "dsp/YFFT.h"
#include "dsp/YSignalWindow.h"
#include "dsp/YSpectrumAnalyzerCore.h"

namespace YSpectrumAnalyzerCoreTest {

namespace ref = AnalyzerReference;

constexpr double kPi = std::numbers::pi;

std::vector<float> Sine(int32_t count, double frequency, double rate, double amplitude = 1.0) {
  std::vector<float> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out[size_t(i)] = float(amplitude * std::sin(2.0 * kPi * frequency * i / rate));
  return out;
}

// What the analyzer applies by default at set-up.
YSpectrumEngineSettings Settings(double averageLength, double overlap, bool multiResolution,
                                 bool logAveraging = true) {
  YSpectrumEngineSettings s;
  s.averageLength = averageLength;
  s.overlapFraction = overlap;
  s.multiResolution = multiResolution;
  s.logAveraging = logAveraging;
  return s;
}

// The latest frame of resolution r (moving average over one frame).
std::vector<float> LatestFrame(const YSpectrumEngine& engine, int32_t r = 0) {
  const YSpectrumAverager* average = engine.GetAverager(r, YSpectrumAverager::MovingAverage);
  std::vector<float> out(size_t(average->GetBinCount()));
  average->Get(out);
  return out;
}

int32_t FramesSeen(const YSpectrumEngine& engine, int32_t r) {
  return static_cast<const YSpectrumLongTermAverage*>(engine.GetAverager(r, YSpectrumAverager::LongTermAverage))
      ->GetFrameCount();
}

struct CountingListener final : YSpectrumFrameListener {
  void OnFrame(YSpectrumEngine&) override { ++Frames; }
  int32_t Frames = 0;
};

// ---------------------------------------------------------------------------
// Set-up

TEST(YSpectrumAnalyzerCoreTest, InputRatesAboveOneHundredKilohertzAreDecimated) {
  struct Case {
    double Rate;
    int32_t Decimation;
    double AnalysisRate;
  };
  const Case cases[] = {
      {44100.0, 1, 44100.0},  {48000.0, 1, 48000.0},  {96000.0, 1, 96000.0},  {100000.0, 1, 100000.0},
      {100001.0, 2, 50000.5}, {150000.0, 2, 75000.0}, {176400.0, 2, 88200.0}, {192000.0, 2, 96000.0},
      {200000.0, 4, 50000.0}, {384000.0, 4, 96000.0}, {400000.0, 8, 50000.0}, {768000.0, 8, 96000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rate);
    YSpectrumAnalyzerCore core;
    ASSERT_TRUE(core.Setup(c.Rate, 4096, 20000, 0.0));
    EXPECT_EQ(core.GetDecimation(), c.Decimation);
    EXPECT_DOUBLE_EQ(core.GetAnalysisRate(), c.AnalysisRate);
    EXPECT_DOUBLE_EQ(core.GetInputRate(), c.Rate);
    EXPECT_DOUBLE_EQ(core.GetDisplayMapper().GetSampleRate(), c.AnalysisRate);
    for (int32_t r = 0; r < YSpectrumAnalyzerCore::ResolutionCount; ++r)
      EXPECT_DOUBLE_EQ(core.GetResolutionMapper(r).GetSampleRate(), c.AnalysisRate / (1 << r)) << r;
  }
}

TEST(YSpectrumAnalyzerCoreTest, WindowShortensTowardsTwentyMillisecondsWithTheTimeResolution) {
  struct Case {
    double Rate;
    double TimeResolution;
    int32_t Length;
  };
  const Case cases[] = {
      {48000.0, 0.0, 4096},  {48000.0, 1.0, 960},  {48000.0, 0.5, 960 + 784},    {96000.0, 1.0, 1920},
      {192000.0, 1.0, 1920}, {48000.0, 2.0, 4096}, {48000.0, std::nan(""), 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rate << " " << c.TimeResolution);
    YSpectrumAnalyzerCore core;
    ASSERT_TRUE(core.Setup(c.Rate, 4096, 20000, c.TimeResolution));
    EXPECT_EQ(core.GetWindow().GetLength(), c.Length);
    EXPECT_EQ(core.GetWindow().GetType(), YSignalWindow::Hann);
    EXPECT_FLOAT_EQ(core.GetWindowScale(), 1.0f / core.GetWindow().GetSum());
  }
}

TEST(YSpectrumAnalyzerCoreTest, SamplesBeyondAShortWindowDoNotReachTheSpectrum) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 1.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.0, 0.0, false, false)));
  // Silence under the 960-sample window (the oldest samples), a loud sine after it.
  std::vector<float> frame = Sine(4096, 3000.0, 48000.0);
  std::fill(frame.begin(), frame.begin() + 960, 0.0f);
  core.FeedEngine(engine, frame.data(), 4096);
  for (float v : LatestFrame(engine)) ASSERT_EQ(v, 0.0f);
}

TEST(YSpectrumAnalyzerCoreTest, SizesOutsideTheCoresBoundsAreRefused) {
  YSpectrumAnalyzerCore core;
  YSpectrumEngine engine;
  EXPECT_FALSE(core.ConfigureEngine(engine, Settings(0.3, 0.75, false)));  // before any set-up
  core.FeedEngine(engine, Sine(512, 100.0, 48000.0).data(), 512);          // nothing to feed into
  EXPECT_EQ(engine.GetCollector(0).Samples.Count(), 0);

  struct SetupCase {
    double Rate;
    int32_t FFTSize;
    bool Accepted;
  };
  const SetupCase setups[] = {
      {48000.0, 256, true},    {48000.0, 32768, true},      {48000.0, 128, false},   {48000.0, 65536, false},
      {48000.0, 3000, false},  {48000.0, 0, false},         {48000.0, -4096, false}, {0.0, 4096, false},
      {-48000.0, 4096, false}, {std::nan(""), 4096, false}, {INFINITY, 4096, false}, {1e12, 4096, false},
  };
  ASSERT_TRUE(core.Setup(48000.0, 1024, 20000, 0.0));
  for (const SetupCase& c : setups) {
    SCOPED_TRACE(testing::Message() << c.Rate << " " << c.FFTSize);
    EXPECT_EQ(core.Setup(c.Rate, c.FFTSize, 20000, 0.0), c.Accepted);
    if (!c.Accepted) continue;
    EXPECT_EQ(core.GetFFTSize(), c.FFTSize);
    ASSERT_TRUE(core.Setup(48000.0, 1024, 20000, 0.0));
  }
  // A refused set-up changes nothing.
  EXPECT_EQ(core.GetFFTSize(), 1024);
  EXPECT_DOUBLE_EQ(core.GetAnalysisRate(), 48000.0);

  struct OverlapCase {
    double Fraction;
    bool Accepted;
    int32_t Overlap;
  };
  const OverlapCase overlaps[] = {
      {0.0, true, 0},   {0.5, true, 512}, {0.75, true, 768}, {0.9375, true, 960},      {0.6, true, 612},
      {0.95, false, 0}, {1.0, false, 0},  {-0.25, false, 0}, {std::nan(""), false, 0},
  };
  for (const OverlapCase& c : overlaps) {
    SCOPED_TRACE(c.Fraction);
    YSpectrumEngine fresh;
    EXPECT_EQ(core.ConfigureEngine(fresh, Settings(0.3, c.Fraction, false)), c.Accepted);
    EXPECT_EQ(fresh.GetOverlap(), c.Overlap);
    EXPECT_EQ(fresh.GetCollector(0).Samples.Count(), c.Accepted ? 1024 : 0);
  }
}

// ---------------------------------------------------------------------------
// Frames

TEST(YSpectrumAnalyzerCoreTest, DefaultsAt48kHzAnalyseAFrameEvery1024Samples) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, false)));
  EXPECT_EQ(engine.GetOverlap(), 3072);
  EXPECT_EQ(static_cast<YSpectrumMovingAverage*>(engine.GetAverager(0, 0))->GetFrameCount(), 14);
  CountingListener listener;
  engine.AddListener(&listener);
  const std::vector<float> second = Sine(48000, 440.0, 48000.0);
  std::vector<int32_t> frameAt;
  for (int32_t done = 0; done < 48000; done += 512) {
    core.FeedEngine(engine, second.data() + done, std::min(512, 48000 - done));
    while (int32_t(frameAt.size()) < listener.Frames) frameAt.push_back(done + 512);
  }
  // The first frame after 4096 samples, then one per 1024: 43 in one second
  // (46.9 per second in the long run).
  EXPECT_EQ(listener.Frames, 43);
  EXPECT_EQ(frameAt.front(), 4096);
  for (size_t i = 1; i < frameAt.size(); ++i) EXPECT_EQ(frameAt[i] - frameAt[i - 1], 1024) << i;
}

TEST(YSpectrumAnalyzerCoreTest, ResolutionFourAnalysesOnceForEverySixteenFramesOfResolutionZero) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, true)));
  const std::vector<float> tone = Sine(1024 * 400, 200.0, 48000.0, 0.5);
  std::vector<int32_t> zeroAt[YSpectrumEngine::ResolutionCount];
  int32_t seen[YSpectrumEngine::ResolutionCount] = {};
  for (int32_t block = 0; block < 400; ++block) {
    core.FeedEngine(engine, tone.data() + block * 1024, 1024);
    for (int32_t r = 0; r < YSpectrumEngine::ResolutionCount; ++r) {
      const int32_t frames = FramesSeen(engine, r);
      for (; seen[r] < frames; ++seen[r]) zeroAt[r].push_back(FramesSeen(engine, 0));
    }
  }
  for (int32_t r = 1; r < YSpectrumEngine::ResolutionCount; ++r) {
    SCOPED_TRACE(r);
    ASSERT_GE(zeroAt[r].size(), 2u);
    // Once a resolution's collector has filled, it hops 2^r times slower.
    for (size_t i = 1; i < zeroAt[r].size(); ++i) ASSERT_EQ(zeroAt[r][i] - zeroAt[r][i - 1], 1 << r) << i;
  }
  // 512 samples reach resolution 1 per frame, so it first fills after 8.
  EXPECT_EQ(zeroAt[1].front(), 8);
}

// ---------------------------------------------------------------------------
// Decimation across blocks

TEST(YSpectrumAnalyzerCoreTest, ThreeSamplesAtDecimationTwoGiveTheFirstAndKeepTheRestForLater) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(192000.0, 256, 20000, 0.0));
  ASSERT_EQ(core.GetDecimation(), 2);
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.0, 0.0, false)));
  const float first[] = {1.0f, 0.0f, 0.0f};
  core.FeedEngine(engine, first, 3);
  ASSERT_EQ(engine.GetCollector(0).Fill, 1);
  // From rest, the first output of the anti-alias sections is the input times
  // the product of their b0.
  double gain = 1.0;
  for (int32_t k = 0; k < YSpectrumAnalyzerCore::SectionCount; ++k) gain *= core.GetAntiAliasSection(k).b0;
  EXPECT_NEAR(engine.GetCollector(0).Samples[0], gain, gain * 1e-5);
  core.FeedEngine(engine, first, 3);
  EXPECT_EQ(engine.GetCollector(0).Fill, 3);  // six samples in, three out
}

TEST(YSpectrumAnalyzerCoreTest, ASetUpToALowerDecimationStartsAFreshGroup) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(768000.0, 256, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.0, 0.0, false)));
  const std::vector<float> input = Sine(64, 1000.0, 768000.0);
  core.FeedEngine(engine, input.data(), 5);  // five of a group of eight: held
  EXPECT_EQ(engine.GetCollector(0).Fill, 0);
  ASSERT_TRUE(core.Setup(192000.0, 256, 20000, 0.0));
  core.FeedEngine(engine, input.data(), 4);
  EXPECT_EQ(engine.GetCollector(0).Fill, 2);
}

TEST(YSpectrumAnalyzerCoreTest, OddSubBlocksKeepTheDecimationPhase) {
  const int32_t sizes[] = {3, 5, 1, 7, 2, 11, 1024, 513};
  for (double rate : {192000.0, 400000.0}) {
    SCOPED_TRACE(rate);
    YSpectrumAnalyzerCore core;
    ASSERT_TRUE(core.Setup(rate, 256, 20000, 0.0));
    YSpectrumEngine whole, pieces;
    ASSERT_TRUE(core.ConfigureEngine(whole, Settings(0.0, 0.0, false, false)));
    ASSERT_TRUE(core.ConfigureEngine(pieces, Settings(0.0, 0.0, false, false)));
    CountingListener wholeFrames, pieceFrames;
    whole.AddListener(&wholeFrames);
    pieces.AddListener(&pieceFrames);
    const int32_t total = 256 * core.GetDecimation() * 5 + 3;
    const std::vector<float> input = Sine(total, 3000.0, rate);
    core.FeedEngine(whole, input.data(), total);
    for (int32_t done = 0, i = 0; done < total; ++i) {
      const int32_t n = std::min(sizes[i % 8], total - done);
      core.FeedEngine(pieces, input.data() + done, n);
      done += n;
    }
    EXPECT_EQ(wholeFrames.Frames, 5);
    EXPECT_EQ(pieceFrames.Frames, 5);
    EXPECT_EQ(pieces.GetCollector(0).Fill, whole.GetCollector(0).Fill);
    const std::vector<float> a = LatestFrame(whole);
    const std::vector<float> b = LatestFrame(pieces);
    for (size_t k = 0; k < a.size(); ++k) ASSERT_NEAR(a[k], b[k], 1e-5f) << k;
  }
}

// ---------------------------------------------------------------------------
// Channel routing

TEST(YSpectrumAnalyzerCoreTest, ChannelModesRouteToTheChosenEngines) {
  // Left carries a sine on bin 10, right one on bin 30 (FFT 256 at 48 kHz, no
  // averaging of logarithms): a channel read alone gives about 0.5 on its
  // bin, the mean of two about 0.25, of three about 0.167. -1: no frame.
  struct Case {
    int32_t Mode;
    int32_t EngineIndex;
    int32_t Channels;
    float First[2];
    float Second[2];
  };
  const Case cases[] = {
      {0, -1, 2, {0.5f, 0.0f}, {-1, -1}},   {1, -1, 2, {0.0f, 0.5f}, {-1, -1}},
      {2, -1, 2, {0.25f, 0.25f}, {-1, -1}}, {3, -1, 2, {0.5f, 0.0f}, {0.0f, 0.5f}},
      {3, 0, 2, {0.25f, 0.25f}, {-1, -1}},  {3, 1, 2, {-1, -1}, {0.25f, 0.25f}},
      {0, 1, 2, {-1, -1}, {0.5f, 0.0f}},    {2, -1, 3, {0.5f / 3, 0.5f / 3}, {-1, -1}},
      {1, -1, 1, {0.5f, 0.0f}, {-1, -1}},   {3, -1, 1, {0.5f, 0.0f}, {-1, -1}},
      {4, -1, 2, {-1, -1}, {-1, -1}},       {-1, -1, 2, {-1, -1}, {-1, -1}},
      {2, 2, 2, {-1, -1}, {-1, -1}},
  };
  constexpr int32_t kSize = 256;
  const std::vector<float> left = Sine(kSize, 10 * 48000.0 / kSize, 48000.0);
  const std::vector<float> right = Sine(kSize, 30 * 48000.0 / kSize, 48000.0);
  const std::vector<float> silent(kSize, 0.0f);
  const float* channels[] = {left.data(), right.data(), silent.data()};
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, kSize, 20000, 0.0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " engine " << c.EngineIndex << " channels " << c.Channels);
    YSpectrumEngine first, second;
    for (YSpectrumEngine* e : {&first, &second})
      ASSERT_TRUE(core.ConfigureEngine(*e, Settings(0.0, 0.0, false, false)));
    YSpectrumEngine* const engines[2] = {&first, &second};
    core.AddSamples(engines, c.Mode, channels, kSize, c.Channels, c.EngineIndex);
    const std::pair<const YSpectrumEngine*, const float*> checks[] = {{&first, c.First}, {&second, c.Second}};
    for (const auto& [engine, expected] : checks) {
      const auto* average = static_cast<const YSpectrumMovingAverage*>(engine->GetAverager(0, 0));
      if (expected[0] < 0.0f) {
        EXPECT_EQ(average->GetFilled(), 0);
        continue;
      }
      ASSERT_EQ(average->GetFilled(), 1);
      const std::vector<float> frame = LatestFrame(*engine);
      EXPECT_NEAR(frame[10], expected[0], 0.01f);
      EXPECT_NEAR(frame[30], expected[1], 0.01f);
    }
  }
}

TEST(YSpectrumAnalyzerCoreTest, MixesLongerThanTheStackPieceAnalyseLikeOneBlock) {
  constexpr int32_t kSize = 4096;
  const std::vector<float> left = Sine(kSize * 2, 1000.0, 48000.0);
  const std::vector<float> right = Sine(kSize * 2, 5000.0, 48000.0, 0.3);
  const float* channels[] = {left.data(), right.data()};
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, kSize, 20000, 0.0));
  YSpectrumEngine mixed, reference;
  ASSERT_TRUE(core.ConfigureEngine(mixed, Settings(0.0, 0.75, false, false)));
  ASSERT_TRUE(core.ConfigureEngine(reference, Settings(0.0, 0.75, false, false)));
  YSpectrumEngine* const engines[2] = {&mixed, nullptr};
  core.AddSamples(engines, YSpectrumAnalyzerCore::Mix, channels, kSize * 2, 2, -1);
  std::vector<float> mean(kSize * 2);
  for (size_t i = 0; i < mean.size(); ++i) mean[i] = 0.5f * left[i] + 0.5f * right[i];
  core.FeedEngine(reference, mean.data(), kSize * 2);
  EXPECT_EQ(LatestFrame(mixed), LatestFrame(reference));
}

TEST(YSpectrumAnalyzerCoreTest, PeakIsolationKeepsOnlyPeaksAboveTheThreshold) {
  // Sines on bins 10, 30 and 60 at 0, -20 and -60 dB (FFT 256, Hann): the first
  // two are peaks above -40 dB; every other bin, the third peak included,
  // drops by 10^(-6 x amount).
  constexpr int32_t kSize = 256;
  std::vector<float> input = Sine(kSize, 10 * 48000.0 / kSize, 48000.0);
  const std::vector<float> second = Sine(kSize, 30 * 48000.0 / kSize, 48000.0, 0.1);
  const std::vector<float> third = Sine(kSize, 60 * 48000.0 / kSize, 48000.0, 0.001);
  for (int32_t i = 0; i < kSize; ++i) input[size_t(i)] += second[size_t(i)] + third[size_t(i)];
  for (double amount : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(amount);
    YSpectrumAnalyzerCore plain, isolating;
    for (YSpectrumAnalyzerCore* core : {&plain, &isolating}) ASSERT_TRUE(core->Setup(48000.0, kSize, 20000, 0.0));
    isolating.SetPeakDetection(amount, -40.0);
    YSpectrumEngine a, b;
    ASSERT_TRUE(plain.ConfigureEngine(a, Settings(0.0, 0.0, false, false)));
    ASSERT_TRUE(isolating.ConfigureEngine(b, Settings(0.0, 0.0, false, false)));
    plain.FeedEngine(a, input.data(), kSize);
    isolating.FeedEngine(b, input.data(), kSize);
    const std::vector<float> before = LatestFrame(a);
    const std::vector<float> after = LatestFrame(b);
    const float attenuation = float(std::pow(10.0, -6.0 * amount));
    for (size_t k = 0; k < before.size(); ++k) {
      const bool peak = k == 10 || k == 30;
      ASSERT_NEAR(after[k], peak ? before[k] : before[k] * attenuation, 1e-6f * before[k]) << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Against numpy and scipy

TEST(YSpectrumAnalyzerCoreTest, PackedMagnitudesMatchNumpyRfft) {
  std::vector<float> data(ref::Block, ref::Block + ref::BlockLength);
  YFFT fft;
  fft.SetSize(ref::BlockLength);
  fft.Forward(data.data());
  std::vector<float> magnitudes(ref::BlockLength / 2 + 1);
  PackedMagnitudes(data.data(), magnitudes.data(), ref::BlockLength);
  for (size_t k = 0; k < magnitudes.size(); ++k)
    ASSERT_NEAR(magnitudes[k] / ref::BlockLength, ref::RectangularMagnitudes[k], 2e-6) << k;
}

TEST(YSpectrumAnalyzerCoreTest, MagnitudeFramesMatchNumpyWithTheirWindow) {
  struct Case {
    int32_t WindowType;
    const double* Expected;
  };
  const Case cases[] = {{YSignalWindow::Hann, ref::HannMagnitudes},
                        {YSignalWindow::Rectangular, ref::RectangularMagnitudes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.WindowType);
    YSpectrumAnalyzerCore core;
    core.SetWindowType(c.WindowType);
    core.SetWindowType(YSignalWindow::TypeCount);  // no such type: ignored
    ASSERT_TRUE(core.Setup(48000.0, ref::BlockLength, 20000, 0.0));
    YSpectrumEngine engine;
    ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.0, 0.0, false, false)));
    core.FeedEngine(engine, ref::Block, ref::BlockLength);
    const std::vector<float> frame = LatestFrame(engine);
    ASSERT_EQ(frame.size(), size_t(ref::BlockLength / 2 + 1));  // DC to Nyquist
    for (size_t k = 0; k < frame.size(); ++k) ASSERT_NEAR(frame[k], c.Expected[k], 2e-6) << k;
  }
}

TEST(YSpectrumAnalyzerCoreTest, FullScaleSineOnBin85ReadsAHalfInItsBinAndColumn) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, ref::SineFFTSize, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, false, false)));
  const double frequency = ref::SineBin * 48000.0 / ref::SineFFTSize;  // 996.09 Hz
  const std::vector<float> tone = Sine(ref::SineFFTSize, frequency, 48000.0);
  core.FeedEngine(engine, tone.data(), ref::SineFFTSize);
  const std::vector<float> frame = LatestFrame(engine);
  for (int32_t d = -2; d <= 2; ++d) EXPECT_NEAR(frame[ref::SineBin + d], ref::SineMagnitudes[d + 2], 1e-5) << d;

  std::vector<float> line(YSpectrumAnalyzerCore::LineColumns);
  core.ComputeLine(engine, line.data(), YSpectrumAverager::MovingAverage, 0.0);
  const int32_t column = int32_t(std::lround(1023.0 * std::log(frequency / 20.0) / std::log(1000.0)));
  // Column 579 lies 0.13 bins above the bin; the interpolation between the
  // bins' logarithms puts it within a few per cent of the bin's reading.
  EXPECT_EQ(column, 579);
  EXPECT_NEAR(line[size_t(column)], 0.5f, 0.025f);
}

TEST(YSpectrumAnalyzerCoreTest, FilterSectionsAreScipysEighthOrderButterworth) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(192000.0, 4096, 20000, 0.0));
  for (int32_t k = 0; k < YSpectrumAnalyzerCore::SectionCount; ++k) {
    EXPECT_NEAR(YSpectrumAnalyzerCore::SectionQuality(k), ref::ButterworthQ[k], 1e-9) << k;
    EXPECT_EQ(core.GetHalfBandSection(k).quality, YSpectrumAnalyzerCore::SectionQuality(k)) << k;
    EXPECT_EQ(core.GetAntiAliasSection(k).quality, YSpectrumAnalyzerCore::SectionQuality(k)) << k;
  }
  // |H| of the four sections in cascade, from their coefficients.
  const auto response = [](auto section, double fraction) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * fraction);
    std::complex<double> h = 1.0;
    for (int32_t k = 0; k < YSpectrumAnalyzerCore::SectionCount; ++k) {
      const YFilterSection& s = section(k);
      h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.feedback1 * z1 - s.feedback2 * z1 * z1);
    }
    return std::abs(h);
  };
  for (size_t i = 0; i < std::size(ref::ResponseFrequencies); ++i) {
    const double f = ref::ResponseFrequencies[i];
    SCOPED_TRACE(f);
    EXPECT_NEAR(response([&](int32_t k) -> const YFilterSection& { return core.GetAntiAliasSection(k); }, f),
                ref::AntiAliasResponse[i], 1e-6 * ref::AntiAliasResponse[i] + 1e-12);
    EXPECT_NEAR(response([&](int32_t k) -> const YFilterSection& { return core.GetHalfBandSection(k); }, f),
                ref::HalfBandResponse[i], 1e-6 * ref::HalfBandResponse[i] + 1e-12);
  }
}

TEST(YSpectrumAnalyzerCoreTest, AnalysisWindowsMatchScipy) {
  for (const ref::WindowCase& c : ref::Windows) {
    SCOPED_TRACE(testing::Message() << c.Name << " " << c.Length);
    YSignalWindow window;
    window.Create(c.Length, c.Type, false);
    ASSERT_EQ(window.GetCount(), c.Length);
    for (int32_t n = 0; n < c.Length; ++n) ASSERT_NEAR(window.GetTable()[n], c.Values[n], 2e-7) << n;
  }
}

// ---------------------------------------------------------------------------
// Display line

TEST(YSpectrumAnalyzerCoreTest, LinesOfCurveTypesSwitchedOffAreZero) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  YSpectrumEngine engine;
  YSpectrumEngineSettings settings = Settings(0.3, 0.75, true);
  settings.curveEnabled[YSpectrumAverager::LongTermAverage] = false;
  ASSERT_TRUE(core.ConfigureEngine(engine, settings));
  const std::vector<float> tone = Sine(8192, 1000.0, 48000.0);
  core.FeedEngine(engine, tone.data(), 8192);
  for (int32_t type : {int32_t(YSpectrumAverager::LongTermAverage), -1, 4}) {
    SCOPED_TRACE(type);
    std::vector<float> line(YSpectrumAnalyzerCore::LineColumns, 1.0f);
    core.ComputeLine(engine, line.data(), type, 0.0);
    for (float v : line) ASSERT_EQ(v, 0.0f);
  }
}

TEST(YSpectrumAnalyzerCoreTest, AnAveragerWithoutFramesReadsTheFloorInEveryColumn) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(rate);
    YSpectrumAnalyzerCore core;
    ASSERT_TRUE(core.Setup(rate, 4096, 20000, 0.0));
    YSpectrumEngine engine;
    ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, false)));
    std::vector<float> line(YSpectrumAnalyzerCore::LineColumns);
    core.ComputeLine(engine, line.data(), YSpectrumAverager::MovingAverage, 0.0);
    for (int32_t i = 0; i < YSpectrumAnalyzerCore::LineColumns; ++i) ASSERT_NEAR(line[i], 1e-10f, 1e-13f) << i;
  }
}

TEST(YSpectrumAnalyzerCoreTest, MultiResolutionColumnsCrossFadeBetweenNeighbouringResolutions) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, true)));
  // A flat level per resolution, held by the peak-hold averagers (logarithms).
  const double level[] = {0.5, 0.1, 0.02, 0.004, 0.0008};
  for (int32_t r = 0; r < YSpectrumEngine::ResolutionCount; ++r) {
    YSpectrumAverager* hold = engine.GetAverager(r, YSpectrumAverager::PeakHold);
    const std::vector<float> frame(size_t(hold->GetBinCount()), float(std::log(level[r])));
    hold->Add(frame);
  }
  std::vector<float> line(YSpectrumAnalyzerCore::LineColumns);
  core.ComputeLine(engine, line.data(), YSpectrumAverager::PeakHold, 0.0);

  // ln of resolution r's reading: its level lifted by r x 0.31622776.
  const auto lifted = [&](int32_t r) { return std::log(level[r]) + r * double(0.31622776f); };
  struct Case {
    int32_t Column;
    double Expected;
  };
  const double w700 = (700.0 - 613.0) / 206.0;
  const Case cases[] = {
      {1023, level[0]},
      {900, level[0]},
      {700, std::exp(w700 * lifted(0) + (1.0 - w700) * lifted(1))},
      // Resolution 1's two ramps meet: 205/206 of its fade-in, 1 - 205/206 of 2's fade-out.
      {613, std::exp(205.0 / 206.0 * lifted(1) + 1.0 / 206.0 * lifted(2))},
      {300, std::exp((300.0 - 203.0) / 206.0 * lifted(2) + (1.0 - (300.0 - 203.0) / 206.0) * lifted(3))},
      {0, std::exp(lifted(4))},
  };
  for (const Case& c : cases) EXPECT_NEAR(line[c.Column], c.Expected, c.Expected * 1e-4) << c.Column;

  // Without multi-resolution the same engine maps resolution 0 alone.
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, false)));
  core.ResetEngine(engine);
  YSpectrumAverager* hold = engine.GetAverager(0, YSpectrumAverager::PeakHold);
  hold->Add(std::vector<float>(size_t(hold->GetBinCount()), float(std::log(0.25))));
  core.ComputeLine(engine, line.data(), YSpectrumAverager::PeakHold, 0.0);
  for (int32_t i = 0; i < YSpectrumAnalyzerCore::LineColumns; ++i) ASSERT_NEAR(line[i], 0.25f, 1e-5f) << i;
}

TEST(YSpectrumAnalyzerCoreTest, DeharmonizeWeightsBinsByTheirHarmonics) {
  // Bins 5 and 10 (its second harmonic) and 7 (no harmonic present), at 1.
  // Both passes leave bin 5 at v, bins 7 and 10 at v^2; rescaled to the
  // maximum: 1, v and v, with v = (1 - amount)^16.
  struct Case {
    double Amount;
    int32_t Length;  // the stack, the core's copy, the scratch pool
    double V;
  };
  const Case cases[] = {
      {0.5, 64, std::pow(0.5, 16)},
      {0.5, 2049, std::pow(0.5, 16)},
      {0.5, 5000, std::pow(0.5, 16)},
      {0.25, 64, std::pow(0.75, 16)},
  };
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Amount << " " << c.Length);
    std::vector<float> x(size_t(c.Length), 0.0f);
    x[5] = x[7] = x[10] = 1.0f;
    core.Deharmonize(x.data(), c.Length, c.Amount);
    EXPECT_FLOAT_EQ(x[5], 1.0f);
    EXPECT_NEAR(x[7], c.V, c.V * 1e-5);
    EXPECT_NEAR(x[10], c.V, c.V * 1e-5);
    for (int32_t k : {0, 1, 3, 4, 6, 20}) EXPECT_EQ(x[size_t(k)], 0.0f) << k;
  }
}

TEST(YSpectrumAnalyzerCoreTest, DeharmonizeLeavesTinySpectraAndZeroAmountsAlone) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 4096, 20000, 0.0));
  struct Case {
    float Peak;
    double Amount;
  };
  const Case cases[] = {{0.9e-5f, 0.5}, {1.0f, 0.0}, {1.0f, 1e-11}, {1.0f, std::nan("")}, {1.0f, -0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Peak << " " << c.Amount);
    std::vector<float> x(64);
    for (size_t k = 0; k < x.size(); ++k) x[k] = c.Peak / float(1 + k % 5);
    const std::vector<float> before = x;
    core.Deharmonize(x.data(), int32_t(x.size()), c.Amount);
    EXPECT_EQ(x, before);
  }
}

// ---------------------------------------------------------------------------
// Threads

TEST(YSpectrumAnalyzerCoreTest, LinesReadOnAnotherThreadWhileTheBlockPathFeedsNeverMakeItWait) {
  YSpectrumAnalyzerCore core;
  ASSERT_TRUE(core.Setup(48000.0, 2048, 20000, 0.0));
  YSpectrumEngine engine;
  ASSERT_TRUE(core.ConfigureEngine(engine, Settings(0.3, 0.75, true)));
  CountingListener listener;
  engine.AddListener(&listener);
  const std::vector<float> tone = Sine(48000 * 2, 1000.0, 48000.0);
  std::atomic<bool> done{false};
  std::atomic<int32_t> lines{0};
  std::atomic<bool> finite{true};
  std::thread reader([&] {
    std::vector<float> line(YSpectrumAnalyzerCore::LineColumns);
    while (!done.load()) {
      core.ComputeLine(engine, line.data(), lines.load() % YSpectrumAverager::CurveTypeCount, 0.25);
      for (float v : line)
        if (!std::isfinite(v)) finite = false;
      ++lines;
    }
  });
  // The reader is under way before the feed starts: on a busy machine it
  // could otherwise first run after the whole feed.
  while (lines.load() == 0) std::this_thread::yield();
  const int64_t waitsBefore = YNoWaitScope::GetWaitingRequests();
  {
    YNoWaitScope noWait;
    for (size_t at = 0; at < tone.size(); at += 256) core.FeedEngine(engine, tone.data() + at, 256);
  }
  done = true;
  reader.join();
  EXPECT_EQ(YNoWaitScope::GetWaitingRequests(), waitsBefore);
  EXPECT_GT(lines.load(), 0);
  EXPECT_TRUE(finite.load());
  // A frame that found the lock taken is left out, so while the reader reads
  // without pause any number may be left out; none is counted twice.
  EXPECT_LE(listener.Frames, (48000 * 2 - 2048) / 512 + 1);
  // With the reader gone, every frame is taken again.
  const int32_t before = listener.Frames;
  for (size_t at = 0; at < 48000; at += 256) core.FeedEngine(engine, tone.data() + at, 256);
  EXPECT_GE(listener.Frames - before, 48000 / 512 - 4);
}

// ---------------------------------------------------------------------------
// Allocation

TEST(YSpectrumAnalyzerCoreTest, NothingIsAllocatedAfterSetUp) {
  struct Case {
    double Rate;
    bool MultiResolution;
    bool LogAveraging;
    double PeakDetection;
  };
  const Case cases[] = {{48000.0, false, true, 0.0}, {48000.0, true, true, 0.5}, {192000.0, true, false, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rate << " " << c.MultiResolution);
    YSpectrumAnalyzerCore core;
    ASSERT_TRUE(core.Setup(c.Rate, 4096, 20000, 0.0));
    core.SetPeakDetection(c.PeakDetection, -40.0);
    YSpectrumEngine first, second;
    for (YSpectrumEngine* e : {&first, &second})
      ASSERT_TRUE(core.ConfigureEngine(*e, Settings(0.3, 0.75, c.MultiResolution, c.LogAveraging)));
    CountingListener listener;
    first.AddListener(&listener);
    const int32_t seconds = int32_t(c.Rate) * 3;  // long enough for resolution 4 at 48 kHz
    const std::vector<float> left = Sine(seconds, 440.0, c.Rate);
    const std::vector<float> right = Sine(seconds, 1500.0, c.Rate, 0.5);
    std::vector<float> line(YSpectrumAnalyzerCore::LineColumns);
    YSpectrumEngine* const engines[2] = {&first, &second};

    CountingAllocator::Scope scope;
    // Blocks of 512 and 1500 samples (mixes beyond the stack piece).
    for (int32_t done = 0, i = 0; done < seconds; ++i) {
      const int32_t n = std::min(i % 2 ? 1500 : 512, seconds - done);
      const float* channels[] = {left.data() + done, right.data() + done};
      core.AddSamples(engines, i % 3 == 0 ? YSpectrumAnalyzerCore::LeftAndRight : YSpectrumAnalyzerCore::Mix, channels,
                      n, 2, -1);
      done += n;
      if (i % 50 == 0)
        for (int32_t type = 0; type < YSpectrumAverager::CurveTypeCount; ++type)
          core.ComputeLine(first, line.data(), type, 0.5);
    }
    EXPECT_EQ(scope.Allocations(), 0);
    EXPECT_GT(listener.Frames, 100);
    if (c.MultiResolution) {
      EXPECT_GT(FramesSeen(first, 4), 0);
    }
  }
}

}  // namespace YSpectrumAnalyzerCoreTest
