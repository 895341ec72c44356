#include "platform/YPlatformTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// Sets TZ for one test and puts the old value back.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) Saved = old, HadValue = true;
    setenv("TZ", zone, 1);
  }
  ~TimeZoneScope() {
    if (HadValue)
      setenv("TZ", Saved.c_str(), 1);
    else
      unsetenv("TZ");
  }

 private:
  std::string Saved;
  bool HadValue = false;
};

}  // namespace

TEST(YPlatformTime, CurrentTimeAgreesWithTheStandardClock) {
  using namespace std::chrono;
  const int64_t before = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  int64_t seconds = 0;
  int32_t micro = -1;
  PlatformCurrentTime(seconds, micro);
  const int64_t after = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(micro, 0);
  EXPECT_LT(micro, 1000000);
  EXPECT_GE(seconds * 1000000 + micro, before);
  EXPECT_LE(seconds * 1000000 + micro, after);
}

// POSIX TZ rules need no time-zone database.
TEST(YPlatformTime, LocalOffsetFollowsTZ) {
  struct Case {
    const char* Zone;
    int64_t When;  // seconds since 1970
    int32_t Offset;
  };
  const Case cases[] = {
      {"UTC0", 1700000000, 0},
      {"XYZ-3", 1700000000, 3 * 3600},                    // three hours east
      {"EST5EDT,M3.2.0,M11.1.0", 1704067200, -5 * 3600},  // 2024-01-01: standard time
      {"EST5EDT,M3.2.0,M11.1.0", 1719792000, -4 * 3600},  // 2024-07-01: daylight saving time
      {"ACST-9:30", 1700000000, 9 * 3600 + 1800},
  };
  for (const Case& c : cases) {
    TimeZoneScope zone(c.Zone);
    EXPECT_EQ(PlatformLocalTimeOffset(c.When), c.Offset) << c.Zone;
  }
}
