#pragma once
// YColorSelectButton: a colour swatch whose click opens the colour editor in
// the modal window "Select a color" ("colorselectbutton" in GUI
// descriptions). The button follows the editor's changes live; "Ok" keeps
// the chosen colour, anything else puts back the colour it had. Its change
// event is posted for the click, for every live change and once more when
// the window closes.

#include "gui/colors/YColorSwatchButton.h"

class YColorSelectButton : public YColorSwatchButton {
 public:
  static constexpr char WindowTitle[] = "Select a color";

  YColorSelectButton(YControl* parent, const YString& name, const YValueLink<uint32_t>& colorLink)
      : YColorSwatchButton(parent, name, colorLink) {}

  // What the registry's "colorselectbutton" makes: a link of its own storage.
  static YControl* MakeDescribed(YControl* parent);

  // The button's click, then the window (see above).
  void Click(const YPoint* point) override;
  // A change of the window's editor: the button takes its colour.
  void OnEditorChanged(YEventArgs* args);
};
