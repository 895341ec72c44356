// The warning display under Xvfb: a warning from another thread returns at
// once and shows in the framework's error box on the next GUI turn (xdotool
// finds it and closes it with Enter); two warnings give two boxes, one after
// the other, with the box's flag set while each is open. Without a display,
// or with one but no GUI module, warnings go to standard error, and always
// to the report sink.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "ReportCapture.h"
#include "X11TestSupport.h"
#include "core/YWarning.h"
#include "gui/GuiTestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WarningBox.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace yx11warningbox_test {

using X11Test::Tool;

class WarningBoxTest : public ::testing::Test {
 protected:
  template <class F>
  bool RunUntil(YX11EventLoop& loop, F condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      loop.RunOnce(20);
    }
    return true;
  }
};

TEST_F(WarningBoxTest, AWarningFromAnotherThreadShowsInTheErrorBox) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Gui::Install();
  {
    auto module = std::make_unique<YWindowsModule>();
    module->InitGui(nullptr, std::make_unique<GuiTest::FrameStyle>(), nullptr);
    YX11EventLoop& loop = *YX11Gui::GetEventLoop();
    auto* system = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
    ASSERT_NE(system, nullptr);
    YX11WarningBox* box = system->GetWarningBox();
    ASSERT_NE(box, nullptr);

    // Shown from other threads while the GUI thread does not run its loop:
    // both return without it (a call that waited for the GUI thread would
    // never return while this thread waits here).
    std::future<void> shown = std::async(std::launch::async, [] {
      std::thread([] { ShowWarningBox(YString("Could not open the preset.")); }).join();
      std::thread([] { ShowWarningBox(YString("Could not save the preset.")); }).join();
    });
    ASSERT_EQ(shown.wait_for(X11Test::StateWaitLimit), std::future_status::ready) << "a warning waited for the GUI";
    EXPECT_EQ(box->GetShownCount(), 0);

    // Each box is found and closed with Enter, the second only after the first.
    // The box's flag is atomic: this thread may read it.
    std::atomic<int32_t> flaggedWhileOpen{0};
    std::future<std::string> closer = std::async(std::launch::async, [&flaggedWhileOpen] {
      std::string ids;
      for (int32_t i = 0; i < 2; ++i) {
        const std::string id = Tool(X11Test::AwaitWindowNamed("Error"));
        if (YWindows::IsWarningBoxOpen()) ++flaggedWhileOpen;
        if (id.empty()) break;
        Tool(X11Test::FocusWindow(id));
        Tool("xdotool key Return");
        // Gone (or hidden) before the next one is looked for.
        Tool("for i in $(seq " + std::to_string(10 * X11Test::WindowWaitSeconds) + "); do xwininfo -id " + id +
             " 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done");
        ids += id + " ";
      }
      return ids;
    });
    ASSERT_TRUE(
        RunUntil(loop, [&] { return closer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    const std::string ids = closer.get();
    EXPECT_EQ(box->GetShownCount(), 2);
    EXPECT_EQ(flaggedWhileOpen.load(), 2);
    EXPECT_FALSE(YWindows::IsWarningBoxOpen());
    // Two boxes, two windows.
    const size_t split = ids.find(' ');
    EXPECT_NE(ids.substr(0, split), ids.substr(split + 1, ids.size() - split - 2));
  }
  YX11Gui::Uninstall();
}

TEST_F(WarningBoxTest, WithoutTheDisplayWarningsGoToStandardErrorAndTheReports) {
  ReportCapture reports;
  testing::internal::CaptureStderr();
  ShowWarningBox(YString("No display yet."));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("No display yet.\n"), std::string::npos);
  // A literal too long to be held inline keeps its 8-bit characters, which
  // standard error's writer once read as UTF-16.
  testing::internal::CaptureStderr();
  ShowWarningBox(YString("No display yet, and this warning is longer than sixty characters."));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "No display yet, and this warning is longer than sixty characters.\n"),
            std::string::npos);
  EXPECT_EQ(ReportCapture::Get(),
            (std::vector<std::string>{"No display yet.",
                                      "No display yet, and this warning is longer than sixty characters."}));

  if (X11Test::PrepareDisplay()) {
    YX11EventLoop loop;
    {
      // A display but no GUI module to show a box in.
      YX11WindowSystem system(loop);
      system.Initialize();
      testing::internal::CaptureStderr();
      ShowWarningBox(YString("No module."));
      loop.RunOnce(50);
      EXPECT_NE(testing::internal::GetCapturedStderr().find("No module.\n"), std::string::npos);
      EXPECT_EQ(system.GetWarningBox()->GetShownCount(), 0);
    }
    // The window system is gone, and its display with it.
    testing::internal::CaptureStderr();
    ShowWarningBox(YString("No display any more."));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No display any more.\n"), std::string::npos);
  }
}

}  // namespace yx11warningbox_test
