// The designer's section list: growth with fresh sections, truncation and the
// capacity that follows it.

#include <gtest/gtest.h>

#include "dsp/YFilterSectionArray.h"

namespace {

TEST(YFilterSectionArrayTest, ResizeAppendsFreshSections) {
  YFilterSectionArray sections;
  sections.Resize(3, false);
  ASSERT_EQ(sections.GetCount(), 3);
  for (YFilterSection* s : sections) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->b0, 0.0);
    EXPECT_EQ(s->feedback2, 0.0);
    EXPECT_EQ(s->band, nullptr);
    EXPECT_TRUE(s->switchL && s->switchR);
  }
  YFilterSection* first = sections[0];
  sections.Resize(5, false);
  EXPECT_EQ(sections[0], first);  // existing sections stay
  sections.Resize(2, false);
  EXPECT_EQ(sections.GetCount(), 5);  // not without allowShrink
  sections.Resize(2, true);
  EXPECT_EQ(sections.GetCount(), 2);
}

struct TruncateCase {
  int32_t From, To;
  int32_t Count, Capacity;
};

TEST(YFilterSectionArrayTest, TruncateSetsCountAndCapacity) {
  const TruncateCase cases[] = {
      {5, 3, 3, 4}, {5, 6, 5, 5}, {8, 5, 5, 8}, {5, 2, 2, 2}, {5, 1, 1, 1}, {5, 0, 0, 0}, {5, -3, 0, 0},
  };
  for (const TruncateCase& c : cases) {
    YFilterSectionArray sections;
    sections.Resize(c.From, false);
    sections.Truncate(c.To, false);
    EXPECT_EQ(sections.GetCount(), c.Count) << c.From << " -> " << c.To;
    EXPECT_EQ(sections.GetCapacity(), c.Capacity) << c.From << " -> " << c.To;
  }
}

TEST(YFilterSectionArrayTest, DetachedSectionsStayAlive) {
  YFilterSectionArray sections;
  sections.Resize(4, false);
  YFilterSection* kept = sections[3];
  kept->b0 = 0.5;
  sections.Truncate(3, true);
  EXPECT_EQ(sections.GetCount(), 3);
  EXPECT_EQ(kept->b0, 0.5);  // still ours to delete
  delete kept;
}

}  // namespace
