#include <gtest/gtest.h>

#include <string>

#include "RecordingDrawer.h"
#include "core/YKeywordTable.h"
#include "graphics/YFrameStyle.h"

namespace {

constexpr uint32_t Line = 0xFF102030;
constexpr uint32_t Fill = 0x80405060;
constexpr uint32_t Second = 0x80708090;

// A frame over (0, 0, 19, 9) with a visible line (blend 3) and fill (blend 4).
YFrameStyle Frame(int32_t type, int32_t width, int32_t corner = 0, uint32_t line = Line, uint32_t fill = Fill,
                  uint32_t second = Fill) {
  YFrameStyle frame;
  frame.Rect = YRect{0, 0, 19, 9};
  frame.LineBlend = 3;
  frame.FillBlend = 4;
  frame.LineWidth = width;
  frame.CornerSize = corner;
  frame.LineColor = YColor::FromValue(line);
  frame.FillColor = YColor::FromValue(fill);
  frame.SecondFillColor = YColor::FromValue(second);
  frame.FrameType = type;
  return frame;
}

const char* const FillIn1 = "FillRectangle (1, 1, 18, 8) 0x80405060 4";
const char* const FillIn3 = "FillRectangle (3, 3, 16, 6) 0x80405060 4";

TEST(YDrawerFrames, TypeNamesAreTheCornerTypeWords) {
  const YKeywordTableBase& words = CornerTypeKeywords();
  EXPECT_STREQ(words.GetKeyword(FrameRoundExterior), "Round exterior");
  EXPECT_STREQ(words.GetKeyword(FrameRoundTopBottomLine), "Round top & bottom line");
  EXPECT_STREQ(words.GetKeyword(FrameTriangleExterior), "Triangle exterior");
  EXPECT_STREQ(GradientTypeKeywords().GetKeyword(GradientHorizontalDoubleInverted), "Horizontal double inverted");
}

TEST(YDrawerFrames, EveryFrameTypePaintsItsFillAndBorder) {
  const struct {
    const char* Label;
    YFrameStyle Frame;
    Calls Expected;
  } cases[] = {
      {"both colours invisible", Frame(0, 1, 0, 0x00FFFFFF, 0x00FFFFFF), {}},
      {"type 0, width 1: fill inset by 1, then a one-pixel outline",
       Frame(0, 1),
       {FillIn1, "Rectangle (0, 0, 19, 9) 0xFF102030 3"}},
      {"type 0 without a line: the fill is not inset",
       Frame(0, 1, 0, 0x00102030),
       {"FillRectangle (0, 0, 19, 9) 0x80405060 4"}},
      {"type 0, width 3: sides whole, top and bottom between them",
       Frame(0, 3),
       {FillIn3, "FillRectangle (0, 0, 2, 9) 0xFF102030 3", "FillRectangle (17, 0, 19, 9) 0xFF102030 3",
        "FillRectangle (3, 0, 16, 2) 0xFF102030 3", "FillRectangle (3, 7, 16, 9) 0xFF102030 3"}},
      {"type 1 with corner size 0 takes the plain path",
       Frame(1, 1, 0),
       {FillIn1, "Rectangle (0, 0, 19, 9) 0xFF102030 3"}},
      {"type 1: a rounded rectangle, no inset, no gradient",
       Frame(1, 3, 4, Line, Fill, Second),
       {"FillRoundRectangle (0, 0, 19, 9) 4 0x80405060 4", "RoundRectangle (0, 0, 19, 9) 4 0xFF102030 3"}},
      {"type 2: quarter discs clipped to the corners, then the bands",
       Frame(2, 2),
       {"FillRectangle (2, 2, 17, 7) 0x80405060 4", "SetClipRect (0, 0, 1, 1)", "FillCircle (2, 2) 2 0xFF102030 3",
        "SetClipRect (0, 8, 1, 9)", "FillCircle (2, 7) 2 0xFF102030 3", "SetClipRect (18, 8, 19, 9)",
        "FillCircle (17, 7) 2 0xFF102030 3", "SetClipRect (18, 0, 19, 1)", "FillCircle (17, 2) 2 0xFF102030 3",
        "SetClipRect (0, 0, 999, 999)", "FillRectangle (0, 2, 1, 7) 0xFF102030 3",
        "FillRectangle (18, 2, 19, 7) 0xFF102030 3", "FillRectangle (2, 0, 17, 1) 0xFF102030 3",
        "FillRectangle (2, 8, 17, 9) 0xFF102030 3"}},
      {"type 2 of width 1 is a plain outline", Frame(2, 1), {FillIn1, "Rectangle (0, 0, 19, 9) 0xFF102030 3"}},
      {"type 3: the left band", Frame(3, 3), {FillIn3, "FillRectangle (0, 3, 2, 6) 0xFF102030 3"}},
      {"type 4: the right band", Frame(4, 3), {FillIn3, "FillRectangle (17, 3, 19, 6) 0xFF102030 3"}},
      {"type 5, width 2: left and right bands only",
       Frame(5, 2),
       {"FillRectangle (2, 2, 17, 7) 0x80405060 4", "FillRectangle (0, 2, 1, 7) 0xFF102030 3",
        "FillRectangle (18, 2, 19, 7) 0xFF102030 3"}},
      {"type 6: the top band", Frame(6, 3), {FillIn3, "FillRectangle (3, 0, 16, 2) 0xFF102030 3"}},
      {"type 7: the bottom band", Frame(7, 3), {FillIn3, "FillRectangle (3, 7, 16, 9) 0xFF102030 3"}},
      {"type 8: top and bottom bands",
       Frame(8, 3),
       {FillIn3, "FillRectangle (3, 0, 16, 2) 0xFF102030 3", "FillRectangle (3, 7, 16, 9) 0xFF102030 3"}},
      {"type 8 of width 1 takes the plain path to the same bands",
       Frame(8, 1),
       {FillIn1, "FillRectangle (1, 0, 18, 0) 0xFF102030 3", "FillRectangle (1, 9, 18, 9) 0xFF102030 3"}},
      {"type 9, thin line: an octagon filled, then outlined and closed",
       Frame(9, 1, 3),
       {"FillPolygon [(0, 3) (0, 6) (3, 9) (16, 9) (19, 6) (19, 3) (16, 0) (3, 0)] 0x80405060 4 (0, 0)",
        "PolyLine [(0, 3) (0, 6) (3, 9) (16, 9) (19, 6) (19, 3) (16, 0) (3, 0) (0, 3)] 0xFF102030 w1 3 (0, 0)"}},
      {"type 9, width 2 under corner 3: inset octagon, corner quadrilaterals, bands",
       Frame(9, 2, 3),
       {"FillPolygon [(2, 3) (2, 6) (3, 7) (16, 7) (18, 6) (18, 3) (16, 1) (3, 1)] 0x80405060 4 (0, 0)",
        "FillPolygon [(0, 3) (2, 3) (4, 2) (4, 0)] 0xFF102030 3 (0, 0)",
        "FillPolygon [(0, 5) (2, 5) (4, 7) (4, 9)] 0xFF102030 3 (0, 0)",
        "FillPolygon [(19, 5) (17, 5) (16, 7) (16, 9)] 0xFF102030 3 (0, 0)",
        "FillPolygon [(19, 3) (17, 3) (16, 2) (16, 0)] 0xFF102030 3 (0, 0)", "FillRectangle (0, 4, 1, 5) 0xFF102030 3",
        "FillRectangle (18, 4, 19, 5) 0xFF102030 3", "FillRectangle (4, 0, 15, 1) 0xFF102030 3",
        "FillRectangle (4, 8, 15, 9) 0xFF102030 3"}},
      {"type 9 with width 4 and corner 3: only the fill, inset by 4",
       Frame(9, 4, 3),
       {"FillRectangle (4, 4, 15, 5) 0x80405060 4"}},
      {"type 10, width 3: widening rows, then the sides",
       Frame(10, 3),
       {FillIn3, "FillRectangle (2, 0, 17, 0) 0xFF102030 3", "FillRectangle (2, 9, 17, 9) 0xFF102030 3",
        "FillRectangle (1, 1, 18, 1) 0xFF102030 3", "FillRectangle (1, 8, 18, 8) 0xFF102030 3",
        "FillRectangle (0, 2, 19, 2) 0xFF102030 3", "FillRectangle (0, 7, 19, 7) 0xFF102030 3",
        "FillRectangle (0, 3, 2, 6) 0xFF102030 3", "FillRectangle (17, 3, 19, 6) 0xFF102030 3"}},
      {"an unknown type with a wide line: only the fill", Frame(11, 3), {FillIn3}},
      {"an unknown type with a thin line: an outline",
       Frame(11, 1),
       {FillIn1, "Rectangle (0, 0, 19, 9) 0xFF102030 3"}},
      {"a gradient fill",
       Frame(0, 1, 0, Line, Fill, Second),
       {"FillRectangleGradient (1, 1, 18, 8) 0x80405060 0x80708090 2 4", "Rectangle (0, 0, 19, 9) 0xFF102030 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    RecordingDrawer drawer;
    drawer.PaintFrame(c.Frame);
    EXPECT_EQ(drawer.DrawCalls(), c.Expected);
  }
}

TEST(YDrawerFrames, RoundExteriorSkipsCornersOutsideTheClip) {
  RecordingDrawer drawer;
  drawer.Clip = YRect{0, 0, 9, 4};  // only the top-left corner square is visible
  drawer.PaintFrame(Frame(2, 2, 0, Line, 0x00000000));
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"SetClipRect (0, 0, 1, 1)", "FillCircle (2, 2) 2 0xFF102030 3", "SetClipRect (0, 0, 9, 4)",
                   "FillRectangle (0, 2, 1, 7) 0xFF102030 3", "FillRectangle (18, 2, 19, 7) 0xFF102030 3",
                   "FillRectangle (2, 0, 17, 1) 0xFF102030 3", "FillRectangle (2, 8, 17, 9) 0xFF102030 3"}));
}

// ---- gradients ----

TEST(YDrawerGradients, EachGradientTypeFillsItsHalves) {
  const YColor p = YColor::FromValue(0xFF000000);
  const YColor q = YColor::FromValue(0xFFFFFFFF);
  const struct {
    int32_t Type;
    Calls Expected;
  } cases[] = {
      {GradientVertical, {"FillRectangleGradient (0, 0, 9, 9) 0xFF000000 0xFFFFFFFF 2 7"}},
      {GradientVerticalInverted, {"FillRectangleGradient (0, 0, 9, 9) 0xFFFFFFFF 0xFF000000 2 7"}},
      {GradientVerticalDouble,
       {"FillRectangleGradient (0, 0, 9, 4) 0xFF000000 0xFFFFFFFF 2 7",
        "FillRectangleGradient (0, 5, 9, 9) 0xFFFFFFFF 0xFF000000 2 7"}},
      {GradientVerticalDoubleInverted,
       {"FillRectangleGradient (0, 0, 9, 4) 0xFFFFFFFF 0xFF000000 2 7",
        "FillRectangleGradient (0, 5, 9, 9) 0xFF000000 0xFFFFFFFF 2 7"}},
      {GradientHorizontal, {"FillRectangleGradient (0, 0, 9, 9) 0xFF000000 0xFFFFFFFF 1 7"}},
      {GradientHorizontalInverted, {"FillRectangleGradient (0, 0, 9, 9) 0xFFFFFFFF 0xFF000000 1 7"}},
      {GradientHorizontalDouble,
       {"FillRectangleGradient (0, 0, 4, 9) 0xFF000000 0xFFFFFFFF 1 7",
        "FillRectangleGradient (5, 0, 9, 9) 0xFFFFFFFF 0xFF000000 1 7"}},
      {GradientHorizontalDoubleInverted,
       {"FillRectangleGradient (0, 0, 4, 9) 0xFFFFFFFF 0xFF000000 1 7",
        "FillRectangleGradient (5, 0, 9, 9) 0xFF000000 0xFFFFFFFF 1 7"}},
      {8, {}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    RecordingDrawer drawer;
    drawer.FillGradient(YRect{0, 0, 9, 9}, p, q, c.Type, 7);
    EXPECT_EQ(drawer.DrawCalls(), c.Expected);
  }
  RecordingDrawer drawer;
  drawer.FillGradient(YRect{0, 0, -1, 9}, p, q, GradientVertical, 7);
  EXPECT_TRUE(drawer.DrawCalls().empty());
}

TEST(YDrawerGradients, MirroredGradientSplitsByDirection) {
  const YColor p = YColor::FromValue(0xFF000000);
  const YColor q = YColor::FromValue(0xFFFFFFFF);
  RecordingDrawer drawer;
  drawer.FillMirroredGradient(YRect{0, -3, 9, 4}, p, q, 2, 1);
  drawer.FillMirroredGradient(YRect{-3, 0, 4, 9}, p, q, 5, 1);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangleGradient (0, -3, 9, 0) 0xFF000000 0xFFFFFFFF 2 1",
                                       "FillRectangleGradient (0, 1, 9, 4) 0xFFFFFFFF 0xFF000000 2 1",
                                       "FillRectangleGradient (-3, 0, 0, 9) 0xFF000000 0xFFFFFFFF 5 1",
                                       "FillRectangleGradient (1, 0, 4, 9) 0xFFFFFFFF 0xFF000000 5 1"}));
}

TEST(YDrawerGradients, GradientLinesMixEveryChannelAndStayInTheClip) {
  RecordingDrawer drawer;
  drawer.FillGradientLines(YRect{0, 2, 10, 3}, YColor::FromValue(0xFF000000), YColor::FromValue(0xFFFFFFFF), 1, 9);
  const Calls calls = drawer.DrawCalls();
  ASSERT_EQ(calls.size(), 11u);
  // Column 5: f = 1275 / 10 = 127, each colour channel 255 x 127 >> 8 = 126,
  // alpha (255 x 127 + 255 x 128) >> 8 = 254.
  EXPECT_EQ(calls[0], "FillRectangle (0, 2, 0, 3) 0xFF000000 9");
  EXPECT_EQ(calls[1], "FillRectangle (1, 2, 1, 3) 0xFE181818 9");  // f = 25
  EXPECT_EQ(calls[5], "FillRectangle (5, 2, 5, 3) 0xFE7E7E7E 9");
  EXPECT_EQ(calls[10], "FillRectangle (10, 2, 10, 3) 0xFFFFFFFF 9");

  // Rows, limited to the clip; the colour still runs over the whole rectangle.
  drawer.Clear();
  drawer.Clip = YRect{0, 3, 99, 4};
  drawer.FillGradientLines(YRect{1, 0, 2, 255}, YColor::FromValue(0x00000000), YColor::FromValue(0xFF0000FF), 2, 9);
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"FillRectangle (1, 3, 2, 3) 0x02000002 9", "FillRectangle (1, 4, 2, 4) 0x03000003 9"}));

  // A single line takes the first colour; an empty rectangle or clip nothing.
  drawer.Clear();
  drawer.Clip = YRect{0, 0, 99, 99};
  drawer.FillGradientLines(YRect{4, 4, 4, 4}, YColor::FromValue(0x11223344), YColor::FromValue(0xFFFFFFFF), 1, 9);
  drawer.FillGradientLines(YRect{4, 4, 3, 4}, YColor::FromValue(0x11223344), YColor::FromValue(0xFFFFFFFF), 1, 9);
  drawer.Clip = YRect::Empty();
  drawer.FillGradientLines(YRect{0, 0, 9, 9}, YColor::FromValue(0x11223344), YColor::FromValue(0xFFFFFFFF), 1, 9);
  EXPECT_EQ(drawer.DrawCalls(), Calls{"FillRectangle (4, 4, 4, 4) 0x11223344 9"});
}

}  // namespace
