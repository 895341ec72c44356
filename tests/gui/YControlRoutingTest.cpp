// Event routing and focus, as scripted event sequences through windows of the
// recording window system: presses and releases, capture, the mouse hook,
// the tab ring, shortcuts, help keys, drags, touch, cursors and the modal
// input rule; and that routing allocates nothing.

#include <gtest/gtest.h>

#include "core/CountingAllocator.h"
#include "core/YStringArray.h"
#include "gui/GuiTestSupport.h"

namespace YControlRoutingTest {

using GuiTest::ClickCounter;
using GuiTest::Log;
using GuiTest::LoggingControl;
using GuiTest::World;
using Event = YControlEvent;
using Flag = YControl::Flag;

void PumpQueue() { YEventQueue::GetGlobal().ExecuteAll(); }

TEST(YControlRoutingTest, ARightPressIsHandledByAPlainControlAndFallsBackFromALinkedOne) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& plain = world.MakeChild(window, "P", 0, 0, 50, 50);
  LoggingControl& linked = world.MakeChild(window, "L", 100, 0, 50, 50);
  linked.Set(Flag::LinkedToParent);

  Event press = World::Mouse(window, Event::RightButtonDown, 10, 10);
  EXPECT_EQ(YControl::DispatchEvent(&plain, &press), 1);
  EXPECT_EQ(world.Events(), (Log{"P OnEvent 1"}));

  world.Shared.clear();
  Event linkedPress = World::Mouse(window, Event::RightButtonDown, 110, 10);
  EXPECT_EQ(YControl::DispatchEvent(&linked, &linkedPress), 0);
  world.Shared.clear();
  // From the window: the linked control answers 0, so the window runs its own
  // handling of the press (focusing a window activates it first: the notice
  // 21).
  linked.Clear(Flag::RightPressed);
  window.ReleaseCapture();
  EXPECT_EQ(World::Send(window, linkedPress), 1);
  EXPECT_EQ(world.Events(), (Log{"L OnEvent 1", "W OnEvent 21", "W OnEvent 1"}));
}

TEST(YControlRoutingTest, OverlappingChildrenGiveTheClickToTheEarlierOne) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  world.MakeChild(window, "A", 0, 0, 60, 60);
  world.MakeChild(window, "B", 30, 30, 60, 60);
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 40, 40));
  EXPECT_EQ(world.Events(), (Log{"A OnEvent 0"}));
}

TEST(YControlRoutingTest, AReleaseOutsideAfterAPressReachesThePressedControlWithoutAClick) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 50, 50);
  LoggingControl& b = world.MakeChild(window, "B", 100, 0, 50, 50);
  ClickCounter clicks;
  clicks.Watch(a.onClick);
  clicks.Watch(b.onClick);

  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 10, 10));
  EXPECT_TRUE(a.Has(Flag::LeftPressed));
  EXPECT_EQ(world.System.Capture, &window);
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 120, 10));
  PumpQueue();
  EXPECT_FALSE(a.Has(Flag::LeftPressed));
  EXPECT_EQ(world.System.Capture, nullptr);
  EXPECT_EQ(clicks.Count, 0);
  // B saw nothing of the release.
  EXPECT_EQ(world.Events(), (Log{"A OnEvent 0", "A OnEvent 3"}));

  // A release on a control that did not get the press does not reach it.
  world.Shared.clear();
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 120, 10));
  PumpQueue();
  EXPECT_EQ(world.Events(), Log{});
  EXPECT_EQ(clicks.Count, 0);

  // Press and release inside: one click, posted and run by the queue.
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 10, 10));
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 12, 12));
  EXPECT_EQ(clicks.Count, 0);
  PumpQueue();
  EXPECT_EQ(clicks.Count, 1);
}

// Stops every event it sees.
class Stopper : public YEventReceiver {
 public:
  void OnMouse(YControlEventArgs* args) {
    ++Seen;
    args->Event.Type = Event::None;
  }
  int32_t Seen = 0;
};

TEST(YControlRoutingTest, AMouseHookThatClearsTheTypeStopsTheEvent) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  world.MakeChild(window, "A", 0, 0, 50, 50);
  Stopper stopper;
  window.onMouseEvent.AddHandler(&stopper, &Stopper::OnMouse);
  EXPECT_EQ(World::Send(window, World::Mouse(window, Event::LeftButtonDown, 10, 10)), 1);
  // The release runs the hook after the routing.
  EXPECT_EQ(World::Send(window, World::Mouse(window, Event::LeftButtonUp, 10, 10)), 1);
  EXPECT_GE(stopper.Seen, 2);
  EXPECT_EQ(world.Events(), Log{});
}

TEST(YControlRoutingTest, TabAndShiftTabWalkTheRingBothWays) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  const std::vector<LoggingControl*> row = world.MakeRow(window);
  LoggingControl &a = *row[0], &b = *row[1], &c = *row[2];
  a.SetFocus();
  const Event tab = World::Key(window, Event::KeyDown, Event::KeyTab);
  const Event backTab = World::Key(window, Event::KeyDown, Event::KeyTab, Event::ShiftKey);
  const struct {
    Event key;
    YControl* focus;
  } steps[] = {{tab, &b}, {tab, &c}, {tab, &a}, {backTab, &c}, {backTab, &b}};
  for (const auto& step : steps) {
    EXPECT_EQ(World::Send(window, step.key), 1);
    EXPECT_EQ(window.focus, step.focus);
  }
  // The path from the window leads down to the focus.
  EXPECT_EQ(window.focusChild, &b);
}

TEST(YControlRoutingTest, AWindowWithoutFocusableControlsKeepsItsFocus) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  world.MakeChild(window, "B", 20, 0, 10, 10).Clear(Flag::TabStop);
  window.BuildTabChain();
  a.SetFocus();
  a.Clear(Flag::TabStop);
  World::Send(window, World::Key(window, Event::KeyDown, Event::KeyTab));
  EXPECT_EQ(window.focus, &a);
}

TEST(YControlRoutingTest, EscapeDuringADragCancelsTheDragAndNotTheWindow) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.Set(Flag::WindowOpen);
  window.Set(Flag::OpenNonModal);
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  window.BuildTabChain();
  a.SetFocus();
  YControl::StartDragDrop(&a, YString("item"));
  world.Shared.clear();
  EXPECT_EQ(World::Send(window, World::Key(window, Event::KeyDown, Event::KeyEscape)), 1);
  EXPECT_EQ(YWindows::GetDragSource(), nullptr);
  EXPECT_EQ(world.Events(), (Log{"A OnEvent 13", "A OnDragFinished 0"}));
  EXPECT_TRUE(world.System.CallsOf("HideWindow").empty());
  // Without a drag, Escape cancels the window.
  World::Send(window, World::Key(window, Event::KeyDown, Event::KeyEscape));
  EXPECT_EQ(world.System.CallsOf("HideWindow"), (Calls{"HideWindow W"}));
  EXPECT_EQ(window.windowResult, 2);
}

TEST(YControlRoutingTest, F1AndCtrlHOpenTheHelpUnderThePointerButHDoesNot) {
  const struct {
    int32_t key;
    uint8_t input;
    bool opens;
  } cases[] = {{Event::KeyF1, 0, true},
               {Event::KeyH, Event::ControlKey, true},
               {Event::KeyH, 0, false},
               {Event::KeyH, Event::ShiftKey, false}};
  for (const auto& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 100, 100);
    LoggingControl& knob = world.MakeChild(panel, "K", 10, 10, 20, 20);
    Event key = World::Key(window, Event::KeyDown, c.key, c.input);
    key.X = 15;
    key.Y = 15;
    World::Send(window, key);
    EXPECT_EQ(world.Module->Helped, c.opens ? std::vector<YControl*>{&knob} : std::vector<YControl*>{});
  }
}

// Receives the posted shortcuts.
class ShortcutListener : public YEventReceiver {
 public:
  void OnKey(YShortcutEventArgs* /*key*/) { ++Count; }
  int32_t Count = 0;
};

TEST(YControlRoutingTest, AKeyUpWithAMatchingShortcutIsHandledThoughNobodyRanIt) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  window.BuildTabChain();
  a.SetFocus();
  ShortcutListener listener;
  window.shortcuts.AddHandler(&listener, &ShortcutListener::OnKey, 'Z', Event::ControlKey, false, 0);
  EXPECT_EQ(World::Send(window, World::Key(window, Event::KeyUp, 'Z', Event::ControlKey)), 1);
  // With a mouse button held the exact shortcut does not match a key-up.
  EXPECT_EQ(World::Send(window, World::Key(window, Event::KeyUp, 'Z', Event::ControlKey | Event::LeftButton)), 0);
  PumpQueue();
  EXPECT_EQ(listener.Count, 0);
  // A key-down posts it; the handler runs on the queue's next turn.
  EXPECT_EQ(World::Send(window, World::Key(window, Event::KeyDown, 'Z', Event::ControlKey)), 1);
  EXPECT_EQ(listener.Count, 0);
  PumpQueue();
  EXPECT_EQ(listener.Count, 1);
}

TEST(YControlRoutingTest, ATouchPressNeitherFocusesNorCaptures) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 50, 50);
  world.System.ClearLog();
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 10, 10, 0, 1));
  EXPECT_TRUE(a.Has(Flag::LeftPressed));
  EXPECT_EQ(window.focus, nullptr);
  EXPECT_TRUE(world.System.CallsOf("SetMouseCapture").empty());
  // The same press from the mouse does both.
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 10, 10));
  EXPECT_EQ(window.focus, &a);
  EXPECT_EQ(world.System.Capture, &window);
}

TEST(YControlRoutingTest, TheForcedCursorWinsExceptOverADrag) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 50, 50);
  a.Set(Flag::PressNotify);
  World::Send(window, World::Mouse(window, Event::MouseMove, 10, 10));
  EXPECT_EQ(world.System.CursorId, YControl::CursorClickable);
  world.System.ForceCursor(1);
  World::Send(window, World::Mouse(window, Event::MouseMove, 11, 10));
  EXPECT_EQ(world.System.CursorId, 1);
  YControl::StartDragDrop(&a, YString("item"));
  World::Send(window, World::Mouse(window, Event::MouseMove, 12, 10));
  EXPECT_EQ(world.System.CursorId, YControl::CursorDragRefused);
  a.AcceptsDrag = true;
  World::Send(window, World::Mouse(window, Event::MouseMove, 13, 10));
  EXPECT_EQ(world.System.CursorId, YControl::CursorDragAccepted);
  // The release over an accepting control drops there.
  world.Shared.clear();
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 13, 10));
  EXPECT_EQ(world.Events(), (Log{"A OnDrop", "A OnDragFinished 1"}));
  EXPECT_EQ(YWindows::GetDragSource(), nullptr);
}

TEST(YControlRoutingTest, OnlyTheTopMostOpenWindowTakesInputAndDroppedFiles) {
  World world;
  LoggingControl& owner = world.MakeWindow("O");
  LoggingControl& target = world.MakeChild(owner, "T", 0, 0, 50, 50);
  target.Set(Flag::AcceptsDroppedFiles);
  LoggingControl& dialog = world.MakeWindow("D", 100, 100);
  owner.Set(Flag::WindowOpen);
  dialog.Set(Flag::WindowOpen);
  dialog.owner = &owner;
  owner.ownedWindows.Add(&dialog);
  world.System.Pointer = YPoint{110, 60};  // over T in O's client area

  EXPECT_FALSE(YControl::IsInputWindow(&owner));
  EXPECT_TRUE(YControl::IsInputWindow(&dialog));
  YStringArray files;
  YControl::DispatchDroppedFiles(&owner, files);
  EXPECT_EQ(world.Events(), Log{});
  // Once the dialog is hidden the owner takes them.
  dialog.Clear(Flag::Visible);
  YControl::DispatchDroppedFiles(&owner, files);
  EXPECT_EQ(world.Events(), (Log{"T AcceptFiles"}));
  // A modal window of the module takes input alone.
  world.Module->ModalWindow = &dialog;
  EXPECT_FALSE(YControl::IsInputWindow(&owner));
  world.Module->ModalWindow = nullptr;
  owner.ownedWindows.Clear();
  dialog.owner = nullptr;
}

TEST(YControlRoutingTest, HoverFollowsThePointerAcrossChildren) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 50, 50);
  LoggingControl& b = world.MakeChild(window, "B", 100, 0, 50, 50);
  World::Send(window, World::Mouse(window, Event::MouseMove, 10, 10));
  EXPECT_TRUE(a.Has(Flag::Hot));
  EXPECT_EQ(window.hoverChild, &a);
  World::Send(window, World::Mouse(window, Event::MouseMove, 110, 10));
  EXPECT_FALSE(a.Has(Flag::Hot));
  EXPECT_TRUE(b.Has(Flag::Hot));
  EXPECT_EQ(window.hoverChild, &b);
}

TEST(YControlRoutingTest, RoutingAMouseMoveAllocatesNothing) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 1000, 1000);
  for (int32_t i = 0; i < 30; ++i) {
    LoggingControl& row = world.MakeChild(window, "R", 0, i * 30, 1000, 30);
    for (int32_t j = 0; j < 9; ++j) world.MakeChild(row, "C", j * 100, 0, 100, 30);
  }
  // The first pass sets up the hover states; the test's log stays off.
  World::Send(window, World::Mouse(window, Event::MouseMove, 5, 5));
  world.System.Recording = false;
  CountingAllocator::Scope scope;
  for (int32_t i = 0; i < 100; ++i) {
    // Within one cell, and across rows and cells.
    World::Send(window, World::Mouse(window, Event::MouseMove, 950, 895 + i % 2));
    World::Send(window, World::Mouse(window, Event::MouseMove, 10 + i % 2 * 500, 10 + i % 3 * 300));
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace YControlRoutingTest

namespace YControlRoutingTest {

TEST(YControlRoutingTest, ResizeEdgesDependOnTheGrabWidthAndTheWindowFlags) {
  // 400 by 300; the recording style doubles lengths, so the border is 48 and
  // the edge grab width away from corners 12.
  const struct {
    YPoint point;
    bool hosted;
    uint8_t edges;
  } cases[] = {{{399, 299}, false, YControl::EdgeRight | YControl::EdgeBottom},
               {{395, 150}, false, YControl::EdgeRight},
               {{200, 5}, false, YControl::EdgeTop},
               {{5, 5}, false, YControl::EdgeLeft | YControl::EdgeTop},
               {{5, 5}, true, 0},
               {{200, 150}, false, 0}};
  for (const auto& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    window.Set(Flag::Hosted, c.hosted);
    EXPECT_EQ(window.GetResizeEdges(c.point), c.edges) << c.point.X << ", " << c.point.Y;
  }
  World world;
  LoggingControl& window = world.MakeWindow("W");
  world.MakeChild(window, "C", 380, 280, 20, 20);
  EXPECT_EQ(window.GetResizeEdges(YPoint{399, 299}), 0);
  window.SetCollapsed(YCollapseState::Value(true));
  EXPECT_EQ(window.GetResizeEdges(YPoint{395, 150}), 0);
}

TEST(YControlRoutingTest, DraggingTheWindowAreaMovesTheWindow) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  EXPECT_EQ(World::Send(window, World::Mouse(window, Event::LeftButtonDown, 200, 150)), 1);
  EXPECT_TRUE(window.Has(Flag::MovingWindow));
  world.System.Pointer = YPoint{400, 300};
  World::Send(window, World::Mouse(window, Event::MouseMove, 300, 250));
  EXPECT_EQ(world.System.CallsOf("SetWindowPosition"), (Calls{"SetWindowPosition W (200, 150)"}));
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 300, 250));
  EXPECT_FALSE(window.Has(Flag::MovingWindow));
  EXPECT_FALSE(window.Has(Flag::WindowDragging));
  EXPECT_EQ(world.System.Capture, nullptr);
  // Where the style says the point is no drag area, nothing moves.
  world.Style.DragArea = false;
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 200, 150));
  EXPECT_FALSE(window.Has(Flag::MovingWindow));
}

TEST(YControlRoutingTest, MoveMousePointerFallsBackWhenTheMoveIsRefusedOrSuppressed) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& knob = world.MakeChild(window, "K", 20, 0, 50, 50);
  const YPoint fallback{1, 1};
  EXPECT_EQ(knob.MoveMousePointer(YPoint{10, 10}, fallback, false), (YPoint{10, 10}));
  EXPECT_EQ(world.System.Warps, std::vector<YPoint>{(YPoint{130, 60})});
  EXPECT_EQ(knob.MoveMousePointer(YPoint{10, 10}, fallback, true), fallback);
  YWindows::SetTabletMode(true);
  EXPECT_EQ(knob.MoveMousePointer(YPoint{12, 10}, fallback, false), fallback);
  YWindows::SetTabletMode(false);
  world.System.RefuseWarps = true;
  EXPECT_EQ(knob.MoveMousePointer(YPoint{12, 10}, fallback, false), fallback);
  EXPECT_EQ(world.System.Warps.size(), 1u);
}

TEST(YControlRoutingTest, RedirectEventMovesThePointBetweenWindows) {
  World world;
  LoggingControl& first = world.MakeWindow("A", 400, 300, YPoint{100, 50});
  LoggingControl& inner = world.MakeChild(first, "I", 10, 10, 50, 50);
  LoggingControl& second = world.MakeWindow("B", 400, 300, YPoint{300, 80});
  Event event = World::Mouse(first, Event::MouseMove, 5, 5);
  YControl::RedirectEvent(&inner, &second, &event);
  EXPECT_EQ(event.X, 5 + 10 + 100 - 300);
  EXPECT_EQ(event.Y, 5 + 10 + 50 - 80);
}

TEST(YControlRoutingTest, APressNotifyControlPostsItsPressInsideTheFrame) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& button = world.MakeChild(window, "B", 0, 0, 50, 20);
  button.Set(Flag::PressNotify);
  ClickCounter presses;
  presses.Watch(button.onPress);
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 10, 10));
  PumpQueue();
  EXPECT_EQ(presses.Count, 1);
}

}  // namespace YControlRoutingTest

namespace YControlRoutingTest {

TEST(YControlRoutingTest, WithoutLeaveNoticesHoverTestsTheWindowRectangle) {
  World world;
  world.System.Capabilities = YWindowSystem::ResizesLive;
  LoggingControl& window = world.MakeWindow("W");
  World::Send(window, World::Mouse(window, Event::MouseMove, 10, 10));
  EXPECT_TRUE(window.Has(Flag::Hot));
  World::Send(window, World::Mouse(window, Event::MouseMove, -5, 10));
  EXPECT_FALSE(window.Has(Flag::Hot));
  // With the notices the window stays hot until the window system says.
  world.System.Capabilities = YWindowSystem::ReportsMouseLeave;
  World::Send(window, World::Mouse(window, Event::MouseMove, -5, 10));
  EXPECT_TRUE(window.Has(Flag::Hot));
}

TEST(YControlRoutingTest, DeactivationClosesAnOpenWindowThatClosesOnDeactivate) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  a.SetFocus();
  window.Set(Flag::WindowOpen);
  window.Set(Flag::OpenNonModal);
  window.Set(Flag::CloseOnDeactivate);
  Event deactivation{};
  deactivation.Window = &window;
  deactivation.Type = Event::WindowActivation;
  World::Send(window, deactivation);
  EXPECT_FALSE(window.Has(Flag::WindowActive));
  EXPECT_EQ(window.windowResult, 2);
  EXPECT_EQ(world.System.CallsOf("HideWindow"), (Calls{"HideWindow W"}));
  // The window closes (its tree hears that it is hidden), then its children
  // hear of the deactivation.
  EXPECT_EQ(world.Events(), (Log{"W OnEvent 18", "W OnCloseWindow", "W OnEvent 19", "A OnEvent 19", "W OnWindowClosed",
                                 "A OnEvent 18"}));
}

}  // namespace YControlRoutingTest

namespace YControlRoutingTest {

TEST(YControlRoutingTest, DraggingAnEdgeResizesTheWindowWithinItsMinimalSize) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 400, 300, YPoint{100, 50});
  window.minimalSize = YPoint{200, 100};
  // The bottom-right corner follows the pointer.
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 399, 299));
  EXPECT_EQ(window.resizeEdges, YControl::EdgeRight | YControl::EdgeBottom);
  World::Send(window, World::Mouse(window, Event::MouseMove, 449, 319));
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 449, 319));
  EXPECT_EQ(window.size, (YPoint{450, 320}));
  EXPECT_EQ(window.resizeEdges, 0);
  EXPECT_FALSE(window.Has(Flag::WindowDragging));
  // Each applied size reaches the window's notice (a hosted editor's way
  // to its host): the move and the release.
  EXPECT_EQ(window.SizesApplied, 2);
  EXPECT_EQ(window.LastSizeApplied, (YPoint{450, 320}));
  // The left edge moves the window; the right edge stays when the minimal
  // width stops it.
  world.System.ClearLog();
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 2, 150));
  EXPECT_EQ(window.resizeEdges, YControl::EdgeLeft);
  World::Send(window, World::Mouse(window, Event::MouseMove, -48, 150));
  EXPECT_EQ(window.position, (YPoint{52, 50}));
  EXPECT_EQ(window.size, (YPoint{498, 320}));
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 400, 150));
  EXPECT_EQ(window.position, (YPoint{350, 50}));
  EXPECT_EQ(window.size, (YPoint{200, 320}));
  // The right edge stayed at 549 throughout.
  EXPECT_EQ(world.System.CallsOf("SetWindowRectangle"),
            (Calls{"SetWindowRectangle W (52, 50, 549, 369)", "SetWindowRectangle W (350, 50, 549, 369)"}));
}

TEST(YControlRoutingTest, WithoutLiveResizingAnOutlineFollowsThePointer) {
  World world;
  world.System.Capabilities = YWindowSystem::ReportsMouseLeave;
  LoggingControl& window = world.MakeWindow("W", 400, 300, YPoint{100, 50});
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 399, 150));
  World::Send(window, World::Mouse(window, Event::MouseMove, 419, 150));
  EXPECT_EQ(window.size, (YPoint{400, 300}));
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 419, 150));
  EXPECT_EQ(window.size, (YPoint{420, 300}));
  // Each outline is drawn and erased again.
  EXPECT_EQ(world.System.CallsOf("DrawFocusFrame"),
            (Calls{"DrawFocusFrame 100 50 399 299", "DrawFocusFrame 100 50 419 299",
                   "DrawFocusFrame 100 50 419 299"}));
}

}  // namespace YControlRoutingTest

namespace YControlRoutingTest {

TEST(YControlRoutingTest, TheCursorQuestionPassesToSiblingsAndParents) {
  const struct {
    const char* what;
    int32_t top;
    bool topPartOfParent;
    int32_t below;
    int32_t parentAnswer;
    int32_t cursor;
  } cases[] = {
      {"the top control answers", 12, false, 11, 0, 12},
      {"passed to the sibling below", YControl::CursorPass, false, 11, 0, 11},
      {"nobody answers", YControl::CursorPass, false, YControl::CursorPass, 0, 0},
      {"part of its parent", LoggingControl::NoAnswer, true, 11, 10, 10},
  };
  for (const auto& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 100, 100);
    LoggingControl& top = world.MakeChild(panel, "T", 0, 0, 50, 50);
    LoggingControl& below = world.MakeChild(panel, "B", 0, 0, 50, 50);
    top.CursorAnswer = c.top;
    top.Set(Flag::PartOfParent, c.topPartOfParent);
    below.CursorAnswer = c.below;
    panel.CursorAnswer = c.parentAnswer;
    World::Send(window, World::Mouse(window, Event::MouseMove, 10, 10));
    EXPECT_EQ(world.System.CursorId, c.cursor) << c.what;
  }
}

TEST(YControlRoutingTest, AnInactiveWindowShowsTheDefaultCursor) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  world.MakeChild(window, "B", 0, 0, 50, 50).Set(Flag::PressNotify);
  window.Clear(Flag::WindowActive);
  World::Send(window, World::Mouse(window, Event::MouseMove, 10, 10));
  EXPECT_EQ(world.System.CursorId, YControl::CursorDefault);
  // A window made for a host's window asks its controls while the plug-in
  // keyboard input is off.
  window.Set(Flag::CreatedHosted);
  World::Send(window, World::Mouse(window, Event::MouseMove, 11, 10));
  EXPECT_EQ(world.System.CursorId, YControl::CursorClickable);
}

TEST(YControlRoutingTest, HidingSendsHiddenDownTheVisibleSubtreeInChildOrder) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 100, 100);
  world.MakeChild(panel, "A", 0, 0, 10, 10);
  world.MakeChild(panel, "H", 0, 0, 10, 10).Clear(Flag::Visible);
  LoggingControl& b = world.MakeChild(panel, "B", 0, 0, 10, 10);
  world.MakeChild(b, "B1", 0, 0, 5, 5);
  world.Shared.clear();
  EXPECT_TRUE(panel.SetVisible(false));
  EXPECT_EQ(world.Events(), (Log{"P OnEvent 19", "A OnEvent 19", "B OnEvent 19", "B1 OnEvent 19"}));
}

}  // namespace YControlRoutingTest
