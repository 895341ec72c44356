// The GUI put together on X11: a GUI module starts the tick in the X11 event
// loop, InitGui makes the X11 window system (on the run's display), the
// pseudo root and takes the given style; the window manager finds the control
// under the mouse; the last module stops the tick and deletes the window
// system.

#include <chrono>
#include <memory>

#include "X11TestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WindowSystem.h"
#include "system/YGpuSettings.h"
#include "system/YXmlTextReader.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>

#include "x11/YX11Display.h"

namespace yx11gui_test {

struct TickCounter : YEventReceiver {
  void On(YEventArgs*) { ++Ticks; }
  int Ticks = 0;
};

TEST(YX11Gui, AModuleRunsTheTickAndInitGuiStartsTheX11WindowSystem) {
  X11_TEST_NEEDS_DISPLAY();
  YGpuSettings::ResetToInitial();
  YX11Gui::Install();
  // The standard controls' makers are known once the GUI is installed: a
  // description's button is built.
  {
    YControl host;
    YXmlNode node;
    LoadXmlTextFromString(node, YString("<host><button/></host>"));
    host.LoadDescription(node);
    ASSERT_EQ(host.children.GetCount(), 1);
    EXPECT_NE(dynamic_cast<YButton*>(host.children[0]), nullptr);
  }
  YX11GuiServices* services = YX11Gui::GetServices();
  YX11EventLoop* loop = YX11Gui::GetEventLoop();
  ASSERT_EQ(YWindows::GetGuiServices(), services);
  {
    auto module = std::make_unique<YWindowsModule>();
    EXPECT_EQ(services->GetTickPeriod(), 25u);  // 1000 / 40 without a settings file

    module->InitGui(nullptr, std::make_unique<RecordingStyle>(), nullptr);
    YWindowSystem* system = YWindows::GetWindowSystem();
    ASSERT_NE(system, nullptr);
    YWindowSystemInfo info;
    system->GetInfo(info);
    EXPECT_EQ(info.Name, YString("X11 native window-system"));
    ASSERT_NE(module->PseudoRoot, nullptr);
    EXPECT_TRUE(module->PseudoRoot->Has(YControl::Flag::PseudoRoot));
    EXPECT_EQ(module->PseudoRoot->guiModule, module.get());
    ASSERT_NE(module->Style, nullptr);
    EXPECT_EQ(module->Style->OwningModule, module.get());
    EXPECT_EQ(YWindows::GetStyleReferences(module->Style), 1);

    // The control under the mouse: a window of ours with one child at its
    // top-left, the pointer over the child, over the window, elsewhere.
    auto& x11 = static_cast<YX11WindowSystem&>(*system);
    Display* x = x11.GetDisplay().Get();
    const Window native = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 200, 0, 0, 0);
    XMapWindow(x, native);
    XSync(x, False);
    YControl window;
    window.Set(YControl::Flag::PseudoRoot);  // a stand-in: no module, no native record
    x11.GetDisplay().SetControl(native, &window);
    ASSERT_TRUE(x11.WarpPointer(YPoint{10, 20}));
    EXPECT_EQ(YWindows::GetControlUnderMouse(), &window);
    ASSERT_TRUE(x11.WarpPointer(YPoint{1500, 900}));
    EXPECT_EQ(YWindows::GetControlUnderMouse(), nullptr);
    x11.GetDisplay().ForgetControl(native);
    XDestroyWindow(x, native);

    // The tick runs in the loop.
    TickCounter counter;
    YWindows::GetTickEvent().AddHandler(&counter, &TickCounter::On);
    const auto start = std::chrono::steady_clock::now();
    while (counter.Ticks < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) loop->RunOnce(-1);
    EXPECT_EQ(counter.Ticks, 3);
  }
  // The last module: no tick, no window system, no style.
  EXPECT_EQ(services->GetTickPeriod(), 0u);
  EXPECT_EQ(YWindows::GetWindowSystem(), nullptr);
  EXPECT_EQ(YWindows::GetStyleCount(), 0);
  EXPECT_EQ(loop->GetTimeout(), -1);
  YX11Gui::Uninstall();
  EXPECT_EQ(YWindows::GetGuiServices(), nullptr);
}

}  // namespace yx11gui_test
