// The colourisation record of looks, bitmaps and knob texts: its keys and
// their defaults, the load-time tint with the style's main colours and the
// paint-time tint with a control's colorize colour.

#include <gtest/gtest.h>

#include <string>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YElementColorization.h"

namespace {

using ElementTest::Rgba;

class ElementColorizationTest : public ElementTest::ElementFixture {};

struct ReaderRow {
  const char* Name;
  const char* Xml;
  const char* Prefix;
  uint8_t ColorToMain[5];
  uint8_t RectColorToMain[5];
  int32_t ByColorize;
  int32_t RectByColorize;
  bool SaturationForMain;
  bool SaturationForColorize;
  bool Brightness;
  int32_t Algorithm;
};

TEST_F(ElementColorizationTest, KeysAreReadOverTheDefaults) {
  // The defaults every row reads over: main colour 3 at 7 (looks inherit it),
  // brightness off and "Brightness only saturated".
  YElementColorization defaults;
  defaults.changeColorToMain[3] = 7;
  defaults.brightnessSwitch = false;
  defaults.algorithm = 2;
  const ReaderRow rows[] = {
      {"nothing given: the defaults, colorize amounts from the main amounts",
       "<look/>",
       "",
       {0, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       7,
       0,
       true,
       true,
       false,
       2},
      {"main colour 4 does not count for the colorize amount",
       R"(<look changecolortomain2="200" changecolortomain4="255"/>)",
       "",
       {0, 0, 200, 7, 255},
       {0, 0, 0, 0, 0},
       200,
       0,
       true,
       true,
       false,
       2},
      {"an explicit 0 switches the paint-time tint off",
       R"(<look changecolortomain1="90" changecolorbycolorize="0"/>)",
       "",
       {0, 90, 0, 7, 0},
       {0, 0, 0, 0, 0},
       0,
       0,
       true,
       true,
       false,
       2},
      {"a negative amount counts as missing",
       R"(<look changerectcolortomain0="30" changerectcolorbycolorize="-4" changecolorbycolorize="12"/>)",
       "",
       {0, 0, 0, 7, 0},
       {30, 0, 0, 0, 0},
       12,
       30,
       true,
       true,
       false,
       2},
      {"keys without regard to case; bytes keep the low 8 bits",
       R"(<look ChangeColorToMain0="300" CHANGERECTCOLORTOMAIN4="9" ColorizeWithBrightness="1"/>)",
       "",
       {44, 0, 0, 7, 0},
       {0, 0, 0, 0, 9},
       44,
       0,
       true,
       true,
       true,
       2},
      {"the second saturation key inverts the colorize switch",
       R"(<look colorizewithsaturation="0" colorizewithsaturation2="1"/>)",
       "",
       {0, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       7,
       0,
       false,
       true,
       false,
       2},
      {"the second saturation key alone",
       R"(<look colorizewithsaturation2="5"/>)",
       "",
       {0, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       7,
       0,
       true,
       false,
       false,
       2},
      {"an empty algorithm is Full brightness",
       R"(<look colorizationalgorithm=""/>)",
       "",
       {0, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       7,
       0,
       true,
       true,
       false,
       0},
      {"algorithm words without regard to case",
       R"(<look colorizationalgorithm="LINEAR brightness"/>)",
       "",
       {0, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       7,
       0,
       true,
       true,
       false,
       1},
      {"an unknown algorithm word gives 0",
       R"(<look colorizationalgorithm="Softer"/>)",
       "",
       {0, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       7,
       0,
       true,
       true,
       false,
       0},
      {"a prefix reads only its own keys",
       R"(<knob labelchangecolortomain0="10" changecolortomain0="99" labelcolorizationalgorithm="Full brightness"/>)",
       "label",
       {10, 0, 0, 7, 0},
       {0, 0, 0, 0, 0},
       10,
       0,
       true,
       true,
       false,
       0},
  };
  for (const ReaderRow& row : rows) {
    SCOPED_TRACE(row.Name);
    YElementColorization record;
    record.Load(Parse(row.Xml), defaults, YString::FromCString(row.Prefix).View());
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(record.changeColorToMain[i], row.ColorToMain[i]) << i;
      EXPECT_EQ(record.changeRectColorToMain[i], row.RectColorToMain[i]) << i;
    }
    EXPECT_EQ(record.changeColorByColorize, row.ByColorize);
    EXPECT_EQ(record.changeRectColorByColorize, row.RectByColorize);
    EXPECT_EQ(record.saturationForMain, row.SaturationForMain);
    EXPECT_EQ(record.saturationForColorize, row.SaturationForColorize);
    EXPECT_EQ(record.brightnessSwitch, row.Brightness);
    EXPECT_EQ(record.algorithm, row.Algorithm);
  }
}

TEST_F(ElementColorizationTest, BuiltInDefaults) {
  const YElementColorization record;
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(record.changeColorToMain[i] + record.changeRectColorToMain[i], 0);
  EXPECT_EQ(record.changeColorByColorize, 0);
  EXPECT_TRUE(record.saturationForMain);
  EXPECT_FALSE(record.saturationForColorize);
  EXPECT_TRUE(record.brightnessSwitch);
  EXPECT_EQ(record.algorithm, 0);
}

TEST_F(ElementColorizationTest, TintOfAnAmount) {
  struct Row {
    uint32_t Source;
    uint8_t Amount;
    uint8_t Alpha;
  };
  const Row rows[] = {{0xFF102030, 255, 255}, {0x00102030, 255, 0}, {0xFF102030, 200, 200},
                      {0x7F102030, 128, 64},  {0x00102030, 1, 0},   {0xFF102030, 1, 1}};
  for (const Row& row : rows) {
    const YColor tint = YElementColorization::TintOfAmount(YColor::FromValue(row.Source), row.Amount);
    EXPECT_EQ(tint.GetValue(), (row.Source & 0xFFFFFF) | uint32_t(row.Alpha) << 24) << std::hex << row.Source;
  }
}

// Saturation taken from the tint and no brightness change: a white base takes
// the main colour's hue and saturation at its own value 255, mixed over the
// base by the tint's alpha ((base x (255 - a) + result x a) >> 8). Red and
// grey come back exactly through the 8-bit hue circle.
TEST_F(ElementColorizationTest, MainColoursTintInOrderByTheirAmounts) {
  YTexturedStyle& style = MakeStyle({});
  style.EffectiveMainColors[0] = YColor::FromRgba(255, 0, 0);
  style.EffectiveMainColors[1] = YColor::FromRgba(255, 255, 255);
  style.EffectiveMainColors[2] = YColor::FromRgba(0, 255, 0, 0);
  struct Row {
    const char* Name;
    uint8_t Amounts[3];
    bool Rectangle;
    YColor Expected;
  };
  const YColor white = YColor::FromRgba(255, 255, 255, 77);
  const Row rows[] = {
      {"nothing", {0, 0, 0}, false, white},
      {"full red", {255, 0, 0}, false, YColor::FromRgba(255, 0, 0, 77)},
      {"half red", {128, 0, 0}, false, YColor::FromRgba(254, 126, 126, 77)},
      // Grey has no saturation: red first, then white over it.
      {"red, then white over it", {255, 255, 0}, false, white},
      {"a transparent main colour changes nothing", {0, 0, 255}, false, white},
      {"the rectangle amounts", {255, 0, 0}, true, YColor::FromRgba(255, 0, 0, 77)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YElementColorization record;
    record.brightnessSwitch = false;
    for (int32_t i = 0; i < 3; ++i)
      (row.Rectangle ? record.changeRectColorToMain : record.changeColorToMain)[i] = row.Amounts[i];
    EXPECT_EQ(Rgba(record.ApplyMainColors(white, style, row.Rectangle)), Rgba(row.Expected));
    // The other switch reads the other amounts, all 0 here.
    EXPECT_EQ(Rgba(record.ApplyMainColors(white, style, !row.Rectangle)), Rgba(white));
  }
}

TEST_F(ElementColorizationTest, ColorizeColourTintsFillAndLineByTheirOwnAmounts) {
  struct Row {
    const char* Name;
    YColor Colorize;
    int32_t FillAmount;
    int32_t LineAmount;
    YColor Fill;
    YColor Line;
  };
  const YColor fill = YColor::FromRgba(255, 255, 255, 200);
  const YColor line = YColor::FromRgba(128, 128, 128, 10);
  const YColor red = YColor::FromRgba(255, 0, 0);
  const Row rows[] = {
      {"transparent colorize colour", red.WithAlpha(0), 255, 255, fill, line},
      {"fill only", red, 255, 0, YColor::FromRgba(255, 0, 0, 200), line},
      {"line only", red, 0, 255, fill, YColor::FromRgba(128, 0, 0, 10)},
      {"negative amounts paint no tint", red, -1, -255, fill, line},
      {"the low 8 bits of the amount", red, 256 + 255, 256, YColor::FromRgba(255, 0, 0, 200), line},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YElementColorization record;
    record.brightnessSwitch = false;
    record.saturationForColorize = true;
    record.changeColorByColorize = row.FillAmount;
    record.changeRectColorByColorize = row.LineAmount;
    YColor f = fill;
    YColor l = line;
    record.ApplyColorize(row.Colorize, f, l);
    EXPECT_EQ(Rgba(f), Rgba(row.Fill));
    EXPECT_EQ(Rgba(l), Rgba(row.Line));
  }
}

}  // namespace
