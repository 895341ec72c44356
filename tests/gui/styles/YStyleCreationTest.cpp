// The creation of a module's style at GUI start-up: the built-in embedded
// style as the base style class sees it (its fonts confirmed by fontconfig's
// fc-query), every fallback when it fails, and the style settings file
// (checked by xmllint).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "TestData.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"
#include "system/YXmlDocument.h"

namespace {

using StyleTest::Attribute;
using StyleTest::Attributes;
using StyleTest::FromUtf8;
using StyleTest::ToUtf8;

constexpr char NoStyleMessage[] =
    "No style couldn't be created. Ensure you have any fonts installed in your operating system. Consider "
    "reinstalling the software and/or operating system.";

class StyleCreationTest : public StyleTest::StyleFixture {
 protected:
  void WriteSettings(const std::string& path, const Attributes& attributes) {
    YXmlNode node{YString("StyleConfiguration")};
    StyleTest::SetAttributes(node, attributes);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SaveXmlTextToFile(node, FromUtf8(path), false);
  }
  std::string SharedSettings() const { return Path("home/data/Corvane/StyleSettingsV13.cfg"); }
  std::string ModuleSettings() const { return Path("home/data/Corvane/Tarnwick/StyleSettingsV13.cfg"); }
  YTexturedStyle& ModuleStyle() const { return static_cast<YTexturedStyle&>(*Module->Style); }
};

TEST_F(StyleCreationTest, TheEmbeddedStyleAtTheBaseClassLevel) {
  CreateStyle(*Module, nullptr);
  ASSERT_NE(Module->Style, nullptr);
  EXPECT_EQ(Module->Style->RefCount, 1);
  EXPECT_EQ(Module->Style->OwningModule, Module.get());
  YStyle& style = ModuleStyle();
  EXPECT_TRUE(style.HasFixedResources());

  // Colours: the definition's main colours, white text on the dark grey.
  EXPECT_EQ(style.ConfiguredMainColors[0].GetValue(), 0xFF617C8Au);
  EXPECT_EQ(style.EffectiveMainColors[3].GetValue(), 0xFF007F7Du);
  EXPECT_EQ(style.GetColor(0, nullptr, 0).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(style.GetColor(5, nullptr, 0).GetValue(), 0xFF000000u);
  EXPECT_EQ(style.GetOverlayColor().GetValue(), 0x007F0000u);  // 7F000000: alpha (0 x 128 + 128) / 256 = 0
  // Metrics from the root, defaults elsewhere.
  EXPECT_EQ(style.GetMetric(YStyle::MetricAutoColorInvertLimit), 170);
  EXPECT_EQ(style.GetMetric(30), 160);  // BarMeterAlpha
  EXPECT_EQ(style.GetMetric(37), 255);  // ValueButtonColorize
  EXPECT_EQ(style.GetMetric(18), 16);   // MaxStdIconSizeX
  EXPECT_EQ(style.GetScale(), 1.0);
  // The disabled alpha of the definition.
  EXPECT_EQ(style.ApplyStateAlpha(YColor::FromValue(0xFF000000u), 0).Alpha, 25);
  // The five message bitmaps are 64 x 64 images of the style file.
  for (int32_t i = 0; i < YStyle::BitmapCount; ++i) {
    EXPECT_EQ(style.GetStyleBitmap(i)->GetWidth(), 64) << i;
    EXPECT_EQ(style.GetStyleBitmap(i)->GetHeight(), 64) << i;
  }
  // Icons decode from the 13-pixel set on first use.
  EXPECT_EQ(style.GetIconSet(), StyleIconsSmall);
  for (int32_t i = 0; i < StyleIconCount; ++i) EXPECT_EQ(style.GetStyleIcon(i)->GetWidth(), 13) << i;

  // Every font is a Roboto file of the face, weight and slant asked for, as
  // fontconfig reads the file.
  for (int32_t i = 0; i < YStyle::FontCount; ++i) {
    const StyleTest::FontRow& row = StyleTest::Fonts[i];
    SCOPED_TRACE(row.Name);
    YFont* font = style.GetFont(i, nullptr);
    ASSERT_NE(font->GetFace(), nullptr);
    EXPECT_EQ(font->GetDescription().Height, row.Height);
    const std::string file = ToUtf8(font->GetFace()->Path);
    int status = -1;
    const std::string query = Run("fc-query --format '%{family[0]}|%{style[0]}' '" + file + "'", &status);
    ASSERT_EQ(status, 0) << file;
    const std::string expected = std::string("Roboto|") + (row.Bold && row.Italic ? "Bold Italic"
                                                           : row.Bold             ? "Bold"
                                                           : row.Italic           ? "Italic"
                                                                                  : "Regular");
    EXPECT_EQ(query, expected) << file;
    EXPECT_EQ(font->VerticalShift, i == 7 ? 3 : 0);
  }
  // The settings file is not read on this path.
  EXPECT_FALSE(std::filesystem::exists(SharedSettings()));
}

TEST_F(StyleCreationTest, TheEmbeddedStyleAsATexturedStyle) {
  CreateStyle(*Module, nullptr);
  YTexturedStyle& style = ModuleStyle();

  // The check-box masks are the alpha channels of the committed art, as PIL
  // reads it.
  const std::string art = TestSourcePath("product/style/art").string();
  for (auto [mask, file] : {std::pair{&style.checkIconOn, "checkboxon"}, std::pair{&style.checkIconOff, "checkboxoff"},
                            std::pair{&style.checkIconGrayed, "checkboxgrayed"}}) {
    SCOPED_TRACE(file);
    int status = -1;
    const std::string alpha =
        Run("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGBA'); "
            "print(im.size[0], im.size[1], im.tobytes()[3::4].hex())\" '" +
                art + "/" + file + ".png'",
            &status);
    ASSERT_EQ(status, 0) << alpha;
    std::string ours = std::to_string(mask->GetWidth()) + " " + std::to_string(mask->GetHeight()) + " ";
    for (int32_t y = 0; y < mask->GetHeight(); ++y)
      for (int32_t x = 0; x < mask->GetWidth(); ++x) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", mask->GetRow(y)[x]);
        ours += hex;
      }
    EXPECT_EQ(ours, alpha);
  }
  EXPECT_EQ(style.checkIconAlpha, 255);

  // The style file written from the definition holds its sections, as
  // Python's zlib and xmllint read it: those of the committed definition,
  // none added empty (the definition has every section the readers fetch).
  {
    YFileStream file(YPath("saved.ystyle"), StreamOpenWrite | StreamOpenCreate);
    style.SaveResources(file);
    file.Commit();
  }
  int status = -1;
  const std::string index =
      Run("/usr/bin/python3 -c \"import struct, sys, zlib; d = open(sys.argv[1], 'rb').read(); "
          "n = struct.unpack_from('<III', d)[1]; sys.stdout.write(zlib.decompress(d[12:12 + n]).decode())\" '" +
              Path("saved.ystyle") + "' | xmllint --xpath 'count(/ystyle/*)' -",
          &status);
  ASSERT_EQ(status, 0) << index;
  const std::string committed =
      Run("xmllint --xpath 'count(/ystyle/*)' '" + TestSourcePath("product/style/TarnwickStyle.xml").string() + "'");
  EXPECT_EQ(index, committed);
}

TEST_F(StyleCreationTest, EachModuleGetsItsOwnEmbeddedStyle) {
  CreateStyle(*Module, nullptr);
  YWindowsModule& other = AnotherModule();
  CreateStyle(other, nullptr);
  EXPECT_NE(other.Style, Module->Style);
  EXPECT_EQ(YWindows::GetStyleCount(), 2);
}

TEST_F(StyleCreationTest, WithoutTheEmbeddedStyleTheSettingsFileNamesTheStyle) {
  RemoveEmbeddedStyle();
  WriteStyle("Neon.ystyle", {});
  WriteStyle("Dark.ystyle", {});
  struct Row {
    const char* Name;
    Attributes Shared;    // empty: no shared file
    Attributes OwnFile;   // empty: no per-module file
    bool PerModule;       // the module's flag
    bool WithOverride;    // override {MainColor0=102030FF, Style=Dark}
    const char* Style;    // the chosen style file
    uint32_t MainColor0;  // the configured main colour 0
  };
  const Row rows[] = {
      // The module's own file wins; the override is not merged.
      {"own file",
       {{"Style", "Neon"}},
       {{"Style", "Dark"}, {"MainColor0", "AABBCCFF"}},
       true,
       true,
       "Dark",
       0xFFAABBCCu},
      // The shared file for a module with its own settings: the override merges in.
      {"shared file, merged", {{"Style", "Neon"}, {"MainColor0", "AABBCCFF"}}, {}, true, true, "Dark", 0xFF102030u},
      // The product's modules read the shared file and take no override.
      {"shared file, flag off",
       {{"Style", "Neon"}, {"MainColor0", "AABBCCFF"}},
       {{"Style", "Dark"}},
       false,
       true,
       "Neon",
       0xFFAABBCCu},
      // No file at all: the override alone.
      {"no file", {}, {}, true, true, "Dark", 0xFF102030u},
      // No file and no override: what was read (nothing), so "Neon".
      {"nothing", {}, {}, true, false, "Neon", 0xFF7F7F7Fu},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::filesystem::remove_all(Path("home/data"));
    if (!row.Shared.empty()) WriteSettings(SharedSettings(), row.Shared);
    if (!row.OwnFile.empty()) WriteSettings(ModuleSettings(), row.OwnFile);
    Module = NewModule();
    Module->PerModuleStyleSettings = row.PerModule ? 1 : 0;
    YXmlNode override;
    StyleTest::SetAttributes(override, {{"MainColor0", "102030FF"}, {"Style", "Dark"}});
    CreateStyle(*Module, row.WithOverride ? &override : nullptr);
    ASSERT_NE(Module->Style, nullptr);
    EXPECT_EQ(ToUtf8(ModuleStyle().GetCurrentStyleName()), row.Style);
    EXPECT_EQ(ModuleStyle().ConfiguredMainColors[0].GetValue(), row.MainColor0);
    EXPECT_FALSE(ModuleStyle().HasFixedResources());
  }
}

TEST_F(StyleCreationTest, ABrokenSettingsFileFallsBackToTheOverride) {
  RemoveEmbeddedStyle();
  WriteStyle("Neon.ystyle", {});
  std::filesystem::create_directories(Path("home/data/Corvane"));
  StreamTest::WriteFile(SharedSettings(), "<StyleConfiguration MainColor0=");
  YXmlNode override;
  StyleTest::SetAttributes(override, {{"MainColor0", "102030FF"}});
  CreateStyle(*Module, &override);
  EXPECT_EQ(ModuleStyle().ConfiguredMainColors[0].GetValue(), 0xFF102030u);
}

TEST_F(StyleCreationTest, WithoutFontsEveryWayFailsWithOneMessage) {
  WriteStyle("Neon.ystyle", {});
  RemoveFonts();
  YXmlNode override;
  StyleTest::SetAttributes(override, {{"MainColor0", "102030FF"}});
  // The embedded style, the settings file (missing) and the override all
  // fail; what reaches the caller is the last message.
  StreamTest::ExpectRaise([&] { CreateStyle(*Module, &override); }, NoStyleMessage, 0);
  EXPECT_EQ(Module->Style, nullptr);
  EXPECT_EQ(YWindows::GetStyleCount(), 0);
  // The step that failed: the font lookup of the style file.
  auto style = std::make_unique<YTexturedStyle>();
  style->OwningModule = Module.get();
  style->LoadSettings(YXmlNode());
  StreamTest::ExpectRaise([&] { style->Initialize(Module.get()); }, "Font Roboto was not found in the system.", 0);
}

TEST_F(StyleCreationTest, WithoutStyleFilesOrEmbeddedStyleNothingIsCreated) {
  RemoveEmbeddedStyle();
  StreamTest::ExpectRaise([&] { CreateStyle(*Module, nullptr); }, NoStyleMessage, 0);
  // The reason underneath.
  StreamTest::ExpectRaise([&] { AcquireStyle(Module.get(), YXmlNode()); },
                          "No styles are available. Please reinstall the software.", 0);
  EXPECT_EQ(YWindows::GetStyleCount(), 0);
}

TEST_F(StyleCreationTest, InitializeWithoutResourcesTakesTheEmbeddedStyle) {
  WriteStyle("Neon.ystyle", {{"MainColor0", "102030FF"}});
  YTexturedStyle style;
  style.Initialize(Module.get());
  ASSERT_TRUE(style.HasResources());
  EXPECT_FALSE(style.HasFixedResources());
  EXPECT_EQ(style.ConfiguredMainColors[0].GetValue(), 0xFF617C8Au);
  EXPECT_TRUE(style.GetResources().HasResource(YString("bitmapyes")));
}

TEST_F(StyleCreationTest, WithoutTheEmbeddedStyleInitializeOpensAStyleFile) {
  RemoveEmbeddedStyle();
  WriteStyle("Neon.ystyle", {{"MainColor0", "102030FF"}});
  YTexturedStyle style;
  style.Initialize(Module.get());
  EXPECT_EQ(ToUtf8(style.GetCurrentStyleName()), "Neon");
  EXPECT_EQ(style.ConfiguredMainColors[0].GetValue(), 0xFF102030u);
}

TEST_F(StyleCreationTest, TheSettingsFileIsXmlTextThatReadsBack) {
  RemoveEmbeddedStyle();
  WriteStyle("Neon.ystyle", {});
  YTexturedStyle& style = Acquire({{"Style", "Neon"}, {"Resize", "1.5"}, {"MainColor2", "C0C0C0FF"}});
  for (const int32_t perModule : {1, 0}) {
    SCOPED_TRACE(perModule);
    Module->SaveStyleSettings(perModule);
    const std::string path = perModule != 0 ? ModuleSettings() : SharedSettings();
    ASSERT_TRUE(std::filesystem::exists(path));
    int status = -1;
    const std::string lint = Run("xmllint --noout '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << lint;
    const std::string root = Run("xmllint --xpath 'name(/*)' '" + path + "'");
    EXPECT_EQ(root, "StyleConfiguration");
    const std::string style = Run("xmllint --xpath 'string(/*/@Style)' '" + path + "'");
    EXPECT_EQ(style, "Neon");
  }
  // With its own file present the module reads it; the flag off reads the shared one.
  YXmlNode node;
  EXPECT_FALSE(Module->LoadStyleSettingsFile(node));
  EXPECT_EQ(ToUtf8(node.GetName()), "StyleConfiguration");
  EXPECT_EQ(Attribute(node, "MainColor2"), "C0C0C0FF");
  EXPECT_TRUE(style.SettingsMatch(node));
  std::filesystem::remove(ModuleSettings());
  YXmlNode shared;
  EXPECT_TRUE(Module->LoadStyleSettingsFile(shared));
  Module->PerModuleStyleSettings = 0;
  EXPECT_FALSE(Module->LoadStyleSettingsFile(shared));
  std::filesystem::remove(SharedSettings());
  EXPECT_NE(StreamTest::RaisedMessage([&] { Module->LoadStyleSettingsFile(shared); }), "");
}

}  // namespace
