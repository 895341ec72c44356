#include "dsp/YTransferEnvelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/YArray.h"
#include "envelope/YEnvelope.h"

namespace {

constexpr double DbPerNeper = 8.685889638065037;
constexpr double NeperPerDb = 0.11512925464970228;
constexpr double Tolerance = 1e-10;
// The bottom of the curve, in dB.
constexpr double FloorDb = -140.0;
// A range of this many dB is no range.
constexpr double UnlimitedRange = 96.0;
constexpr double InfiniteRatio = 1.7e308;
// Where extend continues the curve to: +64 dB.
constexpr double ExtendDb = 64.0;
constexpr double ExtendLevel = 1584.893192461113;
// Lists up to this length merge through a stack buffer.
constexpr int32_t StackBreakpoints = 64;

double Db(double level) { return std::log(level) * DbPerNeper; }
double Level(double db) { return db > -139.9999999999 ? std::exp(db * NeperPerDb) : 0.0; }

void MergeSort(YTransferBreakpoint* items, int32_t count, YTransferBreakpoint* buffer) {
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count - width; lo += 2 * width) {
      const int32_t mid = lo + width;
      const int32_t hi = std::min(lo + 2 * width, count);
      int32_t i = lo, j = mid, k = 0;
      // The right head goes first only when it lies clearly left of the left head.
      while (i < mid && j < hi) buffer[k++] = items[j].X < items[i].X - Tolerance ? items[j++] : items[i++];
      while (i < mid) buffer[k++] = items[i++];
      while (j < hi) buffer[k++] = items[j++];
      std::copy(buffer, buffer + k, items + lo);
    }
  }
}

// The working list lies inside the call's frame: the curves of up to two
// processors and a gate stay far below its inline room, so a rebuild on the
// audio thread never reaches the heap (longer lists still work, from a heap
// block).
using BreakpointList = YArray<YTransferBreakpoint, TransferBreakpointRoom>;
// The finished points, sorted and without duplicates, before they go into
// the envelope.
using PointRecords = YArray<YEnvelopePoint, TransferBreakpointRoom>;

void Insert(BreakpointList& list, int32_t at, const YTransferBreakpoint& b) { list.InsertAt(at, b); }
// Removes the breakpoints from index 1 up to (not including) end.
void RemoveFrom1(BreakpointList& list, int32_t end) {
  for (int32_t i = end - 1; i >= 1; --i) list.RemoveAt(i, false, false);
}
void Shift(BreakpointList& list, int32_t end, double j) {
  for (int32_t i = 0; i < end; ++i) list[i].Y += j;
}

// The breakpoint walk: gives every breakpoint its output level and inserts
// the points where a range ends or a lower processor starts.
void Walk(BreakpointList& L) {
  int32_t m = 1;
  while (m < L.GetCount()) {
    const int32_t n = L.GetCount();
    const YTransferBreakpoint prev = L[m - 1];
    YTransferBreakpoint& cur = L[m];
    const double dx = cur.X - prev.X;
    cur.Y = prev.Y + dx / prev.B;
    if (cur.A <= 0.0) {
      if (cur.B > 0.0 && m < n - 1 && cur.X + cur.Range < L[m + 1].X - Tolerance) {
        Insert(L, m + 1, {cur.X + cur.Range, -1.0, prev.B, cur.Knee, UnlimitedRange, cur.Y});
      }
      m += 1;
      continue;
    }
    const double start = std::fabs(cur.Range - UnlimitedRange) >= Tolerance ? cur.X - cur.Range : FloorDb;
    if (start - Tolerance > prev.X || std::fabs(prev.B - 1.0) >= Tolerance) {
      const double xs = std::max(start, (prev.X + cur.X) / 2.0);
      const double k = cur.Y + cur.A * (xs - cur.X);
      if (k > FloorDb) {
        cur.B = prev.B;
        const double j = std::min(k - prev.Y - 0.5 * dx / prev.B, 0.0);
        const YTransferBreakpoint inserted{xs, cur.A, cur.A, cur.Knee, UnlimitedRange, k};
        Insert(L, m, inserted);
        if (j != 0.0) Shift(L, m, j);
        m += 2;
      } else {
        const YTransferBreakpoint bottom{
            cur.X + (FloorDb - cur.Y) / cur.A, cur.A, cur.B, cur.Knee, UnlimitedRange, FloorDb};
        RemoveFrom1(L, m);
        Insert(L, 1, bottom);
        m = 3;
      }
    } else {
      const double level = cur.Y - cur.A * dx;
      if (level >= FloorDb) {
        const double j = level - prev.Y;
        L[m - 1].B = cur.A;
        if (j != 0.0) Shift(L, m, j);
        m += 1;
      } else {
        const YTransferBreakpoint bottom{
            cur.X + (FloorDb - cur.Y) / cur.A, cur.A, cur.A, cur.Knee, cur.Range, FloorDb};
        Insert(L, m, bottom);
        RemoveFrom1(L, m);
        m = 3;
      }
    }
  }
}

// Cuts the curve off at -140 dB where its start lies below. A curve that
// never comes back up to -140 dB stays as it is.
void ApplyFloor(BreakpointList& L) {
  if (!(L[0].Y < FloorDb - Tolerance)) return;
  int32_t j = 1;
  while (j < L.GetCount() && L[j].Y + Tolerance < FloorDb) ++j;
  if (j == L.GetCount()) return;
  YTransferBreakpoint& before = L[j - 1];
  before.X += (FloorDb - before.Y) * (L[j].X - before.X) / (L[j].Y - before.Y);
  for (int32_t i = 0; i < j; ++i) L[i].Y = FloorDb;
}

void ApplyGate(BreakpointList& L, const YDynamicsFloor& gate) {
  const double t = Db(gate.Threshold);
  const double w = t - gate.Width;
  const double yf = Db(std::max(gate.Floor, 1e-40));
  int32_t i = 1;
  while (i < L.GetCount() - 1 && !(t <= L[i].X + Tolerance)) ++i;
  const YTransferBreakpoint& a = L[i - 1];
  const YTransferBreakpoint& b = L[i];
  const double u = b.X - a.X > 0.0 ? a.Y + (b.Y - a.Y) * (t - a.X) / (b.X - a.X) : b.Y;
  RemoveFrom1(L, i);
  Insert(L, 1, {t, -1.0, 1.0, gate.Knee, UnlimitedRange, u});
  Insert(L, 1, {w, -1.0, 1.0, gate.Knee, UnlimitedRange, yf});
  L[0].Y = std::min(L[0].Y, yf);
}

void AppendPoint(PointRecords& points, double x, double y, double knee) {
  YEnvelopePoint point(x, y, 0.0);
  point.Flags = uint8_t(point.Flags & ~(YEnvelopePoint::FixedX | YEnvelopePoint::FixedY));
  point.SmoothX1 = point.SmoothX2 = knee;
  points.Add(point);
}

// What the envelope's own sort and duplicate removal make of the points:
// the same stable merge by x, then every point equal to its kept
// predecessor in x and y within the tolerance goes.
void SortAndRemoveDuplicates(PointRecords& points) {
  points.Sort(
      [](const YEnvelopePoint& left, const YEnvelopePoint& right) { return YEnvelope::RightGoesFirst(left, right); });
  int32_t i = 1;
  while (i < points.GetCount()) {
    const YEnvelopePoint& before = points[i - 1];
    const YEnvelopePoint& point = points[i];
    if (std::fabs(before.x - point.x) < Tolerance && std::fabs(before.y - point.y) < Tolerance) {
      points.RemoveAt(i, false, false);
    } else {
      ++i;
    }
  }
}

}  // namespace

void SortBreakpoints(YTransferBreakpoint* breakpoints, int32_t count) {
  if (count < 2) return;
  if (count <= StackBreakpoints) {
    YTransferBreakpoint buffer[StackBreakpoints];
    MergeSort(breakpoints, count, buffer);
  } else {
    std::vector<YTransferBreakpoint> buffer(static_cast<size_t>(count));
    MergeSort(breakpoints, count, buffer.data());
  }
}

double BuildTransferEnvelope(const YDynamicsProcessor* processors, int32_t count, const YDynamicsFloor* floorRecord,
                             YEnvelope& envelope, double top, bool extend) {
  PointRecords points;
  AppendPoint(points, 0.0, 0.0, 0.0);
  BreakpointList list;
  list.Add({FloorDb, -1.0, 1.0, 0.0, UnlimitedRange, FloorDb});
  double lowest = InfiniteRatio;
  for (int32_t i = 0; i < count; ++i) {
    const YDynamicsProcessor& p = processors[i];
    const double ratio = std::fabs(p.Ratio - 20.0) < Tolerance ? InfiniteRatio : p.Ratio;
    list.Add({Db(p.Threshold), p.Above ? -1.0 : ratio, p.Above ? ratio : 1.0, p.Knee, p.Range, 0.0});
    lowest = std::min(lowest, p.Threshold);
  }
  list.Add({top, -1.0, 1.0, 0.0, UnlimitedRange, 0.0});
  SortBreakpoints(list.GetData(), list.GetCount());
  Walk(list);
  ApplyFloor(list);
  if (floorRecord != nullptr) ApplyGate(list, *floorRecord);

  for (const YTransferBreakpoint& b : list) AppendPoint(points, Level(b.X), Level(b.Y), b.Knee);
  const int32_t n = list.GetCount();
  if (extend && n >= 2 && std::fabs(list[n - 1].X - list[n - 2].X) >= Tolerance) {
    const YTransferBreakpoint& a = list[n - 2];
    const YTransferBreakpoint& b = list[n - 1];
    const double yx = b.Y + (b.Y - a.Y) * (ExtendDb - b.X) / (b.X - a.X);
    AppendPoint(points, ExtendLevel, std::exp(NeperPerDb * yx), 0.0);
  }
  SortAndRemoveDuplicates(points);
  const int32_t kept = points.GetCount();
  if (kept > 0) {
    points[0].Flags |= YEnvelopePoint::FixedX;
    points[kept - 1].Flags |= YEnvelopePoint::FixedX;
  }
  envelope.AssignPoints(points.GetData(), kept);
  return lowest;
}
