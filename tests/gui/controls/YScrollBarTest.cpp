// The scroll bar: steps, the clamp rule, ranges, the thumb and its least
// length (also as the textured style hands it over at scale 1.5), arrows,
// pages and thumb drags routed through the window, the wheel, the keys as
// they are (Right towards the minimum), cursors, description and state.

#include "gui/controls/YScrollBar.h"

#include <gtest/gtest.h>

#include "BarTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YScrollBarTest {

using Event = YControlEvent;
using Flag = YControl::Flag;

// A horizontal bar 232 pixels long at (10, 10) in a window of the bar style,
// counting its change notifications.
struct Fixture : YEventReceiver {
  explicit Fixture(int32_t arrow = 16) : Window(World.MakeWindow("W")) {
    Style.Arrow = arrow;
    Window.style = &Style;
    Bar = new YScrollBar(&Window, YString("Bar"), YScrollBar::Horizontal, 0, 999, 0, 100);
    GuiTest::Place(*Bar, 10, 10, 232, 12);
    Bar->onChange.AddHandler(this, &Fixture::Changed);
  }
  void Changed(YEventArgs* /*args*/) { ++Changes; }
  int32_t Send(int32_t type, int32_t x, uint8_t input = 0) {
    return GuiTest::World::Send(Window, GuiTest::World::Mouse(Window, type, 10 + x, 15, input));
  }
  // Straight to the bar: it takes no focus of its own.
  int32_t Key(int32_t key, int32_t type = Event::KeyDown) {
    Event event = GuiTest::World::Key(Window, type, key);
    return Bar->OnEvent(&event);
  }
  int32_t Wheel(int32_t delta) {
    Event event = GuiTest::World::Mouse(Window, Event::MouseWheel, 20, 15);
    event.Delta = delta;
    return GuiTest::World::Send(Window, event);
  }

  // Before the world, whose windows use it until they go.
  BarTest::BarStyle Style;
  GuiTest::World World;
  YControl& Window;
  YScrollBar* Bar = nullptr;
  int32_t Changes = 0;
};

TEST(YScrollBarTest, TheStepIsASixteenthOfThePageAndAtLeastOne) {
  GuiTest::World world;
  YScrollBar bar(&world.MakeWindow("W"), YString("B"));
  const struct {
    int32_t Page, Step;
  } cases[] = {{0, 1}, {1, 1}, {31, 1}, {32, 2}, {47, 2}, {48, 3}, {-5, 1}, {-100, 1}};
  for (const auto& c : cases) {
    bar.pageSize = c.Page;
    EXPECT_EQ(bar.GetScrollStep(), c.Step) << c.Page;
  }
}

TEST(YScrollBarTest, ConstructionDefaults) {
  GuiTest::World world;
  YScrollBar bar(&world.MakeWindow("W"), YString("B"));
  EXPECT_EQ(bar.controlType, YScrollBar::LookVScrollBar);
  EXPECT_EQ(bar.layoutRatio.X, 0);
  EXPECT_EQ(bar.layoutRatio.Y, 100);
  EXPECT_EQ(bar.minimum, 0);
  EXPECT_EQ(bar.maximum, 100);
  EXPECT_EQ(bar.pageSize, 10);
  EXPECT_EQ(bar.grabOffset, -1);
  EXPECT_FALSE(bar.Has(Flag::TabStop));
  EXPECT_TRUE(bar.Has(Flag::UseParentHelp));
  // The ranged constructor clamps only the position, and stores a page
  // larger than the range as given.
  YScrollBar ranged(&bar, YString("H"), YScrollBar::Horizontal, 0, 9, 50, 20);
  EXPECT_EQ(ranged.controlType, YScrollBar::LookHScrollBar);
  EXPECT_EQ(ranged.pageSize, 20);
  EXPECT_EQ(ranged.position, -10);
}

TEST(YScrollBarTest, SetRangeLimitsThePageAndThePosition) {
  const struct {
    int32_t Min, Max, Pos, Page, WantPos, WantPage;
    bool Usable;
  } cases[] = {
      {0, 99, 50, 200, 0, 100, false}, {0, 100, 95, 10, 91, 10, true}, {0, 100, -5, 10, 0, 10, true},
      {10, 20, 0, 0, 10, 1, true},     {0, 100, 0, 100, 0, 100, true},  // minimum + page <= maximum: 100 <= 100
      {0, 100, 0, 101, 0, 101, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Bar->SetRange(c.Min, c.Max, c.Pos, c.Page, true);
    EXPECT_EQ(f.Bar->position, c.WantPos) << c.Max << " " << c.Page;
    EXPECT_EQ(f.Bar->pageSize, c.WantPage) << c.Max << " " << c.Page;
    EXPECT_EQ(f.Bar->Has(Flag::Enabled), c.Usable) << c.Max << " " << c.Page;
    EXPECT_EQ(f.Changes, 1);
  }
}

TEST(YScrollBarTest, AutoHideHidesInsteadOfDisabling) {
  Fixture f;
  f.Bar->flags = YScrollBar::AutoHide;
  f.Bar->SetRange(0, 99, 0, 200, false);
  EXPECT_FALSE(f.Bar->Has(Flag::Visible));
  EXPECT_TRUE(f.Bar->Has(Flag::Enabled));
  f.Bar->SetRange(0, 999, 0, 100, false);
  EXPECT_TRUE(f.Bar->Has(Flag::Visible));
}

TEST(YScrollBarTest, SettersClampAndNotifyOnlyOnChange) {
  Fixture f;
  EXPECT_TRUE(f.Bar->SetPosition(2000, true));
  EXPECT_EQ(f.Bar->position, 900);
  EXPECT_FALSE(f.Bar->SetPosition(950, true));
  EXPECT_EQ(f.Changes, 1);
  f.Bar->PagePrevious(true);
  EXPECT_EQ(f.Bar->position, 800);
  f.Bar->MoveToStart(false);
  EXPECT_EQ(f.Bar->position, 0);
  EXPECT_EQ(f.Changes, 2);
  f.Bar->MoveToEnd(true);
  EXPECT_EQ(f.Bar->position, 900);
}

TEST(YScrollBarTest, HomeWithAPageAboveTheRangeLandsBelowTheMinimum) {
  Fixture f;
  f.Bar->minimum = 10;
  f.Bar->maximum = 20;
  f.Bar->pageSize = 50;
  f.Bar->MoveToStart(false);
  EXPECT_EQ(f.Bar->position, 20 - 50 + 1);
}

TEST(YScrollBarTest, ScrollIntoView) {
  const struct {
    int32_t Pos, First, Last, Want;
  } cases[] = {
      {100, 120, 150, 100},  // visible already
      {100, 50, 60, 50},     // above: to the first
      {100, 300, 330, 230},  // below: the last at the page's end
      {100, 300, 500, 300},  // longer than the page: the first
      {100, 150, 250, 150},  // runs past the page's end
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Bar->SetPosition(c.Pos, false);
    f.Bar->ScrollIntoView(c.First, c.Last, false);
    EXPECT_EQ(f.Bar->position, c.Want) << c.First << ".." << c.Last;
  }
}

TEST(YScrollBarTest, ResetLeavesNothingToScroll) {
  Fixture f;
  f.Bar->SetPosition(300, false);
  f.Bar->Reset(true);
  EXPECT_EQ(f.Bar->minimum, 0);
  EXPECT_EQ(f.Bar->maximum, 100);
  EXPECT_EQ(f.Bar->pageSize, 100);
  EXPECT_EQ(f.Bar->position, 0);
  EXPECT_EQ(f.Changes, 1);
  EXPECT_FALSE(f.Bar->Has(Flag::Enabled));
}

TEST(YScrollBarTest, ThumbGeometry) {
  const struct {
    int32_t Length, Arrow, Least, Pos, Page, Start, End;
  } cases[] = {
      // The track is 232 - 32 - 1 = 199 pixels: 0.1 of it is 19.9.
      {232, 16, 10, 0, 100, 16, 36},
      {232, 16, 10, 900, 100, 195, 215},
      // Too short a thumb grows on both sides, kept inside the track.
      {232, 16, 40, 0, 100, 16, 55},
      {232, 16, 40, 450, 100, 96, 135},
      // A least length above the track fills the track.
      {50, 16, 100, 0, 100, 16, 33},
      // Halves to even: 0.5 * 29 = 14.5 -> 14.
      {30, 0, 1, 500, 500, 14, 29},
  };
  for (const auto& c : cases) {
    Fixture f;
    GuiTest::Place(*f.Bar, 10, 10, c.Length, 12);
    f.Bar->SetRange(0, 999, c.Pos, c.Page, false);
    f.Bar->UpdateThumb(c.Arrow, c.Least);
    EXPECT_EQ(f.Bar->thumbStart, c.Start) << c.Length << " " << c.Pos << " " << c.Least;
    EXPECT_EQ(f.Bar->thumbEnd, c.End) << c.Length << " " << c.Pos << " " << c.Least;
  }
}

TEST(YScrollBarTest, AnInvertedRangeFillsTheTrack) {
  Fixture f;
  f.Bar->minimum = 5;
  f.Bar->maximum = 4;
  f.Bar->UpdateThumb(16, 10);
  EXPECT_EQ(f.Bar->thumbStart, 16);
  EXPECT_EQ(f.Bar->thumbEnd, 16 + 199);
}

TEST(YScrollBarTest, ArrowsAndPagesMoveOncePerPress) {
  Fixture f;
  f.Bar->SetPosition(500, false);
  f.Bar->UpdateThumb(16, 10);
  const struct { int32_t X, Want; } presses[] = {{5, 494}, {230, 500}, {20, 400}, {200, 500}};
  for (const auto& p : presses) {
    f.Bar->UpdateThumb(16, 10);
    f.Send(Event::LeftButtonDown, p.X, Event::LeftButton);
    f.Send(Event::LeftButtonUp, p.X);
    EXPECT_EQ(f.Bar->position, p.Want) << p.X;
    EXPECT_EQ(f.Bar->dragging, 0);
  }
  // A release alone in an arrow zone does nothing.
  f.Send(Event::LeftButtonUp, 5);
  EXPECT_EQ(f.Bar->position, 500);
}

TEST(YScrollBarTest, DraggingTheThumbAndReleasingOutside) {
  Fixture f;
  f.Bar->UpdateThumb(16, 10);
  // Grab the thumb 4 pixels in, move 100 pixels: 100 * 1000 / 200 = 500.
  f.Send(Event::LeftButtonDown, 20, Event::LeftButton);
  EXPECT_EQ(f.Bar->grabOffset, 4);
  EXPECT_EQ(f.Bar->dragging, 1);
  EXPECT_EQ(f.Window.captureChild, f.Bar);
  f.Send(Event::MouseMove, 120, Event::LeftButton);
  EXPECT_EQ(f.Bar->position, 500);
  // Far past the end: the last page; far before: the minimum.
  f.Send(Event::MouseMove, 5000, Event::LeftButton);
  EXPECT_EQ(f.Bar->position, 900);
  f.Send(Event::MouseMove, -300, Event::LeftButton);
  EXPECT_EQ(f.Bar->position, 0);
  f.Send(Event::MouseMove, 60, Event::LeftButton);
  EXPECT_EQ(f.Bar->position, 200);
  // The release lands outside the bar; the capture still brings it here.
  f.Send(Event::LeftButtonUp, 400);
  EXPECT_EQ(f.Bar->dragging, 0);
  EXPECT_EQ(f.Bar->grabOffset, -1);
  EXPECT_EQ(f.Changes, 4);
  // Without a press a move over the thumb changes nothing.
  f.Bar->UpdateThumb(16, 10);
  f.Send(Event::MouseMove, f.Bar->thumbStart + 2);
  EXPECT_EQ(f.Bar->position, 200);
  EXPECT_EQ(f.Bar->dragging, 0);
}

TEST(YScrollBarTest, ATrackWithoutLengthDragsToTheMinimum) {
  Fixture f(116);
  f.Bar->SetPosition(400, false);
  f.Bar->thumbStart = 0;
  f.Bar->thumbEnd = 231;
  f.Bar->dragging = 1;
  f.Bar->grabOffset = 0;
  YControlEvent move = GuiTest::World::Mouse(f.Window, Event::MouseMove, 110, 15);
  f.Bar->HandleMouse(116, move);
  EXPECT_EQ(f.Bar->position, 0);
}

TEST(YScrollBarTest, TheWheelMovesWholeStepsHalvesToEven) {
  const struct {
    bool Horizontal;
    int32_t Page, Delta, Want;
  } cases[] = {
      {true, 100, 60, 506},                             // a small turn is one step
      {true, 100, 240, 512},                            // two notches
      {true, 100, -120, 494}, {false, 100, -120, 506},  // a vertical bar moves against the wheel
      {false, 100, 120, 494}, {true, 16, 180, 502},     // 1.5 steps of 1: to even, 2
      {true, 16, 300, 502},                             // 2.5 steps of 1: to even, 2
      {true, 100, 0, 500},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Bar->SetOrientation(c.Horizontal);
    f.Bar->SetRange(0, 999, 500, c.Page, false);
    EXPECT_EQ(f.Wheel(c.Delta), 1);
    EXPECT_EQ(f.Bar->position, c.Want) << c.Horizontal << " " << c.Delta;
  }
}

// Right moves towards the minimum and Left towards the maximum, for either
// orientation, as the bar's key table has it.
TEST(YScrollBarTest, Keys) {
  const struct {
    int32_t Key, Want;
  } cases[] = {{33, 400}, {34, 600}, {35, 900}, {36, 0}, {38, 494}, {39, 494}, {37, 506}, {40, 506}};
  for (bool horizontal : {true, false}) {
    for (const auto& c : cases) {
      Fixture f;
      f.Bar->SetOrientation(horizontal);
      f.Bar->SetPosition(500, false);
      EXPECT_EQ(f.Key(c.Key), 1);
      EXPECT_EQ(f.Bar->position, c.Want) << c.Key;
      EXPECT_EQ(f.Changes, 1);
      EXPECT_EQ(f.Key(c.Key, Event::KeyUp), 1);
    }
  }
}

TEST(YScrollBarTest, Cursors) {
  Fixture f;
  f.Bar->UpdateThumb(16, 10);
  YStyleCursor* cursor = nullptr;
  const struct { int32_t X, Want; } cases[] = {{0, 4}, {15, 4}, {16, 9}, {36, 9}, {37, 0}, {216, 0}, {217, 4}};
  for (const auto& c : cases) EXPECT_EQ(f.Bar->GetCursor(YPoint{c.X, 5}, cursor), c.Want) << c.X;
  f.Bar->dragging = 1;
  EXPECT_EQ(f.Bar->GetCursor(YPoint{100, 5}, cursor), 9);
}

TEST(YScrollBarTest, DescriptionAndState) {
  Fixture f;
  YXmlNode description;
  LoadXmlTextFromString(description,
                        YString::FromCString(
                            R"(<scrollbar vertical="0" mmin="5" mmax="50" pagesize="100" position="70"/>)"));
  YScrollBar bar(&f.Window, YString("D"));
  bar.LoadDescription(description);
  EXPECT_EQ(bar.controlType, YScrollBar::LookHScrollBar);
  // Stored as read.
  EXPECT_EQ(bar.position, 70);
  EXPECT_EQ(bar.pageSize, 100);

  YXmlNode state;
  f.Bar->SetRange(0, 999, 300, 100, false);
  f.Bar->SaveState(state);
  YXmlNode copy;
  copy.CopyFrom(state);
  bar.LoadState(copy);
  EXPECT_EQ(bar.minimum, 0);
  EXPECT_EQ(bar.maximum, 999);
  EXPECT_EQ(bar.position, 300);
  EXPECT_EQ(bar.pageSize, 100);
  EXPECT_TRUE(bar.Has(Flag::Enabled));

  // A saved position past the end is clamped on load.
  YXmlNode odd;
  LoadXmlTextFromString(odd, YString::FromCString(R"(<s mmin="0" mmax="99" pos="90" pagesize="200"/>)"));
  bar.LoadState(odd);
  EXPECT_EQ(bar.pageSize, 100);
  EXPECT_EQ(bar.position, 0);
  EXPECT_FALSE(bar.Has(Flag::Enabled));
}

// Through the textured style at scale 1.5, a locator image 40 pixels long
// reaches the bar as a least thumb of 60.
class ScaledBar : public ElementTest::ElementFixture {};

TEST_F(ScaledBar, TheLeastThumbArrivesScaledOnce) {
  YTexturedStyle& style = MakeStyle(
      {{"Resize", "1.5"}}, {ElementTest::Plain("loc", 10, 40, YColor::FromRgba(255, 255, 255))}, {},
      R"(<s><vscrollbar arrowsize="0"><locator><normal><image id="loc"/></normal></locator></vscrollbar></s>)");
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 100, 400);
  window.style = &style;
  auto* bar = new YScrollBar(&window, YString("B"), 2, 0, 999, 0, 10);
  GuiTest::Place(*bar, 0, 0, 12, 301);
  // The style's paint asks for the thumb; a page of 1% is 3 pixels, grown to
  // 60 (90 would show a scaling twice).
  YBitmap target;
  target.Create(12, 301);
  YDrawerToYBitmap drawer(&target);
  style.PaintControlBackground(bar, drawer);
  EXPECT_EQ(bar->thumbStart, 0);
  EXPECT_EQ(bar->thumbEnd, 60 - 1);
}

}  // namespace YScrollBarTest
