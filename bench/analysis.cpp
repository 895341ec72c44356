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
// The analyzer's editor: the audio thread's longest wait for the processing
// lock while a graph editor updates the lines at 40 frames a second, with
// the update holding that lock (mode 0, as it did) and copying under the
// data lock only (mode 1); "wait_max_us" and "wait_mean_us" are the waits.
// Last, the cost of one frame's
// UpdateAnalyzerLines with one and with four curve types of two signals.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YCriticalSection.h"
#include "core/YLocker.h"
#include "dsp/YLevelMeter.h"
#include "dsp/YLogFrequencyMapper.h"
#include "dsp/YSmoothingKernel.h"
#include "dsp/YSmoothingKernelBank.h"
#include "dsp/YSpectrumAnalyzer.h"
#include "dsp/YSpectrumAnalyzerCore.h"
#include "gui/editors/YAnalyzerGraph.h"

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
  state.counters["block"] =
      benchmark::Counter(double(blocks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
  std::vector<std::vector<float>> buffers(static_cast<size_t>(channels),
                                          std::vector<float>(static_cast<size_t>(block)));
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

// An analyzer with its display items, two signals ("Source" 2 with the
// editor's options) and the given number of curve types, fed one second.
struct EditorAnalyzer {
  explicit EditorAnalyzer(int32_t curveTypes) {
    analyzer.Options = 0xAD;
    analyzer.Source = 2;
    analyzer.EnableWhenHidden = true;
    for (int32_t t = 0; t < YSpectrumAnalyzer::CurveTypes; ++t) analyzer.CurveEnabled[t] = t < curveTypes;
    analyzer.SetOwnerLock(&processing);
    analyzer.Setup(48000.0, true);
    items = std::make_unique<YAnalyzerGraphItems>(analyzer);
    for (int32_t k = 0; k < 512; ++k) block[k] = float(0.5 * std::sin(0.13 * k) + 0.1 * std::sin(1.7 * k));
    for (int32_t b = 0; b < 94; ++b) Feed();
  }
  void Feed() {
    const float* channels[2] = {block, block};
    analyzer.AnalyzeBlock(channels, nullptr, channels, 512, 2);
  }
  YCriticalSection processing;
  YSpectrumAnalyzer analyzer;
  std::unique_ptr<YAnalyzerGraphItems> items;
  float block[512] = {};
};

void BM_AnalyzerEditorLockWait(benchmark::State& state) {
  const bool mended = state.range(0) != 0;
  EditorAnalyzer rig(4);
  std::atomic<bool> stop{false};
  // The editor's paints at 40 frames a second.
  std::thread gui([&] {
    auto next = std::chrono::steady_clock::now();
    while (!stop.load()) {
      if (mended) {
        rig.items->OnAnalyzerGraphPaint(nullptr);
      } else {
        YLocker lock(&rig.processing);
        rig.items->ApplyLooks();
        rig.analyzer.UpdateAnalyzerLines();
        rig.items->UpdateAnalyzerMaximum();
      }
      next += std::chrono::milliseconds(25);
      std::this_thread::sleep_until(next);
    }
  });
  double longest = 0.0, total = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const auto before = std::chrono::steady_clock::now();
    YLocker lock(&rig.processing);
    const double waited = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count();
    longest = std::max(longest, waited);
    total += waited;
    ++blocks;
    rig.Feed();
  }
  stop = true;
  gui.join();
  state.counters["wait_max_us"] = longest;
  state.counters["wait_mean_us"] = blocks > 0 ? total / double(blocks) : 0.0;
}
BENCHMARK(BM_AnalyzerEditorLockWait)
    ->ArgName("mended")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_UpdateAnalyzerLines(benchmark::State& state) {
  EditorAnalyzer rig(int32_t(state.range(0)));
  for (auto _ : state) {
    rig.analyzer.UpdateAnalyzerLines();
    benchmark::DoNotOptimize(rig.analyzer.PeakLevel);
  }
}
BENCHMARK(BM_UpdateAnalyzerLines)->ArgName("curve_types")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
