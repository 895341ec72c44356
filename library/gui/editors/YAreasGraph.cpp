#include "gui/editors/YAreasGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/YLocker.h"
#include "dsp/YGraphAreas.h"
#include "graphics/YClipGuard.h"
#include "graphics/YFont.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"

namespace {

// Labels that do not fit are free to overflow the bar sideways by this much.
constexpr int32_t Overflow = 999;

uint8_t AlphaByte(double alpha) { return uint8_t(std::clamp(GraphPixel(alpha * 255.0), 0, 255)); }

}  // namespace

YColor YAreasGraph::LabelColour(YColor fill, uint8_t fillAlpha, YColor base) {
  if (fill.Alpha < 128) return base;
  const int32_t luma = (fill.Blue * 7471 + fill.Green * 38469 + fill.Red * 19595) >> 23;
  const YColor contrast = luma == 0 ? YColor::FromRgba(255, 255, 255, 255) : YColor::FromRgba(0, 0, 0, 255);
  return contrast.WithAlpha(fillAlpha);
}

void YAreasGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  YLocker lock(&Areas.Lock);
  const int32_t count = Areas.Areas.GetCount();
  if (count == 0) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  const YRect& plot = editor->PlotArea;
  YFont* font = drawer.GetFont(LabelFont);
  const YColor base = drawer.GetColor(1);
  const uint8_t fillA = AlphaByte(Areas.Alpha), borderA = AlphaByte(Areas.BorderAlpha);
  double pitch = drawer.ScaleY(Areas.RowHeight);

  const auto shown = [&](int32_t i) { return Areas.Areas[i]->Enabled != 0; };
  int32_t lowest = INT32_MAX, highest = INT32_MIN;
  for (int32_t i = 0; i < count; ++i) {
    if (!shown(i)) continue;
    const YGraphArea& area = *Areas.Areas[i];
    lowest = std::min(lowest, area.Row);
    highest = std::max(highest,
                       int32_t(std::clamp(int64_t(area.Row) + area.Height, int64_t(INT32_MIN), int64_t(INT32_MAX))));
  }
  if ((Areas.InvertRows || Areas.MaximizeRows) && lowest == INT32_MAX) return;
  if (Areas.MaximizeRows) pitch = double(plot.Bottom - plot.Top) / double(int64_t(highest) - lowest);
  double baseLine = plot.Bottom;
  if (Areas.FromTop) {
    baseLine = plot.Top;
    pitch = -pitch;
  }
  const double zoomWidth = editor->ZoomXEnd - editor->ZoomXStart;
  const auto column = [&](double n) {
    return GraphPixel((n - editor->ZoomXStart) * (plot.Right - plot.Left) / zoomWidth + plot.Left);
  };

  for (int32_t i = 0; i < count; ++i) {
    if (!shown(i)) continue;
    const YGraphArea& area = *Areas.Areas[i];
    double row = area.Row;
    if (Areas.InvertRows) row = double(lowest) + highest - area.Height - area.Row;
    if (Areas.MaximizeRows) row -= lowest;
    const int32_t xa = column(area.Min.GetNormalized()), xb = column(area.Max.GetNormalized());
    const int32_t y1 = GraphPixelRound(baseLine - std::floor(row * pitch + 0.5));
    const int32_t y2 = GraphPixelRound(baseLine - std::floor((row + area.Height) * pitch + 0.5));
    const YRect bar{std::min(xa, xb), std::min(y1, y2), std::max(xa, xb), std::max(y1, y2)};
    const YColor fill = area.Color.WithAlpha(uint8_t(((area.Color.Alpha + 1) * fillA) >> 8));
    drawer.FillRectangle(bar, fill, BlendAlphaBlend);
    const YColor label = LabelColour(fill, fillA, base);
    drawer.Rectangle(bar, label.WithAlpha(uint8_t(((label.Alpha + 1) * borderA) >> 8)), BlendAlphaBlend);
    if (font == nullptr) continue;
    const YString& name = area.GetName();
    const int32_t space = name.FindNoCase(YString(" ").View());
    if (space >= 0 && font->GetTextWidth(name.Mid(0, space)) <= bar.Right - bar.Left - 1) {
      drawer.AlignedTextOut(font, YRect{bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1}, name,
                            LabelAlignment, label, BlendAlphaBlend);
    } else {
      YString lines = name;
      lines.ReplaceChar(u' ', u'\n');
      drawer.AlignedTextOut(font, YRect{bar.Left - Overflow, bar.Top + 1, bar.Right + Overflow, bar.Bottom - 1}, lines,
                            LabelAlignment, label, BlendAlphaBlend);
    }
  }
}

// ---- the list entry ----

YGraphAreaListItem::YGraphAreaListItem(YGraphArea& area) : Area(area), Caption(area.GetName(), CaptionAlignment) {}

bool YGraphAreaListItem::IsEnabled() const { return Area.Enabled != 0; }

void YGraphAreaListItem::SetEnabled(bool value) { Area.Enabled = value ? 1 : 0; }

YCaptionRef YGraphAreaListItem::GetCaption(YControl* /*list*/, uint8_t /*state*/) {
  // The caption follows a renamed area.
  YString text;
  Caption.GetText(text);
  if (!(text == Area.GetName())) Caption = YCaptionRef(Area.GetName(), CaptionAlignment);
  return Caption;
}

YString YGraphAreaListItem::GetName() const { return Area.GetName(); }
