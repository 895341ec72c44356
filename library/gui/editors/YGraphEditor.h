#pragma once
// YGraphEditor: the control that shows graph items over one pair of zoomable
// axes. This is the part its items rely on: the item list, the plot area, the
// zoom window, the tooltip that items set while painting, and scaled pixels.
// The rest of the control (zoomers, grids, labels, painting and gestures)
// builds on it.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YRefArray.h"
#include "core/YString.h"
#include "gui/YControl.h"

class YGraph;

class YGraphEditor : public YControl {
 public:
  YGraphEditor(YControl* parent, const YString& name);
  // Detaches the items (they stay alive: their owner deletes them).
  ~YGraphEditor() override;

  // Appends the item and sets its editor; with takeRange the first item's
  // range becomes the editor's. Then the item computes its transform and the
  // editor repaints.
  void AddGraph(YGraph* graph, bool takeRange);
  int32_t GetGraphCount() const { return Graphs.GetCount(); }
  YGraph* GetGraph(int32_t index) const { return Graphs[index]; }

  // The text shown next to the pointer after the items are painted; items
  // set it from Paint.
  void SetTooltip(const YString& text, YColor colour);
  // A length in the window's scaled pixels (unscaled without a style).
  int32_t ScalePixels(int32_t length) const;
  // Whether Ctrl is held now (false without a window system).
  bool IsControlKeyDown() const;
  // The editor's position relative to its window: event points minus it are
  // editor points.
  YPoint GetWindowOffset() const { return windowPosition; }

  // Where items draw, in control coordinates (inclusive).
  YRect PlotArea{0, 0, -1, -1};
  // The visible window as fractions 0..1 of the axis ranges.
  double ZoomXStart = 0.0;
  double ZoomXEnd = 1.0;
  double ZoomYStart = 0.0;
  double ZoomYEnd = 1.0;
  // Value ranges of the axes.
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  YString TooltipText;
  YColor TooltipColour = YColor::FromValue(0xFFFFFFFFu);
  // INT32_MAX in X places the tooltip next to the pointer.
  YPoint TooltipPosition{INT32_MAX, 0};

 private:
  friend class YGraph;
  // The item's destructor: out of the list, order kept.
  void RemoveGraph(YGraph* graph);

  YRefArray<YGraph> Graphs;
};
