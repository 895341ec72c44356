// The spectrum curve's overlays: the peak labels and the colour-value strip.

#include <algorithm>
#include <cmath>

#include "core/YArray.h"
#include "graphics/YFont.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSpectrumGraph.h"
#include "params/YValueFormat.h"

namespace {

// The first and last columns that can hold a peak (two neighbours each side).
constexpr int32_t FirstPeakColumn = 2;
constexpr int32_t LastPeakColumn = YSpectrumLineGraph::LineLength - 3;
constexpr double PeakLowestHz = 20.0;
constexpr double PeakHighestHz = 20000.0;
// The frequency axis spans three decades from 20 Hz.
constexpr double LabelAxisDecades = 3.0;
constexpr int32_t ColorStripHeight = 10;
constexpr int32_t PeakLabelOffset = 20;

}  // namespace

YColor SpectrumPaletteColor(const uint32_t* palette, double v) {
  const double t = std::clamp(5.0 * v, 0.0, 4.0);
  const int32_t j = std::min(int32_t(t), 3);
  const int32_t w = int32_t(std::lround((t - j) * 255.0));
  const YColor low = YColor::FromValue(palette[j]), high = YColor::FromValue(palette[j + 1]);
  if (w == 255) return high;
  if (w == 0) return low;
  const auto mix = [w](uint8_t h, uint8_t l) { return uint8_t((h * w + l * (255 - w)) >> 8); };
  return YColor{mix(high.Blue, low.Blue), mix(high.Green, low.Green), mix(high.Red, low.Red),
                mix(high.Alpha, low.Alpha)};
}

void SortPeaksByLevel(YSpectrumGraph::Peak* peaks, int32_t count) {
  StableSort(peaks, count, [](const YSpectrumGraph::Peak& left, const YSpectrumGraph::Peak& right) {
    return double(right.Level) - double(left.Level) > YSpectrumLineGraph::Epsilon;
  });
}

int32_t YSpectrumGraph::FindPeaks(Peak* peaks) const {
  const float* d = DisplayCopy;
  const float m = *std::max_element(d, d + LineLength);
  if (!(m > YSpectrumLineGraph::Epsilon)) return 0;
  const double threshold = 0.1 * m;
  int32_t count = 0;
  for (int32_t i = FirstPeakColumn; i <= LastPeakColumn; ++i) {
    const double w = double(d[i]) - YSpectrumLineGraph::Epsilon;
    if (w > threshold && w > d[i - 2] && w > d[i - 1] && w > d[i + 1] && w > d[i + 2]) peaks[count++] = Peak{i, d[i]};
  }
  return count;
}

void YSpectrumGraph::PaintPeakLabels(YGraphEditor* editor, YDrawer& drawer, YColor c) {
  const float* f = Source != nullptr ? Source->GetDisplayMapper().GetFrequencies() : nullptr;
  if (f == nullptr) return;
  Peak peaks[LineLength];
  const int32_t count = FindPeaks(peaks);
  if (count == 0) return;
  SortPeaksByLevel(peaks, count);

  const float* d = DisplayCopy;
  const YRect& plot = editor->PlotArea;
  const double zx0 = editor->ZoomXStart, zx1 = editor->ZoomXEnd;
  const double zy0 = editor->ZoomYStart, zy1 = editor->ZoomYEnd;
  const int32_t luminance = 19595 * c.Red + 38469 * c.Green + 7471 * c.Blue;
  const uint8_t grey = luminance < (1 << 23) ? 255 : 0;
  YFont* font = drawer.GetFont(0);

  for (int32_t rank = std::min(count, MaxPeakLabels) - 1; rank >= 0; --rank) {
    const int32_t i = peaks[rank].Column;
    // The parabola's vertex through the three columns, on the exponential scale.
    const double a = std::exp(double(d[i - 1])), b = std::exp(double(d[i])), e = std::exp(double(d[i + 1]));
    const double s = a + e - 2.0 * b;
    double delta = std::abs(s / 2.0) >= YSpectrumLineGraph::Epsilon ? (a - b - s / 2.0) / s : 0.0;
    const double l0 = std::log10(double(f[i]));
    double l1;
    if (delta >= 0.0) {
      l1 = std::log10(double(f[i + 1]));
    } else {
      l1 = std::log10(double(f[i - 1]));
      delta = -delta;
    }
    const double logF = l0 + delta * (l1 - l0);
    const double frequency = std::pow(10.0, logF);
    if (frequency < PeakLowestHz || frequency > PeakHighestHz) continue;

    const int32_t x =
        int32_t(plot.Left + (logF / LabelAxisDecades - std::log10(PeakLowestHz) / LabelAxisDecades - zx0) *
                                (plot.Right - plot.Left) / (zx1 - zx0));
    const int32_t y = int32_t(plot.Bottom - (d[i] - zy0) * (plot.Bottom - plot.Top) / (zy1 - zy0));
    if (!plot.Contains(x, y)) continue;

    YString text = FormatFrequency(frequency);
    text.Append(char16_t(10));
    text.Append(FormatNoteNameOfFrequency(frequency));
    YPoint extent;
    if (font != nullptr) font->GetTextSize(text, extent.X, extent.Y);
    const YRect box =
        editor->PlaceTooltip(YPoint{x, y - PeakLabelOffset}, YPoint{extent.X + 4, extent.Y + 4}, true, true);

    const uint8_t fade = uint8_t((225 * rank - 1) & 0xFF);
    const auto alpha = uint8_t((fade * (c.Alpha + 1)) >> 8);
    const YColor frame{grey, grey, grey, alpha};
    const auto opposite = uint8_t(255 - grey);
    const YColor textColour{opposite, opposite, opposite, alpha};

    drawer.FillCircle(YPoint{x, y}, 2, frame, BlendAlphaBlend);
    const YLineStyle thin{frame, 1, BlendAlphaBlend};
    const YPoint anchor{x < box.Left ? box.Left : box.Right, (box.Top + box.Bottom) / 2};
    drawer.LineTo(anchor, thin);
    drawer.LineTo(YPoint{(anchor.X + x) / 2, anchor.Y}, thin);
    drawer.LineTo(YPoint{x, y}, thin);
    drawer.EndLineTo();
    YGraphEditor::PaintTooltipBox(drawer, text, textColour, frame, font, box);
  }
}

void YSpectrumGraph::PaintColorValues(YGraphEditor* editor, YDrawer& drawer, YColor c) {
  if (Source == nullptr) return;
  const YRect& plot = editor->PlotArea;
  const int32_t h = drawer.ScaleY(ColorStripHeight);
  const int32_t k = ColorStripIndex;
  const bool fill = ShowColorValuesFill;
  const int32_t first = fill ? plot.Top - 1 : plot.Bottom - k * h - h;
  const int32_t last = plot.Bottom - k * h;
  const int32_t strength = fill ? c.Alpha >> 1 : c.Alpha;
  const double zx0 = editor->ZoomXStart, zx1 = editor->ZoomXEnd;
  const int32_t width = plot.Right - plot.Left;
  for (int32_t px = plot.Left; px <= plot.Right; ++px) {
    const double x = width > 0 ? zx0 + (px - plot.Left) * (zx1 - zx0) / width : zx0;
    YColor colour = SpectrumPaletteColor(Source->Palette, Sample(x));
    colour.Alpha = uint8_t(((colour.Alpha + 1) * strength) >> 8);
    drawer.FillRectangle(YRect{px, first, px, last}, colour, BlendAlphaBlend);
  }
}
