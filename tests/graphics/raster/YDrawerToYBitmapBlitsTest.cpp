// The unscaled blits of the software drawer: where BitBlt, PatBlt and
// AlphaMask read and write (clipping, tiling, origins), the weights they
// blend at, and each mode's loop against the blend operator applied pixel by
// pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

constexpr YColor Background = Q(9, 9, 9, 77);

// Checks every pixel of a 30 x 30 target drawn on Background: inside covered
// it is what expected(x, y) gives, elsewhere untouched.
void ExpectCovered(const YBitmap& target, YRect covered, const std::function<YColor(int32_t, int32_t)>& expected) {
  for (int32_t y = 0; y < target.GetHeight(); ++y) {
    for (int32_t x = 0; x < target.GetWidth(); ++x) {
      const YColor want = covered.Contains(x, y) ? expected(x, y) : Background;
      ASSERT_EQ(target.GetPixel(x, y), want) << "at " << x << ", " << y;
    }
  }
}

// ---- BitBlt ----

struct BitBltCase {
  const char* Name;
  int32_t SourceWidth, SourceHeight;
  YRect Dest;
  YPoint Origin;
  YRect Clip;
  YRect Covered;       // what is drawn
  YPoint FirstSource;  // the source pixel at Covered's top-left corner
};

const BitBltCase BitBltCases[] = {
    {"cut to the source", 10, 10, YRect{0, 0, 99, 99}, YPoint{4, 0}, YRect{0, 0, 29, 29}, YRect{0, 0, 5, 9},
     YPoint{4, 0}},
    {"negative origin skips the columns before the source", 40, 40, YRect{10, 10, 19, 19}, YPoint{-3, 0},
     YRect{0, 0, 29, 29}, YRect{13, 10, 19, 19}, YPoint{0, 0}},
    {"8 x 8 from (4, 4)", 8, 8, YRect{0, 0, 99, 99}, YPoint{4, 4}, YRect{0, 0, 29, 29}, YRect{0, 0, 3, 3},
     YPoint{4, 4}},
    {"clip moves the origin with the corner", 20, 20, YRect{0, 0, 9, 9}, YPoint{0, 0}, YRect{5, 5, 99, 99},
     YRect{5, 5, 9, 9}, YPoint{5, 5}},
    {"origin beyond the source", 8, 8, YRect{0, 0, 9, 9}, YPoint{8, 0}, YRect{0, 0, 29, 29}, YRect::Empty(), YPoint{}},
    {"reversed destination", 8, 8, YRect{9, 9, 0, 0}, YPoint{0, 0}, YRect{0, 0, 29, 29}, YRect::Empty(), YPoint{}},
    {"right and bottom at the 32-bit limit", 8, 8, YRect{0, 0, INT32_MAX, INT32_MAX}, YPoint{0, 0},
     YRect{0, 0, 29, 29}, YRect{0, 0, 7, 7}, YPoint{0, 0}},
    {"left far outside moves the origin beyond the source", 8, 8, YRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
     YPoint{0, 0}, YRect{0, 0, 29, 29}, YRect::Empty(), YPoint{}},
};

class BitBltPlacement : public testing::TestWithParam<BitBltCase> {};

// Copy and an opaque AlphaBlend put the same source pixels in the same place.
TEST_P(BitBltPlacement, DrawsTheSourcePixelsThatBelongThere) {
  const BitBltCase& c = GetParam();
  const YBitmap source = NamedSource(c.SourceWidth, c.SourceHeight);
  for (int32_t blend : {BlendCopy, BlendAlphaBlend}) {
    YBitmap target(30, 30);
    target.Fill(Background);
    target.ClearChanged();
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(c.Clip);
    drawer.BitBlt(c.Dest, const_cast<YBitmap*>(&source), c.Origin, 255, blend);
    ExpectCovered(target, c.Covered, [&](int32_t x, int32_t y) {
      YColor s = source.GetPixel(c.FirstSource.X + x - c.Covered.Left, c.FirstSource.Y + y - c.Covered.Top);
      return blend == BlendCopy ? s : s.WithAlpha(Background.Alpha);
    });
    EXPECT_EQ(target.IsChanged(), !c.Covered.IsEmpty()) << blend;
  }
}

INSTANTIATE_TEST_SUITE_P(YDrawerToYBitmap, BitBltPlacement, testing::ValuesIn(BitBltCases),
                         [](const testing::TestParamInfo<BitBltCase>& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmap, BitBltCopyCopiesThePixelsWhateverTheOpacity) {
  YBitmap source(2, 1);
  source.SetPixel(0, 0, Q(10, 20, 30, 0));
  source.SetPixel(1, 0, Q(40, 50, 60, 128));
  for (uint8_t opacity : {0, 77, 255}) {
    YBitmap target(2, 1);
    target.Fill(Q(1, 2, 3, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.BitBlt(YRect{0, 0, 1, 0}, &source, YPoint{0, 0}, opacity, BlendCopy);
    EXPECT_EQ(target.GetPixel(0, 0), Q(10, 20, 30, 0)) << "a transparent source pixel makes the target transparent";
    EXPECT_EQ(target.GetPixel(1, 0), Q(40, 50, 60, 128)) << int(opacity);
  }
}

TEST(YDrawerToYBitmap, BitBltAlphaBlendOfTransparentPixelsChangesNothing) {
  YBitmap transparent(3, 3), opaque(3, 3);
  transparent.Fill(Q(10, 20, 30, 0));
  opaque.Fill(Q(10, 20, 30, 255));
  const struct {
    YBitmap* Source;
    uint8_t Opacity;
    YColor Result;
  } cases[] = {{&transparent, 255, Q(1, 2, 3, 255)},
               {&opaque, 0, Q(1, 2, 3, 255)},
               {&opaque, 255, Q(10, 20, 30, 255)}};
  for (const auto& c : cases) {
    YBitmap target(3, 3);
    target.Fill(Q(1, 2, 3, 255));
    target.ClearChanged();
    YDrawerToYBitmap drawer(&target);
    drawer.BitBlt(YRect{0, 0, 2, 2}, c.Source, YPoint{0, 0}, c.Opacity, BlendAlphaBlend);
    EXPECT_EQ(target.GetPixel(1, 1), c.Result) << int(c.Opacity);
    // Only a call that writes pixels marks the target changed.
    EXPECT_EQ(target.IsChanged(), c.Result != Q(1, 2, 3, 255)) << int(c.Opacity);
  }
}

// ---- sources the loops cannot read ----

TEST(YDrawerToYBitmap, PaletteMissingOrEmptySourcesDrawNothing) {
  YBitmap palette;
  palette.CreatePalette(4, 4);
  std::memset(palette.GetIndexPlane(), 3, 16);
  for (int32_t i = 0; i < 256; ++i) palette.GetPalette()[i] = Q(200, 100, 50);
  YBitmap empty;
  YBitmap target(4, 4);
  target.Fill(Q(1, 2, 3, 255));
  target.ClearChanged();
  YDrawerToYBitmap drawer(&target);
  for (int32_t blend = 1; blend <= 26; ++blend) {
    for (YBitmap* source : {&palette, &empty, static_cast<YBitmap*>(nullptr)}) {
      drawer.BitBlt(YRect{0, 0, 3, 3}, source, YPoint{0, 0}, 255, blend);
      drawer.PatBlt(YRect{0, 0, 3, 3}, source, YRect{0, 0, 3, 3}, 255, blend);
    }
    drawer.AlphaMask(YRect{0, 0, 3, 3}, nullptr, YPoint{0, 0}, Q(200, 100, 50), blend);
  }
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, y), Q(1, 2, 3, 255));
  EXPECT_FALSE(target.IsChanged());
}

TEST(YDrawerToYBitmap, BlitsIntoPaletteOrMissingTargetsDrawNothing) {
  YBitmap target;
  target.CreatePalette(4, 4);
  std::memset(target.GetIndexPlane(), 7, 16);
  target.ClearChanged();
  YBitmap source(4, 4);
  YAlphaMask mask;
  FillMaskPattern(mask, 4, 4);
  YDrawerToYBitmap drawer(&target);
  YDrawerToYBitmap none(nullptr);
  for (YDrawerToYBitmap* d : {&drawer, &none}) {
    for (int32_t blend = 1; blend <= 26; ++blend) {
      d->BitBlt(YRect{0, 0, 3, 3}, &source, YPoint{0, 0}, 255, blend);
      d->PatBlt(YRect{0, 0, 3, 3}, &source, YRect{0, 0, 3, 3}, 255, blend);
      d->AlphaMask(YRect{0, 0, 3, 3}, &mask, YPoint{0, 0}, Q(1, 2, 3), blend);
    }
  }
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(target.GetIndexPlane()[i], 7);
  EXPECT_FALSE(target.IsChanged());
}

// ---- PatBlt ----

struct PatBltCase {
  const char* Name;
  int32_t PatternWidth, PatternHeight;
  YRect Dest;
  YRect Tile;  // as the caller passes it
  YRect Clip;
  YRect Read;     // the tile as read: inside the pattern; empty when nothing is drawn
  YRect Covered;  // what is drawn
};

const PatBltCase PatBltCases[] = {
    {"4 x 2 tile", 8, 8, YRect{10, 10, 19, 13}, YRect{0, 0, 3, 1}, YRect{0, 0, 29, 29}, YRect{0, 0, 3, 1},
     YRect{10, 10, 19, 13}},
    {"clip from column 12 keeps the tiles", 8, 8, YRect{10, 10, 19, 13}, YRect{0, 0, 3, 1}, YRect{12, 11, 29, 29},
     YRect{0, 0, 3, 1}, YRect{12, 11, 19, 13}},
    {"tile inside the pattern", 8, 8, YRect{1, 2, 20, 12}, YRect{2, 3, 5, 4}, YRect{0, 0, 29, 29}, YRect{2, 3, 5, 4},
     YRect{1, 2, 20, 12}},
    {"tile as large as the destination", 8, 8, YRect{3, 3, 10, 10}, YRect{0, 0, 7, 7}, YRect{0, 0, 29, 29},
     YRect{0, 0, 7, 7}, YRect{3, 3, 10, 10}},
    {"destination partly off the bitmap", 8, 8, YRect{-7, -5, 4, 4}, YRect{1, 1, 3, 3}, YRect{0, 0, 29, 29},
     YRect{1, 1, 3, 3}, YRect{0, 0, 4, 4}},
    {"tile reaching past the pattern is cut to it", 8, 8, YRect{0, 0, 9, 9}, YRect{5, 6, 12, 12}, YRect{0, 0, 29, 29},
     YRect{5, 6, 7, 7}, YRect{0, 0, 9, 9}},
    {"tile before the pattern is cut to it", 8, 8, YRect{0, 0, 9, 9}, YRect{-4, -4, 1, 2}, YRect{0, 0, 29, 29},
     YRect{0, 0, 1, 2}, YRect{0, 0, 9, 9}},
    {"reversed tile", 8, 8, YRect{0, 0, 9, 9}, YRect{3, 0, 2, 1}, YRect{0, 0, 29, 29}, YRect::Empty(), YRect::Empty()},
    {"tile outside the pattern", 8, 8, YRect{0, 0, 9, 9}, YRect{8, 0, 10, 1}, YRect{0, 0, 29, 29}, YRect::Empty(),
     YRect::Empty()},
    {"pattern of width 0", 0, 8, YRect{0, 0, 9, 9}, YRect{0, 0, 3, 1}, YRect{0, 0, 29, 29}, YRect::Empty(),
     YRect::Empty()},
    {"reversed destination", 8, 8, YRect{9, 9, 0, 0}, YRect{0, 0, 3, 1}, YRect{0, 0, 29, 29}, YRect::Empty(),
     YRect::Empty()},
};

class PatBltTiling : public testing::TestWithParam<PatBltCase> {};

// Target pixel (x, y) takes tile pixel ((x - dest.left) mod tw, (y -
// dest.top) mod th), however the clip cuts the destination.
TEST_P(PatBltTiling, AnchorsTheTilesAtTheDestinationCorner) {
  const PatBltCase& c = GetParam();
  YBitmap pattern = NamedSource(8, 8);
  if (c.PatternWidth == 0) pattern.Free();
  YBitmap target(30, 30);
  target.Fill(Background);
  target.ClearChanged();
  YDrawerToYBitmap drawer(&target);
  drawer.SetClipRect(c.Clip);
  drawer.PatBlt(c.Dest, &pattern, c.Tile, 255, BlendCopy);
  const int64_t tw = c.Read.GetWidth(), th = c.Read.GetHeight();
  ExpectCovered(target, c.Covered, [&](int32_t x, int32_t y) {
    return pattern.GetPixel(c.Read.Left + int32_t((x - c.Dest.Left) % tw),
                            c.Read.Top + int32_t((y - c.Dest.Top) % th));
  });
  EXPECT_EQ(target.IsChanged(), !c.Covered.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(YDrawerToYBitmap, PatBltTiling, testing::ValuesIn(PatBltCases),
                         [](const testing::TestParamInfo<PatBltCase>& info) { return TestName(info.param.Name); });

// The worked places of the 4 x 2 fill, spelled out.
TEST(YDrawerToYBitmap, PatBltTileSequence) {
  YBitmap pattern = NamedSource(8, 8);
  YBitmap target(30, 30);
  YDrawerToYBitmap drawer(&target);
  const auto place = [&](int32_t x, int32_t y) {
    const YColor p = target.GetPixel(x, y);
    return YPoint{p.Blue, p.Green};
  };
  drawer.PatBlt(YRect{10, 10, 19, 13}, &pattern, YRect{0, 0, 3, 1}, 255, BlendCopy);
  EXPECT_EQ(place(13, 10), (YPoint{3, 0}));
  EXPECT_EQ(place(14, 10), (YPoint{0, 0}));
  EXPECT_EQ(place(10, 12), (YPoint{0, 0}));
  EXPECT_EQ(place(10, 13), (YPoint{0, 1}));
  target.Fill(Background);
  drawer.SetClipRect(YRect{12, 0, 29, 29});
  drawer.PatBlt(YRect{10, 10, 19, 13}, &pattern, YRect{0, 0, 3, 1}, 255, BlendCopy);
  EXPECT_EQ(place(12, 10), (YPoint{2, 0}));
  drawer.SetClipRect(YRect{0, 0, 29, 29});
  drawer.PatBlt(YRect{0, 20, 7, 23}, &pattern, YRect{2, 3, 5, 4}, 255, BlendCopy);
  std::vector<int32_t> columns, rows;
  for (int32_t x = 0; x < 8; ++x) columns.push_back(place(x, 20).X);
  for (int32_t y = 20; y < 24; ++y) rows.push_back(place(0, y).Y);
  EXPECT_EQ(columns, (std::vector<int32_t>{2, 3, 4, 5, 2, 3, 4, 5}));
  EXPECT_EQ(rows, (std::vector<int32_t>{3, 4, 3, 4}));
}

TEST(YDrawerToYBitmap, PatBltCopyWritesTheOpacityIntoTheAlpha) {
  YBitmap pattern(2, 1);
  pattern.SetPixel(0, 0, Q(10, 20, 30, 255));
  pattern.SetPixel(1, 0, Q(40, 50, 60, 100));
  for (uint8_t opacity : {0, 128}) {
    YBitmap target(4, 1);
    target.Fill(Q(1, 2, 3, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.PatBlt(YRect{0, 0, 3, 0}, &pattern, YRect{0, 0, 1, 0}, opacity, BlendCopy);
    const uint8_t a0 = uint8_t((256 * opacity) >> 8), a1 = uint8_t((101 * opacity) >> 8);
    EXPECT_EQ(target.GetPixel(0, 0), Q(10, 20, 30, a0)) << int(opacity);
    EXPECT_EQ(target.GetPixel(1, 0), Q(40, 50, 60, a1)) << int(opacity);
    EXPECT_EQ(target.GetPixel(2, 0), Q(10, 20, 30, a0)) << int(opacity);
  }
}

// ---- AlphaMask ----

// A mask (at most 16 x 16) whose byte at (x, y) is 16 x + y: every byte
// names its place.
void NameMask(YAlphaMask& mask, int32_t side) {
  mask.Create(side, side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) mask.GetRow(y)[x] = uint8_t(16 * x + y);
}

struct MaskCase {
  const char* Name;
  int32_t Side;
  YRect Dest;
  YPoint Source;
  YRect Clip;
  YRect Covered;
  YPoint FirstSource;
};

const MaskCase MaskCases[] = {
    {"negative source point", 16, YRect{10, 10, 19, 19}, YPoint{-3, -2}, YRect{0, 0, 29, 29}, YRect{13, 12, 19, 19},
     YPoint{0, 0}},
    {"cut to the mask", 4, YRect{0, 0, 99, 99}, YPoint{0, 0}, YRect{0, 0, 29, 29}, YRect{0, 0, 3, 3}, YPoint{0, 0}},
    {"clip inside the destination", 16, YRect{0, 0, 19, 19}, YPoint{0, 0}, YRect{5, 5, 9, 9}, YRect{5, 5, 9, 9},
     YPoint{5, 5}},
    {"source point inside", 16, YRect{20, 20, 29, 29}, YPoint{12, 13}, YRect{0, 0, 29, 29}, YRect{20, 20, 23, 22},
     YPoint{12, 13}},
    {"source point beyond the mask", 16, YRect{0, 0, 9, 9}, YPoint{16, 0}, YRect{0, 0, 29, 29}, YRect::Empty(),
     YPoint{}},
    {"right before left", 16, YRect{9, 0, 0, 9}, YPoint{0, 0}, YRect{0, 0, 29, 29}, YRect::Empty(), YPoint{}},
    {"bottom above top", 16, YRect{0, 9, 9, 0}, YPoint{0, 0}, YRect{0, 0, 29, 29}, YRect::Empty(), YPoint{}},
    {"empty mask", 0, YRect{0, 0, 9, 9}, YPoint{0, 0}, YRect{0, 0, 29, 29}, YRect::Empty(), YPoint{}},
};

class MaskPlacement : public testing::TestWithParam<MaskCase> {};

// Copy in an opaque colour writes the mask byte as the alpha, so each pixel
// shows which byte landed on it.
TEST_P(MaskPlacement, BlendsTheMaskBytesThatBelongThere) {
  const MaskCase& c = GetParam();
  YAlphaMask mask;
  NameMask(mask, c.Side);
  YBitmap target(30, 30);
  target.Fill(Background);
  target.ClearChanged();
  YDrawerToYBitmap drawer(&target);
  drawer.SetClipRect(c.Clip);
  drawer.AlphaMask(c.Dest, &mask, c.Source, Q(1, 2, 3), BlendCopy);
  ExpectCovered(target, c.Covered, [&](int32_t x, int32_t y) {
    return Q(1, 2, 3, mask.GetRow(c.FirstSource.Y + y - c.Covered.Top)[c.FirstSource.X + x - c.Covered.Left]);
  });
  EXPECT_EQ(target.IsChanged(), !c.Covered.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(YDrawerToYBitmap, MaskPlacement, testing::ValuesIn(MaskCases),
                         [](const testing::TestParamInfo<MaskCase>& info) { return TestName(info.param.Name); });

// The + 1 goes with the colour's alpha, not with the coverage.
TEST(YDrawerToYBitmap, MaskWeightIsColourAlphaPlusOneTimesCoverage) {
  const struct {
    uint8_t Alpha, Coverage, Written;
  } cases[] = {{3, 200, 3}, {255, 128, 128}, {255, 0, 0}, {255, 255, 255}, {0, 255, 0}, {128, 255, 128}};
  for (const auto& c : cases) {
    YAlphaMask mask;
    mask.Create(1, 1);
    mask.Fill(c.Coverage);
    YBitmap target(1, 1);
    target.Fill(Q(9, 9, 9, 99));
    YDrawerToYBitmap drawer(&target);
    drawer.AlphaMask(YRect{0, 0, 0, 0}, &mask, YPoint{0, 0}, Q(1, 2, 3, c.Alpha), BlendCopy);
    EXPECT_EQ(target.GetPixel(0, 0), Q(1, 2, 3, c.Written)) << int(c.Alpha) << " " << int(c.Coverage);
  }
  YAlphaMask full;
  full.Create(1, 1);
  full.Fill(255);
  YBitmap target(1, 1);
  target.Fill(Q(9, 9, 9, 99));
  YDrawerToYBitmap drawer(&target);
  drawer.AlphaMask(YRect{0, 0, 0, 0}, &full, YPoint{0, 0}, Q(1, 2, 3), BlendAlphaBlend);
  EXPECT_EQ(target.GetPixel(0, 0), Q(1, 2, 3, 99)) << "AlphaBlend at weight 255 keeps the target's alpha";
}

// At colour alpha 0 only Copy, Overlay and Average write, and the latter two
// only on transparent pixels.
TEST(YDrawerToYBitmap, MaskInTransparentColourWritesOnlyCopyOverlayAndAverage) {
  YAlphaMask mask;
  NameMask(mask, 2);
  for (int32_t blend = -1; blend <= 27; ++blend) {
    YBitmap target(2, 2);
    target.Fill(Q(9, 9, 9, 255));
    target.SetPixel(1, 1, Q(9, 9, 9, 0));
    target.ClearChanged();
    YDrawerToYBitmap drawer(&target);
    drawer.AlphaMask(YRect{0, 0, 1, 1}, &mask, YPoint{0, 0}, Q(1, 2, 3, 0), blend);
    const bool copy = blend == BlendCopy, fills = blend == BlendOverlay || blend == BlendAverage;
    EXPECT_EQ(target.GetPixel(0, 0), copy ? Q(1, 2, 3, 0) : Q(9, 9, 9, 255)) << blend;
    EXPECT_EQ(target.GetPixel(1, 1), copy || fills ? Q(1, 2, 3, 0) : Q(9, 9, 9, 0)) << blend;
    EXPECT_EQ(target.IsChanged(), copy || fills) << blend;
  }
}

// A span list says where the coverage is: the modes that leave a pixel alone
// at coverage 0 read only along it; Copy, Overlay and Average read the whole
// mask, as they must write coverage 0 too.
TEST(YDrawerToYBitmap, MaskSpanListLimitsTheModesThatKeepUncoveredPixels) {
  YAlphaMask mask;
  mask.Create(4, 3);
  mask.Fill(255);
  // Claims coverage only in row 1, columns 1 to 2 (the bytes say otherwise,
  // which shows what is read).
  auto spans = std::make_unique<std::vector<YMaskSpan>>(std::vector<YMaskSpan>{{1, 1, 2}});
  mask.SetSpans(std::move(spans));
  for (int32_t blend = 1; blend <= 26; ++blend) {
    YBitmap target(4, 3);
    target.Fill(Q(9, 9, 9, 0));
    YDrawerToYBitmap drawer(&target);
    drawer.AlphaMask(YRect{0, 0, 3, 2}, &mask, YPoint{0, 0}, Q(200, 100, 50), blend);
    const bool whole = blend == BlendCopy || blend == BlendOverlay || blend == BlendAverage;
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        const bool inSpan = y == 1 && x >= 1 && x <= 2;
        if (whole) {
          EXPECT_EQ(target.GetPixel(x, y).Alpha, 255) << blend << " at " << x << ", " << y;
        } else if (!inSpan) {
          EXPECT_EQ(target.GetPixel(x, y), Q(9, 9, 9, 0)) << blend << " at " << x << ", " << y;
        }
      }
    }
  }
}

// ---- every mode's loop against the operator, pixel by pixel ----

// The reference: operator of the mode applied to each target pixel with the
// source pixel at the effective alpha.
void ReferenceBlit(YBitmap& target, YRect covered, int32_t blend, uint8_t opacity,
                   const std::function<YColor(int32_t, int32_t)>& source) {
  for (int32_t y = covered.Top; y <= covered.Bottom; ++y) {
    for (int32_t x = covered.Left; x <= covered.Right; ++x) {
      const YColor s = source(x, y);
      YColor& pixel = target.GetRow(y)[x];
      YBlend::ApplyOperator(blend, pixel, s, YBlend::EffectiveAlpha(s.Alpha, opacity));
    }
  }
}

void NoisyTarget(YBitmap& target) {
  FillPattern(target, 24, 20, 7);
  // Transparent pixels too, for Overlay and Average.
  for (int32_t x = 0; x < 24; x += 3) target.SetPixel(x, 5, target.GetPixel(x, 5).WithAlpha(0));
}

class ModeLoops : public testing::TestWithParam<int32_t> {};

TEST_P(ModeLoops, BitBltMatchesTheOperator) {
  const int32_t blend = GetParam();
  YBitmap source;
  FillPattern(source, 16, 16, 3);
  for (uint8_t opacity : {255, 170, 0}) {
    YBitmap ours, reference;
    NoisyTarget(ours);
    NoisyTarget(reference);
    YDrawerToYBitmap drawer(&ours);
    drawer.SetClipRect(YRect{2, 1, 21, 17});
    drawer.BitBlt(YRect{-1, 0, 30, 30}, &source, YPoint{2, 1}, opacity, blend);
    // Clipped to (2, 1)-(12, 14); the source point (2, 1) moved with the corner to (5, 2).
    // BitBlt's Copy copies the pixels as they are: the operator at the
    // source's own alpha and full opacity does the same.
    ReferenceBlit(reference, YRect{2, 1, 12, 14}, blend, blend == BlendCopy ? 255 : opacity,
                  [&](int32_t x, int32_t y) { return source.GetPixel(x + 3, y + 1); });
    EXPECT_EQ(PixelValues(ours), PixelValues(reference)) << int(opacity);
  }
}

// A blit as wide as both bitmaps runs over all its rows at once; onto its own
// bitmap it keeps going row by row, each row reading the one above it after
// that was drawn (Copy copies the pixels as they were, as a move does).
TEST_P(ModeLoops, FullWidthBitBltMatchesTheOperator) {
  const int32_t blend = GetParam();
  YBitmap source;
  FillPattern(source, 24, 12, 3);
  // The self blit is narrower than a vector block, where one run would read
  // pixels ahead of the rows drawn.
  YBitmap wide[2], narrow[2];
  for (uint8_t opacity : {255, 170}) {
    for (YBitmap& b : wide) NoisyTarget(b);
    for (YBitmap& b : narrow) FillPattern(b, 5, 20, 7);
    YDrawerToYBitmap(&wide[0]).BitBlt(YRect{0, 4, 23, 15}, &source, YPoint{0, 0}, opacity, blend);
    ReferenceBlit(wide[1], YRect{0, 4, 23, 15}, blend, blend == BlendCopy ? 255 : opacity,
                  [&](int32_t x, int32_t y) { return source.GetPixel(x, y - 4); });
    EXPECT_EQ(PixelValues(wide[0]), PixelValues(wide[1])) << int(opacity);
    if (blend == BlendCopy) continue;
    YDrawerToYBitmap(&narrow[0]).BitBlt(YRect{0, 1, 4, 19}, &narrow[0], YPoint{0, 0}, opacity, blend);
    ReferenceBlit(narrow[1], YRect{0, 1, 4, 19}, blend, opacity,
                  [&](int32_t x, int32_t y) { return narrow[1].GetPixel(x, y - 1); });
    EXPECT_EQ(PixelValues(narrow[0]), PixelValues(narrow[1])) << "onto itself, " << int(opacity);
  }
}

TEST_P(ModeLoops, PatBltMatchesTheOperator) {
  const int32_t blend = GetParam();
  YBitmap pattern;
  FillPattern(pattern, 9, 7, 5);
  for (uint8_t opacity : {255, 99}) {
    YBitmap ours, reference;
    NoisyTarget(ours);
    NoisyTarget(reference);
    YDrawerToYBitmap drawer(&ours);
    drawer.SetClipRect(YRect{3, 2, 22, 18});
    drawer.PatBlt(YRect{1, 0, 40, 16}, &pattern, YRect{2, 1, 6, 5}, opacity, blend);
    ReferenceBlit(reference, YRect{3, 2, 22, 16}, blend, opacity,
                  [&](int32_t x, int32_t y) { return pattern.GetPixel(2 + (x - 1) % 5, 1 + y % 5); });
    EXPECT_EQ(PixelValues(ours), PixelValues(reference)) << int(opacity);
  }
}

// With and without a span list (the spans of the bytes that are not 0).
TEST_P(ModeLoops, AlphaMaskMatchesTheOperator) {
  const int32_t blend = GetParam();
  YAlphaMask mask;
  FillMaskPattern(mask, 16, 16, 9);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      if ((x + 2 * y) % 5 < 2) mask.GetRow(y)[x] = 0;
  for (bool withSpans : {false, true}) {
    if (withSpans) {
      auto spans = std::make_unique<std::vector<YMaskSpan>>();
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          if (mask.GetRow(y)[x] == 0) continue;
          int32_t last = x;
          while (last + 1 < 16 && mask.GetRow(y)[last + 1] != 0) ++last;
          spans->push_back(YMaskSpan{y, x, last});
          x = last;
        }
      }
      mask.SetSpans(std::move(spans));
    }
    for (YColor color : {Q(200, 90, 30), Q(20, 190, 230, 140)}) {
      YBitmap ours, reference;
      NoisyTarget(ours);
      NoisyTarget(reference);
      YDrawerToYBitmap drawer(&ours);
      drawer.SetClipRect(YRect{2, 1, 21, 17});
      drawer.AlphaMask(YRect{0, 0, 30, 30}, &mask, YPoint{1, 3}, color, blend);
      for (int32_t y = 1; y <= 12; ++y) {
        for (int32_t x = 2; x <= 14; ++x) {
          YBlend::ApplyOperator(blend, reference.GetRow(y)[x], color,
                                YBlend::EffectiveAlpha(color.Alpha, mask.GetRow(y + 3)[x + 1]));
        }
      }
      EXPECT_EQ(PixelValues(ours), PixelValues(reference)) << withSpans << " " << color.GetValue();
    }
  }
}

// CopyThenBlend against its two calls one after the other: the copy's rows
// and the blend's rows overlapping, one inside the other, apart, cut by the
// clip, as wide as the bitmaps (where BitBlt runs over all rows at once) and
// with nothing left to copy.
struct CopyThenBlendCase {
  const char* Name;
  YRect Clip, CopyDest;
  YPoint UnderSource;
  YRect Dest;
  YPoint Source;
};

const CopyThenBlendCase CopyThenBlendCases[] = {
    {"overlapping", YRect{0, 0, 23, 19}, YRect{3, 2, 15, 12}, YPoint{1, 1}, YRect{6, 5, 20, 17}, YPoint{2, 0}},
    {"blend rows above and below the copy's, full width", YRect{0, 0, 23, 19}, YRect{4, 6, 10, 9}, YPoint{0, 0},
     YRect{0, 0, 23, 19}, YPoint{0, 0}},
    {"apart", YRect{0, 0, 23, 19}, YRect{0, 0, 23, 3}, YPoint{0, 2}, YRect{2, 12, 9, 19}, YPoint{5, 1}},
    {"cut by the clip", YRect{5, 4, 18, 15}, YRect{0, 0, 23, 19}, YPoint{0, 0}, YRect{-3, -2, 30, 30}, YPoint{0, 0}},
    {"nothing to copy", YRect{0, 0, 23, 19}, YRect{40, 40, 50, 50}, YPoint{0, 0}, YRect{1, 1, 12, 12}, YPoint{3, 3}},
};

TEST_P(ModeLoops, CopyThenBlendMatchesTheCopyThenTheBlit) {
  const int32_t blend = GetParam();
  YBitmap under, source;
  FillPattern(under, 24, 20, 11);
  FillPattern(source, 24, 20, 3);
  for (const CopyThenBlendCase& c : CopyThenBlendCases) {
    for (uint8_t opacity : {255, 170, 0}) {
      YBitmap ours, reference;
      NoisyTarget(ours);
      NoisyTarget(reference);
      YDrawerToYBitmap fused(&ours), apart(&reference);
      fused.SetClipRect(c.Clip);
      apart.SetClipRect(c.Clip);
      fused.CopyThenBlend(c.CopyDest, &under, c.UnderSource, c.Dest, &source, c.Source, opacity, blend);
      apart.BitBlt(c.CopyDest, &under, c.UnderSource, 255, BlendCopy);
      apart.BitBlt(c.Dest, &source, c.Source, opacity, blend);
      EXPECT_EQ(PixelValues(ours), PixelValues(reference)) << c.Name << ", " << int(opacity);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(YDrawerToYBitmap, ModeLoops, testing::Range(1, 27),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return "Mode" + std::to_string(info.param);
                         });

// A mode outside the known ones blends nothing, but the copy is made and
// marks the target changed.
TEST(YDrawerToYBitmap, CopyThenBlendOutsideTheModesOnlyCopies) {
  YBitmap under, source;
  FillPattern(under, 24, 20, 11);
  FillPattern(source, 24, 20, 3);
  for (int32_t blend : {0, 27}) {
    YBitmap ours, reference;
    NoisyTarget(ours);
    NoisyTarget(reference);
    ours.ClearChanged();
    YDrawerToYBitmap(&ours).CopyThenBlend(YRect{2, 3, 12, 9}, &under, YPoint{1, 0}, YRect{0, 0, 23, 19}, &source,
                                          YPoint{0, 0}, 255, blend);
    YDrawerToYBitmap(&reference).BitBlt(YRect{2, 3, 12, 9}, &under, YPoint{1, 0}, 255, BlendCopy);
    EXPECT_EQ(PixelValues(ours), PixelValues(reference)) << blend;
    EXPECT_TRUE(ours.IsChanged()) << blend;
  }
}

TEST(YDrawerToYBitmap, BlitsOutsideTheModesDrawNothing) {
  YBitmap source;
  FillPattern(source, 8, 8);
  YAlphaMask mask;
  FillMaskPattern(mask, 8, 8);
  for (int32_t blend : {0, 27, -1}) {
    YBitmap target;
    FillPattern(target, 8, 8, 4);
    const std::vector<uint32_t> before = PixelValues(target);
    target.ClearChanged();
    YDrawerToYBitmap drawer(&target);
    drawer.BitBlt(YRect{0, 0, 7, 7}, &source, YPoint{0, 0}, 255, blend);
    drawer.PatBlt(YRect{0, 0, 7, 7}, &source, YRect{0, 0, 7, 7}, 255, blend);
    drawer.AlphaMask(YRect{0, 0, 7, 7}, &mask, YPoint{0, 0}, Q(1, 2, 3), blend);
    EXPECT_EQ(PixelValues(target), before) << blend;
    EXPECT_FALSE(target.IsChanged()) << blend;
  }
}

}  // namespace
