// Crossovers of six bands at 48 kHz stereo: the share of one core that the
// analog LR4 crossover and the linear-phase crossover take (the "core_share"
// counter: processing time per second of audio), and the time of one FIR
// redesign after a position change at 48 and 192 kHz.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "dsp/YFFTConvolver.h"
#include "platform/YPlatformFloat.h"
#include "plugin/YAnalogCrossover.h"
#include "plugin/YLinearPhaseCrossover.h"

namespace {

constexpr int32_t kBands = 6;
constexpr int32_t kChannels = 2;
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
const double kPoints[kBands - 1] = {100.0, 300.0, 1000.0, 3000.0, 8000.0};
const double kMovedPoints[kBands - 1] = {110.0, 320.0, 1100.0, 3300.0, 8800.0};

std::vector<float> Noise(int32_t n) {
  std::mt19937 generator(5);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = distribution(generator);
  return x;
}

void SetCoreShare(benchmark::State& state) {
  const double audioSeconds = double(state.iterations()) * kBlock / kRate;
  state.counters["core_share"] =
      benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AnalogLR4SixBands(benchmark::State& state) {
  YFlushToZeroGuard flush;
  YAnalogCrossover crossover;
  crossover.Design(kBands, kPoints, kRate, 3);
  YAnalogCrossoverState states[kChannels];
  for (auto& s : states) s.Prepare(kBlock);
  const std::vector<float> in = Noise(kBlock);
  std::vector<float> out(static_cast<size_t>(kBlock));
  for (auto _ : state) {
    for (int32_t b = 0; b < kBands; ++b) {
      for (int32_t c = 0; c < kChannels; ++c) crossover.ProcessBand(states[c], b, in.data(), out.data(), kBlock);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetCoreShare(state);
}
BENCHMARK(AnalogLR4SixBands);

void LinearPhaseSixBands(benchmark::State& state) {
  YFlushToZeroGuard flush;
  YLinearPhaseCrossover crossover;
  crossover.DesignWindowedSinc(kBands, kPoints, kRate, 2048, false);
  YFFTConvolverStateArray states[kChannels];
  for (auto& s : states) s.SetCount(kBands, true);
  const std::vector<float> in = Noise(kBlock);
  std::vector<float> out(static_cast<size_t>(kBlock));
  for (auto _ : state) {
    for (int32_t b = 0; b < kBands; ++b) {
      for (int32_t c = 0; c < kChannels; ++c)
        crossover.Filter(b).ProcessChannel(*states[c][b], in.data(), out.data(), kBlock);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetCoreShare(state);
}
BENCHMARK(LinearPhaseSixBands);

// One redesign of a designed bank after the positions moved; argument: the
// processing rate, with the design sizes of that rate.
void WindowedSincRedesign(benchmark::State& state) {
  const double rate = double(state.range(0));
  const int32_t size = rate > 100000.0 ? 8192 : 2048;
  YLinearPhaseCrossover crossover;
  crossover.DesignWindowedSinc(kBands, kPoints, rate, size, false);
  bool moved = false;
  for (auto _ : state) {
    crossover.DesignWindowedSinc(kBands, moved ? kPoints : kMovedPoints, rate, size, false);
    moved = !moved;
  }
}
BENCHMARK(WindowedSincRedesign)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);

// "Analog LP" at 120 dB/oct: the largest designs (S = 8192 at 48 kHz, 32768
// at 192 kHz, transforms of up to 64K points).
void AnalogLinearPhaseRedesign(benchmark::State& state) {
  const double rate = double(state.range(0));
  const int32_t size = rate > 100000.0 ? 32768 : 8192;
  YAnalogCrossover analog;
  YLinearPhaseCrossover crossover;
  analog.Design(kBands, kPoints, rate, 7);
  crossover.DesignFromAnalog(kBands, analog, size);
  bool moved = false;
  for (auto _ : state) {
    analog.Design(kBands, moved ? kPoints : kMovedPoints, rate, 7);
    crossover.DesignFromAnalog(kBands, analog, size);
    moved = !moved;
  }
}
BENCHMARK(AnalogLinearPhaseRedesign)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
