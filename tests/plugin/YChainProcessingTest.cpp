// Blocks through a compiled chain: time alignment of rows with different
// latencies, direct and summed outputs, skipped, bypassed and muted modules,
// mono chains and the internal audio channels. The first group drives the
// chain with small routing objects that process in place of modules; the
// second runs real module plug-ins through the modular plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "LFOTestPlugin.h"
#include "ModularTestFixture.h"
#include "core/YException.h"
#include "plugin/YAudioPluginModular.h"

namespace {

constexpr int32_t Rows = 6;
constexpr int32_t Columns = 16;
constexpr int32_t MaxBlock = 256;

// A stand-in module: gain, then a whole-sample delay that it reports as its
// latency.
class ProcessSlot : public YModuleRouting {
 public:
  ProcessSlot(int32_t inputs, int32_t outputs, float gain, int32_t delay)
      : YModuleRouting(inputs, outputs, Rows), Gain(gain), Delay(delay) {
    RunFlag = 1;
    Lines.assign(8, std::vector<float>(size_t(std::max(delay, 1)), 0.0f));
  }

  int32_t QueryModuleLatency() override { return Delay; }
  bool IsModuleBypassed() const override { return Bypassed; }
  int32_t GetModuleMinChannels() const override { return MinChannels; }
  bool FeedsModuleMeters() const override { return Metered; }
  void FeedModuleMeters(double inputPeak, double outputPeak, int32_t n) override {
    FedInputPeaks.push_back(inputPeak);
    FedOutputPeaks.push_back(outputPeak);
    FedLengths.push_back(n);
  }

  void ProcessModule(float* const* inputs, float* const* outputs, int32_t n) override {
    ++Runs;
    LastInputs.assign(inputs, inputs + (inputs != nullptr ? 2 : 0));
    LastOutputs.assign(outputs, outputs + 2);
    ReadPeaks.push_back(inputs != nullptr ? PeakOf(inputs, n) : -1.0);
    if (Throw == 1) throw std::runtime_error("module failure");
    if (Throw == 2) ThrowException(YString("quiet failure"));
    for (int32_t ch = 0; ch < Channels; ++ch) {
      const float* in = inputs != nullptr ? inputs[ch] : nullptr;
      float* out = outputs[ch];
      for (int32_t i = 0; i < n; ++i) {
        const float x = (in != nullptr ? in[i] : Constant) * Gain;
        if (Delay <= 0) {
          out[i] = x;
          continue;
        }
        std::vector<float>& line = Lines[size_t(ch)];
        const float y = line[size_t(Position[ch])];
        line[size_t(Position[ch])] = x;
        Position[ch] = (Position[ch] + 1) % Delay;
        out[i] = y;
      }
    }
  }

  // The largest magnitude over the chain's two channels, as the meters see it.
  static double PeakOf(const float* const* channels, int32_t n) {
    double peak = 0.0;
    for (int32_t ch = 0; ch < 2; ++ch)
      for (int32_t i = 0; i < n; ++i) peak = std::max(peak, double(std::fabs(channels[ch][i])));
    return peak;
  }

  float Gain;
  int32_t Delay;
  int32_t Channels = 2;
  int32_t MinChannels = 1;
  float Constant = 0.0f;  // what a module without inputs produces
  bool Bypassed = false;
  int32_t Throw = 0;
  int32_t Runs = 0;
  bool Metered = true;
  // What each block's meter feed was given (below 0: the pair not fed), and
  // the peak of what the module read in each run.
  std::vector<double> FedInputPeaks;
  std::vector<double> FedOutputPeaks;
  std::vector<int32_t> FedLengths;
  std::vector<double> ReadPeaks;
  std::vector<float*> LastInputs;
  std::vector<float*> LastOutputs;

 private:
  std::vector<std::vector<float>> Lines;
  int32_t Position[8] = {};
};

// A grid, its build and host buffers, run block by block.
class ChainRig {
 public:
  explicit ChainRig(int32_t channels = 2, int32_t inputBuses = 1, int32_t outputBuses = 1)
      : Channels(channels), InputBuses(inputBuses), OutputBuses(outputBuses) {
    Cells.assign(Rows * Columns, nullptr);
    for (uint8_t& enabled : OutputEnabled) enabled = 1;
    ResizeRowBuffers(Table, Rows, 2, Stride, MaxBlock);
    HostIn.assign(size_t(std::max(inputBuses, 1) * Stride), std::vector<float>(MaxBlock, 0.0f));
    HostOut.assign(size_t(std::max(outputBuses, 1) * Stride), std::vector<float>(MaxBlock, 0.0f));
    for (auto& channel : HostIn) InPointers.push_back(channel.data());
    for (auto& channel : HostOut) OutPointers.push_back(channel.data());
    Scratch.assign(MaxBlock, 0.0f);
    Silence.assign(MaxBlock, 0.0f);
  }

  ProcessSlot& Place(int32_t row, int32_t column, float gain = 1.0f, int32_t delay = 0, int32_t inputs = 1,
                     int32_t outputs = 1) {
    Slots.push_back(std::make_unique<ProcessSlot>(inputs, outputs, gain, delay));
    Cells[row * Columns + column] = Slots.back().get();
    return *Slots.back();
  }

  void Build() {
    YChainLayout layout;
    layout.Rows = Rows;
    layout.Columns = Columns;
    layout.Channels = Channels;
    layout.Stride = Stride;
    layout.InputBusCount = InputBuses;
    layout.OutputBusCount = OutputBuses;
    layout.LaneCount = InputBuses;
    layout.Cells = Cells.data();
    layout.OutputEnabled = OutputEnabled;
    layout.RowBuffers = &Table;
    ASSERT_TRUE(YChainBuilder::Build(layout, Result));
  }

  // Runs `input` (the same on every input channel and bus) through the chain
  // in blocks; returns output bus `bus`, channel `channel`.
  std::vector<float> Run(const std::vector<float>& input, int32_t block, int32_t bus = 0, int32_t channel = 0) {
    std::vector<float> out;
    for (size_t at = 0; at < input.size(); at += size_t(block)) {
      const int32_t n = int32_t(std::min(input.size() - at, size_t(block)));
      for (auto& in : HostIn) std::copy(input.begin() + int64_t(at), input.begin() + int64_t(at) + n, in.begin());
      for (auto& o : HostOut) std::fill(o.begin(), o.end(), -99.0f);  // what a host leaves there
      RunBlock(n);
      const std::vector<float>& o = HostOut[size_t(bus * Stride + channel)];
      out.insert(out.end(), o.begin(), o.begin() + n);
    }
    return out;
  }

  // Without an input table the block is handed no inputs at all, as the
  // modular plug-in hands a block without inputs.
  void RunBlock(int32_t n, bool withInputs = true) {
    YChainContext context;
    context.Inputs = withInputs ? InPointers.data() : nullptr;
    context.Outputs = OutPointers.data();
    context.SampleCount = n;
    context.Channels = Channels;
    context.Stride = Stride;
    context.InputBusCount = withInputs ? InputBuses : 0;
    context.OutputBusCount = OutputBuses;
    context.Scratch = Scratch.data();
    context.Silence = Silence.data();
    context.RowBuffers = &Table;
    context.InternalChannels = Internal;
    RunChainBlock(Result, context);
  }

  static std::vector<float> Impulse(size_t length) {
    std::vector<float> x(length, 0.0f);
    x[0] = 1.0f;
    return x;
  }

  const int32_t Stride = 2;
  int32_t Channels;
  int32_t InputBuses;
  int32_t OutputBuses;
  std::vector<YModuleRouting*> Cells;
  std::vector<std::unique_ptr<ProcessSlot>> Slots;
  uint8_t OutputEnabled[Rows];
  YRowBufferTable Table;
  YChainBuild Result;
  std::vector<std::vector<float>> HostIn;
  std::vector<std::vector<float>> HostOut;
  std::vector<float*> InPointers;
  std::vector<float*> OutPointers;
  std::vector<float> Scratch;
  std::vector<float> Silence;
  YInternalAudioChannel Internal[InternalAudioChannelCount];
};

// Index and value of every sample whose magnitude is above 1e-6.
std::vector<std::pair<int32_t, float>> Peaks(const std::vector<float>& x) {
  std::vector<std::pair<int32_t, float>> peaks;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > 1e-6f) peaks.emplace_back(int32_t(i), x[i]);
  }
  return peaks;
}

using PeakList = std::vector<std::pair<int32_t, float>>;

TEST(ChainProcessing, ImpulsesStayAligned) {
  struct Module {
    int32_t Row, Column;
    float Gain;
    int32_t Delay;
  };
  struct Case {
    const char* Name;
    std::vector<Module> Modules;
    int32_t Block;
    PeakList Expected;
  };
  const Case cases[] = {
      {"Direct", {{0, 0, 0.5f, 0}}, 64, {{0, 0.5f}}},
      // Row 1 is delayed by the column delay to meet row 0's 64 samples.
      {"ParallelRowsAligned", {{0, 0, 1.0f, 64}, {1, 0, 0.25f, 0}}, 48, {{64, 1.25f}}},
      {"SeriesLatenciesAdd", {{0, 0, 1.0f, 100}, {0, 1, 2.0f, 50}}, 64, {{150, 2.0f}}},
      // An unwritten row 0 passes the input; row 2's result is added to it.
      {"PassedInputPlusRow", {{2, 0, 3.0f, 0}}, 32, {{0, 4.0f}}},
      // Latency later in the chain delays the passed-through row as well.
      {"LatencyAfterParallel", {{1, 0, 0.5f, 0}, {0, 1, 1.0f, 10}}, 16, {{10, 1.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChainRig rig;
    for (const Module& m : c.Modules) rig.Place(m.Row, m.Column, m.Gain, m.Delay);
    rig.Build();
    const std::vector<float> out = rig.Run(ChainRig::Impulse(300), c.Block);
    const PeakList peaks = Peaks(out);
    ASSERT_EQ(peaks.size(), c.Expected.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_EQ(peaks[i].first, c.Expected[i].first);
      EXPECT_NEAR(peaks[i].second, c.Expected[i].second, 1e-6f);
    }
  }
}

TEST(ChainProcessing, WithoutRunningModuleTheInputPasses) {
  ChainRig rig;
  rig.Place(0, 0, 7.0f).RunFlag = 0;
  rig.Build();
  std::vector<float> input(100);
  for (size_t i = 0; i < input.size(); ++i) input[i] = float(i) * 0.01f;
  EXPECT_EQ(rig.Run(input, 40), input);
  EXPECT_EQ(rig.Run(input, 40, 0, 1), input);
}

TEST(ChainProcessing, DisabledOutputsGiveSilence) {
  ChainRig rig;
  rig.Place(0, 0, 2.0f);
  for (uint8_t& enabled : rig.OutputEnabled) enabled = 0;
  rig.Build();
  const std::vector<float> out = rig.Run(std::vector<float>(64, 1.0f), 64);
  EXPECT_EQ(out, std::vector<float>(64, 0.0f));
  EXPECT_EQ(rig.Slots[0]->Runs, 0);
}

TEST(ChainProcessing, BypassedWithSkipKeepsThePreviousRowContent) {
  ChainRig rig;
  ProcessSlot& first = rig.Place(0, 0, 2.0f);
  rig.Place(0, 1, 3.0f);
  rig.Build();
  EXPECT_EQ(rig.Run(std::vector<float>(8, 1.0f), 8), std::vector<float>(8, 6.0f));
  first.Bypassed = true;
  first.DWB = 1;
  // The first module does not run: the second reads what it wrote before.
  EXPECT_EQ(rig.Run(std::vector<float>(8, 5.0f), 8), std::vector<float>(8, 6.0f));
  EXPECT_EQ(first.Runs, 1);
  // Without the skip switch a bypassed module still runs (its own bypass
  // path), but its meters are not fed.
  first.DWB = 0;
  const size_t feeds = first.FedInputPeaks.size();
  EXPECT_EQ(rig.Run(std::vector<float>(8, 5.0f), 8), std::vector<float>(8, 30.0f));
  EXPECT_EQ(first.Runs, 2);
  EXPECT_EQ(first.FedInputPeaks.size(), feeds);
}

TEST(ChainProcessing, MutedModuleIsSilentButItsInputMetersMove) {
  ChainRig rig;
  ProcessSlot& muted = rig.Place(0, 0, 2.0f, 0, 1, 2);
  muted.Mute = 1;
  rig.Build();
  EXPECT_EQ(rig.Run(std::vector<float>(16, 1.0f), 16), std::vector<float>(16, 0.0f));
  EXPECT_EQ(muted.Runs, 1);
  EXPECT_EQ(muted.FedInputPeaks, std::vector<double>{1.0});
  EXPECT_EQ(muted.FedOutputPeaks, std::vector<double>{0.0});
}

// Each block feeds a module's meters once, after it ran: the peak of what it
// read and of what it left in its output rows. A row's peak measured after
// one module serves the next module's input meters when it reads those very
// buffers in the same block, never across a skipped module, a column delay
// that rewrote them, another row or into the next block: in each case the fed
// peak is the peak of the samples the module read (each block quieter than the
// one before, each module a different gain, so a peak handed over where it does
// not belong shows).
TEST(ChainProcessing, MetersTakeThePeaksOfWhatEachModuleReadAndWrote) {
  struct Case {
    const char* Name;
    int32_t SecondRow, SecondColumn;
    int32_t FirstDelay;
    bool FirstSkipped;
  };
  const Case cases[] = {
      {"SameRowNextColumn", 0, 1, 0, false},
      {"SkippedModule", 0, 1, 0, true},
      // Row 1 reads the input, not what row 0 wrote.
      {"OtherRow", 1, 1, 0, false},
      // Row 1 is delayed in place after row 0's latency module; row 0, which
      // the next module reads, is not.
      {"ColumnDelayBetween", 0, 1, 16, false},
      // The next module reads the row the column delay rewrote.
      {"DelayedRowNextColumn", 1, 1, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChainRig rig;
    ProcessSlot& first = rig.Place(0, 0, 2.0f, c.FirstDelay);
    if (c.FirstDelay > 0) rig.Place(1, 0, 1.0f);
    ProcessSlot& second = rig.Place(c.SecondRow, c.SecondColumn, 3.0f);
    if (c.FirstSkipped) {
      first.Bypassed = true;
      first.DWB = 1;
    }
    rig.Build();
    std::vector<float> input(96);
    for (size_t i = 0; i < input.size(); ++i) input[i] = float(3 - i / 32) * (i % 2 == 0 ? 0.25f : -0.125f);
    rig.Run(input, 32);
    for (ProcessSlot* module : {&first, &second}) {
      if (module == &first && c.FirstSkipped) {
        EXPECT_TRUE(first.FedInputPeaks.empty());
        continue;
      }
      ASSERT_EQ(module->ReadPeaks.size(), 3u);
      EXPECT_EQ(module->FedInputPeaks, module->ReadPeaks);
      EXPECT_EQ(module->FedLengths, std::vector<int32_t>(3, 32));
      // Without a delay the module's output is its input times its gain.
      if (module->Delay == 0) {
        ASSERT_EQ(module->FedOutputPeaks.size(), 3u);
        for (size_t b = 0; b < 3; ++b) EXPECT_EQ(module->FedOutputPeaks[b], module->ReadPeaks[b] * module->Gain);
      }
    }
  }
}

// A slot without meters is never measured or fed; a module that raises feeds
// its input pair only.
TEST(ChainProcessing, MeterFeedsFollowTheSlotAndTheModulesRun) {
  ChainRig rig;
  ProcessSlot& silent = rig.Place(0, 0, 2.0f);
  silent.Metered = false;
  ProcessSlot& failing = rig.Place(1, 0, 1.0f);
  failing.Throw = 1;
  rig.Build();
  rig.Run(std::vector<float>(16, 0.5f), 8);
  EXPECT_EQ(silent.Runs, 2);
  EXPECT_TRUE(silent.FedInputPeaks.empty());
  EXPECT_EQ(failing.FedInputPeaks, std::vector<double>(2, 0.5));
  EXPECT_EQ(failing.FedOutputPeaks, std::vector<double>(2, -1.0));
}

TEST(ChainProcessing, FailingModuleDoesNotStopTheChain) {
  for (int32_t kind : {1, 2}) {
    ChainRig rig;
    ProcessSlot& failing = rig.Place(1, 0, 1.0f);
    failing.Throw = kind;
    rig.Place(0, 0, 2.0f);
    rig.Build();
    const std::vector<float> out = rig.Run(std::vector<float>(8, 1.0f), 8);
    EXPECT_EQ(failing.Runs, 1);
    // Row 0 went out directly; row 1 is added from its buffer (zeros, as
    // the module failed before writing).
    EXPECT_EQ(out, std::vector<float>(8, 2.0f));
  }
}

TEST(ChainProcessing, MonoChainPresentsTwoChannels) {
  ChainRig rig(1);
  ProcessSlot& stereo = rig.Place(0, 0, 2.0f);
  stereo.MinChannels = 2;
  stereo.Channels = 1;
  ProcessSlot& mono = rig.Place(0, 1, 1.0f);
  mono.Channels = 1;
  rig.Build();
  EXPECT_EQ(rig.Run(std::vector<float>(8, 1.0f), 8), std::vector<float>(8, 2.0f));
  ASSERT_EQ(stereo.LastInputs.size(), 2u);
  EXPECT_EQ(stereo.LastInputs[0], rig.InPointers[0]);
  EXPECT_EQ(stereo.LastInputs[1], rig.InPointers[0]);
  // The stereo module's second channel goes to the scratch; the mono one
  // sees its one output twice.
  EXPECT_EQ(stereo.LastOutputs[1], rig.Scratch.data());
  EXPECT_EQ(mono.LastOutputs[0], rig.OutPointers[0]);
  EXPECT_EQ(mono.LastOutputs[1], rig.OutPointers[0]);
}

// A module between rows keeps its pointers from block to block; what the
// block's pointers depend on (the context's scratch, the module's channels,
// the host's buffers, the row buffers after a new set-up) is followed.
TEST(ChainProcessing, BlockPointersFollowWhatTheyDependOn) {
  ChainRig rig(1);
  ProcessSlot* modules[3] = {&rig.Place(0, 0, 1.0f), &rig.Place(0, 1, 2.0f), &rig.Place(0, 2, 1.0f)};
  for (ProcessSlot* module : modules) module->Channels = 1;
  ProcessSlot& middle = *modules[1];
  middle.MinChannels = 2;
  rig.Build();
  EXPECT_EQ(rig.Run(std::vector<float>(16, 1.0f), 8), std::vector<float>(16, 2.0f));
  EXPECT_EQ(middle.LastOutputs[1], rig.Scratch.data());
  EXPECT_EQ(middle.LastInputs[1], middle.LastInputs[0]);

  // Another scratch for the next block (the old one stays allocated, so the
  // address differs).
  std::vector<float> oldScratch(MaxBlock, 0.0f);
  rig.Scratch.swap(oldScratch);
  rig.Run(std::vector<float>(8, 1.0f), 8);
  EXPECT_EQ(middle.LastOutputs[1], rig.Scratch.data());

  // A module that now takes one channel writes its second where its first goes.
  middle.MinChannels = 1;
  rig.Run(std::vector<float>(8, 1.0f), 8);
  EXPECT_EQ(middle.LastOutputs[1], middle.LastOutputs[0]);

  // The host hands other buffers: the first module reads them.
  std::vector<float> hostInput(MaxBlock, 0.5f);
  rig.InPointers[0] = hostInput.data();
  rig.RunBlock(8);
  EXPECT_EQ(modules[0]->LastInputs[0], hostInput.data());
  EXPECT_EQ(rig.HostOut[0][7], 1.0f);

  // New row buffers, pointed at again as set-up does: the middle module
  // reads and writes the new ones, its mono second channel included.
  ResizeRowBuffers(rig.Table, Rows, 2, rig.Stride, 2 * MaxBlock);
  for (YChainProcessor* processor : rig.Result.Processors) processor->ResolvePointers(rig.Table, 1, rig.Stride);
  rig.RunBlock(8);
  EXPECT_EQ(middle.LastInputs[0], modules[0]->LastOutputs[0]);
  EXPECT_EQ(middle.LastInputs[1], middle.LastInputs[0]);
  EXPECT_EQ(rig.HostOut[0][7], 1.0f);
}

// A processor that reads or writes host channels keeps its resolved
// pointers only while the host's pointer tables stay the same: every change,
// and the change back, reaches the modules in the very block it is made.
TEST(ChainProcessing, HostChannelPointersFollowTheHostTables) {
  struct Case {
    const char* Name;
    bool WithInputs;
    int32_t InputChannel;   // replaced for one block; -1: none
    int32_t OutputChannel;  // the same for the outputs
  };
  const Case cases[] = {
      {"same tables", true, -1, -1},          {"first input channel", true, 0, -1},
      {"second input channel", true, 1, -1},  {"first output channel", true, -1, 0},
      {"second output channel", true, -1, 1}, {"no input table", false, -1, -1},
      {"inputs and outputs", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChainRig rig;
    ProcessSlot& first = rig.Place(0, 0, 2.0f);
    rig.Place(0, 1, 1.0f);
    rig.Build();
    rig.Run(std::vector<float>(8, 1.0f), 8);
    rig.Run(std::vector<float>(8, 1.0f), 8);

    std::vector<std::vector<float>> otherIn(2, std::vector<float>(MaxBlock, 0.25f));
    std::vector<std::vector<float>> otherOut(2, std::vector<float>(MaxBlock, -99.0f));
    const std::vector<float*> hostIn = rig.InPointers;
    const std::vector<float*> hostOut = rig.OutPointers;
    if (c.InputChannel >= 0) rig.InPointers[size_t(c.InputChannel)] = otherIn[size_t(c.InputChannel)].data();
    if (c.OutputChannel >= 0) rig.OutPointers[size_t(c.OutputChannel)] = otherOut[size_t(c.OutputChannel)].data();
    for (int32_t block = 0; block < 2; ++block) {
      SCOPED_TRACE(block == 0 ? "changed" : "changed back");
      for (auto& channel : rig.HostIn) std::fill(channel.begin(), channel.end(), 1.0f);
      for (float* out : rig.OutPointers) std::fill(out, out + 8, -99.0f);
      rig.RunBlock(8, block == 1 || c.WithInputs);
      const bool withInputs = block == 1 || c.WithInputs;
      for (int32_t ch = 0; ch < 2; ++ch) {
        const float* read = withInputs ? rig.InPointers[size_t(ch)] : rig.Silence.data();
        EXPECT_EQ(first.LastInputs[size_t(ch)], read) << "input channel " << ch;
        const float expected = withInputs ? 2.0f * read[0] : 0.0f;
        EXPECT_EQ(rig.OutPointers[size_t(ch)][7], expected) << "output channel " << ch;
      }
      rig.InPointers = hostIn;
      rig.OutPointers = hostOut;
    }
  }
}

TEST(ChainProcessing, SideChainReachesTheSecondInput) {
  ChainRig rig(2, 2, 1);
  ProcessSlot& reader = rig.Place(0, 0, 1.0f, 0, 2, 1);
  reader.InputIndex[1] = 4;
  rig.Build();
  rig.Run(std::vector<float>(8, 1.0f), 8);
  ASSERT_EQ(reader.LastInputs.size(), 2u);
  EXPECT_EQ(reader.LastInputs[0], rig.InPointers[0]);
  EXPECT_EQ(rig.Result.Processors[0]->InputPointers[2], rig.InPointers[2]);
}

TEST(ChainProcessing, SeveralOutputBuses) {
  ChainRig rig(2, 1, 2);
  rig.Place(0, 0, 2.0f);
  rig.Place(1, 0, 3.0f);
  rig.Place(2, 0, 5.0f);
  rig.Build();
  const std::vector<float> input(8, 1.0f);
  EXPECT_EQ(rig.Run(input, 8, 0), std::vector<float>(8, 7.0f));  // rows 0 and 2
  EXPECT_EQ(rig.Run(input, 8, 1), std::vector<float>(8, 3.0f));  // row 1
}

TEST(ChainProcessing, InternalAudioChannels) {
  ChainRig rig;
  ProcessSlot& first = rig.Place(0, 0, 2.0f);
  ProcessSlot& second = rig.Place(1, 0, 3.0f);
  first.FeedbackChannel = 4;
  first.FeedbackGain = 0.5;
  second.FeedbackChannel = 4;
  second.FeedbackGain = 1.0;
  rig.Build();
  ReserveInternalAudioChannel(rig.Internal[4], 2, MaxBlock);
  rig.Run(std::vector<float>(16, 1.0f), 16);
  // The later writer replaces content of the block's length.
  YInternalAudioChannel& channel = rig.Internal[4];
  EXPECT_EQ(channel.SampleCount, 16);
  EXPECT_EQ(channel.ChannelCount, 2);
  EXPECT_FLOAT_EQ(channel.Buffers[0][5], 3.0f);
  EXPECT_FLOAT_EQ(channel.Buffers[1][15], 3.0f);

  // Content longer than the block is added to.
  channel.SampleCount = 100;
  rig.Run(std::vector<float>(16, 1.0f), 16);
  EXPECT_FLOAT_EQ(channel.Buffers[0][5], 3.0f + 1.0f + 3.0f);

  // Channels outside 0..15 are not written; an unreserved channel stays
  // empty instead of being allocated on the audio thread.
  first.FeedbackChannel = 16;
  second.FeedbackChannel = 7;
  rig.Run(std::vector<float>(16, 1.0f), 16);
  EXPECT_EQ(rig.Internal[7].SampleCount, 0);
  EXPECT_EQ(rig.Internal[7].Buffers.GetCount(), 0);
}

TEST(ChainProcessing, ResizeFeedbackChannelReplacesOrAdds) {
  struct Case {
    int32_t Samples, Channels, N, C;
    bool Replace;
    int32_t SamplesAfter;
  };
  const Case cases[] = {{0, 0, 64, 2, true, 64},   {64, 2, 64, 2, true, 64}, {100, 2, 64, 2, false, 100},
                        {100, 1, 64, 2, true, 64}, {32, 2, 64, 2, true, 64}, {100, 2, 512, 2, true, 0}};
  for (const Case& c : cases) {
    YInternalAudioChannel channel;
    ReserveInternalAudioChannel(channel, 2, 256);
    channel.SampleCount = c.Samples;
    channel.ChannelCount = c.Channels;
    EXPECT_EQ(ResizeFeedbackChannel(channel, c.N, c.C), c.Replace);
    EXPECT_EQ(channel.SampleCount, c.SamplesAfter);
  }
}

// ---- real modules in the modular plug-in ----

class ModularChain : public ModularPluginTest {
 protected:
  ModularChain() { MaxBlock = 128; }

  std::vector<float> Run(const std::vector<float>& input, int32_t block) {
    const size_t size = size_t(block);
    std::vector<float> l(size), r(size), ol(size), orr(size);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    std::vector<float> out;
    for (size_t at = 0; at < input.size(); at += size_t(block)) {
      const int32_t n = int32_t(std::min(input.size() - at, size_t(block)));
      std::copy(input.begin() + int64_t(at), input.begin() + int64_t(at) + n, l.begin());
      std::copy(input.begin() + int64_t(at), input.begin() + int64_t(at) + n, r.begin());
      Plugin.ProcessBasicPlugin(ins, outs, n);
      out.insert(out.end(), ol.begin(), ol.begin() + n);
    }
    return out;
  }
};

TEST_F(ModularChain, ImpulseThroughGainAndDelayModules) {
  Plugin.SetModule(0, 0, *Delay, false);
  YModuleSlot* gain = Plugin.SetModule(1, 0, *Gain, false);
  ASSERT_NE(gain, nullptr);
  static_cast<TestGainModule&>(gain->GetPlugin()).SetGainDb(-6.0);
  Plugin.RebuildProcessors();
  EXPECT_EQ(Plugin.GetLatency(), TestDelayModule::DefaultDelay);
  EXPECT_EQ(Plugin.GetSubPluginCount(), 2);
  const float g = float(std::pow(10.0, -6.0 / 20.0));
  const PeakList peaks = Peaks(Run(ChainRig::Impulse(200), 50));
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_EQ(peaks[0].first, TestDelayModule::DefaultDelay);
  EXPECT_NEAR(peaks[0].second, 1.0f + g, 1e-5f);
}

TEST_F(ModularChain, AModulatorAnalysesTheSignalChannelAModuleWrites) {
  YModuleSlot* gain = Plugin.SetModule(0, 0, *Gain, false);
  ASSERT_NE(gain, nullptr);
  static_cast<TestGainModule&>(gain->GetPlugin()).SetGainDb(-6.0);
  gain->FeedbackChannel = 2;
  gain->FeedbackGain = 0.5;
  Plugin.RebuildProcessors();
  ASSERT_TRUE(Plugin.ProvidesSignalChannels);

  YAudioPlugin::YLFO lfo(&Plugin);
  lfo.InitSections();
  lfo.Mode = YAudioPlugin::YLFO::ModeEnvelope;
  lfo.Follower.FollowerMode = YLFOFollowerSection::FollowerDirect;
  lfo.Setup();
  lfo.FeedbackChannel = 3;  // channel 2, counted from 1
  ValueSink level;
  ShownView view;
  lfo.Follower.LevelGraph.Sink = &level;
  lfo.Follower.LevelGraph.Views[0] = &view;

  // The module's block fills the channel; the modulator's next block reads
  // it in place of its own (louder) inputs and empties it.
  Run(std::vector<float>(64, 0.5f), 64);
  std::vector<float> loud(64, 0.9f);
  float* inputs[] = {loud.data(), loud.data()};
  lfo.Process(inputs, 64, 2);
  const double g = std::pow(10.0, -6.0 / 20.0);
  EXPECT_EQ(level.Samples, 64);
  EXPECT_NEAR(level.Last, std::sqrt(0.5 * g * 0.5), 1e-5);
  EXPECT_EQ(Plugin.GetInternalAudioChannels()[2].SampleCount, 0);
  lfo.Process(inputs, 64, 2);
  EXPECT_EQ(level.Samples, 64);
}

TEST_F(ModularChain, SeriesModulesAddTheirLatencies) {
  Plugin.SetModule(0, 0, *Delay, false);
  Plugin.SetModule(0, 3, *Delay, false);
  Plugin.SetModule(0, 7, *Gain, false);
  Plugin.RebuildProcessors();
  EXPECT_EQ(Plugin.GetLatency(), 2 * TestDelayModule::DefaultDelay);
  const PeakList peaks = Peaks(Run(ChainRig::Impulse(200), 64));
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_EQ(peaks[0].first, 2 * TestDelayModule::DefaultDelay);
}

TEST_F(ModularChain, RebuildAfterLongerBlocksUsesTheNewRowBuffers) {
  // The rebuild's own set-up grows the row buffers; the chain must point at
  // the new ones (a stale pointer would read freed memory).
  Plugin.SetModule(0, 0, *Delay, false);
  Plugin.SetModule(1, 0, *Gain, false);
  Plugin.RebuildProcessors();
  Plugin.MaxBlockLength = 4096;
  Plugin.RebuildProcessors();
  ASSERT_GE(Plugin.GetRowBufferLength(), 4096);
  const PeakList peaks = Peaks(Run(ChainRig::Impulse(4096), 4096));
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_EQ(peaks[0].first, TestDelayModule::DefaultDelay);
  EXPECT_NEAR(peaks[0].second, 2.0f, 1e-5f);
}

TEST_F(ModularChain, RowsNoModuleUsesHoldNoMemory) {
  // One row of a gain and a delay: row 0's two buffers of each channel carry
  // the signal (the delay's latency sends the row through the output sums);
  // the other rows of the grid get no buffers at all.
  Plugin.SetModule(0, 0, *Gain, false);
  Plugin.SetModule(0, 3, *Delay, false);
  Plugin.RebuildProcessors();
  const YRowBufferTable& rows = Plugin.GetRowBuffers();
  const int32_t stride = rows.GetCount() / Plugin.GetRowCount();
  ASSERT_GE(stride, 2);
  for (int32_t entry = 0; entry < rows.GetCount(); ++entry) {
    for (const YAlignedVector<float>& buffer : rows[entry].Buffers) {
      if (entry < 2) {
        EXPECT_EQ(buffer.Count(), Plugin.GetRowBufferLength()) << entry;
      } else {
        EXPECT_EQ(buffer.Capacity(), 0) << entry;
      }
    }
  }
  const PeakList peaks = Peaks(Run(ChainRig::Impulse(200), 64));
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_EQ(peaks[0].first, TestDelayModule::DefaultDelay);
  EXPECT_NEAR(peaks[0].second, 1.0f, 1e-5f);
}

TEST_F(ModularChain, RowBuffersHoldTheLongestBlockInWholeCacheLines) {
  // The row buffers are sized from the host's longest block times the
  // oversampling factor, rounded up to 16 floats (one cache line), and follow
  // each new maximum between blocks, shorter ones giving their room back;
  // so is the internal channel a slot feeds.
  // Blocks of the longest length run the chain (the delay row and the gain
  // row, latency-compensated, sum to 2 at the delay); a block one sample
  // longer than the buffers passes through rather than overrun them.
  struct Case {
    int32_t MaxBlock, Factor, Length;
  };
  const Case cases[] = {{4096, 1, 4096}, {64, 1, 64},  {100, 1, 112}, {1, 1, 16},
                        {64, 4, 256},    {33, 3, 112}, {512, 1, 512}};
  Plugin.SetModule(0, 0, *Delay, false);
  YModuleSlot* gain = Plugin.SetModule(1, 0, *Gain, false);
  ASSERT_NE(gain, nullptr);
  gain->FeedbackChannel = 0;  // its output feeds internal channel 0 as well
  Plugin.RebuildProcessors();
  const YInternalAudioChannel& fed = Plugin.GetInternalAudioChannels()[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.MaxBlock << " x" << c.Factor);
    Plugin.SetOversampling(c.Factor);
    Plugin.MaxBlockLength = c.MaxBlock;
    Plugin.RebuildProcessors();
    ASSERT_EQ(Plugin.Options.OversamplingFactor, c.Factor);
    ASSERT_EQ(Plugin.GetRowBufferLength(), c.Length);
    int32_t made = 0;
    for (const YRowBuffer& entry : Plugin.GetRowBuffers()) {
      for (const YAlignedVector<float>& buffer : entry.Buffers) {
        if (buffer.Capacity() == 0) continue;
        ++made;
        EXPECT_EQ(buffer.Count(), c.Length);
        EXPECT_EQ(buffer.Capacity(), YAlignedVector<float>::CapacityFor(c.Length));
      }
    }
    EXPECT_GE(made, 4);
    ASSERT_GE(fed.Buffers.GetCount(), 2);
    for (const YAlignedVector<float>& buffer : fed.Buffers) {
      EXPECT_EQ(buffer.Capacity(), YAlignedVector<float>::CapacityFor(c.Length));
    }
    const int32_t longest = c.MaxBlock * c.Factor;
    const PeakList peaks = Peaks(Run(ChainRig::Impulse(std::max(3 * longest, 200)), longest));
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks[0].first, TestDelayModule::DefaultDelay);
    EXPECT_NEAR(peaks[0].second, 2.0f, 1e-5f);
    EXPECT_EQ(fed.SampleCount, longest);
    EXPECT_EQ(fed.ChannelCount, 2);
    const std::vector<float> tooLong(size_t(c.Length) + 1, 0.5f);
    EXPECT_EQ(Run(tooLong, c.Length + 1), tooLong);
  }
}

TEST_F(ModularChain, BlockLongerThanPreparedPassesThrough) {
  Plugin.SetModule(0, 0, *Gain, false);
  static_cast<TestGainModule&>(Plugin.GetModule(0, 0)->GetPlugin()).SetGainDb(6.0);
  Plugin.RebuildProcessors();
  const int32_t tooLong = Plugin.GetRowBufferLength() + 1;
  std::vector<float> input(size_t(tooLong), 0.5f);
  EXPECT_EQ(Run(input, tooLong), input);
}

}  // namespace
