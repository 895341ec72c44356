#include <gtest/gtest.h>

#include <cmath>

#include "core/YCurveSegment.h"

namespace {

// The Bezier curve itself, for comparison: the point at parameter t.
YCurvePoint Bezier(const YCurvePoint& p0, const YCurvePoint& p1, const YCurvePoint& p2, double t) {
  const double u = 1.0 - t;
  return {u * u * p0.X + 2 * t * u * p1.X + t * t * p2.X, u * u * p0.Y + 2 * t * u * p1.Y + t * t * p2.Y};
}

TEST(YQuadraticCurve, EvenlySpacedXIsLinear) {
  YQuadraticCurve curve;
  curve.SetPoints({0, 0}, {0.5, 1}, {1, 0});
  EXPECT_TRUE(curve.Linear);
  EXPECT_DOUBLE_EQ(curve.A, -2.0);
  EXPECT_DOUBLE_EQ(curve.B, 2.0);
  EXPECT_DOUBLE_EQ(curve.C, 0.0);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.5);  // the middle control point is not on the curve
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.0), 0.0);
  EXPECT_DOUBLE_EQ(curve.Evaluate(1.0), 0.0);
}

struct CurveCase {
  YCurvePoint P0, P1, P2;
};

TEST(YQuadraticCurve, FollowsTheBezierCurve) {
  const CurveCase cases[] = {
      {{0, 0}, {1, 1}, {1, 1}},  // curved in x
      {{0, 0}, {0.1, 0.9}, {1, 1}}, {{2, -1}, {2.5, 3}, {6, 0.5}},
      {{-1, 4}, {0.7, 0}, {1, 2}},  {{10, 0}, {20, 5}, {30, 1}},  // evenly spaced, offset from 0
      {{1, 1}, {3, -2}, {5, 7}},
  };
  for (const CurveCase& c : cases) {
    YQuadraticCurve curve;
    curve.SetPoints(c.P0, c.P1, c.P2);
    EXPECT_NEAR(curve.Evaluate(c.P0.X), c.P0.Y, 1e-9);
    EXPECT_NEAR(curve.Evaluate(c.P2.X), c.P2.Y, 1e-9);
    for (int i = 1; i < 10; ++i) {
      const YCurvePoint point = Bezier(c.P0, c.P1, c.P2, i / 10.0);
      EXPECT_NEAR(curve.Evaluate(point.X), point.Y, 1e-9) << "t = " << i / 10.0;
    }
  }
}

TEST(YQuadraticCurve, CurvedCaseKeepsItsSolverCoefficients) {
  YQuadraticCurve curve;
  curve.SetPoints({0, 0}, {1, 1}, {1, 1});
  EXPECT_FALSE(curve.Linear);
  EXPECT_DOUBLE_EQ(curve.G, -1.0);
  EXPECT_DOUBLE_EQ(curve.InvG, -1.0);
  EXPECT_DOUBLE_EQ(curve.P, 1.0);
  EXPECT_DOUBLE_EQ(curve.Q, 1.0);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.0), 0.0);
  EXPECT_DOUBLE_EQ(curve.Evaluate(1.0), 1.0);
}

TEST(YQuadraticCurve, CurveWithoutWidthStaysFinite) {
  YQuadraticCurve curve;
  curve.SetPoints({2, 1}, {2, 5}, {2, 3});
  EXPECT_TRUE(curve.Linear);
  EXPECT_EQ(curve.Evaluate(2.0), 1.0);
  EXPECT_TRUE(std::isfinite(curve.Evaluate(7.0)));
}

TEST(YPolynomialSegment, MapsTheShapeOntoThePoints) {
  YPolynomialSegment segment;
  segment.K2 = 1.0;
  YCurvePoint p0{2, 1};
  YCurvePoint p1{4, 3};
  segment.MapToPoints(p0, p1);
  EXPECT_EQ(segment.Offset, -2.0);
  EXPECT_EQ(segment.K2, 0.5);
  EXPECT_EQ(segment.K0, 1.0);
  EXPECT_EQ(segment.K4, 0.0);
  EXPECT_EQ(segment.K3, 0.0);
  EXPECT_EQ(segment.K1, 0.0);
  EXPECT_DOUBLE_EQ(segment.Evaluate(3.0), 1.5);
  EXPECT_DOUBLE_EQ(segment.Evaluate(4.0), 3.0);
  EXPECT_EQ(p0.X, 0.0);
  EXPECT_EQ(p1.X, 2.0);
  EXPECT_EQ(p0.Y, 1.0);
  EXPECT_EQ(p1.Y, 3.0);
}

TEST(YPolynomialSegment, FullShapeRunsFromPointToPoint) {
  // s(u) = -3u^4 + 2u^3 + 4u^2 - 2u: s(0) = 0 and s(1) = 1.
  YPolynomialSegment segment;
  segment.K4 = -3;
  segment.K3 = 2;
  segment.K2 = 4;
  segment.K1 = -2;
  segment.K0 = 0;
  YCurvePoint p0{-1, 5};
  YCurvePoint p1{3, -7};
  const double x0 = p0.X, y0 = p0.Y, y1 = p1.Y, w = p1.X - p0.X;
  segment.MapToPoints(p0, p1);
  EXPECT_NEAR(segment.Evaluate(-1), 5, 1e-12);
  EXPECT_NEAR(segment.Evaluate(3), -7, 1e-12);
  for (double x = -1; x <= 3; x += 0.5) {
    const double u = (x - x0) / w;
    const double s = -3 * u * u * u * u + 2 * u * u * u + 4 * u * u - 2 * u;
    EXPECT_NEAR(segment.Evaluate(x), y0 + (y1 - y0) * s, 1e-12) << x;
  }
}

TEST(YPolynomialSegment, ZeroWidthCountsAsTheMinimum) {
  YPolynomialSegment segment;
  segment.K1 = 1.0;
  YCurvePoint p0{5, 0};
  YCurvePoint p1{5, 1};
  segment.MapToPoints(p0, p1);
  EXPECT_DOUBLE_EQ(segment.K1, 1e5);
  EXPECT_EQ(p1.X, 0.0);
  EXPECT_TRUE(std::isfinite(segment.Evaluate(5.0)));
  EXPECT_NEAR(segment.Evaluate(5.0 + 1e-5), 1.0, 1e-9);
}

}  // namespace
