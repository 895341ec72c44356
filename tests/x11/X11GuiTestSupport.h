#pragma once
// The GUI of a display test: the X11 services installed, a windows module
// with a test style and a top-level owner window at (100, 100) that the test
// fills with controls before it is shown:
//
//   class KnobTest : public X11Test::GuiWindowTest {
//     void SetUp() override {
//       if (!StartGui("KnobOwner", 300, 200)) return;  // no display
//       Knob = new YKnob(Window.get(), ...);
//       ShowOwner();
//     }
//   };
//
// TearDown deletes the window and the module and uninstalls the services.
// Fixtures that need another base or another top-level window build theirs
// from the same pieces: StartModule, PlaceTopLevel and ShowInPlace.

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "ModalBound.h"
#include "X11TestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace X11Test {

// For a window in a modal loop on the test's thread: in another thread, waits
// for the visible window of the title, gives it the keyboard and, once the
// server reports the focus there, runs the xdotool actions at it as a
// command of their own (chained after windowfocus, xdotool would send the
// keys to the window as synthetic events instead of typing them). Gives the
// window's id, empty when none showed.
inline std::future<std::string> DriveWindow(const std::string& title, const std::string& actions) {
  return std::async(std::launch::async, [title, actions] {
    const std::string id = Tool(AwaitWindowNamed(title));
    if (id.empty()) return id;
    Tool(FocusWindow(id));
    Tool("xdotool " + actions);
    return id;
  });
}

// Turns the loop until a click would count again: a window that hides drops
// the clicks of the next moments (the mouse blackout, meant for clicks that
// were aimed at it), so a test that clicks the window below waits for that
// time to pass on the loop's clock. False when it has not after five seconds.
inline bool AwaitClicksCount(YX11EventLoop& loop) {
  return RunUntil(loop, [&loop] {
    uint32_t start = 0, end = 0;
    if (!YWindows::GetMouseBlackout(start, end)) return true;
    const uint32_t now = loop.GetTime();
    return !(now >= start && now < end);
  });
}

// Installs the X11 services and starts a windows module's GUI with the style
// (the frame style unless the test gives one).
template <class ModuleType = YWindowsModule>
std::unique_ptr<ModuleType> StartModule(std::unique_ptr<YStyleBase> style = nullptr) {
  YX11Gui::Install();
  auto module = std::make_unique<ModuleType>();
  module->InitGui(nullptr, style ? std::move(style) : std::make_unique<GuiTest::FrameStyle>(), nullptr);
  return module;
}

// Places a top-level window at the point with the size, neither centred on
// the screen nor saving its state.
inline void PlaceTopLevel(YControl& window, int32_t x, int32_t y, int32_t width, int32_t height) {
  GuiTest::Place(window, x, y, width, height);
  window.Clear(YControl::Flag::AutoSaveState);
  window.Clear(YControl::Flag::MoveToScreenCenter);
}

// Makes a top-level window's native window in place, laid out as placed,
// shows it and lets the server answer.
inline void ShowInPlace(YControl& window) {
  EXPECT_TRUE(window.CreateNativeWindowInPlace(false, false));
  window.Set(YControl::Flag::LaidOut);
  window.Set(YControl::Flag::MinimalSizeComputed);
  window.Set(YControl::Flag::Visible);
  YWindows::GetWindowSystem()->ShowWindow(&window);
  Settle(*YX11Gui::GetEventLoop());
}

class GuiWindowTest : public ::testing::Test {
 protected:
  // False (and nothing made) without a display; the style is the frame
  // style unless the test gives one, the module a windows module unless the
  // test gives its type.
  template <class ModuleType = YWindowsModule>
  bool StartGui(const char* ownerName, int32_t width, int32_t height, std::unique_ptr<YStyleBase> style = nullptr) {
    if (!PrepareDisplay()) return false;
    Ready = true;
    Module = StartModule<ModuleType>(std::move(style));
    Loop = YX11Gui::GetEventLoop();
    Window = std::make_unique<YControl>(Module->PseudoRoot, YString::FromCString(ownerName));
    Window->style = Module->Style;
    Window->root = Window.get();
    PlaceTopLevel(*Window, 100, 100, width, height);
    return true;
  }
  // Makes the owner's native window in place, laid out as placed, and shows it.
  void ShowOwner() { ShowInPlace(*Window); }
  void TearDown() override {
    if (!Ready) return;
    Window.reset();
    Module.reset();
    YX11Gui::Uninstall();
  }
  template <typename Condition>
  bool RunUntil(Condition condition) {
    return X11Test::RunUntil(*Loop, condition);
  }
  void Settle() { X11Test::Settle(*Loop); }

  bool Ready = false;
  std::unique_ptr<YWindowsModule> Module;
  YX11EventLoop* Loop = nullptr;
  std::unique_ptr<YControl> Window;
};

}  // namespace X11Test
