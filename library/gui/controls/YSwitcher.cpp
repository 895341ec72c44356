#include "gui/controls/YSwitcher.h"

#include "core/YVariant.h"
#include "gui/YControlEvent.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YValueMenu.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// The style metrics of the text's opacity and of its mix toward the value
// colour.
constexpr int32_t SwitcherTextAlphaMetric = 44;
constexpr int32_t SwitcherTextMixMetric = 3;
constexpr int32_t KeyEnter = 13;
constexpr uint8_t Modifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

void AddSwitcherHelpItem(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

}  // namespace

YSwitcher::YSwitcher(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue, bool withButtons)
    : YValueControl(parent, name, shownValue, ownsValue, nullptr, false) {
  controlType = LookSwitcher;
  Set(Flag::TabStop);
  textAlphaIndex = SwitcherTextAlphaMetric;
  textMixIndex = SwitcherTextMixMetric;
  layoutRatio.Y = 0;
  if (!withButtons) return;
  struct Arrow {
    const char* Name;
    int32_t Icon;
    void (YSwitcher::*Handler)(YButtonClickArgs*);
    YRepeaterButton** Slot;
  };
  for (const Arrow& arrow : {Arrow{"Right", IconRightTriangle, &YSwitcher::OnRightArrow, &rightButton},
                             Arrow{"Left", IconLeftTriangle, &YSwitcher::OnLeftArrow, &leftButton}}) {
    auto* button = new YRepeaterButton(this, YString::FromCString(arrow.Name), MakeStdIconCaption(arrow.Icon, 0));
    button->controlType = YButton::LookNoBackground;
    button->Set(Flag::UseParentHelp);
    button->onButtonClick.AddHandler(this, arrow.Handler);
    (new YSideLayout(this, YSideLayout::Right))->AddControl(button);
    *arrow.Slot = button;
  }
}

YControl* YSwitcher::MakeDescribed(YControl* parent) { return new YSwitcher(parent, YString(), nullptr, false, true); }

void YSwitcher::StepBy(int32_t count) {
  if (value == nullptr || !value->StepCoarse(count, 0)) return;
  Refresh();
  ExecuteOnChange();
}

void YSwitcher::OnRightArrow(YButtonClickArgs* /*args*/) { StepBy(1); }

void YSwitcher::OnLeftArrow(YButtonClickArgs* /*args*/) { StepBy(-1); }

bool YSwitcher::ButtonsVisible() const {
  return rightButton != nullptr && leftButton != nullptr && rightButton->Has(Flag::Visible) &&
         leftButton->Has(Flag::Visible);
}

int32_t YSwitcher::OnEvent(YControlEvent* event) {
  if (event->IsMouse() && !clientRect.Contains(event->X - windowPosition.X, event->Y - windowPosition.Y)) {
    return YControl::OnEvent(event);
  }
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      if (ButtonsVisible() && value == nullptr) break;
      return 1;
    case YControlEvent::LeftButtonUp:
      if (ButtonsVisible() && value == nullptr) break;
      ShowValueMenu(*this);
      return 1;
    case YControlEvent::RightButtonUp:
      ResetToDefault(event);
      return 1;
    case YControlEvent::MouseWheel:
      if ((event->Input & Modifiers) != 0) break;
      if (value != nullptr && value->Step(WheelNotches(event->Delta))) {
        Refresh();
        ExecuteOnChange();
      }
      return 1;
    case YControlEvent::KeyDown:
      if (event->Key == YControlEvent::KeyArrowUp || event->Key == YControlEvent::KeyArrowDown) {
        StepBy(event->Key == YControlEvent::KeyArrowUp ? 1 : -1);
        return 1;
      }
      if (event->Key == KeyEnter && value != nullptr) {
        ShowValueMenu(*this);
        return 1;
      }
      break;
    case YControlEvent::KeyUp:
      if (event->Key == YControlEvent::KeyArrowUp || event->Key == YControlEvent::KeyArrowDown) return 1;
      if (event->Key == KeyEnter && value != nullptr) return 1;
      break;
    default:
      break;
  }
  return YControl::OnEvent(event);
}

int32_t YSwitcher::GetCursor(YPoint point, YStyleCursor*& cursor) {
  return value != nullptr ? CursorClickable : YControl::GetCursor(point, cursor);
}

void YSwitcher::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Switcher")));
  node.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("Switcher is an alternative to a tracker or knob control, but it has a limited "
                                     "set of values.")));
  AddSwitcherHelpItem(node,
                      "<control>Left mouse button</control> shows a menu with list of all possible values. This "
                      "function might be unavailable in certain cases when the number of possible values is too "
                      "high.");
  AddSwitcherHelpItem(node,
                      "<control>Right mouse button</control> shows a menu with additional options. Hold "
                      "<control>ctrl/cmd</control> to select the default value.");
  AddSwitcherHelpItem(node,
                      "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in "
                      "the control and <control>mouse-wheel</control> increase or decrease the value.");
}
