#pragma once
// YDescribedButton: a push button whose caption is a bold title over a
// paragraph of description, left-aligned and centred vertically (the
// envelope menu's "Clear curvature" and "Clear smoothing").

#include "core/YString.h"
#include "gui/controls/YButton.h"

class YDescribedButton : public YButton {
 public:
  // Title and description are markup: the program's own texts.
  YDescribedButton(YControl* parent, const YString& name, const YString& title, const YString& description);
};
