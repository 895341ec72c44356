// Sampling and transforms of bitmaps and masks: the samplers at integer and
// edge positions, stretch geometry and its clip invariance, scaling, halving,
// turning, flipping, inversion, bleeding and the overlay line.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "system/YMemoryStream.h"

namespace {

constexpr YColor Opaque = YColor::FromValue(0xFF000000);
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

// Per-channel mix with weight f of 256, rounded, as the bilinear sampler
// defines it.
uint8_t MixByte(uint8_t a, uint8_t b, uint32_t f) { return uint8_t((b * f + a * (256 - f) + 128) >> 8); }

YColor MixColor(YColor a, YColor b, uint32_t f) {
  if (f == 0) return a;
  if (f == 256) return b;
  return YColor{MixByte(a.Blue, b.Blue, f), MixByte(a.Green, b.Green, f), MixByte(a.Red, b.Red, f),
                MixByte(a.Alpha, b.Alpha, f)};
}

TEST(YBitmapSampling, LinearAtIntegerAndEdgePositionsReturnsThePixel) {
  YBitmap bitmap;
  FillPattern(bitmap, 4, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(bitmap.GetPixelLinear(float(x), float(y)), bitmap.GetPixel(x, y)) << x << ", " << y;
      EXPECT_EQ(bitmap.GetPixelCubic(float(x), float(y)), bitmap.GetPixel(x, y)) << x << ", " << y;
    }
}

TEST(YBitmapSampling, LinearBetweenPixelsMixesWithWeightsOf256) {
  YBitmap bitmap;
  FillPattern(bitmap, 4, 3);
  struct Case {
    float x, y;
    int32_t ix, iy;
    uint32_t fx, fy;
  } cases[] = {
      {0.5f, 0.0f, 0, 0, 128, 0},  {1.25f, 1.0f, 1, 1, 64, 0},
      {2.0f, 1.5f, 2, 1, 0, 128},  {3.0f, 0.75f, 2, 0, 256, 192},  // the last column is pair (2, 3) at full weight
      {0.1f, 2.0f, 0, 1, 26, 256},                                 // round(25.6); the last row likewise
      {1.3f, 0.9f, 1, 0, 77, 230},                                 // round(76.8), round(230.4)
  };
  for (const auto& c : cases) {
    const YColor top = MixColor(bitmap.GetPixel(c.ix, c.iy), bitmap.GetPixel(c.ix + 1, c.iy), c.fx);
    const YColor bottom = MixColor(bitmap.GetPixel(c.ix, c.iy + 1), bitmap.GetPixel(c.ix + 1, c.iy + 1), c.fx);
    const YColor expected = MixColor(top, bottom, c.fy);
    EXPECT_EQ(bitmap.GetPixelLinear(c.x, c.y), expected) << c.x << ", " << c.y;
  }
}

TEST(YBitmapSampling, CubicKeepsConstantsAndClampsOvershoot) {
  YBitmap constant(5, 5);
  constant.Fill(YColor::FromValue(0x80402010));
  for (float position : {0.0f, 0.3f, 1.7f, 2.5f, 4.0f})
    EXPECT_EQ(constant.GetPixelCubic(position, 4.0f - position), YColor::FromValue(0x80402010));

  struct Case {
    uint8_t p0, p1, p2, p3;
    uint8_t expected;  // at x = 1.5
  } cases[] = {
      {0, 0, 255, 255, 127},  // 127.5 truncated
      {0, 255, 255, 0, 255},  // 286.9 clamped
      {255, 0, 0, 255, 0},    // -31.9 clamped
      {10, 10, 10, 10, 10},
  };
  for (const auto& c : cases) {
    YBitmap row;
    FillBitmap(row, 4, 1, {0x01010101u * c.p0, 0x01010101u * c.p1, 0x01010101u * c.p2, 0x01010101u * c.p3});
    EXPECT_EQ(row.GetPixelCubic(1.5f, 0.0f), YColor::FromValue(0x01010101u * c.expected)) << int(c.p0) << int(c.p1);
  }
}

TEST(YBitmapSampling, PositionsOutsideTheBitmapStayInside) {
  YBitmap bitmap;
  FillPattern(bitmap, 3, 2);
  YBitmap single;
  FillBitmap(single, 1, 1, {0xFF123456});
  for (float position : {-1e30f, -2.5f, 7.5f, 1e30f, NaN, Infinity, -Infinity}) {
    bitmap.GetPixelLinear(position, position);
    bitmap.GetPixelCubic(position, position);
    bitmap.GetPixelNearest(position, position);
    EXPECT_EQ(single.GetPixelNearest(position, 0.0f), YColor::FromValue(0xFF123456));
    EXPECT_EQ(single.GetPixelCubic(position, position), YColor::FromValue(0xFF123456));
  }
}

// A stretch clipped to a rectangle writes exactly what the unclipped stretch
// writes there, and nothing elsewhere.
struct ClipInvarianceCase {
  int32_t mode;
  YRect clip;
};

class StretchClipInvariance : public testing::TestWithParam<ClipInvarianceCase> {};

TEST_P(StretchClipInvariance, BitmapClippedEqualsUnclippedInsideTheClip) {
  const auto& c = GetParam();
  YBitmap source;
  FillPattern(source, 7, 5);
  YBitmap background;
  FillPattern(background, 20, 15, 99);
  // Steps of 0.25 in both directions keep every position exact in float.
  const YRect dest{2, 1, 18, 13};
  YBitmap whole(background);
  YRect unclipped = dest;
  whole.StretchFrom(unclipped, source, 1.0f, 0.5f, 5.0f, 3.5f, Opaque, c.mode);
  EXPECT_EQ(unclipped, dest);

  YBitmap clipped(background);
  clipped.SetClipRect(c.clip);
  YRect rect = dest;
  clipped.StretchFrom(rect, source, 1.0f, 0.5f, 5.0f, 3.5f, Opaque, c.mode);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const bool inside = clipped.GetClipRect().Contains(x, y);
      EXPECT_EQ(clipped.GetPixel(x, y), inside ? whole.GetPixel(x, y) : background.GetPixel(x, y)) << x << ", " << y;
    }
}

TEST_P(StretchClipInvariance, MaskClippedEqualsUnclippedInsideTheClip) {
  const auto& c = GetParam();
  YAlphaMask source;
  FillMaskPattern(source, 7, 5);
  YAlphaMask whole;
  whole.Create(20, 15);
  whole.Fill(17);
  YRect unclipped{2, 1, 18, 13};
  whole.StretchFrom(unclipped, source, 1.0f, 0.5f, 5.0f, 3.5f, 200, c.mode);
  // A mask's clip is the whole mask: clip through the destination rectangle
  // instead, by stretching the matching part of the source.
  YAlphaMask clipped;
  clipped.Create(20, 15);
  clipped.Fill(17);
  const YRect part{std::max(2, c.clip.Left), std::max(1, c.clip.Top), std::min(18, c.clip.Right),
                   std::min(13, c.clip.Bottom)};
  if (part.IsEmpty()) return;
  YRect rect = part;
  clipped.StretchFrom(rect, source, 1.0f + float(part.Left - 2) * 0.25f, 0.5f + float(part.Top - 1) * 0.25f,
                      1.0f + float(part.Right - 2) * 0.25f, 0.5f + float(part.Bottom - 1) * 0.25f, 200, c.mode);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x)
      EXPECT_EQ(clipped.GetRow(y)[x], part.Contains(x, y) ? whole.GetRow(y)[x] : 17) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Clips, StretchClipInvariance,
                         testing::Values(ClipInvarianceCase{0, {5, 4, 12, 9}}, ClipInvarianceCase{1, {5, 4, 12, 9}},
                                         ClipInvarianceCase{2, {5, 4, 12, 9}}, ClipInvarianceCase{1, {0, 0, 3, 14}},
                                         ClipInvarianceCase{2, {17, 12, 19, 14}}, ClipInvarianceCase{0, {3, 2, 3, 2}},
                                         ClipInvarianceCase{1, {0, 0, 19, 14}}));

TEST(YBitmapStretch, ThinSourcesSampleNearestAndUnknownModesDrawNothing) {
  YBitmap column;
  FillBitmap(column, 1, 3, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
  for (int32_t mode : {0, 1, 2}) {
    YBitmap target(4, 3);
    YRect dest{0, 0, 3, 2};
    target.StretchFrom(dest, column, 0, 0, 0, 2, Opaque, mode);
    for (int32_t x = 0; x < 4; ++x)
      for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(target.GetPixel(x, y), column.GetPixel(0, y)) << mode;
  }
  YBitmap target(4, 3);
  YRect dest{0, 0, 3, 2};
  target.StretchFrom(dest, column, 0, 0, 0, 2, Opaque, 3);
  EXPECT_EQ(PixelValues(target), std::vector<uint32_t>(12, 0xFFFFFFFF));
}

TEST(YBitmapStretch, OpacityScalesAlphaAndTheFlagIsLeftAlone) {
  YBitmap source;
  FillBitmap(source, 2, 1, {0xFF102030, 0x40102030});
  YBitmap target(2, 1);
  target.ClearChanged();
  YRect dest{0, 0, 1, 0};
  target.StretchFrom(dest, source, 0, 0, 1, 0, YColor::FromValue(0x80FFFFFF), 0);
  EXPECT_EQ(PixelValues(target),
            (std::vector<uint32_t>{0x80102030, 0x20102030}));  // (256 x 128) >> 8, (65 x 128) >> 8
  EXPECT_FALSE(target.IsChanged());
}

TEST(YBitmapStretch, NonFiniteAndHugeCoordinatesDrawNothingOrStayInside) {
  YBitmap source;
  FillPattern(source, 4, 4);
  const float coordinates[][4] = {
      {NaN, 0, 3, 3},    {0, 0, Infinity, 3},   {-Infinity, 0, 3, 3}, {-3e38f, -3e38f, 3e38f, 3e38f},
      {-1e30f, 0, 3, 3}, {0, 0, 1e30f, 1e-30f}, {0, 0, 1e-42f, 3},    {-2e9f, -2e9f, -1e9f, -1e9f},
  };
  for (const auto& c : coordinates) {
    for (int32_t mode : {0, 1, 2}) {
      YBitmap target(8, 8);
      YRect dest{-5, -5, 12, 12};
      target.StretchFrom(dest, source, c[0], c[1], c[2], c[3], Opaque, mode);
      YAlphaMask maskSource;
      FillMaskPattern(maskSource, 4, 4);
      YAlphaMask mask;
      mask.Create(8, 8);
      mask.Fill(0);
      dest = {-5, -5, 12, 12};
      mask.StretchFrom(dest, maskSource, c[0], c[1], c[2], c[3], 255, mode);
    }
    YBitmap target(8, 8);
    YRect dest{-5, -5, 12, 12};
    target.RotatedStretchFrom(dest, source, c[0], c[1], c[2], c[3], 0.3f, Opaque);
  }
  YBitmap target(8, 8);
  YRect dest{0, 0, 7, 7};
  target.RotatedStretchFrom(dest, source, 0, 0, 3, 3, NaN, Opaque);
  EXPECT_EQ(PixelValues(target), std::vector<uint32_t>(64, 0xFFFFFFFF));
}

TEST(YBitmapScale, HalfSizeAveragesWhateverTheMode) {
  YBitmap source;
  FillPattern(source, 7, 7);
  for (int32_t v = 0; v < 49; ++v) source.GetPixels()[v].Alpha = 255;
  YBitmap halved;
  halved.HalveFrom(source);
  for (int32_t mode : {0, 1, 2}) {
    YBitmap scaled;
    scaled.ScaleFrom(source, 3, 3, mode);
    EXPECT_EQ(PixelValues(scaled), PixelValues(halved));
  }
  const YColor p[4] = {source.GetPixel(2, 4), source.GetPixel(3, 4), source.GetPixel(2, 5), source.GetPixel(3, 5)};
  EXPECT_EQ(halved.GetPixel(1, 2).Red, (p[0].Red + p[1].Red + p[2].Red + p[3].Red) >> 2);

  // 8 x 8 to 3 x 3 is not a half: it stretches (nearest in mode 0).
  YBitmap large;
  FillPattern(large, 8, 8);
  YBitmap scaled;
  scaled.ScaleFrom(large, 3, 3, 0);
  YBitmap stretched(3, 3);
  YRect dest{0, 0, 2, 2};
  stretched.StretchFrom(dest, large, 0, 0, 7, 7, Opaque, 0);
  EXPECT_EQ(PixelValues(scaled), PixelValues(stretched));
  EXPECT_EQ(scaled.GetPixel(1, 1), large.GetPixel(4, 4));  // round(3.5) = 4
}

TEST(YBitmapScale, EnlargingIsNeverNearest) {
  YBitmap source;
  FillPattern(source, 4, 4);
  struct Case {
    int32_t width, height, mode, effectiveMode;
  } cases[] = {
      {8, 4, 0, 1},  // wider: bilinear
      {3, 8, 0, 0},  // narrower but taller: still nearest
      {4, 6, 0, 0},  // equally wide
      {9, 9, 2, 2},  // cubic stays cubic
  };
  for (const auto& c : cases) {
    YBitmap scaled;
    scaled.ScaleFrom(source, c.width, c.height, c.mode);
    YBitmap expected(c.width, c.height);
    YRect dest{0, 0, c.width - 1, c.height - 1};
    expected.StretchFrom(dest, source, 0, 0, 3, 3, Opaque, c.effectiveMode);
    EXPECT_EQ(PixelValues(scaled), PixelValues(expected)) << c.width << " x " << c.height;
    EXPECT_TRUE(scaled.IsChanged());
  }
}

TEST(YBitmapScale, ResizeToTheSameSizeDoesNothing) {
  YBitmap bitmap;
  FillPattern(bitmap, 4, 4);
  bitmap.ClearChanged();
  const YColor* pixels = bitmap.GetPixels();
  bitmap.Resize(4, 4, 1);
  EXPECT_FALSE(bitmap.IsChanged());
  EXPECT_EQ(bitmap.GetPixels(), pixels);
  const YBitmap original(bitmap);
  bitmap.SetClipRect({1, 1, 2, 2});
  bitmap.Resize(2, 2, 0);
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(bitmap.GetClipRect(), YRect::FromSize(2, 2));
  YBitmap halved;
  halved.HalveFrom(original);
  EXPECT_EQ(PixelValues(bitmap), PixelValues(halved));
}

// Resizing, whatever the sizes and the sampling, keeps a constant area that
// constant (colour and alpha) and an opaque bitmap opaque: the filter
// weights of every output pixel add up to exactly one.
struct ConstantResizeCase {
  int32_t width, height;  // source
  int32_t newWidth, newHeight;
};

constexpr ConstantResizeCase ConstantResizeCases[] = {
    {20, 10, 40, 20},                                // twice
    {7, 5, 23, 17},                                  // up by odd ratios
    {40, 20, 13, 7},                                 // down by odd ratios
    {16, 12, 5, 31},                                 // down across, up along
    {3, 2, 31, 3},    {100, 3, 7, 2}, {9, 9, 4, 4},  // the half: averaged
    {1, 5, 4, 9},                                    // one pixel wide: nearest
};

TEST(YBitmapScale, ResizeKeepsAConstantBitmapConstant) {
  for (uint32_t value : {0xFFFFFFFFu, 0x80402010u, 0x01FE7F00u, 0xFF000000u}) {
    for (const ConstantResizeCase& c : ConstantResizeCases) {
      for (int32_t mode : {YRaster::SampleNearest, YRaster::SampleLinear, YRaster::SampleCubic}) {
        YBitmap bitmap(c.width, c.height);
        bitmap.Fill(YColor::FromValue(value));
        bitmap.Resize(c.newWidth, c.newHeight, mode);
        ASSERT_EQ(bitmap.GetWidth(), c.newWidth);
        ASSERT_EQ(bitmap.GetHeight(), c.newHeight);
        EXPECT_EQ(PixelValues(bitmap), std::vector<uint32_t>(size_t(c.newWidth * c.newHeight), value))
            << std::hex << value << std::dec << ": " << c.width << " x " << c.height << " to " << c.newWidth << " x "
            << c.newHeight << ", mode " << mode;
      }
    }
  }
}

TEST(YAlphaMaskScale, ResizeKeepsAConstantMaskConstant) {
  for (uint8_t value : {uint8_t(255), uint8_t(137), uint8_t(3)}) {
    for (const ConstantResizeCase& c : ConstantResizeCases) {
      for (int32_t mode : {YRaster::SampleNearest, YRaster::SampleLinear, YRaster::SampleCubic}) {
        YAlphaMask mask;
        mask.Create(c.width, c.height);
        mask.Fill(value);
        mask.Resize(c.newWidth, c.newHeight, mode);
        ASSERT_EQ(mask.GetWidth(), c.newWidth);
        EXPECT_EQ(CoverageBytes(mask), std::vector<uint8_t>(size_t(c.newWidth * c.newHeight), value))
            << int(value) << ": " << c.width << " x " << c.height << " to " << c.newWidth << " x " << c.newHeight
            << ", mode " << mode;
      }
    }
  }
}

// A JPEG is opaque, and stays opaque resized in any sampling.
TEST(YBitmapScale, AnOpaqueJpegStaysOpaqueWhenResized) {
  YBitmap pattern;
  FillPattern(pattern, 20, 10);
  YMemoryStream stream;
  pattern.WriteJPEG(stream, 90);
  stream.Seek(0, YStream::SeekStart);
  YBitmap jpeg;
  jpeg.ReadJPEG(stream);
  ASSERT_EQ(jpeg.GetWidth(), 20);
  ASSERT_EQ(jpeg.GetHeight(), 10);
  for (const ConstantResizeCase& c : {ConstantResizeCase{20, 10, 40, 20}, {20, 10, 33, 7}, {20, 10, 9, 9}}) {
    for (int32_t mode : {YRaster::SampleNearest, YRaster::SampleLinear, YRaster::SampleCubic}) {
      YBitmap resized(jpeg);
      resized.Resize(c.newWidth, c.newHeight, mode);
      for (int32_t y = 0; y < c.newHeight; ++y)
        for (int32_t x = 0; x < c.newWidth; ++x)
          ASSERT_EQ(resized.GetPixel(x, y).Alpha, 255)
              << c.newWidth << " x " << c.newHeight << ", mode " << mode << " at " << x << ", " << y;
    }
  }
}

TEST(YBitmapScale, HalvingWeightsColoursByAlpha) {
  struct Case {
    const char* name;
    uint32_t block[4];
    uint32_t expected;
  } cases[] = {
      {"one opaque red, three transparent", {0xFFFF0000, 0x000000FF, 0x0000FF00, 0x00FFFFFF}, 0x3FFF0000},
      {"all transparent keeps the top-left colour", {0x00123456, 0x00FFFFFF, 0x00000000, 0x00ABCDEF}, 0x00123456},
      {"all opaque averages", {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0003}, 0xFF3F3F40},
      {"weighted", {0xFF000064, 0x550000C8, 0x00000000, 0x00000000}, 0x5500007D},  // (100x255 + 200x85) / 340
  };
  for (const auto& c : cases) {
    YBitmap source;
    FillBitmap(source, 2, 2, {c.block[0], c.block[1], c.block[2], c.block[3]});
    YBitmap halved;
    halved.HalveFrom(source);
    ASSERT_EQ(halved.GetWidth(), 1) << c.name;
    EXPECT_EQ(halved.GetPixel(0, 0), YColor::FromValue(c.expected)) << c.name;
  }
  YBitmap thin(1, 5);
  YBitmap halved;
  halved.HalveFrom(thin);
  EXPECT_TRUE(halved.IsEmpty());
}

TEST(YBitmapScale, HalvingAPaletteBitmapPicksEveryOtherIndex) {
  YBitmap source;
  source.CreatePalette(5, 4);
  for (int i = 0; i < 20; ++i) source.GetIndexPlane()[i] = uint8_t(i);
  source.GetPalette()[3] = YColor::FromValue(0xFF010203);
  YBitmap halved;
  halved.HalveFrom(source);
  ASSERT_TRUE(halved.IsPaletteMode());
  ASSERT_EQ(halved.GetWidth(), 2);
  ASSERT_EQ(halved.GetHeight(), 2);
  EXPECT_EQ(std::vector<uint8_t>(halved.GetIndexPlane(), halved.GetIndexPlane() + 4),
            (std::vector<uint8_t>{0, 2, 10, 12}));
  EXPECT_EQ(halved.GetPalette()[3], YColor::FromValue(0xFF010203));
}

TEST(YBitmapTransform, RotateClockwiseTurnsAQuarter) {
  YBitmap bitmap;
  FillBitmap(bitmap, 3, 2, {1, 2, 3, 4, 5, 6});
  bitmap.ClearChanged();
  bitmap.RotateClockwise();
  ASSERT_EQ(bitmap.GetWidth(), 2);
  ASSERT_EQ(bitmap.GetHeight(), 3);
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(bitmap.GetClipRect(), YRect::FromSize(2, 3));
  EXPECT_EQ(PixelValues(bitmap), (std::vector<uint32_t>{4, 1, 5, 2, 6, 3}));

  YBitmap palette;
  palette.CreatePalette(3, 2);
  for (int i = 0; i < 6; ++i) palette.GetIndexPlane()[i] = uint8_t(i + 1);
  palette.GetPalette()[9] = YColor::FromValue(0xFF090909);
  palette.RotateClockwise();
  EXPECT_EQ(std::vector<uint8_t>(palette.GetIndexPlane(), palette.GetIndexPlane() + 6),
            (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
  EXPECT_EQ(palette.GetPalette()[9], YColor::FromValue(0xFF090909));
}

TEST(YBitmapTransform, RotatedStretchAtAngleZeroCopiesTheSource) {
  YBitmap source;
  FillPattern(source, 5, 4);
  YBitmap target(5, 4);
  target.ClearChanged();
  YRect dest{0, 0, 4, 3};
  target.RotatedStretchFrom(dest, source, 0, 0, 4, 3, 0.0f, Opaque);
  EXPECT_EQ(PixelValues(target), PixelValues(source));
  EXPECT_FALSE(target.IsChanged());
}

TEST(YBitmapTransform, RotatedStretchIntoOnePixelDrawsNothing) {
  YBitmap source;
  FillPattern(source, 5, 4);
  for (const YRect& rect : {YRect{2, 0, 2, 3}, YRect{0, 1, 4, 1}, YRect{3, 3, 3, 3}}) {
    YBitmap target(5, 4);
    YRect dest = rect;
    target.RotatedStretchFrom(dest, source, 0, 0, 4, 3, 0.7f, Opaque);
    EXPECT_EQ(PixelValues(target), std::vector<uint32_t>(20, 0xFFFFFFFF));
  }
}

TEST(YBitmapTransform, RotatedStretchScalesFromTheUnclippedSpans) {
  YBitmap source;
  FillPattern(source, 5, 5);
  YBitmap whole(5, 5);
  YRect dest{0, 0, 4, 4};
  whole.RotatedStretchFrom(dest, source, 0, 0, 4, 4, 0.0f, Opaque);
  YBitmap clipped(5, 5);
  clipped.SetClipRect({2, 1, 4, 4});
  dest = {0, 0, 4, 4};
  clipped.RotatedStretchFrom(dest, source, 0, 0, 4, 4, 0.0f, Opaque);
  EXPECT_EQ(dest, (YRect{2, 1, 4, 4}));
  // Offsets count from the clipped corner: the clipped area shows the source's top-left part.
  EXPECT_EQ(clipped.GetPixel(2, 1), source.GetPixel(0, 0));
  EXPECT_EQ(clipped.GetPixel(4, 4), source.GetPixel(2, 3));
}

TEST(YBitmapTransform, FlipVerticalAndInvert) {
  YBitmap bitmap;
  FillBitmap(bitmap, 2, 3, {0x10000001, 0x20000002, 0x30000003, 0x40000004, 0x50000005, 0x60000006});
  bitmap.FlipVertical();
  EXPECT_EQ(PixelValues(bitmap),
            (std::vector<uint32_t>{0x50000005, 0x60000006, 0x30000003, 0x40000004, 0x10000001, 0x20000002}));
  bitmap.Invert();
  EXPECT_EQ(bitmap.GetPixel(0, 0), YColor::FromValue(0x50FFFFFA));

  YBitmap palette;
  palette.CreatePalette(3, 2);
  for (int i = 0; i < 6; ++i) palette.GetIndexPlane()[i] = uint8_t(i);
  palette.GetPalette()[1] = YColor::FromValue(0x80102030);
  palette.FlipVertical();
  palette.Invert();
  EXPECT_EQ(std::vector<uint8_t>(palette.GetIndexPlane(), palette.GetIndexPlane() + 6),
            (std::vector<uint8_t>{3, 4, 5, 0, 1, 2}));
  EXPECT_EQ(palette.GetPalette()[1], YColor::FromValue(0x80EFDFCF));
}

TEST(YBitmapTransform, BleedTransparentSpreadsVisibleColours) {
  YBitmap empty;
  FillBitmap(empty, 3, 2, {0, 0x00123456, 0, 0, 0, 0x00FFFFFF});
  empty.BleedTransparent();
  EXPECT_EQ(PixelValues(empty), std::vector<uint32_t>(6, 0x00FF0000));

  YBitmap red;
  FillBitmap(red, 4, 1, {0xFFFF0000, 0, 0x00ABCDEF, 0});
  red.BleedTransparent();
  EXPECT_EQ(PixelValues(red), (std::vector<uint32_t>{0xFFFF0000, 0x00FE0000, 0x00FE0000, 0x00FE0000}));

  // The largest alpha among the neighbours wins; the first one on a tie.
  YBitmap mixed;
  FillBitmap(mixed, 3, 3,
             {0x10111111, 0, 0x80222222,  //
              0, 0, 0,                    //
              0x80333333, 0, 0});
  mixed.BleedTransparent();
  EXPECT_EQ(mixed.GetPixel(1, 1), YColor::FromValue(0x00333333));  // (0, 2) is visited before (2, 0)
  EXPECT_EQ(mixed.GetPixel(1, 0), YColor::FromValue(0x00222222));
  EXPECT_EQ(mixed.GetPixel(0, 1), YColor::FromValue(0x00333333));
  EXPECT_EQ(mixed.GetPixel(2, 2), YColor::FromValue(0x00333333));  // through the work list from (1, 1)
  EXPECT_EQ(mixed.GetPixel(0, 0), YColor::FromValue(0x10111111));
}

TEST(YBitmapTransform, OverlayVerticalLineBlendsInEitherDirection) {
  YBitmap forward;
  FillBitmap(forward, 2, 4, {0x00000000, 0, 0x64204060, 0, 0xFF808080, 0, 0xF0FFFFFF, 0});
  forward.ClearChanged();
  YBitmap backward(forward);
  const YColor color = YColor::FromValue(0x80FF0000);  // o = (128 x 255 + 255) >> 8 = 128
  forward.OverlayVerticalLine(0, 0, 2, color);
  backward.OverlayVerticalLine(0, 2, 0, color);
  EXPECT_EQ(PixelValues(forward), PixelValues(backward));
  EXPECT_FALSE(forward.IsChanged());
  EXPECT_EQ(forward.GetPixel(0, 0), YColor::FromValue(0x80FF0000));
  EXPECT_EQ(forward.GetPixel(0, 1),
            YColor::FromRgba(uint8_t((0x20 * 127 + 255 * 128) >> 8), uint8_t((0x40 * 127) >> 8),
                             uint8_t((0x60 * 127) >> 8), 0x64 + 128));
  EXPECT_EQ(forward.GetPixel(0, 2).Alpha, 255);
  EXPECT_EQ(forward.GetPixel(0, 3), YColor::FromValue(0xF0FFFFFF));  // beyond the line
  forward.OverlayVerticalLine(5, 0, 3, color);                       // outside the clip
  forward.OverlayVerticalLine(1, -100, 100, YColor::FromValue(0xFF00FF00));
  EXPECT_EQ(forward.GetPixel(1, 3), YColor::FromValue(0xFF00FF00));
}

TEST(YAlphaMaskScale, ScaleAndResize) {
  YAlphaMask source;
  FillMaskPattern(source, 6, 4);
  YAlphaMask same;
  same.ScaleFrom(source, 6, 4, 0);
  EXPECT_EQ(CoverageBytes(same), CoverageBytes(source));
  EXPECT_TRUE(same.IsChanged());

  // Enlarging samples bilinearly in every mode.
  YAlphaMask nearest;
  nearest.ScaleFrom(source, 11, 4, 0);
  YAlphaMask linear;
  linear.Create(11, 4);
  YRect dest{0, 0, 10, 3};
  linear.StretchFrom(dest, source, 0, 0, 5, 3, 255, 1);
  EXPECT_EQ(CoverageBytes(nearest), CoverageBytes(linear));

  YAlphaMask resized;
  FillMaskPattern(resized, 6, 4);
  resized.ClearChanged();
  resized.Resize(6, 4, 1);
  EXPECT_FALSE(resized.IsChanged());
  resized.Resize(11, 4, 0);
  EXPECT_TRUE(resized.IsChanged());
  EXPECT_EQ(resized.GetClipRect(), YRect::FromSize(11, 4));
  EXPECT_EQ(CoverageBytes(resized), CoverageBytes(linear));
}

TEST(YAlphaMaskScale, BilinearMaskSamplingMatchesItsFormula) {
  YAlphaMask source;
  source.Create(2, 2);
  const uint8_t values[4] = {0, 200, 100, 40};
  std::copy(values, values + 4, source.GetCoverage());
  YAlphaMask target;
  target.Create(3, 3);
  target.Fill(0);
  YRect dest{0, 0, 2, 2};
  target.StretchFrom(dest, source, 0, 0, 1, 1, 255, 2);
  // At (0.5, 0.5): top = 100, bottom = 70, s = truncate(-30 x 0.5 + 100) = 85; (86 x 255) >> 8 = 85.
  EXPECT_EQ(target.GetRow(1)[1], 85);
  EXPECT_EQ(target.GetRow(0)[2], (201 * 255) >> 8);
  EXPECT_EQ(target.GetRow(2)[0], (101 * 255) >> 8);
}

}  // namespace
