// The style's values from its definition and settings: main colours and
// their inversion, text and signal colours, scale, metrics, icon sets, fonts,
// state alphas, the colour-scheme number, settings matching and the choice of
// the style file, in one table of cases; then the bounds of the getters, the
// font size checks and the standard bitmaps, icons and cursors.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/YColorConversion.h"
#include "gui/YControl.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"
#include "system/YMemoryStream.h"

namespace {

using StyleTest::Attribute;
using StyleTest::Attributes;
using StyleTest::FromUtf8;
using StyleTest::ToUtf8;

uint32_t Value(YColor color) { return color.GetValue(); }
uint8_t Largest(YColor color) { return std::max({color.Red, color.Green, color.Blue}); }

// Where a case's style comes from.
enum class Source {
  StyleFile,  // "Neon.ystyle" written from the case's definition
  OnlyYrf,    // the same definition as "a.yrf", alone in the folder
  Embedded,   // the built-in style, the case's settings as the override
};

struct EdgeCase {
  const char* Name;
  Source From;
  Attributes Definition;
  Attributes Settings;
  double DisplayScale;
  std::function<void(YXmlNode& root)> Edit;  // more of the definition (may be empty)
  std::function<void(YTexturedStyle& style)> Check;
  bool WithLarge4 = true;
};

const EdgeCase EdgeCases[] = {
    {"InvertColorsKeepsHueAndAlpha",
     Source::StyleFile,
     {{"MainColor0", "00000080"}, {"MainColor1", "80FF00FF"}},
     {{"Style", "Neon"}, {"InvertColors", "1"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_TRUE(style.InvertColors);
       EXPECT_EQ(Value(style.EffectiveMainColors[0]), 0x80FFFFFFu);  // FFFFFF80
       EXPECT_EQ(Value(style.EffectiveMainColors[1]), 0xFF000000u);  // 000000FF
       // The settings keep the colours as configured.
       EXPECT_EQ(Value(style.ConfiguredMainColors[0]), 0x80000000u);
       EXPECT_EQ(Value(style.ConfiguredMainColors[1]), 0xFF80FF00u);
     }},
    {"DarkMainColor2BrightensTextAndShapes",
     Source::StyleFile,
     {{"MainColor2", "40404040"}, {"NoColor2ForTextAndShapes", "0"}},
     {{"Style", "Neon"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(Value(style.GetColor(0, nullptr, 0)), 0x40FFFFFFu);  // FFFFFF40
       EXPECT_EQ(Value(style.GetColor(1, nullptr, 0)), 0x40FFFFFFu);
       EXPECT_EQ(Value(style.GetColor(5, nullptr, 0)), 0x40404040u);
       EXPECT_EQ(Value(style.GetColor(6, nullptr, 0)), 0x40404040u);
       for (int32_t i = 2; i <= 4; ++i) {
         EXPECT_EQ(Largest(style.GetColor(i, nullptr, 0)), 255) << i;  // T = 255
         EXPECT_EQ(Largest(style.GetColor(i + 5, nullptr, 0)), 128) << i;
       }
     }},
    {"LightMainColor2DarkensInvertedTextAndShapes",
     Source::StyleFile,
     {{"MainColor2", "C0C0C0FF"}, {"NoColor2ForTextAndShapes", "0"}},
     {{"Style", "Neon"}},
     1.0,
     [](YXmlNode& root) {
       root.AddSubItem(YString("colors")).SetAttribute(StyleTest::Key("red"), YVariant(YString("FF3A3AFF")));
     },
     [](YTexturedStyle& style) {
       EXPECT_EQ(Value(style.GetColor(0, nullptr, 0)), 0xFFC0C0C0u);
       EXPECT_EQ(Value(style.GetColor(6, nullptr, 0)), 0xFF000000u);
       // Red keeps its hue and saturation at the text's brightness T = C0.
       YColor expected = HexToColor(YTextView("FF3A3AFF"));
       uint8_t hue = 0, saturation = 0, value = 0;
       RgbToHsv(expected, hue, saturation, value);
       HsvToRgb(expected, hue, saturation, 0xC0);
       EXPECT_EQ(Value(style.GetColor(2, nullptr, 0)), Value(expected));
     }},
    {"WithoutNoColor2TextIsWhite",
     Source::StyleFile,
     {{"MainColor2", "40404040"}},
     {{"Style", "Neon"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(Value(style.GetColor(0, nullptr, 0)), 0xFFFFFFFFu);
       EXPECT_EQ(Value(style.GetColor(5, nullptr, 0)), 0xFF000000u);
     }},
    {"TinyResizeIsStoredAsOne",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"Resize", "0.05"}},
     2.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.Resize, 1.0);
       EXPECT_EQ(style.GetScale(), 2.0);
       EXPECT_EQ(style.ScaleX(7), 14);
       YXmlNode saved;
       style.SaveSettings(saved);
       EXPECT_EQ(Attribute(saved, "Resize"), "1");
     }},
    {"ScaleNearOneLeavesLengths",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"Resize", "1.005"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.ScaleX(7), 7);
       EXPECT_EQ(style.ScaleY(7), 7);
     }},
    {"ScaleRoundsHalvesToEven",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"Resize", "1.5"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.ScaleX(5), 8);  // 7.5
       EXPECT_EQ(style.ScaleX(3), 4);  // 4.5
     }},
    {"DefLayoutSpaceAtScale2",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}},
     2.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.GetMetric(YStyle::MetricDefLayoutSpace), 3);
       EXPECT_EQ(style.GetMetric(0), 8);   // XSpaceInYContent 4, scaled
       EXPECT_EQ(style.GetMetric(1), 2);   // YSpaceInYContent, as it is
       EXPECT_EQ(style.GetMetric(25), 6);  // WindowBorderSizeY, scaled
     }},
    {"AutoColorInvertLimitZeroIs128",
     Source::StyleFile,
     {{"AutoColorInvertLimit", "0"}, {"BarMeterAlpha", "77"}},
     {{"Style", "Neon"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.GetMetric(YStyle::MetricAutoColorInvertLimit), 128);
       EXPECT_EQ(style.GetMetric(30), 77);
     }},
    {"Icons17ChooseTheSmallSet",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"Resize", "1.3077"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.ScaleY(13), 17);
       EXPECT_EQ(style.GetIconSet(), StyleIconsSmall);
       YAlphaMask* icon = style.GetStyleIcon(0);
       ASSERT_NE(icon, nullptr);
       EXPECT_EQ(icon->GetWidth(), 17);
       EXPECT_EQ(icon->GetHeight(), 17);
     }},
    {"Icons18ChooseTheLargeSet",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"Resize", "1.3846"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.ScaleY(13), 18);
       EXPECT_EQ(style.GetIconSet(), StyleIconsLarge);
       EXPECT_EQ(style.GetStyleIcon(137)->GetWidth(), 18);
     }},
    {"MissingLarge4IsThreeTimesLarge3",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       const YFontDescription& large3 = style.GetFont(6, nullptr)->GetDescription();
       const YFontDescription& large4 = style.GetFont(7, nullptr)->GetDescription();
       EXPECT_EQ(large3.Height, 21.0);
       EXPECT_EQ(large4.Height, 63.0);
       EXPECT_EQ(large4.Width, 63.0);  // a width of 0 takes the height
       EXPECT_TRUE(large4.Bold);
     },
     false},
    {"StateAlphasMultiply",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}},
     1.0,
     [](YXmlNode& root) {
       YXmlNode& colors = root.AddSubItem(YString("colors"));
       colors.SetAttribute(StyleTest::Key("disabledalpha"), YVariant(YString("0.1")));
       colors.SetAttribute(StyleTest::Key("highlightedalpha"), YVariant(YString("0.5")));
     },
     [](YTexturedStyle& style) {
       const YColor opaque = YColor::FromValue(0xFF336699u);
       EXPECT_EQ(style.ApplyStateAlpha(opaque, YStyleBase::StateHighlighted).Alpha, 12);
       EXPECT_EQ(style.ApplyStateAlpha(opaque, YStyleBase::StateEnabled | YStyleBase::StateHighlighted).Alpha, 127);
       EXPECT_EQ(Value(style.ApplyStateAlpha(opaque, YStyleBase::StateEnabled)), 0xFF336699u);
     }},
    {"ColorSchemeWithLetterReadsMinusThree",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"ColorScheme", "-3x"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.ColorScheme, -3);
       YXmlNode saved;
       style.SaveSettings(saved);
       EXPECT_EQ(Attribute(saved, "ColorScheme"), "-");
     }},
    {"ColorSchemeWithoutDigitsReadsZero",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"ColorScheme", "x3"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(style.ColorScheme, 0);
       YXmlNode saved;
       style.SaveSettings(saved);
       EXPECT_EQ(Attribute(saved, "ColorScheme"), "0");
     }},
    {"SettingsMatchComparesTruthAndResizeWithin1e10",
     Source::StyleFile,
     {},
     {{"Style", "Neon"}, {"InvertColors", "1"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       YXmlNode node;
       StyleTest::SetAttributes(node, {{"Style", "NEON"}, {"Resize", "1.00000000001"}, {"InvertColors", "2"}});
       EXPECT_TRUE(style.SettingsMatch(node));
       node.SetAttribute(StyleTest::Key("Resize"), YVariant(YString("1.0001")));
       EXPECT_FALSE(style.SettingsMatch(node));
       YXmlNode other;
       StyleTest::SetAttributes(other, {{"Style", "Other"}, {"InvertColors", "1"}});
       EXPECT_FALSE(style.SettingsMatch(other));
       YXmlNode colour;
       StyleTest::SetAttributes(colour, {{"Style", "Neon"}, {"InvertColors", "1"}, {"MainColor0", "617C8AFF"}});
       EXPECT_FALSE(style.SettingsMatch(colour));  // the definition's MainColor0 is the default grey
       colour.SetAttribute(StyleTest::Key("MainColor0"), YVariant(YString("7F7F7FFF")));
       EXPECT_TRUE(style.SettingsMatch(colour));
     }},
    {"OnlyAResourceLibraryFile",
     Source::OnlyYrf,
     {},
     {},
     1.0,
     nullptr,
     [](YTexturedStyle& style) { EXPECT_EQ(ToUtf8(style.GetCurrentStyleName()), "a"); }},
    {"StyleNameWithAPathCountsAsMissing",
     Source::StyleFile,
     {{"MainColor0", "102030FF"}},
     {{"Style", "../plugin/Neon"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(ToUtf8(style.GetCurrentStyleName()), "Neon");
       EXPECT_EQ(Value(style.ConfiguredMainColors[0]), 0xFF102030u);
     }},
    {"MissingColorSchemePresetFallsBackToTheDefinition",
     Source::StyleFile,
     {{"MainColor0", "102030FF"}},
     {{"Style", "Neon"},
      {"SetDefaultColors", "1"},
      {"ColorScheme", "0"},
      {"MainColor0", "AABBCCFF"},
      {"InvertColors", "1"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_FALSE(style.InvertColors);
       EXPECT_EQ(Value(style.ConfiguredMainColors[0]), 0xFF102030u);
     }},
    {"OverrideMainColor0WinsOnTheEmbeddedPath",
     Source::Embedded,
     {},
     {{"MainColor0", "102030FF"}},
     1.0,
     nullptr,
     [](YTexturedStyle& style) {
       EXPECT_EQ(Value(style.ConfiguredMainColors[0]), 0xFF102030u);
       EXPECT_EQ(Attribute(style.GetResources(), "MainColor0"), "102030FF");
       EXPECT_EQ(Value(style.ConfiguredMainColors[1]), 0xFF171717u);  // the embedded MainColor1
     }},
};

class StyleEdgeTest : public StyleTest::StyleFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(StyleEdgeTest, Case) {
  const EdgeCase& row = GetParam();
  YWindows::SetDisplayScale(row.DisplayScale);
  YTexturedStyle* style = nullptr;
  if (row.From == Source::Embedded) {
    YXmlNode override;
    StyleTest::SetAttributes(override, row.Settings);
    CreateStyle(*Module, &override);
    style = static_cast<YTexturedStyle*>(Module->Style);
  } else {
    const std::string file = row.From == Source::OnlyYrf ? "a.yrf" : "Neon.ystyle";
    WriteStyle(file, row.Definition, row.WithLarge4, [&](YResourceLibrary& library) {
      if (row.Edit) row.Edit(library);
    });
    style = &Acquire(row.Settings);
  }
  ASSERT_NE(style, nullptr);
  row.Check(*style);
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleEdgeTest, ::testing::ValuesIn(EdgeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- bounds of the getters ----

class StyleValuesTest : public StyleTest::StyleFixture {};

TEST_F(StyleValuesTest, IndexesOutsideTheTablesGiveNothing) {
  WriteStyle("Neon.ystyle", {});
  YTexturedStyle& style = Acquire({{"Style", "Neon"}});
  EXPECT_NE(style.GetStyleIcon(0), nullptr);
  EXPECT_NE(style.GetStyleIcon(137), nullptr);
  EXPECT_NE(style.GetStyleBitmap(4), nullptr);
  EXPECT_NE(style.GetFont(7, nullptr), nullptr);
  EXPECT_EQ(style.GetFont(-1, nullptr), style.GetFont(0, nullptr));
  EXPECT_NE(style.GetStyleCursor(15), nullptr);
  EXPECT_EQ(style.GetMetric(49), 0);  // UnitColorizeTracker
  for (int32_t index : {-2, 138, 1 << 30}) EXPECT_EQ(style.GetStyleIcon(index), nullptr) << index;
  for (int32_t index : {-1, 5}) EXPECT_EQ(style.GetStyleBitmap(index), nullptr) << index;
  for (int32_t index : {-2, 8}) EXPECT_EQ(style.GetFont(index, nullptr), nullptr) << index;
  for (int32_t index : {-1, 50}) EXPECT_EQ(style.GetMetric(index), 0) << index;
  for (int32_t index : {-1, 16}) EXPECT_EQ(style.GetStyleCursor(index), nullptr) << index;
  for (int32_t index : {-1, 10}) EXPECT_EQ(Value(style.GetColor(index, nullptr, 0)), 0u) << index;
  EXPECT_EQ(style.GetTextShadowAlphaOfType(25), 0);
}

// A control's text-shadow opacity is the "textshadowalpha" of its look's
// "contentrendering" entry: a label and a button differ.
TEST_F(StyleValuesTest, AControlsTextShadowIsThatOfItsLook) {
  WriteStyle("Neon.ystyle", {}, true, [](YResourceLibrary& library) {
    YXmlNode& rendering = library.AddSubItem(YString("contentrendering"));
    rendering.AddSubItem(YString("static")).SetAttribute(StyleTest::Key("textshadowalpha"), YVariant(int32_t(40)));
    rendering.AddSubItem(YString("button")).SetAttribute(StyleTest::Key("textshadowalpha"), YVariant(int32_t(200)));
  });
  YTexturedStyle& style = Acquire({{"Style", "Neon"}});
  YControl label;
  label.controlType = 7;  // "static"
  YControl button;
  button.controlType = 8;  // "button"
  EXPECT_EQ(style.GetTextShadowAlpha(&label), 40);
  EXPECT_EQ(style.GetTextShadowAlpha(&button), 200);
  EXPECT_EQ(style.GetTextShadowAlpha(nullptr), 0);
}

TEST_F(StyleValuesTest, FontSizesOutsideTheFontLimitsAreRefused) {
  struct Row {
    const char* Height;
    const char* Width;
  };
  const Row rows[] = {{"1e300", "0"}, {"nan", "0"}, {"12", "-1e12"}, {"4096", "0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Height);
    WriteStyle("Neon.ystyle", {}, true, [&](YResourceLibrary& library) {
      YXmlNode& normal = library.GetRequiredSubItem(YString("fonts")).GetRequiredSubItem(YString("normal"));
      normal.SetAttribute(StyleTest::Key("height"), YVariant(YString::FromCString(row.Height)));
      normal.SetAttribute(StyleTest::Key("width"), YVariant(YString::FromCString(row.Width)));
    });
    auto style = std::make_unique<YTexturedStyle>();
    style->OwningModule = Module.get();
    YXmlNode settings;
    settings.SetAttribute(StyleTest::Key("Style"), YVariant(YString("Neon")));
    style->LoadSettings(settings);
    StreamTest::ExpectRaise([&] { style->Initialize(Module.get()); }, "Unable to accept required font size.", 0);
  }
}

TEST_F(StyleValuesTest, MissingFontsElementIsReported) {
  WriteStyle("Neon.ystyle", {}, true, [](YResourceLibrary& library) { library.RemoveSubItems(YString("fonts")); });
  auto style = std::make_unique<YTexturedStyle>();
  style->OwningModule = Module.get();
  style->LoadSettings(YXmlNode());
  StreamTest::ExpectRaise([&] { style->Initialize(Module.get()); }, "Could not find required subitem (fonts).", 0);
}

TEST_F(StyleValuesTest, StandardBitmapsComeFromTgaThenJpegElseTransparent) {
  YBitmap photo(20, 10);
  photo.Fill(YColor::FromValue(0xFF3060A0u));
  YMemoryStream jpeg;
  photo.WriteJPEG(jpeg, 95);
  WriteStyle("Neon.ystyle", {{"invertbitmaps", "1"}}, true, [&](YResourceLibrary& library) {
    library.AddResource(YString("bitmapno"), jpeg.GetData(), jpeg.GetSize(), true);
  });
  YWindows::SetDisplayScale(2.0);
  YTexturedStyle& style = Acquire({{"Style", "Neon"}});
  // JPEG, scaled by 2, inverted.
  YBitmap* no = style.GetStyleBitmap(1);
  ASSERT_EQ(no->GetWidth(), 40);
  ASSERT_EQ(no->GetHeight(), 20);
  const YColor pixel = no->GetPixel(20, 10);
  EXPECT_NEAR(pixel.Red, 0xFF - 0x30, 3);
  EXPECT_NEAR(pixel.Blue, 0xFF - 0xA0, 3);
  EXPECT_NEAR(pixel.Alpha, 255, 3);
  // Missing: transparent 1 x 1, scaled to 2 x 2.
  YBitmap* yes = style.GetStyleBitmap(0);
  EXPECT_EQ(yes->GetWidth(), 2);
  EXPECT_EQ(yes->GetPixel(0, 0).Alpha, 0);
}

TEST_F(StyleValuesTest, MaskResourcesAreReadAndScaled) {
  YTexturedStyle* style = nullptr;
  YWindows::SetDisplayScale(1.5);
  CreateStyle(*Module, nullptr);
  style = static_cast<YTexturedStyle*>(Module->Style);
  YAlphaMask mask;
  style->LoadMaskResource(mask, YString("checkboxon"), false);
  ASSERT_FALSE(mask.IsEmpty());
  const int32_t width = mask.GetWidth();
  style->LoadMaskResource(mask, YString("checkboxon"), true);
  EXPECT_EQ(mask.GetWidth(), style->ScaleX(width));
  style->LoadMaskResource(mask, YString("nosuchmask"), true);
  EXPECT_TRUE(mask.IsEmpty());
}

TEST_F(StyleValuesTest, CursorsDecodeOnFirstUseWithTheirHotSpots) {
  WriteStyle("Neon.ystyle", {});
  YTexturedStyle& style = Acquire({{"Style", "Neon"}});
  for (int32_t index = 0; index < StyleCursorCount; ++index) {
    YStyleCursor* cursor = style.GetStyleCursor(index);
    ASSERT_NE(cursor->Image, nullptr) << index;
    EXPECT_EQ(cursor->Image->GetWidth(), StyleCursorSize);
    EXPECT_EQ(cursor->Image->GetPixelScale(), 2);
    EXPECT_EQ(cursor->HotSpotX, StyleCursors[index].HotSpotX);
    EXPECT_EQ(cursor->HotSpotY, StyleCursors[index].HotSpotY);
    EXPECT_EQ(cursor->AlphaThreshold, 50);
    // Decoded once: the same image on the next request.
    const YBitmap* image = cursor->Image.get();
    EXPECT_EQ(style.GetStyleCursor(index)->Image.get(), image);
  }
}

// Counts its deletions: what the window system caches in a cursor's slots.
struct CountedAttachment : YRasterAttachment {
  explicit CountedAttachment(int* deleted) : Deleted(deleted) {}
  ~CountedAttachment() override { ++*Deleted; }
  int* Deleted;
};

TEST_F(StyleValuesTest, ReleasingACursorsAttachmentsDeletesOnlyOwnedObjects) {
  int deleted = 0;
  CountedAttachment borrowed(&deleted);
  YStyleCursor cursor;
  cursor.Image = std::make_unique<YBitmap>(4, 4);
  cursor.AttachOwned(0, 7, std::make_unique<CountedAttachment>(&deleted));
  cursor.AttachBorrowed(7, 8, &borrowed);
  EXPECT_EQ(cursor.Slots[0].Tag, 7);
  EXPECT_EQ(cursor.Slots[7].GetObject(), &borrowed);
  // Replacing an owned object deletes it.
  cursor.AttachBorrowed(0, 9, &borrowed);
  EXPECT_EQ(deleted, 1);
  cursor.AttachOwned(0, 7, std::make_unique<CountedAttachment>(&deleted));
  cursor.ReleaseAttachments();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(cursor.Image, nullptr);
  for (const YStyleCursor::Slot& slot : cursor.Slots) {
    EXPECT_EQ(slot.Tag, -1);
    EXPECT_EQ(slot.Kind, YRaster::SlotFree);
    EXPECT_EQ(slot.GetObject(), nullptr);
  }
  EXPECT_NE(StreamTest::RaisedMessage([&] { cursor.AttachBorrowed(8, 1, &borrowed); }), "");
}

TEST_F(StyleValuesTest, UpperCaseAndOverlayFollowTheSettings) {
  WriteStyle("Neon.ystyle", {{"MainColor4", "10203080"}});
  YTexturedStyle& style = Acquire({{"Style", "Neon"}, {"EnableUpperCase", "1"}});
  EXPECT_TRUE(style.GetFont(3, nullptr)->UpperCase);
  // Alpha (0x80 x 128 + 128) / 256 = 64.
  EXPECT_EQ(Value(style.GetOverlayColor()), 0x40102030u);
}

TEST_F(StyleValuesTest, ControlTypeNames) {
  EXPECT_STREQ(YStyle::GetControlTypeName(0), "empty");
  EXPECT_STREQ(YStyle::GetControlTypeName(24), "menubar");
  EXPECT_EQ(YStyle::GetControlTypeName(25), nullptr);
  EXPECT_EQ(YStyle::FindControlType(YTextView("KNOB")), 14);
  EXPECT_EQ(YStyle::FindControlType(YTextView("nosuchtype")), 2);
}

}  // namespace
