// Colour adjustment: its attributes and text form, and the pixel operations
// that apply it, against the worked values of the adjustment rules.

#include "graphics/YColorAdjustment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/YColorConversion.h"
#include "core/YVariant.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/YBitmap.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace ycoloradjustment_test {

namespace {

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

int AttributeCount(const YXmlNode& node) {
  int count = 0;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) ++count;
  return count;
}

std::string AttributeText(const YXmlNode& node, const char* name) {
  return Narrow(node.GetAttributeText(YHashedName::FromAscii(name), YString("<missing>")));
}

bool SameAdjustment(const YColorAdjustment& a, const YColorAdjustment& b) {
  return a.Enabled == b.Enabled && a.ColorizeColor == b.ColorizeColor && a.Brightness == b.Brightness &&
         a.Contrast == b.Contrast && a.Saturation == b.Saturation && a.Hue == b.Hue &&
         a.ColorizeSaturation == b.ColorizeSaturation && a.ColorizeBrightness == b.ColorizeBrightness &&
         a.ColorizeAlgorithm == b.ColorizeAlgorithm;
}

TEST(YColorAdjustmentStore, DefaultWritesNothingAndMissingAttributesReadAsDefaults) {
  YXmlNode node;
  YColorAdjustment adjustment;
  adjustment.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeCount(node), 0);
  // Doubles within 1e-10 of their default count as the default.
  adjustment.Contrast = 1.0 + 1e-11;
  adjustment.Hue = -5e-11;
  adjustment.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeCount(node), 0);

  YColorAdjustment read;
  read.Enabled = true;
  read.Brightness = 0.5;
  read.ColorizeAlgorithm = 2;
  read.ColorizeColor = YColor::FromValue(0x12345678);
  read.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(SameAdjustment(read, YColorAdjustment()));
}

TEST(YColorAdjustmentStore, WritesWhatDiffersAndReadsItBack) {
  YColorAdjustment adjustment;
  adjustment.Enabled = true;
  adjustment.ColorizeColor = YColor::FromValue(0x80FF8000);
  adjustment.Brightness = -0.25;
  adjustment.Contrast = 1.5;
  adjustment.Saturation = 0.125;
  adjustment.Hue = 0.75;
  adjustment.ColorizeBrightness = true;
  adjustment.ColorizeAlgorithm = YColorAdjustment::BrightnessOnlySaturated;
  YXmlNode node;
  adjustment.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeCount(node), 8);  // all but the clear colorize-saturation flag
  EXPECT_EQ(AttributeText(node, "Colorize"), "FF800080");
  EXPECT_EQ(AttributeText(node, "ColorizeAlgorithm"), "Brightness only saturated");
  EXPECT_EQ(AttributeText(node, "ColorizeSaturation"), "<missing>");

  YColorAdjustment read;
  read.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(SameAdjustment(read, adjustment));
}

TEST(YColorAdjustmentStore, AlgorithmNamesReadWithoutRegardToCase) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"Linear brightness", 1}, {"LINEAR BRIGHTNESS", 1}, {"brightness ONLY saturated", 2},
      {"Full brightness", 0},   {"Unknown", 0},           {"", 0},
  };
  for (const auto& c : cases) {
    YXmlNode node;
    node.SetAttribute(YHashedName::FromAscii("ColorizeAlgorithm"), YVariant(YString::FromCString(c.text)));
    node.SetAttribute(YHashedName::FromAscii("Colorize"), YVariant(YString("00ff00")));
    node.SetAttribute(YHashedName::FromAscii("AdjustContrast"), YVariant(YString("0,5")));
    node.SetAttribute(YHashedName::FromAscii("ColorizeEnable"), YVariant(int32_t(1)));
    YColorAdjustment read;
    read.Store(YSettingsArchive(0, node));
    EXPECT_EQ(read.ColorizeAlgorithm, c.expected) << c.text;
    EXPECT_EQ(read.ColorizeColor, YColor::FromValue(0xFF00FF00));
    EXPECT_EQ(read.Contrast, 0.5);
    EXPECT_TRUE(read.Enabled);
  }
}

TEST(YColorAdjustmentText, ToTextStrings) {
  struct Case {
    const char* name;
    bool enabled;
    double brightness;
    bool colorizeSaturation, colorizeBrightness;
    int32_t algorithm;
    const char* text;
  } cases[] = {
      {"brightness", true, 0.1, false, false, 0, "800000FF0.10001.00000.00000.0000"},
      {"disabled", false, 0.1, true, true, 2, "800000FF"},
      {"enabled defaults", true, 0.0, false, false, 0, "800000FF"},
      {"flags and algorithm", true, 0.0, true, false, 2, "800000FF102"},
      {"everything", true, -0.5, false, true, 1, "800000FF-0.50001.00000.00000.0000011"},
  };
  for (const auto& c : cases) {
    YColorAdjustment adjustment;
    adjustment.Enabled = c.enabled;
    adjustment.Brightness = c.brightness;
    adjustment.ColorizeSaturation = c.colorizeSaturation;
    adjustment.ColorizeBrightness = c.colorizeBrightness;
    adjustment.ColorizeAlgorithm = c.algorithm;
    YString text;
    adjustment.ToText(text);
    EXPECT_EQ(Narrow(text), c.text) << c.name;
  }
}

// One pixel of value v in every channel (alpha 0x7F, which must survive).
YBitmap Grey(std::initializer_list<uint8_t> values) {
  YBitmap bitmap;
  bitmap.Create(int32_t(values.size()), 1);
  int32_t x = 0;
  for (uint8_t v : values) bitmap.SetPixel(x++, 0, YColor::FromRgba(v, v, v, 0x7F));
  bitmap.ClearChanged();
  return bitmap;
}

std::vector<uint32_t> Greys(std::initializer_list<uint8_t> values) {
  std::vector<uint32_t> out;
  for (uint8_t v : values) out.push_back(YColor::FromRgba(v, v, v, 0x7F).GetValue());
  return out;
}

TEST(YColorAdjustmentPixels, ContrastAndBrightness) {
  struct Case {
    double contrast, brightness;
    std::vector<uint32_t> expected;  // for 0, 100, 127, 200, 255
  } cases[] = {
      {1.0, 0.0, Greys({0, 100, 127, 200, 255})},   {0.0, 0.0, Greys({127, 127, 127, 127, 127})},
      {1.0, 1.0, Greys({255, 255, 255, 255, 255})}, {2.0, 0.0, Greys({0, 73, 127, 255, 255})},
      {0.5, 0.0, Greys({64, 114, 127, 163, 191})},  // c = round(127.5) = 128; -63.75 truncates to -63
      {1.0, -0.2, Greys({0, 49, 76, 149, 204})},    // b = -51
  };
  for (const auto& c : cases) {
    YBitmap bitmap = Grey({0, 100, 127, 200, 255});
    bitmap.AdjustContrastBrightness(c.contrast, c.brightness);
    EXPECT_EQ(PixelValues(bitmap), c.expected) << c.contrast << " " << c.brightness;
    EXPECT_TRUE(bitmap.IsChanged());
  }
}

TEST(YColorAdjustmentPixels, HueSaturationValueAndInversion) {
  YBitmap bitmap;
  FillBitmap(bitmap, 3, 1, {0xFFFF0000, 0x80C86400, 0xFF000000});
  YBitmap hue(bitmap);
  hue.AdjustHSV(0.5, 0.0, 0.0);
  EXPECT_EQ(hue.GetPixel(0, 0), YColor::FromValue(0xFF00FFFF));  // round(127.5) = 128: red turns cyan

  YBitmap desaturated(bitmap);
  desaturated.AdjustHSV(0.0, -0.5, 0.0);  // f = round(-127.5) = -128: s = 128 x s / 256
  uint8_t h, s, v;
  RgbToHsv(desaturated.GetPixel(0, 0), h, s, v);
  EXPECT_EQ(int(s), 127);
  EXPECT_EQ(int(v), 255);

  YBitmap inverted(bitmap);
  inverted.InvertBrightness();
  EXPECT_EQ(PixelValues(inverted), (std::vector<uint32_t>{0xFF000000, 0x80371B00, 0xFFFFFFFF}));

  YBitmap linear(bitmap);
  linear.AdjustSaturationLinear(10, 0.5f);  // 10 + truncate(255 x 0.5) = 137
  RgbToHsv(linear.GetPixel(0, 0), h, s, v);
  EXPECT_EQ(int(s), 137);
  linear.AdjustSaturationLinear(0, std::numeric_limits<float>::infinity());
  linear.AdjustSaturationLinear(-1000, 1e30f);
}

TEST(YColorAdjustmentApply, NothingHappensWhenDisabledOrEmpty) {
  YColorAdjustment disabled;
  disabled.Brightness = 0.5;
  YColorAdjustment transparent;
  transparent.Enabled = true;
  transparent.ColorizeColor = YColor::FromValue(0x00FF0000);
  for (const auto* adjustment : {&disabled, &transparent}) {
    YBitmap bitmap = Grey({10, 200});
    bitmap.ApplyColorAdjustment(*adjustment);
    EXPECT_FALSE(bitmap.IsChanged());
    EXPECT_EQ(PixelValues(bitmap), Greys({10, 200}));
  }
}

TEST(YColorAdjustmentApply, ColorizeGreys) {
  YColorAdjustment adjustment;
  adjustment.Enabled = true;
  YBitmap unchanged = Grey({0, 100, 255});
  unchanged.ApplyColorAdjustment(adjustment);  // grey has no saturation: the hue alone changes nothing
  EXPECT_EQ(PixelValues(unchanged), Greys({0, 100, 255}));
  EXPECT_TRUE(unchanged.IsChanged());

  adjustment.ColorizeSaturation = true;  // the colour's hue and saturation at the grey's value
  YBitmap tinted = Grey({0, 100, 255});
  tinted.ApplyColorAdjustment(adjustment);
  EXPECT_EQ(PixelValues(tinted), (std::vector<uint32_t>{0x7F000000, 0x7F640000, 0x7FFF0000}));

  adjustment.ColorizeColor = YColor::FromValue(0x80800000);  // half strength
  YBitmap half = Grey({100});
  half.ApplyColorAdjustment(adjustment);
  EXPECT_EQ(half.GetPixel(0, 0),
            YColor::FromRgba((100 * 127 + 100 * 128) >> 8, (100 * 127) >> 8, (100 * 127) >> 8, 0x7F));
}

TEST(YColorAdjustmentApply, ColorizeBrightnessTintsEveryColour) {
  YColorAdjustment adjustment;
  adjustment.Enabled = true;
  adjustment.ColorizeBrightness = true;
  adjustment.ColorizeAlgorithm = YColorAdjustment::LinearBrightness;
  adjustment.ColorizeColor = YColor::FromValue(0xFF0000C0);
  YBitmap bitmap;
  FillPattern(bitmap, 4, 2);
  YBitmap expected(bitmap);
  for (int32_t i = 0; i < 8; ++i) {
    YColor tint = adjustment.ColorizeColor;
    TintColor(expected.GetPixels()[i], tint, false, true, 1);
  }
  bitmap.ApplyColorAdjustment(adjustment);
  EXPECT_EQ(PixelValues(bitmap), PixelValues(expected));
}

TEST(YColorAdjustmentApply, APaletteBitmapChangesOnlyItsPalette) {
  YBitmap palette;
  palette.CreatePalette(3, 2);
  std::memset(palette.GetIndexPlane(), 5, 6);
  for (int i = 0; i < 256; ++i) palette.GetPalette()[i] = YColor::FromRgba(uint8_t(i), uint8_t(i), uint8_t(i));
  YColorAdjustment adjustment;
  adjustment.Enabled = true;
  adjustment.Contrast = 0.0;
  palette.ApplyColorAdjustment(adjustment);
  EXPECT_EQ(palette.GetPalette()[5], YColor::FromRgba(127, 127, 127));
  EXPECT_EQ(palette.GetPalette()[250], YColor::FromRgba(127, 127, 127));
  EXPECT_EQ(std::vector<uint8_t>(palette.GetIndexPlane(), palette.GetIndexPlane() + 6), std::vector<uint8_t>(6, 5));
  palette.InvertBrightness();
  EXPECT_EQ(palette.GetPalette()[5], YColor::FromRgba(128, 128, 128));
}

}  // namespace

}  // namespace ycoloradjustment_test
