#include "core/YVirtualMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/YException.h"

namespace yvirtualmemory_test {

namespace {

// The access of the page at `address` as the kernel lists it in
// /proc/self/maps ("rw-", "r--", "---"), or "" when nothing is mapped there.
std::string AccessOf(const void* address) {
  const uintptr_t where = reinterpret_cast<uintptr_t>(address);
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return "?";
  char line[512];
  std::string result;
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long long start = 0, end = 0;
    char access[5] = {};
    if (std::sscanf(line, "%llx-%llx %4s", &start, &end, access) != 3) continue;
    if (where >= start && where < end) {
      result.assign(access, 3);
      break;
    }
  }
  std::fclose(maps);
  return result;
}

std::string Ascii(YTextView text) {
  std::string result;
  for (int32_t i = 0; i < text.Length; ++i) result.push_back(char(text[i]));
  return result;
}

class YVirtualMemoryTest : public ::testing::Test {
 protected:
  static constexpr int64_t ReservedPages = 8;

  void SetUp() override {
    Page = YVirtualMemory::GetPageSize();
    Base = static_cast<char*>(YVirtualMemory::Reserve(ReservedPages * Page));
    ASSERT_NE(Base, nullptr);
  }
  void TearDown() override { YVirtualMemory::Release(Base); }

  // Pages [0, committed) are readable and writable, the rest of the
  // reservation is inaccessible.
  void ExpectCommittedPages(int64_t committed) {
    for (int64_t page = 0; page < ReservedPages; ++page)
      EXPECT_EQ(AccessOf(Base + page * Page), page < committed ? "rw-" : "---") << "page " << page;
  }

  int64_t Page = 0;
  char* Base = nullptr;
};

TEST_F(YVirtualMemoryTest, PageSizeIsAPowerOfTwo) {
  EXPECT_GE(Page, 4096);
  EXPECT_EQ(Page & (Page - 1), 0);
  EXPECT_EQ(YVirtualMemory::RoundToPages(0), 0);
  EXPECT_EQ(YVirtualMemory::RoundToPages(-7), 0);
  EXPECT_EQ(YVirtualMemory::RoundToPages(1), Page);
  EXPECT_EQ(YVirtualMemory::RoundToPages(Page), Page);
  EXPECT_EQ(YVirtualMemory::RoundToPages(Page + 1), 2 * Page);
}

TEST_F(YVirtualMemoryTest, ReserveCommitsNothing) {
  EXPECT_EQ(YVirtualMemory::GetReservedSize(Base), ReservedPages * Page);
  ExpectCommittedPages(0);
}

TEST_F(YVirtualMemoryTest, ReserveRoundsToWholePages) {
  EXPECT_EQ(YVirtualMemory::Reserve(0), nullptr);
  EXPECT_EQ(YVirtualMemory::Reserve(-1), nullptr);
  void* one = YVirtualMemory::Reserve(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(YVirtualMemory::GetReservedSize(one), Page);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(one) % uintptr_t(Page), 0u);
  YVirtualMemory::Resize(one, 0, 1);
  static_cast<char*>(one)[Page - 1] = 1;
  YVirtualMemory::Release(one);
}

TEST_F(YVirtualMemoryTest, ReserveOfMoreThanTheAddressSpaceGivesNull) {
  EXPECT_EQ(YVirtualMemory::Reserve(int64_t(1) << 62), nullptr);
  EXPECT_EQ(YVirtualMemory::Reserve(INT64_MAX), nullptr);
}

TEST_F(YVirtualMemoryTest, ResizeActsOnlyOnWholePagesThatChange) {
  // Sizes in pages plus bytes, so the cases hold for any page size.
  struct Case {
    const char* Name;
    int64_t OldPages, OldBytes, NewPages, NewBytes;
    int64_t CommittedAfter;
  };
  const Case cases[] = {
      {"nothing to one byte", 0, 0, 0, 1, 1},
      {"one page to a little less", 1, 0, 1, -96, 1},
      {"three pages to nothing", 2, 1808, 0, 0, 0},
      {"within the second page", 1, 904, 2, 0, 2},
      {"grow by several pages", 1, 0, 5, 10, 6},
      {"shrink by several pages", 6, 0, 2, 0, 2},
      {"the whole reservation", 0, 0, ReservedPages, 0, ReservedPages},
      {"negative sizes count as nothing", 0, -5, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t oldSize = c.OldPages * Page + c.OldBytes;
    const int64_t newSize = c.NewPages * Page + c.NewBytes;
    // Start from exactly the old commitment.
    YVirtualMemory::Resize(Base, ReservedPages * Page, 0);
    YVirtualMemory::Resize(Base, 0, oldSize);
    YVirtualMemory::Resize(Base, oldSize, newSize);
    ExpectCommittedPages(c.CommittedAfter);
  }
}

TEST_F(YVirtualMemoryTest, DataStaysInPlaceAndDecommittedPagesComeBackZero) {
  YVirtualMemory::Resize(Base, 0, 2 * Page);
  std::memset(Base, 0x11, size_t(2 * Page));
  YVirtualMemory::Resize(Base, 2 * Page, 4 * Page);
  EXPECT_EQ(Base[0], 0x11);
  EXPECT_EQ(Base[2 * Page - 1], 0x11);
  EXPECT_EQ(Base[2 * Page], 0);  // fresh pages are zero
  std::memset(Base, 0x22, size_t(4 * Page));

  YVirtualMemory::Resize(Base, 4 * Page, Page);
  YVirtualMemory::Resize(Base, Page, 4 * Page);
  EXPECT_EQ(Base[Page - 1], 0x22);
  EXPECT_EQ(Base[Page], 0);  // the discarded memory is gone
  EXPECT_EQ(Base[4 * Page - 1], 0);
}

TEST_F(YVirtualMemoryTest, ResizeBeyondTheReservationRaises) {
  YVirtualMemory::Resize(Base, 0, 3 * Page);
  const std::string neighbour = AccessOf(Base + ReservedPages * Page);
  try {
    YVirtualMemory::Resize(Base, 3 * Page, ReservedPages * Page + 1);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    const std::string message = Ascii(e.GetMessage());
    const std::string prefix = "Error reallocating virtual memory: ";
    EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
    EXPECT_GT(message.size(), prefix.size());
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
  ExpectCommittedPages(3);  // what was committed stays
  // Whatever lies after the reservation is left alone.
  EXPECT_EQ(AccessOf(Base + ReservedPages * Page), neighbour);
}

TEST_F(YVirtualMemoryTest, ShrinkingNeverReachesPastTheReservation) {
  YVirtualMemory::Resize(Base, 0, ReservedPages * Page);
  const std::string neighbour = AccessOf(Base + ReservedPages * Page);
  // An old size beyond the reservation is the caller's mistake; only the
  // block's own pages are given back.
  YVirtualMemory::Resize(Base, 4 * ReservedPages * Page, 2 * Page);
  ExpectCommittedPages(2);
  EXPECT_EQ(AccessOf(Base + ReservedPages * Page), neighbour);
}

TEST_F(YVirtualMemoryTest, ResizeOfNullRaisesUnlessNothingChanges) {
  YVirtualMemory::Resize(nullptr, 0, 0);
  YVirtualMemory::Resize(nullptr, 1, Page);
  EXPECT_THROW(YVirtualMemory::Resize(nullptr, 0, Page), YException);
}

TEST_F(YVirtualMemoryTest, ReleaseGivesTheAddressSpaceBack) {
  char* block = static_cast<char*>(YVirtualMemory::Reserve(3 * Page));
  ASSERT_NE(block, nullptr);
  YVirtualMemory::Resize(block, 0, 2 * Page);
  EXPECT_EQ(AccessOf(block), "rw-");
  YVirtualMemory::Release(block);
  EXPECT_EQ(AccessOf(block), "");
  EXPECT_EQ(AccessOf(block + 2 * Page), "");
  YVirtualMemory::Release(nullptr);
}

}  // namespace

}  // namespace yvirtualmemory_test
