// A window of the X11 window system documented for the manual under Xvfb:
// shown, pictured through the window system's screenshot, written as one
// section whose HTML Python's parser and whose PNG PIL read at the window's
// size showing what the window painted, and unmapped again (xdotool finds
// it no more); in software drawing and with OpenGL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/YManualGenerator.h"
#include "graphics/YDrawer.h"
#include "gui/YManualWriter.h"
#include "x11/X11GuiTestSupport.h"
#include "system/FileTestSupport.h"
#include "system/StreamTestSupport.h"
#include "system/YGpuSettings.h"

namespace yx11manualsection_test {

using X11Test::Tool;

constexpr char Title[] = "Manual window";

// Fills its window: red on the left half, blue on the right.
class Halves : public YControl {
 public:
  using YControl::YControl;
  bool Paint(YDrawer& drawer) override {
    const int32_t half = size.X / 2;
    drawer.FillRectangle(YRect{0, 0, half - 1, size.Y - 1}, YColor::FromRgba(200, 30, 40, 255), BlendCopy);
    drawer.FillRectangle(YRect{half, 0, size.X - 1, size.Y - 1}, YColor::FromRgba(20, 60, 210, 255), BlendCopy);
    return false;
  }
};

// The GPU mode of the test: 0 software drawing, 1 OpenGL.
class ManualSectionUnderX : public X11Test::GuiWindowTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    YGpuSettings::Set(YGpuSettings::Enable, GetParam());
    if (!StartGui("Manual", 260, 170)) return;
    InstallManualGenerator();
    // The owner is a window that paints itself, placed as the owner was.
    Window = std::make_unique<Halves>(Module->PseudoRoot, YString("Manual"));
    Window->style = Module->Style;
    Window->root = Window.get();
    Window->captionText = YString(Title);
    GuiTest::Place(*Window, 100, 100, 260, 170);
    Window->Clear(YControl::Flag::MoveToScreenCenter);
    ShowOwner();
    Window->CancelWindow();
    Settle();
  }
  void TearDown() override {
    YManualWriter::SetSectionWriter(nullptr);
    GuiWindowTest::TearDown();
    YGpuSettings::ResetToInitial();
  }
  static std::string Visible() {
    return Tool("xdotool search --onlyvisible --name '^" + std::string(Title) + "$' 2>/dev/null");
  }
};

TEST_P(ManualSectionUnderX, AWindowIsShownPicturedWrittenAndUnmapped) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  ASSERT_EQ(Visible(), "");
  StreamTest::TempFolder folder;
  YManualWriter writer;
  writer.ImageFolder = FileTest::ToYString(folder.Path.string());
  Window->DocumentSubWindow(writer, YString(), 0);
  Settle();
  FileTest::WriteFile(folder.File("page.html"), FileTest::Narrow(writer.Html));
  const std::string check = "/usr/bin/python3 '" TARNWICK_TEST_DATA "/check_manual_section.py' '" +
                            folder.File("page.html") + "' '" + folder.Path.string() + "' 260 170 h2 '" + Title + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << FileTest::Narrow(writer.Html);
  const std::string pixels =
      "/usr/bin/python3 -c \"import sys; from PIL import Image; "
      "im = Image.open(sys.argv[1]).convert('RGB'); "
      "sys.exit(0 if (im.getpixel((5, 5)), im.getpixel((254, 165))) == "
      "((200, 30, 40), (20, 60, 210)) else 3)\" '" +
      folder.File("window1.png") + "'";
  EXPECT_EQ(std::system(pixels.c_str()), 0) << pixels;
  EXPECT_EQ(Visible(), "");
  EXPECT_FALSE(Window->IsWindowOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Modes, ManualSectionUnderX, ::testing::Values(0, 1));

}  // namespace yx11manualsection_test
