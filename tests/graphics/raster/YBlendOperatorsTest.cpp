#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"

namespace {

using PlotFunction = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint32_t);

// The named colour operators by mode (index 0 unused).
const std::array<PlotFunction, 27> Plots = {
    nullptr,
    PlotPixelAlphaBlend,
    PlotPixelCombine,
    PlotPixelModulate,
    PlotPixelScreen,
    PlotPixelModulateScreen,
    PlotPixelScreenModulate,
    PlotPixelColor,
    PlotPixelColorWithSaturation,
    PlotPixelColorMulSaturation,
    PlotPixelCopyS,
    PlotPixelCopyV,
    PlotPixelCopy,
    PlotPixelOverlay,
    PlotPixelInvert,
    PlotPixelAdd,
    PlotPixelSubtract,
    PlotPixelAverage,
    PlotPixelMin,
    PlotPixelMax,
    PlotPixelLighten,
    PlotPixelDarken,
    PlotPixelDifference,
    PlotPixelIncContrast,
    PlotPixelDecContrast,
    PlotPixelLightenByContrast,
    PlotPixelDarkenByContrast,
};

// Pixel (1, 0) of a 3 x 1 bitmap after the named operator: the neighbours
// must stay as they were.
YColor Plot(int32_t mode, YColor destination, YColor color, uint32_t opacity) {
  const YColor guard = YColor::FromValue(0x5A5A5A5A);
  YBitmap bitmap(3, 1);
  bitmap.SetPixel(0, 0, guard);
  bitmap.SetPixel(1, 0, destination);
  bitmap.SetPixel(2, 0, guard);
  Plots[size_t(mode)](color, bitmap, 1, 0, opacity);
  EXPECT_EQ(bitmap.GetPixel(0, 0), guard);
  EXPECT_EQ(bitmap.GetPixel(2, 0), guard);
  return bitmap.GetPixel(1, 0);
}

// Quadruples are blue, green, red, alpha.
struct Worked {
  int32_t Mode;
  YColor Destination;
  YColor Color;
  uint32_t Opacity;
  YColor Result;
  const char* Case;
};

// Every worked example of the three descriptions of the modes. A weight w
// given without an opacity is the colour's alpha at opacity 255.
const Worked WorkedExamples[] = {
    // The operators' own ten.
    {1, Q(10, 20, 30), Q(200, 100, 50, 128), 255, Q(104, 59, 39), "AlphaBlend"},
    {7, Q(40, 120, 80), Q(0, 0, 255), 255, Q(40, 40, 120), "Color"},
    {10, Q(40, 120, 80), Q(0, 0, 255), 255, Q(0, 120, 60), "CopyS"},
    {11, Q(40, 120, 80), Q(200, 200, 200), 255, Q(66, 200, 133), "CopyV"},
    {13, Q(100, 127, 200, 200), Q(10, 20, 30, 100), 255, Q(64, 84, 132), "Overlay"},
    {20, Q(50, 100, 25), Q(0, 0, 128), 255, Q(114, 228, 57), "Lighten"},
    {23, Q(100, 127, 200), Q(128, 128, 128), 255, Q(0, 127, 255), "IncContrast"},
    {24, Q(100, 127, 200), Q(128, 128, 128), 255, Q(114, 127, 163), "DecContrast"},
    {25, Q(100, 127, 200), Q(128, 128, 128), 255, Q(200, 255, 255), "LightenByContrast"},
    {26, Q(100, 127, 200), Q(128, 128, 128), 255, Q(0, 0, 145), "DarkenByContrast"},
    {1, Q(0, 0, 0), Q(255, 255, 255, 254), 255, Q(253, 253, 253), "AlphaBlend e 254 white over black"},
    {12, Q(1, 2, 3, 4), Q(10, 20, 30, 128), 255, Q(10, 20, 30, 128), "Copy leaves half-transparent pixels"},
    {13, Q(1, 2, 3, 0), Q(10, 20, 30, 100), 255, Q(10, 20, 30, 100), "Overlay on alpha 0 takes the colour"},
    {2, Q(128, 127, 0), Q(77, 77, 77), 255, Q(77, 76, 0), "Combine 128 gives c, 127 c made even"},
    // The pixel arithmetic's cases.
    {1, Q(100, 100, 100), Q(200, 100, 0, 128), 255, Q(149, 99, 49), "AlphaBlend w 128"},
    {1, Q(100, 100, 100, 7), Q(200, 100, 0, 0), 255, Q(100, 100, 100, 7), "AlphaBlend w 0"},
    {15, Q(0, 100, 200), Q(255, 255, 255), 255, Q(255, 255, 255), "Add white"},
    {15, Q(0, 100, 200), Q(0, 0, 0), 255, Q(0, 100, 200), "Add black"},
    {15, Q(200, 50, 0, 77), Q(100, 100, 100), 255, Q(255, 150, 100, 77), "Add keeps alpha"},
    {15, Q(0, 0, 0), Q(255, 100, 0, 128), 255, Q(128, 50, 0), "Add w 128"},
    {16, Q(60, 200, 100), Q(100, 100, 100), 255, Q(0, 100, 0), "Subtract"},
    {17, Q(100, 100, 100), Q(200, 100, 0), 255, Q(150, 100, 50), "Average"},
    {17, Q(100, 100, 100), Q(200, 100, 0, 128), 255, Q(124, 99, 74), "Average w 128"},
    {17, Q(100, 100, 100, 0), Q(200, 100, 0, 0), 255, Q(200, 100, 0, 0), "Average on alpha 0 at w 0"},
    {18, Q(100, 100, 100), Q(50, 200, 100), 255, Q(50, 100, 100), "Min"},
    {18, Q(100, 100, 100), Q(50, 255, 100, 128), 255, Q(74, 99, 99), "Min w 128"},
    {19, Q(0, 0, 0), Q(255, 255, 255, 128), 255, Q(127, 127, 127), "Max white w 128"},
    {19, Q(100, 100, 100), Q(0, 0, 0, 128), 255, Q(99, 99, 99), "Max black w 128"},
    {20, Q(100, 50, 0), Q(127, 0, 0), 255, Q(227, 113, 0), "Lighten"},
    {20, Q(0, 0, 0), Q(127, 0, 0), 255, Q(127, 127, 127), "Lighten black pixel"},
    {21, Q(200, 100, 50), Q(205, 0, 0), 255, Q(150, 75, 37), "Darken"},
    {21, Q(200, 100, 50), Q(255, 255, 255), 255, Q(200, 100, 50), "Darken white"},
    {21, Q(0, 0, 0), Q(10, 0, 0), 255, Q(0, 0, 0), "Darken black pixel"},
    {22, Q(10, 200, 128), Q(50, 100, 128), 255, Q(40, 0, 0), "Difference"},
    {13, Q(100, 100, 100), Q(200, 0, 0, 128), 255, Q(149, 49, 49, 255), "Overlay w 128"},
    {13, Q(100, 100, 100, 100), Q(200, 0, 0, 128), 255, Q(149, 49, 49, 228), "Overlay w 128 alpha 100"},
    {13, Q(100, 100, 100, 200), Q(200, 0, 0, 100), 255, Q(138, 60, 60, 255), "Overlay alpha saturates"},
    {14, Q(10, 20, 30, 77), Q(1, 2, 3), 255, Q(245, 235, 225, 77), "Invert"},
    {14, Q(10, 20, 30, 77), Q(1, 2, 3, 128), 255, Q(127, 127, 127, 77), "Invert w 128"},
    {10, Q(10, 20, 30, 77), Q(128, 128, 128), 255, Q(30, 30, 30, 77), "CopyS grey"},
    {10, Q(10, 20, 30, 77), Q(0, 0, 255), 255, Q(0, 15, 30, 77), "CopyS red"},
    {10, Q(255, 255, 255), Q(0, 0, 255), 255, Q(0, 0, 255), "CopyS red on white"},
    {10, Q(0, 0, 0), Q(0, 0, 255), 255, Q(0, 0, 0), "CopyS red on black"},
    {11, Q(10, 20, 30, 77), Q(128, 128, 128), 255, Q(42, 85, 128, 77), "CopyV grey"},
    {11, Q(10, 20, 30, 77), Q(255, 255, 255), 255, Q(85, 169, 255, 77), "CopyV white"},
    {11, Q(10, 20, 30, 77), Q(0, 0, 0), 255, Q(0, 0, 0, 77), "CopyV black"},
    {11, Q(0, 0, 0), Q(255, 255, 255), 255, Q(255, 255, 255), "CopyV white on black"},
    {23, Q(100, 120, 126), Q(0, 0, 0), 255, Q(0, 8, 110), "IncContrast black 1"},
    {23, Q(127, 128, 130), Q(0, 0, 0), 255, Q(127, 144, 178), "IncContrast black 2"},
    {23, Q(134, 135, 135), Q(0, 0, 0), 255, Q(246, 255, 255), "IncContrast black 3"},
    {23, Q(126, 128, 150), Q(128, 128, 128), 255, Q(119, 135, 255), "IncContrast grey"},
    {24, Q(0, 100, 200), Q(0, 0, 0), 255, Q(127, 127, 127), "DecContrast black"},
    {24, Q(0, 100, 200), Q(128, 128, 128), 255, Q(64, 114, 163), "DecContrast grey truncates"},
    {24, Q(255, 255, 255), Q(128, 128, 128), 255, Q(191, 191, 191), "DecContrast grey 255"},
    {23, Q(1, 127, 255), Q(255, 255, 255, 128), 255, Q(0, 126, 254), "IncContrast white w 128"},
    {24, Q(1, 127, 255), Q(255, 255, 255, 128), 255, Q(0, 126, 254), "DecContrast white w 128"},
    {25, Q(0, 100, 255), Q(255, 255, 255), 255, Q(255, 255, 255), "LightenByContrast 255"},
    {25, Q(0, 1, 200), Q(254, 254, 254), 255, Q(0, 255, 255), "LightenByContrast 254"},
    {25, Q(50, 100, 127), Q(128, 128, 128), 255, Q(100, 200, 255), "LightenByContrast 128"},
    {26, Q(0, 100, 255), Q(0, 0, 0), 255, Q(0, 0, 0), "DarkenByContrast 0"},
    {26, Q(255, 254, 1), Q(1, 1, 1), 255, Q(255, 0, 0), "DarkenByContrast 1"},
    {26, Q(127, 128, 200), Q(128, 128, 128), 255, Q(0, 1, 145), "DarkenByContrast 128"},
    {26, Q(255, 255, 255), Q(128, 128, 128), 255, Q(255, 255, 255), "DarkenByContrast 128 keeps 255"},
    {12, Q(1, 2, 3, 4), Q(10, 20, 30, 0), 255, Q(10, 20, 30, 0), "Copy alpha 0"},
    {12, Q(1, 2, 3, 4), Q(10, 20, 30, 255), 128, Q(10, 20, 30, 128), "Copy coverage 128"},
    // The frame's edge cases.
    {1, Q(255, 255, 255), Q(255, 255, 255, 254), 255, Q(254, 254, 254), "AlphaBlend white on white w 254"},
    {1, Q(1, 2, 3, 4), Q(9, 9, 9, 0), 255, Q(1, 2, 3, 4), "source alpha 0"},
    {2, Q(100, 128, 0), Q(255, 255, 255), 255, Q(200, 255, 0), "Combine white"},
    {2, Q(100, 128, 129), Q(0, 0, 0), 255, Q(0, 0, 2), "Combine black"},
    {4, Q(10, 128, 250), Q(0, 0, 0), 255, Q(10, 128, 250), "Screen black"},
    {4, Q(255, 255, 255), Q(10, 128, 250), 255, Q(255, 255, 255), "Screen onto white"},
    {3, Q(10, 128, 250), Q(255, 255, 255), 255, Q(10, 128, 250), "Modulate white"},
    {3, Q(10, 128, 250), Q(0, 0, 0), 255, Q(0, 0, 0), "Modulate black"},
    {22, Q(150, 150, 150), Q(100, 100, 100), 255, Q(0, 0, 0), "Difference one-sided"},
    {23, Q(10, 128, 250), Q(255, 255, 255), 255, Q(10, 128, 250), "IncContrast white"},
    {23, Q(137, 117, 127), Q(0, 0, 0), 255, Q(255, 0, 127), "IncContrast black"},
    {24, Q(10, 128, 250), Q(255, 255, 255), 255, Q(10, 128, 250), "DecContrast white"},
    {20, Q(0, 0, 0), Q(255, 0, 0), 255, Q(255, 255, 255), "Lighten black at full"},
    {13, Q(1, 2, 3, 200), Q(9, 9, 9, 128), 255, Q(4, 5, 5, 255), "Overlay w 128 on alpha 200"},
    {13, Q(1, 2, 3, 0), Q(9, 8, 7, 128), 255, Q(9, 8, 7, 128), "Overlay w 128 on alpha 0"},
};

class WorkedExample : public testing::TestWithParam<Worked> {};

TEST_P(WorkedExample, GivesTheTabledBytes) {
  const Worked& w = GetParam();
  EXPECT_EQ(Plot(w.Mode, w.Destination, w.Color, w.Opacity), w.Result);
  // The reference entry gives the same at e = ((A + 1) x opacity) >> 8.
  YColor pixel = w.Destination;
  YBlend::ApplyOperator(w.Mode, pixel, w.Color, YBlend::EffectiveAlpha(w.Color.Alpha, w.Opacity));
  EXPECT_EQ(pixel, w.Result);
}

std::string CaseName(const testing::TestParamInfo<Worked>& info) {
  return std::to_string(info.index) + "_" + TestName(info.param.Case);
}

INSTANTIATE_TEST_SUITE_P(Blend, WorkedExample, testing::ValuesIn(WorkedExamples), CaseName);

TEST(YBlendOperators, EffectiveAlphaIsTheColourAlphaAtFullOpacity) {
  for (uint32_t a = 0; a < 256; ++a) {
    EXPECT_EQ(YBlend::EffectiveAlpha(a, 255), a);
    EXPECT_EQ(YBlend::EffectiveAlpha(a, 0), 0u);
    EXPECT_EQ(YBlend::EffectiveAlpha(0, a), 0u);
  }
  EXPECT_EQ(YBlend::EffectiveAlpha(255, 128), 128u);
  EXPECT_EQ(YBlend::EffectiveAlpha(127, 255), 127u);
  EXPECT_EQ(YBlend::EffectiveAlpha(254, 1), 0u);
  EXPECT_EQ(YBlend::EffectiveAlpha(255, 0x1FF), 255u) << "only the low byte of the opacity counts";
}

TEST(YBlendOperators, MixHasItsShortcuts) {
  EXPECT_EQ(YBlend::Mix(200, 255, 255), 255) << "the general formula would give 254";
  EXPECT_EQ(YBlend::Mix(200, 0, 0), 200) << "the general formula would give 199";
  EXPECT_EQ(YBlend::Mix(200, 0, 128), (200 * 127) >> 8);
}

bool WritesAlpha(int32_t mode) { return mode == BlendCopy || mode == BlendOverlay || mode == BlendAverage; }

// Sweeps over destination, colour, alpha and opacity in every mode.
TEST(YBlendOperators, WeightZeroChangesNothingButCopyOverlayAndAverageOnAlphaZero) {
  Random random{7};
  for (int32_t mode = 1; mode <= 26; ++mode) {
    for (int32_t i = 0; i < 400; ++i) {
      YColor d = random.Color();
      if (i % 4 == 0) d.Alpha = 0;
      YColor c = random.Color();
      // Weight 0 by a transparent colour, by opacity 0, or by a coverage too small for the alpha.
      uint32_t opacity = random.Byte();
      switch (i % 3) {
        case 0:
          c.Alpha = 0;
          break;
        case 1:
          opacity = 0;
          break;
        default:
          c.Alpha = 254;
          opacity = 1;
          break;
      }
      const YColor result = Plot(mode, d, c, opacity);
      if (mode == BlendCopy || (d.Alpha == 0 && WritesAlpha(mode))) {
        EXPECT_EQ(result, c.WithAlpha(0)) << "mode " << mode;
      } else {
        EXPECT_EQ(result, d) << "mode " << mode;
      }
    }
  }
}

TEST(YBlendOperators, OnlyCopyOverlayAndAverageWriteAlpha) {
  Random random{11};
  for (int32_t mode = 1; mode <= 26; ++mode) {
    bool alphaChanged = false;
    for (int32_t i = 0; i < 600; ++i) {
      YColor d = random.Color();
      if (i % 5 == 0) d.Alpha = 0;
      const YColor c = random.Color();
      const YColor result = Plot(mode, d, c, random.Byte());
      if (!WritesAlpha(mode)) {
        EXPECT_EQ(result.Alpha, d.Alpha) << "mode " << mode;
      }
      alphaChanged |= result.Alpha != d.Alpha;
    }
    EXPECT_EQ(alphaChanged, WritesAlpha(mode)) << "mode " << mode;
  }
}

TEST(YBlendOperators, OpaqueColourAtFullWeightIsStoredByAlphaBlend) {
  Random random{3};
  for (int32_t i = 0; i < 200; ++i) {
    const YColor d = random.Color();
    const YColor c = random.Color().WithAlpha(255);
    EXPECT_EQ(Plot(BlendAlphaBlend, d, c, 255), c.WithAlpha(d.Alpha));
  }
}

TEST(YBlendOperators, SourcePixelOperatorsBlendTheSourceAtItsScaledAlpha) {
  using SourceFunction = void (*)(const YColor&, YBitmap&, int32_t, int32_t, YColor&);
  const struct {
    int32_t Mode;
    SourceFunction Function;
  } sources[] = {
      {BlendCombine, PlotSourcePixelCombine},
      {BlendScreen, PlotSourcePixelScreen},
      {BlendModulateScreen, PlotSourcePixelModulateScreen},
      {BlendScreenModulate, PlotSourcePixelScreenModulate},
      {BlendColor, PlotSourcePixelColor},
      {BlendColorWithSaturation, PlotSourcePixelColorWithSaturation},
      {BlendColorMulSaturation, PlotSourcePixelColorMulSaturation},
  };
  Random random{5};
  for (const auto& s : sources) {
    for (int32_t i = 0; i < 200; ++i) {
      const YColor d = random.Color();
      const YColor source = random.Color();
      const uint8_t opacity = random.Byte();
      YBitmap bitmap(1, 1);
      bitmap.SetPixel(0, 0, d);
      YColor working = source;
      s.Function(YColor::FromValue(uint32_t(opacity) << 24 | 0xFFFFFF), bitmap, 0, 0, working);
      const uint32_t e = ((source.Alpha + 1u) * opacity) >> 8;
      EXPECT_EQ(working, source.WithAlpha(uint8_t(e))) << "the working copy carries the effective alpha";
      YColor expected = d;
      YBlend::ApplyOperator(s.Mode, expected, source, e);
      EXPECT_EQ(bitmap.GetPixel(0, 0), expected) << "mode " << s.Mode;
    }
  }
}

TEST(YBlendOperators, RecombinationsWriteTheScratchColourAndMix) {
  // Grey pixel (hue 0, saturation 0) with a saturated colour: CopyS gives a red of the grey's value.
  YColor pixel = Q(90, 90, 90, 33);
  YColor scratch = Q(0, 255, 0, 255);
  BlendColorCopyS(pixel, scratch);
  EXPECT_EQ(pixel, Q(0, 0, 90, 33));
  EXPECT_EQ(scratch, Q(0, 0, 90, 255));
  // CopyV on a grey pixel gives a grey of the colour's value; at weight 0 the pixel stays.
  pixel = Q(90, 90, 90, 33);
  scratch = Q(10, 200, 40, 255);
  BlendColorCopyV(pixel, scratch);
  EXPECT_EQ(pixel, Q(200, 200, 200, 33));
  pixel = Q(90, 90, 90, 33);
  scratch = Q(10, 200, 40, 0);
  BlendColorCopyV(pixel, scratch);
  EXPECT_EQ(pixel, Q(90, 90, 90, 33));
}

TEST(YBlendOperators, ModesOutsideOneToTwentySixApplyNothing) {
  for (int32_t mode : {0, 27, -1, 1000}) {
    YColor pixel = Q(1, 2, 3, 4);
    YBlend::ApplyOperator(mode, pixel, Q(200, 200, 200), 255);
    EXPECT_EQ(pixel, Q(1, 2, 3, 4));
    EXPECT_FALSE(YBlend::WithOperator(mode, [](auto) { FAIL(); }));
  }
}

}  // namespace
