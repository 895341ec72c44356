// Snapshots of the software drawer: one scene per family (RasterScene.h).

#include <gtest/gtest.h>

#include "Snapshot.h"
#include "graphics/raster/RasterScene.h"

namespace {

using RasterScene::At;
using RasterScene::Scene;

TEST(YDrawerToYBitmapSnapshot, Fills) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.FillRectangle(At(o, 2, 2, 21, 21), Q(200, 60, 30, 160), mode);
    drawer.FillRectangle(At(o, 8, 5, 15, 18), Q(40, 200, 90), mode);
    // Reaches past the tile: cut at the clip.
    drawer.FillRectangle(At(o, 18, -4, 30, 3), Q(250, 250, 250, 90), mode);
  });
  EXPECT_SNAPSHOT(scene, "fills");
}

TEST(YDrawerToYBitmapSnapshot, Outlines) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.Rectangle(At(o, 1, 1, 22, 22), Q(20, 220, 250), mode);
    drawer.Rectangle(At(o, 4, 4, 19, 19), Q(240, 40, 40, 128), mode);
    drawer.Rectangle(At(o, 14, 14, 8, 8), Q(0, 0, 0), mode);
    drawer.Rectangle(At(o, 3, 11, 20, 11), Q(255, 255, 255, 200), mode);
    drawer.Rectangle(At(o, 11, -5, 12, 30), Q(90, 160, 10, 230), mode);
  });
  EXPECT_SNAPSHOT(scene, "outlines");
}

TEST(YDrawerToYBitmapSnapshot, Gradients) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.FillRectangleGradient(At(o, 2, 2, 21, 10), Q(0, 0, 255), Q(255, 0, 0, 0), 1, mode);
    drawer.FillRectangleGradient(At(o, 2, 13, 21, 21), Q(0, 255, 255), Q(255, 255, 0, 64), 0, mode);
  });
  EXPECT_SNAPSHOT(scene, "gradients");
}

TEST(YDrawerToYBitmapSnapshot, RoundRectangles) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.RoundRectangle(At(o, 1, 1, 22, 22), 7, Q(20, 220, 250), mode);
    drawer.RoundRectangle(At(o, 5, 4, 18, 19), 3, Q(240, 40, 40, 128), mode);
    drawer.RoundRectangle(At(o, 9, 9, 14, 14), 0, Q(0, 0, 0), mode);
    // Reaches past the tile: cut at the clip.
    drawer.RoundRectangle(At(o, 14, -6, 30, 8), 5, Q(255, 255, 255, 200), mode);
  });
  EXPECT_SNAPSHOT(scene, "round_rectangles");
}

TEST(YDrawerToYBitmapSnapshot, FilledRoundRectangles) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.FillRoundRectangle(At(o, 1, 1, 22, 22), 8, Q(200, 60, 30, 160), mode);
    drawer.FillRoundRectangle(At(o, 6, 5, 17, 18), 4, Q(40, 200, 90), mode);
    drawer.FillRoundRectangle(At(o, 15, -6, 30, 7), 5, Q(250, 250, 250, 90), mode);
  });
  EXPECT_SNAPSHOT(scene, "filled_round_rectangles");
}

TEST(YDrawerToYBitmapSnapshot, Circles) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.Circle(YPoint{o.X + 11, o.Y + 11}, 10, Q(20, 220, 250), mode);
    drawer.Circle(YPoint{o.X + 11, o.Y + 12}, 5, Q(240, 40, 40, 128), mode);
    drawer.Circle(YPoint{o.X + 21, o.Y + 2}, 6, Q(255, 255, 255, 200), mode);
    drawer.Circle(YPoint{o.X + 11, o.Y + 12}, 0, Q(0, 0, 0), mode);
  });
  EXPECT_SNAPSHOT(scene, "circles");
}

TEST(YDrawerToYBitmapSnapshot, Discs) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.FillCircle(YPoint{o.X + 11, o.Y + 11}, 10, Q(200, 60, 30, 160), mode);
    drawer.FillCircle(YPoint{o.X + 13, o.Y + 13}, 5, Q(40, 200, 90), mode);
    drawer.FillCircle(YPoint{o.X + 21, o.Y + 1}, 6, Q(250, 250, 250, 90), mode);
  });
  EXPECT_SNAPSHOT(scene, "discs");
}

}  // namespace
