#pragma once
// The scene of the software drawer's snapshots: 28 tiles of 24 x 24
// (modes 0 to 27; 0 and 27 draw nothing and show the bare background), seven
// tiles to a row. Each tile's background has an opaque band at the top, a
// translucent one in the middle and a transparent one (colour kept under
// alpha 0) at the bottom.

#include <functional>

#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"

inline constexpr int32_t SceneTile = 24;
inline constexpr int32_t SceneColumns = 7;
inline constexpr int32_t SceneRows = 4;

// Renders the scene: draw(drawer, mode, origin) once per tile, clipped to it.
inline YBitmap Scene(const std::function<void(YDrawerToYBitmap&, int32_t, YPoint)>& draw) {
  YBitmap bitmap(SceneTile * SceneColumns, SceneTile * SceneRows);
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
      const int32_t ty = y % SceneTile, tx = x % SceneTile;
      const uint8_t alpha = ty < 8 ? 255 : ty < 16 ? 128 : 0;
      bitmap.SetPixel(x, y, Q(uint8_t(tx * 10), uint8_t(40 + ty * 8), uint8_t(230 - (x / SceneTile) * 30), alpha));
    }
  }
  YDrawerToYBitmap drawer(&bitmap);
  for (int32_t mode = 0; mode < SceneColumns * SceneRows; ++mode) {
    const YPoint origin{(mode % SceneColumns) * SceneTile, (mode / SceneColumns) * SceneTile};
    drawer.SetClipRect(YRect{origin.X, origin.Y, origin.X + SceneTile - 1, origin.Y + SceneTile - 1});
    draw(drawer, mode, origin);
  }
  return bitmap;
}

inline YRect At(YPoint origin, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return YRect{origin.X + left, origin.Y + top, origin.X + right, origin.Y + bottom};
}

