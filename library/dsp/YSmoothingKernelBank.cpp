#include "dsp/YSmoothingKernelBank.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YLocker.h"
#include "platform/YVector.h"

namespace {

constexpr double kTolerance = 1e-10;
constexpr double kInverseLn2 = 1.4426950408889634;

}  // namespace

void YSmoothingKernelBank::Configure(double minWidth, double maxWidth) {
  // Widths that are not finite count as 1: no smoothing from them.
  const double c = std::isfinite(minWidth) ? std::max(minWidth, 1.0) : 1.0;
  const double d = std::isfinite(maxWidth) ? std::max(maxWidth, c) : c;
  YLocker lock(&Lock);
  if (std::fabs(d - MaxWidth) < kTolerance && std::fabs(c - MinWidth) < kTolerance) return;
  MaxWidth = d;
  MinWidth = c;

  // One kernel per octave between the widths, rounded up, plus one.
  const int32_t g = int32_t(std::ceil(std::log(d / c) * kInverseLn2));
  if (g > 0) {
    SetCount(g + 1, true);
    const double g2 = double(g) * g;
    for (int32_t i = 0; i <= g; ++i) Kernels[i]->Configure(c + (d - c) * (double(i) * i) / g2, 0.0);
  } else if (c > 1.0) {
    SetCount(1, true);
    Kernels[0]->Configure(c, 0.0);
  } else {
    SetCount(0, true);
  }

  Curve.Reset();
  PositionLength = -1;
  const int32_t count = Kernels.GetCount();
  if (count >= 2) {
    Buffer.Resize(count * PreparedLength, false);
    Positions.Resize(PreparedLength, false);
  }
}

void YSmoothingKernelBank::SetCount(int32_t n, bool deleteExtra) {
  while (Kernels.GetCount() < n) Kernels.Add(std::make_unique<YSmoothingKernel>(1));
  if (n < Kernels.GetCount() && deleteExtra) Truncate(n, false);
}

void YSmoothingKernelBank::Truncate(int32_t n, bool forgetOnly) {
  if (Kernels.GetCount() < n) return;
  if (!forgetOnly) {
    for (int32_t i = std::max(n, 0); i < Kernels.GetCount(); ++i) Kernels[i]->Clear();
  }
  Kernels.SetCount(n, forgetOnly);
}

void YSmoothingKernelBank::Clear() {
  Truncate(0, false);
  YLocker lock(&Lock);
  Curve.Reset();
  Buffer.Resize(0, true);
  Positions.Resize(0, true);
  PositionLength = -1;
  MinWidth = 0.0;
  MaxWidth = 0.0;
}

void YSmoothingKernelBank::Apply(const float* source, float* destination, int32_t n, bool maximum) {
  if (n <= 0) return;
  const int32_t count = Kernels.GetCount();
  if (count == 0) {
    if (source != destination) YVector::Copy(source, destination, n);
    return;
  }
  if (count == 1) {
    if (maximum)
      Kernels[0]->ApplyMaximum(source, destination, n);
    else
      Kernels[0]->ApplyWeighted(source, destination, n, true);
    return;
  }
  YLocker lock(&Lock);
  ApplyBlended_Locked(source, destination, n, maximum);
}

void YSmoothingKernelBank::UpdatePositions(int32_t n) {
  const bool rebuilt = Curve.Build(SmoothingEnvelope);
  if (!rebuilt && n == PositionLength) return;
  Positions.Resize(n, false);
  PositionLength = n;
  float* positions = Positions.Data();

  // The curve at x_j = j / u, rendered segment by segment from the first one
  // that ends after 0.
  const double u = double(std::max(n, 2) - 1);
  const int32_t segments = Curve.GetSegmentCount();
  int32_t s = 0;
  while (s < segments - 1 && Curve.GetSegment(s).End() <= 0.0) ++s;
  int32_t j = 0;
  for (; j < n && s < segments; ++s) {
    const YEnvelopeSegment& segment = Curve.GetSegment(s);
    int32_t points = n - j;
    if (s < segments - 1) {
      const double reach = std::ceil(u * segment.End() - j);
      points = reach <= 0.0 ? 0 : int32_t(std::min(reach, double(n - j)));
    }
    segment.RenderFloat(positions + j, j / u, 1.0 / u, points);
    j += points;
  }
  YVector::Zero(positions + j, n - j);

  // The value squared is the fractional kernel index.
  YVector::SqrInPlace(positions, n);
  YVector::MulConstantInPlace(float(Kernels.GetCount() - 1), positions, n);
}

void YSmoothingKernelBank::ApplyBlended_Locked(const float* source, float* destination, int32_t n, bool maximum) {
  UpdatePositions(n);
  const int32_t count = Kernels.GetCount();
  Buffer.Resize(count * n, false);
  float* lines = Buffer.Data();
  for (int32_t k = 0; k < count; ++k) {
    if (maximum)
      Kernels[k]->ApplyMaximum(source, lines + k * n, n);
    else
      Kernels[k]->ApplyWeighted(source, lines + k * n, n, true);
  }

  const float* positions = Positions.Data();
  const float* last = lines + (count - 1) * n;
  for (int32_t j = 0; j < n; ++j) {
    const float p = positions[j];
    const float w = std::trunc(p);
    if (!(w >= 0.0f)) {
      destination[j] = lines[j];
    } else if (w >= float(count - 1)) {
      destination[j] = last[j];
    } else {
      const float* below = lines + int32_t(w) * n;
      destination[j] = below[j] + (below[j + n] - below[j]) * (p - w);
    }
  }
}
