#pragma once
// The scene of the software drawer's snapshots: 28 tiles of 24 x 24 (modes 0
// to 27; 0 and 27 draw nothing and show the bare background), seven tiles to
// a row. Each tile's background has an opaque band at the top, a translucent
// one in the middle and a transparent one (colour kept under alpha 0) at the
// bottom.

#include <cstdint>
#include <functional>

#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace RasterScene {

constexpr int32_t Tile = 24;
constexpr int32_t Columns = 7;
constexpr int32_t Rows = 4;

// Renders the scene: draw(drawer, mode, origin) once per tile, clipped to it.
inline YBitmap Scene(const std::function<void(YDrawerToYBitmap&, int32_t, YPoint)>& draw) {
  YBitmap bitmap(Tile * Columns, Tile * Rows);
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
      const int32_t ty = y % Tile, tx = x % Tile;
      const uint8_t alpha = ty < 8 ? 255 : ty < 16 ? 128 : 0;
      bitmap.SetPixel(x, y, Q(uint8_t(tx * 10), uint8_t(40 + ty * 8), uint8_t(230 - (x / Tile) * 30), alpha));
    }
  }
  YDrawerToYBitmap drawer(&bitmap);
  for (int32_t mode = 0; mode < Columns * Rows; ++mode) {
    const YPoint origin{(mode % Columns) * Tile, (mode / Columns) * Tile};
    drawer.SetClipRect(YRect{origin.X, origin.Y, origin.X + Tile - 1, origin.Y + Tile - 1});
    draw(drawer, mode, origin);
  }
  return bitmap;
}

inline YRect At(YPoint origin, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return YRect{origin.X + left, origin.Y + top, origin.X + right, origin.Y + bottom};
}

}  // namespace RasterScene
