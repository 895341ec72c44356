// Snapshots of the software drawer's blits, one tile per blend mode
// (RasterScene.h): bitmaps and patterns, and coverage masks.

#include <gtest/gtest.h>

#include "Snapshot.h"
#include "graphics/YAlphaMask.h"
#include "graphics/raster/RasterScene.h"

namespace {

using RasterScene::At;
using RasterScene::Scene;

// 16 x 16: hue across, brightness down, alpha falling to the right (the last
// four columns transparent, colour kept).
YBitmap BlitSource() {
  YBitmap source(16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const uint8_t alpha = x < 12 ? uint8_t(255 - x * 20) : 0;
      source.SetPixel(x, y, Q(uint8_t(x * 16), uint8_t(255 - y * 12), uint8_t(60 + y * 12), alpha));
    }
  }
  return source;
}

TEST(YDrawerToYBitmapSnapshot, Blits) {
  YBitmap source = BlitSource();
  const YBitmap scene = Scene([&](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.BitBlt(At(o, 1, 1, 16, 16), &source, YPoint{0, 0}, 255, mode);
    // Reaches past the tile and starts left of the source: cut at both.
    drawer.BitBlt(At(o, 10, 12, 40, 40), &source, YPoint{-2, 3}, 150, mode);
    // A 3 x 2 tile of the source, repeated along the bottom and cut by the clip.
    drawer.PatBlt(At(o, -1, 19, 22, 22), &source, YRect{4, 6, 6, 7}, 220, mode);
  });
  EXPECT_SNAPSHOT(scene, "blits");
}

TEST(YDrawerToYBitmapSnapshot, Masks) {
  YAlphaMask disc;
  disc.Create(18, 18);
  disc.Fill(0);
  disc.FillCircle(YPoint{9, 9}, 8, 255);
  YAlphaMask ramp;
  ramp.Create(20, 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 20; ++x) ramp.GetRow(y)[x] = uint8_t(x * 13);
  const YBitmap scene = Scene([&](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.AlphaMask(At(o, 1, 1, 18, 18), &disc, YPoint{0, 0}, Q(30, 60, 240), mode);
    drawer.AlphaMask(At(o, 9, 5, 30, 30), &disc, YPoint{0, 0}, Q(240, 200, 20, 140), mode);
    drawer.AlphaMask(At(o, 2, 17, 21, 22), &ramp, YPoint{0, 0}, Q(250, 250, 250, 230), mode);
  });
  EXPECT_SNAPSHOT(scene, "masks");
}

}  // namespace
