#pragma once
// The colour select window of the pictures: a colour select button under the
// owner opens it on a click, and the script shows it with the colour
// E0A020C0 set (amber, three quarters opaque), then answers Ok.

#include <cstdint>
#include <functional>

#include "gui/GuiTestSupport.h"
#include "gui/colors/YColorEditor.h"
#include "gui/colors/YColorSelectButton.h"
#include "gui/controls/YModalScript.h"

namespace ColorSelectSheet {

constexpr uint32_t ShownColor = 0xC0E0A020u;

// Clicks a new button bound to the colour; look runs on the shown window.
inline void ShowSelectWindow(YControl* owner, uint32_t& color, const std::function<void(YControl&)>& look) {
  auto* button = new YColorSelectButton(owner, YString("pick"), YValueLink<uint32_t>::Outside(&color));
  GuiTest::Place(*button, 20, 20, 60, 24);
  YModalScript script;
  script.Then([&](YControl& window) {
    dynamic_cast<YColorEditor&>(window).SetColor(ShownColor, true, false);
    look(window);
    YModalScript::ClickButton(window, "Ok");
  });
  button->Click(nullptr);
}

}  // namespace ColorSelectSheet
