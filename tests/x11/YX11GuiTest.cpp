// The GUI put together on X11: a GUI module starts the tick in the X11 event
// loop, InitGui makes the X11 window system (on the run's display), the
// pseudo root and takes the given style; the window manager finds the control
// under the mouse; the last module stops the tick and deletes the window
// system. Controls take xdotool's clicks as a user gives them: a double click
// that a control does not handle reaches it again as a press (a check box
// toggles twice), and a right click on a control with help text offers the
// help in a menu; the wait cursor shows at once, with the pointer still.

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "X11GuiTestSupport.h"
#include "X11TestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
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
#include <X11/extensions/Xfixes.h>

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

namespace yx11controlinput_test {

using X11Test::Tool;
using Event = YControlEvent;

// Records the button events it gets; answers the double clicks when told to.
// Its right-button releases go on to the framework (the help menu) and are
// counted when that returns.
class Recorder : public YControl {
 public:
  Recorder(YControl* parent, bool handlesDoubles) : YControl(parent, YString("Recorder")), doubles(handlesDoubles) {}
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type <= Event::MiddleDoubleClick) Types.push_back(event->Type);
    if (doubles && event->Type >= Event::LeftDoubleClick && event->Type <= Event::MiddleDoubleClick) return 1;
    const int32_t result = YControl::OnEvent(event);
    if (event->Type == Event::RightButtonUp) ++RightReleasesDone;
    return result;
  }
  std::vector<int32_t> Types;
  int32_t RightReleasesDone = 0;

 private:
  bool doubles;
};

class Changes : public YEventReceiver {
 public:
  void OnChange(YEventArgs* /*args*/) { ++Count; }
  int32_t Count = 0;
};

// Remembers the controls whose help it was asked to open.
class HelpModule : public YWindowsModule {
 public:
  void ShowControlHelp(YControl* control, int32_t /*mode*/) override { Helped.push_back(control); }
  std::vector<YControl*> Helped;
};

class ControlInputTest : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui<HelpModule>("ControlInputOwner", 300, 200)) return;
    Help = static_cast<HelpModule*>(Module.get());
    Box = new YCheckBox(Window.get(), YString("Box"), YCaptionRef(YString("Box"), 24), YLinkedValue<uint8_t>());
    GuiTest::Place(*Box, 10, 10, 120, 24);
    Box->onChange.AddHandler(&BoxChanges, &Changes::OnChange);
    Handling = new Recorder(Window.get(), true);
    GuiTest::Place(*Handling, 10, 60, 120, 40);
    Plain = new Recorder(Window.get(), false);
    GuiTest::Place(*Plain, 150, 60, 120, 40);
    Helpful = new Recorder(Window.get(), false);
    Helpful->helpText = YString("Helps.");
    GuiTest::Place(*Helpful, 10, 120, 120, 40);
    ShowOwner();
  }
  // The screen point in the middle of the control.
  std::string At(const YControl& control) const {
    return std::to_string(Window->position.X + control.windowPosition.X + control.size.X / 2) + " " +
           std::to_string(Window->position.Y + control.windowPosition.Y + control.size.Y / 2);
  }
  void DoubleClick(const YControl& control, int button) {
    Tool("xdotool mousemove " + At(control) + " click --repeat 2 --delay 80 " + std::to_string(button));
  }

  HelpModule* Help = nullptr;
  YCheckBox* Box = nullptr;
  Recorder* Handling = nullptr;
  Recorder* Plain = nullptr;
  Recorder* Helpful = nullptr;
  Changes BoxChanges;
};

TEST_F(ControlInputTest, TheSecondClickOfAnUnhandledDoubleIsAPress) {
  X11_TEST_NEEDS_DISPLAY();
  DoubleClick(*Box, 1);
  ASSERT_TRUE(RunUntil([&] { return BoxChanges.Count == 2; })) << BoxChanges.Count;
  EXPECT_EQ(Box->GetState(), YCheckBox::Unchecked);

  struct Case {
    Recorder* Control;
    int Button;
    std::vector<int32_t> Types;
  };
  const Case cases[] = {
      // Handled: down, up, double, up.
      {Handling, 1, {Event::LeftButtonDown, Event::LeftButtonUp, Event::LeftDoubleClick, Event::LeftButtonUp}},
      // Not handled: the double goes on as a press.
      {Plain,
       1,
       {Event::LeftButtonDown, Event::LeftButtonUp, Event::LeftDoubleClick, Event::LeftButtonDown,
        Event::LeftButtonUp}},
      {Plain,
       3,
       {Event::RightButtonDown, Event::RightButtonUp, Event::RightDoubleClick, Event::RightButtonDown,
        Event::RightButtonUp}},
  };
  for (const Case& c : cases) {
    c.Control->Types.clear();
    DoubleClick(*c.Control, c.Button);
    EXPECT_TRUE(RunUntil([&] { return c.Control->Types.size() >= c.Types.size(); }));
    Settle();
    EXPECT_EQ(c.Control->Types, c.Types) << "button " << c.Button;
  }
  EXPECT_EQ(BoxChanges.Count, 2);
}

// The menu's one entry "Help" opens the control's help; Escape closes the
// menu and opens nothing.
TEST_F(ControlInputTest, ARightClickOnAControlWithHelpOffersTheHelp) {
  X11_TEST_NEEDS_DISPLAY();
  struct Case {
    const char* Keys;
    size_t Helped;
  };
  const Case cases[] = {{"key Down Return", 1}, {"key Escape", 0}};
  for (const Case& c : cases) {
    Help->Helped.clear();
    const int32_t before = Helpful->RightReleasesDone;
    // The menu runs its own loop inside the release: keys come from another
    // thread once it holds the focus.
    std::future<std::string> keys = std::async(std::launch::async, [&c] {
      const std::string id = Tool(X11Test::AwaitFocusedPopup());
      if (!id.empty()) Tool(std::string("xdotool ") + c.Keys);
      return id;
    });
    Tool("xdotool mousemove " + At(*Helpful) + " click 3");
    EXPECT_TRUE(RunUntil([&] { return Helpful->RightReleasesDone > before; })) << c.Keys;
    EXPECT_FALSE(keys.get().empty()) << "no menu for " << c.Keys;
    EXPECT_EQ(Help->Helped, c.Helped == 1 ? std::vector<YControl*>{Helpful} : std::vector<YControl*>{}) << c.Keys;
  }
}

// The cursor's pixels as the server shows them now.
std::vector<unsigned long> ShownCursor() {
  auto* system = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
  Display* x = system->GetDisplay().Get();
  XSync(x, False);
  std::vector<unsigned long> pixels;
  if (XFixesCursorImage* cursor = XFixesGetCursorImage(x)) {
    pixels.assign(cursor->pixels, cursor->pixels + cursor->width * cursor->height);
    XFree(cursor);
  }
  return pixels;
}

// With the pointer resting over the window that has the focus, the wait
// cursor replaces the arrow at once, and the arrow comes back as the wait
// ends; a scope gives back the cursor forced before it.
TEST_F(ControlInputTest, TheWaitCursorShowsAtOnce) {
  X11_TEST_NEEDS_DISPLAY();
  const std::string id = std::to_string(YWindows::GetWindowSystem()->GetNativeHandle(Window.get()));
  Tool(X11Test::FocusWindow(id));
  Tool("xdotool mousemove " + At(*Plain));
  ASSERT_TRUE(RunUntil([&] { return YWindows::GetWindowSystem()->GetForegroundControl() == Window.get(); }));
  Settle();
  const std::vector<unsigned long> arrow = ShownCursor();
  ASSERT_FALSE(arrow.empty());
  YControl::BeginWaitCursor();
  const std::vector<unsigned long> wait = ShownCursor();
  EXPECT_EQ(YWindows::GetForcedCursor(), 1);
  EXPECT_NE(wait, arrow);
  YControl::EndWaitCursor();
  EXPECT_EQ(YWindows::GetForcedCursor(), -1);
  EXPECT_EQ(ShownCursor(), arrow);
  {
    YWaitCursorScope scope;
    EXPECT_EQ(ShownCursor(), wait);
  }
  EXPECT_EQ(ShownCursor(), arrow);
}

}  // namespace yx11controlinput_test
