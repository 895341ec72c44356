// Throughput of the waveshaper kernels: the plain direct kernel (no threshold,
// no folding) of every shape group in each build against a scalar loop of the
// same curve at n = 1024; the direct Soft 3 kernel also at n = 64 and with the
// even term; and the anti-aliased Soft 3 kernel per sample ("ns_per_sample",
// shown with the unit "s"). Each also reports the percentage of one core that a
// 48 kHz stereo stream takes at oversampling 1, 2, 4 and 8 ("core_percent_os<k>",
// also shown with "s").

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelBuilds.h"
#include "kernels/ShaperCurves.h"
#include "kernels/ShaperKernel.h"
#include "ShaperTestParams.h"

namespace {

// The plain direct kernel of one group as a scalar loop, kept scalar to show
// what the builds gain: the group's curve in float (the library's sinf, tanhf,
// atanf where it has one), the ceiling from 1 on, the even term and the blend.
template <int32_t Group>
__attribute__((noinline, optimize("no-tree-vectorize"))) void ScalarDirect(const ShaperKernelParams* params,
                                                                           ShaperChannelState*, const float* in,
                                                                           float* out, int32_t n) {
  const ShaperKernelParams p = *params;
  const float k = p.gain * p.curveOutputScale;
  for (int32_t i = 0; i < n; ++i) {
    const float x = in[i], a = std::fabs(x);
    const float m = a >= 1.0f ? p.ceiling : k * ShaperCurve<Group>::Curve(a * p.curveInputScale);
    const float s = x < 0.0f ? -m : m;
    const float g = std::fmin(std::fabs(s), std::fabs(s - x));
    out[i] = x * (1.0f - p.mix) + (s + p.asymmetry * g * g) * p.mix;
  }
}

constexpr ShaperKernel kScalar[kShaperGroupCount] = {&ScalarDirect<0>, &ScalarDirect<1>, &ScalarDirect<2>,
                                                     &ScalarDirect<3>, &ScalarDirect<4>, &ScalarDirect<5>,
                                                     &ScalarDirect<6>};
const char* const kGroupNames[kShaperGroupCount] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4",
                                                    "Clip 1", "Clip 2", "Clip 3"};

// A group's block without threshold, as the waveshaper makes it.
ShaperKernelParams GroupParams(int32_t group, float asymmetry = 0.0f) {
  switch (group) {
    case kShaperSoft1:
      return kerneltest::Soft1Params(0, 1.0f, asymmetry);
    case kShaperSoft2:
      return kerneltest::Soft2Params(0, 1.0f, asymmetry);
    case kShaperSoft3:
      return kerneltest::Soft3Params(0, 1.0f, asymmetry);
    case kShaperSoft4:
      return kerneltest::Soft4Params(0, 1.0f, asymmetry);
    case kShaperClip1:
      return kerneltest::Clip1Params(0, 1.0f, asymmetry);
    case kShaperClip2:
      return kerneltest::Clip2Params(0, 1.0f, asymmetry);
    default:
      return kerneltest::Clip3Params(0, 1.0f, asymmetry);
  }
}

// Implementation 0 is the scalar loop, 1 to 3 the SSE2, AVX2 and AVX-512 builds.
const char* const kImplementations[] = {"scalar", "sse2", "avx2", "avx512"};

ShaperKernel Pick(int implementation, bool antialiased, int32_t group) {
  switch (implementation) {
    case 1:
      return sse2::ShaperKernelFactory(antialiased, 0, 0, group);
    case 2:
      return avx2::ShaperKernelFactory(antialiased, 0, 0, group);
    case 3:
      return avx512::ShaperKernelFactory(antialiased, 0, 0, group);
    default:
      return antialiased ? nullptr : kScalar[group];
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

// Arguments: group, implementation; n = 1024.
void BM_Direct(benchmark::State& state) {
  const int32_t group = int32_t(state.range(0));
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  Measure(state, Pick(implementation, false, group), GroupParams(group), 1024);
  state.SetLabel(std::string(kGroupNames[group]) + ", " + kImplementations[implementation]);
}

// Arguments: n, implementation, asymmetry on.
void BM_Soft3Direct(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  Measure(state, Pick(implementation, false, kShaperSoft3), GroupParams(kShaperSoft3, state.range(2) ? 0.25f : 0.0f),
          state.range(0));
  state.SetLabel(std::string(kImplementations[implementation]) + (state.range(2) ? ", asymmetry" : ""));
}

// Arguments: n, implementation (1 to 3).
void BM_Soft3Antialiased(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int64_t n = state.range(0);
  Measure(state, Pick(implementation, true, kShaperSoft3), kerneltest::AntialiasedParams(1.0f, 1.0f, 0.25f), n);
  state.counters["ns_per_sample"] = benchmark::Counter(double(state.iterations() * n) * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(kImplementations[implementation]);
}

void GroupsAndBuilds(benchmark::internal::Benchmark* b) {
  for (int64_t group = 0; group < kShaperGroupCount; ++group)
    for (int64_t implementation = 0; implementation < 4; ++implementation) b->Args({group, implementation});
}
void DirectSizes(benchmark::internal::Benchmark* b) {
  for (int64_t asymmetry : {0, 1})
    for (int64_t implementation = 0; implementation < 4; ++implementation)
      for (int64_t n : {64, 1024}) b->Args({n, implementation, asymmetry});
}
void AntialiasedSizes(benchmark::internal::Benchmark* b) {
  for (int64_t implementation = 1; implementation < 4; ++implementation) b->Args({1024, implementation});
}
BENCHMARK(BM_Direct)->Apply(GroupsAndBuilds);
BENCHMARK(BM_Soft3Direct)->Apply(DirectSizes);
BENCHMARK(BM_Soft3Antialiased)->Apply(AntialiasedSizes);

}  // namespace

BENCHMARK_MAIN();
