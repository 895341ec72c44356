#include "plugin/YLatencyDelayTable.h"

#include <gtest/gtest.h>

namespace {

TEST(LatencyDelayTable, ShrinkReleasesTheLinesThatFallOff) {
  YLatencyDelayTable table;
  table.Grow(3);
  for (int32_t e = 0; e < 3; ++e) {
    for (int32_t c = 0; c < 2; ++c) {
      table[e].Lines.Add(YLatencyDelay());
      table[e].Lines[c].SetLength(64 + c);
    }
  }
  table[0].Shrink(1);
  EXPECT_EQ(table[0].Lines.GetCount(), 1);
  EXPECT_EQ(table[0].Lines[0].GetLength(), 64);

  table.Shrink(3);  // not below the count: nothing
  EXPECT_EQ(table.Count(), 3);
  table.Shrink(1);
  EXPECT_EQ(table.Count(), 1);
  table[0].Shrink(0);
  EXPECT_EQ(table[0].Lines.GetCount(), 0);
  EXPECT_EQ(table[0].Lines.GetCapacity(), 0);
  table.Shrink(0);
  EXPECT_EQ(table.Count(), 0);
}

}  // namespace
