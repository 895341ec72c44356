#include "modules/YSaturatorCurveGraph.h"

#include <algorithm>

#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "gui/editors/YSpectrumGraph.h"
#include "modules/YSaturatorState.h"

namespace {

uint8_t LimitedAlpha(double value) { return uint8_t(std::min(value, 255.0)); }

}  // namespace

// ---- the shaper ----

void YShaperGraph::Paint(YGraphEditor* /*editor*/, YDrawer& /*drawer*/) { SetUpShaper(); }

bool YShaperGraph::SetUpShaper() {
  if (Unit == nullptr) return false;
  const ShaperKernelParams& shown = Unit->Shaper.Params;
  Shaper.Configure(shown.type, double(shown.threshold), true, false);
  Shaper.Params.mix = 1.0f;
  Shaper.Params.asymmetry = 0.0f;
  return true;
}

// ---- the mapping ----

void YShaperCurveGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  Transform = UpdateViewTransform(*editor, 0.0, 1.0, 0.0, 1.0);
}

// ---- the paint ----

void YSaturatorCurveGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  if (!SetUpShaper()) return;
  if (!Transform.Valid) UpdateTransform(editor);
  if (!Transform.Valid) return;

  const YColor c = GetColour(editor, drawer);
  YTwoColorSource plain(c, c);
  YGradientColorSource gradient;
  if (Gradient) {
    const uint8_t stopAlpha = LimitedAlpha(255.0 * double(AlphaFactor) * double(GradientAlpha));
    for (int32_t k = 0; k < YGradientColorSource::StopCount; ++k)
      gradient.Stops[k] = YColor::FromValue(YSpectrumGraph::RainbowColors[k]).WithAlpha(stopAlpha);
    gradient.Base = c;
  }
  YGraphColorSource& colors = Gradient ? static_cast<YGraphColorSource&>(gradient) : plain;
  const int32_t baseline = GraphPixelRound(Transform.ToPixelY(FillBase));

  if (BarCount >= 1) {
    const int32_t n = BarCount;
    int32_t left = int32_t(Transform.ToPixelX(0.0));
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t right = int32_t(Transform.ToPixelX(double(i) / n));
      const double v = std::clamp(double(Shape(float((i - 0.5) / n))), 0.0, 1.0);
      const int32_t top = int32_t(Transform.ToPixelY(v));
      const YColor bar = Gradient ? gradient.ColorAt(double(i - 1) / n) : c;
      drawer.FillRectangle(YRect{left, std::min(top, baseline), right, std::max(top, baseline)}, bar, BlendAlphaBlend);
      left = right + 2;
    }
    return;
  }

  const YRect columns = drawer.GetClipRect();
  const int32_t count = columns.Right - columns.Left + 1;
  SetPointCount(count);
  YPointF* points = Points.GetData();
  for (int32_t k = 0; k < count; ++k) {
    const double px = columns.Left + k;
    const double v = std::clamp(double(Shape(float(Transform.ToValueX(px)))), 0.0, 1.0);
    points[k] = YPointF{px, Transform.ToPixelY(v)};
  }
  if (FillAlpha > OpacityThreshold) {
    colors.ScaleAlpha(FillAlpha);
    drawer.PaintHorizontalGraph(Points, baseline, colors, BlendAlphaBlend, YPoint{});
  }
  if (LineAlpha > OpacityThreshold) {
    YLineStyle style;
    style.Color = c.WithAlpha(LimitedAlpha(double(LineAlpha) * c.Alpha));
    style.Width = LineWidth > 1 ? drawer.ScaleX(LineWidth) : LineWidth;
    style.BlendMode = BlendAlphaBlend;
    drawer.PaintHorizontalPolyLine(Points, style, YPoint{});
  }
}
