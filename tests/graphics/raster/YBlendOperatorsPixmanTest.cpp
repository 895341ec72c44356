// The blend modes that have a counterpart in pixman, checked against it on
// random pixels over opaque destinations. Pixman works on premultiplied
// pixels and rounds where we shift, so the bounds are small differences, not
// equality; an opaque destination keeps both results opaque, so the colour
// channels compare directly.

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"

namespace {

constexpr int32_t PixelCount = 20000;

struct Counterpart {
  int32_t Mode;
  pixman_op_t Op;
  int32_t OpaqueBound;       // largest difference with opaque colours
  int32_t TranslucentBound;  // with translucent colours; -1: not comparable
  bool SkipEnds;             // channels where the destination is 0 or 255 are not compared
  const char* Name;
};

const Counterpart Counterparts[] = {
    {BlendAlphaBlend, PIXMAN_OP_OVER, 0, 2, false, "AlphaBlend OVER"},
    {BlendAdd, PIXMAN_OP_ADD, 0, 1, false, "Add ADD"},
    {BlendMin, PIXMAN_OP_DARKEN, 0, 2, false, "Min DARKEN"},
    {BlendMax, PIXMAN_OP_LIGHTEN, 0, 2, false, "Max LIGHTEN"},
    {BlendInvert, PIXMAN_OP_DIFFERENCE, 0, 2, false, "Invert DIFFERENCE with white"},
    {BlendModulate, PIXMAN_OP_MULTIPLY, 1, 3, false, "Modulate MULTIPLY"},
    {BlendScreen, PIXMAN_OP_SCREEN, 1, 3, false, "Screen SCREEN"},
    {BlendCombine, PIXMAN_OP_OVERLAY, 2, 3, false, "Combine OVERLAY"},
    {BlendLightenByContrast, PIXMAN_OP_COLOR_DODGE, 1, -1, true, "LightenByContrast COLOR_DODGE"},
    {BlendDarkenByContrast, PIXMAN_OP_COLOR_BURN, 1, -1, true, "DarkenByContrast COLOR_BURN"},
};

uint32_t Premultiplied(const YColor& c) {
  auto p = [&](uint8_t v) { return uint32_t((v * c.Alpha + 127) / 255); };
  return uint32_t(c.Alpha) << 24 | p(c.Red) << 16 | p(c.Green) << 8 | p(c.Blue);
}

// The largest channel difference between our mode and pixman's operator over
// random opaque destinations, with opaque colours or translucent ones.
int32_t LargestDifference(const Counterpart& pair, bool opaque, uint32_t seed) {
  Random random{seed};
  std::vector<uint32_t> source(PixelCount), target(PixelCount), destination(PixelCount);
  std::vector<YColor> ours(PixelCount);
  for (int32_t i = 0; i < PixelCount; ++i) {
    const YColor d{random.Byte(), random.Byte(), random.Byte(), 255};
    YColor c{random.Byte(), random.Byte(), random.Byte(), uint8_t(opaque ? 255 : 1 + random.Byte() % 254)};
    if (pair.Mode == BlendInvert) c = YColor{255, 255, 255, c.Alpha};
    source[size_t(i)] = Premultiplied(c);
    target[size_t(i)] = d.GetValue();
    destination[size_t(i)] = d.GetValue();
    ours[size_t(i)] = d;
    YBlend::ApplyOperator(pair.Mode, ours[size_t(i)], c, c.Alpha);
  }
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, PixelCount, 1, source.data(), PixelCount * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, PixelCount, 1, target.data(), PixelCount * 4);
  pixman_image_composite32(pair.Op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, PixelCount, 1);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  int32_t largest = 0;
  for (int32_t i = 0; i < PixelCount; ++i) {
    const YColor theirs = YColor::FromValue(target[size_t(i)]);
    const YColor& mine = ours[size_t(i)];
    const YColor before = YColor::FromValue(destination[size_t(i)]);
    const uint8_t YColor::*channels[] = {&YColor::Blue, &YColor::Green, &YColor::Red};
    for (auto channel : channels) {
      // The separable PDF rules of dodge and burn treat a zero or full
      // destination on their own; ours run the same formula there.
      if (pair.SkipEnds && (before.*channel == 0 || before.*channel == 255)) continue;
      largest = std::max(largest, std::abs(theirs.*channel - mine.*channel));
    }
    EXPECT_EQ(theirs.Alpha, 255);
  }
  return largest;
}

TEST(YBlendOperatorsPixman, ModesAgreeWithTheirPixmanOperatorsWithinBounds) {
  for (const Counterpart& pair : Counterparts) {
    EXPECT_LE(LargestDifference(pair, true, 17), pair.OpaqueBound) << pair.Name << " with opaque colours";
    if (pair.TranslucentBound < 0) continue;
    EXPECT_LE(LargestDifference(pair, false, 23), pair.TranslucentBound) << pair.Name << " with translucent colours";
  }
}

}  // namespace
