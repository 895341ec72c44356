// The knob skin on test images: the frame strip's count and height, the
// two errors, the blend of two frames (and a one-frame blend), the fillers
// and the repaint area, the arc and the pointer, the highlight band, the
// units inside (also only while dragging or hovered, with the followed knob), the
// dragging direction, disabled images, unknown names, what a new value
// repaints, and the knob button's click.

#include "gui/skins/YSkinKnob.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "core/YEventQueue.h"
#include "gui/YWindowPainter.h"
#include "params/YDoubleValue.h"

namespace YSkinKnobTests {

class YSkinKnobTest : public SkinTest::SkinFonts {};

using SkinTest::Attributes;
using SkinTest::Narrow;
using SkinTest::Text;

struct Fixture {
  Fixture() : Value(YValueStore::Own<double>(0.5), 0, 1) { Value.SetDefault(0.0); }

  YSkinKnob& Make(Attributes attributes) {
    Knob = new YSkinKnob(&W.Control, Text("K"), &Value, false);
    Knob->LoadSkin(D.Control(attributes), &Im.Library);
    GuiTest::Place(*Knob, 10, 10, Knob->size.X, Knob->size.Y);
    return *Knob;
  }
  Calls Paint() {
    auto drawer = SkinTest::DrawerFor(*Knob, Im);
    EXPECT_FALSE(Knob->Paint(*drawer));
    return drawer->DrawCalls();
  }
  std::string Raised(Attributes attributes) {
    return SkinTest::RaisedBy([&] { Make(attributes); });
  }

  SkinTest::Window W;
  SkinTest::Images Im;
  SkinTest::Description D;
  YDoubleValue Value;
  YSkinKnob* Knob = nullptr;
};

TEST_F(YSkinKnobTest, ASquareFrameStripGivesItsFramesAndThePositionPicksOneRoundingToEven) {
  Fixture f;
  f.Im.Add("strip", 40, 2000, 40);
  YSkinKnob& knob = f.Make({{"image", "strip"}});
  EXPECT_EQ(knob.frameCount, 50);
  EXPECT_EQ(knob.frameHeight, 40);
  EXPECT_EQ(knob.size, (YPoint{40, 40}));
  // 49 x 0.5 = 24.5 shows frame 24.
  EXPECT_EQ(f.Paint(), (Calls{"BitBlt (0, 0, 39, 39) strip (0, 960) 255 1"}));
}

TEST_F(YSkinKnobTest, FrameGeometryFromCountHeightAndSizeWithItsErrors) {
  struct Case {
    const char* Name;
    Attributes Keys;
    const char* Error;
    int32_t Count, Height, Width;
  } cases[] = {
      {"count", {{"image", "strip"}, {"count", "8"}}, "(none)", 8, 250, 40},
      {"height dividing", {{"image", "strip"}, {"height", "100"}}, "(none)", 20, 100, 40},
      {"height not dividing",
       {{"image", "strip"}, {"height", "30"}},
       "Incorrect image size 40,2000 not vertically divisible by ImageHeight 30.",
       0,
       0,
       0},
      {"height 0", {{"image", "strip"}, {"height", "0"}}, "Height not available.", 0, 0, 0},
      {"height below 0", {{"image", "strip"}, {"height", "-40"}}, "Height not available.", 0, 0, 0},
      {"units only", {{"unitsinside", "1"}}, "Height not available.", 0, 0, 0},
      {"size only", {{"unitsinside", "1"}, {"size", "120;30"}}, "(none)", 2, 30, 120},
      {"size over an image", {{"image", "strip"}, {"size", "60,10"}}, "(none)", 50, 40, 60},
      {"a pointer image", {{"imagerotated", "strip"}}, "(none)", 50, 40, 40},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Im.Add("strip", 40, 2000, 40);
    EXPECT_EQ(f.Raised(c.Keys), c.Error) << c.Name;
    if (std::string(c.Error) != "(none)") continue;
    EXPECT_EQ(f.Knob->frameCount, c.Count) << c.Name;
    EXPECT_EQ(f.Knob->frameHeight, c.Height) << c.Name;
    EXPECT_EQ(f.Knob->size, (YPoint{c.Width, c.Height})) << c.Name;
  }
}

TEST_F(YSkinKnobTest, BlendDrawsTwoNeighbouringFramesAndASingleFrameAlone) {
  Fixture f;
  f.Im.Add("five", 40, 200, 40);
  f.Im.Add("one", 40, 40, 40);
  f.Value.SetNormalized(0.6);
  f.Make({{"image", "five"}, {"count", "5"}, {"blend", "1"}});
  // f = 2.4: frame 2 whole, frame 3 at nearest(0.4 x 255) = 102.
  EXPECT_EQ(f.Paint(),
            (Calls{"BitBlt (0, 0, 39, 39) five (0, 80) 255 1", "BitBlt (0, 0, 39, 39) five (0, 120) 102 1"}));
  f.Make({{"image", "one"}, {"count", "1"}, {"blend", "1"}});
  EXPECT_EQ(f.Paint(), (Calls{"BitBlt (0, 0, 39, 39) one (0, 0) 255 1"}));
  f.Value.SetNormalized(1.0);
  f.Make({{"image", "five"}, {"count", "5"}, {"blend", "1"}, {"bitmapalpha", "128"}});
  // At the end the last pair blends fully into frame 4.
  EXPECT_EQ(f.Paint(),
            (Calls{"BitBlt (0, 0, 39, 39) five (0, 120) 128 1", "BitBlt (0, 0, 39, 39) five (0, 160) 128 1"}));
}

TEST_F(YSkinKnobTest, FillersClipTheKnobToTheGrowingPart) {
  Fixture f;
  f.Im.Add("bar", 20, 100);
  f.Value.SetNormalized(0.25);
  YSkinKnob& knob = f.Make({{"image", "bar"}, {"count", "1"}, {"autofillery", "2"}});
  auto drawer = SkinTest::DrawerFor(knob, f.Im);
  knob.Paint(*drawer);
  // nearest(99 x 0.75) = 74 to the bottom; the clip is given back.
  EXPECT_EQ(drawer->DrawCalls(), (Calls{"SetClipRect (0, 74, 19, 99)", "BitBlt (0, 0, 19, 99) bar (0, 0) 255 1",
                                        "SetClipRect (0, 0, 19, 99)"}));

  YSkinKnob& listed = f.Make({{"image", "bar"}, {"count", "4"}, {"autofillery", "1"}});
  ASSERT_EQ(listed.fillerY.GetCount(), 5);
  const int32_t positions[] = {100, 75, 50, 25, 0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(listed.fillerY[i], positions[i]);
  EXPECT_EQ(listed.frameCount, 1);
  EXPECT_EQ(listed.frameHeight, 100);

  // A filler outside the area being repainted draws nothing of the knob.
  f.Make({{"image", "bar"}, {"count", "1"}, {"autofillery", "2"}});
  auto outside = SkinTest::DrawerFor(*f.Knob, f.Im);
  outside->Clip = YRect{0, 0, 19, 50};
  f.Knob->Paint(*outside);
  EXPECT_EQ(outside->DrawCalls(), (Calls{}));
}

TEST_F(YSkinKnobTest, ArcAndPointerFollowThePositionFromTheBaseAngle) {
  Fixture f;
  f.Im.Add("arc", 50, 50);
  f.Im.Add("pointer", 50, 50);
  f.Im.Add("band", 60, 10);
  YSkinKnob& knob = f.Make({{"imagearc", "arc"}, {"imagerotated", "pointer"}, {"imagehighlight", "band"}});
  EXPECT_EQ(knob.frameCount, 1);
  const Calls calls = f.Paint();
  ASSERT_EQ(calls.size(), 3u);
  // 40 degrees to 180: 0.698132 to pi; the pointer turned clockwise by 140
  // degrees is -2.44346 in the drawer's counter-clockwise angles.
  EXPECT_EQ(calls[0], "StretchBltArc (0, 0, 49, 49) arc (0, 0, 49, 49) 0.698132 3.14159 255 1");
  EXPECT_EQ(calls[1], "RotatedBlt (0, 0, 49, 49) pointer (0, 0, 49, 49) -2.44346 255 1");
  // A horizontal band from the default 0 to 0.5.
  EXPECT_EQ(calls[2], "StretchBlt (0, 0, 24, 49) band (0, 0, 30, 9) 255 1");
}

TEST_F(YSkinKnobTest, AtItsDefaultAKnobDrawsNoBandAndAnEmptyArcUnlessAlwaysShown) {
  Fixture f;
  f.Im.Add("arc", 50, 50);
  f.Im.Add("band", 60, 10);
  f.Value.SetNormalized(0.0);
  f.Make({{"imagearc", "arc"}, {"imagehighlight", "band"}});
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltArc (0, 0, 49, 49) arc (0, 0, 49, 49) 0.698132 0.698132 255 1"}));
  f.Make({{"imagearc", "arc"}, {"alwaysshowarc", "1"}});
  // Widened by (pi / 2) / 50 = 0.0314159 on each side.
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltArc (0, 0, 49, 49) arc (0, 0, 49, 49) 0.666716 0.729548 255 1"}));
}

TEST_F(YSkinKnobTest, ADisabledKnobUsesItsDisabledImagesOrFadesTheNormalOnes) {
  Fixture f;
  f.Im.Add("strip", 40, 80, 40);
  f.Im.Add("grey", 40, 80, 40);
  f.Value.SetNormalized(0.0);
  f.Make({{"image", "strip"}, {"imagedisabled", "grey"}});
  f.Knob->Enable(false);
  EXPECT_EQ(f.Paint(), (Calls{"BitBlt (0, 0, 39, 39) grey (0, 0) 255 1"}));
  f.Make({{"image", "strip"}});
  f.Knob->Enable(false);
  EXPECT_EQ(f.Paint(), (Calls{"BitBlt (0, 0, 39, 39) strip (0, 0) 30 1"}));  // (256 x 30) >> 8
  f.Make({{"image", "strip"}, {"bitmapalpha", "128"}});
  f.Knob->Enable(false);
  EXPECT_EQ(f.Paint(), (Calls{"BitBlt (0, 0, 39, 39) strip (0, 0) 15 1"}));  // (129 x 30) >> 8
  // A name the libraries do not hold paints nothing and raises nothing.
  YSkinKnob& unknown = f.Make({{"image", "nowhere"}, {"size", "30,30"}});
  auto drawer = SkinTest::DrawerFor(unknown, f.Im);
  EXPECT_TRUE(unknown.Paint(*drawer));  // the base's content painting takes over
  EXPECT_EQ(drawer->DrawCalls(), (Calls{}));
}

TEST_F(YSkinKnobTest, UnitsInsideShowTheTextAndWhileDraggingOnlyThen) {
  Fixture f;
  f.Im.Add("strip", 40, 80, 40);
  YSkinKnob& leader = f.Make({{"image", "strip"}});
  YSkinKnob& knob = f.Make({{"image", "strip"},
                            {"unitsinside", "1"},
                            {"unitsinsidewhendragging", "1"},
                            {"unitsinsidebgcolor", "10203080"},
                            {"unitsinsideborder", "2;3"}});
  knob.leader = &leader;
  EXPECT_EQ(f.Paint().size(), 1u);  // the frame only
  leader.dragState |= YDraggableValueControl::DragActive;
  const Calls calls = f.Paint();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], "FillRectangle (2, 3, 37, 36) 0x80102030 1");
  EXPECT_EQ(calls[2], "DrawAlignedText ? (2, 3, 37, 36) \"" + Narrow(f.Value.ToDisplayText()) + "\" 9 0xFFFFFFFF 1");
  leader.dragState = 0;
  // The pointer over the knob or over the knob it follows shows the units
  // as a drag does.
  for (YSkinKnob* hovered : {&knob, &leader}) {
    hovered->Set(YControl::Flag::Hot);
    EXPECT_EQ(f.Paint(), calls);
    hovered->Clear(YControl::Flag::Hot);
  }
  knob.unitsWhenDragging = false;
  knob.unitsDepth = 128;
  EXPECT_EQ(f.Paint()[1], "FillRectangle (2, 3, 37, 36) 0x40102030 1");  // (129 x 128) >> 8
  leader.Set(YControl::Flag::Hot);
  EXPECT_EQ(f.Paint()[1], "FillRectangle (2, 3, 37, 36) 0x80102030 1");  // in full while hovered
  leader.Clear(YControl::Flag::Hot);
  EXPECT_EQ(Narrow(knob.GetUnitsText()), Narrow(f.Value.ToDisplayText()));
}

TEST_F(YSkinKnobTest, TheEndOfADragRepaintsTheWindowAndVerticalDraggingIsTheDefault) {
  struct Case {
    const char* Value;
    bool Horizontal;
  } cases[] = {{nullptr, false}, {"1", false}, {"0", true}};
  for (const Case& c : cases) {
    Fixture f;
    f.Im.Add("strip", 40, 80, 40);
    YSkinKnob& knob = c.Value ? f.Make({{"image", "strip"}, {"verticaldragging", c.Value}})
                              : f.Make({{"image", "strip"}});
    EXPECT_EQ((knob.dragState & YDraggableValueControl::DragHorizontal) != 0, c.Horizontal)
        << (c.Value ? c.Value : "absent");
  }
  Fixture f;
  f.Im.Add("strip", 40, 80, 40);
  YSkinKnob& knob = f.Make({{"image", "strip"}});
  // The top-level control stands in for the window, counting its repaints.
  struct Top : YControl {
    void Invalidate(const YRect* rect) override {
      EXPECT_EQ(rect, nullptr);
      ++Count;
    }
    int Count = 0;
  } top;
  YControl* const window = knob.root;
  knob.root = &top;
  knob.EndDrag();
  EXPECT_EQ(top.Count, 0);  // no drag ran: nothing to take away
  knob.dragState |= YDraggableValueControl::DragActive;
  knob.EndDrag();
  EXPECT_FALSE(knob.IsDragging());
  EXPECT_EQ(top.Count, 1);
  knob.root = window;
}

TEST_F(YSkinKnobTest, InvalidatingAKnobInvalidatesItsFollowerToo) {
  using SkinTest::CountingKnob;
  SkinTest::Window w;
  auto* first = new CountingKnob(&w.Control, Text("A"), nullptr, false);
  auto* second = new CountingKnob(&w.Control, Text("B"), nullptr, false);
  first->follower = second;
  first->Invalidate(nullptr);
  EXPECT_EQ(first->Count, 1);
  EXPECT_EQ(second->Count, 1);
  second->Invalidate(nullptr);
  EXPECT_EQ(first->Count, 1);
  EXPECT_EQ(second->Count, 2);
  // The pointer entering and leaving the leader repaints its follower (its
  // units show while hovered).
  for (const int32_t type : {int32_t(YControlEvent::MouseEnter), int32_t(YControlEvent::MouseLeave)}) {
    YControlEvent event{};
    event.Type = type;
    first->OnEvent(&event);
  }
  EXPECT_EQ(second->Count, 4);
}

// What a new value asks to repaint once the knob is on the screen: nothing
// while its picture stays (a meter's fill within one step, a frame strip
// within one frame), the band between the old and the new edge of a filler,
// else the whole knob; the window system gets nothing to paint or show when
// nothing changed. A paint of the band shows the value the band was asked
// for, even when the value has moved on since.
TEST_F(YSkinKnobTest, ANewValueRepaintsOnlyWhatItsPictureChanges) {
  struct Case {
    const char* Name;
    Attributes Keys;
    std::vector<double> To;  // handed over in turn: only the last one flushes
    const char* Flushed;     // at (10, 10) in the window, right and bottom exclusive
  } cases[] = {
      {"meter, the same value", {{"image", "bar"}, {"count", "4"}, {"autofillery", "1"}}, {0.5}, ""},
      {"meter, within its step", {{"image", "bar"}, {"count", "4"}, {"autofillery", "1"}}, {0.6}, ""},
      // The fill's top moves from row 50 up to row 25.
      {"meter, one step up",
       {{"image", "bar"}, {"count", "4"}, {"autofillery", "1"}},
       {0.75},
       "InvalidateWindowRectangle W (10, 35, 30, 60)"},
      {"meter, down to nothing",
       {{"image", "bar"}, {"count", "4"}, {"autofillery", "1"}},
       {0.0},
       "InvalidateWindowRectangle W (10, 60, 30, 110)"},
      {"frames, within one frame", {{"image", "bar"}, {"count", "5"}}, {0.55}, ""},
      {"frames, the next frame",
       {{"image", "bar"}, {"count", "5"}},
       {0.7},
       "InvalidateWindowRectangle W (10, 10, 30, 30)"},
      // A blended strip (the logo's animation) at 0.5 shows frame 2 alone;
      // a move by less than 8 / 256 of a frame keeps that picture, also
      // across into the next pair of frames, a larger one repaints it.
      {"blended frames, less than a visible step", {{"image", "bar"}, {"count", "5"}, {"blend", "1"}}, {0.506}, ""},
      {"blended frames, just below into the pair before",
       {{"image", "bar"}, {"count", "5"}, {"blend", "1"}},
       {0.495},
       ""},
      {"blended frames, a visible step",
       {{"image", "bar"}, {"count", "5"}, {"blend", "1"}},
       {0.51},
       "InvalidateWindowRectangle W (10, 10, 30, 30)"},
      // Steps too small to see add up against the picture on the screen, not
      // against the last value: the third one repaints.
      {"blended frames, creeping",
       {{"image", "bar"}, {"count", "5"}, {"blend", "1"}},
       {0.503, 0.506, 0.509},
       "InvalidateWindowRectangle W (10, 10, 30, 30)"},
      {"a pointer follows every change",
       {{"imagerotated", "bar"}},
       {0.51},
       "InvalidateWindowRectangle W (10, 10, 30, 30)"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Im.Add("bar", 20, 100);
    f.W.Control.SetWindowPainter(new YWindowPainter);
    f.W.Control.Clear(YControl::Flag::FullRepaint);
    YSkinKnob& knob = f.Make(c.Keys);
    f.Paint();  // the whole knob is on the screen at 0.5
    Calls flushed;
    for (double to : c.To) {
      EXPECT_EQ(flushed, Calls{}) << c.Name << " before " << to;
      f.W.World.System.ClearLog();
      f.Value.SetNormalized(to);
      knob.Refresh();
      f.W.Control.FlushDirtyRegion();
      flushed = f.W.World.System.CallsOf("InvalidateWindowRectangle");
    }
    EXPECT_EQ(flushed, *c.Flushed != 0 ? Calls{c.Flushed} : Calls{}) << c.Name;
  }

  Fixture f;
  f.Im.Add("bar", 20, 100);
  YSkinKnob& meter = f.Make({{"image", "bar"}, {"count", "4"}, {"autofillery", "1"}});
  f.Paint();
  f.Value.SetNormalized(0.75);
  meter.Refresh();
  f.Value.SetNormalized(1.0);  // not handed over yet
  auto band = SkinTest::DrawerFor(meter, f.Im);
  band->Clip = YRect{0, 25, 19, 49};
  meter.Paint(*band);
  EXPECT_EQ(band->DrawCalls(), (Calls{"SetClipRect (0, 25, 19, 49)", "BitBlt (0, 0, 19, 99) bar (0, 0) 255 1",
                                      "SetClipRect (0, 25, 19, 49)"}));
  // A paint of all of it takes the value's position.
  EXPECT_EQ(f.Paint(), (Calls{"SetClipRect (0, 0, 19, 99)", "BitBlt (0, 0, 19, 99) bar (0, 0) 255 1",
                              "SetClipRect (0, 0, 19, 99)"}));
}

struct ClickLog : YEventReceiver {
  void On(YControlPointArgs* args) { Clicks.push_back({args->X, args->Y}); }
  std::vector<std::pair<int32_t, int32_t>> Clicks;
};

TEST_F(YSkinKnobTest, AKnobButtonPostsItsClickWithThePositionOnRelease) {
  SkinTest::Window w;
  SkinTest::Images im;
  SkinTest::Description d;
  im.Add("button", 60, 120, 60);
  auto* button = new YSkinKnobButton(&w.Control, Text("P"), nullptr, false);
  button->LoadSkin(d.Control({{"image", "button"}}), &im.Library);
  EXPECT_EQ(button->frameHeight, 60);
  EXPECT_EQ(button->size, (YPoint{60, 60}));
  GuiTest::Place(*button, 100, 50, 60, 60);
  ClickLog log;
  button->onClicked.AddHandler(&log, &ClickLog::On);
  YControlEvent press = GuiTest::World::Mouse(w.Control, YControlEvent::LeftButtonDown, 110, 55);
  EXPECT_EQ(button->OnEvent(&press), 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(log.Clicks.empty());
  YControlEvent release = GuiTest::World::Mouse(w.Control, YControlEvent::LeftButtonUp, 110, 55);
  EXPECT_EQ(button->OnEvent(&release), 1);
  EXPECT_TRUE(log.Clicks.empty());  // posted, not run
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(log.Clicks, (std::vector<std::pair<int32_t, int32_t>>{{10, 5}}));
}

}  // namespace YSkinKnobTests
