// The scroller container: a vertical-only container, content smaller than
// the view, the content's offset from the bar's position, the wheel with and
// without modifiers and option bit 2, scrolling switched off, and the
// natural size of the directions that scroll.

#include "gui/controls/ScrollerContainer.h"

#include <gtest/gtest.h>

#include "BarTestSupport.h"
#include "gui/YFrameLayouts.h"
#include "gui/controls/YScrollBar.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace ScrollerContainerTest {

using Event = YControlEvent;
using Flag = YControl::Flag;

constexpr int32_t BarThickness = 12;
// The corner layout's gap beside a strip.
constexpr int32_t Space = 1;

// A 200 x 100 container at the window's origin whose content wants 500 x 400
// pixels; the bars are 12 pixels thick.
struct Fixture {
  explicit Fixture(uint8_t bars = ScrollerContainer::HorizontalBar | ScrollerContainer::VerticalBar)
      : Window(World.MakeWindow("W", 400, 300)) {
    Window.style = &Style;
    Box = new ScrollerContainer(&Window, YString("Box"), bars, YControl::TypePanel);
    Box->horizontalBar->minClientSize = YPoint{0, BarThickness};
    Box->verticalBar->minClientSize = YPoint{BarThickness, 0};
    Box->horizontalBar->ComputeMinimalSize();
    Box->verticalBar->ComputeMinimalSize();
    Box->content->minClientSize = YPoint{500, 400};
    Arrange();
  }
  void Arrange() {
    GuiTest::Place(*Box, 0, 0, 200, 100);
    Box->UpdateRectangles();
  }
  int32_t Wheel(int32_t delta, uint8_t input) {
    Event event = GuiTest::World::Mouse(Window, Event::MouseWheel, 50, 50, input);
    event.Delta = delta;
    return Box->OnEvent(&event);
  }

  BarTest::BarStyle Style;
  GuiTest::World World;
  YControl& Window;
  ScrollerContainer* Box = nullptr;
};

TEST(ScrollerContainerTest, BothBarsTakeTheirStripsAndTheContentItsSize) {
  Fixture f;
  EXPECT_TRUE(f.Box->horizontalBar->Has(Flag::Visible));
  EXPECT_TRUE(f.Box->verticalBar->Has(Flag::Visible));
  const int32_t visibleWidth = f.Box->clientRect.GetWidth();
  EXPECT_EQ(visibleWidth, 200 - BarThickness - Space);
  EXPECT_EQ(f.Box->horizontalBar->maximum, 500);
  EXPECT_EQ(f.Box->horizontalBar->pageSize, visibleWidth);
  EXPECT_EQ(f.Box->content->size.X, 500);
  EXPECT_EQ(f.Box->content->size.Y, 400);
  EXPECT_EQ(f.Box->content->contentOffset, (YPoint{0, 0}));
}

TEST(ScrollerContainerTest, AVerticalOnlyContainerGivesItsContentTheVisibleWidth) {
  Fixture f(ScrollerContainer::VerticalBar);
  EXPECT_FALSE(f.Box->horizontalBar->Has(Flag::Visible));
  EXPECT_EQ(f.Box->content->size.X, f.Box->clientRect.GetWidth());
  EXPECT_EQ(f.Box->content->size.X, 200 - BarThickness - Space);
  int32_t width = 0, height = 0;
  f.Box->GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 0);
}

TEST(ScrollerContainerTest, ContentSmallerThanTheViewResetsTheBar) {
  Fixture f;
  f.Box->horizontalBar->SetRange(0, 500, 120, 188, false);
  f.Box->content->minClientSize = YPoint{50, 40};
  f.Arrange();
  const YScrollBar& bar = *f.Box->horizontalBar;
  EXPECT_EQ(bar.minimum, 0);
  EXPECT_EQ(bar.maximum, 100);
  EXPECT_EQ(bar.pageSize, 100);
  EXPECT_EQ(bar.position, 0);
  EXPECT_EQ(f.Box->content->size.X, f.Box->clientRect.GetWidth());
  EXPECT_EQ(f.Box->content->size.Y, f.Box->clientRect.GetHeight());
}

TEST(ScrollerContainerTest, ScrollingMovesTheContentByMinusThePosition) {
  Fixture f;
  f.Box->verticalBar->SetPosition(70, false);
  f.Box->horizontalBar->SetPosition(33, false);
  f.Arrange();
  EXPECT_EQ(f.Box->content->contentOffset, (YPoint{-33, -70}));
}

TEST(ScrollerContainerTest, TheWheelNeedsAModifierUnlessOptionBit2) {
  const struct {
    uint8_t Options, Input;
    bool Taken;
  } cases[] = {
      {ScrollerContainer::ScrollingOn, 0, false},
      {ScrollerContainer::ScrollingOn, Event::ShiftKey, true},
      {ScrollerContainer::ScrollingOn, Event::ControlKey, true},
      {ScrollerContainer::ScrollingOn | ScrollerContainer::PlainWheel, 0, true},
      {ScrollerContainer::PlainWheel, 0, false},  // scrolling off: no bar takes it
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Box->verticalBar->SetPosition(100, false);
    f.Box->options = c.Options;
    f.Wheel(120, c.Input);
    // The vertical bar, offered first, moves up a step.
    EXPECT_EQ(f.Box->verticalBar->position != 100, c.Taken) << int(c.Options) << " " << int(c.Input);
  }
}

TEST(ScrollerContainerTest, ScrollingOffFillsTheClientAreaAndHidesTheBars) {
  Fixture f;
  f.Box->verticalBar->SetPosition(70, false);
  f.Box->SetScrolling(false);
  f.Arrange();
  EXPECT_FALSE(f.Box->horizontalBar->Has(Flag::Visible));
  EXPECT_FALSE(f.Box->verticalBar->Has(Flag::Visible));
  EXPECT_EQ(f.Box->clientControl, f.Box->content);
  EXPECT_EQ(f.Box->content->contentOffset, (YPoint{0, 0}));
  EXPECT_EQ(f.Box->content->size, (YPoint{200, 100}));
  int32_t width = 0, height = 0;
  f.Box->GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 400);
}

TEST(ScrollerContainerTest, TheDescriptionSwitchesTheBars) {
  Fixture f;
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString(R"(<c hscrollbar="0" vscrollbar="1"/>)"));
  f.Box->LoadDescription(node);
  EXPECT_EQ(f.Box->scrollBars, ScrollerContainer::VerticalBar);
  f.Arrange();
  EXPECT_FALSE(f.Box->horizontalBar->Has(Flag::Visible));
}

}  // namespace ScrollerContainerTest
