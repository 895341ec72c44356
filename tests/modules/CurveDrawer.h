#pragma once
// The recording drawer of the modules' display item tests: an opaque style
// colour (so an item's own colour keeps its alpha), and what the curve
// painters hand over: bars with their colours, fills with their baseline and
// colour, two-curve bands and lines with their style.

#include <cstdint>
#include <vector>

#include "graphics/RecordingDrawer.h"
#include "graphics/YGraphColorSource.h"

namespace ModuleTest {

class CurveDrawer : public RecordingDrawer {
 public:
  explicit CurveDrawer(int32_t width = 1200, int32_t height = 300) : RecordingDrawer(width, height) {}
  YColor GetColor(int32_t index) override {
    RecordingDrawer::GetColor(index);
    return YColor::FromValue(0xFF000000u);
  }
  void FillRectangle(YRect rect, YColor color, int32_t blend) override {
    Bars.push_back(rect);
    BarColors.push_back(color);
    RecordingDrawer::FillRectangle(rect, color, blend);
  }
  void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                            YPoint offset) override {
    ++Fills;
    Baseline = baseline;
    FillColor = colors.ColorAt(0.0);
    RecordingDrawer::PaintHorizontalGraph(points, baseline, colors, blend, offset);
  }
  void PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color, int32_t blend,
                                    YPoint offset) override {
    ++Bands;
    FillColor = color;
    RecordingDrawer::PaintHorizontalIntervalGraph(upper, lower, color, blend, offset);
  }
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override {
    ++Lines;
    Line = style;
    RecordingDrawer::PaintHorizontalPolyLine(points, style, offset);
  }
  std::vector<YRect> Bars;
  std::vector<YColor> BarColors;
  int32_t Fills = 0;
  int32_t Bands = 0;
  int32_t Lines = 0;
  int32_t Baseline = 0;
  YColor FillColor;
  YLineStyle Line;
};

}  // namespace ModuleTest
