// Curve evaluators of the polynomial segments: linear, quadratic, root-quadratic
// (a quadratic Bezier solved for its curve parameter), cubic, quartic and the
// quartic pair. The linear ramp runs in the value domain; the quadratic float
// forms compute in single precision; every other float form computes in double
// and rounds each value once.

#include "kernels/CurveEvaluation.h"

namespace TARNWICK_KERNEL_NS {

using namespace curve;

namespace {

// (a x + b) x + c, with the coefficients in S (float or double).
template <typename S>
TARNWICK_SIMD auto QuadraticOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveQuadraticCoefficients>(coefficients);
  const S a = S(k.A), b = S(k.B), c = S(k.C);
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    return MulAdd(MulAdd(Splat<T>(a), x, Splat<T>(b)), x, Splat<T>(c));
  };
}

// u = sqrt(max(0, p x + q)) r + u0, then (a u + b) u + c. Outside the segment
// p x + q falls below 0 and u stays u0.
TARNWICK_SIMD auto RootQuadraticOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveRootQuadraticCoefficients>(coefficients);
  const double a = k.A, b = k.B, c = k.C, u0 = k.U0, q = k.Q, p = k.P, r = k.R;
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    const T s = AtLeastZero(MulAdd(Splat<T>(p), x, Splat<T>(q)));
    const T u = MulAdd(Sqrt(s), Splat<T>(r), Splat<T>(u0));
    return MulAdd(MulAdd(Splat<T>(a), u, Splat<T>(b)), u, Splat<T>(c));
  };
}

TARNWICK_SIMD auto CubicOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveCubicCoefficients>(coefficients);
  const double a = k.A, b = k.B, c = k.C, d = k.D;
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    return MulAdd(MulAdd(MulAdd(Splat<T>(a), x, Splat<T>(b)), x, Splat<T>(c)), x, Splat<T>(d));
  };
}

// The quartic in its local coordinate t: (d t + e) + t^2 ((b t + c) + t^2 a).
template <typename T>
TARNWICK_SIMD T QuarticAt(T t, T a, T b, T c, T d, T e) {
  const T t2 = t * t;
  return MulAdd(t2, MulAdd(t2, a, MulAdd(b, t, c)), MulAdd(d, t, e));
}

// The quartic of one block at t (the offset already added).
TARNWICK_SIMD auto QuarticOfLocal(const CurveQuarticCoefficients& k) {
  return [k](auto t) TARNWICK_CURVE_INLINE {
    using T = decltype(t);
    return QuarticAt(t, Splat<T>(k.A), Splat<T>(k.B), Splat<T>(k.C), Splat<T>(k.D), Splat<T>(k.E));
  };
}

TARNWICK_SIMD auto QuarticOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveQuarticCoefficients>(coefficients);
  const auto local = QuarticOfLocal(k);
  return [=](auto x) TARNWICK_CURVE_INLINE { return local(x + Splat<decltype(x)>(k.Offset)); };
}

// Piece A below the split, piece B from it on (and for NaN), chosen per lane.
TARNWICK_SIMD auto QuarticPairOf(const double* coefficients) {
  const auto& k = CurveBlockAt<CurveQuarticPairCoefficients>(coefficients);
  const CurveQuarticCoefficients pa = k.PieceA, pb = k.PieceB;
  const double split = k.Split;
  return [=](auto x) TARNWICK_CURVE_INLINE {
    using T = decltype(x);
    auto field = [&](double fa, double fb)
                     TARNWICK_CURVE_INLINE { return IfLess(x, Splat<T>(split), Splat<T>(fa), Splat<T>(fb)); };
    const T t = x + field(pa.Offset, pb.Offset);
    return QuarticAt(t, field(pa.A, pb.A), field(pa.B, pb.B), field(pa.C, pb.C), field(pa.D, pb.D), field(pa.E, pb.E));
  };
}

}  // namespace

// ---- linear -----------------------------------------------------------------------

// The values y0 + i dy themselves form the ramp, in double, rounded once.
void CurveLinearRampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  const auto& k = CurveBlockAt<CurveLinearCoefficients>(coefficients);
  RampFloat(out, count, simd::MulAdd(k.Slope, x0, k.Intercept), k.Slope * step);
}

void CurveLinearRampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  const auto& k = CurveBlockAt<CurveLinearCoefficients>(coefficients);
  RampDouble(out, count, simd::MulAdd(k.Slope, x0, k.Intercept), k.Slope * step);
}

// The array forms forward to the affine-map kernels, whose own build applies: one
// body serves the AVX2 and AVX-512 levels.
#if TARNWICK_KERNEL_BUILD != 3
void CurveLinearArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  const auto& k = CurveBlockAt<CurveLinearCoefficients>(coefficients);
  gKernelTable.ScaleOffsetFloat(out, in, count, float(k.Slope), float(k.Intercept));
}

void CurveLinearArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  const auto& k = CurveBlockAt<CurveLinearCoefficients>(coefficients);
  gKernelTable.ScaleOffsetDouble(out, in, count, k.Slope, k.Intercept);
}
#endif

// ---- quadratic: single precision in the float forms ---------------------------------

void CurveQuadraticRampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  EvaluateInFloat(out, RampInput{x0, step}, count, QuadraticOf<float>(coefficients));
}
void CurveQuadraticArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  EvaluateInFloat(out, FloatInput{in}, count, QuadraticOf<float>(coefficients));
}
void CurveQuadraticRampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  EvaluateInDouble(out, RampInput{x0, step}, count, QuadraticOf<double>(coefficients));
}
void CurveQuadraticArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  EvaluateInDouble(out, DoubleInput{in}, count, QuadraticOf<double>(coefficients));
}

// ---- root-quadratic, cubic, quartic and quartic pair: double in every form ------------

#define TARNWICK_CURVE_IN_DOUBLE(Kind, Of)                                                                       \
  void Curve##Kind##RampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {   \
    if (count <= 0) return;                                                                                      \
    EvaluateInDouble(out, RampInput{x0, step}, count, Of(coefficients));                                         \
  }                                                                                                              \
  void Curve##Kind##ArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {         \
    if (count <= 0) return;                                                                                      \
    EvaluateInDouble(out, FloatInput{in}, count, Of(coefficients));                                              \
  }                                                                                                              \
  void Curve##Kind##RampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) { \
    if (count <= 0) return;                                                                                      \
    EvaluateInDouble(out, RampInput{x0, step}, count, Of(coefficients));                                         \
  }                                                                                                              \
  void Curve##Kind##ArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {      \
    if (count <= 0) return;                                                                                      \
    EvaluateInDouble(out, DoubleInput{in}, count, Of(coefficients));                                             \
  }

TARNWICK_CURVE_IN_DOUBLE(RootQuadratic, RootQuadraticOf)
TARNWICK_CURVE_IN_DOUBLE(Cubic, CubicOf)
#undef TARNWICK_CURVE_IN_DOUBLE

// The quartic ramp adds the offset to x0 once: t_i = (x0 + offset) + i step.
void CurveQuarticRampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  const auto& k = CurveBlockAt<CurveQuarticCoefficients>(coefficients);
  EvaluateInDouble(out, RampInput{x0 + k.Offset, step}, count, QuarticOfLocal(k));
}
void CurveQuarticRampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  const auto& k = CurveBlockAt<CurveQuarticCoefficients>(coefficients);
  EvaluateInDouble(out, RampInput{x0 + k.Offset, step}, count, QuarticOfLocal(k));
}
void CurveQuarticArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  EvaluateInDouble(out, FloatInput{in}, count, QuarticOf(coefficients));
}
void CurveQuarticArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  EvaluateInDouble(out, DoubleInput{in}, count, QuarticOf(coefficients));
}
void CurveQuarticPairArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  EvaluateInDouble(out, FloatInput{in}, count, QuarticPairOf(coefficients));
}
void CurveQuarticPairArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  EvaluateInDouble(out, DoubleInput{in}, count, QuarticPairOf(coefficients));
}

}  // namespace TARNWICK_KERNEL_NS
