// Text masks: glyph coverage added into masks, masks added into masks, and
// quarter turns.

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YTextLayout.h"

namespace {

using TextTest::MakeMask;
using TextTest::MaskBytes;
using TextTest::MaskPicture;
using TextTest::Text;

class YTextMaskTest : public TextTest::TextFontFixture {};

// The word "a A" is a 6-pixel box, a 3-pixel blank and a 9-pixel box, each
// 9 rows high on the baseline (the autohinter snaps the 8.4-pixel box top to
// the pixel grid), in an 18 x 12 text. Turned, the gap tells the letters apart.
TEST_F(YTextMaskTest, AWordTurnedCounterClockwiseReadsUpAndClockwiseDown) {
  const struct {
    bool CounterClockwise;
    const char* Picture;
  } cases[] = {
      {true,
       // "A" at the top, "a" at the bottom: read from bottom to top.
       "#########...\n#########...\n#########...\n#########...\n#########...\n#"
       "########...\n"
       "#########...\n#########...\n#########...\n............\n............\n."
       "...........\n"
       "#########...\n#########...\n#########...\n#########...\n#########...\n#"
       "########...\n"},
      {false,
       // "a" at the top, the baseline on the left.
       "...#########\n...#########\n...#########\n...#########\n...#########\n."
       "..#########\n"
       "............\n............\n............\n...#########\n...#########\n."
       "..#########\n"
       "...#########\n...#########\n...#########\n...#########\n...#########\n."
       "..#########\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CounterClockwise);
    YAlphaMask target;
    Font.RenderToAlphaMask(Text(u"a A"), target, c.CounterClockwise);
    EXPECT_EQ(target.GetWidth(), 12);
    EXPECT_EQ(target.GetHeight(), 18);
    EXPECT_EQ(target.GetClipRect(), YRect::FromSize(12, 18));
    EXPECT_TRUE(target.IsChanged());
    EXPECT_EQ(MaskPicture(target), c.Picture);
  }
}

// Only the first line is drawn, centred in the size measured for all lines:
// "a" in 9 x 24 (the width of "A", two lines) sits 2 pixels from the left
// and 6 from the top, which after the turn are rows 1 to 6 and columns 6 to 14.
TEST_F(YTextMaskTest, AMultiLineTextShowsItsFirstLineCentred) {
  YAlphaMask target;
  Font.RenderToAlphaMask(Text(u"a\nA"), target, true);
  EXPECT_EQ(MaskPicture(target),
            "........................\n"
            "......#########.........\n"
            "......#########.........\n"
            "......#########.........\n"
            "......#########.........\n"
            "......#########.........\n"
            "......#########.........\n"
            "........................\n"
            "........................\n");
}

TEST_F(YTextMaskTest, AnEmptyTextOrAFontWithoutAFaceGivesAnEmptyMask) {
  const struct {
    const char* Name;
    const char16_t* Text;
    bool WithFace;
  } cases[] = {{"empty text", u"", true}, {"no face", u"ab", false}, {"only a line feed", u"\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    YAlphaMask target;
    MakeMask(target, {{1, 2}, {3, 4}});
    (c.WithFace ? Font : Faceless).RenderToAlphaMask(Text(c.Text), target, true);
    EXPECT_EQ(target.GetWidth(), 0);
    EXPECT_EQ(target.GetHeight(), 0);
    EXPECT_EQ(target.GetClipRect(), YRect::Empty());
  }
}

// DejaVu Sans drawn into a mask against FreeType's own bitmaps of the same
// file (light autohinting), placed by FreeType's unhinted advances added up
// and rounded once per glyph, and its offsets: each glyph's coverage is
// added (neighbouring glyphs overlap and saturate), scaled by opacity + 1,
// and cut at the mask's edges.
TEST_F(YTextMaskTest, DrawnTextIsFreeTypesGlyphsAddedAtTheirPens) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string bytes = FileTest::ReadFile(path);
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
  YFont dejaVu;
  dejaVu.SetFromStream(stream, false, false, 13.0, 0.0);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, path, 0, &face), 0);
  ASSERT_EQ(FT_Set_Char_Size(face, 0, 13 * 64, 0, 0), 0);
  const int32_t ascender = int32_t(face->size->metrics.ascender / 64);

  const struct {
    const char* Name;
    const char* Text;
    YRect Rect;
    uint8_t Opacity;
  } cases[] = {
      {"inside", "Wave", {1, 1, 60, 30}, 255},
      {"half opacity", "Wave", {1, 1, 60, 30}, 127},
      {"cut at the left and top", "Wave", {-4, -6, 60, 30}, 255},
      {"cut at the right and bottom", "jolly", {8, 5, 80, 30}, 200},
  };
  constexpr int32_t Width = 30, Height = 16;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint32_t> expected(size_t(Width * Height), 7);
    // The pen in 26.6 from FreeType's unhinted advances; each glyph stands
    // at the pen rounded to the nearest pixel.
    int64_t pen64 = 0;
    for (const char* p = c.Text; *p != 0; ++p) {
      ASSERT_EQ(FT_Load_Char(face, FT_ULong(*p), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      const int32_t x0 = c.Rect.Left + int32_t((pen64 + 32) >> 6) + face->glyph->bitmap_left;
      const int32_t y0 = c.Rect.Top + ascender - face->glyph->bitmap_top;
      for (int32_t y = 0; y < int32_t(bitmap.rows); ++y)
        for (int32_t x = 0; x < int32_t(bitmap.width); ++x) {
          if (x0 + x < 0 || x0 + x >= Width || y0 + y < 0 || y0 + y >= Height) continue;
          uint32_t& target = expected[size_t((y0 + y) * Width + x0 + x)];
          target = std::min(255u, target + bitmap.buffer[y * bitmap.pitch + x] * (c.Opacity + 1u) / 256u);
        }
      pen64 += (face->glyph->linearHoriAdvance + 512) >> 10;
    }
    YAlphaMask mask;
    mask.Create(Width, Height);
    mask.Fill(7);
    DrawTextToAlphaMask(mask, c.Rect.Left, c.Rect.Top, c.Rect.Right, c.Rect.Bottom,
                        Text(std::u16string(c.Text, c.Text + std::char_traits<char>::length(c.Text))), dejaVu, 0,
                        c.Opacity);
    const std::vector<uint8_t> actual = CoverageBytes(mask);
    EXPECT_EQ(std::vector<uint32_t>(actual.begin(), actual.end()), expected);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Lines that start inside the rectangle are drawn whole, below its bottom
// too; the next line, starting below it, is not drawn.
TEST_F(YTextMaskTest, DrawingStopsWhereTheLayoutStops) {
  YAlphaMask mask;
  mask.Create(4, 40);
  mask.Fill(0);
  DrawTextToAlphaMask(mask, -2, 0, 10, 13, Text(u"a\na\na"), Font, 0, 255);
  std::string expected;
  for (int32_t y = 0; y < 40; ++y) expected += (y < 9 || (y >= 12 && y < 21)) ? "####\n" : "....\n";
  EXPECT_EQ(MaskPicture(mask), expected);
  // A font without a face draws nothing.
  DrawTextToAlphaMask(mask, 0, 24, 10, 40, Text(u"a"), Faceless, 0, 255);
  EXPECT_EQ(MaskPicture(mask), expected);
}

// ---- adding masks ----

struct AddCase {
  const char* Name;
  std::vector<std::vector<uint8_t>> Destination;
  std::vector<std::vector<uint8_t>> Source;
  YRect Rect;
  int32_t SourceX;
  int32_t SourceY;
  uint8_t Opacity;
  bool Inverted;
  const char* Expected;
};

constexpr int32_t Min32 = INT32_MIN;
constexpr int32_t Max32 = INT32_MAX;

const std::vector<std::vector<uint8_t>> Zero3{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
const std::vector<std::vector<uint8_t>> Counting3{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
const std::vector<std::vector<uint8_t>> Values3{{0, 1, 2}, {100, 127, 128}, {200, 254, 255}};

const AddCase AddCases[] = {
    {"200 and 200 saturate at 255", {{200, 200}}, {{200, 100}}, {0, 0, 1, 0}, 0, 0, 255, false, "255 255\n"},
    {"opacity 255 adds the source unchanged",
     Zero3,
     Values3,
     {0, 0, 2, 2},
     0,
     0,
     255,
     false,
     "0 1 2\n100 127 128\n200 254 255\n"},
    {"opacity 127 adds with 128/256",
     Zero3,
     Values3,
     {0, 0, 2, 2},
     0,
     0,
     127,
     false,
     "0 0 1\n50 63 64\n100 127 127\n"},
    {"opacity 0 adds with 1/256", Zero3, Values3, {0, 0, 2, 2}, 0, 0, 0, false, "0 0 0\n0 0 0\n0 0 0\n"},
    {"inverted adds 255 - s", Zero3, Values3, {0, 0, 2, 2}, 0, 0, 255, true, "255 254 253\n155 128 127\n55 1 0\n"},
    {"negative offsets shift the destination",
     Zero3,
     {{1, 2}, {3, 4}},
     {0, 0, 2, 2},
     -1,
     -2,
     255,
     false,
     "0 0 0\n0 0 0\n0 1 2\n"},
    {"a rectangle left of and above the clip reads further into the source",
     Zero3,
     Counting3,
     {-1, -1, 1, 1},
     0,
     0,
     255,
     false,
     "5 6 0\n8 9 0\n0 0 0\n"},
    {"a rectangle past the clip is cut", Zero3, Counting3, {1, 2, 5, 5}, 0, 0, 255, false, "0 0 0\n0 0 0\n0 1 2\n"},
    {"the source ends the rectangle",
     Zero3,
     {{1, 2}, {3, 4}},
     {0, 0, 2, 2},
     1,
     0,
     255,
     false,
     "2 0 0\n4 0 0\n0 0 0\n"},
    {"an offset past the source adds nothing",
     Zero3,
     Counting3,
     {0, 0, 2, 2},
     3,
     0,
     255,
     false,
     "0 0 0\n0 0 0\n0 0 0\n"},
    {"an empty rectangle adds nothing", Zero3, Counting3, {2, 0, 1, 2}, 0, 0, 255, false, "0 0 0\n0 0 0\n0 0 0\n"},
    {"a rectangle outside the clip adds nothing",
     Zero3,
     Counting3,
     {3, 0, 5, 2},
     0,
     0,
     255,
     false,
     "0 0 0\n0 0 0\n0 0 0\n"},
    // Clipping the widest rectangle moves the offset by 2^31: it reads from
    // the source's origin only when the offset starts at -2^31.
    {"the widest rectangle with the most negative offset",
     Zero3,
     Counting3,
     {Min32, Min32, Max32, Max32},
     Min32,
     Min32,
     255,
     false,
     "1 2 3\n4 5 6\n7 8 9\n"},
    {"the widest rectangle with offset 0",
     Zero3,
     Counting3,
     {Min32, Min32, Max32, Max32},
     0,
     0,
     255,
     false,
     "0 0 0\n0 0 0\n0 0 0\n"},
    {"the most negative offset from the origin",
     Zero3,
     Counting3,
     {0, 0, Max32, Max32},
     Min32,
     Min32,
     255,
     false,
     "0 0 0\n0 0 0\n0 0 0\n"},
    {"the largest offset", Zero3, Counting3, {Min32, 0, 2, 2}, Max32, 0, 255, false, "0 0 0\n0 0 0\n0 0 0\n"},
};

TEST(YAlphaMaskAddTest, AddingClipsScalesAndSaturates) {
  for (const AddCase& c : AddCases) {
    SCOPED_TRACE(c.Name);
    YAlphaMask destination, source;
    MakeMask(destination, c.Destination);
    MakeMask(source, c.Source);
    destination.AddMask(c.Rect, source, c.SourceX, c.SourceY, c.Opacity, c.Inverted);
    EXPECT_EQ(MaskBytes(destination), c.Expected);
  }
}

// The spans of a mask's covered runs, row by row.
std::unique_ptr<std::vector<YMaskSpan>> SpansOf(const YAlphaMask& mask) {
  auto spans = std::make_unique<std::vector<YMaskSpan>>();
  for (int32_t y = 0; y < mask.GetHeight(); ++y) {
    const uint8_t* row = mask.GetRow(y);
    for (int32_t x = 0; x < mask.GetWidth();) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int32_t first = x;
      while (x < mask.GetWidth() && row[x] != 0) ++x;
      spans->push_back(YMaskSpan{y, first, x - 1});
    }
  }
  return spans;
}

// A glyph-like source, mostly empty, read along its spans and in full from
// every window position, offset and opacity: the bytes agree.
TEST(YAlphaMaskAddTest, TheSpanWalkEqualsTheFullWalk) {
  YAlphaMask sparse;
  FillMaskPattern(sparse, 9, 7, 5);
  for (int32_t i = 0; i < 63; ++i)
    if (sparse.GetCoverage()[i] < 150) sparse.GetCoverage()[i] = 0;
  YAlphaMask withSpans;
  withSpans.Create(9, 7);
  withSpans.Fill(0);
  withSpans.AddMask(YRect::FromSize(9, 7), sparse, 0, 0, 255, false);
  withSpans.SetSpans(SpansOf(withSpans));
  ASSERT_FALSE(withSpans.GetSpans()->empty());
  int32_t compared = 0;
  for (int32_t left = -10; left <= 8; left += 3)
    for (int32_t top = -8; top <= 6; top += 2)
      for (int32_t sourceX : {-3, 0, 2, 8})
        for (int32_t sourceY : {-2, 0, 3, 6})
          for (uint8_t opacity : {uint8_t(255), uint8_t(90)}) {
            const YRect rect{left, top, left + 8, top + 5};
            YAlphaMask full, walked;
            FillMaskPattern(full, 8, 6, 11);
            FillMaskPattern(walked, 8, 6, 11);
            full.AddMask(rect, sparse, sourceX, sourceY, opacity, false);
            walked.AddMask(rect, withSpans, sourceX, sourceY, opacity, false);
            ASSERT_EQ(CoverageBytes(walked), CoverageBytes(full))
                << left << "," << top << " from " << sourceX << "," << sourceY << " at " << int(opacity);
            ++compared;
          }
  EXPECT_GT(compared, 0);
  // Inverted, the uncovered pixels add 255: the spans are not used.
  YAlphaMask full, walked;
  full.Create(9, 7);
  full.Fill(0);
  walked.Create(9, 7);
  walked.Fill(0);
  full.AddMask(YRect::FromSize(9, 7), sparse, 0, 0, 255, true);
  walked.AddMask(YRect::FromSize(9, 7), withSpans, 0, 0, 255, true);
  EXPECT_EQ(CoverageBytes(walked), CoverageBytes(full));
}

TEST(YAlphaMaskAddTest, AddedCoverageMarksTheMaskAndDropsItsCachedCopies) {
  YAlphaMask mask, source;
  MakeMask(mask, {{0, 0}});
  MakeMask(source, {{255, 255}});
  mask.SetSpans(SpansOf(mask));
  const YColor red = YColor::FromRgba(255, 0, 0);
  EXPECT_EQ(mask.GetColoredBitmap(red)->GetPixel(0, 0).Alpha, 0);
  mask.ClearChanged();
  mask.AddMask(YRect{5, 0, 6, 0}, source, 0, 0, 255, false);  // outside: nothing
  EXPECT_FALSE(mask.IsChanged());
  mask.AddMask(YRect{0, 0, 0, 0}, source, 0, 0, 255, false);
  EXPECT_TRUE(mask.IsChanged());
  EXPECT_EQ(mask.GetSpans(), nullptr);
  EXPECT_EQ(mask.GetColoredBitmap(red)->GetPixel(0, 0).Alpha, 255);
  EXPECT_EQ(mask.GetColoredBitmap(red)->GetPixel(1, 0).Alpha, 0);
}

// ---- quarter turns ----

TEST(YAlphaMaskTurnTest, QuarterTurnsMoveEveryPixel) {
  const struct {
    const char* Name;
    void (YAlphaMask::*Turn)(YAlphaMask&) const;
    const char* Expected;
  } cases[] = {
      {"counter-clockwise", &YAlphaMask::CopyRotatedCounterClockwise, "3 6\n2 5\n1 4\n"},
      {"clockwise", &YAlphaMask::CopyRotatedClockwise, "4 1\n5 2\n6 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    YAlphaMask source, target, self;
    MakeMask(source, {{1, 2, 3}, {4, 5, 6}});
    MakeMask(target, {{9, 9, 9, 9}});
    target.SetSpans(std::make_unique<std::vector<YMaskSpan>>(1, YMaskSpan{0, 0, 3}));
    target.ClearChanged();
    (source.*c.Turn)(target);
    EXPECT_EQ(MaskBytes(target), c.Expected);
    EXPECT_EQ(target.GetClipRect(), YRect::FromSize(2, 3));
    EXPECT_EQ(target.GetSpans(), nullptr);
    EXPECT_TRUE(target.IsChanged());
    // A mask turned into itself.
    MakeMask(self, {{1, 2, 3}, {4, 5, 6}});
    (self.*c.Turn)(self);
    EXPECT_EQ(MaskBytes(self), c.Expected);
    EXPECT_EQ(self.GetClipRect(), YRect::FromSize(2, 3));
  }
  YAlphaMask empty, target;
  MakeMask(target, {{1}});
  empty.CopyRotatedClockwise(target);
  EXPECT_TRUE(target.IsEmpty());
}

}  // namespace
