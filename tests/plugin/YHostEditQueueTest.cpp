// The edit queue the host adapters keep for their host's UI thread: order,
// a repeated value replacing the waiting one, the places kept for gesture
// ends and gestures left out whole, no allocation when an edit is added, and
// adders and a taker on several threads at once.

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

// A begin takes its own place and keeps one for its end: values fill what
// is left, the ends of the gestures begun still fit, and a gesture whose
// begin found no room is left out whole, its values and its end too, even
// once the queue has room again. Adding allocates nothing (a block adds).
TEST(YHostEditQueueTest, AFullQueueTakesTheEndsOfItsGesturesAndLeavesOutAGestureWhole) {
  YHostEditQueue queue;
  // Fewer than the records kept: the gesture left out has one of its own.
  constexpr uint32_t Gestures = uint32_t(YHostEditQueue::MaxGestures) / 2;
  const uint32_t values = uint32_t(YHostEditQueue::Capacity) - 2 * Gestures;
  constexpr uint32_t ValueBase = 1000, LeftOut = 5000, Lone = 6000;
  CountingAllocator::Scope scope;
  for (uint32_t id = 0; id < Gestures; ++id) ASSERT_TRUE(queue.Add(Kind::Begin, id, 0.0)) << id;
  for (uint32_t i = 0; i < values; ++i) ASSERT_TRUE(queue.Add(Kind::Perform, ValueBase + i, 0.5)) << i;
  EXPECT_FALSE(queue.Add(Kind::Perform, Lone, 0.5));
  EXPECT_FALSE(queue.Add(Kind::Begin, LeftOut, 0.0));
  EXPECT_FALSE(queue.Add(Kind::Perform, LeftOut, 0.5));
  // The last waiting value is still replaced in place.
  EXPECT_TRUE(queue.Add(Kind::Perform, ValueBase + values - 1, 0.75));
  for (uint32_t id = 0; id < Gestures; ++id) ASSERT_TRUE(queue.Add(Kind::End, id, 0.0)) << id;
  // An end of no gesture begun here finds no room.
  EXPECT_FALSE(queue.Add(Kind::End, Lone, 0.0));
  EXPECT_EQ(scope.Allocations(), 0);
  const std::vector<YHostEditQueue::Edit> taken = queue.Take();
  ASSERT_EQ(taken.size(), std::size_t(YHostEditQueue::Capacity));
  EXPECT_DOUBLE_EQ(taken[Gestures + values - 1].Value, 0.75);
  EXPECT_EQ(taken.back().EditKind, Kind::End);
  // Room again: the gesture left out stays out until its end; then its
  // parameter's values go again.
  EXPECT_FALSE(queue.Add(Kind::Perform, LeftOut, 0.25));
  EXPECT_TRUE(queue.Add(Kind::Perform, Lone, 0.25));
  EXPECT_FALSE(queue.Add(Kind::End, LeftOut, 0.0));
  EXPECT_TRUE(queue.Add(Kind::Perform, LeftOut, 0.5));
  EXPECT_TRUE(queue.Add(Kind::Begin, LeftOut, 0.0));
  EXPECT_TRUE(queue.Add(Kind::End, LeftOut, 0.0));
  EXPECT_EQ(queue.Take().size(), std::size_t(4));
}

// Gestures the host's UI thread sends at once (Pass) keep their ends'
// places as those added do, and a gesture beyond the records the queue
// keeps is left out whole: while it is open, values without a gesture of
// their own are left out as well (they may be its values).
TEST(YHostEditQueueTest, GesturesSentAtOnceKeepTheirEndsPlacesAndOneTooManyIsLeftOut) {
  YHostEditQueue queue;
  constexpr uint32_t Gestures = uint32_t(YHostEditQueue::MaxGestures);
  constexpr uint32_t ValueBase = 1000, TooMany = 5000, Lone = 6000;
  for (uint32_t id = 0; id < Gestures; ++id) ASSERT_TRUE(queue.Pass(Kind::Begin, id)) << id;
  EXPECT_FALSE(queue.Pass(Kind::Begin, TooMany));
  EXPECT_FALSE(queue.Pass(Kind::Perform, TooMany));
  EXPECT_FALSE(queue.Add(Kind::Perform, Lone, 0.5));
  EXPECT_TRUE(queue.Pass(Kind::Perform, 0));
  EXPECT_TRUE(queue.Add(Kind::Perform, 1, 0.5));
  EXPECT_FALSE(queue.Add(Kind::End, TooMany, 0.0));
  // Closed: lone values go again.
  EXPECT_TRUE(queue.Pass(Kind::Perform, Lone));
  // Every place but those kept for the open gestures' ends takes a value.
  const uint32_t room = uint32_t(YHostEditQueue::Capacity) - Gestures - 1;
  for (uint32_t i = 0; i < room; ++i) ASSERT_TRUE(queue.Add(Kind::Perform, ValueBase + i, 0.5)) << i;
  EXPECT_FALSE(queue.Add(Kind::Perform, Lone, 0.5));
  // Ends added by another thread take the places kept; one sent at once
  // gives its place back.
  for (uint32_t id = 1; id < Gestures; ++id) ASSERT_TRUE(queue.Add(Kind::End, id, 0.0)) << id;
  EXPECT_TRUE(queue.Pass(Kind::End, 0));
  EXPECT_TRUE(queue.Add(Kind::Perform, Lone, 0.5));
  EXPECT_EQ(queue.Take().size(), std::size_t(YHostEditQueue::Capacity));
}

// Gestures whose ends never come hold their records and their ends' places
// until they are given back: then values without a gesture go again (also
// those of a gesture that was left out), a new gesture gets a record, every
// place kept for a lost end takes a value, and a lost end that comes late
// is an edit of no gesture. Giving back allocates nothing.
TEST(YHostEditQueueTest, ForgottenGesturesGiveTheirRecordsAndPlacesBack) {
  YHostEditQueue queue;
  constexpr uint32_t Gestures = uint32_t(YHostEditQueue::MaxGestures);
  constexpr uint32_t ValueBase = 1000, TooMany = 5000, Lone = 6000, Fresh = 7000;
  for (uint32_t id = 0; id < Gestures; ++id) ASSERT_TRUE(queue.Add(Kind::Begin, id, 0.0)) << id;
  EXPECT_FALSE(queue.Add(Kind::Begin, TooMany, 0.0));
  EXPECT_FALSE(queue.Add(Kind::Perform, Lone, 0.5));
  EXPECT_EQ(queue.Take().size(), std::size_t(Gestures));
  {
    CountingAllocator::Scope scope;
    queue.ForgetGestures();
    EXPECT_EQ(scope.Allocations(), 0);
  }
  EXPECT_TRUE(queue.Add(Kind::Perform, Lone, 0.5));
  EXPECT_TRUE(queue.Add(Kind::Perform, TooMany, 0.5));
  EXPECT_TRUE(queue.Add(Kind::Begin, Fresh, 0.0));
  // Two values, the begin and its end's place: every other place is free.
  const uint32_t room = uint32_t(YHostEditQueue::Capacity) - 4;
  for (uint32_t i = 0; i < room; ++i) ASSERT_TRUE(queue.Add(Kind::Perform, ValueBase + i, 0.5)) << i;
  EXPECT_FALSE(queue.Add(Kind::Perform, Lone, 0.25));
  EXPECT_TRUE(queue.Add(Kind::End, Fresh, 0.0));
  EXPECT_EQ(queue.Take().size(), std::size_t(YHostEditQueue::Capacity));
  EXPECT_TRUE(queue.Add(Kind::End, 0, 0.0));
  EXPECT_TRUE(queue.Pass(Kind::End, 1));
  EXPECT_EQ(queue.Take().size(), std::size_t(1));
}

// Several threads add whole gestures (begin, value, end) of their own
// parameter while the host's UI thread takes: every edit an add accepted
// arrives once, in its thread's order, and the end of every gesture begun is
// taken, whatever the taker or another adder does with the queue meanwhile.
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
        // A full queue may turn a begin or a value away; the end of a
        // gesture begun here always finds its place, and a gesture left out
        // is left out whole.
        const bool begun = queue.Add(Kind::Begin, id, 0.0);
        if (begun) mine.push_back({Kind::Begin, id, 0.0});
        const double value = double(round) / Rounds;
        const bool performed = queue.Add(Kind::Perform, id, value);
        if (performed) mine.push_back({Kind::Perform, id, value});
        EXPECT_TRUE(begun || !performed) << "a value of a gesture left out";
        EXPECT_EQ(queue.Add(Kind::End, id, 0.0), begun);
        if (begun) mine.push_back({Kind::End, id, 0.0});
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

// Writers replacing their waiting values while other writers append and the
// host's UI thread takes, all at once: each writer's values arrive in the
// order it made them, none twice and none it never made, and each
// parameter's last value arrives last. Four writers have a parameter each
// and, every eighth round, send a mark (a value of a parameter of their
// own) after which their last value can no longer be replaced: it must
// have arrived before the mark. Two writers share one parameter, whose last
// value is the last of one of them.
TEST(YHostEditQueueTest, ValuesReplacedOnManyThreadsAtOnceArriveOnceAndTheLastWins) {
  constexpr uint32_t Own = 4, Shared = 2, Writers = Own + Shared;
  constexpr uint32_t SharedId = 100, MarkBase = 200;
  constexpr int32_t Rounds = 20000;
  YHostEditQueue queue;
  std::atomic<uint32_t> running{Writers};
  std::vector<std::thread> writers;
  for (uint32_t w = 0; w < Writers; ++w)
    writers.emplace_back([&, w] {
      const uint32_t id = w < Own ? w : SharedId;
      auto add = [&](uint32_t to, double value) {
        while (!queue.Add(Kind::Perform, to, value)) std::this_thread::yield();
      };
      // A value carries its writer and its round, exactly.
      for (int32_t round = 0; round < Rounds; ++round) {
        add(id, double(w) * Rounds + round);
        if (w < Own && round % 8 == 7) add(MarkBase + w, double(round));
      }
      running.fetch_sub(1);
    });
  std::vector<YHostEditQueue::Edit> taken;
  auto take = [&] {
    for (const YHostEditQueue::Edit& edit : queue.Take()) taken.push_back(edit);
  };
  while (running.load() > 0) take();
  for (std::thread& writer : writers) writer.join();
  take();
  EXPECT_FALSE(queue.IsPending());
  // Each writer's last round seen; each parameter's last value.
  std::vector<int64_t> lastRound(Writers, -1);
  std::vector<double> lastValue(SharedId + 1, -1.0);
  int32_t marks = 0;
  for (const YHostEditQueue::Edit& edit : taken) {
    ASSERT_EQ(edit.EditKind, Kind::Perform);
    if (edit.Id >= MarkBase) {
      ASSERT_LT(edit.Id, MarkBase + Own);
      ASSERT_EQ(lastRound[edit.Id - MarkBase], int64_t(edit.Value))
          << "writer " << edit.Id - MarkBase << ": a value lost";
      ++marks;
      continue;
    }
    ASSERT_TRUE(edit.Id < Own || edit.Id == SharedId) << edit.Id;
    const auto writer = int64_t(edit.Value) / Rounds;
    const auto round = int64_t(edit.Value) % Rounds;
    ASSERT_EQ(double(writer * Rounds + round), edit.Value) << "a value no writer made";
    ASSERT_TRUE(writer < Writers && (writer < Own ? uint32_t(writer) == edit.Id : edit.Id == SharedId)) << edit.Value;
    ASSERT_GT(round, lastRound[size_t(writer)]) << "writer " << writer << ": a value twice or out of order";
    lastRound[size_t(writer)] = round;
    lastValue[edit.Id] = edit.Value;
  }
  EXPECT_EQ(marks, int32_t(Own) * (Rounds / 8));
  for (uint32_t id = 0; id < Own; ++id) EXPECT_EQ(lastValue[id], double(id) * Rounds + (Rounds - 1)) << id;
  const double sharedLast = lastValue[SharedId];
  EXPECT_TRUE(sharedLast == double(Own) * Rounds + (Rounds - 1) ||
              sharedLast == double(Own + 1) * Rounds + (Rounds - 1))
      << sharedLast;
}
