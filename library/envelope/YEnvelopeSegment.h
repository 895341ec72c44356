#pragma once
// YEnvelopeSegment: one piece of a compiled envelope curve. A segment is a
// plain slot - a kind tag, its end x and the kind's parameters - so a curve
// keeps its segments in place in one array and copies them as memory. The
// parameters after the end are laid out as the curve evaluators' coefficient
// blocks, and the block operations hand them to the kernel table.
//
// Operations dispatch on the kind tag (in place of virtual calls, which would
// keep a segment from being plain memory).

#include <cstdint>
#include <cstring>
#include <type_traits>

struct YEnvelopePoint;

enum class YEnvelopeSegmentKind : int32_t {
  Constant,
  Linear,
  Mode1,
  Mode2,
  Mode3,
  Double1,
  Double2,
  Quadratic,
  Cubic,
  Stairs,
  Pulses,
  Saw,
  Triangles,
  Sines,
};

struct YEnvelopeSegment {
  // The end used for an unbounded segment (and, negated, for a reserved slot).
  static constexpr double Unbounded = 1.7e308;

  YEnvelopeSegmentKind Kind;
  // P[0] is the end x; the kind's parameters follow.
  double P[14];

  double End() const { return P[0]; }
  void SetEnd(double end) { P[0] = end; }

  double Value(double x) const;
  void RenderFloat(float* out, double x0, double dx, int32_t n) const;
  void RenderDouble(double* out, double x0, double dx, int32_t n) const;
  void EvaluateFloat(float* out, const float* xs, int32_t n) const;
  void EvaluateDouble(double* out, const double* xs, int32_t n) const;
  double SlopeLeft(double x) const;
  double SlopeRight(double x) const;

  // ---- initialisers (each stores the right point's x as the end) ----
  static void InitConstant(YEnvelopeSegment& s, double end, double y);
  static void InitLinear(YEnvelopeSegment& s, double x0, double y0, double x1, double y1);
  static void InitMode1(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c);
  static void InitMode2(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c);
  static void InitMode3(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c);
  static void InitDouble1(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c);
  static void InitDouble2(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double c);
  // "Free 1": the control point from cx and c.
  static void InitQuadratic(YEnvelopeSegment& s, double x0, double y0, double x1, double y1, double cx, double c);
  // The quadratic Bezier over the control point (xc, yc).
  static void InitBezier(YEnvelopeSegment& s, double x0, double y0, double xc, double yc, double x1, double y1);
  // The Hermite cubic with slope s0 at x0 and s1 at x1.
  static void InitCubic(YEnvelopeSegment& s, double x0, double y0, double s0, double x1, double y1, double s1);
  // The periodic kinds from the left point's type, curvature and flags; the
  // stairs fall back to a constant with a count of one or less.
  static void InitPeriodic(YEnvelopeSegment& s, const YEnvelopePoint& left, const YEnvelopePoint& right);
  // The count of a periodic kind: 64 c^2, whole (at least 1) or at least 0.5.
  static double PeriodicCount(double c, bool integral);
};

static_assert(std::is_trivially_copyable_v<YEnvelopeSegment>);
static_assert(std::is_standard_layout_v<YEnvelopeSegment>);
