#include "core/YScratchBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "CountingAllocator.h"

namespace {

constexpr int32_t Large = YScratchBuffer::LargeClass;

// The pool is process-wide: every test starts from empty lists.
class YScratchBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { PurgeScratchBuffers(); }
  void TearDown() override { PurgeScratchBuffers(); }

  static int32_t TotalPooled() {
    int32_t total = YScratchBuffer::GetPooledCount(Large);
    for (int32_t c = 0; c < YScratchBuffer::ClassCount; ++c) total += YScratchBuffer::GetPooledCount(c);
    return total;
  }
};

bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % YScratchBuffer::Alignment == 0; }

TEST_F(YScratchBufferTest, SizesChooseTheSmallestClassThatHolds) {
  struct Case {
    int32_t Size, Class, Capacity;
  };
  const Case cases[] = {
      {-100, 0, 256},    {0, 0, 256},           {1, 0, 256},
      {2, 0, 256},       {3, 0, 256},           {128, 0, 256},
      {256, 0, 256},     {257, 1, 1024},        {512, 1, 1024},
      {1024, 1, 1024},   {1025, 2, 4096},       {4096, 2, 4096},
      {4097, 3, 16384},  {16384, 3, 16384},     {16385, 4, 65536},
      {65536, 4, 65536}, {65537, Large, 65537}, {1000000, Large, 1000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YScratchBuffer::ClassOf(c.Size), c.Class) << c.Size;
    YScratchBuffer* node = YScratchBuffer::Acquire(c.Size);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->SizeClass, c.Class) << c.Size;
    EXPECT_EQ(node->Capacity, c.Capacity) << c.Size;
    EXPECT_TRUE(Aligned(node->Buffer)) << c.Size;
    EXPECT_EQ(node->Previous, nullptr);
    EXPECT_EQ(node->Next, nullptr);
    std::memset(node->Buffer, 0x5A, size_t(node->Capacity));  // all of it is usable (ASan)
    ReleaseScratchBuffer(node);
  }
}

TEST_F(YScratchBufferTest, ReuseIsLastInFirstOutWithoutAllocating) {
  YScratchBuffer* a = YScratchBuffer::Acquire(1000);
  YScratchBuffer* b = YScratchBuffer::Acquire(1000);
  ASSERT_NE(a, b);
  a->Buffer[0] = 1.5f;
  ReleaseScratchBuffer(a);
  ReleaseScratchBuffer(b);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(1), 2);

  CountingAllocator::Scope scope;
  YScratchBuffer* first = YScratchBuffer::Acquire(600);
  YScratchBuffer* second = YScratchBuffer::Acquire(1024);
  EXPECT_EQ(first, b);  // the most recently released
  EXPECT_EQ(second, a);
  EXPECT_EQ(second->Buffer[0], 1.5f);  // content is left as it was
  EXPECT_EQ(YScratchBuffer::GetPooledCount(1), 0);
  ReleaseScratchBuffer(first);
  ReleaseScratchBuffer(second);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(scope.Releases(), 0);
}

TEST_F(YScratchBufferTest, ClassesKeepSeparateLists) {
  YScratchBuffer* small = YScratchBuffer::Acquire(100);
  YScratchBuffer* big = YScratchBuffer::Acquire(20000);
  ReleaseScratchBuffer(small);
  ReleaseScratchBuffer(big);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(0), 1);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(4), 1);
  YScratchBuffer* again = YScratchBuffer::Acquire(5000);  // class 3: a new node
  EXPECT_NE(again, small);
  EXPECT_NE(again, big);
  EXPECT_EQ(again->Capacity, 16384);
  ReleaseScratchBuffer(again);
  EXPECT_EQ(TotalPooled(), 3);
}

TEST_F(YScratchBufferTest, ReleasingNullDoesNothing) {
  YScratchBuffer* none = nullptr;
  ReleaseScratchBuffer(none);
  EXPECT_EQ(TotalPooled(), 0);
}

TEST_F(YScratchBufferTest, ReleaseLeavesTheCallersPointer) {
  YScratchBuffer* node = YScratchBuffer::Acquire(10);
  YScratchBuffer* const original = node;
  ReleaseScratchBuffer(node);
  EXPECT_EQ(node, original);
}

TEST_F(YScratchBufferTest, LargeListTakesTheFirstNodeThatIsBigEnough) {
  YScratchBuffer* big = YScratchBuffer::Acquire(100000);
  YScratchBuffer* smaller = YScratchBuffer::Acquire(70000);
  ReleaseScratchBuffer(big);
  ReleaseScratchBuffer(smaller);  // at the head
  EXPECT_EQ(YScratchBuffer::GetPooledCount(Large), 2);

  YScratchBuffer* taken = YScratchBuffer::Acquire(80000);
  EXPECT_EQ(taken, big);
  EXPECT_EQ(taken->Capacity, 100000);
  ReleaseScratchBuffer(taken);

  // The head is taken when it is big enough.
  taken = YScratchBuffer::Acquire(90000);
  EXPECT_EQ(taken, big);
  ReleaseScratchBuffer(taken);
  taken = YScratchBuffer::Acquire(65537);
  EXPECT_EQ(taken, big);
  ReleaseScratchBuffer(taken);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(Large), 2);
}

TEST_F(YScratchBufferTest, LargeListGrowsTheLargestNodeWhenNoneIsBigEnough) {
  YScratchBuffer* big = YScratchBuffer::Acquire(100000);
  YScratchBuffer* smaller = YScratchBuffer::Acquire(70000);
  for (int32_t i = 0; i < 100000 / 4; ++i) big->Buffer[i] = float(i);
  ReleaseScratchBuffer(big);
  ReleaseScratchBuffer(smaller);

  YScratchBuffer* taken = YScratchBuffer::Acquire(200000);
  EXPECT_EQ(taken, big);
  EXPECT_EQ(taken->Capacity, 200000);
  EXPECT_TRUE(Aligned(taken->Buffer));
  bool kept = true;
  for (int32_t i = 0; i < 100000 / 4; ++i) kept = kept && taken->Buffer[i] == float(i);
  EXPECT_TRUE(kept) << "content up to the old capacity survives";
  std::memset(taken->Buffer, 0, 200000);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(Large), 1);
  ReleaseScratchBuffer(taken);
}

TEST_F(YScratchBufferTest, LargeListGrowsTheEarlierOfEqualNodes) {
  YScratchBuffer* a = YScratchBuffer::Acquire(70000);
  YScratchBuffer* b = YScratchBuffer::Acquire(70000);
  YScratchBuffer* c = YScratchBuffer::Acquire(66000);
  ReleaseScratchBuffer(b);
  ReleaseScratchBuffer(a);
  ReleaseScratchBuffer(c);  // list: c, a, b
  YScratchBuffer* taken = YScratchBuffer::Acquire(90000);
  EXPECT_EQ(taken, a);
  EXPECT_EQ(taken->Capacity, 90000);
  ReleaseScratchBuffer(taken);
}

TEST_F(YScratchBufferTest, PurgeEmptiesEveryList) {
  std::vector<YScratchBuffer*> nodes;
  for (int32_t size : {10, 1000, 3000, 10000, 50000, 70000, 70000}) nodes.push_back(YScratchBuffer::Acquire(size));
  for (YScratchBuffer*& node : nodes) ReleaseScratchBuffer(node);
  EXPECT_EQ(TotalPooled(), 7);

  PurgeScratchBuffers();
  EXPECT_EQ(TotalPooled(), 0);
  CountingAllocator::Scope scope;
  YScratchBuffer* node = YScratchBuffer::Acquire(10);  // a new node again: the node and its buffer
  EXPECT_EQ(scope.Allocations(), 2);
  ReleaseScratchBuffer(node);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(0), 1);
}

TEST_F(YScratchBufferTest, NodesInUseSurviveAPurge) {
  YScratchBuffer* node = YScratchBuffer::Acquire(300);
  PurgeScratchBuffers();
  std::memset(node->Buffer, 1, size_t(node->Capacity));
  ReleaseScratchBuffer(node);
  EXPECT_EQ(YScratchBuffer::GetPooledCount(1), 1);
}

// Threads take and return buffers of every class at once (with a purge running
// beside them); no buffer is ever handed to two holders, and each list ends up
// holding no more nodes than could be in use together from it. (A list makes a
// node only when all of its own are in use, but the lists peak at different
// moments: their sum may pass the number of buffers held at once.)
TEST_F(YScratchBufferTest, ThreadsShareThePoolSafely) {
  constexpr int32_t ThreadCount = 8;
  constexpr int32_t Rounds = 1500;
  constexpr int32_t Held = 3;
  const int32_t sizes[] = {100, 1000, 4000, 16000, 60000, 70000, 90000};
  std::atomic<int32_t> conflicts{0};
  std::atomic<bool> stop{false};

  std::thread purger([&] {
    while (!stop.load()) {
      PurgeScratchBuffers();
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([&, t] {
      for (int32_t round = 0; round < Rounds; ++round) {
        YScratchBuffer* nodes[Held];
        for (int32_t h = 0; h < Held; ++h) {
          const int32_t size = sizes[(t + round + h * 3) % std::size(sizes)];
          nodes[h] = YScratchBuffer::Acquire(size);
          const float stamp = float(t * 1000000 + round * 10 + h);
          const int32_t last = size / 4 - 1;
          nodes[h]->Buffer[0] = stamp;
          nodes[h]->Buffer[last] = stamp;
          if (!Aligned(nodes[h]->Buffer) || nodes[h]->Capacity < size) conflicts.fetch_add(1);
        }
        std::this_thread::yield();
        for (int32_t h = 0; h < Held; ++h) {
          const int32_t size = sizes[(t + round + h * 3) % std::size(sizes)];
          const float stamp = float(t * 1000000 + round * 10 + h);
          if (nodes[h]->Buffer[0] != stamp || nodes[h]->Buffer[size / 4 - 1] != stamp) conflicts.fetch_add(1);
          ReleaseScratchBuffer(nodes[h]);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  stop.store(true);
  purger.join();

  EXPECT_EQ(conflicts.load(), 0);
  // A thread's held buffers have different sizes (offsets 0, 3 and 6 of 7), so
  // it holds at most one of each size and at most Held from one list.
  for (int32_t c = Large; c < YScratchBuffer::ClassCount; ++c) {
    int32_t sizesOfList = 0;
    for (int32_t size : sizes) sizesOfList += YScratchBuffer::ClassOf(size) == c ? 1 : 0;
    EXPECT_LE(YScratchBuffer::GetPooledCount(c), ThreadCount * std::min(sizesOfList, Held)) << "list " << c;
  }
}

TEST_F(YScratchBufferTest, ListsHoldOnlyWhatWasInUseTogether) {
  for (int32_t round = 0; round < 100; ++round) {
    YScratchBuffer* a = YScratchBuffer::Acquire(2000);
    YScratchBuffer* b = YScratchBuffer::Acquire(2000);
    ReleaseScratchBuffer(a);
    ReleaseScratchBuffer(b);
  }
  EXPECT_EQ(YScratchBuffer::GetPooledCount(2), 2);
}

}  // namespace
