#include "gui/editors/YPositionMarkerGraph.h"

#include <cmath>

#include "gui/editors/YGraphEditor.h"

namespace {
// The thick main line, in unscaled pixels.
constexpr int32_t ThickLineWidth = 3;
}  // namespace

void YPositionMarkerGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  BeforePaint.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  if (editor == nullptr || Count != 1) return;
  const YColor colour = GetColour(editor, drawer);
  const int32_t width = Thick ? drawer.ScaleX(ThickLineWidth) : 1;
  const YRect& plot = editor->PlotArea;
  const double start = editor->ZoomXStart, end = editor->ZoomXEnd;
  const double p = GetPosition();
  // An empty zoom window (or a position that is not a number) has no pixel.
  if (!(end > start) || !(p >= start && p <= end)) return;
  const double x = plot.Left + (p - start) * (double(plot.Right) - plot.Left) * (1.0 / (end - start));
  // Whole pixels: the integer line at the rounded position; else the
  // floating-point line where the position falls.
  const double at = WholePixels ? std::round(x) : x;
  const auto line = [&](double lineX, YColor lineColour, int32_t lineWidth) {
    const YLineStyle style{lineColour, lineWidth, BlendAlphaBlend};
    if (WholePixels) {
      drawer.Line(YPoint{int32_t(lineX), plot.Bottom}, YPoint{int32_t(lineX), plot.Top}, style);
    } else {
      drawer.LineF(YPointF{lineX, double(plot.Bottom)}, YPointF{lineX, double(plot.Top)}, style);
    }
  };
  line(at, colour, width);
  // Trail line j fades to the alpha divided by j + 1.
  for (int32_t j = 1; j < TrailBefore; ++j) line(at - j, colour.WithAlpha(uint8_t(colour.Alpha / (j + 1))), 1);
  for (int32_t j = 1; j < TrailAfter; ++j) line(at + j, colour.WithAlpha(uint8_t(colour.Alpha / (j + 1))), 1);
}
