// The tolerance form of the snapshot check, on a small committed golden whose
// bounds (channel 2, 3 pixels) stand beside it: within them it passes, one
// pixel or one step beyond fails, and the exact form still fails on any
// difference.

#include <gtest/gtest.h>

#include "Snapshot.h"

namespace snapshottolerance_test {

// The committed golden: a 4 x 4 ramp.
YBitmap Sample() {
  YBitmap bitmap(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      bitmap.SetPixel(x, y, YColor::FromRgba(uint8_t(40 * x), uint8_t(40 * y), 100, 255));
  return bitmap;
}

TEST(SnapshotTolerance, PassesWithinTheStatedBoundsOnly) {
  struct Case {
    const char* Name;
    int32_t Pixels;  // how many pixels (from the top left) change
    int32_t Step;    // by how much, in blue
    bool Tolerant, Exact;
  };
  const Case cases[] = {
      {"unchanged", 0, 0, true, true},
      {"three pixels by two", 3, 2, true, false},
      {"one pixel more", 4, 1, false, false},
      {"one step more", 1, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YBitmap bitmap = Sample();
    for (int32_t i = 0; i < c.Pixels; ++i) {
      YColor color = bitmap.GetPixel(i % 4, i / 4);
      color.Blue = uint8_t(color.Blue + c.Step);
      bitmap.SetPixel(i % 4, i / 4, color);
    }
    EXPECT_EQ(bool(SnapshotDetail::Check(bitmap, "tolerance-sample", __FILE__, true)), c.Tolerant);
    EXPECT_EQ(bool(SnapshotDetail::Check(bitmap, "tolerance-sample", __FILE__)), c.Exact);
  }
}

TEST(SnapshotTolerance, AGoldenWithoutBoundsFails) {
  const testing::AssertionResult result = SnapshotDetail::Check(Sample(), "tolerance-unstated", __FILE__, true);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("no "), std::string::npos);
}

}  // namespace snapshottolerance_test
