// The font template of the skinned controls and the skins' shared readers:
// the template element among the siblings, the keys read from it as text,
// pairs, colours, layouts, 8-bit switches, the text transforms, the disabled
// alpha, the font prepared for a scale (reopened only for a real change) and
// the "Roboto" fallback in a private font world.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SkinTestSupport.h"
#include "graphics/FontTestSupport.h"
#include "graphics/YSystemFonts.h"
#include "gui/skins/YSkinConventions.h"

namespace YFontTemplateTest {

using SkinTest::Description;
using SkinTest::Narrow;
using SkinTest::Text;

TEST(YFontTemplateTest, KeysComeFromTheElementThenFromTheTemplateSiblingFoundIgnoringCase) {
  Description d;
  d.Add("FONT2", {{"fontheight", "14"},
                  {"fontverticalshift", "-3px"},
                  {"fontspacebetweenchars", "1,5"},
                  {"color", "00FF00"},
                  {"fontlayout", "right"},
                  {"font", "Serif"}});
  YXmlNode& plain = d.Control({{"fonttemplate", "2"}});
  YXmlNode& own = d.Control({{"fonttemplate", "2"}, {"fontheight", "12"}, {"fontlayout", "Diagonal"}});
  YXmlNode& missing = d.Control({{"fonttemplate", "7"}});

  YFontTemplate fromTemplate;
  fromTemplate.ParseFontTemplate(plain);
  EXPECT_EQ(fromTemplate.height, 14.0);
  EXPECT_EQ(fromTemplate.verticalShift, -3);
  EXPECT_EQ(fromTemplate.letterSpacing, 1.5);
  EXPECT_EQ(fromTemplate.color, YColor::FromRgba(0, 255, 0, 255));
  EXPECT_EQ(fromTemplate.layout, YFontTemplate::LayoutRight);
  EXPECT_EQ(Narrow(fromTemplate.face), "Serif");

  YFontTemplate overridden;
  overridden.ParseFontTemplate(own);
  EXPECT_EQ(overridden.height, 12.0);
  EXPECT_EQ(overridden.layout, YFontTemplate::LayoutCenter);  // an unknown word centres

  YFontTemplate defaults;
  defaults.ParseFontTemplate(missing);
  EXPECT_EQ(defaults.height, 20.0);
  EXPECT_EQ(Narrow(defaults.face), "Roboto");
  EXPECT_EQ(defaults.color, YColor::FromValue(0xFF000000));
  EXPECT_EQ(defaults.layout, YFontTemplate::LayoutCenter);
}

TEST(YFontTemplateTest, PairsColoursAndSwitchesReadTheirTexts) {
  struct Case {
    const char* Key;
    const char* Value;
    int32_t ShiftX, ShiftY;
    uint32_t Color;
    bool Bold;
  } cases[] = {
      {"fontshift", "4;-3", 4, -3, 0xFF000000, false},
      {"fontshift", "4,-3", 4, -3, 0xFF000000, false},
      {"fontshift", "", 0, 0, 0xFF000000, false},
      {"color", "FF000080", 0, 0, 0x80FF0000, false},
      {"color", "FF0000", 0, 0, 0xFFFF0000, false},
      {"fontbold", "256", 0, 0, 0xFF000000, false},  // only the low 8 bits count
      {"fontbold", "257", 0, 0, 0xFF000000, true},
  };
  for (const Case& c : cases) {
    Description d;
    YFontTemplate t;
    t.ParseFontTemplate(d.Control({{c.Key, c.Value}}));
    EXPECT_EQ(t.shiftX, c.ShiftX) << c.Key << "=" << c.Value;
    EXPECT_EQ(t.shiftY, c.ShiftY) << c.Key << "=" << c.Value;
    EXPECT_EQ(t.color.GetValue(), c.Color) << c.Key << "=" << c.Value;
    EXPECT_EQ(t.bold, c.Bold) << c.Key << "=" << c.Value;
  }
}

TEST(YFontTemplateTest, TransformsRunInTheirOrder) {
  struct Case {
    const char* Keys;
    const char* Input;
    const char* Output;
  } cases[] = {
      {"spaceisnewline removeunits", "0.50 dB", "0.50\ndB"},
      {"removeunits", "0.50 dB", "0.50"},
      {"removedecimals", "0.50 dB", "0 dB"},
      {"removedecimals", "-0.5", "-0"},
      {"removedecimals", "12.5", "12"},
      {"removedecimals", "100 %", "100 %"},
      {"", "1 # 2", "1 2"},
      {"", "a^b", "a\nb"},
      {"uppercase", "gain -3 dB", "GAIN -3 DB"},
  };
  for (const Case& c : cases) {
    Description d;
    YXmlNode& element = d.Control({});
    const std::string keys = c.Keys;
    for (const char* key : {"spaceisnewline", "removeunits", "removedecimals", "uppercase"}) {
      if (keys.find(key) != std::string::npos) element.SetAttribute(YHashedName(Text(key)), YVariant(Text("1")));
    }
    YFontTemplate t;
    t.ParseFontTemplate(element);
    EXPECT_EQ(Narrow(t.TransformText(Text(c.Input))), c.Output) << c.Keys << " on " << c.Input;
  }
}

TEST(YFontTemplateTest, TheDisabledAlphaComesFromTheTemplateOrTheElementOverItsParent) {
  Description d;
  d.SetParent("disabledalpha", "90");
  d.Add("font1", {{"disabledalpha", "70"}});
  YFontTemplate withTemplate, fromParent, own, wrapped;
  withTemplate.ParseFontTemplate(d.Control({{"fonttemplate", "1"}, {"disabledalpha", "10"}}));
  fromParent.ParseFontTemplate(d.Control({}));
  own.ParseFontTemplate(d.Control({{"disabledalpha", "10"}}));
  wrapped.ParseFontTemplate(d.Control({{"disabledalpha", "300"}}));
  EXPECT_EQ(withTemplate.disabledAlpha, 70);  // the template's, not the control's own
  EXPECT_EQ(fromParent.disabledAlpha, 90);
  EXPECT_EQ(own.disabledAlpha, 10);
  EXPECT_EQ(wrapped.disabledAlpha, 300 & 0xFF);
  YXmlNode lone;
  EXPECT_EQ(ReadDisabledAlpha(lone), 30);
}

TEST(YFontTemplateTest, ADisabledControlDrawsTheTextAtTheDisabledAlpha) {
  SkinTest::Window w;
  YControl* control = new YControl(&w.Control, Text("T"));
  YFontTemplate t;
  EXPECT_EQ(t.GetTextColor(*control).Alpha, 255);
  control->Enable(false);
  EXPECT_EQ(t.GetTextColor(*control), YColor::FromRgba(0, 0, 0, 30));  // (256 x 30) >> 8
}

TEST(YFontTemplateTest, PairAndColourReadersKeepTheirDefaults) {
  Description d;
  YXmlNode& element = d.Control({{"a", "10;20"}, {"b", "10,20"}, {"c", "7"}, {"col", "11223344"}});
  const YHashedName a(Text("a")), b(Text("b")), c(Text("c")), absent(Text("absent")), col(Text("col"));
  EXPECT_EQ(ReadPairAttribute(element, a, {}), (YSkinPair{10, 20}));
  EXPECT_EQ(ReadPairAttribute(element, b, {}), (YSkinPair{10, 20}));
  EXPECT_EQ(ReadPairAttribute(element, c, {}), (YSkinPair{7, 0}));
  EXPECT_EQ(ReadPairAttribute(element, absent, YSkinPair{3, 4}), (YSkinPair{3, 4}));
  EXPECT_EQ(ReadColorAttribute(element, col, {}), YColor::FromRgba(0x11, 0x22, 0x33, 0x44));
  EXPECT_EQ(ReadColorAttribute(element, absent, YColor::FromValue(0x12345678)), YColor::FromValue(0x12345678));
  EXPECT_EQ(Narrow(FormatSizePair(YSkinPair{100, 250})), "100,250");
}

// ---- the font, in a private font world ----

// Without Roboto until a test adds it.
class PreparedFont : public SkinTest::SkinFonts {
 protected:
  void SetUp() override { FontTest::FontWorldFixture::SetUp(); }
};

TEST_F(PreparedFont, TheFaceIsReopenedOnlyWhenTheScaleMovesBy1e10OrMore) {
  AddRoboto();
  YFontTemplate t;
  t.height = 10.0;
  t.letterSpacing = 1.5;
  t.verticalShift = 3;
  t.verticalSpace = -5;
  t.PrepareFont(1.0, 1.0);
  ASSERT_NE(t.font.GetFace(), nullptr);
  EXPECT_DOUBLE_EQ(t.font.GetDescription().Height, 10.0);
  t.PrepareFont(1.0 + 1e-11, 1.0);
  EXPECT_EQ(t.preparedScaleX, 1.0);
  t.PrepareFont(1.0, 1.0 + 1e-9);
  EXPECT_EQ(t.preparedScaleY, 1.0 + 1e-9);
  EXPECT_DOUBLE_EQ(t.font.GetDescription().Height, 10.0 * (1.0 + 1e-9));
  // A parsed change does not reach the prepared font until the scale changes.
  t.height = 30.0;
  t.PrepareFont(1.0, 1.0 + 1e-9);
  EXPECT_DOUBLE_EQ(t.font.GetDescription().Height, 10.0 * (1.0 + 1e-9));
  t.PrepareFont(2.0, 2.0);
  EXPECT_DOUBLE_EQ(t.font.GetDescription().Height, 60.0);
  // The spacing settings follow every preparation.
  EXPECT_EQ(t.font.LetterSpacing, 192);  // 2 x 1.5 x 64
  EXPECT_EQ(t.font.VerticalShift, 6);
  EXPECT_EQ(t.font.VerticalSpace, -10);
}

TEST_F(PreparedFont, AnUnknownFaceFallsBackToRobotoAndWithoutRobotoTheErrorLeaves) {
  YFontTemplate t;
  t.face = Text("NoSuchFace");
  EXPECT_EQ(SkinTest::RaisedBy([&] { t.PrepareFont(1.0, 1.0); }), "Font Roboto was not found in the system.");
  AddRoboto();
  YFontTemplate again;
  again.face = Text("NoSuchFace");
  again.PrepareFont(1.0, 1.0);
  ASSERT_NE(again.font.GetFace(), nullptr);
  EXPECT_EQ(Narrow(again.font.GetDescription().FaceName), "Roboto");
}

}  // namespace YFontTemplateTest
