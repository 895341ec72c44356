// Per-parameter modulation: ApplyToBuffer on one voice's block of 64 or 512
// samples with 1, 4 or 16 rendered sources, with and without analog drift and
// with and without transformation curves (every slot and the output). The
// counter "per_sample" is the time per sample; "allocations" counts the heap
// allocations inside the timed loop, after one warm-up block (it must be 0).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CountingAllocator.h"
#include "modulation/YVoiceModulationContext.h"
#include "params/YTypedParameters.h"
#include "plugin/YGlobalModulationOptions.h"
#include "plugin/YModulationSourceList.h"
#include "plugin/YParameterModulation.h"

namespace {

// A source rendered every block: a triangle of its own rate, cheap enough
// that the modulation's own work dominates.
class TriangleSource : public YModulationSourceEntry {
 public:
  TriangleSource(const YString& name, double increment) : YModulationSourceEntry(name), Increment(increment) {}
  bool IsConstant(YVoiceModulationContext&, void*, int32_t) override { return false; }
  double GetValue(YVoiceModulationContext&, void*, const YParameter*, int32_t i) override {
    return At(Phase + Increment * i);
  }
  void RenderBlock(YVoiceModulationContext&, void*, const YParameter*, float* out, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) out[i] = float(At(Phase + Increment * i));
    Phase = std::fmod(Phase + Increment * n, 1.0);
  }

 private:
  static double At(double phase) {
    const double x = phase - std::floor(phase);
    return x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
  }
  double Increment;
  double Phase = 0.0;
};

// Arguments: block length, sources (1, 4 or 16), drift (0/1), curves (0/1).
void BM_ApplyToBuffer(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const int32_t sources = int32_t(state.range(1));
  const bool drift = state.range(2) != 0;
  const bool curves = state.range(3) != 0;

  YGlobalModulationOptions options;
  options.SampleRate = 48000.0;
  options.Enabled = drift;
  for (int32_t i = 0; i < sources; ++i) {
    YString name("Source ");
    name.Append(char16_t(u'A' + i));
    options.Sources.Add(std::make_unique<TriangleSource>(name, 0.001 * (i + 1)));
  }
  double number = 0.5;
  YPercentParameter target(YValueStore::Bind(number), 0.0, 1.0);
  target.EnableModulation(options.Sources);
  auto& modulation = static_cast<YParameterModulation&>(*target.GetModulation());
  const int32_t operations[] = {YParameterModulation::OperationAdd, YParameterModulation::OperationMul,
                                YParameterModulation::OperationMax, YParameterModulation::OperationSub};
  // One source: one chain of one; four: one chain of four; sixteen: four of four.
  const int32_t chains = sources == 16 ? 4 : 1;
  const int32_t perChain = sources / chains;
  modulation.ChainCount = chains;
  for (int32_t c = 0; c < chains; ++c) {
    modulation.SourceCounts[size_t(c)] = perChain;
    for (int32_t j = 0; j < perChain; ++j) {
      YParameterModulation::Slot& slot = modulation.GetSlot(c, j);
      slot.SourceIndex = c * perChain + j;
      slot.Operation = operations[j];
      slot.AmountTarget = 0.5;
      if (curves) {
        slot.EnsureCurve();
        slot.Transformation->AppendPoint(std::make_unique<YEnvelopePoint>(0.5, 0.2, 0.3));
        slot.Transformation->Validate();
        slot.TransformationEnabled = true;
      }
    }
  }
  modulation.TransformationEnabled = curves;
  modulation.GetBlock().DepthTarget = 0.5;
  if (drift) modulation.SetDefaultAnalogDrift(0.3);

  YVoiceModulationContext voice(0x5DEECE66Dull);
  voice.Prepare(sources, n, 1);
  for (int32_t i = 0; i < sources; ++i) voice.SetSourceActive(i, true);
  std::vector<float> values(static_cast<size_t>(n));
  // Warm-up: compiled curves and blocks come into being here.
  voice.BeginBlock();
  modulation.ApplyToBuffer(&voice, values.data(), n);

  int64_t allocations = 0;
  for (auto _ : state) {
    std::fill(values.begin(), values.end(), 0.5f);
    const CountingAllocator::Scope scope;
    voice.BeginBlock();
    modulation.ApplyToBuffer(&voice, values.data(), n);
    allocations += scope.Allocations();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["per_sample"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("ApplyToBuffer allocated after set-up");
}
BENCHMARK(BM_ApplyToBuffer)->ArgsProduct({{64, 512}, {1, 4, 16}, {0, 1}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
