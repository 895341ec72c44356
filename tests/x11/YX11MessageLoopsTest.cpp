// The window system's modal loops and the bounded pump's refusal during a
// style update, on the GUI thread's event loop without a display: end
// requests, the first result winning, a quit taken by a modal loop, modal
// runs on a host's turn (the turn's fiber waits), and the test programs'
// bound on a loop nobody ends.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ModalBound.h"
#include "gui/YControl.h"
#include "platform/YPlatformClock.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "windows/RecordingGuiServices.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace yx11messageloops_test {

class MessageLoopsTest : public ::testing::Test {
 protected:
  YX11EventLoop Loop;
  YX11WindowSystem System{Loop};
  YControl Window;
  YControl Other;
};

TEST_F(MessageLoopsTest, EndRequestForAnotherWindowDoesNotEndTheLoop) {
  std::vector<std::string> log;
  Loop.Post([&] {
    log.push_back("end other");
    Other.SetWindowResult(0);
    System.EndModalLoop(&Other, 1);
    Loop.Post([&] {
      log.push_back("still running");
      System.EndModalLoop(&Window, 4);
    });
  });
  System.RunModalLoop(&Window);
  EXPECT_EQ(log, (std::vector<std::string>{"end other", "still running"}));
  EXPECT_EQ(Window.GetWindowResult(), 4);
  EXPECT_EQ(Other.GetWindowResult(), 1);
}

TEST_F(MessageLoopsTest, TwoEndCallsKeepTheFirstResultAndPostOneRequest) {
  Loop.Post([&] {
    System.EndModalLoop(&Window, 3);
    System.EndModalLoop(&Window, 5);
  });
  System.RunModalLoop(&Window);
  EXPECT_EQ(Window.GetWindowResult(), 3);
  // The loop ended on the result; its one end request is still queued.
  EXPECT_EQ(Loop.Pump(), 1);
}

// Two boxes built one after the other on the same stack have the same
// address: the first one's end request, still queued when its loop ended on
// the result, does not end the second one's loop.
TEST_F(MessageLoopsTest, AnEndRequestLeftOverFromAnEndedLoopDoesNotEndTheNext) {
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  System.RunModalLoop(&Window);
  EXPECT_EQ(Window.GetWindowResult(), 1);
  Window.SetWindowResult(0);
  std::vector<std::string> log;
  Loop.Post([&] {
    log.push_back("second loop runs");
    System.EndModalLoop(&Window, 3);
  });
  System.RunModalLoop(&Window);
  EXPECT_EQ(log, std::vector<std::string>{"second loop runs"});
  EXPECT_EQ(Window.GetWindowResult(), 3);
}

TEST_F(MessageLoopsTest, QuitInAModalLoopEndsItAndIsAskedForAgainOutside) {
  std::vector<std::string> log;
  Loop.Post([&] {
    log.push_back("outer loop runs");
    Loop.Post([&] {
      log.push_back("modal loop runs");
      System.QuitMessageLoop();
    });
    System.RunModalLoop(&Window);
    log.push_back("modal loop ended");
  });
  System.RunMessageLoop();  // returns only when the quit reaches it
  log.push_back("outer loop ended");
  EXPECT_EQ(log,
            (std::vector<std::string>{"outer loop runs", "modal loop runs", "modal loop ended", "outer loop ended"}));
  EXPECT_EQ(Window.GetWindowResult(), 0);
  EXPECT_EQ(System.GetMessageLoopCount().GetCount(), 0);
}

TEST_F(MessageLoopsTest, NestedModalLoopsEachTakeTheQuit) {
  std::vector<std::string> log;
  Loop.Post([&] {
    Loop.Post([&] { System.QuitMessageLoop(); });
    System.RunModalLoop(&Other);
    log.push_back("inner ended");
  });
  System.RunModalLoop(&Window);
  log.push_back("outer ended");
  EXPECT_EQ(log, (std::vector<std::string>{"inner ended", "outer ended"}));
  // The outer modal loop took the re-posted quit and asked for it again.
  EXPECT_EQ(Loop.Pump(), 1);
}

// ---- modal runs on a host's turn ----

// A caller as the GUI code is one: it opens the window modally, waits and
// writes down the answer.
void OpenAndLog(YX11WindowSystem& system, YControl& window, const std::string& name, std::vector<std::string>& log) {
  log.push_back(name + " opens");
  system.RunModalLoop(&window);
  log.push_back(name + " answered " + std::to_string(window.GetWindowResult()));
}

TEST_F(MessageLoopsTest, AModalRunOnAHostsTurnLeavesTheTurnAndALaterTurnBringsTheAnswer) {
  std::vector<std::string> log;
  Loop.Post([&] { OpenAndLog(System, Window, "box", log); });
  Loop.OnHostTimer();
  // The host's callback returned with the box still open.
  EXPECT_EQ(log, std::vector<std::string>{"box opens"});
  EXPECT_EQ(Loop.GetWaitingCount(), 1);
  // The host's later turns run what comes meanwhile.
  int32_t ran = 0;
  for (int32_t turn = 0; turn < 3; ++turn) {
    Loop.Post([&] { ++ran; });
    Loop.OnDescriptorReady(0);
  }
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(log.size(), 1u);
  Loop.Post([&] { System.EndModalLoop(&Window, 4); });
  Loop.OnHostTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"box opens", "box answered 4"}));
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
  // Our own loop, not a host's turn: the run is a nested loop again.
  Window.SetWindowResult(0);
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  System.RunModalLoop(&Window);
  EXPECT_EQ(Window.GetWindowResult(), 1);
}

// A second box asked for while one waits (the first box's own question, or
// another turn's) ends first; the older one's answer waits for it, as the
// outer of two nested loops does.
TEST_F(MessageLoopsTest, ASecondModalRunWhileOneWaitsEndsFirst) {
  std::vector<std::string> log;
  Loop.Post([&] { OpenAndLog(System, Window, "first", log); });
  Loop.OnHostTimer();
  Loop.Post([&] { OpenAndLog(System, Other, "second", log); });
  Loop.OnHostTimer();
  EXPECT_EQ(Loop.GetWaitingCount(), 2);
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  Loop.OnHostTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"first opens", "second opens"}));
  Loop.Post([&] { System.EndModalLoop(&Other, 3); });
  Loop.OnHostTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"first opens", "second opens", "second answered 3", "first answered 1"}));
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
}

// The owner going (an editor closed while its box is open): the owner's box
// and every one opened after it answer cancel, and their callers return
// before EndModalLoopsOf does; an older box of another owner stays.
TEST_F(MessageLoopsTest, EndingAnOwnersModalRunsCancelsThemAndTheirCallersReturnFirst) {
  YControl owner;
  YControl later;
  Window.owner = &owner;
  std::vector<std::string> log;
  Loop.Post([&] { OpenAndLog(System, Other, "other's", log); });
  Loop.OnHostTimer();
  Loop.Post([&] { OpenAndLog(System, Window, "owner's", log); });
  Loop.OnHostTimer();
  Loop.Post([&] { OpenAndLog(System, later, "later", log); });
  Loop.OnHostTimer();
  System.EndModalLoopsOf(&owner);
  EXPECT_EQ(log, (std::vector<std::string>{"other's opens", "owner's opens", "later opens", "later answered 2",
                                           "owner's answered 2"}));
  EXPECT_EQ(Loop.GetWaitingCount(), 1);
  // A caller that asks again on its way out is cancelled again.
  Window.SetWindowResult(0);
  Loop.Post([&] {
    System.RunModalLoop(&Window);
    log.push_back("asks again");
    Window.SetWindowResult(0);
    OpenAndLog(System, Window, "again", log);
  });
  Loop.OnHostTimer();
  System.EndModalLoopsOf(&owner);
  EXPECT_EQ(log.back(), "again answered 2");
  EXPECT_EQ(Loop.GetWaitingCount(), 1);
  System.EndModalLoopsOf(nullptr);
  EXPECT_EQ(log.back(), "other's answered 2");
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
}

// While the box waits, the holds of the GUI lock its caller took are let
// go: the host's other threads get the lock; the caller has them back when
// it goes on.
TEST_F(MessageLoopsTest, AWaitingCallerLetsAnotherThreadTakeTheGuiLock) {
  YCriticalSection lock;
  Loop.SetWaitLock(&lock);
  int32_t holdsAfterAnswer = 0;
  Loop.Post([&] {
    lock.Enter();
    lock.Enter();
    System.RunModalLoop(&Window);
    holdsAfterAnswer = lock.GetHoldCount();
    lock.Leave();
    lock.Leave();
  });
  // The host holds it once around its callback, as the adapters do.
  lock.Enter();
  Loop.OnHostTimer();
  EXPECT_EQ(lock.GetHoldCount(), 1);
  lock.Leave();
  bool taken = false;
  std::thread other([&] {
    lock.Enter();
    taken = true;
    lock.Leave();
  });
  other.join();
  EXPECT_TRUE(taken);
  lock.Enter();
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  Loop.OnHostTimer();
  EXPECT_EQ(holdsAfterAnswer, 3);
  EXPECT_EQ(lock.GetHoldCount(), 1);
  lock.Leave();
}

// Two hundred rounds in a seeded random order of boxes opened on host
// turns (up to four waiting at once), answered or cancelled through their
// owner, with plain turns between: each caller gets its own answer, the
// answers come youngest first, and at the end nothing waits and the host's
// hold of the GUI lock is as it was.
TEST_F(MessageLoopsTest, TwoHundredRandomRoundsOfBoxesOnHostTurnsAnswerYoungestFirst) {
  YCriticalSection lock;
  Loop.SetWaitLock(&lock);
  YControl owner;
  YControl boxes[4];
  for (YControl& box : boxes) box.owner = &owner;
  // The open boxes, youngest last, each with the answer it has (0: none yet).
  struct Open {
    int32_t Index;
    int32_t Code;
  };
  std::vector<Open> open;
  std::vector<std::string> answers;
  std::vector<std::string> expected;
  uint32_t seed = 188;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  // The callers that go on after a turn: the youngest answered ones.
  const auto settle = [&] {
    while (!open.empty() && open.back().Code != 0) {
      expected.push_back(std::to_string(open.back().Index) + ":" + std::to_string(open.back().Code));
      open.pop_back();
    }
  };
  lock.Enter();
  for (int32_t round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const uint32_t action = next(4);
    if (action == 0 && open.size() < 4) {
      const int32_t index = int32_t(open.size());
      boxes[index].SetWindowResult(0);
      open.push_back({index, 0});
      Loop.Post([&, index] {
        lock.Enter();
        System.RunModalLoop(&boxes[index]);
        answers.push_back(std::to_string(index) + ":" + std::to_string(boxes[index].GetWindowResult()));
        lock.Leave();
      });
      Loop.OnHostTimer();
    } else if (action == 1 && !open.empty()) {
      // A box without an answer, any of them, answers with a code of the
      // round; an older one waits for the younger ones.
      std::vector<size_t> unanswered;
      for (size_t i = 0; i < open.size(); ++i)
        if (open[i].Code == 0) unanswered.push_back(i);
      if (unanswered.empty()) continue;
      Open& chosen = open[unanswered[next(uint32_t(unanswered.size()))]];
      chosen.Code = 1 + int32_t(next(5));
      Loop.Post([&, index = chosen.Index, code = chosen.Code] { System.EndModalLoop(&boxes[index], code); });
      Loop.OnHostTimer();
    } else if (action == 2 && next(8) == 0) {
      // The owner goes: every box without an answer answers cancel.
      for (Open& box : open)
        if (box.Code == 0) box.Code = 2;
      System.EndModalLoopsOf(&owner);
    } else {
      Loop.OnDescriptorReady(0);
    }
    settle();
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(Loop.GetWaitingCount(), int32_t(open.size()));
    EXPECT_EQ(lock.GetHoldCount(), 1);
  }
  System.EndModalLoopsOf(nullptr);
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
  EXPECT_EQ(lock.GetHoldCount(), 1);
  lock.Leave();
  EXPECT_GT(answers.size(), 20u);
}

// The turn's own work (the requests and events each report theirs).
TEST_F(MessageLoopsTest, WhatAnAnsweredCallerThrowsComesOutOfTheTurnThatResumedIt) {
  Loop.RunHostTurn([&] {
    System.RunModalLoop(&Window);
    throw std::runtime_error("after the answer");
  });
  EXPECT_EQ(Loop.GetWaitingCount(), 1);
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  EXPECT_THROW(Loop.OnHostTimer(), std::runtime_error);
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
  // The next turn runs as any.
  bool ran = false;
  Loop.Post([&] { ran = true; });
  Loop.OnHostTimer();
  EXPECT_TRUE(ran);
}

// ---- what a wait stands on going ----

// Two plug-in instances (two GUI modules), each with its desktop and a box:
// their runs are independent of each other.
class InstanceLoopsTest : public MessageLoopsTest {
 protected:
  void SetUp() override {
    for (int32_t i = 0; i < 2; ++i) {
      Desktops[i].Set(YControl::Flag::PseudoRoot);
      Desktops[i].guiModule = &Modules[i];
      Boxes[i].guiModule = &Modules[i];
      Again[i].guiModule = &Modules[i];
    }
  }
  // Declared before the windows: a window looks at its module as it goes.
  YWindowsModule Modules[2];
  YControl Desktops[2];
  YControl Boxes[2];
  YControl Again[2];
};

// The older instance's box answered while the younger instance's box waits:
// its caller goes on at once. Closing an instance ends its own runs and no
// other's, youngest first.
TEST_F(InstanceLoopsTest, TheRunsOfTwoInstancesEndIndependently) {
  std::vector<std::string> log;
  Loop.Post([&] { OpenAndLog(System, Boxes[0], "first's", log); });
  Loop.OnHostTimer();
  Loop.Post([&] { OpenAndLog(System, Boxes[1], "second's", log); });
  Loop.OnHostTimer();
  Loop.Post([&] { System.EndModalLoop(&Boxes[0], 1); });
  Loop.OnHostTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"first's opens", "second's opens", "first's answered 1"}));
  // The first instance asks twice more (the second box from the first's
  // caller, nested); the second instance goes.
  Boxes[0].SetWindowResult(0);
  Loop.Post([&] {
    OpenAndLog(System, Boxes[0], "first's again", log);
    log.push_back("first's caller returns");
  });
  Loop.OnHostTimer();
  Loop.Post([&] { OpenAndLog(System, Again[1], "second's nested", log); });
  Loop.OnHostTimer();
  log.clear();
  System.EndModalLoopsOf(&Desktops[1]);
  EXPECT_EQ(log, (std::vector<std::string>{"second's nested answered 2", "second's answered 2"}));
  EXPECT_EQ(Loop.GetWaitingCount(), 1);
  EXPECT_EQ(Boxes[0].GetWindowResult(), 0);
  // Closing the first instance from a turn of the host's (a fiber, not the
  // host's own stack) ends its run before the close returns.
  log.clear();
  Loop.RunHostTurn([&] {
    System.EndModalLoopsOf(&Desktops[0]);
    log.push_back("closed");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"first's again answered 2", "first's caller returns", "closed"}));
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
}

// A host that runs a loop of its own inside one of our calls (a parameter
// edit, a resize) calls back into us while our turn's fiber runs: that turn
// runs on a fiber of its own, so a box opened there leaves the host's
// nested loop going; the box's answer comes on a later turn of it, or of
// the host's outer loop once the nested one has ended.
TEST_F(MessageLoopsTest, AHostTurnInsideATurnRunsOnAFiberOfItsOwn) {
  std::vector<std::string> log;
  for (const bool answeredInside : {true, false}) {
    SCOPED_TRACE(answeredInside);
    log.clear();
    Window.SetWindowResult(0);
    Loop.RunHostTurn([&] {
      log.push_back("edit");
      // The host's nested loop.
      Loop.Post([&] { OpenAndLog(System, Window, "box", log); });
      Loop.OnHostTimer();
      log.push_back("host's nested loop goes on");
      if (answeredInside) {
        Loop.Post([&] { System.EndModalLoop(&Window, 1); });
        Loop.OnDescriptorReady(0);
      }
      log.push_back("edit returns");
    });
    if (!answeredInside) {
      EXPECT_EQ(Loop.GetWaitingCount(), 1);
      Loop.Post([&] { System.EndModalLoop(&Window, 1); });
      Loop.OnHostTimer();
    }
    const std::vector<std::string> inside{"edit", "box opens", "host's nested loop goes on", "box answered 1",
                                          "edit returns"};
    const std::vector<std::string> after{"edit", "box opens", "host's nested loop goes on", "edit returns",
                                         "box answered 1"};
    EXPECT_EQ(log, answeredInside ? inside : after);
    EXPECT_EQ(Loop.GetWaitingCount(), 0);
  }
}

// A turn's fiber suspends only holding no critical section but the GUI lock
// (whose holds it lets go while it waits): another turn would enter any
// other lock it held as that lock's holder. Each case holds its locks on the
// turn or around it, as the host does, and asks whether the turn may wait.
TEST_F(MessageLoopsTest, OnAHostsTurnHoldingALockTheTurnMayNotWait) {
  YCriticalSection guiLock;
  YCriticalSection other;
  Loop.SetWaitLock(&guiLock);
  struct Case {
    const char* Name;
    bool GuiLockAround, OtherAround;     // held by the host around the turn
    int32_t GuiLockOnTurn, OtherOnTurn;  // entered on the turn
    bool OtherTried, OtherLeftOnTurn;
    bool MayWait;
  };
  const Case cases[] = {
      {"nothing held", false, false, 0, 0, false, false, true},
      {"the GUI lock entered twice", false, false, 2, 0, false, false, true},
      {"the GUI lock around the turn and on it", true, false, 1, 0, false, false, true},
      {"another lock around the turn", false, true, 0, 0, false, false, true},
      {"another lock entered", false, false, 1, 1, false, false, false},
      {"another lock tried", false, false, 0, 1, true, false, false},
      {"another lock around the turn entered again", false, true, 0, 1, false, false, false},
      {"another lock entered and left", false, false, 0, 1, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.GuiLockAround) guiLock.Enter();
    if (c.OtherAround) other.Enter();
    bool mayWait = !c.MayWait;
    Loop.RunHostTurn([&] {
      for (int32_t i = 0; i < c.GuiLockOnTurn; ++i) guiLock.Enter();
      for (int32_t i = 0; i < c.OtherOnTurn; ++i) ASSERT_TRUE(other.Lock(!c.OtherTried, YLockable::Exclusive, false));
      if (c.OtherLeftOnTurn)
        for (int32_t i = 0; i < c.OtherOnTurn; ++i) other.Leave();
      mayWait = Loop.CanWaitOnFiber();
      if (!c.OtherLeftOnTurn)
        for (int32_t i = 0; i < c.OtherOnTurn; ++i) other.Leave();
      for (int32_t i = 0; i < c.GuiLockOnTurn; ++i) guiLock.Leave();
    });
    EXPECT_EQ(mayWait, c.MayWait);
    if (c.OtherAround) other.Leave();
    if (c.GuiLockAround) guiLock.Leave();
  }
  // A box opened holding another lock is a nested loop: the turn brings its
  // answer before it returns, and leaves nothing suspended with the lock.
  std::vector<std::string> log;
  Loop.Post([&] {
    other.Enter();
    Loop.Post([&] { System.EndModalLoop(&Window, 2); });
    OpenAndLog(System, Window, "box", log);
    other.Leave();
  });
  Loop.OnHostTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"box opens", "box answered 2"}));
  EXPECT_EQ(Loop.GetWaitingCount(), 0);
  bool taken = false;
  std::thread([&] {
    taken = other.Lock(false, YLockable::Exclusive, false);
    if (taken) other.Unlock(YLockable::Exclusive);
  }).join();
  EXPECT_TRUE(taken);
  System.EndModalLoopsOf(nullptr);
}

// A box opened in a catch handler: while it waits, the host's stack sees no
// exception being handled; the handler has its own back when the answer
// comes and can still rethrow it.
TEST_F(MessageLoopsTest, ABoxOpenedInACatchHandlerLeavesTheHostNoException) {
  std::string rethrown;
  Loop.Post([&] {
    try {
      throw std::runtime_error("the plug-in's");
    } catch (...) {
      System.RunModalLoop(&Window);
      try {
        throw;
      } catch (const std::runtime_error& error) {
        rethrown = error.what();
      }
    }
  });
  Loop.OnHostTimer();
  EXPECT_EQ(Loop.GetWaitingCount(), 1);
  EXPECT_EQ(std::current_exception(), nullptr);
  EXPECT_EQ(std::uncaught_exceptions(), 0);
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  Loop.OnHostTimer();
  EXPECT_EQ(rethrown, "the plug-in's");
  EXPECT_EQ(std::current_exception(), nullptr);
}

// What a waiting caller holds on its stack and links into the thread's
// chains (a deletion watch of the control it was asked by).
struct WatchingCaller {
  YControl* Asker;
  std::vector<std::string>* Log;
  void operator()(YX11WindowSystem* system, YX11EventLoop& loop, YControl& window) const {
    const YControl::DeletionWatch watch(Asker);
    if (system != nullptr)
      system->RunModalLoop(&window);
    else
      Log->push_back(loop.WaitOnFiber([] { return false; }) ? "answered" : "ended");
    Log->push_back(std::string("unwound, asker ") + (watch.Deleted() ? "gone" : "there"));
  }
};

// The window system going (the last instance's GUI closed) and the event
// loop going (the library unloaded) end the waits still open and let their
// callers unwind before their stacks go: the thread's chains keep nothing
// of them, so a control deleted afterwards walks no freed stack.
TEST_F(MessageLoopsTest, TheWindowSystemOrTheLoopGoingUnwindsTheWaitsFirst) {
  for (const bool systemGoes : {true, false}) {
    SCOPED_TRACE(systemGoes);
    std::vector<std::string> log;
    auto loop = std::make_unique<YX11EventLoop>();
    auto system = std::make_unique<YX11WindowSystem>(*loop);
    auto asker = std::make_unique<YControl>();
    YControl box;
    const WatchingCaller caller{asker.get(), &log};
    YX11WindowSystem* waitsOn = systemGoes ? system.get() : nullptr;
    loop->Post([&] { caller(waitsOn, *loop, box); });
    loop->OnHostTimer();
    EXPECT_EQ(loop->GetWaitingCount(), 1);
    system.reset();
    EXPECT_EQ(log.size(), systemGoes ? 1u : 0u);
    loop.reset();
    EXPECT_EQ(log, systemGoes ? (std::vector<std::string>{"unwound, asker there"})
                              : (std::vector<std::string>{"ended", "unwound, asker there"}));
    if (systemGoes) {
      EXPECT_EQ(box.GetWindowResult(), 2);
    }
    asker.reset();
  }
}

// A caller that throws on its way out (after its cancel) keeps no other
// caller waiting: each unwinds, and the throw comes out once all have, from
// the owner's end as from the loop's.
TEST_F(MessageLoopsTest, ACallerThatThrowsOnItsWayOutKeepsNoOtherWaiting) {
  for (const bool fromLoop : {false, true}) {
    SCOPED_TRACE(fromLoop);
    std::vector<std::string> log;
    YControl older, younger;
    for (YControl* box : {&older, &younger}) {
      // The turn's own job: a request's throw would stay in its request.
      Loop.RunHostTurn([&, box] {
        if (fromLoop)
          log.push_back(Loop.WaitOnFiber([] { return false; }) ? "answered" : "ended");
        else
          System.RunModalLoop(box);
        if (box == &younger) throw std::runtime_error("on the way out");
        log.push_back("older unwound");
      });
    }
    EXPECT_EQ(Loop.GetWaitingCount(), 2);
    if (fromLoop)
      EXPECT_THROW(Loop.EndAllWaits(), std::runtime_error);
    else
      EXPECT_THROW(System.EndModalLoopsOf(nullptr), std::runtime_error);
    EXPECT_EQ(Loop.GetWaitingCount(), 0);
    EXPECT_EQ(log.back(), "older unwound");
  }
}

// ---- the test programs' bound ----

// A box as a test leaves one open: its own class, a name and a title.
class ForgottenBox : public YControl {
 public:
  ForgottenBox() {
    name = YString("Forgotten");
    SetCaption(YString("Delete the preset?"), 0);
  }
};

// Nobody ends the loop: once the bound (one second here) has passed, the
// program ends with a line that names the window, even though no event
// ever arrives to wake the loop.
TEST_F(MessageLoopsTest, ALoopNobodyEndsAbortsTheProgramNamingItsWindowPastTheBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        X11Test::InstallModalBound(1000);
        ForgottenBox box;
        System.RunModalLoop(&box);
      },
      "a modal loop stayed open for [1-9][0-9]* s \\(window \"Forgotten\", "
      "a yx11messageloops_test::ForgottenBox, titled \"Delete the preset\\?\"\\): a test left it open");
}

// The library reads no variable for the bound: without the test program's
// watch, a loop stays open past any value the environment holds, and ends
// as its window ends it. A watch that returns (it ends no program) hears of
// the open run and the count starts again. In a child, so that a bound
// taken by mistake ends only the child.
TEST_F(MessageLoopsTest, TheEnvironmentSetsNoBoundAndAWatchThatReturnsLetsTheLoopGoOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("TARNWICK_MODAL_LIMIT", "1", 1);
        int32_t watched = 0;
        for (const bool watch : {false, true}) {
          if (watch)
            YX11WindowSystem::SetModalWatch(300, [&](YControl*, uint32_t) { ++watched; });
          else
            YX11WindowSystem::SetModalWatch(0, nullptr);
          Window.SetWindowResult(0);
          const uint32_t start = PlatformMilliseconds();
          std::thread ender([&] {
            while (PlatformMilliseconds() - start < 1200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Loop.Post([&] { System.EndModalLoop(&Window, 1); });
          });
          System.RunModalLoop(&Window);
          ender.join();
          if (Window.GetWindowResult() != 1) std::exit(1);
        }
        std::exit(watched >= 2 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageLoopsTest, PumpCountsAsACountedOperation) {
  int32_t countInside = -1;
  Loop.Post([&] { countInside = System.GetMessageLoopCount().GetCount(); });
  EXPECT_EQ(System.PumpMessages(), 1);
  EXPECT_EQ(countInside, 1);
  EXPECT_EQ(System.GetMessageLoopCount().GetCount(), 0);
}

TEST_F(MessageLoopsTest, NoPumpingWhileWindowsChangeTheirStyle) {
  RecordingGuiServices services;
  int marker = 0;
  YStyleBase* style = reinterpret_cast<YStyleBase*>(&marker);  // only compared
  Window.Set(YControl::Flag::PseudoRoot);
  services.Name(&Window, "W");
  services.Styles[&Window] = style;
  YWindows::RegisterWindow(&Window);
  int32_t pumpedDuringUpdate = -1;
  services.OnRefit = [&](YControl*) { pumpedDuringUpdate = System.PumpMessages(); };
  bool ran = false;
  Loop.Post([&] { ran = true; });
  YWindows::UpdateStyle(style);
  YWindows::UnregisterWindow(&Window);
  EXPECT_EQ(pumpedDuringUpdate, 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(System.PumpMessages(), 1);
  EXPECT_TRUE(ran);
}

}  // namespace yx11messageloops_test
