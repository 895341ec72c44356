// The textured style: the choice of its style file, the settings it copies
// into the definition and writes back, its style names, its copies per
// display scale, and the element sections with the control-type table.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "TestData.h"
#include "YStyleBuilder.h"
#include "core/YStringArray.h"
#include "gui/YControl.h"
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
    // Style files of the folder: "broken" ones hold no library, a "fifo" is a
    // FIFO nobody writes to, a "large" one a style past the size a style file
    // may have.
    std::vector<std::string> Files;
    const char* Style;   // the settings' "Style"
    const char* Chosen;  // the current style name, or the error
  };
  const Row rows[] = {
      {"named", {"Neon.ystyle", "Dark.ystyle"}, "Dark", "Dark"},
      // The exact file name first, then one differing only in case; the
      // file's title becomes the style name.
      {"named in other case", {"Neon.ystyle", "Dark.ystyle"}, "dark", "Dark"},
      {"both cases present", {"neon.ystyle", "Neon.ystyle"}, "neon", "neon"},
      {"both cases, the other named", {"neon.ystyle", "Neon.ystyle"}, "Neon", "Neon"},
      {"lower case names the default", {"Neon.ystyle", "Dark.ystyle"}, "neon", "Neon"},
      {"missing name", {"Neon.ystyle", "Dark.ystyle"}, "Light", "Neon"},
      {"empty name", {"Dark.ystyle", "Neon.ystyle"}, "", "Neon"},
      {"broken named file", {"Neon.ystyle", "broken:Dark.ystyle"}, "Dark", "Neon"},
      {"named FIFO", {"Neon.ystyle", "fifo:Dark.ystyle"}, "Dark", "Neon"},
      {"named file too large", {"Neon.ystyle", "large:Dark.ystyle"}, "Dark", "Neon"},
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
      if (file.rfind("broken:", 0) == 0) {
        MakeFile("plugin/" + file.substr(7), "not a style");
      } else if (file.rfind("fifo:", 0) == 0) {
        ASSERT_EQ(::mkfifo(Path("plugin/" + file.substr(5)).c_str(), 0600), 0);
      } else if (file.rfind("large:", 0) == 0) {
        WriteStyle(file.substr(6), {});
        std::filesystem::resize_file(Path("plugin/" + file.substr(6)), uintmax_t(MaxResourceFileSize + 1));
      } else if (file.find(".txt") != std::string::npos) {
        MakeFile("plugin/" + file);
      } else {
        WriteStyle(file, {});
      }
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
  for (const auto& call :
       std::vector<std::function<void()>>{[&] { style.SaveResources(stream); }, [&] { style.GetResources(); },
                                          [&] {
                                            YStyle& base = style;
                                            base.YStyle::LoadSettings(YXmlNode());
                                          }})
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
// A window whose style is made larger than its display scale.
struct ZoomedWindow : YControl {
  double GetStyleZoom() const override { return Zoom; }
  double Zoom = 1.0;
};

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
  ZoomedWindow window;
  YWindows::SetWindowDisplayScale(&window, 1.5);
  EXPECT_EQ(style.GetScaledStyle(&window), copy);
  YWindows::SetWindowDisplayScale(&window, 0.0);
  EXPECT_EQ(style.GetScaledStyle(&window), &style);
  // A window zoomed by 1.2 on a monitor of the system scale 1.25 takes the
  // copy for 1.5; a zoom of 0 counts as none.
  window.Zoom = 1.2;
  EXPECT_EQ(style.GetScaledStyle(&window), copy);
  window.Zoom = 0.0;
  EXPECT_EQ(style.GetScaledStyle(&window), &style);
  EXPECT_EQ(style.GetScaledCopyCount(), 1);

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

namespace {

// ---- element sections and the control-type table ----

// Definitions written as authored style files (checked by xmllint) and made
// into style files by the style builder, with the built-in style's fonts,
// check-box masks and a 64 x 64 bitmap "art" from the committed art.
class StyleSectionsTest : public StyleTest::StyleFixture {
 protected:
  // The definition's root attributes and sections; controlCheckBox replaces
  // the standard "controlcheckbox" element.
  YTexturedStyle& Build(
      const std::string& rootAttributes, const std::string& sections,
      const std::string& controlCheckBox =
          R"(<controlcheckbox iconon="checkboxon" iconoff="checkboxoff" icongrayed="checkboxgrayed"/>)",
      const std::string& extraResources = {}) {
    const std::string folder = "definition" + std::to_string(Styles.size());
    MakeFolder(folder);
    const std::filesystem::path art = TestSourcePath("product/style/art");
    Copy(art / "bitmapyes.png", Path(folder), "art.png");
    for (const char* mask : {"checkboxon", "checkboxoff", "checkboxgrayed"})
      Copy(art / (std::string(mask) + ".png"), Path(folder));
    std::string fonts;
    for (const StyleTest::FontRow& row : StyleTest::Fonts)
      fonts += "<" + std::string(row.Name) + " height=\"" + std::to_string(row.Height) +
               "\" width=\"0\"><face name=\"Roboto\"" + (row.Bold ? " bold=\"1\"" : "") +
               (row.Italic ? " italic=\"1\"" : "") + "/></" + row.Name + ">";
    const std::string xml = "<ystyle " + rootAttributes +
                            R"(><resources><resource id="art" file="art.png" kind="bitmap"/>
      <resource id="checkboxon" file="checkboxon.png" kind="mask"/>
      <resource id="checkboxoff" file="checkboxoff.png" kind="mask"/>
      <resource id="checkboxgrayed" file="checkboxgrayed.png" kind="mask"/>)" +
                            extraResources + "</resources><fonts>" + fonts + "</fonts>" + controlCheckBox + sections +
                            "</ystyle>";
    const std::string definition = folder + "/style.xml";
    MakeFile(definition, xml);
    int status = -1;
    const std::string lint = Run("xmllint --noout '" + Path(definition) + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << xml << "\n" << lint;

    YResourceLibrary built;
    YStyleBuilder::BuildStyle(YPath(definition), built);
    {
      YFileStream file(YPath(folder + "/built.ystyle"), StreamOpenWrite | StreamOpenCreate);
      YStyleBuilder::SaveStyle(built, file);
      file.Commit();
    }
    auto library = std::make_unique<YResourceLibrary>();
    YFileStream file(YPath(folder + "/built.ystyle"), StreamOpenRead);
    library->LoadFromStream(file);
    Styles.push_back(std::make_unique<YTexturedStyle>());
    YTexturedStyle& style = *Styles.back();
    style.SetResources(std::move(library));
    style.Initialize(Module.get());
    return style;
  }

  static std::string Entry(YTexturedStyle& style, int32_t type) {
    const YControlTypeEntry& e = style.GetControlTypeEntry(type);
    const YPoint layout = style.GetDefaultLayoutBorderOfType(type);
    return std::to_string(e.borderx) + " " + std::to_string(e.bordery) + " " + std::to_string(e.contentoffsetx) + " " +
           std::to_string(e.contentoffsety) + " " + std::to_string(e.invertclicked) + " | " +
           std::to_string(layout.X) + " " + std::to_string(layout.Y);
  }
};

TEST_F(StyleSectionsTest, FallbacksAndAdjustmentsOfTheTable) {
  struct Row {
    const char* Name;
    const char* Root;
    const char* Sections;
    std::function<void(YTexturedStyle&)> Check;
  };
  const Row rows[] = {
      {"without display, type 5 is type 4, grown alike at scale 1.5", R"(Resize="1.5")",
       R"(<control><image borderx="3" bordery="1" contentoffsetx="2" deflayoutborderx="4" invertclicked="1"/>
          <normalcaption captionheight="20"/></control>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.display, &s.control);
         EXPECT_EQ(s.editor, &s.control);
         EXPECT_EQ(Entry(s, 5), Entry(s, 4));
         EXPECT_EQ(Entry(s, 4), "7 5 2 0 1 | 6 0");  // borders 3 + 4 and 1 + 4; layout 4 scaled
         EXPECT_EQ(s.GetControlTypeEntry(5).element, &s.control.image);
         EXPECT_EQ(s.GetBorder(5, 0), s.GetBorder(4, 1));
         EXPECT_GT(s.GetCaptionHeight(5, 2, false), 0);
         EXPECT_EQ(s.GetCaptionHeight(5, 2, false), s.GetCaptionHeight(4, 2, false));
         // A section of its own for "display".
       }},
      {"a display section of its own", "",
       R"(<control><image borderx="3"/></control><display><image borderx="5"/></display>)",
       [](YTexturedStyle& s) {
         EXPECT_NE(s.display, &s.control);
         EXPECT_EQ(s.GetBorder(5, 0), (YPoint{5, 2}));
         EXPECT_EQ(s.GetBorder(6, 0), (YPoint{3, 2}));
       }},
      {"an empty vtracker is the tracker turned clockwise", "",
       R"(<tracker bordersize="3" enablevaluebutton="1"><image borderx="5" bordery="1"><normal width="30" height="8"/>
          </image><valuebutton><normal width="70" height="12"/></valuebutton></tracker><vtracker/>)",
       [](YTexturedStyle& s) {
         EXPECT_TRUE(s.vtracker.vertical);
         EXPECT_FALSE(s.tracker.vertical);
         EXPECT_EQ(s.vtracker.borderSize, 3);
         EXPECT_EQ(s.vtracker.image.normal.width, 8);
         EXPECT_EQ(s.vtracker.image.normal.height, 30);
         EXPECT_EQ(s.GetBorder(12, 0), (YPoint{1, 5}));
         EXPECT_EQ(s.GetBorder(11, 0), (YPoint{5, 1}));
         // The value button is not turned, and decides the inversion.
         EXPECT_EQ(s.vtracker.valueButton.normal.width, 70);
         EXPECT_EQ(s.GetControlTypeEntry(12).element, &s.vtracker.valueButton);
         EXPECT_EQ(s.GetControlTypeEntry(11).element, &s.tracker.valueButton);
       }},
      {"a vtracker with a key is read as written", "",
       R"(<tracker><image borderx="5" bordery="1"/></tracker><vtracker bordersize="1"/>)",
       [](YTexturedStyle& s) {
         EXPECT_TRUE(s.vtracker.vertical);
         EXPECT_EQ(s.vtracker.borderSize, 1);
         EXPECT_EQ(s.GetBorder(12, 0), (YPoint{2, 2}));
         EXPECT_EQ(s.GetControlTypeEntry(12).element, &s.vtracker.image);
       }},
      {"knob variants need enabled", "",
       R"(<knob enablevaluebutton="1"/><knobindisplay enabled="0"/><knobincontrol/><knobineditor enabled="1"/>
          <rotatorincontrol enabled="2"/>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.knobindisplay, &s.knob);
         EXPECT_EQ(s.knobincontrol, &s.knob);
         EXPECT_NE(s.knobineditor, &s.knob);
         EXPECT_EQ(s.knobineditor->enabled, 1);
         EXPECT_NE(s.rotatorincontrol, &s.rotator);
         EXPECT_EQ(s.rotatorindisplay, &s.rotator);
         EXPECT_EQ(s.GetControlTypeEntry(14).element, &s.knob.valuebutton);
         EXPECT_EQ(s.GetControlTypeEntry(13).element, &s.rotator.image);
       }},
      {"without value and selector, the look of edit", "",
       R"(<edit><image borderx="4" bordery="3" deflayoutbordery="2"/></edit>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.value, &s.edit.image);
         EXPECT_EQ(s.selector, &s.edit.image);
         for (int32_t type : {17, 18, 19, 20}) {
           EXPECT_EQ(Entry(s, type), "4 3 0 0 0 | 0 2") << type;
           EXPECT_EQ(s.GetControlTypeEntry(type).element, &s.edit.image) << type;
         }
       }},
      {"value and selector of their own", "",
       R"(<edit><image borderx="4"/></edit><value borderx="6"/><selector borderx="7"/>)",
       [](YTexturedStyle& s) {
         EXPECT_NE(s.value, &s.edit.image);
         EXPECT_EQ(s.GetBorder(18, 0).X, 6);
         EXPECT_EQ(s.GetBorder(19, 0).X, 6);
         EXPECT_EQ(s.GetBorder(20, 0).X, 7);
         EXPECT_EQ(s.GetControlTypeEntry(18).element, s.value);
       }},
      {"a panel without bitmaps grows at scale 1.5", R"(Resize="1.5")", R"(<panel><image borderx="3"/></panel>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.GetBorder(3, 0), (YPoint{7, 6}));
       }},
      {"an oversampled panel keeps the border its reader computed", R"(Resize="1.5")",
       R"(<panel><image borderx="3"><normal><image id="art" Oversampling="2"/></normal></image></panel>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.panel.image.borderx, 2);  // ScaleX(3) = 4 (4.5 to even), halved
         EXPECT_EQ(s.GetBorder(3, 0), (YPoint{s.panel.image.borderx, s.panel.image.bordery}));
       }},
      {"a panel of art that is not oversampled grows", R"(Resize="1.5")",
       R"(<panel><image borderx="3"><normal><image id="art"/></normal></image></panel>)",
       [](YTexturedStyle& s) { EXPECT_EQ(s.GetBorder(3, 0).X, 7); }},
      {"no growth at scale 1", "", R"(<panel><image borderx="3"/></panel><menu><image borderx="1"/></menu>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.GetBorder(3, 0), (YPoint{3, 2}));
         EXPECT_EQ(s.GetBorder(23, 0), (YPoint{1, 2}));
       }},
      {"the check box's mark column", "",
       R"(<checkbox contentspace="2"><image contentoffsetx="1"/><on><normal width="16"/></on></checkbox>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(Entry(s, 10), "11 2 10 0 0 | 0 0");  // (16 + 2 + 1) / 2 = 9 on the border and the offset
         EXPECT_EQ(s.checkbox.contentSpace, 2);
       }},
      {"windows and menus keep no default layout border", "",
       R"(<window><image deflayoutborderx="6"/></window><panel><image deflayoutborderx="6"/></panel>
          <menu><image deflayoutborderx="6"/></menu><button><image deflayoutborderx="6" deflayoutbordery="1"/></button>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.GetDefaultLayoutBorderOfType(2), (YPoint{0, 0}));
         EXPECT_EQ(s.GetDefaultLayoutBorderOfType(23), (YPoint{0, 0}));
         EXPECT_EQ(s.GetDefaultLayoutBorderOfType(3), (YPoint{6, 0}));
         EXPECT_EQ(s.GetDefaultLayoutBorderOfType(8), (YPoint{6, 1}));
         // A control asks with its type.
         for (const auto& [type, border] :
              {std::pair{YControl::TypeWindow, YPoint{0, 0}}, std::pair{YControl::TypePanel, YPoint{6, 0}},
               std::pair{25, YPoint{0, 0}}}) {
           YControl control;
           control.controlType = type;
           EXPECT_EQ(s.GetDefaultLayoutBorder(&control), border) << type;
         }
       }},
      {"types without an element", "", R"(<window><image borderx="9"/></window>)",
       [](YTexturedStyle& s) {
         for (int32_t type : {0, 1, 7}) {
           EXPECT_EQ(Entry(s, type), "0 0 0 0 0 | 0 0") << type;
           EXPECT_EQ(s.GetControlTypeEntry(type).element, nullptr) << type;
         }
         // Outside the table: nothing.
         EXPECT_EQ(s.GetBorder(25, 0), (YPoint{0, 0}));
         EXPECT_EQ(s.GetBorder(-1, 0), (YPoint{0, 0}));
         EXPECT_EQ(s.GetDefaultLayoutBorderOfType(25), (YPoint{0, 0}));
         EXPECT_EQ(s.GetControlTypeEntry(99).element, nullptr);
       }},
      {"items, buttons and scroll bars", "",
       R"(<tabset><image borderx="1"/></tabset><menubar><image bordery="4"/></menubar>
          <button contentmovex="1" contentmovey="2"><image borderx="5" invertclicked="1"/></button>
          <vscrollbar><image borderx="3"/></vscrollbar>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.GetBorder(22, 0), (YPoint{1, 2}));
         EXPECT_EQ(s.GetControlTypeEntry(22).element, &s.tabset.selectedItem);
         EXPECT_EQ(s.GetBorder(24, 0), (YPoint{2, 4}));
         EXPECT_EQ(s.GetControlTypeEntry(24).element, &s.menubar.selectedItem);
         EXPECT_EQ(Entry(s, 8), "5 2 0 0 1 | 0 0");
         EXPECT_EQ(s.button.contentMoveX, 1);
         EXPECT_EQ(s.button.contentMoveY, 2);
         EXPECT_EQ(s.GetBorder(16, 0), (YPoint{3, 2}));
         EXPECT_EQ(s.GetControlTypeEntry(21).element, &s.progressbar.image);
       }},
      {"lists, menus, trees and splitters", "",
       R"(<listcontrol><selecteditem borderx="7"/></listcontrol><menu><selector borderx="8"/></menu>
          <treecontrol invertlinecolor="1" parentcrossoffset="-2"/><splitter><himage bordery="9"/></splitter>)",
       [](YTexturedStyle& s) {
         EXPECT_EQ(s.listSelectedItem.borderx, 7);
         EXPECT_TRUE(s.listSelector.normal.loaded);
         EXPECT_EQ(s.menuSelector.borderx, 8);
         EXPECT_TRUE(s.treeInvertLineColor);
         EXPECT_EQ(s.treeParentCrossOffset, -2);
         EXPECT_EQ(s.splitterHImage.bordery, 9);
         EXPECT_TRUE(s.splitterVImage.normal.loaded);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Check(Build(row.Root, row.Sections));
  }
}

TEST_F(StyleSectionsTest, MissingSectionsAreReadEmptyAndAddedToTheDefinition) {
  YTexturedStyle& style = Build("", "");
  const YXmlNode& root = style.GetResources();
  for (const char* name :
       {"window",      "panel",    "control", "edit",        "menu",        "button",  "captionbutton",
        "radiobutton", "checkbox", "tracker", "progressbar", "knob",        "rotator", "hscrollbar",
        "vscrollbar",  "tabset",   "menubar", "listcontrol", "treecontrol", "splitter"})
    EXPECT_TRUE(root.HasSubItem(YString::FromCString(name))) << name;
  // The fallbacks add nothing.
  for (const char* name : {"display", "editor", "value", "selector", "knobincontrol", "rotatorineditor"})
    EXPECT_FALSE(root.HasSubItem(YString::FromCString(name))) << name;
  // Every element at its defaults: a border of 2.
  EXPECT_EQ(style.GetBorder(4, 0), (YPoint{2, 2}));
  EXPECT_EQ(style.treeParentCrossOffset, 3);
  EXPECT_FALSE(style.treeInvertLineColor);
  EXPECT_EQ(style.tracker.vertical, false);
  EXPECT_TRUE(style.vtracker.vertical);
  // Reading again gives the same table (the records are cleared first).
  const std::string before = Entry(style, 10);
  style.Initialize(Module.get());
  EXPECT_EQ(Entry(style, 10), before);
}

TEST_F(StyleSectionsTest, CheckBoxIcons) {
  // The three masks are the art's alpha channels; opacity 255 unless given.
  YTexturedStyle& style = Build("", "");
  for (YAlphaMask* mask : {&style.checkIconOn, &style.checkIconOff, &style.checkIconGrayed}) {
    EXPECT_EQ(mask->GetWidth(), 16);
    EXPECT_EQ(mask->GetHeight(), 16);
  }
  EXPECT_EQ(style.checkIconAlpha, 255);

  // At scale 2 the masks are resized.
  YTexturedStyle& large = Build(R"(Resize="2")", "");
  EXPECT_EQ(large.checkIconOn.GetWidth(), 32);

  // A name without a resource gives an empty mask; a damaged resource is
  // ignored; "alpha" keeps its low 8 bits.
  YTexturedStyle& odd =
      Build("", "", R"(<controlcheckbox iconon="nothing" iconoff="damaged" icongrayed="checkboxgrayed" alpha="300"/>)",
            R"(<resource id="damaged" file="art.png" kind="bitmap"/>)");
  EXPECT_TRUE(odd.checkIconOn.IsEmpty());
  EXPECT_TRUE(odd.checkIconOff.IsEmpty());         // a TGA image is no "MASK" stream
  EXPECT_EQ(odd.GetBorder(4, 0), (YPoint{2, 2}));  // and the table was built
  EXPECT_EQ(odd.checkIconGrayed.GetWidth(), 16);
  EXPECT_EQ(odd.checkIconAlpha, 44);
}

TEST_F(StyleSectionsTest, EveryDefinitionNamesTheThreeIcons) {
  for (const char* missing : {"iconon", "iconoff", "icongrayed"}) {
    std::string element = "<controlcheckbox";
    for (const char* name : {"iconon", "iconoff", "icongrayed"})
      if (std::string(name) != missing) element += std::string(" ") + name + "=\"checkboxon\"";
    element += "/>";
    SCOPED_TRACE(element);
    try {
      Build("", R"(<treecontrol parentcrossoffset="9"/>)", element);
      ADD_FAILURE() << "no failure";
    } catch (const YException& error) {
      EXPECT_EQ(ToUtf8(error.GetMessage()), std::string("Could not find required attribute (") + missing + ").");
      // Reading stopped there: the tree settings were not read.
      EXPECT_EQ(Styles.back()->treeParentCrossOffset, 3);
    }
  }
}

}  // namespace
