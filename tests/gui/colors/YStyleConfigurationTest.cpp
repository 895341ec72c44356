// The style configuration window over two style files of the test's styles
// folder: the size item of a Resize, another style taking its default scheme
// (no main colours carried over), presets keeping the style and size and
// their missing keys, the five-block preview, Cancel after several changes,
// a failing style leaving the previous one in force, Ok writing the settings
// file (read back by xmllint) and Cancel not; the colour-scheme presets'
// types, their store read by ApplyDefaultColors, the authored schemes of an
// empty store, and a scheme number beyond the presets.

#include "gui/colors/YStyleConfiguration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ColorTestSupport.h"
#include "ShellCommand.h"
#include "core/YColorConversion.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "gui/colors/YColorEditor.h"
#include "gui/colors/YStyleSettings.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YSelectorList.h"
#include "gui/presets/YPresetWindow.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YColorSchemeStore.h"
#include "gui/styles/YTexturedStyle.h"
#include "presets/YPresetStore.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YStyleConfigurationTest {

using ColorTest::RunQueue;
using StyleTest::Attribute;
using StyleTest::Attributes;
using StyleTest::FromUtf8;
using StyleTest::ToUtf8;

std::string Hex(YColor color) { return ToUtf8(ColorToHex(color)); }

// The authored schemes of the "Dark" style: the first without MainColor2,
// MainColor4, InvertColors and EnableUpperCase.
constexpr char DarkSchemes[] =
    R"(<colorschemes><preset name="Moss" MainColor0="30503AFF" MainColor1="101010FF" MainColor3="40A060FF"/>)"
    R"(<preset name="Ember" MainColor0="603020FF" MainColor1="101010FF" MainColor2="F0E0D0FF" MainColor3="E06030FF"/>)"
    R"(</colorschemes>)";

class StyleConfigurationTest : public StyleTest::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    WriteStyle("Neon.ystyle", {{"MainColor0", "203040FF"},
                               {"MainColor1", "111111FF"},
                               {"MainColor2", "EEEEEEFF"},
                               {"MainColor3", "00A0A0FF"},
                               {"MainColor4", "00A0A000"}});
    WriteStyle("Dark.ystyle",
               {{"MainColor0", "101820FF"},
                {"MainColor1", "000000FF"},
                {"MainColor2", "ABCDEFFF"},
                {"MainColor3", "808000FF"},
                {"MainColor4", "80800000"}},
               true, [](YResourceLibrary& library) {
                 YXmlNode schemes;
                 LoadXmlTextFromString(schemes, YString(DarkSchemes));
                 library.AppendSubItem(YXmlNode::Create(YString("colorschemes")));
                 library.FindSubItem(YString("colorschemes"))->CopyFrom(schemes);
               });
    RegisterColorEditorMakers();
    World = std::make_unique<GuiTest::World>();
    World->System.Recording = false;
    Module->PseudoRoot = World->PseudoRoot.get();
    Owner = &World->MakeWindow("Owner");
    Owner->guiModule = Module.get();
  }
  void TearDown() override {
    Panel.reset();
    RunQueue();
    World.reset();
    Module->PseudoRoot = nullptr;
    SetColorSettingsPanelMaker(nullptr);
    StyleFixture::TearDown();
  }
  YColorSettingsPanel& Open(const Attributes& settings) {
    YTexturedStyle& style = Acquire(settings);
    Panel = std::make_unique<YColorSettingsPanel>(Owner, &style);
    return *Panel;
  }
  YTexturedStyle& Style() const { return *Panel->style; }
  int32_t StyleIndex(const char* name) const {
    for (int32_t i = 0; i < Panel->styleNames.GetCount(); ++i)
      if (ToUtf8(Panel->styleNames[i]) == name) return i;
    return -1;
  }
  static YXmlNode& Preset(YXmlNode& node, const Attributes& attributes) {
    node.SetName(YString("preset"));
    StyleTest::SetAttributes(node, attributes);
    return node;
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
  std::unique_ptr<YColorSettingsPanel> Panel;
};

TEST_F(StyleConfigurationTest, TheSizeItemFollowsTheResize) {
  struct Case {
    const char* Resize;
    int32_t Index;
  } cases[] = {{"1.25", 5}, {"0.55", 0}, {"3.5", 2}, {"1", 3}, {"0.6049", 0}, {"0.61", 1}, {"3", 10}, {"2.01", 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(YColorSettingsPanel::SizeIndexForResize(std::stod(c.Resize)), c.Index) << c.Resize;
  }
  YColorSettingsPanel& panel = Open({{"Style", "Neon"}, {"Resize", "1.25"}});
  EXPECT_EQ(panel.sizes->GetSelectedIndex(), 5);  // "140%"
  EXPECT_EQ(ToUtf8(panel.GetSelectedStyleName()), "Neon");
  EXPECT_EQ(panel.styleNames.GetCount(), 2);
}

TEST_F(StyleConfigurationTest, ChangesApplyLiveAndAnotherStyleTakesItsDefaultScheme) {
  YColorSettingsPanel& panel = Open({{"Style", "Neon"}, {"ColorScheme", "0"}});
  panel.mainColors[0] = 0xFF445566u;
  panel.invert = true;
  panel.sizes->SelectIndex(4, false);  // "120%"
  panel.OnSettingChanged(nullptr);
  EXPECT_EQ(Hex(Style().ConfiguredMainColors[0]), "445566FF");
  EXPECT_TRUE(Style().InvertColors);
  EXPECT_DOUBLE_EQ(Style().Resize, 1.2);

  panel.styles->SelectIndex(StyleIndex("Dark"), false);
  panel.OnStyleSelected(nullptr);
  EXPECT_EQ(ToUtf8(Style().GetCurrentStyleName()), "Dark");
  // Scheme 0 of Dark ("Moss"); its missing colours are Dark's own, not the
  // window's: no main colour was carried over.
  EXPECT_EQ(Hex(Style().ConfiguredMainColors[0]), "30503AFF");
  EXPECT_EQ(Hex(Style().ConfiguredMainColors[2]), "ABCDEFFF");
  EXPECT_EQ(Hex(YColor::FromValue(panel.mainColors[0])), "30503AFF");
  EXPECT_EQ(ToUtf8(panel.presets.PresetType), "StyleSettings_Dark");
  EXPECT_DOUBLE_EQ(Style().Resize, 1.2);
}

TEST_F(StyleConfigurationTest, APresetKeepsStyleAndSizeAndFillsWhatItLacks) {
  YColorSettingsPanel& panel = Open({{"Style", "Neon"}, {"Resize", "1.6"}, {"InvertColors", "1"}});
  YXmlNode preset;
  Preset(preset, {{"MainColor0", "FF0000FF"},
                  {"MainColor1", "00FF00FF"},
                  {"MainColor2", "0000FFFF"},
                  {"MainColor3", "12345678"}});
  ASSERT_TRUE(panel.presets.ApplyPreset(preset, nullptr));
  EXPECT_EQ(ToUtf8(Style().GetCurrentStyleName()), "Neon");
  EXPECT_DOUBLE_EQ(Style().Resize, 1.6);
  EXPECT_EQ(Hex(Style().ConfiguredMainColors[0]), "FF0000FF");
  EXPECT_EQ(Hex(Style().ConfiguredMainColors[4]), "12345600");  // colour 3 without alpha
  EXPECT_FALSE(Style().InvertColors);                           // absent: off
  EXPECT_TRUE(Style().EnableUpperCase);                         // absent: on
  EXPECT_FALSE(panel.invert);
  EXPECT_TRUE(panel.upperCase);
  EXPECT_EQ(panel.mainColors[3], 0x78123456u);
  // Stored back, the preset holds what the style now has.
  YXmlNode stored{YString("preset")};
  EXPECT_TRUE(panel.presets.StorePreset(stored));
  EXPECT_EQ(Attribute(stored, "MainColor4"), "12345600");
  EXPECT_EQ(Attribute(stored, "EnableUpperCase"), "1");
}

TEST_F(StyleConfigurationTest, ThePreviewIsFiveBlocks) {
  YStyleSettings settings;
  YXmlNode preset;
  Preset(preset, {{"MainColor0", "FF0000FF"},
                  {"MainColor1", "00FF00FF"},
                  {"MainColor2", "0000FFFF"},
                  {"MainColor3", "000000FF"},
                  {"MainColor4", "FFFFFFFF"}});
  YCaptionRef caption;
  ASSERT_TRUE(settings.MakePreview(preset, caption));
  auto* held = dynamic_cast<YCaptionBitmap*>(caption.Get()->GetAttachment());
  ASSERT_NE(held, nullptr);
  const YBitmap& bitmap = held->Bitmap;
  ASSERT_EQ(bitmap.GetWidth(), 120);
  ASSERT_EQ(bitmap.GetHeight(), 24);
  const uint32_t expected[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u, 0xFFFFFFFFu};
  for (int32_t x = 0; x < 120; ++x) {
    for (int32_t y : {0, 23}) EXPECT_EQ(bitmap.GetPixel(x, y).GetValue(), expected[x / 24]) << x << "," << y;
  }
}

TEST_F(StyleConfigurationTest, CancelAfterSeveralChangesRestoresTheOpeningState) {
  YColorSettingsPanel& panel = Open({{"Style", "Neon"}, {"Resize", "1"}, {"MainColor3", "0A0B0CFF"}});
  YXmlNode opening;
  Style().SaveSettings(opening);
  panel.mainColors[3] = 0xFF777777u;
  panel.OnSettingChanged(nullptr);
  panel.upperCase = true;
  panel.sizes->SelectIndex(8, false);
  panel.OnSettingChanged(nullptr);
  panel.styles->SelectIndex(StyleIndex("Dark"), false);
  panel.OnStyleSelected(nullptr);
  ASSERT_EQ(ToUtf8(Style().GetCurrentStyleName()), "Dark");

  panel.OnCancel(nullptr);
  YXmlNode now;
  Style().SaveSettings(now);
  for (const char* key :
       {"Style", "Resize", "MainColor0", "MainColor3", "MainColor4", "InvertColors", "EnableUpperCase"})
    EXPECT_EQ(Attribute(now, key), Attribute(opening, key)) << key;
  EXPECT_EQ(panel.GetWindowResult(), 2);
}

TEST_F(StyleConfigurationTest, AStyleThatFailsLeavesThePreviousInForce) {
  // A style whose check-box icons are incomplete cannot be initialised.
  WriteStyle("Broken.ystyle", {{"MainColor0", "FF00FFFF"}}, true, [](YResourceLibrary& library) {
    library.FindSubItem(YString("controlcheckbox"))->RemoveAttribute(StyleTest::Key("iconoff"));
  });
  YColorSettingsPanel& panel = Open({{"Style", "Neon"}, {"MainColor0", "203040FF"}});
  panel.styles->SelectIndex(StyleIndex("Broken"), false);
  EXPECT_THROW(panel.OnStyleSelected(nullptr), YException);
  EXPECT_EQ(ToUtf8(Style().GetCurrentStyleName()), "Neon");
  EXPECT_EQ(Hex(Style().ConfiguredMainColors[0]), "203040FF");
  EXPECT_TRUE(Style().HasResources());
  EXPECT_FALSE(panel.Has(YControl::Flag::WindowOpen) && panel.GetWindowResult() != 0);
}

TEST_F(StyleConfigurationTest, OkWritesTheSettingsFileAndCancelDoesNot) {
  Acquire({{"Style", "Neon"}});
  ASSERT_EQ(Module->PerModuleStyleSettings, 1);
  const std::string path = ToUtf8(Module->GetStyleSettingsPath(true));
  std::filesystem::remove(path);
  {
    YModalScript script;
    script.Then([](YControl& window) {
      auto& panel = dynamic_cast<YColorSettingsPanel&>(window);
      panel.mainColors[1] = 0xFF123456u;
      panel.OnSettingChanged(nullptr);
      EXPECT_TRUE(YModalScript::ClickButton(window, "cancel"));
    });
    EXPECT_EQ(OpenStyleConfiguration(Owner), 2);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    YModalScript script;
    script.Then([](YControl& window) {
      auto& panel = dynamic_cast<YColorSettingsPanel&>(window);
      panel.mainColors[1] = 0xFF123456u;
      panel.OnSettingChanged(nullptr);
      EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
    });
    EXPECT_EQ(OpenStyleConfiguration(Owner), 1);
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  int status = 0;
  const std::string root = Run("xmllint --xpath 'name(/*)' '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << root;
  EXPECT_EQ(root, "StyleConfiguration");
  EXPECT_EQ(Run("xmllint --xpath 'string(/*/@MainColor1)' '" + path + "'"), "123456FF");
  EXPECT_EQ(Run("xmllint --xpath 'string(/*/@Style)' '" + path + "'"), "Neon");
}

TEST_F(StyleConfigurationTest, AStyleChangeKeepsThePresetWindowsSizeAndActivatesIt) {
  YColorSettingsPanel& panel = Open({{"Style", "Neon"}});
  panel.sizes->SelectIndex(4, false);
  panel.OnSettingChanged(nullptr);
  EXPECT_EQ(World->System.Foreground, &panel);  // no preset window: this one

  panel.presets.ShowPresetWindow(&panel);
  YControl* presetWindow = panel.presets.Window;
  ASSERT_NE(presetWindow, nullptr);
  presetWindow->SetSize(presetWindow->size.X + 150, presetWindow->size.Y + 90);
  const YPoint before = presetWindow->size;
  ASSERT_TRUE(presetWindow->IsEffectivelyVisible());
  panel.sizes->SelectIndex(0, false);  // a smaller size would shrink it
  panel.OnSettingChanged(nullptr);
  EXPECT_GE(presetWindow->size.X, before.X);
  EXPECT_GE(presetWindow->size.Y, before.Y);
  EXPECT_EQ(World->System.Foreground, presetWindow);
}

// ---- the colour-scheme presets ----

TEST_F(StyleConfigurationTest, ThePresetTypeKeepsTheNamesAsciiLettersAndDigits) {
  struct Case {
    const char* Name;
    const char* Type;
  } cases[] = {{"Neon", "StyleSettings_Neon"},
               {"Dark Neon!", "StyleSettings_DarkNeon"},
               {"Été 2 – blau", "StyleSettings_t2blau"},
               {"", "StyleSettings_"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(GetColorSchemePresetType(FromUtf8(c.Name))), c.Type) << c.Name;
    YStyleSettings settings;
    EXPECT_EQ(ToUtf8(settings.PresetType), "StyleSettings");
    settings.SetStyleName(FromUtf8(c.Name));
    EXPECT_EQ(ToUtf8(settings.PresetType), c.Type) << c.Name;
  }
}

TEST_F(StyleConfigurationTest, DefaultColoursComeFromTheStoreOrTheAuthoredSchemes) {
  // Dark's store is empty: its authored schemes answer.
  YTexturedStyle& dark = Acquire({{"Style", "Dark"}, {"SetDefaultColors", "1"}, {"ColorScheme", "1"}});
  EXPECT_EQ(Hex(dark.ConfiguredMainColors[0]), "603020FF");
  EXPECT_EQ(Hex(dark.ConfiguredMainColors[2]), "F0E0D0FF");

  // Neon's store holds two schemes.
  YPresetStore store;
  store.PresetType = GetColorSchemePresetType(YString("Neon"));
  LoadXmlTextFromString(store.Root, YString(R"(<r><preset name="A" MainColor0="0A0A0AFF" InvertColors="1"/>)"
                                            R"(<preset name="B" MainColor0="0B0B0BFF"/></r>)"));
  store.SaveStore();
  struct Case {
    const char* Scheme;
    const char* Color0;
    bool Inverted;
  } cases[] = {
      {"0", "0A0A0AFF", true},
      {"1", "0B0B0BFF", true},   // merged: the node's own "InvertColors" stays
      {"2", "203040FF", false},  // beyond the presets: the definition's colours, not the node's
      {"-1", "203040FF", false},
  };
  for (const Case& c : cases) {
    YXmlNode node{YString("StyleConfiguration")};
    StyleTest::SetAttributes(node, {{"Style", "Neon"},
                                    {"SetDefaultColors", "1"},
                                    {"ColorScheme", c.Scheme},
                                    {"MainColor0", "CCCCCCFF"},
                                    {"InvertColors", "1"}});
    YTexturedStyle neon;
    neon.OwningModule = Module.get();
    neon.LoadSettings(node);
    neon.Initialize(Module.get());
    EXPECT_EQ(Hex(neon.ConfiguredMainColors[0]), c.Color0) << c.Scheme;
    EXPECT_EQ(neon.InvertColors, c.Inverted) << c.Scheme;
  }
}

TEST_F(StyleConfigurationTest, AnEmptyStoreOfTheStyleTakesItsAuthoredSchemes) {
  YColorSettingsPanel& panel = Open({{"Style", "Dark"}});
  EXPECT_EQ(ToUtf8(panel.presets.PresetType), "StyleSettings_Dark");
  YPresetStore store;
  store.PresetType = panel.presets.PresetType;
  store.ReloadPresets();
  YXmlNode first;
  store.LoadRootPresetDocument(0, first);
  EXPECT_EQ(Attribute(first, "MainColor0"), "30503AFF");
  YXmlNode second;
  store.LoadRootPresetDocument(1, second);
  EXPECT_EQ(Attribute(second, "MainColor3"), "E06030FF");
}

}  // namespace YStyleConfigurationTest
