// Throughput of the waveshaper kernels: the direct Soft 3 kernel of each build
// against a plain scalar loop, with and without the even term, and the
// anti-aliased Soft 3 kernel per sample ("ns_per_sample", shown with the unit
// "s"). Each also reports the percentage of one core that a 48 kHz stereo stream
// takes at oversampling 1, 2, 4 and 8 ("core_percent_os<k>", also shown with "s").

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YCpuLevel.h"
#include "dsp/kernels/KernelBuilds.h"
#include "dsp/kernels/ShaperKernel.h"
#include "ShaperTestParams.h"

namespace {

using kerneltest::Soft3Params;

// The plain Soft 3 curve and blend, kept scalar to show what the builds gain.
__attribute__((noinline, optimize("no-tree-vectorize"))) void ScalarSoft3(const ShaperKernelParams* params,
                                                                           ShaperChannelState*, const float* in,
                                                                           float* out, int32_t n) {
  const ShaperKernelParams p = *params;
  const float k = p.gain * p.curveOutputScale;
  for (int32_t i = 0; i < n; ++i) {
    const float x = in[i], a = std::fabs(x);
    const float d = a * p.curveInputScale - 1.0f;
    const float m = a >= 1.0f ? p.ceiling : (1.0f - d * d) * k;
    const float s = x < 0.0f ? -m : m;
    const float g = std::fmin(std::fabs(s), std::fabs(s - x));
    out[i] = x * (1.0f - p.mix) + (s + p.asymmetry * g * g) * p.mix;
  }
}

// Implementation 0 is the scalar loop, 1 to 3 the SSE2, AVX2 and AVX-512 builds.
const char* const kImplementations[] = {"scalar", "sse2", "avx2", "avx512"};

ShaperKernel Pick(int implementation, bool antialiased) {
  switch (implementation) {
    case 1: return sse2::ShaperKernelFactory(antialiased, 0, 0, kShaperSoft3);
    case 2: return avx2::ShaperKernelFactory(antialiased, 0, 0, kShaperSoft3);
    case 3: return avx512::ShaperKernelFactory(antialiased, 0, 0, kShaperSoft3);
    default: return antialiased ? nullptr : &ScalarSoft3;
  }
}

bool Runnable(benchmark::State& state, int implementation) {
  const int needed = implementation == 3 ? 9 : implementation == 2 ? 8 : 0;
  if (GetCpuLevel() >= needed) return true;
  state.SkipWithError("this processor cannot run the build");
  return false;
}

// Seconds per sample times 96000 samples per second (48 kHz, two channels) times
// the oversampling factor, in percent: the share of one core the stream needs.
void ReportShare(benchmark::State& state, int64_t n) {
  state.SetItemsProcessed(state.iterations() * n);
  for (int factor : {1, 2, 4, 8})
    state.counters["core_percent_os" + std::to_string(factor)] =
        benchmark::Counter(double(state.iterations() * n) / (96000.0 * factor * 100.0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> Signal(int64_t n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (size_t i = 0; i < v.size(); ++i) v[i] = 1.2f * std::sin(0.05f * float(i)) + 0.1f * float(int(i % 7) - 3);
  return v;
}

// Runs `kernel` over n samples per iteration and reports its share of a core.
void Measure(benchmark::State& state, ShaperKernel kernel, const ShaperKernelParams& p, int64_t n) {
  const std::vector<float> in = Signal(n);
  std::vector<float> out(static_cast<size_t>(n));
  ShaperChannelState channel{};
  for (auto _ : state) {
    kernel(&p, &channel, in.data(), out.data(), int32_t(n));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportShare(state, n);
}

// Arguments: n, implementation, asymmetry on.
void BM_Soft3Direct(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  Measure(state, Pick(implementation, false), Soft3Params(0, 1.0f, state.range(2) ? 0.25f : 0.0f), state.range(0));
  state.SetLabel(std::string(kImplementations[implementation]) + (state.range(2) ? ", asymmetry" : ""));
}

// Arguments: n, implementation (1 to 3).
void BM_Soft3Antialiased(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int64_t n = state.range(0);
  Measure(state, Pick(implementation, true), kerneltest::AntialiasedParams(1.0f, 1.0f, 0.25f), n);
  state.counters["ns_per_sample"] =
      benchmark::Counter(double(state.iterations() * n) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(kImplementations[implementation]);
}

void DirectSizes(benchmark::internal::Benchmark* b) {
  for (int64_t asymmetry : {0, 1})
    for (int64_t implementation = 0; implementation < 4; ++implementation)
      for (int64_t n : {64, 1024}) b->Args({n, implementation, asymmetry});
}
void AntialiasedSizes(benchmark::internal::Benchmark* b) {
  for (int64_t implementation = 1; implementation < 4; ++implementation) b->Args({1024, implementation});
}
BENCHMARK(BM_Soft3Direct)->Apply(DirectSizes);
BENCHMARK(BM_Soft3Antialiased)->Apply(AntialiasedSizes);

}  // namespace

BENCHMARK_MAIN();
