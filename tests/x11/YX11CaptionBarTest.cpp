// A caption bar on a real top-level window under Xvfb, driven by xdotool:
// Maximize and a double click on the bar maximise and restore the native
// window (sizes read back by xwininfo), and Close takes the window away.
// Radio-style caption commands switch their group by clicks.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "X11TestSupport.h"
#include "XmlAttributes.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YCaptionButtons.h"
#include "core/YEventQueue.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace YX11CaptionBarTest {

using Flag = YControl::Flag;
using X11Test::Tool;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/>
    <normalcaption captionheight="24" captionimageheight="24" contentleftborder="2" contentrightborder="2"
      contenttopborder="2" contentbottomborder="2"/></window>
  <captionbutton><image color="6878A0FF" rectanglecolor="000000FF" cornersize="3"/></captionbutton>
</s>)";

class CaptionBarUnderX : public ElementTest::ElementFixture {
 protected:
  void SetUp() override {
    ElementFixture::SetUp();
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YX11Gui::Install();
    Gui = std::make_unique<YWindowsModule>();
    Gui->InitGui(nullptr, std::make_unique<RecordingStyle>(), nullptr);
    System = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
    Loop = YX11Gui::GetEventLoop();
    Style = &MakeStyle({}, {}, {}, Sections);
  }
  void TearDown() override {
    Window.reset();
    Gui.reset();
    // The fixture's own module holds a window system of the installed GUI too.
    ElementFixture::TearDown();
    if (Ready) YX11Gui::Uninstall();
  }

  // A captioned, resizable top-level window with its bar, shown.
  YControl& MakeWindow(YPoint at, YPoint size) {
    Window = std::make_unique<YControl>(Gui->PseudoRoot, YString("Captioned"));
    YControl& window = *Window;
    window.style = Style;
    window.root = &window;
    window.controlType = YControl::TypeWindow;
    window.captionType = 2;
    window.captionText = YString("Captioned");
    GuiTest::Place(window, at.X, at.Y, size.X, size.Y);
    window.Clear(Flag::AutoSaveState);
    window.Clear(Flag::MoveToScreenCenter);
    window.Set(Flag::ResizableX);
    window.Set(Flag::ResizableY);
    window.Set(Flag::WindowActive);
    EXPECT_TRUE(window.CreateNativeWindowInPlace(false, false));
    window.Set(Flag::LaidOut);
    window.Set(Flag::MinimalSizeComputed);
    window.Set(Flag::Visible);
    window.Set(Flag::WindowOpen);
    window.Set(Flag::OpenNonModal);
    Style->UpdateCaptionBar(&window);
    window.Relayout();
    System->ShowWindow(&window);
    Settle();
    return window;
  }
  void Settle() {
    for (int i = 0; i < 10; ++i) Loop->RunOnce(10);
  }
  template <typename Condition>
  bool RunUntil(Condition condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      Loop->RunOnce(20);
    }
    return true;
  }
  // The screen point in the middle of a control of the window.
  static std::string ScreenPoint(YControl& window, YControl& control) {
    const YPoint origin = window.position;
    const int64_t x = int64_t(origin.X) + control.windowPosition.X + control.size.X / 2;
    const int64_t y = int64_t(origin.Y) + control.windowPosition.Y + control.size.Y / 2;
    return std::to_string(x) + " " + std::to_string(y);
  }
  std::string Size() {
    return Tool("xwininfo -id " + std::to_string(System->GetNativeHandle(Window.get())) +
                " | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w \"x\" h}'");
  }

  bool Ready = false;
  std::unique_ptr<YWindowsModule> Gui;
  std::unique_ptr<YControl> Window;
  YX11WindowSystem* System = nullptr;
  YX11EventLoop* Loop = nullptr;
  YTexturedStyle* Style = nullptr;
};

TEST_F(CaptionBarUnderX, MaximizeDoubleClickAndClose) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  YControl& window = MakeWindow({200, 150}, {360, 160});
  YCaptionBar* bar = YCaptionBar::Find(&window);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->MaximizeButton, nullptr);
  EXPECT_EQ(Size(), "360x160");

  Tool("xdotool mousemove " + ScreenPoint(window, *bar->MaximizeButton) + " click 1");
  ASSERT_TRUE(RunUntil([&] { return window.IsMaximized(); }));
  Settle();
  EXPECT_EQ(Size(), "1920x1080");

  // A double click on the title restores it.
  Tool("xdotool mousemove " + ScreenPoint(window, *bar->TitleArea) + " click --repeat 2 --delay 40 1");
  ASSERT_TRUE(RunUntil([&] { return !window.IsMaximized(); }));
  Settle();
  EXPECT_EQ(Size(), "360x160");

  Tool("xdotool mousemove " + ScreenPoint(window, *bar->CloseButton) + " click 1");
  ASSERT_TRUE(RunUntil([&] { return window.GetWindowResult() != 0; }));
  EXPECT_EQ(window.GetWindowResult(), 2);
  Settle();
  EXPECT_EQ(Tool("xwininfo -id " + std::to_string(System->GetNativeHandle(&window)) +
                 " 2>/dev/null | grep -c IsViewable"),
            "0");
}

// What the commands of a group reported: the command and its state, and the
// buttons' relayed click events.
struct GroupListener : YEventReceiver {
  void OnCommand(YEventArgs* args) {
    auto* command = static_cast<YMenuCommand*>(args->Sender);
    Fired.push_back(NarrowAscii(command->name) + (command->IsChecked() ? "+" : "-"));
  }
  void OnButtonEvent(YButtonClickArgs* /*args*/) { ++ButtonEvents; }
  std::vector<std::string> Fired;
  int ButtonEvents = 0;
};

// Three commands share a group value: a click on one switches the group to
// its value and checks it; a click on the switched one switches the group
// off (options A bit 6, in the default options); every click also reaches
// the command's second event.
TEST_F(CaptionBarUnderX, RadioStyleCommandsSwitchTheirGroup) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  YControl& window = MakeWindow({200, 150}, {420, 160});
  int32_t group = 0;
  GroupListener listener;
  YMenuCommand* commands[3] = {};
  const char* names[3] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    commands[i] =
        new YMenuCommand(YString::FromCString(names[i]), YCaptionRef(YString::FromCString(names[i]), 24), true);
    commands[i]->SetGroupLink(&group, i + 1);
    commands[i]->orderKey = uint8_t(i);
    commands[i]->onCommand.AddHandler(&listener, &GroupListener::OnCommand);
    commands[i]->onButtonEvent.AddHandler(&listener, &GroupListener::OnButtonEvent);
    window.AddAttachment(commands[i]);
  }
  Style->UpdateCaptionBar(&window);
  window.Relayout();
  Settle();
  struct Step {
    int Command;
    int32_t Group;
    const char* Fired;
  };
  const Step steps[] = {{1, 2, "B+"}, {2, 3, "C+"}, {2, -1, "C-"}, {0, 1, "A+"}};
  int done = 0;
  for (const Step& step : steps) {
    YControl* button = commands[step.Command]->button;
    ASSERT_NE(button, nullptr);
    Tool("xdotool mousemove " + ScreenPoint(window, *button) + " click 1");
    ++done;
    ASSERT_TRUE(RunUntil([&] { return int(listener.Fired.size()) == done; })) << step.Fired;
    EXPECT_EQ(listener.Fired.back(), step.Fired);
    EXPECT_EQ(group, step.Group) << step.Fired;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(static_cast<YButton*>(commands[i]->button)->IsSwitched(), i + 1 == step.Group) << step.Fired << i;
  }
  // The clicks are posted to the framework's queue, and relayed from there.
  EXPECT_TRUE(RunUntil([&] {
    YEventQueue::GetGlobal().ExecuteAll();
    return listener.ButtonEvents == done;
  })) << listener.ButtonEvents;
}

}  // namespace YX11CaptionBarTest
