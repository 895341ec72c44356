// The cache of tinted copies of a look's bitmap: what a copy holds, the
// order of the cache (most recently used first) and its trimming.

#include <gtest/gtest.h>

#include "graphics/YColorAdjustment.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YElementBitmap.h"

namespace {

using ElementTest::Rgba;

YColor Colour(int32_t i) { return YColor::FromValue(0xFF000000u | uint32_t(i * 7919)); }

struct TintCacheTest : ::testing::Test {
  void SetUp() override {
    entry.bitmap.Create(3, 2);
    entry.bitmap.Fill(YColor::FromRgba(255, 255, 255, 99));
    look.changeColorByColorize = 255;
    look.brightnessSwitch = false;
    look.saturationForColorize = true;
  }
  std::vector<uint32_t> Keys() const {
    std::vector<uint32_t> keys;
    for (int32_t i = 0; i < entry.GetTintCacheCount(); ++i) keys.push_back(entry.GetTintCacheKey(i).GetValue());
    return keys;
  }
  YElementBitmap entry;
  YElementColorization look;
};

TEST_F(TintCacheTest, ACopyIsTheBitmapTintedWithTheColorizeColour) {
  const YBitmap& copy = entry.GetTintedCopy(YColor::FromRgba(255, 0, 0), look);
  EXPECT_EQ(Rgba(copy.GetPixel(2, 1)), "255,0,0,99");
  EXPECT_EQ(Rgba(entry.bitmap.GetPixel(2, 1)), "255,255,255,99");
  // The amount scales the colour's alpha: (255 x 128) >> 8 = 127, so red
  // over white gives (255 x 128 + 255 x 127) >> 8 and (255 x 128) >> 8.
  look.changeColorByColorize = 128;
  const YBitmap& half = entry.GetTintedCopy(YColor::FromRgba(255, 0, 0, 254), look);
  EXPECT_EQ(Rgba(half.GetPixel(0, 0)), "254,127,127,99");
  // The same copy again for the same colour.
  EXPECT_EQ(&entry.GetTintedCopy(YColor::FromRgba(255, 0, 0), look), &copy);
}

TEST_F(TintCacheTest, MostRecentlyUsedFirstAndTrimmedToThirtyTwoBeforeAdding) {
  for (int32_t i = 0; i < 3; ++i) entry.GetTintedCopy(Colour(i), look);
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{Colour(2).GetValue(), Colour(1).GetValue(), Colour(0).GetValue()}));
  entry.GetTintedCopy(Colour(0), look);  // a hit moves to the front
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{Colour(0).GetValue(), Colour(2).GetValue(), Colour(1).GetValue()}));
  // The alpha is part of the key.
  entry.GetTintedCopy(Colour(0).WithAlpha(5), look);
  EXPECT_EQ(entry.GetTintCacheCount(), 4);

  YElementBitmap other;
  other.bitmap.Create(1, 1);
  for (int32_t i = 0; i < 33; ++i) other.GetTintedCopy(Colour(i), look);
  EXPECT_EQ(other.GetTintCacheCount(), 33);
  // The 34th colour removes the least recently used copy (colour 0).
  other.GetTintedCopy(Colour(33), look);
  EXPECT_EQ(other.GetTintCacheCount(), 33);
  EXPECT_EQ(other.GetTintCacheKey(0).GetValue(), Colour(33).GetValue());
  EXPECT_EQ(other.GetTintCacheKey(32).GetValue(), Colour(1).GetValue());
  // Using colour 1 again keeps it; the next new colour removes colour 2.
  other.GetTintedCopy(Colour(1), look);
  other.GetTintedCopy(Colour(34), look);
  EXPECT_EQ(other.GetTintCacheCount(), 33);
  EXPECT_EQ(other.GetTintCacheKey(1).GetValue(), Colour(1).GetValue());
  EXPECT_EQ(other.GetTintCacheKey(32).GetValue(), Colour(3).GetValue());
}

}  // namespace
