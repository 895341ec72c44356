#include "gui/editors/YMeterHistoryGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YMeterSource.h"

namespace {

constexpr int32_t HistoryBlend = 1;
constexpr double HistoryTiny = 1e-10;
// The drawer's graph operations need two points.
constexpr int32_t HistoryFewestPoints = 2;

uint8_t HistoryAlpha(float factor, int32_t alpha) {
  return uint8_t(std::clamp(double(factor) * double(alpha), 0.0, 255.0));
}

}  // namespace

// ---- values ----

void YValueHistoryGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = MinX;
  maxX = MaxX;
  minY = MinY;
  maxY = MaxY;
}

void YValueHistoryGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  Transform = UpdateViewTransform(*editor, MinX, MaxX, MinY, MaxY);
}

void YValueHistoryGraph::SetPrimarySource(const std::vector<float>* ring, int32_t write) {
  PrimarySource = ring;
  PrimaryStart = write;
}

void YValueHistoryGraph::SetSecondarySource(const std::vector<float>* ring, int32_t write) {
  SecondarySource = ring;
  SecondaryStart = write;
}

void YValueHistoryGraph::CopyFromSources() {
  auto copy = [](YAlignedVector<float>& out, const std::vector<float>* ring, int32_t start) {
    if (ring == nullptr) {
      UnrollRing(out, nullptr, 0, 0);
    } else {
      UnrollRing(out, ring->data(), int32_t(ring->size()), start);
    }
  };
  copy(Primary, PrimarySource, PrimaryStart);
  if (SecondarySource != nullptr) copy(Secondary, SecondarySource, SecondaryStart);
}

// ---- painting ----

void YMeterHistoryGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr || !Transform.Valid) return;
  const YRect plot = editor->PlotArea;
  YClipGuard clip(drawer, plot, true);
  if (clip.IsEmpty()) return;
  const int32_t width = plot.Right - plot.Left + 1;
  const int32_t n = std::min(width, Primary.Count());
  if (n < HistoryFewestPoints) return;
  const double step = double(width) / double(n);
  const bool interval = (Style.Flags & YGraphLineStyle::IntervalMode) != 0;

  auto place = [&](YPointFArray& points, const YAlignedVector<float>& values, double lift) {
    SizePointArray(points, n);
    for (int32_t i = 0; i < n; ++i) {
      const double v = std::clamp(double(values[i]), MinY, MaxY);
      points[i] = YPointF{plot.Left + i * step, Transform.ToPixelY(v) - lift};
    }
  };
  place(Points, Primary, 0.0);
  const double baselinePixel = std::nearbyint(Transform.ToPixelY(Style.Baseline));
  Dots.clear();
  if (Style.DotAlpha > 0.0f) {
    for (int32_t i = 0; i < n; ++i) {
      if (std::fabs(Points[i].Y - baselinePixel) >= HistoryTiny) {
        Dots.push_back(YPoint{int32_t(std::nearbyint(Points[i].X)), int32_t(std::nearbyint(Points[i].Y))});
      }
    }
  }
  const bool secondUsable = interval && Secondary.Count() >= n;
  if (secondUsable) place(SecondPoints, Secondary, 2.0);

  const YColor colour = GetColour(editor, drawer);
  const int32_t alpha = std::max<int32_t>(colour.Alpha, 1);
  if (Style.FillAlpha > HistoryTiny) {
    const YColor fill = colour.WithAlpha(HistoryAlpha(Style.FillAlpha, alpha));
    if (secondUsable) {
      drawer.PaintHorizontalIntervalGraph(Points, SecondPoints, fill, HistoryBlend, YPoint{});
    } else if (!interval) {
      YTwoColorSource source(fill, fill);
      drawer.PaintHorizontalGraph(Points, int32_t(baselinePixel), source, HistoryBlend, YPoint{});
    }
  }
  if (Style.LineAlpha > HistoryTiny) {
    const int32_t lineWidth = Style.LineWidth > 1 ? drawer.ScaleX(Style.LineWidth) : Style.LineWidth;
    const YLineStyle line{colour.WithAlpha(HistoryAlpha(Style.LineAlpha, alpha)), lineWidth, HistoryBlend};
    drawer.PaintHorizontalPolyLine(Points, line, YPoint{});
    if (secondUsable) drawer.PaintHorizontalPolyLine(SecondPoints, line, YPoint{});
  }
  if (Style.DotAlpha > HistoryTiny) {
    const int32_t radius = drawer.ScaleX(Style.DotRadius);
    const YColor dot = colour.WithAlpha(HistoryAlpha(Style.DotAlpha, alpha));
    for (const YPoint& at : Dots) drawer.FillCircle(at, radius, dot, HistoryBlend);
  }
}
