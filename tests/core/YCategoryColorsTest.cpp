#include "core/YCategoryColors.h"

#include <gtest/gtest.h>

#include <string>

namespace ycategorycolors_test {
namespace {

uint32_t Rgb(const YColor& color) { return color.GetValue() & 0xFFFFFFu; }

TEST(YCategoryColors, NamesThenPartsThenTheDefault) {
  struct Case {
    const char16_t* Name;
    uint32_t Expected;
  };
  const Case cases[] = {
      {u"Dynamics", 0x7F5D00},     {u"dYNAMICS", 0x7F5D00},     {u"Dynamics 1", 0x4F6C7F},
      {u"Tape Delay", 0x727F00},   {u"Time plus FX", 0x7F2A6E}, {u"Equalizer", 0x007F1B},
      {u"stomps fx", 0x7F5D00},    {u"Stomps", 0x4F6C7F},       {u"", 0x4F6C7F},
      {u"Stomps Main", 0x007F1B},  {u"Modulation", 0x00497F},   {u"Guitar FX", 0x7F0000},
      {u"Sp\u00C9cial", 0x7F0000}, {u"Reverb Delay", 0x727F00}, {u"Pitch shifter", 0x7F0032},
      {u"HiFilter", 0x007F1B},     {u"Saturation", 0x7F0000},   {u"Limiter", 0x7F0000},
  };
  for (const Case& c : cases) {
    const std::u16string name(c.Name);
    const YColor color = GetCategoryColor(YString::FromUtf16(name.data(), int32_t(name.size())));
    EXPECT_EQ(Rgb(color), c.Expected) << std::string(name.begin(), name.end());
    EXPECT_EQ(color.Alpha, 255);
  }
  EXPECT_EQ(DefaultCategoryColor.GetValue(), 0xFF4F6C7Fu);
}

// The palette as the HSV conversion's integer arithmetic gives it.
TEST(YCategoryColors, BandColorTable) {
  const uint32_t expected[BandColorCount] = {0x3C0078, 0x000F3C, 0x007878, 0x003C0F, 0x3C7800,
                                             0x3C2D00, 0x780002, 0x3C002D, 0x3C0078, 0x000F3C};
  const YColor* table = BandColorTable();
  for (int32_t i = 0; i < BandColorCount; ++i) {
    EXPECT_EQ(Rgb(table[i]), expected[i]) << i;
    EXPECT_EQ(table[i].Alpha, 255) << i;
  }
}

}  // namespace
}  // namespace ycategorycolors_test
