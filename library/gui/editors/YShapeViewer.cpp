#include "gui/editors/YShapeViewer.h"

#include <algorithm>
#include <cmath>

#include "dsp/OscillatorRender.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphColorSources.h"
#include "generator/YSignalGenerator.h"
#include "params/YValueFormat.h"

namespace {

// Control type "nobackground".
constexpr int32_t ViewerControlType = 1;
constexpr int32_t ViewerMinimalHeight = 92;
constexpr int32_t ViewerLineWidth = 3;
// The depth text: font 0, centred in the client rectangle less one pixel.
constexpr uint8_t ViewerTextAlignment = 4;
constexpr uint8_t ViewerModifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

// The colour of c with the alpha ((a + 1) x factor) >> shift.
YColor ViewerAlpha(YColor c, int32_t a, int32_t factor, int32_t shift) {
  return c.WithAlpha(uint8_t((((a + 1) * factor) >> shift) & 0x7F));
}

}  // namespace

void SampleShapeTable(const float* const* tableHolder, float* out, double start, double step, int32_t count) {
  RenderOscillator(tableHolder, 0, out, start, step, 0.0, 0.0, count, false);
}

YShapeViewer::YShapeViewer(YControl* parent, const YString& name) : YControl(parent, name) {
  controlType = ViewerControlType;
  Clear(Flag::TabStop);
}

YShapeViewer::~YShapeViewer() = default;

void YShapeViewer::Bind(YSignalGenerator* generator, double* phase) {
  if (Generator != nullptr && Generator != generator) Generator->SettingsChanged.Disconnect(this);
  Generator = generator;
  Phase = phase;
  if (Generator != nullptr) Generator->SettingsChanged.AddMethodHandler(this, &YShapeViewer::OnGeneratorChanged);
}

void YShapeViewer::OnGeneratorChanged(YEventArgs* /*args*/) { Invalidate(); }

void YShapeViewer::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YStyleBase* viewerStyle = GetStyle();
  width = 1;
  height = viewerStyle != nullptr ? viewerStyle->ScaleY(ViewerMinimalHeight) : ViewerMinimalHeight;
}

void YShapeViewer::PaintContent(YDrawer& drawer) {
  const YRect client = clientRect;
  const int32_t l = client.Left, t = client.Top, r = client.Right, b = client.Bottom;
  if (r < l || b < t || Generator == nullptr) return;
  const YColor c1 = drawer.GetColor(1);
  const YColor c2 = drawer.GetColor(2);
  const int32_t a = c1.Alpha;
  const YColor centreColour = ViewerAlpha(c1, a, 5, 4);
  const YColor fillColour = ViewerAlpha(c1, a, 100, 8);
  const YColor positionColour = ViewerAlpha(c1, ((a + 1) * 200) >> 8, 100, 8);

  const int32_t mid = (t + b) / 2;
  drawer.Line(YPoint{l + Inset, mid}, YPoint{r - Inset, mid}, YLineStyle{centreColour, 1, BlendAlphaBlend});

  Generator->RenderPreview(Table.Data());
  Table.WriteGuards();

  if (r - l - 1 >= 9 && b - t - 1 >= 10) {
    const int32_t n = r - l - 9;
    if (int32_t(Samples.size()) < n) Samples.resize(size_t(n));
    SampleShapeTable(Table.Holder(), Samples.data(), 0.0, 1.0 / n, n);
    const int32_t amplitude = (b - t - 9) / 2;
    const int32_t centre = b - amplitude - 5;
    YGraph::SizePointArray(Points, n);
    YPointF* points = Points.GetData();
    for (int32_t i = 0; i < n; ++i) {
      points[i] = YPointF{double(l + Inset + i), double(centre) - double(Samples[size_t(i)]) * amplitude};
    }
    YTwoColorSource fill(fillColour, fillColour);
    drawer.PaintHorizontalGraph(Points, mid, fill, BlendAlphaBlend, YPoint{});
    drawer.PaintHorizontalPolyLine(Points, YLineStyle{c1, drawer.ScaleX(ViewerLineWidth), BlendAlphaBlend}, YPoint{});
  }

  double position = Generator->HighlightPosition;
  if (YSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed) && position >= 0.0) {
    if (position > 1.0) position -= std::floor(position);
    const int32_t x = l + Inset + int32_t(std::lround(double(r - l - 9) * position));
    drawer.FillRectangle(YRect{x, std::min(t + 1, b - 1), x, std::max(t + 1, b - 1)}, positionColour, BlendAlphaBlend);
  }

  const double depth = Generator->EditedShapeSettings.CustomSampleDepth;
  if (depth > LeastDepth) {
    YString text = YString::FromCString("Custom sample depth: ");
    text.Append(FormatPercent(depth).View());
    drawer.AlignedTextOut(drawer.GetFont(0), YRect{l + 1, t + 1, r - 1, b - 1}, text, ViewerTextAlignment, c2,
                          BlendAlphaBlend);
  }
}

void YShapeViewer::MovePhase(double delta) {
  *Phase = std::clamp(*Phase + delta, -1.0, 1.0);
  ExecuteOnChange();
}

int32_t YShapeViewer::OnEvent(YControlEvent* event) {
  if (Phase == nullptr) return YControl::OnEvent(event);
  const YPoint position{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      Dragging = true;
      LastPointer = position;
      return 1;
    case YControlEvent::LeftButtonUp:
      Dragging = false;
      return 1;
    case YControlEvent::LeftDoubleClick:
      *Phase = 0.0;
      ExecuteOnChange();
      return 1;
    case YControlEvent::MouseMove: {
      if (!Dragging) break;
      const int32_t dx = position.X - LastPointer.X;
      MovePhase(double(dx) / double(clientRect.Right - clientRect.Left + 1));
      if (position.X != LastPointer.X || position.Y != LastPointer.Y) {
        LastPointer = MoveMousePointer(LastPointer, position, event->Pointer != 0);
      }
      return 1;
    }
    case YControlEvent::MouseWheel: {
      if ((event->Input & ViewerModifiers) != 0) break;
      const int32_t d = event->Delta;
      const int32_t steps = std::abs(d) >= WheelNotch ? d / WheelNotch : (d > 0) - (d < 0);
      MovePhase(steps * WheelStep);
      return 1;
    }
    default:
      break;
  }
  return YControl::OnEvent(event);
}

int32_t YShapeViewer::GetCursor(YPoint point, YStyleCursor*& cursor) {
  if (Dragging) return CursorDragging;
  if (Phase != nullptr) return CursorEditable;
  return YControl::GetCursor(point, cursor);
}
