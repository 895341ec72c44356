#include "params/YValueKernels.h"

#include <cmath>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace YValueKernels {

void FourthPower(double* values, int32_t count) { gKernelTable.FourthPowerDouble(values, values, count); }

void FourthPower(float* values, int32_t count) {
  if (count > 0) gKernelTable.FourthPowerFloat(values, values, count);
}

void Square(double* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

void Square(float* values, int32_t count) { YVector::SqrInPlace(values, count); }

void ScaleOffset(double* values, int32_t count, double scale, double offset) {
  gKernelTable.ScaleOffsetDouble(values, values, count, scale, offset);
}

void ScaleOffset(float* values, int32_t count, float scale, float offset) {
  if (count > 0) gKernelTable.ScaleOffsetFloat(values, values, count, scale, offset);
}

void Exp(double* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] = std::exp(values[i]);
}

void Exp(float* values, int32_t count) {
  // The vector exponential wants separate source and destination arrays.
  constexpr int32_t Chunk = 256;
  float scratch[Chunk];
  for (int32_t start = 0; start < count; start += Chunk) {
    const int32_t n = count - start < Chunk ? count - start : Chunk;
    YVector::Exp(values + start, scratch, n);
    YVector::Copy(scratch, values + start, n);
  }
}

}  // namespace YValueKernels
