// Throughput of the vector kernels, per build and against plain scalar loops, in
// samples per second; and the cost of a call through a kernel-table slot against
// a direct call of the same build.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/CurveCoefficients.h"
#include "kernels/KernelBuilds.h"
#include "kernels/KernelTable.h"
#include "VectorMathBuilds.h"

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
TARNWICK_SCALAR void ApplyTiltGainFloat(float* out, const float* in, int32_t n, double slope, double rate) {
  const auto g = float(slope * 0.16609640474436813);
  const double s = 1.0 / (40.0 * n);
  for (int32_t k = 0; k < n; ++k) {
    const auto r = float(k * rate * s);
    out[k] = expf(logf(r > 1.0f ? r : 1.0f) * g) * in[k];
  }
}
TARNWICK_SCALAR void ScaledSumOfSquaresFloat(float* dst, const float* const* sources, int32_t sourceCount, int32_t n,
                                             float scale) {
  for (int32_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    for (int32_t k = 0; k < sourceCount; ++k) sum += sources[k][i] * sources[k][i];
    dst[i] = sum * scale;
  }
}
TARNWICK_SCALAR void StereoWidthFloat(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                                      float width, bool) {
  const float g = 0.5f / std::sqrt(width * width * 0.5f + 0.5f), a = g * (1 - width), b = g * (1 + width);
  for (int32_t i = 0; i < n; ++i) {
    const float l = inL[i], r = inR[i];
    outL[i] = l * b + r * a;
    outR[i] = l * a + r * b;
  }
}
TARNWICK_SCALAR void StereoWidthRampFloat(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                                          double start, double step, bool) {
  for (int32_t i = 0; i < n; ++i) {
    const double w = start + i * step, c = 0.5 / std::sqrt(w * w * 0.5 + 0.5);
    const auto a = float((1 - w) * c), b = float((1 + w) * c);
    const float l = inL[i], r = inR[i];
    outL[i] = l * b + r * a;
    outR[i] = l * a + r * b;
  }
}
TARNWICK_SCALAR void ModMaxFloat(float* values, const float* m, int32_t n, float amount) {
  for (int32_t i = 0; i < n; ++i) {
    const float x = values[i], target = m[i] > x ? m[i] : x;
    values[i] = x + amount * (target - x);
  }
}
// Curve segment ramps as plain loops: the position x0 + i step, then the formula.
TARNWICK_SCALAR void CurvePowBendRampFloat(const double* block, float* out, double x0, double step, int32_t n) {
  const auto& k = CurveBlockAt<CurvePowBendCoefficients>(block);
  const auto offset = float(k.Offset), scale = float(k.Scale), low = float(k.Low), span = float(k.Span);
  const auto e1 = float(k.E1), e2 = float(k.E2);
  for (int32_t i = 0; i < n; ++i) {
    const float t = 1.0f - powf((float(x0 + i * step) + offset) * scale, e1);
    out[i] = (1.0f - powf(t > 0.0f ? t : 0.0f, e2)) * span + low;
  }
}
TARNWICK_SCALAR void CurveSineRampFloat(const double* block, float* out, double x0, double step, int32_t n) {
  const auto& k = CurveBlockAt<CurveSineCoefficients>(block);
  const auto start = float(k.Start), rate = float(k.Rate), mid = float(k.Mid), amplitude = float(k.Amplitude);
  for (int32_t i = 0; i < n; ++i) out[i] = sinf((float(x0 + i * step) - start) * rate - 1.5707964f) * amplitude + mid;
}
TARNWICK_SCALAR void CurveLinearRampFloat(const double* block, float* out, double x0, double step, int32_t n) {
  const auto& k = CurveBlockAt<CurveLinearCoefficients>(block);
  for (int32_t i = 0; i < n; ++i) out[i] = float(k.Slope * (x0 + i * step) + k.Intercept);
}
TARNWICK_SCALAR void CurveCubicRampFloat(const double* block, float* out, double x0, double step, int32_t n) {
  const auto& k = CurveBlockAt<CurveCubicCoefficients>(block);
  for (int32_t i = 0; i < n; ++i) {
    const double x = x0 + i * step;
    out[i] = float(((k.A * x + k.B) * x + k.C) * x + k.D);
  }
}
// The libm loop that the vector power replaces.
TARNWICK_SCALAR void PowLoop(float* out, const float* x, const float* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = powf(x[i], p[i]);
}
}  // namespace scalar

// The vector power of each build over whole vectors of its widest width (the
// sizes measured are multiples of 16), the rest by powf.
template <bool (*Array)(VecFunction, int32_t, float*, const float*, const float*, int32_t), int32_t Width>
void VecPowLoop(float* out, const float* x, const float* p, int32_t n) {
  Array(VecFunction::Pow, Width, out, x, p, n);
  for (int32_t i = n - n % Width; i < n; ++i) out[i] = powf(x[i], p[i]);
}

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
  auto f =
      Pick(implementation, &scalar::GainRampFloat, &sse2::GainRampFloat, &avx2::GainRampFloat, &avx512::GainRampFloat);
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

void BM_TiltGain(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::ApplyTiltGainFloat, &sse2::ApplyTiltGainFloat, &avx2::ApplyTiltGainFloat,
                &avx512::ApplyTiltGainFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.A.data(), n, 4.5, 48000.0);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
}

// x^p for x in (0, 1] and p in [0.5, 4).
void BM_VecPow(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  const auto size = static_cast<size_t>(n);
  std::vector<float> x(size), p(size), out(size);
  for (int32_t i = 0; i < n; ++i) {
    x[size_t(i)] = float(i % 251 + 1) / 251.0f;
    p[size_t(i)] = 0.5f + float(i % 7) * 0.5f;
  }
  auto f = Pick(implementation, &scalar::PowLoop, &VecPowLoop<&sse2::VecFloatArray, 4>,
                &VecPowLoop<&avx2::VecFloatArray, 8>, &VecPowLoop<&avx512::VecFloatArray, 16>);
  for (auto _ : state) {
    f(out.data(), x.data(), p.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, n);
  state.SetLabel(implementation == 0 ? "libm powf" : kImplementations[implementation]);
}

// range(2) is the number of sources.
void BM_ScaledSumOfSquares(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0)), sources = int32_t(state.range(2));
  Signals s(n);
  std::vector<const float*> pointers;
  for (int32_t k = 0; k < sources; ++k) pointers.push_back(s.A.data() + k * n);
  auto f = Pick(implementation, &scalar::ScaledSumOfSquaresFloat, &sse2::ScaledSumOfSquaresFloat,
                &avx2::ScaledSumOfSquaresFloat, &avx512::ScaledSumOfSquaresFloat);
  for (auto _ : state) {
    f(s.Out.data(), pointers.data(), sources, n, 1.0f / float(sources));
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
  state.SetLabel(std::string(kImplementations[implementation]) + " " + std::to_string(sources) + " sources");
}

void BM_StereoWidth(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::StereoWidthFloat, &sse2::StereoWidthFloat, &avx2::StereoWidthFloat,
                &avx512::StereoWidthFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.Out2.data(), s.A.data(), s.B.data(), n, 1.7f, true);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
}

void BM_StereoWidthRamp(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::StereoWidthRampFloat, &sse2::StereoWidthRampFloat,
                &avx2::StereoWidthRampFloat, &avx512::StereoWidthRampFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.Out2.data(), s.A.data(), s.B.data(), n, 0.5, 1.0 / n, true);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
}

void BM_ModMax(benchmark::State& state) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  Signals s(n);
  auto f = Pick(implementation, &scalar::ModMaxFloat, &sse2::ModMaxFloat, &avx2::ModMaxFloat, &avx512::ModMaxFloat);
  for (auto _ : state) {
    f(s.Out.data(), s.A.data(), n, 0.5f);
    benchmark::DoNotOptimize(s.Out.data());
  }
  Finish(state, n);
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

// The sizes of the vector math and the newer kernels: 16, 256, 1024, 4096.
void MathSizes(benchmark::internal::Benchmark* b) {
  for (int implementation = 0; implementation < 4; ++implementation)
    for (int64_t n : {16, 256, 1024, 4096}) b->Args({n, implementation});
}

void SourceSizes(benchmark::internal::Benchmark* b) {
  for (int64_t sources : {2, 8})
    for (int implementation = 0; implementation < 4; ++implementation)
      for (int64_t n : {16, 256, 1024, 4096}) b->Args({n, implementation, sources});
}

BENCHMARK(BM_TiltGain)->Apply(MathSizes);
BENCHMARK(BM_VecPow)->Apply(MathSizes);
BENCHMARK(BM_ScaledSumOfSquares)->Apply(SourceSizes);
BENCHMARK(BM_StereoWidth)->Apply(MathSizes);
BENCHMARK(BM_StereoWidthRamp)->Apply(MathSizes);
BENCHMARK(BM_ModMax)->Apply(MathSizes);

// A float ramp of one curve segment over [0, 1): the scalar loop against each build.
using CurveRamp = void (*)(const double*, float*, double, double, int32_t);
void CurveRampBenchmark(benchmark::State& state, const double* block, CurveRamp scalarLoop, CurveRamp sse2Build,
                        CurveRamp avx2Build, CurveRamp avx512Build) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  std::vector<float> out(static_cast<size_t>(n));
  auto f = Pick(implementation, scalarLoop, sse2Build, avx2Build, avx512Build);
  for (auto _ : state) {
    f(block, out.data(), 0.0, 1.0 / n, n);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, n);
}

const CurvePowBendCoefficients kBend{0.0, 1.0, -0.5, 1.5, 4.4816890703380645, 0.22313016014842982};
const CurveSineCoefficients kSine{1.0, 0.0, 0.25, 0.5, 0.0, 7.0 * 3.14159265358979323846};
const CurveLinearCoefficients kLine{1.0, -0.25, 1.5};
const CurveCubicCoefficients kCubic{-2.0, 3.0, 0.25, -0.5};

#define TARNWICK_CURVE_BENCHMARK(Kind, block)                                                                    \
  void BM_Curve##Kind##RampFloat(benchmark::State& state) {                                                      \
    CurveRampBenchmark(state, CurveBlock(block), &scalar::Curve##Kind##RampFloat, &sse2::Curve##Kind##RampFloat, \
                       &avx2::Curve##Kind##RampFloat, &avx512::Curve##Kind##RampFloat);                          \
  }                                                                                                              \
  BENCHMARK(BM_Curve##Kind##RampFloat)->Apply(MathSizes);
TARNWICK_CURVE_BENCHMARK(PowBend, kBend)
TARNWICK_CURVE_BENCHMARK(Sine, kSine)
TARNWICK_CURVE_BENCHMARK(Linear, kLine)
TARNWICK_CURVE_BENCHMARK(Cubic, kCubic)
#undef TARNWICK_CURVE_BENCHMARK

// ---- oscillator kernels ------------------------------------------------------------
//
// The accumulator renders and two power-law warps over a one-cycle sine table,
// each against a plain scalar loop of the same arithmetic.

namespace scalar {
constexpr double kPhasePerUnit = 1.0 / 4294967295.0;
uint32_t ToAccumulator(double v) { return uint32_t(uint64_t(int64_t((v - std::trunc(v)) * 4294967295.0))); }
template <bool Cubic>
TARNWICK_SCALAR double OscRender(const float* const* holder, float* out, double phase, double increment, int32_t n) {
  const float* t = *holder;
  uint32_t acc = ToAccumulator(phase);
  const uint32_t inc = ToAccumulator(increment);
  for (int32_t i = 0; i < n; ++i, acc += inc) {
    const uint32_t j = acc >> 19;
    const float f = float(acc & 0x7FFFF) * 0x1p-19f;
    const float b = t[j], c = t[(j + 1) & 8191];
    if constexpr (Cubic) {
      const float a = t[(j - 1) & 8191], d = t[(j + 2) & 8191];
      out[i] = b + f * (0.5f * (c - a) + f * ((2 * c + a) - 0.5f * (5 * b + d) + f * 0.5f * (3 * (b - c) - a + d)));
    } else {
      out[i] = b + f * (c - b);
    }
  }
  return acc * kPhasePerUnit;
}
float LinearRead(const float* t, float x) {
  const float p = x * 8192.0f;
  const int32_t n = int32_t(p);
  const float f = p - float(n);
  const float a = t[n & 8191], b = t[(n + 1) & 8191];
  return a + f * (b - a);
}
TARNWICK_SCALAR void OscBend(const float* const* holder, float* out, const float* phases, const float* params,
                             int32_t shift, int32_t n, bool) {
  for (int32_t i = 0; i < n; ++i) {
    const float x = phases[i], w = params[i >> shift];
    out[i] = 0.5f > w ? std::fmax(1.0f - powf(1.0f - x, exp2f(3.0f - 6.0f * w)), 0.0f)
                      : powf(x, exp2f(6.0f * w - 3.0f));
  }
  for (int32_t i = 0; i < n; ++i) out[i] = LinearRead(*holder, out[i]);
}
TARNWICK_SCALAR void OscSymmetricBend(const float* const* holder, float* out, const float* phases, const float* params,
                                      int32_t shift, int32_t n, bool) {
  for (int32_t i = 0; i < n; ++i) {
    const float x = phases[i], k = expf(8.0f * params[i >> shift] - 4.0f);
    out[i] = x <= 0.5f ? 0.5f * powf(x + x, k) : std::fmin(1.0f - 0.5f * powf(2.0f - 2.0f * x, k), 1.0f);
  }
  for (int32_t i = 0; i < n; ++i) out[i] = LinearRead(*holder, out[i]);
}
// The level power shape: sign(y) |y|^(20^(2p - 1)) of the plain read.
TARNWICK_SCALAR void OscPowerShape(const float* const* holder, float* out, const float* phases, const float* params,
                                   int32_t shift, int32_t n, bool) {
  for (int32_t i = 0; i < n; ++i) {
    const float y = LinearRead(*holder, phases[i]), c = exp2f(params[i >> shift] * 8.643856f - 4.321928f);
    out[i] = y < 0.0f ? -powf(-y, c) : powf(y, c);
  }
}
}  // namespace scalar

struct OscTable {
  std::vector<float> Storage = std::vector<float>(8195);
  float* Entries = Storage.data() + 1;
  OscTable() {
    for (int32_t i = -1; i <= 8193; ++i) Entries[i] = float(std::sin(6.283185307179586 * i / 8192));
  }
};

using OscRender = double (*)(const float* const*, float*, double, double, int32_t);
void OscRenderBenchmark(benchmark::State& state, OscRender scalarLoop, OscRender sse2Build, OscRender avx2Build,
                        OscRender avx512Build) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  const OscTable table;
  std::vector<float> out(static_cast<size_t>(n));
  auto f = Pick(implementation, scalarLoop, sse2Build, avx2Build, avx512Build);
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(&table.Entries, out.data(), 0.1, 3.7 / n, n));
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, n);
}
void BM_OscRenderLinear(benchmark::State& state) {
  OscRenderBenchmark(state, &scalar::OscRender<false>, &sse2::OscRenderLinear, &avx2::OscRenderLinear,
                     &avx512::OscRenderLinear);
}
void BM_OscRenderCubic(benchmark::State& state) {
  OscRenderBenchmark(state, &scalar::OscRender<true>, &sse2::OscRenderCubic, &avx2::OscRenderCubic,
                     &avx512::OscRenderCubic);
}
BENCHMARK(BM_OscRenderLinear)->Apply(MathSizes);
BENCHMARK(BM_OscRenderCubic)->Apply(MathSizes);

using OscElement = void (*)(const float* const*, float*, const float*, const float*, int32_t, int32_t, bool);
void OscElementBenchmark(benchmark::State& state, OscElement scalarLoop, OscElement sse2Build, OscElement avx2Build,
                         OscElement avx512Build) {
  const int implementation = int(state.range(1));
  if (!Runnable(state, implementation)) return;
  const int32_t n = int32_t(state.range(0));
  const OscTable table;
  std::vector<float> out(static_cast<size_t>(n)), phases(static_cast<size_t>(n)), params(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    phases[size_t(i)] = float(i) / float(n);
    params[size_t(i)] = float(i % 97) / 96.0f;
  }
  auto f = Pick(implementation, scalarLoop, sse2Build, avx2Build, avx512Build);
  for (auto _ : state) {
    f(&table.Entries, out.data(), phases.data(), params.data(), 0, n, false);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, n);
}
void BM_OscBend(benchmark::State& state) {
  OscElementBenchmark(state, &scalar::OscBend, &sse2::OscBend, &avx2::OscBend, &avx512::OscBend);
}
void BM_OscSymmetricBend(benchmark::State& state) {
  OscElementBenchmark(state, &scalar::OscSymmetricBend, &sse2::OscSymmetricBend, &avx2::OscSymmetricBend,
                      &avx512::OscSymmetricBend);
}
void BM_OscPowerShape(benchmark::State& state) {
  OscElementBenchmark(state, &scalar::OscPowerShape, &sse2::OscPowerShape, &avx2::OscPowerShape,
                      &avx512::OscPowerShape);
}
BENCHMARK(BM_OscBend)->Apply(MathSizes);
BENCHMARK(BM_OscSymmetricBend)->Apply(MathSizes);
BENCHMARK(BM_OscPowerShape)->Apply(MathSizes);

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
