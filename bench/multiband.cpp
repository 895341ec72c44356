// The multiband saturator's block path: 48 kHz stereo in 512-sample blocks
// with 3 and with 6 bands, for the "Analog" kind in its 24 dB/oct
// Linkwitz-Riley mode and for the "Linear-phase" kind, as the percentage of
// one core the stream takes ("core_percent", shown with the unit "s"). The
// counter "allocations" is the number of heap allocations the timed blocks
// made after set-up and one warm-up second (0 when the audio path allocates
// nothing).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CountingAllocator.h"
#include "modules/YSaturatorMB.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

void SaturatorMBBlockPath(benchmark::State& state) {
  const auto bands = int32_t(state.range(0));
  const auto kind = int32_t(state.range(1));
  YSaturatorMB plugin(YPluginCreationInfo(YString("YSaturatorMB"), YString("Bench")));
  plugin.Initialize();
  plugin.HostSampleRate = kRate;
  plugin.HostChannels = 2;
  plugin.MaxBlockLength = kBlock;
  plugin.Setup();
  plugin.ApplyBandDefaults(bands);
  plugin.CrossoverAnalogMode.GetSelectionValue().SetIndex(YAudioPluginMB::DefaultAnalogMode);
  plugin.CrossoverType.GetSelectionValue().SetIndex(kind);
  plugin.ReInitializeCrossover(true);

  std::vector<float> buffers(size_t(4 * kBlock));
  for (int32_t i = 0; i < 2 * kBlock; ++i) buffers[size_t(i)] = float(0.5 * std::sin(0.013 * i));
  float* inputs[2] = {buffers.data(), buffers.data() + kBlock};
  float* outputs[2] = {buffers.data() + 2 * kBlock, buffers.data() + 3 * kBlock};
  const auto block = [&] {
    plugin.PrepareBlock(kBlock);
    plugin.ProcessBasicPlugin(inputs, outputs, kBlock);
  };
  for (int32_t i = 0; i < int32_t(kRate) / kBlock; ++i) block();

  CountingAllocator::Scope scope;
  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(outputs[0][0]);
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = double(scope.Allocations());
  state.SetItemsProcessed(state.iterations() * kBlock);
  // Seconds per sample times 48000 samples per second, in percent.
  state.counters["core_percent"] = benchmark::Counter(double(state.iterations() * kBlock) / (kRate * 100.0),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SaturatorMBBlockPath)
    ->ArgNames({"bands", "kind"})
    ->ArgsProduct({{3, 6}, {YAudioPluginMB::KindAnalog, YAudioPluginMB::KindLinearPhase}});

}  // namespace

BENCHMARK_MAIN();
