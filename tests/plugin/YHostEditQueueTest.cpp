// The edit queue the host adapters keep for their host's UI thread: order,
// a repeated value replacing the waiting one, the places kept for gesture
// ends, no allocation when an edit is added, and adders and a taker on
// several threads at once.

#include "plugin/YHostEditQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"

namespace {

using Kind = YHostEditQueue::Kind;

struct Step {
  Kind EditKind;
  uint32_t Id;
  double Value;
};

}  // namespace

TEST(YHostEditQueueTest, KeepsTheOrderAndReplacesOnlyTheLastWaitingValue) {
  struct Case {
    const char* Name;
    std::vector<Step> Added;
    std::vector<Step> Taken;
  };
  const Case cases[] = {
      {"one gesture",
       {{Kind::Begin, 3, 0}, {Kind::Perform, 3, 0.2}, {Kind::Perform, 3, 0.4}, {Kind::End, 3, 0}},
       {{Kind::Begin, 3, 0}, {Kind::Perform, 3, 0.4}, {Kind::End, 3, 0}}},
      {"values of two parameters in turn stay apart",
       {{Kind::Perform, 1, 0.1}, {Kind::Perform, 2, 0.2}, {Kind::Perform, 1, 0.3}},
       {{Kind::Perform, 1, 0.1}, {Kind::Perform, 2, 0.2}, {Kind::Perform, 1, 0.3}}},
      {"a value after the gesture's end is a value of its own",
       {{Kind::Perform, 5, 0.5}, {Kind::End, 5, 0}, {Kind::Perform, 5, 0.6}},
       {{Kind::Perform, 5, 0.5}, {Kind::End, 5, 0}, {Kind::Perform, 5, 0.6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YHostEditQueue queue;
    EXPECT_FALSE(queue.IsPending());
    for (const Step& step : c.Added) EXPECT_TRUE(queue.Add(step.EditKind, step.Id, step.Value));
    EXPECT_TRUE(queue.IsPending());
    const std::vector<YHostEditQueue::Edit> taken = queue.Take();
    ASSERT_EQ(taken.size(), c.Taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
      EXPECT_EQ(taken[i].EditKind, c.Taken[i].EditKind) << i;
      EXPECT_EQ(taken[i].Id, c.Taken[i].Id) << i;
      EXPECT_DOUBLE_EQ(taken[i].Value, c.Taken[i].Value) << i;
    }
    EXPECT_FALSE(queue.IsPending());
    EXPECT_TRUE(queue.Take().empty());
  }
}

// Values fill the queue up to the places kept for gesture ends; a gesture's
// begin needs a value's room, the ends still fit, then nothing does. Adding
// allocates nothing (a block adds).
TEST(YHostEditQueueTest, AFullQueueKeepsRoomForGestureEnds) {
  YHostEditQueue queue;
  const uint32_t values = uint32_t(YHostEditQueue::Capacity - YHostEditQueue::EndReserve);
  CountingAllocator::Scope scope;
  for (uint32_t id = 0; id < values; ++id) ASSERT_TRUE(queue.Add(Kind::Perform, id, 0.5)) << id;
  EXPECT_FALSE(queue.Add(Kind::Perform, values, 0.5));
  EXPECT_FALSE(queue.Add(Kind::Begin, values, 0.0));
  // The last waiting value is still replaced in place.
  EXPECT_TRUE(queue.Add(Kind::Perform, values - 1, 0.75));
  for (int32_t end = 0; end < YHostEditQueue::EndReserve; ++end) ASSERT_TRUE(queue.Add(Kind::End, 0, 0.0)) << end;
  EXPECT_FALSE(queue.Add(Kind::End, 0, 0.0));
  EXPECT_FALSE(queue.Add(Kind::Begin, 0, 0.0));
  EXPECT_EQ(scope.Allocations(), 0);
  const std::vector<YHostEditQueue::Edit> taken = queue.Take();
  ASSERT_EQ(taken.size(), std::size_t(YHostEditQueue::Capacity));
  EXPECT_DOUBLE_EQ(taken[values - 1].Value, 0.75);
  EXPECT_EQ(taken.back().EditKind, Kind::End);
  // Emptied: values fit again.
  EXPECT_TRUE(queue.Add(Kind::Perform, 0, 0.1));
}

// Several threads add whole gestures (begin, value, end) of their own
// parameter while the host's UI thread takes: every edit an add accepted
// arrives once, in its thread's order, and a begin or end is never turned
// away for a taker or another adder busy with the queue at the same time.
TEST(YHostEditQueueTest, GesturesFromManyThreadsArriveWholeAndInOrder) {
  constexpr uint32_t Threads = 4;
  constexpr int32_t Rounds = 3000;
  YHostEditQueue queue;
  std::atomic<uint32_t> running{Threads};
  // What each thread had accepted, in its order (each thread writes its own).
  std::vector<std::vector<Step>> accepted(Threads);
  std::vector<std::thread> adders;
  for (uint32_t id = 0; id < Threads; ++id)
    adders.emplace_back([&, id] {
      std::vector<Step>& mine = accepted[id];
      mine.reserve(size_t(Rounds) * 3);
      for (int32_t round = 0; round < Rounds; ++round) {
        // A full queue may turn a value away; the gesture's edges wait for
        // room, which the taker makes.
        while (!queue.Add(Kind::Begin, id, 0.0)) std::this_thread::yield();
        mine.push_back({Kind::Begin, id, 0.0});
        const double value = double(round) / Rounds;
        if (queue.Add(Kind::Perform, id, value)) mine.push_back({Kind::Perform, id, value});
        while (!queue.Add(Kind::End, id, 0.0)) std::this_thread::yield();
        mine.push_back({Kind::End, id, 0.0});
      }
      running.fetch_sub(1);
    });
  std::vector<std::vector<Step>> taken(Threads);
  auto take = [&] {
    for (const YHostEditQueue::Edit& edit : queue.Take()) {
      ASSERT_LT(edit.Id, Threads);
      taken[edit.Id].push_back({edit.EditKind, edit.Id, edit.Value});
    }
  };
  while (running.load() > 0) take();
  for (std::thread& adder : adders) adder.join();
  take();
  EXPECT_FALSE(queue.IsPending());
  for (uint32_t id = 0; id < Threads; ++id) {
    SCOPED_TRACE(id);
    ASSERT_EQ(taken[id].size(), accepted[id].size());
    for (size_t i = 0; i < taken[id].size(); ++i) {
      ASSERT_EQ(taken[id][i].EditKind, accepted[id][i].EditKind) << i;
      ASSERT_EQ(taken[id][i].Value, accepted[id][i].Value) << i;
    }
  }
}
