// Reading a sampled signal at evenly spaced fractional positions: the ramp of
// 32.32 fixed-point positions that stops before a limit, and the 4-point
// Catmull-Rom reader built on it. Plain loops in every build; the builds
// differ only in what the compiler makes of them.

#include "dsp/kernels/KernelSimd.h"
#include "dsp/kernels/KernelTable.h"

namespace TARNWICK_KERNEL_NS {

namespace {

constexpr double FixedOne = 4294967296.0;
// Positions per call of the ramp: the reader keeps them on the stack.
constexpr int32_t PositionBlock = 1024;

int64_t ToFixed(double position) { return int64_t(position * FixedOne); }

}  // namespace

// A null keptCount is allowed: the count is then not reported.
int64_t RampInt64WithLimit(int64_t* values, int32_t count, int64_t start, int64_t step, int64_t limit,
                           int32_t* keptCount) {
  int32_t ignored = 0;
  if (!keptCount) keptCount = &ignored;
  if (count <= 0) {
    *keptCount = count;
    return start;
  }
  uint64_t v = uint64_t(start);
  for (int32_t i = 0; i < count; ++i) {
    values[i] = int64_t(v);
    // Two's-complement addition: wraps instead of overflowing.
    v += uint64_t(step);
    if (int64_t(v) > limit) {
      *keptCount = i;
      return int64_t(v);
    }
  }
  *keptCount = count;
  return int64_t(v);
}

void ReadCubicInterpolatedFloat(float* out, int32_t count, const float* source, int32_t limitIndex,
                                double startPosition, double step) {
  if (count <= 0) return;
  const int64_t fixedStep = ToFixed(step);
  const int64_t limit = ToFixed(double(limitIndex));
  int64_t next = ToFixed(startPosition);
  int64_t positions[PositionBlock];
  // Runs of at most 1024 positions, each continuing the ramp where the last
  // stopped: the positions are those of one ramp over the whole count.
  for (int32_t done = 0; done < count;) {
    const int32_t piece = count - done < PositionBlock ? count - done : PositionBlock;
    int32_t kept = 0;
    next = gKernelTable.RampInt64WithLimit(positions, piece, next, fixedStep, limit, &kept);
    float* y = out + done;
    for (int32_t j = 0; j < kept; ++j) {
      const int64_t p = positions[j];
      const int32_t i = int32_t(p >> 32);
      const float t = float(uint32_t(p)) * 0x1p-32f;
      const float a = source[i - 1], b = source[i], c = source[i + 1], d = source[i + 2];
      const float P = (d - a) + 3.0f * (b - c);
      const float Q = (a + 2.0f * c) - 0.5f * (5.0f * b + d);
      const float R = 0.5f * (c - a);
      y[j] = ((0.5f * t * P + Q) * t + R) * t + b;
    }
    if (kept < piece) {
      for (int32_t j = kept; j < count - done; ++j) y[j] = 0.0f;
      return;
    }
    done += piece;
  }
}

}  // namespace TARNWICK_KERNEL_NS
