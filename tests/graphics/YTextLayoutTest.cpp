#include "graphics/YTextLayout.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/TextTestSupport.h"
#include "system/FileTestSupport.h"

namespace {

using TextTest::TestSource;
using TextTest::Text;

// Every delivered item as "index@left,top+width" (the cell), with "x" and the
// cell height for objects and "-" for items without a mask.
std::string Walk(YTextLayout& layout, const TestSource& source) {
  std::string walk;
  YGlyphPosition position;
  while (layout.NextGlyph(position)) {
    if (!walk.empty()) walk += ' ';
    const YRect& cell = position.Cell;
    walk += std::to_string(source.Last) + "@" + std::to_string(cell.Left) + "," + std::to_string(cell.Top) + "+" +
            std::to_string(int64_t(cell.Right) - cell.Left + 1);
    if (position.Object) walk += "x" + std::to_string(int64_t(cell.Bottom) - cell.Top + 1);
    if (position.Mask == nullptr && !position.Object) walk += "-";
  }
  return walk;
}

struct LayoutCase {
  const char* Name;
  std::u16string Text;
  int32_t Width;
  int32_t Height;
  uint8_t Flags;
  int32_t Lines;
  int32_t TotalHeight;
  int32_t WidestLine;
  const char* Walk;
  int32_t ObjectWidth = 0;
  int32_t ObjectHeight = 0;
};

constexpr char16_t O = TestSource::ObjectMark;
constexpr char16_t F = TestSource::FacelessMark;

// The expected cells come from the font's design units (a 500, A 750, blank
// 250 per 1000 units: 6, 9 and 3 pixels at 12 pixels; line height 12).
const LayoutCase LayoutCases[] = {
    {"empty text", u"", 100, 100, 0, 0, 0, 0, ""},
    {"a single line feed is one empty line", u"\n", 100, 100, 0, 1, 12, 0, ""},
    {"a trailing line feed makes no second line", u"ab\n", 100, 100, 0, 1, 12, 12, "0@0,0+6 1@6,0+6"},
    {"two line feeds make an empty middle line", u"a\n\nb", 100, 100, 0, 3, 36, 6, "0@0,0+6 3@0,24+6"},
    {"wrapping consumes the blank but does not deliver it", u"aaa bbb", 30, 100, 0, 2, 24, 18,
     "0@0,0+6 1@6,0+6 2@12,0+6 4@0,12+6 5@6,12+6 6@12,12+6"},
    {"a word wider than the rectangle is cut", u"aaaa", 20, 100, 0, 2, 24, 18, "0@0,0+6 1@6,0+6 2@12,0+6 3@0,12+6"},
    {"a rectangle narrower than a character shows nothing", u"ab", 5, 100, 0, 0, 0, 0, ""},
    {"centred: of 5 spare pixels 3 go left", u"ab", 17, 100, YTextLayout::AlignCentre, 1, 12, 12, "0@3,0+6 1@9,0+6"},
    {"right-aligned", u"ab", 17, 100, YTextLayout::AlignRight, 1, 12, 12, "0@5,0+6 1@11,0+6"},
    {"a line wider than the rectangle centres to the left of it", u"abcd", 20, 100,
     YTextLayout::SingleLine | YTextLayout::AlignCentre, 1, 12, 24, "0@-2,0+6 1@4,0+6 2@10,0+6 3@16,0+6"},
    {"a line wider than the rectangle aligns right to the left of it", u"abcd", 20, 100,
     YTextLayout::SingleLine | YTextLayout::AlignRight, 1, 12, 24, "0@-4,0+6 1@2,0+6 2@8,0+6 3@14,0+6"},
    {"bottom", u"a", 10, 20, YTextLayout::AlignBottom, 1, 12, 6, "0@0,8+6"},
    {"middle", u"a", 10, 21, YTextLayout::AlignMiddle, 1, 12, 6, "0@0,4+6"},
    {"middle wins over bottom", u"a", 10, 20, YTextLayout::AlignMiddle | YTextLayout::AlignBottom, 1, 12, 6,
     "0@0,4+6"},
    {"a block taller than the rectangle starts at the top; lines below it are dropped", u"a\nb\nc", 10, 20,
     YTextLayout::AlignMiddle, 3, 36, 6, "0@0,0+6 2@0,12+6"},
    // 12 pixels high with a descent of 3: 3 pixels of overflow are shared,
    // 4 are more than the descent and keep the top start.
    {"a single centred line taller than the rectangle by its descent sticks out at both edges", u"a", 10, 9,
     YTextLayout::AlignMiddle, 1, 12, 6, "0@0,-1+6"},
    {"a single centred line taller than the rectangle by more than its descent starts at the top", u"a", 10, 8,
     YTextLayout::AlignMiddle, 1, 12, 6, "0@0,0+6"},
    {"a single line taller than the rectangle at the bottom starts at the top", u"a", 10, 8, YTextLayout::AlignBottom,
     1, 12, 6, "0@0,0+6"},
    // Line 1 "aa b c": 30 pixels in 40, 7 items consumed: 1 extra pixel after
    // each item, and the remainder 4 over the two interior blanks.
    {"justified with a remainder; the last line is not", u"aa b c dddddd", 40, 100, YTextLayout::AlignJustify, 2, 24,
     36,
     "0@0,0+6 1@7,0+6 2@14,0+5- 3@20,0+6 4@27,0+5- 5@33,0+6 "
     "7@0,12+6 8@6,12+6 9@12,12+6 10@18,12+6 11@24,12+6 12@30,12+6"},
    // Line 1 has no interior blank, so its remainder of 2 stays unspent; the
    // last line's blank must not receive it.
    {"the last line is not justified after a line without blanks", u"aaaa b b", 26, 100, YTextLayout::AlignJustify, 2,
     24, 24, "0@0,0+6 1@6,0+6 2@12,0+6 3@18,0+6 5@0,12+6 6@6,12+3- 7@9,12+6"},
    {"justified paragraphs end at line feeds", u"a b\nc", 40, 100, YTextLayout::AlignJustify, 2, 24, 15,
     "0@0,0+6 1@6,0+3- 2@9,0+6 4@0,12+6"},
    {"single line: the text ends at the line feed", u"ab\ncd", 100, 100, YTextLayout::SingleLine, 1, 12, 12,
     "0@0,0+6 1@6,0+6"},
    {"single line: a trailing blank is measured, not delivered", u"ab ", 20, 100,
     YTextLayout::SingleLine | YTextLayout::AlignCentre, 1, 12, 15, "0@3,0+6 1@9,0+6"},
    {"single line: no wrapping", u"aaa bbb", 10, 100, YTextLayout::SingleLine, 1, 12, 39,
     "0@0,0+6 1@6,0+6 2@12,0+6 3@18,0+3- 4@21,0+6 5@27,0+6 6@33,0+6"},
    {"wrapped: an object raises the line height, not the advance", std::u16string(u"a") + O + u"\nb", 100, 100, 0, 2,
     24, 16, "0@0,0+6 1@6,0+10x20 3@0,12+6", 10, 20},
    {"single line: an object raises the line height", std::u16string(u"a") + O + u"b", 100, 100,
     YTextLayout::SingleLine, 1, 20, 22, "0@0,0+6 1@6,0+10x20 2@16,0+6", 10, 20},
    {"an object wider than the line takes a line of its own", std::u16string(1, O) + u"a", 30, 100, 0, 2, 24, 30,
     "0@0,0+50x12 1@0,12+6", 50, 5},
    {"a faceless character takes no room", std::u16string(u"a") + F + u"b", 100, 100, 0, 1, 12, 12,
     "0@0,0+6 1@6,0+0- 2@6,0+6"},
    {"faceless characters alone make a line of no height", std::u16string(2, F), 100, 100, 0, 1, 0, 0,
     "0@0,0+0- 1@0,0+0-"},
    {"control characters take no room and are not delivered", u"a\u0001b", 100, 100, 0, 1, 12, 12, "0@0,0+6 2@6,0+6"},
};

class YTextLayoutTest : public TextTest::TextFontFixture {};

TEST_F(YTextLayoutTest, EdgeCasesOfTheLayout) {
  for (const LayoutCase& c : LayoutCases) {
    SCOPED_TRACE(c.Name);
    TestSource source(c.Text, &Font, &Faceless, c.ObjectWidth, c.ObjectHeight);
    YTextLayout layout(YRect{0, 0, c.Width - 1, c.Height - 1}, &source, c.Flags);
    EXPECT_EQ(layout.GetLineCount(), c.Lines);
    EXPECT_EQ(layout.GetTotalHeight(), c.TotalHeight);
    EXPECT_EQ(layout.GetWidestLine(), c.WidestLine);
    EXPECT_EQ(Walk(layout, source), c.Walk);
  }
}

// At 13 pixels an a is 6.5 pixels wide: the pen adds the halves up and each
// item starts at the pen rounded (halves up), so the cells tile the line
// with widths 7, 6, 7, 6 instead of four 6-pixel cells, and the line is as
// wide as the rounded sum (the measured width is the drawn one).
TEST_F(YTextLayoutTest, PensAddTheFractionalAdvancesAndRoundOnce) {
  YFont half;
  LoadAtSize(half, 13.0);
  ASSERT_EQ(half.GetCharAdvance64(u'a'), 416);
  const struct {
    const char* Name;
    uint8_t Flags;
    int32_t Width;
    const char* Walk;
  } cases[] = {
      {"left", 0, 100, "0@0,0+7 1@7,0+6 2@13,0+7 3@20,0+6"},
      {"centred: the line's 26 pixels in 31", YTextLayout::AlignCentre, 31, "0@3,0+7 1@10,0+6 2@16,0+7 3@23,0+6"},
      {"wrapped where the rounded pen passes the width", 0, 20, "0@0,0+7 1@7,0+6 2@13,0+7 3@0,LINE+7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestSource source(u"aaaa", &half, &Faceless);
    YTextLayout layout(YRect{0, 0, c.Width - 1, 999}, &source, c.Flags);
    std::string expected = c.Walk;
    const size_t line = expected.find("LINE");
    if (line != std::string::npos) expected.replace(line, 4, std::to_string(half.GetFace()->GetLineHeight()));
    EXPECT_EQ(Walk(layout, source), expected);
    EXPECT_EQ(layout.GetWidestLine(), line != std::string::npos ? 20 : 26);
  }
  EXPECT_EQ(half.GetTextWidth(Text(u"aaaa")), 26);
  EXPECT_EQ(half.GetTextWidth(Text(u"a")), 7);
}

// The glyph images against FreeType's own rendering of the same file: the
// bitmap's left and top offsets place it on the baseline, 9 pixels (the
// ascender, 750 units) below the line top, raised by the vertical shift.
TEST_F(YTextLayoutTest, GlyphImagesSitOnTheBaselineAsFreeTypePlacesThem) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, FontTest::FontFile("TarnwickTest-Regular.ttf").c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Char_Size(face, 0, 12 * 64, 0, 0), 0);
  auto freeTypeOffsets = [&](char c, int32_t& left, int32_t& top) {
    ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT), 0);
    left = face->glyph->bitmap_left;
    top = face->glyph->bitmap_top;
  };
  const struct {
    const char16_t* Text;
    bool UpperCase;
    int32_t VerticalShift;
    const char* Drawn;
    int32_t PenX[3];
  } cases[] = {
      {u"aA", false, 0, "aA", {10, 16}},
      {u"aA", false, 2, "aA", {10, 16}},
      {u"ab", true, 0, "AB", {10, 19}},
      {u"a b", false, -1, "a b", {10, 16, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Drawn);
    Font.UpperCase = c.UpperCase;
    Font.VerticalShift = c.VerticalShift;
    TestSource source(c.Text, &Font, &Faceless);
    YTextLayout layout(YRect{10, 20, 99, 99}, &source, 0);
    YGlyphPosition position;
    for (int32_t i = 0; c.Drawn[i] != 0; ++i) {
      ASSERT_TRUE(layout.NextGlyph(position));
      EXPECT_EQ(position.Cell.Left, c.PenX[i]);
      EXPECT_EQ(position.Cell.Top, 20);
      EXPECT_EQ(position.Cell.Bottom, 31);
      if (c.Drawn[i] == ' ') {
        EXPECT_EQ(position.Mask, nullptr);
        continue;
      }
      int32_t left = 0, top = 0;
      freeTypeOffsets(c.Drawn[i], left, top);
      ASSERT_NE(position.Mask, nullptr);
      EXPECT_EQ(position.ImageX, c.PenX[i] + left);
      EXPECT_EQ(position.ImageY, 20 + 9 - top - c.VerticalShift);
      EXPECT_EQ(position.Mask->GetWidth(), int32_t(face->glyph->bitmap.width));
      EXPECT_EQ(position.Mask->GetHeight(), int32_t(face->glyph->bitmap.rows));
    }
    EXPECT_FALSE(layout.NextGlyph(position));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// The editor's captions in Debian's Roboto at the sizes the editor shows its
// 22-unit labels at (50 %, 75 %, 100 %, 150 %, 200 % of an 11-pixel font)
// against FreeType's own layout of the same file at the same size: its
// unhinted advances added up, the pen rounded once at each glyph. Every
// glyph's cell starts within a pixel of FreeType's pen, and its image within
// a pixel of where FreeType's unhinted rendering puts it, so no letter of a
// word stands a pixel and more apart from the next ("Anodize" evenly set,
// no gap in "Dry/Wet" nor before the last letter of "Super-charge").
TEST_F(YTextLayoutTest, CaptionsInRobotoFollowFreeTypesOwnAdvances) {
  const char* const file = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
  const std::string bytes = FileTest::ReadFile(file);
  ASSERT_FALSE(bytes.empty()) << file << " (fonts-roboto-unhinted is in tools/packages-test.txt)";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, file, 0, &face), 0);
  const char16_t* const texts[] = {u"Anodize", u"Dry/Wet", u"Super-charge", u"Input gain", u"Magnetize"};
  for (const double pixels : {5.5, 8.25, 11.0, 16.5, 22.0}) {
    YFont font;
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    font.SetFromStream(stream, false, false, pixels, 0.0);
    ASSERT_NE(font.GetFace(), nullptr);
    ASSERT_EQ(FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixels * 64.0)), 72, 72), 0);
    for (const char16_t* text : texts) {
      SCOPED_TRACE(FontTest::ToUtf8(Text(text)) + " at " + std::to_string(pixels) + " pixels");
      YPlainTextSource source(Text(text), &font);
      YTextLayout layout(YRect{0, 0, 9999, 999}, &source, 0);
      YGlyphPosition position;
      int64_t pen64 = 0;
      for (const char16_t* c = text; *c != 0; ++c) {
        ASSERT_TRUE(layout.NextGlyph(position));
        ASSERT_EQ(FT_Load_Char(face, FT_ULong(*c), FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
        const double pen = double(pen64) / 64.0;
        EXPECT_LE(std::abs(position.Cell.Left - pen), 1.0) << "cell of " << char(*c);
        if (position.Mask != nullptr) {
          EXPECT_LE(std::abs(position.ImageX - (pen + face->glyph->bitmap_left)), 1.0) << "image of " << char(*c);
        }
        pen64 += face->glyph->advance.x;
      }
      EXPECT_FALSE(layout.NextGlyph(position));
      EXPECT_LE(std::abs(layout.GetWidestLine() - double(pen64) / 64.0), 1.0);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Rectangles and offsets at the ends of the 32-bit range: positions are
// computed in 64 bits and handed out limited to the range.
TEST_F(YTextLayoutTest, ExtremeRectanglesDoNotOverflow) {
  constexpr int32_t Max = YTextLayout::MaxExtent;
  const struct {
    const char* Name;
    YRect Rect;
    uint8_t Flags;
    const char* Walk;
  } cases[] = {
      {"centred in the widest rectangle",
       {0, 0, Max, Max},
       YTextLayout::AlignCentre,
       "0@1073741818,0+6 1@1073741824,0+6"},
      {"right-aligned in the widest rectangle",
       {0, 0, Max, Max},
       YTextLayout::AlignRight,
       "0@2147483635,0+6 1@2147483641,0+6"},
      {"justified in the widest rectangle", {0, 0, Max, Max}, YTextLayout::AlignJustify, "0@0,0+6 1@6,0+6"},
      {"at the bottom of the tallest rectangle",
       {0, 0, Max, Max},
       YTextLayout::AlignBottom,
       "0@0,2147483635+6 1@6,2147483635+6"},
      {"from the most negative edge, centred",
       {-Max - 1, -Max - 1, Max, Max},
       YTextLayout::AlignCentre | YTextLayout::AlignMiddle,
       "0@-6,-6+6 1@0,-6+6"},
      {"pens running past the right end",
       {Max - 7, 0, Max, 20},
       YTextLayout::SingleLine,
       "0@2147483639,0+6 1@2147483645,0+3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestSource source(u"ab", &Font, &Faceless);
    YTextLayout layout(c.Rect, &source, c.Flags);
    EXPECT_EQ(Walk(layout, source), c.Walk);
  }
}

// ---- measurements ----

TEST_F(YTextLayoutTest, TextSizeIsTheWidestLineAndTheHeightOfAllLines) {
  const struct {
    const char16_t* Text;
    int32_t VerticalSpace;
    int32_t Width;
    int32_t Height;
  } cases[] = {
      {u"", 0, 0, 0},          {u"ab", 0, 12, 12},
      {u"ab\nABC", 0, 27, 24}, {u"ab\nABC", 3, 27, 27},  // the space goes between lines, not below the last
      {u"ab\n\n", 0, 12, 24},  {u"a b c d e f g h i j k l m n o p q r s t u v w x y z", 0, 231, 12},  // never wrapped
  };
  for (const auto& c : cases) {
    const YString text = Text(c.Text);
    SCOPED_TRACE(FontTest::ToUtf8(text));
    Font.VerticalSpace = c.VerticalSpace;
    int32_t width = -1, height = -1;
    Font.GetTextSize(text, width, height);
    EXPECT_EQ(width, c.Width);
    EXPECT_EQ(height, c.Height);
  }
  int32_t width = -1, height = -1;
  Faceless.GetTextSize(Text(u"ab"), width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(YTextLayoutTest, MeasuredHeightsFollowTheWidthAndFlags) {
  const struct {
    const char16_t* Text;
    int32_t Width;
    uint8_t Flags;
    int32_t Height;
    int32_t Widest;
  } cases[] = {
      {u"aaa bbb", 30, 0, 24, 18},
      {u"aaa bbb", 39, 0, 12, 39},
      {u"aaa bbb", 30, YTextLayout::SingleLine, 12, 39},
      {u"aaa bbb", 5, 0, 0, 0},
      {u"aaa bbb", 0, 0, 0, 0},
      {u"aaa bbb", INT32_MIN, 0, 0, 0},
      {u"aaa bbb", INT32_MAX, 0, 12, 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    TestSource source(c.Text, &Font, &Faceless);
    int32_t widest = -1;
    EXPECT_EQ(MeasureTextHeight(source, c.Width, &widest, c.Flags), c.Height);
    EXPECT_EQ(widest, c.Widest);
    EXPECT_EQ(MeasureTextHeight(source, c.Width, nullptr, c.Flags), c.Height);
  }
}

TEST_F(YTextLayoutTest, WidestWordsAndMinimalWidths) {
  const struct {
    std::u16string Text;
    int32_t WidestWord;
    int32_t MinimalSingleLine;
  } cases[] = {
      {u"", 0, 0},
      {u"aa bbb\ncc", 18, 33},
      {u"aa\tbbbb", 24, 36},                        // a tab breaks (and measures 0)
      {u"a\u0001aa", 12, 18},                       // so does a control character
      {std::u16string(u"a") + O + u"a b", 22, 31},  // objects count in the word
      {std::u16string(u"a") + F + u"a b", 12, 21},  // faceless characters add nothing
      {std::u16string(u"a ") + F + u" a", 6, 18},   // nor break
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FontTest::ToUtf8(Text(c.Text)));
    TestSource source(c.Text, &Font, &Faceless, 10, 4);
    EXPECT_EQ(source.GetWidestWordWidth(), c.WidestWord);
    EXPECT_EQ(source.GetMinimalWidth(0), c.WidestWord);
    EXPECT_EQ(source.GetMinimalWidth(YTextLayout::SingleLine), c.MinimalSingleLine);
  }
}

// The bisection against a walk over every width: the narrowest width whose
// layout is no higher than the height. The bisection never tries the widest
// word itself, so when that already fits it may end one pixel above it.
TEST_F(YTextLayoutTest, WidthForHeightAgreesWithASearchOverAllWidths) {
  const std::u16string paragraph = u"aa bbb c dddd ee f ggg hh iiiii j kk lll m nnnn o pp";
  TestSource source(paragraph, &Font, &Faceless);
  const int32_t widestWord = source.GetWidestWordWidth();
  int32_t unwrapped = 0;
  MeasureTextHeight(source, 1000000, &unwrapped, 0);
  ASSERT_EQ(widestWord, 30);
  ASSERT_EQ(unwrapped, 37 * 6 + 15 * 3);  // 37 letters, 15 blanks
  for (int32_t height : {0, 11, 12, 24, 36, 48, 60, 84, 120, 1000}) {
    SCOPED_TRACE(height);
    int32_t narrowest = unwrapped;
    for (int32_t width = widestWord; width <= unwrapped; ++width) {
      if (MeasureTextHeight(source, width, nullptr, 0) <= height) {
        narrowest = width;
        break;
      }
    }
    const int32_t found = source.GetWidthForHeight(height, 0);
    if (narrowest > widestWord) {
      EXPECT_EQ(found, narrowest);
    } else {
      EXPECT_GE(found, narrowest);
      EXPECT_LE(found, narrowest + 1);
    }
    if (narrowest < unwrapped) {
      EXPECT_LE(MeasureTextHeight(source, found, nullptr, 0), height);
    }
  }
  TestSource lines(u"aaa bbb\ncc", &Font, &Faceless);
  EXPECT_EQ(lines.GetWidthForHeight(0, YTextLayout::SingleLine), 39);
  TestSource empty(u"", &Font, &Faceless);
  EXPECT_EQ(empty.GetWidthForHeight(12, 0), 0);
}

// Random texts against sums of the design advances: without wrapping a line
// is as wide as its characters' advances (control characters 0) and every
// line feed but a trailing one starts a line of 12 pixels; a word ends at any
// character up to 32. Each layout's items come in order and wrapped lines
// stay inside their rectangle.
TEST_F(YTextLayoutTest, RandomTextsMeasureAsTheirAdvancesSum) {
  const char16_t alphabet[] = u"aaaabbbAB   \t\n\u0001";
  auto advanceOf = [](char16_t c) {
    return c >= u'a' && c <= u'z' ? 6 : c >= u'A' && c <= u'Z' ? 9 : c == u' ' ? 3 : 0;
  };
  uint32_t state = 12345;
  auto next = [&state](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  for (int32_t round = 0; round < 300; ++round) {
    std::u16string text;
    const uint32_t length = next(40);
    for (uint32_t i = 0; i < length; ++i) text += alphabet[next(sizeof(alphabet) / sizeof(char16_t) - 1)];
    SCOPED_TRACE(FontTest::ToUtf8(Text(text)));
    int32_t lines = 0, widest = 0, line = 0, word = 0, widestWord = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c <= u' ') {
        widestWord = std::max(widestWord, word);
        word = 0;
      } else {
        word += advanceOf(c);
      }
      if (c == u'\n') {
        ++lines;
        widest = std::max(widest, line);
        line = 0;
        continue;
      }
      line += advanceOf(c);
    }
    if (!text.empty() && text.back() != u'\n') {
      ++lines;
      widest = std::max(widest, line);
    }
    int32_t width = -1, height = -1;
    Font.GetTextSize(Text(text), width, height);
    EXPECT_EQ(width, widest);
    EXPECT_EQ(height, 12 * lines);
    TestSource source(text, &Font, &Faceless);
    EXPECT_EQ(source.GetWidestWordWidth(), std::max(widestWord, word));

    const int32_t boxWidth = int32_t(10 + next(60));
    const uint8_t flags = uint8_t(next(32));
    YTextLayout layout(YRect{5, 7, 5 + boxWidth - 1, 7 + int32_t(next(80))}, &source, flags);
    YGlyphPosition position;
    int32_t last = -1;
    while (layout.NextGlyph(position)) {
      EXPECT_GT(source.Last, last);
      last = source.Last;
      if ((flags & (YTextLayout::SingleLine | YTextLayout::HorizontalMask)) == 0) {
        EXPECT_GE(position.Cell.Left, 5);
        EXPECT_LE(position.Cell.Right, 5 + boxWidth - 1);
      }
    }
  }
}

// Small text keeps even spacing: the editor's menu at 50 % sets Roboto at
// 5.5 pixels (6 bold), where a glyph drawn at its pen's rounded pixel lands
// up to half a pixel off, a third of a letter's gap ("Save s creensh ot").
// In a run of one letter every glyph's ink centre (its coverage's mean
// column) lies one advance after the one before, within 0.3 pixels (the
// quarter-pixel phases and the drawing's own rounding).
TEST_F(YTextLayoutTest, SmallTextPlacesEachGlyphsInkAtItsAdvance) {
  const struct {
    const char* File;
    double Pixels;
  } faces[] = {
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", 5.5},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf", 6.0},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", 6.75},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", 8.25},  // 75 %, or 50 % at 1.5
  };
  for (const auto& f : faces) {
    const std::string bytes = FileTest::ReadFile(f.File);
    ASSERT_FALSE(bytes.empty()) << f.File << " (fonts-roboto-unhinted is in tools/packages-test.txt)";
    YFont font;
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    font.SetFromStream(stream, false, false, f.Pixels, 0.0);
    for (const char16_t letter : std::u16string(u"nosce")) {
      SCOPED_TRACE(std::string(f.File) + " at " + std::to_string(f.Pixels) + ": " + char(letter));
      const double advance = font.GetCharAdvance64(letter) / 64.0;
      const std::u16string run(12, letter);
      TestSource source(run, &font, nullptr);
      YTextLayout layout(YRect{0, 0, 199, 19}, &source, YTextLayout::SingleLine);
      std::vector<double> centres;
      YGlyphPosition position;
      while (layout.NextGlyph(position)) {
        ASSERT_NE(position.Mask, nullptr);
        const YAlphaMask& mask = *position.Mask;
        double sum = 0.0, weighted = 0.0;
        for (int32_t y = 0; y < mask.GetHeight(); ++y)
          for (int32_t x = 0; x < mask.GetWidth(); ++x) {
            sum += mask.GetRow(y)[x];
            weighted += (x + 0.5) * mask.GetRow(y)[x];
          }
        ASSERT_GT(sum, 0.0);
        centres.push_back(position.ImageX + weighted / sum);
      }
      ASSERT_EQ(centres.size(), run.size());
      for (size_t i = 1; i < centres.size(); ++i)
        EXPECT_NEAR(centres[i] - centres[i - 1], advance, 0.3) << "glyph " << i;
    }
  }
}

}  // namespace
