// The two graph colour sources: the gradient's stops, mixing and clamping,
// and alpha scaling that leaves the gradient's base colour alone.

#include "gui/editors/YGraphColorSources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace YGraphColorSourcesTest {

// Nine distinct stops; stops 4 and 5 are the pair that 0.5 mixes.
YGradientColorSource Gradient() {
  YColor stops[YGradientColorSource::StopCount];
  for (int32_t i = 0; i < YGradientColorSource::StopCount; ++i) {
    stops[i] = YColor::FromRgba(uint8_t(20 * i), uint8_t(10 + i), uint8_t(250 - i), 255);
  }
  stops[4] = YColor{0, 100, 200, 255};  // blue, green, red, alpha
  stops[5] = YColor{255, 0, 100, 55};
  return YGradientColorSource(stops, YColor::FromValue(0x80112233u));
}

TEST(YGradientColorSourceTest, ColorAt) {
  YGradientColorSource gradient = Gradient();
  struct Case {
    double Position;
    YColor Expected;
  };
  const Case cases[] = {
      {1.0, gradient.Stops[8]},  // the upper ninth takes the last stop
      {0.95, gradient.Stops[8]},
      {2.0, gradient.Stops[8]},
      {0.0, gradient.Stops[0]},
      {-1.0, gradient.Stops[0]},
      {NAN, gradient.Stops[0]},
      {3.0 / 9.0, gradient.Stops[3]},
      // 0.5: p = 4.5, w = 128: (c5 x 128 + c4 x 127) >> 8 per channel.
      {0.5, YColor{127, 49, 149, 154}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gradient.ColorAt(c.Position).GetValue(), c.Expected.GetValue()) << c.Position;
  }
  EXPECT_TRUE(gradient.IsUniform());
  EXPECT_EQ(gradient.BaseColor(0.7).GetValue(), 0x80112233u);
}

TEST(YGradientColorSourceTest, ScaleAlphaLeavesTheBaseColour) {
  YGradientColorSource gradient = Gradient();
  gradient.ScaleAlpha(0.5f);
  EXPECT_EQ(gradient.Stops[0].Alpha, 127);
  EXPECT_EQ(gradient.Stops[5].Alpha, 27);
  EXPECT_EQ(gradient.Stops[5].Red, 100);
  EXPECT_EQ(gradient.BaseColor(0.0).GetValue(), 0x80112233u);
  gradient.ScaleAlpha(4.0f);
  EXPECT_EQ(gradient.Stops[0].Alpha, 255);  // limited to 255
  gradient.ScaleAlpha(-1.0f);
  EXPECT_EQ(gradient.Stops[0].Alpha, 0);
}

TEST(YTwoColorSourceTest, FirstAlongTheGraphSecondAsBase) {
  YTwoColorSource two(YColor::FromValue(0xFF102030u), YColor::FromValue(0x80405060u));
  EXPECT_FALSE(two.IsUniform());
  EXPECT_EQ(two.ColorAt(0.0).GetValue(), 0xFF102030u);
  EXPECT_EQ(two.ColorAt(0.9).GetValue(), 0xFF102030u);
  EXPECT_EQ(two.BaseColor(0.5).GetValue(), 0x80405060u);
  two.ScaleAlpha(0.5f);
  EXPECT_EQ(two.First.GetValue(), 0x7F102030u);
  EXPECT_EQ(two.Second.GetValue(), 0x40405060u);
  YTwoColorSource same(YColor::FromValue(0x11223344u), YColor::FromValue(0x11223344u));
  EXPECT_TRUE(same.IsUniform());
}

}  // namespace YGraphColorSourcesTest
