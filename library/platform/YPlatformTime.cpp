#include "platform/YPlatformTime.h"

#include <time.h>

void PlatformCurrentTime(int64_t& unixSeconds, int32_t& microseconds) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unixSeconds = int64_t(now.tv_sec);
  microseconds = int32_t(now.tv_nsec / 1000);
}

int32_t PlatformLocalTimeOffset(int64_t unixSeconds) {
  const time_t when = time_t(unixSeconds);
  tm local{};
  tzset();  // localtime_r need not look at TZ again by itself
  if (localtime_r(&when, &local) == nullptr) return 0;
  return int32_t(local.tm_gmtoff);
}
