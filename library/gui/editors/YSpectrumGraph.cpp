#include "gui/editors/YSpectrumGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"

namespace {


uint8_t CurveAlpha(double value) { return uint8_t(std::min(value, 255.0)); }

// ((a + 1) * 100) >> 8: the lower end of a bar.
uint8_t BarBottomAlpha(uint8_t alpha) { return uint8_t(((alpha + 1) * 100) >> 8); }

}  // namespace

const uint32_t YSpectrumGraph::RainbowColors[RainbowStops] = {0xFF500000u, 0xFFFF0000u, 0xFFFF7600u,
                                                              0xFFFFE600u, 0xFF17B82Fu, 0xFF02DCF8u,
                                                              0xFF1D0298u, 0xFF8F2FE6u, 0xFFB40AEEu};

void YSpectrumGraph::GetLine(float* out) {
  if (Source != nullptr && Engine != nullptr) Source->ComputeLine(*Engine, out, CurveType, Processor.GetDeharmonize());
}

void YComparisonGraph::GetLine(float* out) {
  if (Curve != nullptr) std::copy(Curve, Curve + LineLength, out);
}

void YSpectrumGraph::ApplyLook(const YSpectrumGraphLook& look) {
  YSpectrumLineGraph::ApplyLook(look);
  LineOpacity = look.LineOpacity;
  LineWidth = look.LineWidth;
  FillOpacity = look.FillOpacity;
  Rainbow = look.Rainbow;
  RainbowOpacity = look.RainbowAlpha;
}

void YSpectrumGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor != nullptr) Transform = UpdateViewTransform(*editor, 0.0, 1.0, 0.0, 1.0);
}

YColor YSpectrumGraph::GetCurveColor(YDrawer& drawer) const {
  YColor c = ResolveColour(drawer);
  if (c.Alpha == 0) c.Alpha = 1;
  return c;
}

void YSpectrumGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  UpdateTransform(editor);
  if (!Transform.Valid) return;
  Normalize();
  PrepareDisplayCopy(*editor);
  const int32_t viewType = Processor.ViewType != nullptr ? *Processor.ViewType : 0;
  BarCount = viewType > 0 && viewType < YSpectrumAnalyzer::ViewTypeCount ? BarCounts[viewType] : 0;
  if (BarCount != 0) {
    PaintCurve(editor, drawer);
    return;
  }
  if (Source != nullptr) {
    const YColor c = GetCurveColor(drawer);
    if (*Peaks) PaintPeakLabels(editor, drawer, c);
    if (ShowColorValues || ShowColorValuesFill) PaintColorValues(editor, drawer, c);
  }
  PaintCurve(editor, drawer);
}

void YSpectrumGraph::PaintCurve(YGraphEditor* editor, YDrawer& drawer) {
  YClipGuard guard(drawer, editor->PlotArea, true);
  if (guard.IsEmpty()) return;
  const YRect clip = drawer.GetClipRect();
  const YColor c = GetCurveColor(drawer);
  const uint8_t a = c.Alpha;

  YTwoColorSource plain(c, c);
  YGradientColorSource gradient;
  if (Rainbow) {
    const uint8_t stopAlpha = CurveAlpha(double(AlphaFactor) * 255.0 * RainbowOpacity);
    for (int32_t k = 0; k < RainbowStops; ++k)
      gradient.Stops[k] = YColor::FromValue(RainbowColors[k]).WithAlpha(stopAlpha);
    gradient.Base = c;
  }
  YGraphColorSource& colors = Rainbow ? static_cast<YGraphColorSource&>(gradient) : plain;
  const int32_t baseline = int32_t(std::lround(Transform.ToPixelY(0.0)));

  if (BarCount > 0) {
    const int32_t n = BarCount;
    int32_t left = int32_t(Transform.ToPixelX(0.0));
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t right = int32_t(Transform.ToPixelX(double(i) / n));
      const double v = std::clamp(Sample((i - 0.5) / n), 0.0, 1.0);
      const int32_t top = int32_t(Transform.ToPixelY(v));
      YColor upper = c, lower = c.WithAlpha(BarBottomAlpha(a));
      if (Rainbow) {
        const YColor g = gradient.ColorAt(double(i - 1) / n);
        const uint8_t a2 = CurveAlpha(double(g.Alpha) * RainbowOpacity);
        upper = g.WithAlpha(a2);
        lower = g.WithAlpha(BarBottomAlpha(a2));
      }
      drawer.FillRectangleGradient(YRect{left, top, right, baseline}, upper, lower, 0, BlendAlphaBlend);
      left = right + 2;
    }
    return;
  }

  const int32_t columns = clip.Right - clip.Left + 1;
  SetPointCount(columns);
  YPointF* points = Points.GetData();
  for (int32_t k = 0; k < columns; ++k) {
    const double px = clip.Left + k;
    const double v = std::clamp(Sample(Transform.ToValueX(px)), 0.0, 1.0);
    points[k] = YPointF{px, Transform.ToPixelY(v)};
  }
  if (FillOpacity > YSpectrumLineGraph::Epsilon) {
    colors.ScaleAlpha(FillOpacity);
    drawer.PaintHorizontalGraph(Points, baseline, colors, BlendAlphaBlend, YPoint{});
  }
  if (LineOpacity > YSpectrumLineGraph::Epsilon) {
    YLineStyle style;
    style.Color = c.WithAlpha(CurveAlpha(double(LineOpacity) * a));
    style.Width = LineWidth >= 2 ? drawer.ScaleX(LineWidth) : LineWidth;
    style.BlendMode = BlendAlphaBlend;
    drawer.PaintHorizontalPolyLine(Points, style, YPoint{});
  }
}
