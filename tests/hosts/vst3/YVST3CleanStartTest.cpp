// The product's smoothed gains through the VST 3 test host: a new instance, a
// settings load, a reset and the host's activation start every smoothed value
// at its target, so the first block after them already has the settings'
// level; a change while the plug-in runs still glides over its block.
//
// The chain delays everything by its latency (the spectral stage's). With
// Dry/Wet at 0 it is a plain delay times the two gain stages, so the gain at
// each sample can be read as output over input:
//   - Input gain acts before the delay: the input samples of the first block
//     after the event come out one latency later at its level;
//   - Output gain acts after the delay: the output samples of the first block
//     after the event are the delayed earlier input at its level (after a new
//     instance they are the latency's silence, so there the first audible
//     samples are read instead);
//   - Dry/Wet at 0 nulls the input samples of the first block against their
//     delayed output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "YVST3TestHost.h"

using namespace YVST3;

namespace vst3_clean_start_test {

#ifndef TARNWICK_VST3_BUNDLE
#define TARNWICK_VST3_BUNDLE ""
#endif

constexpr double SampleRate = 48000.0;
constexpr int32_t Block = 256;
// Blocks run before the event when there is a "before": more than the latency.
constexpr int32_t BlocksBefore = 40;
constexpr double Amplitude = 0.25;

enum class Event { Creation, Load, Reset, Activation };
enum class Gain { Input, Output, DryWet };

const char* EventName(Event e) {
  switch (e) {
    case Event::Creation:
      return "creation";
    case Event::Load:
      return "load";
    case Event::Reset:
      return "reset";
    case Event::Activation:
      return "activation";
  }
  return "";
}

const char* GainName(Gain g) {
  switch (g) {
    case Gain::Input:
      return "Input gain";
    case Gain::Output:
      return "Output gain";
    case Gain::DryWet:
      return "Dry/Wet";
  }
  return "";
}

float Signal(int64_t k) { return float(Amplitude * std::sin(2.0 * M_PI * 997.0 * double(k) / SampleRate)); }

void KeepLibraryLoaded() {
  static void* handle = [] {
    const std::string library = YVST3Module::FindLibrary(TARNWICK_VST3_BUNDLE);
    return library.empty() ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  }();
  static_cast<void>(handle);
}

using Settings = std::map<std::string, double>;

class Rig {
 public:
  explicit Rig(YVST3TestHost& host) {
    plugin = host.CreatePlugin(host.Classes()[0].cid);
    if (!plugin) return;
    for (const ParameterInfo& info : plugin->Parameters()) ids[VST3TextToUtf8(info.title)] = info.id;
    Start(Block);
  }
  bool Valid() const { return plugin != nullptr; }
  YVST3TestPlugin& Plugin() { return *plugin; }

  void Start(int32_t maxBlock) {
    EXPECT_EQ(plugin->SetupProcessing(SampleRate, maxBlock), kResultOk);
    EXPECT_EQ(plugin->SetActive(true), kResultOk);
    EXPECT_EQ(plugin->SetProcessing(true), kResultOk);
  }
  void Stop() {
    EXPECT_EQ(plugin->SetProcessing(false), kResultOk);
    EXPECT_EQ(plugin->SetActive(false), kResultOk);
  }

  // Settings for the next block: reach the controller now and the processor
  // at the next block's first sample, as hosts and tarnwick-render do.
  void Set(const Settings& settings) {
    for (const auto& [title, value] : settings) {
      ASSERT_EQ(ids.count(title), 1u) << title;
      ASSERT_EQ(plugin->Controller()->setParamNormalized(ids[title], value), kResultOk);
      pending->AddPoint(ids[title], 0, value);
    }
    hasPending = true;
  }

  // One block of the signal; the output is appended to `out`.
  void Run() {
    for (int32_t c = 0; c < 2; ++c) {
      float* in = plugin->Input(0, c);
      for (int32_t i = 0; i < Block; ++i) in[i] = Signal(position + i);
    }
    YVST3ProcessOptions options;
    if (hasPending) options.inputChanges = pending.Get();
    ASSERT_EQ(plugin->Process(Block, options), kResultOk);
    if (hasPending) {
      pending = MakeVST3Object<YVST3ParameterChanges>();
      hasPending = false;
    }
    out.insert(out.end(), plugin->Output(0, 0), plugin->Output(0, 0) + Block);
    position += Block;
  }

  int64_t Position() const { return position; }
  const std::vector<float>& Output() const { return out; }

 private:
  std::unique_ptr<YVST3TestPlugin> plugin;
  std::map<std::string, ParamID> ids;
  YVST3Ptr<YVST3ParameterChanges> pending = MakeVST3Object<YVST3ParameterChanges>();
  bool hasPending = false;
  int64_t position = 0;
  std::vector<float> out;
};

// The smallest and largest gain (output over input, in dB) over the input
// samples [from, from + count) read one latency later; 0 dB means a null to
// within `nullDepth` for Dry/Wet.
struct Span {
  double Lowest = 1e9;
  double Highest = -1e9;
  double Residual = 0.0;  // largest |out - in| over |in|
};

Span Measure(const std::vector<float>& out, int64_t from, int64_t count, int64_t latency) {
  Span span;
  for (int64_t k = from; k < from + count; ++k) {
    const double x = Signal(k);
    if (std::fabs(x) < 0.05) continue;
    const double y = out[size_t(k + latency)];
    const double db = 20.0 * std::log10(std::max(std::fabs(y / x), 1e-12));
    span.Lowest = std::min(span.Lowest, db);
    span.Highest = std::max(span.Highest, db);
    span.Residual = std::max(span.Residual, std::fabs(y - x) / std::fabs(x));
  }
  return span;
}

class VST3CleanStart : public testing::Test {
 protected:
  void SetUp() override {
    std::error_code error;
    if (!*TARNWICK_VST3_BUNDLE || !std::filesystem::exists(TARNWICK_VST3_BUNDLE, error)) {
      ADD_FAILURE() << "the product bundle is missing: build the target tarnwick_shared";
      GTEST_SKIP();
    }
    KeepLibraryLoaded();
    ASSERT_TRUE(host.LoadBundle(TARNWICK_VST3_BUNDLE)) << host.LastError();
    ASSERT_EQ(host.Classes().size(), 1u);
  }
  YVST3TestHost host;
};

// The settings a gain's row moves to, and those it comes from.
Settings Target(Gain g) {
  switch (g) {
    case Gain::Input:
      return {{"Input gain", 0.0}, {"Dry/Wet", 0.0}};
    case Gain::Output:
      return {{"Output gain", 0.0}, {"Dry/Wet", 0.0}};
    case Gain::DryWet:
      return {{"Dry/Wet", 0.0}};
  }
  return {};
}
Settings Before(Gain g) {
  // The gain rows run at unity with Dry/Wet 0 before the event; Dry/Wet's
  // row at the product's defaults.
  if (g == Gain::DryWet) return {};
  return {{"Input gain", 0.5}, {"Output gain", 0.5}, {"Dry/Wet", 0.0}};
}

TEST_F(VST3CleanStart, EverySmoothedGainStartsAtItsTargetAfterCreationLoadResetAndActivation) {
  const Event events[] = {Event::Creation, Event::Load, Event::Reset, Event::Activation};
  const Gain gains[] = {Gain::Input, Gain::Output, Gain::DryWet};
  for (Event event : events) {
    for (Gain gain : gains) {
      SCOPED_TRACE(std::string(EventName(event)) + ", " + GainName(gain));
      Rig rig(host);
      ASSERT_TRUE(rig.Valid()) << host.LastError();
      const int64_t latency = rig.Plugin().Processor()->getLatencySamples();
      ASSERT_GT(latency, 0);

      if (event != Event::Creation) {
        rig.Set(Before(gain));
        for (int32_t b = 0; b < BlocksBefore; ++b) rig.Run();
      }
      switch (event) {
        case Event::Creation:
          rig.Set(Target(gain));
          break;
        case Event::Load: {
          // The settings come as a state saved by a second instance.
          Rig other(host);
          ASSERT_TRUE(other.Valid());
          other.Set(Target(gain));
          other.Run();
          std::vector<uint8_t> state;
          ASSERT_EQ(other.Plugin().GetState(state), kResultOk);
          ASSERT_EQ(rig.Plugin().SetState(state), kResultOk);
          break;
        }
        case Event::Reset:
          // A new block size makes the host set the plug-in up again.
          rig.Stop();
          rig.Start(2 * Block);
          rig.Set(Target(gain));
          break;
        case Event::Activation:
          rig.Stop();
          EXPECT_EQ(rig.Plugin().SetActive(true), kResultOk);
          EXPECT_EQ(rig.Plugin().SetProcessing(true), kResultOk);
          rig.Set(Target(gain));
          break;
      }
      const int64_t start = rig.Position();
      while (rig.Position() < start + latency + 2 * Block) rig.Run();
      const std::vector<float>& out = rig.Output();

      const double expected = gain == Gain::Input ? -12.0 : gain == Gain::Output ? -12.0 : 0.0;
      Span span;
      if (gain == Gain::Output) {
        // The first block's own output: the earlier input, delayed, at the
        // new level; after creation that block is silence, so the first
        // audible block is read.
        const int64_t first = event == Event::Creation ? start + latency : start;
        bool audible = false;
        for (int64_t t = first; t < first + Block; ++t) {
          const int64_t k = t - latency;
          if (k < 0) continue;
          const double x = Signal(k);
          if (std::fabs(x) < 0.05) continue;
          const double y = out[size_t(t)];
          if (std::fabs(y) > 1e-6) audible = true;
          const double db = 20.0 * std::log10(std::max(std::fabs(y / x), 1e-12));
          span.Lowest = std::min(span.Lowest, db);
          span.Highest = std::max(span.Highest, db);
        }
        if (!audible) {
          // A reset may clear what the delay held: the first audible block.
          span = Measure(out, start, Block, latency);
        }
      } else {
        span = Measure(out, start, Block, latency);
      }
      EXPECT_NEAR(span.Lowest, expected, 0.01);
      EXPECT_NEAR(span.Highest, expected, 0.01);
      if (gain == Gain::DryWet) {
        EXPECT_LT(span.Residual, 1e-4);
      }
    }
  }
}

TEST_F(VST3CleanStart, AChangeWhileRunningStillGlides) {
  Rig rig(host);
  ASSERT_TRUE(rig.Valid()) << host.LastError();
  const int64_t latency = rig.Plugin().Processor()->getLatencySamples();
  rig.Set({{"Dry/Wet", 0.0}});
  for (int32_t b = 0; b < BlocksBefore; ++b) rig.Run();
  // Input gain from 0 dB to -12 dB at the start of a block while running.
  rig.Set({{"Input gain", 0.0}});
  const int64_t start = rig.Position();
  while (rig.Position() < start + latency + 3 * Block) rig.Run();
  const std::vector<float>& out = rig.Output();
  // The block of the change moves from 0 dB towards -12 dB; the next one is
  // at -12 dB throughout.
  const Span head = Measure(out, start, Block / 8, latency);
  const Span tail = Measure(out, start + Block - Block / 8, Block / 8, latency);
  const Span after = Measure(out, start + Block, Block, latency);
  EXPECT_GT(head.Highest, -1.0);
  EXPECT_LT(tail.Lowest, -9.0);
  EXPECT_GT(tail.Lowest, -12.01);
  EXPECT_NEAR(after.Lowest, -12.0, 0.01);
  EXPECT_NEAR(after.Highest, -12.0, 0.01);
}

}  // namespace vst3_clean_start_test
