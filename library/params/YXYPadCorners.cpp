#include "params/YXYPadCorners.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Floor = 1e-10;
constexpr double ExponentTolerance = 1e-10;

bool Near(double a, double b) { return std::fabs(a - b) < ExponentTolerance; }

double RaiseDistance(double d, double e) {
  if (Near(e, 1.0)) return d;
  if (Near(e, 2.0)) return d * d;
  if (Near(e, 3.0)) return d * d * d;
  if (Near(e, 4.0)) {
    const double s = d * d;
    return s * s;
  }
  if (Near(e, 0.5)) return std::sqrt(d);
  return std::pow(d, e);
}

}  // namespace

YCornerPoint ComputeCornerPosition(int32_t n, int32_t i) {
  if (n == 4) {
    return YCornerPoint{double(i & 1), double((i >> 1) & 1)};
  }
  double start = 0.0;
  double step = 2.0 * std::numbers::pi / double(n);
  if (n == 3) {
    // A triangle with its apex at the top.
    start = -std::numbers::pi / 2.0;
    step = -2.0 * std::numbers::pi / 3.0;
  }
  const double angle = start + double(i) * step;
  return YCornerPoint{(std::cos(angle) + 1.0) * 0.5, (std::sin(angle) + 1.0) * 0.5};
}

void ComputeCornerPositions(int32_t n, YCornerPoint* positions) {
  for (int32_t i = 0; i < n; ++i) positions[i] = ComputeCornerPosition(n, i);
}

void ComputeCornerWeights(int32_t n, YCornerPoint point, double* weights, YCornerPoint* positions, double exponent) {
  if (n < 1) return;
  if (n == 4) {
    const double x = point.X;
    const double y = point.Y;
    weights[0] = (1.0 - y) * (1.0 - x);
    weights[1] = (1.0 - y) * x;
    weights[2] = (1.0 - x) * y;
    weights[3] = x * y;
    if (positions != nullptr) ComputeCornerPositions(4, positions);
    return;
  }
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const YCornerPoint corner = ComputeCornerPosition(n, i);
    if (positions != nullptr) positions[i] = corner;
    const double d = std::hypot(corner.X - point.X, corner.Y - point.Y);
    const double w = 1.0 / std::max(RaiseDistance(d, exponent), Floor);
    weights[i] = w;
    sum += w;
  }
  const double scale = 1.0 / std::max(Floor, sum);
  for (int32_t i = 0; i < n; ++i) weights[i] *= scale;
}
