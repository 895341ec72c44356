#pragma once
// YClipGuard limits a drawer's drawing to a rectangle for one scope and gives
// the drawer its previous clip rectangle back at the end of the scope (or at
// Restore). A rectangle that leaves nothing to draw sets the empty flag and
// leaves the drawer untouched, so painting code returns early:
//
//   YClipGuard guard(drawer, plot, true);
//   if (guard.IsEmpty()) return;
//
// ClipSegmentToRect clips a line with double coordinates to a rectangle
// before a rasteriser draws it.

#include "core/YGraphicsTypes.h"

class YDrawer;

class YClipGuard {
 public:
  // Saves the drawer's clip rectangle, then Set (rect, intersect).
  YClipGuard(YDrawer& drawer, YRect rect, bool intersect);
  YClipGuard(const YClipGuard&) = delete;
  YClipGuard& operator=(const YClipGuard&) = delete;
  ~YClipGuard() { Restore(); }

  // Clips the drawer to rect, or to rect within the saved rectangle with
  // intersect. An empty result sets the empty flag and changes nothing else.
  // Returns whether anything is left to draw.
  bool Set(YRect rect, bool intersect);
  // Gives an armed guard's drawer the saved rectangle back and disarms it.
  void Restore();

  bool IsEmpty() const { return Empty; }
  bool IsArmed() const { return Armed; }
  const YRect& GetSavedRect() const { return Saved; }

 private:
  YDrawer& Drawer;
  YRect Saved;
  bool Empty = false;
  bool Armed = false;
};

// The intersection of two inclusive rectangles (empty when they do not meet).
YRect IntersectRects(const YRect& a, const YRect& b);
// The box of two inclusive rectangles; an empty one leaves the other.
YRect UniteRects(const YRect& a, const YRect& b);

// Clips the segment a-b to the inclusive rectangle: true when part of it lies
// inside, with a and b replaced by the clipped end points, ordered so that
// a.X <= b.X. False for a rectangle narrower or lower than 1e-10 and for
// coordinates that are not finite.
bool ClipSegmentToRect(const YRectF& rect, YPointF& a, YPointF& b);
