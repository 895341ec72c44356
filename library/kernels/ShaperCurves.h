#pragma once
// The curves of the shape groups as the anti-aliased kernels see them: the input
// constant K that turns a sample x into the curve argument d, the curve f, its
// antiderivative A for |x| <= 1 and the straight continuation L(|d|) beyond,
// where f has reached its end value. Each A and L is written in the association
// of the baseline build; with Fused set, every product that feeds an addition
// is one fused multiply-add, as the wider builds compute it.
//
// Templates over the number type, so that the tests can differentiate the very
// same formulas in long double. Everything here has internal linkage: the kernel
// builds include it, and no copy compiled for a wide instruction set may be
// shared with another build.

#include <cmath>
#include <cstdint>

namespace {

template <bool Fused, typename T>
inline T CurveMulAdd(T a, T b, T c) {
  if constexpr (Fused)
    return std::fma(a, b, c);
  else
    return a * b + c;
}

template <int32_t Group>
struct ShaperCurve;

// Soft 1: the sine up to its peak at d = pi/2.
template <>
struct ShaperCurve<0> {
  static constexpr double K = 1.5707963267948966;
  static constexpr double End = 1.0;
  template <typename T>
  static T Argument(T x) {
    return x * T(K);
  }
  template <typename T>
  static T Curve(T d) {
    return std::sin(d);
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    return T(1) - std::cos(d);
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return ad + T(-0.5707963267948966);
  }
};

// Soft 2 (and Folder 1): d - 0.15 d|d| - 0.15 d^3 up to its peak at d = K.
template <>
struct ShaperCurve<1> {
  static constexpr double K = 1.1941918983186133;
  static constexpr double End = 0.7248232177119183;
  template <typename T>
  static T Argument(T x) {
    return x * T(K);
  }
  template <typename T>
  static T Curve(T d) {
    const T ad = std::fabs(d);
    return d - T(0.15) * d * ad - T(0.15) * d * d * d;
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    const T ad = std::fabs(d), dd = d * d;
    if constexpr (Fused)
      return std::fma(ad, T(-0.05), std::fma(dd, T(-0.0375), T(0.5))) * dd;
    else
      return ((dd * T(-0.0375) + T(0.5)) + ad * T(-0.05)) * dd;
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return CurveMulAdd<Fused>(ad, T(0.7248232177119183), T(-0.31394781631824953));
  }
};

// Soft 3: 2d - d|d|, reaching 1 at d = 1.
template <>
struct ShaperCurve<2> {
  static constexpr double K = 1.0;
  static constexpr double End = 1.0;
  template <typename T>
  static T Argument(T x) {
    return x;
  }
  template <typename T>
  static T Curve(T d) {
    return T(2) * d - d * std::fabs(d);
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    const T dd = d * d;
    return CurveMulAdd<Fused>(std::fabs(d) * T(-0.3333333333333333), dd, dd);
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return ad + T(-0.33333333333333326);
  }
};

// Soft 4: d / (1 + d^2), reaching 1/2 at d = 1.
template <>
struct ShaperCurve<3> {
  static constexpr double K = 1.0;
  static constexpr double End = 0.5;
  template <typename T>
  static T Argument(T x) {
    return x;
  }
  template <typename T>
  static T Curve(T d) {
    return d / (T(1) + d * d);
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    return std::log(CurveMulAdd<Fused>(d, d, T(1))) * T(0.5);
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return CurveMulAdd<Fused>(ad, T(0.5), T(-0.15342640972002736));
  }
};

// Clip 1: tanh up to d = pi.
template <>
struct ShaperCurve<4> {
  static constexpr double K = 3.141592653589793;
  static constexpr double End = 0.99627207622075;
  template <typename T>
  static T Argument(T x) {
    return x * T(K);
  }
  template <typename T>
  static T Curve(T d) {
    return std::tanh(d);
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    return std::log(std::cosh(std::fabs(d)));
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return CurveMulAdd<Fused>(ad, T(0.99627207622075), T(-0.6795698613736127));
  }
};

// Clip 2: d/9 + 8d / (3d^2 + 9), reaching 1 at d = 3.
template <>
struct ShaperCurve<5> {
  static constexpr double K = 3.0;
  static constexpr double End = 1.0;
  template <typename T>
  static T Argument(T x) {
    return x * T(K);
  }
  template <typename T>
  static T Curve(T d) {
    return d / T(9) + T(8) * d / (T(3) * d * d + T(9));
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    const T dd = d * d;
    if constexpr (Fused)
      return std::fma(std::log(std::fma(dd, T(9), T(27))), T(1.3333333333333333),
                      std::fma(dd, T(0.05555555555555555), T(-4.394449155)));
    else
      return (dd * T(0.05555555555555555) + T(-4.394449155)) + std::log(dd * T(9) + T(27)) * T(1.3333333333333333);
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return ad + T(-0.651607518834374);
  }
};

// Clip 3 (and Folder 2): atan up to d = 2 pi.
template <>
struct ShaperCurve<6> {
  static constexpr double K = 6.283185307179586;
  static constexpr double End = 1.4129651365067377;
  template <typename T>
  static T Argument(T x) {
    return x * T(K);
  }
  template <typename T>
  static T Curve(T d) {
    return std::atan(d);
  }
  template <bool Fused, typename T>
  static T Antiderivative(T d) {
    const T ad = std::fabs(d);
    if constexpr (Fused)
      return std::fma(ad, std::atan(ad), std::log(std::fma(d, d, T(1))) * T(-0.5));
    else
      return std::atan(ad) * ad + std::log(d * d + T(1)) * T(-0.5);
  }
  template <bool Fused, typename T>
  static T Continuation(T ad) {
    return CurveMulAdd<Fused>(ad, T(1.4129651365067377), T(-1.8503844667068492));
  }
};

// The curve over the whole line: f(d) up to |d| = K, its end value (with d's
// sign) beyond, where the anti-aliased kernels continue it straight.
template <int32_t Group, typename T>
inline T ShaperCurveValue(T d) {
  using C = ShaperCurve<Group>;
  if (std::fabs(d) > T(C::K)) return d < T(0) ? T(-C::End) : T(C::End);
  return C::Curve(d);
}

}  // namespace
