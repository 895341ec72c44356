#include "params/YReentryGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

namespace {

TEST(ReentryGuard, RefusesOnlyTheSameGuardOnTheSameThread) {
  YReentryGuard a, b;
  EXPECT_FALSE(a.IsEnteredHere());
  {
    YReentryGuard::Scope outer(a);
    EXPECT_FALSE(outer.IsNested());
    EXPECT_TRUE(a.IsEnteredHere());
    EXPECT_FALSE(b.IsEnteredHere());
    {
      YReentryGuard::Scope again(a);
      EXPECT_TRUE(again.IsNested());
      YReentryGuard::Scope other(b);
      EXPECT_FALSE(other.IsNested());
      EXPECT_TRUE(b.IsEnteredHere());
    }
    // The refused scope leaves the outer one standing.
    EXPECT_TRUE(a.IsEnteredHere());
    EXPECT_FALSE(b.IsEnteredHere());
  }
  EXPECT_FALSE(a.IsEnteredHere());
  YReentryGuard::Scope later(a);
  EXPECT_FALSE(later.IsNested());
}

TEST(ReentryGuard, DeeperThanTheLimitIsRefusedAndEveryGuardIsFreeAfterwards) {
  std::array<YReentryGuard, YReentryGuard::MaxDepth + 1> guards;
  {
    std::array<std::unique_ptr<YReentryGuard::Scope>, YReentryGuard::MaxDepth + 1> scopes;
    for (int32_t i = 0; i < YReentryGuard::MaxDepth; ++i) {
      scopes[i] = std::make_unique<YReentryGuard::Scope>(guards[i]);
      EXPECT_FALSE(scopes[i]->IsNested()) << i;
    }
    scopes[YReentryGuard::MaxDepth] = std::make_unique<YReentryGuard::Scope>(guards[YReentryGuard::MaxDepth]);
    EXPECT_TRUE(scopes[YReentryGuard::MaxDepth]->IsNested());
    EXPECT_FALSE(guards[YReentryGuard::MaxDepth].IsEnteredHere());
    // Left innermost first, as scopes are.
    for (int32_t i = YReentryGuard::MaxDepth; i >= 0; --i) scopes[i].reset();
  }
  for (const YReentryGuard& guard : guards) EXPECT_FALSE(guard.IsEnteredHere());
  YReentryGuard::Scope first(guards[0]);
  EXPECT_FALSE(first.IsNested());
}

TEST(ReentryGuard, AnotherThreadEntersAGuardThisThreadIsInside) {
  YReentryGuard guard;
  YReentryGuard::Scope here(guard);
  bool seenInside = true, nested = true;
  std::thread other([&] {
    seenInside = guard.IsEnteredHere();
    YReentryGuard::Scope there(guard);
    nested = there.IsNested();
  });
  other.join();
  EXPECT_FALSE(seenInside);
  EXPECT_FALSE(nested);
  EXPECT_TRUE(guard.IsEnteredHere());
}

}  // namespace
