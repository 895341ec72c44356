#include "gui/editors/YEnableCommand.h"

#include "gui/YControl.h"

YEnableCommand::YEnableCommand(bool* state, YControl* control, uint8_t commandMode, const YCaptionRef& caption)
    : YMenuCommand(YString("Enable"), caption, true, state), controlled(control), mode(commandMode) {
  ApplyState();
  onCommand.AddHandler(this, &YEnableCommand::OnToggle);
}

YEnableCommand::~YEnableCommand() = default;

void YEnableCommand::ApplyState() {
  if (controlled == nullptr) return;
  if (mode == ModeEnable) {
    controlled->Enable(IsChecked());
  } else {
    controlled->Set(YControl::Flag::EnabledSubControls, IsChecked());
  }
}

void YEnableCommand::OnToggle(YEventArgs* /*args*/) {
  ApplyState();
  if (controlled != nullptr) controlled->UpdateLayout();
}
