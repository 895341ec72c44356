// The block path's own cost: one host block through
// YAudioPluginInterface::ProcessAudio and YAudioPlugin::ProcessBlock with the
// gain fixture plug-in (stereo, no modulation), with and without automation
// ramp points in every block.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "plugin/PluginTestFixture.h"
#include "plugin/YAudioPlugin.h"

namespace {

void BlockPath(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const bool ramps = state.range(1) != 0;

  FakePluginInterface host;
  auto owned = std::make_unique<GainFixturePlugin>();
  GainFixturePlugin* plugin = owned.get();
  host.AttachPlugin(std::move(owned), YString("VST3"));
  host.SetSampleRate(48000.0);
  host.SetMaxBlockLength(n);
  host.SetChannelCounts(2, 2);
  host.UpdateChannelCount(false);
  plugin->SleepOnSilence = 0;

  std::vector<float> inL(size_t(n), 0.25f), inR(size_t(n), -0.25f), outL(size_t(n), 0.0f), outR(size_t(n), 0.0f);
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  host.ProcessAudio(inputs, outputs, n);
  plugin->HostFlags = uint8_t(plugin->HostFlags & ~YAudioPluginBase::HostChangesAtOnce);
  const int32_t index = plugin->IndexOfParameter(&plugin->Gain);

  bool up = false;
  for (auto _ : state) {
    if (ramps) {
      plugin->SetParameterFromHost(n / 4, index, up ? 0.6 : 0.4);
      plugin->SetParameterFromHost(n / 2, index, up ? 0.4 : 0.6);
      up = !up;
    }
    inputs[0] = inL.data();
    inputs[1] = inR.data();
    outputs[0] = outL.data();
    outputs[1] = outR.data();
    host.ProcessAudio(inputs, outputs, n);
    benchmark::DoNotOptimize(outL.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BlockPath)
    ->ArgNames({"samples", "ramps"})
    ->ArgsProduct({{32, 64, 512, 4096}, {0, 1}})
    ->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
