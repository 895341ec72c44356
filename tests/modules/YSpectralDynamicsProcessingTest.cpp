// The spectral dynamics module's block path, checked against what the signal
// must become: at 1 : 1 a pure delay of look-ahead plus FFT size (the
// reported latency), a steady sine reduced by the static curve's gain at
// the level its column reports, the skipped transforms leaving the output
// bit-identical; then latency, tail, sleep, the settings document and the
// threshold capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSignals.h"
#include "XmlAttributes.h"
#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "core/YWarning.h"
#include "modules/YSpectralDynamics.h"
#include "platform/YPlatformMemory.h"
#include "system/XmlTextTestSupport.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t Columns = YSpectralDynamics::ColumnCount;
constexpr int32_t Block = 512;
constexpr double Rate = 48000.0;

class ModuleFixture {
 public:
  explicit ModuleFixture(bool setUp = true, int32_t channels = 2, bool link = true)
      : Plugin(YSpectralDynamics::Create(YPluginCreationInfo(YString("SpectralTests"), YString("Test")))) {
    M().Initialize();
    M().HostSampleRate = Rate;
    M().HostChannels = channels;
    M().BufferChannelCount = 2;
    M().MaxBlockLength = Block;
    M().LinkParameter.GetStore().Get<int8_t>() = link ? 1 : 0;
    if (setUp) M().Setup();
  }
  YSpectralDynamics& M() { return static_cast<YSpectralDynamics&>(*Plugin); }

  static void Set(YContinuousParameter& parameter, double number) {
    parameter.GetDoubleValue().SetNumber(number);
    parameter.CommitProcessingValue();
  }

  // Runs the channels through the block path in blocks of `block` samples,
  // the update hook first when a change asked for it; in place (the output
  // written over the input) when asked.
  std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& input, int32_t block = Block,
                                      bool inPlace = false,
                                      const std::vector<std::vector<float>>* sideChain = nullptr) {
    const size_t length = input[0].size();
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(length));
    if (inPlace) output = input;
    const int32_t stride = 2;
    for (size_t offset = 0; offset < length; offset += size_t(block)) {
      const int32_t count = int32_t(std::min(size_t(block), length - offset));
      if (M().UpdatePending.exchange(false)) M().UpdateHook();
      std::vector<float*> in(2 * stride, nullptr), out(stride, nullptr);
      for (size_t c = 0; c < input.size(); ++c) {
        in[c] = inPlace ? output[c].data() + offset : const_cast<float*>(input[c].data()) + offset;
        if (sideChain != nullptr) in[size_t(stride) + c] = const_cast<float*>((*sideChain)[c].data()) + offset;
        out[c] = output[c].data() + offset;
      }
      M().ProcessBasicPlugin(in.data(), out.data(), count);
    }
    return output;
  }

  std::unique_ptr<YAudioPlugin> Plugin;
};

// A steady sine of `amplitude` at `frequency` Hz.
std::vector<float> Sine(size_t length, double frequency, double amplitude) {
  std::vector<float> samples(length);
  for (size_t i = 0; i < length; ++i)
    samples[i] = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / Rate));
  return samples;
}

double Decibels(double v) { return 20.0 * std::log10(v); }

// ---- the block path against known results ----

TEST(YSpectralDynamicsProcessing, AtOneToOneTheModuleIsAPureDelay) {
  struct Case {
    double lookAhead;
    int32_t block;  // 3000 runs through the look-ahead in pieces
    bool inPlace;
  } const cases[] = {{0.0, 512, false}, {0.01, 512, false}, {0.01, 3000, false}, {0.0, 700, true}, {0.01, 700, true}};
  for (const Case& k : cases) {
    const double lookAhead = k.lookAhead;
    ModuleFixture f;
    YSpectralDynamics& m = f.M();
    ModuleFixture::Set(m.Ratio1Parameter, 1.0);
    ModuleFixture::Set(m.LookAheadParameter, lookAhead);
    m.UpdateHook();
    const int32_t latency = m.GetLatency();
    // The look-ahead, N and the 10 ms the frames' work is spread over.
    EXPECT_EQ(latency, int32_t(std::lround(lookAhead * Rate)) + 8192 + 480) << lookAhead;

    // An impulse, then a noise burst, on both channels.
    const size_t length = size_t(latency) + 12000;
    std::vector<float> left(length, 0.0f), right(length, 0.0f);
    left[100] = 1.0f;
    right[150] = -0.5f;
    const std::vector<float> burst = UniformNoise(6000, 7, 0.5f);
    for (size_t i = 0; i < burst.size(); ++i) {
      left[3000 + i] = burst[i];
      right[3000 + i] = burst[i] * 0.25f;
    }
    const auto out = f.Run({left, right}, k.block, k.inPlace);
    const std::vector<float>* ins[2] = {&left, &right};
    for (int32_t c = 0; c < 2; ++c) {
      double worst = 0.0;
      for (size_t i = 0; i + size_t(latency) < length; ++i)
        worst = std::max(worst, std::fabs(double(out[size_t(c)][i + size_t(latency)]) - double((*ins[c])[i])));
      // Nothing comes out before the delayed signal.
      for (size_t i = 0; i < size_t(latency); ++i) worst = std::max(worst, std::fabs(double(out[size_t(c)][i])));
      EXPECT_LT(Decibels(worst + 1e-30), -100.0)
          << "look-ahead " << lookAhead << " block " << k.block << (k.inPlace ? " in place" : "") << " channel " << c;
    }
  }
}

TEST(YSpectralDynamicsProcessing, SteadySineIsReducedByTheStaticCurveAtItsColumnsLevel) {
  struct Case {
    const char* name;
    double ratio;
    bool expander;
    double amplitude;
    double threshold;  // dB
  } const cases[] = {
      {"ratio 2", 2.0, false, 0.5, -40.0},
      {"ratio 4", 4.0, false, 0.5, -40.0},
      {"expander", 2.0, true, 0.0159, -40.0},
  };
  for (const Case& c : cases) {
    ModuleFixture f(false);
    YSpectralDynamics& m = f.M();
    // At N = 32768 the sine's main lobe lies within about one column, so
    // every bin it covers takes that column's gain.
    m.QualityParameter.GetSelectionValue().SetIndex(6);
    m.Setup();
    ModuleFixture::Set(m.SlopeParameter, 0.0);
    ModuleFixture::Set(m.SmoothnessParameter, 0.0);
    ModuleFixture::Set(m.NaturalityParameter, 0.0);
    ModuleFixture::Set(m.KneeSize1Parameter, 0.0);
    ModuleFixture::Set(m.Ratio1Parameter, c.ratio);
    ModuleFixture::Set(m.AttackParameter, 0.0);
    ModuleFixture::Set(m.ReleaseParameter, 0.001);
    ModuleFixture::Set(m.RMSLengthParameter, 0.0);
    m.Expander1 = c.expander;
    m.AnalyserDisplayAttached = true;
    m.UpdateHook();
    m.ConfigureAnalysis();

    const size_t length = 96000;
    const std::vector<float> sine = Sine(length, 1000.0, c.amplitude);
    const auto out = f.Run({sine, sine});
    // The level the loudest column reports (threshold gain 1: flat shape at
    // the processor's threshold).
    const float* levels = m.SpectrumBuffers[0];
    const double level = *std::max_element(levels, levels + Columns);
    const double levelDb = Decibels(level);
    // The static curve's gain at that level: the detector's compiled curve
    // in its shape mode's domain.
    const double expectedDb = Decibels(m.DynamicsBlock.GainFunction(m.DynamicsBlock.GainCurve, level));
    EXPECT_LT(expectedDb, -1.0) << c.name << ": the case reaches the curve's slope";
    // The steady output's peak over the last quarter second.
    double peak = 0.0;
    for (size_t i = length - 12000; i < length; ++i) peak = std::max(peak, double(std::fabs(out[0][i])));
    EXPECT_NEAR(Decibels(peak / c.amplitude), expectedDb, 0.5) << c.name << " at " << levelDb << " dB";
  }
}

TEST(YSpectralDynamicsProcessing, BlockPathAllocatesNothing) {
  ModuleFixture f;
  YSpectralDynamics& m = f.M();
  ModuleFixture::Set(m.LookAheadParameter, 0.01);
  m.Setup();
  m.AnalyserDisplayAttached = true;
  const std::vector<float> left = UniformNoise(4000, 21, 0.5f), right = UniformNoise(4000, 22, 0.5f);
  std::vector<float> outLeft(4000), outRight(4000);
  float* in[4] = {const_cast<float*>(left.data()), const_cast<float*>(right.data()), nullptr, nullptr};
  float* out[2] = {outLeft.data(), outRight.data()};
  m.ProcessBasicPlugin(in, out, 512);
  CountingAllocator::Scope scope;
  m.ProcessBasicPlugin(in, out, 512);
  m.ProcessBasicPlugin(in, out, 4000);
  EXPECT_EQ(scope.Allocations(), 0);
}

TEST(YSpectralDynamicsProcessing, ALayoutTheSetUpDidNotMakeRunsWithinItsBuffersOrGivesSilence) {
  // Set up for stereo, then given another channel count without a set-up:
  // one channel fits the stereo tables (the second slot hears silence and
  // writes into the scratch block), and its output is a mono module's, bit
  // for bit; three channels do not fit, and the block gives silence.
  ModuleFixture f, g(true, 1);
  const size_t length = 12000;
  const std::vector<float> left = UniformNoise(length, 31, 0.7f);
  f.M().ProcessedChannelCount = 1;
  const auto narrowed = f.Run({left});
  const auto mono = g.Run({left});
  ASSERT_EQ(narrowed[0], mono[0]);
  EXPECT_GT(*std::max_element(mono[0].begin() + 9000, mono[0].end()), 0.01f);

  f.M().ProcessedChannelCount = 3;
  std::vector<std::vector<float>> out(3, std::vector<float>(Block, 1.0f));
  float* in[6] = {const_cast<float*>(left.data()),
                  const_cast<float*>(left.data()),
                  const_cast<float*>(left.data()),
                  nullptr,
                  nullptr,
                  nullptr};
  float* outs[3] = {out[0].data(), out[1].data(), out[2].data()};
  f.M().ProcessBasicPlugin(in, outs, Block);
  for (const auto& channel : out) EXPECT_EQ(*std::max_element(channel.begin(), channel.end()), 0.0f);
}

TEST(YSpectralDynamicsProcessing, CurveRebuildsInTheUpdateHookAllocateNothingAfterSetUp) {
  // One module through a row of changes, each followed by blocks whose update
  // hook rebuilds the transfer curve (or, for the detector's shape modes, the
  // level half) on the audio thread.
  ModuleFixture f;
  YSpectralDynamics& m = f.M();
  using Change = void (*)(YSpectralDynamics&);
  struct Case {
    const char* name;
    Change change;
    bool rebuildsCurve;
  } const cases[] = {
      {"ratio 4", [](YSpectralDynamics& s) { ModuleFixture::Set(s.Ratio1Parameter, 4.0); }, true},
      {"ratio infinite", [](YSpectralDynamics& s) { ModuleFixture::Set(s.Ratio1Parameter, 5.0); }, true},
      {"ratio expanding", [](YSpectralDynamics& s) { ModuleFixture::Set(s.Ratio1Parameter, 0.5); }, true},
      {"threshold", [](YSpectralDynamics& s) { ModuleFixture::Set(s.Threshold1Parameter, 0.3); }, true},
      {"knee and range",
       [](YSpectralDynamics& s) {
         ModuleFixture::Set(s.KneeSize1Parameter, 0.8);
         ModuleFixture::Set(s.Range1Parameter, 12.0);
       },
       true},
      {"mode linear", [](YSpectralDynamics& s) { s.ShapeModeParameter.GetSelectionValue().SetIndex(0); }, true},
      {"mode logarithmic", [](YSpectralDynamics& s) { s.ShapeModeParameter.GetSelectionValue().SetIndex(2); }, true},
      {"gate on",
       [](YSpectralDynamics& s) {
         s.GatePanel.GetStore().Get<int8_t>() = 1;
         ModuleFixture::Set(s.GateThresholdParameter, 0.05);
         ModuleFixture::Set(s.GateBottomParameter, 0.01);
       },
       true},
      {"processor 2 expanding",
       [](YSpectralDynamics& s) {
         s.Processor2Panel.GetStore().Get<int8_t>() = 1;
         s.Expander2 = true;
         ModuleFixture::Set(s.Ratio2Parameter, 3.0);
         ModuleFixture::Set(s.Range2Parameter, 6.0);
       },
       true},
      {"processor 1 expanding", [](YSpectralDynamics& s) { s.Expander1 = true; }, true},
      {"gate off", [](YSpectralDynamics& s) { s.GatePanel.GetStore().Get<int8_t>() = 0; }, true},
      {"processors off",
       [](YSpectralDynamics& s) {
         s.Processor1Panel.GetStore().Get<int8_t>() = 0;
         s.Processor2Panel.GetStore().Get<int8_t>() = 0;
       },
       true},
      {"processor 1 back, mode square root",
       [](YSpectralDynamics& s) {
         s.Processor1Panel.GetStore().Get<int8_t>() = 1;
         s.ShapeModeParameter.GetSelectionValue().SetIndex(1);
       },
       true},
      {"detector shape modes",
       [](YSpectralDynamics& s) {
         s.AttackMode = YDetectorShapeMode::Extreme;
         s.ReleaseMode = YDetectorShapeMode::Custom;
       },
       false},
      {"custom shape on", [](YSpectralDynamics& s) { s.EnabledCustomShape = true; }, true},
      {"custom shape edited",
       [](YSpectralDynamics& s) {
         YEnvelopePoint& point = s.CustomShape.GetPoint(1);
         point.y *= 0.5;
         s.CustomShape.Validate();
       },
       true},
      {"custom shape off", [](YSpectralDynamics& s) { s.EnabledCustomShape = false; }, true},
  };
  const std::vector<float> left = UniformNoise(Block, 31, 0.5f), right = UniformNoise(Block, 32, 0.5f);
  std::vector<float> outLeft(Block), outRight(Block);
  float* in[4] = {const_cast<float*>(left.data()), const_cast<float*>(right.data()), nullptr, nullptr};
  float* out[2] = {outLeft.data(), outRight.data()};
  m.ProcessBasicPlugin(in, out, Block);
  for (const Case& c : cases) {
    c.change(m);
    // The detector's transfer curve is rewritten by every rebuild.
    const int32_t stamp = m.DetectorSettings.TransferCurve.GetChangeStamp();
    CountingAllocator::Scope scope;
    for (int32_t block = 0; block < 3; ++block) {
      if (block == 0) m.UpdateHook();
      m.ProcessBasicPlugin(in, out, Block);
    }
    EXPECT_EQ(scope.Allocations(), 0) << c.name;
    EXPECT_EQ(scope.Releases(), 0) << c.name;
    EXPECT_EQ(m.DetectorSettings.TransferCurve.GetChangeStamp() != stamp, c.rebuildsCurve) << c.name;
  }
  for (float v : outLeft) ASSERT_TRUE(std::isfinite(v));
}

TEST(YSpectralDynamicsProcessing, SkippedTransformsLeaveTheOutputBitIdentical) {
  // Processed: the module's block path, which skips the side-chain and the
  // detection set here. Reference: the frame processor of a second module
  // fed all three sets and transforming every one.
  ModuleFixture f, g;
  const size_t length = 20000;
  const std::vector<float> left = UniformNoise(length, 11, 0.8f), right = UniformNoise(length, 12, 0.3f);
  const auto out = f.Run({left, right});
  EXPECT_EQ(f.M().FFTProcessor.SkippedInputSets, 0b110u);

  YSpectralDynamics& r = g.M();
  // The reference's detection and side-chain sets get blocks of their own.
  EXPECT_EQ(r.FFTProcessor.GetMissingInputSets(), 0b110u);
  for (int32_t set = 1; set <= 2; ++set) {
    YAlignedVector<float> blocks = YFFTProcessor::MakeInputBlocks(2, 8192);
    ASSERT_TRUE(r.FFTProcessor.InstallInputBlocks(set, blocks, -1));
  }
  ASSERT_EQ(r.FFTProcessor.GetMissingInputSets(), 0u);
  std::vector<std::vector<float>> reference(2, std::vector<float>(length));
  for (size_t offset = 0; offset < length; offset += Block) {
    const int32_t count = int32_t(std::min(size_t(Block), length - offset));
    const float* table[6] = {left.data() + offset,  right.data() + offset, left.data() + offset,
                             right.data() + offset, left.data() + offset,  right.data() + offset};
    float* outputs[2] = {reference[0].data() + offset, reference[1].data() + offset};
    r.FFTProcessor.SkippedInputSets = 0;
    r.FFTProcessor.Process(table, outputs, count);
  }
  size_t compressed = 0;
  for (int32_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < length; ++i) {
      ASSERT_EQ(out[size_t(c)][i], reference[size_t(c)][i]) << c << " " << i;
      if (i >= 8192 && std::fabs(out[size_t(c)][i]) > 0.0f) ++compressed;
    }
  }
  EXPECT_GT(compressed, 1000u);
}

TEST(YSpectralDynamicsProcessing, SpreadFramesGiveTheSameOutputTenMillisecondsLater) {
  // The module spreads each frame's work over the 480 samples after it; a
  // second module whose block processor does every frame whole in one block
  // gives the same output 480 samples earlier, bit for bit (tolerance 0:
  // the same operations in the same order), at 4 : 1 on noise with loud
  // bursts, for blocks shorter and longer than the hop.
  const size_t length = 30000;
  std::vector<float> left = UniformNoise(length, 21, 0.05f), right = UniformNoise(length, 22, 0.05f);
  for (size_t i = 6000; i < 9000; ++i) left[i] *= 16.0f;
  for (size_t i = 15000; i < 16000; ++i) right[i] *= 12.0f;
  ModuleFixture g;
  ModuleFixture::Set(g.M().Ratio1Parameter, 4.0);
  g.M().UpdateHook();
  g.M().FFTProcessor.SpreadDelay = 0;
  g.M().FFTProcessor.Setup();
  const auto whole = g.Run({left, right});
  for (const int32_t block : {64, 128, 480, 511}) {
    ModuleFixture f;
    ModuleFixture::Set(f.M().Ratio1Parameter, 4.0);
    f.M().UpdateHook();
    ASSERT_EQ(f.M().FFTProcessor.SpreadDelay, 480);
    const auto out = f.Run({left, right}, block);
    for (int32_t c = 0; c < 2; ++c) {
      for (size_t t = 0; t < length; ++t) {
        const float expected = t < 480 ? 0.0f : whole[size_t(c)][t - 480];
        ASSERT_EQ(out[size_t(c)][t], expected) << "block " << block << " channel " << c << " sample " << t;
      }
    }
  }
  // The bursts were pressed down: the comparison saw the detectors work.
  double loud = 0.0;
  for (size_t i = 6000 + 8672 + 2000; i < 9000 + 8672; ++i) loud = std::max(loud, double(std::fabs(whole[0][i])));
  EXPECT_LT(loud, 0.8 * 16.0 * 0.05);
}

TEST(YSpectralDynamicsProcessing, SideChainInputIsWhatTheDetectorsHear) {
  // Processor 1 at 4 : 1; the main input a loud sine. Heard through the
  // side-chain, a silent side-chain leaves it alone and a loud one presses
  // it down; heard through the input, the side-chain does not matter.
  struct Case {
    int32_t mode;
    bool loudSideChain;
    bool reduced;
  } const cases[] = {{1, false, false}, {1, true, true}, {0, false, true}};
  const size_t length = 30000;
  const std::vector<float> sine = Sine(length, 1000.0, 0.5);
  const std::vector<float> silence(length, 0.0f);
  for (const Case& c : cases) {
    ModuleFixture f;
    YSpectralDynamics& m = f.M();
    ModuleFixture::Set(m.Ratio1Parameter, 4.0);
    m.DetectorInputParameter.GetSelectionValue().SetIndex(c.mode);
    m.DetectorInputParameter.NotifyChanged();
    m.UpdateHook();
    EXPECT_EQ(m.InputBusCount, c.mode == 0 ? 1 : 2);
    const std::vector<std::vector<float>> side = {c.loudSideChain ? sine : silence, c.loudSideChain ? sine : silence};
    const auto out = f.Run({sine, sine}, Block, false, &side);
    double peak = 0.0;
    for (size_t i = length - 8000; i < length; ++i) peak = std::max(peak, double(std::fabs(out[0][i])));
    if (c.reduced) {
      EXPECT_LT(Decibels(peak / 0.5), -6.0) << c.mode << " " << c.loudSideChain;
    } else {
      EXPECT_NEAR(Decibels(peak / 0.5), 0.0, 0.1) << c.mode << " " << c.loudSideChain;
    }
  }
}

// The detection and side-chain sets of the block processor have blocks only
// while the settings use them (a look-ahead; a detector input other than
// "Input"): set-up makes them, or a change made off the audio thread. Turned
// on after set-up and before the first block, a set gives the output of a
// module set up with it, bit for bit (tolerance 0: the same frames in the
// same order; the detection set starts from the processed set's buffered
// input, the same signal while nothing delayed it).
TEST(YSpectralDynamicsProcessing, InputSetsTurnedOnAfterSetUpGiveTheOutputOfSetsMadeAtSetUp) {
  using Change = void (*)(YSpectralDynamics&);
  const Change lookAhead = [](YSpectralDynamics& m) {
    ModuleFixture::Set(m.LookAheadParameter, 0.01);
    m.LookAheadParameter.NotifyChanged();
  };
  const Change sideChain = [](YSpectralDynamics& m) {
    m.DetectorInputParameter.GetSelectionValue().SetIndex(YSpectralDynamics::DetectorSum);
    m.DetectorInputParameter.NotifyChanged();
  };
  struct Case {
    const char* name;
    Change first, second;
    uint32_t missing;
  } const cases[] = {
      {"look-ahead", lookAhead, nullptr, 0b100u},
      {"side-chain", sideChain, nullptr, 0b010u},
      {"both", lookAhead, sideChain, 0u},
  };
  const size_t length = 30000;
  std::vector<float> left = UniformNoise(length, 41, 0.05f), right = UniformNoise(length, 42, 0.05f);
  for (size_t i = 9000; i < 12000; ++i) left[i] *= 16.0f;
  const std::vector<std::vector<float>> side = {Sine(length, 500.0, 0.3), Sine(length, 700.0, 0.2)};
  for (const Case& c : cases) {
    ModuleFixture atSetUp(false), later(false);
    for (ModuleFixture* f : {&atSetUp, &later}) ModuleFixture::Set(f->M().Ratio1Parameter, 4.0);
    for (Change change : {c.first, c.second}) {
      if (change != nullptr) change(atSetUp.M());
    }
    atSetUp.M().Setup();
    later.M().Setup();
    EXPECT_EQ(atSetUp.M().FFTProcessor.GetMissingInputSets(), c.missing) << c.name;
    EXPECT_EQ(later.M().FFTProcessor.GetMissingInputSets(), 0b110u) << c.name;
    for (Change change : {c.first, c.second}) {
      if (change != nullptr) change(later.M());
    }
    EXPECT_EQ(later.M().FFTProcessor.GetMissingInputSets(), c.missing) << c.name;
    for (ModuleFixture* f : {&atSetUp, &later}) f->M().UpdateHook();
    const auto expected = atSetUp.Run({left, right}, Block, false, &side);
    const auto out = later.Run({left, right}, Block, false, &side);
    for (int32_t ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i < length; ++i) ASSERT_EQ(out[size_t(ch)][i], expected[size_t(ch)][i]) << c.name << " " << i;
    }
  }
}

// A look-ahead turned on while audio runs, from the editor's thread: the
// detection set made then starts from the processed set's buffered input,
// which held the same signal, so the output is bit for bit that of a module
// whose detection set was buffered all along (tolerance 0).
TEST(YSpectralDynamicsProcessing, ALookAheadTurnedOnWhileAudioRunsHearsTheBufferedInput) {
  const size_t half = 15000;
  std::vector<float> left = UniformNoise(2 * half, 51, 0.05f), right = UniformNoise(2 * half, 52, 0.05f);
  for (size_t i = half - 3000; i < half + 3000; ++i) left[i] *= 16.0f;
  ModuleFixture later, always;
  for (ModuleFixture* f : {&later, &always}) {
    ModuleFixture::Set(f->M().Ratio1Parameter, 4.0);
    f->M().UpdateHook();
  }
  // The reference buffers its detection set from the start.
  YAlignedVector<float> blocks = YFFTProcessor::MakeInputBlocks(2, 8192);
  ASSERT_TRUE(always.M().FFTProcessor.InstallInputBlocks(1, blocks, -1));
  std::vector<std::vector<float>> out[2];
  for (size_t part = 0; part < 2; ++part) {
    const std::vector<std::vector<float>> input = {std::vector<float>(left.begin() + ptrdiff_t(part * half),
                                                                      left.begin() + ptrdiff_t((part + 1) * half)),
                                                   std::vector<float>(right.begin() + ptrdiff_t(part * half),
                                                                      right.begin() + ptrdiff_t((part + 1) * half))};
    if (part == 1) {
      for (ModuleFixture* f : {&later, &always}) {
        ModuleFixture::Set(f->M().LookAheadParameter, 0.01);
        f->M().LookAheadParameter.NotifyChanged();
        f->M().UpdateHook();
      }
      EXPECT_EQ(later.M().FFTProcessor.GetMissingInputSets(), 0b100u);
      ASSERT_TRUE(later.M().DynamicsBlock.LookAheadActive);
    }
    for (ModuleFixture* f : {&later, &always}) {
      const auto piece = f->Run(input);
      auto& whole = out[f == &later ? 0 : 1];
      whole.resize(2);
      for (size_t c = 0; c < 2; ++c) whole[c].insert(whole[c].end(), piece[c].begin(), piece[c].end());
    }
  }
  for (size_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < 2 * half; ++i) ASSERT_EQ(out[0][c][i], out[1][c][i]) << c << " " << i;
  }
}

// A host's change on the audio thread (inside a no-wait scope) makes no
// blocks there: the blocks run without the set (the detectors hear the
// input) and ask for it; the request's handler, run off the audio thread,
// makes it, and the blocks after it hear the side-chain. Nothing on the
// audio thread allocates or frees across the switch.
TEST(YSpectralDynamicsProcessing, AnInputSetTheHostTurnsOnIsMadeOffTheAudioThread) {
  const size_t length = 30000;
  const std::vector<float> sine = Sine(length, 1000.0, 0.5);
  const std::vector<float> silence(length, 0.0f);
  std::vector<float> outLeft(length), outRight(length);
  ModuleFixture f;
  YSpectralDynamics& m = f.M();
  ModuleFixture::Set(m.Ratio1Parameter, 4.0);
  m.UpdateHook();
  // The output peak of the last 8000 samples of `length` run in blocks (the
  // update hook first where a change asked for it), in dB of the input's.
  auto runPeak = [&]() {
    for (size_t offset = 0; offset < length; offset += Block) {
      const int32_t count = int32_t(std::min(size_t(Block), length - offset));
      if (m.UpdatePending.exchange(false)) m.UpdateHook();
      float* in[4] = {const_cast<float*>(sine.data()) + offset, const_cast<float*>(sine.data()) + offset,
                      const_cast<float*>(silence.data()) + offset, const_cast<float*>(silence.data()) + offset};
      float* out[2] = {outLeft.data() + offset, outRight.data() + offset};
      m.ProcessBasicPlugin(in, out, count);
    }
    double peak = 0.0;
    for (size_t i = length - 8000; i < length; ++i) peak = std::max(peak, double(std::fabs(outLeft[i])));
    return Decibels(peak / 0.5);
  };
  EXPECT_LT(runPeak(), -6.0);
  ASSERT_EQ(m.FFTProcessor.GetMissingInputSets() & 0b100u, 0b100u);
  {
    YNoWaitScope noWait;
    CountingAllocator::Scope scope;
    const int64_t aligned = PlatformThreadAlignedAllocations();
    m.DetectorInputParameter.GetSelectionValue().SetIndex(YSpectralDynamics::DetectorSideChain);
    m.DetectorInputParameter.NotifyChanged();
    m.UpdateHook();
    // Without its set the side-chain is not heard: the input still is.
    const double peak = runPeak();
    EXPECT_EQ(scope.Allocations(), 0);
    EXPECT_EQ(scope.Releases(), 0);
    EXPECT_EQ(PlatformThreadAlignedAllocations(), aligned);
    EXPECT_LT(peak, -6.0);
    EXPECT_EQ(m.FFTProcessor.GetMissingInputSets() & 0b100u, 0b100u);
  }
  EXPECT_EQ(m.InputSetsRequest.GetPendingCount(), 1);
  // The GUI tick runs the request.
  m.InputSetsRequest.CancelPending();
  m.InputSetsRequest.ExecuteImmediately(YEventArgs{nullptr, &m, 0});
  EXPECT_EQ(m.FFTProcessor.GetMissingInputSets() & 0b100u, 0u);
  YNoWaitScope noWait;
  CountingAllocator::Scope scope;
  const int64_t aligned = PlatformThreadAlignedAllocations();
  const double peak = runPeak();
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(scope.Releases(), 0);
  EXPECT_EQ(PlatformThreadAlignedAllocations(), aligned);
  EXPECT_NEAR(peak, 0.0, 0.1);
}

// ---- latency, tail, detectors, sleep ----

TEST(YSpectralDynamicsProcessing, LatencyTailAndDetectorCounts) {
  struct Case {
    bool link;
    double lookAhead;
    int32_t detectors, latency;
  } const cases[] = {
      // Look-ahead, N and the spread delay (the 10 ms hop).
      {true, 0.0, 1024, 8192 + 480},
      {false, 0.0, 2048, 8192 + 480},
      {true, 0.01, 1024, 480 + 8192 + 480},
      {true, 0.5, 1024, 24000 + 8192 + 480},
  };
  for (const Case& c : cases) {
    ModuleFixture f(false, 2, c.link);
    ModuleFixture::Set(f.M().LookAheadParameter, c.lookAhead);
    f.M().Setup();
    EXPECT_EQ(f.M().GetColumnDetectorCount(), c.detectors) << c.link;
    // The processed channels' first columns have records; the bank holds the
    // others' state alone.
    EXPECT_EQ(f.M().DetectorChannelPointers.Count(), 2) << c.link;
    EXPECT_EQ(f.M().ColumnBank.GetCount(), c.detectors) << c.link;
    EXPECT_EQ(f.M().ColumnBank.GetLentCount(), 2) << c.link;
    EXPECT_EQ(f.M().GetLatency(), c.latency) << c.lookAhead;
    EXPECT_EQ(f.M().GetProcessingTail(), 8192);
    EXPECT_EQ(f.M().DynamicsBlock.LookAheadActive, c.lookAhead > 0.0);
  }
}

// The update hook, which every parameter change runs, remakes the columns'
// time tables only when what they are made from changed: a mix or a gain
// leaves them (marked coefficients stay), an attack or a new level set-up
// (which hands the records the block's coefficients again) remakes them as a
// fresh module with the same settings has them.
TEST(YSpectralDynamicsProcessing, UpdatesRemakeTheTimeTablesOnlyWhenTheirInputsChanged) {
  struct Case {
    const char* Name;
    YContinuousParameter& (*Parameter)(YSpectralDynamics&);
    double Number;
    bool Remade;
  } const cases[] = {
      {"DryWet", [](YSpectralDynamics& m) -> YContinuousParameter& { return m.DryWetParameter; }, 0.5, false},
      {"OutputGain", [](YSpectralDynamics& m) -> YContinuousParameter& { return m.OutputGainParameter; }, 2.0, false},
      {"Attack", [](YSpectralDynamics& m) -> YContinuousParameter& { return m.AttackParameter; }, 0.05, true},
      {"RMSLength", [](YSpectralDynamics& m) -> YContinuousParameter& { return m.RMSLengthParameter; }, 0.02, true},
  };
  constexpr double Marked = 0.123;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ModuleFixture changed;
    ModuleFixture fresh;
    // A sloped attack shape: each column's time differs from the block's
    // (which a record takes when it is attached).
    for (ModuleFixture* f : {&changed, &fresh}) f->M().AttackShape.Reset(0.2, 0.6);
    changed.M().UpdateHook();
    const YColumnDetectorBank::Column level = changed.M().ColumnDetector(7);
    level.AttackCoefficient = Marked;
    level.ReleaseCoefficient = Marked;
    ModuleFixture::Set(c.Parameter(changed.M()), c.Number);
    changed.M().UpdateHook();
    ModuleFixture::Set(c.Parameter(fresh.M()), c.Number);
    fresh.M().UpdateHook();
    const YColumnDetectorBank::Column expected = fresh.M().ColumnDetector(7);
    if (c.Remade) {
      EXPECT_EQ(level.AttackCoefficient, expected.AttackCoefficient);
      EXPECT_EQ(level.ReleaseCoefficient, expected.ReleaseCoefficient);
    } else {
      EXPECT_EQ(level.AttackCoefficient, Marked);
      EXPECT_EQ(level.ReleaseCoefficient, Marked);
    }
  }
}

TEST(YSpectralDynamicsProcessing, MetersFollowTheOutputPeaks) {
  struct Case {
    int32_t channels;
  } const cases[] = {{1}, {2}};
  for (const Case& c : cases) {
    ModuleFixture f(true, c.channels);
    YSpectralDynamics& m = f.M();
    ModuleFixture::Set(m.Ratio1Parameter, 1.0);
    m.AnalyserDisplayAttached = true;
    std::vector<std::vector<float>> input(size_t(c.channels), std::vector<float>(12000, 0.0f));
    input[0][100] = 0.8f;
    if (c.channels == 2) input[1][200] = -0.4f;
    const auto out = f.Run(input);
    // The impulses leave 8672 samples late, in the block ending at 9216;
    // the levels decay from their squared peaks once per block after it.
    const double blocksAfter = double(12000 - 9216);
    const double fast = std::pow(m.MeterSmoothers[0].Decay, blocksAfter);
    EXPECT_NEAR(m.MeterSmoothers[0].Level, 0.64 * fast, 0.64 * fast * 1e-3) << c.channels;
    // With one channel both meters read channel 0.
    const double second = c.channels == 2 ? 0.16 * std::pow(m.MeterSmoothers[1].Decay, blocksAfter)
                                          : m.MeterSmoothers[0].Level;
    EXPECT_NEAR(m.MeterSmoothers[1].Level, second, second * 1e-3) << c.channels;
    EXPECT_GT(m.MeterSmoothers[2].Level, m.MeterSmoothers[0].Level) << "the slow meter decays slower";
  }
}

TEST(YSpectralDynamicsProcessing, SleepsOnlyWhenTheColumnDetectorsHaveDecayed) {
  ModuleFixture f;
  EXPECT_TRUE(f.M().CanSleep());
  const std::vector<float> loud = Sine(20000, 1000.0, 0.5);
  f.Run({loud, loud});
  EXPECT_FALSE(f.M().CanSleep());
}

// ---- settings ----

TEST(YSpectralDynamicsProcessing, DefaultDocumentHoldsTheShapesAndTheAnalyserZoom) {
  ModuleFixture f(false);
  YXmlNode node;
  YSettingsArchive storing(YSettingsArchive::Storing, node);
  f.M().Store(storing);
  for (const char* shape : {"Equalizer", "ThresholdGraph", "GraphAttack", "GraphRelease", "ZoomAnalyzer"})
    EXPECT_NE(node.FindSubItem(YString::FromCString(shape)), nullptr) << shape;
  for (const char* key :
       {"ShowEqualizerGraph", "ShowThresholdGraph", "ShowAttackGraph", "ShowReleaseGraph", "LastThreshold",
        "LastAttack", "LastRelease", "CollapsedAnalyzer", "CollapsedShape", "SideChain"})
    EXPECT_FALSE(node.HasAttribute(YHashedName::FromAscii(key))) << key << ": " << AttributeLine(node);
  // The equaliser shape is the one shown, as a loaded default document says.
  EXPECT_TRUE(f.M().ShowEqualizerGraph);
  const YXmlNode* zoom = node.FindSubItem(YString("ZoomAnalyzer"));
  ASSERT_NE(zoom, nullptr);
  // A default zoom writes no value; its sub-item stays, empty.
  EXPECT_EQ(AttributeLine(*zoom), "");
  EXPECT_EQ(zoom->GetSubItemCount(), 0);
}

// A drawn threshold curve of three points: -50, -20 and -45 dB across the range.
void DrawThresholdCurve(YSpectralDynamics& m) {
  const double minX = m.ThresholdShape.MinX, maxX = m.ThresholdShape.MaxX;
  m.ThresholdShape.SetPointCapacity(0);
  for (auto [x, y] : {std::pair{minX, -50.0}, {(minX + maxX) / 2, -20.0}, {maxX, -45.0}})
    m.ThresholdShape.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  m.ThresholdShape.Validate();
}

TEST(YSpectralDynamicsProcessing, StoreLoadStoreGivesTheSameTree) {
  ModuleFixture a;
  YSpectralDynamics& m = a.M();
  DrawThresholdCurve(m);
  m.ShowEqualizerGraph = false;
  m.ShowAttackGraph = true;
  m.CollapsedShape = true;
  m.Expander2 = true;
  m.ReleaseMode = 7;
  m.AnalyserZoom = YGraphRange{0.25, 0.75, -60.0, 0.0};
  m.CustomShapeZoom = YGraphRange{0.0, 0.5, 0.0, 0.5};
  ModuleFixture::Set(m.Threshold1Parameter, 0.2);
  m.UpdateHook();

  YXmlNode first, second;
  YSettingsArchive storeFirst(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, first);
  m.Store(storeFirst);
  ModuleFixture b;
  YSettingsArchive load(YSettingsArchive::CurrentNaming, first);
  b.M().Store(load);
  YSettingsArchive storeSecond(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, second);
  b.M().Store(storeSecond);
  EXPECT_EQ(XmlTextTest::DumpTree(second), XmlTextTest::DumpTree(first));
  EXPECT_NE(AttributeLine(first).find("LastThreshold"), std::string::npos);
  EXPECT_EQ(b.M().ReleaseMode, 7);
  EXPECT_EQ(b.M().AnalyserZoom.MinY, -60.0);
  EXPECT_EQ(b.M().ThresholdShape.GetPointCount(), 3);
}

// The document a module stores now, in the current naming, as text.
std::string SavedTree(YSpectralDynamics& m) {
  YXmlNode node(YString("settings"));
  YSettingsArchive storing(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, node);
  EXPECT_TRUE(m.StoreLock(storing));
  return XmlTextTest::DumpTree(node);
}

TEST(YSpectralDynamicsProcessing, SavedAfterAutomationTheDocumentSavesBackTheSameAfterALoad) {
  // A host moves parameters that the drawn shapes and the custom shape
  // follow, and saves before the update hook ran: with the new values only
  // (no block yet), or with the processing side set too (the update still
  // pending). The saved document already holds what a load and its update
  // make of it.
  struct Case {
    const char* name;
    bool processingSide;
  } const cases[] = {{"values only", false}, {"processing side too", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleFixture a;
    YSpectralDynamics& m = a.M();
    // A drawn threshold curve that moves by offsets; attack and release stay
    // flat and are redrawn.
    DrawThresholdCurve(m);
    m.UpdateHook();
    const std::string before = SavedTree(m);

    YContinuousParameter* const automated[] = {&m.Threshold1Parameter, &m.AttackParameter,    &m.ReleaseParameter,
                                               &m.Ratio1Parameter,     &m.KneeSize1Parameter, &m.LookAheadParameter};
    const double numbers[] = {0.2, 0.05, 0.3, 3.0, 0.3, 0.01};
    for (size_t i = 0; i < std::size(automated); ++i) {
      automated[i]->GetDoubleValue().SetNumber(numbers[i]);
      if (c.processingSide) automated[i]->CommitProcessingValue();
    }
    const std::string saved = SavedTree(m);
    EXPECT_NE(saved, before);

    // Loaded into a fresh module (the load runs the set-up and its update),
    // saved again, and once more after the next block's update.
    ModuleFixture b;
    YXmlNode node(YString("settings"));
    {
      YSettingsArchive storing(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, node);
      ASSERT_TRUE(m.StoreLock(storing));
    }
    YSettingsArchive loading(YSettingsArchive::CurrentNaming, node);
    ASSERT_TRUE(b.M().StoreLock(loading));
    EXPECT_EQ(SavedTree(b.M()), saved);
    b.M().UpdateHook();
    EXPECT_EQ(SavedTree(b.M()), saved);
    EXPECT_EQ(b.M().ThresholdShape.GetPointCount(), 3);

    // The automated module itself, once its update has run, saves the same.
    for (YContinuousParameter* p : automated) p->CommitProcessingValue();
    m.UpdateHook();
    EXPECT_EQ(SavedTree(m), saved);
  }
}

TEST(YSpectralDynamicsProcessing, AnEmptyThresholdCurveAtTheStoredThresholdIsDrawnOnLoad) {
  // A document whose "LastThreshold" equals its "threshold1" and whose
  // threshold curve lost its points compresses as the same settings do when
  // set by parameters.
  const auto configure = [](YSpectralDynamics& m) {
    ModuleFixture::Set(m.Ratio1Parameter, 4.0);
    ModuleFixture::Set(m.KneeSize1Parameter, 0.0);
    ModuleFixture::Set(m.Threshold1Parameter, std::sqrt(std::pow(10.0, -50.0 / 20.0)));
    m.UpdateHook();
  };
  ModuleFixture reference;
  configure(reference.M());
  ASSERT_NEAR(reference.M().LastShapeValues[0], -50.0, 1e-9);
  YXmlNode document(YString("settings"));
  {
    YSettingsArchive storing(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, document);
    ASSERT_TRUE(reference.M().StoreLock(storing));
  }
  YXmlNode* graph = document.FindSubItem(YString("ThresholdGraph"));
  ASSERT_NE(graph, nullptr);
  graph->Clear();
  document.SetAttribute(YHashedName::FromAscii("LastThreshold"), YVariant(-50.0));

  ModuleFixture loaded;
  YSpectralDynamics& m = loaded.M();
  YSettingsArchive loading(YSettingsArchive::CurrentNaming, document);
  m.Store(loading);
  ASSERT_EQ(m.ThresholdShape.GetPointCount(), 2);
  EXPECT_NEAR(m.ThresholdShape.GetPoint(0).y, -50.0, 1e-9);
  EXPECT_NEAR(m.ThresholdShape.GetPoint(1).y, -50.0, 1e-9);
  for (int32_t i = 0; i < Columns; i += 97) ASSERT_NEAR(m.SpectrumBuffers[5][i], 1.0f, 1e-6) << i;

  const std::vector<float> sine = Sine(30000, 1000.0, 0.5);
  const auto expected = reference.Run({sine, sine});
  const auto out = loaded.Run({sine, sine});
  double peak = 0.0, expectedPeak = 0.0;
  for (size_t i = 30000 - 8000; i < 30000; ++i) {
    peak = std::max(peak, double(std::fabs(out[0][i])));
    expectedPeak = std::max(expectedPeak, double(std::fabs(expected[0][i])));
  }
  EXPECT_LT(Decibels(expectedPeak / 0.5), -6.0) << "the case reaches the curve's slope";
  EXPECT_NEAR(Decibels(peak), Decibels(expectedPeak), 0.1);
}

TEST(YSpectralDynamicsProcessing, OlderSideChainSwitchSelectsTheDetectorInput) {
  struct Case {
    const char* sideChain;  // null: missing
    int32_t index;
  } const cases[] = {{"1", 1}, {"0", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    ModuleFixture f;
    YXmlNode node;
    if (c.sideChain)
      node.SetAttribute(YHashedName::FromAscii("SideChain"), YVariant(YString::FromCString(c.sideChain)));
    YSettingsArchive loading(YSettingsArchive::CurrentNaming, node);
    f.M().Store(loading);
    EXPECT_EQ(f.M().DetectorInputParameter.GetIndex(), c.index) << (c.sideChain ? c.sideChain : "-");
  }
}

// ---- threshold capture ----

// Collects the warnings shown while it lives.
class WarningCapture {
 public:
  WarningCapture() {
    Previous = SetWarningDisplay(&Show);
    Texts().clear();
  }
  ~WarningCapture() { SetWarningDisplay(Previous); }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static void Show(const YString& text) { Texts().push_back(NarrowAscii(text)); }
  YWarningDisplay Previous;
};

void SetCapture(YSpectralDynamics& m, bool on) {
  m.CaptureThresholdParameter.GetStore().Get<int8_t>() = on ? 1 : 0;
  m.OnCaptureThreshold();
}

TEST(YSpectralDynamicsProcessing, CaptureWithoutPlaybackShowsTheMessageAndChangesNothing) {
  for (int32_t frames : {0, 1}) {
    ModuleFixture f;
    YSpectralDynamics& m = f.M();
    WarningCapture warnings;
    const int32_t points = m.ThresholdShape.GetPointCount();
    const double threshold = m.Threshold1Parameter.GetNumber();
    const double last = m.LastShapeValues[0];
    SetCapture(m, true);
    EXPECT_EQ(m.CaptureFrames, 0);
    for (int32_t i = 0; i < frames; ++i) m.FinishFrame();
    SetCapture(m, false);
    EXPECT_EQ(m.CaptureFrames, -1);
    ASSERT_EQ(warnings.Texts().size(), 1u) << frames;
    EXPECT_EQ(warnings.Texts()[0], YSpectralDynamics::NoCaptureMessage);
    EXPECT_EQ(m.ThresholdShape.GetPointCount(), points);
    EXPECT_EQ(m.Threshold1Parameter.GetNumber(), threshold);
    EXPECT_EQ(m.LastShapeValues[0], last);
    EXPECT_TRUE(std::isfinite(m.SpectrumBuffers[3][0])) << "no division by zero";
  }
}

TEST(YSpectralDynamicsProcessing, CaptureTurnsTheAverageLevelsIntoTheThresholdCurve) {
  ModuleFixture f;
  YSpectralDynamics& m = f.M();
  m.ShowEqualizerGraph = m.ShowAttackGraph = true;
  SetCapture(m, true);
  // Two frames: columns at 0.1, one above full scale, one silent.
  float* levels = m.ChannelBuffers[0].Data();
  for (int32_t frame = 0; frame < 2; ++frame) {
    std::fill(levels, levels + Columns, 0.1f);
    levels[10] = 4.0f;
    levels[20] = 0.0f;
    levels[30] = frame == 0 ? 0.3f : 0.1f;  // averages to 0.2
    m.FinishFrame();
  }
  SetCapture(m, false);
  const YEnvelope& shape = m.ThresholdShape;
  ASSERT_EQ(shape.GetPointCount(), Columns);
  const double step = (shape.MaxX - shape.MinX) / 1023.0;
  for (int32_t i = 0; i < Columns; ++i) {
    ASSERT_NEAR(shape.GetPoint(i).x, shape.MinX + i * step, 1e-12) << i;
    const double expected = i == 10 ? 0.0 : i == 20 ? -80.0 : i == 30 ? Decibels(0.2) : -20.0;
    ASSERT_NEAR(shape.GetPoint(i).y, expected, 1e-5) << i;
  }
  EXPECT_TRUE(shape.DrawingMode);
  EXPECT_DOUBLE_EQ(m.Threshold1Parameter.GetNumber(), 0.056234132519034905);
  EXPECT_DOUBLE_EQ(m.Threshold1Parameter.GetProcessingNumber(), 0.056234132519034905);
  EXPECT_NEAR(Decibels(m.Threshold1Parameter.GetNumber() * m.Threshold1Parameter.GetNumber()), -50.0, 1e-9);
  EXPECT_EQ(m.LastShapeValues[0], -50.0);
  EXPECT_TRUE(m.ShowThresholdGraph);
  EXPECT_FALSE(m.ShowEqualizerGraph || m.ShowAttackGraph || m.ShowReleaseGraph);
  EXPECT_EQ(m.CaptureFrames, -1);
  // Each column's threshold now lies at its captured level: a column
  // captured at -20 dB is weighted 30 dB down from -50 dB.
  EXPECT_NEAR(Decibels(m.SpectrumBuffers[4][100]), -30.0, 1e-4);
  // The update hook keeps the curve where the capture left it.
  m.UpdateHook();
  EXPECT_NEAR(shape.GetPoint(100).y, -20.0, 1e-5);
}

TEST(YSpectralDynamicsProcessing, CaptureSumsPlayingAudioWithoutADisplay) {
  ModuleFixture f;
  YSpectralDynamics& m = f.M();
  ASSERT_FALSE(m.AnalyserDisplayAttached);
  SetCapture(m, true);
  const std::vector<float> sine = Sine(20000, 1000.0, 0.5);
  f.Run({sine, sine});
  EXPECT_GT(m.CaptureFrames, 10);
  SetCapture(m, false);
  const YEnvelope& shape = m.ThresholdShape;
  ASSERT_EQ(shape.GetPointCount(), Columns);
  int32_t loudest = 0;
  for (int32_t i = 1; i < Columns; ++i) {
    if (shape.GetPoint(i).y > shape.GetPoint(loudest).y) loudest = i;
  }
  EXPECT_GT(shape.GetPoint(loudest).y, -30.0) << "the sine's column was summed";
  // Within the smoothing's reach of 1 kHz.
  EXPECT_NEAR(std::pow(10.0, shape.GetPoint(loudest).x), 1000.0, 30.0);
}

}  // namespace
