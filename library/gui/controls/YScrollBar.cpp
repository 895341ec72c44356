#include "gui/controls/YScrollBar.h"

#include <algorithm>
#include <cmath>

#include "graphics/YStyleBase.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t BarKeyPageUp = 33;
constexpr int32_t BarKeyPageDown = 34;
constexpr int32_t BarKeyEnd = 35;
constexpr int32_t BarKeyHome = 36;
constexpr int32_t BarWheelNotch = 120;
constexpr int32_t BarStepDivisor = 16;

YHashedName BarKey(const char* text) { return YHashedName(YString::FromCString(text)); }

}  // namespace

YScrollBar::YScrollBar(YControl* parent, const YString& name) : YControl(parent, name) {
  SetOrientation(false);
  Clear(Flag::TabStop);
  Set(Flag::UseParentHelp);
  Set(Flag::HoverHighlight);
  layoutPlacement = 0;
}

YScrollBar::YScrollBar(YControl* parent, const YString& name, int32_t orientation, int32_t minimumValue,
                       int32_t maximumValue, int32_t positionValue, int32_t pageSizeValue)
    : YScrollBar(parent, name) {
  SetOrientation(orientation == Horizontal);
  minimum = minimumValue;
  maximum = maximumValue;
  pageSize = pageSizeValue;
  position = Clamp(positionValue);
}

void YScrollBar::SetOrientation(bool horizontal) {
  controlType = horizontal ? LookHScrollBar : LookVScrollBar;
  layoutRatio = horizontal ? YPoint{100, 0} : YPoint{0, 100};
}

int32_t YScrollBar::GetScrollStep() const { return std::max(1, pageSize / BarStepDivisor); }

int32_t YScrollBar::Clamp(int32_t wanted) const {
  if (wanted < minimum) return minimum;
  const int64_t lastStart = int64_t(maximum) - pageSize + 1;
  if (int64_t(wanted) + pageSize - 1 > maximum) return int32_t(lastStart);
  return wanted;
}

void YScrollBar::ShowUsable(bool usable) {
  if ((flags & AutoHide) != 0) {
    SetVisible(usable);
  } else {
    Enable(usable);
  }
}

void YScrollBar::Commit(int32_t wanted, bool notify) {
  if (wanted == position) return;
  position = wanted;
  Invalidate();
  if (notify) ExecuteOnChange();
}

void YScrollBar::SetRange(int32_t minimumValue, int32_t maximumValue, int32_t positionValue, int32_t pageSizeValue,
                          bool notify) {
  minimum = minimumValue;
  maximum = maximumValue;
  pageSize = int32_t(std::max<int64_t>(std::min<int64_t>(pageSizeValue, int64_t(maximum) - minimum + 1), 1));
  position = int32_t(std::max<int64_t>(std::min<int64_t>(positionValue, int64_t(maximum) - pageSize + 1), minimum));
  ShowUsable(int64_t(minimum) + pageSize <= maximum);
  Invalidate();
  if (notify) ExecuteOnChange();
}

bool YScrollBar::SetPosition(int32_t wanted, bool notify) {
  const int32_t old = position;
  Commit(Clamp(wanted), notify);
  return position != old;
}

void YScrollBar::ScrollIntoView(int32_t first, int32_t last, bool notify) {
  if (position <= first && int64_t(position) + pageSize >= last) return;
  int32_t target = first;
  if (position <= first && int64_t(last) - first < pageSize) target = last - pageSize;
  Commit(Clamp(target), notify);
}

void YScrollBar::Reset(bool notify) {
  maximum = 100;
  pageSize = 100;
  minimum = 0;
  position = 0;
  ShowUsable(true);
  Invalidate();
  if (notify) ExecuteOnChange();
  ShowUsable(false);
}

int32_t YScrollBar::GetLength() const {
  const YPoint extent = GetEffectiveSize();
  return IsHorizontal() ? extent.X : extent.Y;
}

void YScrollBar::UpdateThumb(int32_t arrowLength, int32_t minimumThumbLength) {
  double s = 0.0;
  double e = 1.0;
  if (maximum >= minimum) {
    const double unit = 1.0 / (double(maximum) - minimum + 1.0);
    const auto fraction = [](double x) { return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0); };
    s = fraction((double(position) - minimum) * unit);
    e = fraction((double(position) + pageSize - minimum) * unit);
  }
  const double track = double(GetLength()) - 2.0 * arrowLength - 1.0;
  s *= track;
  e *= track;
  if (e - s + 1.0 < minimumThumbLength) {
    const double grow = (minimumThumbLength - (e - s + 1.0)) / 2.0;
    s -= grow;
    e += grow;
    if (s < 0.0) {
      e -= s;
      s = 0.0;
    }
    if (e > track) {
      s = std::max(0.0, s - (e - track));
      e = track;
    }
  }
  // Halves to even, the rounding mode in force.
  thumbStart = int32_t(std::nearbyint(arrowLength + s));
  thumbEnd = int32_t(std::nearbyint(arrowLength + e));
}

int32_t YScrollBar::AlongAxis(int32_t windowX, int32_t windowY) const {
  const int32_t along = IsHorizontal() ? windowX - windowPosition.X : windowY - windowPosition.Y;
  return std::clamp(along, 0, std::max(0, GetLength() - 1));
}

void YScrollBar::Drag(int32_t arrowLength, int32_t along) {
  const int64_t travel = int64_t(GetLength()) - 2 * int64_t(arrowLength);
  int64_t wanted = minimum;
  if (travel != 0) {
    wanted += (int64_t(along) - arrowLength - grabOffset) * (int64_t(maximum) - minimum + 1) / travel;
  }
  const int64_t lastStart = int64_t(maximum) - pageSize + 1;
  if (wanted < minimum) wanted = minimum;
  if (wanted > lastStart) wanted = lastStart;
  Commit(int32_t(wanted), true);
}

void YScrollBar::HandleMouse(int32_t arrowLength, const YControlEvent& event) {
  const int32_t along = AlongAxis(event.X, event.Y);
  const bool press = event.Type == YControlEvent::LeftButtonDown;
  // The thumb's own handling: arm on a press, end on a release, follow moves.
  const auto onThumb = [&] {
    if (press) {
      grabOffset = along - thumbStart;
      dragging = 1;
    } else if (event.Type == YControlEvent::LeftButtonUp) {
      grabOffset = -1;
      dragging = 0;
    } else if (event.Type == YControlEvent::MouseMove) {
      if (grabOffset >= 0) {
        Drag(arrowLength, along);
      } else {
        grabOffset = -1;
      }
    }
  };
  if (dragging != 0) {
    onThumb();
    return;
  }
  if (along < arrowLength) {
    if (press) SetPosition(position - GetScrollStep(), true);
    return;
  }
  if (along > GetLength() - arrowLength) {
    if (press) SetPosition(position + GetScrollStep(), true);
    return;
  }
  if (along >= thumbStart && along <= thumbEnd) {
    onThumb();
    return;
  }
  grabOffset = -1;
  if (press) SetPosition(along < thumbStart ? position - pageSize : position + pageSize, true);
}

void YScrollBar::ScrollBarMouseDown(int32_t arrowSize, const YMouseEvent& event) {
  if (event.Event != nullptr) HandleMouse(arrowSize, *event.Event);
}

int32_t YScrollBar::GetScrollBarCursor(int32_t arrowSize, YPoint point) {
  const int32_t along = IsHorizontal() ? point.X : point.Y;
  if (dragging != 0) return CursorMove;
  if (along < arrowSize || along > GetLength() - arrowSize) return CursorClickable;
  if (along >= thumbStart && along <= thumbEnd) return CursorMove;
  return CursorDefault;
}

int32_t YScrollBar::GetCursor(YPoint point, YStyleCursor*& cursor) {
  YStyleBase* barStyle = GetStyle();
  if (barStyle == nullptr) return YControl::GetCursor(point, cursor);
  return barStyle->GetScrollBarCursor(this, point);
}

int32_t YScrollBar::WheelDistance(int32_t delta) const {
  double notches = 0.0;
  if (std::abs(int64_t(delta)) >= BarWheelNotch) {
    notches = double(delta) / BarWheelNotch;
  } else {
    notches = delta > 0 ? 1.0 : delta < 0 ? -1.0 : 0.0;
  }
  return int32_t(std::nearbyint(notches * GetScrollStep()));
}

int32_t YScrollBar::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::MouseMove:
      if (!Has(Flag::LeftPressed)) return YControl::OnEvent(event);
      [[fallthrough]];
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftButtonUp:
      if (YStyleBase* barStyle = GetStyle()) barStyle->ScrollBarMouseDown(this, YMouseEvent{event});
      return 1;
    case YControlEvent::MouseWheel: {
      const int32_t distance = WheelDistance(event->Delta);
      SetPosition(IsHorizontal() ? position + distance : position - distance, true);
      return 1;
    }
    case YControlEvent::KeyDown:
      switch (event->Key) {
        case BarKeyPageUp:
          PagePrevious(true);
          return 1;
        case BarKeyPageDown:
          PageNext(true);
          return 1;
        case BarKeyEnd:
          MoveToEnd(true);
          return 1;
        case BarKeyHome:
          MoveToStart(true);
          return 1;
        // Up and Right go towards the minimum, Left and Down towards the
        // maximum, whatever the orientation.
        case YControlEvent::KeyArrowUp:
        case YControlEvent::KeyArrowRight:
          SetPosition(position - GetScrollStep(), true);
          return 1;
        case YControlEvent::KeyArrowLeft:
        case YControlEvent::KeyArrowDown:
          SetPosition(position + GetScrollStep(), true);
          return 1;
        default:
          return YControl::OnEvent(event);
      }
    case YControlEvent::KeyUp:
      if (event->Key >= BarKeyPageUp && event->Key <= YControlEvent::KeyArrowDown) return 1;
      return YControl::OnEvent(event);
    default:
      return YControl::OnEvent(event);
  }
}

void YScrollBar::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(BarKey("vertical"))) SetOrientation(!node.GetAttribute().GetBool());
  if (node.HasAttribute(BarKey("mmin"))) minimum = node.GetAttribute().GetInt();
  if (node.HasAttribute(BarKey("mmax"))) maximum = node.GetAttribute().GetInt();
  if (node.HasAttribute(BarKey("pagesize"))) pageSize = node.GetAttribute().GetInt();
  if (node.HasAttribute(BarKey("position"))) position = node.GetAttribute().GetInt();
}

bool YScrollBar::SaveState(YXmlNode& node) {
  const bool wrote = YControl::SaveState(node);
  node.SetAttribute(BarKey("mmin"), YVariant(minimum));
  node.SetAttribute(BarKey("mmax"), YVariant(maximum));
  node.SetAttribute(BarKey("pos"), YVariant(position));
  node.SetAttribute(BarKey("pagesize"), YVariant(pageSize));
  return wrote;
}

void YScrollBar::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  const auto read = [&node](const char* key, int32_t current) {
    return node.HasAttribute(BarKey(key)) ? int32_t(node.GetAttribute().GetInt()) : current;
  };
  const int32_t page = read("pagesize", pageSize);
  const int32_t wanted = read("pos", position);
  maximum = read("mmax", maximum);
  minimum = read("mmin", minimum);
  pageSize = int32_t(std::max<int64_t>(std::min<int64_t>(page, int64_t(maximum) + 1 - minimum), 1));
  position = int32_t(std::max<int64_t>(std::min<int64_t>(int64_t(maximum) + 1 - pageSize, wanted), minimum));
  ShowUsable(int64_t(minimum) + pageSize <= maximum);
  Invalidate();
}
