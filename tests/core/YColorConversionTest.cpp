// Colour text, 8-bit hue-saturation-value both ways, the floating-point
// conversion and tinting, against the worked values of the colour rules.

#include "core/YColorConversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "graphics/GraphicsTestSupport.h"

namespace ycolorconversion_test {

namespace {

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

TEST(YColorText, HexTextBothWays) {
  struct Case {
    YColor color;
    const char* text;
  } cases[] = {
      {YColor::FromRgba(255, 0, 0, 255), "FF0000FF"},
      {YColor::FromRgba(255, 0, 0, 128), "FF000080"},
      {YColor::FromRgba(0x12, 0xAB, 0x0C, 0x01), "12AB0C01"},
      {YColor::FromRgba(0, 0, 0, 0), "00000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(ColorToHex(c.color)), c.text);
    EXPECT_EQ(HexToColor(YString::FromCString(c.text)), c.color) << c.text;
  }
}

TEST(YColorText, HexToColorReadsDigitsUntilTheFirstOther) {
  struct Case {
    const char* text;
    uint32_t expected;
  } cases[] = {
      {"ff0000", 0xFFFF0000},      // six digits: opaque red
      {"#ff0000", 0xFF000000},     // a non-digit first: opaque black
      {"FF00", 0xFF00FF00},        // opaque green
      {"12345678AB", 0xFF5678AB},  // ten digits: the low 24 bits
      {"80FF00zz", 0x000080FF},    // eight characters, six digits: v = 0x80FF00 read as red, green, blue, alpha
      {"", 0xFF000000},           {"aBcDeF01", 0x01ABCDEF},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToColor(YString::FromCString(c.text)).GetValue(), c.expected) << c.text;
  // UTF-16 text reads alike.
  const char16_t wide[] = u"00ff00";
  EXPECT_EQ(HexToColor(YTextView(wide, 6)).GetValue(), 0xFF00FF00);
}

struct HsvCase {
  uint8_t red, green, blue;
  uint8_t hue, saturation, value;
};

TEST(YColorHsv, RgbToHsvWorkedValues) {
  const HsvCase cases[] = {
      {255, 0, 0, 0, 255, 255},    {0, 255, 0, 85, 255, 255},
      {0, 0, 255, 170, 255, 255},  {200, 100, 150, 235, 127, 200},  // hue -21 wraps to 235
      {77, 77, 77, 0, 0, 77},      {0, 0, 0, 0, 0, 0},
      {255, 255, 0, 42, 255, 255}, {10, 20, 30, 149, 170, 30},  // 170 + (10 - 20) x 255 / 120 = 170 - 21
  };
  for (const auto& c : cases) {
    uint8_t h, s, v;
    RgbToHsv(YColor::FromRgba(c.red, c.green, c.blue), h, s, v);
    EXPECT_EQ(int(h), int(c.hue)) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    EXPECT_EQ(int(s), int(c.saturation));
    EXPECT_EQ(int(v), int(c.value));
  }
}

TEST(YColorHsv, HsvToRgbWorkedValues) {
  const HsvCase cases[] =
      {
          {1, 255, 0, 85, 255, 255},  // does not return exactly to pure green
          {255, 0, 0, 0, 255, 255},
          {77, 77, 77, 123, 0, 77},
          {2, 0, 255, 171, 255, 255},
          {128, 0, 0, 0, 255, 128},
          {0, 255, 255, 128, 255, 255},
          {255, 0, 11, 254, 255, 255},  // sector 5, f = 244: q = ((255 - ((256 x 244) >> 8)) x 256) >> 8
      };
  for (const auto& c : cases) {
    YColor color = YColor::FromValue(0x12000000);
    HsvToRgb(color, c.hue, c.saturation, c.value);
    EXPECT_EQ(color, YColor::FromRgba(c.red, c.green, c.blue, 0x12)) << int(c.hue);
  }
  for (int h = 0; h < 256; h += 17) {
    YColor grey;
    HsvToRgb(grey, uint8_t(h), 0, 77);
    EXPECT_EQ(grey, YColor::FromRgba(77, 77, 77, 0));
  }
}

TEST(YColorHsv, HsvToRgbFloatListColours) {
  struct Case {
    float hue, saturation, value;
    uint8_t red, green, blue;
  } cases[] = {
      {0.0f, 0.5f, 0.5f, 128, 64, 64},    // v x 255 = 127.5 -> 128, p = 63.75 -> 64
      {0.25f, 0.5f, 0.5f, 96, 128, 64},   // e = 1, q = (1 - 0.5 x 0.5) x 127.5 = 95.6
      {0.5f, 0.5f, 0.5f, 64, 128, 128},   // e = 3, q = 127.5 x 1 ... exact third
      {0.75f, 0.5f, 0.5f, 96, 64, 128},   // e = 4, t = ((0.5 - 1) x 0.5 + 1) x 127.5 = 95.6
      {0.3f, 0.0f, 0.5f, 127, 127, 127},  // grey truncates
      {0.999f, 1.0f, 1.0f, 255, 0, 2},
  };
  for (const auto& c : cases) {
    YColor color = YColor::FromValue(0x34000000);
    HsvToRgbFloat(color, c.hue, c.saturation, c.value);
    EXPECT_EQ(color, YColor::FromRgba(c.red, c.green, c.blue, 0x34)) << c.hue;
  }
  YColor safe;
  HsvToRgbFloat(safe, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f);
  HsvToRgbFloat(safe, 7.0f, 0.5f, 0.5f);
  HsvToRgbFloat(safe, -3.0f, 0.5f, 0.5f);
}

TEST(YColorTint, TintColorWorkedValues) {
  struct Case {
    const char* name;
    uint32_t base, tint;
    bool keepSaturation, adjustValue;
    int32_t mode;
    uint32_t expectedBase, expectedTint;
  } cases[] = {
      {"grey takes red", 0xFF808080, 0xFFFF0000, true, false, 0, 0xFF800000, 0xFF800000},
      {"grey stays grey without the tint's saturation", 0xFF808080, 0xFFFF0000, false, false, 0, 0xFF808080,
       0xFF808080},
      {"transparent tint leaves the base", 0x7F123456, 0x00FF0000, true, false, 0, 0x7F123456, 0x00560000},
      {"half tint blends", 0xFF000000, 0x80FF0000, true, false, 0, 0xFF000000, 0x80000000},
      // Mode 2 moves only saturated colours: a grey base keeps its value.
      {"mode 2 grey", 0xFF646464, 0xFFFFFFFF, true, true, 2, 0xFF646464, 0xFF646464},
      // Mode 1: 100 + 255 - 128 = 227.
      {"mode 1", 0xFF646464, 0xFFFFFFFF, true, true, 1, 0xFFE3E3E3, 0xFFE3E3E3},
      // Mode 0 above 128 screens: 255 - ((511 - 510) x 156 >> 8) = 255.
      {"mode 0 screen", 0xFF646464, 0xFFFFFFFF, true, true, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      // Mode 0 below 128 multiplies: ((2 x 64 + 1) x 101) >> 8 = 50.
      {"mode 0 multiply", 0xFF646464, 0xFF404040, true, true, 0, 0xFF323232, 0xFF323232},
      {"unknown mode keeps the value", 0xFF646464, 0xFF404040, true, true, 9, 0xFF646464, 0xFF646464},
  };
  for (const auto& c : cases) {
    YColor base = YColor::FromValue(c.base), tint = YColor::FromValue(c.tint);
    TintColor(base, tint, c.keepSaturation, c.adjustValue, c.mode);
    EXPECT_EQ(base, YColor::FromValue(c.expectedBase)) << c.name;
    EXPECT_EQ(tint, YColor::FromValue(c.expectedTint)) << c.name;
  }
}

TEST(YColorTint, ModeTwoMovesSaturatedColours) {
  // Base (200, 0, 0): sb = 255; tint white (vt = 255): 200 + 127 x 255 x 255 / 32768 = 200 + 252.
  YColor base = YColor::FromRgba(200, 0, 0);
  YColor tint = YColor::FromRgba(255, 255, 255);
  TintColor(base, tint, false, true, 2);
  uint8_t h, s, v;
  RgbToHsv(base, h, s, v);
  EXPECT_EQ(int(v), 255);
}

// Numbered items step the hue by 47 down from 255.
TEST(YIndexColor, HuesOfTheFirstEightItems) {
  const int32_t hues[] = {255, 208, 161, 114, 67, 20, 229, 182};
  for (int32_t i = 0; i < 8; ++i) {
    YColor expected{0, 0, 0, 255};
    HsvToRgb(expected, uint8_t(hues[i]), 128, 128);
    EXPECT_EQ(IndexColor(i, 128, 128), expected) << i;
  }
  EXPECT_EQ(IndexColor(-3, 200, 90), IndexColor(0, 200, 90));
}

}  // namespace

}  // namespace ycolorconversion_test
