#pragma once
// The framework's one clock: milliseconds from the monotonic system clock, in
// 32 bits (it wraps after about 49 days; callers compare by difference). Tests
// may put a clock of their own in its place.

#include <cstdint>

using PlatformClockFunction = uint32_t (*)();

uint32_t PlatformMilliseconds();
// Replaces the clock for every caller; nullptr puts the system clock back.
void PlatformSetTestClock(PlatformClockFunction clock);
