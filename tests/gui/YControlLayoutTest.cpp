// The layout passes: minimal sizes (gaps, caps, fixed minimal sizes), the
// rectangle pass, the window relayout with its guard and centring, and the
// native window's rectangle (work area and size granularity).

#include <gtest/gtest.h>

#include <string>

#include "LayoutTestSupport.h"

namespace YControlLayoutTest {

using namespace GuiTest;
using namespace LayoutTest;

TEST(YControlLayoutTest, GapsTowardsAnEmptyCentreAreDropped) {
  struct Case {
    YPoint Content;
    YPoint Minimal;
  };
  // A top strip of 20 with gap 3: content without height leaves the centre
  // empty, so its gap goes; content of both extents keeps it.
  for (const Case& c : {Case{{40, 0}, {40, 20}}, Case{{40, 12}, {40, 35}}}) {
    World world;
    world.Style.LayoutSpace = 3;
    LoggingControl& window = world.MakeWindow("W");
    Box& owner = MakeBox(window, {0, 0, 0, 0}, "O");
    owner.Content = c.Content;
    auto* side = new YSideLayout(&owner, YSideLayout::Top);
    side->InsertControl(&MakeBox(owner, {10, 20, 0, 0}));
    owner.ComputeMinimalSize();
    EXPECT_EQ(owner.minimalSize, c.Minimal) << c.Content.Y;
    // The size grows to the minimal size.
    EXPECT_EQ(owner.size, c.Minimal) << c.Content.Y;
  }
}

TEST(YControlLayoutTest, TheMaximalSizeCapsTheMinimalSizeUnlessUncapped) {
  struct Case {
    int32_t MaximalWidth;
    double Scale;
    int32_t Minimal;
  };
  for (const Case& c :
       {Case{INT32_MAX, 1.0, 150}, Case{100, 1.0, 100}, Case{100, 1.2, 120}, Case{INT32_MAX, 1.2, 150}}) {
    World world;
    world.Style.Scale = c.Scale;
    LoggingControl& window = world.MakeWindow("W");
    Box& box = MakeBox(window, {0, 0, 0, 0});
    box.Content = YPoint{150, 10};
    box.maximalSize.X = c.MaximalWidth;
    box.ComputeMinimalSize();
    EXPECT_EQ(box.minimalSize.X, c.Minimal) << c.MaximalWidth << " " << c.Scale;
  }
}

TEST(YControlLayoutTest, AMinimalSizeSetFromOutsideSurvivesWithoutAutodetection) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  Box& box = MakeBox(window, {0, 0, 0, 0});
  box.Content = YPoint{150, 10};
  box.Clear(Flag::AutoMinimalWidth);
  box.Clear(Flag::AutoMinimalHeight);
  box.minimalSize = YPoint{30, 40};
  box.ComputeMinimalSize();
  EXPECT_EQ(box.minimalSize, (YPoint{30, 40}));
  // A fixed size wins on both axes even with autodetection.
  box.SetFixedSize(60, 70);
  box.Set(Flag::AutoMinimalWidth);
  box.ComputeMinimalSize();
  EXPECT_EQ(box.minimalSize, (YPoint{60, 70}));
  EXPECT_FALSE(box.Has(Flag::ResizableWindow));
}

TEST(YControlLayoutTest, SumsOfUncappedSizesDoNotWrap) {
  World world;
  world.Style.LayoutSpace = 5;
  LoggingControl& window = world.MakeWindow("W");
  Box& owner = MakeBox(window, {0, 0, 0, 0}, "O");
  auto* stack = new YStackLayout(&owner, YStackLayout::Vertical);
  for (int32_t i = 0; i < 2; ++i) {
    Box& huge = MakeBox(owner, {INT32_MAX, INT32_MAX, 0, 0});
    huge.Clear(Flag::AutoMinimalWidth);
    huge.Clear(Flag::AutoMinimalHeight);
    huge.minimalSize = YPoint{INT32_MAX, INT32_MAX};
    huge.layoutBorder = YPoint{3, 3};
    stack->InsertControl(&huge);
  }
  owner.ComputeMinimalSize();
  EXPECT_EQ(owner.minimalSize, (YPoint{INT32_MAX, INT32_MAX}));
}

TEST(YControlLayoutTest, TheRectanglePassPlacesTheLayoutsAndTheClientControl) {
  World world;
  world.Style.Border = YPoint{2, 3};
  LoggingControl& window = world.MakeWindow("W", 200, 100);
  Box& owner = MakeBox(window, {100, 60, 0, 0}, "O");
  owner.position = YPoint{10, 20};
  auto* left = new YSideLayout(&owner, YSideLayout::Left);
  Box& strip = MakeBox(owner, {30, 0, 0, 100});
  left->InsertControl(&strip);
  Box& client = MakeBox(owner, {0, 0, 100, 100});
  owner.SetClientControl(&client);
  window.RecalculateRectangles();
  // The window's client starts inside its border; the owner inside it.
  EXPECT_EQ(owner.windowPosition, (YPoint{12, 23}));
  EXPECT_EQ(Of(owner.styleClientRect), "{2,3,97,56}");
  EXPECT_EQ(Of(owner.clientRect), "{32,3,97,56}");
  EXPECT_EQ(Cell(strip), "{2,3,31,56}");
  EXPECT_EQ(strip.windowPosition, (YPoint{14, 26}));
  EXPECT_EQ(Cell(client), "{32,3,97,56}");
  EXPECT_EQ(Of(client.visibleRect), "{0,0,65,53}");
  EXPECT_TRUE(client.Has(Flag::RectanglesComputed));
  // A child outside the parent's client area is cut to it.
  Box& loose = MakeBox(owner, {50, 50, 0, 0});
  loose.position = YPoint{60, 30};
  owner.RecalculateRectangles();
  EXPECT_EQ(Of(loose.visibleRect), "{0,0,5,23}");
}

TEST(YControlLayoutTest, RelayoutMeasuresPlacesAndSizesTheNativeWindow) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 50, 50, YPoint{100, 100});
  window.Clear(Flag::MinimalSizeComputed);
  auto* stack = new YStackLayout(&window, YStackLayout::Vertical);
  Box& a = MakeBox(window, {0, 0, 100, 0});
  a.Content = YPoint{80, 30};
  Box& b = MakeBox(window, {0, 0, 100, 100});
  b.Content = YPoint{60, 20};
  stack->InsertControl(&a);
  stack->InsertControl(&b);
  window.Relayout();
  // Not resizable: the window takes its minimal size and pushes it out.
  EXPECT_EQ(window.minimalSize, (YPoint{80, 50}));
  EXPECT_EQ(window.size, (YPoint{80, 50}));
  EXPECT_EQ(world.System.Find(&window)->Size, (YPoint{80, 50}));
  EXPECT_EQ(Cell(a), "{0,0,79,29}");
  EXPECT_EQ(Cell(b), "{0,30,79,49}");
  EXPECT_TRUE(window.Has(Flag::LaidOut));
  EXPECT_FALSE(window.Has(Flag::RelayoutRunning));
  // No control asks to be resizable.
  EXPECT_FALSE(window.Has(Flag::ResizableX));
  EXPECT_FALSE(window.Has(Flag::ResizableY));
}

// A box whose measurement asks its window for another relayout.
class Reentering : public Box {
 public:
  using Box::Box;
  void GetMinimalContentSize(int32_t& width, int32_t& height) override {
    root->Relayout();
    Box::GetMinimalContentSize(width, height);
  }
};

TEST(YControlLayoutTest, ARelayoutFromInsideARelayoutReturnsAtOnce) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.Clear(Flag::MinimalSizeComputed);
  auto* inner = new Reentering(&window, "R");
  window.Relayout();
  EXPECT_EQ(inner->Measured, 1);
  EXPECT_FALSE(window.Has(Flag::RelayoutRunning));
}

TEST(YControlLayoutTest, TheNativeWindowStaysOnItsWorkArea) {
  struct Case {
    const char* What;
    YPoint Position;
    YPoint Size;
    int32_t Granularity;
    YPoint Placed;
    YPoint Sized;
  };
  const Case cases[] = {
      {"larger than the work area: moved into it and cut", {1800, 100}, {300, 1200}, 1, {1620, 0}, {300, 1040}},
      {"fits but partly off screen: kept", {1800, 100}, {300, 200}, 1, {1800, 100}, {300, 200}},
      {"granularity 2: 11 becomes 12, 12 stays", {10, 10}, {11, 12}, 2, {10, 10}, {12, 12}},
  };
  for (const Case& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W", c.Size.X, c.Size.Y, c.Position);
    YWindows::SetSizeGranularity(c.Granularity);
    window.SyncNativeWindowRectangle();
    YWindows::SetSizeGranularity(1);
    EXPECT_EQ(world.System.Find(&window)->Position, c.Placed) << c.What;
    EXPECT_EQ(world.System.Find(&window)->Size, c.Sized) << c.What;
    EXPECT_EQ(window.size, c.Sized) << c.What;
    EXPECT_EQ(window.nativeSizeLock.load(), 0) << c.What;
  }
}

TEST(YControlLayoutTest, AWindowIsCentredOnceAndNeverAtNegativeCoordinates) {
  World world;
  // A work area left of the primary screen's origin.
  world.System.WorkAreas = {YRect{-1920, 0, -1, 1079}};
  LoggingControl& window = world.MakeWindow("W", 300, 200, YPoint{5, 5});
  window.Clear(Flag::ResizableWindow);
  window.Set(Flag::MoveToScreenCenter);
  window.Relayout();
  // The centre (-960, 539) less half the size is clamped to x = 0.
  EXPECT_EQ(window.position, (YPoint{0, 439}));
  EXPECT_EQ(world.System.Find(&window)->Position, (YPoint{0, 439}));
  EXPECT_FALSE(window.Has(Flag::MoveToScreenCenter));
  window.position = YPoint{7, 7};
  window.Relayout();
  EXPECT_EQ(window.position, (YPoint{7, 7}));
}

// A window with an owner is centred over the owner on its first relayout
// (the owner's screen corner from the pointer's place on the screen and in
// the owner), not on the screen; one that would leave the work area is kept
// on it.
TEST(YControlLayoutTest, AnOwnedWindowIsCentredOverItsOwner) {
  struct Case {
    const char* What;
    YPoint Owner;
    YPoint Placed;
  };
  const Case cases[] = {{"inside", YPoint{600, 400}, YPoint{600 + 200 - 150, 400 + 150 - 100}},
                        {"at the corner", YPoint{0, 0}, YPoint{50, 50}},
                        {"off the right edge", YPoint{1700, 900}, YPoint{1920 - 300, 1080 - 200}}};
  for (const Case& c : cases) {
    World world;
    world.System.WorkAreas = {YRect{0, 0, 1919, 1079}};
    LoggingControl& owner = world.MakeWindow("O", 400, 300, c.Owner);
    LoggingControl& window = world.MakeWindow("W", 300, 200, YPoint{5, 5});
    window.owner = &owner;
    owner.ownedWindows.Add(&window);
    world.System.Pointer = YPoint{c.Owner.X + 10, c.Owner.Y + 10};
    window.Clear(Flag::ResizableWindow);
    window.Set(Flag::MoveToScreenCenter);
    window.Relayout();
    EXPECT_EQ(window.position, c.Placed) << c.What;
    EXPECT_EQ(world.System.Find(&window)->Position, c.Placed) << c.What;
    EXPECT_FALSE(window.Has(Flag::MoveToScreenCenter)) << c.What;
    owner.ownedWindows.Clear();
    window.owner = nullptr;
  }
}

TEST(YControlLayoutTest, ACollapsedControlIgnoresResizingButTakesItsMinimalSize) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  Box& box = MakeBox(window, {40, 30, 0, 0});
  box.minimalSize = YPoint{20, 10};
  box.ResizeTo(10, 5);
  EXPECT_EQ(box.size, (YPoint{20, 10}));
  box.ResizeTo(50, 60);
  EXPECT_EQ(box.size, (YPoint{50, 60}));
  box.collapse.Collapsed = 1;
  box.ResizeTo(70, 80);
  EXPECT_EQ(box.size, (YPoint{50, 60}));
  box.ResizeTo(0, 80);
  EXPECT_EQ(box.size, (YPoint{20, 10}));
}

TEST(YControlLayoutTest, TheEffectiveBorderIsTheLargerOfOwnAndStyleDefault) {
  World world;
  world.Style.BorderedType = YControl::TypePanel;
  world.Style.DefaultBorder = YPoint{6, 0};
  LoggingControl& window = world.MakeWindow("W");
  Box& panel = MakeBox(window, {0, 0, 0, 0});
  panel.controlType = YControl::TypePanel;
  panel.layoutBorder = YPoint{2, 4};
  panel.UpdateBorderSize();
  EXPECT_EQ(panel.effectiveBorder, (YPoint{6, 4}));
  Box& plain = MakeBox(window, {0, 0, 0, 0});
  plain.layoutBorder = YPoint{2, 4};
  plain.UpdateBorderSize();
  EXPECT_EQ(plain.effectiveBorder, (YPoint{2, 4}));
}

TEST(YControlLayoutTest, FitToContentHoldsTheLayoutAndGrows) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  Box& box = MakeBox(window, {30, 5, 0, 0});
  box.Content = YPoint{20, 25};
  box.FitToContent(true);
  EXPECT_EQ(box.size, (YPoint{30, 25}));
  EXPECT_TRUE(window.Has(Flag::LaidOut));
}

}  // namespace YControlLayoutTest

#include "core/CountingAllocator.h"
#include "gui/YGridLayout.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

#include <utility>

namespace YControlLayoutTest {

TEST(YControlLayoutTest, TheRectanglePassAllocatesNothingAfterTheFirst) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 800, 600);
  window.Clear(Flag::MinimalSizeComputed);
  // Ten rows in a column, each a caption on top of a grid of 27 cells.
  auto* column = new YStackLayout(&window, YStackLayout::Vertical);
  for (int32_t row = 0; row < 10; ++row) {
    Box& panel = MakeBox(window, {0, 0, 100, 100}, "P");
    column->InsertControl(&panel);
    auto* top = new YSideLayout(&panel, YSideLayout::Top);
    Box& caption = MakeBox(panel, {0, 0, 100, 0}, "C");
    caption.Content = YPoint{40, 12};
    top->InsertControl(&caption);
    auto* grid = new YGridLayout(&panel, 3);
    for (int32_t cell = 0; cell < 27; ++cell) {
      Box& box = MakeBox(panel, {0, 0, cell % 3 == 0 ? 0 : 100, 0}, "B");
      box.Content = YPoint{10 + cell, 8};
      grid->InsertControl(&box);
    }
  }
  window.Relayout();
  // Each row is at least a caption and nine grid rows high.
  EXPECT_GE(window.minimalSize.Y, 10 * (12 + 9 * 8));
  world.System.Recording = false;
  CountingAllocator::Scope scope;
  for (int32_t i = 0; i < 5; ++i) window.RecalculateRectangles();
  window.Clear(Flag::MinimalSizeComputed);
  window.Relayout();
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace YControlLayoutTest

namespace YControlLayoutTest {

TEST(YControlLayoutTest, SetSizeReappliesTheSize) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 400, 300, YPoint{100, 50});
  auto* stack = new YStackLayout(&window, YStackLayout::Vertical);
  Box& placed = MakeBox(window, {0, 0, 100, 100});
  stack->InsertControl(&placed);
  Box& loose = MakeBox(window, {0, 0, 0, 0});
  window.RecalculateRectangles();
  ASSERT_EQ(Cell(placed), "{0,0,399,299}");
  // A control its parent places is placed again, so the layout wins.
  placed.SetSize(5, 5);
  EXPECT_EQ(Cell(placed), "{0,0,399,299}");
  // Any other child keeps its new size.
  loose.SetSize(7, 8);
  EXPECT_EQ(loose.size, (YPoint{7, 8}));
  // A window is cut to its work area and its native window follows.
  window.Clear(Flag::ResizableWindow);
  window.SetSize(5000, 300);
  EXPECT_EQ(window.size, (YPoint{1920, 300}));
  EXPECT_EQ(world.System.Find(&window)->Size, (YPoint{1920, 300}));
  // Cut to the work area's width, it fits, so it keeps its position.
  EXPECT_EQ(world.System.Find(&window)->Position, (YPoint{100, 50}));
}

TEST(YControlLayoutTest, AMaximisedWindowThatMayNotStayIsRestored) {
  struct Case {
    uint8_t StyleFlags;
    bool Maximised;
  };
  // Bit 2 of the style flags lets a window resizable both ways stay.
  for (const Case& c : {Case{31, true}, Case{29, false}}) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    window.styleFlags = c.StyleFlags;
    world.System.MaximizeWindow(&window);
    window.Relayout();
    EXPECT_EQ(world.System.Find(&window)->Maximized, c.Maximised) << int(c.StyleFlags);
  }
}

TEST(YControlLayoutTest, ThePlasticSearchAimsAtTheScreensShape) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  Box& box = MakeBox(window, {0, 0, 0, 0});
  box.Set(Flag::PlasticAdaptSize);
  box.Content = YPoint{100, 0};
  // Square content on a 1920 x 1040 work area: the trials halve towards the
  // narrow end, 570, 335, 217 and 158.
  box.ComputeMinimalSize();
  EXPECT_EQ(box.minimalSize, (YPoint{158, 158}));
  EXPECT_FALSE(box.Has(Flag::Plastic));
}

}  // namespace YControlLayoutTest

namespace YControlLayoutTest {

TEST(YControlLayoutTest, APlasticClientControlTakesTheCandidateThatGrowsLess) {
  struct Case {
    YPoint Content;
    double Aspect;
    YPoint Minimal;
  };
  // Height = width x aspect. (40, 30) at 0.5: its minimal height asks for a
  // width of 60 (growth 90), its minimal width for a height of 20 (60). At
  // 2.0 the minimal height asks for a width of 15 (45), the minimal width
  // for a height of 80 (120).
  for (const Case& c : {Case{{40, 30}, 0.5, {40, 20}}, Case{{40, 30}, 2.0, {15, 30}}, Case{{40, 10}, 2.0, {5, 10}}}) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    Box& owner = MakeBox(window, {0, 0, 0, 0}, "O");
    Box& client = MakeBox(owner, {0, 0, 100, 100}, "C");
    client.Set(Flag::Plastic);
    client.Aspect = c.Aspect;
    client.Content = c.Content;
    owner.SetClientControl(&client);
    owner.ComputeMinimalSize();
    EXPECT_EQ(owner.minimalSize, c.Minimal) << c.Content.Y << " " << c.Aspect;
  }
}

TEST(YControlLayoutTest, LayoutsReadTheirDescriptionKeys) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  YXmlNode layoutNode;
  for (const auto& [key, value] : {std::pair{"layoutspace", "3"}, std::pair{"deflayoutborderx", "2"},
                                   std::pair{"columns", "3"}, std::pair{"verticalfill", "1"}}) {
    layoutNode.SetAttribute(YHashedName(YString::FromCString(key)), YVariant(YString::FromCString(value)));
  }
  auto* grid = new YGridLayout(&window, 1);
  grid->LoadDescription(layoutNode);
  EXPECT_EQ(grid->spacing, 3);
  EXPECT_EQ(grid->defaultBorder, (YPoint{2, -1}));
  EXPECT_EQ(grid->GetColumnCount(), 3);
  EXPECT_TRUE(grid->verticalFill);
  Box& box = MakeBox(window, {0, 0, 0, 0});
  grid->InsertControl(&box);
  EXPECT_EQ(box.layoutBorder, (YPoint{2, 0}));

  auto* stack = new YStackLayout(&window, YStackLayout::Horizontal);
  Box& spaced = MakeBox(window, {0, 0, 0, 0});
  stack->InsertControl(&spaced);
  YXmlNode controlNode;
  controlNode.SetAttribute(YHashedName(YString("space")), YVariant(YString("5")));
  stack->LoadControlPlacement(&spaced, controlNode);
  EXPECT_EQ(spaced.layoutSpace, 5);
}

}  // namespace YControlLayoutTest
