// Text of the software drawer, in the authored test font (every glyph a box,
// advances in whole pixels) and in Debian's Roboto. Glyph masks are
// FreeType's and pen positions come from the fonts' design units, so the
// checks compare the drawer with the layout and the mask blit rather than
// with numbers of our own.
//
// The two text snapshots depend on the FreeType and (for Roboto) the font
// package versions of Debian 12; a new version may redraw their edges, and
// then the goldens are rewritten after one look (UPDATE_GOLDENS=1).

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Snapshot.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

using TextTest::Text;

constexpr char RobotoRegular[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

class TextDrawing : public TextTest::TextFontFixture {
 protected:
  // A font from a file, at a pixel height; the bytes stay with the fixture.
  void LoadFont(YFont& font, const std::string& path, double height) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " (fonts-roboto-unhinted is in tools/packages-test.txt)";
    Kept.push_back(FileTest::ReadFile(path));
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(Kept.back().data()), int64_t(Kept.back().size()));
    font.SetFromStream(stream, false, false, height, 0.0);
  }
  void TearDown() override {
    Other.Clear();
    TextTest::TextFontFixture::TearDown();
  }

  // A 120 x 60 target, noisy, with a row of transparent pixels.
  static void Background(YBitmap& target) {
    FillPattern(target, 120, 60, 11);
    for (int32_t x = 0; x < 120; x += 2) target.SetPixel(x, 20, target.GetPixel(x, 20).WithAlpha(0));
  }

  // The drawer's text, drawn on Background.
  std::vector<uint32_t> Drawn(YFont* font, YRect rect, const std::u16string& text, uint8_t flags, YColor color,
                              int32_t blend, YRect clip = YRect{0, 0, 119, 59}) {
    YBitmap target;
    Background(target);
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(clip);
    drawer.DrawAlignedText(font, rect, Text(text), flags, color, blend);
    return PixelValues(target);
  }

  // What the layout places, each glyph painted with the drawer's mask blit.
  std::vector<uint32_t> GlyphByGlyph(YFont* font, YRect rect, const std::u16string& text, uint8_t flags, YColor color,
                                     int32_t blend) {
    YBitmap target;
    Background(target);
    YDrawerToYBitmap drawer(&target);
    const YString copy = Text(text);
    YPlainTextSource source(copy, font);
    YTextLayout layout(rect, &source, flags);
    YGlyphPosition glyph;
    while (layout.NextGlyph(glyph)) {
      if (glyph.Mask != nullptr)
        drawer.AlphaMask(glyph.GetMaskRect(), const_cast<YAlphaMask*>(glyph.Mask), YPoint{0, 0}, color, blend);
    }
    return PixelValues(target);
  }

  // The first and last columns and rows with a pixel other than Background.
  static YRect Ink(const std::vector<uint32_t>& pixels) {
    YBitmap plain;
    Background(plain);
    const std::vector<uint32_t> before = PixelValues(plain);
    YRect ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t i = 0; i < int32_t(pixels.size()); ++i) {
      if (pixels[size_t(i)] == before[size_t(i)]) continue;
      const int32_t x = i % 120, y = i / 120;
      ink = YRect{std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x), std::max(ink.Bottom, y)};
    }
    return ink;
  }

  std::vector<std::string> Kept;
  YFont Other;  // a second font of one test
};

// Every mode paints each glyph exactly as its mask blit does, in reading order.
TEST_F(TextDrawing, EachGlyphGoesThroughTheMaskBlitOfTheSameMode) {
  YFont& roboto = Other;
  LoadFont(roboto, RobotoRegular, 15.0);
  for (int32_t blend = 1; blend <= 26; ++blend) {
    for (YFont* font : {&Font, &roboto}) {
      for (YColor color : {Q(20, 200, 240), Q(250, 40, 90, 150)}) {
        const YRect rect{4, 3, 70, 50};
        const std::u16string text = u"Wave AVA fj\nthe line wraps here";
        EXPECT_EQ(Drawn(font, rect, text, 0, color, blend), GlyphByGlyph(font, rect, text, 0, color, blend))
            << blend << " " << color.GetValue();
      }
    }
  }
}

TEST_F(TextDrawing, DrawsNothingWithoutFaceModeOrVisibleText) {
  const struct {
    const char* Name;
    bool Faceless;
    std::u16string Text;
    int32_t Blend;
  } cases[] = {
      {"mode 0", false, u"abc", 0},         {"mode 27", false, u"abc", 27},
      {"no face", true, u"abc", BlendCopy}, {"empty text", false, u"", BlendCopy},
      {"blanks", false, u"   ", BlendCopy},
  };
  for (const auto& c : cases) {
    YBitmap target;
    Background(target);
    const std::vector<uint32_t> before = PixelValues(target);
    target.ClearChanged();
    YDrawerToYBitmap drawer(&target);
    drawer.DrawAlignedText(c.Faceless ? &Faceless : &Font, YRect{0, 0, 99, 40}, Text(c.Text), 0, Q(1, 2, 3), c.Blend);
    EXPECT_EQ(PixelValues(target), before) << c.Name;
    EXPECT_FALSE(target.IsChanged()) << c.Name;
  }
  YBitmap target(4, 4);
  YDrawerToYBitmap drawer(&target);
  drawer.DrawAlignedText(nullptr, YRect{0, 0, 3, 3}, Text(u"a"), 0, Q(1, 2, 3), BlendCopy);
}

TEST_F(TextDrawing, AlphaBlendInTransparentColourChangesNothing) {
  YBitmap plain;
  Background(plain);
  EXPECT_EQ(Drawn(&Font, YRect{0, 0, 99, 40}, u"abc", 0, Q(1, 2, 3, 0), BlendAlphaBlend), PixelValues(plain));
}

// One 'a' at 82 pixels is a line 41 pixels wide.
TEST_F(TextDrawing, HorizontalFlagsPlaceTheLineInTheBox) {
  YFont& large = Other;
  LoadFont(large, FontTest::FontFile("TarnwickTest-Regular.ttf").string(), 82.0);
  const YRect box{10, 0, 109, 59};
  {
    const YString a = Text(u"a");
    YPlainTextSource source(a, &large);
    YTextLayout layout(box, &source, 0);
    ASSERT_EQ(layout.GetWidestLine(), 41);
  }
  const int32_t left = Ink(Drawn(&large, box, u"a", 0, Q(1, 2, 3), BlendCopy)).Left;
  EXPECT_EQ(Ink(Drawn(&large, box, u"a", 1, Q(1, 2, 3), BlendCopy)).Left - left, 30) << "(100 - 41 + 1) >> 1";
  EXPECT_EQ(Ink(Drawn(&large, box, u"a", 2, Q(1, 2, 3), BlendCopy)).Left - left, 59) << "100 - 41";
}

// Drawn (first) must look exactly like drawn (second).
struct SameAsCase {
  const char* Name;
  YRect Rect;
  std::u16string Text;
  uint8_t Flags;
  YRect SameRect;
  std::u16string SameText;
  uint8_t SameFlags;
};

const SameAsCase SameAsCases[] = {
    {"a block taller than the box starts at its top (flag 8)", YRect{2, 2, 60, 20}, u"ab\ncd\nef\ngh", 8,
     YRect{2, 2, 60, 59}, u"ab\ncd", 0},
    {"a block taller than the box starts at its top (flag 4)", YRect{2, 2, 60, 20}, u"ab\ncd\nef\ngh", 4,
     YRect{2, 2, 60, 59}, u"ab\ncd", 0},
    {"single line ends at the line feed", YRect{2, 2, 60, 40}, u"ab\ncd", 0x10, YRect{2, 2, 60, 40}, u"ab", 0},
    {"the line that begins inside is drawn whole, the next one not", YRect{2, 2, 60, 19}, u"ab\ncd\nef", 0,
     YRect{2, 2, 60, 59}, u"ab\ncd", 0},
};

class TextLines : public TextDrawing, public testing::WithParamInterface<SameAsCase> {};

TEST_P(TextLines, DrawAsTheirCounterpart) {
  const SameAsCase& c = GetParam();
  EXPECT_EQ(Drawn(&Font, c.Rect, c.Text, c.Flags, Q(1, 2, 3), BlendAlphaBlend),
            Drawn(&Font, c.SameRect, c.SameText, c.SameFlags, Q(1, 2, 3), BlendAlphaBlend));
}

INSTANTIATE_TEST_SUITE_P(YDrawerToYBitmap, TextLines, testing::ValuesIn(SameAsCases),
                         [](const testing::TestParamInfo<SameAsCase>& info) { return TestName(info.param.Name); });

// The second line is the first one's layout one line height (12 pixels) lower.
TEST_F(TextDrawing, LineFeedStartsTheNextLineOneLineHeightLower) {
  YBitmap target;
  Background(target);
  YDrawerToYBitmap drawer(&target);
  drawer.DrawAlignedText(&Font, YRect{2, 2, 60, 59}, Text(u"ab"), 0, Q(1, 2, 3), BlendAlphaBlend);
  drawer.DrawAlignedText(&Font, YRect{2, 14, 60, 59}, Text(u"cd"), 0, Q(1, 2, 3), BlendAlphaBlend);
  EXPECT_EQ(Drawn(&Font, YRect{2, 2, 60, 59}, u"ab\ncd", 0, Q(1, 2, 3), BlendAlphaBlend), PixelValues(target));
}

// The box only places the lines: ink reaches past it wherever the clip allows.
TEST_F(TextDrawing, TheBoxDoesNotClip) {
  const YRect box{10, 10, 29, 19};
  const YRect ink = Ink(Drawn(&Font, box, u"abcdefgh\nij", 0x10, Q(1, 2, 3), BlendCopy));
  EXPECT_EQ(ink.Left, 10);
  EXPECT_EQ(ink.Right, 10 + 8 * 6 - 1) << "eight glyphs of 6 pixels, past the right edge at 29";
  // Lines at 10 and 22, glyphs 8 rows high ending on the baseline 9 rows down.
  const YRect lines = Ink(Drawn(&Font, YRect{10, 10, 29, 25}, u"ab\ncd", 0, Q(1, 2, 3), BlendCopy));
  EXPECT_EQ(lines.Bottom, 30) << "the second line begins inside and is drawn whole";
  const YRect clipped = Ink(Drawn(&Font, box, u"abcdefgh", 0x10, Q(1, 2, 3), BlendCopy, YRect{0, 0, 40, 59}));
  EXPECT_EQ(clipped.Right, 40) << "the clip rectangle cuts";
}

// Copy overwrites each glyph's whole box: inside the box but outside the
// shape the pixel becomes the colour with alpha 0.
TEST_F(TextDrawing, CopyOverwritesEachGlyphBox) {
  YFont& roboto = Other;
  LoadFont(roboto, RobotoRegular, 15.0);
  YBitmap target;
  Background(target);
  YDrawerToYBitmap drawer(&target);
  const YColor color = Q(30, 60, 90, 255);
  drawer.DrawAlignedText(&roboto, YRect{4, 4, 110, 50}, Text(u"Wave o"), 0, color, BlendCopy);
  const YString copy = Text(u"Wave o");
  YPlainTextSource source(copy, &roboto);
  YTextLayout layout(YRect{4, 4, 110, 50}, &source, 0);
  YGlyphPosition glyph;
  int32_t boxes = 0, transparent = 0;
  while (layout.NextGlyph(glyph)) {
    if (glyph.Mask == nullptr) continue;
    ++boxes;
    const YRect box = glyph.GetMaskRect();
    for (int32_t y = box.Top; y <= box.Bottom; ++y) {
      for (int32_t x = box.Left; x <= box.Right; ++x) {
        const YColor p = target.GetPixel(x, y);
        EXPECT_TRUE(p.SameRgb(color)) << x << ", " << y;
        transparent += p.Alpha == 0;
      }
    }
  }
  EXPECT_EQ(boxes, 5);
  EXPECT_GT(transparent, 0) << "the corners of the glyph boxes are outside the shapes";
}

// The drawing layer's text entry draws its shadow through the same slot.
TEST_F(TextDrawing, DrawerTextOutDrawsTheShadowThroughTheSlot) {
  const YRect rect{3, 3, 100, 50};
  const YColor color = Q(240, 200, 20, 255);
  YBitmap ours, expected;
  Background(ours);
  Background(expected);
  YDrawerToYBitmap drawer(&ours);
  drawer.SetTextShadowStrength(128);
  drawer.AlignedTextOut(&Font, rect, Text(u"Shadow"), 0, color, BlendAlphaBlend);
  YDrawerToYBitmap plain(&expected);
  plain.DrawAlignedText(&Font, MoveRect(rect, 1, 1), Text(u"Shadow"), 0, Q(15, 55, 235, 128), BlendAlphaBlend);
  plain.DrawAlignedText(&Font, rect, Text(u"Shadow"), 0, color, BlendAlphaBlend);
  EXPECT_EQ(PixelValues(ours), PixelValues(expected));
}

// ---- snapshots (see the file comment on their versions) ----

YBitmap TextScene(YFont& font, const char16_t* text) {
  YBitmap scene(96, 40);
  scene.Fill(Q(250, 245, 235));
  YDrawerToYBitmap drawer(&scene);
  drawer.FillRectangle(YRect{0, 20, 95, 39}, Q(40, 30, 30), BlendCopy);
  drawer.DrawAlignedText(&font, YRect{2, 1, 93, 18}, Text(text), 1, Q(40, 40, 200), BlendAlphaBlend);
  drawer.DrawAlignedText(&font, YRect{2, 22, 93, 38}, Text(text), 2, Q(230, 230, 90, 200), BlendAdd);
  return scene;
}

TEST_F(TextDrawing, SnapshotAuthoredFont) { EXPECT_SNAPSHOT(TextScene(Font, u"Tx ab 09"), "text_authored"); }

TEST_F(TextDrawing, SnapshotRoboto11) {
  YFont& roboto = Other;
  LoadFont(roboto, RobotoRegular, 11.0);
  EXPECT_SNAPSHOT(TextScene(roboto, u"Quick fox, 0.5 dB"), "text_roboto11");
}

}  // namespace
