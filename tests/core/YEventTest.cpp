#include "core/YEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/YEventKinds.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "core/YException.h"
#include "HeapPeak.h"
#include "YEventTestSupport.h"

namespace yevent_test {

namespace {

using YEventTestSupport::CountReports;
using YEventTestSupport::Reports;

// One call seen by a listener.
struct Call {
  int Listener;
  uint64_t Extra;
  YEventQueue* Queue;
  bool operator==(const Call&) const = default;
};

// A listener that logs its calls and then does whatever the test asks.
class Listener : public YEventReceiver {
 public:
  Listener(int id, std::vector<Call>* log) : Id(id), Log(log) {}
  void OnEvent(YEventArgs* args) {
    Log->push_back({Id, args->Extra, args->Queue});
    if (Action) Action(args);
  }
  void OnOther(YEventArgs* args) { Log->push_back({-Id, args->Extra, args->Queue}); }

  int Id;
  std::vector<Call>* Log;
  std::function<void(YEventArgs*)> Action;
};

class YEventTest : public YEventTestSupport::EventFixture {
 protected:
  std::vector<Call> Log;
  YPlainEvent Event;

  std::vector<int> Listeners() const {
    std::vector<int> ids;
    for (const Call& call : Log) ids.push_back(call.Listener);
    return ids;
  }
};

TEST_F(YEventTest, NoHandlerRunsNothing) {
  EXPECT_FALSE(Event.ExecuteImmediately(YEventArgs{}));
  EXPECT_EQ(Event.GetHandlerCount(), 0);
  EXPECT_EQ(Event.GetQueue(), nullptr);
}

// An event nobody listens to keeps no record of handlers or posts: firing,
// posting and cancelling it leave it as it was, and no heap is taken. Its
// first handler makes the record, which stays after the handler leaves.
TEST_F(YEventTest, EventWithoutHandlerHoldsNoListsUntilItsFirstHandler) {
  YEventQueue queue;
  int64_t peak;
  {
    const HeapPeakScope heap;
    EXPECT_FALSE(Event.ExecuteImmediately(YEventArgs{}));
    EXPECT_FALSE(Event.ExecuteLater(&queue, YEventArgs{nullptr, nullptr, 1}));
    EXPECT_FALSE(Event.ExecuteLaterOnce(&queue, YEventArgs{nullptr, nullptr, 2}));
    EXPECT_FALSE(Event.MayHaveHandlers());
    Event.CancelPending();
    Event.ExecutePendingEvent();
    peak = heap.Get();
  }
  if (peak >= 0) {
    EXPECT_EQ(peak, 0);
  }
  EXPECT_FALSE(Event.HasLists());
  EXPECT_EQ(Event.GetPendingCount(), 0);
  EXPECT_EQ(Event.GetQueue(), nullptr);

  Listener a(1, &Log);
  Event.AddHandler(&a, &Listener::OnEvent);
  EXPECT_TRUE(Event.HasLists());
  EXPECT_TRUE(Event.MayHaveHandlers());
  EXPECT_TRUE(Event.ExecuteLater(&queue, YEventArgs{nullptr, nullptr, 3}));
  Event.Disconnect(&a);
  EXPECT_TRUE(Event.HasLists());
  EXPECT_FALSE(Event.MayHaveHandlers());
  EXPECT_FALSE(Event.ExecuteImmediately(YEventArgs{}));
  EXPECT_FALSE(Event.ExecuteLater(&queue, YEventArgs{nullptr, nullptr, 4}));
  // The post made while it listened still runs, to no handler.
  queue.ExecuteAll();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Event.GetPendingCount(), 0);
  // Where the allocator does not count, the heap bound above went unchecked.
  if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
}

TEST_F(YEventTest, HandlersRunInInsertionOrderWithThePassedArgument) {
  Listener a(1, &Log), b(2, &Log), c(3, &Log);
  Event.AddHandler(&b, &Listener::OnEvent);
  Event.AddHandler(&a, &Listener::OnEvent);
  Event.AddHandler(&c, &Listener::OnEvent);
  Event.AddHandler(&a, &Listener::OnOther);

  YEventArgs args{nullptr, this, 42};
  EXPECT_TRUE(Event.ExecuteImmediately(args));
  EXPECT_EQ(Log, (std::vector<Call>{{2, 42, nullptr}, {1, 42, nullptr}, {3, 42, nullptr}, {-1, 42, nullptr}}));
  // One entry per event in the listener's list, however many handlers it has there.
  EXPECT_EQ(a.GetEventCount(), 1);
}

TEST_F(YEventTest, ImmediateRunClearsTheQueueField) {
  Listener a(1, &Log);
  Event.AddHandler(&a, &Listener::OnEvent);
  YEventQueue queue;
  YEventArgs args{&queue, nullptr, 0};
  Event.ExecuteImmediately(args);
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].Queue, nullptr);
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(YEventTest, AddHandlerTwiceRunsTwiceAddMethodHandlerOnce) {
  Listener a(1, &Log);
  Event.AddHandler(&a, &Listener::OnEvent);
  Event.AddHandler(&a, &Listener::OnEvent);
  EXPECT_EQ(Event.GetHandlerCount(), 2);

  YPlainEvent other;
  other.AddMethodHandler(&a, &Listener::OnEvent);
  other.AddMethodHandler(&a, &Listener::OnEvent);
  other.AddMethodHandler(&a, &Listener::OnOther);  // another method is another handler
  EXPECT_EQ(other.GetHandlerCount(), 2);

  Event.ExecuteImmediately(YEventArgs{});
  EXPECT_EQ(Listeners(), (std::vector<int>{1, 1}));
  EXPECT_EQ(a.GetEventCount(), 2);
}

// What a handler does when called.
enum class Outcome { Returns, RaisesYException, RaisesStdException, RaisesInt };

struct ExceptionCase {
  const char* Name;
  std::vector<Outcome> Handlers;
  bool Result;
  int SystemReports;
};

class YEventExceptionTest : public YEventTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(YEventExceptionTest, EveryHandlerRunsAndOnlyForeignExceptionsAreReported) {
  const ExceptionCase& c = GetParam();
  std::vector<std::unique_ptr<Listener>> listeners;
  for (size_t i = 0; i < c.Handlers.size(); ++i) {
    auto listener = std::make_unique<Listener>(int(i) + 1, &Log);
    switch (c.Handlers[i]) {
      case Outcome::Returns:
        break;
      case Outcome::RaisesYException:
        listener->Action = [](YEventArgs*) { ThrowException(YString("Handler failed.")); };
        break;
      case Outcome::RaisesStdException:
        listener->Action = [](YEventArgs*) { throw std::runtime_error("handler failed"); };
        break;
      case Outcome::RaisesInt:
        listener->Action = [](YEventArgs*) { throw 7; };
        break;
    }
    Event.AddHandler(listener.get(), &Listener::OnEvent);
    listeners.push_back(std::move(listener));
  }

  EXPECT_EQ(Event.ExecuteImmediately(YEventArgs{}), c.Result);
  EXPECT_EQ(Log.size(), c.Handlers.size());
  EXPECT_EQ(int(Reports().size()), c.SystemReports);
  EXPECT_EQ(CountReports("SYSTEM EXCEPTION! YEvent::ExecuteImmediately"), c.SystemReports);
}

const ExceptionCase ExceptionCases[] = {
    {"AllReturn", {Outcome::Returns, Outcome::Returns}, true, 0},
    {"MiddleRaisesYException", {Outcome::Returns, Outcome::RaisesYException, Outcome::Returns}, true, 0},
    {"AllRaiseYException",
     {Outcome::RaisesYException, Outcome::RaisesYException, Outcome::RaisesYException},
     false,
     0},
    {"MiddleRaisesStdException", {Outcome::Returns, Outcome::RaisesStdException, Outcome::Returns}, true, 1},
    {"FirstRaisesNonException", {Outcome::RaisesInt, Outcome::Returns}, true, 1},
    {"AllRaiseForeign", {Outcome::RaisesInt, Outcome::RaisesStdException}, false, 2},
    // An event with one handler runs it outside the list walk.
    {"OnlyHandlerReturns", {Outcome::Returns}, true, 0},
    {"OnlyHandlerRaisesYException", {Outcome::RaisesYException}, false, 0},
    {"OnlyHandlerRaisesStdException", {Outcome::RaisesStdException}, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, YEventExceptionTest, ::testing::ValuesIn(ExceptionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(YEventTest, HandlerDestroyingALaterListenerSkipsItAndStopsAtTheCurrentCount) {
  auto first = std::make_unique<Listener>(1, &Log);
  auto second = std::make_unique<Listener>(2, &Log);
  auto third = std::make_unique<Listener>(3, &Log);
  first->Action = [&](YEventArgs*) { second.reset(); };
  Event.AddHandler(first.get(), &Listener::OnEvent);
  Event.AddHandler(second.get(), &Listener::OnEvent);
  Event.AddHandler(third.get(), &Listener::OnEvent);

  EXPECT_TRUE(Event.ExecuteImmediately(YEventArgs{}));
  EXPECT_EQ(Listeners(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Event.GetHandlerCount(), 2);
}

TEST_F(YEventTest, HandlerDestroyingItsOwnListenerEndsCleanly) {
  auto self = std::make_unique<Listener>(1, &Log);
  Listener after(2, &Log);
  self->Action = [&](YEventArgs*) { self.reset(); };
  Event.AddHandler(self.get(), &Listener::OnEvent);
  Event.AddHandler(&after, &Listener::OnEvent);

  EXPECT_TRUE(Event.ExecuteImmediately(YEventArgs{}));
  // The run continues at the next index of the shortened list, which the
  // second handler now occupies at index 0: it is passed over this time.
  EXPECT_EQ(Listeners(), (std::vector<int>{1}));
  Log.clear();
  EXPECT_TRUE(Event.ExecuteImmediately(YEventArgs{}));
  EXPECT_EQ(Listeners(), (std::vector<int>{2}));
}

TEST_F(YEventTest, HandlerDestroyingTheRunningEventEndsTheRun) {
  auto event = std::make_unique<YPlainEvent>();
  Listener a(1, &Log), b(2, &Log);
  a.Action = [&](YEventArgs*) { event.reset(); };
  event->AddHandler(&a, &Listener::OnEvent);
  event->AddHandler(&b, &Listener::OnEvent);

  EXPECT_TRUE(event->ExecuteImmediately(YEventArgs{}));
  EXPECT_EQ(Listeners(), (std::vector<int>{1}));
  EXPECT_EQ(a.GetEventCount(), 0);
  EXPECT_EQ(b.GetEventCount(), 0);
}

TEST_F(YEventTest, OnlyHandlerRemovingItselfRunsOnceAndLeavesNoHandler) {
  Listener a(1, &Log);
  a.Action = [&](YEventArgs*) { Event.Disconnect(&a); };
  Event.AddHandler(&a, &Listener::OnEvent);

  EXPECT_TRUE(Event.ExecuteImmediately(YEventArgs{}));
  EXPECT_EQ(Listeners(), (std::vector<int>{1}));
  EXPECT_EQ(Event.GetHandlerCount(), 0);
  EXPECT_FALSE(a.IsListeningTo(&Event));
  EXPECT_FALSE(Event.ExecuteImmediately(YEventArgs{}));
  EXPECT_EQ(Log.size(), 1u);
}

TEST_F(YEventTest, OnlyHandlerDestroyingTheEventEndsCleanly) {
  // Immediately and from the queue: neither run reads the event after the
  // handler has destroyed it (the sanitized build catches a read).
  for (const bool posted : {false, true}) {
    SCOPED_TRACE(posted ? "posted" : "immediate");
    Log.clear();
    YEventQueue queue;
    auto event = std::make_unique<YPlainEvent>();
    Listener a(1, &Log);
    a.Action = [&](YEventArgs*) { event.reset(); };
    event->AddHandler(&a, &Listener::OnEvent);
    if (posted) {
      ASSERT_TRUE(event->ExecuteLater(&queue, YEventArgs{nullptr, nullptr, 4}));
      queue.ExecuteAll();
    } else {
      EXPECT_TRUE(event->ExecuteImmediately(YEventArgs{nullptr, nullptr, 4}));
    }
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(Log, (std::vector<Call>{{1, 4, posted ? &queue : nullptr}}));
    EXPECT_EQ(a.GetEventCount(), 0);
  }
}

TEST_F(YEventTest, OnlyHandlerDestroyingAnOuterRunningEventEndsBothRuns) {
  // The inner event has one handler; the outer run must still learn that
  // its event is gone.
  auto outer = std::make_unique<YPlainEvent>();
  YPlainEvent inner;
  Listener a(1, &Log), b(2, &Log), c(3, &Log);
  a.Action = [&](YEventArgs*) { inner.ExecuteImmediately(YEventArgs{nullptr, nullptr, 1}); };
  c.Action = [&](YEventArgs*) { outer.reset(); };
  outer->AddHandler(&a, &Listener::OnEvent);
  outer->AddHandler(&b, &Listener::OnEvent);
  inner.AddHandler(&c, &Listener::OnEvent);

  outer->ExecuteImmediately(YEventArgs{});
  EXPECT_EQ(Listeners(), (std::vector<int>{1, 3}));
  EXPECT_EQ(b.GetEventCount(), 0);
}

// Whether a listener's method is an event's one handler, as the handlers
// stand: none, that method alone, another method or listener alone, that
// method beside another handler, and that method again after the other left.
TEST_F(YEventTest, HasOnlyHandlerNamesTheOneHandlerExactly) {
  Listener a(1, &Log), b(2, &Log);
  const auto only = [&] { return Event.HasOnlyHandler(&a, &Listener::OnEvent); };
  EXPECT_FALSE(only());
  const struct {
    const char* Name;
    std::function<void()> Change;
    bool Only;
  } steps[] = {
      {"a's method", [&] { Event.AddHandler(&a, &Listener::OnEvent); }, true},
      {"and b's", [&] { Event.AddHandler(&b, &Listener::OnEvent); }, false},
      {"b gone", [&] { Event.Disconnect(&b); }, true},
      {"a gone, b's same method", [&] { Event.Disconnect(&a), Event.AddHandler(&b, &Listener::OnEvent); }, false},
      {"b gone, a's other method", [&] { Event.Disconnect(&b), Event.AddHandler(&a, &Listener::OnOther); }, false},
      {"a's other method gone", [&] { Event.Disconnect(&a); }, false},
      {"a's method twice", [&] { Event.AddHandler(&a, &Listener::OnEvent), Event.AddHandler(&a, &Listener::OnEvent); },
       false},
  };
  for (const auto& step : steps) {
    step.Change();
    EXPECT_EQ(only(), step.Only) << step.Name;
  }
  EXPECT_TRUE(Log.empty());
}

TEST_F(YEventTest, ExecuteLaterOncePostsOnlyWhenNoPostIsWaiting) {
  YEventQueue queue;
  // Without a handler nothing is stored.
  EXPECT_FALSE(Event.ExecuteLaterOnce(&queue, YEventArgs{nullptr, nullptr, 1}));
  EXPECT_EQ(Event.GetPendingCount(), 0);

  Listener a(1, &Log);
  Event.AddHandler(&a, &Listener::OnEvent);
  YEventArgs first{nullptr, nullptr, 2};
  EXPECT_TRUE(Event.ExecuteLaterOnce(&queue, first));
  EXPECT_EQ(first.Queue, &queue);
  // A post is waiting: the second is dropped, the waiting one keeps its
  // argument.
  EXPECT_FALSE(Event.ExecuteLaterOnce(&queue, YEventArgs{nullptr, nullptr, 3}));
  EXPECT_EQ(Event.GetPendingCount(), 1);
  queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{1, 2, &queue}}));

  // Once it has run, the next one posts again, also while the caller holds
  // the event lock.
  {
    YEventLocker lock;
    EXPECT_TRUE(Event.ExecuteLaterOnce(&queue, YEventArgs{nullptr, nullptr, 4}));
  }
  queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{1, 2, &queue}, {1, 4, &queue}}));
}

TEST_F(YEventTest, NestedRunOfTheSameEventSurvivesItsDestruction) {
  auto event = std::make_unique<YPlainEvent>();
  Listener a(1, &Log), b(2, &Log);
  a.Action = [&](YEventArgs* args) {
    if (args->Extra == 0) {
      event->ExecuteImmediately(YEventArgs{nullptr, nullptr, 1});
    } else {
      event.reset();
    }
  };
  event->AddHandler(&a, &Listener::OnEvent);
  event->AddHandler(&b, &Listener::OnEvent);

  event->ExecuteImmediately(YEventArgs{});
  // The inner run destroys the event; neither run reads it afterwards.
  EXPECT_EQ(Log, (std::vector<Call>{{1, 0, nullptr}, {1, 1, nullptr}}));
}

TEST_F(YEventTest, DestroyingAListenerDisconnectsItFromEveryEvent) {
  YPlainEvent second, third;
  Listener stays(9, &Log);
  auto leaves = std::make_unique<Listener>(1, &Log);
  Event.AddHandler(leaves.get(), &Listener::OnEvent);
  Event.AddHandler(&stays, &Listener::OnEvent);
  Event.AddHandler(leaves.get(), &Listener::OnOther);
  second.AddHandler(leaves.get(), &Listener::OnEvent);
  third.AddHandler(leaves.get(), &Listener::OnEvent);
  third.AddHandler(&stays, &Listener::OnEvent);
  EXPECT_EQ(leaves->GetEventCount(), 3);

  leaves->DisconnectAll();
  EXPECT_EQ(leaves->GetEventCount(), 0);
  EXPECT_EQ(Event.GetHandlerCount(), 1);
  EXPECT_EQ(second.GetHandlerCount(), 0);
  EXPECT_EQ(third.GetHandlerCount(), 1);

  // Connected again and destroyed: the destructor does the same.
  Event.AddHandler(leaves.get(), &Listener::OnEvent);
  second.AddHandler(leaves.get(), &Listener::OnEvent);
  leaves.reset();
  EXPECT_EQ(Event.GetHandlerCount(), 1);
  EXPECT_EQ(second.GetHandlerCount(), 0);

  Event.ExecuteImmediately(YEventArgs{});
  third.ExecuteImmediately(YEventArgs{});
  EXPECT_EQ(Listeners(), (std::vector<int>{9, 9}));
  EXPECT_EQ(stays.GetEventCount(), 2);
}

// A listener keeps one event in place and more in a list of its own; leaving
// the events in any order keeps the others connected, down to one and none,
// and the listener can connect again afterwards.
TEST_F(YEventTest, ListenerLeavesItsEventsInAnyOrder) {
  // Five events: the listener's own list grows twice on the way (from the
  // word alone to room for two, four and eight).
  constexpr int EventCount = 5;
  const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {1, 3, 4, 2, 0}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    YPlainEvent events[EventCount];
    Listener a(1, &Log);
    for (YPlainEvent& event : events) {
      event.AddHandler(&a, &Listener::OnEvent);
      // A second handler on the same event adds no second entry.
      event.AddHandler(&a, &Listener::OnOther);
    }
    EXPECT_EQ(a.GetEventCount(), EventCount);
    std::vector<bool> connected(EventCount, true);
    for (int index : order) {
      events[index].Disconnect(&a);
      connected[index] = false;
      for (int i = 0; i < EventCount; ++i) {
        EXPECT_EQ(a.IsListeningTo(&events[i]), connected[i]) << "event " << i;
        EXPECT_EQ(events[i].GetHandlerCount(), connected[i] ? 2 : 0) << "event " << i;
      }
      EXPECT_EQ(a.GetEventCount(), int32_t(std::count(connected.begin(), connected.end(), true)));
    }
    events[order[1]].AddHandler(&a, &Listener::OnEvent);
    events[order[0]].AddHandler(&a, &Listener::OnEvent);
    EXPECT_EQ(a.GetEventCount(), 2);
    Log.clear();
    for (YPlainEvent& event : events) event.ExecuteImmediately(YEventArgs{});
    EXPECT_EQ(Log.size(), 2u);
  }
}

TEST_F(YEventTest, DisconnectOfAnUnknownListenerChangesNothing) {
  Listener a(1, &Log), stranger(2, &Log);
  YPlainEvent other;
  Event.AddHandler(&a, &Listener::OnEvent);
  other.AddHandler(&stranger, &Listener::OnEvent);

  Event.Disconnect(&stranger);
  EXPECT_EQ(Event.GetHandlerCount(), 1);
  EXPECT_TRUE(stranger.IsListeningTo(&other));
  EXPECT_EQ(stranger.GetEventCount(), 1);
}

TEST_F(YEventTest, DestroyingAnEventRemovesItFromItsListeners) {
  Listener a(1, &Log);
  auto event = std::make_unique<YPlainEvent>();
  event->AddHandler(&a, &Listener::OnEvent);
  event->AddHandler(&a, &Listener::OnOther);
  Event.AddHandler(&a, &Listener::OnEvent);
  EXPECT_TRUE(a.IsListeningTo(event.get()));

  const YEventBase* gone = event.get();
  event.reset();
  EXPECT_FALSE(a.IsListeningTo(gone));
  EXPECT_EQ(a.GetEventCount(), 1);
}

TEST_F(YEventTest, RelayRunsTheTargetImmediately) {
  YPlainEvent target;
  Listener a(1, &Log);
  target.AddHandler(&a, &Listener::OnEvent);
  Event.AddRelay(&target);

  EXPECT_TRUE(Event.ExecuteImmediately(YEventArgs{nullptr, this, 5}));
  EXPECT_EQ(Log, (std::vector<Call>{{1, 5, nullptr}}));
}

TEST_F(YEventTest, RelayPostsToTheQueueThatDeliveredTheArgument) {
  YEventQueue queue;
  YPlainEvent target;
  Listener a(1, &Log);
  target.AddHandler(&a, &Listener::OnEvent);
  Event.AddRelay(&target);

  EXPECT_TRUE(Event.ExecuteLater(&queue, YEventArgs{nullptr, this, 6}));
  queue.ExecuteAll();  // runs the relay, which posts the target
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(target.GetPendingCount(), 1);
  EXPECT_EQ(target.GetQueue(), &queue);
  queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{1, 6, &queue}}));
}

TEST_F(YEventTest, DestroyedRelayTargetLeavesTheSource) {
  auto target = std::make_unique<YPlainEvent>();
  Event.AddRelay(target.get());
  EXPECT_EQ(Event.GetHandlerCount(), 1);
  target.reset();
  EXPECT_EQ(Event.GetHandlerCount(), 0);
  EXPECT_FALSE(Event.ExecuteImmediately(YEventArgs{}));
}

// A listener whose handler is declared in a second base class, and one whose
// handler is virtual: the bound call must reach the right object and override.
struct Padding {
  virtual ~Padding() = default;
  int64_t Unused[3] = {};
};
struct Counter {
  int Count = 0;
  void Count1(YEventArgs*) { ++Count; }
};
class MultiListener : public YEventReceiver, public Padding, public Counter {};

class VirtualBase : public YEventReceiver {
 public:
  virtual void OnEvent(YEventArgs*) { Calls.push_back(0); }
  std::vector<int> Calls;
};
class VirtualDerived : public VirtualBase {
 public:
  void OnEvent(YEventArgs*) override { Calls.push_back(1); }
};

TEST_F(YEventTest, MethodsOfOtherBasesAndVirtualMethodsAreBoundCorrectly) {
  MultiListener multi;
  VirtualDerived derived;
  Event.AddHandler(&multi, &Counter::Count1);
  Event.AddHandler(&derived, &VirtualBase::OnEvent);
  Event.AddMethodHandler(&multi, &Counter::Count1);  // already there
  EXPECT_EQ(Event.GetHandlerCount(), 2);

  Event.ExecuteImmediately(YEventArgs{});
  EXPECT_EQ(multi.Count, 1);
  EXPECT_EQ(derived.Calls, (std::vector<int>{1}));
}

TEST_F(YEventTest, CopiedListenerHasNoHandlers) {
  Listener a(1, &Log);
  Event.AddHandler(&a, &Listener::OnEvent);
  Listener copy(a);
  EXPECT_EQ(copy.GetEventCount(), 0);
  Listener assigned(2, &Log);
  assigned = a;
  EXPECT_EQ(assigned.GetEventCount(), 0);
  EXPECT_EQ(Event.GetHandlerCount(), 1);
}

TEST_F(YEventTest, HandlersRunWithoutTheEventLockAndMayConnect) {
  ASSERT_TRUE(YEventLock::Get().IsActive());
  Listener a(1, &Log), late(2, &Log);
  bool heldDuringHandler = true;
  a.Action = [&](YEventArgs*) {
    heldDuringHandler = YEventLock::Get().IsHeldByCurrentThread();
    Event.AddHandler(&late, &Listener::OnEvent);  // runs from the next firing on
  };
  Event.AddHandler(&a, &Listener::OnEvent);

  Event.ExecuteImmediately(YEventArgs{});
  EXPECT_FALSE(heldDuringHandler);
  EXPECT_EQ(Listeners(), (std::vector<int>{1}));
  EXPECT_EQ(Event.GetHandlerCount(), 2);
}

// ---- the event lock ----

class YEventLockTest : public ::testing::Test {
 protected:
  void TearDown() override { Lock.SetActive(false); }
  YEventLock Lock;

  bool FreeForOtherThreads() {
    bool taken = false;
    std::thread other([&] {
      taken = Lock.Enter();
      Lock.Leave(taken);
    });
    other.join();
    return taken;
  }
};

TEST_F(YEventLockTest, InactiveLockIsNeverTaken) {
  EXPECT_FALSE(Lock.Enter());
  EXPECT_FALSE(Lock.IsHeldByCurrentThread());
  Lock.Leave(false);
}

TEST_F(YEventLockTest, ActiveLockIsRecursiveAndExclusive) {
  Lock.SetActive(true);
  ASSERT_TRUE(Lock.Enter());
  ASSERT_TRUE(Lock.Enter());
  EXPECT_TRUE(Lock.IsHeldByCurrentThread());
  Lock.Leave(true);
  EXPECT_TRUE(Lock.IsHeldByCurrentThread());
  Lock.Leave(true);
  EXPECT_FALSE(Lock.IsHeldByCurrentThread());
  EXPECT_TRUE(FreeForOtherThreads());
}

TEST_F(YEventLockTest, SwitchingOffWhileHeldStillReleases) {
  Lock.SetActive(true);
  const bool entered = Lock.Enter();
  Lock.SetActive(false);
  Lock.Leave(entered);
  Lock.SetActive(true);
  EXPECT_FALSE(Lock.IsHeldByCurrentThread());
  EXPECT_TRUE(FreeForOtherThreads());
}

TEST_F(YEventLockTest, TryEnterNeverWaitsForAnotherHolder) {
  bool entered = true;
  // Inactive: nothing to take, the caller may go on.
  EXPECT_TRUE(Lock.TryEnter(entered));
  EXPECT_FALSE(entered);

  Lock.SetActive(true);
  // The holder itself re-enters.
  ASSERT_TRUE(Lock.Enter());
  EXPECT_TRUE(Lock.TryEnter(entered));
  EXPECT_TRUE(entered);
  Lock.Leave(entered);

  // Another thread is refused at once while the lock is held.
  bool otherAcquired = true;
  bool otherEntered = true;
  std::thread other([&] { otherAcquired = Lock.TryEnter(otherEntered); });
  other.join();
  EXPECT_FALSE(otherAcquired);
  EXPECT_FALSE(otherEntered);
  Lock.Leave(true);
  EXPECT_TRUE(FreeForOtherThreads());
}

}  // namespace

}  // namespace yevent_test
