#include "net/YAttributeArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YStringCompare.h"
#include "net/HashTestSupport.h"
#include "system/YXmlPool.h"

namespace yattributearray_test {

using HashTest::Narrow;

namespace {

std::string NameAt(const YAttributeArray& array, int32_t index) {
  return Narrow(YString::FromView(array.GetName(index).GetName().View()));
}

}  // namespace

TEST(YAttributeArray, AddAppendsAndGrowsByPowersOfTwo) {
  YAttributeArray array;
  const int32_t expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(array.Add(YString::FromCString(std::to_string(i).c_str()), YString("v")), i);
    EXPECT_EQ(array.GetCapacity(), expectedCapacity[i]);
  }
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(NameAt(array, i), std::to_string(i));
}

TEST(YAttributeArray, ClearReturnsRecordsToThePoolUnlessKept) {
  YRecordPoolBase& pool = GetXmlAttributePool();
  YAttributeArray array;
  array.Add(YString("a"), YString("1"));
  array.Add(YString("b"), YString("2"));
  YXmlAttribute* const kept[] = {array[0], array[1]};

  const int64_t freeBefore = pool.GetFreeCount();
  array.Clear(true, false);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 2);  // the storage stays
  EXPECT_EQ(pool.GetFreeCount(), freeBefore);
  // The kept records are the caller's now.
  EXPECT_EQ(Narrow(kept[1]->GetValue().ToString()), "2");
  for (YXmlAttribute* record : kept) array.Add(record);
  array.Clear(false, true);
  EXPECT_EQ(pool.GetFreeCount(), freeBefore + 2);
  EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(YAttributeArray, SortKeepsTheOrderOfEqualNames) {
  YAttributeArray array;
  const char* names[] = {"Set-Cookie", "Server", "set-cookie", "SET-COOKIE", "Date"};
  for (int32_t i = 0; i < 5; ++i) array.Add(YString::FromCString(names[i]), YVariant(int32_t(i)));
  array.Sort();
  std::vector<int32_t> cookies;
  for (int32_t i = 0; i < array.GetCount(); ++i) {
    if (CompareNoCase(array.GetName(i).GetName().View(), "set-cookie") == 0)
      cookies.push_back(array.GetValue(i).GetInt());
  }
  EXPECT_EQ(cookies, (std::vector<int32_t>{0, 2, 3}));
  // The search finds the first of them.
  EXPECT_EQ(array.GetValue(array.FindSorted(YString("SET-cookie"))).GetInt(), 0);
}

// Many names spread their hashes over the whole 32-bit range, where an order
// by the hashes' wrapped difference goes round in circles: every name must
// still be found after sorting.
TEST(YAttributeArray, FindSortedFindsEveryNameOfALargeArray) {
  YAttributeArray array;
  constexpr int32_t Count = 500;
  for (int32_t i = 0; i < Count; ++i) {
    const std::string name = "X-Header-" + std::to_string(i * 7919);
    array.Add(YString::FromCString(name.c_str()), YVariant(int32_t(i)));
  }
  array.Sort();
  for (int32_t i = 0; i < Count; ++i) {
    const std::string name = "x-header-" + std::to_string(i * 7919);
    const int32_t found = array.FindSorted(YString::FromCString(name.c_str()));
    ASSERT_GE(found, 0) << name;
    EXPECT_EQ(array.GetValue(found).GetInt(), i);
  }
  EXPECT_EQ(array.FindSorted(YString("X-Header-1")), -1);
}

TEST(YAttributeArray, FindSortedOnAnEmptyArrayFindsNothing) {
  YAttributeArray array;
  array.Sort();
  EXPECT_EQ(array.FindSorted(YString("Location")), -1);
}

}  // namespace yattributearray_test
