#include "envelope/YEnvelopeCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "core/YLocker.h"
#include "envelope/YEnvelope.h"

namespace {

constexpr double StepWidth = 1e-8;   // two x closer than this form a vertical step
constexpr double Tolerance = 1e-10;  // values closer than this are equal

// The slope of a "Smooth 2" curve at p between its neighbours pm and pp: the
// mean of the two chord slopes, or 0 at ends, tight spacing and low points.
double SmoothChordSlope(double xm, double ym, double x, double y, double xp, double yp) {
  if (x - xm >= 1e-6 && xp - x >= 1e-6 && y - 1e-10 > std::min(ym, yp)) {
    return ((y - ym) / (x - xm) + (yp - y) / (xp - x)) / 2.0;
  }
  return 0.0;
}

}  // namespace

YEnvelopeSegment& YEnvelopeCurve::AppendSegment() {
  YEnvelopeSegment slot;
  slot.Kind = YEnvelopeSegmentKind::Constant;
  std::memset(slot.P, 0, sizeof(slot.P));
  return Segments[Segments.Add(slot)];
}

void YEnvelopeCurve::MergeSortPoints() {
  const int32_t n = Points.GetCount();
  if (n < 2) return;
  // The scratch is the curve's own, kept across builds: the sort needs neither
  // stack space nor, once grown, an allocation.
  SortScratch.Reserve(n);
  YEnvelopePoint* source = Points.GetData();
  YEnvelopePoint* target = SortScratch.GetData();
  for (int64_t width = 1; width < n; width *= 2) {
    for (int64_t low = 0; low < n; low += 2 * width) {
      const int64_t middle = std::min<int64_t>(low + width, n);
      const int64_t high = std::min<int64_t>(low + 2 * width, n);
      int64_t i = low;
      int64_t j = middle;
      int64_t k = low;
      while (i < middle && j < high) {
        if (YEnvelope::RightGoesFirst(source[i], source[j])) {
          std::memcpy(&target[k++], &source[j++], sizeof(YEnvelopePoint));
        } else {
          std::memcpy(&target[k++], &source[i++], sizeof(YEnvelopePoint));
        }
      }
      if (i < middle) std::memcpy(&target[k], &source[i], size_t(middle - i) * sizeof(YEnvelopePoint));
      k += middle - i;
      if (j < high) std::memcpy(&target[k], &source[j], size_t(high - j) * sizeof(YEnvelopePoint));
    }
    std::swap(source, target);
  }
  if (source != Points.GetData()) std::memcpy(Points.GetData(), source, size_t(n) * sizeof(YEnvelopePoint));
}

bool YEnvelopeCurve::Build(const YEnvelope& envelope, bool plainPoints, bool force) {
  YOptionalLocker lock(envelope.GetLock(), true, YLockable::Shared);
  LookupIndex = 0;
  LookupPosition = envelope.MinX;
  MinX = envelope.MinX;
  MaxX = envelope.MaxX;
  // The edit serial, not the change stamp: the stamp can repeat (copies share
  // it, and a new envelope where an old one was may reach the old value),
  // the serial never does, so a curve that matches it is current.
  const uint64_t serial = envelope.GetEditSerial();
  if (!force && serial == BuiltSerial && &envelope == Source) return false;
  BuiltSerial = serial;
  Source = &envelope;
  Compile(envelope, plainPoints);
  return true;
}

void YEnvelopeCurve::Compile(const YEnvelope& envelope, bool plainPoints) {
  const int32_t n = envelope.GetPointCount();
  Segments.Clear(false, false);
  Deferred.Clear(false, false);
  if (Deferred.GetCapacity() < 2 * n) Deferred.SetCapacity(2 * n);
  if (n <= 1) {
    const double y = n == 0 ? (envelope.MinY + envelope.MaxY) / 2.0 : envelope.GetPoint(0).y;
    YEnvelopeSegment::InitConstant(AppendSegment(), YEnvelopeSegment::Unbounded, y);
    return;
  }

  Points.Clear(false, false);
  for (int32_t i = 0; i < n; ++i) Points.Add(envelope.GetPoint(i));
  if (!plainPoints && envelope.ParametersAttached) {
    const int32_t cached = std::min(n, YEnvelope::CachedPointCount);
    const YEnvelopePoint* cache = envelope.GetCachedPoints();
    bool ordered = true;
    for (int32_t i = 0; i < cached; ++i) {
      YEnvelopePoint& p = Points[i];
      p.x = cache[i].x;
      p.y = cache[i].y;
      p.c = cache[i].c;
      p.SmoothX1 = cache[i].SmoothX1;
      p.SmoothX2 = cache[i].SmoothX2;
      if (i > 0 && p.x < Points[i - 1].x) ordered = false;
    }
    if (n > cached && Points[cached].x < Points[cached - 1].x) ordered = false;
    if (!ordered) MergeSortPoints();
  }

  YEnvelopeSegment::InitConstant(AppendSegment(), Points[0].x, Points[0].y);
  bool badType = false;
  for (int32_t i = 1; i < n; ++i) badType |= !AppendPair(i);
  YEnvelopeSegment::InitConstant(AppendSegment(), YEnvelopeSegment::Unbounded, Points[n - 1].y);
  ResolveDeferred();
  InsertJoints();
  if (badType) {
    // The curve stays whole (the bad pair is constant) but is not recorded as
    // built, so the next Build tries again and reports again.
    Source = nullptr;
    BuiltSerial = 0;
    ThrowException(YString("Invalid control point type."));
  }
}

bool YEnvelopeCurve::AppendPair(int32_t i) {
  const YEnvelopePoint& left = Points[i - 1];
  const YEnvelopePoint& right = Points[i];
  YEnvelopeSegment& s = AppendSegment();
  const double x0 = left.x, y0 = left.y, x1 = right.x, y1 = right.y;
  if (std::fabs(x1 - x0) < StepWidth) {
    YEnvelopeSegment::InitConstant(s, x1, y0);
    return true;
  }
  const int32_t type = left.Type;
  switch (type) {
    case YEnvelopePoint::TypeStairs:
    case YEnvelopePoint::TypePulses:
    case YEnvelopePoint::TypeSaw:
    case YEnvelopePoint::TypeTriangles:
    case YEnvelopePoint::TypeSines:
      YEnvelopeSegment::InitPeriodic(s, left, right);
      return true;
    case YEnvelopePoint::TypeSmooth1:
    case YEnvelopePoint::TypeSmooth2: {
      YEnvelopeSegment::InitConstant(s, -YEnvelopeSegment::Unbounded, y0);
      const int32_t n = Points.GetCount();
      const YEnvelopePoint& before = Points[std::max(i - 2, 0)];
      const YEnvelopePoint& after = Points[std::min(i + 1, n - 1)];
      Deferred.Add(
          DeferredSmooth{Segments.GetCount() - 1, type, {before.x, x0, x1, after.x}, {before.y, y0, y1, after.y}});
      return true;
    }
    default:
      break;
  }
  if (type < 0 || type >= EnvelopePointTypeCount) {
    YEnvelopeSegment::InitConstant(s, x1, y0);
    return false;
  }
  if (std::fabs(y0 - y1) < Tolerance) {
    YEnvelopeSegment::InitConstant(s, x1, y0);
    return true;
  }
  const uint8_t properties = EnvelopePointTypes[type].Properties;
  const bool curved = ((properties & YEnvelopePointType::UsesCx) && std::fabs(left.cx) >= Tolerance) ||
                      ((properties & YEnvelopePointType::UsesCurvature) && std::fabs(left.c) >= Tolerance);
  if (!curved) {
    YEnvelopeSegment::InitLinear(s, x0, y0, x1, y1);
    return true;
  }
  switch (type) {
    case YEnvelopePoint::TypeMode1:
      YEnvelopeSegment::InitMode1(s, x0, y0, x1, y1, left.c);
      return true;
    case YEnvelopePoint::TypeMode2:
      YEnvelopeSegment::InitMode2(s, x0, y0, x1, y1, left.c);
      return true;
    case YEnvelopePoint::TypeMode3:
      YEnvelopeSegment::InitMode3(s, x0, y0, x1, y1, left.c);
      return true;
    case YEnvelopePoint::TypeFree1:
      YEnvelopeSegment::InitQuadratic(s, x0, y0, x1, y1, left.cx, left.c);
      return true;
    case YEnvelopePoint::TypeDouble1:
      YEnvelopeSegment::InitDouble1(s, x0, y0, x1, y1, left.c);
      return true;
    case YEnvelopePoint::TypeDouble2:
      YEnvelopeSegment::InitDouble2(s, x0, y0, x1, y1, left.c);
      return true;
    default:
      YEnvelopeSegment::InitConstant(s, x1, y0);
      return false;
  }
}

void YEnvelopeCurve::ResolveDeferred() {
  for (const DeferredSmooth& d : Deferred) {
    double s0 = 0.0;
    double s1 = 0.0;
    if (d.Type == YEnvelopePoint::TypeSmooth1) {
      s0 = Segments[d.Slot - 1].SlopeLeft(d.X[1]);
      const YEnvelopeSegment& next = Segments[d.Slot + 1];
      s1 = next.End() == -YEnvelopeSegment::Unbounded ? 0.0 : next.SlopeRight(d.X[2]);
    } else {
      s0 = SmoothChordSlope(d.X[0], d.Y[0], d.X[1], d.Y[1], d.X[2], d.Y[2]);
      s1 = SmoothChordSlope(d.X[1], d.Y[1], d.X[2], d.Y[2], d.X[3], d.Y[3]);
    }
    YEnvelopeSegment::InitCubic(Segments[d.Slot], d.X[1], d.Y[1], s0, d.X[2], d.Y[2], s1);
  }
}

void YEnvelopeCurve::InsertJoints() {
  const int32_t n = Points.GetCount();
  // From the last point down: a joint inserted at a point never moves the
  // segments of the points still to be visited.
  for (int32_t f = n - 1; f >= 0; --f) {
    const YEnvelopePoint& p = Points[f];
    if (f > 0 && std::fabs(p.x - Points[f - 1].x) < StepWidth) continue;
    if (f < n - 1 && std::fabs(Points[f + 1].x - p.x) < StepWidth) continue;
    if (std::fabs(p.SmoothX1) < 1e-5 && std::fabs(p.SmoothX2) < 1e-5) continue;
    double lo;
    double hi;
    GetSmoothingRange(f, lo, hi);
    // A joint without width (one side's width 0 and the other negative, or
    // widths that are not finite) would divide by zero.
    if (!(hi - lo >= Tolerance)) continue;
    const YEnvelopeSegment& left = Segments[f];
    const YEnvelopeSegment& right = Segments[f + 1];
    const double vL = left.Value(lo);
    const double vR = right.Value(hi);
    if (std::fabs(vL - vR) < Tolerance && std::fabs(vL - p.y) < Tolerance) continue;
    const double sL = left.SlopeLeft(lo);
    const double sR = right.SlopeRight(hi);
    YEnvelopeSegment joint{};  // unused parameters zero, as in appended slots
    bool quadratic = false;
    if (p.SmoothingType != YEnvelopePoint::SmoothingFaster) {
      // Where the two tangents meet; inside the joint a quadratic suffices.
      const double a = std::fabs(sL - sR) < Tolerance ? YEnvelopeSegment::Unbounded
                                                      : (vL - vR + (hi - lo) * sR) / (sR - sL);
      if (a >= Tolerance && a <= (hi - lo) - Tolerance) {
        YEnvelopeSegment::InitBezier(joint, lo, vL, lo + a, vL + sL * a, hi, vR);
        quadratic = true;
      }
    }
    if (!quadratic) YEnvelopeSegment::InitCubic(joint, lo, vL, sL, hi, vR, sR);
    Segments.InsertAt(f + 1, joint);
    Segments[f].SetEnd(lo);
  }
}

void YEnvelopeCurve::Reserve(int32_t points) {
  if (points <= 0) return;
  // A segment per point pair, two unbounded ends and a joint per point.
  Segments.Reserve(2 * points + 1);
  Deferred.Reserve(2 * points);
  Points.Reserve(points);
  SortScratch.Reserve(points);
}

void YEnvelopeCurve::ReserveExactly(int32_t points) {
  if (points <= 0) return;
  const auto reserve = [](auto& array, int32_t count) {
    if (count > array.GetCapacity()) array.SetCapacity(count);
  };
  reserve(Segments, 2 * points + 1);
  reserve(Deferred, 2 * points);
  reserve(Points, points);
  reserve(SortScratch, points);
}

void YEnvelopeCurve::Reset() {
  Source = nullptr;
  BuiltSerial = 0;
  LookupIndex = 0;
  Points.SetCapacity(0);
  SortScratch.SetCapacity(0);
  Deferred.SetCapacity(0);
  Segments.SetCapacity(0);
}

void YEnvelopeCurve::CopyFrom(const YEnvelopeCurve& other) {
  if (&other == this) return;
  LookupPosition = other.LookupPosition;
  LookupIndex = other.LookupIndex;
  MinX = other.MinX;
  MaxX = other.MaxX;
  Segments.Clear(false, false);
  for (const YEnvelopeSegment& s : other.Segments) Segments.Add(s);
  BuiltSerial = 0;
  Source = nullptr;
}

double YEnvelopeCurve::GetValueFrom(double x, int32_t& lookupIndex, double& lookupPosition) const {
  const int32_t count = Segments.GetCount();
  if (count == 0) return 0.0;
  int32_t k = std::min(lookupIndex, count - 1);
  // Walks back also when either position is not comparable, so that one NaN
  // does not leave the lookup stuck at a later segment; the forward walk stops
  // at the last segment whatever x is.
  if (!(x >= lookupPosition)) {
    while (k > 0 && x < Segments[k - 1].End()) --k;
  }
  while (k < count - 1 && x >= Segments[k].End()) ++k;
  lookupIndex = k;
  lookupPosition = x;
  return Segments[k].Value(x);
}

void YEnvelopeCurve::EvaluateArray(float* out, const float* xs, int32_t n) const {
  const int32_t count = Segments.GetCount();
  if (n <= 0) return;
  if (count == 0) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  int32_t k = 0;
  int32_t i = 0;
  while (i < n) {
    const double x = xs[i];
    while (k > 0 && x < Segments[k - 1].End()) --k;
    while (k < count - 1 && x >= Segments[k].End()) ++k;
    const double lo = k > 0 ? Segments[k - 1].End() : -HUGE_VAL;
    const double hi = k < count - 1 ? Segments[k].End() : HUGE_VAL;
    int32_t j = i + 1;
    while (j < n && double(xs[j]) >= lo && double(xs[j]) < hi) ++j;
    Segments[k].EvaluateFloat(out + i, xs + i, j - i);
    i = j;
  }
}

void YEnvelopeCurve::RenderRange(float* out, double x0, double dx, int32_t count) {
  const int32_t segments = Segments.GetCount();
  if (count <= 0) return;
  if (segments == 0) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  int32_t k = 0;
  while (k < segments - 1 && !(Segments[k].End() > x0)) ++k;
  double x = x0;
  int32_t done = 0;
  while (done < count) {
    const int32_t remaining = count - done;
    int32_t run = remaining;
    if (k < segments - 1 && dx > 0.0) {
      const double steps = std::ceil((Segments[k].End() - x) / dx);
      if (steps < double(remaining)) run = steps > 0.0 ? int32_t(steps) : 0;
    }
    if (run > 0) Segments[k].RenderFloat(out + done, x, dx, run);
    done += run;
    x += run * dx;
    if (run < remaining) ++k;
  }
  LookupIndex = k;
  LookupPosition = x;
}

void YEnvelopeCurve::GetSmoothingRange(int32_t index, double& lo, double& hi) const {
  const int32_t n = Points.GetCount();
  const YEnvelopePoint& p = Points[index];
  SmoothingArea(p, index > 0 ? &Points[index - 1] : nullptr, index < n - 1 ? &Points[index + 1] : nullptr, lo, hi);
  SmoothingHandles(p, lo, hi);
}

void YEnvelopeCurve::SmoothingArea(const YEnvelopePoint& p, const YEnvelopePoint* before, const YEnvelopePoint* after,
                                   double& lo, double& hi) {
  const double x = p.x;
  const bool first = before == nullptr;
  const bool last = after == nullptr;
  if (p.Has(YEnvelopePoint::Proportional)) {
    double h = HUGE_VAL;
    if (!first) h = std::min(h, (x - before->x) / 2.0);
    if (!last) h = std::min(h, (after->x - x) / 2.0);
    lo = x - h;
    hi = x + h;
  } else {
    lo = first ? x : (before->x + x) / 2.0;
    hi = last ? x : (x + after->x) / 2.0;
    if (first) lo = 2.0 * x - hi;
    if (last) hi = 2.0 * x - lo;
  }
}

void YEnvelopeCurve::SmoothingHandles(const YEnvelopePoint& p, double& lo, double& hi) {
  const double s2 = p.Has(YEnvelopePoint::LockSides) ? p.SmoothX1 : p.SmoothX2;
  lo = p.x + (lo - p.x) * p.SmoothX1;
  hi = p.x + (hi - p.x) * s2;
}

double YEnvelope::GetValue(double x) const {
  YEnvelopeCurve curve;
  curve.Build(*this);
  return curve.GetValue(x);
}
