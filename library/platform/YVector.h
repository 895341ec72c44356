#pragma once
// YVector: the framework's vector layer over float and double arrays, standing in
// for a vendor signal-processing library. Plain loops the compiler vectorises for
// the x86-64 baseline. Every operation writes nothing when its length is zero or
// less (reductions then return 0). Argument order is source(s), destination,
// length; "InPlace" forms read and write their last array. Sources and
// destination are either the same array (where an in-place form exists) or do
// not overlap. The results do not depend on alignment.

#include <cstdint>

namespace YVector {

// ---- fills and copies ----
void Copy(const float* src, float* dst, int32_t length);
void Copy(const double* src, double* dst, int32_t length);
void Set(float value, float* dst, int32_t length);
void Set(double value, double* dst, int32_t length);
void Zero(float* dst, int32_t length);
void Zero(double* dst, int32_t length);
// Widening and narrowing copies (narrowing rounds to nearest).
void Convert(const float* src, double* dst, int32_t length);
void Convert(const double* src, float* dst, int32_t length);

// ---- element-wise arithmetic ----
void Add(const float* a, const float* b, float* dst, int32_t length);         // dst = a + b
void AddInPlace(const float* src, float* srcDst, int32_t length);             // srcDst += src
void SubInPlace(const float* src, float* srcDst, int32_t length);             // srcDst -= src
void Mul(const float* a, const float* b, float* dst, int32_t length);         // dst = a * b
void MulInPlace(const float* src, float* srcDst, int32_t length);             // srcDst *= src
void AddConstantInPlace(float value, float* srcDst, int32_t length);          // srcDst += value
void MulConstant(const float* src, float value, float* dst, int32_t length);  // dst = src * value
void MulConstantInPlace(float value, float* srcDst, int32_t length);          // srcDst *= value
void Sqr(const float* src, float* dst, int32_t length);                       // dst = src * src
void SqrInPlace(float* srcDst, int32_t length);
// srcDst += a * b, the product rounded before the sum.
void AddProduct(const float* a, const float* b, float* srcDst, int32_t length);
void Abs(const float* src, float* dst, int32_t length);
void AbsInPlace(float* srcDst, int32_t length);
// Elements below level become level (a NaN stays).
void ThresholdLessThanInPlace(float* srcDst, int32_t length, float level);
// Elements above level become level (a NaN stays).
// NaN and infinities become 0, every other value is bounded by +-limit.
void FiniteClampInPlace(float* srcDst, int32_t length, float limit);
void ThresholdGreaterThanInPlace(float* srcDst, int32_t length, float level);

// ---- element-wise functions (the standard library's, per element) ----
void Exp(const float* src, float* dst, int32_t length);
void Ln(const float* src, float* dst, int32_t length);  // natural logarithm
void Sin(const float* src, float* dst, int32_t length);
void Cos(const float* src, float* dst, int32_t length);
void Sqrt(const float* src, float* dst, int32_t length);
// dst[k] = |re + i im| of the k-th interleaved (re, im) pair.
void Magnitude(const float* pairs, float* dst, int32_t count);

// ---- reductions ----
// Sum accumulated in double and rounded once (the accurate mode).
float Sum(const float* src, int32_t length);
// Largest and smallest element (NaN elements are skipped), largest magnitude.
float Max(const float* src, int32_t length);
float Min(const float* src, int32_t length);
float MaxAbs(const float* src, int32_t length);
// Smallest and largest element in one pass, as Min and Max give them.
void MinMax(const float* src, int32_t length, float& min, float& max);

// ---- four-channel 8-bit rectangles (32-bit pixels) ----
// Row steps are in bytes; width and height count pixels. A width or height of
// zero or less writes nothing.
// Copies width x height pixels; overlapping rectangles (of one image, with the
// same row step) are copied as through a temporary.
void CopyRectC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t width, int32_t height);
// Sets every pixel of the rectangle to the four bytes of value.
void SetRectC4(const uint8_t value[4], uint8_t* dst, int32_t dstStep, int32_t width, int32_t height);

}  // namespace YVector
