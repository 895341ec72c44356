// The point types' pictures of the envelope menu: where the curves start and
// end, the marker discs, the shared smooth picture, the caption that shows a
// picture, and one snapshot of all thirteen.
//
// Expected places come from the pictures' geometry: a sampled curve starts at
// (3, 45) and takes sample j at x = j + 3, y = 45 - 42 f(j / 42).

#include "gui/editors/YCurveTypeIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Snapshot.h"
#include "envelope/YEnvelopePoint.h"
#include "graphics/YBitmap.h"
#include "graphics/YMaskCaption.h"

namespace YCurveTypeIconTest {

using Point = YEnvelopePoint;
constexpr int32_t Size = YCurveTypeIcon::Size;

std::vector<uint8_t> Bytes(const YAlphaMask& mask) {
  return std::vector<uint8_t>(mask.GetCoverage(), mask.GetCoverage() + int64_t(mask.GetWidth()) * mask.GetHeight());
}

uint8_t At(const YCurveTypeIcon& icon, int32_t x, int32_t y) { return icon.Mask.GetRow(y)[x]; }

// A picture drawn at construction.
struct Drawn : YCurveTypeIcon {
  explicit Drawn(int32_t type) { Draw(type); }
};

bool ColumnEmpty(const YCurveTypeIcon& icon, int32_t x) {
  for (int32_t y = 0; y < Size; ++y)
    if (At(icon, x, y) != 0) return false;
  return true;
}

TEST(YCurveTypeIcon, EveryPictureIs48Square) {
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type) {
    const Drawn icon(type);
    EXPECT_EQ(icon.Mask.GetWidth(), 48) << type;
    EXPECT_EQ(icon.Mask.GetHeight(), 48) << type;
  }
}

TEST(YCurveTypeIcon, EveryCurveStartsFullyAtTheBottomLeft) {
  // The first stroke of every picture leaves the pen at (3, 45), a pixel
  // centre: its first sample covers that pixel fully.
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type) EXPECT_EQ(At(Drawn(type), 3, 45), 255) << type;
  // Nothing left of the start.
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type)
    for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(ColumnEmpty(Drawn(type), x)) << type << " column " << x;
}

TEST(YCurveTypeIcon, SampledCurvesEndAtColumn44AndOnlyMode3GoesOnToTheEdge) {
  const int32_t sampled[] = {Point::TypeMode1,   Point::TypeMode2, Point::TypeDouble1,   Point::TypeDouble2,
                             Point::TypeSmooth1, Point::TypeSaw,   Point::TypeTriangles, Point::TypeSines};
  for (const int32_t type : sampled) {
    const Drawn icon(type);
    EXPECT_FALSE(ColumnEmpty(icon, 44)) << type;
    EXPECT_TRUE(ColumnEmpty(icon, 45)) << type;
    // The pen rests on the last sample.
    EXPECT_DOUBLE_EQ(icon.PenX, 44.0) << type;
    EXPECT_DOUBLE_EQ(icon.PenY, 45.0 - 42.0 * CurveTypeIconShape(type, 41)) << type;
  }
  // "Mode 3" adds a steep line from its last sample up to (45, 3).
  const Drawn mode3(Point::TypeMode3);
  EXPECT_DOUBLE_EQ(mode3.PenX, 45.0);
  EXPECT_DOUBLE_EQ(mode3.PenY, 3.0);
  const double lastY = 45.0 -
                       42.0 * (1.0 - std::pow(1.0 - std::pow(41.0 / 42.0, 14.879731724872837), 0.06720551273974976));
  int32_t top = Size, bottom = -1;
  for (int32_t y = 0; y < Size; ++y) {
    if (At(mode3, 45, y) == 0) continue;
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_EQ(top, 3);
  EXPECT_LE(bottom, int32_t(lastY) + 1);
  EXPECT_GT(bottom, 30);
  EXPECT_TRUE(ColumnEmpty(mode3, 46));
}

TEST(YCurveTypeIcon, TheFixedPolylinesEndAtTheTopRight) {
  // "Pulses" ends with a column walk up x = 45 to row 3; "Stairs" with a row
  // walk along y = 3 whose last sample sits at x = 44.5.
  const Drawn pulses(Point::TypePulses);
  for (int32_t y = 3; y <= 45; ++y) EXPECT_EQ(At(pulses, 45, y), 255) << y;
  const Drawn stairs(Point::TypeStairs);
  EXPECT_EQ(At(stairs, 45, 3), (256 * ((128 * 255) >> 8)) >> 8);
  EXPECT_EQ(At(stairs, 44, 3), 255);
  EXPECT_TRUE(ColumnEmpty(stairs, 46));
}

TEST(YCurveTypeIcon, MarkerDiscsSitWhereTheMiddleSampleLies) {
  // f(1/2): 0.25 for "Mode 1" (y 34.5, truncated to 34), 0.0625 for "Mode 2",
  // 0.5 for both doubles (y 24); "Free 1" has its disc at (45, 37).
  const struct {
    int32_t Type;
    YPoint Centre;
  } cases[] = {
      {Point::TypeMode1, {24, int32_t(45.0 - 42.0 * 0.25)}},
      {Point::TypeMode2, {24, int32_t(45.0 - 42.0 * 0.0625)}},
      {Point::TypeDouble1, {24, 24}},
      {Point::TypeDouble2, {24, 24}},
      {Point::TypeFree1, {45, 37}},
  };
  EXPECT_EQ(cases[0].Centre.Y, 34);
  for (const auto& c : cases) {
    YAlphaMask disc;
    disc.Create(Size, Size);
    disc.Fill(0);
    disc.AddCircle(c.Centre, 2, 255);
    const Drawn icon(c.Type);
    int32_t full = 0;
    for (int32_t y = 0; y < Size; ++y)
      for (int32_t x = 0; x < Size; ++x) {
        EXPECT_GE(At(icon, x, y), disc.GetRow(y)[x]) << c.Type << " at " << x << ", " << y;
        if (disc.GetRow(y)[x] == 255) {
          EXPECT_EQ(At(icon, x, y), 255);
          ++full;
        }
      }
    // The centre row's five pixels and the middle of the rows beside it.
    EXPECT_GE(full, 9) << c.Type;
  }
  // A type without a marker keeps column 24 thin around its shallow curve.
  const Drawn smooth(Point::TypeSmooth1);
  int32_t covered = 0;
  for (int32_t y = 0; y < Size; ++y) covered += At(smooth, 24, y) != 0 ? 1 : 0;
  EXPECT_LE(covered, 3);
}

TEST(YCurveTypeIcon, Smooth1AndSmooth2ShareOnePicture) {
  EXPECT_EQ(Bytes(Drawn(Point::TypeSmooth1).Mask), Bytes(Drawn(Point::TypeSmooth2).Mask));
  EXPECT_NE(Bytes(Drawn(Point::TypeSmooth1).Mask), Bytes(Drawn(Point::TypeMode1).Mask));
}

TEST(YCurveTypeIcon, ShapesFollowTheirTable) {
  // Spot values of the table at u = j / 42.
  EXPECT_DOUBLE_EQ(CurveTypeIconShape(Point::TypeMode1, 21), 0.25);
  EXPECT_DOUBLE_EQ(CurveTypeIconShape(Point::TypeMode2, 21), 0.0625);
  EXPECT_NEAR(CurveTypeIconShape(Point::TypeSmooth1, 21), 0.375, 1e-15);
  EXPECT_NEAR(CurveTypeIconShape(Point::TypeSaw, 7), 0.5, 1e-15);
  EXPECT_NEAR(CurveTypeIconShape(Point::TypeSines, 0), 0.0, 1e-15);
  EXPECT_NEAR(CurveTypeIconShape(Point::TypeFree1, 42), 1.0, 1e-7);
  EXPECT_EQ(CurveTypeIconShape(99, 5), 0.0);
  // An unknown type draws an empty mask.
  const Drawn unknown(13);
  EXPECT_EQ(Bytes(unknown.Mask), std::vector<uint8_t>(size_t(Size) * Size, 0));
}

TEST(YCurveTypeIcon, MaskCaptionShowsTheMaskInItsColourWithTheText) {
  Drawn icon(Point::TypeStairs);
  const YCaptionRef caption = MakeMaskCaption("Stairs", &icon.Mask, 1, YCaption::ImageLeft);
  ASSERT_FALSE(caption.IsEmpty());
  const YCaption& made = *caption.Get();
  EXPECT_EQ(made.Text, YString("Stairs"));
  EXPECT_EQ(made.ImageKind, YCaption::ImageAlphaMask);
  EXPECT_EQ(made.Image, &icon.Mask);
  EXPECT_EQ(made.ImageColorIndex, 1);
  EXPECT_EQ(made.ImagePosition, YCaption::ImageLeft);
  EXPECT_EQ(caption.GetShareCount(), 1);
}

TEST(YCurveTypeIcon, AllThirteenPictures) {
  // A row of the pictures in type order, white on black, one dark column
  // between them.
  constexpr int32_t Pitch = Size + 1;
  YBitmap sheet(Pitch * EnvelopePointTypeCount - 1, Size);
  sheet.Fill(YColor{40, 40, 40, 255});
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type) {
    const Drawn icon(type);
    for (int32_t y = 0; y < Size; ++y)
      for (int32_t x = 0; x < Size; ++x) {
        const uint8_t c = At(icon, x, y);
        sheet.SetPixel(type * Pitch + x, y, YColor{c, c, c, 255});
      }
  }
  EXPECT_SNAPSHOT(sheet, "curve_type_icons");
}

}  // namespace YCurveTypeIconTest
