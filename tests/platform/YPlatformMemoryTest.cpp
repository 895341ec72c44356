#include "platform/YPlatformMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(YPlatformMemory, BlocksHaveTheAlignmentAskedFor) {
  const size_t alignments[] = {1, 2, 8, 16, 32, 64, 4096};
  const size_t sizes[] = {0, 1, 3, 32, 1000, 65536};
  for (size_t alignment : alignments) {
    for (size_t bytes : sizes) {
      void* block = PlatformAlignedAlloc(bytes, alignment);
      ASSERT_NE(block, nullptr) << bytes << " bytes at " << alignment;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
      std::memset(block, 0xAB, bytes);  // the whole size is usable (ASan checks)
      PlatformAlignedFree(block);
    }
  }
}

TEST(YPlatformMemory, BadAlignmentGivesNull) {
  EXPECT_EQ(PlatformAlignedAlloc(16, 0), nullptr);
  EXPECT_EQ(PlatformAlignedAlloc(16, 24), nullptr);
  PlatformAlignedFree(nullptr);
}
