// The splitter: proportional widths with the divider band, the deficit pass,
// dragging a divider against the minimums, presses off the dividers, the
// cursor, the painted bars, the description and the state keys.

#include "gui/controls/YSplitter.h"

#include <gtest/gtest.h>

#include "BarTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YSplitterTest {

using Event = YControlEvent;
using Flag = YControl::Flag;

// Two columns with layout ratios 100 and 300 in a splitter at the window's
// origin; bars 1 pixel wide (bands of 5).
struct Fixture {
  Fixture() : Window(World.MakeWindow("W", 1000, 300)) {
    Window.style = &Style;
    Split = new YSplitter(&Window, YString("S"), false);
    Split->SetDimensions(2, 1);
    Left = new YControl(Split, YString("L"));
    Right = new YControl(Split, YString("R"));
    Left->layoutRatio.X = 100;
    Right->layoutRatio.X = 300;
    Split->SetCell(0, 0, Left);
    Split->SetCell(1, 0, Right);
    Layout(405);
  }
  void Layout(int32_t width, int32_t height = 100) {
    GuiTest::Place(*Split, 0, 0, width, height);
    Split->UpdateRectangles();
  }
  double Width(int32_t column) const { return Split->columns[size_t(column)].size.Get(); }
  int32_t Send(int32_t type, int32_t x, uint8_t input = 0) {
    return GuiTest::World::Send(Window, GuiTest::World::Mouse(Window, type, x, 50, input));
  }
  void Drag(int32_t from, int32_t to) {
    Send(Event::LeftButtonDown, from, Event::LeftButton);
    Send(Event::MouseMove, to, Event::LeftButton);
    Send(Event::LeftButtonUp, to);
  }

  BarTest::BarStyle Style;
  GuiTest::World World;
  YControl& Window;
  YSplitter* Split = nullptr;
  YControl* Left = nullptr;
  YControl* Right = nullptr;
};

TEST(YSplitterTest, WidthsFollowTheRatiosBesideTheBand) {
  Fixture f;
  EXPECT_EQ(f.Width(0), 100);
  EXPECT_EQ(f.Width(1), 300);
  EXPECT_EQ(f.Left->position.X, 0);
  EXPECT_EQ(f.Left->size.X, 100);
  EXPECT_EQ(f.Right->position.X, 105);
  EXPECT_EQ(f.Right->size.X, 300);
  // The band is 100..104.
  EXPECT_EQ(f.Split->HitTestDivider(YPoint{99, 50}, false).Column, -1);
  EXPECT_EQ(f.Split->HitTestDivider(YPoint{100, 50}, false).Column, 0);
  EXPECT_EQ(f.Split->HitTestDivider(YPoint{104, 50}, false).Column, 0);
  EXPECT_EQ(f.Split->HitTestDivider(YPoint{105, 50}, false).Column, -1);
  int32_t width = 0, height = 0;
  f.Split->GetMinimalContentSize(width, height);
  // Empty-sized cells need a pixel each and one more.
  EXPECT_EQ(width, 5 + 1 + 1);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(f.Split->GetResizeFlags(), 3);
}

TEST(YSplitterTest, ItsBarIsTheMiddleOfTheBand) {
  Fixture f;
  YBitmap target;
  target.Create(405, 100);
  YDrawerToYBitmap drawer(&target);
  f.Split->PaintContent(drawer);
  EXPECT_EQ(f.Style.Painted, (std::vector<std::string>{"bar 2 102,0,102,99"}));
}

TEST(YSplitterTest, ADragMovesWidthBetweenTheNeighboursAndScalesLater) {
  Fixture f;
  f.Drag(101, 151);
  EXPECT_EQ(f.Width(0), 150);
  EXPECT_EQ(f.Width(1), 250);
  EXPECT_EQ(f.Split->draggedColumn, -1);
  f.Layout(805);
  EXPECT_EQ(f.Width(0), 300);
  EXPECT_EQ(f.Width(1), 500);
}

TEST(YSplitterTest, ADragStopsAtTheMinimum) {
  Fixture f;
  f.Right->minimalSize.X = 200;
  f.Layout(405);
  f.Drag(101, 301);
  EXPECT_EQ(f.Width(1), 201);
  EXPECT_EQ(f.Width(0), 199);
  f.Drag(201, -50);
  EXPECT_EQ(f.Width(0), 1);
  EXPECT_EQ(f.Width(1), 399);
}

TEST(YSplitterTest, PressesOffTheDividersAndMovesWithoutAPressChangeNothing) {
  Fixture f;
  Event press = GuiTest::World::Mouse(f.Window, Event::LeftButtonDown, 50, 50, Event::LeftButton);
  EXPECT_EQ(f.Split->OnEvent(&press), 1);
  EXPECT_EQ(f.Split->draggedColumn, -1);
  EXPECT_EQ(f.Split->draggedRow, -1);
  Event move = GuiTest::World::Mouse(f.Window, Event::MouseMove, 150, 50);
  f.Split->OnEvent(&move);
  EXPECT_EQ(f.Width(0), 100);
}

TEST(YSplitterTest, TheDeficitPassFeedsAColumnBelowItsMinimum) {
  Fixture f;
  f.Left->minimalSize.X = 149;
  // Scaled 100 : 300 into 400 the left column would get 150 - 1 short of
  // its minimum of 150 after the raise; it is raised first (150 : 300), then
  // scaled to 133.3 : 266.7, and the deficit of 16 comes from the right.
  f.Layout(405);
  EXPECT_EQ(f.Width(0), 150);
  EXPECT_NEAR(f.Width(1), 400.0 * 300 / 450 - 16, 1e-9);
}

TEST(YSplitterTest, Cursors) {
  Fixture f;
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Split->GetCursor(YPoint{102, 50}, cursor), YControl::CursorHorizontal);
  f.Split->SetDimensions(2, 2);
  f.Split->rows[0].size.Put(50);
  f.Split->rows[1].size.Put(45);
  f.Layout(405, 100);
  EXPECT_EQ(f.Split->GetCursor(YPoint{102, 52}, cursor), YControl::CursorCorner);
  EXPECT_EQ(f.Split->GetCursor(YPoint{20, 52}, cursor), YControl::CursorVertical);
}

TEST(YSplitterTest, TheDescriptionFillsTheCellsRowByRow) {
  BarTest::BarStyle style;
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  window.style = &style;
  YSplitter split(&window, YString("S"), false);
  YControl* made[3];
  for (YControl*& child : made) {
    child = new YControl(&split, YString("C"));
    child->layoutRatio = YPoint{40, 60};
  }
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString(R"(<splitter columns="2" rows="2" background="1"/>)"));
  split.LoadDescription(node);
  EXPECT_EQ(split.controlType, YControl::TypeControl);
  EXPECT_EQ(split.GetCell(0, 0).control, made[0]);
  EXPECT_EQ(split.GetCell(1, 0).control, made[1]);
  EXPECT_EQ(split.GetCell(0, 1).control, made[2]);
  EXPECT_EQ(split.GetCell(1, 1).control, nullptr);
  EXPECT_EQ(split.columns[0].size.Get(), 40);
  EXPECT_EQ(split.rows[1].size.Get(), 60);
}

TEST(YSplitterTest, StateKeysAreWrittenForEveryRowAndColumn) {
  Fixture f;
  f.Split->SetDimensions(2, 2);
  YXmlNode state;
  f.Split->SaveState(state);
  for (const char* key : {"row0", "row1", "columns0", "columns1"})
    EXPECT_TRUE(state.HasAttribute(YHashedName(YString::FromCString(key)))) << key;
  state.SetAttribute(YHashedName(YString("columns0")), YVariant(123.0));
  YSplitter other(&f.Window, YString("O"), true);
  other.SetDimensions(2, 2);
  other.LoadState(state);
  EXPECT_EQ(other.columns[0].size.Get(), 123.0);
  EXPECT_EQ(other.columns[1].size.Get(), 300.0);
  EXPECT_EQ(other.controlType, YControl::TypePanel);
}

}  // namespace YSplitterTest
