// A plug-in's modulators per 512-sample block at 48 kHz: "Random" (smooth)
// driving one link, the "Envelope" follower with its side-chain band-pass on
// a stereo input, and the "Pitch" mode. The counter "core_share" is the
// block's time over the block's duration (the share of one core it takes);
// "allocations" counts heap allocations inside the timed loop after one
// warm-up block (it must be 0).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CountingAllocator.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterList.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

class BenchPlugin : public YAudioPlugin {
 public:
  BenchPlugin() : YAudioPlugin(YPluginCreationInfo(YString("Modulators"), YString("Bench"))) {
    Mix.Init(this, YString("Mix"), YString(), YString());
    Options.ModulatorCount = 1;
    Options.MIDIControllerCount = 0;
    InputBusCount = 1;
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}
  double MixNumber = 0.0;
  YDoubleParameter Mix{YValueStore::Bind(MixNumber), 0.0, 1.0};
};

void RunModulator(benchmark::State& state, int32_t mode) {
  BenchPlugin plugin;
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = *plugin.Modulators[0];
  lfo.Mode = mode;
  plugin.HostSampleRate = kRate;
  plugin.HostChannels = 2;
  plugin.MaxBlockLength = kBlock;
  plugin.Setup();
  auto link = std::make_unique<YParameterLink>(lfo.GetOwner());
  link->SetTargetIndex(plugin.GetParameterList().IndexOfParameter(&plugin.Mix));
  lfo.GetLinks().Add(std::move(link));
  lfo.Follower.BandpassMin.GetDoubleValue().SetNumber(100.0);
  lfo.Follower.BandpassMax.GetDoubleValue().SetNumber(5000.0);

  std::vector<float> left(kBlock), right(kBlock);
  for (int32_t i = 0; i < kBlock; ++i) {
    left[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * 440.0 * i / kRate));
    right[size_t(i)] = float(0.25 * std::sin(2.0 * M_PI * 660.0 * i / kRate));
  }
  float* inputs[] = {left.data(), right.data()};
  YPluginContext& context = plugin.GetSettingsContext();
  // Warm-up: the filter design and the scratch buffers come into being here.
  context.RestartPhaseGroups();
  lfo.Process(inputs, kBlock, 2);

  int64_t allocations = 0;
  for (auto _ : state) {
    const CountingAllocator::Scope scope;
    context.RestartPhaseGroups();
    lfo.Process(inputs, kBlock, 2);
    allocations += scope.Allocations();
    benchmark::DoNotOptimize(plugin.MixNumber);
  }
  // Seconds per iteration x (samples per second / samples per block).
  state.counters["core_share"] =
      benchmark::Counter(kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("the modulator allocated after set-up");
}

void BM_RandomSmoothOneLink(benchmark::State& state) { RunModulator(state, YAudioPlugin::YLFO::ModeRandom); }
void BM_EnvelopeFollowerBandpass(benchmark::State& state) { RunModulator(state, YAudioPlugin::YLFO::ModeEnvelope); }
// "FFT size" 12: a 4096-point analysis at the pitch detector's overlap.
void BM_PitchMode(benchmark::State& state) { RunModulator(state, YAudioPlugin::YLFO::ModePitch); }

}  // namespace

BENCHMARK(BM_RandomSmoothOneLink);
BENCHMARK(BM_EnvelopeFollowerBandpass);
BENCHMARK(BM_PitchMode);
BENCHMARK_MAIN();
