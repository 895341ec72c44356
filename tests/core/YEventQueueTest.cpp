#include "core/YEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CountingAllocator.h"
#include "YEventTestSupport.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YEventLock.h"

namespace {

using YEventTestSupport::CountReports;

struct Call {
  int Listener;
  uint64_t Extra;
  YEventQueue* Queue;
  bool operator==(const Call&) const = default;
};

class Listener : public YEventReceiver {
 public:
  Listener(int id, std::vector<Call>* log) : Id(id), Log(log) {}
  void OnEvent(YEventArgs* args) {
    Log->push_back({Id, args->Extra, args->Queue});
    if (Action) Action(args);
  }

  int Id;
  std::vector<Call>* Log;
  std::function<void(YEventArgs*)> Action;
};

class YEventQueueTest : public YEventTestSupport::EventFixture {
 protected:
  // Declared first: destroyed after the events that use it.
  YEventQueue Queue;
  std::vector<Call> Log;
  Listener First{1, &Log};
  Listener Second{2, &Log};
  YPlainEvent Event;
  YPlainEvent Other;

  bool Post(YPlainEvent& event, uint64_t extra) {
    return event.ExecuteLater(&Queue, YEventArgs{nullptr, this, extra});
  }
  std::vector<uint64_t> Extras() const {
    std::vector<uint64_t> extras;
    for (const Call& call : Log) extras.push_back(call.Extra);
    return extras;
  }
};

TEST_F(YEventQueueTest, PostWithoutHandlersStoresNothing) {
  YEventArgs args{nullptr, this, 1};
  EXPECT_FALSE(Event.ExecuteLater(&Queue, args));
  EXPECT_EQ(args.Queue, nullptr);
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Event.GetPendingCount(), 0);
  Queue.ExecuteAll();
  EXPECT_TRUE(Log.empty());
}

TEST_F(YEventQueueTest, PostsRunInOrderWithTheirOwnArgumentsAndTheQueue) {
  Event.AddHandler(&First, &Listener::OnEvent);
  YEventArgs a{nullptr, this, 10};
  EXPECT_TRUE(Event.ExecuteLater(&Queue, a));
  EXPECT_EQ(a.Queue, &Queue);  // the caller's record is written
  Post(Event, 11);
  Post(Event, 12);
  EXPECT_EQ(Queue.GetCount(), 3);
  EXPECT_EQ(Event.GetPendingCount(), 3);
  EXPECT_TRUE(Log.empty());

  Queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{1, 10, &Queue}, {1, 11, &Queue}, {1, 12, &Queue}}));
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Event.GetPendingCount(), 0);
}

TEST_F(YEventQueueTest, EntriesOfSeveralEventsRunInPostingOrder) {
  Event.AddHandler(&First, &Listener::OnEvent);
  Other.AddHandler(&Second, &Listener::OnEvent);
  Post(Event, 1);
  Post(Other, 2);
  Post(Event, 3);
  Post(Other, 4);
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(Log[1].Listener, 2);
}

TEST_F(YEventQueueTest, CancelPendingDropsEveryPostAndAllowsNewOnes) {
  Event.AddHandler(&First, &Listener::OnEvent);
  Other.AddHandler(&Second, &Listener::OnEvent);
  Post(Event, 1);
  Post(Other, 2);
  Post(Event, 3);

  Event.CancelPending();
  EXPECT_EQ(Event.GetPendingCount(), 0);
  EXPECT_EQ(Queue.GetCount(), 1);
  Post(Event, 4);
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{2, 4}));
}

TEST_F(YEventQueueTest, PostFromAHandlerWaitsForTheNextRun) {
  Event.AddHandler(&First, &Listener::OnEvent);
  First.Action = [&](YEventArgs* args) {
    if (args->Extra < 3) Post(Event, args->Extra + 1);
  };
  Post(Event, 1);
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{1}));
  EXPECT_EQ(Queue.GetCount(), 1);
  Queue.ExecuteAll();
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(Queue.GetCount(), 0);
}

TEST_F(YEventQueueTest, DestroyedEventNeverRuns) {
  auto doomed = std::make_unique<YPlainEvent>();
  doomed->AddHandler(&First, &Listener::OnEvent);
  Other.AddHandler(&Second, &Listener::OnEvent);
  doomed->ExecuteLater(&Queue, YEventArgs{nullptr, nullptr, 1});
  Post(Other, 2);
  doomed->ExecuteLater(&Queue, YEventArgs{nullptr, nullptr, 3});
  EXPECT_EQ(Queue.GetCount(), 3);

  doomed.reset();
  EXPECT_EQ(Queue.GetCount(), 1);
  Queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{2, 2, &Queue}}));
}

TEST_F(YEventQueueTest, HandlerDestroyingALaterPostedEventRemovesItsEntries) {
  auto doomed = std::make_unique<YPlainEvent>();
  doomed->AddHandler(&Second, &Listener::OnEvent);
  Event.AddHandler(&First, &Listener::OnEvent);
  First.Action = [&](YEventArgs*) { doomed.reset(); };
  Post(Event, 1);
  doomed->ExecuteLater(&Queue, YEventArgs{nullptr, nullptr, 2});
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{1}));
}

TEST_F(YEventQueueTest, ListenerDestroyedWhilePostedIsNotCalled) {
  auto listener = std::make_unique<Listener>(3, &Log);
  Event.AddHandler(listener.get(), &Listener::OnEvent);
  Event.AddHandler(&First, &Listener::OnEvent);
  Post(Event, 1);
  listener.reset();
  EXPECT_EQ(Queue.GetCount(), 1);  // removing a handler keeps the post
  Queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{1, 1, &Queue}}));

  // With no handler left the post still runs, calling nothing.
  Post(Event, 2);
  First.DisconnectAll();
  Queue.ExecuteAll();
  EXPECT_EQ(Log.size(), 1u);
  EXPECT_EQ(Event.GetPendingCount(), 0);
}

TEST_F(YEventQueueTest, QueueDestroyedFirstDropsItsPosts) {
  Event.AddHandler(&First, &Listener::OnEvent);
  {
    YEventQueue shortLived;
    Event.ExecuteLater(&shortLived, YEventArgs{});
    Event.ExecuteLater(&shortLived, YEventArgs{});
  }
  EXPECT_EQ(Event.GetPendingCount(), 0);
  // The event works with another queue and dies cleanly afterwards.
  EXPECT_TRUE(Post(Event, 5));
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{5}));
}

TEST_F(YEventQueueTest, PostsMoveAlongWhenTheEventSwitchesQueues) {
  Event.AddHandler(&First, &Listener::OnEvent);
  YEventQueue other;
  Event.ExecuteLater(&other, YEventArgs{nullptr, nullptr, 1});
  Post(Event, 2);
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_EQ(Queue.GetCount(), 2);
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{1, 2}));
}

TEST_F(YEventQueueTest, HandlerExceptionsAreGuardedAndTheRunGoesOn) {
  Event.AddHandler(&First, &Listener::OnEvent);
  Event.AddHandler(&Second, &Listener::OnEvent);
  Other.AddHandler(&Second, &Listener::OnEvent);
  First.Action = [](YEventArgs* args) {
    if (args->Extra == 1) throw std::runtime_error("failed");
    ThrowException(YString("Handler failed."));
  };
  Post(Event, 1);
  Post(Event, 2);
  Post(Other, 3);
  Queue.ExecuteAll();
  EXPECT_EQ(Log, (std::vector<Call>{{1, 1, &Queue}, {2, 1, &Queue}, {1, 2, &Queue}, {2, 2, &Queue}, {2, 3, &Queue}}));
  EXPECT_EQ(YEventTestSupport::Reports().size(), 1u);
  EXPECT_EQ(CountReports("SYSTEM EXCEPTION! YEvent::ExecutePendingEvent"), 1);
}

TEST_F(YEventQueueTest, HandlersRunWithoutTheEventLock) {
  Event.AddHandler(&First, &Listener::OnEvent);
  bool held = true;
  First.Action = [&](YEventArgs*) { held = YEventLock::Get().IsHeldByCurrentThread(); };
  Post(Event, 1);
  Queue.ExecuteAll();
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_FALSE(held);
}

TEST_F(YEventQueueTest, NestedRunsShareTheQueue) {
  Event.AddHandler(&First, &Listener::OnEvent);
  Other.AddHandler(&Second, &Listener::OnEvent);
  First.Action = [&](YEventArgs* args) {
    if (args->Extra == 1) Queue.ExecuteAll();
  };
  Post(Event, 1);
  Post(Other, 2);
  Post(Event, 3);
  Queue.ExecuteAll();
  EXPECT_EQ(Extras(), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(Queue.GetCount(), 0);
}

TEST_F(YEventQueueTest, The33rdEntryMovesTheQueueToTheHeapForGood) {
  Event.AddHandler(&First, &Listener::OnEvent);
  for (int i = 0; i < 32; ++i) Post(Event, uint64_t(i));
  EXPECT_EQ(Queue.GetCapacity(), 32);
  Post(Event, 32);
  EXPECT_EQ(Queue.GetCapacity(), 64);
  Queue.ExecuteAll();
  EXPECT_EQ(Log.size(), 33u);
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Queue.GetCapacity(), 64);
}

TEST_F(YEventQueueTest, PostingAndRunningAllocateNothingWithinTheInlineRoom) {
  std::vector<std::unique_ptr<YPlainEvent>> events;
  for (int i = 0; i < YEventQueue::InlineEntries; ++i) {
    events.push_back(std::make_unique<YPlainEvent>());
    events.back()->AddHandler(&First, &Listener::OnEvent);
  }
  Log.reserve(64);

  {
    CountingAllocator::Scope scope;
    for (auto& event : events) Post(*event, 1);
    EXPECT_EQ(Queue.GetCount(), YEventQueue::InlineEntries);
    Queue.ExecuteAll();
    for (auto& event : events) Post(*event, 2);
    events[0]->CancelPending();
    Queue.ExecuteAll();
    EXPECT_EQ(scope.Allocations(), 0);
  }
  EXPECT_EQ(Log.size(), 2u * YEventQueue::InlineEntries - 1);

  // The 33rd entry needs a heap block for the queue: the counter sees it.
  Event.AddHandler(&First, &Listener::OnEvent);
  for (auto& event : events) Post(*event, 3);
  CountingAllocator::Scope scope;
  EXPECT_TRUE(Post(Event, 4));
  EXPECT_GT(scope.Allocations(), 0);
}

TEST_F(YEventQueueTest, GlobalQueueIsTheDefault) {
  Event.AddHandler(&First, &Listener::OnEvent);
  YEventQueue& global = YEventQueue::GetGlobal();
  EXPECT_EQ(&global, &YEventQueue::GetGlobal());
  const int32_t before = global.GetCount();
  EXPECT_TRUE(Event.ExecuteLater(nullptr, YEventArgs{}));
  EXPECT_EQ(global.GetCount(), before + 1);
  EXPECT_EQ(Event.GetQueue(), &global);
  Event.CancelPending();
  EXPECT_EQ(global.GetCount(), before);
}

// ---- several threads ----
// Workers post while this thread runs the queue as the GUI tick would.

class YEventQueueThreadTest : public YEventQueueTest {
 protected:
  static constexpr int Threads = 4;
  static constexpr int PostsPerThread = 2000;

  // Runs the queue until done() says the workers have finished, then drains it.
  template <class Done>
  void PumpUntil(Done done) {
    while (!done()) {
      Queue.ExecuteAll();
      std::this_thread::yield();
    }
    Queue.ExecuteAll();
  }
};

TEST_F(YEventQueueThreadTest, EveryPostFromEveryThreadRunsOnceOnTheRunningThread) {
  Event.AddHandler(&First, &Listener::OnEvent);
  const std::thread::id runner = std::this_thread::get_id();
  bool allOnRunner = true;
  First.Action = [&](YEventArgs*) { allOnRunner = allOnRunner && std::this_thread::get_id() == runner; };

  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < PostsPerThread; ++i) {
        EXPECT_TRUE(Post(Event, uint64_t(t) * PostsPerThread + uint64_t(i)));
      }
      finished.fetch_add(1);
    });
  }
  PumpUntil([&] { return finished.load() == Threads; });
  for (std::thread& worker : workers) worker.join();

  ASSERT_EQ(Log.size(), size_t(Threads) * PostsPerThread);
  EXPECT_TRUE(allOnRunner);
  // Each thread's posts run in its own posting order, and each exactly once.
  std::vector<uint64_t> next(Threads, 0);
  for (const Call& call : Log) {
    const uint64_t thread = call.Extra / PostsPerThread;
    EXPECT_EQ(call.Extra % PostsPerThread, next[thread]);
    ++next[thread];
  }
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Event.GetPendingCount(), 0);
}

TEST_F(YEventQueueThreadTest, CancellingWhilePostingAndRunningKeepsQueueAndPendingInStep) {
  Event.AddHandler(&First, &Listener::OnEvent);
  Other.AddHandler(&Second, &Listener::OnEvent);

  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < PostsPerThread; ++i) {
        Post(t % 2 == 0 ? Event : Other, uint64_t(i));
        if (t == 0 && i % 7 == 0) Event.CancelPending();
        if (t == 1 && i % 11 == 0) Other.CancelPending();
      }
      finished.fetch_add(1);
    });
  }
  while (finished.load() < Threads) {
    Queue.ExecuteAll();
    std::this_thread::yield();
  }
  for (std::thread& worker : workers) worker.join();

  // Quiet now: every waiting argument has exactly one entry.
  EXPECT_EQ(Queue.GetCount(), Event.GetPendingCount() + Other.GetPendingCount());
  Queue.ExecuteAll();
  EXPECT_EQ(Queue.GetCount(), 0);
  EXPECT_EQ(Event.GetPendingCount(), 0);
  EXPECT_EQ(Other.GetPendingCount(), 0);
  EXPECT_LE(Log.size(), size_t(Threads) * PostsPerThread);
  EXPECT_GT(Log.size(), 0u);
}

TEST_F(YEventQueueThreadTest, ListenersComeAndGoOnTheRunningThreadWhileOthersPost) {
  Event.AddHandler(&First, &Listener::OnEvent);
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < PostsPerThread; ++i) Post(Event, 0);
      finished.fetch_add(1);
    });
  }
  // Short-lived listeners, connected and destroyed between runs while posts
  // from the workers keep arriving.
  int rounds = 0;
  PumpUntil([&] {
    auto passing = std::make_unique<Listener>(7, &Log);
    Event.AddHandler(passing.get(), &Listener::OnEvent);
    Queue.ExecuteAll();
    passing.reset();
    ++rounds;
    return finished.load() == Threads;
  });
  for (std::thread& worker : workers) worker.join();

  EXPECT_EQ(Event.GetHandlerCount(), 1);
  size_t firstCalls = 0;
  for (const Call& call : Log) firstCalls += call.Listener == 1 ? 1 : 0;
  EXPECT_EQ(firstCalls, size_t(Threads) * PostsPerThread);
  EXPECT_GT(rounds, 0);
}

}  // namespace
