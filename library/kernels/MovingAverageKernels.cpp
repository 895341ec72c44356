// The centred moving average over a float array (spectrum smoothing). The
// window sum is carried as two running double sums, so the cost per element
// does not depend on the window; the recursion is sequential, and every build
// computes the same values.

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

// Element i averages src[i - half .. i + ahead - 1] (clipped to the array), always
// divided by the full window. dst and src must differ: src is read ahead of dst.
void MovingAverageFloat(float* dst, const float* src, int32_t count, int32_t window, bool clampAtZero) {
  if (count <= 0 || window < 1) return;
  const int32_t half = window / 2;
  const int32_t ahead = (window + 1) / 2;

  // right: elements i .. i + ahead - 1; it starts as the float sum of the first
  // elements, accumulated in double and rounded once.
  const int32_t first = ahead < count ? ahead : count;
  double initial = 0.0;
  for (int32_t k = 0; k < first; ++k) initial += double(src[k]);
  double right = double(float(initial));
  // left: elements i - half .. i - 1.
  double left = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    dst[i] = float(left + right);
    const double x = src[i];
    left += x;
    right -= x;
    if (i - half >= 0) left -= double(src[i - half]);
    if (i + ahead < count) right += double(src[i + ahead]);
  }

  const auto scale = float(1.0 / double(window));
  for (int32_t i = 0; i < count; ++i) dst[i] *= scale;
  if (clampAtZero) {
    for (int32_t i = 0; i < count; ++i) dst[i] = dst[i] < 0.0f ? 0.0f : dst[i];
  }
}

}  // namespace TARNWICK_KERNEL_NS
