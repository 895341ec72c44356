// The preset bar in a real caption bar under the textured style: the
// buttons in order-key order whatever order the editor made them in, Copy
// and Paste (equal keys) in their creation order, the gaps after the bar's
// groups, the Presets button showing the name caption, stretching up to its
// maximal width, and its update after a change.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/controls/CaptionBarTestSupport.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/presets/YPresetBar.h"
#include "gui/presets/YPresetManager.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YCaptionBar.h"
#include "gui/styles/YTexturedStyle.h"

namespace ypresetbarcaption_test {

using Flag = YControl::Flag;

using CaptionBarTest::Row;
using CaptionBarTest::Sections;

std::string Ascii(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

class PresetBarCaption : public ElementTest::ElementFixture {
 protected:
  void SetUp() override {
    ElementFixture::SetUp();
    InstallCaptionBars();
    style = &MakeStyle({}, {}, {}, Sections);
  }
  void TearDown() override {
    holder.reset();
    ElementFixture::TearDown();
  }
  YControl& MakeWindow() {
    YControl& window = world.MakeWindow("Editor", 700, 200, {0, 0});
    window.style = style;
    window.controlType = YControl::TypeWindow;
    window.captionType = 2;
    window.captionText = YString("Editor");
    window.styleFlags = 0;  // no standard buttons
    return window;
  }

  std::unique_ptr<GuiTest::World> holder = std::make_unique<GuiTest::World>();
  GuiTest::World& world = *holder;
  YTexturedStyle* style = nullptr;
  YPresetManager manager;
};

TEST_F(PresetBarCaption, ButtonsFollowTheOrderKeysWithTheGroupsGaps) {
  YControl& window = MakeWindow();
  // Made in the order an editor with random settings makes them.
  manager.CreateCopyPasteButtons(&window);
  manager.CreateRandomButton(&window, true, true);
  manager.CreatePresetBar(&window, 1, true, true);
  EXPECT_EQ(Row(window), (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Gap", "Copy", "Paste",
                                                   "Gap", "Random", "Gap"}));
  // Copy and Paste keep their creation order with equal keys.
  YControl* copy = manager.BarCommands[0]->button;
  YControl* paste = manager.BarCommands[1]->button;
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(paste, nullptr);
  EXPECT_LT(copy->position.X, paste->position.X);
  style->ReleaseCaptionBar(&window);
}

TEST_F(PresetBarCaption, ThePresetsButtonShowsAndUpdatesTheName) {
  YControl& window = MakeWindow();
  manager.SetPresetType(nullptr, YString("Type"), nullptr);
  YPresetButton* presets = manager.CreatePresetBar(&window, 1, false, false);
  auto* button = dynamic_cast<YButton*>(presets->button);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->layoutRatio.X, 100);
  EXPECT_EQ(button->maximalSize.X, 320);
  EXPECT_EQ(Ascii(button->caption.Get()->Text), "Presets");
  EXPECT_EQ(button->caption.Get()->ImageIndex, YPresetBarIcon::Presets);
  manager.CurrentPreset.Name = YString("Warm pad");
  manager.UpdatePresetButton();
  EXPECT_EQ(Ascii(button->caption.Get()->Text), "Warm pad");
  // A rebuilt bar keeps showing it.
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(Ascii(button->caption.Get()->Text), "Warm pad");
  EXPECT_TRUE(button->Has(Flag::Enabled));
  manager.SetPresetType(nullptr, YString(), nullptr);
  manager.UpdatePresetButton();
  EXPECT_FALSE(button->Has(Flag::Enabled));
  style->ReleaseCaptionBar(&window);
}

}  // namespace ypresetbarcaption_test
