// The blits against pixman: BitBlt in Copy and PatBlt in Copy at full opacity
// must equal pixman's SRC composite exactly (pixman does its own clipping and
// tiling, so placement, clipping and the tiling anchor are checked
// independently of ours); the mask blit in AlphaBlend and Add is compared with
// OVER and ADD through an a8 mask within small bounds, because our weight
// ((A + 1) x m) >> 8 is not pixman's m x A / 255 and pixman rounds where we
// shift.

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace yblitspixman_test {

namespace {

constexpr int32_t Width = 48, Height = 40;

// A pixman image over a bitmap's pixels (a8r8g8b8 is the same layout).
pixman_image_t* Wrap(YBitmap& bitmap) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.GetWidth(), bitmap.GetHeight(),
                                  reinterpret_cast<uint32_t*>(bitmap.GetPixels()), bitmap.GetWidth() * 4);
}

// Limits pixman's writes to the clip rectangle.
void SetClip(pixman_image_t* image, const YRect& clip) {
  pixman_region32_t region;
  pixman_region32_init_rect(&region, clip.Left, clip.Top, uint32_t(clip.GetWidth()), uint32_t(clip.GetHeight()));
  pixman_image_set_clip_region32(image, &region);
  pixman_region32_fini(&region);
}

int32_t Between(Random& random, int32_t low, int32_t high) {
  return low + int32_t(random.Next() % uint32_t(high - low + 1));
}

YRect RandomRect(Random& random, int32_t low, int32_t high) {
  const int32_t l = Between(random, low, high), t = Between(random, low, high);
  return YRect{l, t, l + Between(random, 0, 30), t + Between(random, 0, 30)};
}

// A clip inside the bitmap.
YRect RandomClip(Random& random) {
  const int32_t l = Between(random, 0, Width - 1), t = Between(random, 0, Height - 1);
  return YRect{l, t, Between(random, l, Width - 1), Between(random, t, Height - 1)};
}

// One round's bitmaps: a source of random size up to side x side, and two
// equal random targets, ours and pixman's.
void RandomRound(Random& random, YBitmap& source, int32_t side, YBitmap& ours, YBitmap& theirs) {
  FillPattern(source, Between(random, 1, side), Between(random, 1, side), random.Next());
  const uint32_t seed = random.Next();
  FillPattern(ours, Width, Height, seed);
  FillPattern(theirs, Width, Height, seed);
}

TEST(YBlitsPixman, BitBltCopyEqualsSourceComposite) {
  Random random{17};
  for (int32_t round = 0; round < 300; ++round) {
    YBitmap source, ours, theirs;
    RandomRound(random, source, 20, ours, theirs);
    const YRect dest = RandomRect(random, -10, Width);
    const YPoint origin{Between(random, -8, 12), Between(random, -8, 12)};
    const YRect clip = RandomClip(random);

    YDrawerToYBitmap drawer(&ours);
    drawer.SetClipRect(clip);
    drawer.BitBlt(dest, &source, origin, uint8_t(random.Byte()), BlendCopy);

    // Pixman reads outside the source as transparent, which SRC would write:
    // the composite covers only where the source lies under dest.
    const int32_t sl = dest.Left - origin.X, st = dest.Top - origin.Y;
    const int32_t l = std::max(dest.Left, sl), t = std::max(dest.Top, st);
    const int32_t r = std::min(dest.Right, sl + source.GetWidth() - 1);
    const int32_t b = std::min(dest.Bottom, st + source.GetHeight() - 1);
    if (l <= r && t <= b) {
      pixman_image_t* src = Wrap(source);
      pixman_image_t* dst = Wrap(theirs);
      SetClip(dst, clip);
      pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, l - sl, t - st, 0, 0, l, t, r - l + 1, b - t + 1);
      pixman_image_unref(src);
      pixman_image_unref(dst);
    }
    ASSERT_EQ(PixelValues(ours), PixelValues(theirs)) << "round " << round;
  }
}

TEST(YBlitsPixman, PatBltCopyEqualsRepeatingSourceAnchoredAtTheDestination) {
  Random random{23};
  for (int32_t round = 0; round < 300; ++round) {
    YBitmap pattern, ours, theirs;
    RandomRound(random, pattern, 12, ours, theirs);
    const int32_t tl = Between(random, 0, pattern.GetWidth() - 1), tt = Between(random, 0, pattern.GetHeight() - 1);
    const YRect tile{tl, tt, Between(random, tl, pattern.GetWidth() - 1),
                     Between(random, tt, pattern.GetHeight() - 1)};
    const YRect dest = RandomRect(random, -15, Width);
    const YRect clip = RandomClip(random);

    YDrawerToYBitmap drawer(&ours);
    drawer.SetClipRect(clip);
    drawer.PatBlt(dest, &pattern, tile, 255, BlendCopy);

    // The tile as an image of its own, repeated, its origin at dest's corner.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, int32_t(tile.GetWidth()),
                                                   int32_t(tile.GetHeight()),
                                                   reinterpret_cast<uint32_t*>(pattern.GetRow(tile.Top) + tile.Left),
                                                   pattern.GetWidth() * 4);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* dst = Wrap(theirs);
    SetClip(dst, clip);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, dest.Left, dest.Top,
                             int32_t(dest.GetWidth()), int32_t(dest.GetHeight()));
    pixman_image_unref(src);
    pixman_image_unref(dst);
    ASSERT_EQ(PixelValues(ours), PixelValues(theirs)) << "round " << round;
  }
}

uint32_t Premultiplied(const YColor& c) {
  auto p = [&](uint8_t v) { return uint32_t((v * c.Alpha + 127) / 255); };
  return uint32_t(c.Alpha) << 24 | p(c.Red) << 16 | p(c.Green) << 8 | p(c.Blue);
}

// The largest channel difference between our mask blit and pixman's operator
// through an a8 mask, over random opaque destinations and random coverage.
int32_t LargestMaskDifference(int32_t blend, pixman_op_t op, bool opaque, uint32_t seed) {
  constexpr int32_t Side = 64;  // a multiple of 4: pixman's a8 rows are whole words
  Random random{seed};
  int32_t largest = 0;
  for (int32_t round = 0; round < 16; ++round) {
    YAlphaMask mask;
    FillMaskPattern(mask, Side, Side, random.Next());
    for (int32_t i = 0; i < Side * Side; i += 7) mask.GetCoverage()[i] = (i & 8) != 0 ? 255 : 0;
    YBitmap ours;
    FillPattern(ours, Side, Side, random.Next());
    for (int32_t i = 0; i < Side * Side; ++i) ours.GetPixels()[i].Alpha = 255;
    YBitmap theirs(ours);
    const YColor color{random.Byte(), random.Byte(), random.Byte(), uint8_t(opaque ? 255 : 1 + random.Byte() % 254)};

    YDrawerToYBitmap drawer(&ours);
    drawer.AlphaMask(YRect{0, 0, Side - 1, Side - 1}, &mask, YPoint{0, 0}, color, blend);

    uint32_t solid = Premultiplied(color);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &solid, 4);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* msk =
        pixman_image_create_bits(PIXMAN_a8, Side, Side, reinterpret_cast<uint32_t*>(mask.GetCoverage()), Side);
    pixman_image_t* dst = Wrap(theirs);
    pixman_image_composite32(op, src, msk, dst, 0, 0, 0, 0, 0, 0, Side, Side);
    pixman_image_unref(src);
    pixman_image_unref(msk);
    pixman_image_unref(dst);
    for (int32_t i = 0; i < Side * Side; ++i) {
      const YColor a = ours.GetPixels()[i], b = theirs.GetPixels()[i];
      largest = std::max({largest, std::abs(a.Blue - b.Blue), std::abs(a.Green - b.Green), std::abs(a.Red - b.Red)});
    }
  }
  return largest;
}

TEST(YBlitsPixman, MaskAlphaBlendAndAddStayCloseToOverAndAdd) {
  const struct {
    int32_t Blend;
    pixman_op_t Op;
    bool Opaque;
    int32_t Bound;
    const char* Name;
  } cases[] = {
      {BlendAlphaBlend, PIXMAN_OP_OVER, true, 2, "AlphaBlend OVER, opaque colours"},
      {BlendAlphaBlend, PIXMAN_OP_OVER, false, 3, "AlphaBlend OVER, translucent colours"},
      {BlendAdd, PIXMAN_OP_ADD, true, 1, "Add ADD, opaque colours"},
      {BlendAdd, PIXMAN_OP_ADD, false, 2, "Add ADD, translucent colours"},
  };
  for (const auto& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u})
      EXPECT_LE(LargestMaskDifference(c.Blend, c.Op, c.Opaque, seed), c.Bound) << c.Name;
  }
}

}  // namespace

}  // namespace yblitspixman_test
