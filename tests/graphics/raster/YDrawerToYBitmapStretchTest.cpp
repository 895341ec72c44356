// The scaled blits of the software drawer: where each samples (the geometry
// tables), that clipping never moves the picture, and that every blend mode
// blends the samples as the unscaled blit does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/YImageLibrary.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YScaledArtCache.h"
#include "graphics/raster/YStretchBlitLoops.h"

namespace ydrawertoybitmapstretch_test {

namespace {

constexpr YColor Background = Q(9, 9, 9, 77);

YBitmap Canvas(int32_t width, int32_t height) {
  YBitmap target(width, height);
  target.Fill(Background);
  return target;
}

// The source column each pixel of row y shows (its blue byte), -1 where untouched.
std::vector<int32_t> ColumnsOfRow(const YBitmap& target, int32_t y) {
  std::vector<int32_t> columns;
  for (int32_t x = 0; x < target.GetWidth(); ++x) {
    const YColor p = target.GetPixel(x, y);
    columns.push_back(p == Background ? -1 : p.Blue);
  }
  return columns;
}

// ---- StretchBlt: where the columns sample ----

struct StretchColumnsCase {
  const char* Name;
  int32_t SourceWidth, SourceHeight;
  YRect Source;
  YRect Dest;
  int32_t ClipLeft, ClipRight;
  std::vector<int32_t> Columns;  // row 0 of a 13-pixel-wide target
};

const StretchColumnsCase StretchColumnsCases[] = {
    {"one source row samples the nearest column",
     5,
     1,
     YRect{0, 0, 4, 0},
     YRect{0, 0, 9, 0},
     0,
     12,
     {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, -1, -1, -1}},
    {"left clip keeps the unclipped mapping",
     13,
     2,
     YRect{0, 0, 9, 1},
     YRect{0, 0, 9, 1},
     4,
     12,
     {-1, -1, -1, -1, 4, 5, 6, 7, 8, 9, -1, -1, -1}},
    {"negative start skips the steps before column 0",
     13,
     2,
     YRect{-2, 0, 7, 1},
     YRect{0, 0, 9, 1},
     0,
     12,
     {-1, -1, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1}},
    // Half a step apart: every other pixel is the even mix of two columns,
    // which rounds to the right one's number.
    {"source end cut at the last column",
     4,
     2,
     YRect{0, 0, 6, 1},
     YRect{0, 0, 12, 1},
     0,
     12,
     {0, 1, 1, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1}},
    {"source twice the bitmap is cut to it",
     10,
     10,
     YRect{0, 0, 19, 19},
     YRect{0, 0, 19, 19},
     0,
     12,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1}},
    {"one column wide repeats the first source column",
     13,
     2,
     YRect{3, 0, 9, 1},
     YRect{5, 0, 5, 1},
     0,
     12,
     {-1, -1, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1}},
    {"one column right of the clip with the end past the source",
     4,
     2,
     YRect{0, 0, 4, 1},
     YRect{11, 0, 11, 1},
     0,
     10,
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"reversed source draws nothing",
     13,
     2,
     YRect{5, 0, 2, 1},
     YRect{0, 0, 9, 1},
     0,
     12,
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
};

class StretchColumns : public testing::TestWithParam<StretchColumnsCase> {};

TEST_P(StretchColumns, SampleTheseSourceColumns) {
  const StretchColumnsCase& c = GetParam();
  YBitmap source = NamedSource(c.SourceWidth, c.SourceHeight);
  YBitmap target = Canvas(13, 2);
  YDrawerToYBitmap drawer(&target);
  drawer.SetClipRect(YRect{c.ClipLeft, 0, c.ClipRight, 1});
  drawer.StretchBlt(c.Dest, &source, c.Source, 255, BlendCopy);
  EXPECT_EQ(ColumnsOfRow(target, 0), c.Columns);
}

INSTANTIATE_TEST_SUITE_P(Cases, StretchColumns, testing::ValuesIn(StretchColumnsCases),
                         [](const auto& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmapStretch, BilinearSamplesAThirdApartAndEndOnTheLastColumn) {
  // Columns 0 and 1 over four columns: 0, 1/3, 2/3 and 1 of the way.
  YBitmap source(2, 2);
  source.Fill(Q(0, 0, 0));
  for (int32_t y = 0; y < 2; ++y) source.SetPixel(1, y, Q(255, 255, 255));
  YBitmap target = Canvas(4, 2);
  YDrawerToYBitmap drawer(&target);
  drawer.StretchBlt(YRect{0, 0, 3, 1}, &source, YRect{0, 0, 1, 1}, 255, BlendCopy);
  const int32_t expected[] = {0, 85, 170, 255};
  for (int32_t x = 0; x < 4; ++x) EXPECT_NEAR(target.GetPixel(x, 0).Blue, expected[x], 1) << x;
  EXPECT_EQ(target.GetPixel(3, 1), Q(255, 255, 255));
  EXPECT_EQ(target.GetPixel(0, 1), Q(0, 0, 0));
}

// Every sampling keeps a constant image exactly: the bilinear weights add up
// to exactly one, and the cubic ones to one in float.
TEST(YDrawerToYBitmapStretch, EverySamplingOfAConstantImageGivesTheConstant) {
  YBitmap source(7, 5);
  const YColor constant = Q(37, 140, 211, 180);
  source.Fill(constant);
  for (int32_t quality : {YRaster::SampleNearest, YRaster::SampleLinear, YRaster::SampleCubic}) {
    YBitmap target = Canvas(23, 17);
    YRect dest{0, 0, 22, 16};
    EXPECT_TRUE(BlendStretched<YBlend::Copy>(target, dest, source, 0, 0, 6, 4, 255, quality));
    for (int32_t y = 0; y < 17; ++y)
      for (int32_t x = 0; x < 23; ++x)
        ASSERT_EQ(target.GetPixel(x, y), constant) << quality << " at " << x << ", " << y;
  }
}

TEST(YDrawerToYBitmapStretch, NearestAtTwiceTheSizeDoublesEachPixel) {
  Random random{71};
  YBitmap source(6, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) source.SetPixel(x, y, random.Color().WithAlpha(255));
  YBitmap target = Canvas(12, 10);
  // Inclusive ends with a step just under 1/2: pixel x samples a little
  // under x / 2, which rounds to the source pixel x / 2 (integer division).
  YRect dest{0, 0, 11, 9};
  BlendStretched<YBlend::Copy>(target, dest, source, 0, 0, 5.0625f, 4.125f, 255, YRaster::SampleNearest);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x) ASSERT_EQ(target.GetPixel(x, y), source.GetPixel(x / 2, y / 2)) << x << "," << y;
}

TEST(YDrawerToYBitmapStretch, EmptyOrPaletteSourcesAndBadModesDrawNothing) {
  YBitmap empty;
  YBitmap palette;
  palette.CreatePalette(4, 4);
  YBitmap source = NamedSource(4, 4);
  YBitmap target = Canvas(8, 8);
  target.ClearChanged();
  YDrawerToYBitmap drawer(&target);
  for (auto blit : {&YDrawerToYBitmap::StretchBltH, &YDrawerToYBitmap::StretchBltV}) {
    (drawer.*blit)(YRect{0, 0, 7, 7}, &empty, YRect{0, 0, 3, 3}, 255, BlendCopy);
    (drawer.*blit)(YRect{0, 0, 7, 7}, &source, YRect{0, 0, 3, 3}, 255, 27);
  }
  drawer.StretchBlt(YRect{0, 0, 7, 7}, &empty, YRect{0, 0, 3, 3}, 255, BlendCopy);
  drawer.StretchBlt(YRect{0, 0, 7, 7}, &palette, YRect{0, 0, 3, 3}, 255, BlendCopy);
  drawer.StretchBlt(YRect{0, 0, 7, 7}, nullptr, YRect{0, 0, 3, 3}, 255, BlendCopy);
  drawer.StretchBlt(YRect{0, 0, 7, 7}, &source, YRect{0, 0, 3, 3}, 255, 0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(target.GetPixel(x, y), Background);
  EXPECT_FALSE(target.IsChanged());
  drawer.StretchBlt(YRect{0, 0, 7, 7}, &source, YRect{0, 0, 3, 3}, 255, BlendCopy);
  EXPECT_TRUE(target.IsChanged());
}

// ---- the one-axis blits: tiling ----

TEST(YDrawerToYBitmapStretch, HorizontalTilesRowsFromTheUnclippedTop) {
  YBitmap source = NamedSource(6, 6);
  YBitmap target = Canvas(8, 14);
  YDrawerToYBitmap drawer(&target);
  drawer.SetClipRect(YRect{0, 7, 7, 13});
  drawer.StretchBltH(YRect{0, 5, 5, 12}, &source, YRect{0, 2, 5, 4}, 255, BlendCopy);
  const int32_t rows[] = {4, 2, 3, 4, 2, 3};
  for (int32_t y = 0; y < 14; ++y) {
    if (y < 7 || y > 12) {
      EXPECT_EQ(target.GetPixel(0, y), Background) << y;
      continue;
    }
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(target.GetPixel(x, y), Q(uint8_t(x), uint8_t(rows[y - 7]), 200));
  }
}

TEST(YDrawerToYBitmapStretch, VerticalTilesColumnsAndRepeatsOnlyColumnsThatExist) {
  YBitmap source = NamedSource(4, 6);
  YBitmap target = Canvas(12, 6);
  YDrawerToYBitmap drawer(&target);
  drawer.SetClipRect(YRect{3, 0, 11, 5});
  // Columns -2 ... 9 of a 4-column source: only 0 ... 3 repeat, from the unclipped left.
  drawer.StretchBltV(YRect{1, 0, 11, 5}, &source, YRect{-2, 0, 9, 5}, 255, BlendCopy);
  for (int32_t x = 0; x < 12; ++x) {
    if (x < 3) {
      EXPECT_EQ(target.GetPixel(x, 0), Background);
      continue;
    }
    for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(target.GetPixel(x, y), Q(uint8_t((x - 1) % 4), uint8_t(y), 200));
  }
}

TEST(YDrawerToYBitmapStretch, HorizontalStretchesOneSourceRowByNearestColumn) {
  YBitmap source = NamedSource(5, 1);
  YBitmap target = Canvas(20, 3);
  YDrawerToYBitmap drawer(&target);
  drawer.StretchBltH(YRect{10, 0, 19, 2}, &source, YRect{0, 0, 4, 0}, 255, BlendCopy);
  const std::vector<int32_t> expected{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(ColumnsOfRow(target, y), expected);
}

// ---- clipping never moves the picture ----

using ScaledCall = std::function<void(YDrawerToYBitmap&, const YBitmap&, int32_t blend)>;

struct ClipSweepCase {
  const char* Name;
  ScaledCall Draw;
};

YBitmap RandomSource(uint32_t seed, int32_t width, int32_t height) {
  Random random{seed};
  YBitmap source(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) source.SetPixel(x, y, random.Color());
  return source;
}

const ClipSweepCase ClipSweepCases[] = {
    // Steps of 1/4 and 1/2: every clipped start lands exactly where the
    // unclipped mapping puts it (other steps agree up to float rounding).
    {"StretchBlt",
     [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
       d.StretchBlt(YRect{-3, 2, 33, 17}, const_cast<YBitmap*>(&s), YRect{1, 0, 10, 8}, 200, blend);
     }},
    {"StretchBlt shrinking",
     [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
       d.StretchBlt(YRect{4, -2, 12, 25}, const_cast<YBitmap*>(&s), YRect{0, 2, 11, 9}, 230, blend);
     }},
    {"StretchBltH",
     [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
       d.StretchBltH(YRect{-2, 1, 26, 22}, const_cast<YBitmap*>(&s), YRect{2, 3, 9, 5}, 180, blend);
     }},
    {"StretchBltV",
     [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
       d.StretchBltV(YRect{1, -4, 23, 26}, const_cast<YBitmap*>(&s), YRect{3, 1, 6, 9}, 255, blend);
     }},
    {"RotatedBlt",
     [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
       d.RotatedBlt(YRect{-1, 2, 20, 25}, const_cast<YBitmap*>(&s), YRect{0, 0, 11, 9}, 0.6f, 210, blend);
     }},
    {"StretchBltArc",
     [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
       d.StretchBltArc(YRect{-2, 0, 42, 16}, const_cast<YBitmap*>(&s), YRect{-1, 0, 10, 8}, 0.8, 4.1, 190, blend);
     }},
};

class ClipSweep : public testing::TestWithParam<ClipSweepCase> {};

TEST_P(ClipSweep, ClippedEqualsUnclippedInsideTheClip) {
  const YBitmap source = RandomSource(5, 12, 10);
  const YBitmap background = RandomSource(6, 24, 24);
  Random random{7};
  for (int32_t blend : {int32_t(BlendAlphaBlend), int32_t(BlendCopy), int32_t(BlendDifference)}) {
    YBitmap whole(background);
    YDrawerToYBitmap wholeDrawer(&whole);
    GetParam().Draw(wholeDrawer, source, blend);
    for (int32_t round = 0; round < 40; ++round) {
      const int32_t left = int32_t(random.Next() % 24), top = int32_t(random.Next() % 24);
      const YRect clip{left, top, left + int32_t(random.Next() % (24 - left)),
                       top + int32_t(random.Next() % (24 - top))};
      YBitmap part(background);
      YDrawerToYBitmap partDrawer(&part);
      partDrawer.SetClipRect(clip);
      GetParam().Draw(partDrawer, source, blend);
      for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 24; ++x)
          ASSERT_EQ(part.GetPixel(x, y), clip.Contains(x, y) ? whole.GetPixel(x, y) : background.GetPixel(x, y))
              << "mode " << blend << " clip " << clip.Left << "," << clip.Top << "," << clip.Right << ","
              << clip.Bottom << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blits, ClipSweep, testing::ValuesIn(ClipSweepCases),
                         [](const auto& info) { return TestName(info.param.Name); });

// ---- every mode blends the samples as the unscaled blit does ----

// At the source's own size every sample is a source pixel, so each mode must
// leave exactly what BitBlt leaves (Copy included: at opacity 255 its alpha
// ((a + 1) x 255) >> 8 is a again).
TEST(YDrawerToYBitmapStretch, AtTheSourceSizeEveryModeEqualsBitBlt) {
  const YBitmap source = RandomSource(11, 9, 7);
  const YBitmap background = RandomSource(12, 12, 10);
  const ScaledCall calls[] = {
      [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
        d.StretchBlt(YRect{2, 1, 10, 7}, const_cast<YBitmap*>(&s), YRect{0, 0, 8, 6}, blend == BlendCopy ? 255 : 170,
                     blend);
      },
      [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
        d.StretchBltH(YRect{2, 1, 10, 7}, const_cast<YBitmap*>(&s), YRect{0, 0, 8, 6}, blend == BlendCopy ? 255 : 170,
                      blend);
      },
      [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
        d.StretchBltV(YRect{2, 1, 10, 7}, const_cast<YBitmap*>(&s), YRect{0, 0, 8, 6}, blend == BlendCopy ? 255 : 170,
                      blend);
      },
      [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
        d.RotatedBlt(YRect{2, 1, 10, 7}, const_cast<YBitmap*>(&s), YRect{0, 0, 8, 6}, 0.0f,
                     blend == BlendCopy ? 255 : 170, blend);
      },
      [](YDrawerToYBitmap& d, const YBitmap& s, int32_t blend) {
        d.StretchBltArc(YRect{2, 1, 10, 7}, const_cast<YBitmap*>(&s), YRect{0, 0, 8, 6}, 2 * M_PI, 0.0,
                        blend == BlendCopy ? 255 : 170, blend);
      },
  };
  for (int32_t blend = 1; blend <= 26; ++blend) {
    YBitmap expected(background);
    YDrawerToYBitmap(&expected).BitBlt(YRect{2, 1, 10, 7}, const_cast<YBitmap*>(&source), YPoint{0, 0},
                                       blend == BlendCopy ? 255 : 170, blend);
    for (size_t k = 0; k < std::size(calls); ++k) {
      YBitmap target(background);
      YDrawerToYBitmap drawer(&target);
      calls[k](drawer, source, blend);
      for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x)
          ASSERT_EQ(target.GetPixel(x, y), expected.GetPixel(x, y))
              << "mode " << blend << " call " << k << " at " << x << "," << y;
    }
  }
}

// ---- RotatedBlt: the mapping ----

struct RotatedCase {
  const char* Name;
  YRect Dest;
  float Angle;
  YPoint Pixel;
  YPoint Sample;  // {-1, -1}: left untouched
};

const RotatedCase RotatedCases[] = {
    {"angle 0 keeps the offset from the corner", YRect{10, 20, 18, 28}, 0.0f, YPoint{14, 24}, YPoint{4, 4}},
    {"angle 0 last column and row", YRect{10, 20, 18, 28}, 0.0f, YPoint{18, 28}, YPoint{8, 8}},
    {"a quarter turn takes 4, 3 to 5, 4", YRect{0, 0, 8, 8}, float(M_PI / 2), YPoint{4, 3}, YPoint{5, 4}},
    {"a quarter turn takes 5, 4 to 4, 5", YRect{0, 0, 8, 8}, float(M_PI / 2), YPoint{5, 4}, YPoint{4, 5}},
    {"an eighth turn leaves the corner", YRect{0, 0, 8, 8}, float(M_PI / 4), YPoint{0, 0}, YPoint{-1, -1}},
    {"an eighth turn leaves the far corner", YRect{0, 0, 8, 8}, float(M_PI / 4), YPoint{8, 8}, YPoint{-1, -1}},
    {"the centre stays at 0.7", YRect{0, 0, 8, 8}, 0.7f, YPoint{4, 4}, YPoint{4, 4}},
    {"one column wide shows the left edge", YRect{3, 0, 3, 8}, 0.0f, YPoint{3, 6}, YPoint{0, 6}},
    {"one row high shows the top edge", YRect{0, 5, 8, 5}, 0.0f, YPoint{7, 5}, YPoint{7, 0}},
};

class Rotated : public testing::TestWithParam<RotatedCase> {};

TEST_P(Rotated, PixelSamplesThisSourcePixel) {
  const RotatedCase& c = GetParam();
  YBitmap source = NamedSource(9, 9);
  YBitmap target = Canvas(30, 30);
  YDrawerToYBitmap(&target).RotatedBlt(c.Dest, &source, YRect{0, 0, 8, 8}, c.Angle, 255, BlendCopy);
  const YColor p = target.GetPixel(c.Pixel.X, c.Pixel.Y);
  if (c.Sample.X < 0)
    EXPECT_EQ(p, Background);
  else
    EXPECT_EQ(p, source.GetPixel(c.Sample.X, c.Sample.Y));
}

INSTANTIATE_TEST_SUITE_P(Cases, Rotated, testing::ValuesIn(RotatedCases),
                         [](const auto& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmapRotated, NonFiniteAnglesDrawNothing) {
  YBitmap source = NamedSource(9, 9);
  YBitmap target = Canvas(10, 10);
  target.ClearChanged();
  YDrawerToYBitmap drawer(&target);
  for (float angle : {NAN, INFINITY, -INFINITY}) {
    drawer.RotatedBlt(YRect{0, 0, 8, 8}, &source, YRect{0, 0, 8, 8}, angle, 255, BlendCopy);
    drawer.StretchBltArc(YRect{0, 0, 8, 8}, &source, YRect{0, 0, 8, 8}, 0.0, double(angle), 255, BlendCopy);
  }
  EXPECT_FALSE(target.IsChanged());
}

// ---- StretchBltArc: the sector ----

// The pixels of a 9 x 9 destination that the sector draws, as a count.
int32_t ArcCount(double angle1, double angle2, std::vector<YPoint>* drawn = nullptr) {
  YBitmap source = NamedSource(9, 9);
  YBitmap target = Canvas(9, 9);
  YRect dest{0, 0, 8, 8};
  BlendStretchedArc<YBlend::Copy>(target, dest, source, 0, 0, 8, 8, angle1, angle2, 255);
  int32_t count = 0;
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 9; ++x) {
      if (target.GetPixel(x, y) == Background) continue;
      EXPECT_EQ(target.GetPixel(x, y), source.GetPixel(x, y));
      ++count;
      if (drawn != nullptr) drawn->push_back(YPoint{x, y});
    }
  }
  return count;
}

TEST(YDrawerToYBitmapArc, SectorsDrawTheseManyPixels) {
  EXPECT_EQ(ArcCount(0, M_PI), 40);         // the left half and the pixels straight above
  EXPECT_EQ(ArcCount(M_PI, 2 * M_PI), 45);  // the right half and the whole centre column
  EXPECT_EQ(ArcCount(2 * M_PI, M_PI), 45);
  std::vector<YPoint> drawn;
  EXPECT_EQ(ArcCount(-1, 0.5, &drawn), 4);
  const std::vector<YPoint> expected{{3, 6}, {3, 7}, {2, 8}, {3, 8}};
  EXPECT_EQ(drawn, expected);
  // Not wrapped: straight down (2 pi) is in, just clockwise of it is not.
  drawn.clear();
  ArcCount(5.5, 7.0, &drawn);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), YPoint{4, 8}), drawn.end());
  EXPECT_EQ(std::find(drawn.begin(), drawn.end(), YPoint{3, 8}), drawn.end());
  // A range of width 0 draws the pixels exactly on it.
  EXPECT_EQ(ArcCount(M_PI, M_PI), 4);
  EXPECT_EQ(ArcCount(2 * M_PI, 2 * M_PI), 4);
  EXPECT_EQ(ArcCount(0, 2 * M_PI), 81);
}

TEST(YDrawerToYBitmapArc, StraightDownIsExactlyTwoPi) {
  EXPECT_EQ(ArcAngle(0.0, 1.0), 6.283185307179586);
  EXPECT_EQ(ArcAngle(0.0, 0.0), 4.71238898038469);
  EXPECT_DOUBLE_EQ(ArcAngle(-1.0, 0.0), M_PI / 2);
  EXPECT_DOUBLE_EQ(ArcAngle(0.0, -1.0), M_PI);
  EXPECT_GT(ArcAngle(-1e-3, 1.0), 0.0);
}

struct ArcColumnsCase {
  const char* Name;
  int32_t SourceWidth;
  YRect Source;
  YRect Dest;
  std::vector<int32_t> Columns;  // row 0 of a 13-pixel-wide target
};

const ArcColumnsCase ArcColumnsCases[] = {
    {"truncating stretch", 5, YRect{0, 0, 4, 0}, YRect{0, 0, 9, 0}, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, -1, -1, -1}},
    {"negative start", 13, YRect{-2, 0, 7, 0}, YRect{0, 0, 9, 0}, {-1, -1, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1}},
    {"cut at the source end", 9, YRect{0, 0, 12, 0}, YRect{0, 0, 12, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1}},
};

class ArcColumns : public testing::TestWithParam<ArcColumnsCase> {};

TEST_P(ArcColumns, SampleTheseSourceColumns) {
  const ArcColumnsCase& c = GetParam();
  YBitmap source = NamedSource(c.SourceWidth, 1);
  YBitmap target = Canvas(13, 1);
  YDrawerToYBitmap(&target).StretchBltArc(c.Dest, &source, c.Source, 0.0, 2 * M_PI, 255, BlendCopy);
  EXPECT_EQ(ColumnsOfRow(target, 0), c.Columns);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcColumns, testing::ValuesIn(ArcColumnsCases),
                         [](const auto& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmapArc, AnglesCloserThanTheToleranceDrawNothing) {
  YBitmap source = NamedSource(9, 9);
  YBitmap target = Canvas(9, 9);
  target.ClearChanged();
  YDrawerToYBitmap(&target).StretchBltArc(YRect{0, 0, 8, 8}, &source, YRect{0, 0, 8, 8}, M_PI, M_PI + 1e-11, 255,
                                          BlendCopy);
  EXPECT_FALSE(target.IsChanged());
}

// ---- the image registry's scaled copies ----

// An entry's copy at a size, drawn 1:1 with Copy, leaves what the drawer's
// stretch of the same rectangle leaves (the editor's background draws it so),
// translucent pixels included.
TEST(YDrawerToYBitmapStretch, AnEntrysScaledCopyIsTheDrawersStretch) {
  YImageEntry entry;
  entry.Image = RandomSource(21, 42, 46);
  entry.SetKnownSize(42, 46);
  entry.Loaded = true;
  struct Case {
    const char* name;
    YRect source;
    int32_t width, height;
  } cases[] = {
      {"halved", YRect{0, 0, 41, 45}, 21, 23},
      {"three quarters", YRect{0, 0, 41, 45}, 31, 34},
      {"enlarged", YRect{0, 0, 41, 45}, 63, 69},
      {"the kept rows", YRect{0, 0, 41, 39}, 26, 25},
      {"the stretched bottom", YRect{0, 40, 41, 45}, 26, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap stretched(c.width, c.height);
    stretched.Fill(Background);
    YDrawerToYBitmap drawer(&stretched);
    drawer.StretchBlt(YRect{0, 0, c.width - 1, c.height - 1}, &entry.Image, c.source, 255, BlendCopy);
    const std::shared_ptr<YBitmap> scaled = entry.GetScaled(c.source, c.width, c.height);
    ASSERT_NE(scaled, nullptr);
    YBitmap drawn(c.width, c.height);
    drawn.Fill(Background);
    YDrawerToYBitmap copier(&drawn);
    copier.BitBlt(YRect{0, 0, c.width - 1, c.height - 1}, scaled.get(), YPoint{0, 0}, 255, BlendCopy);
    ASSERT_EQ(std::vector<YColor>(drawn.GetPixels(), drawn.GetPixels() + c.width * c.height),
              std::vector<YColor>(stretched.GetPixels(), stretched.GetPixels() + c.width * c.height));
    EXPECT_EQ(entry.GetScaled(c.source, c.width, c.height), scaled);  // made once
  }
  // Four sizes are kept: the fifth drops the oldest, which its holder keeps.
  const std::shared_ptr<YBitmap> kept = entry.GetScaled(YRect{0, 0, 41, 45}, 21, 23);
  for (int32_t width = 10; width < 10 + YImageEntry::ScaledLimit; ++width)
    EXPECT_NE(entry.GetScaled(YRect{0, 0, 41, 45}, width, 11), nullptr);
  EXPECT_NE(entry.GetScaled(YRect{0, 0, 41, 45}, 21, 23), kept);
  EXPECT_EQ(kept->GetWidth(), 21);
  EXPECT_EQ(entry.GetScaled(YRect{0, 0, 41, 45}, 0, 23), nullptr);
}

// ---- a control's scaled art ----

// A frame of a strip stretched once into the cache and blended 1:1 leaves
// what the drawer's stretch of the frame leaves, onto translucent pixels, at
// any opacity and for the blends the skins use: the frames at the strip's top,
// middle and bottom (the filter reads the rows beside a frame), enlarged,
// reduced and at a size of no step.
TEST(YDrawerToYBitmapStretch, ACachedFrameBlendedIsTheDrawersStretch) {
  constexpr int32_t W = 24, H = 14, Frames = 5;
  YBitmap strip = RandomSource(31, W, H * Frames);
  const YBitmap background = RandomSource(32, 60, 40);
  struct Case {
    const char* name;
    int32_t frame, width, height;
  } cases[] = {
      {"first frame at 150 %", 0, 36, 21},
      {"middle frame at half size", 2, 12, 7},
      {"last frame at a corner size", 4, 29, 17},
      {"middle frame at 200 %", 3, 48, 28},
  };
  YScaledArtCache cache;
  for (const Case& c : cases) {
    const YRect source{0, c.frame * H, W - 1, c.frame * H + H - 1};
    const YRect dest{5, 3, 5 + c.width - 1, 3 + c.height - 1};
    // The skins blend; Copy (the background's way) takes no opacity 1:1.
    const std::pair<int32_t, uint8_t> ways[] = {{BlendAlphaBlend, 255}, {BlendAlphaBlend, 77}, {BlendCopy, 255}};
    for (const auto& [blend, opacity] : ways) {
      {
        SCOPED_TRACE(testing::Message() << c.name << ", blend " << blend << ", opacity " << int(opacity));
        YBitmap stretched(background);
        YDrawerToYBitmap(&stretched).StretchBlt(dest, &strip, source, opacity, blend);
        YBitmap* copy = cache.GetCopy(strip, source, c.width, c.height);
        ASSERT_NE(copy, nullptr);
        YBitmap blended(background);
        YDrawerToYBitmap(&blended).BitBlt(dest, copy, YPoint{0, 0}, opacity, blend);
        ASSERT_EQ(std::vector<YColor>(blended.GetPixels(), blended.GetPixels() + 60 * 40),
                  std::vector<YColor>(stretched.GetPixels(), stretched.GetPixels() + 60 * 40));
        EXPECT_EQ(cache.GetCopy(strip, source, c.width, c.height), copy);  // made once per size
      }
    }
    // Another size (the control resized) leaves only the copy asked for.
    EXPECT_EQ(cache.GetCount(), 1);
  }
  EXPECT_EQ(cache.GetCopy(strip, YRect{0, 0, W - 1, H - 1}, 0, 10), nullptr);
  EXPECT_EQ(cache.GetCopy(strip, YRect{}, 10, 10), nullptr);
}

// The copies stay within the limit, the one used longest ago dropped first;
// a copy larger than the limit is never made (the caller stretches itself).
TEST(YDrawerToYBitmapStretch, TheScaledArtCacheDropsTheCopyUsedLongestAgo) {
  YBitmap strip = RandomSource(33, 8, 8 * 4);
  const int64_t frameBytes = 16 * 16 * int64_t(sizeof(YColor));
  YScaledArtCache cache(3 * frameBytes);
  auto frame = [&](int32_t i) { return cache.GetCopy(strip, YRect{0, i * 8, 7, i * 8 + 7}, 16, 16); };
  YBitmap* first = frame(0);
  frame(1);
  frame(2);
  EXPECT_EQ(frame(0), first);  // used again: frame 1 is now the oldest
  frame(3);
  EXPECT_EQ(cache.GetCount(), 3);
  EXPECT_EQ(cache.GetBytes(), 3 * frameBytes);
  EXPECT_EQ(frame(0), first);
  const int64_t before = cache.GetBytes();
  EXPECT_EQ(cache.GetCopy(strip, YRect{0, 0, 7, 7}, 16, 16), first);
  EXPECT_EQ(cache.GetBytes(), before);
  EXPECT_EQ(cache.GetCopy(strip, YRect{0, 0, 7, 7}, 40, 40), nullptr);  // beyond the limit alone
  cache.Clear();
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.GetBytes(), 0);
}

// Art kept at the drawn size is drawn 1:1 through the software drawer alone:
// found directly and below the forwarding drawers a painter wraps around it,
// never below a drawer that forwards nowhere; the origin found with it is
// where the forwarding drawers put the caller's coordinates in the target.
TEST(YDrawerToYBitmapStretch, TheSoftwareDrawerIsFoundBelowForwardingDrawers) {
  YBitmap target(8, 8);
  YDrawerToYBitmap software(&target);
  YOffsetDrawer window(&software, YPoint{1, 3});
  YOffsetDrawer control(&window, YPoint{2, -1});
  YPoint origin{9, 9};
  EXPECT_EQ(YDrawerToYBitmap::Beneath(software, origin), &software);
  EXPECT_EQ(origin, (YPoint{0, 0}));
  EXPECT_EQ(YDrawerToYBitmap::Beneath(control), &software);
  EXPECT_EQ(YDrawerToYBitmap::Beneath(control, origin), &software);
  EXPECT_EQ(origin, (YPoint{3, 2}));
  // A pixel drawn through the chain lands at the caller's point plus it.
  YBitmap dot(1, 1);
  dot.SetPixel(0, 0, YColor::FromRgba(1, 2, 3, 255));
  control.BitBlt(YRect{1, 1, 1, 1}, &dot, YPoint{0, 0}, 255, BlendCopy);
  EXPECT_EQ(target.GetPixel(1 + origin.X, 1 + origin.Y), dot.GetPixel(0, 0));
  YOffsetDrawer measuring(nullptr);
  EXPECT_EQ(YDrawerToYBitmap::Beneath(measuring), nullptr);
  EXPECT_EQ(YDrawerToYBitmap::Beneath(measuring, origin), nullptr);
}

}  // namespace

}  // namespace ydrawertoybitmapstretch_test
