#pragma once
// YSpectrumGraph: one spectrum curve of the analyzer in a graph editor: the
// display copy drawn as a filled curve with an outline, or as 30 or 10 bars
// sampled at their band middles, in one colour or in rainbow colours. Over
// the curve it draws up to four peak labels (frequency and note) and the
// colour-value strip of the analyzer's palette. YComparisonGraph draws the
// analyzer's stored comparison curve the same way.
//
// GUI thread only; Paint works in place on the item's line.

#include <cstdint>

#include "gui/editors/YSpectrumLineGraph.h"

class YSpectrumEngine;

class YSpectrumGraph : public YSpectrumLineGraph {
 public:
  static constexpr int32_t RainbowStops = 9;
  static const uint32_t RainbowColors[RainbowStops];
  // Bars of the view types 0, 1 and 2.
  static constexpr int32_t BarCounts[YSpectrumAnalyzer::ViewTypeCount] = {0, 30, 10};
  static constexpr int32_t MaxPeakLabels = 4;

  // A peak of the display copy: its column and level.
  struct Peak {
    int32_t Column;
    float Level;
  };

  YSpectrumGraph(YSpectrumEngine* engine = nullptr, int32_t curveType = 0) : Engine(engine), CurveType(curveType) {}

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  void UpdateTransform(YGraphEditor* editor) override;
  void GetLine(float* out) override;
  void ApplyLook(const YSpectrumGraphLook& look) override;

  // The curve or the bars (BarCount), clipped to the plot.
  void PaintCurve(YGraphEditor* editor, YDrawer& drawer);
  // The overlays over the display copy in the colour c.
  void PaintPeakLabels(YGraphEditor* editor, YDrawer& drawer, YColor c);
  void PaintColorValues(YGraphEditor* editor, YDrawer& drawer, YColor c);

  // The peaks of the display copy (columns 2 .. 1021 above a tenth of its
  // maximum), in column order.
  int32_t FindPeaks(Peak* peaks) const;
  const YGraphTransform& GetTransform() const { return Transform; }
  // The resolved colour with an alpha of at least 1.
  YColor GetCurveColor(YDrawer& drawer) const;

  YSpectrumEngine* Engine;
  int32_t CurveType;
  float LineOpacity = 1.0f;
  int32_t LineWidth = 2;
  float FillOpacity = 0.3f;
  int32_t BarCount = 0;
  bool Rainbow = false;
  float RainbowOpacity = 1.0f;

 protected:
  YGraphTransform Transform;
};

// Stable merge sort of peaks by falling level (the framework's StableSort);
// equal levels keep their column order.
void SortPeaksByLevel(YSpectrumGraph::Peak* peaks, int32_t count);

// The palette colour (five colours) at the display level v: blended over
// 0 .. 0.8, the fifth colour from 0.8 up.
YColor SpectrumPaletteColor(const uint32_t* palette, double v);

class YComparisonGraph : public YSpectrumGraph {
 public:
  explicit YComparisonGraph(const float* curve = nullptr) : Curve(curve) {}
  void GetLine(float* out) override;

  // The analyzer's stored comparison curve (1024 values); not owned.
  const float* Curve;
};
