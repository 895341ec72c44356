// Pictures in the built-in style (the embedded style with Debian's Roboto),
// each window painted by its own paint pass through the software drawer
// while the modal script holds it open: the colour select window with the
// editor, and the style configuration window after its background colour
// was changed (the built-in style's fixed resources take the colours).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ColorSheetSupport.h"
#include "ColorTestSupport.h"
#include "Snapshot.h"
#include "gui/controls/SheetTestSupport.h"
#include "core/YColorConversion.h"
#include "gui/colors/YColorEditor.h"
#include "gui/colors/YColorSelectButton.h"
#include "gui/colors/YStyleConfiguration.h"
#include "gui/controls/YModalScript.h"
#include "gui/styles/YTexturedStyle.h"

namespace YColorSheetTest {

using StyleTest::ToUtf8;

class ColorSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  void BeforeStyle() override { RegisterColorEditorMakers(); }
  void SetUp() override {
    BuiltInStyleSheet::SetUp();
    if (HasFatalFailure()) return;
    Module->PseudoRoot = World->PseudoRoot.get();
    Owner->guiModule = Module.get();
  }
  // The windows go before the style.
  void TearDown() override {
    ColorTest::RunQueue();
    World.reset();
    Module->PseudoRoot = nullptr;
    SetColorSettingsPanelMaker(nullptr);
    BuiltInStyleSheet::TearDown();
  }
};

TEST_F(ColorSheet, TheColourSelectWindow) {
  uint32_t color = 0xFF3A8FD0u;
  YBitmap picture;
  ColorSelectSheet::ShowSelectWindow(Owner, color, [&](YControl& window) {
    window.Relayout();
    PaintWindow(window, picture);
  });
  EXPECT_EQ(color, ColorSelectSheet::ShownColor);
  ASSERT_GT(picture.GetWidth(), 312);
  EXPECT_SNAPSHOT(picture, "color_select_window");
}

TEST_F(ColorSheet, TheStyleConfigurationWindowTakesAColourLive) {
  auto& style = static_cast<YTexturedStyle&>(*Module->Style);
  ASSERT_TRUE(style.HasFixedResources());
  YBitmap before;
  YBitmap after;
  YModalScript script;
  script.Then([&](YControl& window) {
    auto& panel = dynamic_cast<YColorSettingsPanel&>(window);
    window.Relayout();
    PaintWindow(window, before);
    panel.mainColors[0] = 0xFF3C7A3Cu;  // a green background
    panel.mainColors[3] = 0xFFE0B030u;  // amber highlights
    panel.OnSettingChanged(nullptr);
    window.Relayout();
    PaintWindow(window, after);
    YModalScript::ClickButton(window, "ok");
  });
  EXPECT_EQ(OpenStyleConfiguration(Owner), 1);
  auto& now = static_cast<YTexturedStyle&>(*Module->Style);
  EXPECT_EQ(ToUtf8(ColorToHex(now.ConfiguredMainColors[0])), "3C7A3CFF");
  ASSERT_EQ(before.GetWidth(), after.GetWidth());
  ASSERT_EQ(before.GetHeight(), after.GetHeight());
  int32_t changed = 0;
  for (int32_t y = 0; y < after.GetHeight(); ++y)
    for (int32_t x = 0; x < after.GetWidth(); ++x) changed += before.GetPixel(x, y) != after.GetPixel(x, y);
  EXPECT_GT(changed, after.GetWidth() * after.GetHeight() / 4);
  EXPECT_SNAPSHOT(after, "style_configuration_green");
}

}  // namespace YColorSheetTest
