// Analysis helpers on the display line: the log-frequency mapper on a
// magnitude spectrum of an FFT of 4096 and 8192 points onto 1024 columns, one
// smoothing kernel on either side of the FFT threshold, and a five-kernel
// smoothing bank. Times are per call. Last, the analyzer's input: one second
// of stereo audio at 48 kHz, mixed into one engine in blocks of 512 samples,
// with the analyzer's defaults (FFT 4096, overlap 3/4, one resolution) and with
// multi-resolution (FFT 2048, five resolutions); "block" is the time per block.
// The level meter: one block of 2 or 8 channels of 64 or 512 samples, per
// pixel of 240 samples into a 300-value history (the modulators' display at
// 48 kHz); "allocations" counts the heap allocations of the timed blocks,
// which must be none.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CountingAllocator.h"
#include "dsp/YLevelMeter.h"
#include "dsp/YLogFrequencyMapper.h"
#include "dsp/YSmoothingKernel.h"
#include "dsp/YSmoothingKernelBank.h"
#include "dsp/YSpectrumAnalyzerCore.h"

namespace {

constexpr int32_t kColumns = 1024;

std::vector<float> Spectrum(int32_t bins) {
  std::vector<float> s(bins);
  for (int32_t k = 0; k < bins; ++k) s[k] = float(1.0 / (1.0 + k) + 0.01 * std::fabs(std::sin(0.37 * k)));
  return s;
}

void BM_MapperMap(benchmark::State& state) {
  const int32_t fftSize = int32_t(state.range(0));
  YLogFrequencyMapper mapper;
  mapper.Configure(fftSize, kColumns, 48000.0, 20.0, 20000.0);
  const std::vector<float> spectrum = Spectrum(fftSize / 2 + 1);
  std::vector<float> out(kColumns);
  for (auto _ : state) {
    mapper.Map(spectrum.data(), out.data(), true, false);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MapperMap)->Arg(4096)->Arg(8192);

void BM_KernelApplyWeighted(benchmark::State& state) {
  YSmoothingKernel kernel;
  kernel.Configure(double(state.range(0)), 0.0);
  const std::vector<float> line = Spectrum(kColumns);
  std::vector<float> out(kColumns);
  for (auto _ : state) {
    kernel.ApplyWeighted(line.data(), out.data(), kColumns, true);
    benchmark::DoNotOptimize(out.data());
  }
}
// Half-width 30 convolves directly, 31 through an FFT of 2048.
BENCHMARK(BM_KernelApplyWeighted)->Arg(30)->Arg(31);

void BM_BankApply(benchmark::State& state) {
  YSmoothingKernelBank bank;
  bank.GetEnvelope().Reset(1.0, 0.0);
  bank.Configure(5.12, 51.2);
  const std::vector<float> line = Spectrum(kColumns);
  std::vector<float> out(kColumns);
  const bool maximum = state.range(0) != 0;
  for (auto _ : state) {
    bank.Apply(line.data(), out.data(), kColumns, maximum);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BankApply)->Arg(0)->Arg(1);

// One second of stereo at 48 kHz through one engine, 512 samples per block;
// range(0) = 1 for multi-resolution.
void BM_AnalyzerSecond(benchmark::State& state) {
  constexpr double kRate = 48000.0;
  constexpr int32_t kBlock = 512;
  constexpr int32_t kSamples = 48000;
  const bool multiResolution = state.range(0) != 0;
  YSpectrumAnalyzerCore core;
  core.Setup(kRate, multiResolution ? 2048 : 4096, 20000, 0.0);
  YSpectrumEngine engine;
  YSpectrumEngineSettings settings;
  settings.averageLength = 0.3;
  settings.overlapFraction = 0.75;
  settings.multiResolution = multiResolution;
  core.ConfigureEngine(engine, settings);
  std::vector<float> left(kSamples), right(kSamples);
  for (int32_t i = 0; i < kSamples; ++i) {
    left[i] = float(0.5 * std::sin(0.0571 * i) + 0.1 * std::sin(0.9 * i));
    right[i] = float(0.4 * std::sin(0.013 * i) + 0.2 * std::sin(1.7 * i));
  }
  YSpectrumEngine* const engines[2] = {&engine, nullptr};
  int64_t blocks = 0;
  for (auto _ : state) {
    for (int32_t done = 0; done < kSamples; done += kBlock, ++blocks) {
      const int32_t n = std::min(kBlock, kSamples - done);
      const float* channels[] = {left.data() + done, right.data() + done};
      core.AddSamples(engines, YSpectrumAnalyzerCore::Mix, channels, n, 2, -1);
    }
  }
  state.counters["block"] = benchmark::Counter(double(blocks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyzerSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LevelMeterBlock(benchmark::State& state) {
  const auto channels = int32_t(state.range(0));
  const auto block = int32_t(state.range(1));
  YLevelMeterOwner owner;
  owner.SamplesPerPixel = 240;
  YPeakLevelMeter meter;
  meter.SetOwner(&owner);
  meter.Setup(channels, 48000.0, block);
  meter.SetHistoryLength(300);
  std::vector<std::vector<float>> buffers(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(block)));
  std::vector<const float*> pointers;
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < block; ++i) buffers[size_t(c)][size_t(i)] = float(0.5 * std::sin(0.01 * (i + 7 * c)));
    pointers.push_back(buffers[size_t(c)].data());
  }
  int64_t allocations = 0;
  for (auto _ : state) {
    const CountingAllocator::Scope scope;
    meter.ProcessBlock(pointers.data(), block, channels);
    allocations += scope.Allocations();
    benchmark::DoNotOptimize(meter.GetLevel());
  }
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("the level meter allocated on the audio path");
}
BENCHMARK(BM_LevelMeterBlock)->Args({2, 64})->Args({2, 512})->Args({8, 64})->Args({8, 512});

}  // namespace

BENCHMARK_MAIN();
