// Bitmap storage and unblended drawing: the Create state table, copies,
// fills, clip rectangles, rectangle copy and fill, palette mode, and the
// Linux stand-ins for system bitmaps.

#include "graphics/YBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/GraphicsTestSupport.h"

namespace {

constexpr YColor Red = YColor::FromValue(0xFFFF0000);
constexpr YColor Green = YColor::FromValue(0xFF00FF00);
constexpr YColor White = YColor::FromValue(0xFFFFFFFF);

// What a Create call does to a bitmap in a given state.
struct CreateCase {
  const char* name;
  bool startPalette;  // the bitmap before: palette mode of 4 x 3, else 32-bit 4 x 3
  bool palette;       // CreatePalette, else Create
  int32_t width, height;
  bool keepsStorage;  // the same memory, contents untouched
  bool changed;
  int32_t expectedWidth, expectedHeight;
};

TEST(YBitmap, CreateKeepsOrReplacesStorageByStateTable) {
  const CreateCase cases[] = {
      {"same size 32-bit", false, false, 4, 3, true, true, 4, 3},
      {"new size 32-bit", false, false, 5, 3, false, true, 5, 3},
      {"zero width", false, false, 0, 3, false, false, 0, 0},
      {"negative height", false, false, 4, -1, false, false, 0, 0},
      {"same size but palette before", true, false, 4, 3, false, true, 4, 3},
      {"palette same size", true, true, 4, 3, true, true, 4, 3},
      {"palette new size", true, true, 3, 4, false, true, 3, 4},
      {"palette from 32-bit same size", false, true, 4, 3, false, true, 4, 3},
      {"palette zero side", true, true, 0, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap bitmap;
    if (c.startPalette) {
      bitmap.CreatePalette(4, 3);
      bitmap.GetPalette()[0] = Red;
      std::memset(bitmap.GetIndexPlane(), 0, 12);
    } else {
      bitmap.Create(4, 3);
      bitmap.Fill(Red);
    }
    const void* before = c.startPalette ? static_cast<const void*>(bitmap.GetIndexPlane()) : bitmap.GetPixels();
    bitmap.ClearChanged();
    if (c.palette)
      bitmap.CreatePalette(c.width, c.height);
    else
      bitmap.Create(c.width, c.height);
    EXPECT_EQ(bitmap.GetWidth(), c.expectedWidth);
    EXPECT_EQ(bitmap.GetHeight(), c.expectedHeight);
    EXPECT_EQ(bitmap.IsChanged(), c.changed);
    EXPECT_EQ(bitmap.IsPaletteMode(), c.palette && c.expectedWidth > 0);
    const void* after = c.palette ? static_cast<const void*>(bitmap.GetIndexPlane()) : bitmap.GetPixels();
    if (c.keepsStorage) {
      EXPECT_EQ(after, before);
      if (c.palette) {
        EXPECT_EQ(bitmap.GetPalette()[0], Red);
      } else {
        EXPECT_EQ(bitmap.GetPixel(3, 2), Red);
      }
    } else if (c.expectedWidth == 0) {
      EXPECT_EQ(after, nullptr);
      EXPECT_EQ(bitmap.GetClipRect(), YRect::Empty());
    } else {
      EXPECT_EQ(bitmap.GetClipRect(), YRect::FromSize(c.expectedWidth, c.expectedHeight));
      if (!c.palette) {
        EXPECT_EQ(PixelValues(bitmap), std::vector<uint32_t>(size_t(c.width * c.height), 0xFFFFFFFF));
      }
    }
  }
}

TEST(YBitmap, ConstructionAndFree) {
  YBitmap bitmap;
  EXPECT_EQ(bitmap.GetFlags(), YRaster::FlagScaled);
  EXPECT_EQ(bitmap.GetPixelScale(), 1);
  EXPECT_EQ(bitmap.GetClipRect(), YRect::Empty());
  bitmap.CreatePalette(3, 3);
  bitmap.GetSystemBitmapWithAlpha();
  bitmap.Free();
  EXPECT_FALSE(bitmap.IsPaletteMode());
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetPalette(), nullptr);
  EXPECT_EQ(bitmap.GetAlphaBitmap(), nullptr);
  EXPECT_EQ(bitmap.GetClipRect(), YRect::Empty());
}

TEST(YBitmap, CopiesAreDeepAndMarkedChanged) {
  YBitmap source;
  FillPattern(source, 5, 4);
  source.SetClipRect({1, 1, 2, 2});
  YBitmap copy(source);
  EXPECT_EQ(copy.GetFlags(), YRaster::FlagChanged | YRaster::FlagScaled);
  EXPECT_EQ(PixelValues(copy), PixelValues(source));
  EXPECT_NE(copy.GetPixels(), source.GetPixels());
  // Made and copied pixels start on a cache line (the row loops' widest
  // vectors then never straddle two from a row's start).
  EXPECT_EQ(reinterpret_cast<uintptr_t>(source.GetPixels()) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.GetPixels()) % 64, 0u);
  EXPECT_EQ(copy.GetClipRect(), YRect::FromSize(5, 4));

  YBitmap assigned(2, 2);
  assigned = source;
  EXPECT_EQ(PixelValues(assigned), PixelValues(source));
  assigned = assigned;  // self-assignment keeps the pixels
  EXPECT_EQ(PixelValues(assigned), PixelValues(source));
}

TEST(YBitmap, CopyOfADirectPaletteBitmapOwnsItsIndexPlane) {
  YColor palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = YColor::FromRgba(uint8_t(i), 0, uint8_t(255 - i));
  YBitmap direct;
  direct.CreatePaletteDirect(5, 3, palette);
  ASSERT_NE(direct.GetDirectBitmap(), nullptr);
  EXPECT_EQ(direct.GetIndexPlane(), direct.GetDirectBitmap()->GetBits());
  for (int i = 0; i < 15; ++i) direct.GetIndexPlane()[i] = uint8_t(i * 10);

  YBitmap copy;
  copy.CopyFrom(direct);
  EXPECT_TRUE(copy.IsPaletteMode());
  EXPECT_TRUE(copy.IsChanged());
  EXPECT_EQ(copy.GetDirectBitmap(), nullptr);
  EXPECT_EQ(copy.GetClipRect(), YRect::FromSize(5, 3));
  EXPECT_EQ(std::memcmp(copy.GetIndexPlane(), direct.GetIndexPlane(), 15), 0);
  EXPECT_EQ(std::memcmp(copy.GetPalette(), palette, sizeof(palette)), 0);
  direct.Free();
  EXPECT_EQ(copy.GetIndexRow(2)[4], 140);
}

TEST(YBitmap, FillAndSetAlphaWorkOnThePaletteInPaletteMode) {
  YBitmap palette;
  palette.CreatePalette(2, 2);
  std::memset(palette.GetIndexPlane(), 7, 4);
  palette.Fill(Green);
  palette.SetAlpha(9);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(palette.GetPalette()[i], Green.WithAlpha(9));
  EXPECT_EQ(palette.GetIndexRow(1)[1], 7);

  YBitmap pixels(3, 1);
  pixels.ClearChanged();
  pixels.SetAlpha(0x40);
  EXPECT_TRUE(pixels.IsChanged());
  EXPECT_EQ(PixelValues(pixels), (std::vector<uint32_t>{0x40FFFFFF, 0x40FFFFFF, 0x40FFFFFF}));
}

TEST(YBitmap, SetClipRectLimitsToTheBitmap) {
  YBitmap bitmap;
  bitmap.CreateDirect(100, 50);
  bitmap.SetClipRect({-5, -5, 10000, 10000});
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 99, 49}));
  // The direct system bitmap keeps the rectangle as given.
  EXPECT_EQ(bitmap.GetDirectBitmap()->GetClipRect(), (YRect{-5, -5, 10000, 10000}));
}

TEST(YBitmap, CopyRectCopiesTheClippedRectangle) {
  YBitmap source;
  FillPattern(source, 6, 5);
  YBitmap target(8, 8);
  target.SetClipRect({0, 0, 6, 7});
  target.ClearChanged();
  YRect dest{4, 2, 9, 4};
  target.CopyRect(dest, source, {1, 2});
  EXPECT_EQ(dest, (YRect{4, 2, 6, 4}));
  EXPECT_TRUE(target.IsChanged());
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 4 && x <= 6 && y >= 2 && y <= 4;
      EXPECT_EQ(target.GetPixel(x, y), inside ? source.GetPixel(x - 3, y) : White) << x << ", " << y;
    }
}

TEST(YBitmap, CopyRectWithinOneBitmapMovesAsThroughATemporary) {
  YBitmap bitmap;
  FillPattern(bitmap, 6, 6);
  const YBitmap original(bitmap);
  YRect dest{1, 1, 5, 5};
  bitmap.CopyRect(dest, bitmap, {0, 0});
  for (int32_t y = 1; y < 6; ++y)
    for (int32_t x = 1; x < 6; ++x) EXPECT_EQ(bitmap.GetPixel(x, y), original.GetPixel(x - 1, y - 1));
}

TEST(YBitmap, FillRectOutsideTheClipMarksNothing) {
  YBitmap bitmap(4, 4);
  bitmap.SetClipRect({1, 1, 2, 2});
  bitmap.ClearChanged();
  YRect outside{3, 0, 5, 5};
  bitmap.FillRect(outside, Red);
  EXPECT_FALSE(bitmap.IsChanged());
  YRect partly{-10, -10, 1, 1};
  bitmap.FillRect(partly, Red);
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(partly, (YRect{1, 1, 1, 1}));
  EXPECT_EQ(bitmap.GetPixel(1, 1), Red);
  EXPECT_EQ(bitmap.GetPixel(2, 1), White);
  EXPECT_EQ(bitmap.GetPixel(0, 0), White);
}

// A palette bitmap's one-byte index plane must never be written as 32-bit pixels.
TEST(YBitmap, ThirtyTwoBitOperationsLeaveAPaletteBitmapAlone) {
  YBitmap palette;
  palette.CreatePalette(4, 4);
  std::memset(palette.GetIndexPlane(), 3, 16);
  palette.ClearChanged();
  YBitmap pixels(4, 4);
  YRect whole{0, 0, 3, 3};
  palette.FillRect(whole, Red);
  whole = {0, 0, 3, 3};
  palette.CopyRect(whole, pixels, {0, 0});
  whole = {0, 0, 3, 3};
  pixels.CopyRect(whole, palette, {0, 0});
  palette.OverlayVerticalLine(1, 0, 3, Red);
  whole = {0, 0, 3, 3};
  palette.StretchFrom(whole, pixels, 0, 0, 3, 3, White, YRaster::SampleLinear);
  whole = {0, 0, 3, 3};
  palette.RotatedStretchFrom(whole, pixels, 0, 0, 3, 3, 0.5f, White);
  whole = {0, 0, 3, 3};
  pixels.StretchFrom(whole, palette, 0, 0, 3, 3, White, YRaster::SampleCubic);
  EXPECT_FALSE(palette.IsChanged());
  EXPECT_EQ(std::vector<uint8_t>(palette.GetIndexPlane(), palette.GetIndexPlane() + 16), std::vector<uint8_t>(16, 3));
  EXPECT_EQ(PixelValues(pixels), std::vector<uint32_t>(16, 0xFFFFFFFF));
  EXPECT_EQ(palette.GetPixelLinear(1, 1), YColor{});
  EXPECT_EQ(palette.GetPixelCubic(1, 1), YColor{});
}

TEST(YBitmap, CreateDirectKeepsTheSameSizeWithoutMarking) {
  YBitmap bitmap;
  bitmap.CreateDirect(3, 2);
  EXPECT_FALSE(bitmap.IsChanged());
  ASSERT_NE(bitmap.GetDirectBitmap(), nullptr);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(bitmap.GetPixels()), bitmap.GetDirectBitmap()->GetBits());
  bitmap.SetPixel(2, 1, Red);
  const YSystemBitmap* section = bitmap.GetDirectBitmap();
  bitmap.CreateDirect(3, 2);
  EXPECT_EQ(bitmap.GetDirectBitmap(), section);
  EXPECT_EQ(bitmap.GetPixel(2, 1), Red);
  EXPECT_FALSE(bitmap.IsChanged());
  // Asking for a system bitmap keeps the one that holds the pixels.
  EXPECT_EQ(bitmap.GetSystemBitmap(), section);
  EXPECT_EQ(bitmap.GetPixel(2, 1), Red);
  bitmap.CreateDirect(4, 2);
  EXPECT_EQ(bitmap.GetWidth(), 4);
  EXPECT_EQ(bitmap.GetRow(1)[3], YColor{});
}

TEST(YBitmap, GetSystemBitmapCopiesAndPadsPaletteRows) {
  YBitmap palette;
  palette.CreatePalette(5, 2);
  for (int i = 0; i < 10; ++i) palette.GetIndexPlane()[i] = uint8_t(i + 1);
  const YSystemBitmap* copy = palette.GetSystemBitmap();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetRowBytes(), 8);
  EXPECT_EQ(copy->GetBits()[8], 6);
  EXPECT_EQ(copy->GetBits()[12], 10);
  EXPECT_NE(copy->GetBits(), palette.GetIndexPlane());
}

TEST(YBitmap, SystemBitmapWithAlphaIsPremultiplied) {
  YBitmap bitmap;
  FillBitmap(bitmap, 3, 1, {0xFFFFFFFF, 0x00FFFFFF, 0x80FF4020});
  const YSystemBitmap* copy = bitmap.GetSystemBitmapWithAlpha();
  ASSERT_NE(copy, nullptr);
  const uint8_t* bits = copy->GetBits();
  EXPECT_EQ(std::vector<uint8_t>(bits, bits + 12),
            (std::vector<uint8_t>{254, 254, 254, 255, 0, 0, 0, 0, 0x20 * 0x80 >> 8, 0x40 * 0x80 >> 8, 0x7F, 0x80}));
  bitmap.ReleaseSystemBitmapWithAlpha();
  EXPECT_EQ(bitmap.GetAlphaBitmap(), nullptr);
}

}  // namespace
