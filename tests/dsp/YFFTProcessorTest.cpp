#include "dsp/YFFTProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "TestSignals.h"
#include "core/CountingAllocator.h"
#include "platform/YPlatformMemory.h"

namespace yfftprocessor_test {

namespace {

// Copies the spectrum of input set 0 into every output set, output set s
// multiplied by Gains[s]; counts frames and checks the table layout.
class PassThroughProcessor : public YFFTProcessor {
 public:
  std::vector<float> Gains{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t FrameCount = 0;
  bool TablesWellFormed = true;

 protected:
  void ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) override {
    ++FrameCount;
    for (int32_t s = 0; s < OutputSets; ++s) {
      for (int32_t c = 0; c < ChannelStride; ++c) {
        float* out = outputFrames[s * ChannelStride + c];
        if (c >= Channels) {
          TablesWellFormed = TablesWellFormed && out == nullptr;
          continue;
        }
        const float* in = inputFrames[c];
        for (int32_t i = 0; i < blockSize; ++i) out[i] = in[i] * Gains[size_t(s)];
      }
    }
  }
};

struct Stream {
  // [set * stride + channel] -> samples
  std::vector<std::vector<float>> Signals;
};

// Noise for each input channel of each set.
Stream MakeInput(int32_t sets, int32_t channels, int32_t stride, int32_t length, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  Stream stream;
  stream.Signals.resize(size_t(sets * stride));
  for (int32_t s = 0; s < sets; ++s) {
    for (int32_t c = 0; c < channels; ++c) {
      auto& signal = stream.Signals[size_t(s * stride + c)];
      signal.resize(size_t(length));
      for (auto& x : signal) x = noise(random);
    }
  }
  return stream;
}

// Runs the whole input through the processor cut into blocks of the given
// lengths (repeated as needed); returns the output stream.
Stream RunStream(YFFTProcessor& processor, const Stream& input, int32_t length, const std::vector<int32_t>& blocks) {
  const int32_t stride = processor.ChannelStride;
  Stream output;
  output.Signals.resize(size_t(processor.OutputSets * stride));
  for (int32_t s = 0; s < processor.OutputSets; ++s) {
    for (int32_t c = 0; c < processor.Channels; ++c)
      output.Signals[size_t(s * stride + c)].assign(size_t(length), 0.0f);
  }
  std::vector<const float*> in(input.Signals.size());
  std::vector<float*> out(output.Signals.size());
  int32_t done = 0;
  for (size_t b = 0; done < length; ++b) {
    const int32_t count = std::min(blocks[b % blocks.size()], length - done);
    for (size_t i = 0; i < in.size(); ++i) in[i] = input.Signals[i].empty() ? nullptr : input.Signals[i].data() + done;
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] = output.Signals[i].empty() ? nullptr : output.Signals[i].data() + done;
    }
    processor.Process(in.data(), out.data(), count);
    done += count;
  }
  return output;
}

void Configure(YFFTProcessor& processor, int32_t n, double overlap, int32_t channels, bool synthesis = false) {
  processor.BlockSize = n;
  processor.Overlap = overlap;
  processor.Channels = channels;
  processor.SynthesisWindow = synthesis;
  processor.Setup();
  processor.Reset();
}

std::vector<int32_t> RandomBlocks(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> length(0, 3 * n + 5);
  std::vector<int32_t> blocks(64);
  for (auto& b : blocks) b = length(random);
  blocks[0] = 1;
  blocks[1] = n - 1;
  blocks[2] = 3 * n;
  return blocks;
}

// With a pass-through frame step, output sample t is input sample t - N times
// the overlap sum of the window (squared with the synthesis window) at phase
// t mod H, times the processor's gain. The complementary window at these hops
// sums to a constant, so without the synthesis window that is exactly 1. The
// squared window only nearly sums to a constant: the processor flattens what
// it leaves, so with the synthesis window the gain is 1 as well, also at a
// hop that divides neither N nor its overlap a whole number of samples (the
// overlap rounded down to whole samples, the hop is longer than 1 - overlap
// of N).
struct IdentityCase {
  int32_t N;
  double Overlap;
  bool Synthesis;
  int32_t Channels;
};

// Without the synthesis window: the window's overlap sum at each phase of
// the hop, times the processor's gain.
std::vector<double> OverlapAddGain(const YFFTProcessor& processor) {
  const YSignalWindow& window = processor.GetWindow();
  const int32_t n = processor.BlockSize;
  const int32_t hop = processor.GetHopSize();
  const double scale = double(float(processor.GetHopRatio() / window.GetSum()));
  std::vector<double> gain(size_t(hop), 0.0);
  for (int32_t p = 0; p < n; ++p) gain[size_t(p % hop)] += window.GetTable()[p] * scale * n;
  return gain;
}

class YFFTProcessorIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(YFFTProcessorIdentityTest, ReproducesInputDelayedByBlockSize) {
  const IdentityCase c = GetParam();
  PassThroughProcessor processor;
  Configure(processor, c.N, c.Overlap, c.Channels, c.Synthesis);
  const int32_t length = 12 * c.N + 37;
  const Stream input = MakeInput(1, c.Channels, c.Channels, length, 7u);
  if (!c.Synthesis) {
    for (double g : OverlapAddGain(processor)) EXPECT_NEAR(g, 1.0, 1e-6);
  }
  for (uint32_t seed : {1u, 2u, 3u}) {
    processor.Reset();
    const Stream output = RunStream(processor, input, length, RandomBlocks(c.N, seed));
    for (int32_t ch = 0; ch < c.Channels; ++ch) {
      const auto& x = input.Signals[size_t(ch)];
      const auto& y = output.Signals[size_t(ch)];
      double worst = 0.0;
      for (int32_t t = 0; t < length; ++t) {
        const double expected = t < c.N ? 0.0 : x[size_t(t - c.N)];
        worst = std::max(worst, std::fabs(double(y[size_t(t)]) - expected));
      }
      EXPECT_LT(worst, 2e-5) << "N " << c.N << " overlap " << c.Overlap << " seed " << seed << " channel " << ch;
    }
  }
  EXPECT_TRUE(processor.TablesWellFormed);
}

INSTANTIATE_TEST_SUITE_P(Cases, YFFTProcessorIdentityTest,
                         ::testing::Values(IdentityCase{2, 0.5, false, 1}, IdentityCase{8, 0.5, false, 2},
                                           IdentityCase{64, 0.5, false, 1}, IdentityCase{64, 0.75, false, 2},
                                           IdentityCase{256, 0.875, false, 2}, IdentityCase{64, 0.75, true, 1},
                                           IdentityCase{128, 0.875, true, 3}, IdentityCase{32, 0.5, true, 1},
                                           IdentityCase{2048, 1.0 - 110.25 / 2048.0, true, 1}));

TEST(YFFTProcessorTest, OutputDoesNotDependOnBlockPartition) {
  const int32_t n = 32;
  const int32_t length = 20 * n + 3;
  const Stream input = MakeInput(1, 2, 2, length, 11u);
  PassThroughProcessor single, triple, random;
  for (YFFTProcessor* p : {static_cast<YFFTProcessor*>(&single), static_cast<YFFTProcessor*>(&triple),
                           static_cast<YFFTProcessor*>(&random)}) {
    Configure(*p, n, 0.875, 2);
  }
  const Stream a = RunStream(single, input, length, {1});
  const Stream b = RunStream(triple, input, length, {3 * n});
  const Stream c = RunStream(random, input, length, RandomBlocks(n, 5u));
  EXPECT_EQ(a.Signals, b.Signals);
  EXPECT_EQ(a.Signals, c.Signals);
}

TEST(YFFTProcessorTest, DerivedFrameStepScalesSpectrum) {
  // Halving every spectrum halves the output (after the N-sample delay).
  PassThroughProcessor processor;
  processor.Gains[0] = 0.5f;
  Configure(processor, 16, 0.75, 1);
  const int32_t length = 200;
  const Stream input = MakeInput(1, 1, 1, length, 3u);
  const Stream output = RunStream(processor, input, length, {7});
  for (int32_t t = 16; t < length; ++t) {
    EXPECT_NEAR(output.Signals[0][size_t(t)], 0.5f * input.Signals[0][size_t(t - 16)], 1e-5f) << t;
  }
}

TEST(YFFTProcessorTest, NullOutputTableStillAnalysesEveryHop) {
  PassThroughProcessor processor;
  Configure(processor, 64, 0.75, 1);  // hop 16
  const Stream input = MakeInput(1, 1, 1, 1000, 9u);
  const float* in[1] = {input.Signals[0].data()};
  processor.Process(in, nullptr, 15);
  EXPECT_EQ(processor.FrameCount, 0);
  processor.Process(in, nullptr, 1);
  EXPECT_EQ(processor.FrameCount, 1);
  processor.Process(in, nullptr, 16 * 10 + 3);
  EXPECT_EQ(processor.FrameCount, 11);
}

// A processor fed with outputs, then without (its frames not rebuilt) for
// longer than its sums hold, then with outputs again: what it hands out at
// first is silence, not sums left from before, and from N + delay on it is
// bit for bit what a processor that always rebuilt gives (the same frames
// added in the same order from 0).
TEST(YFFTProcessorTest, RebuildingAgainAfterNullOutputsStartsFromSilence) {
  const int32_t n = 64, delay = 24, length = 2000, quiet = 500, back = 800;
  for (const int32_t block : {7, 16, 64}) {
    PassThroughProcessor paused, always;
    for (PassThroughProcessor* p : {&paused, &always}) {
      p->SpreadDelay = delay;
      Configure(*p, n, 0.75, 1);
    }
    const Stream input = MakeInput(1, 1, 1, length, 41u);
    const Stream expected = RunStream(always, input, length, {block});
    std::vector<float> output(size_t(length), 5.0f);
    for (int32_t done = 0; done < length;) {
      const int32_t count =
          std::min({block, length - done, done < quiet ? quiet - done : length, done < back ? back - done : length});
      const float* in[1] = {input.Signals[0].data() + done};
      float* out[1] = {output.data() + done};
      paused.Process(in, done >= quiet && done < back ? nullptr : out, count);
      done += count;
    }
    ASSERT_EQ(paused.FrameCount, always.FrameCount);
    for (int32_t t = back; t < back + delay; ++t) ASSERT_EQ(output[size_t(t)], 0.0f) << block << " " << t;
    for (int32_t t = back + delay + n; t < length; ++t)
      ASSERT_EQ(output[size_t(t)], expected.Signals[0][size_t(t)]) << block << " " << t;
  }
}

// An input set that lends its frames to the output: the derived class's
// gains applied in place give the output of separate frames bit for bit,
// with no output frames of the processor's own; a lender without blocks
// leaves the output its own frames.
class LendingProcessor : public PassThroughProcessor {
 public:
  int32_t GetOwnOutputFrames() const { return OutputFrames.Count(); }
};

TEST(YFFTProcessorTest, OutputFramesLentByAnInputSetGiveTheSameOutput) {
  const int32_t n = 128, length = 20 * n;
  const Stream input = MakeInput(1, 2, 2, length, 43u);
  LendingProcessor lent, own, deferredLender;
  lent.OutputFramesInputSet = 0;
  deferredLender.OutputFramesInputSet = 1;
  deferredLender.DeferredInputSets = 0b10u;
  for (LendingProcessor* p : {&lent, &own, &deferredLender}) {
    p->Gains = {0.75f};
    p->InputSets = p == &deferredLender ? 2 : 1;
    p->ChannelStride = 2;
    p->SpreadDelay = 40;
    Configure(*p, n, 0.875, 2);
  }
  EXPECT_EQ(lent.GetOwnOutputFrames(), 0);
  EXPECT_EQ(own.GetOwnOutputFrames(), 2 * n);
  EXPECT_EQ(deferredLender.GetOwnOutputFrames(), 2 * n);
  Stream twoSets = input;
  twoSets.Signals.resize(4);
  const Stream a = RunStream(lent, input, length, {37, 5, 300});
  const Stream b = RunStream(own, input, length, {37, 5, 300});
  const Stream c = RunStream(deferredLender, twoSets, length, {37, 5, 300});
  for (int32_t ch = 0; ch < 2; ++ch) {
    EXPECT_EQ(a.Signals[size_t(ch)], b.Signals[size_t(ch)]) << ch;
    EXPECT_EQ(c.Signals[size_t(ch)], b.Signals[size_t(ch)]) << ch;
  }
  // The rebuilt signal at 0.75, N + delay late.
  EXPECT_NEAR(a.Signals[1][size_t(length - 9)], 0.75f * input.Signals[1][size_t(length - 9 - n - 40)], 2e-5f);
}

TEST(YFFTProcessorTest, OverlapChangeResetsStream) {
  const int32_t n = 32;
  PassThroughProcessor processor;
  Configure(processor, n, 0.875, 1);
  std::vector<float> ones(size_t(4 * n), 1.0f), out(size_t(4 * n), 0.0f);
  const float* in[1] = {ones.data()};
  float* outs[1] = {out.data()};
  processor.Process(in, outs, 4 * n);
  EXPECT_NEAR(out.back(), 1.0f, 1e-5f);

  processor.Overlap = 0.5;
  processor.Setup();  // O changes: buffered audio is dropped
  EXPECT_EQ(processor.GetOverlapSamples(), n / 2);
  processor.Process(in, outs, 4 * n);
  // Silence up to transform round-off (without the reset these would be 1).
  for (int32_t t = 0; t < n; ++t) EXPECT_NEAR(out[size_t(t)], 0.0f, 1e-6f) << t;
  EXPECT_NEAR(out[size_t(n)], 1.0f, 1e-5f);

  // Setup without a change keeps the stream running.
  processor.Setup();
  processor.Process(in, outs, n);
  EXPECT_NEAR(out[0], 1.0f, 1e-5f);
}

// A pass-through processor that shows its FFT plan.
class PlanShowingProcessor : public PassThroughProcessor {
 public:
  const YFFT& Plan() const { return FFT; }
};

TEST(YFFTProcessorTest, SetupMakesThePlanSoBlocksAfterASizeChangeAllocateNothing) {
  // A set-up that changes N (what loading settings runs) makes the new plan
  // and its work memory itself (the platform's aligned blocks, which the
  // operator-new counter does not see: the plan's memory must stay the same
  // through the blocks); the next blocks, on the audio thread, only transform.
  PlanShowingProcessor processor;
  Configure(processor, 64, 0.75, 2);
  std::vector<float> left(512, 0.25f), right(512, -0.25f), outLeft(512), outRight(512);
  const float* in[2] = {left.data(), right.data()};
  float* outs[2] = {outLeft.data(), outRight.data()};
  processor.Process(in, outs, 512);
  for (const int32_t n : {256, 32, 256}) {
    Configure(processor, n, 0.75, 2);
    const YFFT& plan = processor.Plan();
    EXPECT_EQ(plan.GetSize(), n);
    EXPECT_NE(plan.WorkBuffer, nullptr) << n;
    const void* layout = plan.PlanData;
    const uint8_t* work = plan.WorkBuffer;
    const int32_t frames = processor.FrameCount;
    CountingAllocator::Scope scope;
    processor.Process(in, outs, 512);
    EXPECT_EQ(scope.Allocations(), 0) << n;
    EXPECT_EQ(plan.PlanData, layout) << n;
    EXPECT_EQ(plan.WorkBuffer, work) << n;
    EXPECT_GT(processor.FrameCount, frames) << n << ": frames were transformed";
  }
}

TEST(YFFTProcessorTest, ANewHopAtTheSameSizeAllocatesNothing) {
  // The spectral module sets a new hop up from its block's update hook, on
  // the audio thread: from a hop whose squared windows add up flat (a hop of
  // one sample) to ones that do not (64 - 38, 64 - 44) and back, the set-up
  // takes no memory, the synthesis window on.
  PassThroughProcessor processor;
  Configure(processor, 64, 63.0 / 64.0, 2, true);
  for (const double overlap : {0.6, 0.7, 63.0 / 64.0, 0.6}) {
    processor.Overlap = overlap;
    CountingAllocator::Scope scope;
    const int64_t aligned = PlatformThreadAlignedAllocations();
    processor.Setup();
    EXPECT_EQ(scope.Allocations() + (PlatformThreadAlignedAllocations() - aligned), 0) << overlap;
  }
}

TEST(YFFTProcessorTest, ANewHopAfterASetupAtADividingHopIsStillFlattened) {
  // The spectral module's automated resolution sets a new hop up from the
  // block's update hook, without allocating. Whatever the set-up before it
  // was (a hop that divides N many times, whose squared windows add up flat
  // without help, at this size or after another), the new hop's synthesis
  // window is flattened: the pass-through gives its input back, N late,
  // within the identity test's tolerance (an unflattened window at these
  // hops departs from it by far more).
  struct SetUp {
    int32_t N;
    double Overlap;
  };
  struct Case {
    const char* Name;
    std::vector<SetUp> SetUps;
    double NewOverlap;
  };
  // Overlaps of whole samples: hops of 8, 16 and 64 (flat within the
  // tolerance), 300 of 1024 and 500 of 2048 (rippling by 1e-2 and 1e-3).
  const Case cases[] = {
      {"the first set-up at a dividing hop", {{1024, 1.0 - 16.0 / 1024.0}}, 1.0 - 300.0 / 1024.0},
      {"a new size at a dividing hop",
       {{1024, 1.0 - 300.0 / 1024.0}, {2048, 1.0 - 64.0 / 2048.0}},
       1.0 - 500.0 / 2048.0},
      {"back to a size at a dividing hop",
       {{1024, 1.0 - 300.0 / 1024.0}, {2048, 1.0 - 500.0 / 2048.0}, {1024, 1.0 - 8.0 / 1024.0}},
       1.0 - 300.0 / 1024.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PassThroughProcessor processor;
    for (const SetUp& setUp : c.SetUps) Configure(processor, setUp.N, setUp.Overlap, 1, true);
    const int32_t n = processor.BlockSize;
    processor.Overlap = c.NewOverlap;
    {
      CountingAllocator::Scope scope;
      const int64_t aligned = PlatformThreadAlignedAllocations();
      processor.Setup();
      EXPECT_EQ(scope.Allocations() + (PlatformThreadAlignedAllocations() - aligned), 0);
    }
    ASSERT_NE(n % processor.GetHopSize(), 0) << "the new hop must not divide N";
    processor.Reset();
    const int32_t length = 12 * n + 37;
    const Stream input = MakeInput(1, 1, 1, length, 5u);
    const Stream output = RunStream(processor, input, length, RandomBlocks(n, 4u));
    double worst = 0.0;
    for (int32_t t = n; t < length; ++t)
      worst = std::max(worst, std::fabs(double(output.Signals[0][size_t(t)]) - input.Signals[0][size_t(t - n)]));
    EXPECT_LT(worst, 2e-5) << "hop " << processor.GetHopSize();
  }
}

TEST(YFFTProcessorTest, SeveralSetsGetTheirOwnAccumulators) {
  // One input set, two output sets, a stride wider than the channel count.
  const int32_t n = 64;
  PassThroughProcessor processor;
  processor.Gains = {1.0f, -2.0f};
  processor.BlockSize = n;
  processor.Overlap = 0.5;
  processor.Channels = 2;
  processor.ChannelStride = 3;
  processor.InputSets = 1;
  processor.OutputSets = 2;
  processor.Setup();
  processor.Reset();
  EXPECT_EQ(processor.ChannelStride, 3);
  const int32_t length = 10 * n;
  const Stream input = MakeInput(1, 2, 3, length, 21u);
  const Stream output = RunStream(processor, input, length, RandomBlocks(n, 8u));
  for (int32_t s = 0; s < 2; ++s) {
    for (int32_t c = 0; c < 2; ++c) {
      const auto& y = output.Signals[size_t(s * 3 + c)];
      const auto& x = input.Signals[size_t(c)];
      for (int32_t t = n; t < length; t += 13) {
        EXPECT_NEAR(y[size_t(t)], processor.Gains[size_t(s)] * x[size_t(t - n)], 2e-5f) << s << " " << c << " " << t;
      }
    }
  }
  EXPECT_TRUE(processor.TablesWellFormed);
}

TEST(YFFTProcessorTest, UnconfiguredProcessorGivesSilence) {
  PassThroughProcessor processor;  // Setup never ran
  std::vector<float> x(50, 1.0f), y(50, 3.0f);
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  processor.Process(in, out, 50);
  EXPECT_EQ(processor.FrameCount, 0);
  for (float v : y) EXPECT_EQ(v, 0.0f);
}

TEST(YFFTProcessorTest, ALayoutChangedWithoutASetupGivesSilence) {
  // Set up for two sets of two channels at a stride of 3, then one public
  // field changed without a Setup: the tables, blocks and slots no longer
  // match it, and every block hands out silence on the outputs of the layout
  // now asked for, and analyses nothing.
  struct Case {
    const char* Field;
    void (*Change)(YFFTProcessor&);
  };
  const Case cases[] = {
      {"block size", [](YFFTProcessor& p) { p.BlockSize = 128; }},
      {"channels", [](YFFTProcessor& p) { p.Channels = 1; }},
      {"stride", [](YFFTProcessor& p) { p.ChannelStride = 4; }},
      {"input sets", [](YFFTProcessor& p) { p.InputSets = 1; }},
      {"output sets", [](YFFTProcessor& p) { p.OutputSets = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    PassThroughProcessor processor;
    processor.BlockSize = 64;
    processor.Overlap = 0.5;
    processor.Channels = 2;
    processor.ChannelStride = 3;
    processor.InputSets = 2;
    processor.OutputSets = 2;
    processor.Setup();
    // Every slot of any of the layouts reads the same noise.
    const Stream input = MakeInput(1, 1, 1, 40, 9u);
    std::vector<std::vector<float>> out(8, std::vector<float>(40, 5.0f));
    const float* in[8];
    float* outs[8];
    for (size_t i = 0; i < 8; ++i) {
      in[i] = input.Signals[0].data();
      outs[i] = out[i].data();
    }
    processor.Process(in, outs, 40);
    const int32_t frames = processor.FrameCount;
    EXPECT_EQ(frames, 1);
    c.Change(processor);
    for (auto& channel : out) std::fill(channel.begin(), channel.end(), 5.0f);
    processor.Process(in, outs, 40);
    EXPECT_EQ(processor.FrameCount, frames);
    for (int32_t s = 0; s < processor.OutputSets; ++s) {
      for (int32_t ch = 0; ch < processor.Channels; ++ch) {
        for (float v : out[size_t(s * processor.ChannelStride + ch)]) ASSERT_EQ(v, 0.0f) << s << " " << ch;
      }
    }
  }
}

TEST(YFFTProcessorTest, OverlapIsClampedAndScaleFollowsHop) {
  struct Case {
    double Overlap;
    int32_t Expected;
  };
  for (Case c : {Case{0.875, 56}, Case{0.0, 0}, Case{-1.0, 0}, Case{1.0, 63}, Case{0.999, 63}, Case{0.51, 32}}) {
    PassThroughProcessor processor;
    Configure(processor, 64, c.Overlap, 1);
    EXPECT_EQ(processor.GetOverlapSamples(), c.Expected) << c.Overlap;
    EXPECT_EQ(processor.GetHopSize(), 64 - c.Expected);
    EXPECT_DOUBLE_EQ(processor.GetEffectiveOverlap(), c.Expected / 64.0);
  }
}

}  // namespace

namespace {

// Rebuilds the frames of one input set, chosen per block.
class SetSelectingProcessor : public YFFTProcessor {
 public:
  int32_t Source = 0;

 protected:
  void ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) override {
    for (int32_t c = 0; c < Channels; ++c) {
      std::copy(inputFrames[Source * ChannelStride + c], inputFrames[Source * ChannelStride + c] + blockSize,
                outputFrames[c]);
    }
  }
};

// Two stereo input sets of blocks of n at 75 % overlap into one output set,
// set up and reset.
void SetUpTwoSets(SetSelectingProcessor& p, int32_t n) {
  p.BlockSize = n;
  p.Overlap = 0.75;
  p.Channels = 2;
  p.ChannelStride = 2;
  p.InputSets = 2;
  p.OutputSets = 1;
  p.Setup();
  p.Reset();
}

TEST(YFFTProcessorTest, SkippedSetsStayBufferedAndGiveTheSameFramesLater) {
  // The same two-set stream through a processor that skips set 1 while it
  // rebuilds set 0, and one that never skips: bit-identical, also after
  // both switch to set 1 in the middle of the stream.
  const int32_t n = 128;
  const int32_t length = 24 * n;
  const Stream input = MakeInput(2, 2, 2, length, 31u);
  SetSelectingProcessor skipping, plain;
  for (SetSelectingProcessor* p : {&skipping, &plain}) SetUpTwoSets(*p, n);
  const int32_t block = 100;
  std::vector<std::vector<float>> outputs[2];
  for (auto& out : outputs) out.assign(2, std::vector<float>(size_t(length)));
  SetSelectingProcessor* processors[2] = {&skipping, &plain};
  for (int32_t offset = 0; offset < length; offset += block) {
    const int32_t count = std::min(block, length - offset);
    const bool second = offset >= length / 2;
    skipping.SkippedInputSets = second ? 0u : 0b10u;
    for (int32_t k = 0; k < 2; ++k) {
      processors[k]->Source = second ? 1 : 0;
      const float* in[4];
      for (int32_t i = 0; i < 4; ++i) in[i] = input.Signals[size_t(i)].data() + offset;
      float* out[2] = {outputs[k][0].data() + offset, outputs[k][1].data() + offset};
      processors[k]->Process(in, out, count);
    }
  }
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t t = 0; t < length; ++t)
      ASSERT_EQ(outputs[0][size_t(c)][size_t(t)], outputs[1][size_t(c)][size_t(t)]) << c << " " << t;
  }
  // The second half rebuilt set 1, delayed by N.
  EXPECT_NEAR(outputs[0][1][size_t(length - 5)], input.Signals[3][size_t(length - 5 - n)], 2e-5f);
}

TEST(YFFTProcessorTest, DeferredSetsHaveNoBlocksUntilInstalledFromASeed) {
  // Set 1 carries the same signal as set 0. One processor defers set 1 and
  // gets its blocks half way, seeded from set 0; the other has it from the
  // start. Both rebuild set 0, then set 1 from the hand-over on: the
  // outputs are bit-identical (the seed is the buffered input set 1 would
  // have had).
  const int32_t n = 128;
  const int32_t length = 24 * n;
  const Stream input = MakeInput(1, 2, 2, length, 37u);
  SetSelectingProcessor deferred, plain;
  deferred.DeferredInputSets = 0b10u;
  for (SetSelectingProcessor* p : {&deferred, &plain}) SetUpTwoSets(*p, n);
  EXPECT_EQ(deferred.GetMissingInputSets(), 0b10u);
  EXPECT_EQ(plain.GetMissingInputSets(), 0u);
  // Blocks of another layout, or for a set that has blocks, are refused and
  // handed back whole.
  YAlignedVector<float> wrong = YFFTProcessor::MakeInputBlocks(2, n / 2);
  EXPECT_FALSE(deferred.InstallInputBlocks(1, wrong, 0));
  EXPECT_GT(wrong.Count(), 0);
  YAlignedVector<float> blocks = YFFTProcessor::MakeInputBlocks(2, n);
  EXPECT_FALSE(deferred.InstallInputBlocks(0, blocks, -1));
  EXPECT_GT(blocks.Count(), 0);

  const int32_t block = 100;
  std::vector<std::vector<float>> outputs[2];
  for (auto& out : outputs) out.assign(2, std::vector<float>(size_t(length)));
  SetSelectingProcessor* processors[2] = {&deferred, &plain};
  int64_t allocations = 0;
  for (int32_t offset = 0; offset < length; offset += block) {
    const int32_t count = std::min(block, length - offset);
    const bool second = offset >= length / 2;
    if (second && deferred.GetMissingInputSets() != 0) {
      ASSERT_TRUE(deferred.InstallInputBlocks(1, blocks, 0));
      EXPECT_EQ(blocks.Count(), 0);
      EXPECT_EQ(deferred.GetMissingInputSets(), 0u);
    }
    for (int32_t k = 0; k < 2; ++k) {
      processors[k]->Source = second ? 1 : 0;
      const float* in[4];
      for (int32_t i = 0; i < 4; ++i) in[i] = input.Signals[size_t(i % 2)].data() + offset;
      float* out[2] = {outputs[k][0].data() + offset, outputs[k][1].data() + offset};
      CountingAllocator::Scope scope;
      const int64_t aligned = PlatformThreadAlignedAllocations();
      processors[k]->Process(in, out, count);
      allocations += scope.Allocations() + (PlatformThreadAlignedAllocations() - aligned);
    }
  }
  EXPECT_EQ(allocations, 0);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t t = 0; t < length; ++t)
      ASSERT_EQ(outputs[0][size_t(c)][size_t(t)], outputs[1][size_t(c)][size_t(t)]) << c << " " << t;
  }
  // The rebuilt signal, delayed by N.
  EXPECT_NEAR(outputs[0][1][size_t(length - 5)], input.Signals[1][size_t(length - 5 - n)], 2e-5f);
}

// The frame step in Stages stages: stage k writes slice k of every output
// frame, output set s at gain 1 + s / 2 times a per-slice gain, so that a
// stage left out or run on a later frame's spectrum shows in the output.
// Counts the stages each Process call ran.
class StagedProcessor : public YFFTProcessor {
 public:
  static constexpr int32_t Stages = 8;
  int32_t StagesThisCall = 0;

 protected:
  int32_t PrepareFrameStages() override { return Stages; }
  void ProcessFrameStage(int32_t stage, float* const* inputFrames, float* const* outputFrames,
                         int32_t blockSize) override {
    ++StagesThisCall;
    const int32_t first = blockSize * stage / Stages, end = blockSize * (stage + 1) / Stages;
    for (int32_t s = 0; s < OutputSets; ++s) {
      for (int32_t c = 0; c < Channels; ++c) {
        const float gain = (1.0f + 0.5f * float(s)) * (0.5f + 0.125f * float(stage));
        for (int32_t i = first; i < end; ++i) outputFrames[s * ChannelStride + c][i] = gain * inputFrames[c][i];
      }
    }
  }
};

void ConfigureStaged(StagedProcessor& processor, int32_t n, double overlap, int32_t delay, bool synthesis) {
  processor.BlockSize = n;
  processor.Overlap = overlap;
  processor.Channels = 2;
  processor.ChannelStride = 2;
  processor.InputSets = 2;
  processor.OutputSets = 2;
  processor.SynthesisWindow = synthesis;
  processor.SpreadDelay = delay;
  processor.Setup();
  processor.Reset();
}

TEST(YFFTProcessorSpreadTest, SpreadFramesGiveTheSameOutputLaterForEveryPartition) {
  // The same stream through a processor that does each frame whole and
  // through one that spreads it over a delay: the spread output is the
  // other, delayed, bit for bit (tolerance 0: the same operations on the
  // same values), whether the blocks are shorter or longer than a hop or
  // the delay, of varying length or empty; no block allocates. Set 1 is
  // skipped in the first half of the stream.
  struct Case {
    int32_t N;
    double Overlap;
    int32_t Delay;
    bool Synthesis;
  };
  const Case cases[] = {
      {64, 0.75, 16, true},    // delay one hop
      {64, 0.875, 20, false},  // delay longer than the hop
      {128, 0.5, 24, true},    // delay shorter than the hop
      {32, 0.5, 1, false},     // the shortest delay
  };
  for (const Case& c : cases) {
    const int32_t length = 30 * c.N + 11;
    const Stream input = MakeInput(2, 2, 2, length, 17u);
    StagedProcessor whole;
    ConfigureStaged(whole, c.N, c.Overlap, 0, c.Synthesis);
    const int32_t hop = whole.GetHopSize();
    const auto run = [&](StagedProcessor& processor, const std::vector<int32_t>& blocks, int64_t& allocations) {
      Stream output;
      output.Signals.assign(4, std::vector<float>(size_t(length), 0.0f));
      allocations = 0;
      int32_t done = 0;
      for (size_t b = 0; done < length; ++b) {
        const int32_t count = std::min(blocks[b % blocks.size()], length - done);
        processor.SkippedInputSets = done < length / 2 ? 0b10u : 0u;
        const float* in[4];
        float* out[4];
        for (size_t i = 0; i < 4; ++i) {
          in[i] = input.Signals[i].data() + done;
          out[i] = output.Signals[i].data() + done;
        }
        const CountingAllocator::Scope scope;
        processor.Process(in, out, count);
        allocations += scope.Allocations();
        done += count;
      }
      return output;
    };
    int64_t allocations = 0;
    const Stream reference = run(whole, {hop}, allocations);
    std::vector<int32_t> shuffled = RandomBlocks(c.N, 23u);
    shuffled[3] = 0;
    shuffled[5] = 0;
    const std::vector<int32_t> partitions[] = {{1}, {5}, {hop - 1, 0}, {hop}, {c.Delay + 1}, {3 * c.N}, shuffled};
    for (const auto& blocks : partitions) {
      SCOPED_TRACE(testing::Message() << "N " << c.N << " hop " << hop << " delay " << c.Delay << " first block "
                                      << blocks[0]);
      StagedProcessor spread;
      ConfigureStaged(spread, c.N, c.Overlap, c.Delay, c.Synthesis);
      EXPECT_EQ(spread.GetDelay(), c.N + c.Delay);
      const Stream output = run(spread, blocks, allocations);
      EXPECT_EQ(allocations, 0);
      for (size_t i = 0; i < 4; ++i) {
        for (int32_t t = 0; t < length; ++t) {
          const float expected = t < c.Delay ? 0.0f : reference.Signals[i][size_t(t - c.Delay)];
          ASSERT_EQ(output.Signals[i][size_t(t)], expected) << "channel " << i << " sample " << t;
        }
      }
    }
  }
}

TEST(YFFTProcessorSpreadTest, NoCallRunsMoreThanItsShareOfAFrame) {
  // Per frame: 2 forward transforms (set 1 skipped), 8 stages, 4 inverse
  // transforms over a span of one hop (64 samples), 80 frames in the run.
  // Blocks of b samples are due at most ceil(14 b / 64) units each, plus one
  // for rounding; without a spread delay one call runs every stage of a
  // frame.
  constexpr int32_t N = 128;
  for (const int32_t block : {1, 4, 16, 24}) {
    StagedProcessor spread, whole;
    ConfigureStaged(spread, N, 0.5, 64, false);
    ConfigureStaged(whole, N, 0.5, 0, false);
    spread.SkippedInputSets = whole.SkippedInputSets = 0b10u;
    const Stream input = MakeInput(2, 2, 2, block, 3u);
    std::vector<std::vector<float>> out(4, std::vector<float>(size_t(block)));
    const float* in[4] = {input.Signals[0].data(), input.Signals[1].data(), input.Signals[2].data(),
                          input.Signals[3].data()};
    float* outs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    int32_t most = 0, mostWhole = 0, total = 0;
    for (int32_t b = 0; b < 40 * N / block; ++b) {
      for (StagedProcessor* p : {&spread, &whole}) p->StagesThisCall = 0;
      spread.Process(in, outs, block);
      whole.Process(in, outs, block);
      most = std::max(most, spread.StagesThisCall);
      mostWhole = std::max(mostWhole, whole.StagesThisCall);
      total += spread.StagesThisCall;
    }
    EXPECT_LE(most, (14 * block + 63) / 64 + 1) << "blocks of " << block;
    EXPECT_EQ(mostWhole, StagedProcessor::Stages) << "blocks of " << block;
    EXPECT_GE(total, 78 * StagedProcessor::Stages) << "blocks of " << block;
  }
}

// Stages of unequal costs, a hundred transforms a unit (the transforms
// then weigh little beside them): counts the cost each call ran and how much
// of the latest frame has run.
class WeightedStagedProcessor : public StagedProcessor {
 public:
  static constexpr double Costs[Stages] = {6.0, 6.0, 5.0, 1.0, 1.0, 1.0, 4.0, 2.0};
  double CostThisCall = 0.0;
  int32_t FramesStarted = 0;
  int32_t NextStage = 0;
  double FrameCostRun = 0.0;

 protected:
  double GetFrameStageCost(int32_t stage) const override { return 100.0 * Costs[stage] * GetTransformCost(); }
  void ProcessFrameStage(int32_t stage, float* const* inputFrames, float* const* outputFrames,
                         int32_t blockSize) override {
    if (stage == 0) {
      ++FramesStarted;
      FrameCostRun = 0.0;
    }
    CostThisCall += Costs[stage];
    FrameCostRun += Costs[stage];
    NextStage = stage + 1;
    StagedProcessor::ProcessFrameStage(stage, inputFrames, outputFrames, blockSize);
  }
};

TEST(YFFTProcessorSpreadTest, UnequalStagesFollowTheirDueShares) {
  // Frames of 26 units over a span of one hop (64 samples), completing at
  // samples 64, 128, ... When a call ends, no stage is left whose first
  // half was due (the frame trails its due share by less than half the next
  // stage) and none has run whose first half was not (plus what an idle or
  // a frame-finishing call may add); no call runs more than its samples'
  // share plus the largest stage; every stage of every frame runs. Frames
  // end on a call's boundary or inside a call.
  constexpr int32_t N = 128, Hop = 64;
  const double total = 26.0, largest = 6.0, tolerance = 0.1;  // the transforms' part
  for (const int32_t block : {2, 8, 16, 24}) {
    for (const int32_t first : {block, block / 2, 3}) {
      SCOPED_TRACE(testing::Message() << "blocks of " << block << ", first " << first);
      WeightedStagedProcessor spread;
      ConfigureStaged(spread, N, 0.5, Hop, false);
      spread.SkippedInputSets = 0b10u;
      const Stream input = MakeInput(2, 2, 2, 32, 3u);
      std::vector<std::vector<float>> out(4, std::vector<float>(32));
      const float* in[4] = {input.Signals[0].data(), input.Signals[1].data(), input.Signals[2].data(),
                            input.Signals[3].data()};
      float* outs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
      int32_t done = 0;
      for (int32_t call = 0; call < 40 * N / block; ++call) {
        const int32_t count = call == 0 ? first : block;
        spread.CostThisCall = 0.0;
        spread.Process(in, outs, count);
        done += count;
        ASSERT_LE(spread.CostThisCall, total * count / Hop + largest + tolerance) << "call " << call;
        // The latest frame's due share now.
        const int32_t frames = done / Hop;
        if (frames < 1) continue;
        const double due = double(done - frames * Hop) / Hop;
        const bool started = spread.FramesStarted == frames;
        const double run = started ? spread.FrameCostRun : 0.0;
        const int32_t next = started ? spread.NextStage : 0;
        // Ahead by at most half the stage run last, or by this call's share
        // (an idle call may take a whole stage, and a call finishing a frame
        // may give its unused share to the next).
        if (started && next > 0) {
          ASSERT_LE(run - due * total,
                    0.5 * WeightedStagedProcessor::Costs[next - 1] + total * count / Hop + tolerance)
              << "call " << call;
        }
        if (next >= StagedProcessor::Stages) continue;
        ASSERT_LT(due * total - run, 0.5 * WeightedStagedProcessor::Costs[next] + tolerance) << "call " << call;
      }
      EXPECT_GE(spread.FramesStarted, done / Hop - 1);
    }
  }
}

TEST(YFFTProcessorSpreadTest, ResetDropsThePendingFrame) {
  // A reset in the middle of a spread frame: what follows is the output of
  // a fresh processor on the rest of the stream.
  constexpr int32_t N = 64;
  const int32_t length = 20 * N;
  const Stream input = MakeInput(2, 2, 2, 2 * length, 29u);
  StagedProcessor used, fresh;
  ConfigureStaged(used, N, 0.75, 16, true);
  ConfigureStaged(fresh, N, 0.75, 16, true);
  std::vector<std::vector<float>> a(4, std::vector<float>(size_t(length))), b = a;
  const auto block = [&](StagedProcessor& p, int32_t offset, std::vector<std::vector<float>>& out, int32_t at,
                         int32_t count) {
    const float* in[4];
    float* outs[4];
    for (size_t i = 0; i < 4; ++i) {
      in[i] = input.Signals[i].data() + offset;
      outs[i] = out[i].data() + at;
    }
    p.Process(in, outs, count);
  };
  // 16 + 3 samples past a frame: its work is under way.
  block(used, 0, a, 0, 3 * 16 + 3);
  used.Reset();
  for (int32_t t = 0; t < length; t += 7) {
    const int32_t count = std::min(7, length - t);
    block(used, length + t, a, t, count);
    block(fresh, length + t, b, t, count);
  }
  EXPECT_EQ(a, b);
}

// Counts how often the block processor asks for a stage's cost.
class CostCountingProcessor : public WeightedStagedProcessor {
 public:
  mutable int64_t CostQueries = 0;

 protected:
  double GetFrameStageCost(int32_t stage) const override {
    ++CostQueries;
    return 100.0 * Costs[stage] * GetTransformCost();
  }
};

TEST(YFFTProcessorSpreadTest, EachStageCostIsAskedTwiceAFrameHoweverShortTheBlocks) {
  // Once for the frame's total when it completes and once when the stage is
  // next to run, however many blocks it waits through (64 one-sample blocks
  // a frame here); a set-up in the middle of a frame asks again for the
  // stage that is next.
  constexpr int32_t N = 128, Hop = 64;
  for (const int32_t block : {1, 3, 64}) {
    SCOPED_TRACE(testing::Message() << "blocks of " << block);
    CostCountingProcessor spread;
    ConfigureStaged(spread, N, 0.5, Hop, false);
    spread.SkippedInputSets = 0b10u;
    const Stream input = MakeInput(2, 2, 2, block, 5u);
    std::vector<std::vector<float>> out(4, std::vector<float>(size_t(block)));
    const float* in[4] = {input.Signals[0].data(), input.Signals[1].data(), input.Signals[2].data(),
                          input.Signals[3].data()};
    float* outs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    const int32_t calls = 20 * N / block;
    for (int32_t call = 0; call < calls; ++call) {
      spread.Process(in, outs, block);
      if (call == calls / 2) spread.Setup();
    }
    const int64_t frames = int64_t(calls) * block / Hop;
    // The last frame or two may still wait for their stages.
    EXPECT_GE(spread.FramesStarted, frames - 2);
    EXPECT_LE(spread.CostQueries, 2 * StagedProcessor::Stages * frames + 1);
    EXPECT_GE(spread.CostQueries, 2 * StagedProcessor::Stages * (frames - 2));
  }
}

}  // namespace

// A named namespace: batched builds compile this file with its neighbours.
namespace fft_in_place_test {

// Mixes two input sets into the output: set 0 as it is, set 1 at half level,
// so that a damaged sample of either set shows in the output.
class TwoSetMixer : public YFFTProcessor {
 protected:
  void ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) override {
    for (int32_t c = 0; c < Channels; ++c) {
      const float* main = inputFrames[c];
      const float* detection = inputFrames[ChannelStride + c];
      for (int32_t i = 0; i < blockSize; ++i) outputFrames[c][i] = main[i] + 0.5f * detection[i];
    }
  }
};

// Two channels through a two-set mixer in blocks of `block` samples. With
// inPlace the output is written over the main input's buffer, which set 1
// reads too when `detectionShared` (as the spectral module hands its input to
// both sets); otherwise every table entry has its own buffer.
std::vector<std::vector<float>> Mix(int32_t n, double overlap, int32_t block, bool inPlace, bool detectionShared,
                                    const std::vector<std::vector<float>>& main,
                                    const std::vector<std::vector<float>>& detection) {
  TwoSetMixer mixer;
  mixer.BlockSize = n;
  mixer.Overlap = overlap;
  mixer.Channels = 2;
  mixer.ChannelStride = 2;
  mixer.InputSets = 2;
  mixer.OutputSets = 1;
  mixer.Setup();
  mixer.Reset();
  const int32_t length = int32_t(main[0].size());
  std::vector<std::vector<float>> mainCopy = main, detectionCopy = detectionShared ? main : detection;
  std::vector<std::vector<float>> output(2, std::vector<float>(size_t(length), 0.0f));
  for (int32_t offset = 0; offset < length; offset += block) {
    const int32_t count = std::min(block, length - offset);
    const float* in[4];
    float* out[2];
    for (int32_t c = 0; c < 2; ++c) {
      float* own = (inPlace ? mainCopy : output)[size_t(c)].data() + offset;
      in[c] = mainCopy[size_t(c)].data() + offset;
      in[2 + c] = detectionShared && inPlace ? in[c] : detectionCopy[size_t(c)].data() + offset;
      out[c] = own;
    }
    mixer.Process(in, out, count);
  }
  return inPlace ? mainCopy : output;
}

TEST(YFFTProcessorInPlaceTest, SharedAndSeparateBuffersGiveTheSameOutputForEveryPartition) {
  constexpr int32_t N = 256;
  const int32_t length = 12 * N + 77;
  const auto noise = [&](uint32_t seed) { return UniformNoise(size_t(length), seed, 1.0f); };
  const std::vector<std::vector<float>> main = {noise(41u), noise(42u)};
  const std::vector<std::vector<float>> detection = {noise(43u), noise(44u)};
  for (const double overlap : {0.5, 0.75, 0.875}) {
    for (const bool detectionShared : {false, true}) {
      // The reference: separate buffers, one sample at a time.
      const auto reference = Mix(N, overlap, 1, false, detectionShared, main, detection);
      for (const int32_t block : {1, 7, 64, 512, N}) {
        for (const bool inPlace : {false, true}) {
          SCOPED_TRACE(testing::Message() << "overlap " << overlap << (detectionShared ? ", detection shared" : "")
                                          << ", blocks of " << block << (inPlace ? ", in place" : ""));
          const auto output = Mix(N, overlap, block, inPlace, detectionShared, main, detection);
          for (int32_t c = 0; c < 2; ++c) ASSERT_EQ(output[size_t(c)], reference[size_t(c)]) << "channel " << c;
        }
      }
      // The reference itself is the mix delayed by N.
      const double gain = detectionShared ? 1.5 : 1.0;
      for (int32_t t = N; t < length; t += 31) {
        const double expected = gain * main[0][size_t(t - N)] +
                                (detectionShared ? 0.0 : 0.5 * detection[0][size_t(t - N)]);
        ASSERT_NEAR(reference[0][size_t(t)], expected, 1e-4) << overlap << " " << t;
      }
    }
  }
}

}  // namespace fft_in_place_test

}  // namespace yfftprocessor_test
