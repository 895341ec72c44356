// The spectral dynamics module's frame analysis: AnalyseFrame per frame at
// N = 8192 (48 kHz, quality "High") for linked stereo (both spectra averaged,
// one set of 1024 column detectors), with the naturality smoothing and
// without it ("Use maximum frequency" off in both). The whole module's block
// path is measured with its processing.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "dsp/modules/YSpectralDynamics.h"

namespace {

void AnalyseLinkedStereo(benchmark::State& state) {
  std::unique_ptr<YAudioPlugin> plugin = YSpectralDynamics::Create(YPluginCreationInfo(YString("Bench"), YString()));
  auto& module = static_cast<YSpectralDynamics&>(*plugin);
  module.Initialize();
  module.HostSampleRate = 48000.0;
  module.HostChannels = 2;
  module.NaturalityParameter.GetDoubleValue().SetNumber(state.range(0) != 0 ? 0.05 : 0.0);
  module.Setup();
  for (int32_t k = 4; k < 7; ++k) {
    for (float& v : module.SpectrumBuffers[k]) v = 1.0f;
  }
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = module.FrameRate;
  settings.ShapeMode = YGainShapeMode::Logarithmic;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.01, 0.01}, {1.0, 0.2}})
    settings.TransferCurve.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  settings.TransferCurve.Validate();
  module.DynamicsBlock.ConfigureDynamics(settings);
  for (int32_t i = 0; i < module.DetectorChannels.GetCount(); ++i)
    module.DynamicsBlock.AttachChannel(module.DetectorChannels[i]);

  const int32_t n = module.FFTSize;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-500.0f, 500.0f);
  std::vector<float> spectra(size_t(2 * n));
  for (float& v : spectra) v = value(random);
  float* table[2] = {spectra.data(), spectra.data() + n};
  for (auto _ : state) {
    module.AnalyseFrame(YSpectralDynamics::SourceDetection, table, n);
    benchmark::ClobberMemory();
  }
  state.counters["N"] = n;
}
BENCHMARK(AnalyseLinkedStereo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
