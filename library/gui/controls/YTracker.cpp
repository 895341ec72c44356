#include "gui/controls/YTracker.h"

#include <cmath>

#include "core/YVariant.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YDraggableValueControl.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

using Drag = YDraggableValueControl;

constexpr uint8_t TrackCtrl = YControlEvent::ControlKey;
constexpr uint8_t TrackAlt = YControlEvent::AltKey;
constexpr uint8_t TrackShift = YControlEvent::ShiftKey;
constexpr uint8_t TrackModifiers = TrackCtrl | TrackAlt | TrackShift;
constexpr int32_t TrackTrackerTextAlphaMetric = 45;
constexpr int32_t TrackTrackerTextMixMetric = 49;
constexpr double TrackUnitsPerPixel = 4.0;

YString TrackText(const char* text) { return YString::FromCString(text); }

void TrackAddHelpLine(YXmlNode& node, const char* text) { AddValueHelpLine(node, TrackText(text)); }

}  // namespace

YTracker::YTracker(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue, YValue* maximum,
                   bool ownsMax)
    : YValueControl(parent, name, shownValue, ownsValue, maximum, ownsMax) {
  controlType = LookTracker;
  trackState = 0;
  Set(Flag::HoverHighlight);
  layoutRatio.Y = 0;
  textAlphaIndex = TrackTrackerTextAlphaMetric;
  textMixIndex = TrackTrackerTextMixMetric;
}

YControl* YTracker::MakeDescribed(YControl* parent) {
  return new YTracker(parent, YString(), nullptr, false, nullptr, false);
}

bool YTracker::IsOnHandle(YPoint point) {
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle == nullptr) return false;
  return windowStyle->GetTrackerValueButtonRect(this).Contains(point.X, point.Y);
}

void YTracker::JumpTo(int32_t x, bool forMaximum) {
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle == nullptr) return;
  SetNormalizedValue(windowStyle->GetTrackerValueAt(this, x), forMaximum);
}

void YTracker::FineDrag(const YControlEvent& event, YPoint position) {
  const int32_t units =
      int32_t(std::lround(TrackUnitsPerPixel * double(dragAnchor.Y - position.Y) / GetDragScale(*this)));
  if (units != 0) {
    const bool toMaximum = (event.Input & TrackAlt) != 0 && maxValue != nullptr;
    YValue* target = GetTarget(toMaximum);
    if (target != nullptr) {
      if (target->Step(units)) Refresh();
      ExecuteOnChange();
    }
  }
  dragAnchor = HoldPointerAt(*this, event, dragAnchor, position);
}

int32_t YTracker::OnKeyDown(YControlEvent& event) {
  const bool toMaximum = (event.Input & TrackAlt) != 0 && maxValue != nullptr;
  if (IsRestoreKey(event.Key) && (trackState & (TrackFine | TrackPosition)) != 0) {
    RestoreDragStart(*this, GetTarget(toMaximum), dragStartValue);
    return 1;
  }
  if (!IsRestoreKey(event.Key) && HandleValueKeyDown(*this, event, toMaximum) != 0) return 1;
  return YControl::OnEvent(&event);
}

int32_t YTracker::OnEvent(YControlEvent* event) {
  const YPoint position{event->X - windowPosition.X, event->Y - windowPosition.Y};
  const uint8_t input = event->Input;
  const bool alt = (input & TrackAlt) != 0;
  const bool altOnly = alt && (input & (TrackCtrl | TrackShift)) == 0;
  // Asked only where a press or release needs it (it asks the style).
  const auto textArea = [&] { return TextEntryAllowed() && ((input & TrackShift) != 0 || IsOnHandle(position)); };
  const auto startFine = [&] {
    trackState |= TrackFine;
    dragAnchor = position;
  };
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      trackState = uint8_t(trackState & ~TrackFine);
      if (alt) {
        if (event->Type == YControlEvent::LeftDoubleClick || value != nullptr) TapValue(true, false);
        return 1;
      }
      if (event->Type == YControlEvent::LeftDoubleClick && TextEntryAllowed()) {
        EditValueAsText(false);
        return 1;
      }
      if (value != nullptr) dragStartValue = value->GetNormalized();
      if ((input & TrackCtrl) != 0) {
        startFine();
        return 1;
      }
      if (textArea()) return 1;
      trackState |= TrackPosition;
      JumpTo(position.X, false);
      return 1;
    case YControlEvent::RightButtonDown:
    case YControlEvent::RightDoubleClick:
      trackState = uint8_t(trackState & ~TrackFine);
      if (event->Type == YControlEvent::RightDoubleClick) {
        if ((input & TrackModifiers) == TrackAlt) {
          if (maxValue != nullptr) TapValue(true, true);
          return 1;
        }
        if (TextEntryAllowed()) {
          EditValueAsText(true);
          return 1;
        }
      }
      if (altOnly) {
        if (maxValue != nullptr) TapValue(true, true);
        return 1;
      }
      if (textArea()) return 1;
      if (maxValue != nullptr) {
        trackState |= TrackPosition;
        JumpTo(position.X, true);
        return 1;
      }
      ResetToDefault(event);
      return 1;
    case YControlEvent::MiddleButtonDown:
      startFine();
      return 1;
    case YControlEvent::LeftButtonUp:
      if ((trackState & TrackPosition) != 0) {
        trackState = 0;
      } else if (TextEntryAllowed() && (trackState & TrackFine) == 0 && textArea()) {
        EditValueAsText(false);
      } else if (alt) {
        TapValue(false, false);
      }
      trackState = uint8_t(trackState & ~TrackFine);
      return 1;
    case YControlEvent::RightButtonUp:
      if (maxValue == nullptr) return 1;
      if ((trackState & TrackPosition) != 0) {
        trackState = 0;
      } else if (altOnly) {
        TapValue(false, true);
      } else if (textArea()) {
        EditValueAsText(true);
      }
      trackState = uint8_t(trackState & ~TrackFine);
      return 1;
    case YControlEvent::MiddleButtonUp:
      trackState = uint8_t(trackState & ~TrackFine);
      return 1;
    case YControlEvent::MouseMove:
      if ((trackState & TrackFine) != 0) {
        FineDrag(*event, position);
        return 1;
      }
      if ((trackState & TrackPosition) != 0) {
        if (Has(Flag::LeftPressed)) {
          JumpTo(position.X, false);
          return 1;
        }
        if (Has(Flag::RightPressed) && maxValue != nullptr) {
          JumpTo(position.X, true);
          return 1;
        }
      }
      break;
    case YControlEvent::MouseWheel:
      if ((input & TrackModifiers) != 0) break;
      StepValue(4 * WheelNotches(event->Delta), false);
      return 1;
    case YControlEvent::KeyDown:
      return OnKeyDown(*event);
    case YControlEvent::KeyUp:
      if (IsValueMoveKey(event->Key)) return 1;
      if (IsRestoreKey(event->Key) && (trackState & TrackFine) != 0) return 1;
      break;
    default:
      break;
  }
  return YControl::OnEvent(event);
}

int32_t YTracker::GetCursor(YPoint point, YStyleCursor*& cursor) {
  if (TextEntryAllowed() && (IsShiftHeldNow(*this) || IsOnHandle(point))) return CursorClickable;
  if ((trackState & TrackFine) != 0) return Drag::CursorHidden;
  if ((trackState & TrackPosition) != 0) return CursorDefault;
  return YControl::GetCursor(point, cursor);
}

void YTracker::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(YHashedName(TrackText("control")),
                    YVariant(
                        TrackText("Slider is an alternative to knob control, which is used by dragging the handle "
                                  "horizontally. This way it is quicker to set the value roughly, but fine tuning is "
                                  "needed to get higher accuracy.")));
  node.SetAttribute(YHashedName(TrackText("controlname")),
                    YVariant(TrackText(maxValue != nullptr ? "Interval tracker" : "Tracker")));
  const bool text = TextEntryAllowed();
  if (maxValue != nullptr) {
    TrackAddHelpLine(node,
                     "<control>Click and drag using the left mouse button</control> to change the bottom limit.");
    if (text) {
      TrackAddHelpLine(
          node,
          "<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as "
          "text. You can use the virtual keyboard or type on your computer keyboard.");
    }
    TrackAddHelpLine(node, "<control>Click and drag using the right mouse button</control> to change the top limit.");
    if (text) {
      TrackAddHelpLine(node,
                       "<control>Shift + right mouse button or double-click</control> lets you edit the top value as "
                       "text. You can use the virtual keyboard or type on your computer keyboard.");
    }
    TrackAddHelpLine(node,
                     "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                     "<control>middle mouse button</control> or using <control>left mouse button while holding "
                     "Ctrl</control> modifies the bottom limit more precisely.");
    TrackAddHelpLine(node,
                     "<control>Esc or Backspace keys</control> restore the original value when either one is pressed "
                     "during dragging.");
    TrackAddHelpLine(
        node,
        "<control>Home key</control> configures the minimal possible value, conversely <control>End "
        "key</control> sets the maximal one to the bottom limit. Hold <control>Alt key</control> to apply "
        "remarked tasks to the top limit.");
    TrackAddHelpLine(node,
                     "<control>Alt + press then release</control> measures the time between the press and the release "
                     "and applies it as time/frequency tap. Usable only for certain values of course.");
    return;
  }
  TrackAddHelpLine(node, "<control>Click and drag using the left mouse button</control> to change the value.");
  TrackAddHelpLine(node,
                   "<control>Right mouse button</control> shows a menu with additional options. Hold "
                   "<control>ctrl/cmd</control> to select the default value.");
  TrackAddHelpLine(node,
                   "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                   "<control>middle mouse button</control> or using <control>left mouse button while holding "
                   "Ctrl</control> modifies the value more precisely.");
  TrackAddHelpLine(node,
                   "<control>Home key</control> configures the minimal possible value, conversely <control>end "
                   "key</control> setups the maximal one.");
  TrackAddHelpLine(node,
                   "<control>Esc or Backspace keys</control> restore the original value when either one is pressed "
                   "during dragging.");
  if (text) {
    TrackAddHelpLine(
        node,
        "<control>Shift + left mouse button or double-click</control> lets you edit the value as text. You "
        "can use the virtual keyboard or type on your computer keyboard.");
  }
  TrackAddHelpLine(node,
                   "<control>Alt + press then release</control> measures the time between the press and the release "
                   "and applies it as a time/frequency tap. Usable only for certain values of course.");
}
