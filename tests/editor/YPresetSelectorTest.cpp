// The preset-name button as the builder makes it.

#include "editor/YPresetSelector.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

namespace YPresetSelectorTest {

TEST(YPresetSelectorTest, TheBuilderGivesItsOwnerAndNoPresetId) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  auto* owner = reinterpret_cast<YAudioPlugin*>(&world);  // only kept, never used here
  auto* selector = new YPresetSelector(&window, YString("presets"), owner);
  EXPECT_EQ(selector->owner, owner);
  EXPECT_TRUE(selector->presetId.IsEmpty());
  EXPECT_EQ(selector->value, nullptr);
  EXPECT_FALSE(selector->autoCount);
  EXPECT_EQ(selector->controlType, SkinTypeNoBackground);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(selector->GetCursor(YPoint{}, cursor), YControl::CursorClickable);
}

}  // namespace YPresetSelectorTest
