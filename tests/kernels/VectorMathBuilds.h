#pragma once
// The vector approximations of each kernel build (VectorMath.h) run over whole
// arrays, for tests and benchmarks: builds/VectorMathBuilds.cpp is compiled once
// per build, into the namespaces sse2, avx2 and avx512.

#include <cstdint>

enum class VecFunction { Log, Exp, Pow, Sin, Cos, Tanh };

#define TARNWICK_VECMATH_ARRAYS                                                                                \
  /* Applies f to count elements in vectors of `width` lanes (floats: 4, 8, 16;                          \
     doubles: 2, 4, 8); a last part shorter than a vector is left alone. p is the                         \
     exponent array of Pow (unused otherwise). False when the build has no such                          \
     width or function. */     \
  bool VecFloatArray(VecFunction f, int32_t width, float* out, const float* x, const float* p, int32_t count); \
  bool VecDoubleArray(VecFunction f, int32_t width, double* out, const double* x, const double* p, int32_t count);

namespace sse2 {
TARNWICK_VECMATH_ARRAYS
}
namespace avx2 {
TARNWICK_VECMATH_ARRAYS
}
namespace avx512 {
TARNWICK_VECMATH_ARRAYS
}

#undef TARNWICK_VECMATH_ARRAYS
