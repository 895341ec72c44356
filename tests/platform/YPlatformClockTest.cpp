#include "platform/YPlatformClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

uint32_t FakeNow = 0;
uint32_t FakeClock() { return FakeNow; }

uint32_t SystemMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

class YPlatformClockTest : public testing::Test {
 protected:
  void TearDown() override { PlatformSetTestClock(nullptr); }
};

}  // namespace

TEST_F(YPlatformClockTest, FollowsTheMonotonicClock) {
  const uint32_t before = SystemMilliseconds();
  const uint32_t now = PlatformMilliseconds();
  const uint32_t after = SystemMilliseconds();
  // Compared by difference, as the framework does, so a wrap in between is harmless.
  EXPECT_LE(now - before, after - before);
}

TEST_F(YPlatformClockTest, TestClockReplacesAndResets) {
  PlatformSetTestClock(&FakeClock);
  FakeNow = 0xFFFFFFF0u;
  EXPECT_EQ(PlatformMilliseconds(), 0xFFFFFFF0u);
  FakeNow += 0x20;  // wraps
  EXPECT_EQ(PlatformMilliseconds(), 0x10u);

  PlatformSetTestClock(nullptr);
  const uint32_t before = SystemMilliseconds();
  const uint32_t now = PlatformMilliseconds();
  EXPECT_LE(now - before, SystemMilliseconds() - before);
}
