// Top-level windows on the recording window system: modal results through a
// scripted modal loop, nested modal windows, activation, and placement on
// the work area.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gui/GuiTestSupport.h"
#include "gui/YFloatingControl.h"
#include "gui/YLayout.h"
#include "windows/YWindows.h"

namespace YControlWindowsTest {

using GuiTest::World;
using Event = YControlEvent;

// A window of the world that is closed (laid out and native, not shown).
GuiTest::LoggingControl& Closed(World& world, const char* name, YPoint screen = {100, 50}) {
  GuiTest::LoggingControl& window = world.MakeWindow(name, 200, 100, screen);
  world.System.HideWindow(&window);
  window.Clear(YControl::Flag::Visible);
  window.Set(YControl::Flag::FixedSize);
  window.minimalSize = window.maximalSize = window.size;
  return window;
}

void Own(YControl& owner, YControl& owned) {
  owned.owner = &owner;
  owner.ownedWindows.Add(&owned);
}

TEST(WindowsTest, ExecuteModalReturnsTheResultThatEndedItsLoop) {
  struct Case {
    const char* Name;
    std::function<void(YControl& window)> Step;
    int32_t Result;
  };
  const Case cases[] = {
      {"ok", [](YControl& w) { w.CloseWindow(1); }, 1},
      {"cancel", [](YControl& w) { w.CancelWindow(); }, 2},
      {"escape with closeonescape",
       [](YControl& w) {
         w.Set(YControl::Flag::CloseOnEscape);
         World::Send(w, World::Key(w, Event::KeyDown, Event::KeyEscape));
       },
       2},
      {"a dialog button's modal value", [](YControl& w) { w.CloseWindow(4); }, 4},
      // A second close keeps the first result.
      {"two closes",
       [](YControl& w) {
         w.CloseWindow(3);
         w.CancelWindow();
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World world;
    GuiTest::LoggingControl& window = Closed(world, "D");
    world.System.ModalScript.push_back([&] { c.Step(window); });
    EXPECT_EQ(window.ExecuteModal(), c.Result);
    EXPECT_FALSE(window.Has(YControl::Flag::WindowOpen));
    EXPECT_FALSE(window.Has(YControl::Flag::ShownFlag));
    EXPECT_FALSE(world.System.Find(&window)->Visible);
  }
}

TEST(WindowsTest, AWindowWithoutANativeWindowRunsNoLoopAndAnswersCancel) {
  World world;
  GuiTest::LoggingControl& window = Closed(world, "D");
  window.Clear(YControl::Flag::HasNativeWindow);
  EXPECT_EQ(window.ExecuteModal(), 2);
  EXPECT_EQ(world.System.CallsOf("RunModalLoop"), GuiTest::Log{});
}

TEST(WindowsTest, NestedModalWindowsReturnInnerFirstAndAnOwnerCancelledMeanwhileAnswersCancel) {
  World world;
  GuiTest::LoggingControl& outer = Closed(world, "O");
  GuiTest::LoggingControl& inner = Closed(world, "I");
  Own(outer, inner);
  int32_t innerResult = -1;
  world.System.ModalScript.push_back([&] { innerResult = inner.ExecuteModal(); });
  // Inside the inner loop: the owner is cancelled, then the inner window
  // closes with Ok.
  world.System.ModalScript.push_back([&] { outer.CancelWindow(); });
  EXPECT_EQ(outer.ExecuteModal(), 2);
  EXPECT_EQ(innerResult, 2);  // cancelling the owner cancels what it owns first

  World again;
  GuiTest::LoggingControl& first = Closed(again, "O");
  GuiTest::LoggingControl& second = Closed(again, "I");
  Own(first, second);
  again.System.ModalScript.push_back([&] { innerResult = second.ExecuteModal(); });
  again.System.ModalScript.push_back([&] { second.CloseWindow(1); });
  again.System.ModalScript.push_back([&] { first.CloseWindow(3); });
  EXPECT_EQ(first.ExecuteModal(), 3);
  EXPECT_EQ(innerResult, 1);
  // The owner is active again after the inner loop.
  const GuiTest::Log activations = again.System.CallsOf("ActivateNativeWindow");
  ASSERT_GE(activations.size(), 3u);
  EXPECT_EQ(activations[activations.size() - 1], "ActivateNativeWindow O");
}

TEST(WindowsTest, ActivatingAnOwnerBringsItsOpenModalWindowForward) {
  World world;
  GuiTest::LoggingControl& owner = Closed(world, "O");
  GuiTest::LoggingControl& modal = Closed(world, "M");
  Own(owner, modal);
  world.System.ModalScript.push_back([&] {
    world.System.ClearLog();
    owner.ActivateWindow();
    EXPECT_EQ(world.System.CallsOf("ActivateNativeWindow"), (GuiTest::Log{"ActivateNativeWindow M"}));
    modal.CloseWindow(1);
  });
  EXPECT_EQ(modal.ExecuteModal(), 1);
}

TEST(WindowsTest, OpenShowsWithoutALoopAndCloseWindowClosesAtOnce) {
  World world;
  GuiTest::LoggingControl& window = Closed(world, "N");
  window.Open();
  EXPECT_TRUE(world.System.Find(&window)->Visible);
  EXPECT_TRUE(window.Has(YControl::Flag::OpenNonModal));
  window.CloseWindow(1);
  EXPECT_EQ(window.windowResult, 1);
  EXPECT_FALSE(world.System.Find(&window)->Visible);
  EXPECT_EQ(world.System.CallsOf("RunModalLoop"), GuiTest::Log{});
}

TEST(WindowsTest, SetWindowPositionKeepsTheWindowOnTheWorkArea) {
  struct Case {
    const char* Name;
    YPoint Size;
    YPoint Asked;
    YPoint Placed;
  };
  // The work area is (0, 0)-(1919, 1039).
  const Case cases[] = {
      {"inside", {200, 100}, {300, 400}, {300, 400}},
      {"right of the screen", {200, 100}, {2500, 400}, {1720, 400}},
      {"below the screen", {200, 100}, {300, 1000}, {300, 940}},
      {"left and above", {200, 100}, {-50, -20}, {0, 0}},
      {"wider than the work area", {2500, 100}, {300, 400}, {0, 400}},
      {"near the end of the range", {200, 100}, {INT32_MAX - 5, 400}, {1720, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World world;
    GuiTest::LoggingControl& window = Closed(world, "P");
    window.size = c.Size;
    window.SetWindowPosition(c.Asked);
    EXPECT_EQ(window.position, c.Placed);
    EXPECT_EQ(world.System.Find(&window)->Position, c.Placed);
  }
}

TEST(WindowsTest, CancelWindowCancelsBothOwnedWindowsBeforeItself) {
  World world;
  GuiTest::LoggingControl& owner = Closed(world, "O");
  for (const char* name : {"A", "B"}) {
    GuiTest::LoggingControl& owned = Closed(world, name);
    Own(owner, owned);
    owned.Open();
  }
  owner.Open();
  world.Shared.clear();
  owner.CancelWindow();
  GuiTest::Log closes;
  for (const std::string& entry : world.Shared) {
    if (entry.find("OnCloseWindow") != std::string::npos) closes.push_back(entry);
  }
  // The owner's own close passes OnCloseWindow on to what it owns again.
  ASSERT_GE(closes.size(), 3u);
  EXPECT_EQ(GuiTest::Log(closes.begin(), closes.begin() + 3),
            (GuiTest::Log{"A OnCloseWindow", "B OnCloseWindow", "O OnCloseWindow"}));
  EXPECT_EQ(owner.windowResult, 2);
  EXPECT_EQ(owner.ownedWindows[0]->windowResult, 2);
  EXPECT_EQ(owner.ownedWindows[1]->windowResult, 2);
}

// A resize border of 24 at style scale 1 on a 400 by 300 window: the grab
// width is 24 near a corner and 6 along an edge; a hosted window has no left
// or top edge.
TEST(WindowsTest, ResizeEdgesForABorderOf24AtScale1) {
  struct Case {
    YPoint Point;
    bool Hosted;
    uint8_t Edges;
  };
  const Case cases[] = {
      {{390, 100}, false, 0},
      {{395, 100}, false, YControl::EdgeRight},
      {{390, 290}, false, YControl::EdgeRight | YControl::EdgeBottom},
      {{10, 10}, false, YControl::EdgeLeft | YControl::EdgeTop},
      {{10, 10}, true, 0},
      {{390, 10}, true, YControl::EdgeRight},
      {{200, 297}, false, YControl::EdgeBottom},
  };
  for (const Case& c : cases) {
    World world;
    GuiTest::LoggingControl& window = world.MakeWindow("W", 400, 300);
    window.Set(YControl::Flag::Hosted, c.Hosted);
    EXPECT_EQ(window.GetResizeEdges(c.Point), c.Edges) << c.Point.X << ", " << c.Point.Y << " " << c.Hosted;
  }
}

}  // namespace YControlWindowsTest

namespace YControlWindowsTest {

TEST(WindowsTest, CreateWindowMakesAHiddenOwnedWindowWithAPainter) {
  World world;
  GuiTest::LoggingControl& owner = world.MakeWindow("O");
  YWindows::RegisterWindow(&owner);
  auto* made = new GuiTest::LoggingControl(world.PseudoRoot.get(), "N", &world.Shared);
  std::unique_ptr<GuiTest::LoggingControl> window(made);
  world.System.Name(made, "N");
  world.System.ClearLog();
  made->CreateWindow(&owner, YString("Title"), false, YPoint{30, 40}, YPoint{10, 8}, false);
  EXPECT_EQ(world.System.CallsOf("CreateNativeWindow"),
            (GuiTest::Log{"CreateNativeWindow N Title 0 (30, 40) (16, 16) 0"}));
  EXPECT_TRUE(made->IsRoot());
  EXPECT_EQ(made->owner, &owner);
  ASSERT_EQ(owner.ownedWindows.GetCount(), 1);
  EXPECT_EQ(owner.ownedWindows[0], made);
  EXPECT_NE(made->painter, nullptr);
  EXPECT_TRUE(made->Has(YControl::Flag::FullRepaint));
  EXPECT_TRUE(made->Has(YControl::Flag::HasNativeWindow));
  EXPECT_FALSE(made->Has(YControl::Flag::Visible));
  EXPECT_EQ(made->controlType, YControl::TypeWindow);
  EXPECT_EQ(made->position, (YPoint{30, 40}));
  EXPECT_FALSE(made->CreateNativeWindowInPlace(false, false));  // has one already

  made->DetachNativeWindow();
  EXPECT_FALSE(made->Has(YControl::Flag::HasNativeWindow));
  EXPECT_EQ(owner.ownedWindows.GetCount(), 0);
  EXPECT_EQ(world.System.Find(made), nullptr);
  YWindows::UnregisterWindow(&owner);
}

}  // namespace YControlWindowsTest

namespace YControlWindowsTest {

// An anchor at the bottom of the screen: the popup below it moves up so that
// its last row is the work area's last row, and placing it again changes
// nothing.
TEST(WindowsTest, APopupBelowAnAnchorAtTheScreenBottomMovesUp) {
  World world;
  GuiTest::LoggingControl& owner = Closed(world, "O", {300, 900});
  GuiTest::LoggingControl& anchor = world.MakeChild(owner, "A", 20, 60, 40, 20);
  GuiTest::LoggingControl& popup = Closed(world, "P");
  popup.size = popup.minimalSize = popup.maximalSize = YPoint{120, 200};
  world.System.Pointer = YPoint{310, 910};  // the owner's window point (10, 10)
  for (int32_t time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    popup.PlacePopup(&anchor, true);
    EXPECT_EQ(popup.position, (YPoint{300 + 20 + 20 - 60, 1039 - 199}));
    EXPECT_EQ(popup.size, (YPoint{120, 200}));
  }
}

}  // namespace YControlWindowsTest

namespace YControlWindowsTest {

TEST(WindowsTest, HostingReachesThroughOpenOwnersOnly) {
  World world;
  GuiTest::LoggingControl& owner = Closed(world, "O");
  GuiTest::LoggingControl& dialog = Closed(world, "D");
  Own(owner, dialog);
  owner.SetHostWindow(0x77);
  EXPECT_TRUE(owner.Has(YControl::Flag::Hosted));
  EXPECT_EQ(world.System.Find(&owner)->Host, 0x77u);
  EXPECT_FALSE(owner.IsNotHosted());
  EXPECT_TRUE(dialog.IsNotHosted());  // not open: its owner is not asked
  dialog.Set(YControl::Flag::WindowOpen);
  EXPECT_FALSE(dialog.IsNotHosted());
  owner.SetHostWindow(0);
  EXPECT_TRUE(dialog.IsNotHosted());
}

TEST(WindowsTest, AModalRunAtThePointerStartsThereOnTheWorkArea) {
  World world;
  GuiTest::LoggingControl& window = Closed(world, "D");
  world.System.Pointer = YPoint{1850, 30};
  world.System.ModalScript.push_back([&] { window.CloseWindow(1); });
  EXPECT_EQ(window.ExecuteModalAtMousePointer(), 1);
  EXPECT_EQ(window.position, (YPoint{1920 - 200, 30}));
}

}  // namespace YControlWindowsTest

namespace YControlWindowsTest {

// A control floated out of a stack comes back to its place in the stack, and
// floats again where its window was.
TEST(WindowsTest, AFloatedControlDocksBackIntoItsPlace) {
  World world;
  GuiTest::LoggingControl& window = world.MakeWindow("W", 400, 300);
  YWindows::RegisterWindow(&window);
  auto* stack = new YStackLayout(&window, YStackLayout::Horizontal);
  std::vector<GuiTest::LoggingControl*> row = world.MakeRow(window);
  for (GuiTest::LoggingControl* control : row) stack->InsertControl(control);
  GuiTest::LoggingControl& floated = *row[1];
  YFloatingControl record;
  YControl::FloatControl(record, &floated, &window, YString("Tools"));
  EXPECT_EQ(record.Control, &floated);
  EXPECT_EQ(record.Index, 1);
  EXPECT_TRUE(floated.IsRoot());
  EXPECT_EQ(floated.owner, &window);
  EXPECT_EQ(window.children.GetCount(), 2);
  EXPECT_EQ(stack->GetControlCount(), 2);
  ASSERT_NE(world.System.Find(&floated), nullptr);
  EXPECT_TRUE(world.System.Find(&floated)->Visible);
  EXPECT_TRUE(floated.Has(YControl::Flag::HelpRoot));

  floated.SetWindowPosition(YPoint{500, 400});
  YControl::DockControl(record);
  EXPECT_EQ(record.Control, nullptr);
  EXPECT_TRUE(record.HasRectangle);
  EXPECT_EQ(record.Rectangle.Left, 500);
  EXPECT_EQ(record.Rectangle.Top, 400);
  EXPECT_EQ(floated.parent, &window);
  EXPECT_EQ(floated.root, &window);
  EXPECT_EQ(world.System.Find(&floated), nullptr);
  ASSERT_EQ(stack->GetControlCount(), 3);
  EXPECT_EQ(stack->GetControl(1), &floated);
  EXPECT_EQ(window.ownedWindows.GetCount(), 0);

  YControl::FloatControl(record, &floated, &window, YString("Tools"));
  EXPECT_EQ(floated.position, (YPoint{500, 400}));
  YControl::DockControl(record);
  YWindows::UnregisterWindow(&window);
}

}  // namespace YControlWindowsTest
