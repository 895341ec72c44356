// The built-in icon and cursor tables: every entry decodes through the
// framework's readers, and names and hot spots are those the style's users
// rely on (this test's own copies, not the generator's).

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "gui/styles/YStyleArtTables.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"
#include "system/YZlibStream.h"

namespace {

// The "stdicon" names in index order.
const char* const IconNames =
    "left right up down leftthin rightthin upthin downthin righttriangle lefttriangle uptriangle downtriangle "
    "add delete duplicate report list eye rotate-left rotate-right reorder sort sortdown minus mul div close "
    "maximize unmaximize minimize help collapse collapseh fullscreen showpopup load save saveas download upload "
    "export import directory directoryup drive ok cancel enable pencil selector eraser hand aim arrow undo redo "
    "snaphorizontal snapvertical grid fadeout fadein lock unlock clipboardcopy clipboardpaste play mute pause "
    "record start stop repeat rewindleft rewindright nextsong prevsong input sidechain output invertphase panic "
    "sound zoomin zoomout zoomdefault parallel serial swap feedback bullet1 bullet2 bullet3 checkboxoff "
    "checkboxon checkboxgrayed www mail message phone video audio midi facebook twitter youtube thumbup "
    "thumbdown starfull starempty heartfull heartempty presets randomize process settings menu reset meters "
    "metervu analyse normalize search dragndrop keyboard tap eq graph clock layout morphing network link bypass "
    "user signal pin bell stepsequencer";

struct ExpectedCursor {
  const char* Name;
  int16_t X;
  int16_t Y;
};

// The "stdcursor" names and hot spots.
constexpr ExpectedCursor Cursors[StyleCursorCount] = {
    {"arrow", 1, 1},      {"wait", 14, 22},  {"cross", 25, 22}, {"ibeam", 13, 19},
    {"link", 19, 1},      {"no", 25, 18},    {"pen", 8, 0},     {"eraser", 14, 5},
    {"selection", 10, 0}, {"move", 35, 33},  {"size", 30, 18},  {"arrowud", 30, 23},
    {"arrowlr", 36, 16},  {"hollow", 10, 0}, {"", 1, 1},        {"", 1, 1},
};

void DecodeIcon(const YStyleIconData& icon, YAlphaMask& mask) { mask.Load(icon.Data, icon.Size, true); }

// The coverage-weighted centre of a mask, in units of its side.
void Centroid(const YAlphaMask& mask, double& x, double& y, double& total) {
  x = y = total = 0;
  for (int32_t row = 0; row < mask.GetHeight(); ++row)
    for (int32_t column = 0; column < mask.GetWidth(); ++column) {
      const double c = mask.GetRow(row)[column];
      x += c * (column + 0.5);
      y += c * (row + 0.5);
      total += c;
    }
  if (total > 0) {
    x /= total * mask.GetWidth();
    y /= total * mask.GetHeight();
  }
}

void DecodeCursor(const YStyleCursorData& cursor, YBitmap& image) {
  YMemoryStream packed;
  packed.Attach(static_cast<const void*>(cursor.Data), cursor.Size);
  YZlibStream zlib;
  zlib.Open(&packed, false, YResourceLibrary::CompressionQuality);
  image.ReadTGA(zlib, true);
  zlib.Close();
}

TEST(YStyleArtTablesTest, IconsCarryTheirNamesInIndexOrder) {
  std::istringstream words(IconNames);
  std::vector<std::string> names;
  for (std::string word; words >> word;) names.push_back(word);
  ASSERT_EQ(int32_t(names.size()), StyleIconCount);
  for (int32_t i = 0; i < StyleIconCount; ++i) {
    EXPECT_EQ(StyleIconsLarge[i].Name, names[size_t(i)]) << i;
    EXPECT_EQ(StyleIconsSmall[i].Name, names[size_t(i)]) << i;
  }
}

TEST(YStyleArtTablesTest, EveryIconDecodesAtItsSizeAndBothSetsShowTheSameShape) {
  for (int32_t i = 0; i < StyleIconCount; ++i) {
    SCOPED_TRACE(StyleIconsLarge[i].Name);
    YAlphaMask large, small;
    DecodeIcon(StyleIconsLarge[i], large);
    DecodeIcon(StyleIconsSmall[i], small);
    ASSERT_EQ(large.GetWidth(), StyleIconLargeSize);
    ASSERT_EQ(large.GetHeight(), StyleIconLargeSize);
    ASSERT_EQ(small.GetWidth(), StyleIconSmallSize);
    ASSERT_EQ(small.GetHeight(), StyleIconSmallSize);
    // Drawn from one table at two sizes: about a quarter of the ink,
    // centred at the same place. A sheet sliced at the wrong cell fails here.
    double lx, ly, lt, sx, sy, st;
    Centroid(large, lx, ly, lt);
    Centroid(small, sx, sy, st);
    ASSERT_GT(lt, 0);
    EXPECT_NEAR(st * 4 / lt, 1.0, 0.3);  // thin lines round to whole pixels at 13
    EXPECT_NEAR(lx, sx, 0.05);
    EXPECT_NEAR(ly, sy, 0.05);
  }
}

// The ink of each column (horizontal) or row, without the empty ones at
// either end.
std::vector<double> InkProfile(const YAlphaMask& mask, bool horizontal) {
  std::vector<double> profile(size_t(horizontal ? mask.GetWidth() : mask.GetHeight()), 0.0);
  for (int32_t row = 0; row < mask.GetHeight(); ++row)
    for (int32_t column = 0; column < mask.GetWidth(); ++column)
      profile[size_t(horizontal ? column : row)] += mask.GetRow(row)[column];
  while (!profile.empty() && profile.back() == 0) profile.pop_back();
  while (!profile.empty() && profile.front() == 0) profile.erase(profile.begin());
  return profile;
}

TEST(YStyleArtTablesTest, ArrowsAndTrianglesPointTheRightWay) {
  // An arrow ends in a point: the two outermost columns (or rows) at its
  // head hold less ink than the two at its tail or base, and it is
  // symmetric across its axis.
  struct Case {
    int32_t Index;
    bool Horizontal;
    bool TowardsEnd;  // right or down
  };
  const Case cases[] = {{0, true, false}, {1, true, true},  {2, false, false},  {3, false, true},
                        {4, true, false}, {5, true, true},  {6, false, false},  {7, false, true},
                        {8, true, true},  {9, true, false}, {10, false, false}, {11, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StyleIconsLarge[c.Index].Name);
    YAlphaMask mask;
    DecodeIcon(StyleIconsLarge[c.Index], mask);
    const std::vector<double> profile = InkProfile(mask, c.Horizontal);
    ASSERT_GE(profile.size(), 4u);
    const double start = profile[0] + profile[1];
    const double end = profile[profile.size() - 1] + profile[profile.size() - 2];
    if (c.TowardsEnd)
      EXPECT_LT(end, start);
    else
      EXPECT_GT(end, start);
    double x, y, total;
    Centroid(mask, x, y, total);
    EXPECT_NEAR(c.Horizontal ? y : x, 0.5, 0.03);
  }
}

TEST(YStyleArtTablesTest, CursorsHaveTheirNamesAndHotSpots) {
  for (int32_t i = 0; i < StyleCursorCount; ++i) {
    EXPECT_STREQ(StyleCursors[i].Name, Cursors[i].Name) << i;
    EXPECT_EQ(StyleCursors[i].HotSpotX, Cursors[i].X) << i;
    EXPECT_EQ(StyleCursors[i].HotSpotY, Cursors[i].Y) << i;
  }
  // The two unnamed cursors share one image.
  EXPECT_EQ(StyleCursors[15].Data, StyleCursors[14].Data);
  EXPECT_EQ(StyleCursors[15].Size, StyleCursors[14].Size);
}

TEST(YStyleArtTablesTest, EveryCursorDecodesAndShowsItsHotSpot) {
  std::set<const unsigned char*> images;
  for (int32_t i = 0; i < StyleCursorCount; ++i) {
    SCOPED_TRACE(i);
    YBitmap image;
    DecodeCursor(StyleCursors[i], image);
    ASSERT_EQ(image.GetWidth(), StyleCursorSize);
    ASSERT_EQ(image.GetHeight(), StyleCursorSize);
    ASSERT_FALSE(image.IsPaletteMode());
    images.insert(StyleCursors[i].Data);
    // The hot spot is on the picture: some pixel within two of it is solid.
    int32_t solid = 0;
    for (int32_t y = StyleCursors[i].HotSpotY - 2; y <= StyleCursors[i].HotSpotY + 2; ++y)
      for (int32_t x = StyleCursors[i].HotSpotX - 2; x <= StyleCursors[i].HotSpotX + 2; ++x)
        if (x >= 0 && y >= 0 && x < StyleCursorSize && y < StyleCursorSize && image.GetPixel(x, y).Alpha >= 128)
          ++solid;
    EXPECT_GT(solid, 0);
  }
  EXPECT_EQ(images.size(), 15u);
}

}  // namespace
