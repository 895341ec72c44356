#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

// ---- the two forms, size and clip ----

TEST(YDrawerToYBitmap, NativeWindowFormDelegatesStyleQueriesToItsParent) {
  RecordingDrawer window;
  YBitmap bitmap(4, 3);
  YDrawerToYBitmap drawer(&bitmap, &window);
  drawer.GetColor(4);
  drawer.GetMetric(2);
  EXPECT_EQ(window.AllCalls(), (Calls{"GetColor 4", "GetMetric 2"}));
  EXPECT_EQ(drawer.GetWidth(), 4) << "the size is the target's, not the parent's";
  EXPECT_EQ(drawer.GetHeight(), 3);
}

TEST(YDrawerToYBitmap, PainterFormAsksItsBoundStyle) {
  RecordingStyle style;
  int control = 0;
  style.Name(&control, "C");
  YBitmap bitmap(4, 3);
  YDrawerToYBitmap drawer(&bitmap, reinterpret_cast<YControl*>(&control), 5, &style);
  EXPECT_EQ(drawer.GetColor(4), YColor::FromValue(0xFF000004));
  EXPECT_EQ(drawer.GetState(), 5);
  drawer.SetState(9);
  EXPECT_EQ(drawer.GetState(), 9);
  EXPECT_EQ(style.Log, (Calls{"Color 4 C 5"}));
}

TEST(YDrawerToYBitmap, ClipRectLivesOnTheBitmapAndIsReplaced) {
  YBitmap bitmap(100, 50);
  YDrawerToYBitmap drawer(&bitmap);
  drawer.SetClipRect(YRect{-5, -5, 10000, 10000});
  EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 99, 49}));
  drawer.SetClipRect(YRect{10, 10, 20, 20});
  drawer.SetClipRect(YRect{0, 0, 5, 5});
  EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 5, 5})) << "a new clip replaces the old one";
  YDrawerToYBitmap other(&bitmap);
  EXPECT_EQ(other.GetClipRect(), (YRect{0, 0, 5, 5})) << "drawers on one bitmap share its clip";
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 5, 5}));
  YDrawerToYBitmap none(nullptr);
  EXPECT_TRUE(none.GetClipRect().IsEmpty());
  EXPECT_EQ(none.GetWidth(), 0);
  none.SetClipRect(YRect{0, 0, 5, 5});
}

TEST(YDrawerToYBitmap, PackedOpacityIsWhiteWithTheOpacityAsAlpha) {
  EXPECT_EQ(YDrawerToYBitmap::PackOpacity(0x80).GetValue(), 0x80FFFFFFu);
  EXPECT_EQ(YDrawerToYBitmap::PackOpacity(0).GetValue(), 0x00FFFFFFu);
}

// ---- the dispatcher ----

enum class Slot { Fill, Outline, Gradient };

void Draw(YDrawer& drawer, Slot slot, YRect rect, YColor color, int32_t blend) {
  switch (slot) {
    case Slot::Fill:
      drawer.FillRectangle(rect, color, blend);
      break;
    case Slot::Outline:
      drawer.Rectangle(rect, color, blend);
      break;
    case Slot::Gradient:
      drawer.FillRectangleGradient(rect, color, color, 0, blend);
      break;
  }
}

const Slot Slots[] = {Slot::Fill, Slot::Outline, Slot::Gradient};

struct DispatchCase {
  const char* Name;
  int32_t Blend;
  YRect Rect;
  YColor Color;
  bool Draws;
};

const DispatchCase DispatchCases[] = {
    {"mode 0", 0, YRect{1, 1, 6, 4}, Q(9, 9, 9), false},
    {"mode 27", 27, YRect{1, 1, 6, 4}, Q(9, 9, 9), false},
    {"mode -1", -1, YRect{1, 1, 6, 4}, Q(9, 9, 9), false},
    {"outside the bitmap", BlendAdd, YRect{20, 1, 30, 4}, Q(9, 9, 9), false},
    {"far outside, 32-bit edges", BlendAdd, YRect{INT32_MIN, INT32_MIN, -1, -1}, Q(9, 9, 9), false},
    {"AlphaBlend alpha 0", BlendAlphaBlend, YRect{1, 1, 6, 4}, Q(9, 9, 9, 0), false},
    {"Add", BlendAdd, YRect{1, 1, 6, 4}, Q(9, 9, 9), true},
    {"Copy alpha 0", BlendCopy, YRect{1, 1, 6, 4}, Q(9, 9, 9, 0), true},
    {"reversed corners", BlendMin, YRect{6, 4, 1, 1}, Q(9, 9, 9), true},
    {"from the 32-bit corner", BlendInvert, YRect{INT32_MIN, INT32_MIN, 5, 4}, Q(9, 9, 9), true},
};

class Dispatcher : public testing::TestWithParam<DispatchCase> {};

// Whether the call drew decides both the pixels and the changed flag.
TEST_P(Dispatcher, DrawsAndMarksTheBitmapOnlyWhenItWrites) {
  const DispatchCase& c = GetParam();
  for (Slot slot : Slots) {
    YBitmap bitmap;
    FillPattern(bitmap, 8, 6);
    const std::vector<uint32_t> before = PixelValues(bitmap);
    bitmap.ClearChanged();
    YDrawerToYBitmap drawer(&bitmap);
    Draw(drawer, slot, c.Rect, c.Color, c.Blend);
    EXPECT_EQ(PixelValues(bitmap) != before, c.Draws) << int(slot);
    EXPECT_EQ(bitmap.IsChanged(), c.Draws) << int(slot);
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, Dispatcher, testing::ValuesIn(DispatchCases),
                         [](const testing::TestParamInfo<DispatchCase>& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmap, PaletteOrMissingTargetDrawsNothing) {
  YBitmap bitmap;
  MakePaletteTarget(bitmap);
  YDrawerToYBitmap drawer(&bitmap);
  YDrawerToYBitmap none(nullptr);
  for (Slot slot : Slots) {
    for (int32_t blend = 1; blend <= 26; ++blend) {
      Draw(drawer, slot, YRect{0, 0, 7, 5}, Q(1, 2, 3), blend);
      Draw(none, slot, YRect{0, 0, 7, 5}, Q(1, 2, 3), blend);
    }
  }
  EXPECT_TRUE(IsUntouchedPaletteTarget(bitmap));
}

TEST(YDrawerToYBitmap, EmptyClipDrawsNothing) {
  YBitmap bitmap;
  FillPattern(bitmap, 8, 6);
  const std::vector<uint32_t> before = PixelValues(bitmap);
  YDrawerToYBitmap drawer(&bitmap);
  drawer.SetClipRect(YRect{5, 5, 4, 4});
  for (Slot slot : Slots) Draw(drawer, slot, YRect{0, 0, 7, 5}, Q(1, 2, 3), BlendCopy);
  EXPECT_EQ(PixelValues(bitmap), before);
}

// A drawer whose fill fails on row 2, to see the guards at work.
class FailingDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  bool RaiseYException = false;
  void FillRectangle(YRect rect, YColor color, int32_t blend) override {
    if (rect.Top == 2) {
      if (RaiseYException) throw YException(YString(""), YString("quiet"), 0);
      throw std::runtime_error("row 2");
    }
    YDrawerToYBitmap::FillRectangle(rect, color, blend);
  }
};

TEST(YDrawerToYBitmap, GuardReportsForeignExceptionsUnderTheOperationName) {
  for (bool quiet : {false, true}) {
    ReportCapture reports;
    YBitmap bitmap(3, 5);
    bitmap.Fill(Q(0, 0, 0));
    FailingDrawer drawer(&bitmap);
    drawer.RaiseYException = quiet;
    drawer.FillRectangleGradient(YRect{0, 0, 2, 4}, Q(200, 200, 200), Q(200, 200, 200), 0, BlendCopy);
    // Rows before the failure stay drawn, nothing after it is drawn.
    EXPECT_EQ(bitmap.GetPixel(1, 1), Q(199, 199, 199, 254));
    EXPECT_EQ(bitmap.GetPixel(1, 2), Q(0, 0, 0));
    EXPECT_EQ(bitmap.GetPixel(1, 3), Q(0, 0, 0));
    if (quiet) {
      EXPECT_TRUE(ReportCapture::Get().empty());
    } else {
      EXPECT_EQ(ReportCapture::Get(),
                (std::vector<std::string>{"SYSTEM EXCEPTION! YDrawerToYBitmap::FillRectangleGradient"}));
    }
  }
}

// ---- outlines ----

// Pixels painted by an outline in Add with (1, 1, 1): each paint adds 1, so
// each pixel shows how often it was painted. Rows of digits, top row first.
std::vector<std::string> PaintCounts(YRect rect, YRect clip = YRect{0, 0, 9, 9}) {
  YBitmap bitmap(10, 10);
  bitmap.Fill(Q(0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  drawer.SetClipRect(clip);
  drawer.Rectangle(rect, Q(1, 1, 1), BlendAdd);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < 10; ++y) {
    std::string row;
    for (int32_t x = 0; x < 10; ++x) row += char('0' + bitmap.GetPixel(x, y).Blue);
    rows.push_back(row);
  }
  return rows;
}

struct OutlineCase {
  const char* Name;
  YRect Rect;
  YRect Clip;
  std::vector<std::string> Counts;
};

const OutlineCase OutlineCases[] = {
    {"box",
     YRect{2, 3, 5, 7},
     YRect{0, 0, 9, 9},
     {"0000000000", "0000000000", "0000000000", "0011110000", "0010010000", "0010010000", "0010010000", "0011110000",
      "0000000000", "0000000000"}},
    {"reversed",
     YRect{5, 7, 2, 3},
     YRect{0, 0, 9, 9},
     {"0000000000", "0000000000", "0000000000", "0011110000", "0010010000", "0010010000", "0010010000", "0011110000",
      "0000000000", "0000000000"}},
    {"two rows",
     YRect{2, 3, 5, 4},
     YRect{0, 0, 9, 9},
     {"0000000000", "0000000000", "0000000000", "0011110000", "0011110000", "0000000000", "0000000000", "0000000000",
      "0000000000", "0000000000"}},
    {"one row",
     YRect{2, 3, 5, 3},
     YRect{0, 0, 9, 9},
     {"0000000000", "0000000000", "0000000000", "0022220000", "0000000000", "0000000000", "0000000000", "0000000000",
      "0000000000", "0000000000"}},
    {"one column",
     YRect{4, 3, 4, 8},
     YRect{0, 0, 9, 9},
     {"0000000000", "0000000000", "0000000000", "0000100000", "0000200000", "0000200000", "0000200000", "0000200000",
      "0000100000", "0000000000"}},
    {"top above the clip",
     YRect{2, 1, 5, 7},
     YRect{0, 3, 9, 9},
     {"0000000000", "0000000000", "0000000000", "0010010000", "0010010000", "0010010000", "0010010000", "0011110000",
      "0000000000", "0000000000"}},
    {"wider than the clip",
     YRect{0, 3, 9, 7},
     YRect{2, 0, 6, 9},
     {"0000000000", "0000000000", "0000000000", "0011111000", "0000000000", "0000000000", "0000000000", "0011111000",
      "0000000000", "0000000000"}},
};

class Outline : public testing::TestWithParam<OutlineCase> {};

TEST_P(Outline, PaintsTheEdgesAsOften) { EXPECT_EQ(PaintCounts(GetParam().Rect, GetParam().Clip), GetParam().Counts); }

INSTANTIATE_TEST_SUITE_P(Rectangle, Outline, testing::ValuesIn(OutlineCases),
                         [](const testing::TestParamInfo<OutlineCase>& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmap, OpaqueAlphaBlendOutlineKeepsPixelAlphaWhileTheFillWritesIt) {
  YBitmap bitmap(6, 6);
  bitmap.Fill(Q(10, 20, 30, 0));
  YDrawerToYBitmap drawer(&bitmap);
  drawer.Rectangle(YRect{0, 0, 5, 5}, Q(1, 2, 3), BlendAlphaBlend);
  EXPECT_EQ(bitmap.GetPixel(0, 3), Q(1, 2, 3, 0));
  drawer.FillRectangle(YRect{1, 1, 4, 4}, Q(4, 5, 6), BlendAlphaBlend);
  EXPECT_EQ(bitmap.GetPixel(2, 2), Q(4, 5, 6, 255));
  drawer.FillRectangle(YRect{1, 1, 4, 4}, Q(200, 100, 0, 128), BlendAlphaBlend);
  EXPECT_EQ(bitmap.GetPixel(2, 2), Q((200 * 128 + 4 * 127) >> 8, (100 * 128 + 5 * 127) >> 8, (6 * 127) >> 8, 255));
  drawer.Rectangle(YRect{0, 0, 5, 5}, Q(99, 99, 99, 0), BlendAlphaBlend);
  EXPECT_EQ(bitmap.GetPixel(0, 3), Q(1, 2, 3, 0));
}

// ---- fills ----

TEST(YDrawerToYBitmap, FillCoversTheInclusiveRectangleInsideTheClip) {
  const struct {
    YRect Rect;
    int32_t Count;
    YRect Covered;
  } cases[] = {
      {YRect{10, 20, 2, 5}, 9 * 16, YRect{2, 5, 10, 20}}, {YRect{3, 4, 3, 4}, 1, YRect{3, 4, 3, 4}},
      {YRect{0, 0, 9, 0}, 10, YRect{0, 0, 9, 0}},         {YRect{-5, -5, 4, 4}, 25, YRect{0, 0, 4, 4}},
      {YRect{30, 30, 40, 40}, 0, YRect::Empty()},
  };
  for (const auto& c : cases) {
    YBitmap bitmap(24, 24);
    bitmap.Fill(Q(0, 0, 0, 0));
    YDrawerToYBitmap drawer(&bitmap);
    drawer.FillRectangle(c.Rect, Q(1, 2, 3, 4), BlendCopy);
    int32_t count = 0;
    for (int32_t y = 0; y < 24; ++y) {
      for (int32_t x = 0; x < 24; ++x) {
        const bool filled = bitmap.GetPixel(x, y) == Q(1, 2, 3, 4);
        count += filled;
        EXPECT_EQ(filled, c.Covered.Contains(x, y)) << x << ", " << y;
      }
    }
    EXPECT_EQ(count, c.Count);
  }
}

TEST(YDrawerToYBitmap, AverageAndOverlayFillsGiveTransparentPixelsTheColour) {
  for (int32_t blend : {BlendAverage, BlendOverlay}) {
    for (uint8_t alpha : {0, 77}) {
      YBitmap bitmap(2, 1);
      bitmap.SetPixel(0, 0, Q(10, 20, 30, 0));
      bitmap.SetPixel(1, 0, Q(10, 20, 30, 255));
      YDrawerToYBitmap drawer(&bitmap);
      drawer.FillRectangle(YRect{0, 0, 1, 0}, Q(200, 100, 50, alpha), blend);
      EXPECT_EQ(bitmap.GetPixel(0, 0), Q(200, 100, 50, alpha)) << blend;
      if (alpha == 0) {
        EXPECT_EQ(bitmap.GetPixel(1, 0), Q(10, 20, 30, 255)) << blend;
      }
    }
  }
}

// ---- gradients ----

std::vector<YColor> GradientLine(YRect rect, YColor first, YColor second, int32_t direction, YRect clip) {
  YBitmap bitmap(6, 6);
  bitmap.Fill(Q(0, 0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  drawer.SetClipRect(clip);
  drawer.FillRectangleGradient(rect, first, second, direction, BlendCopy);
  std::vector<YColor> line;
  for (int32_t i = 0; i < 6; ++i) line.push_back(direction == 1 ? bitmap.GetPixel(i, 0) : bitmap.GetPixel(0, i));
  return line;
}

TEST(YDrawerToYBitmap, GradientColoursEachLineByItsPlaceInTheWholeRectangle) {
  const YColor a = Q(0, 100, 200, 255), b = Q(200, 100, 0, 55), z = Q(0, 0, 0, 0);
  const YColor middle{uint8_t((200 * 127 + 0 * 128) >> 8), uint8_t((100 * 127 + 100 * 128) >> 8),
                      uint8_t((0 * 127 + 200 * 128) >> 8), uint8_t((55 * 127 + 255 * 128) >> 8)};
  const YRect all{0, 0, 5, 5};
  EXPECT_EQ(GradientLine(YRect{0, 0, 2, 0}, a, b, 1, all), (std::vector<YColor>{a, middle, b, z, z, z}));
  EXPECT_EQ(GradientLine(YRect{0, 0, 0, 0}, a, b, 1, all), (std::vector<YColor>{a, z, z, z, z, z}));
  EXPECT_EQ(GradientLine(YRect{0, 0, 0, 1}, a, b, 0, all), (std::vector<YColor>{a, b, z, z, z, z}));
  EXPECT_EQ(GradientLine(YRect{2, 0, 0, 0}, a, b, 1, all), (std::vector<YColor>{a, middle, b, z, z, z}))
      << "reversed corners";
  // Clipped on the left: the visible columns keep their colours.
  EXPECT_EQ(GradientLine(YRect{0, 0, 2, 0}, a, b, 1, YRect{1, 0, 5, 5}), (std::vector<YColor>{z, middle, b, z, z, z}));
  // Two equal colours: the rows between the ends lose one in each non-zero byte.
  const YColor e = Q(0, 100, 255, 255), lower = Q(0, 99, 254, 254);
  EXPECT_EQ(GradientLine(YRect{0, 0, 0, 4}, e, e, 0, all), (std::vector<YColor>{e, lower, lower, lower, e, z}));
}

}  // namespace
