// The manual's window sections: a window documented through
// DocumentSubWindow is shown, pictured and cancelled, and writes one section
// that Python's HTML parser reads, with a PNG that PIL reads at the window's
// size; headings follow the writer's depth and escape the title; a window
// that is gone (or never showed) raises the closed-window message and writes
// nothing.

#include "editor/YManualGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EditorFrameTestSupport.h"
#include "gui/YManualWriter.h"
#include "system/StreamTestSupport.h"
#include "windows/YWindows.h"

namespace YManualGeneratorTest {

using EditorFrameTest::Narrow;

// Screenshots of the window's size; a window is closed meanwhile when asked.
class ClosingShots : public EditorFrameTest::ScreenshotSystem {
 public:
  bool GetScreenShot(YControl* window, YBitmap& bitmap) override {
    if (CloseMeanwhile) window->CancelWindow();
    return ScreenshotSystem::GetScreenShot(window, bitmap);
  }
  bool CloseMeanwhile = false;
};

class ManualSections : public EditorFrameTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The world's own window system came later; the screenshots serve.
    YWindows::SetWindowSystem(&shots);
    InstallManualGenerator();
    MakeFolder("manual");
    Writer.ImageFolder = YPath("manual");
  }
  void TearDown() override {
    YManualWriter::SetSectionWriter(nullptr);
    Fixture::TearDown();
  }
  // A hidden window of the screenshot system, titled, that closes on
  // deactivation and saves its state.
  YControl& HiddenWindow(const char* name, const char* title, int32_t width, int32_t height) {
    YControl& window = World->MakeWindow(name, width, height);
    shots.Name(&window, name);
    shots.CreateNativeWindow(&window, YString::FromCString(title), false, YPoint{100, 50}, YPoint{width, height},
                             false);
    window.captionText = YString::FromCString(title);
    window.Set(YControl::Flag::CloseOnDeactivate);
    window.Set(YControl::Flag::AutoSaveState);
    return window;
  }
  // The page's HTML as Python's parser and PIL check it.
  int CheckPage(int32_t width, int32_t height, const std::string& heading, const std::string& text) {
    FileTest::WriteFile(Path("manual/page.html"), Narrow(Writer.Html));
    const std::string command = "/usr/bin/python3 '" TARNWICK_TEST_DATA "/check_manual_section.py' '" +
                                Path("manual/page.html") + "' '" + Path("manual") + "' " + std::to_string(width) +
                                " " + std::to_string(height) + " " + heading + " '" + text + "'";
    return std::system(command.c_str());
  }
  ClosingShots shots;
  YManualWriter Writer;
};

TEST_F(ManualSections, AShownWindowWritesOneSectionWithItsPicture) {
  YControl& window = HiddenWindow("Settings", "Advanced settings", 230, 140);
  window.DocumentSubWindow(Writer, YString(), 0);
  EXPECT_EQ(CheckPage(230, 140, "h2", "Advanced settings"), 0) << Narrow(Writer.Html);
  EXPECT_EQ(shots.Shots, 1);
  EXPECT_EQ(Writer.ImageCount, 1);
  EXPECT_TRUE(Present("manual/window1.png"));
  // Shown for the picture, then cancelled, neither closing on deactivation
  // nor saving its state.
  EXPECT_EQ(shots.CallsOf("ShowWindow Settings").size(), 1u);
  EXPECT_FALSE(window.IsWindowOnScreen());
  EXPECT_FALSE(window.Has(YControl::Flag::CloseOnDeactivate));
  EXPECT_FALSE(window.Has(YControl::Flag::AutoSaveState));
  EXPECT_EQ(YWindows::GetForcedCursor(), -1) << "the wait cursor ended";
}

TEST_F(ManualSections, HeadingsFollowTheDepthAndTheCallersText) {
  const struct {
    int32_t depth;
    const char* title;
    const char* text;
    const char* heading;
    const char* shown;  // the heading's text as the parser reads it
  } cases[] = {
      {0, "Plain", "", "h2", "Plain"},
      {1, "Nested", "", "h3", "Nested"},
      {9, "Deep", "", "h6", "Deep"},
      {-3, "Shallow", "", "h2", "Shallow"},
      {0, "A & <B> \"c\"", "", "h2", "A & <B> \"c\""},
      {0, "Title", "Harmonics", "h2", "Harmonics"},
      {0, "", "", "-", ""},
  };
  int32_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Writer.Html = YString();
    Writer.Depth = c.depth;
    ++n;
    YControl& window = HiddenWindow(("W" + std::to_string(n)).c_str(), c.title, 60 + n, 40);
    window.DocumentSubWindow(Writer, YString::FromCString(c.text), 0);
    EXPECT_EQ(CheckPage(60 + n, 40, c.heading, c.shown), 0) << Narrow(Writer.Html);
    EXPECT_EQ(Writer.Depth, c.depth);
  }
  // Every section its own picture.
  EXPECT_EQ(Writer.ImageCount, n);
  EXPECT_TRUE(Present("manual/window" + std::to_string(n) + ".png"));
}

TEST_F(ManualSections, AWindowThatIsGoneRaisesAndWritesNothing) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "closed while pictured" : "never on the screen");
    Writer.Html = YString();
    YControl* window = nullptr;
    YControl loose(World->PseudoRoot.get(), YString("Loose"));
    if (shown) {
      shots.CloseMeanwhile = true;
      window = &HiddenWindow("Vanishing", "Vanishing", 80, 60);
    } else {
      window = &loose;
    }
    StreamTest::ExpectRaise([&] { window->DocumentSubWindow(Writer, YString(), 0); },
                            YManualGenerator::WindowClosedText, 0);
    EXPECT_TRUE(Writer.Html.IsEmpty());
    EXPECT_EQ(Writer.ImageCount, 0);
    EXPECT_FALSE(Present("manual/window1.png"));
    EXPECT_FALSE(window->IsWindowOnScreen());
    EXPECT_EQ(YWindows::GetForcedCursor(), -1);
    shots.CloseMeanwhile = false;
    loose.SetParent(nullptr);
  }
}

TEST_F(ManualSections, WithoutTheGeneratorAWindowIsShownAndCancelledOnly) {
  YManualWriter::SetSectionWriter(nullptr);
  YControl& window = HiddenWindow("Quiet", "Quiet", 50, 50);
  window.DocumentSubWindow(Writer, YString(), 0);
  EXPECT_TRUE(Writer.Html.IsEmpty());
  EXPECT_EQ(shots.Shots, 0);
  EXPECT_EQ(shots.CallsOf("ShowWindow Quiet").size(), 1u);
  EXPECT_FALSE(window.IsWindowOnScreen());
}

TEST_F(ManualSections, TheEditorWindowInstallsTheGenerator) {
  YManualWriter::SetSectionWriter(nullptr);
  Build();
  EXPECT_EQ(YManualWriter::GetSectionWriter(), &YManualGenerator::WriteSubWindowSection);
}

}  // namespace YManualGeneratorTest
