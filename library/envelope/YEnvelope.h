#pragma once
// YEnvelope: the framework's breakpoint curve. An ordered list of owned
// control points (YEnvelopePoint) inside an X range and a Y range, the editor
// settings that travel with it, a cache of the first 32 points for the point
// parameters, a lock its owner may supply, two change events and a change
// stamp.
//
// Nobody evaluates the points directly on a hot path: a compiled curve turns
// them into segments and rebuilds itself when the envelope's edit serial
// differs from the one it was built from. Editing callers therefore advance
// the stamp (Validate or MarkChanged), which also takes a new serial, after
// they changed points directly.
//
// Two marks of change: the change stamp is the visible one (drawn at random,
// counted up by MarkChanged; editors and settings compare it), and it can
// repeat - a copy shares it, a negative draw turns into 0 and counts up from
// there, and an envelope built where another one was may reach the same
// value. The edit serial is what compiled curves key on: one process-wide
// 64-bit counter hands every new envelope, every assignment, every
// MarkChanged and every change the model's own operations make to the points
// or the cache a value never handed out before.
//
// Locking: the envelope has no lock of its own. Lock, when the owner sets one,
// is taken exclusively by loading settings and by editors around their edits,
// and shared by saving and by the compiled curve's build. The model's own
// operations below take no lock; their callers decide. The cached points are
// written only by RefreshCache (from the point records, by a caller that holds
// the lock exclusively) and by EditCachedPoint, which takes the lock itself,
// so their writes never overlap a build that reads them.
//
// Between edits the list may be in any order; Validate clamps it into the
// ranges, orders it and refreshes the cache. Adding a point:
//
//   YOptionalLocker lock(envelope.GetLock());
//   auto point = std::make_unique<YEnvelopePoint>(0.3, 0.8, 0.0);
//   point->CopyShapeFrom(envelope.GetPoint(0));
//   envelope.InsertPoint(1, std::move(point));
//   envelope.Validate();
//   envelope.FireChange(editor, 1);

#include <cstdint>
#include <memory>
#include <utility>

#include "core/YArray.h"
#include "core/YCurveSegment.h"
#include "core/YEventKinds.h"
#include "core/YLockable.h"
#include "core/YLocker.h"
#include "core/YString.h"
#include "envelope/YEnvelopePoint.h"

class YSettingsArchive;

class YEnvelope {
 public:
  // Points covered by the cache.
  static constexpr int32_t CachedPointCount = 32;
  // Inline slots of the point list.
  static constexpr int32_t InlinePoints = 8;
  // Two positions or values closer than this are equal.
  static constexpr double Tolerance = 1e-10;
  // What normalisation leaves between a point and a pinned neighbour.
  static constexpr double PinnedGap = 1e-10;

  using PointList = YArray<std::unique_ptr<YEnvelopePoint>, InlinePoints>;

  YEnvelope();
  // A deep copy that shares the source's stamp and lock (not its edit
  // serial); the events start without handlers.
  YEnvelope(const YEnvelope& other);
  // Copies points, ranges, editor settings and cache; keeps its own lock and
  // events, becomes assignable and detached from point parameters, and draws a
  // new stamp, so it never shares a stamp with its source, and takes a new
  // edit serial.
  YEnvelope& operator=(const YEnvelope& other);
  // The events go first (their handlers are disconnected), then the points.
  ~YEnvelope();

  // ---- points ----
  int32_t GetPointCount() const { return Points.GetCount(); }
  // Checked access: a bad index raises "Index out of range.".
  YEnvelopePoint& GetPoint(int32_t index) { return *Points[index]; }
  const YEnvelopePoint& GetPoint(int32_t index) const { return *Points[index]; }
  // Inserts at index (clamped to 0..count) and takes the point over; the list
  // grows by one slot up to 8, then to the next power of two. Returns the
  // index used; a null point is not inserted (-1).
  int32_t InsertPoint(int32_t index, std::unique_ptr<YEnvelopePoint> point);
  int32_t AppendPoint(std::unique_ptr<YEnvelopePoint> point) { return InsertPoint(GetPointCount(), std::move(point)); }
  int32_t GetPointCapacity() const { return Points.GetCapacity(); }

  // ---- editing (no lock taken; stamp and cache only where said; every
  // change to the points or the cache takes a new edit serial) ----
  // Two points (MinX, yStart) and (MaxX, yEnd), pinned in x, in place of all
  // points; refreshes the cache and advances the stamp twice.
  void Reset(double yStart, double yEnd);
  // NormalizePoints, RefreshCache, MarkChanged.
  void Validate();
  // Clamps every point into the ranges, pushes unpinned points right of their
  // predecessors (and left of their successors), 1e-10 away from pinned or
  // locked ones, and sorts the list when clamping found it out of order. An
  // unpinned point left of its predecessor is raised to it, not moved to its
  // place. Refreshes the cache only when point parameters are attached and
  // some x moved; leaves the stamp.
  void NormalizePoints();
  // Orders the points by x (MergeSortPoints).
  void SortPoints() { MergeSortPoints(); }
  // Stable merge sort by x; positions within 1e-10 count as equal, and then a
  // fully fixed point (FixedX and FixedY) goes first.
  void MergeSortPoints();
  // That ordering rule for the merge of two runs: whether the head of the
  // right run goes before the head of the left one. Sorts of point copies
  // (compiled curves) use it too.
  static bool RightGoesFirst(const YEnvelopePoint& left, const YEnvelopePoint& right) {
    const double d = left.x - right.x;
    if (d < -Tolerance) return false;
    if (d > Tolerance) return true;
    return !left.IsFullyFixed() && right.IsFullyFixed();
  }
  // Removes point index; a bad index raises "Index out of range." (code 0)
  // and changes nothing. With keepObject the point is handed back instead of
  // deleted. With shrink the capacity follows the count (the count up to 8,
  // else the next power of two at or above it).
  std::unique_ptr<YEnvelopePoint> RemovePoint(int32_t index, bool keepObject, bool shrink);
  // Removes every point that equals its predecessor in x and y within 1e-10,
  // whatever its flags.
  void RemoveDuplicatePoints();
  // Removes the selected points except those pinned in x or y (a Locked point
  // is removed).
  void DeleteSelectedPoints();
  void SelectAllPoints();
  void DeselectAllPoints();
  int32_t CountSelectedPoints() const;
  // Replaces the points by copies of the other envelope's points.
  void CopyPointsFrom(const YEnvelope& other);
  // Replaces the points by copies of the records (of the other envelope's
  // points), reusing the point objects and the list storage this envelope
  // holds: surplus objects are kept as spares, missing ones come from the
  // spares. Allocates only beyond what ReservePoints (or earlier use) left,
  // so rebuilds on the audio thread stay off the heap. Leaves the stamp, the
  // cache and the list's capacity as they are.
  void AssignPoints(const YEnvelopePoint* records, int32_t count);
  void AssignPointsFrom(const YEnvelope& other);
  // Set-up: list room and point objects (points and spares) for n points.
  void ReservePoints(int32_t n);
  // Point objects held in reserve (not counting the points).
  int32_t GetSparePointCount() const { return SparePoints.GetCount(); }
  // Sets the list's slots: 0 releases the storage, 1 to 8 uses the inline
  // slots, above that a heap block of exactly n. Points at n and above are
  // deleted.
  void SetPointCapacity(int32_t n);
  // Multiply every x (y) by factor, and the range's ends too with alsoRange;
  // no clamping. Refresh the cache and advance the stamp.
  void ScaleX(double factor, bool alsoRange);
  void ScaleY(double factor, bool alsoRange);
  // Moves every point by (dx, dy), and the ranges too with alsoRange; refreshes
  // the cache and advances the stamp.
  void Offset(double dx, double dy, bool alsoRange);
  // Stretches the values onto the Y range (all but the first with keepFirst).
  // Nothing happens with fewer than two points or without spread.
  void NormalizeY(bool keepFirst);
  // Advances the stamp (a negative result becomes 0) and takes a new edit
  // serial.
  void MarkChanged();
  // Copies the first min(count, 32) point records into the cache.
  void RefreshCache();

  // ---- queries ----
  // The index of the point that starts the segment holding x: -1 before the
  // first point, the count at or after the last (and for no points).
  int32_t FindPointIndex(double x) const;
  // The envelope's value at x through a curve compiled for this call (taking
  // Lock shared and reading the cache as every build does); (MinY + MaxY) / 2
  // without points. Code that evaluates often keeps its own YEnvelopeCurve.
  double GetValue(double x) const;
  // Whether every y equals value within 1e-10 (true without points).
  bool IsConstant(double value) const;
  // Whether every y equals the first within 1e-10 (true below two points).
  bool IsFlat() const;

  // ---- change stamp, lock, cache ----
  int32_t GetChangeStamp() const { return ChangeStamp; }
  // The key of compiled curves: a value of the process-wide edit counter
  // (never 0) taken afresh at construction, copy construction, assignment,
  // MarkChanged and every change the model's own operations make to the
  // points or the cache, so no two envelopes and no two such states share
  // it. A plain read: writers hold Lock exclusively where readers hold it.
  uint64_t GetEditSerial() const { return EditSerial; }
  YLockable* GetLock() const { return Lock; }
  void SetLock(YLockable* lock) { Lock = lock; }
  // A cached point (index 0 to 31; another index raises "Index out of
  // range."). Readers that share the envelope with the point parameters hold
  // Lock (shared is enough) while they read.
  const YEnvelopePoint& GetCachedPoint(int32_t index) const {
    if (index < 0 || index >= CachedPointCount) YArrayDetail::ThrowIndexError();
    return CachedPoints[index];
  }
  const YEnvelopePoint* GetCachedPoints() const { return CachedPoints; }
  // The one way to change a cached point in place (the point parameters'
  // automated values). Takes Lock exclusively - waiting, or only trying when
  // wait is false - and, when index lies below both the point count and 32,
  // calls edit(cachedPoint, envelope) and marks the change (MarkChanged), so
  // that compiled curves rebuild from the cache. Returns whether the edit ran; false also
  // when the lock was busy and wait was false. Allocates nothing; edit must
  // not throw.
  template <typename Edit>
  bool EditCachedPoint(int32_t index, bool wait, Edit&& edit);

  // ---- change events ----
  // Runs OnChange's handlers now: point index changed (-1: several or all).
  void FireChange(void* sender, int32_t index);
  // Posts OnChangeDeferred for the GUI tick when it has handlers and nothing is
  // pending, so that any number of changes before a tick give one call.
  void PostChangeDeferred();

  // ---- settings (YEnvelopeSettings.cpp) ----
  // Stores the envelope into the archive's node or loads it from there; with
  // validate (every owner sets it) a loaded envelope is normalised.
  void Serialize(const YSettingsArchive& archive, bool validate);
  // Stores or loads the points as the node's sub-items of that name; loading
  // with replace first removes the envelope's points.
  static void SerializePoints(const YSettingsArchive& archive, YEnvelope& envelope, const YString& name, bool replace);

  // ---- ranges and settings that travel with the envelope ----
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  // Where the editor's step sequencer starts new steps.
  double DefaultY = 0.0;
  // From 3 to 100: the editor draws its grid as units numbered 1 to the value.
  int32_t OverrideUnitsX = 0;
  int32_t OverrideUnitsY = 0;
  bool SnapToGridX = false;
  bool SnapToGridY = false;
  bool DrawingMode = false;
  // Whether the points may be exposed as point parameters.
  bool Assignable = true;
  // Set while point parameters expose the points: compiled curves then read
  // the first 32 points' positions, curvatures and smoothing from the cache,
  // and loading keeps coincident points.
  bool ParametersAttached = false;

 private:
  // Deletes every point and releases the list's storage.
  void DeleteAllPoints() {
    TakeEditSerial();
    Points.Clear(false, true);
  }
  // Sets the point count, taking objects from the spares (or, past them, the
  // heap) and giving surplus ones back; the new points' records are left for
  // the caller.
  void ResizeReusingPoints(int32_t count);
  void CopyCacheFrom(const YEnvelope& other);
  void ScaleAxis(double YEnvelopePoint::*field, double& min, double& max, double factor, bool alsoRange);
  // A value of the process-wide counter not handed out before.
  static uint64_t NextEditSerial();
  void TakeEditSerial() { EditSerial = NextEditSerial(); }

  PointList Points;
  // Point objects kept for reuse by AssignPoints; never part of the curve.
  PointList SparePoints;
  int32_t ChangeStamp;
  uint64_t EditSerial;
  YLockable* Lock = nullptr;
  YEnvelopePoint CachedPoints[CachedPointCount];

 public:
  // Fired by editing callers after they changed points; the value is the
  // changed point's index, or -1 for several or all points.
  YValueEvent OnChange;
  // Posted when point values change through the point parameters; the extra
  // word is the envelope.
  YPlainEvent OnChangeDeferred;
};

// The cubic a x^3 + b x^2 + c x + d through p0 with slope s0 and p1 with slope
// s1, as out = {a, b, c, d}. Two points at the same x give the constant p0.Y.
void CubicHermiteCoefficients(double out[4], const YCurvePoint& p0, double s0, const YCurvePoint& p1, double s1);

// ---- template members ----

template <typename Edit>
bool YEnvelope::EditCachedPoint(int32_t index, bool wait, Edit&& edit) {
  YLockable* lock = Lock;
  if (lock != nullptr) {
    if (wait) {
      YLockerDetail::Acquire(lock, true, YLockable::Exclusive);
    } else if (!lock->Lock(false, YLockable::Exclusive, false)) {
      return false;
    }
  }
  struct Release {
    YLockable* Held;
    ~Release() {
      if (Held) Held->Unlock(YLockable::Exclusive);
    }
  } release{lock};
  if (index < 0 || index >= CachedPointCount || index >= Points.GetCount()) return false;
  edit(CachedPoints[index], std::as_const(*this));
  MarkChanged();
  return true;
}
