#pragma once
// Value markers: a bound value drawn as a line across the plot, with an
// optional label tag, dragged with the left button (finely with Ctrl).
// YVerticalMarkerGraph is a vertical line at an X value, YHorizontalMarkerGraph
// a horizontal line at a Y value. Concrete markers supply the three
// conversions: value to axis coordinate (normally 0..1), back, and the text.
//
// Both are YMarkerGraph, whose code serves the two orientations by exchanging
// the axes.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "gui/editors/YGraph.h"

class YMarkerGraph : public YScaledGraph {
 public:
  // The distance from the line, in scaled pixels, within which it is grabbed.
  static constexpr int32_t GrabDistance = 8;
  // Axis change per pixel of a fine (Ctrl) drag.
  static constexpr double FineStep = 0.0002;
  // Cursor ids of the window system.
  static constexpr int32_t CursorNone = 13;

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  int32_t OnEvent(YGraphEditor* editor, YControlEvent* event) override;
  int32_t GetCursor(YGraphEditor* editor, YPoint point) override;

  virtual double ValueToAxis(double value) = 0;
  virtual double AxisToValue(double axis) = 0;
  virtual void FormatValue(YString& text, YGraphEditor* editor, double value) = 0;

  bool IsVertical() const { return Vertical; }

 protected:
  explicit YMarkerGraph(bool vertical) : Vertical(vertical) {}

 private:
  // The line's pixel along the moving axis.
  double LinePixel();
  // Whether the editor point grabs the marker.
  bool Hits(YGraphEditor* editor, YPoint point);
  void PaintLabel(YGraphEditor* editor, YDrawer& drawer, int32_t line, YColor colour);

  bool Vertical;
};

class YVerticalMarkerGraph : public YMarkerGraph {
 public:
  YVerticalMarkerGraph() : YMarkerGraph(true) {}
};

class YHorizontalMarkerGraph : public YMarkerGraph {
 public:
  YHorizontalMarkerGraph() : YMarkerGraph(false) {}
};
