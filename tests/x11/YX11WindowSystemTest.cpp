// The X11 window system under Xvfb, checked against the X tools: screen,
// monitors and work areas (xdpyinfo, xrandr, xprop), the scale from Xft.dpi
// (xrdb), the pointer (xdotool), activation and the background window
// (xwininfo, xprop).

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "X11TestSupport.h"
#include "core/YGraphicsTypes.h"
#include "x11/YX11Display.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"

namespace yx11windowsystem_test {

using X11Test::Tool;

std::string Of(const YRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    System = std::make_unique<YX11WindowSystem>(Loop);
    System->Initialize();
  }
  void TearDown() override {
    System.reset();
    YGpuSettings::ResetToInitial();
    YWindows::SetDisplayScale(1.0);
    if (Ready) {
      Tool("xrdb -remove 2>&1");
      Tool("xprop -root -remove _NET_WORKAREA 2>&1");
      Tool("xrandr --delmonitor Second 2>&1");
    }
  }
  // A new window system (settings or resources changed meanwhile).
  void Restart() {
    System = std::make_unique<YX11WindowSystem>(Loop);
    System->Initialize();
  }
  YX11EventLoop Loop;
  std::unique_ptr<YX11WindowSystem> System;
  bool Ready = false;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

TEST_F(WindowSystemTest, NamesItsClassAfterItselfAndReportsItsCapabilities) {
  NEEDS_DISPLAY();
  char expected[32];
  std::snprintf(expected, sizeof expected, "YWindow%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(System.get())));
  EXPECT_EQ(System->GetClassName(), YString::FromCString(expected));
  YX11WindowSystem second(Loop);
  second.Initialize();
  EXPECT_NE(second.GetClassName(), System->GetClassName());
  EXPECT_EQ(System->GetCapabilities(), 3);
  YWindowSystemInfo info;
  System->GetInfo(info);
  EXPECT_EQ(info.Name, YString(YX11WindowSystem::InfoName));
}

TEST_F(WindowSystemTest, TheScreenAndMonitorsAreTheServersOwn) {
  NEEDS_DISPLAY();
  // xdpyinfo: "  dimensions:    1920x1080 pixels (...)".
  const std::string dimensions = Tool("xdpyinfo | sed -n 's/^ *dimensions: *\\([0-9]*x[0-9]*\\) pixels.*/\\1/p'");
  const YRect primary = System->GetWorkArea(nullptr);
  EXPECT_EQ(std::to_string(primary.Right + 1) + "x" + std::to_string(primary.Bottom + 1), dimensions);
  EXPECT_EQ(dimensions, "1920x1080");
  const auto monitors = System->GetMonitors();
  EXPECT_EQ(std::to_string(monitors.size()), Tool("xrandr --listmonitors | sed -n 's/^Monitors: //p'"));

  // A second monitor on the right half: points find their nearest.
  ASSERT_EQ(Tool("xrandr --setmonitor Second 960/254x1080/286+960+0 none 2>&1"), "");
  ASSERT_EQ(Tool("xrandr --listmonitors | sed -n 's/^Monitors: //p'"), "2");
  const auto two = System->GetMonitors();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(Of(two[0].Area), "0,0,1919,1079");  // the primary first
  EXPECT_EQ(Of(two[1].Area), "960,0,1919,1079");
  const YPoint left{100, 100}, farRight{5000, 100};
  EXPECT_EQ(Of(System->GetWorkArea(&left)), "0,0,1919,1079");
  EXPECT_EQ(Of(System->GetWorkArea(&farRight)), "0,0,1919,1079");  // both reach x = 1919: the first
}

TEST_F(WindowSystemTest, TheWorkAreaIsTheMonitorCutToTheDesktopsWorkArea) {
  NEEDS_DISPLAY();
  EXPECT_EQ(Of(System->GetWorkArea(nullptr)), "0,0,1919,1079");  // no window manager: the screen
  // A panel of 40 pixels at the bottom, as a window manager publishes it.
  ASSERT_EQ(Tool("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1920, 1040' 2>&1"), "");
  EXPECT_EQ(Tool("xprop -root _NET_WORKAREA"), "_NET_WORKAREA(CARDINAL) = 0, 0, 1920, 1040");
  EXPECT_EQ(Of(System->GetWorkArea(nullptr)), "0,0,1919,1039");
  ASSERT_EQ(Tool("xrandr --setmonitor Second 960/254x1080/286+960+0 none 2>&1"), "");
  const auto monitors = System->GetMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(Of(monitors[1].WorkArea), "960,0,1919,1039");
}

TEST_F(WindowSystemTest, TheScaleComesFromXftDpi) {
  NEEDS_DISPLAY();
  struct Case {
    const char* Dpi;
    bool Hdpi;
    double Scale;
  };
  for (const Case& c : {Case{"144", true, 1.5}, Case{"192", true, 2.0}, Case{"72", true, 1.0}, Case{"144", false, 1.0},
                        Case{nullptr, true, 1.0}}) {
    SCOPED_TRACE(std::string(c.Dpi != nullptr ? c.Dpi : "none") + (c.Hdpi ? " HDPI" : " no HDPI"));
    if (c.Dpi != nullptr)
      ASSERT_EQ(Tool(std::string("echo 'Xft.dpi: ") + c.Dpi + "' | xrdb -merge 2>&1"), "");
    else
      Tool("xrdb -remove");
    YGpuSettings::Set(YGpuSettings::HDPI, c.Hdpi);
    Restart();
    EXPECT_EQ(System->GetDefaultScale(), c.Scale);
    EXPECT_EQ(YWindows::GetDisplayScale(), c.Scale);
    EXPECT_EQ(System->GetScale(nullptr), c.Hdpi ? c.Scale : 1.0);
  }
}

TEST_F(WindowSystemTest, AWindowTakesTheScaleOfTheMonitorUnderIt) {
  NEEDS_DISPLAY();
  ASSERT_EQ(Tool("echo 'Xft.dpi: 144' | xrdb -merge 2>&1"), "");
  Restart();
  Display* x = System->GetDisplay().Get();
  const Window native = XCreateSimpleWindow(x, DefaultRootWindow(x), 1000, 10, 100, 100, 0, 0, 0);
  auto* window = reinterpret_cast<YControl*>(uintptr_t(0x4321));
  YWindows::SetDisplayScale(1.0);  // as if the system had changed since
  System->UpdateWindowScale(window, native);
  EXPECT_EQ(YWindows::GetWindowDisplayScale(window), 1.5);
  YWindows::SetWindowDisplayScale(window, 0.0);
  // A window that is gone changes nothing and ends nothing.
  XDestroyWindow(x, native);
  XSync(x, False);
  System->UpdateWindowScale(window, native);
  EXPECT_EQ(YWindows::GetWindowDisplayScale(window), 1.0);
}

TEST_F(WindowSystemTest, ThePointerMovesUnlessWarpingIsRefused) {
  NEEDS_DISPLAY();
  ASSERT_TRUE(System->WarpPointer(YPoint{300, 400}));
  EXPECT_EQ(System->GetCursorPosition(), (YPoint{300, 400}));
  EXPECT_EQ(Tool("xdotool getmouselocation | cut -d' ' -f1-2"), "x:300 y:400");
  EXPECT_TRUE(System->WarpPointer(YPoint{300, 400}));  // already there
  System->SetWarpAllowed(false);
  EXPECT_FALSE(System->WarpPointer(YPoint{10, 20}));
  EXPECT_EQ(System->GetCursorPosition(), (YPoint{300, 400}));
  System->SetWarpAllowed(true);
  Tool("xdotool mousemove 50 60");
  EXPECT_EQ(System->GetCursorPosition(), (YPoint{50, 60}));
}

TEST_F(WindowSystemTest, InputStateBitsFollowKeysAndButtons) {
  NEEDS_DISPLAY();
  EXPECT_EQ(System->GetInputState(), 0);
  struct Case {
    const char* Down;
    const char* Up;
    uint8_t Bit;
  };
  for (const Case& c : {Case{"keydown shift", "keyup shift", 0x40}, Case{"keydown ctrl", "keyup ctrl", 0x10},
                        Case{"keydown alt", "keyup alt", 0x20}, Case{"mousedown 1", "mouseup 1", 0x01},
                        Case{"mousedown 3", "mouseup 3", 0x04}}) {
    SCOPED_TRACE(c.Down);
    Tool(std::string("xdotool ") + c.Down);
    EXPECT_EQ(System->GetInputState(), c.Bit);
    Tool(std::string("xdotool ") + c.Up);
    EXPECT_EQ(System->GetInputState(), 0);
  }
}

TEST_F(WindowSystemTest, TheBackgroundWindowIsHiddenAndNamedByTheClass) {
  NEEDS_DISPLAY();
  const YX11Window window = System->CreateBackgroundWindow();
  const std::string id = std::to_string(window);
  const std::string info = Tool("xwininfo -id " + id);
  EXPECT_NE(info.find("Width: 1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Map State: IsUnMapped"), std::string::npos) << info;
  EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
  const std::string name = Tool("xprop -id " + id + " WM_CLASS");
  char className[32];
  std::snprintf(className, sizeof className, "YWindow%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(System.get())));
  EXPECT_EQ(name, std::string("WM_CLASS(STRING) = \"") + className + "\", \"" + className + "\"");
  System->DestroyBackgroundWindow(window);
  EXPECT_EQ(Tool("xwininfo -id " + id + " >/dev/null 2>&1 || echo gone"), "gone");
  System->DestroyBackgroundWindow(window);  // gone already: trapped, nothing ends
}

TEST_F(WindowSystemTest, ActivationGivesTheKeyboardFocusUnlessToldNotTo) {
  NEEDS_DISPLAY();
  Display* x = System->GetDisplay().Get();
  const Window first = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
  const Window second = XCreateSimpleWindow(x, DefaultRootWindow(x), 50, 50, 100, 100, 0, 0, 0);
  XMapWindow(x, first);
  XMapWindow(x, second);
  XSync(x, False);
  const auto focus = [x] {
    Window window = None;
    int revert = 0;
    XGetInputFocus(x, &window, &revert);
    return window;
  };
  System->ActivateWindow(first, true);
  EXPECT_EQ(focus(), first);
  System->GetDisplay().SetControl(first, reinterpret_cast<YControl*>(uintptr_t(0x777)));
  EXPECT_EQ(System->GetForegroundControl(), reinterpret_cast<YControl*>(uintptr_t(0x777)));
  System->ActivateWindow(second, false);
  EXPECT_EQ(focus(), first);
  // xwininfo's stacking: the raised window is on top of its sibling.
  const std::string tree = Tool("xwininfo -root -children | grep -E '0x" + [&] {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%lx|0x%lx", second, first);
    return std::string(hex);
  }() + "' | head -1");
  char top[32];
  std::snprintf(top, sizeof top, "0x%lx", second);
  EXPECT_EQ(tree.find(top), tree.find_first_not_of(' ')) << tree;
  // Activating a window that is gone is trapped.
  XDestroyWindow(x, first);
  XSync(x, False);
  System->ActivateWindow(first, true);
  EXPECT_EQ(System->GetForegroundControl(), nullptr);
  XDestroyWindow(x, second);
}

}  // namespace yx11windowsystem_test
