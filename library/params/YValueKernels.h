#pragma once
// The array steps of the value curves: whole arrays of normalised positions
// turned into numbers in place, without allocation. The fourth power and the
// affine map go through the kernel table; the other steps use the vector layer
// (float) or plain loops (double).

#include <cstdint>

namespace YValueKernels {

// Every element raised to the fourth power.
void FourthPower(double* values, int32_t count);
void FourthPower(float* values, int32_t count);
// Every element squared.
void Square(double* values, int32_t count);
void Square(float* values, int32_t count);
// Every element x becomes x * scale + offset.
void ScaleOffset(double* values, int32_t count, double scale, double offset);
void ScaleOffset(float* values, int32_t count, float scale, float offset);
// Every element x becomes e^x.
void Exp(double* values, int32_t count);
void Exp(float* values, int32_t count);

}  // namespace YValueKernels
