// Pictures of the windows the product's editor opens, in the built-in style
// with the colours the product starts its GUI with, at 100 % and 150 %: the
// preset window, the main menu and the value entry of Dry/Wet, each painted
// by its own paint pass through the software drawer. The goldens are the
// place to see that no text is cut or overlaps another.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Snapshot.h"
#include "editor/YEditorMainMenu.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YPluginPresetWindow.h"
#include "gui/controls/ControlPaintSupport.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YModalScript.h"
#include "gui/skins/YSkinKnob.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

namespace ProductWindowsSheetTest {

class ProductWindowsSheet : public StyleTest::StyleFixture, public testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallCaptionBars();
    Plugin = CreateProductPlugin("Tarnwick", "");
    ASSERT_NE(Plugin, nullptr);
    Product = dynamic_cast<CustomPlugin*>(Plugin.get());
    ASSERT_NE(Product, nullptr);
    Plugin->Initialize();
    YWindows::SetDisplayScale(GetParam() / 100.0);
    YXmlNode colors;
    Product->GetStyleColors(colors);
    CreateStyle(*Module, &colors);
    ASSERT_NE(Module->Style, nullptr);
    World = std::make_unique<GuiTest::World>();
    World->System.Recording = false;
    Module->PseudoRoot = World->PseudoRoot.get();
    Owner = &World->MakeWindow("Owner", 1300, 1400);
    Owner->style = Module->Style;
    Owner->guiModule = Module.get();
    Editor = Product->CreateEditorWindow(Owner, YString("Tarnwick"));
    ASSERT_NE(Editor, nullptr);
  }
  // The windows go before the style, the plug-in after them.
  void TearDown() override {
    if (Plugin != nullptr) Plugin->PresetWindow.reset();
    World.reset();
    Module->PseudoRoot = nullptr;
    Plugin.reset();
    YWindows::SetDisplayScale(1.0);
    StyleFixture::TearDown();
  }
  std::string Name(const char* window) const {
    return std::string("product_") + window + "_" + std::to_string(GetParam());
  }
  void Paint(YControl& window, YBitmap& picture) {
    window.style = Module->Style;
    window.Relayout();
    ControlPaint::PaintOpenWindow(*World, window, picture);
  }

  std::unique_ptr<YAudioPlugin> Plugin;
  CustomPlugin* Product = nullptr;
  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
  YPluginGuiWindow* Editor = nullptr;
};

TEST_P(ProductWindowsSheet, ThePresetWindow) {
  ShowPluginPresetWindow(*Plugin, Editor, YString());
  auto* window = dynamic_cast<YPluginPresetWindow*>(Plugin->PresetWindow.get());
  ASSERT_NE(window, nullptr);
  YBitmap picture;
  Paint(*window, picture);
  ASSERT_GT(picture.GetWidth(), 100);
  EXPECT_SNAPSHOT(picture, Name("preset_window"));
}

TEST_P(ProductWindowsSheet, TheMainMenu) {
  YBitmap picture;
  YModalScript script;
  script.Then([&](YControl& menu) { Paint(menu, picture); });
  ShowEditorMainMenu(*Editor);
  ASSERT_GT(picture.GetWidth(), 100);
  EXPECT_SNAPSHOT(picture, Name("main_menu"));
}

TEST_P(ProductWindowsSheet, TheValueEntryOfDryWet) {
  YSkinKnob* knob = nullptr;
  for (YControl* control : Editor->children)
    if (auto* candidate = dynamic_cast<YSkinKnob*>(control); candidate != nullptr && candidate->images.GetCount() > 0)
      if (candidate->name == YString("3")) knob = candidate;
  ASSERT_NE(knob, nullptr);
  knob->EditValueAsText(false);
  ASSERT_NE(knob->textDialog, nullptr);
  YBitmap picture;
  Paint(*knob->textDialog, picture);
  ASSERT_GT(picture.GetWidth(), 100);
  EXPECT_SNAPSHOT(picture, Name("value_entry"));
}

INSTANTIATE_TEST_SUITE_P(Scales, ProductWindowsSheet, testing::Values(100, 150),
                         [](const testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace ProductWindowsSheetTest
