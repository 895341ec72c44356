// YPendingHostValues: a value the block could not apply is kept for the next
// block, and never written back over a newer value another host thread put
// while the block was trying it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/YPendingHostValues.h"

namespace {

struct Taken {
  int32_t Index;
  double Value;
};

std::vector<Taken> TakeAll(YPendingHostValues& pending) {
  std::vector<Taken> out;
  pending.Take([&](int32_t i, double v) {
    out.push_back({i, v});
    return true;
  });
  return out;
}

}  // namespace

TEST(PendingHostValues, RefusedValuesStayAndNewerOnesPutMeanwhileWin) {
  struct Case {
    const char* Name;
    bool Accept;  // whether the block's try takes the value
  };
  for (const Case& c : {Case{"refused", false}, Case{"taken", true}}) {
    SCOPED_TRACE(c.Name);
    YPendingHostValues pending;
    pending.Reserve(8);
    ASSERT_TRUE(pending.Put(3, 0.25));
    // Another host thread keeps a newer value while the block is applying.
    pending.Take([&](int32_t i, double v) {
      EXPECT_EQ(i, 3);
      EXPECT_EQ(v, 0.25);
      EXPECT_TRUE(pending.Put(3, 0.75));
      return c.Accept;
    });
    ASSERT_TRUE(pending.Any());
    const std::vector<Taken> next = TakeAll(pending);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Index, 3);
    EXPECT_EQ(next[0].Value, 0.75);
    EXPECT_FALSE(pending.Any());
    EXPECT_TRUE(TakeAll(pending).empty());
  }
}

TEST(PendingHostValues, ARefusedValueWaitsUntilABlockTakesIt) {
  YPendingHostValues pending;
  pending.Reserve(4);
  ASSERT_TRUE(pending.Put(1, 0.5));
  ASSERT_TRUE(pending.Put(2, 0.125));
  for (int round = 0; round < 3; ++round) pending.Take([](int32_t i, double) { return i != 1; });
  EXPECT_TRUE(pending.Any());
  const std::vector<Taken> next = TakeAll(pending);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].Index, 1);
  EXPECT_EQ(next[0].Value, 0.5);
  EXPECT_FALSE(pending.Put(4, 1.0)) << "no slot for index 4";
}

// A host thread puts a rising series while a block thread keeps refusing
// (its lock busy): the last value put is the one left once both stop.
TEST(PendingHostValues, TheLastValuePutSurvivesABlockOnAnotherThreadThatKeepsRefusing) {
  YPendingHostValues pending;
  pending.Reserve(2);
  std::atomic<bool> done{false};
  std::thread block([&] {
    while (!done.load()) pending.Take([](int32_t, double) { return false; });
  });
  double last = 0.0;
  for (int k = 0; k < 20000; ++k) {
    last = k * 1e-4;
    pending.Put(0, last);
  }
  done.store(true);
  block.join();
  const std::vector<Taken> next = TakeAll(pending);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].Value, last);
}
