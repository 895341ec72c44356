// The polygon filler's edge lists, sorts and scan-line walk.

#include "graphics/raster/YPolygonLoops.h"

#include <algorithm>
#include <climits>

void AppendPolygonEdge(YPolygonEdgeList& edges, YPoint p, YPoint q) {
  if (p.Y == q.Y) return;
  const bool down = p.Y < q.Y;
  const YPoint& top = down ? p : q;
  const YPoint& bottom = down ? q : p;
  edges.Add(YPolygonEdge{int32_t(uint32_t(top.X) << 16), top.X, top.Y, bottom.X, bottom.Y, down ? 1 : -1});
}

// Both sorts are the framework's stable merge sort, whose scratch comes from
// the heap above a few kilobytes: host threads can have small stacks.
void SortPolygonEdges(YPolygonEdgeList& edges) {
  edges.Sort([](const YPolygonEdge& left, const YPolygonEdge& right) {
    if (right.YTop != left.YTop) return right.YTop < left.YTop;
    if (right.XFixed != left.XFixed) return right.XFixed < left.XFixed;
    if (right.XBottom != left.XBottom) return right.XBottom < left.XBottom;
    return right.XTop < left.XTop;
  });
}

void SortActiveEdges(YPolygonEdgeList& edges) {
  edges.Sort([](const YPolygonEdge& left, const YPolygonEdge& right) { return right.XFixed < left.XFixed; });
}

int32_t PolygonEdgeX(const YPolygonEdge& edge, int32_t line) {
  const uint32_t top = uint32_t(edge.XTop) << 16;
  const int64_t dy = int64_t(edge.YBottom) - edge.YTop;
  if (dy <= 0) return int32_t(top);
  const int64_t dx = int64_t(edge.XBottom) - edge.XTop;
  const int64_t t = int64_t(line) - edge.YTop;
  int64_t q;
  // dx within 16 bits and t within 31 keep the product below 2^63; edges
  // spanning more of the 32-bit range take 128 bits.
  if (dx > -65536 && dx < 65536 && t >= 0 && t < (int64_t(1) << 31)) {
    q = dx * t * 65536 / dy;
  } else {
    q = int64_t(__int128(dx) * t * 65536 / dy);
  }
  return int32_t(top + uint32_t(q));
}

namespace {

// An edge's weight on line y: twice its direction where it crosses the line,
// once at its end points.
int64_t Weight(const YPolygonEdge& edge, int32_t y) {
  return y == edge.YTop || y == edge.YBottom ? edge.Direction : 2 * int64_t(edge.Direction);
}

}  // namespace

YPolygonScan::YPolygonScan(YPolygonEdgeList& edges, const YRect& clip) : Edges(edges), Clip(clip) {
  if (Edges.IsEmpty()) return;
  SortPolygonEdges(Edges);
  const YPolygonEdge* sorted = Edges.GetData();
  const int32_t count = Edges.GetCount();
  Y = sorted[0].YTop;
  while (Next < count && sorted[Next].YTop == Y) Active.Add(sorted[Next++]);
  const int64_t start = int64_t(Clip.Top) - SteppedLinesAboveClip;
  if (Y < start) SkipTo(int32_t(start));
}

bool YPolygonScan::NextLine() {
  while (!Active.IsEmpty() && Y <= Clip.Bottom) {
    const int32_t y = Y;
    const bool painted = y >= Clip.Top;
    if (painted) CollectRuns(y);
    Step(y);
    if (painted && !Runs.IsEmpty()) {
      Line = y;
      return true;
    }
  }
  return false;
}

// The span rule: from each opening edge, sum the weights until they come back
// to 0; the columns between the opening and the closing edge are covered. A
// run starts at the first column at or right of its opening edge and not left
// of the last run's end, and ends at the column at or left of its closing
// edge, but paints at least its first column.
void YPolygonScan::CollectRuns(int32_t y) {
  Runs.Clear(false, false);
  const YPolygonEdge* active = Active.GetData();
  const int32_t count = Active.GetCount();
  int64_t firstFree = Clip.Left;
  int32_t k = 0;
  while (k < count) {
    const int64_t s = std::max((int64_t(active[k].XFixed) + 0xFFFF) >> 16, firstFree);
    if (s > Clip.Right) return;
    int64_t sum = Weight(active[k], y);
    int32_t c = k;
    // An open contour never sums to 0: its last edge closes the run.
    while (sum != 0 && c + 1 < count) sum += Weight(active[++c], y);
    const int64_t e0 = active[c].XFixed >> 16;
    if (e0 < Clip.Left) {
      firstFree = s;
    } else {
      const int64_t e = std::max(std::min(e0, int64_t(Clip.Right)), s);
      Runs.Add(Run{int32_t(s), int32_t(e)});
      firstFree = e + 1;
    }
    k = c + 1;
  }
}

// Edges that end on line y leave (the others keep their order), edges that
// start on y + 1 join in sorted order, and the list is sorted by x again.
void YPolygonScan::Step(int32_t y) {
  if (y == INT32_MAX) {
    Active.Clear();
    return;
  }
  const int32_t line = y + 1;
  YPolygonEdge* active = Active.GetData();
  const int32_t count = Active.GetCount();
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (y >= active[i].YBottom) continue;
    active[kept] = active[i];
    active[kept].XFixed = PolygonEdgeX(active[kept], line);
    ++kept;
  }
  while (Active.GetCount() > kept) Active.RemoveAt(Active.GetCount() - 1, false, false);
  const YPolygonEdge* sorted = Edges.GetData();
  while (Next < Edges.GetCount() && sorted[Next].YTop == line) Active.Add(sorted[Next++]);
  SortActiveEdges(Active);
  Y = line;
}

// The active list on line target as stepping down to it would leave it: the
// edges that reach it, unless a line without edges ends the fill earlier.
// Stepping orders edges at equal x by their order on the line above, edges
// that start on target last; here that comes from their x on the line above,
// and edges equal there too keep their order in the sorted list.
void YPolygonScan::SkipTo(int32_t target) {
  const YPolygonEdge* sorted = Edges.GetData();
  const int32_t count = Edges.GetCount();
  int64_t reach = INT64_MIN;
  for (const YPolygonEdge& edge : Active) reach = std::max<int64_t>(reach, edge.YBottom);
  while (Next < count && sorted[Next].YTop <= target && sorted[Next].YTop <= reach + 1) {
    reach = std::max<int64_t>(reach, sorted[Next].YBottom);
    ++Next;
  }
  Active.Clear(false, false);
  if (reach < target) return;

  struct Keyed {
    YPolygonEdge Edge;
    int32_t Above;
    bool Starts;
  };
  YArray<Keyed, 16> keyed;
  for (int32_t i = 0; i < Next; ++i) {
    YPolygonEdge edge = sorted[i];
    if (edge.YBottom < target) continue;
    const bool starts = edge.YTop == target;
    int32_t above = 0;
    if (!starts) {
      above = edge.YTop == target - 1 ? edge.XFixed : PolygonEdgeX(edge, target - 1);
      edge.XFixed = PolygonEdgeX(edge, target);
    }
    keyed.Add(Keyed{edge, above, starts});
  }
  keyed.Sort([](const Keyed& left, const Keyed& right) {
    if (right.Edge.XFixed != left.Edge.XFixed) return right.Edge.XFixed < left.Edge.XFixed;
    if (right.Starts != left.Starts) return left.Starts;
    return !left.Starts && right.Above < left.Above;
  });
  for (const Keyed& k : keyed) Active.Add(k.Edge);
  Y = target;
}
