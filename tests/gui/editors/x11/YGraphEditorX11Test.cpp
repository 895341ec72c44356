// A graph editor filling a real window under Xvfb, driven by xdotool: an Alt
// drag zooms into the dragged rectangle and one wheel notch zooms in around
// the pointer, so the modifier and wheel paths of the X11 input reach the
// editor's gestures end to end; and the side-chain equalizer's point graph
// takes a drag and a fine drag that holds the pointer in place.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YZoomer.h"
#include "dsp/YSideChainFilter.h"
#include "gui/editors/YEqualizerDisplay.h"
#include "gui/editors/YGraphEditor.h"
#include "x11/X11TestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace YGraphEditorX11Test {

using Flag = YControl::Flag;
using X11Test::Tool;

class GraphEditorUnderX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YX11Gui::Install();
    Gui = std::make_unique<YWindowsModule>();
    Gui->InitGui(nullptr, std::make_unique<GuiTest::FrameStyle>(), nullptr);
    Loop = YX11Gui::GetEventLoop();
  }
  void TearDown() override {
    Window.reset();
    Gui.reset();
    if (Ready) YX11Gui::Uninstall();
  }

  // A shown top-level window at (200, 150) whose client the editor fills.
  YGraphEditor& MakeEditor() {
    Window = std::make_unique<YControl>(Gui->PseudoRoot, YString("Graph"));
    YControl& window = *Window;
    window.root = &window;
    window.controlType = YControl::TypeWindow;
    GuiTest::Place(window, 200, 150, 400, 300);
    window.Clear(Flag::AutoSaveState);
    window.Clear(Flag::MoveToScreenCenter);
    window.Set(Flag::WindowActive);
    EXPECT_TRUE(window.CreateNativeWindowInPlace(false, false));
    auto* editor = new YGraphEditor(&window, YString("display"));
    window.SetClientControl(editor);
    window.Set(Flag::LaidOut);
    window.Set(Flag::MinimalSizeComputed);
    window.Set(Flag::Visible);
    window.Set(Flag::WindowOpen);
    window.Set(Flag::OpenNonModal);
    window.Relayout();
    YWindows::GetWindowSystem()->ShowWindow(&window);
    Settle();
    return *editor;
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) Loop->RunOnce(10);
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
  // The screen point of the zoom fractions (fx, fy) in the editor's plot.
  std::string ScreenPoint(const YGraphEditor& editor, double fx, double fy) const {
    const YRect& p = editor.PlotArea;
    const int64_t x = Window->position.X + editor.windowPosition.X + p.Left + int64_t(fx * (p.Right - p.Left) + 0.5);
    const int64_t y = Window->position.Y + editor.windowPosition.Y + p.Bottom - int64_t(fy * (p.Bottom - p.Top) + 0.5);
    return std::to_string(x) + " " + std::to_string(y);
  }

  bool Ready = false;
  std::unique_ptr<YWindowsModule> Gui;
  std::unique_ptr<YControl> Window;
  YX11EventLoop* Loop = nullptr;
};

TEST_F(GraphEditorUnderX, AltDragAndAWheelNotchZoom) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  YGraphEditor& editor = MakeEditor();
  ASSERT_GT(editor.PlotArea.Right - editor.PlotArea.Left, 100);
  ASSERT_GT(editor.PlotArea.Bottom - editor.PlotArea.Top, 100);

  // Alt + left drag from (0.2, 0.1) to (0.6, 0.3).
  X11Test::RunWhile("xdotool mousemove " + ScreenPoint(editor, 0.2, 0.1) + " sleep 0.1 keydown alt mousedown 1 " +
                        "mousemove " + ScreenPoint(editor, 0.4, 0.2) + " sleep 0.05 mousemove " +
                        ScreenPoint(editor, 0.6, 0.3) + " sleep 0.1 mouseup 1 keyup alt",
                    [this] { Loop->RunOnce(5); });
  ASSERT_TRUE(RunUntil([&] { return editor.ZoomerX->visibleSize.Get() < 0.9; }));
  Settle();
  // Pixels make the fractions approximate: within a pixel of the plot.
  const double pixelX = 1.0 / (editor.PlotArea.Right - editor.PlotArea.Left);
  const double pixelY = 1.0 / (editor.PlotArea.Bottom - editor.PlotArea.Top);
  EXPECT_NEAR(editor.ZoomerX->position.Get(), 0.2, 2 * pixelX);
  EXPECT_NEAR(editor.ZoomerX->visibleSize.Get(), 0.4, 2 * pixelX);
  EXPECT_NEAR(editor.ZoomerY->position.Get(), 0.7, 2 * pixelY);
  EXPECT_NEAR(editor.ZoomerY->visibleSize.Get(), 0.2, 2 * pixelY);
  EXPECT_EQ(editor.ModeFlags & (YGraphEditor::ModeRubberBand | YGraphEditor::ModePan), 0);

  // One notch up inside the plot: both sizes shrink to 0.8.
  const double sizeX = editor.ZoomerX->visibleSize.Get(), sizeY = editor.ZoomerY->visibleSize.Get();
  X11Test::RunWhile("xdotool mousemove " + ScreenPoint(editor, 0.5, 0.5) + " sleep 0.1 click 4",
                    [this] { Loop->RunOnce(5); });
  ASSERT_TRUE(RunUntil([&] { return editor.ZoomerX->visibleSize.Get() < sizeX * 0.9; }));
  Settle();
  EXPECT_NEAR(editor.ZoomerX->visibleSize.Get(), sizeX * 0.8, 1e-9);
  EXPECT_NEAR(editor.ZoomerY->visibleSize.Get(), sizeY * 0.8, 1e-9);
}

// The side-chain equalizer's point graph in the editor: xdotool drags the
// enabled band 40 pixels right, then 40 more with Ctrl held, which moves it by
// the fine step while the pointer is put back where that drag began.
TEST_F(GraphEditorUnderX, AnEqualizerPointDragAndAFineDragThatHoldsThePointer) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  YSideChainFilter filter;
  filter.Reset(nullptr);
  YSideChainEqualizer& eq = filter.Equalizer;
  eq.SetSampleRate(1, 48000.0);
  YGraphEditor& editor = MakeEditor();
  YEqualizerDisplay display(eq);
  display.Attach(editor);
  Window->Relayout();
  Settle();
  const YPointGraph& points = display.Get()->Points;
  ASSERT_TRUE(points.GetTransform().Valid);
  YEqBand& band = *eq.Bands[3];
  ASSERT_TRUE(band.Enabled);
  const auto screen = [&](double x, double y) {
    const int64_t sx = Window->position.X + editor.windowPosition.X + int64_t(points.GetTransform().ToPixelX(x) + 0.5);
    const int64_t sy = Window->position.Y + editor.windowPosition.Y + int64_t(points.GetTransform().ToPixelY(y) + 0.5);
    return std::to_string(sx) + " " + std::to_string(sy);
  };
  const double x0 = band.X, perPixel = points.GetTransform().UnitsPerPixelX;
  const std::string start = screen(band.X, band.Y);
  X11Test::RunWhile("xdotool mousemove " + start + " sleep 0.1 mousedown 1 sleep 0.05 mousemove_relative 20 0 " +
                        "sleep 0.05 mousemove_relative 20 0 sleep 0.1 mouseup 1",
                    [this] { Loop->RunOnce(5); });
  ASSERT_TRUE(RunUntil([&] { return band.X > x0 + 30 * perPixel; }));
  Settle();
  EXPECT_NEAR(band.X, x0 + 40 * perPixel, 1.5 * perPixel);
  EXPECT_DOUBLE_EQ(band.LastX, band.X);
  EXPECT_TRUE(eq.RebuildPending);

  const double x1 = band.X;
  const std::string fine = screen(band.X, band.Y);
  const std::string::size_type space = fine.find(' ');
  const std::string back = "x:" + fine.substr(0, space) + " y:" + fine.substr(space + 1);
  // The pointer is on the point before the press (the server keeps the
  // order of the events after it).
  X11Test::RunWhile("xdotool mousemove " + fine, [this] { Loop->RunOnce(5); });
  std::string pointer;
  ASSERT_TRUE(RunUntil([&] {
    pointer = X11Test::Tool("xdotool getmouselocation");
    return pointer.substr(0, pointer.find(" screen")) == back;
  })) << pointer;
  X11Test::RunWhile("xdotool keydown ctrl mousedown 1 mousemove_relative 40 0", [this] { Loop->RunOnce(5); });
  // The point moves, and the pointer is put back where the drag began,
  // before the button goes up.
  EXPECT_TRUE(RunUntil([&] { return band.X > x1; }));
  std::string where;
  EXPECT_TRUE(RunUntil([&] {
    where = X11Test::Tool("xdotool getmouselocation");
    return where.substr(0, where.find(" screen")) == back;
  })) << where;
  X11Test::RunWhile("xdotool mouseup 1 keyup ctrl", [this] { Loop->RunOnce(5); });
  Settle();
  // 3 decades x 0.0005 per pixel, not 40 pixels' worth.
  EXPECT_NEAR(band.X, x1 + 40 * 3.0 * 0.0005, 3 * 3.0 * 0.0005);
  display.Detach();
}

}  // namespace YGraphEditorX11Test
