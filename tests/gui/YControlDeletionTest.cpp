// Controls deleted from inside their own events: a dialog button that deletes
// its window on click, a key handler that deletes its control or its window,
// a menu choice whose report rebuilds the window's contents, a timer tick
// that deletes the control owning the timer. Each is driven through the
// entry points the window system calls (the window's dispatch, the timer
// service's run), and each checks what the window's focus, hover and capture
// paths and the window system's capture hold afterwards. The sanitizers
// catch any use of a freed control.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/YTimer.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"

namespace YControlDeletionTest {

using GuiTest::LoggingControl;
using GuiTest::World;
using Event = YControlEvent;
using Flag = YControl::Flag;

void PumpQueue() { YEventQueue::GetGlobal().ExecuteAll(); }

// Takes a window out of the world's keeping, for a test that deletes it.
LoggingControl* Release(World& world, LoggingControl& window) {
  for (auto& kept : world.Windows) {
    if (kept.get() == &window) return kept.release();
  }
  return nullptr;
}

// Whether the window system still lists the window.
bool Registered(const YControl* window) {
  for (int32_t i = 0;; ++i) {
    const YControl* listed = YWindows::GetWindow(i);
    if (listed == nullptr) return false;
    if (listed == window) return true;
  }
}

// Moves the pointer onto the control and presses the left button there: the
// control is hovered, focused and holds the capture.
void HoverFocusAndCapture(YControl& window, YControl& control) {
  const int32_t x = control.windowPosition.X + 2;
  const int32_t y = control.windowPosition.Y + 2;
  World::Send(window, World::Mouse(window, Event::MouseMove, x, y));
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, x, y));
}

// The window's routing paths and the window system's capture lead nowhere.
void ExpectNoPaths(const World& world, const YControl& window) {
  EXPECT_EQ(window.focus, nullptr);
  EXPECT_EQ(window.focusChild, nullptr);
  EXPECT_EQ(window.hoverChild, nullptr);
  EXPECT_EQ(window.captureChild, nullptr);
  EXPECT_EQ(world.System.Capture, nullptr);
}

// A control that runs an action from its key-down handler and answers it
// with Answer.
class KeyActionControl : public LoggingControl {
 public:
  KeyActionControl(YControl* parent, const char* label, GuiTest::Log* shared)
      : LoggingControl(parent, label, shared) {}
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type != Event::KeyDown || !Action) return LoggingControl::OnEvent(event);
    const std::function<void()> action = Action;
    const int32_t answer = Answer;
    action();
    return answer;
  }
  std::function<void()> Action;
  int32_t Answer = 1;
};

// Deletes a control when an event it listens to fires.
struct Deleter : YEventReceiver {
  void OnClick(YButtonClickArgs* /*args*/) { Delete(); }
  void OnTick(YEventArgs* /*args*/) { Delete(); }
  void Delete() {
    ++Fired;
    delete Target;
    Target = nullptr;
  }
  YControl* Target = nullptr;
  int32_t Fired = 0;
};

TEST(YControlDeletionTest, ADialogButtonThatDeletesItsWindowOnClick) {
  // The dialog button runs its handlers at once inside the release's
  // routing; a plain button posts them and they run from the queue.
  for (const YButton::Kind kind : {YButton::KindOk, YButton::KindProcess}) {
    SCOPED_TRACE(int(kind));
    World world;
    LoggingControl* window = Release(world, world.MakeWindow("W"));
    auto* button = new YButton(window, YString("OK"), kind);
    GuiTest::Place(*button, 10, 10, 60, 20);
    Deleter deleter;
    deleter.Target = window;
    button->onButtonClick.AddHandler(&deleter, &Deleter::OnClick);

    HoverFocusAndCapture(*window, *button);
    ASSERT_EQ(window->captureChild, button);
    ASSERT_EQ(window->focus, button);
    ASSERT_EQ(world.System.Capture, window);
    const int32_t result = World::Send(*window, World::Mouse(*window, Event::LeftButtonUp, 12, 12));
    PumpQueue();
    EXPECT_EQ(deleter.Fired, 1);
    EXPECT_EQ(deleter.Target, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(Registered(window));
    EXPECT_EQ(world.System.Capture, nullptr);
    // A later event for the pointer finds no window to go to.
    EXPECT_EQ(YWindows::GetDragSource(), nullptr);
  }
}

TEST(YControlDeletionTest, AKeyHandlerThatDeletesItsControlOrItsWindow) {
  const struct Case {
    const char* Name;
    bool WholeWindow;
    int32_t Answer;
  } cases[] = {
      {"itself, handled", false, 1},
      {"itself, unhandled", false, 0},
      {"its window", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World world;
    LoggingControl* window = Release(world, world.MakeWindow("W"));
    LoggingControl& a = world.MakeChild(*window, "A", 0, 0, 10, 10);
    auto* b = new KeyActionControl(window, "B", &world.Shared);
    GuiTest::Place(*b, 20, 0, 10, 10);
    LoggingControl& c3 = world.MakeChild(*window, "C", 40, 0, 10, 10);
    window->BuildTabChain();
    b->Answer = c.Answer;
    b->Action = [&] {
      if (c.WholeWindow) {
        delete window;
      } else {
        delete b;
      }
    };
    HoverFocusAndCapture(*window, *b);
    ASSERT_EQ(window->focus, b);
    ASSERT_EQ(window->hoverChild, b);
    ASSERT_EQ(window->captureChild, b);
    world.Shared.clear();

    EXPECT_EQ(World::Send(*window, World::Key(*window, Event::KeyDown, Event::KeyTab)), 1);
    // No control handled the key after its control went (a closing window
    // tells its controls it hides).
    const std::string keyDown = " OnEvent " + std::to_string(Event::KeyDown);
    for (const std::string& entry : world.Events()) EXPECT_EQ(entry.find(keyDown), std::string::npos) << entry;
    if (c.WholeWindow) {
      EXPECT_FALSE(Registered(window));
      EXPECT_EQ(world.System.Capture, nullptr);
      continue;
    }
    ExpectNoPaths(world, *window);
    EXPECT_EQ(window->children.GetCount(), 2);
    // The ring closed over the gap, and the pointer finds the controls left.
    a.SetFocus();
    World::Send(*window, World::Key(*window, Event::KeyDown, Event::KeyTab));
    EXPECT_EQ(window->focus, &c3);
    World::Send(*window, World::Mouse(*window, Event::MouseMove, 2, 2));
    EXPECT_EQ(window->hoverChild, &a);
    delete window;
  }
}

// The control a menu bar would be: it owns its menu and takes the menu's
// close report, on which it rebuilds its window's contents, itself and its
// menu included.
class RebuildingOpener : public LoggingControl {
 public:
  RebuildingOpener(YControl* parent, World* world) : LoggingControl(parent, "Opener", &world->Shared), Owner(world) {
    Menu = std::make_unique<YPopupMenu>(parent, YString("M"));
    Menu->ownerControl = this;
    Menu->AddItem(new YMenuItem(YString("One"), 0, 1));
    Menu->AddItem(new YMenuItem(YString("Two"), 0, 2));
    Menu->SetSelectedIndex(1, false);
  }
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type != YPopupMenu::CloseReport) return LoggingControl::OnEvent(event);
    World* world = Owner;
    YControl* window = root;
    window->DeleteChildren(0);
    world->MakeChild(*window, "Rebuilt", 0, 0, 50, 50);
    return 1;
  }
  World* Owner;
  std::unique_ptr<YPopupMenu> Menu;
};

TEST(YControlDeletionTest, AMenuChoiceThatRebuildsTheWindowsContents) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  auto* opener = new RebuildingOpener(&window, &world);
  GuiTest::Place(*opener, 0, 0, 50, 50);
  world.MakeChild(window, "Other", 60, 0, 20, 20);
  HoverFocusAndCapture(window, *opener);
  ASSERT_EQ(window.captureChild, opener);
  YPopupMenu* menu = opener->Menu.get();

  // Enter in the menu chooses the entry; the report deletes the menu while
  // its own key handling runs.
  EXPECT_EQ(World::Send(*menu, World::Key(*menu, Event::KeyDown, 13)), 1);
  PumpQueue();
  ASSERT_EQ(window.children.GetCount(), 1);
  YControl* rebuilt = window.children[0];
  EXPECT_TRUE(rebuilt->name == YTextView("Rebuilt"));
  ExpectNoPaths(world, window);
  // The new contents take the pointer.
  World::Send(window, World::Mouse(window, Event::MouseMove, 5, 5));
  EXPECT_EQ(window.hoverChild, rebuilt);
  World::Send(window, World::Mouse(window, Event::LeftButtonDown, 5, 5));
  EXPECT_EQ(window.captureChild, rebuilt);
  World::Send(window, World::Mouse(window, Event::LeftButtonUp, 5, 5));
  EXPECT_EQ(world.System.Capture, nullptr);
}

// A control whose timer ticks into a handler that deletes the control.
class TimedControl : public LoggingControl {
 public:
  TimedControl(YControl* parent, GuiTest::Log* shared) : LoggingControl(parent, "Timed", shared) {}
  YTimer Timer;
};

TEST(YControlDeletionTest, ATimerTickThatDeletesItsOwner) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  auto* timed = new TimedControl(&window, &world.Shared);
  GuiTest::Place(*timed, 0, 0, 50, 50);
  LoggingControl& other = world.MakeChild(window, "Other", 60, 0, 20, 20);
  window.BuildTabChain();
  Deleter deleter;
  deleter.Target = timed;
  timed->Timer.onTick.AddHandler(&deleter, &Deleter::OnTick);
  const int32_t runningBefore = YTimer::GetRunningCount();
  timed->Timer.Start(100);
  HoverFocusAndCapture(window, *timed);
  ASSERT_EQ(window.hoverChild, timed);
  ASSERT_EQ(window.focus, timed);
  timed->Invalidate();

  world.System.Advance(100);
  EXPECT_EQ(deleter.Fired, 1);
  EXPECT_EQ(YTimer::GetRunningCount(), runningBefore);
  ExpectNoPaths(world, window);
  // Another period runs nothing, and the window's input goes on.
  world.System.Advance(100);
  EXPECT_EQ(deleter.Fired, 1);
  World::Send(window, World::Mouse(window, Event::MouseMove, 62, 2));
  EXPECT_EQ(window.hoverChild, &other);
  World::Send(window, World::Key(window, Event::KeyDown, Event::KeyTab));
  EXPECT_EQ(window.focus, &other);
}

}  // namespace YControlDeletionTest
