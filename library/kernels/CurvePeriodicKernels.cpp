// Curve evaluators of the periodic segments: stairs, pulses, saw and triangles.
// Each position is evaluated on its own from u = (x - start) * rate, so any block
// of positions renders without state. The float forms round the coefficients and
// positions to float and compute in single precision.
//
// Stairs and pulses truncate u to a 32-bit integer by the processor's rule: NaN
// and |u| >= 2^31 give INT32_MIN, so such positions take the stair
// base - 2^31 * height and pulse level 0. Saw and triangles use floor, which
// continues the period to the left of start.

#include "kernels/CurveEvaluation.h"

namespace TARNWICK_KERNEL_NS {

using namespace curve;

namespace {

template <typename T>
TARNWICK_SIMD T Abs(T x) {
  if constexpr (kScalar<T>)
    return std::fabs(x);
  else
    return vecmath::detail::Abs(x);
}

// u = (x - start) * rate: a subtraction and a multiplication in every build.
template <typename T, typename S>
TARNWICK_SIMD T PeriodOf(T x, S start, S rate) {
  return (x - Splat<T>(start)) * Splat<T>(rate);
}

template <typename S>
TARNWICK_SIMD auto StairsOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveStairsCoefficients>(coefficients);
  const S start = S(k.Start), rate = S(k.Rate), base = S(k.Base), height = S(k.Height);
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    return MulAdd(Trunc(PeriodOf(x, start, rate)), Splat<T>(height), Splat<T>(base));
  };
}

template <typename S>
TARNWICK_SIMD auto PulsesOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurvePulsesCoefficients>(coefficients);
  const S start = S(k.Start), rate = S(k.Rate), level0 = S(k.Level0), level1 = S(k.Level1);
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    return IfEqual(Parity(PeriodOf(x, start, rate)), Splat<T>(1.0), Splat<T>(level1), Splat<T>(level0));
  };
}

// frac(u) = u - floor(u), exact in either precision.
template <typename T, typename S>
TARNWICK_SIMD T FractionOf(T x, S start, S rate) {
  const T u = PeriodOf(x, start, rate);
  return u - Floor(u);
}

template <typename S>
TARNWICK_SIMD auto SawOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveSawCoefficients>(coefficients);
  const S start = S(k.Start), rate = S(k.Rate), base = S(k.Base), height = S(k.Height);
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    return MulAdd(FractionOf(x, start, rate), Splat<T>(height), Splat<T>(base));
  };
}

// (1 - |2 frac(u) - 1|) height + base.
template <typename S>
TARNWICK_SIMD auto TrianglesOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveTrianglesCoefficients>(coefficients);
  const S start = S(k.Start), rate = S(k.Rate), base = S(k.Base), height = S(k.Height);
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    const T centred = MulAdd(Splat<T>(2.0), FractionOf(x, start, rate), Splat<T>(-1.0));
    return MulAdd(Splat<T>(1.0) - Abs(centred), Splat<T>(height), Splat<T>(base));
  };
}

}  // namespace

// Array forms of all four kinds, and the ramps of pulses, saw and triangles, which
// evaluate each position x0 + i step (formed in double) at once.
#define TARNWICK_CURVE_PERIODIC(Kind, Of)                                                                   \
  void Curve##Kind##ArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {    \
    if (count <= 0) return;                                                                                 \
    EvaluateInFloat(out, FloatInput{in}, count, Of<float>(coefficients));                                   \
  }                                                                                                         \
  void Curve##Kind##ArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) { \
    if (count <= 0) return;                                                                                 \
    EvaluateInDouble(out, DoubleInput{in}, count, Of<double>(coefficients));                                \
  }
#define TARNWICK_CURVE_PERIODIC_RAMP(Kind, Of)                                                                   \
  void Curve##Kind##RampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {   \
    if (count <= 0) return;                                                                                      \
    EvaluateInFloat(out, RampInput{x0, step}, count, Of<float>(coefficients));                                   \
  }                                                                                                              \
  void Curve##Kind##RampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) { \
    if (count <= 0) return;                                                                                      \
    EvaluateInDouble(out, RampInput{x0, step}, count, Of<double>(coefficients));                                 \
  }

TARNWICK_CURVE_PERIODIC(Stairs, StairsOf)
TARNWICK_CURVE_PERIODIC(Pulses, PulsesOf)
TARNWICK_CURVE_PERIODIC(Saw, SawOf)
TARNWICK_CURVE_PERIODIC(Triangles, TrianglesOf)
TARNWICK_CURVE_PERIODIC_RAMP(Pulses, PulsesOf)
TARNWICK_CURVE_PERIODIC_RAMP(Saw, SawOf)
TARNWICK_CURVE_PERIODIC_RAMP(Triangles, TrianglesOf)
#undef TARNWICK_CURVE_PERIODIC
#undef TARNWICK_CURVE_PERIODIC_RAMP

// The stairs ramp writes its positions first (x0 everywhere for a step below
// 1e-10), then evaluates them in place.
void CurveStairsRampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  WritePositions(out, x0, step, count);
  CurveStairsArrayFloat(coefficients, out, out, count);
}
void CurveStairsRampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  WritePositions(out, x0, step, count);
  CurveStairsArrayDouble(coefficients, out, out, count);
}

}  // namespace TARNWICK_KERNEL_NS
