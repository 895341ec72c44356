#pragma once
// The fixture of the tests that draw through OpenGL under Xvfb: a GUI
// module with the X11 window system and OpenGL installed, top-level windows
// with their native windows and drawers, and host windows the test made.
//
//   class MyTest : public OpenGLWindowFixture::Fixture {};
//   TEST_F(MyTest, Draws) {
//     OPENGL_NEEDS_DISPLAY();
//     YDrawerOpenGL& drawer = *DrawerOf(MakeWindow({10, 10}, {40, 30}));
//     ...
//   }

#include <memory>
#include <vector>

#include "OpenGLGolden.h"
#include "X11TestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YX11Gui.h"
#include "x11/YX11NativeWindow.h"
#include "x11/YX11WindowSystem.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

// After the framework's headers, which Xlib's macros would break.
#include <GL/glx.h>

#include "x11/YX11Display.h"

namespace OpenGLWindowFixture {

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YGpuSettings::ResetToInitial();
    YGpuSettings::Set(YGpuSettings::Enable, 1);
    YX11Gui::Install();
    Module = std::make_unique<YWindowsModule>();
    Module->InitGui(nullptr, std::make_unique<RecordingStyle>(), nullptr);
    System = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
    System->InstallOpenGL();
    // OpenGL with the framebuffer (the settings' default without a file is 2).
    YGpuSettings::Set(YGpuSettings::Enable, 1);
    X = System->GetDisplay().Get();
  }
  void TearDown() override {
    if (!Ready) return;
    Windows.clear();
    if (Module) {
      for (Window host : Hosts) XDestroyWindow(X, host);
      XSync(X, False);
    }
    Module.reset();
    YX11Gui::Uninstall();
    YGpuSettings::ResetToInitial();
  }

  // A top-level window of the size with its native window and its drawer.
  YControl& MakeWindow(YPoint at, YPoint size) {
    Windows.push_back(std::make_unique<YControl>(Module->PseudoRoot, YString("GL")));
    YControl& window = *Windows.back();
    window.style = Module->Style;
    window.root = &window;
    GuiTest::Place(window, at.X, at.Y, size.X, size.Y);
    window.Clear(YControl::Flag::AutoSaveState);
    window.Clear(YControl::Flag::MoveToScreenCenter);
    EXPECT_TRUE(window.CreateNativeWindowInPlace(false, false));
    System->ShowWindow(&window);
    XSync(X, False);
    return window;
  }
  YDrawerOpenGL* DrawerOf(YControl& window) {
    YNativeWindow* record = System->GetNativeWindow(&window);
    return record != nullptr ? record->OpenGL.get() : nullptr;
  }

  bool Ready = false;
  std::unique_ptr<YWindowsModule> Module;
  YX11WindowSystem* System = nullptr;
  Display* X = nullptr;
  std::vector<std::unique_ptr<YControl>> Windows;
  std::vector<Window> Hosts;
};

}  // namespace OpenGLWindowFixture

#define OPENGL_NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()
