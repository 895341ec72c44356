// The bar meter and its painters: bar geometry for continuous and segmented
// bars in both orientations, the zones, the empty cases, the pixel cap, the
// alpha and highlight rules, disabled painters; and a picture of meters
// through the software drawer.

#include "gui/controls/YBarMeter.h"

#include <gtest/gtest.h>

#include <map>

#include "Snapshot.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"

namespace YBarMeterTest {

constexpr uint32_t Shape = 0xFF203040u;
constexpr uint32_t Red = 0xFFC04040u;

// Colours and metrics from small tables, every call logged.
class TableDrawer : public RecordingDrawer {
 public:
  TableDrawer() : RecordingDrawer(200, 200) {}
  YColor GetColor(int32_t index) override { return YColor::FromValue(index == 2 ? Red : Shape); }
  int32_t GetMetric(int32_t index) override {
    const auto found = Metrics.find(index);
    return found != Metrics.end() ? found->second : 0;
  }
  std::map<int32_t, int32_t> Metrics;
};

struct Fixture {
  GuiTest::World World;
  YControl& Window = World.MakeWindow("W", 300, 300);
  YBarMeter* Meter = new YBarMeter(&Window, YString("meter"), false, false, 0, 0, 0);
  TableDrawer Drawer;
  Fixture(int32_t width, int32_t height, int32_t segment = 1) {
    GuiTest::Place(*Meter, 0, 0, width, height);
    Meter->clientRect = YRect{0, 0, width, height};
    Meter->SegmentLength = segment;
  }
  Calls Bar(double from, double to, uint32_t colour = Shape) {
    Drawer.Clear();
    Meter->PaintBar(Drawer, from, to, YColor::FromValue(colour));
    return Drawer.DrawCalls();
  }
};

TEST(BarMeter, ContinuousBarCoversItsPartOfTheRange) {
  Fixture f(100, 10);
  // Segment length 1: alpha (255 + 1) x 200 / 256.
  EXPECT_EQ(f.Bar(0.25, 0.75), (Calls{"FillRectangle (25, 0, 75, 10) 0xC8203040 1"}));
  f.Meter->RangeMinimum = -1.0;
  EXPECT_EQ(f.Bar(-1.0, 0.0), (Calls{"FillRectangle (0, 0, 50, 10) 0xC8203040 1"}));
  // "BarMeterAlpha" scales instead.
  f.Drawer.Metrics[YBarMeter::MetricAlpha] = 128;
  EXPECT_EQ(f.Bar(-1.0, 0.0), (Calls{"FillRectangle (0, 0, 50, 10) 0x80203040 1"}));
}

TEST(BarMeter, EmptyPartsPaintNothing) {
  Fixture f(100, 10);
  struct Case {
    double From, To;
  };
  for (const Case& c : {Case{0.6, 0.4}, Case{0.5, 0.5}, Case{1.2, 1.5}, Case{-0.5, 0.0}, Case{-0.5, -0.1}}) {
    EXPECT_TRUE(f.Bar(c.From, c.To).empty()) << c.From << " " << c.To;
  }
  // A range without width has no bar (no division by zero).
  f.Meter->RangeMinimum = 1.0;
  EXPECT_TRUE(f.Bar(0.0, 2.0).empty());
}

TEST(BarMeter, SegmentsFromTheLengthOrTheStyle) {
  Fixture f(100, 10, 0);
  f.Drawer.Metrics[YBarMeter::MetricLineSize] = 2;
  // Length 2 from the style: one-pixel columns every 2 pixels, alpha kept.
  EXPECT_EQ(f.Bar(0.0, 0.06),
            (Calls{"FillRectangle (0, 0, 0, 10) 0xFF203040 1", "FillRectangle (2, 0, 2, 10) 0xFF203040 1",
                   "FillRectangle (4, 0, 4, 10) 0xFF203040 1", "FillRectangle (6, 0, 6, 10) 0xFF203040 1"}));
  // Length 10: gradient segments to the highlight (lighter: x (64 + 32) / 64).
  f.Meter->SegmentLength = 10;
  EXPECT_EQ(f.Bar(0.0, 0.2), (Calls{"FillRectangleGradient (0, 0, 8, 10) 0xFF203040 0xFF304860 1 1",
                                    "FillRectangleGradient (10, 0, 18, 10) 0xFF203040 0xFF304860 1 1",
                                    "FillRectangleGradient (20, 0, 28, 10) 0xFF203040 0xFF304860 1 1"}));
}

TEST(BarMeter, VerticalBarsGrowFromTheBottom) {
  Fixture f(20, 100);
  EXPECT_FALSE(f.Meter->IsHorizontal());
  EXPECT_EQ(f.Bar(0.0, 0.3), (Calls{"FillRectangle (0, 70, 20, 100) 0xC8203040 1"}));
  f.Meter->SegmentLength = 4;
  const Calls rows = f.Bar(0.0, 0.08);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "FillRectangle (0, 90, 20, 90) 0xFF304860 1");
  EXPECT_EQ(rows[1], "FillRectangle (0, 91, 20, 91) 0xFF203040 1");
  EXPECT_EQ(rows[2], "FillRectangle (0, 92, 20, 92) 0xFF304860 1");
}

TEST(BarMeter, OrientationFromTheSize) {
  Fixture tall(20, 100);
  EXPECT_FALSE(tall.Meter->IsHorizontal());
  Fixture wide(100, 20);
  EXPECT_TRUE(wide.Meter->IsHorizontal());
  wide.Meter->Orientation = YBarMeter::OrientationVertical;
  EXPECT_FALSE(wide.Meter->IsHorizontal());
  tall.Meter->Orientation = YBarMeter::OrientationHorizontal;
  EXPECT_TRUE(tall.Meter->IsHorizontal());
}

TEST(BarMeter, LongBarsAreNotDrawn) {
  Fixture f(20000, 10);
  EXPECT_TRUE(f.Bar(0.0, 1.0).empty());
  EXPECT_FALSE(f.Bar(0.0, 0.4).empty());
}

TEST(BarMeter, HighlightAndTint) {
  struct Case {
    uint32_t Colour, Highlight;
  };
  for (const Case& c :
       {Case{0xFFC08040u, 0xFFA06A35u}, Case{0x80402010u, 0x80603018u}, Case{0xFF000000u, 0xFF202020u}}) {
    EXPECT_EQ(YBarMeter::Highlight(YColor::FromValue(c.Colour)).GetValue(), c.Highlight) << std::hex << c.Colour;
  }
  EXPECT_EQ(YMeterBarPainter::Tint(YColor::FromValue(0xFF112233u), 0x00FFFFFFu).GetValue(), 0xFF112233u);
  // Red, green and blue of the tint; alpha 255 x (127 + 1) / 256.
  EXPECT_EQ(YMeterBarPainter::Tint(YColor::FromValue(0xFF112233u), 0x7F445566u).GetValue(), 0x7F445566u);
}

TEST(BarMeter, TwoZonePainterSplitsAtItsBoundary) {
  Fixture f(100, 10);
  YMeterBarPainter painter;
  f.Meter->Painters.push_back(&painter);
  double high = 0.5;
  painter.HighSource.Bind(&high);
  f.Drawer.Clear();
  f.Meter->PaintContent(f.Drawer);
  // The background bar ((255 + 1) / 8 = 32 of alpha at 200/256), then zone 1.
  EXPECT_EQ(f.Drawer.DrawCalls(),
            (Calls{"FillRectangle (0, 0, 100, 10) 0x19203040 1", "FillRectangle (0, 0, 50, 10) 0xC8203040 1"}));
  high = 0.8;
  f.Drawer.Clear();
  f.Meter->PaintContent(f.Drawer);
  EXPECT_EQ(f.Drawer.DrawCalls(),
            (Calls{"FillRectangle (0, 0, 100, 10) 0x19203040 1", "FillRectangle (0, 0, 50, 10) 0xC8203040 1",
                   "FillRectangle (50, 0, 80, 10) 0xC8C04040 1"}));
}

TEST(BarMeter, ThreeZonePainterAndDisabledPainters) {
  Fixture f(90, 10);
  YThreeZoneMeterBarPainter three;
  three.HighSource.Set(1.0);
  YMeterBarPainter off;
  off.Enabled = false;
  off.HighSource.Set(1.0);
  f.Meter->Painters = {&off, &three};
  f.Meter->PaintContent(f.Drawer);
  const Calls calls = f.Drawer.DrawCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "FillRectangle (0, 0, 30, 10) 0xC8203040 1");
  EXPECT_EQ(calls[2], "FillRectangle (30, 0, 60, 10) 0xC8203040 1");
  EXPECT_EQ(calls[3], "FillRectangle (60, 0, 90, 10) 0xC8C04040 1");
  // The disabled painter was not even updated.
  EXPECT_EQ(off.High, 0.0);
  EXPECT_EQ(three.High, 1.0);
}

TEST(BarMeter, TextButtonBesideOrBelow) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  auto* beside = new YBarMeter(&window, YString("m"), true, true, 2, 40, 16);
  ASSERT_NE(beside->TextButton, nullptr);
  EXPECT_EQ(beside->TextButton->minClientSize.X, 40);
  EXPECT_EQ(beside->TextButton->GetFontIndex(), 2);
  auto* below = new YBarMeter(&window, YString("m"), true, false, 0, 40, 16);
  EXPECT_EQ(below->TextButton->minClientSize.Y, 16);
  int32_t width = 0, height = 0;
  below->GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(below->GetResizeFlags(), 3);
}

// The software drawer with two style colours and the segment metric.
class MeterDrawer : public YDrawerToYBitmap {
 public:
  explicit MeterDrawer(YBitmap* target) : YDrawerToYBitmap(target) {}
  YColor GetColor(int32_t index) override { return index == 2 ? Q(60, 60, 230) : Q(90, 210, 60); }
  int32_t GetMetric(int32_t index) override { return index == YBarMeter::MetricLineSize ? 4 : 0; }
};

TEST(BarMeter, Picture) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 200, 120);
  YBitmap bitmap(200, 120);
  MeterDrawer drawer(&bitmap);
  drawer.SetClipRect(YRect::FromSize(200, 120));
  drawer.FillRectangle(YRect::FromSize(200, 120), Q(30, 26, 24), 12);
  YMeterBarPainter two;
  two.HighSource.Set(0.8);
  YMeterBarPainter peak;
  peak.LowSource.Set(0.9);
  peak.HighSource.Set(0.92);
  YThreeZoneMeterBarPainter three;
  three.HighSource.Set(0.9);
  struct Layout {
    YRect Client;
    int32_t Segment;
    std::vector<YMeterBarPainter*> Painters;
  };
  const Layout layouts[] = {
      {YRect{10, 10, 189, 22}, 1, {&two, &peak}},    // continuous, horizontal
      {YRect{10, 30, 189, 42}, 6, {&two, &peak}},    // gradient segments
      {YRect{10, 50, 189, 62}, 0, {&three}},         // style's segment length
      {YRect{20, 70, 40, 110}, 4, {&two}},           // vertical, 4-pixel rows
      {YRect{60, 70, 80, 110}, 1, {&three, &peak}},  // vertical, continuous
  };
  for (const Layout& layout : layouts) {
    auto* meter = new YBarMeter(&window, YString("m"), false, false, 0, 0, 0);
    meter->clientRect = layout.Client;
    meter->SegmentLength = layout.Segment;
    meter->Painters = layout.Painters;
    meter->PaintContent(drawer);
  }
  EXPECT_SNAPSHOT(bitmap, "bar_meters");
}

}  // namespace YBarMeterTest
