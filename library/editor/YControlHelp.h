#pragma once
// Control help: F1 (with any modifiers) and Ctrl+H over a control, or a
// context menu's "Help", show one formatted page in the information box
// "Help". The page is the help tag sets' header, then the control's own help
// (or that of the nearest parent it defers to, "useparenthelp"), then the
// help items of its commands and sub-controls with a hint line.
//
// The control framework hands F1 to its GUI module (ShowHelpFor); the
// editor's module, YHelpGuiModule, answers it with ShowControlHelp.

#include <cstdint>

#include "core/YString.h"
#include "plugin/YEditorInput.h"
#include "windows/YWindowsModule.h"

class YControl;

namespace YControlHelp {

// The section opener before the control's own help, the item opener before
// each listed item, and the hint after the items.
inline constexpr char SectionOpener[] = "<p><s/>";
inline constexpr char ItemOpener[] = "<p><s/><left>";
inline constexpr char HintOpening[] = "<p/><p><i><cgreen>";
inline constexpr char HintText[] =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is captured by "
    "another application, try using Ctrl+F1 or Ctrl+H.";
inline constexpr char HintClosing[] = "</cgreen></i>";
inline constexpr char BoxTitle[] = "Help";
// The room a box takes around its text (frame and margins), in style units.
inline constexpr int32_t BoxSurround = 40;

// The widest the help text of the control is laid out: the width of the
// narrowest control it lies in (up to its window) without the box's
// surround, so that the box opened at the control is no wider than the
// editor it explains; 0 when nothing around it has a size.
int32_t TextWidthLimit(const YControl& control);

// The page's markup (header and body); empty when the control has no help
// of its own, inherited or of its sub-controls.
YString BuildPage(YControl* control);

}  // namespace YControlHelp

// The help items under the control (its commands', then its visible
// children's), as markup; empty when there are none.
YString BuildSubControlHelp(YControl* control);
// Shows the control's page in the information box of its window; nothing
// for a null control or one without help.
void ShowControlHelp(YControl* control);

// The GUI module of the editor's windows: F1 opens ShowControlHelp.
class YHelpGuiModule : public YWindowsModule {
 public:
  void ShowControlHelp(YControl* control, int32_t mode) override;
};

// The input state of an editor as its plug-in asks for it (the multiband
// plug-in's linked band edits): the control's GetInputState.
class YControlInput : public YEditorInput {
 public:
  explicit YControlInput(const YControl& control) : Control(control) {}
  uint32_t GetInputState() const override;

 private:
  const YControl& Control;
};
