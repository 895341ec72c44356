// The warning box: a warning from another thread returns at once and shows
// in a box drawn by the software drawer (xwininfo and xprop see it, its
// pixels hold text); a second warning joins the first; a click closes it.
// Without the display, warnings go to standard error.

#include <chrono>
#include <thread>

#include "X11TestSupport.h"
#include "core/YWarning.h"
#include "graphics/YFontFace.h"
#include "platform/YPlatformUtf8.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/YX11Display.h"
#include "platform/x11/YX11EventLoop.h"
#include "platform/x11/YX11WarningBox.h"
#include "platform/x11/YX11WindowSystem.h"

namespace yx11warningbox_test {

using X11Test::Tool;

std::string Utf8(YString text) { return PlatformToUtf8(text.MutableChars(), text.GetLength()); }

class WarningBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFontSystem(); }
  void TearDown() override { StopFontSystem(); }
  // Runs the loop until the condition holds (at most ten seconds).
  template <class F>
  bool RunUntil(F condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
      Loop.RunOnce(20);
    }
    return true;
  }
  YX11EventLoop Loop;
};

TEST_F(WarningBoxTest, AWarningShowsInTheBoxWithoutBlockingItsThread) {
  X11_TEST_NEEDS_DISPLAY();
  YX11WindowSystem system(Loop);
  system.Initialize();
  YX11WarningBox* box = system.GetWarningBox();
  ASSERT_NE(box, nullptr);
  // Shown from another thread while the GUI thread does not run its loop.
  std::thread([] { ShowWarningBox(YString("Could not open the preset.")); }).join();
  EXPECT_EQ(box->GetWindow(), 0u);
  ASSERT_TRUE(RunUntil([&] { return box->GetWindow() != 0; }));
  const std::string id = std::to_string(box->GetWindow());
  EXPECT_EQ(Tool("xprop -id " + id + " WM_NAME"), "WM_NAME(STRING) = \"Warning\"");
  ASSERT_TRUE(RunUntil([&] { return Tool("xwininfo -id " + id).find("IsViewable") != std::string::npos; }));
  Loop.RunOnce(50);  // the first exposure

  // The box's pixels: the background and some darker text.
  Display* x = system.GetDisplay().Get();
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(x, box->GetWindow(), &attributes), 0);
  XImage* image = XGetImage(x, box->GetWindow(), 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int dark = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int px = 0; px < attributes.width; ++px) dark += (XGetPixel(image, px, y) & 0xFF) < 0x80;
  }
  const unsigned long corner = XGetPixel(image, 1, 1) & 0xFFFFFF;
  XDestroyImage(image);
  EXPECT_GT(dark, 50);
  EXPECT_EQ(corner, 0xF4F4F4u);

  // A second warning joins the open box.
  ShowWarningBox(YString("Could not save the preset."));
  ASSERT_TRUE(RunUntil([&] { return Utf8(box->GetText()).find("save") != std::string::npos; }));
  EXPECT_EQ(Utf8(box->GetText()), "Could not open the preset.\n\nCould not save the preset.");

  // A click closes it.
  Tool("xdotool mousemove --window " + id + " 5 5 click 1");
  ASSERT_TRUE(RunUntil([&] { return box->GetWindow() == 0; }));
  EXPECT_EQ(Tool("xwininfo -id " + id + " >/dev/null 2>&1 || echo gone"), "gone");
}

TEST_F(WarningBoxTest, WithoutTheDisplayWarningsGoToStandardError) {
  testing::internal::CaptureStderr();
  ShowWarningBox(YString("No display yet."));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("No display yet.\n"), std::string::npos);
  // A literal too long to be held inline keeps its 8-bit characters, which
  // standard error's writer once read as UTF-16.
  testing::internal::CaptureStderr();
  ShowWarningBox(YString("No display yet, and this warning is longer than sixty characters."));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("No display yet, and this warning is longer than sixty characters.\n"),
            std::string::npos);

  if (X11Test::PrepareDisplay()) {
    {
      YX11WindowSystem system(Loop);
      system.Initialize();
    }
    // The window system is gone, and its box with it.
    testing::internal::CaptureStderr();
    ShowWarningBox(YString("No display any more."));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No display any more.\n"), std::string::npos);
  }
}

}  // namespace yx11warningbox_test
