#pragma once
// YSwitcher: a value control for values with a small set of settings
// (selections, enumerations): it shows the value's text and steps it with
// two arrow buttons, the Up and Down keys and the mouse wheel, stopping at
// the first and last setting; a left click or Enter opens the menu of all
// settings, a right click the parameter menu (Ctrl: back to the default).

#include <cstdint>

#include "gui/controls/YValueControl.h"

class YRepeaterButton;
struct YButtonClickArgs;

class YSwitcher : public YValueControl {
 public:
  static constexpr int32_t LookSwitcher = 18;
  // The standard icons of the arrow buttons.
  static constexpr int32_t IconRightTriangle = 8;
  static constexpr int32_t IconLeftTriangle = 9;

  // With buttons, "Right" and "Left" repeater buttons sit at the right end.
  YSwitcher(YControl* parent, const YString& name, YValue* value, bool ownsValue, bool withButtons);

  // What the registry's "switcher" makes: no value, with buttons.
  static YControl* MakeDescribed(YControl* parent);

  // ---- the control operations replaced here ----
  // Resizable horizontally only.
  int32_t GetResizeFlags() override { return 1; }
  void StoreInfo(YXmlNode& node) override;
  // A switcher answers the control-kind query.
  bool QueryTraitB() override { return true; }
  int32_t OnEvent(YControlEvent* event) override;
  // The hand while a value is bound.
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;

  // The arrow buttons' click handlers (a held button clicks repeatedly).
  void OnRightArrow(YButtonClickArgs* args);
  void OnLeftArrow(YButtonClickArgs* args);

  YRepeaterButton* rightButton = nullptr;
  YRepeaterButton* leftButton = nullptr;

 private:
  // One coarse step; a refused step (at an end) changes and tells nothing.
  void StepBy(int32_t count);
  bool ButtonsVisible() const;
};
