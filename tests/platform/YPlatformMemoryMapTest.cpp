#include "platform/YPlatformMemoryMap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

TEST(YPlatformMemoryMap, PageSizeIsTheSystems) {
  EXPECT_EQ(PlatformPageSize(), int64_t(getpagesize()));
  EXPECT_EQ(PlatformPageSize(), PlatformPageSize());
}

TEST(YPlatformMemoryMap, ReserveCommitDecommitRelease) {
  const int64_t page = PlatformPageSize();
  char* base = static_cast<char*>(PlatformReservePages(4 * page));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % uintptr_t(page), 0u);

  ASSERT_TRUE(PlatformProtectPages(base, 2 * page, PlatformPageAccess::ReadWrite));
  std::memset(base, 0x7F, size_t(2 * page));
  ASSERT_TRUE(PlatformProtectPages(base, page, PlatformPageAccess::Read));
  EXPECT_EQ(base[page - 1], 0x7F);  // read-only keeps the content

  ASSERT_TRUE(PlatformDecommitPages(base + page, page));
  ASSERT_TRUE(PlatformProtectPages(base + page, page, PlatformPageAccess::ReadWrite));
  EXPECT_EQ(base[page], 0);  // discarded pages come back zero
  EXPECT_EQ(base[2 * page - 1], 0);

  EXPECT_TRUE(PlatformReleasePages(base, 4 * page));
}

TEST(YPlatformMemoryMap, BadArgumentsFailWithErrno) {
  errno = 0;
  EXPECT_EQ(PlatformReservePages(0), nullptr);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_FALSE(PlatformProtectPages(nullptr, 4096, PlatformPageAccess::ReadWrite));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(PlatformDecommitPages(nullptr, 4096));
  EXPECT_FALSE(PlatformReleasePages(nullptr, 4096));
  // A refusal of the system leaves its error number.
  errno = 0;
  EXPECT_EQ(PlatformReservePages(int64_t(1) << 62), nullptr);
  EXPECT_NE(errno, 0);
}
