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

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "X11TestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "platform/x11/YX11EventLoop.h"
#include "platform/x11/YX11Gui.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace X11Test {

// For a window in a modal loop on the test's thread: in another thread, waits
// for the visible window of the title, gives it the keyboard and, after the
// pause (seconds), runs the xdotool actions at it as a command of their own
// (chained after windowfocus, xdotool would send the keys to the window as
// synthetic events instead of typing them). Gives the window's id, empty
// when none showed.
inline std::future<std::string> DriveWindow(const std::string& title, const std::string& actions,
                                            const char* pause = "0.2") {
  return std::async(std::launch::async, [title, actions, pause] {
    const std::string id = Tool("timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$' | head -1");
    if (id.empty()) return id;
    Tool("xdotool windowfocus --sync " + id);
    Tool(std::string("sleep ") + pause + "; xdotool " + actions);
    return id;
  });
}

class GuiWindowTest : public ::testing::Test {
 protected:
  // False (and nothing made) without a display; the style is the frame
  // style unless the test gives one.
  bool StartGui(const char* ownerName, int32_t width, int32_t height, std::unique_ptr<YStyleBase> style = nullptr) {
    if (!PrepareDisplay()) return false;
    Ready = true;
    YX11Gui::Install();
    Module = std::make_unique<YWindowsModule>();
    Module->InitGui(nullptr, style ? std::move(style) : std::make_unique<GuiTest::FrameStyle>(), nullptr);
    Loop = YX11Gui::GetEventLoop();
    Window = std::make_unique<YControl>(Module->PseudoRoot, YString::FromCString(ownerName));
    Window->style = Module->Style;
    Window->root = Window.get();
    GuiTest::Place(*Window, 100, 100, width, height);
    Window->Clear(YControl::Flag::AutoSaveState);
    Window->Clear(YControl::Flag::MoveToScreenCenter);
    return true;
  }
  // Makes the owner's native window in place, laid out as placed, and shows it.
  void ShowOwner() {
    EXPECT_TRUE(Window->CreateNativeWindowInPlace(false, false));
    Window->Set(YControl::Flag::LaidOut);
    Window->Set(YControl::Flag::MinimalSizeComputed);
    Window->Set(YControl::Flag::Visible);
    YWindows::GetWindowSystem()->ShowWindow(Window.get());
    Settle();
  }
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
