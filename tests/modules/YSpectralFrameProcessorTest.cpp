// The spectral dynamics module's frame analysis: FFT size, overlap and frame
// rate against tables computed in Python (data/SpectralReference.h), the
// column mapping, and hand-made spectra run through the frame hook with
// unit weights, thresholds and equaliser gains: per-column gains are the
// detector's gains of the column powers, linked channels hear their average
// spectrum, each detector-input mode computes its combination, and the
// frames neither allocate nor reconfigure on the audio thread.

#include "modules/YSpectralFrameProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <semaphore>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "modules/YSpectralDynamics.h"
#include "modules/data/SpectralReference.h"
#include "core/YNoWaitScope.h"

namespace {

constexpr int32_t Columns = YSpectralDynamics::ColumnCount;

std::vector<float> RandomSpectrum(int32_t n, uint32_t seed, float scale = 100.0f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-scale, scale);
  std::vector<float> spectrum(static_cast<size_t>(n));
  for (float& v : spectrum) v = value(random);
  return spectrum;
}

// A compressor curve in linear units: unity up to 0.1, then 3 : 1 or so.
YDynamicsDetectorSettings CurveSettings(double rate) {
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = rate;
  settings.Attack = 0.0;
  settings.Release = 0.0;
  settings.RMSLength = 0.0;
  settings.ShapeMode = YGainShapeMode::Linear;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.1, 0.1}, {1.0, 0.3}, {100.0, 10.0}})
    settings.TransferCurve.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  settings.TransferCurve.Validate();
  return settings;
}

class SpectralFixture {
 public:
  SpectralFixture(int32_t channels, bool link, int32_t quality = 0, double rate = 48000.0)
      : Plugin(YSpectralDynamics::Create(YPluginCreationInfo(YString("SpectralTests"), YString("Test")))) {
    M().Initialize();
    M().HostSampleRate = rate;
    M().HostChannels = channels;
    M().BufferChannelCount = 2;
    M().MaxBlockLength = 256;
    M().QualityParameter.GetSelectionValue().SetIndex(quality);
    M().LinkParameter.GetStore().Get<int8_t>() = link ? 1 : 0;
    M().Setup();
    for (int32_t k = 4; k < 7; ++k)
      std::fill(std::begin(M().SpectrumBuffers[k]), std::end(M().SpectrumBuffers[k]), 1.0f);
    ConfigureDetector();
  }

  YSpectralDynamics& M() { return static_cast<YSpectralDynamics&>(*Plugin); }
  int32_t N() { return M().FFTSize; }
  int32_t Stride() { return M().FFTProcessor.ChannelStride; }

  void ConfigureDetector() {
    YDynamicsDetectorSettings settings = CurveSettings(M().FrameRate);
    M().DynamicsBlock.ConfigureDynamics(settings);
    M().AttachColumnDetectors();
  }

  // The naturality smoothing off, through the update hook (which configures
  // the detector from the panels: the test curve goes back in).
  void NoNaturality() {
    M().NaturalityParameter.GetDoubleValue().SetNumber(0.0);
    M().UpdateHook();
    ConfigureDetector();
  }

  // Runs one frame: main, detection and side-chain spectra per channel (null
  // entries read a spectrum of NaN, which the frame must not look at).
  void Run(const std::vector<std::vector<float>>& main, const std::vector<std::vector<float>>& detection,
           const std::vector<std::vector<float>>& sideChain) {
    const int32_t stride = Stride();
    Poison.assign(size_t(N()), std::numeric_limits<float>::quiet_NaN());
    Inputs.assign(size_t(3 * stride), Poison.data());
    Copies.clear();
    Copies.reserve(3 * size_t(stride));
    const std::vector<std::vector<float>>* sets[] = {&main, &detection, &sideChain};
    for (int32_t s = 0; s < 3; ++s) {
      for (size_t c = 0; c < sets[s]->size(); ++c) {
        if ((*sets[s])[c].empty()) continue;
        Copies.push_back((*sets[s])[c]);
        Inputs[size_t(s * stride) + c] = Copies.back().data();
      }
    }
    Outputs.assign(size_t(stride), std::vector<float>(size_t(N()), -7.0f));
    OutputTable.clear();
    for (auto& out : Outputs) OutputTable.push_back(out.data());
    M().FFTProcessor.ProcessFrames(Inputs.data(), OutputTable.data(), N());
  }

  // What the analysis should make of one spectrum, built here from the
  // mapper and the kernel: magnitudes over the window sum (DC and Nyquist as
  // one complex pair), the columns, their smoothing and the slope.
  std::vector<float> ExpectedColumns(const std::vector<float>& spectrum) {
    const int32_t n = N();
    std::vector<float> magnitudes(size_t(n / 2 + 1));
    for (int32_t b = 0; b < n / 2; ++b) {
      const float re = spectrum[size_t(2 * b)], im = spectrum[size_t(2 * b + 1)];
      magnitudes[size_t(b)] = std::sqrt(re * re + im * im);
    }
    magnitudes[size_t(n / 2)] = std::fabs(spectrum[1]);
    const float w = float(1.0 / double(M().FFTProcessor.GetWindowSum()));
    for (float& m : magnitudes) m *= w;
    YLogFrequencyMapper mapper;
    mapper.Configure(n, Columns, M().InternalSampleRate, 20.0, 20000.0);
    std::vector<float> x(Columns);
    mapper.Map(magnitudes.data(), x.data(), false, false);
    YSmoothingKernel kernel;
    kernel.Configure(M().SmoothnessParameter.GetNumber() * Columns, 0.0);
    kernel.ApplyWeighted(x.data(), x.data(), Columns, true);
    double gain = 1.0;
    for (float& v : x) {
      v = float(double(v) * gain);
      gain *= M().SlopeFactor;
    }
    return x;
  }

  const float* Powers(int32_t a) { return M().FFTProcessor.AnalysisColumns[a].Data(); }
  const float* Gains(int32_t a) { return M().ChannelBuffers[2].Data() + a * Columns; }

  std::unique_ptr<YAudioPlugin> Plugin;
  std::vector<float> Poison;
  std::vector<float*> Inputs;
  std::vector<std::vector<float>> Copies;
  std::vector<std::vector<float>> Outputs;
  std::vector<float*> OutputTable;
};

void ExpectColumnsNear(const float* actual, const std::vector<float>& expected, const char* what) {
  for (int32_t i = 0; i < Columns; ++i) {
    ASSERT_NEAR(actual[i], expected[size_t(i)], 2e-6 * std::max(1.0f, std::fabs(expected[size_t(i)])))
        << what << " " << i;
  }
}

// The detector's gain of a power, from a detector of the same settings with
// a fresh channel.
double ReferenceGain(double rate, double power) {
  YDynamicsDetectorSettings settings = CurveSettings(rate);
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  YLevelDetector channel;
  detector.AttachChannel(channel);
  return detector.GetGain(channel, power);
}

// ---- configuration ----

TEST(YSpectralFrameProcessor, FFTSizesFollowQualityAndRate) {
  SpectralFixture f(2, true);
  for (const FFTSizeReference& r : FFTSizeReferences) {
    f.M().InternalSampleRate = r.Rate;
    f.M().QualityParameter.GetSelectionValue().SetIndex(r.Quality);
    EXPECT_EQ(f.M().ComputeFFTSize(), r.Size) << r.Rate << " " << r.Quality;
  }
  f.M().InternalSampleRate = 44100.0;
  f.M().QualityParameter.GetSelectionValue().SetIndex(4);
  f.M().ConfigureFFT(true);
  EXPECT_EQ(f.M().FFTSize, 8192);
  EXPECT_EQ(f.M().FFTProcessor.BlockSize, 8192);
  // N and one hop of the default resolution, over which the frames' work
  // is spread.
  EXPECT_EQ(f.M().GetLatency(), 8192 + 441);
  EXPECT_EQ(f.M().GetLatency(), 8192 + f.M().FFTProcessor.GetHopSize());
  // A rate too low for any size still gives a transform of two points.
  f.M().InternalSampleRate = 1.0;
  f.M().QualityParameter.GetSelectionValue().SetIndex(0);
  EXPECT_EQ(f.M().ComputeFFTSize(), 2);
}

TEST(YSpectralFrameProcessor, OverlapAndFrameRateFollowTheResolution) {
  SpectralFixture f(1, true);
  for (const OverlapReference& r : OverlapReferences) {
    f.M().InternalSampleRate = r.Rate;
    f.M().QualityParameter.GetSelectionValue().SetIndex(4);
    f.M().ResolutionParameter.GetDoubleValue().SetNumber(r.Resolution);
    f.M().ConfigureFFT(false);
    EXPECT_EQ(f.M().FFTSize, r.Size);
    EXPECT_DOUBLE_EQ(f.M().FFTProcessor.Overlap, r.Overlap) << r.Rate << " " << r.Resolution;
    EXPECT_EQ(f.M().FrameRate, r.FrameRate) << r.Rate << " " << r.Resolution;
  }
  // Held at 0.5 and 0.99999.
  f.M().InternalSampleRate = 48000.0;
  f.M().QualityParameter.GetSelectionValue().SetIndex(0);
  f.M().ResolutionParameter.GetDoubleValue().SetNumber(0.05);
  f.M().ConfigureFFT(false);
  EXPECT_EQ(f.M().FFTProcessor.Overlap, 0.5);
  EXPECT_EQ(f.M().FrameRate, 188);
  f.M().ResolutionParameter.GetDoubleValue().SetNumber(1e-9);
  f.M().ConfigureFFT(false);
  EXPECT_EQ(f.M().FFTProcessor.Overlap, 0.99999);
  // Gain buffers hold N ones, one list entry per analysis channel.
  ASSERT_EQ(f.M().ChannelWorkBuffers.GetCount(), 1);
  ASSERT_EQ(f.M().ChannelWorkBuffers[0].Count(), 512);
  for (int32_t k = 0; k < 512; ++k) ASSERT_EQ(f.M().ChannelWorkBuffers[0][k], 1.0f);
}

TEST(YSpectralFrameProcessor, ColumnEndsAtHighQuality) {
  SpectralFixture f(1, true, 4);
  ASSERT_EQ(f.N(), 8192);
  for (int32_t i = 0; i < Columns; ++i) {
    const int expected = ColumnEnds48k8192[i];
    if (expected >= 0) {
      EXPECT_EQ(f.M().ColumnBinEnds[i], expected) << i;
    } else {
      EXPECT_NEAR(f.M().ColumnBinEnds[i], -expected, 2) << i;
    }
  }
}

TEST(YSpectralFrameProcessor, SlopeFactorPerColumn) {
  SpectralFixture f(1, true);
  struct Case {
    double slope, factor;
  } const cases[] = {{0.0, 1.0},
                     {0.005, 1.0},
                     {3.0, std::exp(3.0 * 0.0011204639902226592)},
                     {6.0, std::exp(6.0 * 0.0011204639902226592)}};
  for (const Case& c : cases) {
    // The slope's change handler configures the analysis.
    f.M().SlopeParameter.GetDoubleValue().SetNumber(c.slope);
    f.M().SlopeParameter.SetProcessingNormalized(c.slope / 6.0);
    EXPECT_DOUBLE_EQ(f.M().SlopeFactor, c.factor) << c.slope;
  }
  // 1 dB per octave over the ten octaves from 20 Hz to 20 kHz, as a natural
  // logarithm of amplitude per column step (about 1024 steps).
  EXPECT_NEAR(0.0011204639902226592, std::log(10.0) / 20.0 * std::log2(1000.0) / 1024.0, 1e-8);
}

TEST(YSpectralFrameProcessor, HostSlopeChangeNeverWaitsForTheFrames) {
  SpectralFixture f(1, true);
  std::binary_semaphore held(0), release(0);
  std::thread frames([&] {
    f.M().GetProcessingLock().Lock(true, YLockable::Exclusive, false);
    held.release();
    release.acquire();
    f.M().GetProcessingLock().Unlock(YLockable::Exclusive);
  });
  held.acquire();
  const double before = f.M().SlopeFactor;
  f.M().UpdatePending.store(false);
  {
    YNoWaitScope noWait;
    f.M().SlopeParameter.GetDoubleValue().SetNumber(6.0);
    f.M().SlopeParameter.SetProcessingNormalized(1.0);
  }
  EXPECT_EQ(f.M().SlopeFactor, before);
  EXPECT_TRUE(f.M().UpdatePending.load()) << "the update hook configures instead";
  release.release();
  frames.join();
  f.M().UpdateHook();
  EXPECT_DOUBLE_EQ(f.M().SlopeFactor, std::exp(6.0 * 0.0011204639902226592));
}

TEST(YSpectralFrameProcessor, HandlersOfLinkQualityAndLookAhead) {
  SpectralFixture f(2, true);
  ASSERT_EQ(f.M().FFTProcessor.AnalysisChannels, 1);
  ASSERT_EQ(f.M().GetColumnDetectorCount(), Columns);
  // "Link" off re-initialises the module: one column detector set per channel.
  f.M().LinkParameter.GetStore().Get<int8_t>() = 0;
  f.M().LinkParameter.UpdateEvent.ExecuteImmediately(YEventArgs{nullptr, &f.M().LinkParameter, 0});
  EXPECT_EQ(f.M().FFTProcessor.AnalysisChannels, 2);
  EXPECT_EQ(f.M().GetColumnDetectorCount(), 2 * Columns);
  EXPECT_EQ(f.M().ChannelWorkBuffers.GetCount(), 2);
  EXPECT_EQ(f.M().FFTProcessor.StoredColumns.GetCount(), 2);
  EXPECT_EQ(f.M().ChannelBuffers[3].Count(), 2 * Columns);
  // Quality asks for the latency refresh at once, look-ahead a quarter second
  // later (the plug-in's change event with 0 and 1).
  f.M().DeferredSetupCountdown = -1;
  f.M().QualityParameter.NotifyChanged();
  EXPECT_EQ(f.M().DeferredSetupCountdown, 0);
  f.M().DeferredSetupCountdown = -1;
  f.M().LookAheadParameter.NotifyChanged();
  EXPECT_EQ(f.M().DeferredSetupCountdown, 12000);
}

// ---- frames ----

TEST(YSpectralFrameProcessor, ColumnGainsAreTheDetectorsGainsOfTheColumnPowers) {
  SpectralFixture f(1, true);
  f.NoNaturality();
  const int32_t n = f.N();
  const auto detection = RandomSpectrum(n, 1), main = RandomSpectrum(n, 2);
  f.Run({main}, {detection}, {{}});

  const std::vector<float> x = f.ExpectedColumns(detection);
  std::vector<float> powers(Columns);
  for (int32_t i = 0; i < Columns; ++i) powers[size_t(i)] = x[size_t(i)] * x[size_t(i)];
  ExpectColumnsNear(f.Powers(0), powers, "power");
  int32_t reduced = 0;
  for (int32_t i = 0; i < Columns; ++i) {
    const double expected = ReferenceGain(f.M().FrameRate, double(f.Powers(0)[i]));
    ASSERT_NEAR(f.Gains(0)[i], expected, 1e-6) << i;
    reduced += expected < 0.999 ? 1 : 0;
  }
  EXPECT_GT(reduced, 100) << "the spectra reach the compressing part of the curve";

  // Spread onto the Perm indices and applied; DC and Nyquist untouched.
  const float* binGains = f.M().ChannelWorkBuffers[0].Data();
  EXPECT_EQ(binGains[0], 1.0f);
  EXPECT_EQ(binGains[1], 1.0f);
  int32_t r = 2;
  for (int32_t i = 0; i < Columns; ++i) {
    for (; r < f.M().ColumnBinEnds[i]; ++r) ASSERT_EQ(binGains[r], f.Gains(0)[i]) << i << " " << r;
  }
  EXPECT_EQ(r, n);
  for (int32_t k = 0; k < n; ++k) ASSERT_EQ(f.Outputs[0][size_t(k)], main[size_t(k)] * binGains[k]) << k;
  EXPECT_FLOAT_EQ(f.M().MinimumGain, *std::min_element(f.Gains(0), f.Gains(0) + Columns));
}

// The column detectors keep their state over frames in the module's column
// bank: frame after frame their gains and levels are those of detectors
// stepped on their own (times, a running sum and a logarithmic curve in
// force), within 2e-6 relative (the bank's logarithms and exponentials run in
// float lanes, the detectors' own in double); the
// settle test reads the bank's levels, and the time tables, which write the
// records, find the state there and the bank takes it back.
TEST(YSpectralFrameProcessor, ColumnDetectorsKeepTheirStateOverFramesAndHandItBack) {
  SpectralFixture f(1, true);
  f.NoNaturality();
  YSpectralDynamics& m = f.M();
  const auto settingsOf = [&] {
    YDynamicsDetectorSettings settings = CurveSettings(m.FrameRate);
    settings.Attack = 2.0 / m.FrameRate;
    settings.Release = 8.0 / m.FrameRate;
    settings.RMSLength = 3.0 / m.FrameRate;
    settings.ShapeMode = YGainShapeMode::Logarithmic;
    return settings;
  };
  YDynamicsDetectorSettings settings = settingsOf();
  m.DynamicsBlock.ConfigureDynamics(settings);
  m.AttachColumnDetectors();
  YDynamicsDetectorSettings referenceSettings = settingsOf();
  YDynamicsDetector reference;
  reference.ConfigureDynamics(referenceSettings);
  std::vector<YLevelDetector> channels(Columns);
  for (YLevelDetector& channel : channels) reference.AttachChannel(channel);
  const int32_t n = f.N();
  for (int32_t frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    if (frame == 5) {
      // The settle test reads the bank's levels (the records' lowest level
      // starts from the first one it sees).
      m.CanSleep();
      EXPECT_TRUE(m.ColumnBank.Holds());
      for (int32_t i = 0; i < Columns; ++i)
        ASSERT_EQ(m.ColumnDetector(i).LowestLevel, m.ColumnBank.GetLevels()[i]) << i;
    }
    if (frame == 6) {
      m.CompileTimeTables();
      EXPECT_FALSE(m.ColumnBank.Holds());
      // The tables' times: the reference columns take them too.
      for (int32_t i = 0; i < Columns; ++i) {
        channels[size_t(i)].AttackCoefficient = m.ColumnDetector(i).AttackCoefficient;
        channels[size_t(i)].ReleaseCoefficient = m.ColumnDetector(i).ReleaseCoefficient;
      }
    }
    // Louder and quieter frames by turns, so that both directions move.
    f.Run({RandomSpectrum(n, 40 + frame)}, {RandomSpectrum(n, 20 + frame, frame % 2 == 0 ? 100.0f : 3.0f)}, {{}});
    EXPECT_TRUE(m.ColumnBank.Holds());
    for (int32_t i = 0; i < Columns; ++i) {
      const double want = reference.GetGain(channels[size_t(i)], double(f.Powers(0)[i]));
      ASSERT_NEAR(f.Gains(0)[i], want, 2e-6 * want) << i;
      ASSERT_NEAR(m.ColumnBank.GetLevels()[i], channels[size_t(i)].Level, 2e-6 * channels[size_t(i)].Level) << i;
    }
  }
}

TEST(YSpectralFrameProcessor, LinkedChannelsHearTheAverageSpectrum) {
  for (bool link : {true, false}) {
    SpectralFixture f(2, link);
    const int32_t n = f.N();
    const auto a = RandomSpectrum(n, 3), b = RandomSpectrum(n, 4, 30.0f);
    f.Run({RandomSpectrum(n, 5), RandomSpectrum(n, 6)}, {a, b}, {{}, {}});
    ASSERT_EQ(f.M().FFTProcessor.AnalysisChannels, link ? 1 : 2);
    if (link) {
      std::vector<float> average(static_cast<size_t>(n));
      for (int32_t k = 0; k < n; ++k) average[size_t(k)] = (a[size_t(k)] + b[size_t(k)]) * 0.5f;
      std::vector<float> x = f.ExpectedColumns(average);
      for (float& v : x) v *= v;
      ExpectColumnsNear(f.Powers(0), x, "linked");
    } else {
      for (int32_t c = 0; c < 2; ++c) {
        std::vector<float> x = f.ExpectedColumns(c == 0 ? a : b);
        for (float& v : x) v *= v;
        ExpectColumnsNear(f.Powers(c), x, "unlinked");
      }
    }
    // Each output uses its own gains only without link.
    const float* gains1 = f.M().ChannelWorkBuffers[link ? 0 : 1].Data();
    for (int32_t k = 0; k < n; ++k) ASSERT_EQ(f.Outputs[1][size_t(k)], f.Copies[1][size_t(k)] * gains1[k]) << k;
  }
}

// Linked, more than two channels sum their spectra in the one working copy
// the module then holds; fewer read their frames directly and hold none.
TEST(YSpectralFrameProcessor, LinkedChannelsBeyondTwoSumIntoTheirWorkingCopy) {
  for (const int32_t channels : {1, 2, 4}) {
    SpectralFixture f(channels, true);
    if (channels > 2) {
      // A surround layout processes more than two channels.
      f.M().Options.MaxChannels = 8;
      f.M().ChannelMode = YAudioPlugin::ChannelModeSurround;
      f.M().Setup();
      f.ConfigureDetector();
    }
    ASSERT_EQ(f.M().FFTProcessor.Channels, channels);
    const int32_t n = f.N();
    std::vector<std::vector<float>> detection;
    for (int32_t c = 0; c < channels; ++c) detection.push_back(RandomSpectrum(n, 40 + uint32_t(c)));
    EXPECT_EQ(f.M().FFTProcessor.WorkSpectra.GetCount(), channels > 2 ? 1 : 0) << channels;
    f.Run(detection, detection, std::vector<std::vector<float>>(size_t(channels)));
    std::vector<float> average(size_t(n), 0.0f);
    for (int32_t k = 0; k < n; ++k) {
      for (int32_t c = 0; c < channels; ++c) average[size_t(k)] += detection[size_t(c)][size_t(k)];
      average[size_t(k)] *= float(1.0 / double(channels));
    }
    std::vector<float> x = f.ExpectedColumns(average);
    for (float& v : x) v *= v;
    ExpectColumnsNear(f.Powers(0), x, "linked");
  }
}

TEST(YSpectralFrameProcessor, EachDetectorInputModeComputesItsCombination) {
  using Combine = float (*)(float detection, float sideChain);
  struct Case {
    int32_t mode;
    bool readsDetection, readsSideChain;
    Combine combine;
  } const cases[] = {
      {0, true, false, [](float d, float) { return d; }},
      {1, false, true, [](float, float s) { return s; }},
      {2, true, true, [](float d, float s) { return s + d; }},
      // "Input - SideChain": the side-chain columns minus the detection
      // columns; "SideChain - Input" the reverse.
      {3, true, true, [](float d, float s) { return std::max(s - d, 0.0f); }},
      {4, true, true, [](float d, float s) { return std::max(d - s, 0.0f); }},
      {5, true, true, [](float d, float s) { return s * d; }},
      {6, true, true, [](float d, float s) { return std::max(s, d); }},
      {7, true, true, [](float d, float s) { return std::min(s, d); }},
  };
  for (const Case& c : cases) {
    SpectralFixture f(1, true);
    f.M().DetectorInputParameter.GetSelectionValue().SetIndex(c.mode);
    const int32_t n = f.N();
    const auto detection = RandomSpectrum(n, 7), sideChain = RandomSpectrum(n, 8, 60.0f);
    f.Run({RandomSpectrum(n, 9)}, {c.readsDetection ? detection : std::vector<float>()},
          {c.readsSideChain ? sideChain : std::vector<float>()});
    const std::vector<float> d = f.ExpectedColumns(detection), s = f.ExpectedColumns(sideChain);
    std::vector<float> expected(Columns);
    for (int32_t i = 0; i < Columns; ++i) {
      const float x = c.combine(d[size_t(i)], s[size_t(i)]);
      expected[size_t(i)] = x * x;
    }
    ExpectColumnsNear(f.Powers(0), expected, "mode");
    for (int32_t i = 0; i < Columns; ++i) ASSERT_TRUE(std::isfinite(f.Gains(0)[i])) << c.mode << " " << i;
  }
}

TEST(YSpectralFrameProcessor, MaximumFrequencyGivesOneGainWithoutSmoothing) {
  SpectralFixture f(1, true);
  f.M().UseMaximumParameter.GetStore().Get<int8_t>() = 1;
  f.M().NaturalityParameter.GetDoubleValue().SetNumber(0.2);
  f.M().UpdateHook();
  f.ConfigureDetector();
  const int32_t n = f.N();
  const auto detection = RandomSpectrum(n, 10);
  f.Run({RandomSpectrum(n, 11)}, {detection}, {{}});
  const std::vector<float> x = f.ExpectedColumns(detection);
  const float loudest = *std::max_element(x.begin(), x.end());
  const double gain = ReferenceGain(f.M().FrameRate, double(loudest) * double(loudest));
  EXPECT_LT(gain, 0.9);
  for (int32_t i = 0; i < Columns; ++i) ASSERT_NEAR(f.Gains(0)[i], gain, 1e-6) << i;
  const float* binGains = f.M().ChannelWorkBuffers[0].Data();
  EXPECT_EQ(binGains[0], 1.0f);
  EXPECT_EQ(binGains[1], 1.0f);
  for (int32_t k = 2; k < n; ++k) ASSERT_EQ(binGains[k], f.Gains(0)[0]) << k;
  EXPECT_NEAR(f.M().MinimumGain, gain, 1e-6);
}

// Unlinked, each channel's one detector is its first column's: the first
// channel's a record of its own, the second's one the column bank alone holds
// (its column 0 lies past the processed channels' records). Each keeps its
// level from frame to frame, as a record stepped by the reference does.
TEST(YSpectralFrameProcessor, MaximumFrequencyKeepsEachChannelsDetectorOverFrames) {
  SpectralFixture f(2, false);
  YSpectralDynamics& m = f.M();
  m.UseMaximumParameter.GetStore().Get<int8_t>() = 1;
  m.UpdateHook();
  const auto settingsOf = [&] {
    YDynamicsDetectorSettings settings = CurveSettings(m.FrameRate);
    settings.Attack = 2.0 / m.FrameRate;
    settings.Release = 8.0 / m.FrameRate;
    return settings;
  };
  YDynamicsDetectorSettings settings = settingsOf();
  m.DynamicsBlock.ConfigureDynamics(settings);
  m.AttachColumnDetectors();
  ASSERT_EQ(m.ColumnBank.GetLentCount(), 2);
  YDynamicsDetectorSettings referenceSettings = settingsOf();
  YDynamicsDetector reference;
  reference.ConfigureDynamics(referenceSettings);
  YLevelDetector channels[2];
  for (YLevelDetector& channel : channels) reference.AttachChannel(channel);
  const int32_t n = f.N();
  for (int32_t frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const float scale = frame % 2 == 0 ? 100.0f : 3.0f;
    const auto a = RandomSpectrum(n, 50 + frame, scale), b = RandomSpectrum(n, 60 + frame, 30.0f / scale);
    f.Run({RandomSpectrum(n, 70), RandomSpectrum(n, 71)}, {a, b}, {{}, {}});
    for (int32_t c = 0; c < 2; ++c) {
      const std::vector<float> x = f.ExpectedColumns(c == 0 ? a : b);
      const float loudest = *std::max_element(x.begin(), x.end());
      const double want = reference.GetGain(channels[c], double(loudest) * double(loudest));
      ASSERT_NEAR(f.Gains(c)[0], want, 1e-6) << "channel " << c;
      ASSERT_NEAR(m.ColumnDetector(c * Columns).Level, channels[c].Level, 1e-6 * channels[c].Level) << c;
    }
  }
  EXPECT_LT(channels[1].Level, channels[0].Level);
}

TEST(YSpectralFrameProcessor, InputGainScalesTheDetectionSpectrum) {
  SpectralFixture f(1, true);
  f.M().DynamicsBlock.InputGain = 2.0;
  const int32_t n = f.N();
  const auto detection = RandomSpectrum(n, 12);
  f.Run({RandomSpectrum(n, 13)}, {detection}, {{}});
  std::vector<float> doubled(detection);
  for (float& v : doubled) v *= 2.0f;
  std::vector<float> x = f.ExpectedColumns(doubled);
  for (float& v : x) v *= v;
  ExpectColumnsNear(f.Powers(0), x, "gain");
}

TEST(YSpectralFrameProcessor, SlopeTiltsTheColumns) {
  std::vector<std::vector<float>> powers;
  for (double slope : {0.0, 3.0}) {
    SpectralFixture f(1, true);
    f.M().SlopeParameter.GetDoubleValue().SetNumber(slope);
    f.M().ConfigureAnalysis();
    const int32_t n = f.N();
    f.Run({RandomSpectrum(n, 15)}, {RandomSpectrum(n, 14)}, {{}});
    powers.emplace_back(f.Powers(0), f.Powers(0) + Columns);
  }
  for (int32_t i = 0; i < Columns; i += 31) {
    const double ratio = double(powers[1][size_t(i)]) / double(powers[0][size_t(i)]);
    EXPECT_NEAR(ratio, std::exp(2.0 * 3.0 * 0.0011204639902226592 * i), 1e-5 * ratio) << i;
  }
}

TEST(YSpectralFrameProcessor, CaptureSumAndDisplayHandOff) {
  SpectralFixture f(2, false);
  const int32_t n = f.N();
  const std::vector<float> zeros(Columns, 0.0f);
  f.Run({RandomSpectrum(n, 16), RandomSpectrum(n, 17)}, {RandomSpectrum(n, 18), RandomSpectrum(n, 19)}, {{}, {}});
  // No capture runs: the sum stays as set-up left it.
  EXPECT_EQ(f.M().CaptureFrames, -1);
  EXPECT_EQ(std::vector<float>(f.M().SpectrumBuffers[3], f.M().SpectrumBuffers[3] + Columns), zeros);
  EXPECT_EQ(f.M().SpectrumBuffers[0][100], -200.0f) << "nothing handed to a detached display";

  f.M().AnalyserDisplayAttached = true;
  f.M().CaptureFrames = 0;
  f.Run({RandomSpectrum(n, 16), RandomSpectrum(n, 17)}, {RandomSpectrum(n, 20), RandomSpectrum(n, 21)}, {{}, {}});
  EXPECT_EQ(f.M().CaptureFrames, 1);
  const float* levels = f.M().ChannelBuffers[0].Data();
  for (int32_t i = 0; i < Columns; ++i) {
    ASSERT_EQ(f.M().SpectrumBuffers[3][i], levels[i]) << i;
    // Level times threshold gain (1): the column amplitude.
    ASSERT_NEAR(levels[i], std::sqrt(f.Powers(0)[i]), 1e-5 * std::max(1.0f, levels[i])) << i;
    ASSERT_EQ(f.M().SpectrumBuffers[0][i], levels[i]) << i;
    ASSERT_EQ(f.M().SpectrumBuffers[1][i], f.M().ChannelBuffers[1][i]) << i;
    ASSERT_EQ(f.M().SpectrumBuffers[2][i], f.M().ChannelBuffers[3][i]) << i;
    ASSERT_NEAR(f.M().ChannelBuffers[1][i], levels[i] * f.Gains(0)[i], 1e-6 * std::max(1.0f, levels[i])) << i;
  }
}

// ---- what the audio thread must not do ----

TEST(YSpectralFrameProcessor, FramesAllocateNothingAndKeepTheirLists) {
  SpectralFixture f(2, false);
  const int32_t n = f.N();
  std::vector<std::vector<float>> main = {RandomSpectrum(n, 22), RandomSpectrum(n, 23)};
  std::vector<std::vector<float>> detection = {RandomSpectrum(n, 24), RandomSpectrum(n, 25)};
  f.Run(main, detection, detection);  // the test's own buffers settle
  YSpectralFrameProcessor& p = f.M().FFTProcessor;
  const float* before[] = {p.FrameColumns[1].Data(), p.AnalysisColumns[1].Data(), p.StoredColumns[1].Data(),
                           f.M().ChannelWorkBuffers[1].Data()};
  f.M().AnalyserDisplayAttached = true;
  CountingAllocator::Scope scope;
  for (int32_t mode = 0; mode < YSpectralDynamics::DetectorInputCount; ++mode) {
    f.M().DetectorInputParameter.GetSelectionValue().SetIndex(mode);
    f.M().FFTProcessor.ProcessFrames(f.Inputs.data(), f.OutputTable.data(), n);
  }
  EXPECT_EQ(scope.Allocations(), 0);
  const float* after[] = {p.FrameColumns[1].Data(), p.AnalysisColumns[1].Data(), p.StoredColumns[1].Data(),
                          f.M().ChannelWorkBuffers[1].Data()};
  for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(before[i], after[i]) << i;
}

TEST(YSpectralFrameProcessor, QualityChangeAsksForASetUpOffTheAudioThread) {
  SpectralFixture f(1, true);
  ASSERT_EQ(f.N(), 512);
  const float* gains = f.M().ChannelWorkBuffers[0].Data();

  // A new resolution at the same size: the new hop at once, nothing asked.
  f.M().ResolutionParameter.GetDoubleValue().SetNumber(0.002);
  {
    CountingAllocator::Scope scope;
    f.M().UpdateHook();
    EXPECT_EQ(scope.Allocations(), 0);
  }
  EXPECT_DOUBLE_EQ(f.M().FFTProcessor.Overlap, 1.0 - 96.0 / 512.0);
  EXPECT_EQ(f.M().FrameRate, 500);
  EXPECT_EQ(f.M().FFTSetupRequest.GetPendingCount(), 0);

  // A new quality: the frames keep N until the set-up has run.
  f.M().QualityParameter.GetSelectionValue().SetIndex(1);
  f.M().UpdateHook();
  EXPECT_EQ(f.N(), 512);
  EXPECT_EQ(f.M().FFTProcessor.BlockSize, 512);
  EXPECT_EQ(f.M().ChannelWorkBuffers[0].Data(), gains);
  EXPECT_EQ(f.M().FFTSetupRequest.GetPendingCount(), 1);
  f.M().UpdateHook();
  EXPECT_EQ(f.M().FFTSetupRequest.GetPendingCount(), 1) << "asked once";
  f.M().FFTSetupRequest.CancelPending();
  f.M().FFTSetupRequest.ExecuteImmediately(YEventArgs{nullptr, nullptr, 0});
  EXPECT_EQ(f.N(), 1024);
  EXPECT_EQ(f.M().FFTProcessor.BlockSize, 1024);
  EXPECT_EQ(f.M().ChannelWorkBuffers[0].Count(), 1024);
  // One channel analyses its own frames: no working copy of a sum.
  EXPECT_EQ(f.M().FFTProcessor.WorkSpectra.GetCount(), 0);
  // N and the spread delay: the default resolution's hop at 48 kHz.
  EXPECT_EQ(f.M().GetLatency(), 1024 + 480);
}

}  // namespace
