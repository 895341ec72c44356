// Chain overhead of the modular plug-in: a block through an empty chain and
// through four unity-gain modules in series, stereo, 64 and 512 samples.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "plugin/YAudioPluginModular.h"

namespace {

// A module that copies its input to its output.
class UnityModule : public YAudioPlugin {
 public:
  explicit UnityModule(const YPluginCreationInfo& creation) : YAudioPlugin(creation) {}
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    for (int32_t c = 0; c < 2; ++c) {
      const float* in = inputs[c];
      float* out = outputs[c];
      for (int32_t i = 0; i < length; ++i) out[i] = in[i];
    }
  }
};

std::unique_ptr<YAudioPlugin> CreateUnityModule(const YPluginCreationInfo& creation) {
  return std::make_unique<UnityModule>(creation);
}

void RunChain(benchmark::State& state, int32_t modules) {
  const auto n = int32_t(state.range(0));
  YAudioPluginModular plugin(YPluginCreationInfo(YString("ChainBench"), YString("Bench")));
  const YModuleType* unity = plugin.RegisterModuleType(
      std::make_unique<YModuleType>(YString("Unity"), YString("Unity"), YString("Unity"), YString("Bench"),
                                    &CreateUnityModule, YString(), 1, 1, 0));
  plugin.Initialize();
  plugin.HostSampleRate = 48000.0;
  plugin.InternalSampleRate = 48000.0;
  plugin.HostChannels = 2;
  plugin.ProcessedChannels = 2;
  plugin.ProcessedChannelCount = 2;
  plugin.BufferChannelCount = 2;
  plugin.MaxBlockLength = n;
  plugin.Setup();
  for (int32_t k = 0; k < modules; ++k) plugin.SetModule(0, k, *unity, false);
  plugin.RebuildProcessors();

  std::vector<float> buffers(size_t(4 * n), 0.25f);
  float* inputs[2] = {buffers.data(), buffers.data() + n};
  float* outputs[2] = {buffers.data() + 2 * n, buffers.data() + 3 * n};
  for (auto _ : state) {
    plugin.ProcessBasicPlugin(inputs, outputs, n);
    benchmark::DoNotOptimize(outputs[0][0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  plugin.Deinitialize();
}

void BM_EmptyChain(benchmark::State& state) { RunChain(state, 0); }
void BM_FourUnityModules(benchmark::State& state) { RunChain(state, 4); }

BENCHMARK(BM_EmptyChain)->Arg(64)->Arg(512);
BENCHMARK(BM_FourUnityModules)->Arg(64)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
