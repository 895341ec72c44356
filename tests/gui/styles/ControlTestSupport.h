#pragma once
// Plain test controls for the style's control operations: a control of any
// type with a fixed visual state and the answers of a styled control kind
// (check state, value sources, locator, colourise amounts) set by the test,
// and a window that owns a tree of them, styled by a given style. No window
// system: the window is its own root without a native window.

#include <memory>
#include <string>

#include "core/YString.h"
#include "gui/YControl.h"
#include "gui/styles/YStyledControl.h"

namespace ControlTest {

class TestControl : public YControl, public YStyledControl {
 public:
  static constexpr int32_t HScrollBarType = 15;

  TestControl() = default;
  TestControl(YControl* parent, int32_t type) : YControl(parent, YString("test")) { controlType = type; }

  void GetVisualState(uint8_t& bits) override { bits = State; }

  int32_t GetCheckState() const override { return CheckState; }
  bool IsRadioButton() const override { return Radio; }
  const YCaptionRef* GetCheckStateImage(int32_t /*state*/) const override { return &OwnImage; }
  int32_t GetValueSourceCount() const override { return Sources; }
  double GetNormalizedValue(int32_t source) const override { return source == 0 ? Value1 : Value2; }
  void SetLocatorGeometry(int32_t arrowSize, int32_t minimalLocatorSize) override {
    ArrowAsked = arrowSize;
    MinimalAsked = minimalLocatorSize;
  }
  int32_t GetLocatorStart() const override { return LocatorStart; }
  int32_t GetLocatorEnd() const override { return LocatorEnd; }
  bool WantsValueButton() const override { return ValueButton; }
  void ScrollBarMouseDown(int32_t arrowSize, const YMouseEvent& /*event*/) override { PressArrow = arrowSize; }
  // The scroll bar's cursor rule: 4 in the arrow zones, 9 on the locator,
  // else 0.
  int32_t GetScrollBarCursor(int32_t arrowSize, YPoint point) override {
    const bool horizontal = controlType == HScrollBarType;
    const int32_t p = horizontal ? point.X : point.Y;
    const int32_t length = horizontal ? size.X : size.Y;
    if (p < arrowSize || p > length - arrowSize) return 4;
    return p >= LocatorStart && p <= LocatorEnd ? 9 : 0;
  }
  const YValue* GetKnobValue() const override { return KnobValue; }
  void UpdateValueText() override { ++ValueTextUpdates; }
  YLockable* GetCaptionLock() const override { return CaptionLock; }
  const YCaptionRef* GetNameCaption() const override { return &NameCaption; }
  bool HasValueTextOption() const override { return ValueTextOption; }
  int16_t GetValueButtonColorize() const override { return ValueButtonColorize; }
  int16_t GetValueButtonAlpha() const override { return ValueButtonAlpha; }
  int16_t GetSwitcherColorize() const override { return SwitcherColorize; }
  int16_t GetSwitcherAlpha() const override { return SwitcherAlpha; }

  uint8_t State = YControl::StateEnabled;
  int32_t CheckState = 0;
  bool Radio = false;
  YCaptionRef OwnImage;
  int32_t Sources = 0;
  double Value1 = 0.0;
  double Value2 = 0.0;
  int32_t ArrowAsked = -1;
  int32_t MinimalAsked = -1;
  int32_t LocatorStart = 0;
  int32_t LocatorEnd = -1;
  bool ValueButton = false;
  int32_t PressArrow = -1;
  const YValue* KnobValue = nullptr;
  int32_t ValueTextUpdates = 0;
  YLockable* CaptionLock = nullptr;
  YCaptionRef NameCaption;
  bool ValueTextOption = false;
  int16_t ValueButtonColorize = StyleAmount;
  int16_t ValueButtonAlpha = StyleAmount;
  int16_t SwitcherColorize = StyleAmount;
  int16_t SwitcherAlpha = StyleAmount;
};

// A window (its own root) styled by the style; Add makes a child of a
// control of the tree (the window owns them all).
class Window {
 public:
  Window(YStyleBase& style, int32_t type = YControl::TypeWindow) {
    Root.root = &Root;
    Root.style = &style;
    Root.controlType = type;
  }

  TestControl& Add(YControl& parent, int32_t type, YPoint size = {40, 20}) {
    auto* control = new TestControl(&parent, type);
    control->root = &Root;
    control->size = size;
    return *control;
  }
  TestControl& Add(int32_t type, YPoint size = {40, 20}) { return Add(Root, type, size); }

  TestControl Root;
};

}  // namespace ControlTest
