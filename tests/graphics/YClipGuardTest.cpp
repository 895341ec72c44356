#include <gtest/gtest.h>

#include <limits>

#include "GraphicsTestSupport.h"
#include "RecordingDrawer.h"
#include "graphics/YClipGuard.h"

namespace {

// ---- the scoped clip ----

TEST(YClipGuard, IntersectsSetsAndRestoresAtTheEndOfItsScope) {
  RecordingDrawer drawer;
  drawer.Clip = YRect{10, 10, 50, 50};
  {
    YClipGuard guard(drawer, YRect{0, 0, 20, 30}, true);
    EXPECT_TRUE(guard.IsArmed());
    EXPECT_FALSE(guard.IsEmpty());
    EXPECT_EQ(drawer.Clip, (YRect{10, 10, 20, 30}));
    // Set works against the saved rectangle, not the current one.
    EXPECT_TRUE(guard.Set(YRect{40, 40, 90, 90}, true));
    EXPECT_EQ(drawer.Clip, (YRect{40, 40, 50, 50}));
    // Without intersect the rectangle is taken as it is.
    EXPECT_TRUE(guard.Set(YRect{0, 0, 90, 90}, false));
    EXPECT_EQ(drawer.Clip, (YRect{0, 0, 90, 90}));
  }
  EXPECT_EQ(drawer.Clip, (YRect{10, 10, 50, 50}));
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"SetClipRect (10, 10, 20, 30)", "SetClipRect (40, 40, 50, 50)",
                                       "SetClipRect (0, 0, 90, 90)", "SetClipRect (10, 10, 50, 50)"}));
}

TEST(YClipGuard, AnEmptyResultLeavesTheDrawerAlone) {
  RecordingDrawer drawer;
  drawer.Clip = YRect{10, 10, 50, 50};
  {
    YClipGuard guard(drawer, YRect{60, 0, 70, 70}, true);
    EXPECT_TRUE(guard.IsEmpty());
    EXPECT_FALSE(guard.IsArmed());
    EXPECT_TRUE(drawer.DrawCalls().empty());
  }
  // Nothing was set, so nothing is restored.
  EXPECT_TRUE(drawer.DrawCalls().empty());
  {
    YClipGuard guard(drawer, YRect{20, 20, 30, 30}, true);
    // An empty Set keeps the guard armed and the drawer's clip as it is.
    EXPECT_FALSE(guard.Set(YRect{5, 5, 4, 4}, false));
    EXPECT_TRUE(guard.IsEmpty());
    EXPECT_TRUE(guard.IsArmed());
    EXPECT_EQ(drawer.Clip, (YRect{20, 20, 30, 30}));
    guard.Restore();
    EXPECT_FALSE(guard.IsArmed());
    EXPECT_EQ(drawer.Clip, (YRect{10, 10, 50, 50}));
  }
  // Restored once only.
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"SetClipRect (20, 20, 30, 30)", "SetClipRect (10, 10, 50, 50)"}));
}

// ---- segments ----

TEST(ClipSegmentToRect, ClipsToTheInclusiveRectangle) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const YRectF box{0, 0, 10, 10};
  const struct {
    const char* Label;
    YRectF Rect;
    YPointF A, B;
    bool Kept;
    YPointF ClippedA, ClippedB;
  } cases[] = {
      {"through both sides", box, {-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
      {"ordered by x for the caller", box, {20, 5}, {-10, 5}, true, {0, 5}, {10, 5}},
      {"inside stays", box, {1, 2}, {3, 4}, true, {1, 2}, {3, 4}},
      {"on the edges counts as inside", box, {0, 0}, {10, 10}, true, {0, 0}, {10, 10}},
      {"diagonal through top and bottom", box, {0, -10}, {10, 20}, true, {10.0 / 3, 0}, {20.0 / 3, 10}},
      {"rising from below the left", box, {-5, 15}, {5, 5}, true, {0, 10}, {5, 5}},
      {"vertical through top and bottom", box, {4, -3}, {4, 13}, true, {4, 0}, {4, 10}},
      {"entirely above", box, {-5, -1}, {15, -2}, false, {}, {}},
      {"entirely right", box, {11, 0}, {12, 10}, false, {}, {}},
      {"misses the corner", box, {-5, 8}, {5, 18}, false, {}, {}},
      {"a rectangle without width", YRectF{3, 0, 3, 10}, {0, 5}, {9, 5}, false, {}, {}},
      {"a rectangle lower than 1e-10", YRectF{0, 2, 10, 2 + 1e-11}, {0, 2}, {9, 2}, false, {}, {}},
      {"infinite end point", box, {-inf, 5}, {5, 5}, false, {}, {}},
      {"not a number", box, {nan, 5}, {5, 5}, false, {}, {}},
      {"rectangle not finite", YRectF{0, 0, inf, 10}, {1, 5}, {5, 5}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    YPointF a = c.A, b = c.B;
    ASSERT_EQ(ClipSegmentToRect(c.Rect, a, b), c.Kept);
    if (!c.Kept) continue;
    EXPECT_DOUBLE_EQ(a.X, c.ClippedA.X);
    EXPECT_DOUBLE_EQ(a.Y, c.ClippedA.Y);
    EXPECT_DOUBLE_EQ(b.X, c.ClippedB.X);
    EXPECT_DOUBLE_EQ(b.Y, c.ClippedB.Y);
  }
}

}  // namespace
