#include "gui/controls/YDraggableValueControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/YLocker.h"
#include "core/YVariant.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YValueMenu.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

constexpr uint8_t DragCtrl = YControlEvent::ControlKey;
constexpr uint8_t DragAlt = YControlEvent::AltKey;
constexpr uint8_t DragShift = YControlEvent::ShiftKey;
constexpr uint8_t DragModifiers = DragCtrl | DragAlt | DragShift;
constexpr int32_t DragWheelNotch = 120;
// Drag units per device-independent pixel.
constexpr double DragUnitsPerPixel = 4.0;
// The units of one value: 1000 / its step count.
constexpr int32_t DragDivisorUnits = 1000;
// A knob's new label, and the one made from a description's "label".
constexpr uint8_t DragLabelLoadFlags = 24;
constexpr int32_t DragKnobLayoutRatioX = 100;
constexpr int32_t DragValueButtonTextAlphaMetric = 43;
constexpr int32_t DragValueButtonTextMixMetric = 47;
constexpr uint8_t DragValueButtonCaptionOpacity = 180;
constexpr int32_t DragRotatorFont = 4;

YString DragText(const char* text) { return YString::FromCString(text); }

void DragAddHelpLine(YXmlNode& node, const char* text) { AddValueHelpLine(node, DragText(text)); }

}  // namespace

// ---- the shared pieces ----

int32_t WheelNotches(int32_t delta) {
  if (std::abs(delta) > DragWheelNotch - 1) return delta / DragWheelNotch;
  return delta > 0 ? 1 : delta < 0 ? -1 : 0;
}

double GetDragScale(const YControl& control) {
  YWindowSystem* system = YWindows::GetWindowSystem();
  if (system == nullptr || control.root == nullptr) return 1.0;
  const double scale = system->GetScale(control.root);
  return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

bool IsShiftHeldNow(const YControl& control) {
  if (!control.HasWindowSystem()) return false;
  return (control.GetWindowSystem()->GetInputState() & DragShift) != 0;
}

int32_t HandleValueKeyDown(YValueControl& control, const YControlEvent& event, bool forMaximum) {
  const int32_t steps = (event.Input & DragCtrl) != 0 ? 1 : 10;
  switch (event.Key) {
    case YDraggableValueControl::KeyEnd:
      control.SetNormalizedValue(1.0, forMaximum);
      return 1;
    case YDraggableValueControl::KeyHome:
      control.SetNormalizedValue(0.0, forMaximum);
      return 1;
    case YControlEvent::KeyArrowLeft:
    case YControlEvent::KeyArrowDown:
      control.StepValue(-steps, forMaximum);
      return 1;
    case YControlEvent::KeyArrowUp:
    case YControlEvent::KeyArrowRight:
      control.StepValue(steps, forMaximum);
      return 1;
    default:
      return 0;
  }
}

bool IsValueMoveKey(int32_t key) {
  switch (key) {
    case YDraggableValueControl::KeyHome:
    case YDraggableValueControl::KeyEnd:
    case YControlEvent::KeyArrowLeft:
    case YControlEvent::KeyArrowRight:
    case YControlEvent::KeyArrowUp:
    case YControlEvent::KeyArrowDown:
      return true;
    default:
      return false;
  }
}

bool IsRestoreKey(int32_t key) {
  return key == YDraggableValueControl::KeyBackspace || key == YControlEvent::KeyEscape;
}

void RestoreDragStart(YValueControl& control, YValue* target, double start) {
  if (target != nullptr) target->SetNormalized(start);
  control.ExecuteOnChange();
  control.Refresh();
}

void AddValueHelpLine(YXmlNode& node, const YString& text) {
  node.AddSubItem(DragText("controlitem")).SetValue(YVariant(text));
}

YPoint HoldPointerAt(YControl& control, const YControlEvent& event, YPoint anchor, YPoint position) {
  if (anchor == position) return anchor;
  // MoveMousePointer gives the fallback for tablet mode, a closed window and
  // a refused warp.
  return control.MoveMousePointer(anchor, position, event.Pointer != 0);
}

// ---- YDraggableValueControl ----

YDraggableValueControl::YDraggableValueControl(YControl* parent, const YString& name, YValue* shownValue,
                                               bool ownsValue)
    : YValueControl(parent, name, shownValue, ownsValue, nullptr, false) {
  dragState = uint8_t(dragState & ~0x1F);
  valueFlags |= FlagHorizontal;
  dragDivisor = DivisorFor(shownValue);
  dragRemainder = 0;
}

int32_t YDraggableValueControl::DivisorFor(const YValue* shown) {
  if (shown == nullptr) return 1;
  const int32_t steps = shown->GetStepCount();
  if (steps <= 0) return 1;
  const int32_t divisor = int32_t(uint32_t(DragDivisorUnits) / uint32_t(steps));
  return divisor >= 2 ? divisor : 1;
}

void YDraggableValueControl::LoadDescription(const YXmlNode& node) {
  const YValue* before = value;
  YValueControl::LoadDescription(node);
  if (value != before) dragDivisor = DivisorFor(value);
}

void YDraggableValueControl::SetValue(YValue* newValue, bool owned) {
  YValueControl::SetValue(newValue, owned);
  dragDivisor = DivisorFor(value);
}

bool YDraggableValueControl::IsTextEntryPoint(YPoint /*point*/) { return false; }

void YDraggableValueControl::EndDrag() { dragState = uint8_t(dragState & ~DragActive); }

bool YDraggableValueControl::DiscreteWithoutMaximum() const {
  return value != nullptr && value->IsDiscrete() && value->GetStepCount() > 0 && maxValue == nullptr;
}

void YDraggableValueControl::StartDrag(YPoint position) {
  dragState |= DragActive;
  dragAnchor = position;
  dragRemainder = 0;
  if (value != nullptr) dragStartValue = value->GetNormalized();
}

void YDraggableValueControl::OpenTextEntryOrMenu() {
  if (dragDivisor >= 2 && DiscreteWithoutMaximum() && (valueFlags & FlagValueMenu) != 0) {
    ShowValueMenu(*this);
  } else {
    EditValueAsText(false);
  }
}

void YDraggableValueControl::DragTo(const YControlEvent& event, YPoint position) {
  const bool horizontal = (dragState & DragHorizontal) != 0;
  const int32_t d = horizontal ? position.X - dragAnchor.X : dragAnchor.Y - position.Y;
  const int64_t units = int64_t(std::lround(DragUnitsPerPixel * double(d) / GetDragScale(*this))) +
                        int64_t(dragRemainder);
  int64_t steps = units / dragDivisor;
  dragRemainder = int32_t(units % dragDivisor);
  const bool precise = (event.Input & DragCtrl) != 0 || dragDivisor > 1 || Has(Flag::MiddlePressed);
  if (!precise) steps *= (dragState & DragHalfSpeed) != 0 ? 2 : 4;
  if (steps != 0 && value != nullptr) {
    const int32_t count = int32_t(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX));
    if (value->Step(count)) Refresh();
    ExecuteOnChange();
  }
  dragAnchor = HoldPointerAt(*this, event, dragAnchor, position);
}

int32_t YDraggableValueControl::OnKeyDown(YControlEvent& event) {
  if (IsRestoreKey(event.Key) && IsDragging()) {
    RestoreDragStart(*this, value, dragStartValue);
    return 1;
  }
  if (!IsRestoreKey(event.Key) && HandleValueKeyDown(*this, event, false) != 0) return 1;
  return YControl::OnEvent(&event);
}

int32_t YDraggableValueControl::OnEvent(YControlEvent* event) {
  const YPoint position{event->X - windowPosition.X, event->Y - windowPosition.Y};
  const uint8_t input = event->Input;
  const bool alt = (input & DragAlt) != 0;
  const bool exactlyCtrl = (input & DragModifiers) == DragCtrl;
  const bool exactlyAlt = (input & DragModifiers) == DragAlt;
  // Asked only where a press or release needs it (it may ask the style).
  const auto textArea = [&] { return TextEntryAllowed() && ((input & DragShift) != 0 || IsTextEntryPoint(position)); };
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      EndDrag();
      if (alt) {
        if (value != nullptr) TapValue(true, false);
        return 1;
      }
      if ((dragState & (DragClickMenu | DragClickCycle)) != 0 || textArea()) return 1;
      StartDrag(position);
      return 1;
    case YControlEvent::MiddleButtonDown:
      dragState |= DragActive;
      dragAnchor = position;
      return 1;
    case YControlEvent::LeftButtonUp:
      if (IsDragging()) {
        EndDrag();
      } else if (alt) {
        TapValue(false, false);
      } else if ((dragState & DragClickCycle) != 0 && (input & DragCtrl) == 0) {
        CycleValue(*this, 1);
      } else if ((dragState & DragClickMenu) != 0) {
        if (DiscreteWithoutMaximum()) ShowValueMenu(*this);
      } else if (textArea()) {
        OpenTextEntryOrMenu();
      }
      return 1;
    case YControlEvent::MiddleButtonUp:
      EndDrag();
      return 1;
    case YControlEvent::MouseLeave:
    case YControlEvent::FocusLost:
      EndDrag();
      break;
    case YControlEvent::RightButtonDown:
    case YControlEvent::RightDoubleClick:
      EndDrag();
      if (exactlyAlt) {
        if (maxValue != nullptr) TapValue(true, true);
        return 1;
      }
      if (exactlyCtrl && (dragState & DragClickCycle) != 0) {
        CycleValue(*this, -1);
        return 1;
      }
      break;
    case YControlEvent::RightButtonUp:
      if (alt) {
        if (maxValue != nullptr) TapValue(false, true);
        return 1;
      }
      ResetToDefault(event);
      return 1;
    case YControlEvent::LeftDoubleClick:
      EndDrag();
      if (alt) {
        TapValue(true, false);
        return 1;
      }
      if ((dragState & DragClickMenu) != 0) return 1;
      if (TextEntryAllowed()) {
        OpenTextEntryOrMenu();
        return 1;
      }
      StartDrag(position);
      return 1;
    case YControlEvent::MouseMove:
      if (!IsDragging()) break;
      DragTo(*event, position);
      return 1;
    case YControlEvent::MouseWheel:
      if ((input & DragModifiers) != 0) break;
      StepValue(4 * WheelNotches(event->Delta), false);
      return 1;
    case YControlEvent::KeyDown:
      return OnKeyDown(*event);
    case YControlEvent::KeyUp:
      if (IsValueMoveKey(event->Key)) return 1;
      if (IsRestoreKey(event->Key) && IsDragging()) return 1;
      break;
    default:
      break;
  }
  return YControl::OnEvent(event);
}

int32_t YDraggableValueControl::GetCursor(YPoint point, YStyleCursor*& /*cursor*/) {
  if ((dragState & (DragClickMenu | DragClickCycle)) != 0) return CursorClickable;
  if (TextEntryAllowed() && (IsShiftHeldNow(*this) || IsTextEntryPoint(point))) return CursorClickable;
  if (IsDragging()) return CursorHidden;
  return (dragState & DragHorizontal) != 0 ? CursorHorizontal : CursorVertical;
}

void YDraggableValueControl::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  DragAddHelpLine(node, "<control>Click and drag using the left mouse button</control> to change the value.");
  DragAddHelpLine(node,
                  "<control>Right mouse button</control> shows a menu with additional options. Hold "
                  "<control>ctrl/cmd</control> to select the default value.");
  DragAddHelpLine(node,
                  "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                  "<control>middle mouse button</control> or using <control>left mouse button while holding "
                  "Ctrl</control> modifies the value more precisely.");
  DragAddHelpLine(node,
                  "<control>Home key</control> configures the minimal possible value, conversely <control>end "
                  "key</control> setups the maximal one.");
  DragAddHelpLine(node,
                  "<control>Esc or Backspace keys</control> restore the original value when either one is pressed "
                  "during dragging.");
  if (TextEntryAllowed()) {
    DragAddHelpLine(node,
                    "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                    "button</control> lets you edit the value as text. You can use the virtual keyboard or type on "
                    "your computer keyboard. In some cases this shows a menu with all possible values instead.");
  }
  DragAddHelpLine(node,
                  "<control>Alt + press then release</control> measures the time between the press and the release "
                  "and applies it as time/frequency tap. Usable only for certain values of course.");
}

void YDraggableValueControl::StoreFamilyInfo(YXmlNode& node, const char* controlName, const char* description) {
  YDraggableValueControl::StoreInfo(node);
  node.SetAttribute(YHashedName(DragText("control")), YVariant(DragText(description)));
  node.SetAttribute(YHashedName(DragText("controlname")), YVariant(DragText(controlName)));
}

// ---- YKnob ----

YKnob::YKnob(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YDraggableValueControl(parent, name, shownValue, ownsValue) {
  controlType = LookKnob;
  Set(Flag::HoverHighlight);
  layoutRatio = YPoint{DragKnobLayoutRatioX, 0};
}

YControl* YKnob::MakeDescribed(YControl* parent) { return new YKnob(parent, YString(), nullptr, false); }

YControl* YKnob::MakeDescribedRotator(YControl* parent) {
  auto* knob = new YKnob(parent, YString(), nullptr, false);
  knob->controlType = LookRotator;
  knob->font = DragRotatorFont;
  return knob;
}

void YKnob::LoadDescription(const YXmlNode& node) {
  YDraggableValueControl::LoadDescription(node);
  if (node.HasAttribute(YHashedName(DragText("label")))) {
    SetLabel(YCaptionRef(node.GetAttribute().ToString(), DragLabelLoadFlags));
  }
}

void YKnob::SetLabel(const YCaptionRef& caption) {
  {
    YLocker hold(&captionLock);
    label = caption;
    label.Edit().TextLayoutFlags = LabelTextFlags;
  }
  Invalidate();
}

YCaptionRef YKnob::GetNameCaption() {
  YLocker hold(&captionLock);
  return label;
}

YLockable* YKnob::GetCaptionLock() const { return const_cast<YCriticalSection*>(&captionLock); }

void YKnob::UpdateValueText() {
  YValueControl::UpdateValueText();
  YLocker hold(&captionLock);
  captionObject = caption;
}

void YKnob::GetMinimalContentSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (YStyleBase* windowStyle = GetStyle()) windowStyle->MeasureKnobTexts(this, width, height);
}

void YKnob::PaintContent(YDrawer& /*drawer*/) {}

bool YKnob::IsTextEntryPoint(YPoint point) { return clientRect.Contains(point.X, point.Y) && point.X > size.Y; }

void YKnob::StoreInfo(YXmlNode& node) {
  StoreFamilyInfo(node, "Knob", "Knob simulates physical knobs used to edit various values.");
}

// ---- YValueButton ----

YValueButton::YValueButton(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YDraggableValueControl(parent, name, shownValue, ownsValue) {
  controlType = LookValue;
  Set(Flag::HoverHighlight);
  layoutRatio.Y = 0;
  showBar = 1;
  textAlphaIndex = DragValueButtonTextAlphaMetric;
  textMixIndex = DragValueButtonTextMixMetric;
  captionOpacity = DragValueButtonCaptionOpacity;
}

YControl* YValueButton::MakeDescribed(YControl* parent) { return new YValueButton(parent, YString(), nullptr, false); }

void YValueButton::StoreInfo(YXmlNode& node) {
  StoreFamilyInfo(node, "Value button",
                  "Value button is an alternative to the knobs and its main advantage is that it is very small. In "
                  "some cases the button simply serves as a clickable item and a menu is shown when clicked. However "
                  "the mouse wheel and other controls still do work.");
}

// ---- YVerticalSlider ----

YVerticalSlider::YVerticalSlider(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YDraggableValueControl(parent, name, shownValue, ownsValue) {
  controlType = LookVTracker;
  Set(Flag::HoverHighlight);
  minClientSize.Y = MinimalClientHeight;
  layoutRatio.X = 0;
  dragDivisor = 1;
}

YControl* YVerticalSlider::MakeDescribed(YControl* parent) {
  return new YVerticalSlider(parent, YString(), nullptr, false);
}

void YVerticalSlider::LoadDescription(const YXmlNode& node) {
  YDraggableValueControl::LoadDescription(node);
  dragDivisor = 1;
}

void YVerticalSlider::SetValue(YValue* newValue, bool owned) {
  YDraggableValueControl::SetValue(newValue, owned);
  dragDivisor = 1;
}

bool YVerticalSlider::IsTextEntryPoint(YPoint point) {
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle == nullptr) return false;
  return windowStyle->GetVTrackerValueButtonRect(this).Contains(point.X, point.Y);
}

void YVerticalSlider::StoreInfo(YXmlNode& node) {
  StoreFamilyInfo(node, "Value button",
                  "Vertical slider is used in special cases, where the value has vertical meaning. It's operated the "
                  "same way as knobs and value buttons, mainly using vertical dragging.");
}

// ---- knob grids ----

void SetKnobCaption(YKnob* knob, const YCaptionRef& caption) {
  YCaptionRef holder = caption.IsEmpty() ? YCaptionRef(YString(), YKnob::LabelTextFlags) : caption;
  {
    YLocker hold(&knob->captionLock);
    knob->label = holder;
    knob->OnCaptionChanged(knob->label);
    knob->label.Edit().TextLayoutFlags = YKnob::LabelTextFlags;
  }
  knob->Invalidate();
}

YKnob* CreateKnob(YControl* parent, const YString& captionText, YValue* shownValue, bool ownsValue) {
  auto* knob = new YKnob(parent, YString(), shownValue, ownsValue);
  SetKnobCaption(knob, YCaptionRef(captionText, DragLabelLoadFlags));
  return knob;
}

YKnob* AddKnobToLastLayout(YControl* control, const YString& captionText, YValue* shownValue, bool ownsValue) {
  YKnob* knob = CreateKnob(control, captionText, shownValue, ownsValue);
  if (!control->layouts.IsEmpty()) control->layouts.GetLast()->InsertControl(knob);
  return knob;
}

YKnob* AddKnob(YControl* control, const YCaptionRef& caption, const YString& name, YValue* shownValue,
               bool ownsValue) {
  auto* knob = new YKnob(control, name, shownValue, ownsValue);
  SetKnobCaption(knob, caption);
  YLayout* layout = control->layouts.IsEmpty() ? new YGridLayout(control, 2) : control->layouts.GetLast();
  layout->InsertControl(knob);
  layout->SetControlSpan(knob, 2, true);
  return knob;
}
