// Curve evaluators that need a power or a sine: the pow bend, the pow-bend pair
// and the sine. The SSE2 build calls the standard functions for every element;
// the AVX2 and AVX-512 builds take full vector blocks with the vector power and
// sine and only the last count mod 4 floats (count mod 2 doubles) with the
// standard functions. The pair evaluators call pow for every element in every
// build.
//
// Pow bend: u = (x + offset) scale, y = low + span (1 - max(0, 1 - u^e1)^e2).
// Its clamp takes a NaN 1 - u^e1 to 0 (y = low + span) in the standard-function
// paths, while the vector blocks keep the NaN: the vector power gives NaN for
// every u < 0, and that must not pass for the segment's end value.

#include <bit>

#include "kernels/CurveEvaluation.h"

namespace TARNWICK_KERNEL_NS {

using namespace curve;

namespace {

// -pi/2 as the float and double evaluators store it; the sine of each is exactly -1.
constexpr float kMinusHalfPiFloat = -1.5707964f;
constexpr double kMinusHalfPiDouble = -1.5707963267948966;
static_assert(std::bit_cast<uint32_t>(kMinusHalfPiFloat) == 0xBFC90FDBu);
static_assert(std::bit_cast<uint64_t>(kMinusHalfPiDouble) == 0xBFF921FB54442D18u);

TARNWICK_SIMD float Pow(float x, float p) { return powf(x, p); }
TARNWICK_SIMD double Pow(double x, double p) { return pow(x, p); }
TARNWICK_SIMD float Sin(float x) { return sinf(x); }
TARNWICK_SIMD double Sin(double x) { return sin(x); }

#if TARNWICK_KERNEL_BUILD >= 2
template <typename V>
TARNWICK_SIMD V Pow(V x, V p) {
  if constexpr (std::is_same_v<typename L<V>::Scalar, float>)
    return VecPowFloat(x, p);
  else
    return VecPowDouble(x, p);
}
template <typename V>
TARNWICK_SIMD V Sin(V x) {
  if constexpr (std::is_same_v<typename L<V>::Scalar, float>)
    return VecSinFloat(x);
  else
    return VecSinDouble(x);
}
#endif

// One pow-bend piece with its coefficients in S. keepNaN chooses the clamp of
// 1 - u^e1: the vector blocks' max with 0 keeps a NaN, the others make it 0.
template <typename S>
struct PowBendPiece {
  S Offset, Scale, Low, Span, E1, E2;

  explicit PowBendPiece(const CurvePowBendCoefficients& k)
      : Offset(S(k.Offset)), Scale(S(k.Scale)), Low(S(k.Low)), Span(S(k.Span)), E1(S(k.E1)), E2(S(k.E2)) {}

  template <typename T>
  TARNWICK_SIMD T operator()(T x, bool keepNaN = !kScalar<T>) const {
    const T u = (x + Splat<T>(Offset)) * Splat<T>(Scale);
    T t = Splat<T>(1.0) - Pow(u, Splat<T>(E1));
    if constexpr (kScalar<T>)
      t = keepNaN ? AtLeastZero(t) : (t > T(0) ? t : T(0));
    else
      t = AtLeastZero(t);
    return MulAdd(Splat<T>(1.0) - Pow(t, Splat<T>(E2)), Splat<T>(Span), Splat<T>(Low));
  }
};

template <typename T>
TARNWICK_SIMD void PowBendArray(const double* coefficients, T* out, const T* in, int32_t count) {
  const PowBendPiece<T> piece(CurveBlockAt<CurvePowBendCoefficients>(coefficients));
  EvaluateByBlocks(
      out, in, count, [&](auto x) TARNWICK_CURVE_INLINE { return piece(x); },
      [&](T x) TARNWICK_CURVE_INLINE { return piece(x); });
}

// Both pieces in double with pow; piece A below the split, piece B from it on
// (a NaN position takes piece B). The loops take 2, 4 or 8 elements a step by
// build; the AVX2 build's last count mod 4 elements keep a NaN through the clamp.
template <typename T>
TARNWICK_SIMD void PowBendPairArray(const double* coefficients, T* out, const T* in, int32_t count) {
  const auto& k = CurveBlockAt<CurvePowBendPairCoefficients>(coefficients);
  const PowBendPiece<double> pieceA(k.PieceA), pieceB(k.PieceB);
  const double split = k.Split;
  const int32_t keepNaNFrom = TARNWICK_KERNEL_BUILD == 2 ? (count > 0 ? count - count % 4 : 0) : INT32_MAX;
  for (int32_t i = 0; i < count; ++i) {
    const double x = double(in[i]);
    const PowBendPiece<double>& piece = x < split ? pieceA : pieceB;
    out[i] = T(piece(x, i >= keepNaNFrom));
  }
}

// mid + amplitude sin((x - start) rate - pi/2): the angle from a subtraction and a
// multiply-add, the value from a multiply-add (fused in AVX2 and AVX-512).
template <typename T>
TARNWICK_SIMD void SineArray(const double* coefficients, T* out, const T* in, int32_t count) {
  const auto& k = CurveBlockAt<CurveSineCoefficients>(coefficients);
  const T start = T(k.Start), mid = T(k.Mid), amplitude = T(k.Amplitude), rate = T(k.Rate);
  const T phase = std::is_same_v<T, float> ? T(kMinusHalfPiFloat) : T(kMinusHalfPiDouble);
  auto sine = [=](auto x) TARNWICK_CURVE_INLINE {
    using V = decltype(x);
    const V angle = MulAdd(x - Splat<V>(start), Splat<V>(rate), Splat<V>(phase));
    return MulAdd(Sin(angle), Splat<V>(amplitude), Splat<V>(mid));
  };
  EvaluateByBlocks(out, in, count, sine, [&](T x) TARNWICK_CURVE_INLINE { return sine(x); });
}

}  // namespace

void CurvePowBendArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  PowBendArray(coefficients, out, in, count);
}
void CurvePowBendArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  PowBendArray(coefficients, out, in, count);
}
void CurvePowBendPairArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  PowBendPairArray(coefficients, out, in, count);
}
void CurvePowBendPairArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  PowBendPairArray(coefficients, out, in, count);
}
void CurveSineArrayFloat(const double* coefficients, float* out, const float* in, int32_t count) {
  if (count <= 0) return;
  SineArray(coefficients, out, in, count);
}
void CurveSineArrayDouble(const double* coefficients, double* out, const double* in, int32_t count) {
  if (count <= 0) return;
  SineArray(coefficients, out, in, count);
}

// The ramps write their positions (x0 everywhere for a step below 1e-10), then
// evaluate them in place.
void CurvePowBendRampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  WritePositions(out, x0, step, count);
  PowBendArray(coefficients, out, out, count);
}
void CurvePowBendRampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  WritePositions(out, x0, step, count);
  PowBendArray(coefficients, out, out, count);
}
void CurveSineRampFloat(const double* coefficients, float* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  WritePositions(out, x0, step, count);
  SineArray(coefficients, out, out, count);
}
void CurveSineRampDouble(const double* coefficients, double* out, double x0, double step, int32_t count) {
  if (count <= 0) return;
  WritePositions(out, x0, step, count);
  SineArray(coefficients, out, out, count);
}

}  // namespace TARNWICK_KERNEL_NS
