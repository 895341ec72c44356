#pragma once
// YPositionMarkerGraph: a vertical line across the plot at a position on the
// X axis (0 the start, 1 the end of the editor's whole X range), with
// optional fading trail lines before and after it. The position is read at
// every paint, from a variable the owner points the item at or from the
// item's own value, so a moving position (play or input position) shows by
// repainting; the before-paint event lets the owner update it first.

#include <cstdint>

#include "core/YEvent.h"
#include "gui/editors/YGraph.h"

class YPositionMarkerGraph : public YGraph {
 public:
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;

  // The position read: through the source when set, else the own value.
  double GetPosition() const { return PositionSource != nullptr ? *PositionSource : StoredPosition; }

  double StoredPosition = 0.0;
  double* PositionSource = nullptr;
  // Lines on each side including the main line; below 2 no trail.
  int32_t TrailBefore = 0;
  int32_t TrailAfter = 0;
  // 0 draws nothing (the before-paint event still runs), 1 one line.
  int32_t Count = 1;
  // Fired at the start of every paint with the item as sender.
  YEvent<YEventArgs> BeforePaint;
  // Lines on whole pixels, else at fractional positions.
  bool WholePixels = true;
  // The main line 3 scaled pixels wide, else 1.
  bool Thick = false;
};
