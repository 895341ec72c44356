// The processing modules and their DSP helpers:
// - the volume and panorama module's block path on 64- and 512-sample stereo
//   blocks, at its defaults (copies only) and with every stage active and
//   ramping;
// - the level detector per value: one block through YDynamicsDetector::Process
//   against the same values through ProcessSample, for the shapes Fast/Fast
//   and Extreme/Extreme;
// - the dynamics detector's gains: GetGain per value in the logarithmic
//   domain over a compressor curve with knees (the spectral module's 1024
//   columns per frame), and ProcessGain per sample on 64- and 1024-sample
//   blocks;
// - the saturator's block path at the product's settings ("Soft 3", dry/wet
//   0.15, even harmonics 0.25) on 64- and 512-sample stereo host blocks at
//   oversampling 1, 2 and 4 (the module then runs k times the samples at k
//   times the rate), without and with the compander, as the percentage of one
//   core a 48 kHz stream takes ("core_percent", shown with the unit "s").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "dsp/YDynamicsDetector.h"
#include "dsp/YTransferEnvelope.h"
#include "modules/YSFVolumePanorama.h"
#include "modules/YSaturator.h"

namespace {

void RunVolumePanorama(benchmark::State& state, bool active) {
  const auto n = int32_t(state.range(0));
  std::unique_ptr<YAudioPlugin> plugin = YSFVolumePanorama::Create(YPluginCreationInfo(YString("Bench"), YString()));
  auto& module = static_cast<YSFVolumePanorama&>(*plugin);
  module.Initialize();
  module.ProcessedChannelCount = 2;
  YContinuousParameter* const all[] = {&module.OutputGain, &module.Volume,      &module.GainLeft, &module.GainRight,
                                       &module.Panorama,   &module.PanoramaLaw, &module.Widening};
  std::vector<float> buffers(size_t(4 * n), 0.25f);
  float* inputs[2] = {buffers.data(), buffers.data() + n};
  float* outputs[2] = {buffers.data() + 2 * n, buffers.data() + 3 * n};
  bool up = false;
  for (auto _ : state) {
    if (active) {
      // Every parameter moves each block, so every stage ramps.
      up = !up;
      for (YContinuousParameter* p : all) p->SetProcessingNormalized(up ? 0.3 : 0.7);
    }
    module.ProcessBasicPlugin(inputs, outputs, n);
    benchmark::DoNotOptimize(outputs[0][0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void VolumePanoramaDefaults(benchmark::State& state) { RunVolumePanorama(state, false); }
void VolumePanoramaAllStages(benchmark::State& state) { RunVolumePanorama(state, true); }
BENCHMARK(VolumePanoramaDefaults)->Arg(64)->Arg(512);
BENCHMARK(VolumePanoramaAllStages)->Arg(64)->Arg(512);

constexpr int32_t DetectorBlock = 512;

std::vector<float> PowerValues() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  std::vector<float> power(DetectorBlock);
  // Bursts and decays, so that both directions run.
  for (size_t i = 0; i < power.size(); ++i) power[i] = (i / 64) % 2 == 0 ? value(random) : 0.001f * value(random);
  return power;
}

YLevelDetectorSettings Shapes(int32_t mode) {
  YLevelDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = 48000.0;
  settings.AttackMode = settings.ReleaseMode = mode;
  return settings;
}

void DetectorBlockPath(benchmark::State& state) {
  YDynamicsDetector detector;
  detector.Configure(Shapes(int32_t(state.range(0))));
  YLevelDetector channel;
  detector.AttachChannel(channel);
  const std::vector<float> power = PowerValues();
  std::vector<float> work(power.size());
  for (auto _ : state) {
    work = power;
    detector.Process(channel, work.data(), DetectorBlock);
    benchmark::DoNotOptimize(work[0]);
  }
  state.SetItemsProcessed(state.iterations() * DetectorBlock);
}

void DetectorPerValue(benchmark::State& state) {
  YDynamicsDetector detector;
  detector.Configure(Shapes(int32_t(state.range(0))));
  YLevelDetector channel;
  detector.AttachChannel(channel);
  const std::vector<float> power = PowerValues();
  for (auto _ : state) {
    double level = 0.0;
    for (float v : power) level += detector.ProcessSample(channel, v);
    benchmark::DoNotOptimize(level);
  }
  state.SetItemsProcessed(state.iterations() * DetectorBlock);
}

// Arguments: 3 "Fast" for both directions, 5 "Extreme".
BENCHMARK(DetectorBlockPath)->Arg(YDetectorShapeMode::Fast)->Arg(YDetectorShapeMode::Extreme);
BENCHMARK(DetectorPerValue)->Arg(YDetectorShapeMode::Fast)->Arg(YDetectorShapeMode::Extreme);

// A compressor (-20 dB, 4:1, knee 6) and an expander (-50 dB, 2:1) with the
// gate, compiled in the given domain.
YDynamicsDetectorSettings GainSettings(int32_t mode) {
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = 48000.0;
  settings.ShapeMode = mode;
  const YDynamicsProcessor processors[] = {{0.1, 4.0, 6.0, 96.0, true}, {0.00316, 2.0, 6.0, 96.0, false}};
  const YDynamicsFloor gate{0.001, 6.0, 24.0, 0.0};
  BuildTransferEnvelope(processors, 2, &gate, settings.TransferCurve, 0.0, false);
  return settings;
}

void DetectorGetGainLogarithmic(benchmark::State& state) {
  YDynamicsDetector detector;
  auto settings = GainSettings(YGainShapeMode::Logarithmic);
  detector.ConfigureDynamics(settings);
  YLevelDetector channel;
  detector.AttachChannel(channel);
  const std::vector<float> power = PowerValues();
  for (auto _ : state) {
    double gain = 0.0;
    for (float v : power) gain += detector.GetGain(channel, v);
    benchmark::DoNotOptimize(gain);
  }
  state.SetItemsProcessed(state.iterations() * DetectorBlock);
}
BENCHMARK(DetectorGetGainLogarithmic);

void DetectorProcessGain(benchmark::State& state) {
  const auto n = int32_t(state.range(0));
  YDynamicsDetector detector;
  auto settings = GainSettings(YGainShapeMode::Logarithmic);
  detector.ConfigureDynamics(settings);
  YLevelDetector channel;
  detector.AttachChannel(channel);
  std::vector<float> power = PowerValues();
  power.resize(size_t(n), 0.5f);
  std::vector<float> work(power.size());
  for (auto _ : state) {
    work = power;
    detector.ProcessGain(channel, work.data(), n);
    benchmark::DoNotOptimize(work[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DetectorProcessGain)->Arg(64)->Arg(1024);

// ---- saturator ----

void SaturatorBlockPath(benchmark::State& state) {
  const auto hostBlock = int32_t(state.range(0));
  const auto factor = int32_t(state.range(1));
  const bool compander = state.range(2) != 0;
  const int32_t n = hostBlock * factor;
  std::unique_ptr<YAudioPlugin> plugin = YSaturator::Create(YPluginCreationInfo(YString("Bench"), YString()));
  auto& module = static_cast<YSaturator&>(*plugin);
  module.Initialize();
  module.HostSampleRate = module.InternalSampleRate = 48000.0 * factor;
  module.HostChannels = module.ProcessedChannels = module.ProcessedChannelCount = module.BufferChannelCount = 2;
  module.MaxBlockLength = n;
  module.Setup();
  module.DryWet.GetDoubleValue().SetNumber(0.15);
  module.DryWet.CommitProcessingValue();
  module.EvenHarmonics.GetDoubleValue().SetNumber(0.25);
  module.EvenHarmonics.CommitProcessingValue();
  module.Mode.GetSelectionValue().SetIndex(kShaperSoft3);
  module.CompanderPanel.SetNormalized(compander ? 1.0 : 0.0);
  module.UpdateHook();

  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-1.2f, 1.2f);
  std::vector<float> signal(size_t(2 * n));
  for (float& v : signal) v = value(random);
  std::vector<float> buffers(size_t(2 * n));
  float* channels[2] = {buffers.data(), buffers.data() + n};
  for (auto _ : state) {
    std::copy(signal.begin(), signal.end(), buffers.begin());
    module.ProcessBasicPlugin(channels, channels, n);
    benchmark::DoNotOptimize(buffers.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * hostBlock);
  // Seconds per host sample times 48000 host samples per second, in percent.
  state.counters["core_percent"] = benchmark::Counter(double(state.iterations() * hostBlock) / (48000.0 * 100.0),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SaturatorBlockPath)
    ->ArgNames({"block", "oversampling", "compander"})
    ->ArgsProduct({{64, 512}, {1, 2, 4}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
