#include "envelope/YEnvelopeSegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernels/CurveCoefficients.h"
#include "kernels/KernelTable.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopePoint.h"

namespace {

// Where each kind's coefficient block starts in P: the blocks that carry the
// end themselves start at the end.
int BlockOffset(YEnvelopeSegmentKind kind) {
  switch (kind) {
    case YEnvelopeSegmentKind::Linear:
    case YEnvelopeSegmentKind::Stairs:
    case YEnvelopeSegmentKind::Pulses:
    case YEnvelopeSegmentKind::Saw:
    case YEnvelopeSegmentKind::Triangles:
    case YEnvelopeSegmentKind::Sines:
      return 0;
    default:
      return 1;
  }
}

template <typename Block>
void Store(YEnvelopeSegment& s, const Block& block) {
  std::memcpy(&s.P[BlockOffset(s.Kind)], &block, sizeof(Block));
}

template <typename Block>
const Block& At(const YEnvelopeSegment& s) {
  return CurveBlockAt<Block>(&s.P[BlockOffset(s.Kind)]);
}

// A "Mode 2" shape from (x0, y0) to (x1, y1) as a quartic block.
CurveQuarticCoefficients QuarticShape(double x0, double y0, double x1, double y1, double c) {
  const double w = std::max(x1 - x0, 1e-5);
  const double dy = y1 - y0;
  const bool positive = c > 0.0;
  CurveQuarticCoefficients q;
  q.Offset = -x0;
  q.A = c * dy / (w * w * w * w);
  q.B = (positive ? 0.0 : -4.0 * c) * dy / (w * w * w);
  q.C = (positive ? 0.0 : 6.0 * c) * dy / (w * w);
  q.D = (1.0 - (positive ? c : 3.0 * c)) * dy / w;
  q.E = y0;
  return q;
}

double QuarticValue(const CurveQuarticCoefficients& q, double x) {
  const double t = x + q.Offset;
  return t * t * (q.A * t * t + q.B * t + q.C) + q.D * t + q.E;
}

CurvePowBendCoefficients PowerShape(double x0, double y0, double x1, double y1, double p) {
  return CurvePowBendCoefficients{-x0, 1.0 / (x1 - x0), y0, y1 - y0, p, 1.0 / p};
}

double PowerValue(const CurvePowBendCoefficients& b, double x) {
  const double u = (x + b.Offset) * b.Scale;
  return b.Low + b.Span * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(u, b.E1)), b.E2));
}

double QuadraticValue(const CurveRootQuadraticCoefficients& q, double x) {
  double u = x;
  if (q.FormFlag == 0) u = std::sqrt(std::max(0.0, q.P * x + q.Q)) * q.R + q.U0;
  return (q.A * u + q.B) * u + q.C;
}

// The samples of a two-block ramp that come from the first block: those at or
// below the split for a rising ramp; for a ramp that stands or falls, all of
// them when x0 lies below the split, else none.
int32_t FirstBlockCount(double x0, double dx, double split, int32_t n) {
  if (n <= 0 || !(x0 < split)) return 0;
  if (!(dx > 0.0)) return n;
  const double k = std::trunc((split - x0) / dx) + 1.0;
  return k >= double(n) ? n : int32_t(k);
}

template <typename T, typename Ramp>
void RenderPair(const double* a, const double* b, double split, T* out, double x0, double dx, int32_t n, Ramp ramp) {
  if (n <= 0) return;
  const int32_t first = FirstBlockCount(x0, dx, split, n);
  if (first > 0) ramp(a, out, x0, dx, first);
  ramp(b, out + first, x0 + first * dx, dx, n - first);
}

constexpr double NumericStep = 1e-10;

}  // namespace

double YEnvelopeSegment::PeriodicCount(double c, bool integral) {
  const double t = 64.0 * c * c;
  return integral ? std::max(std::floor(t + 0.5), 1.0) : std::max(t, 0.5);
}

double YEnvelopeSegment::Value(double x) const {
  using K = YEnvelopeSegmentKind;
  switch (Kind) {
    case K::Constant:
      return P[1];
    case K::Linear:
      return P[2] * x + P[1];
    case K::Mode1:
    case K::Cubic: {
      double v = 0.0;
      const int terms = Kind == K::Cubic ? 4 : 3;
      for (int i = 0; i < terms; ++i) v = v * x + P[1 + i];
      return v;
    }
    case K::Mode2:
      return QuarticValue(At<CurveQuarticCoefficients>(*this), x);
    case K::Mode3:
      return PowerValue(At<CurvePowBendCoefficients>(*this), x);
    case K::Double1: {
      const auto& pair = At<CurveQuarticPairCoefficients>(*this);
      return QuarticValue(x < pair.Split ? pair.PieceA : pair.PieceB, x);
    }
    case K::Double2: {
      const auto& pair = At<CurvePowBendPairCoefficients>(*this);
      return PowerValue(x < pair.Split ? pair.PieceA : pair.PieceB, x);
    }
    case K::Quadratic:
      return QuadraticValue(At<CurveRootQuadraticCoefficients>(*this), x);
    case K::Stairs: {
      const auto& b = At<CurveStairsCoefficients>(*this);
      return b.Base + b.Height * std::trunc((x - b.Start) * b.Rate);
    }
    case K::Pulses: {
      const auto& b = At<CurvePulsesCoefficients>(*this);
      const double k = std::trunc((x - b.Start) * b.Rate);
      return std::fmod(k, 2.0) == 0.0 ? b.Level0 : b.Level1;
    }
    case K::Saw: {
      const auto& b = At<CurveSawCoefficients>(*this);
      const double u = (x - b.Start) * b.Rate;
      return b.Base + b.Height * (u - std::floor(u));
    }
    case K::Triangles: {
      const auto& b = At<CurveTrianglesCoefficients>(*this);
      const double u = (x - b.Start) * b.Rate;
      return b.Base + b.Height * (1.0 - std::fabs(2.0 * (u - std::floor(u)) - 1.0));
    }
    case K::Sines: {
      const auto& b = At<CurveSineCoefficients>(*this);
      return b.Mid + b.Amplitude * std::sin((x - b.Start) * b.Rate - std::numbers::pi / 2.0);
    }
  }
  return 0.0;
}

#define TARNWICK_SEGMENT_DISPATCH(Form, ...)                       \
  switch (Kind) {                                                  \
    case K::Linear:                                                \
      gKernelTable.CurveLinear##Form(block, __VA_ARGS__);          \
      return;                                                      \
    case K::Mode1:                                                 \
      gKernelTable.CurveQuadratic##Form(block, __VA_ARGS__);       \
      return;                                                      \
    case K::Quadratic:                                             \
      if (At<CurveRootQuadraticCoefficients>(*this).FormFlag != 0) \
        gKernelTable.CurveQuadratic##Form(block, __VA_ARGS__);     \
      else                                                         \
        gKernelTable.CurveRootQuadratic##Form(block, __VA_ARGS__); \
      return;                                                      \
    case K::Cubic:                                                 \
      gKernelTable.CurveCubic##Form(block, __VA_ARGS__);           \
      return;                                                      \
    case K::Mode2:                                                 \
      gKernelTable.CurveQuartic##Form(block, __VA_ARGS__);         \
      return;                                                      \
    case K::Mode3:                                                 \
      gKernelTable.CurvePowBend##Form(block, __VA_ARGS__);         \
      return;                                                      \
    case K::Stairs:                                                \
      gKernelTable.CurveStairs##Form(block, __VA_ARGS__);          \
      return;                                                      \
    case K::Pulses:                                                \
      gKernelTable.CurvePulses##Form(block, __VA_ARGS__);          \
      return;                                                      \
    case K::Saw:                                                   \
      gKernelTable.CurveSaw##Form(block, __VA_ARGS__);             \
      return;                                                      \
    case K::Triangles:                                             \
      gKernelTable.CurveTriangles##Form(block, __VA_ARGS__);       \
      return;                                                      \
    case K::Sines:                                                 \
      gKernelTable.CurveSine##Form(block, __VA_ARGS__);            \
      return;                                                      \
    default:                                                       \
      return;                                                      \
  }

void YEnvelopeSegment::RenderFloat(float* out, double x0, double dx, int32_t n) const {
  using K = YEnvelopeSegmentKind;
  if (n <= 0) return;
  const double* block = &P[BlockOffset(Kind)];
  if (Kind == K::Constant) {
    std::fill(out, out + n, float(P[1]));
    return;
  }
  if (Kind == K::Double1) {
    const auto& pair = At<CurveQuarticPairCoefficients>(*this);
    RenderPair(CurveBlock(pair.PieceA), CurveBlock(pair.PieceB), pair.Split, out, x0, dx, n,
               [](const double* b, float* o, double x, double d, int32_t c) {
                 gKernelTable.CurveQuarticRampFloat(b, o, x, d, c);
               });
    return;
  }
  if (Kind == K::Double2) {
    const auto& pair = At<CurvePowBendPairCoefficients>(*this);
    RenderPair(CurveBlock(pair.PieceA), CurveBlock(pair.PieceB), pair.Split, out, x0, dx, n,
               [](const double* b, float* o, double x, double d, int32_t c) {
                 gKernelTable.CurvePowBendRampFloat(b, o, x, d, c);
               });
    return;
  }
  TARNWICK_SEGMENT_DISPATCH(RampFloat, out, x0, dx, n)
}

void YEnvelopeSegment::RenderDouble(double* out, double x0, double dx, int32_t n) const {
  using K = YEnvelopeSegmentKind;
  if (n <= 0) return;
  const double* block = &P[BlockOffset(Kind)];
  if (Kind == K::Constant) {
    std::fill(out, out + n, P[1]);
    return;
  }
  if (Kind == K::Double1) {
    const auto& pair = At<CurveQuarticPairCoefficients>(*this);
    RenderPair(CurveBlock(pair.PieceA), CurveBlock(pair.PieceB), pair.Split, out, x0, dx, n,
               [](const double* b, double* o, double x, double d, int32_t c) {
                 gKernelTable.CurveQuarticRampDouble(b, o, x, d, c);
               });
    return;
  }
  if (Kind == K::Double2) {
    const auto& pair = At<CurvePowBendPairCoefficients>(*this);
    RenderPair(CurveBlock(pair.PieceA), CurveBlock(pair.PieceB), pair.Split, out, x0, dx, n,
               [](const double* b, double* o, double x, double d, int32_t c) {
                 gKernelTable.CurvePowBendRampDouble(b, o, x, d, c);
               });
    return;
  }
  TARNWICK_SEGMENT_DISPATCH(RampDouble, out, x0, dx, n)
}

void YEnvelopeSegment::EvaluateFloat(float* out, const float* xs, int32_t n) const {
  using K = YEnvelopeSegmentKind;
  if (n <= 0) return;
  const double* block = &P[BlockOffset(Kind)];
  switch (Kind) {
    case K::Constant:
      std::fill(out, out + n, float(P[1]));
      return;
    case K::Double1:
      gKernelTable.CurveQuarticPairArrayFloat(block, out, xs, n);
      return;
    case K::Double2:
      gKernelTable.CurvePowBendPairArrayFloat(block, out, xs, n);
      return;
    default:
      break;
  }
  TARNWICK_SEGMENT_DISPATCH(ArrayFloat, out, xs, n)
}

void YEnvelopeSegment::EvaluateDouble(double* out, const double* xs, int32_t n) const {
  using K = YEnvelopeSegmentKind;
  if (n <= 0) return;
  const double* block = &P[BlockOffset(Kind)];
  switch (Kind) {
    case K::Constant:
      std::fill(out, out + n, P[1]);
      return;
    case K::Double1:
      gKernelTable.CurveQuarticPairArrayDouble(block, out, xs, n);
      return;
    case K::Double2:
      gKernelTable.CurvePowBendPairArrayDouble(block, out, xs, n);
      return;
    default:
      break;
  }
  TARNWICK_SEGMENT_DISPATCH(ArrayDouble, out, xs, n)
}
#undef TARNWICK_SEGMENT_DISPATCH

namespace {

// The closed slope of the kinds that have one; NaN for the others.
double ClosedSlope(const YEnvelopeSegment& s, double x) {
  using K = YEnvelopeSegmentKind;
  switch (s.Kind) {
    case K::Constant:
    case K::Stairs:
    case K::Pulses:
      return 0.0;
    case K::Linear:
      return s.P[2];
    case K::Mode1:
      return 2.0 * s.P[1] * x + s.P[2];
    case K::Cubic:
      return (3.0 * s.P[1] * x + 2.0 * s.P[2]) * x + s.P[3];
    case K::Mode2: {
      const auto& q = At<CurveQuarticCoefficients>(s);
      const double t = x + q.Offset;
      return ((4.0 * q.A * t + 3.0 * q.B) * t + 2.0 * q.C) * t + q.D;
    }
    default:
      return std::nan("");
  }
}

}  // namespace

double YEnvelopeSegment::SlopeLeft(double x) const {
  const double closed = ClosedSlope(*this, x);
  if (!std::isnan(closed)) return closed;
  return (Value(x) - Value(x - NumericStep)) * 1e10;
}

double YEnvelopeSegment::SlopeRight(double x) const {
  const double closed = ClosedSlope(*this, x);
  if (!std::isnan(closed)) return closed;
  return (Value(x + NumericStep) - Value(x)) * 1e10;
}

// ---- initialisers ----

void YEnvelopeSegment::InitConstant(YEnvelopeSegment& s, double end, double y) {
  s.Kind = YEnvelopeSegmentKind::Constant;
  s.P[0] = end;
  s.P[1] = y;
}

void YEnvelopeSegment::InitLinear(YEnvelopeSegment& s, double x0, double y0, double x1, double y1) {
  s.Kind = YEnvelopeSegmentKind::Linear;
  const double a = (y1 - y0) / (x1 - x0);
  Store(s, CurveLinearCoefficients{x1, y0 - a * x0, a});
}

void YEnvelopeSegment::InitMode1(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c) {
  s.Kind = YEnvelopeSegmentKind::Mode1;
  const double w = x1 - x0;
  const double dy = y1 - y0;
  const double s0 = (1.0 - c) * dy / w;
  const double k = (dy - s0 * w) / (w * w);
  s.P[0] = x1;
  Store(s, CurveQuadraticCoefficients{k, s0 - 2.0 * k * x0, y0 - (s0 - k * x0) * x0});
}

void YEnvelopeSegment::InitMode2(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c) {
  s.Kind = YEnvelopeSegmentKind::Mode2;
  s.P[0] = x1;
  Store(s, QuarticShape(x0, y0, x1, y1, c));
}

void YEnvelopeSegment::InitMode3(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c) {
  s.Kind = YEnvelopeSegmentKind::Mode3;
  s.P[0] = x1;
  Store(s, PowerShape(x0, y0, x1, y1, std::exp(3.0 * c)));
}

void YEnvelopeSegment::InitDouble1(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c) {
  s.Kind = YEnvelopeSegmentKind::Double1;
  const double xm = (x0 + x1) / 2.0;
  const double ym = (y0 + y1) / 2.0;
  s.P[0] = x1;
  Store(s, CurveQuarticPairCoefficients{QuarticShape(x0, y0, xm, ym, c), QuarticShape(xm, ym, x1, y1, -c), xm});
}

void YEnvelopeSegment::InitDouble2(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c) {
  s.Kind = YEnvelopeSegmentKind::Double2;
  const double xm = (x0 + x1) / 2.0;
  const double ym = (y0 + y1) / 2.0;
  const double ln2 = std::numbers::ln2;
  const double p1 = ln2 / std::max(std::log(1.0 / std::max(0.5 + c / 2.0, 1e-10)), 1e-10);
  const double p2 = ln2 / std::max(std::log(1.0 / std::max(0.5 - c / 2.0, 1e-10)), 1e-10);
  s.P[0] = x1;
  Store(s, CurvePowBendPairCoefficients{PowerShape(x0, y0, xm, ym, p1), PowerShape(xm, ym, x1, y1, p2), xm});
}

void YEnvelopeSegment::InitQuadratic(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double cx,
                                     double c) {
  const double w = x1 - x0;
  InitBezier(s, x0, y0, x0 + (1.0 + cx) / 2.0 * w, y0 + (1.0 + c) / 2.0 * (y1 - y0), x1, y1);
}

void YEnvelopeSegment::InitBezier(YEnvelopeSegment& s, double x0, double y0, double xc, double yc, double x1,
                                  double y1) {
  s.Kind = YEnvelopeSegmentKind::Quadratic;
  s.P[0] = x1;
  const double a2 = y0 - 2.0 * yc + y1;
  const double a1 = 2.0 * (yc - y0);
  const double a0 = y0;
  const double g = x0 - 2.0 * xc + x1;
  CurveRootQuadraticCoefficients q{};
  if (std::fabs(g) >= 1e-10) {
    q.A = a2;
    q.B = a1;
    q.C = a0;
    q.FormFlag = 0;
    q.U0 = (x0 - xc) / g;
    q.Q = xc * xc - x0 * x1;
    q.P = g;
    q.R = 1.0 / g;
  } else {
    // The control point lies at the middle x: tau is linear in x.
    const double r = 1.0 / (x1 - x0);
    const double m = -x0 * r * r * a2;
    q.A = r * r * a2;
    q.B = 2.0 * m + r * a1;
    q.C = y0 - (m + r * a1) * x0;
    q.FormFlag = 1;
  }
  Store(s, q);
}

void YEnvelopeSegment::InitCubic(YEnvelopeSegment& s, double x0, double y0, double s0, double x1, double y1,
                                 double s1) {
  s.Kind = YEnvelopeSegmentKind::Cubic;
  s.P[0] = x1;
  double k[4];
  CubicHermiteCoefficients(k, YCurvePoint{x0, y0}, s0, YCurvePoint{x1, y1}, s1);
  Store(s, CurveCubicCoefficients{k[0], k[1], k[2], k[3]});
}

void YEnvelopeSegment::InitPeriodic(YEnvelopeSegment& s, const YEnvelopePoint& left, const YEnvelopePoint& right) {
  const double x0 = left.x;
  const double y0 = left.y;
  const double x1 = right.x;
  const double y1 = right.y;
  const double w = x1 - x0;
  const double dy = y1 - y0;
  const double c = left.c;
  const double n = PeriodicCount(c, left.Has(YEnvelopePoint::IntegralCurvature));
  const bool swap = c < -1e-10;
  switch (left.Type) {
    case YEnvelopePoint::TypeStairs: {
      if (n <= 1.0) {
        InitConstant(s, x1, y0);
        return;
      }
      s.Kind = YEnvelopeSegmentKind::Stairs;
      Store(s, CurveStairsCoefficients{x1, x0, y0, w / n, n / w, dy / n});
      return;
    }
    case YEnvelopePoint::TypePulses: {
      s.Kind = YEnvelopeSegmentKind::Pulses;
      const double q = w / (2.0 * n);
      const bool high = c > 1e-10;
      Store(s, CurvePulsesCoefficients{x1, x0, high ? y1 : y0, high ? y0 : y1, q, 1.0 / q});
      return;
    }
    case YEnvelopePoint::TypeSaw:
      s.Kind = YEnvelopeSegmentKind::Saw;
      Store(s, CurveSawCoefficients{x1, x0, swap ? y1 : y0, swap ? y0 - y1 : dy, n / w});
      return;
    case YEnvelopePoint::TypeTriangles:
      s.Kind = YEnvelopeSegmentKind::Triangles;
      Store(s, CurveTrianglesCoefficients{x1, x0, swap ? y1 : y0, swap ? y0 - y1 : dy, 0.0, (n - 0.5) / w});
      return;
    default: {
      s.Kind = YEnvelopeSegmentKind::Sines;
      const double a = swap ? y1 : y0;
      const double b = swap ? y0 : y1;
      const double pi = std::numbers::pi;
      Store(s, CurveSineCoefficients{x1, x0, a + (b - a) / 2.0, (b - a) / 2.0, 0.0, (2.0 * pi * n - pi) / w});
      return;
    }
  }
}
