#pragma once
// The polygon filler of the software drawer: closed contours given as a list
// of edges, filled by scan lines under the non-zero winding rule, each covered
// pixel painted once per line with one blend operator. Triangles, polygons and
// the horizontal graphs all come through here.
//
// The fill is closed on every side: a rectangle with corners (0, 0) and
// (10, 10) paints 11 x 11 pixels. On each line an edge counts twice where it
// crosses the line and once at its end points, so a vertex that the contour
// passes through counts as one crossing and one where it turns back as none.
// Each edge's x on a line is computed afresh from its end points in 16.16
// fixed point, so nothing accumulates along long edges.
//
//   YPolygonEdgeList edges;
//   AppendContour(edges, count, [&](int32_t i) { return points[i]; });
//   FillPolygonEdges<YBlend::AlphaBlend>(bitmap, edges, color);
//
// Edges with equal sort keys keep the order in which they were appended, and
// on a contour that runs back over itself that order decides whether the pixel
// beside a span of zero width is painted: the builders append the closing
// segment (last point to first) first, then the others in list order.

#include <cstdint>

#include "core/YArray.h"
#include "graphics/YBitmap.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YSpanLoops.h"

// One edge of a contour that is not horizontal.
struct YPolygonEdge {
  // Where the edge crosses the line being filled, 16.16 fixed point; built as
  // XTop << 16.
  int32_t XFixed;
  // The upper end point (smaller y): the first line the edge takes part in.
  int32_t XTop;
  int32_t YTop;
  // The lower end point: the last line the edge takes part in.
  int32_t XBottom;
  int32_t YBottom;
  // +1 where the contour runs downward along the edge, -1 upward.
  int32_t Direction;

  bool operator==(const YPolygonEdge&) const = default;
};

// Edge lists: up to eight edges inline (a triangle or a frame allocates
// nothing), more on the heap, 32-byte aligned.
using YPolygonEdgeList = YArray<YPolygonEdge, 8, true>;

// Appends the edge of the segment from p to q: nothing for a horizontal one.
void AppendPolygonEdge(YPolygonEdgeList& edges, YPoint p, YPoint q);

// Appends the edges of the closed contour of count points, point(i) giving
// point i: the closing segment from the last point to the first, then the
// segments from each point to the next.
template <class PointAt>
void AppendContour(YPolygonEdgeList& edges, int32_t count, PointAt&& point) {
  if (count <= 0) return;
  YPoint previous = point(count - 1);
  for (int32_t i = 0; i < count; ++i) {
    const YPoint current = point(i);
    AppendPolygonEdge(edges, previous, current);
    previous = current;
  }
}

// Stable sorts: the edge list by YTop, XFixed, XBottom, XTop; the active list
// by XFixed.
void SortPolygonEdges(YPolygonEdgeList& edges);
void SortActiveEdges(YPolygonEdgeList& edges);

// An edge's XFixed on a line: (XTop << 16) + (XBottom - XTop) x (line - YTop)
// x 65536 / (YBottom - YTop), the quotient truncated toward zero, the sum
// wrapping in 32 bits.
int32_t PolygonEdgeX(const YPolygonEdge& edge, int32_t line);

// The scan-line walk of one fill: sorts the caller's edge list in place, then
// yields the runs of covered pixels line by line, from the first line with
// edges (or the clip top) down to the clip bottom, each run cut to the clip.
// Runs never overlap on a line. Lines above the clip top are not walked one by
// one: the walk starts a few lines above it.
class YPolygonScan {
 public:
  struct Run {
    int32_t Left;
    int32_t Right;
  };

  YPolygonScan(YPolygonEdgeList& edges, const YRect& clip);
  YPolygonScan(const YPolygonScan&) = delete;
  YPolygonScan& operator=(const YPolygonScan&) = delete;

  // Moves to the next line that has runs; false when the fill is done.
  bool NextLine();
  int32_t GetLine() const { return Line; }
  const Run* begin() const { return Runs.begin(); }
  const Run* end() const { return Runs.end(); }

 private:
  // Lines above the clip top that are still stepped one by one after a skip,
  // so the order of edges that meet there comes from their own history.
  static constexpr int32_t SteppedLinesAboveClip = 64;

  void CollectRuns(int32_t y);
  // Moves the active list from line y to y + 1.
  void Step(int32_t y);
  // Starts the walk at line target instead of stepping down to it.
  void SkipTo(int32_t target);

  YPolygonEdgeList& Edges;
  YPolygonEdgeList Active;
  YArray<Run, 16> Runs;
  YRect Clip;
  int32_t Next = 0;  // the first edge of the sorted list not yet active
  int32_t Y = 0;     // the line the active list stands on
  int32_t Line = 0;  // the line of the runs
};

// Fills the contours of edges in the operator's mode at the colour's alpha
// (the edge list is sorted in place). Returns whether a pixel was written.
template <class Operator>
bool FillPolygonEdges(YBitmap& bitmap, YPolygonEdgeList& edges, const YColor& color) {
  const bool canWrite = !bitmap.IsPaletteMode() && MayWrite<Operator>(color.Alpha);
  YPolygonScan scan(edges, bitmap.GetClipRect());
  if (!canWrite) return false;
  bool written = false;
  while (scan.NextLine()) {
    YColor* row = bitmap.GetRow(scan.GetLine());
    for (const YPolygonScan::Run& run : scan) {
      FillRun<Operator>(row + run.Left, run.Right - run.Left + 1, color, color.Alpha);
      written = true;
    }
  }
  return written;
}
