#include "gui/editors/YCurveTypeIcon.h"

#include <algorithm>
#include <cmath>

#include "envelope/YEnvelopePoint.h"

namespace {

using Point = YEnvelopePoint;

constexpr int32_t SampleCount = 41;
constexpr int32_t MarkerSample = 21;
constexpr double SampleStep = 0.023809523809523808;  // 1 / 42
constexpr double Height = 42.0;
constexpr double SamePoint = 1e-10;
constexpr uint8_t Intensity = 255;

// "Mode 3": the exponent and its reciprocal.
constexpr double Mode3Power = 14.879731724872837;
constexpr double Mode3Root = 0.06720551273974976;
// "Double 2": the lower half's exponent p and the upper half's q, with their
// reciprocals.
constexpr double Double2LowerPower = 6.578813478960581;
constexpr double Double2LowerRoot = 0.15200309344505006;
constexpr double Double2UpperPower = 0.30102999566398114;
constexpr double Double2UpperRoot = 3.321928094887363;
// The periodic types count samples: a saw tooth per 14, a triangle and a
// sine wave per 16.8.
constexpr double SawStep = 0.07142857142857142;
constexpr double TriangleStep = 0.05952380952380952;
constexpr double SineStep = 0.3739991254273563;
constexpr double QuarterTurn = 1.5707963267948966;

constexpr YPointF StairsPath[] = {
    {13.5, 45}, {13.5, 31.14}, {24, 31.14}, {24, 17.279999999999998}, {34.5, 17.279999999999998}, {34.5, 3}, {45, 3}};
constexpr YPointF PulsesPath[] = {{3, 3},    {13.5, 3},  {13.5, 45}, {24, 45}, {24, 3},
                                  {34.5, 3}, {34.5, 45}, {45, 45},   {45, 3}};

double Fraction(double v) { return v - std::floor(v); }

// 1 - (1 - v^p)^(1/p), the inner term held at 0.
double RoundedCorner(double v, double power, double root) {
  return 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(v, power)), root);
}

double Double1Half(double v) { return 0.9 * std::pow(v, 4.0) + 0.1 * v; }

bool HasMarker(int32_t type) {
  return type == Point::TypeMode1 || type == Point::TypeMode2 || type == Point::TypeMode3 ||
         type == Point::TypeDouble1 || type == Point::TypeDouble2;
}

}  // namespace

double CurveTypeIconShape(int32_t type, int32_t j) {
  const double u = j * SampleStep;
  switch (type) {
    case Point::TypeMode1:
      return u * u;
    case Point::TypeMode2:
      return std::pow(u, 4.0);
    case Point::TypeMode3:
      return RoundedCorner(u, Mode3Power, Mode3Root);
    case Point::TypeFree1: {
      // The quadratic Bezier curve (0, 0), (1, 0.6), (1, 1) at x = u.
      const double t = 1.0 - std::sqrt(1.0 - u);
      return 1.2 * t - 0.2 * t * t;
    }
    case Point::TypeDouble1:
      return u < 0.5 ? 0.5 * Double1Half(2.0 * u) : 0.5 + 0.5 * (1.0 - Double1Half(2.0 - 2.0 * u));
    case Point::TypeDouble2:
      return u < 0.5 ? 0.5 * RoundedCorner(2.0 * u, Double2LowerPower, Double2LowerRoot)
                     : 0.5 + 0.5 * RoundedCorner(2.0 * u - 1.0, Double2UpperPower, Double2UpperRoot);
    case Point::TypeSmooth1:
    case Point::TypeSmooth2:
      return 3.0 * u * u * u - 4.0 * u * u + 2.0 * u;
    case Point::TypeSaw:
      return Fraction(j * SawStep);
    case Point::TypeTriangles:
      return 1.0 - std::fabs(2.0 * Fraction(j * TriangleStep) - 1.0);
    case Point::TypeSines:
      return 0.5 + 0.5 * std::sin(j * SineStep - QuarterTurn);
    default:
      return 0.0;
  }
}

void YCurveTypeIcon::LineTo(double x, double y) {
  if (std::fabs(x - PenX) >= SamePoint || std::fabs(y - PenY) >= SamePoint)
    Mask.DrawLine(YPointF{PenX, PenY}, YPointF{x, y}, Intensity);
  PenX = x;
  PenY = y;
}

void YCurveTypeIcon::Draw(int32_t type) {
  Mask.Create(Size, Size);
  Mask.Fill(0);
  PenX = Start;
  PenY = End;
  if (type == Point::TypeStairs || type == Point::TypePulses) {
    if (type == Point::TypeStairs) {
      for (const YPointF& p : StairsPath) LineTo(p.X, p.Y);
    } else {
      for (const YPointF& p : PulsesPath) LineTo(p.X, p.Y);
    }
    return;
  }
  if (type < 0 || type >= EnvelopePointTypeCount) return;
  for (int32_t j = 1; j <= SampleCount; ++j) {
    LineTo(j + Start, End - Height * CurveTypeIconShape(type, j));
    if (j == MarkerSample && HasMarker(type)) Mask.AddCircle(YPoint{24, int32_t(PenY)}, MarkerRadius, Intensity);
  }
  if (type == Point::TypeMode3) LineTo(End, Start);
  if (type == Point::TypeFree1) Mask.AddCircle(YPoint{45, 37}, MarkerRadius, Intensity);
}
