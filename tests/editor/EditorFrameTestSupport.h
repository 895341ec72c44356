#pragma once
// The editor frame's tests: a settings plug-in with its description, its
// editor window in a host window of the recording window system, private
// data folders, and a recording xdg-open first on PATH, so that no browser
// or mail program is ever started.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "editor/YPluginGuiWindow.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YStatic.h"
#include "graphics/YBitmap.h"
#include "graphics/YImageLibrary.h"
#include "gui/GuiTestSupport.h"
#include "plugin/PresetTestPlugin.h"
#include "system/FileTestSupport.h"

namespace EditorFrameTest {

using FileTest::Narrow;

// The message of a box the script answers.
inline std::string BoxText(YControl& box) {
  YString text;
  static_cast<YMessageBox&>(box).info->caption.GetText(text);
  return Narrow(text);
}

// A recording window system whose screenshots are the window's size in one
// colour; it serves while it lives.
class ScreenshotSystem : public RecordingWindowSystem {
 public:
  bool GetScreenShot(YControl* window, YBitmap& bitmap) override {
    bitmap.Create(window->size.X, window->size.Y);
    for (int32_t y = 0; y < window->size.Y; ++y)
      for (int32_t x = 0; x < window->size.X; ++x) bitmap.SetPixel(x, y, YColor::FromRgba(20, 120, 220, 255));
    ++Shots;
    return true;
  }
  int32_t Shots = 0;
};

class Fixture : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    MakeFolder("bin");
    Opened = Path("opened.txt");
    MakeFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + Opened + "'\n");
    std::filesystem::permissions(Path("bin/xdg-open"), std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    Environment.Set("PATH", Path("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    World = std::make_unique<GuiTest::World>();
    Host = &World->MakeWindow("Host", 1600, 1000);
  }
  void TearDown() override {
    delete Window;
    Window = nullptr;
    World.reset();
    Plugin.reset();
    FileTestFixture::TearDown();
  }

  // The plug-in of the description, its editor built over an 800 x 600
  // background; a 40 x 40 image "btn" serves the buttons.
  YPluginGuiWindow& Build(const std::string& description = "<plugin publicmulti=\"3\"/>") {
    Plugin = std::make_unique<PresetTest::PresetPlugin>(description.c_str());
    auto entry = std::make_unique<YImageEntry>();
    entry->Image.Create(800, 600);
    entry->SetKnownSize(800, 600);
    entry->Loaded = true;
    Plugin->ImageLibrary.Add(YString("plugin"), std::move(entry));
    auto button = std::make_unique<YImageEntry>();
    button->Image.Create(40, 40);
    button->SetKnownSize(40, 40);
    button->Loaded = true;
    Plugin->ImageLibrary.Add(YString("btn"), std::move(button));
    Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    Window->BuildEditorFromDescription();
    return *Window;
  }

  // What the recording opener was started with, one line each, once the
  // expected number of starts have written their lines (the opener is not
  // waited for).
  std::string AwaitOpened(size_t lines) const {
    std::string text = FileTest::ReadFile(Opened);
    for (int i = 0; i < 2000 && size_t(std::count(text.begin(), text.end(), '\n')) < lines; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      text = FileTest::ReadFile(Opened);
    }
    return text;
  }
  bool NothingOpened() const { return !Present("opened.txt"); }

  std::unique_ptr<GuiTest::World> World;
  YControl* Host = nullptr;
  std::unique_ptr<PresetTest::PresetPlugin> Plugin;
  YPluginGuiWindow* Window = nullptr;
  std::string Opened;
};

}  // namespace EditorFrameTest
