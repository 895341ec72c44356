// Analysis helpers on the display line: the log-frequency mapper on a
// magnitude spectrum of an FFT of 4096 and 8192 points onto 1024 columns, one
// smoothing kernel on either side of the FFT threshold, and a five-kernel
// smoothing bank. Times are per call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/YLogFrequencyMapper.h"
#include "dsp/YSmoothingKernel.h"
#include "dsp/YSmoothingKernelBank.h"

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

}  // namespace

BENCHMARK_MAIN();
