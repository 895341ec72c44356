// The pitch analyses' cost as a share of one core at 48 kHz: each iteration
// feeds one second of a harmonic tone in blocks of 512 samples, and the
// counter core_share is the processing time per second of audio (0.01 = 1 %).
//   - PitchModulator: the pitch detector as a modulator runs it, N 4096 with
//     overlap 0.9832 (one FFT about every 69 samples);
//   - TunerDetector: the tuner's single-note detector (N 4096, overlap 0.8);
//   - PolyTuner: a 16384-point FFT every 2048 samples.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "midi/YPitchDetector.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// One second of a tone of 110 Hz with eight harmonics of falling level.
std::vector<float> Tone() {
  std::vector<float> x(static_cast<size_t>(kRate), 0.0f);
  for (int h = 1; h <= 8; ++h) {
    for (size_t i = 0; i < x.size(); ++i) {
      x[i] += float(0.3 / h * std::sin(2.0 * std::numbers::pi * 110.0 * h * double(i) / kRate));
    }
  }
  return x;
}

template <typename Feed>
void RunSecond(benchmark::State& state, Feed&& feed) {
  const std::vector<float> tone = Tone();
  for (auto _ : state) {
    for (size_t at = 0; at + kBlock <= tone.size(); at += kBlock) feed(tone.data() + at, kBlock);
  }
  const double seconds = double(tone.size() / kBlock * kBlock) / kRate;
  state.counters["core_share"] = benchmark::Counter(seconds * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PitchModulator(benchmark::State& state) {
  YPitchDetector detector;
  detector.BlockSize = 4096;
  detector.Overlap = 0.995 - 0.295 * (1.0 - 0.8) * (1.0 - 0.8);
  detector.Analysis.SampleRate = kRate;
  detector.Setup();
  RunSecond(state, [&](const float* x, int32_t n) { detector.Process(x, n); });
  state.counters["hop"] = double(detector.BlockSize - detector.Analysis.Keep);
}
BENCHMARK(PitchModulator)->Unit(benchmark::kMillisecond);

void TunerDetector(benchmark::State& state) {
  YTunerDetector tuner;
  tuner.SetSampleRate(kRate);
  RunSecond(state, [&](const float* x, int32_t n) { tuner.TryFeed(x, n); });
}
BENCHMARK(TunerDetector)->Unit(benchmark::kMillisecond);

void PolyTuner(benchmark::State& state) {
  YTunerProcessor tuner;
  tuner.SetSampleRate(kRate);
  RunSecond(state, [&](const float* x, int32_t n) { tuner.Process(x, n); });
}
BENCHMARK(PolyTuner)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
