#include <gtest/gtest.h>

#include <memory>

#include "core/YVariant.h"
#include "params/YTypedParameters.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t Storing = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t Loading = YSettingsArchive::CurrentNaming;

bool Has(const YXmlNode& node, const char* name) { return node.HasAttribute(YHashedName(YString::FromCString(name))); }

// A preset manager with a current preset (or none).
struct Presets : YPanelPresets {
  void StoreCurrentPreset(const YSettingsArchive& archive) override {
    const YHashedName key(YString("CurrentPresetName"));
    if (archive.IsStoring()) {
      if (!Current.IsEmpty()) archive.GetNode().SetAttribute(key, YVariant(Current));
    } else {
      Current = archive.GetNode().HasAttribute(key) ? archive.GetNode().GetAttribute().ToString() : YString();
    }
  }
  void GenerateRandomSettings() override { ++Randomised; }
  void UpdatePresetButton() override { ++Buttons; }
  YString Current;
  int Randomised = 0;
  int Buttons = 0;
};

struct PanelSwitchTest : ::testing::Test {
  PanelSwitchTest() { panel.Init(nullptr, YString("Synchronization"), YString("sync"), YString(), false, false); }
  YPanelSwitchParameter panel;
};

TEST_F(PanelSwitchTest, ValueAtItsDefaultIsWrittenOnlyWithWriteAll) {
  YXmlNode node(YString("settings"));
  panel.Serialize(YSettingsArchive(Storing, node), false);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  panel.Serialize(YSettingsArchive(Storing, node), true);
  EXPECT_TRUE(Has(node, "#sync"));
  panel.SetNormalized(1.0);
  YXmlNode on(YString("settings"));
  panel.Serialize(YSettingsArchive(Storing, on), false);
  ASSERT_TRUE(Has(on, "#sync"));
  panel.SetNormalized(0.0);
  panel.Serialize(YSettingsArchive(Loading, on), false);
  EXPECT_TRUE(panel.IsOn());
}

TEST_F(PanelSwitchTest, CollapsedStateByDefaultAndNotFromPresets) {
  struct Case {
    const char* Name;
    bool ByDefault;
    bool Collapsed;
    bool Written;
  } cases[] = {
      {"expanded by default, expanded", false, false, false},
      {"expanded by default, collapsed", false, true, true},
      {"collapsed by default, expanded", true, false, true},
      {"collapsed by default, collapsed", true, true, true},
  };
  for (const Case& c : cases) {
    panel.SetStorage(uint8_t(YPanelSwitchParameter::ValueStored | YPanelSwitchParameter::Collapsible |
                             (c.ByDefault ? YPanelSwitchParameter::CollapsedByDefault : 0)));
    panel.SetCollapsed(c.Collapsed);
    YXmlNode node(YString("settings"));
    panel.Serialize(YSettingsArchive(Storing, node), false);
    EXPECT_EQ(Has(node, "#syncCollapsed"), c.Written) << c.Name;
    panel.SetCollapsed(!c.Collapsed);
    panel.Serialize(YSettingsArchive(Loading, node), false);
    EXPECT_EQ(panel.IsCollapsed(), c.Collapsed) << c.Name;

    // A preset keeps the panel as it is.
    YXmlNode preset(YString("settings"));
    preset.SetFlags(uint8_t(preset.GetFlags() | YXmlNode::PresetDocument));
    preset.SetAttribute(YHashedName(YString("#syncCollapsed")), YVariant(!c.Collapsed));
    panel.Serialize(YSettingsArchive(Loading, preset), false);
    EXPECT_EQ(panel.IsCollapsed(), c.Collapsed) << c.Name << " after a preset";
  }
}

TEST_F(PanelSwitchTest, PresetManagerElement) {
  auto owned = std::make_unique<Presets>();
  Presets& presets = *owned;
  panel.SetPresetManager(std::move(owned));
  YXmlNode node(YString("settings"));
  panel.Serialize(YSettingsArchive(Storing, node), false);
  EXPECT_EQ(node.GetSubItemCount(), 0) << "no current preset, no element";
  presets.Current = YString("Slow");
  panel.Serialize(YSettingsArchive(Storing, node), false);
  ASSERT_EQ(node.GetSubItemCount(), 1);
  presets.Current = YString();
  panel.Serialize(YSettingsArchive(Loading, node), false);
  EXPECT_TRUE(presets.Current == YString("Slow"));

  panel.Randomize();
  EXPECT_EQ(presets.Randomised, 1);
  panel.RefreshControl();
  EXPECT_EQ(presets.Buttons, 1);
  panel.DetachControl();
  EXPECT_EQ(panel.GetControl(), nullptr);
  EXPECT_EQ(panel.GetSecondControl(), nullptr);
}

TEST_F(PanelSwitchTest, NothingToStore) {
  panel.SetStorage(0);
  panel.SetNormalized(1.0);
  YXmlNode node(YString("settings"));
  panel.Serialize(YSettingsArchive(Storing, node), true);
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

}  // namespace
