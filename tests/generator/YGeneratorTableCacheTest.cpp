#include <gtest/gtest.h>

#include <memory>

#include "generator/YGeneratorTableCache.h"

namespace {

TEST(YGeneratorTableCacheTest, ClearWithKeepLeavesTheEntriesToTheirOwner) {
  YGeneratorTableCache cache;
  auto entry = std::make_unique<YGeneratorTableCache::Entry>();
  entry->Samples.Resize(64, false);
  YGeneratorTableCache::Entry* kept = entry.get();
  cache.Add(std::move(entry));
  cache.Add(std::make_unique<YGeneratorTableCache::Entry>());
  // The second entry is owned elsewhere too in this case: take it back first.
  std::unique_ptr<YGeneratorTableCache::Entry> owner(kept);
  std::unique_ptr<YGeneratorTableCache::Entry> second(cache.GetEntry(1));
  cache.Clear(true, false);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_GE(cache.GetCapacity(), 2);
  // Still alive: the sanitizer would report a use after free here.
  EXPECT_EQ(owner->Samples.Count(), 64);
}

TEST(YGeneratorTableCacheTest, ClearFreesEntriesAndStorage) {
  YGeneratorTableCache cache;
  cache.Clear(false, true);
  EXPECT_EQ(cache.GetCount(), 0);
  cache.Add(std::make_unique<YGeneratorTableCache::Entry>());
  cache.Clear(false, true);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.GetCapacity(), 0);
}

}  // namespace
