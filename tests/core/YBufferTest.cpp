#include "core/YBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YException.h"

namespace ybuffer_test {

namespace {

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), YException::General);
    return Narrow(e.GetMessage());
  }
  return "";
}

YBuffer Holding(const std::string& bytes) {
  YBuffer block(int64_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(block.GetData(), bytes.data(), bytes.size());
  return block;
}

std::string BytesOf(const YBuffer& block) {
  return std::string(reinterpret_cast<const char*>(block.GetData()), size_t(block.GetSize()));
}

}  // namespace

TEST(YBufferTest, GetStringLength) {
  struct Case {
    std::string bytes;
    int64_t offset;
    int64_t length;  // -1: raises `message`
    const char* message;
  } cases[] = {
      {std::string("ab\0", 3), 0, 2, ""},
      {std::string("ab\0", 3), 2, 0, ""},
      {std::string("ab\0", 3), 3, -1, "Invalid buffer GetStringLength call."},
      {std::string("ab\0", 3), -1, -1, "Invalid buffer GetStringLength call."},
      {"ab", 0, -1, "Not a terminated string for GetStringLength."},
      {"", 0, -1, "Invalid buffer GetStringLength call."},
      {std::string("x\0yz\0", 5), 2, 2, ""},
  };
  for (const Case& c : cases) {
    const YBuffer block = Holding(c.bytes);
    if (c.length >= 0) {
      EXPECT_EQ(block.GetStringLength(c.offset), c.length) << c.offset;
    } else {
      EXPECT_EQ(MessageOf([&] { block.GetStringLength(c.offset); }), c.message) << c.offset;
    }
  }
}

TEST(YBufferTest, CheckRange) {
  const YBuffer block(10);
  struct Case {
    int64_t offset, length;
    bool inside;
  } cases[] = {
      {0, 10, true},         {10, 0, true},         {3, 7, true},   {0, -1, false},
      {-1, 1, false},        {5, 6, false},         {11, 0, false}, {INT64_MAX, INT64_MAX, false},
      {1, INT64_MAX, false}, {INT64_MAX, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf([&] { block.CheckRange(c.offset, c.length); }), c.inside ? "" : "Data range not available.")
        << c.offset << "+" << c.length;
  }
}

TEST(YBufferTest, CopiesAreOwnedAndMovesTakeOver) {
  static const char text[] = "borrowed";
  YBuffer borrowed = YBuffer::Borrow(text, 8);
  EXPECT_TRUE(borrowed.IsBorrowed());
  const YBuffer copy(borrowed);
  EXPECT_FALSE(copy.IsBorrowed());
  EXPECT_NE(copy.GetData(), borrowed.GetData());
  EXPECT_EQ(BytesOf(copy), "borrowed");

  YBuffer moved(std::move(borrowed));
  EXPECT_TRUE(moved.IsBorrowed());
  EXPECT_EQ(borrowed.GetData(), nullptr);
  EXPECT_EQ(borrowed.GetSize(), 0);

  YBuffer assigned = Holding("xyz");
  assigned = copy;
  EXPECT_EQ(BytesOf(assigned), "borrowed");
  assigned = assigned;  // self-assignment keeps the bytes
  EXPECT_EQ(BytesOf(assigned), "borrowed");
}

TEST(YBufferTest, ClearAttachResize) {
  YBuffer block = Holding("abcdef");
  block.Resize(3);
  EXPECT_EQ(BytesOf(block), "abc");
  block.Resize(5);
  EXPECT_EQ(block.GetSize(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), 3), "abc");

  char memory[4] = {'w', 'x', 'y', 'z'};
  block.Attach(memory, 4);  // frees the owned bytes (the sanitizer checks)
  EXPECT_TRUE(block.IsBorrowed());
  EXPECT_EQ(block.GetData(), reinterpret_cast<unsigned char*>(memory));

  // Resizing a borrowed block copies it; the caller's memory stays put.
  block.Resize(2);
  EXPECT_FALSE(block.IsBorrowed());
  EXPECT_NE(block.GetData(), reinterpret_cast<unsigned char*>(memory));
  EXPECT_EQ(BytesOf(block), "wx");

  block.Attach(memory, 4);
  block.Clear();
  EXPECT_EQ(block.GetData(), nullptr);
  EXPECT_EQ(block.GetSize(), 0);
  EXPECT_FALSE(block.IsBorrowed());
  EXPECT_EQ(memory[0], 'w');

  EXPECT_EQ(MessageOf([&] { block.Resize(-1); }), "Data range not available.");
  EXPECT_EQ(MessageOf([] { YBuffer negative(-5); }), "Data range not available.");
  EXPECT_EQ(block.GetSize(), 0);

  YBuffer owned = YBuffer::Own(std::malloc(3), 3);
  void* detached = owned.Detach();
  EXPECT_EQ(owned.GetSize(), 0);
  std::free(detached);
}

TEST(YBufferPoolTest, CellsComeFromPagesAndAreReused) {
  EXPECT_EQ(YBufferPool::CellsPerPage, 162);
  EXPECT_EQ(YBufferPool::HeaderSize, 192);
  YBufferPool pool;
  std::vector<YBuffer*> records;
  std::set<void*> distinct;
  for (int i = 0; i < 200; ++i) {
    YBuffer* record = pool.New();
    EXPECT_EQ(record->GetSize(), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(YBuffer), 0u);
    distinct.insert(record);
    records.push_back(record);
  }
  EXPECT_EQ(distinct.size(), 200u);
  EXPECT_EQ(pool.GetPageCount(), 2);

  *records[5] = YBuffer(100);  // its bytes are freed by Delete
  YBuffer* released = records[5];
  pool.Delete(released);
  {
    // A returned cell is handed out again, without touching the heap.
    CountingAllocator::Scope scope;
    EXPECT_EQ(pool.New(), released);
    EXPECT_EQ(scope.Allocations(), 0);
  }
  for (YBuffer* record : records) pool.Delete(record);
  EXPECT_EQ(pool.GetPageCount(), 2);
}

TEST(YBufferPoolTest, PagesGoBackOnlyWhenNoRecordIsOut) {
  YBufferPool pool;
  std::vector<YBuffer*> records;
  for (int i = 0; i < 170; ++i) records.push_back(pool.New());
  ASSERT_EQ(pool.GetPageCount(), 2);
  for (size_t i = 1; i < records.size(); ++i) pool.Delete(records[i]);
  EXPECT_FALSE(pool.ReleaseUnusedPages()) << "one record is still out";
  EXPECT_EQ(pool.GetPageCount(), 2);
  pool.Delete(records[0]);
  EXPECT_TRUE(pool.ReleaseUnusedPages());
  EXPECT_EQ(pool.GetPageCount(), 0);
  // The pool serves again from a fresh page.
  YBuffer* again = pool.New();
  *again = YBuffer(16);
  EXPECT_EQ(pool.GetPageCount(), 1);
  pool.Delete(again);
}

TEST(YBufferPoolTest, ThreadsShareTheGlobalPool) {
  YBufferPool& pool = YBufferPool::Global();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool] {
      std::vector<YBuffer*> mine;
      for (int i = 0; i < 500; ++i) {
        mine.push_back(pool.New());
        mine.back()->Resize(8);
      }
      for (YBuffer* record : mine) pool.Delete(record);
    });
  }
  for (std::thread& thread : threads) thread.join();
  SUCCEED();
}

}  // namespace ybuffer_test
