#pragma once
// Calendar time from the system: the current wall-clock time in UTC and the
// local time zone's offset. (Intervals use the monotonic clock of
// YPlatformClock.h instead: the wall clock may jump.)

#include <cstdint>

// The current time in UTC as seconds since 1970-01-01 00:00:00 and the
// microseconds within that second (0 to 999999).
void PlatformCurrentTime(int64_t& unixSeconds, int32_t& microseconds);

// Seconds to add to a UTC time to get the local time at that instant (east of
// Greenwich is positive; daylight saving time included). Follows the TZ
// environment variable as it is at the call; 0 when the system cannot say.
int32_t PlatformLocalTimeOffset(int64_t unixSeconds);
