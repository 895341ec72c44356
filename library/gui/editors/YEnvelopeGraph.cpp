#include "gui/editors/YEnvelopeGraph.h"

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "graphics/YClipGuard.h"
#include "gui/YControlEvent.h"
#include "gui/YManualWriter.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"
#include "params/YValueFormat.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t Shared = YLockable::Shared;
constexpr int32_t Exclusive = YLockable::Exclusive;
constexpr uint8_t Ctrl = YControlEvent::ControlKey;
constexpr uint8_t Alt = YControlEvent::AltKey;
constexpr uint8_t Shift = YControlEvent::ShiftKey;
// Selection tests and the rubber band allow this much.
constexpr double SelectTolerance = 1e-10;
// Per pixel: a precise move as a share of the visible span, and curvature.
constexpr double PreciseStep = 0.0001;
constexpr double CurvatureStep = 0.005;
constexpr double PreciseCurvatureStep = 0.0005;
// One wheel notch on a smoothing bar.
constexpr double WheelSmoothingStep = 0.05;
constexpr int32_t WheelStepUnits = 120;

// Colours of the points.
constexpr uint32_t SelectedColour = 0xFF00FF00u;
constexpr uint32_t LockedColour = 0xFFFF0000u;

// A pixel coordinate as an integer, truncated toward zero; far-away and
// undefined positions stay representable.
int32_t Truncate(double v) {
  if (!(v == v)) return 0;
  return int32_t(std::clamp(v, -1e9, 1e9));
}
int32_t Round(double v) { return Truncate(std::floor(v + 0.5)); }

uint8_t HandleFlags(const YEnvelopePoint& p) {
  if (p.Type < 0 || p.Type >= EnvelopePointTypeCount) return 0;
  return EnvelopePointTypes[p.Type].Properties;
}
bool HasHandle(const YEnvelopePoint& p) {
  return (HandleFlags(p) & (YEnvelopePointType::UsesCx | YEnvelopePointType::UsesCurvature)) != 0;
}
bool IsFree(const YEnvelopePoint& p) {
  return !p.Has(YEnvelopePoint::FixedX | YEnvelopePoint::FixedY | YEnvelopePoint::Locked);
}
bool IsMovable(const YEnvelopePoint& p) { return !p.Has(YEnvelopePoint::Locked) && !p.IsFullyFixed(); }
bool IsLocked(const YEnvelopePoint& p) { return p.Has(YEnvelopePoint::Locked); }

// Curvature from a drag: an infinite value takes the nearer limit, an
// undefined one (0/0 between points at the same height) becomes 1.
double ClampCurvature(double v) { return v == v ? std::clamp(v, -1.0, 1.0) : 1.0; }
// Smoothing from a drag: undefined becomes 0.
double ClampSmoothing(double v) { return v == v ? std::clamp(v, 0.0, 1.0) : 0.0; }

YColor WithScaledAlpha(YColor colour, int32_t value) {
  return colour.WithAlpha(uint8_t((colour.Alpha + 1) * value / 256));
}

// The handle fill: the line colour brightened until its strongest channel is
// 255, black when it is bright already, white when it is black.
YColor HandleColour(YColor line) {
  const int32_t m = std::max({int32_t(line.Red), int32_t(line.Green), int32_t(line.Blue)});
  if (m == 0) return YColor::FromValue(0x00FFFFFFu).WithAlpha(line.Alpha);
  if (m >= 128) return YColor::FromValue(0).WithAlpha(line.Alpha);
  YColor out = line;
  out.Red = uint8_t(line.Red * 255 / m);
  out.Green = uint8_t(line.Green * 255 / m);
  out.Blue = uint8_t(line.Blue * 255 / m);
  return out;
}

const char* const HelpText =
    "Envelope graph provides an extremely advanced way to edit any kind of shape that you can imagine. An envelope "
    "has a potentially unlimited number of points, connected by several types of curves with adjustable curvature "
    "(drag the dot in the middle of each arc) and the surroundings of each point can also be automatically smoothed "
    "using the smoothness (horizontal pull rod) control. You can also literally draw the shape in drawing mode "
    "(available via the main context menu).";

const char* const HelpItems[] = {
    "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move it "
    "(or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can set up its tension by "
    "dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
    "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more precisely. Hold "
    "<control>Ctrl</control> to create a new point and to remove any points above or below.",
    "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
    "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. If "
    "there is a <i>smoothing controller</i>, zero size will be set.",
    "<control>Right mouse button</control> shows a context menu relevant to the object under the cursor or to the "
    "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
    "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
    "the same as holding Ctrl and dragging using left mouse button.",
    "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, then "
    "all points are modified.",
    "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
};

}  // namespace

// ---- geometry helpers ----

void CurvatureHandlePosition(const YEnvelope& envelope, YEnvelopeCurve& curve, int32_t index, double& hx, double& hy) {
  const YEnvelopePoint& p = envelope.GetPoint(index);
  const YEnvelopePoint& q = envelope.GetPoint(index + 1);
  if ((HandleFlags(p) & YEnvelopePointType::HandleOnCurve) != 0) {
    if (std::fabs(p.x - q.x) >= 1e-5) {
      hx = (p.x + q.x) / 2.0;
      hy = curve.GetValue(hx);
    } else {
      hx = p.x;
      hy = (p.y + q.y) / 2.0;
    }
    return;
  }
  hx = (p.x * (1.0 - p.cx) + q.x * (1.0 + p.cx)) / 2.0;
  hy = (p.y * (1.0 - p.c) + q.y * (1.0 + p.c)) / 2.0;
}

void SmoothingRange(const YEnvelope& envelope, int32_t index, double& lo, double& hi) {
  const int32_t n = envelope.GetPointCount();
  YEnvelopeCurve::SmoothingArea(envelope.GetPoint(index), index > 0 ? &envelope.GetPoint(index - 1) : nullptr,
                                index < n - 1 ? &envelope.GetPoint(index + 1) : nullptr, lo, hi);
}

void SmoothingHandles(const YEnvelope& envelope, int32_t index, double& left, double& right) {
  SmoothingRange(envelope, index, left, right);
  YEnvelopeCurve::SmoothingHandles(envelope.GetPoint(index), left, right);
}

// ---- the item ----

YEnvelopeGraph::YEnvelopeGraph() {
  OverrideGridX.BuildRange(0, 10, 1);
  OverrideGridY.BuildRange(0, 10, 1);
  CreateOwnEnvelope();
  Curve.Build(*Envelope, false, true);
}

YEnvelopeGraph::~YEnvelopeGraph() {
  // The editor outlives its items only detached from them; what it borrowed
  // from this one goes back before the memory does.
  if (YGraphEditor* editor = GetEditor()) {
    if (editor->GridXOverride == &OverrideGridX) editor->GridXOverride = nullptr;
    if (editor->GridYOverride == &OverrideGridY) editor->GridYOverride = nullptr;
    if (editor->GridLock == &GridLock) editor->GridLock = nullptr;
  }
}

void YEnvelopeGraph::CreateOwnEnvelope() {
  Owned = std::make_unique<YEnvelope>();
  Envelope = Owned.get();
}

void YEnvelopeGraph::SetEnvelope(YEnvelope* envelope, bool owned) {
  if (envelope == Envelope) {
    // Only the ownership changes: never delete what is kept.
    if (owned && Owned == nullptr && envelope != nullptr) Owned.reset(envelope);
    if (!owned && Owned != nullptr) (void)Owned.release();
    return;
  }
  Owned.reset();
  Envelope = envelope;
  if (owned) Owned.reset(envelope);
}

void YEnvelopeGraph::NotifyPointChanged(int32_t index) {
  if (Envelope == nullptr) return;
  {
    // The stamp and the edit serial are read by curve builds on other threads.
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    Envelope->MarkChanged();
  }
  Envelope->FireChange(this, index);
}

void YEnvelopeGraph::ReportEdit(const YEnvelopeGraphPointer& record) {
  if (Envelope == nullptr) return;
  const bool line = record.DragMode == DragLine;
  YArray<int32_t, 16> selected;
  if (!line) {
    YOptionalLocker lock(Envelope->GetLock(), true, Shared);
    if (Envelope->CountSelectedPoints() >= 2) {
      for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
        if (Envelope->GetPoint(i).Has(YEnvelopePoint::Selected)) selected.Add(i);
      }
    }
  }
  if (selected.IsEmpty()) {
    NotifyPointChanged(record.PointIndex);
    if (line) NotifyPointChanged(record.PointIndex + 1);
    return;
  }
  for (int32_t i = 0; i < selected.GetCount(); ++i) NotifyPointChanged(selected[i]);
}

void YEnvelopeGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  if (Envelope == nullptr) return YGraph::GetRange(minX, maxX, minY, maxY);
  minX = Envelope->MinX;
  maxX = Envelope->MaxX;
  minY = Envelope->MinY;
  maxY = Envelope->MaxY;
}

void YEnvelopeGraph::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
  GetRange(minX, maxX, minY, maxY);
  Transform = UpdateViewTransform(*editor, minX, maxX, minY, maxY);
  UpdateOverrideGrids(editor);
}

void YEnvelopeGraph::UpdateOverrideGrids(YGraphEditor* editor) {
  if (editor == nullptr) return;
  if (editor->GridLock == nullptr) editor->GridLock = &GridLock;
  YLocker lock(editor->GridLock);
  const int32_t unitsX = Envelope != nullptr ? Envelope->OverrideUnitsX : 0;
  const int32_t unitsY = Envelope != nullptr ? Envelope->OverrideUnitsY : 0;
  if (unitsX >= 3 && unitsX <= 100) {
    OverrideGridX.BuildRange(1, unitsX, 1);
    editor->GridXOverride = &OverrideGridX;
  } else {
    editor->GridXOverride = nullptr;
  }
  if (unitsY >= 3 && unitsY <= 100) {
    OverrideGridY.BuildRange(1, unitsY, 1);
    editor->GridYOverride = &OverrideGridY;
  } else {
    editor->GridYOverride = nullptr;
  }
}

bool YEnvelopeGraph::SaveState(YXmlNode& node) {
  if (Envelope != nullptr) Envelope->Serialize(YSettingsArchive(YSettingsArchive::Storing, node), true);
  return true;
}

void YEnvelopeGraph::LoadState(const YXmlNode& node) {
  if (Envelope != nullptr) Envelope->Serialize(YSettingsArchive(0, const_cast<YXmlNode&>(node)), true);
}

void YEnvelopeGraph::StoreInfo(YXmlNode& node) {
  if ((Flags & FlagInteractive) == 0) return;
  node.SetAttribute(YHashedName::FromAscii("controlname"), YVariant(YString("Envelope graph")));
  node.SetAttribute(YHashedName::FromAscii("control"), YVariant(YString::FromCString(HelpText)));
  for (const char* item : HelpItems)
    node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(item)));
}

// ---- geometry ----

int32_t YEnvelopeGraph::Scale(YGraphEditor* editor, int32_t length, bool touch) const {
  const int32_t scaled = editor->ScalePixels(length);
  return touch ? scaled << 1 : scaled;
}

bool YEnvelopeGraph::IsInside(YGraphEditor* editor, YPoint point) const {
  const YRect& client = editor->GetClientArea();
  return point.X >= client.Left && point.X <= client.Right && point.Y >= client.Top && point.Y <= client.Bottom;
}

int32_t YEnvelopeGraph::IndexOf(const YEnvelopePoint* point) const {
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
    if (&Envelope->GetPoint(i) == point) return i;
  }
  return -1;
}

int32_t YEnvelopeGraph::FindPoint(YGraphEditor* editor, bool touch, int32_t x, int32_t y) const {
  if (Envelope == nullptr || !Transform.Valid) return -1;
  const int32_t tolerance = Scale(editor, 6, touch);
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
    const YEnvelopePoint& p = Envelope->GetPoint(i);
    if (std::abs(Truncate(Transform.ToPixelX(p.x)) - x) <= tolerance &&
        std::abs(Truncate(Transform.ToPixelY(p.y)) - y) <= tolerance)
      return i;
  }
  return -1;
}

int32_t YEnvelopeGraph::FindCurvatureHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y) {
  if (Envelope == nullptr || !Transform.Valid) return -1;
  const int32_t tolerance = Scale(editor, 4, touch);
  for (int32_t i = 0; i + 1 < Envelope->GetPointCount(); ++i) {
    if (!HasHandle(Envelope->GetPoint(i))) continue;
    double hx = 0.0, hy = 0.0;
    CurvatureHandlePosition(*Envelope, Curve, i, hx, hy);
    if (std::abs(Truncate(Transform.ToPixelX(hx)) - x) <= tolerance &&
        std::abs(Truncate(Transform.ToPixelY(hy)) - y) <= tolerance)
      return i;
  }
  return -1;
}

int32_t YEnvelopeGraph::FindLine(YGraphEditor* editor, bool touch, int32_t x, int32_t y) {
  if (Envelope == nullptr || !Transform.Valid || Envelope->GetPointCount() < 2) return -1;
  const double v = Transform.ToValueX(x);
  const double curveY = Truncate(Transform.ToPixelY(Curve.GetValue(v)));
  if (std::fabs(curveY - y) > Scale(editor, 2, touch)) return -1;
  const int32_t k = Envelope->FindPointIndex(v);
  return k >= 0 && k <= Envelope->GetPointCount() - 2 ? k : -1;
}

int32_t YEnvelopeGraph::FindSmoothingHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y,
                                            bool& leftSide) const {
  if (Envelope == nullptr || !Transform.Valid || Envelope->GetPointCount() < 2) return -1;
  const int32_t toleranceY = Scale(editor, 6, touch);
  const int32_t reach = Scale(editor, 8, touch);
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
    const YEnvelopePoint& p = Envelope->GetPoint(i);
    if (std::abs(Truncate(Transform.ToPixelY(p.y)) - y) > toleranceY) continue;
    double left = 0.0, right = 0.0;
    SmoothingHandles(*Envelope, i, left, right);
    const int32_t u = Truncate(Transform.ToPixelX(p.x));
    const int32_t l = Truncate(Transform.ToPixelX(left)), r = Truncate(Transform.ToPixelX(right));
    if (std::abs(u - x) <= reach || (l <= x && x <= r)) {
      leftSide = x < u;
      return i;
    }
  }
  return -1;
}

int32_t YEnvelopeGraph::HitTestPoint(YGraphEditor* editor, bool touch, int32_t x, int32_t y) {
  if (Envelope == nullptr) return -1;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  return FindPoint(editor, touch, x, y);
}

int32_t YEnvelopeGraph::HitTestCurvatureHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y) {
  if (Envelope == nullptr) return -1;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  return FindCurvatureHandle(editor, touch, x, y);
}

int32_t YEnvelopeGraph::HitTestLine(YGraphEditor* editor, bool touch, int32_t x, int32_t y) {
  if (Envelope == nullptr) return -1;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  return FindLine(editor, touch, x, y);
}

int32_t YEnvelopeGraph::HitTestSmoothingHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y,
                                               bool& leftSide) {
  if (Envelope == nullptr) return -1;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  return FindSmoothingHandle(editor, touch, x, y, leftSide);
}

void YEnvelopeGraph::GetCurvatureHandle(int32_t index, double& hx, double& hy) {
  if (Envelope == nullptr) return;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  CurvatureHandlePosition(*Envelope, Curve, index, hx, hy);
}

double YEnvelopeGraph::PixelToX(YGraphEditor* editor, double px, bool snap) {
  const double v = (px - Transform.LeftPixel) * Transform.UnitsPerPixelX;
  if (!snap || Envelope == nullptr) return v - Transform.OffsetX;
  const double n = (v - Transform.OffsetX - Envelope->MinX) / (Envelope->MaxX - Envelope->MinX);
  return Envelope->MinX + (Envelope->MaxX - Envelope->MinX) * editor->SnapX(n);
}

double YEnvelopeGraph::PixelToY(YGraphEditor* editor, double py, bool snap) {
  const double v = (py - Transform.BottomPixel) * Transform.UnitsPerPixelY;
  if (!snap || Envelope == nullptr) return v - Transform.OffsetY;
  const double n = (v - Transform.OffsetY - Envelope->MinY) / (Envelope->MaxY - Envelope->MinY);
  return Envelope->MinY + (Envelope->MaxY - Envelope->MinY) * editor->SnapY(n);
}

void YEnvelopeGraph::GetVisibleValueRect(YGraphEditor* editor, double& x0, double& y0, double& x1, double& y1) {
  double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
  GetRange(minX, maxX, minY, maxY);
  const bool zoomX = (Flags & FlagZoomX) != 0, zoomY = (Flags & FlagZoomY) != 0;
  x0 = zoomX ? minX + editor->ZoomXStart * (maxX - minX) : minX;
  x1 = zoomX ? minX + editor->ZoomXEnd * (maxX - minX) : maxX;
  y0 = zoomY ? minY + editor->ZoomYStart * (maxY - minY) : minY;
  y1 = zoomY ? minY + editor->ZoomYEnd * (maxY - minY) : maxY;
}

int32_t YEnvelopeGraph::GetCursor(YGraphEditor* editor, YPoint point) {
  if (editor == nullptr || Envelope == nullptr) return -1;
  const PointerRecord& mouse = Pointers[0];
  if (mouse.PointIndex >= 0) {
    if (mouse.PointerWarped) return CursorNone;
    switch (mouse.DragMode) {
      case DragSelectionRect:
        return CursorArrow;
      case DragPoint:
      case DragSelection:
        return CursorMove;
      case DragCurvature:
        return CursorHand;
      case DragLine:
        return CursorNorthSouth;
      default:
        return CursorWestEast;
    }
  }
  const uint8_t input = editor->GetInputState();
  if ((input & Alt) != 0) return -1;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  if (Envelope->DrawingMode) return CursorDraw;
  const int32_t p = FindPoint(editor, false, point.X, point.Y);
  if (p >= 0 && IsMovable(Envelope->GetPoint(p))) return CursorMove;
  const int32_t h = FindCurvatureHandle(editor, false, point.X, point.Y);
  if (h >= 0 && !IsLocked(Envelope->GetPoint(h))) return CursorHand;
  bool left = false;
  const int32_t s = FindSmoothingHandle(editor, false, point.X, point.Y, left);
  if (s >= 0 && !IsLocked(Envelope->GetPoint(s))) return CursorWestEast;
  const int32_t l = FindLine(editor, false, point.X, point.Y);
  if (l >= 0 && !IsLocked(Envelope->GetPoint(l)) && !IsLocked(Envelope->GetPoint(l + 1))) return CursorNorthSouth;
  return (input & Ctrl) != 0 ? CursorDraw : CursorArrow;
}

// ---- editing ----

void YEnvelopeGraph::InsertPoint(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t y, int32_t direction,
                                 bool onCurve) {
  if (Envelope == nullptr || !Transform.Valid) return;
  PointerRecord& record = Pointers[pointerId];
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    if (e.GetPointCount() >= MaximumPointCount) return;
    const double vx = PixelToX(editor, x, e.SnapToGridX);
    int32_t h = 0;
    while (h < e.GetPointCount() && !(e.GetPoint(h).x > vx)) ++h;
    double vy;
    if (onCurve && !e.SnapToGridY && FindLine(editor, false, x, y) >= 0) {
      vy = Curve.GetValue(vx);
    } else {
      vy = PixelToY(editor, y, e.SnapToGridY);
    }
    auto point = std::make_unique<YEnvelopePoint>(vx, vy, 0.0);
    if (e.GetPointCount() > 0) point->CopyShapeFrom(e.GetPoint(h > 0 ? h - 1 : 0));
    const YEnvelopePoint* added = point.get();
    e.InsertPoint(h, std::move(point));
    e.Validate();
    record.DragMode = DragPoint;
    record.PointIndex = IndexOf(added);
    if (record.PointIndex < 0) return;
    // A straight stroke leaves its points in line: the neighbour on the side
    // the stroke came from goes when it lies within half a pixel of the line
    // from the one beyond it to the pointer. Locked and fixed points stay.
    const auto nearLine = [&](int32_t a, int32_t b) {
      const double ax = Transform.ToPixelX(e.GetPoint(a).x), ay = Transform.ToPixelY(e.GetPoint(a).y);
      const double bx = Transform.ToPixelX(e.GetPoint(b).x), by = Transform.ToPixelY(e.GetPoint(b).y);
      return std::fabs(ay + (y - ay) * (bx - ax) / (x - ax) - by) < 0.5 && IsFree(e.GetPoint(b));
    };
    const int32_t n = record.PointIndex;
    bool pruned = false;
    if (direction < 0 && n > 1 && nearLine(n - 2, n - 1)) {
      e.RemovePoint(n - 1, false, true);
      record.PointIndex = n - 1;
      pruned = true;
    } else if (direction > 0 && n < e.GetPointCount() - 2 && nearLine(n + 2, n + 1)) {
      e.RemovePoint(n + 1, false, true);
      pruned = true;
    }
    if (pruned) e.Validate();
  }
  editor->Invalidate();
  ReportEdit(record);
}

bool YEnvelopeGraph::DeletePointAt(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t y) {
  if (Envelope == nullptr) return false;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    if (Envelope->GetPointCount() <= MinimumPointCount) return false;
    const int32_t i = FindPoint(editor, pointerId > 0, x, y);
    if (i < 0 || !IsFree(Envelope->GetPoint(i))) return false;
    Envelope->RemovePoint(i, false, true);
    Envelope->Validate();
  }
  ReportEdit(Pointers[pointerId]);
  editor->Invalidate();
  return true;
}

void YEnvelopeGraph::SweepRange(int32_t x, int32_t previousX, bool erase, int32_t& from, int32_t& to) {
  const int32_t m = GetEditor() != nullptr ? GetEditor()->ScalePixels(3) : 3;
  if (previousX < x) {
    from = previousX + 1;
    to = x + m;
  } else if (previousX == x) {
    from = erase ? x : x - m;
    to = x + m;
  } else {
    from = x - m;
    to = previousX - 1;
  }
}

void YEnvelopeGraph::DrawStroke(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t y, int32_t previousX) {
  if (Envelope == nullptr || !Transform.Valid) return;
  PointerRecord& record = Pointers[pointerId];
  bool insert = false;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    int32_t from = 0, to = 0;
    SweepRange(x, previousX, false, from, to);
    if (e.SnapToGridX) {
      from = Truncate(Transform.ToPixelX(PixelToX(editor, from, true))) - 1;
      to = Truncate(Transform.ToPixelX(PixelToX(editor, to, true))) + 1;
    }
    const int32_t lowest = Round(Transform.ToPixelX(e.MinX)), highest = Round(Transform.ToPixelX(e.MaxX));
    from = std::clamp(from, lowest, highest);
    to = std::clamp(to, lowest, highest);
    const double newY = PixelToY(editor, y, e.SnapToGridY);
    int32_t kept = 0;
    for (int32_t i = 0; i < e.GetPointCount();) {
      YEnvelopePoint& p = e.GetPoint(i);
      const int32_t px = Truncate(Transform.ToPixelX(p.x));
      if (px < from || px > to) {
        ++i;
        continue;
      }
      if (IsFree(p) && !e.SnapToGridX) {
        e.RemovePoint(i, false, true);
        continue;
      }
      if (!p.Has(YEnvelopePoint::FixedY)) p.y = newY;
      ++kept;
      ++i;
    }
    e.Validate();
    e.RemoveDuplicatePoints();
    e.RefreshCache();
    insert = kept == 0 && e.GetPointCount() < MaximumPointCount;
  }
  if (insert) {
    InsertPoint(editor, pointerId, x, y, previousX - x, false);
    record.PointIndex = -1;
  }
  ReportEdit(record);
  editor->Invalidate();
}

void YEnvelopeGraph::EraseColumns(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t previousX) {
  if (Envelope == nullptr || !Transform.Valid) return;
  bool removed = false;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    int32_t from = 0, to = 0;
    SweepRange(x, previousX, true, from, to);
    for (int32_t i = 0; i < e.GetPointCount();) {
      const YEnvelopePoint& p = e.GetPoint(i);
      const int32_t px = Truncate(Transform.ToPixelX(p.x));
      if (px >= from && px <= to && IsFree(p)) {
        e.RemovePoint(i, false, true);
        removed = true;
        continue;
      }
      ++i;
    }
    e.Validate();
  }
  if (removed) ReportEdit(Pointers[pointerId]);
  editor->Invalidate();
}

void YEnvelopeGraph::ShowContextMenu(YGraphEditor* editor, YPoint position, YEnvelopePointList& points,
                                     bool insertAllowed) {
  YEnvelopeGraphMenu menu(editor, this, position, &points, insertAllowed);
  menu.ExecuteMenu();
}

void YEnvelopeGraph::Document(YGraphEditor* editor, YManualWriter& writer) {
  if (!YManualWriter::DocumentsWindows()) return;
  YEnvelopePointList points;
  CollectMenuPoints(points);
  YEnvelopeGraphMenu menu(editor, this, YPoint{}, &points, true);
  menu.DocumentSubWindow(writer, YString(), 1);
}

void YEnvelopeGraph::CollectMenuPoints(YEnvelopePointList& list) {
  list.Clear();
  if (Envelope == nullptr) return;
  YOptionalLocker lock(Envelope->GetLock(), true, Shared);
  const bool any = Envelope->CountSelectedPoints() > 0;
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
    YEnvelopePoint& p = Envelope->GetPoint(i);
    if (!any || p.Has(YEnvelopePoint::Selected)) list.Add(&p);
  }
}

// ---- drag steps ----

void YEnvelopeGraph::StepPoint(YGraphEditor* editor, PointerRecord& record, YPoint point, uint8_t input) {
  YEnvelope& e = *Envelope;
  YEnvelopePoint& p = e.GetPoint(record.PointIndex);
  if (!IsMovable(p)) return;
  const bool selection = record.DragMode == DragSelection;
  // Moves every point of the set that the axis' pin and the lock leave free.
  const auto moveSet = [&](double YEnvelopePoint::*axis, uint8_t pin, double delta) {
    if (!selection) {
      p.*axis += delta;
      return;
    }
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      YEnvelopePoint& q = e.GetPoint(i);
      if (q.Has(YEnvelopePoint::Selected) && !q.Has(pin) && !IsLocked(q)) q.*axis += delta;
    }
  };
  const bool fixedX = p.Has(YEnvelopePoint::FixedX), fixedY = p.Has(YEnvelopePoint::FixedY);
  if ((input & (Ctrl | Shift)) == 0) {
    const bool alt = (input & Alt) != 0;
    if (!fixedX) {
      const double nx = PixelToX(editor, point.X, alt || e.SnapToGridX);
      if (selection) {
        moveSet(&YEnvelopePoint::x, YEnvelopePoint::FixedX, std::clamp(nx, e.MinX, e.MaxX) - p.x);
      } else {
        p.x = nx;
      }
    }
    if (!fixedY) {
      const double ny = PixelToY(editor, point.Y, alt || e.SnapToGridY);
      if (selection) {
        moveSet(&YEnvelopePoint::y, YEnvelopePoint::FixedY, std::clamp(ny, e.MinY, e.MaxY) - p.y);
      } else {
        p.y = ny;
      }
    }
  } else {
    record.PointerWarped = true;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    GetVisibleValueRect(editor, x0, y0, x1, y1);
    if (!fixedX) {
      double dx = (x1 - x0) * (point.X - record.Position.X) * PreciseStep;
      if (p.x + dx < e.MinX) dx = e.MinX - p.x;
      if (p.x + dx > e.MaxX) dx = e.MaxX - p.x;
      moveSet(&YEnvelopePoint::x, YEnvelopePoint::FixedX, dx);
    }
    if (!fixedY) {
      double dy = (y1 - y0) * (record.Position.Y - point.Y) * PreciseStep;
      if (p.y + dy < e.MinY) dy = e.MinY - p.y;
      if (p.y + dy > e.MaxY) dy = e.MaxY - p.y;
      moveSet(&YEnvelopePoint::y, YEnvelopePoint::FixedY, dy);
    }
  }
  const YEnvelopePoint* moved = &p;
  e.NormalizePoints();
  record.PointIndex = IndexOf(moved);
}

void YEnvelopeGraph::StepCurvature(PointerRecord& record, YPoint point, uint8_t input) {
  YEnvelope& e = *Envelope;
  if (record.PointIndex + 1 >= e.GetPointCount()) return;
  YEnvelopePoint& p = e.GetPoint(record.PointIndex);
  const YEnvelopePoint& q = e.GetPoint(record.PointIndex + 1);
  const uint8_t f = HandleFlags(p);
  const bool usesCx = (f & YEnvelopePointType::UsesCx) != 0, usesC = (f & YEnvelopePointType::UsesCurvature) != 0;
  const double dx = record.Position.X - point.X;
  const double dy = (q.y <= p.y ? 1.0 : -1.0) * (record.Position.Y - point.Y);
  if ((input & (Ctrl | Shift)) == 0) {
    if ((f & YEnvelopePointType::HandleOnCurve) == 0) {
      if (usesCx) p.cx = 2.0 * (Transform.ToValueX(point.X) - p.x) / (q.x - p.x) - 1.0;
      if (usesC) p.c = 2.0 * (Transform.ToValueY(point.Y) - p.y) / (q.y - p.y) - 1.0;
    } else {
      if (usesCx) p.cx += dx * CurvatureStep;
      if (usesC) p.c += dy * CurvatureStep;
    }
  } else {
    record.PointerWarped = true;
    if (usesCx) p.cx += dx * PreciseCurvatureStep;
    if (usesC) p.c += dy * PreciseCurvatureStep;
  }
  p.cx = ClampCurvature(p.cx);
  p.c = ClampCurvature(p.c);
  if (p.Has(YEnvelopePoint::Selected) && e.CountSelectedPoints() >= 2) {
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      YEnvelopePoint& other = e.GetPoint(i);
      if (&other == &p || !other.Has(YEnvelopePoint::Selected) || IsLocked(other)) continue;
      other.cx = p.cx;
      other.c = p.c;
    }
  }
}

void YEnvelopeGraph::StepLine(YGraphEditor* editor, PointerRecord& record, YPoint point, uint8_t input) {
  YEnvelope& e = *Envelope;
  const int32_t i = record.PointIndex;
  if (i + 1 >= e.GetPointCount()) return;
  double offset;
  if ((input & Ctrl) == 0) {
    Curve.Build(e, false, true);
    const double vx = PixelToX(editor, point.X, e.SnapToGridX);
    offset = PixelToY(editor, point.Y, e.SnapToGridY) - Curve.GetValue(vx);
  } else {
    record.PointerWarped = true;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    GetVisibleValueRect(editor, x0, y0, x1, y1);
    offset = (record.Position.Y - point.Y) * PreciseStep * (y1 - y0);
  }
  for (int32_t k = i; k <= i + 1; ++k) {
    YEnvelopePoint& p = e.GetPoint(k);
    if (!p.Has(YEnvelopePoint::FixedY) && !IsLocked(p)) p.y += offset;
  }
  e.NormalizePoints();
}

void YEnvelopeGraph::StepSmoothing(PointerRecord& record, YPoint point) {
  YEnvelope& e = *Envelope;
  if (e.GetPointCount() < 2) return;
  YEnvelopePoint& p = e.GetPoint(record.PointIndex);
  double lo = 0.0, hi = 0.0;
  SmoothingRange(e, record.PointIndex, lo, hi);
  const bool left = record.DragMode == DragSmoothingLeft;
  const double t = ClampSmoothing((Transform.ToValueX(point.X) - p.x) / ((left ? lo : hi) - p.x));
  const bool both = p.Has(YEnvelopePoint::LockSides);
  if (left || both) p.SmoothX1 = t;
  if (!left || both) p.SmoothX2 = t;
  if (p.Has(YEnvelopePoint::Selected) && e.CountSelectedPoints() >= 2) {
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      YEnvelopePoint& other = e.GetPoint(i);
      if (&other == &p || !other.Has(YEnvelopePoint::Selected) || IsLocked(other)) continue;
      other.SmoothX1 = p.SmoothX1;
      other.SmoothX2 = p.SmoothX2;
    }
  }
}

void YEnvelopeGraph::StartRubberBand(YGraphEditor* editor, YPoint point, uint8_t input) {
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    if ((input & Shift) == 0) Envelope->DeselectAllPoints();
  }
  SelectionRect[0] = SelectionRect[2] = Transform.ToValueX(point.X);
  SelectionRect[1] = SelectionRect[3] = Transform.ToValueY(point.Y);
  editor->Invalidate();
}

void YEnvelopeGraph::FinishRubberBand(YGraphEditor* editor, uint8_t input) {
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    if ((input & Shift) == 0) e.DeselectAllPoints();
    const double x0 = std::min(SelectionRect[0], SelectionRect[2]), x1 = std::max(SelectionRect[0], SelectionRect[2]);
    const double y0 = std::min(SelectionRect[1], SelectionRect[3]), y1 = std::max(SelectionRect[1], SelectionRect[3]);
    SelectionRect[0] = x0;
    SelectionRect[1] = y0;
    SelectionRect[2] = x1;
    SelectionRect[3] = y1;
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      YEnvelopePoint& p = e.GetPoint(i);
      if (x0 <= p.x + SelectTolerance && p.x <= x1 + SelectTolerance && y0 <= p.y + SelectTolerance &&
          p.y <= y1 + SelectTolerance)
        p.Flags = uint8_t(p.Flags | YEnvelopePoint::Selected);
    }
  }
  editor->Invalidate();
}

// ---- input ----

void YEnvelopeGraph::ClassifyPress(YGraphEditor* editor, PointerRecord& record, YPoint point, bool touch,
                                   uint8_t input) {
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    const int32_t p = FindPoint(editor, touch, point.X, point.Y);
    if (p >= 0 && IsMovable(e.GetPoint(p))) {
      const bool withSelection = e.GetPoint(p).Has(YEnvelopePoint::Selected) && e.CountSelectedPoints() >= 2;
      if (!withSelection) e.DeselectAllPoints();
      record.PointIndex = p;
      record.DragMode = withSelection ? DragSelection : DragPoint;
      return;
    }
    const int32_t h = FindCurvatureHandle(editor, touch, point.X, point.Y);
    if (h >= 0 && !IsLocked(e.GetPoint(h))) {
      record.PointIndex = h;
      record.DragMode = DragCurvature;
      return;
    }
    bool left = false;
    const int32_t s = FindSmoothingHandle(editor, touch, point.X, point.Y, left);
    if (s >= 0 && !IsLocked(e.GetPoint(s))) {
      record.PointIndex = s;
      record.DragMode = left ? DragSmoothingLeft : DragSmoothingRight;
      return;
    }
    const int32_t l = FindLine(editor, touch, point.X, point.Y);
    if (l >= 0 && !IsLocked(e.GetPoint(l)) && !IsLocked(e.GetPoint(l + 1))) {
      record.PointIndex = l;
      record.DragMode = DragLine;
      return;
    }
  }
  record.PointIndex = 0;
  record.DragMode = DragSelectionRect;
  StartRubberBand(editor, point, input);
}

void YEnvelopeGraph::DragStep(YGraphEditor* editor, int32_t id, YPoint point, uint8_t input) {
  PointerRecord& record = Pointers[id];
  if (record.DragMode == DragSelectionRect) {
    SelectionRect[2] = Transform.ToValueX(point.X);
    SelectionRect[3] = Transform.ToValueY(point.Y);
    record.Position = point;
    return;
  }
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    if (record.PointIndex >= Envelope->GetPointCount()) {
      // The points changed under the drag (a menu, a load): it ends here.
      record.PointIndex = -1;
      return;
    }
    switch (record.DragMode) {
      case DragPoint:
      case DragSelection:
        StepPoint(editor, record, point, input);
        break;
      case DragCurvature:
        StepCurvature(record, point, input);
        break;
      case DragLine:
        StepLine(editor, record, point, input);
        break;
      default:
        StepSmoothing(record, point);
        break;
    }
    Envelope->RefreshCache();
  }
  ReportEdit(record);
  if (!record.PointerWarped) {
    record.Position = point;
  } else if (point.X != record.Position.X || point.Y != record.Position.Y) {
    // A refused warp (touch, tablets, a window system that cannot) leaves
    // the pointer where it went: the drag goes on from there.
    record.Position = editor->MoveMousePointer(record.Position, point, id > 0);
  }
}

int32_t YEnvelopeGraph::MoveWithoutDrag(YGraphEditor* editor, int32_t id, YPoint point, uint8_t input) {
  PointerRecord& record = Pointers[id];
  const bool ctrl = (input & Ctrl) != 0;
  if (editor->Has(YControl::Flag::MiddlePressed) ||
      (editor->Has(YControl::Flag::LeftPressed) && (Envelope->DrawingMode || ctrl))) {
    DrawStroke(editor, id, point.X, point.Y, record.Position.X);
  } else if (editor->Has(YControl::Flag::RightPressed) && ctrl) {
    EraseColumns(editor, id, point.X, record.Position.X);
  } else {
    return 0;
  }
  record.Position = point;
  return 1;
}

void YEnvelopeGraph::OpenContextMenu(YGraphEditor* editor, int32_t id, YPoint point) {
  YEnvelopePointList list;
  bool insertAllowed = true;
  const bool touch = id > 0;
  bool found = Envelope->DrawingMode;
  if (!found) {
    const int32_t p = HitTestPoint(editor, touch, point.X, point.Y);
    if (p >= 0) {
      YOptionalLocker lock(Envelope->GetLock(), true, Shared);
      YEnvelopePoint& hit = Envelope->GetPoint(p);
      if (hit.Has(YEnvelopePoint::Selected) && Envelope->CountSelectedPoints() > 1) {
        found = true;  // the selection, collected below
      } else {
        list.Add(&hit);
      }
      insertAllowed = false;
    }
  }
  if (!found && list.IsEmpty()) {
    // A handle or bar names its point, a line its two points.
    int32_t single = HitTestCurvatureHandle(editor, touch, point.X, point.Y);
    bool left = false;
    if (single < 0) single = HitTestSmoothingHandle(editor, touch, point.X, point.Y, left);
    const int32_t line = single < 0 ? HitTestLine(editor, touch, point.X, point.Y) : -1;
    YOptionalLocker lock(Envelope->GetLock(), true, Shared);
    if (single >= 0 && single < Envelope->GetPointCount()) {
      list.Add(&Envelope->GetPoint(single));
    } else if (line >= 0 && line + 1 < Envelope->GetPointCount()) {
      list.Add(&Envelope->GetPoint(line));
      list.Add(&Envelope->GetPoint(line + 1));
    }
  }
  if (list.IsEmpty()) CollectMenuPoints(list);
  ShowContextMenu(editor, point, list, insertAllowed);
}

int32_t YEnvelopeGraph::OnWheel(YGraphEditor* editor, int32_t id, YPoint point, uint8_t input, int32_t delta) {
  if ((input & (Ctrl | Alt | Shift)) != 0 || Envelope->DrawingMode) return 0;
  bool left = false;
  const int32_t found = HitTestSmoothingHandle(editor, id > 0, point.X, point.Y, left);
  if (found < 0) return 0;
  int32_t selected = 0;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    selected = e.CountSelectedPoints();
    const bool all = selected >= 1 && e.GetPoint(found).Has(YEnvelopePoint::Selected);
    const int32_t steps = std::abs(delta) >= WheelStepUnits ? delta / WheelStepUnits : (delta > 0) - (delta < 0);
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      YEnvelopePoint& p = e.GetPoint(i);
      if (all ? !p.Has(YEnvelopePoint::Selected) : i != found) continue;
      p.SmoothX1 = std::clamp(p.SmoothX1 + steps * WheelSmoothingStep, 0.0, 1.0);
      p.SmoothX2 = p.Has(YEnvelopePoint::LockSides) ? p.SmoothX1
                                                    : std::clamp(p.SmoothX2 + steps * WheelSmoothingStep, 0.0, 1.0);
    }
    e.RefreshCache();
  }
  NotifyPointChanged(selected < 2 ? found : -1);
  editor->Invalidate();
  return 1;
}

void YEnvelopeGraph::OnDoubleClick(YGraphEditor* editor, int32_t id, YPoint point) {
  const bool touch = id > 0;
  int32_t reset = -1;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    YEnvelope& e = *Envelope;
    const int32_t h = FindCurvatureHandle(editor, touch, point.X, point.Y);
    bool left = false;
    if (h >= 0 && !IsLocked(e.GetPoint(h))) {
      e.GetPoint(h).cx = 0.0;
      e.GetPoint(h).c = 0.0;
      reset = h;
    } else {
      const int32_t s = FindSmoothingHandle(editor, touch, point.X, point.Y, left);
      if (s >= 0 && !IsLocked(e.GetPoint(s))) {
        e.GetPoint(s).SmoothX1 = 0.0;
        e.GetPoint(s).SmoothX2 = 0.0;
        reset = s;
      }
    }
    if (reset >= 0) {
      e.RefreshCache();
    } else {
      e.DeselectAllPoints();
    }
  }
  if (reset >= 0) {
    editor->Invalidate();
    NotifyPointChanged(reset);
    return;
  }
  InsertPoint(editor, id, point.X, point.Y, 0, true);
}

int32_t YEnvelopeGraph::OnKeyUp(YGraphEditor* editor, int32_t key, uint8_t input) {
  if (key == KeyA && (input & Ctrl) != 0) {
    {
      YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
      Envelope->SelectAllPoints();
    }
    editor->Invalidate();
    return 1;
  }
  if (key != KeyDelete) return 0;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Exclusive);
    if (Envelope->CountSelectedPoints() == 0) return 0;
    Envelope->DeleteSelectedPoints();
    Envelope->RefreshCache();
  }
  NotifyAllPointsChanged();
  editor->Invalidate();
  return 1;
}

int32_t YEnvelopeGraph::OnEvent(YGraphEditor* editor, YControlEvent* event) {
  if (editor == nullptr || Envelope == nullptr) return 0;
  if (event->Type == YControlEvent::FocusLost) {
    // Whatever the view: no drag outlives the focus.
    for (PointerRecord& each : Pointers) each.Reset();
    editor->Invalidate();
    return 0;
  }
  if (!Transform.Valid) return 0;
  const int32_t id = event->Pointer;
  if (id < 0 || id >= PointerCount) return 0;
  PointerRecord& record = Pointers[id];
  const YPoint offset = editor->GetWindowOffset();
  const YPoint point{event->X - offset.X, event->Y - offset.Y};
  const uint8_t input = event->Input;
  const bool ctrl = (input & Ctrl) != 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      record.Reset(point);
      if (!IsInside(editor, point)) return 0;
      if (ctrl || Envelope->DrawingMode) {
        DrawStroke(editor, id, point.X, point.Y, point.X);
      } else {
        ClassifyPress(editor, record, point, id > 0, input);
      }
      return 1;
    case YControlEvent::RightButtonDown:
      record.Reset();
      if (!ctrl) return 0;
      record.Position = point;
      EraseColumns(editor, id, point.X, point.X);
      return 1;
    case YControlEvent::MiddleButtonDown:
      record.Position = point;
      DrawStroke(editor, id, point.X, point.Y, point.X);
      return 1;
    case YControlEvent::LeftButtonUp: {
      if (record.PointIndex < 0) return 0;
      record.PointIndex = -1;
      if (record.DragMode == DragSelectionRect) FinishRubberBand(editor, input);
      editor->Invalidate();
      return 1;
    }
    case YControlEvent::RightButtonUp:
      if ((input & (Ctrl | Shift)) != 0) return 0;
      OpenContextMenu(editor, id, point);
      return 1;
    case YControlEvent::LeftDoubleClick:
      if (!IsInside(editor, point)) return 0;
      if (DeletePointAt(editor, id, point.X, point.Y)) {
        NotifyAllPointsChanged();
      } else {
        OnDoubleClick(editor, id, point);
      }
      return 1;
    case YControlEvent::MouseMove:
      record.PointerWarped = false;
      editor->Invalidate();
      if (record.PointIndex >= 0) {
        DragStep(editor, id, point, input);
        return 1;
      }
      return MoveWithoutDrag(editor, id, point, input);
    case YControlEvent::MouseWheel:
      return OnWheel(editor, id, point, input, event->Delta);
    case YControlEvent::KeyUp:
      return OnKeyUp(editor, event->Key, input);
    default:
      return 0;
  }
}

// ---- painting ----

void YEnvelopeGraph::PaintTooltip(YGraphEditor* editor, const YEnvelope& copy) {
  const PointerRecord& mouse = Pointers[0];
  YString text;
  const auto readout = [&](const YEnvelopePoint& p, YString& out) {
    if (PointLabel != nullptr) {
      out = PointLabel(p.x, p.y);
      return;
    }
    editor->ReadOutAtPixel(out, Transform.ToPixelX(p.x), Transform.ToPixelY(p.y));
  };
  const int32_t count = copy.GetPointCount();
  if (mouse.PointIndex >= 0) {
    const bool valid = mouse.PointIndex < count;
    switch (mouse.DragMode) {
      case DragSelectionRect: {
        YString a, b, c, d;
        editor->FormatX(a, SelectionRect[0]);
        editor->FormatY(b, SelectionRect[1]);
        editor->FormatX(c, SelectionRect[2]);
        editor->FormatY(d, SelectionRect[3]);
        YFormat format(YString("{0}, {1}\n{2}, {3}"));
        format << a << b << c << d;
        text = format.GetText();
        break;
      }
      case DragPoint:
      case DragSelection:
        if (valid) readout(copy.GetPoint(mouse.PointIndex), text);
        break;
      case DragCurvature:
        if (valid) text = copy.GetPoint(mouse.PointIndex).GetShapeText();
        break;
      case DragLine:
        if (mouse.PointIndex + 1 < count) {
          YString a, b;
          readout(copy.GetPoint(mouse.PointIndex), a);
          readout(copy.GetPoint(mouse.PointIndex + 1), b);
          YFormat format(YString("A = {0}\nB = {1}"));
          format << a << b;
          text = format.GetText();
        }
        break;
      case DragSmoothingLeft:
        if (valid) text = FormatPercent(copy.GetPoint(mouse.PointIndex).SmoothX1);
        break;
      default:
        if (valid) text = FormatPercent(copy.GetPoint(mouse.PointIndex).SmoothX2);
        break;
    }
  } else {
    const YPoint at = editor->GetLocalMousePosition();
    const int32_t hit = HitTestPoint(editor, false, at.X, at.Y);
    if (hit >= 0 && hit < count) readout(copy.GetPoint(hit), text);
  }
  if (!text.IsEmpty()) editor->SetTooltip(text, YColor::FromValue(0));
}

void YEnvelopeGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr || Envelope == nullptr || !Transform.Valid) return;
  {
    YOptionalLocker lock(Envelope->GetLock(), true, Shared);
    if (Envelope->GetPointCount() == 0) return;
  }
  const YRect& plot = editor->PlotArea;
  YEnvelope copy;
  int32_t left = 0, right = -1;
  const YColor colour = GetColour(editor, drawer);
  const YColor line = WithScaledAlpha(colour, 200);
  const YColor fill = WithScaledAlpha(colour, 100);
  {
    YClipGuard clip(drawer, editor->ItemClipArea, true);
    if (clip.IsEmpty()) return;
    const YRect area = drawer.GetClipRect();
    left = std::max(area.Left, plot.Left);
    right = std::min(area.Right, plot.Right);
    const int32_t top = std::max(area.Top, plot.Top), bottom = std::min(area.Bottom, plot.Bottom);
    if (right < left) return;
    {
      YOptionalLocker lock(Envelope->GetLock(), true, Shared);
      copy = *Envelope;
      Curve.Build(*Envelope, false, true);
    }
    const int32_t count = copy.GetPointCount();
    if (count == 0) return;
    const int32_t n = right - left + 1;
    const double x0 = Transform.ToValueX(left);
    Samples.resize(size_t(n));
    Curve.RenderRange(Samples.data(), x0, (Transform.ToValueX(right) - x0) / n, n);
    const auto sampleY = [&](int32_t column) { return Transform.ToPixelY(Samples[size_t(column - left)]); };
    if (FillUnderCurve) {
      YClipGuard fillClip(drawer, YRect{left, top, right, bottom}, true);
      if (!fillClip.IsEmpty()) {
        SetPointCount(n);
        for (int32_t i = 0; i < n; ++i) {
          const double v = std::clamp(double(Samples[size_t(i)]), copy.MinY, copy.MaxY);
          Points[i] = YPointF{double(left + i), Transform.ToPixelY(v)};
        }
        YTwoColorSource source(fill, fill);
        drawer.PaintHorizontalGraph(Points, Round(Transform.ToPixelY(copy.DefaultY)), source, BlendAlphaBlend,
                                    YPoint{});
      }
    }
    const bool interactive = (Flags & FlagInteractive) != 0;
    const YLineStyle pen{line, drawer.ScaleX(2), BlendAlphaBlend};
    for (int32_t i = 0; i + 1 < count; ++i) {
      const YEnvelopePoint& a = copy.GetPoint(i);
      const YEnvelopePoint& b = copy.GetPoint(i + 1);
      const int32_t p0 = Round(Transform.ToPixelX(a.x)), p1 = Round(Transform.ToPixelX(b.x));
      if (p1 < 0 || p0 >= plot.Right) continue;
      const int32_t c0 = std::clamp(p0, left, right), c1 = std::clamp(p1, left, right);
      if (interactive && c0 == p0) {
        drawer.LineToF(YPointF{double(p0), Transform.ToPixelY(a.y)}, pen);
      } else {
        drawer.LineToF(YPointF{double(c0), sampleY(c0)}, pen);
      }
      for (int32_t c = c0 + 1; c <= c1; ++c) drawer.LineToF(YPointF{double(c), sampleY(c)}, pen);
      if (interactive) drawer.LineToF(YPointF{Transform.ToPixelX(b.x), Transform.ToPixelY(b.y)}, pen);
      drawer.EndLineTo();
    }
  }
  if (copy.DrawingMode || (Flags & FlagInteractive) == 0) return;
  const int32_t count = copy.GetPointCount();

  // The rubber band marks the points it covers before the button goes up.
  bool band = false;
  for (const PointerRecord& record : Pointers)
    band = band || (record.PointIndex >= 0 && record.DragMode == DragSelectionRect);
  const double bx0 = std::min(SelectionRect[0], SelectionRect[2]), bx1 = std::max(SelectionRect[0], SelectionRect[2]);
  const double by0 = std::min(SelectionRect[1], SelectionRect[3]), by1 = std::max(SelectionRect[1], SelectionRect[3]);
  if (band) {
    editor->PaintSelectionRectangle(drawer,
                                    YRect{Round(Transform.ToPixelX(SelectionRect[0])),
                                          Round(Transform.ToPixelY(SelectionRect[1])),
                                          Round(Transform.ToPixelX(SelectionRect[2])),
                                          Round(Transform.ToPixelY(SelectionRect[3]))},
                                    3);
  }
  {
    YClipGuard clip(drawer, editor->OverlayArea, true);
    if (!clip.IsEmpty()) {
      const int32_t t = editor->ScalePixels(3) / 2, h = editor->ScalePixels(10) / 2, reach = editor->ScalePixels(8);
      const int32_t radius = editor->ScalePixels(3);
      for (int32_t i = 0; i < count; ++i) {
        const YEnvelopePoint& p = copy.GetPoint(i);
        const int32_t px = Round(Transform.ToPixelX(p.x)), py = Round(Transform.ToPixelY(p.y));
        if (count >= 2) {
          double lo = 0.0, hi = 0.0;
          SmoothingHandles(copy, i, lo, hi);
          const int32_t x1 = std::min(px - reach, Round(Transform.ToPixelX(lo)));
          const int32_t x2 = std::max(px + reach, Round(Transform.ToPixelX(hi)));
          drawer.FillRectangle(YRect{x1, py - t, x2, py + t}, line, BlendAlphaBlend);
          drawer.FillRectangle(YRect{x1 - t, py - h, x1 + t, py + h}, line, BlendAlphaBlend);
          drawer.FillRectangle(YRect{x2 - t, py - h, x2 + t, py + h}, line, BlendAlphaBlend);
        }
        const bool inBand = band && bx0 <= p.x + SelectTolerance && p.x <= bx1 + SelectTolerance &&
                            by0 <= p.y + SelectTolerance && p.y <= by1 + SelectTolerance;
        YColor disc = line;
        if (p.Has(YEnvelopePoint::Selected) || inBand) {
          disc = YColor::FromValue(SelectedColour);
        } else if (IsLocked(p) || p.IsFullyFixed()) {
          disc = YColor::FromValue(LockedColour);
        }
        drawer.FillCircle(YPoint{px, py}, radius, disc, BlendAlphaBlend);
      }
    }
  }
  {
    YClipGuard clip(drawer, editor->ItemClipArea, true);
    if (!clip.IsEmpty()) {
      const YColor handle = HandleColour(line);
      const int32_t radius = editor->ScalePixels(4);
      for (int32_t i = 0; i + 1 < count; ++i) {
        if (!HasHandle(copy.GetPoint(i))) continue;
        double hx = 0.0, hy = 0.0;
        CurvatureHandlePosition(copy, Curve, i, hx, hy);
        const YPoint centre{Truncate(Transform.ToPixelX(hx)), Truncate(Transform.ToPixelY(hy))};
        drawer.FillCircle(centre, radius, handle, BlendAlphaBlend);
        drawer.Circle(centre, radius, line, BlendAlphaBlend);
      }
    }
  }
  PaintTooltip(editor, copy);
}
