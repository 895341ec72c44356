// Invalidation and the paint pass: which requests reach the window's dirty
// region, and which controls the painter paints with which clip, checked on
// the recording window system and a style that logs each painted control.

#include <gtest/gtest.h>

#include "core/CountingAllocator.h"
#include "graphics/YBitmap.h"
#include "graphics/YControlDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"

namespace YControlPaintTest {

using GuiTest::Log;

// A control that logs its content painting into the shared log.
class Painted : public YControl {
 public:
  Painted(YControl* parent, const char* label, Log* shared)
      : YControl(parent, YString::FromCString(label)), Label(label), Shared(shared) {}
  void PaintContent(YDrawer& drawer) override {
    if (Quiet) return;
    Shared->push_back(Label + " content " + RecordingFormat::Of(drawer.GetClipRect()));
  }
  std::string Label;
  Log* Shared;
  bool Quiet = false;
};

// Paints a background by logging "<name> background <clip>" (the clip in
// control coordinates) and the drawer's text-shadow strength; raises for the
// control named in Failing.
class PaintStyle : public GuiTest::FrameStyle {
 public:
  bool PaintControlBackground(YControl* control, YDrawer& drawer) override {
    if (Quiet) return true;
    std::string label;
    for (int32_t i = 0; i < control->name.GetLength(); ++i) label += char(control->name[i]);
    if (label == Failing) ThrowException(YFormat::FromLiteral("paint failed"));
    Sink->push_back(label + " background " + RecordingFormat::Of(drawer.GetClipRect()));
    Shadows.push_back(drawer.GetTextShadowStrength());
    return true;
  }
  uint8_t GetTextShadowAlpha(YControl* control) override { return uint8_t(control->controlType * 10); }

  GuiTest::Log* Sink = nullptr;
  std::vector<uint8_t> Shadows;
  std::string Failing;
  bool Quiet = false;
};

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Style.Sink = &W.Shared;
    Window = &W.MakeWindow("W", 100, 80, {0, 0});
    Window->style = &Style;
    Window->SetWindowPainter(new YWindowPainter);
    W.System.Drawer = &Drawer;
    A = Child(*Window, "A", 10, 10, 20, 20);
    B = Child(*Window, "B", 50, 5, 30, 30);
    W.System.ClearLog();
  }

  Painted* Child(YControl& parent, const char* label, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* child = new Painted(&parent, label, &W.Shared);
    GuiTest::Place(*child, x, y, width, height);
    W.System.Name(child, label);
    return child;
  }
  // The dirty region as the window system receives it.
  GuiTest::Log Flushed() {
    W.System.ClearLog();
    Window->FlushDirtyRegion();
    return W.System.CallsOf("InvalidateWindowRectangle");
  }
  GuiTest::Log Paint() {
    W.Shared.clear();
    Window->PerformPaintDispatch();
    return W.Shared;
  }

  // The style and drawer outlive the world whose windows use them.
  PaintStyle Style;
  RecordingDrawer Drawer{100, 80};
  GuiTest::World W;
  GuiTest::LoggingControl* Window = nullptr;
  Painted* A = nullptr;
  Painted* B = nullptr;
};

TEST_F(PaintTest, TheSameRectangleTwiceReachesTheDirtyRegionOnce) {
  A->InvalidateRectangle(YRect{2, 3, 5, 6});
  EXPECT_FALSE(A->AddPaintRectangle(YRect{2, 3, 5, 6}));
  A->InvalidateRectangle(YRect{2, 3, 5, 6});
  EXPECT_EQ(Flushed(), (Log{"InvalidateWindowRectangle W (12, 13, 16, 17)"}));
  A->InvalidateRectangle(YRect{3, 3, 4, 4});  // inside what is pending: nothing new
  EXPECT_EQ(Flushed(), Log{});
}

// The window's dirty region is the one exclusive box of both requests; the
// window system gets each request apart (touching ones joined), so that it
// paints and shows only them.
// The window's activation repaints no control: a change of the state the
// window shows makes the window system show the whole picture again (for the
// drawer's overlay over an inactive window); a focus event that changes
// nothing (the first one of a window shown active) asks for nothing.
TEST_F(PaintTest, ActivationShowsTheWindowAgainOnlyForAChangeAndRepaintsNoControl) {
  struct Case {
    int32_t Active;
    bool Shown;
  };
  const Case cases[] = {{1, true}, {1, false}, {0, true}, {0, false}, {1, true}};
  Window->Clear(YControl::Flag::WindowActive);
  Flushed();
  Paint();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active " << c.Active << " shown " << c.Shown);
    W.System.ClearLog();
    YControlEvent activation{};
    activation.Window = Window;
    activation.Type = YControlEvent::WindowActivation;
    activation.Active = c.Active;
    GuiTest::World::Send(*Window, activation);
    EXPECT_EQ(Window->Has(YControl::Flag::WindowActive), c.Active != 0);
    EXPECT_EQ(W.System.CallsOf("InvalidateWindowRectangle"),
              c.Shown ? Log{"InvalidateWindowRectangle W (0, 0, 100, 80)"} : Log{});
    EXPECT_EQ(Flushed(), Log{});
    EXPECT_EQ(Paint(), Log{});
  }
}

TEST_F(PaintTest, TwoRequestsMakeOneExclusiveBoxAndAreHandedOverApart) {
  // Controls at the window origin, so control and window coordinates agree.
  Painted* first = Child(*Window, "P", 0, 0, 50, 50);
  Painted* second = Child(*Window, "Q", 0, 0, 50, 50);
  first->InvalidateRectangle(YRect{10, 10, 19, 19});
  second->InvalidateRectangle(YRect{30, 5, 39, 14});
  EXPECT_EQ(Window->dirtyRegion, (YRect{10, 5, 40, 20}));
  EXPECT_EQ(Flushed(),
            (Log{"InvalidateWindowRectangle W (10, 10, 20, 20)", "InvalidateWindowRectangle W (30, 5, 40, 15)"}));
  EXPECT_EQ(Window->painter->Dirty.Count, 0);
  first->InvalidateRectangle(YRect{0, 30, 9, 39});
  second->InvalidateRectangle(YRect{10, 30, 19, 39});  // shares an edge
  EXPECT_EQ(Flushed(), (Log{"InvalidateWindowRectangle W (0, 30, 20, 40)"}));
}

TEST_F(PaintTest, APartialPassPaintsOnlyWhatWasRequestedWithTheRequestAsClip) {
  Painted* inner = Child(*A, "I", 4, 4, 6, 6);
  A->InvalidateRectangle(YRect{2, 2, 5, 5});
  EXPECT_EQ(Paint(), (Log{"W background (12, 12, 15, 15)", "A background (2, 2, 5, 5)", "A content (2, 2, 5, 5)",
                          "I background (0, 0, 1, 1)", "I content (0, 0, 1, 1)"}));
  EXPECT_EQ(inner->currentRect, (YRect{0, 0, 1, 1}));
  // The pending areas were consumed: a second pass paints nothing.
  EXPECT_EQ(Paint(), Log{});
}

// Two requests at the window's sides: the window's background is repainted
// under each, and the control between them is left alone (the window system
// gets them apart too).
TEST_F(PaintTest, RequestsApartRepaintOnlyWhatLiesUnderEach) {
  Child(*Window, "C", 32, 10, 16, 20);
  A->InvalidateRectangle(YRect{0, 0, 19, 19});
  B->InvalidateRectangle(YRect{0, 0, 29, 29});
  EXPECT_EQ(Paint(),
            (Log{"W background (10, 10, 29, 29)", "W background (50, 5, 79, 34)", "A background (0, 0, 19, 19)",
                 "A content (0, 0, 19, 19)", "B background (0, 0, 29, 29)", "B content (0, 0, 29, 29)"}));
  EXPECT_EQ(Flushed(),
            (Log{"InvalidateWindowRectangle W (10, 10, 30, 30)", "InvalidateWindowRectangle W (50, 5, 80, 35)"}));
  // The window's own request inside the box of its children's is its own.
  A->InvalidateRectangle(YRect{0, 0, 19, 19});
  B->InvalidateRectangle(YRect{0, 0, 29, 29});
  Window->InvalidateRectangle(YRect{35, 12, 40, 14});
  EXPECT_EQ(Paint(),
            (Log{"W background (10, 10, 29, 29)", "W background (50, 5, 79, 34)", "W background (35, 12, 40, 14)",
                 "A background (0, 0, 19, 19)", "A content (0, 0, 19, 19)", "B background (0, 0, 29, 29)",
                 "B content (0, 0, 29, 29)", "C background (3, 2, 8, 4)", "C content (3, 2, 8, 4)"}));
}

// The window's area keeps a few rectangles: touching ones join, one inside
// another adds nothing, and a fifth apart joins the one it grows least;
// every rectangle added stays covered.
TEST(PaintRegion, JoinsTouchingRectanglesAndKeepsAFewApart) {
  YWindowPainter::Region region;
  region.Add(YRect{0, 0, 9, 9});
  region.Add(YRect{10, 0, 19, 9});  // shares an edge
  ASSERT_EQ(region.Count, 1);
  EXPECT_EQ(region.Rects[0], (YRect{0, 0, 19, 9}));
  region.Add(YRect{2, 2, 5, 5});
  EXPECT_EQ(region.Count, 1);
  region.Add(YRect::Empty());
  EXPECT_EQ(region.Count, 1);
  const YRect apart[] = {{100, 0, 109, 9}, {200, 0, 209, 9}, {300, 0, 309, 9}, {0, 100, 9, 109}};
  for (const YRect& r : apart) region.Add(r);
  EXPECT_EQ(region.Count, YWindowPainter::Region::Size);
  const auto covered = [&](const YRect& r) {
    for (int32_t i = 0; i < region.Count; ++i) {
      const YRect& c = region.Rects[i];
      if (r.Left >= c.Left && r.Top >= c.Top && r.Right <= c.Right && r.Bottom <= c.Bottom) return true;
    }
    return false;
  };
  EXPECT_TRUE(covered(YRect{0, 0, 19, 9}));
  for (const YRect& r : apart) EXPECT_TRUE(covered(r)) << RecordingFormat::Of(r);
  // The last joins the first, whose box grows least.
  EXPECT_TRUE(covered(YRect{0, 0, 19, 109}));
  EXPECT_EQ(region.Part(YRect{5, 5, 150, 150}), (YRect{5, 5, 109, 109}));
  EXPECT_EQ(region.Part(YRect{400, 400, 410, 410}), YRect::Empty());
}

TEST_F(PaintTest, FullRepaintModeIgnoresRectanglesAndPaintsEveryVisibleControl) {
  Window->Set(YControl::Flag::FullRepaint);
  A->InvalidateRectangle(YRect{2, 2, 5, 5});
  EXPECT_FALSE(A->pendingPaint);
  EXPECT_EQ(Flushed(), (Log{"InvalidateWindowRectangle W (0, 0, 100, 80)"}));
  EXPECT_EQ(Paint(), (Log{"W background (0, 0, 99, 79)", "A background (0, 0, 19, 19)", "A content (0, 0, 19, 19)",
                          "B background (0, 0, 29, 29)", "B content (0, 0, 29, 29)"}));
}

// The child of a sizeless control may still request, but the pass skips the
// whole subtree.
TEST_F(PaintTest, HiddenAndSizelessControlsNeitherRequestNorReceivePaint) {
  struct Case {
    const char* Name;
    void (*Make)(Painted& control);
    bool ChildRequests;
  };
  const Case cases[] = {
      {"hidden", [](Painted& c) { c.Clear(YControl::Flag::Visible); }, false},
      {"zero width", [](Painted& c) { c.size.X = 0; }, true},
      {"zero height", [](Painted& c) { c.size.Y = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Painted* parent = Child(*Window, "P", 0, 0, 40, 40);
    Painted* inner = Child(*parent, "I", 0, 0, 10, 10);
    c.Make(*parent);
    parent->InvalidateRectangle(YRect{0, 0, 5, 5});
    EXPECT_EQ(Flushed(), Log{});
    inner->InvalidateRectangle(YRect{0, 0, 5, 5});
    EXPECT_EQ(inner->pendingPaint, c.ChildRequests);
    for (const std::string& entry : Paint()) EXPECT_NE(entry[0], 'I') << entry;
    Window->Set(YControl::Flag::FullRepaint);
    for (const std::string& entry : Paint()) {
      EXPECT_NE(entry[0], 'P') << entry;
      EXPECT_NE(entry[0], 'I') << entry;
    }
    Window->Clear(YControl::Flag::FullRepaint);
    Flushed();
    delete parent;
  }
}

TEST_F(PaintTest, AnEmptyLookPaintsNothingOfItsOwnButItsChildren) {
  A->controlType = 0;
  Child(*A, "I", 0, 0, 5, 5);
  Window->Set(YControl::Flag::FullRepaint);
  const Log painted = Paint();
  EXPECT_EQ(std::count(painted.begin(), painted.end(), "A background (0, 0, 19, 19)"), 0);
  EXPECT_EQ(std::count(painted.begin(), painted.end(), "I background (0, 0, 4, 4)"), 1);
}

TEST_F(PaintTest, ACollapsedControlPaintsFrameAndCaptionOnly) {
  A->collapsedSize = YPoint{20, 8};
  A->collapse.Collapsed = 1;
  A->InvalidateRectangle(YRect{0, 0, 3, 3});
  EXPECT_EQ(Paint(), (Log{"W background (10, 10, 13, 13)", "A background (0, 0, 3, 3)"}));
}

TEST_F(PaintTest, AWindowNotLaidOutOrNotNativeIgnoresRequests) {
  for (YControl::Flag missing : {YControl::Flag::LaidOut, YControl::Flag::HasNativeWindow}) {
    Window->Clear(missing);
    A->InvalidateRectangle(YRect{0, 0, 3, 3});
    EXPECT_FALSE(A->pendingPaint);
    EXPECT_FALSE(Window->dirty);
    Window->Set(missing);
  }
}

TEST_F(PaintTest, AFailedPassRepaintsTheWholeWindowNextTime) {
  A->InvalidateRectangle(YRect{0, 0, 3, 3});
  Window->FlushDirtyRegion();
  Style.Failing = "A";
  EXPECT_EQ(Paint(), (Log{"W background (10, 10, 13, 13)"}));
  // The collected areas are lost, so the window asks for a whole repaint.
  EXPECT_EQ(Flushed(), (Log{"InvalidateWindowRectangle W (0, 0, 100, 80)"}));
  Style.Failing.clear();
  const Log full = Paint();
  ASSERT_EQ(full.size(), 5u);
  EXPECT_EQ(full[1], "A background (0, 0, 19, 19)");
  // Back to partial repainting afterwards.
  B->InvalidateRectangle(YRect{1, 1, 2, 2});
  EXPECT_EQ(Flushed(), (Log{"InvalidateWindowRectangle W (51, 6, 53, 8)"}));
}

TEST_F(PaintTest, EachControlDrawerGetsItsTypesTextShadowAndTheControlsFont) {
  A->controlType = 7;
  B->controlType = 9;
  B->Clear(YControl::Flag::StyleDrawerQuery);  // does not ask its style: no shadow
  Window->Set(YControl::Flag::FullRepaint);
  Style.Shadows.clear();
  Paint();
  EXPECT_EQ(Style.Shadows, (std::vector<uint8_t>{uint8_t(YControl::TypeControl * 10), 70, 0}));

  A->SetFont(3);
  Style.Log.clear();
  YWindowPainter& painter = *Window->painter;
  YControlDrawer* measuring = painter.CreateControlDrawer(A);
  measuring->GetFont(-1);
  EXPECT_EQ(measuring->GetTextShadowStrength(), 70);
  painter.DeleteControlDrawer(measuring);
  EXPECT_EQ(Style.Log, (GuiTest::Log{"Font 3 ?"}));
}

TEST_F(PaintTest, APaintPassAllocatesNothing) {
  YBitmap bitmap;
  bitmap.Create(100, 80);
  YDrawerToYBitmap target(&bitmap);
  W.System.Drawer = &target;
  W.System.Recording = false;
  Style.Quiet = true;
  for (Painted* control : {A, B}) control->Quiet = true;
  Window->controlType = 0;
  A->InvalidateRectangle(YRect{0, 0, 3, 3});
  B->InvalidateRectangle(YRect{0, 0, 3, 3});
  CountingAllocator::Scope scope;
  Window->PerformPaintDispatch();
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace YControlPaintTest
