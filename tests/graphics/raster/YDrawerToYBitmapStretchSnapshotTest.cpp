// Snapshots of the software drawer's scaled blits, one tile per blend mode
// (RasterScene.h): a knob frame turned, arc sectors of a ring, and a
// nine-piece frame stretched to size.

#include <gtest/gtest.h>

#include <cmath>

#include "Snapshot.h"
#include "graphics/raster/RasterScene.h"

namespace {

using RasterScene::At;
using RasterScene::Scene;

// A strip of three 16 x 16 knob frames stacked downwards: a disc, shaded
// across, with a pointer from the centre upwards; each frame its own hue.
YBitmap KnobStrip() {
  YBitmap strip(16, 48);
  strip.Fill(Q(0, 0, 0, 0));
  for (int32_t frame = 0; frame < 3; ++frame) {
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const double dx = x - 7.5, dy = y - 7.5;
        if (dx * dx + dy * dy > 56.0) continue;
        const bool pointer = (x == 7 || x == 8) && y >= 1 && y <= 7;
        const uint8_t shade = uint8_t(90 + x * 8);
        strip.SetPixel(x, frame * 16 + y,
                       pointer ? Q(250, 250, 250)
                               : Q(uint8_t(frame == 0 ? shade : 40), uint8_t(frame == 1 ? shade : 60),
                                   uint8_t(frame == 2 ? shade : 80), 230));
      }
    }
  }
  return strip;
}

TEST(YDrawerToYBitmapSnapshot, RotatedKnob) {
  YBitmap strip = KnobStrip();
  const YBitmap scene = Scene([&](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    // The middle frame, turned a little further in each tile, at 1:1 and cut
    // by the tile's edge.
    drawer.RotatedBlt(At(o, 1, 1, 16, 16), &strip, YRect{0, 16, 15, 31}, -0.3f * float(mode), 255, mode);
    drawer.RotatedBlt(At(o, 12, 10, 31, 29), &strip, YRect{0, 0, 15, 15}, 0.9f, 200, mode);
  });
  EXPECT_SNAPSHOT(scene, "rotated_knob");
}

// A 20 x 20 ring whose colour runs round it.
YBitmap Ring() {
  YBitmap ring(20, 20);
  ring.Fill(Q(0, 0, 0, 0));
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const double dx = x - 9.5, dy = y - 9.5, r = std::sqrt(dx * dx + dy * dy);
      if (r < 5.0 || r > 9.5) continue;
      const uint8_t turn = uint8_t((std::atan2(dy, dx) + M_PI) * 40.0);
      ring.SetPixel(x, y, Q(turn, uint8_t(255 - turn), 200, 240));
    }
  }
  return ring;
}

TEST(YDrawerToYBitmapSnapshot, ArcSectors) {
  YBitmap ring = Ring();
  const YBitmap scene = Scene([&](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    // A knob's value arc from the dead zone at the bottom, clockwise over the top.
    drawer.StretchBltArc(At(o, 1, 1, 22, 22), &ring, YRect{0, 0, 19, 19}, 0.6, 4.2, 255, mode);
    // A thin slice at half opacity, squeezed and partly outside the tile.
    drawer.StretchBltArc(At(o, 8, 12, 30, 23), &ring, YRect{0, 0, 19, 19}, 5.0, 2 * M_PI, 128, mode);
  });
  EXPECT_SNAPSHOT(scene, "arc_sectors");
}

// A 9 x 9 frame image: 3 x 3 corners, edges and a translucent centre.
YBitmap FramePieces() {
  YBitmap pieces(9, 9);
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 9; ++x) {
      const bool edgeX = x < 3 || x > 5, edgeY = y < 3 || y > 5;
      const YColor c = edgeX && edgeY   ? Q(30, 30, 200)
                       : edgeX || edgeY ? Q(uint8_t(60 + x * 20), uint8_t(200 - y * 15), 40)
                                        : Q(220, 200, 120, 150);
      pieces.SetPixel(x, y, c);
    }
  }
  return pieces;
}

TEST(YDrawerToYBitmapSnapshot, StretchedNinePieceFrame) {
  YBitmap pieces = FramePieces();
  const YBitmap scene = Scene([&](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    // The frame (1, 1) ... (20, 21): corners at their size, edges stretched
    // along them (StretchBltH across, StretchBltV down), the centre both ways.
    const int32_t l = 1, t = 1, r = 20, b = 21;
    drawer.BitBlt(At(o, l, t, l + 2, t + 2), &pieces, YPoint{0, 0}, 255, mode);
    drawer.BitBlt(At(o, r - 2, t, r, t + 2), &pieces, YPoint{6, 0}, 255, mode);
    drawer.BitBlt(At(o, l, b - 2, l + 2, b), &pieces, YPoint{0, 6}, 255, mode);
    drawer.BitBlt(At(o, r - 2, b - 2, r, b), &pieces, YPoint{6, 6}, 255, mode);
    drawer.StretchBltH(At(o, l + 3, t, r - 3, t + 2), &pieces, YRect{3, 0, 5, 2}, 255, mode);
    drawer.StretchBltH(At(o, l + 3, b - 2, r - 3, b), &pieces, YRect{3, 6, 5, 8}, 255, mode);
    drawer.StretchBltV(At(o, l, t + 3, l + 2, b - 3), &pieces, YRect{0, 3, 2, 5}, 255, mode);
    drawer.StretchBltV(At(o, r - 2, t + 3, r, b - 3), &pieces, YRect{6, 3, 8, 5}, 255, mode);
    drawer.StretchBlt(At(o, l + 3, t + 3, r - 3, b - 3), &pieces, YRect{3, 3, 5, 5}, 220, mode);
  });
  EXPECT_SNAPSHOT(scene, "nine_piece_frame");
}

}  // namespace
