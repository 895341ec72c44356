#pragma once
// Warps and windows that several oscillator kernel families share, each one
// formula over float (single elements) or a float vector (full blocks); see
// OscillatorFrame.h for the block structure. Include it from a kernel source only.
//
// - SyncWarp: x (1 + 15w), the table played 1 + 15w times per cycle.
// - ChirpWarp: x + 15 w x^2, the playback rate rising from 1 to 1 + 30w.
// - Hann(x) = 0.5 - 0.5 cos(2 pi x); Tukey(x) (taper fraction one half) =
//   0.5 - 0.5 cos(4 pi x) below 0.25 and above 0.75, 1 from 0.25 to 0.75. Full
//   blocks take the single-precision cosine of the float 2 pi or 4 pi; single
//   elements the double-precision cosine, rounded to float.
// - PowerOfEight(d) = 8^d = 2^(3d), the exponent of the bend warps.

#include "kernels/OscillatorFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace osc {

constexpr float kTwoPi = 6.2831855f;   // 0x40C90FDB
constexpr float kFourPi = 12.566371f;  // 0x41490FDB
constexpr double kTwoPiDouble = 6.283185307179586;
constexpr double kFourPiDouble = 12.566370614359172;
constexpr float kLn8 = 2.0794415f;  // 3 ln 2
// The skew and bend pivot c = 0.98w + 0.01, and 1 - 0.01 for the far side.
constexpr float k098 = 0.98f;  // 0x3F7AE148
constexpr float k001 = 0.01f;  // 0x3C23D70A
constexpr float k099 = 0.99f;  // 0x3F7D70A4

// x (1 + 15w): (w 15 + 1) x in the SSE2 build, x + x (15w) with one fused
// multiply-add in the others.
template <typename T>
TARNWICK_SIMD T SyncWarp(T x, T w) {
  if constexpr (simd::kFused)
    return MulAdd(x, w * Splat<T>(15.0f), x);
  else
    return (w * Splat<T>(15.0f) + Splat<T>(1.0f)) * x;
}

// x + 15 w x^2: the SSE2 build ((x x) 15) w + x in blocks and (x x)(w 15) + x for
// single elements; the others x + ((x 15) w) x with one fused multiply-add.
template <typename T>
TARNWICK_SIMD T ChirpWarp(T x, T w) {
  if constexpr (simd::kFused)
    return MulAdd((x * Splat<T>(15.0f)) * w, x, x);
  else if constexpr (kScalar<T>)
    return (x * x) * (w * 15.0f) + x;
  else
    return ((x * x) * Splat<T>(15.0f)) * w + x;
}

// 0.5 - 0.5 c in the working precision (fused where the build fuses).
template <typename T>
TARNWICK_SIMD T RaisedCosine(T c) {
  return MulAdd(Splat<T>(-0.5f), c, Splat<T>(0.5f));
}
TARNWICK_SIMD double RaisedCosine(double c) { return simd::MulAdd(-0.5, c, 0.5); }

template <typename T>
TARNWICK_SIMD T Hann(T x) {
  if constexpr (kScalar<T>)
    return float(RaisedCosine(std::cos(double(x) * kTwoPiDouble)));
  else
    return RaisedCosine(Cos(x * Splat<T>(kTwoPi)));
}

template <typename T>
TARNWICK_SIMD T Tukey(T x) {
  if constexpr (kScalar<T>) {
    double l;
    if (x < 0.25f)
      l = double(x) * kFourPiDouble;
    else if (x > 0.75f)
      l = simd::MulAdd(double(x), kFourPiDouble, -kTwoPiDouble);
    else
      return 1.0f;
    return float(RaisedCosine(std::cos(l)));
  } else {
    // Half a cycle off the argument; the taper where |x - 0.5| > 0.25.
    const T half = Splat<T>(0.5f);
    const T g = IfLess(x, half, x, x - half) * Splat<T>(kFourPi);
    const T taper = RaisedCosine(Cos(g));
    return IfLess(Splat<T>(0.25f), Abs(x - half), taper, Splat<T>(1.0f));
  }
}

// 8^d: exp2f(3d) for single elements and in the SSE2 build's blocks, the vector
// exponential of d ln 8 in the other builds' blocks.
template <typename T>
TARNWICK_SIMD T PowerOfEight(T d) {
#if TARNWICK_KERNEL_BUILD == 1
  return Exp2(d * Splat<T>(3.0f));
#else
  if constexpr (kScalar<T>)
    return exp2f(d * 3.0f);
  else
    return VecExpFloat(d * Splat<T>(kLn8));
#endif
}

}  // namespace osc
}  // namespace TARNWICK_KERNEL_NS
