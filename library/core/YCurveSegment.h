#pragma once
// Curve segments: small records that turn a few control values into a curve
// y(x) that callers evaluate cheaply many times in their own loops.
//   YQuadraticCurve: a quadratic Bezier segment through three control points,
//                    evaluated as y for a given x.
//   YPolynomialSegment: a normalised polynomial shape over 0..1 stretched onto
//                    the segment between two points.

#include <cmath>

struct YCurvePoint {
  double X;
  double Y;
};

struct YQuadraticCurve {
  // y(t) = (A t + B) t + C; in the linear case t is x itself.
  double A = 0.0;
  double B = 0.0;
  double C = 0.0;
  // Set when x depends linearly on the curve parameter (A, B, C then describe
  // y directly as a polynomial in x).
  bool Linear = false;
  // t = sqrt(G x + Q) * InvG + P solves x(t) = x when Linear is clear.
  double P = 0.0;
  double Q = 0.0;
  double G = 0.0;
  double InvG = 0.0;

  // Computes the coefficients of P(t) = (1-t)^2 p0 + 2t(1-t) p1 + t^2 p2.
  // When all three x coincide the curve has no width: it becomes the
  // constant y0 rather than coefficients of infinity.
  void SetPoints(const YCurvePoint& p0, const YCurvePoint& p1, const YCurvePoint& p2);

  double Evaluate(double x) const {
    const double t = Linear ? x : std::sqrt(G * x + Q) * InvG + P;
    return (A * t + B) * t + C;
  }
};

struct YPolynomialSegment {
  // y = K4 u^4 + K3 u^3 + K2 u^2 + K1 u + K0 with u = x + Offset.
  double Offset = 0.0;
  double K4 = 0.0;
  double K3 = 0.0;
  double K2 = 0.0;
  double K1 = 0.0;
  double K0 = 0.0;

  // On entry K4..K0 describe a shape s(u) over u in 0..1; on return the
  // segment is y0 + (y1 - y0) s((x - x0) / w) with w = x1 - x0 (at least
  // 1e-5). p0.X becomes 0 and p1.X becomes w.
  void MapToPoints(YCurvePoint& p0, YCurvePoint& p1);

  double Evaluate(double x) const {
    const double u = x + Offset;
    return (((K4 * u + K3) * u + K2) * u + K1) * u + K0;
  }
};
