// The tuner control in a real window under Xvfb, clicked by xdotool: a click
// switches the tuner off, a double click switches it twice (so it ends where
// it was), and a right click maps the settings window, which a second right
// click shows again as the same window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/editors/YTunerControl.h"
#include "gui/editors/YTunerSettingsWindow.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "x11/X11GuiTestSupport.h"
#include "system/FileTestSupport.h"

namespace YTunerControlX11Test {

// The frame style with a caption bar that takes the settings window's preset
// commands and shows nothing.
class WindowStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override {}
};

// Counts the presses and double clicks that reach the control.
class CountingTuner : public YTunerControl {
 public:
  using YTunerControl::YTunerControl;
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type == YControlEvent::LeftButtonDown) ++Presses;
    if (event->Type == YControlEvent::LeftDoubleClick) ++DoubleClicks;
    if (event->Type == YControlEvent::RightButtonDown) ++RightPresses;
    return YTunerControl::OnEvent(event);
  }
  int32_t Presses = 0;
  int32_t DoubleClicks = 0;
  int32_t RightPresses = 0;
};

class TunerUnderX : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    // Window states go to a temporary data folder.
    const std::string root = std::filesystem::canonical(Folder.Path).string();
    Environment.Set("HOME", root);
    Environment.Set("XDG_DATA_HOME", root + "/data");
    YDataFolders::ResetForTest();
    if (!StartGui("TunerOwner", 320, 120, std::make_unique<WindowStyle>())) return;
    Tuner = new CountingTuner(Window.get(), YString("Tuner"), &Strings, &Detector);
    Detector.SetSettings(&Tuner->GetSettings());
    Strings.SetSettings(&Tuner->GetSettings());
    Window->SetClientControl(Tuner);
    ShowOwner();
    Window->Relayout();
    Settle();
  }
  void TearDown() override {
    GuiWindowTest::TearDown();
    YDataFolders::ResetForTest();
  }
  // xdotool's mouse actions at the control's centre on the screen, with
  // the event loop running meanwhile.
  void ClickCentre(const std::string& actions) {
    const int64_t x = Window->position.X + Tuner->windowPosition.X + Tuner->size.X / 2;
    const int64_t y = Window->position.Y + Tuner->windowPosition.Y + Tuner->size.Y / 2;
    X11Test::RunWhile("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 " + actions,
                      [this] { Loop->RunOnce(10); });
    Settle();
  }

  StreamTest::TempFolder Folder;
  FileTest::EnvironmentGuard Environment;
  YTunerDetector Detector;
  YTunerProcessor Strings;
  CountingTuner* Tuner = nullptr;
};

TEST_F(TunerUnderX, ClicksSwitchAndARightClickShowsTheSettings) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  YTunerSettings& record = Tuner->GetSettings();
  ClickCentre("click 1");
  EXPECT_TRUE(RunUntil([&] { return !record.GetTunerEnabled(); }));
  // A double click: its first press and the double click itself.
  ClickCentre("click --repeat 2 --delay 60 1");
  EXPECT_TRUE(RunUntil([&] { return Tuner->DoubleClicks == 1; }));
  EXPECT_EQ(Tuner->Presses, 2);
  EXPECT_FALSE(record.GetTunerEnabled());
  ClickCentre("click 1");
  EXPECT_TRUE(RunUntil([&] { return record.GetTunerEnabled(); }));

  ClickCentre("click 3");
  ASSERT_TRUE(RunUntil([&] { return Tuner->GetSettingsWindow() != nullptr; }));
  YTunerSettingsWindow* window = Tuner->GetSettingsWindow();
  // Its native window is there too, found by its title.
  const std::string found = X11Test::RunWhile(X11Test::Bounded("xdotool search --sync --name '^Tuner settings$'"),
                                              [this] { Loop->RunOnce(10); });
  EXPECT_FALSE(found.empty());
  window->CloseWindow(1);
  ASSERT_TRUE(RunUntil([&] { return !window->Has(YControl::Flag::WindowOpen); }));
  Settle();
  // The owner takes the input again: a click on an inactive window only
  // activates it, and on a busy server the focus may come after the click,
  // so a user's second click is allowed.
  for (int32_t attempt = 0; attempt < 3 && Tuner->RightPresses < 2; ++attempt) {
    Window->ActivateWindow();
    Settle();
    ClickCentre("click 3");
    RunUntil([&] { return Tuner->RightPresses == 2; });
  }
  EXPECT_EQ(Tuner->RightPresses, 2);
  EXPECT_TRUE(RunUntil([&] { return window->Has(YControl::Flag::Visible); }));
  EXPECT_EQ(Tuner->GetSettingsWindow(), window);
}

}  // namespace YTunerControlX11Test
