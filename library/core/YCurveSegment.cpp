#include "core/YCurveSegment.h"

#include <algorithm>

namespace {
constexpr double Epsilon = 1e-10;
constexpr double MinimumWidth = 1e-5;
}  // namespace

void YQuadraticCurve::SetPoints(const YCurvePoint& p0, const YCurvePoint& p1, const YCurvePoint& p2) {
  A = p0.Y - 2.0 * p1.Y + p2.Y;
  B = 2.0 * (p1.Y - p0.Y);
  C = p0.Y;
  const double x0 = p0.X;
  const double x1 = p1.X;
  const double x2 = p2.X;
  const double curvature = x0 - 2.0 * x1 + x2;
  if (std::fabs(curvature) >= Epsilon) {
    G = curvature;
    P = (x0 - x1) / G;
    Q = x1 * x1 - x2 * x0;
    InvG = 1.0 / G;
    Linear = false;
    return;
  }
  // x is linear in t: t = (x - x0) / (x2 - x0). Rewrite y as a polynomial in
  // x directly.
  Linear = true;
  const double width = x2 - x0;
  if (std::fabs(width) < Epsilon) {
    // All three x coincide: a vertical curve has no y(x); keep it finite.
    A = 0.0;
    B = 0.0;
    C = p0.Y;
    return;
  }
  const double f = 1.0 / width;
  const double ff = f * f;
  const double a2 = A * ff;
  const double b2 = B * f - 2.0 * x0 * A * ff;
  const double c2 = C - B * f * x0 + A * ff * x0 * x0;
  A = a2;
  B = b2;
  C = c2;
}

void YPolynomialSegment::MapToPoints(YCurvePoint& p0, YCurvePoint& p1) {
  Offset = -p0.X;
  const double w = p1.X - p0.X;
  p0.X = 0.0;
  p1.X = w;
  const double r = 1.0 / std::max(w, MinimumWidth);
  const double d = p1.Y - p0.Y;
  const double r2 = r * r;
  K4 = K4 * d * (r2 * r2);
  K3 = K3 * d * (r2 * r);
  K2 = K2 * d * r2;
  K1 = K1 * d * r;
  K0 = K0 * d + p0.Y;
}
