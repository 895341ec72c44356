#pragma once
// YPopupPanel: a small top-level window that opens over a control, such as a
// value's grid of choices or a graph's point menu. It is its own root under
// the GUI module's root, owned by the control's window, with the look
// "menu" and no caption; it is never centred on the screen, keeps no state
// file, has no drag area, takes the activation from any click and closes
// when it loses it.
//
//   std::unique_ptr<YPopupPanel> panel = CreatePopupPanel(control, name);
//   ... fill it, then ExecuteModalAtMousePointer or PlacePopup ...
//
// A window class of its own derives from it and fills itself in its
// constructor (the look "menu" and the closing are set before the native
// window is made, since the window system makes a popup from them).

#include <memory>

#include "core/YString.h"
#include "gui/YControl.h"

class YPopupPanel : public YControl {
 public:
  // The panel for the owner control (its window owns the panel's; none when
  // the owner is the GUI module's root). Without a GUI module the owner
  // itself is the parent.
  YPopupPanel(YControl& owner, const YString& name);
};

// A new popup panel for the owner, or null when the owner has no GUI module
// (there is no root to make a window under).
std::unique_ptr<YPopupPanel> CreatePopupPanel(YControl& owner, const YString& name);
