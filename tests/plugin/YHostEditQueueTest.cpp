// The edit queue the host adapters keep for their host's UI thread: order,
// a repeated value replacing the waiting one, the places kept for gesture
// ends, and no allocation when an edit is added.

#include "plugin/YHostEditQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Values fill the queue up to the places kept for gesture ends; the ends
// still fit, then nothing does. Adding allocates nothing (a block adds).
TEST(YHostEditQueueTest, AFullQueueKeepsRoomForGestureEnds) {
  YHostEditQueue queue;
  const uint32_t values = uint32_t(YHostEditQueue::Capacity - YHostEditQueue::EndReserve);
  CountingAllocator::Scope scope;
  for (uint32_t id = 0; id < values; ++id) ASSERT_TRUE(queue.Add(Kind::Perform, id, 0.5)) << id;
  EXPECT_FALSE(queue.Add(Kind::Perform, values, 0.5));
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
