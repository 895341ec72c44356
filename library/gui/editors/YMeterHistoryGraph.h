#pragma once
// YMeterHistoryGraph: the graph item through which a level meter shows the
// recent history of its value: an area filled from a baseline to the curve,
// a line along the curve and, optionally, dots on the values. In interval
// mode the area between two curves (a minimum and a maximum) is filled.
//
//   YMeterHistoryGraph graph;
//   graph.SetPrimarySource(&ring, write);    // the meter's ring, oldest at write
//   graph.CopyFromSources();                 // chronological copy
//   editor.AddGraph(&graph, true);
//
// YValueHistoryGraph holds the value arrays, their ranges and the transform;
// YStyledHistoryGraph the point arrays, the dots and the line style.
//
// Threads: the GUI thread; the rings are copies the meter handed over.

#include <cstdint>
#include <vector>

#include "dsp/YAlignedBuffer.h"
#include "gui/editors/YGraphLineStyle.h"
#include "gui/editors/YGraph.h"

class YValueHistoryGraph : public YGraph {
 public:
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  void UpdateTransform(YGraphEditor* editor) override;

  // The ring whose oldest value is at write (not owned; null: none).
  void SetPrimarySource(const std::vector<float>* ring, int32_t write);
  void SetSecondarySource(const std::vector<float>* ring, int32_t write);
  // The arrays in time order from their sources; a source without values
  // leaves the single value 0.
  void CopyFromSources();

  double MinX = 0.0;
  double MinY = 0.0;
  double MaxX = 1.0;
  double MaxY = 1.0;
  YAlignedVector<float> Primary;
  YAlignedVector<float> Secondary;
  YGraphTransform Transform;

 protected:
  const std::vector<float>* PrimarySource = nullptr;
  const std::vector<float>* SecondarySource = nullptr;
  int32_t PrimaryStart = 0;
  int32_t SecondaryStart = 0;
};

class YStyledHistoryGraph : public YValueHistoryGraph {
 public:
  YPointFArray SecondPoints;
  std::vector<YPoint> Dots;
  YGraphLineStyle Style;
};

class YMeterHistoryGraph : public YStyledHistoryGraph {
 public:
  // Fill, line and dots of the first values (one per plot column), clipped
  // to the plot; a history of fewer than 2 values draws nothing.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
};
