#include "gui/controls/YBarMeter.h"

#include <algorithm>
#include <cmath>

#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YLayout.h"

namespace {

constexpr int32_t BarBlend = 1;
constexpr int32_t BarGradientAcross = 1;
constexpr int32_t BarGradientDown = 0;
// Text layout of the value: one line, centred.
constexpr uint8_t BarTextFlags = 24;

uint8_t BarScaleAlpha(uint8_t alpha, int32_t factor) { return uint8_t(((int32_t(alpha) + 1) * factor) / 256); }

int32_t BarRound(double value) { return int32_t(std::nearbyint(value)); }

}  // namespace

// ---- painters ----

YMeterBarPainter::YMeterBarPainter() = default;

void YMeterBarPainter::Update() {
  Low = *LowSource.Pointer;
  High = *HighSource.Pointer;
}

YColor YMeterBarPainter::Tint(YColor colour, uint32_t tint) {
  if (tint < 0x01000000u) return colour;
  const YColor t = YColor::FromValue(tint);
  return t.WithAlpha(uint8_t((uint32_t(colour.Alpha) * (uint32_t(t.Alpha) + 1)) / 256));
}

YColor YMeterBarPainter::GetZoneColour(int32_t zone, YBarMeter& meter, YDrawer& drawer) const {
  const int32_t source = ZoneColourSources[zone];
  YColor colour;
  if (source == StyleBarColour && drawer.GetStyle() != nullptr) {
    colour = drawer.GetStyle()->ColorizeBarMeter(drawer.GetColor(1), &meter);
  } else {
    colour = drawer.GetColor(source);
  }
  return Tint(colour, ZoneTints[zone]);
}

void YMeterBarPainter::Paint(YBarMeter& meter, YDrawer& drawer) {
  const double boundary = Boundaries[0];
  meter.PaintBar(drawer, Low, std::min(boundary, High), GetZoneColour(0, meter, drawer));
  if (High > boundary) meter.PaintBar(drawer, std::max(Low, boundary), High, GetZoneColour(1, meter, drawer));
}

YThreeZoneMeterBarPainter::YThreeZoneMeterBarPainter() {
  ZoneColourSources[0] = 1;
  ZoneColourSources[1] = 1;
  ZoneColourSources[2] = 2;
  Boundaries[0] = 1.0 / 3.0;
  Boundaries[1] = 2.0 / 3.0;
}

void YThreeZoneMeterBarPainter::Paint(YBarMeter& meter, YDrawer& drawer) {
  const double first = Boundaries[0];
  const double second = Boundaries[1];
  meter.PaintBar(drawer, Low, std::min(first, High), GetZoneColour(0, meter, drawer));
  if (High > first) {
    meter.PaintBar(drawer, std::max(Low, first), std::min(High, second), GetZoneColour(1, meter, drawer));
  }
  if (High > second) meter.PaintBar(drawer, std::max(Low, second), High, GetZoneColour(2, meter, drawer));
}

// ---- meter ----

YBarMeter::YBarMeter(YControl* parent, const YString& name, bool withText, bool textBeside, int32_t fontIndex,
                     int32_t textWidth, int32_t textHeight)
    : YControl(parent, name) {
  controlType = LookNoBackground;
  if (!withText) return;
  TextButton = new YButton(this, YString("text"), YCaptionRef(YString(" "), BarTextFlags));
  TextButton->SetShowBackground(false);
  TextButton->SetFont(fontIndex);
  TextButton->layoutRatio = YPoint{0, 0};
  if (textBeside) {
    TextButton->minClientSize.X = textWidth;
    (new YSideLayout(this, YSideLayout::Right))->AddControl(TextButton);
  } else {
    TextButton->minClientSize.Y = textHeight;
    (new YSideLayout(this, YSideLayout::Bottom))->AddControl(TextButton);
  }
  TextButton->onButtonClick.AddRelay(&ClickEvent);
}

YBarMeter::~YBarMeter() = default;

void YBarMeter::GetMinimalContentSize(int32_t& width, int32_t& height) {
  width = 10;
  height = 10;
}

bool YBarMeter::IsHorizontal() const {
  if (Orientation == OrientationHorizontal) return true;
  if (Orientation != OrientationFromSize) return false;
  return clientRect.Right - clientRect.Left > clientRect.Bottom - clientRect.Top;
}

YColor YBarMeter::Highlight(YColor colour) {
  const int32_t m = std::max({colour.Red, colour.Green, colour.Blue});
  if (m == 0) return YColor{32, 32, 32, colour.Alpha};
  const int32_t target = m >= 128 ? m - 32 : m + 32;
  auto scale = [&](uint8_t x) { return uint8_t(int32_t(x) * target / m); };
  return YColor{scale(colour.Blue), scale(colour.Green), scale(colour.Red), colour.Alpha};
}

void YBarMeter::PaintBar(YDrawer& drawer, double from, double to, YColor colour) {
  if (from > to - 1e-6) return;
  const double range = RangeMaximum - RangeMinimum;
  // An empty range has no bar (the positions would divide by zero).
  if (!(std::fabs(range) > 0.0)) return;
  double a = (from - RangeMinimum) / range;
  if (a - 1e-10 > 1.0) return;
  double c = (to - RangeMinimum) / range;
  if (!(c > 1e-10)) return;

  const YRect r = clientRect;
  int32_t m = SegmentLength > 0 ? SegmentLength : drawer.GetMetric(MetricLineSize);
  m = std::max(m, 1);
  if (m >= 2) m = std::max(drawer.ScaleY(m), 1);
  const int32_t alphaMetric = drawer.GetMetric(MetricAlpha);
  if (alphaMetric > 0) {
    colour.Alpha = BarScaleAlpha(colour.Alpha, alphaMetric);
  } else if (m == 1) {
    colour.Alpha = BarScaleAlpha(colour.Alpha, 200);
  }
  a = std::clamp(a, 0.0, 1.0);
  c = std::clamp(c, 0.0, 1.0);
  const YColor highlight = Highlight(colour);

  if (IsHorizontal()) {
    const int32_t length = (r.Right - r.Left) / m;
    const int32_t x0 = r.Left + m * BarRound(a * length);
    const int32_t x1 = r.Left + m * BarRound(c * length);
    if (x1 - x0 > MaximumBarPixels) return;
    if (m == 1) {
      drawer.FillRectangle(YRect{x0, r.Top, x1, r.Bottom}, colour, BarBlend);
    } else if (m == 2) {
      for (int32_t x = x0; x <= x1; x += 2) drawer.FillRectangle(YRect{x, r.Top, x, r.Bottom}, colour, BarBlend);
    } else {
      for (int32_t x = x0; x <= x1; x += m) {
        drawer.FillRectangleGradient(YRect{x, r.Top, x + m - 2, r.Bottom}, colour, highlight, BarGradientAcross,
                                     BarBlend);
      }
    }
    return;
  }
  const int32_t length = (r.Bottom - r.Top) / m;
  const int32_t y1 = r.Bottom - m * BarRound(c * length);
  const int32_t y0 = r.Bottom - m * BarRound(a * length);
  if (y0 - y1 > MaximumBarPixels) return;
  if (m == 1) {
    drawer.FillRectangle(YRect{r.Left, y1, r.Right, y0}, colour, BarBlend);
  } else if (m == 2) {
    for (int32_t y = y1; y <= y0; y += 2) drawer.FillRectangle(YRect{r.Left, y, r.Right, y}, colour, BarBlend);
  } else if (m == 4) {
    for (int32_t y = y1; y <= y0; y += 4) {
      drawer.FillRectangle(YRect{r.Left, y - 2, r.Right, y - 2}, highlight, BarBlend);
      drawer.FillRectangle(YRect{r.Left, y - 1, r.Right, y - 1}, colour, BarBlend);
      drawer.FillRectangle(YRect{r.Left, y, r.Right, y}, highlight, BarBlend);
    }
  } else {
    for (int32_t y = y1; y <= y0; y += m) {
      drawer.FillRectangleGradient(YRect{r.Left, y - m + 2, r.Right, y}, colour, highlight, BarGradientDown, BarBlend);
    }
  }
}

void YBarMeter::PaintContent(YDrawer& drawer) {
  YColor background = drawer.GetColor(1);
  const int32_t metric = drawer.GetMetric(MetricBackgroundAlpha);
  background.Alpha = metric > 0 ? BarScaleAlpha(background.Alpha, metric)
                                : uint8_t((int32_t(background.Alpha) + 1) / 8);
  PaintBar(drawer, RangeMinimum, RangeMaximum, background);
  for (YMeterBarPainter* painter : Painters) {
    if (painter != nullptr && painter->Enabled) painter->Update();
  }
  for (YMeterBarPainter* painter : Painters) {
    if (painter != nullptr && painter->Enabled) painter->Paint(*this, drawer);
  }
}
