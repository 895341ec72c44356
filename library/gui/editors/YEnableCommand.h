#pragma once
// YEnableCommand: a checkable caption-bar command ("Enable") that switches a
// control on and off: in mode 0 it enables or disables the control, in any
// other mode it only switches whether the control's children receive input,
// so the control stays enabled and visible. The check state is the caller's
// boolean.
//
//   auto* command = new YEnableCommand(&settings.Active, panel, 1, YCaptionRef(YString("On")));
//   panel->AddAttachment(command);

#include <cstdint>

#include "core/YEventKinds.h"
#include "gui/controls/YMenuCommand.h"

class YControl;

class YEnableCommand : public YMenuCommand {
 public:
  static constexpr uint8_t ModeEnable = 0;
  static constexpr uint8_t ModeChildrenInput = 1;

  // Applies the boolean's state to the control once.
  YEnableCommand(bool* state, YControl* control, uint8_t mode, const YCaptionRef& caption);
  ~YEnableCommand() override;

  // The boolean's state onto the control; nothing without a control.
  virtual void ApplyState();
  // After a click: the state applied, then the control laid out again.
  void OnToggle(YEventArgs* args);

  YControl* controlled;
  uint8_t mode;
};
