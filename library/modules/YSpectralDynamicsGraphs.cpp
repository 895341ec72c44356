#include "modules/YSpectralDynamicsGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YLocker.h"
#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "plugin/YAudioPlugin.h"

namespace {

constexpr double kDisplayScale = 0.10857362047581297;

}  // namespace

// ---- values ----

YSpectrumValuesGraph::YSpectrumValuesGraph() { std::fill(std::begin(Values), std::end(Values), EmptyValue); }

void YSpectrumValuesGraph::Paint(YGraphEditor* editor, YDrawer& /*drawer*/) {
  if (editor != nullptr) UpdateSmoothWidth(*editor);
}

void YSpectrumValuesGraph::UpdateSmoothWidth(const YGraphEditor& editor) {
  const double pixels = double(editor.PlotArea.Right) - editor.PlotArea.Left + 1.0;
  const double span = (Flags & FlagZoomX) != 0 ? editor.ZoomXEnd - editor.ZoomXStart : 1.0;
  const double q = span * ColumnCount / pixels;
  if (q <= 1.0) {
    SmoothWidth = Interpolate;
  } else if (q <= 3.0) {
    SmoothWidth = LargerNeighbour;
  } else {
    SmoothWidth = int32_t(q * 0.5);
  }
}

double YSpectrumValuesGraph::ValueAt(double t) const {
  const int32_t i = std::clamp(int32_t(t), 0, ColumnCount - 2);
  if (SmoothWidth == LargerNeighbour) return std::max(Values[i], Values[i + 1]);
  if (SmoothWidth < 0) return Values[i] + (t - i) * (double(Values[i + 1]) - Values[i]);
  const int32_t from = std::max(i - SmoothWidth, 0);
  const int32_t to = std::min(i + SmoothWidth, ColumnCount - 1);
  return *std::max_element(Values + from, Values + to + 1);
}

// ---- the copy and the mapping ----

float YSpectrumCurveGraph::ToDisplay(float v) {
  return v < Floor ? 0.0f : float(std::log(double(v)) * kDisplayScale + 1.0);
}

void YSpectrumCurveGraph::Paint(YGraphEditor* editor, YDrawer& /*drawer*/) {
  if (Source != nullptr) {
    YOptionalLocker lock(Owner != nullptr ? &Owner->GetProcessingLock() : nullptr);
    std::memcpy(Values, Source, sizeof(Values));
  }
  for (float& v : Values) v = ToDisplay(v);
  if (editor != nullptr) UpdateSmoothWidth(*editor);
}

void YSpectrumCurveGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  Transform = UpdateViewTransform(*editor, 0.0, 1.0, 0.0, 1.0);
}

// ---- the paint ----

void YSpectralDynamicsGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  YSpectrumCurveGraph::Paint(editor, drawer);
  if (!Transform.Valid) UpdateTransform(editor);
  if (!Transform.Valid) return;

  YColor c = GetColour(editor, drawer);
  if ((CurveFlags & TransformColour) != 0) c = drawer.ResolveColor(c);
  int32_t alpha = int32_t(std::clamp(255.0 * AlphaFactor * Opacity, 0.0, 255.0));
  if (alpha < 2) alpha = 1;
  c = c.WithAlpha(uint8_t(alpha));
  const int32_t base = GraphPixelRound(Transform.ToPixelY(BaseLevel));

  if (BarCount >= 1) {
    const int32_t n = BarCount;
    int32_t left = int32_t(Transform.ToPixelX(0.0));
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t right = int32_t(Transform.ToPixelX(double(j) / n));
      const double v = std::clamp(ValueAt((ColumnCount - 1) * (j - 0.5) / n), 0.0, 1.0);
      const int32_t top = int32_t(Transform.ToPixelY(v));
      YColor bar = c;
      if (UseColourFunction && ColourFunction != nullptr) bar = ColourFunction(double(j - 1) / n).WithAlpha(c.Alpha);
      drawer.FillRectangle(YRect{left, std::min(top, base), right, std::max(top, base)}, bar, BlendAlphaBlend);
      left = right + 2;
    }
    return;
  }

  const YRect columns = drawer.GetClipRect();
  const int32_t count = columns.Right - columns.Left + 1;
  const bool twoSided = (CurveFlags & TwoSided) != 0;
  SetPointCount(count);
  if (twoSided) SizePointArray(LowerPoints, count);
  const double zero = Transform.ToPixelY(0.0);
  for (int32_t k = 0; k < count; ++k) {
    const double px = columns.Left + k;
    const double t = (ColumnCount - 1) * Transform.ToValueX(px);
    Points[k] = YPointF{px, Transform.ToPixelY(std::clamp(ValueAt(t), 0.0, 1.0))};
    if (twoSided) LowerPoints[k] = YPointF{px, zero};
  }
  if (FillOpacity > OpacityThreshold) {
    const YColor filled = ScaleColorAlpha(c, FillOpacity);
    if (twoSided) {
      drawer.PaintHorizontalIntervalGraph(Points, LowerPoints, filled, BlendAlphaBlend, YPoint{});
    } else {
      YTwoColorSource fill(filled, filled);
      drawer.PaintHorizontalGraph(Points, base, fill, BlendAlphaBlend, YPoint{});
    }
  }
  if (LineOpacity > OpacityThreshold) {
    YLineStyle style;
    style.Color = c.WithAlpha(uint8_t(std::min(255.0, double(LineOpacity) * c.Alpha)));
    style.Width = LineWidth >= 2 ? drawer.ScaleX(LineWidth) : LineWidth;
    style.BlendMode = BlendAlphaBlend;
    drawer.PaintHorizontalPolyLine(Points, style, YPoint{});
  }
}
