// The raster base: clipping of rectangles and blits, the raster limit, and the
// attachment slots that own or borrow objects.

#include "graphics/YRaster.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/YException.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/YBitmap.h"

namespace {

struct ClipRectCase {
  YRect clip;
  YRect rect;
  YRect expected;
  bool empty;
};

TEST(YRaster, ClipRectIntersectsWithTheClipRectangle) {
  const ClipRectCase cases[] = {
      {{0, 0, 99, 49}, {10, 10, 20, 20}, {10, 10, 20, 20}, false},
      {{0, 0, 99, 49}, {-5, -5, 10, 10}, {0, 0, 10, 10}, false},
      {{0, 0, 99, 49}, {90, 40, 200, 300}, {90, 40, 99, 49}, false},
      {{10, 10, 20, 20}, {0, 0, 9, 30}, {10, 10, 9, 20}, true},     // left of the clip
      {{10, 10, 20, 20}, {21, 0, 30, 30}, {21, 10, 20, 20}, true},  // right of it
      {{0, 0, -1, -1}, {0, 0, 5, 5}, {0, 0, -1, -1}, true},         // empty clip
      {{0, 0, 99, 49}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 99, 49}, false},
  };
  for (const auto& c : cases) {
    YBitmap bitmap(100, 50);
    bitmap.SetClipRect(c.clip);
    YRect rect = c.rect;
    EXPECT_EQ(bitmap.ClipRect(rect), c.empty) << testing::PrintToString(c.rect);
    EXPECT_EQ(rect, c.expected) << testing::PrintToString(c.rect);
  }
}

struct ClipBlitCase {
  const char* name;
  YRect clip;  // of the 100 x 50 destination
  int32_t sourceWidth;
  int32_t sourceHeight;
  YRect dest;
  YPoint position;
  bool empty;
  YRect expectedDest;  // checked when not empty
  YPoint expectedPosition;
};

TEST(YRaster, ClipBlitClipsAgainstTheClipAndTheSource) {
  const ClipBlitCase cases[] = {
      {"inside", {0, 0, 99, 49}, 20, 10, {5, 5, 14, 9}, {2, 3}, false, {5, 5, 14, 9}, {2, 3}},
      {"left of clip moves the source",
       {10, 10, 99, 49},
       20,
       20,
       {5, 7, 14, 16},
       {0, 0},
       false,
       {10, 10, 14, 16},
       {5, 3}},
      {"negative source position moves the destination",
       {0, 0, 99, 49},
       20,
       10,
       {5, 5, 14, 9},
       {-3, -2},
       false,
       {8, 7, 14, 9},
       {0, 0}},
      {"right edge limited by the clip", {0, 0, 9, 49}, 20, 10, {5, 0, 14, 4}, {0, 0}, false, {5, 0, 9, 4}, {0, 0}},
      {"limited by the source size", {0, 0, 99, 49}, 4, 3, {0, 0, 9, 9}, {1, 1}, false, {0, 0, 2, 1}, {1, 1}},
      {"source position beyond the source", {0, 0, 99, 49}, 4, 3, {0, 0, 9, 9}, {4, 0}, true, {}, {}},
      {"empty destination", {0, 0, 99, 49}, 4, 3, {5, 5, 4, 9}, {0, 0}, true, {}, {}},
      {"outside the clip", {0, 0, 99, 49}, 40, 40, {100, 0, 120, 10}, {0, 0}, true, {}, {}},
      {"empty source", {0, 0, 99, 49}, 0, 0, {0, 0, 9, 9}, {0, 0}, true, {}, {}},
      {"extreme edges", {0, 0, 99, 49}, 20, 10, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 0}, true, {}, {}},
      {"extreme negative position",
       {0, 0, 99, 49},
       20,
       10,
       {0, 0, INT_MAX, INT_MAX},
       {INT_MIN, INT_MIN},
       true,
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap target(100, 50);
    target.SetClipRect(c.clip);
    YBitmap source(c.sourceWidth, c.sourceHeight);
    YRect dest = c.dest;
    YPoint position = c.position;
    ASSERT_EQ(target.ClipBlit(dest, source, position), c.empty);
    if (c.empty) continue;
    EXPECT_EQ(dest, c.expectedDest);
    EXPECT_EQ(position, c.expectedPosition);
  }
}

TEST(YRaster, RasterLimitBoundsSidesAndPixelCount) {
  struct Case {
    int64_t width, height;
    bool within;
  } cases[] = {
      {0, 0, true},       {1, 1, true},       {262144, 256, true},     {256, 262144, true},
      {8192, 8192, true}, {262145, 1, false}, {1, 262145, false},      {8193, 8192, false},
      {-1, 10, false},    {10, -1, false},    {262144, 262144, false}, {int64_t(1) << 40, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(YRaster::IsWithinLimit(c.width, c.height), c.within) << c.width << " x " << c.height;
}

TEST(YRaster, CreateBeyondTheLimitRaisesAndKeepsTheBitmap) {
  YBitmap bitmap(3, 2);
  bitmap.Fill(YColor::FromValue(0xFF102030));
  EXPECT_THROW(bitmap.Create(8193, 8192), YException);
  EXPECT_THROW(bitmap.CreatePalette(262145, 1), YException);
  EXPECT_THROW(bitmap.CreateDirect(70000, 70000), YException);
  ASSERT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(bitmap.GetPixel(2, 1), YColor::FromValue(0xFF102030));
  YAlphaMask mask;
  EXPECT_THROW(mask.Create(INT_MAX, INT_MAX), YException);
}

// Counts its own destruction, to see which slots own their object.
class CountedAttachment : public YRasterAttachment {
 public:
  explicit CountedAttachment(int* deaths) : Deaths(deaths) {}
  ~CountedAttachment() override { ++*Deaths; }

 private:
  int* Deaths;
};

TEST(YRaster, OwnedSlotsDeleteTheirObjectBorrowedOnesDoNot) {
  int deaths = 0;
  CountedAttachment borrowed(&deaths);
  {
    YBitmap bitmap(2, 2);
    for (int32_t i = 0; i < YRaster::SlotCount; ++i) {
      EXPECT_EQ(bitmap.GetSlot(i).Id, -1);
      EXPECT_EQ(bitmap.GetSlot(i).Kind, YRaster::SlotFree);
    }
    bitmap.AttachOwned(0, 7, std::make_unique<CountedAttachment>(&deaths));
    bitmap.AttachOwned(1, 8, std::make_unique<CountedAttachment>(&deaths));
    bitmap.AttachBorrowed(2, 9, &borrowed);
    EXPECT_EQ(bitmap.GetSlot(0).Kind, YRaster::SlotOwned);
    bitmap.ReleaseSlot(0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(bitmap.GetSlot(0).Id, -1);
    // Replacing an owned object releases it first.
    bitmap.AttachBorrowed(1, 10, &borrowed);
    EXPECT_EQ(deaths, 2);
    bitmap.AttachOwned(3, 11, std::make_unique<CountedAttachment>(&deaths));
  }
  EXPECT_EQ(deaths, 3);  // the destructor released slot 3, never the borrowed object
}

}  // namespace
