// The recording window system that the control tests stand on: native
// records follow the operations, the pointer reads in window coordinates,
// warps can be refused, and the nearest work area is found.

#include <gtest/gtest.h>

#include "windows/RecordingWindowSystem.h"

namespace RecordingWindowSystemTest {

// Only the address of a window matters to the fake.
YControl* Window(int& object) { return reinterpret_cast<YControl*>(&object); }

TEST(RecordingWindowSystemTest, NativeRecordsFollowTheOperations) {
  RecordingWindowSystem system;
  EXPECT_EQ(YWindows::GetWindowSystem(), &system);
  int object = 0;
  YControl* window = Window(object);
  system.Name(window, "W");
  system.CreateNativeWindow(window, YString("Title"), false, YPoint{10, 20}, YPoint{300, 200}, true);
  EXPECT_FALSE(system.IsWindowVisible(window));
  system.ClearLog();
  system.ShowWindow(window);
  system.SetWindowRectangle(window, YRect{5, 6, 104, 55});
  system.MaximizeWindow(window);
  EXPECT_TRUE(system.IsWindowVisible(window));
  EXPECT_TRUE(system.IsWindowMaximized(window));
  EXPECT_EQ(system.GetWindowRectangle(window), (YRect{5, 6, 104, 55}));
  system.Pointer = YPoint{15, 16};
  EXPECT_EQ(system.GetCursorPositionInWindow(window), (YPoint{10, 10}));
  system.SetMouseCapture(window, true);
  EXPECT_EQ(system.Capture, window);
  system.DestroyNativeWindow(window);
  EXPECT_EQ(system.Capture, nullptr);
  EXPECT_EQ(system.GetWindowRectangle(window), YRect::Empty());
  EXPECT_EQ(system.Log,
            (Calls{"ShowWindow W", "SetWindowRectangle W (5, 6, 104, 55)", "MaximizeWindow W", "IsWindowVisible W",
                   "IsWindowMaximized W", "GetWindowRectangle W", "GetCursorPositionInWindow W", "SetMouseCapture W 1",
                   "DestroyNativeWindow W", "GetWindowRectangle W"}));
}

TEST(RecordingWindowSystemTest, WarpsMoveThePointerUnlessRefusedOrAlreadyThere) {
  RecordingWindowSystem system;
  int object = 0;
  YControl* window = Window(object);
  system.CreateNativeWindow(window, YString("W"), false, YPoint{100, 50}, YPoint{300, 200}, false);
  EXPECT_TRUE(system.WarpCursor(window, YPoint{5, 5}));
  EXPECT_TRUE(system.WarpCursor(window, YPoint{5, 5}));
  EXPECT_EQ(system.Warps, std::vector<YPoint>{(YPoint{105, 55})});
  system.RefuseWarps = true;
  EXPECT_FALSE(system.WarpCursor(window, YPoint{0, 0}));
  EXPECT_EQ(system.Pointer, (YPoint{105, 55}));
}

TEST(RecordingWindowSystemTest, TheWorkAreaIsTheNearestMonitors) {
  RecordingWindowSystem system;
  system.WorkAreas = {YRect{0, 0, 1919, 1039}, YRect{1920, 0, 3839, 1079}};
  const struct {
    YPoint point;
    int32_t area;
  } cases[] = {{{100, 100}, 0}, {{2000, 500}, 1}, {{5000, -30}, 1}, {{-50, 2000}, 0}};
  for (const auto& c : cases) EXPECT_EQ(system.GetWorkArea(&c.point), system.WorkAreas[size_t(c.area)]);
  EXPECT_EQ(system.GetWorkArea(nullptr), system.WorkAreas[0]);
  int object = 0;
  EXPECT_EQ(system.GetWindowWorkArea(Window(object)), system.WorkAreas[0]);
}

}  // namespace RecordingWindowSystemTest
