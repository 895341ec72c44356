// Tearing controls down: what a deleted control leaves behind in its parent,
// its layouts, its window's focus and the windows it owned, the standalone
// pseudo root, layouts deleted before their controls, and the member-wise
// copy a popup menu makes for a submenu. The sanitizers catch any use of a
// freed control.

#include <gtest/gtest.h>

#include <algorithm>

#include "gui/GuiTestSupport.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"

namespace YControlTeardownTest {

using GuiTest::LoggingControl;
using GuiTest::World;
using Flag = YControl::Flag;

// Takes a window out of the world's keeping, for a test that deletes it.
LoggingControl* Release(World& world, LoggingControl& window) {
  for (auto& kept : world.Windows) {
    if (kept.get() == &window) return kept.release();
  }
  return nullptr;
}

void Own(YControl& owner, YControl& owned) {
  owned.owner = &owner;
  owner.ownedWindows.Add(&owned);
}

bool Lists(const YArray<YControl*, 4>& list, const YControl* control) {
  return std::find(list.begin(), list.end(), control) != list.end();
}

TEST(YControlTeardownTest, AChildDeletedAloneLeavesItsParentAndTheParentsLayout) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  auto* layout = new YLayout(&window);
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  LoggingControl& b = world.MakeChild(window, "B", 20, 0, 10, 10);
  layout->AddControl(&a);
  layout->AddControl(&b);
  a.ownerLayout = b.ownerLayout = layout;
  delete &a;
  ASSERT_EQ(window.children.GetCount(), 1);
  EXPECT_EQ(window.children[0], &b);
  ASSERT_EQ(layout->GetControlCount(), 1);
  EXPECT_EQ(layout->GetControl(0), &b);
}

TEST(YControlTeardownTest, AWindowCancelsItsOwnedWindowsAndClosesItsNativeWindow) {
  World world;
  // A hidden owner with two open owned windows.
  LoggingControl* owner = Release(world, world.MakeWindow("O"));
  world.System.HideWindow(owner);
  LoggingControl& first = world.MakeWindow("A");
  LoggingControl& second = world.MakeWindow("B");
  for (LoggingControl* owned : {&first, &second}) {
    world.System.HideWindow(owned);
    owned->Clear(Flag::Visible);
    Own(*owner, *owned);
    owned->Open();
  }
  world.System.ClearLog();
  delete owner;
  for (LoggingControl* owned : {&first, &second}) {
    EXPECT_EQ(owned->windowResult, 2) << owned->Label;
    EXPECT_EQ(owned->owner, nullptr) << owned->Label;
  }
  EXPECT_EQ(world.System.CallsOf("DestroyNativeWindow"), (Calls{"DestroyNativeWindow O"}));
  EXPECT_FALSE(world.System.CallsOf("IsWindowVisible O").empty());
}

TEST(YControlTeardownTest, OnlyTheFocusedControlsDeletionClearsTheWindowsFocus) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  const std::vector<LoggingControl*> row = world.MakeRow(window);
  row[1]->SetFocus();
  ASSERT_EQ(window.focus, row[1]);
  // Another control going leaves the focus where it is.
  delete row[0];
  EXPECT_EQ(window.focus, row[1]);
  delete row[1];
  EXPECT_EQ(window.focus, nullptr);
  EXPECT_FALSE(row[2]->HasFocus());
}

TEST(YControlTeardownTest, TheStandaloneMarkerTouchesNoOtherControl) {
  World world;
  auto standalone = std::make_unique<YControl>();
  standalone->guiModule = world.Module.get();
  standalone->Set(Flag::PseudoRoot);
  int fired = 0;
  struct Counter : YEventReceiver {
    int* Count = nullptr;
    void On(YEventArgs* /*args*/) { ++*Count; }
  } counter;
  counter.Count = &fired;
  standalone->onDestroy.AddHandler(&counter, &Counter::On);
  YControl window(standalone.get(), YString("W"));
  ASSERT_TRUE(window.IsRoot());
  standalone.reset();
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(window.IsRoot());
  EXPECT_EQ(window.parent, nullptr);
}

// Layouts go before the controls they place; the controls stay, unplaced,
// and a grid's cells let them go too.
TEST(YControlTeardownTest, ALayoutDeletedBeforeItsControlsLeavesThemUnplaced) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  LoggingControl& b = world.MakeChild(window, "B", 20, 0, 10, 10);
  auto* plain = new YLayout(nullptr);
  plain->AddControl(&a);
  a.ownerLayout = plain;
  delete plain;
  EXPECT_EQ(a.ownerLayout, nullptr);
  EXPECT_FALSE(a.Has(Flag::PlacedByParent));

  auto* grid = new YGridLayout(&window, 2);
  grid->InsertControl(&a);
  grid->InsertControl(&b);
  a.ownerLayout = b.ownerLayout = grid;
  ASSERT_EQ(grid->GetControlCount(), 2);
  window.DeleteLayouts();
  EXPECT_EQ(window.layouts.GetCount(), 0);
  for (LoggingControl* control : {&a, &b}) {
    EXPECT_EQ(control->ownerLayout, nullptr) << control->Label;
    EXPECT_FALSE(control->Has(Flag::PlacedByParent)) << control->Label;
  }
  EXPECT_EQ(window.children.GetCount(), 2);
}

// A menu window with a close button, a scroll bar, a hook, an owned window
// and a layout; its copy owns none of them, so the copy goes first and the
// original after it without touching a freed object.
TEST(YControlTeardownTest, ASubmenuCopyDestroyedWhileTheOriginalLives) {
  World world;
  LoggingControl& menu = world.MakeWindow("Menu");
  LoggingControl& close = world.MakeChild(menu, "Close", 0, 0, 10, 10);
  LoggingControl& scroll = world.MakeChild(menu, "Scroll", 0, 10, 10, 50);
  menu.hooks.Add(&scroll);
  LoggingControl& owned = world.MakeWindow("Owned");
  Own(menu, owned);
  auto* layout = new YLayout(&menu);
  layout->AddControl(&close);
  close.ownerLayout = layout;
  menu.SetFocus();
  close.SetFocus();
  menu.helpText = YString("help");
  menu.layoutRatio = YPoint{30, 40};

  auto* copy = new LoggingControl(menu);
  EXPECT_TRUE(copy->IsRoot());
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_EQ(copy->children.GetCount(), 0);
  EXPECT_EQ(copy->hooks.GetCount(), 0);
  EXPECT_EQ(copy->ownedWindows.GetCount(), 0);
  EXPECT_EQ(copy->layouts.GetCount(), 0);
  EXPECT_EQ(copy->focus, nullptr);
  EXPECT_EQ(copy->owner, nullptr);
  EXPECT_FALSE(copy->Has(Flag::HasNativeWindow));
  EXPECT_TRUE(copy->helpText == YTextView("help"));
  EXPECT_EQ(copy->layoutRatio, (YPoint{30, 40}));
  EXPECT_EQ(copy->collapse.InEffect, &copy->collapse);
  world.System.ClearLog();
  delete copy;

  EXPECT_TRUE(world.System.CallsOf("DestroyNativeWindow").empty());
  EXPECT_EQ(menu.children.GetCount(), 2);
  EXPECT_TRUE(Lists(menu.children, &close) && Lists(menu.children, &scroll));
  EXPECT_EQ(menu.hooks.GetCount(), 1);
  EXPECT_EQ(menu.ownedWindows.GetCount(), 1);
  EXPECT_EQ(owned.windowResult, 0);
  EXPECT_EQ(layout->GetControlCount(), 1);
  EXPECT_EQ(menu.focus, &close);

  // A copy of a child names the same parent without joining its list.
  auto* childCopy = new LoggingControl(scroll);
  EXPECT_EQ(childCopy->parent, &menu);
  EXPECT_EQ(childCopy->root, &menu);
  EXPECT_EQ(menu.children.GetCount(), 2);
  delete childCopy;
  EXPECT_EQ(menu.children.GetCount(), 2);
  EXPECT_EQ(menu.hooks.GetCount(), 1);
}

}  // namespace YControlTeardownTest
