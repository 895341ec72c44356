// Multiparameters: one value application with six links (Normal mode with a
// shape and an expression on every link; Banks with three banks; an XY pad of
// six banks), in ns per call; and the block path of a plug-in with ten idle
// multiparameters next to the same plug-in without any.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/YAudioPlugin.h"

namespace {

constexpr int32_t TargetCount = 6;

class BenchPlugin : public YAudioPlugin {
 public:
  explicit BenchPlugin(int32_t multiParameters)
      : YAudioPlugin(YPluginCreationInfo(YString("Bench"), YString("Bench"))) {
    for (int32_t i = 0; i < TargetCount; ++i) {
      const std::string name = "Target " + std::to_string(i + 1);
      Targets[i].Init(this, YString::FromCString(name.c_str()), YString(), YString());
    }
    Options.MultiParameterCount = multiParameters;
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

  double Numbers[TargetCount] = {};
  YDoubleParameter Targets[TargetCount] = {{YValueStore::Bind(Numbers[0]), 0.0, 1.0},
                                           {YValueStore::Bind(Numbers[1]), 0.0, 1.0},
                                           {YValueStore::Bind(Numbers[2]), 0.0, 1.0},
                                           {YValueStore::Bind(Numbers[3]), 0.0, 1.0},
                                           {YValueStore::Bind(Numbers[4]), 0.0, 1.0},
                                           {YValueStore::Bind(Numbers[5]), 0.0, 1.0}};
};

std::unique_ptr<BenchPlugin> MakePlugin(int32_t multiParameters, int32_t blockLength) {
  auto plugin = std::make_unique<BenchPlugin>(multiParameters);
  plugin->Initialize();
  plugin->HostSampleRate = 48000.0;
  plugin->MaxBlockLength = blockLength;
  plugin->SleepOnSilence = 0;
  plugin->Setup();
  return plugin;
}

void AddLinks(BenchPlugin& plugin, YMultiParameter& multi, bool shapeAndExpression) {
  for (int32_t i = 0; i < TargetCount; ++i) {
    YMultiParameterLink& link = multi.AddLink();
    link.SetTargetIndex(plugin.IndexOfParameter(&plugin.Targets[i]));
    for (int32_t b = 0; b < YMultiParameterLink::BankValueCount; ++b)
      link.BankValues[b] = double((b * 7 + i) % 10) / 10.0;
    if (!shapeAndExpression) continue;
    link.ShapeEnabled = true;
    link.GetShape().Reset(0.0, 1.0);
    auto point = std::make_unique<YEnvelopePoint>(0.5, 0.8, 0.0);
    point->CopyShapeFrom(link.GetShape().GetPoint(0));
    link.GetShape().InsertPoint(1, std::move(point));
    link.GetShape().Validate();
    link.ShapeCurve.Build(link.GetShape());
    link.ExpressionEnabled = true;
    link.ExpressionText = YString("x*x+0.1*mp2");
    link.CompileExpression(false);
  }
}

// 0: Normal with shape and expression; 1: Banks with 3 banks; 2: XY pad of 6.
void ApplyValue(benchmark::State& state) {
  const int32_t kind = int32_t(state.range(0));
  auto plugin = MakePlugin(2, 512);
  YMultiParameter& multi = *plugin->GetMultiParameter(0);
  if (kind == 1) {
    multi.Mode = YMultiParameter::ModeBanks;
    multi.SetBankCount(3);
  } else if (kind == 2) {
    multi.Mode = YMultiParameter::ModeBanks;
    multi.XYPad4Banks = true;
    multi.SetBankCount(6);
    plugin->GetMultiParameter(1)->Value.SetBoth(0.3);
  }
  AddLinks(*plugin, multi, kind == 0);
  double value = 0.1;
  for (auto _ : state) {
    value = value > 0.9 ? 0.1 : value + 0.0137;
    multi.Value.SetBoth(value);
    benchmark::DoNotOptimize(multi.ApplyValue(false, true));
  }
  state.SetLabel(kind == 0 ? "normal, shape and expression" : kind == 1 ? "banks of 3" : "XY pad of 6");
}

// One 512-sample block through ProcessBlock with 0 or 10 idle
// multiparameters (each with a link, none moving).
void IdleBlock(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  const int32_t n = 512;
  auto plugin = MakePlugin(count, n);
  for (int32_t i = 0; i < count; ++i) {
    YMultiParameter& multi = *plugin->GetMultiParameter(i);
    YMultiParameterLink& link = multi.AddLink();
    link.SetTargetIndex(plugin->IndexOfParameter(&plugin->Targets[i % TargetCount]));
    multi.Speed.SetProcessingNormalized(0.05);
  }
  std::vector<float> inL(size_t(n), 0.25f), inR(size_t(n), -0.25f), outL(size_t(n), 0.0f), outR(size_t(n), 0.0f);
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  for (auto _ : state) {
    plugin->ProcessBlock(inputs, outputs, n, YTransportInfo{});
    benchmark::DoNotOptimize(outL.data());
  }
}

}  // namespace

BENCHMARK(ApplyValue)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kNanosecond);
BENCHMARK(IdleBlock)->ArgName("multiparameters")->Arg(0)->Arg(10)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
