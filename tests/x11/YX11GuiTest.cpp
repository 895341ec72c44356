// The GUI put together on X11: a GUI module starts the tick in the X11 event
// loop, InitGui makes the X11 window system (on the run's display), the
// pseudo root and takes the given style; the window manager finds the control
// under the mouse; the last module stops the tick and deletes the window
// system. Controls take xdotool's clicks as a user gives them: a double click
// that a control does not handle reaches it again as a press (a check box
// toggles twice), and a right click on a control with help text offers the
// help in a menu; the wait cursor shows at once, with the pointer still.
// Touch contacts, as XInput reports them, become taps, double taps and a
// two-finger right click; a window documented for the manual is the only one
// that takes input while its section is written.

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "X11GuiTestSupport.h"
#include "X11TestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "gui/YControl.h"
#include "gui/YManualWriter.h"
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
#include <X11/extensions/XInput2.h>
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
    while (counter.Ticks < 3 && std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) loop->RunOnce(-1);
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

// One touch as the server reports it: an XInput device event in the cookie
// of a generic event, as XGetEventData leaves it.
struct TouchReport {
  XIDeviceEvent Device{};
  XEvent Event{};
  TouchReport(YX11WindowSystem& system, Window native, int type, int identifier, double x, double y,
              unsigned long time) {
    Device.type = GenericEvent;
    Device.extension = system.GetTouchOpcode();
    Device.evtype = type;
    Device.display = system.GetDisplay().Get();
    Device.time = time;
    Device.deviceid = 2;
    Device.sourceid = 11;
    Device.detail = identifier;
    Device.root = DefaultRootWindow(Device.display);
    Device.event = native;
    Device.event_x = x;
    Device.event_y = y;
    Event.xcookie.type = GenericEvent;
    Event.xcookie.extension = system.GetTouchOpcode();
    Event.xcookie.evtype = type;
    Event.xcookie.display = Device.display;
    Event.xcookie.data = &Device;
  }
};

TEST_F(ControlInputTest, TouchContactsBecomeTapsAndARightClick) {
  X11_TEST_NEEDS_DISPLAY();
  auto& system = static_cast<YX11WindowSystem&>(*YWindows::GetWindowSystem());
  if (system.GetTouchOpcode() < 0) GTEST_SKIP() << "the server offers no XInput 2.2";
  const ::Window native = ::Window(system.GetNativeHandle(Window.get()));
  Display* x = system.GetDisplay().Get();
  // The window asked the server for the touches of every master device.
  int count = 0;
  XIEventMask* masks = XIGetSelectedEvents(x, native, &count);
  bool selected = false;
  for (int i = 0; i < count; ++i)
    selected = selected || (masks[i].deviceid == XIAllMasterDevices && masks[i].mask_len * 8 > XI_TouchEnd &&
                            XIMaskIsSet(masks[i].mask, XI_TouchBegin) && XIMaskIsSet(masks[i].mask, XI_TouchUpdate) &&
                            XIMaskIsSet(masks[i].mask, XI_TouchEnd));
  if (masks != nullptr) XFree(masks);
  EXPECT_TRUE(selected);

  struct Touch {
    int Type;
    int Identifier;
    double X, Y;  // window coordinates
    unsigned long Time;
  };
  struct Case {
    const char* Name;
    Recorder* Control;
    std::vector<Touch> Touches;
    std::vector<int32_t> Types;
  };
  // Plain lies at (150, 60) and Handling at (10, 60), both 120 x 40. With a
  // single contact an event the control leaves unhandled goes on through
  // the window's routing, which brings it to the control under the touch
  // once more: Plain sees its unhandled presses and doubles twice.
  const Case cases[] = {
      {"tap", Plain, {{XI_TouchBegin, 1, 210, 80, 1000}, {XI_TouchEnd, 1, 210, 80, 1050}}, {0, 0, 3}},
      // A second tap 200 ms after the first, two pixels away: a double click, then the
      // press it also is, since the control leaves the double unhandled.
      {"double tap",
       Plain,
       {{XI_TouchBegin, 1, 210, 80, 10000},
        {XI_TouchEnd, 1, 210, 80, 10050},
        {XI_TouchBegin, 2, 212, 80.6, 10200},
        {XI_TouchEnd, 2, 212, 81, 10250}},
       {0, 0, 3, 6, 6, 0, 0, 3}},
      {"handled double tap",
       Handling,
       {{XI_TouchBegin, 3, 70, 80, 20000},
        {XI_TouchEnd, 3, 70, 80, 20040},
        {XI_TouchBegin, 4, 71, 80, 20100},
        {XI_TouchEnd, 4, 71, 80, 20150}},
       {0, 0, 3, 6, 3}},
      // A second finger 100 ms after the first, while it is down: the first
      // finger's press becomes a right click; the second finger sends nothing.
      // With two contacts nothing goes through the routing again.
      {"two fingers",
       Plain,
       {{XI_TouchBegin, 5, 200, 80, 30000},
        {XI_TouchBegin, 6, 230, 85, 30100},
        {XI_TouchUpdate, 6, 232, 86, 30120},
        {XI_TouchEnd, 5, 200, 80, 30200},
        {XI_TouchEnd, 6, 232, 86, 30210}},
       {0, 0, 3, 1, 4}},
  };
  for (const Case& c : cases) {
    Plain->Types.clear();
    Handling->Types.clear();
    for (const Touch& t : c.Touches) {
      TouchReport report(system, native, t.Type, t.Identifier, t.X, t.Y, t.Time);
      EXPECT_TRUE(system.HandleTouchEvent(report.Event)) << c.Name;
    }
    EXPECT_EQ(c.Control->Types, c.Types) << c.Name;
    Recorder* other = c.Control == Plain ? Handling : Plain;
    EXPECT_TRUE(other->Types.empty()) << c.Name;
  }
  // An event of another extension, or of no window of ours, is not a touch.
  Plain->Types.clear();
  TouchReport foreign(system, native, XI_TouchBegin, 9, 210, 80, 40000);
  foreign.Event.xcookie.extension = system.GetTouchOpcode() + 1;
  EXPECT_FALSE(system.HandleTouchEvent(foreign.Event));
  TouchReport elsewhere(system, DefaultRootWindow(x), XI_TouchBegin, 9, 210, 80, 40000);
  EXPECT_FALSE(system.HandleTouchEvent(elsewhere.Event));
  EXPECT_TRUE(Plain->Types.empty());
}

// The screen point in the middle of a control of a shown window.
std::string ScreenCentre(const YControl& control) {
  const YControl& window = *control.root;
  return std::to_string(window.position.X + control.windowPosition.X + control.size.X / 2) + " " +
         std::to_string(window.position.Y + control.windowPosition.Y + control.size.Y / 2);
}

// What the section writer saw while a window was documented.
struct Documenting {
  Recorder* Inside = nullptr;
  Recorder* Outside = nullptr;
  YControl* Exclusive = nullptr;
  std::vector<YControl*> Announced;
  bool InsideClicked = false;
  std::vector<int32_t> OutsideTypes;
};
Documenting* CurrentDocumenting = nullptr;

struct DocumentationListener : YEventReceiver {
  void On(YEventArgs* args) { CurrentDocumenting->Announced.push_back(static_cast<YControl*>(args->Sender)); }
};

// Clicks the owner's control first, then the documented window's, and waits
// for the second click: events reach the server and us in that order.
void WriteClickedSection(YControl& /*window*/, YManualWriter& /*writer*/, const YString& /*text*/, int32_t) {
  Documenting& d = *CurrentDocumenting;
  d.Exclusive = YWindows::GetExclusiveWindow();
  YX11EventLoop& loop = *YX11Gui::GetEventLoop();
  X11Test::Settle(loop);
  X11Test::Tool("xdotool mousemove " + ScreenCentre(*d.Outside) + " click 1");
  X11Test::Tool("xdotool mousemove " + ScreenCentre(*d.Inside) + " click 1");
  d.InsideClicked = X11Test::RunUntil(loop, [&d] {
    return std::count(d.Inside->Types.begin(), d.Inside->Types.end(), Event::LeftButtonUp) > 0;
  });
  X11Test::Settle(loop);
  d.OutsideTypes = d.Outside->Types;
}

TEST_F(ControlInputTest, AWindowDocumentedForTheManualIsTheOnlyOneTakingInput) {
  X11_TEST_NEEDS_DISPLAY();
  YControl documented(Module->PseudoRoot, YString("Documented"));
  documented.style = Module->Style;
  documented.root = &documented;
  X11Test::PlaceTopLevel(documented, 520, 100, 200, 120);
  auto* inside = new Recorder(&documented, false);
  GuiTest::Place(*inside, 20, 20, 120, 40);
  ASSERT_TRUE(documented.CreateNativeWindowInPlace(false, false));
  documented.Set(YControl::Flag::LaidOut);
  documented.Set(YControl::Flag::MinimalSizeComputed);

  Documenting d;
  d.Inside = inside;
  d.Outside = Plain;
  CurrentDocumenting = &d;
  DocumentationListener listener;
  YWindows::GetDocumentationEvent().AddHandler(&listener, &DocumentationListener::On);
  const YManualWriter::SectionWriter before = YManualWriter::GetSectionWriter();
  YManualWriter::SetSectionWriter(&WriteClickedSection);
  YManualWriter writer;
  documented.DocumentSubWindow(writer, YString(), 0);
  YManualWriter::SetSectionWriter(before);
  CurrentDocumenting = nullptr;

  EXPECT_EQ(d.Exclusive, &documented);
  EXPECT_EQ(d.Announced, std::vector<YControl*>{&documented});
  EXPECT_TRUE(d.InsideClicked);
  EXPECT_TRUE(d.OutsideTypes.empty()) << d.OutsideTypes.size() << " events reached the owner";
  // Afterwards every window takes input again.
  EXPECT_EQ(YWindows::GetExclusiveWindow(), nullptr);
  Plain->Types.clear();
  ASSERT_TRUE(X11Test::AwaitClicksCount(*Loop));
  Tool("xdotool mousemove " + At(*Plain) + " click 1");
  EXPECT_TRUE(RunUntil([&] { return Plain->Types.size() >= 2; }));
}

}  // namespace yx11controlinput_test
