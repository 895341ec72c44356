#pragma once
// YEnvelopeCurve: the evaluation-ready form of a YEnvelope, an ordered array of
// in-place segments. Callers call Build before every use; it recompiles only
// when the envelope, its edit serial or the force flag asks for it, so it is
// cheap enough for once per audio block. Single values are looked up through a
// remembered segment index, which makes monotone lookups constant-time.
//
// Segment k covers [end of segment k-1, end of segment k); a position exactly
// at an end belongs to the following segment.

#include <cstdint>

#include "core/YArray.h"
#include "envelope/YEnvelopePoint.h"
#include "envelope/YEnvelopeSegment.h"

class YEnvelope;

class YEnvelopeCurve {
 public:
  static constexpr int32_t InlineEntries = 8;
  using SegmentArray = YArray<YEnvelopeSegment, InlineEntries, true>;
  using PointArray = YArray<YEnvelopePoint, InlineEntries, true>;

  // A reserved "Smooth 1"/"Smooth 2" slot, resolved after all other segments.
  struct DeferredSmooth {
    int32_t Slot;
    int32_t Type;
    // The point before the left one, the left, the right and the one after it.
    double X[4];
    double Y[4];
  };
  using DeferredArray = YArray<DeferredSmooth, InlineEntries, true>;

  YEnvelopeCurve() = default;
  YEnvelopeCurve(const YEnvelopeCurve&) = delete;
  YEnvelopeCurve& operator=(const YEnvelopeCurve&) = delete;

  // Brings the curve up to date with the envelope, holding its lock shared.
  // Returns whether the segments were rebuilt. plainPoints ignores the cached
  // point values of attached point parameters.
  bool Build(const YEnvelope& envelope, bool plainPoints = false, bool force = false);
  // Forgets the source and frees the arrays.
  void Reset();
  // Copies the segments and the lookup state; the copy is detached from any
  // envelope, so its next Build always rebuilds.
  void CopyFrom(const YEnvelopeCurve& other);

  double GetValue(double x) { return GetValueFrom(x, LookupIndex, LookupPosition); }
  // The same lookup from, and moving, a lookup state of the caller's: a
  // curve that several users share read-only, each keeping its own place.
  double GetValueFrom(double x, int32_t& lookupIndex, double& lookupPosition) const;
  // out[i] := the value at xs[i]; one segment call per run of positions in
  // the same segment. The lookup state is neither read nor changed.
  void EvaluateArray(float* out, const float* xs, int32_t n) const;
  // out[i] := the value at x0 + i dx for i = 0 .. count - 1, one block call
  // per segment crossed; the lookup then stands at the position after the
  // last sample.
  void RenderRange(float* out, double x0, double dx, int32_t count);

  // The x interval of the smoothing joint around point `index` of the point
  // copy (curves of at least two points).
  void GetSmoothingRange(int32_t index, double& lo, double& hi) const;
  // The x interval a point's smoothing handles move in, from its neighbours
  // (null where it has none): half the smaller gap each side for a
  // proportional point, else the midpoints, mirrored at the ends.
  static void SmoothingArea(const YEnvelopePoint& p, const YEnvelopePoint* before, const YEnvelopePoint* after,
                            double& lo, double& hi);
  // Turns that interval into the handles' positions (SmoothX1, SmoothX2).
  static void SmoothingHandles(const YEnvelopePoint& p, double& lo, double& hi);

  // Set-up: room for a curve of up to `points` points (their segments,
  // smoothing joints and deferred smooth segments), so that rebuilding such a
  // curve allocates nothing. Never shrinks.
  void Reserve(int32_t points);
  // The same without the growth rule's power of two, which holds up to as
  // much again: for owners whose `points` is a true limit of every curve
  // they build (a transfer curve's TransferPointLimit).
  void ReserveExactly(int32_t points);
  void SetSegmentCapacity(int32_t n) { Segments.SetCapacity(n); }
  void SetJointCapacity(int32_t n) { Deferred.SetCapacity(n); }
  void SetPointCapacity(int32_t n) { Points.SetCapacity(n); }

  int32_t GetSegmentCount() const { return Segments.GetCount(); }
  const YEnvelopeSegment& GetSegment(int32_t index) const { return Segments[index]; }
  const SegmentArray& GetSegments() const { return Segments; }
  int32_t GetLookupIndex() const { return LookupIndex; }
  double GetLookupPosition() const { return LookupPosition; }
  double GetMinX() const { return MinX; }
  double GetMaxX() const { return MaxX; }

 private:
  YEnvelopeSegment& AppendSegment();
  void MergeSortPoints();
  void Compile(const YEnvelope& envelope, bool plainPoints);
  // Appends the segment between points i-1 and i; false for a point type
  // outside the table (the segment is then constant).
  bool AppendPair(int32_t i);
  void ResolveDeferred();
  // Inserts the smoothing joints of the smoothed points.
  void InsertJoints();

  PointArray Points;
  PointArray SortScratch;
  DeferredArray Deferred;
  SegmentArray Segments;
  // The envelope's edit serial at the last rebuild; 0 (never handed out):
  // built from no envelope.
  uint64_t BuiltSerial = 0;
  // Compared only, never followed: it may name an envelope that is gone.
  const YEnvelope* Source = nullptr;
  double LookupPosition = 0.0;
  int32_t LookupIndex = 0;
  double MinX = 0.0;
  double MaxX = 1.0;
};
