#include "envelope/YEnvelope.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "core/YEventLock.h"
#include "core/YRandom.h"

namespace {

// A new stamp from the framework's random state: its upper 32 bits. All ones
// (-1) is what a compiled curve built from no envelope records, so it reads 0.
int32_t DrawStamp() {
  const uint32_t drawn = YRandom::Next();
  return drawn == 0xFFFFFFFFu ? 0 : int32_t(drawn);
}

// A cheap fingerprint of the positions: normalisation compares it before and
// after to learn whether any x moved.
uint64_t HashPositions(const YEnvelope::PointList& points) {
  uint64_t hash = 0;
  for (const auto& point : points) hash = (hash - 0x123456789ull) ^ std::bit_cast<uint64_t>(point->x);
  return hash;
}

// The process-wide edit counter; 0 is never handed out, so a curve that
// records 0 was built from no envelope.
constinit std::atomic<uint64_t> LastEditSerial{0};

}  // namespace

uint64_t YEnvelope::NextEditSerial() {
  // Relaxed: only uniqueness matters here; the envelope's lock orders the
  // serial's writes against the builds that read it.
  return LastEditSerial.fetch_add(1, std::memory_order_relaxed) + 1;
}

YEnvelope::YEnvelope() : ChangeStamp(DrawStamp()), EditSerial(NextEditSerial()) {}

YEnvelope::YEnvelope(const YEnvelope& other)
    : MinX(other.MinX),
      MaxX(other.MaxX),
      MinY(other.MinY),
      MaxY(other.MaxY),
      DefaultY(other.DefaultY),
      OverrideUnitsX(other.OverrideUnitsX),
      OverrideUnitsY(other.OverrideUnitsY),
      SnapToGridX(other.SnapToGridX),
      SnapToGridY(other.SnapToGridY),
      DrawingMode(other.DrawingMode),
      Assignable(other.Assignable),
      ParametersAttached(other.ParametersAttached),
      ChangeStamp(other.ChangeStamp),
      EditSerial(NextEditSerial()),
      Lock(other.Lock) {
  CopyPointsFrom(other);
  CopyCacheFrom(other);
}

YEnvelope& YEnvelope::operator=(const YEnvelope& other) {
  // Assigning an envelope to itself keeps its points; the rest of assignment
  // (flags, new stamp) still applies.
  if (this != &other) {
    CopyPointsFrom(other);
    MinX = other.MinX;
    MaxX = other.MaxX;
    MinY = other.MinY;
    MaxY = other.MaxY;
    DefaultY = other.DefaultY;
    OverrideUnitsX = other.OverrideUnitsX;
    OverrideUnitsY = other.OverrideUnitsY;
    SnapToGridX = other.SnapToGridX;
    SnapToGridY = other.SnapToGridY;
    DrawingMode = other.DrawingMode;
    CopyCacheFrom(other);
  }
  Assignable = true;
  ParametersAttached = false;
  ChangeStamp = DrawStamp();
  TakeEditSerial();
  return *this;
}

YEnvelope::~YEnvelope() = default;

void YEnvelope::CopyCacheFrom(const YEnvelope& other) {
  std::copy(std::begin(other.CachedPoints), std::end(other.CachedPoints), std::begin(CachedPoints));
}

int32_t YEnvelope::InsertPoint(int32_t index, std::unique_ptr<YEnvelopePoint> point) {
  // Every slot holds a point: the operations here never check for an empty one.
  if (!point) return -1;
  TakeEditSerial();
  return Points.InsertAt(index, std::move(point));
}

// ---- editing ----

void YEnvelope::Reset(double yStart, double yEnd) {
  DeleteAllPoints();
  MarkChanged();
  for (const YCurvePoint& end : {YCurvePoint{MinX, yStart}, YCurvePoint{MaxX, yEnd}}) {
    auto point = std::make_unique<YEnvelopePoint>(end.X, end.Y, 0.0);
    point->Flags = uint8_t(YEnvelopePoint::DefaultFlags | YEnvelopePoint::FixedX);
    Points.Add(std::move(point));
  }
  RefreshCache();
  MarkChanged();
}

void YEnvelope::Validate() {
  NormalizePoints();
  RefreshCache();
  MarkChanged();
}

void YEnvelope::NormalizePoints() {
  TakeEditSerial();
  const uint64_t hashBefore = ParametersAttached ? HashPositions(Points) : 0;
  const int32_t count = Points.GetCount();

  bool outOfOrder = false;
  for (int32_t i = 0; i < count; ++i) {
    YEnvelopePoint& point = *Points[i];
    // This order of min and max also sends a position that is not a number
    // to the end of the range.
    point.x = std::max(std::min(MaxX, point.x), MinX);
    point.y = std::max(std::min(MaxY, point.y), MinY);
    if (i > 0 && point.x < Points[i - 1]->x) outOfOrder = true;
  }

  if (count >= 2) {
    for (int32_t i = 1; i < count; ++i) {
      YEnvelopePoint& point = *Points[i];
      if (point.IsPinned()) continue;
      const YEnvelopePoint& before = *Points[i - 1];
      const double gap = before.IsPinned() ? PinnedGap : 0.0;
      point.x = std::max(point.x, before.x + gap);
    }
    for (int32_t i = count - 2; i >= 0; --i) {
      YEnvelopePoint& point = *Points[i];
      if (point.IsPinned()) continue;
      const YEnvelopePoint& after = *Points[i + 1];
      const double gap = after.IsPinned() ? PinnedGap : 0.0;
      point.x = std::min(point.x, after.x - gap);
    }
  }

  if (outOfOrder) MergeSortPoints();
  if (ParametersAttached && HashPositions(Points) != hashBefore) RefreshCache();
}

void YEnvelope::MergeSortPoints() {
  TakeEditSerial();
  Points.Sort([](const std::unique_ptr<YEnvelopePoint>& left, const std::unique_ptr<YEnvelopePoint>& right) {
    return RightGoesFirst(*left, *right);
  });
}

std::unique_ptr<YEnvelopePoint> YEnvelope::RemovePoint(int32_t index, bool keepObject, bool shrink) {
  // The checked access raises for a bad index before anything changes.
  std::unique_ptr<YEnvelopePoint> kept;
  if (keepObject) {
    kept = std::move(Points[index]);
  } else {
    (void)Points[index];
  }
  Points.RemoveAt(index, false, shrink);
  TakeEditSerial();
  return kept;
}

void YEnvelope::RemoveDuplicatePoints() {
  int32_t i = 1;
  while (i < Points.GetCount()) {
    const YEnvelopePoint& before = *Points[i - 1];
    const YEnvelopePoint& point = *Points[i];
    if (std::fabs(before.x - point.x) < Tolerance && std::fabs(before.y - point.y) < Tolerance) {
      RemovePoint(i, false, true);
    } else {
      ++i;
    }
  }
}

void YEnvelope::DeleteSelectedPoints() {
  for (int32_t i = Points.GetCount() - 1; i >= 0; --i) {
    const YEnvelopePoint& point = *Points[i];
    if (point.Has(YEnvelopePoint::Selected) && !point.Has(YEnvelopePoint::FullyFixed)) RemovePoint(i, false, true);
  }
}

void YEnvelope::SelectAllPoints() {
  for (auto& point : Points) point->Flags = uint8_t(point->Flags | YEnvelopePoint::Selected);
}

void YEnvelope::DeselectAllPoints() {
  for (auto& point : Points) point->Flags = uint8_t(point->Flags & ~YEnvelopePoint::Selected);
}

int32_t YEnvelope::CountSelectedPoints() const {
  int32_t selected = 0;
  for (const auto& point : Points) selected += point->Has(YEnvelopePoint::Selected) ? 1 : 0;
  return selected;
}

void YEnvelope::CopyPointsFrom(const YEnvelope& other) {
  if (&other == this) return;
  DeleteAllPoints();
  const int32_t count = other.GetPointCount();
  Points.SetCapacity(PointList::CapacityFor(count));
  for (const auto& point : other.Points) Points.Add(std::make_unique<YEnvelopePoint>(*point));
}

void YEnvelope::ResizeReusingPoints(int32_t count) {
  count = std::max(count, 0);
  while (Points.GetCount() > count) {
    const int32_t last = Points.GetCount() - 1;
    // A spare list without room (objects that came from elsewhere than the
    // reservation) lets the surplus object go.
    if (SparePoints.GetCount() < SparePoints.GetCapacity()) SparePoints.Add(std::move(Points[last]));
    Points.RemoveAt(last, false, false);
  }
  Points.Reserve(count);
  while (Points.GetCount() < count) {
    if (SparePoints.IsEmpty()) {
      Points.Add(std::make_unique<YEnvelopePoint>());
      continue;
    }
    const int32_t last = SparePoints.GetCount() - 1;
    Points.Add(std::move(SparePoints[last]));
    SparePoints.RemoveAt(last, false, false);
  }
}

void YEnvelope::AssignPoints(const YEnvelopePoint* records, int32_t count) {
  TakeEditSerial();
  ResizeReusingPoints(count);
  for (int32_t i = 0; i < Points.GetCount(); ++i) *Points.GetData()[i] = records[i];
}

void YEnvelope::AssignPointsFrom(const YEnvelope& other) {
  if (&other == this) return;
  TakeEditSerial();
  ResizeReusingPoints(other.GetPointCount());
  for (int32_t i = 0; i < Points.GetCount(); ++i) *Points.GetData()[i] = *other.Points.GetData()[i];
}

void YEnvelope::ReservePoints(int32_t n) {
  if (n <= 0) return;
  Points.Reserve(n);
  SparePoints.Reserve(n);
  while (Points.GetCount() + SparePoints.GetCount() < n && SparePoints.GetCount() < SparePoints.GetCapacity())
    SparePoints.Add(std::make_unique<YEnvelopePoint>());
}

void YEnvelope::SetPointCapacity(int32_t n) {
  // A capacity below the count deletes points.
  if (n < Points.GetCount()) TakeEditSerial();
  Points.SetCapacity(n);
}

void YEnvelope::ScaleX(double factor, bool alsoRange) { ScaleAxis(&YEnvelopePoint::x, MinX, MaxX, factor, alsoRange); }

void YEnvelope::ScaleY(double factor, bool alsoRange) { ScaleAxis(&YEnvelopePoint::y, MinY, MaxY, factor, alsoRange); }

void YEnvelope::ScaleAxis(double YEnvelopePoint::*field, double& min, double& max, double factor, bool alsoRange) {
  for (auto& point : Points) (*point).*field *= factor;
  if (alsoRange) {
    min *= factor;
    max *= factor;
  }
  RefreshCache();
  MarkChanged();
}

void YEnvelope::Offset(double dx, double dy, bool alsoRange) {
  for (auto& point : Points) {
    point->x += dx;
    point->y += dy;
  }
  if (alsoRange) {
    MinX += dx;
    MaxX += dx;
    MinY += dy;
    MaxY += dy;
  }
  RefreshCache();
  MarkChanged();
}

void YEnvelope::NormalizeY(bool keepFirst) {
  const int32_t count = Points.GetCount();
  if (count < 2) return;
  double low = Points[0]->y;
  double high = low;
  for (const auto& point : Points) {
    low = std::min(low, point->y);
    high = std::max(high, point->y);
  }
  if (!(low < high - Tolerance)) return;
  TakeEditSerial();
  const double scale = (MaxY - MinY) / (high - low);
  for (int32_t i = keepFirst ? 1 : 0; i < count; ++i) Points[i]->y = MinY + (Points[i]->y - low) * scale;
}

void YEnvelope::MarkChanged() {
  // 0 rather than a negative stamp (a negative draw, or the step past the
  // largest int32). Compiled curves go by the serial, whatever the stamp.
  const int64_t next = int64_t(ChangeStamp) + 1;
  ChangeStamp = next < 0 || next > std::numeric_limits<int32_t>::max() ? 0 : int32_t(next);
  TakeEditSerial();
}

void YEnvelope::RefreshCache() {
  TakeEditSerial();
  const int32_t count = std::min(Points.GetCount(), CachedPointCount);
  for (int32_t i = 0; i < count; ++i) CachedPoints[i] = *Points.GetData()[i];
}

// ---- queries ----

int32_t YEnvelope::FindPointIndex(double x) const {
  const int32_t count = Points.GetCount();
  if (count == 0 || x >= Points[count - 1]->x) return count;
  int32_t i = 0;
  while (i < count && !(x < Points[i]->x)) ++i;
  return i - 1;
}

bool YEnvelope::IsConstant(double value) const {
  for (const auto& point : Points) {
    if (!(std::fabs(point->y - value) < Tolerance)) return false;
  }
  return true;
}

bool YEnvelope::IsFlat() const {
  if (Points.GetCount() < 2) return true;
  return IsConstant(Points[0]->y);
}

// ---- events ----

void YEnvelope::FireChange(void* sender, int32_t index) {
  YValueEventArgs args{nullptr, sender, 0, {}};
  args.Value.SetNumber(index);
  OnChange.ExecuteImmediately(args);
}

void YEnvelope::PostChangeDeferred() {
  YEventLocker lock;
  if (OnChangeDeferred.GetHandlerCount() == 0 || OnChangeDeferred.GetPendingCount() != 0) return;
  OnChangeDeferred.ExecuteLater(nullptr, YEventArgs{nullptr, this, uint64_t(reinterpret_cast<uintptr_t>(this))});
}

// ---- cubic ----

void CubicHermiteCoefficients(double out[4], const YCurvePoint& p0, double s0, const YCurvePoint& p1, double s1) {
  const double x0 = p0.X;
  const double y0 = p0.Y;
  const double h = p1.X - x0;
  if (h == 0.0) {
    // No width: no cubic passes through two values at one x.
    out[0] = 0.0;
    out[1] = 0.0;
    out[2] = 0.0;
    out[3] = y0;
    return;
  }
  const double d = p1.Y - y0;
  const double h2 = h * h;
  const double b = (3.0 * d - (2.0 * s0 + s1) * h) / h2;
  const double a = (d - (b * h2 + s0 * h)) / (h2 * h);
  // a t^3 + b t^2 + s0 t + y0 with t = x - x0, written out in x.
  out[0] = a;
  out[1] = b - 3.0 * a * x0;
  out[2] = 3.0 * a * x0 * x0 - 2.0 * b * x0 + s0;
  out[3] = y0 - s0 * x0 + b * x0 * x0 - a * x0 * x0 * x0;
}
