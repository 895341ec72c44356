// Throughput of the vector kernels, per build and against plain scalar loops, in
// samples per second; and the cost of a call through a kernel-table slot against
// a direct call of the same build.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/YCpuLevel.h"
#include "dsp/kernels/KernelBuilds.h"
#include "dsp/kernels/KernelTable.h"

namespace {

// Plain loops of the same formulas, kept scalar so they show what the builds gain.
#define TARNWICK_SCALAR __attribute__((noinline, optimize("no-tree-vectorize")))

namespace scalar {
TARNWICK_SCALAR void ClampFloat(float* dst, const float* src, int32_t n, float lo, float hi) {
  for (int32_t i = 0; i < n; ++i) {
    const float v = src[i] < hi ? src[i] : hi;
    dst[i] = v > lo ? v : lo;
  }
}
TARNWICK_SCALAR double GainRampFloat(float* dst, const float* src, int32_t n, double start, double step) {
  double g = start;
  for (int32_t i = 0; i < n; ++i, g += step) dst[i] = float(g) * src[i];
  return g;
}
TARNWICK_SCALAR void CrossfadeRampFloat(float* dst, const float* a, const float* b, int32_t n, double startA,
                                        double stepA, double startB, double stepB) {
  double ga = startA, gb = startB;
  for (int32_t i = 0; i < n; ++i, ga += stepA, gb += stepB) dst[i] = float(ga) * a[i] + float(gb) * b[i];
}
TARNWICK_SCALAR void StereoPanFloat(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                                    float gain, float pan, bool, const float*) {
  const float ll = pan < 0 ? gain : gain * (1 - pan), rl = pan < 0 ? -gain * pan : 0.0f;
  const float lr = pan < 0 ? 0.0f : gain * pan, rr = pan < 0 ? gain * (1 + pan) : gain;
  for (int32_t i = 0; i < n; ++i) {
    const float a = inL[i], b = inR[i];
    outL[i] = ll * a + rl * b;
    outR[i] = lr * a + rr * b;
  }
}
TARNWICK_SCALAR void StridedGatherFloat(float* dst, const float* src, int32_t n, int32_t stride) {
  for (int32_t i = 0; i < n; ++i) dst[i] = src[int64_t(i) * stride];
}
}  // namespace scalar

// Implementation 0 is the scalar loop, 1 to 3 the SSE2, AVX2 and AVX-512 builds.
const char* const kImplementations[] = {"scalar", "sse2", "avx2", "avx512"};

bool Runnable(benchmark::State& state, int implementation) {
  const int needed = implementation == 3 ? 9 : implementation == 2 ? 8 : 0;
  if (GetCpuLevel() >= needed) return true;
  state.SkipWithError("this processor cannot run the build");
  return false;
}

template <typename F>
F Pick(int implementation, F scalarLoop, F sse2Build, F avx2Build, F avx512Build) {
  const F all[] = {scalarLoop, sse2Build, avx2Build, avx512Build};
  return all[implementation];
}

struct Signals {
  explicit Signals(int64_t n) : A(size_t(n) * 16 + 16), B(size_t(n) + 16), Out(size_t(n) + 16), Out2(size_t(n) + 16) {
    for (size_t i = 0; i < A.size(); ++i) A[i] = float(int(i % 97) - 48) * 0.03f;
    for (size_t i = 0; i < B.size(); ++i) B[i] = float(int(i % 89) - 44) * 0.02f;
  }
  std::vector<float> A, B, Out, Out2;
};

void Finish(benchmark::State& state, int64_t n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(kImplementations[state.range(1)]);
}

void BM_Clamp(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::ClampFloat, &sse2::ClampFloat, &avx2::ClampFloat, &avx512::ClampFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.A.data(), n, -0.5f, 0.5f);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
}

void BM_GainRamp(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::GainRampFloat, &sse2::GainRampFloat, &avx2::GainRampFloat,
                &avx512::GainRampFloat);
  for (auto _ : state) benchmark::DoNotOptimize(f(s.Out.data(), s.A.data(), n, 0.25, 1e-4));
  Finish(state, n);
}

void BM_Crossfade(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::CrossfadeRampFloat, &sse2::CrossfadeRampFloat, &avx2::CrossfadeRampFloat,
                &avx512::CrossfadeRampFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.A.data(), s.B.data(), n, 1.0, -1.0 / n, 0.0, 1.0 / n);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
}

void BM_Pan(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::StereoPanFloat, &sse2::StereoPanFloat, &avx2::StereoPanFloat,
                &avx512::StereoPanFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.Out2.data(), s.A.data(), s.B.data(), n, 0.9f, 0.3f, false, nullptr);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
}

// range(2) is the stride.
void BM_Gather(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0)), stride = int32_t(state.range(2));
  Signals s(n);
  auto f = Pick(implementation, &scalar::StridedGatherFloat, &sse2::StridedGatherFloat, &avx2::StridedGatherFloat,
                &avx512::StridedGatherFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.A.data(), n, stride);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
  state.SetLabel(std::string(kImplementations[implementation]) + " stride " + std::to_string(stride));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int implementation = 0; implementation < 4; ++implementation)
    for (int64_t n : {16, 64, 256, 1024, 4096}) b->Args({n, implementation});
}

void GatherSizes(benchmark::internal::Benchmark* b) {
  for (int64_t stride = 2; stride <= 16; ++stride)
    for (int implementation = 0; implementation < 4; ++implementation)
      for (int64_t n : {16, 64, 256, 1024, 4096}) b->Args({n, implementation, stride});
}

BENCHMARK(BM_Clamp)->Apply(Sizes);
BENCHMARK(BM_GainRamp)->Apply(Sizes);
BENCHMARK(BM_Crossfade)->Apply(Sizes);
BENCHMARK(BM_Pan)->Apply(Sizes);
BENCHMARK(BM_Gather)->Apply(GatherSizes);

// One short kernel call through its slot against a direct call of the build the
// slot resolved to: the difference is the indirect call's cost.
void BM_CallThroughSlot(benchmark::State& state) {
  float x[16] = {};
  gKernelTable.NegateFloat(x, 16);  // resolve before timing
  for (auto _ : state) {
    gKernelTable.NegateFloat(x, 16);
    benchmark::DoNotOptimize(x);
  }
}

void BM_DirectCall(benchmark::State& state) {
  float x[16] = {};
  const KernelBuild build = SelectKernelBuild(GetCpuLevel());
  auto f = build == KernelBuild::Avx512 ? &avx512::NegateFloat
           : build == KernelBuild::Avx2 ? &avx2::NegateFloat
                                        : &sse2::NegateFloat;
  benchmark::DoNotOptimize(f);
  for (auto _ : state) {
    f(x, 16);
    benchmark::DoNotOptimize(x);
  }
}

BENCHMARK(BM_CallThroughSlot);
BENCHMARK(BM_DirectCall);

}  // namespace

BENCHMARK_MAIN();
