#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RecordingDrawer.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YGraphColorSource.h"
#include "graphics/YOffsetDrawer.h"

namespace {

// A graph colour source: forwarding drawers only hand it through.
struct ColorSource : YGraphColorSource {
  bool IsUniform() override { return true; }
  YColor ColorAt(double) override { return YColor{}; }
  YColor BaseColor(double) override { return YColor{}; }
  void ScaleAlpha(float) override {}
};

// A window drawer, a control drawer at (100, 50) on it, and an offset drawer
// at (-5, 0) inside the control: calls through the inner drawer reach the
// window moved by (95, 50), calls through the control drawer by (100, 50).
class YForwardingDrawers : public ::testing::Test {
 protected:
  YForwardingDrawers() {
    Window.Name(&Bitmap, "B");
    Window.Name(&Mask, "M");
    Window.Name(&Colors, "G");
    Window.LogDoubleStretch = true;
    Points.Add(YPoint{0, 0});
    Points.Add(YPoint{5, 5});
    PointsF.Add(YPointF{0.5, 1.0});
    PointsF.Add(YPointF{2.0, 3.25});
  }

  RecordingDrawer Window;
  YControlDrawer Control{&Window, YPoint{100, 50}, 200, 80, nullptr, 1, nullptr, 0};
  YOffsetDrawer Inner{&Control, YPoint{-5, 0}};
  YBitmap Bitmap;
  YAlphaMask Mask;
  ColorSource Colors;
  YPointArray Points;
  YPointFArray PointsF;
};

TEST_F(YForwardingDrawers, EveryOperationReachesTheWindowWithBothOriginsAdded) {
  const YRect r{1, 2, 3, 4};
  const YRect s{0, 0, 7, 7};
  const YColor c = YColor::FromValue(0x80112233);
  const YColor d = YColor::FromValue(0xFF445566);
  const YLineStyle pen{c, 2, 13};
  const struct {
    const char* Expected;
    std::function<void(YDrawer&)> Call;
  } cases[] = {
      {"SetClipRect (96, 52, 98, 54)", [&](YDrawer& x) { x.SetClipRect(r); }},
      {"PatBlt (96, 52, 98, 54) B (0, 0, 7, 7) 9 1", [&](YDrawer& x) { x.PatBlt(r, &Bitmap, s, 9, 1); }},
      {"BitBlt (96, 52, 98, 54) B (3, 4) 9 1",
       [&](YDrawer& x) {
         x.BitBlt(r, &Bitmap, YPoint{3, 4}, 9, 1);
       }},
      {"AlphaMask (96, 52, 98, 54) M (3, 4) 0x80112233 2",
       [&](YDrawer& x) {
         x.AlphaMask(r, &Mask, YPoint{3, 4}, c, 2);
       }},
      {"StretchBlt (96, 52, 98, 54) B (0, 0, 7, 7) 9 1", [&](YDrawer& x) { x.StretchBlt(r, &Bitmap, s, 9, 1); }},
      {"StretchBltF (95.5, 52, 98, 54.5) B (0, 0, 7, 7) 9 1",
       [&](YDrawer& x) {
         x.StretchBlt(YRectF{0.5, 2, 3, 4.5}, &Bitmap, s, 9, 1);
       }},
      // The exact forms are not forwarded: the base forms call the forwarding blits.
      {"BitBlt (96, 52, 98, 54) B (3, 4) 9 1",
       [&](YDrawer& x) {
         x.BitBltExact(r, &Bitmap, YPoint{3, 4}, 9, 1);
       }},
      {"AlphaMask (96, 52, 98, 54) M (3, 4) 0x80112233 2",
       [&](YDrawer& x) {
         x.AlphaMaskExact(r, &Mask, YPoint{3, 4}, c, 2);
       }},
      {"StretchBltH (96, 52, 98, 54) B (0, 0, 7, 7) 9 1", [&](YDrawer& x) { x.StretchBltH(r, &Bitmap, s, 9, 1); }},
      {"StretchBltV (96, 52, 98, 54) B (0, 0, 7, 7) 9 1", [&](YDrawer& x) { x.StretchBltV(r, &Bitmap, s, 9, 1); }},
      {"RotatedBlt (96, 52, 98, 54) B (0, 0, 7, 7) 0.5 9 1",
       [&](YDrawer& x) { x.RotatedBlt(r, &Bitmap, s, 0.5f, 9, 1); }},
      {"StretchBltArc (96, 52, 98, 54) B (0, 0, 7, 7) 0.25 -1 9 1",
       [&](YDrawer& x) { x.StretchBltArc(r, &Bitmap, s, 0.25, -1.0, 9, 1); }},
      {"DrawAlignedText null (96, 52, 98, 54) \"t\" 3 0x80112233 1",
       [&](YDrawer& x) { x.DrawAlignedText(nullptr, r, YString("t"), 3, c, 1); }},
      {"LineTo (96, 52) 0x80112233 w2 13",
       [&](YDrawer& x) {
         x.LineTo(YPoint{1, 2}, pen);
       }},
      {"Line (96, 52) (98, 54) 0x80112233 w2 13",
       [&](YDrawer& x) {
         x.Line(YPoint{1, 2}, YPoint{3, 4}, pen);
       }},
      {"LineToF (95.5, 52.25) 0x80112233 w2 13",
       [&](YDrawer& x) {
         x.LineToF(YPointF{0.5, 2.25}, pen);
       }},
      {"LineF (95.5, 52.25) (96, 50) 0x80112233 w2 13",
       [&](YDrawer& x) {
         x.LineF(YPointF{0.5, 2.25}, YPointF{1, 0}, pen);
       }},
      {"EndLineTo", [&](YDrawer& x) { x.EndLineTo(); }},
      {"Rectangle (96, 52, 98, 54) 0x80112233 4", [&](YDrawer& x) { x.Rectangle(r, c, 4); }},
      {"FillRectangle (96, 52, 98, 54) 0x80112233 4", [&](YDrawer& x) { x.FillRectangle(r, c, 4); }},
      {"FillRectangleGradient (96, 52, 98, 54) 0x80112233 0xFF445566 1 4",
       [&](YDrawer& x) { x.FillRectangleGradient(r, c, d, 1, 4); }},
      {"RoundRectangle (96, 52, 98, 54) 6 0x80112233 4", [&](YDrawer& x) { x.RoundRectangle(r, 6, c, 4); }},
      {"FillRoundRectangle (96, 52, 98, 54) 6 0x80112233 4", [&](YDrawer& x) { x.FillRoundRectangle(r, 6, c, 4); }},
      {"Circle (96, 52) 6 0x80112233 4",
       [&](YDrawer& x) {
         x.Circle(YPoint{1, 2}, 6, c, 4);
       }},
      {"FillCircle (96, 52) 6 0x80112233 4",
       [&](YDrawer& x) {
         x.FillCircle(YPoint{1, 2}, 6, c, 4);
       }},
      {"FillTriangle (95, 50) (96, 51) (97, 52) 0x80112233 4",
       [&](YDrawer& x) {
         x.FillTriangle(YPoint{0, 0}, YPoint{1, 1}, YPoint{2, 2}, c, 4);
       }},
      {"PolyLine [(0, 0) (5, 5)] 0x80112233 w2 13 (96, 51)",
       [&](YDrawer& x) {
         x.PolyLine(Points, pen, YPoint{1, 1});
       }},
      {"PolyLineF [(0.5, 1) (2, 3.25)] 0x80112233 w2 13 (96, 51)",
       [&](YDrawer& x) {
         x.PolyLineF(PointsF, pen, YPoint{1, 1});
       }},
      {"FillPolygon [(0, 0) (5, 5)] 0x80112233 4 (96, 51)",
       [&](YDrawer& x) {
         x.FillPolygon(Points, c, 4, YPoint{1, 1});
       }},
      {"FillPolygonF [(0.5, 1) (2, 3.25)] 0x80112233 4 (96, 51)",
       [&](YDrawer& x) {
         x.FillPolygonF(PointsF, c, 4, YPoint{1, 1});
       }},
      {"PaintHorizontalPolyLine [(0.5, 1) (2, 3.25)] 0x80112233 w2 13 (96, 51)",
       [&](YDrawer& x) {
         x.PaintHorizontalPolyLine(PointsF, pen, YPoint{1, 1});
       }},
      {"PaintHorizontalGraph [(0.5, 1) (2, 3.25)] 30 G 4 (96, 51)",
       [&](YDrawer& x) {
         x.PaintHorizontalGraph(PointsF, 30, Colors, 4, YPoint{1, 1});
       }},
      {"PaintHorizontalIntervalGraph [(0.5, 1) (2, 3.25)] [] 0x80112233 4 (96, 51)",
       [&](YDrawer& x) {
         x.PaintHorizontalIntervalGraph(PointsF, YPointFArray{}, c, 4, YPoint{1, 1});
       }},
      {"SetPixel (96, 52) 0x80112233",
       [&](YDrawer& x) {
         x.SetPixel(YPoint{1, 2}, c);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    Window.Clear();
    c.Call(Inner);
    EXPECT_EQ(Window.AllCalls(), Calls{c.Expected});
  }
}

TEST_F(YForwardingDrawers, TextThroughTheEntryPointShiftsLikeEveryOtherOperation) {
  YFont faceless;  // no face: the entry point draws nothing at all
  Inner.AlignedTextOut(&faceless, YRect{0, 0, 9, 9}, YString("x"), 0, YColor::FromValue(0xFFFFFFFF), 1);
  EXPECT_TRUE(Window.AllCalls().empty());
  Inner.DrawAlignedText(&faceless, YRect{0, 0, 9, 9}, YString("x"), 0, YColor::FromValue(0xFFFFFFFF), 1);
  EXPECT_EQ(Window.AllCalls(), Calls{"DrawAlignedText ? (95, 50, 104, 59) \"x\" 0 0xFFFFFFFF 1"});
}

TEST_F(YForwardingDrawers, AControlDrawerMovesRectanglesByItsOrigin) {
  YControlDrawer control(&Window, YPoint{10, 20}, 100, 50, nullptr, 0, nullptr, 0);
  EXPECT_EQ(control.GetWidth(), 100);
  EXPECT_EQ(control.GetHeight(), 50);
  control.FillRectangle(YRect{0, 0, 9, 9}, YColor::FromValue(0xFF000000), 1);
  EXPECT_EQ(Window.DrawCalls(), Calls{"FillRectangle (10, 20, 19, 29) 0xFF000000 1"});
}

TEST_F(YForwardingDrawers, ClipRectanglesMoveBothWays) {
  YControlDrawer control(&Window, YPoint{10, 20}, 100, 50, nullptr, 0, nullptr, 0);
  Window.Clip = YRect{10, 20, 109, 69};
  EXPECT_EQ(control.GetClipRect(), (YRect{0, 0, 99, 49}));
  control.SetClipRect(YRect{0, 0, 99, 49});
  EXPECT_EQ(Window.Clip, (YRect{10, 20, 109, 69}));
  // Nested: the inner drawer sees the window's clip less (95, 50).
  EXPECT_EQ(Inner.GetClipRect(), (YRect{-85, -30, 14, 19}));
  // Extreme origins do not wrap.
  YOffsetDrawer far(&Window, YPoint{INT32_MIN, INT32_MAX});
  EXPECT_EQ(far.GetClipRect(), (YRect{INT32_MAX, -INT32_MAX + 20, INT32_MAX, -INT32_MAX + 69}));
  far.SetClipRect(YRect{5, 5, INT32_MAX, 6});
  EXPECT_EQ(Window.Clip, (YRect{INT32_MIN + 5, INT32_MAX, -1, INT32_MAX}));
}

TEST_F(YForwardingDrawers, ControlDrawerStateAndShadowComeFromItsConstruction) {
  RecordingStyle style;
  YControlDrawer control(&Window, YPoint{}, 10, 10, nullptr, 4, &style, 200);
  EXPECT_TRUE(control.IsStyleBound());
  EXPECT_EQ(control.GetState(), 4);
  EXPECT_EQ(control.GetTextShadowStrength(), 200);
  EXPECT_EQ(control.GetFont(-1), nullptr);
  EXPECT_EQ(style.Log, Calls{"Font 0 null"});
  // Its questions never reach the window's drawer.
  EXPECT_TRUE(Window.AllCalls().empty());
  // An offset drawer starts without shadow and asks its parent.
  YOffsetDrawer view(&control);
  EXPECT_EQ(view.GetTextShadowStrength(), 0);
  EXPECT_EQ(view.GetState(), 4);
}

TEST(YForwardingDrawerWithoutParent, DrawsNothingAndClipsEverything) {
  RecordingStyle style;
  YControlDrawer measuring(nullptr, YPoint{}, 0, 0, nullptr, 1, &style, 0);
  measuring.FillRectangle(YRect{0, 0, 9, 9}, YColor::FromValue(0xFFFFFFFF), 1);
  measuring.SetClipRect(YRect{0, 0, 9, 9});
  EXPECT_TRUE(measuring.GetClipRect().IsEmpty());
  EXPECT_EQ(measuring.GetWidth(), 0);
  EXPECT_EQ(measuring.ScaleX(10), 20);
}

}  // namespace
