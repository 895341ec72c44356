#include <gtest/gtest.h>

#include <cmath>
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

// ---- integer segments ----

TEST(YRectClipLine, ClipsWithOutCodesAndTruncatingSteps) {
  const YRect box{0, 0, 99, 99};
  const struct {
    const char* Label;
    YRect Rect;
    YPoint A, B;
    bool Kept;
    YPoint ClippedA, ClippedB;
  } cases[] = {
      {"through both sides", box, {-10, 5}, {110, 5}, true, {0, 5}, {99, 5}},
      {"ordered by x for the caller", box, {10, 10}, {-10, -10}, true, {0, 0}, {10, 10}},
      {"beyond the left edge", box, {-10, 50}, {-1, 60}, false, {}, {}},
      {"empty rectangle", YRect{0, 0, -1, 99}, {1, 1}, {5, 5}, false, {}, {}},
      {"empty rectangle, point inside its corners", YRect{5, 5, 5, 4}, {5, 5}, {5, 5}, false, {}, {}},
      {"touches the corner only", YRect{0, 0, 9, 9}, {-5, 5}, {5, -5}, true, {0, 0}, {0, 0}},
      {"vertical keeps its order", box, {7, 120}, {7, -3}, true, {7, 99}, {7, 0}},
      {"left step truncates toward zero", box, {-3, 0}, {3, 5}, true, {0, 2}, {3, 5}},
      {"top, then bottom from the moved top", box, {10, -50}, {20, 150}, true, {12, 0}, {18, 99}},
      {"single point inside", box, {4, 4}, {4, 4}, true, {4, 4}, {4, 4}},
      // Products of differences reach 2e10 here: 32 bits would wrap.
      {"products beyond 32 bits", box, {-100000, -100000}, {100000, 100000}, true, {0, 0}, {99, 99}},
      {"32-bit corners", YRect{0, 0, 9, 9}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, {0, 0}, {9, 9}},
      {"products beyond 64 bits",
       YRect{5, 0, 9, 9},
       {INT32_MIN, INT32_MIN},
       {INT32_MAX, INT32_MAX},
       true,
       {5, 5},
       {9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    YPoint a = c.A, b = c.B;
    ASSERT_EQ(c.Rect.ClipLine(a, b), c.Kept);
    if (!c.Kept) continue;
    EXPECT_EQ(a, c.ClippedA);
    EXPECT_EQ(b, c.ClippedB);
  }
}

// The integer clip follows the double one: wherever that keeps a segment, the
// integer ends lie inside the rectangle, ordered by x, and less than two
// pixels from the ideal line (each truncating step moves an end by less than
// a pixel, and the next step goes on from the truncated point).
TEST(YRectClipLine, StaysNearTheIdealLine) {
  uint32_t state = 7;
  const auto next = [&state](int32_t range) {
    state = state * 1664525u + 1013904223u;
    return int32_t((state >> 8) % uint32_t(range)) - range / 3;
  };
  const YRect box{10, 20, 60, 50};
  int32_t kept = 0;
  for (int32_t i = 0; i < 20000; ++i) {
    const YPoint p{next(120), next(120)}, q{next(120), next(120)};
    YPoint a = p, b = q;
    YPointF fa{double(a.X), double(a.Y)}, fb{double(b.X), double(b.Y)};
    const bool exact = ClipSegmentToRect(YRectF{10, 20, 60, 50}, fa, fb);
    const bool clipped = box.ClipLine(a, b);
    if (!exact) continue;
    ++kept;
    ASSERT_TRUE(clipped) << i;
    EXPECT_TRUE(box.Contains(a.X, a.Y) && box.Contains(b.X, b.Y)) << i;
    EXPECT_LE(a.X, b.X);
    const double dx = q.X - p.X, dy = q.Y - p.Y, length = std::hypot(dx, dy);
    for (const YPoint& end : {a, b}) {
      const double distance = std::fabs(dx * (end.Y - p.Y) - dy * (end.X - p.X)) / length;
      EXPECT_LT(distance, 2.0) << i;
    }
  }
  EXPECT_GT(kept, 1000);
}

}  // namespace
