// A knob dragged by xdotool under Xvfb: the value moves by the distance and
// the pointer, as xdotool reads it back, stands where the press was (the
// knob warps it back through the X11 window system); in tablet mode the
// pointer stays where xdotool left it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "X11TestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "gui/controls/YDraggableValueControl.h"
#include "params/YDoubleValue.h"
#include "platform/x11/YX11EventLoop.h"
#include "platform/x11/YX11Gui.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace YX11KnobDragTest {

using X11Test::Tool;

class KnobDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YX11Gui::Install();
    Module = std::make_unique<YWindowsModule>();
    Module->InitGui(nullptr, std::make_unique<GuiTest::FrameStyle>(), nullptr);
    Loop = YX11Gui::GetEventLoop();
    Window = std::make_unique<YControl>(Module->PseudoRoot, YString("KnobOwner"));
    Window->style = Module->Style;
    Window->root = Window.get();
    GuiTest::Place(*Window, 100, 100, 300, 200);
    Window->Clear(YControl::Flag::AutoSaveState);
    Window->Clear(YControl::Flag::MoveToScreenCenter);
    Knob = new YKnob(Window.get(), YString("Knob"), &Gain, false);
    GuiTest::Place(*Knob, 20, 20, 100, 40);
    EXPECT_TRUE(Window->CreateNativeWindowInPlace(false, false));
    Window->Set(YControl::Flag::LaidOut);
    Window->Set(YControl::Flag::MinimalSizeComputed);
    Window->Set(YControl::Flag::Visible);
    YWindows::GetWindowSystem()->ShowWindow(Window.get());
    Settle();
  }
  void TearDown() override {
    YWindows::SetTabletMode(false);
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
  // The pointer as xdotool reads it: "X Y".
  static std::string Pointer() {
    return Tool("xdotool getmouselocation --shell | grep -E '^(X|Y)=' | cut -d= -f2 | paste -sd' '");
  }

  bool Ready = false;
  YDoubleValue Gain{YValueStore::Own<double>(0.25), 0.0, 1.0};
  std::unique_ptr<YWindowsModule> Module;
  YX11EventLoop* Loop = nullptr;
  std::unique_ptr<YControl> Window;
  YKnob* Knob = nullptr;
};

TEST_F(KnobDragTest, TheValueMovesAndThePointerGoesBackToThePress) {
  X11_TEST_NEEDS_DISPLAY();
  // The knob spans screen x 120..219, y 120..159.
  Tool("xdotool mousemove 150 140 mousedown 1");
  ASSERT_TRUE(RunUntil([&] { return Knob->IsDragging(); }));
  Tool("xdotool mousemove 150 115");
  // 25 pixels up: 100 units, four times as many fine increments of 1/4000.
  ASSERT_TRUE(RunUntil([&] { return Gain.GetNumber() != 0.25; }));
  EXPECT_NEAR(Gain.GetNumber(), 0.25 + 400 / 4000.0, 1e-12);
  ASSERT_TRUE(RunUntil([&] { return Pointer() == "150 140"; })) << Pointer();
  Settle();
  EXPECT_NEAR(Gain.GetNumber(), 0.35, 1e-12);
  Tool("xdotool mouseup 1");
  ASSERT_TRUE(RunUntil([&] { return !Knob->IsDragging(); }));
}

TEST_F(KnobDragTest, InTabletModeThePointerStays) {
  X11_TEST_NEEDS_DISPLAY();
  YWindows::SetTabletMode(true);
  Tool("xdotool mousemove 150 140 mousedown 1");
  ASSERT_TRUE(RunUntil([&] { return Knob->IsDragging(); }));
  Tool("xdotool mousemove 150 115");
  ASSERT_TRUE(RunUntil([&] { return Gain.GetNumber() != 0.25; }));
  Settle();
  EXPECT_EQ(Pointer(), "150 115");
  EXPECT_NEAR(Gain.GetNumber(), 0.35, 1e-12);
  Tool("xdotool mouseup 1");
  ASSERT_TRUE(RunUntil([&] { return !Knob->IsDragging(); }));
}

}  // namespace YX11KnobDragTest
