// The scaled blits (stretched bilinear and nearest, stretched on one axis,
// turned) row by row against the same blits sampled pixel by pixel: every
// blend mode, through the scalar table and each build's, for enlargements, reductions, clipped and cut-off ranges, odd widths and the
// smallest source the row loops take. Pixels and the written flag must match
// to the bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YRowLoopBuilds.h"
#include "graphics/raster/YStretchBlitLoops.h"

namespace ystretchblitloops_test {

// The tables the blits can run through on this processor.
std::vector<const YRowLoopTable*> RunnableTables() {
  std::vector<const YRowLoopTable*> tables{&kScalarRowLoops};
  const int level = GetCpuLevel();
  if (level >= RequiredCpuLevel(KernelBuild::Sse2)) tables.push_back(&sse2::kRowLoops);
  if (level >= RequiredCpuLevel(KernelBuild::Avx2)) tables.push_back(&avx2::kRowLoops);
  if (level >= RequiredCpuLevel(KernelBuild::Avx512)) tables.push_back(&avx512::kRowLoops);
  return tables;
}

// Random channels and alphas, the alpha ends often (the blends take
// shortcuts there).
YBitmap Noise(int32_t width, int32_t height, uint32_t seed) {
  Random random{seed};
  YBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t pick = random.Next() % 4;
      bitmap.SetPixel(x, y, random.Color().WithAlpha(pick == 0 ? 0 : pick == 1 ? 255 : random.Byte()));
    }
  return bitmap;
}

std::vector<YColor> PixelsOf(const YBitmap& bitmap) {
  return std::vector<YColor>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth() * bitmap.GetHeight());
}

constexpr int32_t kTargetWidth = 41, kTargetHeight = 23;
const uint32_t kOpacities[] = {255, 97};

// Runs draw(operator, target, dest, source, opacity, loops) for a case (its
// source, destination and clip) in every mode with each table and without
// one (the per-pixel reference) onto the same noisy target, and compares.
template <class Case, class Draw>
void ExpectRowsMatchPixels(const Case& c, Draw&& draw) {
  const YBitmap source = Noise(c.SourceWidth, c.SourceHeight, 5);
  for (const YRowLoopTable* loops : RunnableTables())
    for (int32_t mode = BlendAlphaBlend; mode <= BlendDarkenByContrast; ++mode)
      for (const uint32_t opacity : kOpacities) {
        YBitmap expected = Noise(kTargetWidth, kTargetHeight, uint32_t(mode) + opacity);
        YBitmap actual = Noise(kTargetWidth, kTargetHeight, uint32_t(mode) + opacity);
        expected.SetClipRect(c.Clip);
        actual.SetClipRect(c.Clip);
        const std::string at = std::string(c.Name) + ", " + loops->Name + ", mode " + std::to_string(mode) +
                               ", opacity " + std::to_string(opacity);
        YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator> op) {
          YRect dest = c.Dest;
          const bool wrote = draw(op, expected, dest, source, opacity, nullptr);
          dest = c.Dest;
          EXPECT_EQ(draw(op, actual, dest, source, opacity, loops), wrote) << at;
        });
        ASSERT_EQ(PixelsOf(actual), PixelsOf(expected)) << at;
      }
}

// ---- both axes stretched ----

struct StretchCase {
  const char* Name;
  int32_t SourceWidth, SourceHeight;
  float X0, Y0, X1, Y1;
  YRect Dest;
  YRect Clip;
};

const YRect kWhole{0, 0, kTargetWidth - 1, kTargetHeight - 1};

const StretchCase kStretchCases[] = {
    {"enlarged about 2.6 times", 15, 9, 0, 0, 14, 8, YRect{1, 0, 39, 21}, kWhole},
    {"reduced about 3 times", 120, 60, 0, 0, 119, 59, YRect{0, 1, 40, 20}, kWhole},
    {"fractional source range", 16, 12, 0.3f, 1.7f, 12.6f, 9.2f, YRect{2, 2, 36, 19}, kWhole},
    {"positions on halves (the nearest pixel is the even one)", 16, 12, 0.5f, 1.5f, 12.5f, 9.5f, YRect{2, 2, 26, 19},
     kWhole},
    {"clipped on every side keeps the mapping", 15, 9, 0, 0, 14, 8, YRect{-5, -3, 45, 26}, YRect{3, 2, 35, 17}},
    {"source range past the bitmap on both ends", 10, 8, -4, -3, 17, 12, YRect{0, 0, 40, 22}, kWhole},
    {"smallest source the rows take", 2, 2, 0, 0, 1, 1, YRect{4, 4, 36, 18}, kWhole},
    {"one column and one row", 9, 9, 2, 3, 7, 6, YRect{20, 5, 20, 5}, kWhole},
    {"odd widths: a tail after every block size", 11, 7, 0, 0, 10, 6, YRect{0, 0, 28, 6}, kWhole},
    {"mirrored source draws nothing", 10, 8, 9, 0, 0, 7, YRect{0, 0, 40, 22}, kWhole},
};

// Holds the stretch case's row blit (nearest or bilinear rows) to the
// per-pixel blit at the same sampling.
void ExpectStretchRowsMatch(const StretchCase& c, bool nearest) {
  ExpectRowsMatchPixels(c, [&]<class Operator>(std::type_identity<Operator>, YBitmap& target, YRect& dest,
                                               const YBitmap& source, uint32_t opacity, const YRowLoopTable* loops) {
    if (loops == nullptr)
      return BlendStretched<Operator>(target, dest, source, c.X0, c.Y0, c.X1, c.Y1, opacity,
                                      nearest ? YRaster::SampleNearest : YRaster::SampleLinear);
    return nearest ? BlendStretchedNearestRows<Operator>(*loops, target, dest, source, c.X0, c.Y0, c.X1, c.Y1, opacity)
                   : BlendStretchedRows<Operator>(*loops, target, dest, source, c.X0, c.Y0, c.X1, c.Y1, opacity);
  });
}

// Sources narrower or lower than 2 pixels, which the bilinear blit samples
// by the nearest pixel (its row loop takes the nearest rows for them).
const StretchCase kNarrowSourceCases[] = {
    {"a source one pixel wide", 1, 9, 0, 0, 0, 8, YRect{0, 0, 40, 22}, kWhole},
    {"a source one pixel high", 12, 1, 0, 0, 11, 0, YRect{3, 1, 38, 20}, kWhole},
    {"a source of one pixel, clipped", 1, 1, 0, 0, 0, 0, YRect{-3, -3, 50, 30}, YRect{2, 2, 30, 15}},
};

class StretchRows : public testing::TestWithParam<StretchCase> {};
TEST_P(StretchRows, MatchThePixelSampler) { ExpectStretchRowsMatch(GetParam(), false); }
INSTANTIATE_TEST_SUITE_P(Cases, StretchRows, testing::ValuesIn(kStretchCases),
                         [](const auto& info) { return TestName(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(NarrowSources, StretchRows, testing::ValuesIn(kNarrowSourceCases),
                         [](const auto& info) { return TestName(info.param.Name); });

class NearestRows : public testing::TestWithParam<StretchCase> {};
TEST_P(NearestRows, MatchThePixelSampler) { ExpectStretchRowsMatch(GetParam(), true); }
INSTANTIATE_TEST_SUITE_P(Cases, NearestRows, testing::ValuesIn(kStretchCases),
                         [](const auto& info) { return TestName(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(NarrowSources, NearestRows, testing::ValuesIn(kNarrowSourceCases),
                         [](const auto& info) { return TestName(info.param.Name); });

// ---- one axis stretched, the other tiled ----

struct AxisCase {
  const char* Name;
  bool Horizontal;
  int32_t SourceWidth, SourceHeight;
  float A0, A1;
  int32_t TileFirst, TileLast;
  YRect Dest;
  YRect Clip;
};

const AxisCase kAxisCases[] = {
    {"across: enlarged, three rows tiled", true, 13, 7, 0, 12, 2, 4, YRect{0, 0, 38, 21}, kWhole},
    {"across: reduced, the last row among the tiles", true, 90, 6, 0, 89, 3, 5, YRect{1, 1, 40, 22}, kWhole},
    {"across: clipped, tiles past the bitmap", true, 13, 7, 1.5f, 11, -2, 9, YRect{-4, -6, 44, 30},
     YRect{2, 3, 33, 19}},
    {"down: enlarged, three columns tiled", false, 7, 13, 0, 12, 2, 4, YRect{0, 0, 40, 22}, kWhole},
    {"down: reduced, the last column among the tiles", false, 6, 70, 0, 69, 3, 5, YRect{0, 2, 39, 22}, kWhole},
    {"down: clipped, tiles past the bitmap", false, 7, 13, 1.5f, 11, -2, 9, YRect{-6, -4, 47, 29},
     YRect{3, 2, 37, 18}},
    {"down: smallest source the rows take", false, 2, 2, 0, 1, 0, 1, YRect{0, 0, 40, 22}, kWhole},
};

class AxisRows : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisRows, MatchThePixelSampler) {
  const AxisCase& c = GetParam();
  ExpectRowsMatchPixels(c, [&]<class Operator>(std::type_identity<Operator>, YBitmap& target, YRect& dest,
                                               const YBitmap& source, uint32_t opacity, const YRowLoopTable* loops) {
    return c.Horizontal ? BlendStretchedAxis<Operator, true>(target, dest, source, c.A0, c.A1, c.TileFirst, c.TileLast,
                                                             opacity, loops)
                        : BlendStretchedAxis<Operator, false>(target, dest, source, c.A0, c.A1, c.TileFirst,
                                                              c.TileLast, opacity, loops);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisRows, testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return TestName(info.param.Name); });

// ---- turned ----

// A stretch case turned by an angle.
struct TurnCase : StretchCase {
  float Angle;
};

const TurnCase kTurnCases[] = {
    {{"a little, enlarged: runs cut by the corners", 14, 9, 0, 0, 13, 8, YRect{0, 0, 40, 22}, kWhole}, 0.3f},
    {{"a quarter and more, reduced", 80, 50, 0, 0, 79, 49, YRect{1, 1, 39, 21}, kWhole}, 2.0f},
    {{"backwards, fractional source range", 16, 12, 0.5f, 1.25f, 14.5f, 10.75f, YRect{3, 0, 37, 22}, kWhole}, -0.7f},
    {{"clipped keeps the mapping", 14, 9, 0, 0, 13, 8, YRect{-6, -5, 46, 27}, YRect{4, 3, 30, 16}}, 0.3f},
    {{"unturned: every pixel inside", 14, 9, 0, 0, 13, 8, YRect{0, 0, 40, 22}, kWhole}, 0.0f},
    {{"smallest source the rows take", 2, 2, 0, 0, 1, 1, YRect{2, 2, 38, 20}, kWhole}, 0.9f},
};

class TurnRows : public testing::TestWithParam<TurnCase> {};

TEST_P(TurnRows, MatchThePixelSampler) {
  const TurnCase& c = GetParam();
  ExpectRowsMatchPixels(c, [&]<class Operator>(std::type_identity<Operator>, YBitmap& target, YRect& dest,
                                               const YBitmap& source, uint32_t opacity, const YRowLoopTable* loops) {
    return BlendRotated<Operator>(target, dest, source, c.X0, c.Y0, c.X1, c.Y1, c.Angle, opacity, loops);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnRows, testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return TestName(info.param.Name); });

// A blit of a bitmap onto itself reads pixels it has already written, so it
// keeps the pixel-by-pixel order.
TEST(RowsOntoItself, KeepThePixelOrder) {
  YBitmap expected = Noise(20, 14, 3);
  YBitmap actual = Noise(20, 14, 3);
  YRect dest{0, 0, 19, 13};
  BlendStretched<YBlend::AlphaBlend>(expected, dest, expected, 2, 1, 11, 9, 255, YRaster::SampleLinear);
  dest = YRect{0, 0, 19, 13};
  BlendStretchedRows<YBlend::AlphaBlend>(RowLoops(), actual, dest, actual, 2, 1, 11, 9, 255);
  EXPECT_EQ(PixelsOf(actual), PixelsOf(expected));
  dest = YRect{0, 0, 19, 13};
  BlendRotated<YBlend::AlphaBlend>(expected, dest, expected, 2, 1, 11, 9, 0.4f, 255, nullptr);
  dest = YRect{0, 0, 19, 13};
  BlendRotated<YBlend::AlphaBlend>(actual, dest, actual, 2, 1, 11, 9, 0.4f, 255, &RowLoops());
  EXPECT_EQ(PixelsOf(actual), PixelsOf(expected));
}

// Rows wider than the working rows kept on the stack take theirs from the
// heap, with the same pixels.
TEST(RowsWiderThanTheStackRows, MatchThePixelSampler) {
  constexpr int32_t width = int32_t(kScratchPixels) + 37, height = 3;
  const YBitmap source = Noise(700, 4, 9);
  const YRect whole{0, 0, width - 1, height - 1};
  auto expectSame = [&](const char* name, auto&& draw) {
    YBitmap expected = Noise(width, height, 4), actual = Noise(width, height, 4);
    YRect dest = whole;
    draw(expected, dest, nullptr);
    dest = whole;
    draw(actual, dest, &RowLoops());
    EXPECT_EQ(PixelsOf(actual), PixelsOf(expected)) << name;
  };
  expectSame("stretched", [&](YBitmap& target, YRect& dest, const YRowLoopTable* loops) {
    return loops != nullptr
               ? BlendStretchedRows<YBlend::AlphaBlend>(*loops, target, dest, source, 0, 0, 699, 3, 255)
               : BlendStretched<YBlend::AlphaBlend>(target, dest, source, 0, 0, 699, 3, 255, YRaster::SampleLinear);
  });
  expectSame("stretched, nearest", [&](YBitmap& target, YRect& dest, const YRowLoopTable* loops) {
    return loops != nullptr
               ? BlendStretchedNearestRows<YBlend::AlphaBlend>(*loops, target, dest, source, 0, 0, 699, 3, 255)
               : BlendStretched<YBlend::AlphaBlend>(target, dest, source, 0, 0, 699, 3, 255, YRaster::SampleNearest);
  });
  expectSame("across", [&](YBitmap& target, YRect& dest, const YRowLoopTable* loops) {
    return BlendStretchedAxis<YBlend::Add, true>(target, dest, source, 0, 699, 0, 3, 255, loops);
  });
  expectSame("turned", [&](YBitmap& target, YRect& dest, const YRowLoopTable* loops) {
    return BlendRotated<YBlend::AlphaBlend>(target, dest, source, 0, 0, 699, 3, 0.002f, 255, loops);
  });
}

}  // namespace ystretchblitloops_test
