#pragma once
// Building dialogs and editors in code: a control with a text label in front
// of it, dialog buttons and the standard Ok/Cancel and Close rows. Also the
// makers that let GUI descriptions name the standard controls.

#include <cstdint>

#include "core/YString.h"
#include "graphics/YCaption.h"

class YButton;
class YControl;
class YLabel;

// Puts a text label in front of the control in the container's last layout
// (a two-column grid made when the container has none); the label follows
// the control when it is enabled, disabled, shown or hidden. The label's
// name is the control's followed by "Label".
YLabel* AddControlWithLabel(YControl* container, const YString& text, YControl* control);

// A dialog button closing its window with the result code, at least 24 high,
// in the window's last layout (none is made: without one the button stays
// outside any layout).
YButton* AddButton(YControl* window, const YCaptionRef& caption, int32_t resultCode, bool makeDefault);

// A default button: bold, and Enter anywhere in its window clicks it.
void MakeDefaultButton(YButton* button);

// A row at the bottom of the window, before its other layouts, with "Ok"
// (result 1) and "Cancel" (result 2); defaultChoice 0 makes Ok the default
// button, 1 Cancel. Non-empty captions replace the texts. Returns Cancel.
YButton* AddOkCancelButtons(YControl* window, int32_t defaultChoice, YButton** okButton,
                            const YCaptionRef& okCaption = YCaptionRef(),
                            const YCaptionRef& cancelCaption = YCaptionRef());

// The same row with one default button "Close" (result 1).
YButton* AddCloseButton(YControl* window, const YCaptionRef& caption = YCaptionRef());

// Gives the GUI type registry's names "static", "multilinestatic", "label",
// "panel", "button", "repeaterbutton", "checkbox" and "progressbar" their
// makers; the window framework's start-up calls it before the first
// description is built.
void RegisterStandardControlMakers();

// Gives the window framework its dialogs (YControl::SetDialogs): the Yes/No
// message box and a popup menu of entries run through YModalScript::Run.
// RegisterStandardControlMakers calls it.
void InstallControlDialogs();
