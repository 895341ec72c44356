// Signal generator renders, in microseconds each: the default sine, a full
// basic-shape chain (steps, custom shape, added harmonics, smoothing with 64
// taps a side) and a "Harmonics" render that regenerates its harmonics first.
// A modulator renders on the audio thread when its shape changes; one
// 512-sample block at 48 kHz lasts 10.7 ms.

#include <benchmark/benchmark.h>

#include "generator/YSignalGenerator.h"

namespace {

void BM_RenderDefaultSine(benchmark::State& state) {
  YSignalGenerator generator;
  for (auto _ : state) {
    generator.RenderTable();
    benchmark::DoNotOptimize(generator.Table[2048]);
  }
}
BENCHMARK(BM_RenderDefaultSine)->Unit(benchmark::kMicrosecond);

void BM_RenderFullChain(benchmark::State& state) {
  YSignalGenerator generator;
  generator.SetStepItemCount(16);
  generator.StepTypes[3] = 5;
  YShapeSettings& s = generator.ActiveShapeSettings;
  s.ShapePosition = 6.3;
  s.EnvelopeDepth = 0.5;
  s.StepDepth = 0.4;
  s.HarmonicLevels[0] = 0.5;
  s.HarmonicLevels[2] = 0.3;
  s.HarmonicPhases[2] = 0.25;
  s.Smoothness = 0.25;  // width 64
  for (auto _ : state) {
    generator.RenderTable();
    benchmark::DoNotOptimize(generator.Table[2048]);
  }
}
BENCHMARK(BM_RenderFullChain)->Unit(benchmark::kMicrosecond);

void BM_RenderGeneratedHarmonics(benchmark::State& state) {
  YSignalGenerator generator;
  generator.Mode = YSignalGenerator::ModeHarmonics;
  generator.SetCount(256);
  YHarmonics& h = generator.ActiveHarmonics;
  h.Fullness = 0.8;
  h.Noise = 0.2;
  h.Harmonize = 0.3;
  h.Compress = 0.4;
  for (auto _ : state) {
    generator.RegenerateHarmonics = true;
    generator.RenderTable();
    benchmark::DoNotOptimize(generator.Table[2048]);
  }
}
BENCHMARK(BM_RenderGeneratedHarmonics)->Unit(benchmark::kMicrosecond);

void BM_GenerateHarmonics(benchmark::State& state) {
  YSignalGenerator generator;
  YHarmonics h;
  h.Fullness = 0.8;
  h.Noise = 0.2;
  for (auto _ : state) {
    generator.GenerateHarmonics(h);
    benchmark::DoNotOptimize(h.Magnitudes[3]);
  }
}
BENCHMARK(BM_GenerateHarmonics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
