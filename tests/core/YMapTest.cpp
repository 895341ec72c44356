#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/YIdMap.h"
#include "core/YStringCompare.h"
#include "core/YStringMap.h"

namespace {

YString Text(const std::string& s) { return YString::FromCString(s.c_str()); }

TEST(YMapHash, NameHashIsOneAtATimeOverAsciiFoldedText) {
  // The published one-at-a-time value of "a".
  EXPECT_EQ(HashName("a"), 0xca2e9442u);
  EXPECT_EQ(HashName("A"), 0xca2e9442u);
  EXPECT_EQ(HashName(""), 0u);
  EXPECT_EQ(HashName("Module Registry"), HashName("mODULE rEGISTRY"));
  // An 8-bit literal reads as Latin-1, so it hashes as its UTF-16 form.
  const char latin1[] = "\xe9t\xe9";
  const char16_t utf16[] = u"\u00e9t\u00e9";
  EXPECT_EQ(HashName(YTextView(latin1, 3)), HashName(YTextView(utf16, 3)));
  // Only ASCII case folds.
  EXPECT_NE(HashName(YTextView(u"\u00c9", 1)), HashName(YTextView(u"\u00e9", 1)));
}

TEST(YStringMap, FindsKeysIgnoringCase) {
  YStringMap map;
  EXPECT_EQ(map.Find("Alpha"), nullptr);
  EXPECT_EQ(map.GetBucketCount(), 0);  // lookups create nothing
  map.Set("Alpha", "first");
  EXPECT_EQ(map.GetBucketCount(), 32);
  EXPECT_EQ(map.GetMask(), 31);
  ASSERT_NE(map.Find("ALPHA"), nullptr);
  EXPECT_TRUE(*map.Find("ALPHA") == YString("first"));
  EXPECT_TRUE(*map.Find(Text("alpha")) == YString("first"));
  EXPECT_EQ(map.Find("Alph"), nullptr);
}

TEST(YStringMap, AddingNeverReplaces) {
  YStringMap map;
  map.Set("Key", "upper");
  map.Set("key", "lower");
  EXPECT_EQ(map.GetCount(), 2);
  const YString* found = map.Find("KEY");
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(*found == YString("upper") || *found == YString("lower"));
}

TEST(YStringMap, EmptyKeyLivesInBucketZero) {
  EXPECT_EQ(YStringMap::BucketOf("", 31), 0);
  YStringMap map;
  map.Set("", "nothing");
  ASSERT_NE(map.Find(""), nullptr);
  EXPECT_TRUE(*map.Find("") == YString("nothing"));
}

// Keys "k0", "k1", ... that share one bucket.
std::vector<std::string> CollidingKeys(int count, int32_t bucket) {
  std::vector<std::string> keys;
  for (int i = 0; int(keys.size()) < count; ++i) {
    std::string key = (i % 2 ? "K" : "k") + std::to_string(i);
    YString text = Text(key);
    if (YStringMap::BucketOf(text, 31) == bucket) keys.push_back(key);
  }
  return keys;
}

TEST(YStringMap, CollidingKeysStaySortedInTheirBucket) {
  std::vector<std::string> keys = CollidingKeys(40, 5);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  YStringMap map;
  for (const std::string& key : keys) map.Set(Text(key), Text("value of " + key));
  EXPECT_EQ(map.GetCount(), 40);
  for (const std::string& key : keys) {
    const YString* value = map.Find(Text(key));
    ASSERT_NE(value, nullptr) << key;
    EXPECT_TRUE(*value == Text("value of " + key));
  }
  std::vector<YString> order;
  map.ForEach([&](const YString& key, const YString&) { order.push_back(key); });
  ASSERT_EQ(order.size(), 40u);
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(CompareNoCase(order[i - 1], order[i]), 0);
}

TEST(YStringMap, ManyKeysKeep32BucketsAndClearReleasesTexts) {
  YString shared = Text(std::string(100, 'v'));
  YStringMap map;
  std::mt19937 random(11);
  std::map<std::string, int> expected;
  for (int i = 0; i < 2000; ++i) {
    std::string key = "name" + std::to_string(random() % 100000);
    if (expected.count(key)) continue;
    expected[key] = i;
    map.Set(Text(key), i % 2 ? shared : Text(std::to_string(i)));
  }
  EXPECT_EQ(map.GetBucketCount(), 32);
  EXPECT_EQ(map.GetCount(), int32_t(expected.size()));
  for (const auto& [key, i] : expected) {
    const YString* value = map.Find(Text(key));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(*value == (i % 2 ? shared : Text(std::to_string(i))));
  }
  EXPECT_GT(shared.GetRefCount(), 1);
  map.Clear();
  EXPECT_EQ(shared.GetRefCount(), 1);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetBucketCount(), 0);
  EXPECT_EQ(map.Find("name1"), nullptr);
  map.Set("again", "works");
  EXPECT_NE(map.Find("AGAIN"), nullptr);
}

struct Object {
  static inline int Destroyed = 0;
  int Value = 0;
  explicit Object(int value = 0) : Value(value) {}
  virtual ~Object() { ++Destroyed; }
};

class YStringPtrMapTest : public testing::Test {
 protected:
  void SetUp() override { Object::Destroyed = 0; }
};

TEST_F(YStringPtrMapTest, RemoveDeletesTheObjectUnlessKept) {
  YStringPtrMap<Object> map;
  EXPECT_FALSE(map.Remove("absent"));
  map.Set("One", new Object(1));
  map.Set("Two", new Object(2));
  EXPECT_FALSE(map.Remove("three"));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Remove("ONE"));
  EXPECT_EQ(Object::Destroyed, 1);
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.Find("one"), nullptr);
  Object* two = map.Find("two");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Value, 2);
  EXPECT_TRUE(map.Remove("two", true));
  EXPECT_EQ(Object::Destroyed, 1);
  delete two;
}

TEST_F(YStringPtrMapTest, DuplicateKeysAreRemovedOneAtATime) {
  YStringPtrMap<Object> map;
  map.Set("Codec", new Object(1));
  map.Set("CODEC", new Object(2));
  EXPECT_TRUE(map.Remove("codec"));
  ASSERT_NE(map.Find("codec"), nullptr);
  EXPECT_TRUE(map.Remove("codec"));
  EXPECT_EQ(map.Find("codec"), nullptr);
  EXPECT_EQ(Object::Destroyed, 2);
}

TEST_F(YStringPtrMapTest, ClearingForgetsStaticObjects) {
  static Object registry[3] = {Object(1), Object(2), Object(3)};
  Object::Destroyed = 0;
  {
    YStringPtrMap<Object> map;
    map.Set("a", &registry[0]);
    map.Set("b", &registry[1]);
    map.Set("c", &registry[2]);
    EXPECT_EQ(map.Find("B"), &registry[1]);
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Find("b"), nullptr);
    map.Set("a", &registry[0]);
  }
  EXPECT_EQ(Object::Destroyed, 0);
}

class YIdMapTest : public testing::Test {
 protected:
  void SetUp() override { Object::Destroyed = 0; }
};

TEST_F(YIdMapTest, BucketCountIsAPowerOfTwoFromThree) {
  struct Case {
    int32_t Asked;
    int32_t Buckets;
  } cases[] = {{2, 2}, {1, 1}, {3, 4}, {32, 32}, {33, 64}, {0, 0}};
  for (const Case& c : cases) {
    YIdMap<Object> map;
    map.SetBucketCount(c.Asked);
    EXPECT_EQ(map.GetBucketCount(), c.Buckets) << c.Asked;
    EXPECT_EQ(map.GetMask(), c.Buckets - 1) << c.Asked;
  }
}

TEST_F(YIdMapTest, FirstInsertMakes32Buckets) {
  YIdMap<Object> map;
  EXPECT_EQ(map.Find(5), nullptr);
  EXPECT_EQ(map.GetBucketCount(), 0);
  map.Insert(5, new Object(5));
  EXPECT_EQ(map.GetBucketCount(), 32);
  ASSERT_NE(map.Find(5), nullptr);
  EXPECT_EQ(map.Find(5)->Value, 5);
}

TEST_F(YIdMapTest, HighBitsTellSharedBucketsApart) {
  const int64_t low = 0x12345678;
  const int64_t keys[] = {low, low | (int64_t(1) << 32), low | (int64_t(7) << 40),
                          int64_t(uint64_t(low) | (uint64_t(1) << 63))};
  for (int64_t key : keys) EXPECT_EQ(YIdMap<Object>::BucketOf(key, 31), YIdMap<Object>::BucketOf(low, 31));
  YIdMap<Object> map;
  for (int i = 0; i < 4; ++i) map.Insert(keys[i], new Object(i));
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(map.Find(keys[i]), nullptr);
    EXPECT_EQ(map.Find(keys[i])->Value, i);
  }
  EXPECT_EQ(map.Find(low | (int64_t(2) << 32)), nullptr);
}

TEST_F(YIdMapTest, ManyKeysAndOwnership) {
  std::mt19937_64 random(5);
  std::set<int64_t> keys;
  {
    YIdMap<Object> map;
    while (keys.size() < 3000) {
      int64_t key = int64_t(random());
      if (keys.insert(key).second) map.Insert(key, new Object(int(key & 0xffff)));
    }
    EXPECT_EQ(map.GetCount(), 3000);
    EXPECT_EQ(map.GetBucketCount(), 32);
    for (int64_t key : keys) {
      Object* object = map.Find(key);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->Value, int(key & 0xffff));
    }
    map.Clear();
    EXPECT_EQ(Object::Destroyed, 3000);
    EXPECT_EQ(map.Find(*keys.begin()), nullptr);
    map.Insert(1, new Object);
    map.Insert(1, new Object);
    EXPECT_EQ(map.GetCount(), 2);
  }
  EXPECT_EQ(Object::Destroyed, 3002);
}

TEST_F(YIdMapTest, GrowingTheBucketArrayKeepsInlineEntries) {
  YIdMap<Object> map;
  map.SetBucketCount(32);
  for (int64_t key = 0; key < 64; ++key) map.Insert(key, new Object(int(key)));
  map.SetBucketCount(200);  // the bucket array moves
  EXPECT_EQ(map.GetBucketCount(), 256);
  std::set<int64_t> seen;
  map.ForEach([&](int64_t key, Object* object) {
    EXPECT_EQ(object->Value, int(key));
    seen.insert(key);
  });
  EXPECT_EQ(seen.size(), 64u);
}

TEST_F(YIdMapTest, DroppingBucketsDeletesTheirObjects) {
  YIdMap<Object> map;
  map.SetBucketCount(32);
  int inLowBuckets = 0;
  for (int64_t key = 0; key < 100; ++key) {
    map.Insert(key, new Object(int(key)));
    if (YIdMap<Object>::BucketOf(key, 31) < 2) ++inLowBuckets;
  }
  map.SetBucketCount(2);
  EXPECT_EQ(map.GetBucketCount(), 2);
  EXPECT_EQ(map.GetBucketCapacity(), 2);
  EXPECT_EQ(Object::Destroyed, 100 - inLowBuckets);
  EXPECT_EQ(map.GetCount(), inLowBuckets);
}

}  // namespace
