// The FFT convolver against direct convolution, 513 taps (the oversampler's and
// the linear-phase crossovers' size class), one channel, for several host
// block lengths. Counters give samples per second.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/YFFTConvolver.h"
#include "platform/YPlatformFloat.h"

namespace {

constexpr int32_t kTaps = 513;

std::vector<float> Noise(int64_t n, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = distribution(generator);
  return x;
}

// Direct-form FIR: a history of the last L - 1 inputs in front of the block,
// one dot product per output sample.
class DirectFilter {
 public:
  explicit DirectFilter(const std::vector<float>& taps) : Reversed(taps.rbegin(), taps.rend()) {}

  void Process(const float* in, float* out, int32_t count) {
    const auto taps = int32_t(Reversed.size());
    Line.resize(size_t(taps - 1 + count));
    std::copy(in, in + count, Line.begin() + (taps - 1));
    const float* h = Reversed.data();
    for (int32_t i = 0; i < count; ++i) {
      const float* x = Line.data() + i;
      float sum = 0.0f;
      for (int32_t k = 0; k < taps; ++k) sum += h[k] * x[k];
      out[i] = sum;
    }
    std::copy(Line.end() - (taps - 1), Line.end(), Line.begin());
  }

 private:
  std::vector<float> Reversed;
  std::vector<float> Line = std::vector<float>(size_t(kTaps - 1), 0.0f);
};

void DirectConvolution(benchmark::State& state) {
  YFlushToZeroGuard flush;
  const int64_t block = state.range(0);
  DirectFilter filter(Noise(kTaps, 1));
  const std::vector<float> in = Noise(block, 2);
  std::vector<float> out(static_cast<size_t>(block));
  for (auto _ : state) {
    filter.Process(in.data(), out.data(), int32_t(block));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["samples/s"] = benchmark::Counter(double(block), benchmark::Counter::kIsIterationInvariantRate);
}

void FFTConvolver(benchmark::State& state) {
  YFlushToZeroGuard flush;
  const int64_t block = state.range(0);
  YFFTConvolver convolver;
  const std::vector<float> taps = Noise(kTaps, 1);
  convolver.SetTapCount(kTaps);
  std::copy(taps.begin(), taps.end(), convolver.GetTaps());
  convolver.UpdateSpectrum();
  YFFTConvolverState channel;
  const std::vector<float> in = Noise(block, 2);
  std::vector<float> out(static_cast<size_t>(block));
  for (auto _ : state) {
    convolver.ProcessChannel(channel, in.data(), out.data(), int32_t(block));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["samples/s"] = benchmark::Counter(double(block), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(DirectConvolution)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);
BENCHMARK(FFTConvolver)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
