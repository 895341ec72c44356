// The value link's three-case rule: an outside variable is taken over, a set
// own value is assigned into the variable in use, an unset own value sends
// the link back to its own storage; and what each case reports as a change.

#include "gui/controls/YValueLink.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace YValueLinkTest {

TEST(YValueLinkTest, AssignFollowsTheThreeCases) {
  uint8_t outside = 7;
  uint8_t other = 9;
  YValueLink<uint8_t> link(uint8_t(1));

  // 1. An outside variable: used from now on; the same one again is no change.
  EXPECT_TRUE(link.Assign(YValueLink<uint8_t>::Outside(&outside)));
  EXPECT_EQ(link.GetVariable(), &outside);
  EXPECT_EQ(link.Get(), 7);
  EXPECT_FALSE(link.Assign(YValueLink<uint8_t>::Outside(&outside)));

  // 2. An own value that is set: written into the outside variable in use.
  EXPECT_TRUE(link.Assign(YValueLink<uint8_t>(uint8_t(3))));
  EXPECT_EQ(outside, 3);
  EXPECT_TRUE(link.IsOutside());
  EXPECT_FALSE(link.Assign(YValueLink<uint8_t>(uint8_t(3))));

  // 3. An own storage without a value: back to the own storage, whose value
  // was kept all along.
  EXPECT_TRUE(link.Assign(YValueLink<uint8_t>()));
  EXPECT_FALSE(link.IsOutside());
  EXPECT_EQ(link.Get(), 1);
  EXPECT_FALSE(link.Assign(YValueLink<uint8_t>()));
  EXPECT_EQ(outside, 3);

  // Writes go through the variable in use and mark the value as set.
  link.Assign(YValueLink<uint8_t>::Outside(&other));
  link.Put(4);
  EXPECT_EQ(other, 4);
  EXPECT_TRUE(link.HasValue());
}

TEST(YValueLinkTest, ConstructionFromASource) {
  int32_t outside = 12;
  const YValueLink<int32_t> linked = YValueLink<int32_t>::Outside(&outside);
  const YValueLink<int32_t> fromOutside(linked);
  EXPECT_EQ(fromOutside.GetVariable(), &outside);
  EXPECT_TRUE(fromOutside.HasValue());

  const YValueLink<int32_t> set(5);
  const YValueLink<int32_t> fromSet(set);
  EXPECT_FALSE(fromSet.IsOutside());
  EXPECT_NE(fromSet.GetVariable(), set.GetVariable());  // its own storage, not the source's
  EXPECT_EQ(fromSet.Get(), 5);
  EXPECT_TRUE(fromSet.HasValue());

  YValueLink<int32_t> unset;
  const YValueLink<int32_t> fromUnset(unset);
  EXPECT_FALSE(fromUnset.HasValue());
  EXPECT_EQ(fromUnset.Get(), 0);

  // The other name is the same type.
  const YLinkedValue<int32_t> alias = set;
  EXPECT_EQ(alias.Get(), 5);
}

}  // namespace YValueLinkTest
