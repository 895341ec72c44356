#pragma once
// The caption bars' tests: a textured style's window and caption-button
// sections, and the names of a bar's entries after its title area.

#include <string>
#include <vector>

#include "ReportCapture.h"
#include "gui/YControl.h"
#include "gui/YLayout.h"
#include "gui/styles/YCaptionBar.h"

namespace CaptionBarTest {

inline constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/>
    <normalcaption captionheight="20" captionimageheight="20" contentleftborder="2" contentrightborder="2"
      contenttopborder="2" contentbottomborder="2" captionfont="0"/></window>
  <captionbutton><image rectanglecolor="000000FF" cornersize="3" changecolorbycolorize="160">
      <normal color="6878A0FF"/><hl color="8898C0FF"/><clicked color="485880FF"/></image></captionbutton>
</s>)";

// The names of the panel's layout entries after the title area.
inline std::vector<std::string> Row(YControl& window) {
  std::vector<std::string> names;
  YCaptionBar* bar = YCaptionBar::Find(&window);
  if (bar == nullptr || bar->Panel->layouts.GetCount() == 0) return names;
  YLayout* layout = bar->Panel->layouts.GetLast();
  for (int32_t i = 1; i < layout->GetControlCount(); ++i) {
    YControl* control = layout->GetControl(i);
    if (control->IsEffectivelyVisible() || control->Has(YControl::Flag::Visible))
      names.push_back(Utf8Of(control->name));
  }
  return names;
}

}  // namespace CaptionBarTest
