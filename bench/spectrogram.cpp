// The spectrogram of ten seconds at 48 kHz into a 512 x 256 bitmap, with one
// job and with a job for every core but one; and a waveform of the same
// buffer in columns, drawn on the calling thread and by the waveform
// renderer with one job and with a job for every core but one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"
#include "graphics/audio/YSpectrogramRenderer.h"
#include "graphics/audio/YWaveformDrawing.h"
#include "graphics/audio/YWaveformRenderer.h"

namespace {

void TenSeconds(YSampleBuffer& source) {
  constexpr double Rate = 48000.0;
  const int32_t frames = int32_t(Rate * 10);
  source.Allocate(2, frames);
  source.SetRate(Rate);
  for (int32_t c = 0; c < 2; ++c) {
    float* samples = source.GetChannel(c);
    for (int32_t i = 0; i < frames; ++i) {
      const double t = i / Rate;
      samples[i] = float(0.5 * std::sin(2 * std::numbers::pi * (200.0 + 300.0 * t) * t) +
                         0.1 * std::sin(2 * std::numbers::pi * 3000.0 * t));
    }
  }
}

void Spectrogram(benchmark::State& state) {
  YSampleBuffer source;
  TenSeconds(source);
  YBitmap bitmap(512, 256);
  YSpectrogramRenderer renderer;
  renderer.CoreCount = state.range(0) == 1 ? 1 : int32_t(std::thread::hardware_concurrency());
  renderer.Last = source.GetFrames() - 1;
  renderer.FloorDb = 0.0;
  renderer.TopDb = 90.0;
  for (auto _ : state) renderer.Render(source, bitmap);
  state.counters["jobs"] = renderer.GetJobsMade();
}
BENCHMARK(Spectrogram)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void WaveformColumns(benchmark::State& state) {
  YSampleBuffer source;
  TenSeconds(source);
  YBitmap bitmap(512, 256);
  for (auto _ : state) {
    bitmap.Fill(YColor{});
    DrawWaveform(source, bitmap, false, 0, source.GetFrames() - 1, -1.0, 1.0, YColor{60, 200, 40, 255},
                 YColor{20, 140, 240, 255}, 0);
  }
}
BENCHMARK(WaveformColumns)->Unit(benchmark::kMicrosecond);

void WaveformRenderer(benchmark::State& state) {
  YSampleBuffer source;
  TenSeconds(source);
  YBitmap bitmap(512, 256);
  YWaveformRenderer renderer;
  renderer.CoreCount = state.range(0) == 1 ? 1 : int32_t(std::thread::hardware_concurrency());
  renderer.Last = source.GetFrames() - 1;
  renderer.EvenColor = YColor{60, 200, 40, 255};
  renderer.OddColor = YColor{20, 140, 240, 255};
  for (auto _ : state) {
    bitmap.Fill(YColor{});
    renderer.Render(source, bitmap);
  }
  state.counters["jobs"] = renderer.GetJobsMade();
}
BENCHMARK(WaveformRenderer)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
