#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "system/YXmlNode.h"
#include "system/YXmlPool.h"

namespace {

struct Record160 {
  unsigned char Bytes[160];
};

TEST(YXmlPoolTest, AttributeSizedRecordsFillPagesAsLaidOut) {
  // 160-byte records from 1280 bytes into a 1 MiB page: 6545 per page.
  using Pool = YRecordPool<Record160, XmlPoolPageSize, XmlAttributeFirstOffset>;
  static_assert(Pool::RecordsPerPage == 6545);
  Pool pool;
  std::vector<void*> records;
  for (int i = 0; i < 6546; ++i) records.push_back(pool.Acquire());
  EXPECT_EQ(pool.GetPageCount(), 2);
  // The records of one page are carved one after another.
  EXPECT_EQ(static_cast<char*>(records[1]) - static_cast<char*>(records[0]), 160);
  // The last record is the first of the second page, at the carving offset.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(records.back()) % 64, XmlAttributeFirstOffset % 64);

  pool.Release(records[17]);
  EXPECT_EQ(pool.GetFreeCount(), 1);
  EXPECT_EQ(pool.Acquire(), records[17]);
  EXPECT_EQ(pool.GetFreeCount(), 0);
  EXPECT_EQ(pool.GetPageCount(), 2);
}

TEST(YXmlPoolTest, FreeListIsLastInFirstOut) {
  YRecordPool<Record160, 4096, 64> pool;  // the small page size of a block pool
  EXPECT_EQ(pool.GetRecordsPerPage(), (4096 - 64) / 160);
  void* a = pool.Acquire();
  void* b = pool.Acquire();
  void* c = pool.Acquire();
  pool.Release(a);
  pool.Release(c);
  EXPECT_EQ(pool.Acquire(), c);
  EXPECT_EQ(pool.Acquire(), a);
  EXPECT_NE(pool.Acquire(), b);
  EXPECT_EQ(pool.GetPageCount(), 1);
}

TEST(YXmlPoolTest, SmallPagesTakeNewPagesWhenFull) {
  YRecordPool<Record160, 4096, 64> pool;
  const int64_t perPage = pool.GetRecordsPerPage();
  std::set<void*> seen;
  for (int64_t i = 0; i < 3 * perPage + 1; ++i) EXPECT_TRUE(seen.insert(pool.Acquire()).second);
  EXPECT_EQ(pool.GetPageCount(), 4);
}

TEST(YXmlPoolTest, PagesGoBackOnlyWhenNoRecordIsInUse) {
  YRecordPool<Record160, 4096, 64> pool;
  void* first = pool.Acquire();
  void* second = pool.Acquire();
  pool.Release(first);
  // One record is still held: the pages stay.
  EXPECT_FALSE(pool.ReleaseUnusedPages());
  EXPECT_EQ(pool.GetPageCount(), 1);
  pool.Release(second);
  EXPECT_TRUE(pool.ReleaseUnusedPages());
  EXPECT_EQ(pool.GetPageCount(), 0);
  EXPECT_EQ(pool.GetFreeCount(), 0);
  // The pool works again afterwards.
  void* again = pool.Acquire();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(pool.GetPageCount(), 1);
  pool.Release(again);
}

TEST(YXmlPoolTest, ManyThreadsShareOnePoolWithoutHandingARecordOutTwice) {
  YRecordPool<Record160, 4096, 64> pool;
  constexpr int Threads = 8;
  constexpr int Rounds = 2000;
  std::vector<std::vector<void*>> kept(Threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([&pool, &kept, t] {
      for (int round = 0; round < Rounds; ++round) {
        auto* record = static_cast<Record160*>(pool.Acquire());
        std::fill(std::begin(record->Bytes), std::end(record->Bytes), static_cast<unsigned char>(t));
        if (round % 3 == 0) {
          kept[t].push_back(record);
        } else {
          // Nobody else wrote into the record while this thread held it.
          EXPECT_EQ(record->Bytes[0], t);
          EXPECT_EQ(record->Bytes[159], t);
          pool.Release(record);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::set<void*> distinct;
  for (int t = 0; t < Threads; ++t) {
    for (void* record : kept[t]) {
      EXPECT_TRUE(distinct.insert(record).second);
      EXPECT_EQ(static_cast<Record160*>(record)->Bytes[80], t);
    }
  }
}

TEST(YXmlPoolTest, TreesBuiltOnSeveralThreadsUseTheProcessPools) {
  constexpr int Threads = 6;
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([] {
      for (int round = 0; round < 50; ++round) {
        YXmlNode root(YString("root"));
        for (int i = 0; i < 40; ++i) {
          YXmlNode& child = root.AddSubItem(YString("child"));
          child.SetAttribute(YHashedName(YString("index")), YVariant(int32_t(i)));
          child.AddSubItem(YString("leaf")).SetValue(YVariant(int32_t(i)));
        }
        YXmlNode copy;
        copy.CopyFrom(root);
        EXPECT_EQ(copy.CompareTree(root), 0);
        EXPECT_EQ(copy.CountSubItemsRecursive(YString("leaf")), 40);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  // Records went back to the free lists: building again takes no new page.
  const int64_t pages = GetXmlNodePool().GetPageCount();
  {
    YXmlNode root;
    for (int i = 0; i < 100; ++i) root.AddSubItem(YString("again"));
  }
  EXPECT_EQ(GetXmlNodePool().GetPageCount(), pages);
  EXPECT_GE(GetXmlAttributePool().GetPageCount(), 1);
}

TEST(YXmlPoolTest, NodeDisposalReturnsEveryRecord) {
  // The free lists grow back by exactly what a tree took.
  YXmlNode warm;
  for (int i = 0; i < 10; ++i)
    warm.AddSubItem(YString("w")).SetAttribute(YHashedName(YString("a")), YVariant(int32_t(i)));
  warm.RemoveAllSubItems();
  const int64_t freeNodes = GetXmlNodePool().GetFreeCount();
  const int64_t freeAttributes = GetXmlAttributePool().GetFreeCount();
  {
    YXmlNode root;
    for (int i = 0; i < 10; ++i)
      root.AddSubItem(YString("n")).SetAttribute(YHashedName(YString("a")), YVariant(int32_t(i)));
    EXPECT_EQ(GetXmlNodePool().GetFreeCount(), freeNodes - 10);
    EXPECT_EQ(GetXmlAttributePool().GetFreeCount(), freeAttributes - 10);
  }
  EXPECT_EQ(GetXmlNodePool().GetFreeCount(), freeNodes);
  EXPECT_EQ(GetXmlAttributePool().GetFreeCount(), freeAttributes);
}

}  // namespace
