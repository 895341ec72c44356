#include "platform/YPlatformClock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<PlatformClockFunction> TestClock{nullptr};
}

uint32_t PlatformMilliseconds() {
  if (PlatformClockFunction clock = TestClock.load(std::memory_order_acquire)) return clock();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(ms);
}

void PlatformSetTestClock(PlatformClockFunction clock) { TestClock.store(clock, std::memory_order_release); }
