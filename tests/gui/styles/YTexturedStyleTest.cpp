// The textured style: the choice of its style file, the settings it copies
// into the definition and writes back, its style names, and its copies per
// display scale.

#include <gtest/gtest.h>

#include <string>

#include "core/YStringArray.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"
#include "system/YMemoryStream.h"

namespace {

using StyleTest::Attribute;
using StyleTest::Attributes;
using StyleTest::FromUtf8;
using StyleTest::ToUtf8;

class TexturedStyleTest : public StyleTest::StyleFixture {
 protected:
  // A style made from settings without the window manager.
  YTexturedStyle& Load(const Attributes& settings) {
    Styles.push_back(std::make_unique<YTexturedStyle>());
    YTexturedStyle& style = *Styles.back();
    style.OwningModule = Module.get();
    YXmlNode node;
    StyleTest::SetAttributes(node, settings);
    style.LoadSettings(node);
    return style;
  }
};

TEST_F(TexturedStyleTest, TheStyleFileIsChosenByNameThenNeonThenTheFirstFile) {
  struct Row {
    const char* Name;
    std::vector<std::string> Files;  // style files of the folder ("broken" ones hold no library)
    const char* Style;               // the settings' "Style"
    const char* Chosen;              // the current style name, or the error
  };
  const Row rows[] = {
      {"named", {"Neon.ystyle", "Dark.ystyle"}, "Dark", "Dark"},
      // File names keep their letter case on this system.
      {"named in other case", {"Neon.ystyle", "Dark.ystyle"}, "dark", "Neon"},
      {"missing name", {"Neon.ystyle", "Dark.ystyle"}, "Light", "Neon"},
      {"empty name", {"Dark.ystyle", "Neon.ystyle"}, "", "Neon"},
      {"broken named file", {"Neon.ystyle", "broken:Dark.ystyle"}, "Dark", "Neon"},
      {"no Neon", {"b.ystyle", "a.ystyle"}, "Light", "a"},
      {"style files before libraries", {"b.ystyle", "a.yrf"}, "", "b"},
      {"only a library", {"a.yrf"}, "", "a"},
      {"name leaving the folder", {"Neon.ystyle"}, "../plugin/Neon", "Neon"},
      {"backslash", {"Neon.ystyle"}, "x\\Neon", "Neon"},
      {"nothing", {"notes.txt"}, "Neon", "No styles are available. Please reinstall the software."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::filesystem::remove_all(Path("plugin"));
    MakeFolder("plugin");
    for (const std::string& file : row.Files) {
      if (file.rfind("broken:", 0) == 0)
        MakeFile("plugin/" + file.substr(7), "not a style");
      else if (file.find(".txt") != std::string::npos)
        MakeFile("plugin/" + file);
      else
        WriteStyle(file, {});
    }
    const std::string message = StreamTest::RaisedMessage([&] {
      YTexturedStyle& style = Load({{"Style", row.Style}});
      EXPECT_EQ(ToUtf8(style.GetCurrentStyleName()), row.Chosen);
      EXPECT_TRUE(style.HasResources());
      EXPECT_FALSE(style.HasFixedResources());
    });
    if (!message.empty()) {
      EXPECT_EQ(message, row.Chosen);
    }
  }
}

TEST_F(TexturedStyleTest, SettingsAreCopiedIntoTheDefinition) {
  WriteStyle("Neon.ystyle", {{"MainColor0", "617C8AFF"}, {"MainColor1", "171717FF"}});
  YTexturedStyle& style = Load({{"Style", "Neon"}, {"MainColor1", "AABBCCDD"}, {"InvertColors", "1"}});
  const YXmlNode& root = style.GetResources();
  EXPECT_EQ(Attribute(root, "MainColor0"), "617C8AFF");
  EXPECT_EQ(Attribute(root, "MainColor1"), "AABBCCDD");
  EXPECT_EQ(Attribute(root, "InvertColors"), "1");
  EXPECT_EQ(Attribute(root, "EnableUpperCase"), "0");
  EXPECT_EQ(Attribute(root, "Resize"), "1");  // missing: the text "1"
  EXPECT_EQ(Attribute(style.GetSettingsCopy(), "MainColor1"), "AABBCCDD");

  // SaveResources writes a style file with the settings in it.
  YMemoryStream saved;
  style.SaveResources(saved);
  saved.Seek(0, 0);
  YResourceLibrary again;
  again.LoadFromStream(saved);
  EXPECT_EQ(ToUtf8(again.GetName()), "ystyle");
  EXPECT_EQ(Attribute(again, "MainColor1"), "AABBCCDD");
}

TEST_F(TexturedStyleTest, SaveSettingsWritesTheConfiguredValues) {
  WriteStyle("Neon.ystyle", {{"MainColor0", "617C8AFF"}});
  YTexturedStyle& style = Load({{"Style", "Neon"}, {"Resize", "1.25"}, {"ColorScheme", "4"}, {"InvertColors", "1"}});
  style.Initialize(Module.get());
  YXmlNode saved;
  style.SaveSettings(saved);
  EXPECT_EQ(Attribute(saved, "Style"), "Neon");
  EXPECT_EQ(Attribute(saved, "MainColor0"), "617C8AFF");  // as configured, not inverted
  EXPECT_EQ(Attribute(saved, "MainColor4"), "7F7F7F00");
  EXPECT_EQ(Attribute(saved, "InvertColors"), "1");
  EXPECT_EQ(Attribute(saved, "EnableUpperCase"), "0");
  EXPECT_EQ(Attribute(saved, "ColorScheme"), "4");
  EXPECT_EQ(saved.GetRequiredAttribute(StyleTest::Key("Resize")).GetDouble(), 1.25);
  // What it wrote matches it.
  EXPECT_TRUE(style.SettingsMatch(saved));
}

TEST_F(TexturedStyleTest, OperationsWithoutResourcesAreRefused) {
  YTexturedStyle style;
  YMemoryStream stream;
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { style.SaveResources(stream); }, [&] { style.GetResources(); },
           [&] { YStyle& base = style; base.YStyle::LoadSettings(YXmlNode()); }})
    StreamTest::ExpectRaise(call, "Style resources have not been loaded.", 0);
  // A stream that is no library leaves the style without one.
  MakeFile("plugin/junk.ystyle", "junk");
  YFileStream junk(YPath("plugin/junk.ystyle"), StreamOpenRead);
  EXPECT_NE(StreamTest::RaisedMessage([&] { style.LoadResources(junk); }), "");
  EXPECT_FALSE(style.HasResources());
}

TEST_F(TexturedStyleTest, StyleNamesAreTheSortedTitlesOfTheStyleFiles) {
  for (const char* file : {"zeta.ystyle", "Alpha.ystyle", "beta.YSTYLE", "gamma.yrf", "delta.txt"})
    MakeFile(std::string("plugin/") + file);
  MakeFolder("plugin/sub.ystyle");
  MakeFile("plugin/sub.ystyle/inner.ystyle");
  YTexturedStyle style;
  style.OwningModule = Module.get();
  YStringArray names;
  style.GetStyleNames(names);
  std::string joined;
  for (const YString& name : names) joined += ToUtf8(name) + ";";
  EXPECT_EQ(joined, "Alpha;beta;zeta;");
}

TEST_F(TexturedStyleTest, InfoAndClone) {
  YTexturedStyle style;
  YStyleInfo info;
  style.GetInfo(info);
  EXPECT_EQ(info.Reserved0, 0);
  EXPECT_EQ(info.Reserved1, 1);
  EXPECT_EQ(ToUtf8(info.ClassName), "YTexturedStyle");
  EXPECT_EQ(ToUtf8(info.Description), "Universal textured style using XML definition");
  std::unique_ptr<YStyleBase> clone = style.Clone();
  ASSERT_NE(dynamic_cast<YTexturedStyle*>(clone.get()), nullptr);
  EXPECT_FALSE(static_cast<YTexturedStyle&>(*clone).HasResources());
  EXPECT_EQ(clone->RefCount, 0);
}

// ---- per-scale copies ----

// The module's style (fixed resources from the embedded style, or settings
// and a style file) at system scale 1.25 with Resize 1.2.
class ScaledCopyTest : public StyleTest::StyleFixture, public ::testing::WithParamInterface<bool> {
 protected:
  YTexturedStyle& MakeStyle() {
    YWindows::SetDisplayScale(1.25);
    if (GetParam()) {
      YXmlNode override;
      StyleTest::SetAttributes(override, {{"Resize", "1.2"}});
      CreateStyle(*Module, &override);
      return static_cast<YTexturedStyle&>(*Module->Style);
    }
    WriteStyle("Neon.ystyle", {});
    return Acquire({{"Style", "Neon"}, {"Resize", "1.2"}});
  }
  // Where the copies read "Resize" from.
  static const YXmlNode& ResizeSource(YTexturedStyle& style) {
    return style.HasFixedResources() ? static_cast<const YXmlNode&>(style.GetResources()) : style.GetSettingsCopy();
  }
};

TEST_P(ScaledCopyTest, EachDisplayScaleGetsOneCopy) {
  YTexturedStyle& style = MakeStyle();
  EXPECT_EQ(style.HasFixedResources(), GetParam());
  EXPECT_DOUBLE_EQ(style.GetScale(), 1.5);
  EXPECT_EQ(style.GetScaleKey(), 1.25);

  // Windows on monitors of the system scale use the style itself.
  EXPECT_EQ(style.GetStyleForScale(1.25), &style);
  EXPECT_EQ(style.GetScaledCopyCount(), 0);

  YTexturedStyle* copy = style.GetStyleForScale(1.5);
  ASSERT_NE(copy, &style);
  EXPECT_DOUBLE_EQ(copy->GetScale(), 1.8);
  EXPECT_EQ(copy->GetScaleKey(), 1.5);
  EXPECT_EQ(copy->ScaleX(10), 18);
  EXPECT_EQ(ResizeSource(style).GetRequiredAttribute(StyleTest::Key("Resize")).GetDouble(), 1.2);
  EXPECT_EQ(style.GetStyleForScale(1.5), copy);
  EXPECT_EQ(style.GetScaledCopyCount(), 1);
  EXPECT_EQ(copy->GetFont(0, nullptr)->GetDescription().Height, 20.0);  // 11 x 1.8 = 19.8, rounded

  // Through a window with a scale of its own.
  int window = 0;
  const YControl* handle = reinterpret_cast<const YControl*>(&window);
  YWindows::SetWindowDisplayScale(handle, 1.5);
  EXPECT_EQ(style.GetScaledStyle(const_cast<YControl*>(handle)), copy);
  YWindows::SetWindowDisplayScale(handle, 0.0);
  EXPECT_EQ(style.GetScaledStyle(const_cast<YControl*>(handle)), &style);

  // A new Initialize discards the copies.
  style.Initialize(Module.get());
  EXPECT_EQ(style.GetScaledCopyCount(), 0);
  EXPECT_EQ(YWindows::GetStyleCount(), 1);  // copies are never registered
}

TEST_P(ScaledCopyTest, AFailingCopyFallsBackToTheStyle) {
  YTexturedStyle& style = MakeStyle();
  // Fonts that cannot be found make the copy's Initialize fail.
  RemoveFonts();
  EXPECT_EQ(style.GetStyleForScale(2.0), &style);
  EXPECT_EQ(style.GetScaledCopyCount(), 0);
  EXPECT_EQ(ResizeSource(style).GetRequiredAttribute(StyleTest::Key("Resize")).GetDouble(), 1.2);
}

INSTANTIATE_TEST_SUITE_P(Styles, ScaledCopyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FixedResources" : "FromSettings"; });

}  // namespace
