#include "gui/editors/YPointGraph.h"

#include <algorithm>
#include <cmath>

#include "core/YCategoryColors.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "dsp/YEqBand.h"
#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "params/YValueFormat.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t ReadHold = YLockable::Shared;
constexpr int32_t EditHold = YLockable::Exclusive;
constexpr uint8_t CtrlKey = YControlEvent::ControlKey;
constexpr uint8_t AltKey = YControlEvent::AltKey;
constexpr uint8_t ShiftKey = YControlEvent::ShiftKey;
constexpr int32_t Blend = BlendAlphaBlend;
// Per pixel of movement; the fine step with Ctrl.
constexpr double Step = 0.005;
constexpr double FineStep = 0.0005;
constexpr int32_t WheelUnits = 120;
// Handles closer to the middle than this count as the middle.
constexpr double MiddleTolerance = 0.001;
constexpr double RubberBandTolerance = 1e-10;
// Icons stand in for the dots at this size unless they have their own.
constexpr int32_t DotImageSize = 16;
// Range of a dynamic handle: -24 .. 24 dB over 0 .. 1.
constexpr double DynamicSpan = 48.0;

double DynamicToUnit(double range) { return range / DynamicSpan + 0.5; }
double UnitToDynamic(double u) { return u * DynamicSpan - DynamicSpan * 0.5; }

// Where a pair of handles sits for a value u in 0..1: the distance from the
// point of the low-side handle (left of it, or below) and of the high-side one
// (right, or above); -1 for a handle not shown. Without the sides bit both
// handles sit at the same distance; with it only the sides asked for, and with
// both sides one bipolar handle that travels out from the middle.
struct HandlePair {
  int32_t Low = -1;
  int32_t High = -1;
};
HandlePair PlaceHandles(double u, bool useSides, bool low, bool high, int32_t k1, int32_t k2) {
  HandlePair pair;
  const double span = double(k2 - k1);
  if (!useSides || (low != high)) {
    const int32_t d = GraphPixelRound(u * span + k1);
    if (!useSides || low) pair.Low = d;
    if (!useSides || high) pair.High = d;
    return pair;
  }
  if (!low) return pair;
  if (std::fabs(u - 0.5) < MiddleTolerance) {
    pair.Low = pair.High = k1;
  } else if (u < 0.5) {
    pair.Low = GraphPixelRound(k2 - u * 2.0 * span);
  } else {
    pair.High = GraphPixelRound((u - 0.5) * 2.0 * span + k1);
  }
  return pair;
}

YColor WithAlpha(YColor c, int32_t alpha) { return c.WithAlpha(uint8_t(std::clamp(alpha, 0, 255))); }

}  // namespace

const char* const YPointGraph::HelpItems[4] = {
    "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
    "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate fixed and "
    "move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just with X. Hold "
    "<control>Alt + Shift</control> to control the X coordinate and point width.",
    "<control>Left mouse button double-click</control> enables or disables the point.",
    "<control>Shift and left mouse button click</control> on a point adds the point to the selection, which is "
    "highlighted by a circle around the point. It then lets you drag and change the parameters of all points in the "
    "selection at once.",
    "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more accuracy.",
};

YString FormatQ(double width) { return FormatDescendingScale(width); }

YString FormatBandQ(double width) {
  YString text("Q ");
  text.Append(FormatQ(width).View());
  return text;
}

YString FormatDynamicGain(double gain) {
  YFormat format(YString("Dynamic gain {+0.2} dB"));
  format << gain;
  return format.GetText();
}

YPointGraph::YPointGraph() {
  ColourIndex = 1;
  Colour = YColor::FromValue(0x00FFFFFFu);
}

YPointGraph::~YPointGraph() = default;

// ---- the points ----

void YPointGraph::SetPoints(YEqBandList* points, YLockable* const* lock) {
  Points = points;
  LockSource = lock;
  Selection.assign(points != nullptr ? size_t(points->GetCount()) : 0, 0);
  for (YPointGraphPointer& record : Pointers) record.Clear();
}

int32_t YPointGraph::GetPointCount() const { return Points != nullptr ? Points->GetCount() : 0; }

bool YPointGraph::IsSelected(int32_t index) const {
  return index >= 0 && size_t(index) < Selection.size() && Selection[size_t(index)] != 0;
}

void YPointGraph::SetSelected(int32_t index, bool selected) {
  if (index < 0) return;
  if (size_t(index) >= Selection.size()) Selection.resize(size_t(index) + 1, 0);
  Selection[size_t(index)] = selected ? 1 : 0;
}

int32_t YPointGraph::CountSelected() const {
  int32_t n = 0;
  for (int32_t i = 0; i < GetPointCount(); ++i) n += IsSelected(i) ? 1 : 0;
  return n;
}

YEqBand& YPointGraph::Band(int32_t index) const { return *(*Points)[index]; }

void YPointGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = MinX;
  maxX = MaxX;
  minY = MinY;
  maxY = MaxY;
}

void YPointGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  Transform = UpdateViewTransform(*editor, MinX, MaxX, MinY, MaxY);
}

// ---- geometry ----

YPointGraph::Lengths YPointGraph::GetLengths(YGraphEditor* editor) const {
  return Lengths{editor->ScalePixels(PointRadius + 10), editor->ScalePixels(PointRadius + 50)};
}

int32_t YPointGraph::GetNearReach(YGraphEditor* editor) const { return GetLengths(editor).K1; }
int32_t YPointGraph::GetFarReach(YGraphEditor* editor) const { return GetLengths(editor).K2; }

bool YPointGraph::IsInside(YGraphEditor* editor, YPoint point) const {
  return editor->GetClientArea().Contains(point.X, point.Y);
}

YPoint YPointGraph::PixelOf(const YEqBand& band) const {
  return YPoint{GraphPixel(Transform.ToPixelX(band.X)), GraphPixel(Transform.ToPixelY(band.Y))};
}

int32_t YPointGraph::FindPoint(int32_t x, int32_t y) const {
  if (!Transform.Valid) return -1;
  const int32_t reach = ScaledRadius * 3 / 2;
  int32_t last = -1;
  for (int32_t i = 0; i < GetPointCount(); ++i) {
    const YPoint p = PixelOf(Band(i));
    if (std::abs(p.X - x) > reach || std::abs(p.Y - y) > reach) continue;
    if (Band(i).Enabled) return i;
    last = i;
  }
  return last;
}

int32_t YPointGraph::FindWidthHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y) {
  if (!Transform.Valid || (OptionA & ShowWidth) == 0) return -1;
  const int32_t reach = GetLengths(editor).K2;
  for (int32_t i = 0; i < GetPointCount(); ++i) {
    const YEqBand& band = Band(i);
    if (!band.Enabled || !YEqBand::TypeHasQuality(band.Type)) continue;
    const YPoint p = PixelOf(band);
    if (std::abs(p.Y - y) > ScaledRadius || std::abs(p.X - x) > reach) continue;
    if (pointer >= 0 && pointer < PointerCount) Pointers[pointer].GrabSide = (OptionA & WidthSides) != 0 || p.X > x;
    return i;
  }
  return -1;
}

int32_t YPointGraph::FindDynamicHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y) {
  if (!Transform.Valid || (OptionA & ShowDynamic) == 0) return -1;
  const int32_t reach = GetLengths(editor).K2;
  // Without the sides bit both handles are shown, so both are found.
  const uint8_t sides = (OptionA & DynamicSides) != 0 ? uint8_t(OptionA & (DynamicAbove | DynamicBelow))
                                                      : uint8_t(DynamicAbove | DynamicBelow);
  if (sides == 0) return -1;
  for (int32_t i = 0; i < GetPointCount(); ++i) {
    const YEqBand& band = Band(i);
    if (!band.Enabled || !YEqBand::TypeHasGain(band.Type) || !band.DynamicActive) continue;
    const YPoint p = PixelOf(band);
    if (std::abs(p.X - x) > ScaledRadius) continue;
    const int32_t d = p.Y - y;
    const bool above = d >= 0 && d <= reach, below = d <= 0 && -d <= reach;
    if (!(((sides & DynamicAbove) != 0 && above) || ((sides & DynamicBelow) != 0 && below))) continue;
    if (pointer >= 0 && pointer < PointerCount) Pointers[pointer].GrabSide = (OptionA & DynamicSides) != 0 || p.Y > y;
    return i;
  }
  return -1;
}

int32_t YPointGraph::HitTestPoint(YGraphEditor* /*editor*/, int32_t x, int32_t y) {
  if (Points == nullptr) return -1;
  YOptionalLocker lock(PointLock(), true, ReadHold);
  return FindPoint(x, y);
}

int32_t YPointGraph::HitTestWidthHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y) {
  if (Points == nullptr) return -1;
  YOptionalLocker lock(PointLock(), true, ReadHold);
  return FindWidthHandle(editor, pointer, x, y);
}

int32_t YPointGraph::HitTestDynamicHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y) {
  if (Points == nullptr) return -1;
  YOptionalLocker lock(PointLock(), true, ReadHold);
  return FindDynamicHandle(editor, pointer, x, y);
}

// ---- edits ----

void YPointGraph::ClampAll() {
  for (int32_t i = 0; i < GetPointCount(); ++i) {
    YEqBand& band = Band(i);
    band.X = std::clamp(band.X, MinX, MaxX);
    band.Y = std::clamp(band.Y, MinY, MaxY);
  }
}

void YPointGraph::Touch(YEqBand& band) {
  band.SnapTargets();
  if (ChangedOutput != nullptr) *ChangedOutput = true;
}

void YPointGraph::SetActive(int32_t index) {
  if (ActivePointOutput != nullptr) *ActivePointOutput = index;
}

void YPointGraph::SetWidthEdit(bool on) {
  if (WidthEditOutput != nullptr) *WidthEditOutput = on;
}

void YPointGraph::Fire(int32_t event, int32_t point, const YControlEvent* input, bool later) {
  YPointGraphEventArgs args;
  args.Sender = this;
  args.Point = point;
  if (input != nullptr) args.Input = *input;
  if (later) {
    Events[event].ExecuteLater(nullptr, args);
  } else {
    Events[event].ExecuteImmediately(args);
  }
}

void YPointGraph::MarkBandChanged(YPointGraphPointer& record, bool notify, int32_t band) {
  if ((OptionB & ReportAtOnce) != 0) {
    if (notify) Fire(OnPointChanged, band, nullptr, false);
  } else if (band >= 0 && band < YPointGraphPointer::ChangeSetSize) {
    record.Changed.set(size_t(band));
  }
}

void YPointGraph::ReportChanged(YPointGraphPointer& record, const std::vector<int32_t>& changed) {
  for (const int32_t i : changed) MarkBandChanged(record, true, i);
}

// ---- painting ----

void YPointGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr || GetPointCount() == 0 || !Transform.Valid) return;
  YClipGuard plotClip(drawer, editor->ItemClipArea, true);
  if (plotClip.IsEmpty()) return;
  const YColor c = GetColour(editor, drawer);
  const int32_t A = std::max(1, int32_t(c.Alpha));
  const int32_t pga = drawer.GetMetric(MetricPointAlpha) & 0xFF;
  const int32_t pgaa = drawer.GetMetric(MetricAxisAlpha) & 0xFF;
  Lengths len = GetLengths(editor);
  const int32_t t3 = editor->ScalePixels(3) / 2, t6 = editor->ScalePixels(6) / 2;
  ScaledRadius = editor->ScalePixels(PointRadius);

  // The copy: the lock is held only while the points are read.
  {
    YOptionalLocker lock(PointLock(), true, ReadHold);
    Copies.resize(size_t(GetPointCount()));
    for (int32_t i = 0; i < GetPointCount(); ++i) {
      const YEqBand& band = Band(i);
      Copies[size_t(i)] = YPointGraphPoint{band.X,    band.Y,       band.Width,         band.DynamicGain,
                                           band.Type, band.Enabled, band.DynamicActive, IsSelected(i)};
    }
  }
  YClipGuard overlayClip(drawer, editor->OverlayArea, true);
  if (overlayClip.IsEmpty()) return;

  const YColor axis = WithAlpha(c, ((A + 1) * pgaa) >> 8);
  const int32_t disabledAlpha = (A * 51) >> 8;
  const YColor style1 = drawer.GetColor(1);
  const int32_t L = std::clamp(int32_t(std::max({style1.Blue, style1.Green, style1.Red})), 50, 200);
  const YPointGraphPointer& mouse = Pointers[0];
  const YColor* table = BandColorTable();

  for (int32_t i = GetPointCount() - 1; i >= 0; --i) {
    const YPointGraphPoint& p = Copies[size_t(i)];
    YBitmap* icon = size_t(i) < Icons.size() ? Icons[size_t(i)] : nullptr;
    if (icon != nullptr && (icon->GetWidth() <= 0 || icon->GetHeight() <= 0)) icon = nullptr;
    int32_t W = DotImageSize, H = DotImageSize;
    if (icon != nullptr) {
      W = editor->ScalePixels(icon->GetWidth());
      H = editor->ScalePixels(icon->GetHeight());
      PointRadius = ScaledRadius = W / 2;
      len = GetLengths(editor);
    }
    const int32_t r = ScaledRadius;
    const int32_t stateAlpha = p.Enabled ? A : disabledAlpha;
    const int32_t px = GraphPixelRound(Transform.ToPixelX(p.X)), py = GraphPixelRound(Transform.ToPixelY(p.Y));

    // The palette repeats past its ten colours.
    const YColor entry = table[i % BandColorCount];
    YColor colour;
    int32_t a = 0;
    if (entry.Alpha == 0) {
      colour = c;
      a = A;
    } else {
      const int32_t K = std::max({entry.Blue, entry.Green, entry.Red});
      colour = K > 0 ? YColor::FromRgba(uint8_t(entry.Red * L / K), uint8_t(entry.Green * L / K),
                                        uint8_t(entry.Blue * L / K), 255)
                     : YColor::FromRgba(uint8_t(L), uint8_t(L), uint8_t(L), 255);
      a = entry.Alpha;
    }
    const int32_t fa = ((((stateAlpha * (pga + 1)) >> 8) & 0xFF) * (a + 1)) >> 8;
    const YColor pointColour = WithAlpha(colour, fa);

    if (p.Enabled) {
      PaintPointGuides(editor, drawer, p, editor->ItemClipArea, YPoint{px, py}, axis, pointColour);
      if ((OptionA & ShowWidth) != 0 && YEqBand::TypeHasQuality(p.Type)) {
        const HandlePair h = PlaceHandles(p.Width, (OptionA & WidthSides) != 0, (OptionA & WidthLeft) != 0,
                                          (OptionA & WidthRight) != 0, len.K1, len.K2);
        if (h.Low >= 0) {
          const int32_t hx = px - h.Low;
          drawer.FillRectangle(YRect{hx + t3, py - t3, px - r, py + t3}, pointColour, Blend);
          drawer.FillRectangle(YRect{hx - t3, py - t6, hx + t3, py + t6}, pointColour, Blend);
        }
        if (h.High >= 0) {
          const int32_t hx = px + h.High;
          drawer.FillRectangle(YRect{px + r, py - t3, hx - t3, py + t3}, pointColour, Blend);
          drawer.FillRectangle(YRect{hx - t3, py - t6, hx + t3, py + t6}, pointColour, Blend);
        }
      }
      if ((OptionA & ShowDynamic) != 0 && YEqBand::TypeHasGain(p.Type) && p.Dynamic) {
        const HandlePair h = PlaceHandles(DynamicToUnit(p.DynamicRange), (OptionA & DynamicSides) != 0,
                                          (OptionA & DynamicBelow) != 0, (OptionA & DynamicAbove) != 0, len.K1,
                                          len.K2);
        if (h.High >= 0) {
          const int32_t hy = py - h.High;
          drawer.FillRectangle(YRect{px - t3, hy + t3, px + t3, py - r}, pointColour, Blend);
          drawer.FillRectangle(YRect{px - t6, hy - t3, px + t6, hy + t3}, pointColour, Blend);
        }
        if (h.Low >= 0) {
          const int32_t hy = py + h.Low;
          drawer.FillRectangle(YRect{px - t3, py + r, px + t3, hy - t3}, pointColour, Blend);
          drawer.FillRectangle(YRect{px - t6, hy - t3, px + t6, hy + t3}, pointColour, Blend);
        }
      }
    }
    if ((OptionB & DrawPoints) == 0) continue;
    if (p.Selected) {
      const int32_t R = drawer.ScaleX(8) + r;
      if (RingMask.GetWidth() != 2 * R + 1) {
        RingMask.Create(2 * R + 1, 2 * R + 1);
        RingMask.Fill(0);
        RingMask.FillCircle(YPoint{R, R}, R, 255);
        RingMask.FillCircle(YPoint{R, R}, r, 0);
      }
      drawer.AlphaMask(YRect{px - R, py - R, px + R, py + R}, &RingMask, YPoint{0, 0},
                       WithAlpha(colour, ((fa + 1) * 60) >> 8), Blend);
    }
    if (icon == nullptr) {
      drawer.FillCircle(YPoint{px, py}, r, pointColour, Blend);
    } else {
      const YRect box{px - W / 2, py - H / 2, px - W / 2 + W - 1, py - H / 2 + H - 1};
      if (icon->GetWidth() == W && icon->GetHeight() == H) {
        drawer.BitBlt(box, icon, YPoint{0, 0}, uint8_t(stateAlpha), Blend);
      } else {
        drawer.StretchBlt(box, icon, YRect{0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, uint8_t(stateAlpha),
                          Blend);
      }
    }
  }

  if (mouse.RubberBand) {
    const int32_t x1 = GraphPixelRound(Transform.ToPixelX(RubberBand[0])),
                  y1 = GraphPixelRound(Transform.ToPixelY(RubberBand[1]));
    const int32_t x2 = GraphPixelRound(Transform.ToPixelX(RubberBand[2])),
                  y2 = GraphPixelRound(Transform.ToPixelY(RubberBand[3]));
    const YRect band{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const YColor fill = drawer.GetColor(3);
    drawer.FillRectangle(band, WithAlpha(fill, (fill.Alpha * 50 + 50) >> 8), Blend);
    drawer.Rectangle(band, YColor::FromRgba(3, 0, 0, 255), Blend);
  }
  const int32_t dragged = mouse.Point >= 0 ? mouse.Point : mouse.Width >= 0 ? mouse.Width : mouse.Dynamic;
  if (dragged >= 0 && dragged < GetPointCount()) {
    const int32_t what = mouse.Point >= 0 ? 0 : mouse.Width >= 0 ? 1 : 2;
    PaintTooltip(editor, Copies[size_t(dragged)], what);
  }
}

void YPointGraph::PaintTooltip(YGraphEditor* editor, const YPointGraphPoint& p, int32_t what) {
  YString text;
  const bool width = (OptionA & ShowWidth) != 0 && YEqBand::TypeHasQuality(p.Type);
  const bool dynamic = (OptionA & ShowDynamic) != 0 && YEqBand::TypeHasGain(p.Type) && p.Dynamic;
  if (what == 1) {
    text = FormatBandQ(p.Width);
  } else if (what == 2) {
    text = FormatDynamicGain(p.DynamicRange);
  } else {
    if (PointTextFormatter != nullptr) {
      PointTextFormatter(text, this, p);
    } else {
      const double point[2] = {p.X, p.Y};
      editor->ReadoutFormatter(text, editor, point);
    }
    if (width) {
      text.Append(u'\n');
      text.Append(FormatBandQ(p.Width).View());
    }
    if (dynamic) {
      text.Append(u'\n');
      text.Append(FormatDynamicGain(p.DynamicRange).View());
    }
  }
  editor->SetTooltip(text, YColor::FromValue(0));
  // The tooltip sits at the dragged point (the pointer stays put in a fine drag).
  if (what == 0)
    editor->TooltipPosition =
        YPoint{GraphPixelRound(Transform.ToPixelX(p.X)), GraphPixelRound(Transform.ToPixelY(p.Y))};
}

void YPointGraph::PaintPointGuides(YGraphEditor* /*editor*/, YDrawer& drawer, const YPointGraphPoint& /*point*/,
                                   const YRect& rect, YPoint position, YColor axisColour, YColor pointColour) {
  const YColor colour = (OptionB & DrawPoints) != 0 ? axisColour : pointColour;
  const bool left = (OptionB & GuideFromLeft) != 0, right = (OptionB & GuideToRight) != 0;
  if (left || right) {
    const int32_t from = left ? rect.Left : position.X, to = right ? rect.Right : position.X;
    drawer.FillRectangle(YRect{from, position.Y, to, position.Y}, colour, Blend);
  }
  const bool top = (OptionB & GuideFromTop) != 0, bottom = (OptionB & GuideToBottom) != 0;
  if (top || bottom) {
    const int32_t from = top ? rect.Top : position.Y, to = bottom ? rect.Bottom : position.Y;
    drawer.FillRectangle(YRect{position.X, from, position.X, to}, colour, Blend);
  }
}

// ---- input ----

int32_t YPointGraph::OnEvent(YGraphEditor* editor, YControlEvent* event) {
  if (editor == nullptr || Points == nullptr) return 0;
  if (event->Type == YControlEvent::FocusLost) {
    for (YPointGraphPointer& record : Pointers) record.Clear();
    return 0;
  }
  if (!Transform.Valid) return 0;
  const int32_t id = event->Pointer;
  // Pointer ids without a record are not ours.
  if (id < 0 || id >= PointerCount) return 0;
  YPointGraphPointer& record = Pointers[id];
  const YPoint offset = editor->GetWindowOffset();
  const YPoint point{event->X - offset.X, event->Y - offset.Y};
  int32_t handled = 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      record.Clear();
      if (!IsInside(editor, point)) return 0;
      handled = OnLeftPress(editor, record, point, event);
      break;
    case YControlEvent::MouseMove:
      handled = OnMove(editor, record, point, event->Input);
      break;
    case YControlEvent::LeftButtonUp:
      handled = OnLeftRelease(record);
      break;
    case YControlEvent::RightButtonDown:
      record.Clear();
      handled = OnRightPress(editor, id, point);
      break;
    case YControlEvent::RightButtonUp:
      handled = OnRightRelease(editor, id, point);
      break;
    case YControlEvent::LeftDoubleClick:
      record.Clear();
      if (!IsInside(editor, point)) return 0;
      handled = OnDoubleClick(editor, record, point);
      break;
    case YControlEvent::MouseWheel:
      handled = OnWheel(editor, record, point, event->Input, event->Delta);
      break;
    default:
      return 0;
  }
  if (handled != 0) editor->Invalidate();
  return handled;
}

int32_t YPointGraph::OnLeftPress(YGraphEditor* editor, YPointGraphPointer& record, YPoint point,
                                 YControlEvent* event) {
  record.Anchor = point;
  const bool shift = (event->Input & ShiftKey) != 0;
  int32_t hit = -1;
  bool wasSelected = false;
  int32_t kind = 0;
  {
    YOptionalLocker lock(PointLock(), true, EditHold);
    hit = FindPoint(point.X, point.Y);
    if (hit >= 0) {
      kind = 1;
      SetActive(hit);
      wasSelected = IsSelected(hit);
      if (shift) {
        SetSelected(hit, !wasSelected);
      } else if (!wasSelected) {
        std::fill(Selection.begin(), Selection.end(), 0);
        SetSelected(hit, true);
      }
      record.Point = hit;
    } else {
      const int32_t id = int32_t(&record - Pointers);
      hit = FindWidthHandle(editor, id, point.X, point.Y);
      kind = hit >= 0 ? 2 : 0;
      if (hit < 0) {
        hit = FindDynamicHandle(editor, id, point.X, point.Y);
        kind = hit >= 0 ? 3 : 0;
      }
      if (hit >= 0) {
        (kind == 2 ? record.Width : record.Dynamic) = hit;
        SetActive(hit);
        if (!IsSelected(hit)) {
          std::fill(Selection.begin(), Selection.end(), 0);
          SetSelected(hit, true);
        }
      }
    }
  }
  switch (kind) {
    case 1:
      Fire(OnPointClicked, hit, nullptr, true);
      Fire(OnPointChanged, hit, nullptr, false);
      Fire(OnPointPressed, hit, event, false);
      if (!wasSelected) Fire(OnPointSelected, hit, nullptr, false);
      return 1;
    case 2:
      Fire(OnWidthPressed, hit, event, false);
      return 1;
    case 3:
      Fire(OnDynamicPressed, hit, event, false);
      return 1;
    default:
      break;
  }
  std::fill(Selection.begin(), Selection.end(), 0);
  if ((OptionB & RubberBandSelect) != 0 && (event->Input & (CtrlKey | AltKey | ShiftKey)) == 0) {
    RubberBand[0] = RubberBand[2] = Transform.ToValueX(point.X);
    RubberBand[1] = RubberBand[3] = Transform.ToValueY(point.Y);
    YOptionalLocker lock(PointLock(), true, ReadHold);
    for (int32_t i = 0; i < GetPointCount(); ++i) record.RubberBand = record.RubberBand || Band(i).Enabled;
  }
  editor->Invalidate();
  return 0;
}

void YPointGraph::MovePointerBack(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, int32_t id) {
  if (point.X == record.Anchor.X && point.Y == record.Anchor.Y) return;
  // Relative moves add up while the pointer stays put; a refused warp (touch,
  // a window system that cannot) leaves the pointer where it went.
  record.Anchor = editor->MoveMousePointer(record.Anchor, point, id > 0);
}

int32_t YPointGraph::OnMove(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, uint8_t input) {
  const int32_t id = int32_t(&record - Pointers);
  const bool ctrl = (input & CtrlKey) != 0, alt = (input & AltKey) != 0, shift = (input & ShiftKey) != 0;
  const double step = ctrl ? FineStep : Step;
  Edited.clear();
  if (!record.IsDragging()) {
    if (!record.RubberBand) {
      record.Anchor = point;
      return 0;
    }
    RubberBand[2] = Transform.ToValueX(point.X);
    RubberBand[3] = Transform.ToValueY(point.Y);
    const double x0 = std::min(RubberBand[0], RubberBand[2]) - RubberBandTolerance;
    const double x1 = std::max(RubberBand[0], RubberBand[2]) + RubberBandTolerance;
    const double y0 = std::min(RubberBand[1], RubberBand[3]) - RubberBandTolerance;
    const double y1 = std::max(RubberBand[1], RubberBand[3]) + RubberBandTolerance;
    YOptionalLocker lock(PointLock(), true, ReadHold);
    for (int32_t i = 0; i < GetPointCount(); ++i) {
      const YEqBand& b = Band(i);
      SetSelected(i, b.Enabled && b.X >= x0 && b.X <= x1 && b.Y >= y0 && b.Y <= y1);
    }
    record.Anchor = point;
    return 1;
  }
  bool warp = false;
  {
    YOptionalLocker lock(PointLock(), true, EditHold);
    const int32_t count = GetPointCount();
    const int32_t index = record.Point >= 0 ? record.Point : record.Width >= 0 ? record.Width : record.Dynamic;
    if (index >= count) {
      // The points changed under the drag: it ends here.
      record.Clear();
      return 0;
    }
    YEqBand& band = Band(index);
    const bool several = CountSelected() >= 2 && IsSelected(index);
    const auto others = [&](auto&& change) {
      if (!several) return;
      for (int32_t i = 0; i < count; ++i) {
        if (i == index || !IsSelected(i)) continue;
        change(Band(i));
        Edited.push_back(i);
      }
    };
    if (record.Point >= 0) {
      const double oldX = band.X, oldY = band.Y, oldWidth = band.Width;
      const bool widthGesture = alt && shift && YEqBand::TypeHasQuality(band.Type);
      if (!widthGesture) {
        SetWidthEdit(false);
        if (ctrl) {
          const double fx = (Flags & FlagZoomX) != 0 ? editor->ZoomXEnd - editor->ZoomXStart : 1.0;
          const double fy = (Flags & FlagZoomY) != 0 ? editor->ZoomYEnd - editor->ZoomYStart : 1.0;
          if (!shift) band.X += (MaxX - MinX) * FineStep * fx * (point.X - record.Anchor.X);
          if (!alt) band.Y += (MaxY - MinY) * FineStep * fy * (record.Anchor.Y - point.Y);
          warp = true;
        } else {
          if (!shift) band.X += (point.X - record.Anchor.X) * Transform.UnitsPerPixelX;
          if (!alt) band.Y += (point.Y - record.Anchor.Y) * Transform.UnitsPerPixelY;
        }
      } else {
        band.X = Transform.ToValueX(point.X);
        const double d = double(record.Anchor.Y - point.Y) * (record.GrabSide ? -1.0 : 1.0);
        band.Width = ClampUnit(band.Width - d * step);
        SetWidthEdit(true);
        warp = ctrl;
      }
      band.X = std::clamp(band.X, MinX, MaxX);
      band.Y = std::clamp(band.Y, MinY, MaxY);
      const double dx = band.X - oldX, dy = band.Y - oldY, dw = band.Width - oldWidth;
      others([&](YEqBand& b) {
        b.X = std::clamp(b.X + dx, MinX, MaxX);
        b.Y = std::clamp(b.Y + dy, MinY, MaxY);
        b.Width = ClampUnit(b.Width + dw);
      });
    } else if (record.Width >= 0) {
      double d = double(record.Anchor.X - point.X);
      if (record.GrabSide) d = -d;
      if ((OptionA & WidthSides) != 0) d = -d;
      const double old = band.Width;
      band.Width = ClampUnit(band.Width - d * step);
      const double dw = band.Width - old;
      others([&](YEqBand& b) { b.Width = ClampUnit(b.Width + dw); });
      warp = true;
    } else {
      double d = double(record.Anchor.Y - point.Y);
      if (record.GrabSide) d = -d;
      const double old = DynamicToUnit(band.DynamicGain);
      const double u = ClampUnit(old - d * step);
      band.DynamicGain = UnitToDynamic(u);
      const double du = u - old;
      others([&](YEqBand& b) { b.DynamicGain = UnitToDynamic(ClampUnit(DynamicToUnit(b.DynamicGain) + du)); });
      warp = true;
    }
    ClampAll();
    Edited.insert(Edited.begin(), index);
    for (const int32_t i : Edited) Touch(Band(i));
  }
  if (warp) {
    MovePointerBack(editor, record, point, id);
  } else {
    record.Anchor = point;
  }
  ReportChanged(record, Edited);
  return 1;
}

int32_t YPointGraph::OnLeftRelease(YPointGraphPointer& record) {
  if (!record.IsDragging()) {
    record.RubberBand = false;
    return 0;
  }
  int32_t active = -1;
  {
    YOptionalLocker lock(PointLock(), true, ReadHold);
    if (ActivePointOutput != nullptr) active = *ActivePointOutput;
  }
  const int32_t limit = std::min(GetPointCount(), YPointGraphPointer::ChangeSetSize);
  for (int32_t i = 0; i < limit; ++i)
    if (record.Changed.test(size_t(i)) || i == active) Fire(OnPointChanged, i, nullptr, false);
  {
    YOptionalLocker lock(PointLock(), true, EditHold);
    SetActive(-1);
    SetWidthEdit(false);
  }
  record.Clear();
  return 1;
}

int32_t YPointGraph::OnRightPress(YGraphEditor* editor, int32_t id, YPoint point) {
  RightPressed = -1;
  if (!IsInside(editor, point)) return 0;
  YOptionalLocker lock(PointLock(), true, ReadHold);
  RightPressed = FindPoint(point.X, point.Y);
  if (RightPressed < 0) RightPressed = FindWidthHandle(editor, id, point.X, point.Y);
  if (RightPressed < 0) RightPressed = FindDynamicHandle(editor, id, point.X, point.Y);
  return RightPressed >= 0 ? 1 : 0;
}

int32_t YPointGraph::OnRightRelease(YGraphEditor* editor, int32_t id, YPoint point) {
  const int32_t k = RightPressed;
  RightPressed = -1;
  if (k < 0 || !IsInside(editor, point)) return 0;
  int32_t kind = 0;
  Edited.clear();
  {
    YOptionalLocker lock(PointLock(), true, EditHold);
    if (k >= GetPointCount()) return 0;
    const bool several = CountSelected() >= 2;
    const auto resetAll = [&](auto&& reset) {
      reset(Band(k));
      Edited.push_back(k);
      if (!several) return;
      for (int32_t i = 0; i < GetPointCount(); ++i) {
        if (i == k || !IsSelected(i)) continue;
        reset(Band(i));
        Edited.push_back(i);
      }
    };
    if (FindPoint(point.X, point.Y) == k) {
      kind = 1;
    } else if (FindWidthHandle(editor, id, point.X, point.Y) == k) {
      kind = 2;
      resetAll([](YEqBand& b) { b.Width = YEqBand::DefaultWidth; });
    } else if (FindDynamicHandle(editor, id, point.X, point.Y) == k) {
      kind = 3;
      resetAll([](YEqBand& b) { b.DynamicGain = 0.0; });
      ClampAll();
    }
    for (const int32_t i : Edited) Touch(Band(i));
  }
  if (kind == 1) Fire(OnPointMenu, k, nullptr, true);
  for (const int32_t i : Edited) Fire(OnPointChanged, i, nullptr, false);
  return 1;
}

int32_t YPointGraph::OnDoubleClick(YGraphEditor* editor, YPointGraphPointer& record, YPoint point) {
  const int32_t id = int32_t(&record - Pointers);
  int32_t kind = 0, hit = -1;
  Edited.clear();
  {
    YOptionalLocker lock(PointLock(), true, EditHold);
    const int32_t count = GetPointCount();
    hit = FindPoint(point.X, point.Y);
    if (hit >= 0) {
      kind = 1;
      YEqBand& band = Band(hit);
      band.Enabled = !band.Enabled;
      Touch(band);
      if (CountSelected() >= 2) {
        for (int32_t i = 0; i < count; ++i) {
          if (i == hit || !IsSelected(i)) continue;
          Band(i).Enabled = band.Enabled;
          Touch(Band(i));
          Edited.push_back(i);
        }
      }
    } else if ((hit = FindWidthHandle(editor, id, point.X, point.Y)) >= 0) {
      kind = 2;
      Band(hit).Width = YEqBand::DefaultWidth;
      Touch(Band(hit));
    } else if ((hit = FindDynamicHandle(editor, id, point.X, point.Y)) >= 0) {
      kind = 2;
      Band(hit).DynamicGain = 0.0;
      Touch(Band(hit));
    } else {
      const double vx = Transform.ToValueX(point.X), vy = Transform.ToValueY(point.Y);
      double best = 0.0;
      for (int32_t i = 0; i < count; ++i) {
        const YEqBand& b = Band(i);
        if (b.Enabled) continue;
        const double d = (b.X - vx) * (b.X - vx) + (b.Y - vy) * (b.Y - vy);
        if (hit < 0 || d < best) {
          hit = i;
          best = d;
        }
      }
      if (hit < 0) return 0;
      kind = 3;
      YEqBand& band = Band(hit);
      band.ResetToDefaults();
      band.Enabled = true;
      band.X = std::clamp(vx, MinX, MaxX);
      band.Y = std::clamp(vy, MinY, MaxY);
      Touch(band);
      record.Point = hit;
      record.Anchor = point;
      SetActive(hit);
    }
  }
  if (kind == 2) {
    Fire(OnPointChanged, hit, nullptr, false);
  } else {
    Fire(OnPointEnabledChanged, hit, nullptr, false);
    ReportChanged(record, Edited);
  }
  return 1;
}

int32_t YPointGraph::OnWheel(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, uint8_t input,
                             int32_t delta) {
  if ((input & AltKey) != 0 || !IsInside(editor, point)) return 0;
  Edited.clear();
  {
    YOptionalLocker lock(PointLock(), true, EditHold);
    const int32_t hit = FindPoint(point.X, point.Y);
    if (hit < 0 || !YEqBand::TypeHasQuality(Band(hit).Type)) return 0;
    const int32_t notches = std::abs(delta) > WheelUnits - 1 ? delta / WheelUnits : (delta > 0) - (delta < 0);
    const Lengths len = GetLengths(editor);
    const double s = (input & CtrlKey) != 0 ? FineStep : 1.0 / double(std::max(1, len.K2 - len.K1));
    YEqBand& band = Band(hit);
    const double old = band.Width;
    band.Width = ClampUnit(band.Width + notches * s);
    const double dw = band.Width - old;
    Edited.push_back(hit);
    if (CountSelected() >= 2 && IsSelected(hit)) {
      for (int32_t i = 0; i < GetPointCount(); ++i) {
        if (i == hit || !IsSelected(i)) continue;
        Band(i).Width = ClampUnit(Band(i).Width + dw);
        Edited.push_back(i);
      }
    }
    ClampAll();
    for (const int32_t i : Edited) Touch(Band(i));
  }
  ReportChanged(record, Edited);
  return 1;
}

int32_t YPointGraph::GetCursor(YGraphEditor* editor, YPoint point) {
  if (editor == nullptr || Points == nullptr || !Transform.Valid) return -1;
  if (Pointers[0].IsDragging()) return CursorNone;
  YOptionalLocker lock(PointLock(), true, ReadHold);
  if (FindPoint(point.X, point.Y) >= 0) return CursorMove;
  const int32_t k2 = GetLengths(editor).K2;
  for (int32_t i = 0; i < GetPointCount(); ++i) {
    const YEqBand& band = Band(i);
    if (!band.Enabled || !YEqBand::TypeHasQuality(band.Type)) continue;
    const YPoint p = PixelOf(band);
    if (std::abs(p.Y - point.Y) <= ScaledRadius && std::abs(p.X - point.X) <= k2) return CursorWestEast;
  }
  if (FindDynamicHandle(editor, -1, point.X, point.Y) >= 0) return CursorNorthSouth;
  return -1;
}

void YPointGraph::StoreInfo(YXmlNode& node) {
  for (const char* item : HelpItems)
    node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(item)));
}

void YEqualizerPointGraph::StoreInfo(YXmlNode& node) {
  YPointGraph::StoreInfo(node);
  node.AddSubItem(YString("controlitem"))
      .SetValue(
          YVariant(YString("<control>Right mouse button</control> can be used to change filter type of a band.")));
}

// ---- state ----

bool YPointGraph::SaveState(YXmlNode& node) {
  if (Points == nullptr) return true;
  YOptionalLocker lock(PointLock(), true, ReadHold);
  const YSettingsArchive archive(YSettingsArchive::Storing, node);
  for (int32_t i = 0; i < GetPointCount(); ++i) Band(i).Store(archive.ForSubItem(node.AddSubItem(YString("point"))));
  return true;
}

void YPointGraph::LoadState(const YXmlNode& node) {
  if (Points == nullptr) return;
  YOptionalLocker lock(PointLock(), true, EditHold);
  YXmlNode& source = const_cast<YXmlNode&>(node);
  const YSettingsArchive archive(0, source);
  int32_t i = 0;
  for (YXmlNode* child = source.GetFirstSubItem(); child != nullptr && i < GetPointCount(); child = child->GetNext()) {
    if (CompareNoCase(child->GetName().View(), YString("point").View()) != 0) continue;
    Band(i++).Store(archive.ForSubItem(*child));
  }
  ClampAll();
  for (int32_t k = 0; k < GetPointCount(); ++k) Touch(Band(k));
}
