#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YSpanLoops.h"

namespace yspanloops_test {

namespace {

// A span in any mode, through the same one switch the dispatchers use.
bool Span(bool vertical, YBitmap& bitmap, int32_t fixed, int32_t a, int32_t b, const YColor& color, int32_t mode) {
  bool drawn = false;
  YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    drawn = vertical ? PaintVerticalSpan<Operator>(bitmap, fixed, a, b, color)
                     : PaintHorizontalSpan<Operator>(bitmap, a, fixed, b, color);
  });
  return drawn;
}

struct SpanCase {
  const char* Name;
  bool Vertical;
  int32_t Fixed, A, B;
  YRect Clip;
  int32_t First, Last;  // the run drawn; First > Last: nothing
};

const SpanCase SpanCases[] = {
    {"horizontal", false, 2, 1, 5, YRect{0, 0, 7, 7}, 1, 5},
    {"horizontal reversed", false, 2, 5, 1, YRect{0, 0, 7, 7}, 1, 5},
    {"vertical", true, 3, 0, 7, YRect{0, 0, 7, 7}, 0, 7},
    {"vertical reversed", true, 3, 6, 2, YRect{0, 0, 7, 7}, 2, 6},
    {"one pixel", true, 3, 4, 4, YRect{0, 0, 7, 7}, 4, 4},
    {"fixed left of the clip", true, 1, 0, 7, YRect{2, 0, 7, 7}, 1, 0},
    {"fixed below the clip", false, 6, 0, 7, YRect{0, 0, 7, 5}, 1, 0},
    {"cut at the clip", false, 2, -10, 10, YRect{2, 1, 5, 6}, 2, 5},
    {"past the clip, inside the bitmap", true, 3, 0, 7, YRect{0, 2, 7, 4}, 2, 4},
    {"wholly beside the clip", true, 3, 5, 7, YRect{0, 0, 7, 4}, 1, 0},
    {"32-bit ends", false, 0, INT32_MIN, INT32_MAX, YRect{0, 0, 7, 7}, 0, 7},
};

class SpanGeometry : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanGeometry, DrawsTheClippedRunOnly) {
  const SpanCase& c = GetParam();
  YBitmap bitmap(8, 8);
  bitmap.Fill(Q(0, 0, 0));
  bitmap.SetClipRect(c.Clip);
  EXPECT_EQ(Span(c.Vertical, bitmap, c.Fixed, c.A, c.B, Q(9, 9, 9), BlendCopy), c.First <= c.Last);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const int32_t along = c.Vertical ? y : x, across = c.Vertical ? x : y;
      const bool inRun = across == c.Fixed && along >= c.First && along <= c.Last;
      EXPECT_EQ(bitmap.GetPixel(x, y), inRun ? Q(9, 9, 9) : Q(0, 0, 0)) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Spans, SpanGeometry, testing::ValuesIn(SpanCases),
                         [](const testing::TestParamInfo<SpanCase>& info) { return TestName(info.param.Name); });

TEST(YSpanLoops, PaletteBitmapTakesNothing) {
  YBitmap bitmap;
  bitmap.CreatePalette(8, 8);
  for (int32_t mode = 1; mode <= 26; ++mode) {
    EXPECT_FALSE(Span(false, bitmap, 0, 0, 7, Q(1, 1, 1), mode));
    EXPECT_FALSE(Span(true, bitmap, 0, 0, 7, Q(1, 1, 1), mode));
  }
}

// ---- mode equivalence: every loop against its geometry and the operator ----
//
// For each family the reference counts how often the family's geometry
// touches each pixel (written here from the geometry alone), then applies the
// mode's operator that many times. The real loops (fast paths included) must
// give the same bytes in all 26 modes.

constexpr int32_t Side = 12;

// A background with opaque, translucent and transparent pixels.
void Background(YBitmap& bitmap, uint32_t seed) {
  FillPattern(bitmap, Side, Side, seed);
  for (int32_t i = 0; i < Side * Side; ++i) {
    YColor& p = bitmap.GetPixels()[i];
    if (i % 5 == 0) p.Alpha = 0;
    if (i % 5 == 1) p.Alpha = 255;
  }
}

// Applies the operator count(x, y) times to each pixel inside the clip.
template <class Count>
void Reference(YBitmap& bitmap, int32_t mode, const YColor& color, Count count) {
  const YRect& clip = bitmap.GetClipRect();
  for (int32_t y = clip.Top; y <= clip.Bottom; ++y) {
    for (int32_t x = clip.Left; x <= clip.Right; ++x) {
      for (int32_t n = count(x, y); n > 0; --n) YBlend::ApplyOperator(mode, bitmap.GetRow(y)[x], color, color.Alpha);
    }
  }
}

int32_t Between(int32_t v, int32_t a, int32_t b) { return v >= std::min(a, b) && v <= std::max(a, b) ? 1 : 0; }

const YRect Rects[] = {
    {2, 3, 9, 8},  {9, 8, 2, 3},  {-4, 1, 5, 20}, {3, 3, 3, 3},
    {1, 4, 10, 4}, {5, 0, 5, 11}, {0, 0, 11, 1},  {-9, -9, 40, 40},
};
const YRect Clips[] = {{0, 0, Side - 1, Side - 1}, {2, 1, 8, 9}};

std::vector<YColor> Colours(Random& random) {
  std::vector<YColor> colours;
  for (uint8_t alpha : {0, 1, 128, 254, 255})
    colours.push_back(YColor{random.Byte(), random.Byte(), random.Byte(), alpha});
  colours.push_back(Q(0, 0, 0));
  colours.push_back(Q(255, 255, 255));
  colours.push_back(Q(90, 90, 90, 200));  // grey: hue and saturation 0
  return colours;
}

TEST(ModeEquivalence, SpansEqualTheirGeometryThenTheOperator) {
  Random random{41};
  for (int32_t mode = 1; mode <= 26; ++mode) {
    for (const YColor& color : Colours(random)) {
      for (const YRect& clip : Clips) {
        for (const YRect& r : Rects) {
          for (bool vertical : {false, true}) {
            YBitmap actual, expected;
            Background(actual, random.Next());
            expected.CopyFrom(actual);
            actual.SetClipRect(clip);
            expected.SetClipRect(clip);
            // The span at column (vertical) or row r.Left, from r.Top to r.Bottom.
            Span(vertical, actual, r.Left, r.Top, r.Bottom, color, mode);
            Reference(expected, mode, color, [&](int32_t x, int32_t y) {
              return vertical ? (x == r.Left) * Between(y, r.Top, r.Bottom)
                              : (y == r.Left) * Between(x, r.Top, r.Bottom);
            });
            ASSERT_EQ(PixelValues(actual), PixelValues(expected)) << "mode " << mode << " vertical " << vertical;
          }
        }
      }
    }
  }
}

TEST(ModeEquivalence, OutlinesEqualTheirGeometryThenTheOperator) {
  Random random{43};
  for (int32_t mode = 1; mode <= 26; ++mode) {
    for (const YColor& color : Colours(random)) {
      for (const YRect& clip : Clips) {
        for (const YRect& given : Rects) {
          YBitmap actual, expected;
          Background(actual, random.Next());
          expected.CopyFrom(actual);
          actual.SetClipRect(clip);
          expected.SetClipRect(clip);
          YDrawerToYBitmap(&actual).Rectangle(given, color, mode);
          const YRect r{std::min(given.Left, given.Right), std::min(given.Top, given.Bottom),
                        std::max(given.Left, given.Right), std::max(given.Top, given.Bottom)};
          Reference(expected, mode, color, [&](int32_t x, int32_t y) {
            const int32_t rows = Between(x, r.Left, r.Right) * ((y == r.Top) + (y == r.Bottom));
            const int32_t sides = (y > r.Top && y < r.Bottom) * ((x == r.Left) + (x == r.Right));
            return rows + sides;
          });
          ASSERT_EQ(PixelValues(actual), PixelValues(expected)) << "mode " << mode;
        }
      }
    }
  }
}

TEST(ModeEquivalence, FillsEqualTheirGeometryThenTheOperator) {
  Random random{47};
  for (int32_t mode = 1; mode <= 26; ++mode) {
    for (const YColor& color : Colours(random)) {
      for (const YRect& clip : Clips) {
        for (const YRect& r : Rects) {
          YBitmap actual, expected;
          Background(actual, random.Next());
          expected.CopyFrom(actual);
          actual.SetClipRect(clip);
          expected.SetClipRect(clip);
          YDrawerToYBitmap(&actual).FillRectangle(r, color, mode);
          const bool store = mode == BlendCopy || (mode == BlendAlphaBlend && color.Alpha == 255);
          Reference(expected, store ? BlendCopy : mode, color,
                    [&](int32_t x, int32_t y) { return Between(x, r.Left, r.Right) * Between(y, r.Top, r.Bottom); });
          ASSERT_EQ(PixelValues(actual), PixelValues(expected)) << "mode " << mode;
        }
      }
    }
  }
}

}  // namespace

}  // namespace yspanloops_test
