// The plug-in preset window of a fixture plug-in as a real window under
// Xvfb, driven from outside: xdotool clicks New, types a name into the edit
// dialog and confirms it, clicks Load, Replace and Delete and answers their
// questions. The files on disk are compared with golden ".preset" bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "editor/YPluginPresetWindow.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "gui/controls/YListBox.h"
#include "x11/X11GuiTestSupport.h"
#include "x11/X11TestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "plugin/PresetTestPlugin.h"
#include "system/FileTestSupport.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace yx11pluginpresetwindow_test {

using FileTest::ReadFile;
using X11Test::Tool;

constexpr char ProductDescription[] =
    "<plugin name=\"Tarnwick\" company=\"Corvane\" publicmulti=\"3\" presetfolders=\"0\">"
    "<presetid name=\"Low\">1</presetid></plugin>";

class PresetWindowUnderX : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    Module = X11Test::StartModule();
    Owner = std::make_unique<YControl>(Module->PseudoRoot, YString("Editor"));
    Owner->style = Module->Style;
    Owner->root = Owner.get();
    X11Test::PlaceTopLevel(*Owner, 100, 100, 300, 200);
    X11Test::ShowInPlace(*Owner);
    Plugin = std::make_unique<PresetTest::PresetPlugin>(ProductDescription);
  }
  void TearDown() override {
    if (Ready) {
      Plugin.reset();
      Owner.reset();
      Module.reset();
      YX11Gui::Uninstall();
    }
    FileTestFixture::TearDown();
  }
  std::string Working() const { return Root + "/home/Documents/Corvane/Tarnwick"; }
  static std::string Golden(const char* name) { return ReadFile(std::string(TARNWICK_TEST_DATA) + "/" + name); }
  static void Settle() { X11Test::Settle(*YX11Gui::GetEventLoop()); }
  template <typename Condition>
  static bool Until(Condition condition) {
    return X11Test::RunUntil(*YX11Gui::GetEventLoop(), condition);
  }
  YPluginPresetWindow* Window() { return dynamic_cast<YPluginPresetWindow*>(Plugin->PresetWindow.get()); }
  // The screen point in the middle of a control of the preset window.
  std::string ScreenPoint(const char* name) {
    YPluginPresetWindow& window = *Window();
    for (YControl* control : window.presetList->children) {
      if (!(control->name == YString::FromCString(name))) continue;
      const int64_t x = int64_t(window.position.X) + control->windowPosition.X + control->size.X / 2;
      const int64_t y = int64_t(window.position.Y) + control->windowPosition.Y + control->size.Y / 2;
      return std::to_string(x) + " " + std::to_string(y);
    }
    ADD_FAILURE() << "no button " << name;
    return "0 0";
  }
  // Clicks the button from another thread, then waits for the window of
  // the title (a dialog the click opened), focuses it and runs the actions.
  // The click waits out the moments in which a dialog that just closed
  // drops clicks.
  std::future<std::string> ClickThen(const char* button, const std::string& title, const std::string& actions) {
    const std::string point = ScreenPoint(button);
    const std::string window = WindowId;
    EXPECT_TRUE(X11Test::AwaitClicksCount(*YX11Gui::GetEventLoop()));
    return std::async(std::launch::async, [point, window, title, actions] {
      // The window has the keyboard again after a dialog over it.
      Tool(X11Test::FocusWindow(window));
      Tool("xdotool mousemove " + point + " click 1");
      if (title.empty()) return std::string("clicked");
      const std::string id = Tool(X11Test::AwaitWindowNamed(title));
      if (id.empty()) return id;
      Tool(X11Test::FocusWindow(id));
      // Keys in a command of their own, pressed rather than typed.
      Tool("xdotool " + actions);
      return id;
    });
  }
  // Pumps the loop until the driver is done.
  template <typename T>
  static T Finish(std::future<T>& driver) {
    while (driver.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      YX11Gui::GetEventLoop()->RunOnce(10);
    return driver.get();
  }

  bool Ready = false;
  std::string WindowId;
  std::unique_ptr<YWindowsModule> Module;
  std::unique_ptr<YControl> Owner;
  std::unique_ptr<PresetTest::PresetPlugin> Plugin;
};

TEST_F(PresetWindowUnderX, NewLoadReplaceAndDeleteByXdotool) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  // An empty preset folder that exists (a new one would hold INIT).
  std::filesystem::create_directories(Working());
  ShowPluginPresetWindow(*Plugin, Owner.get(), YString());
  ASSERT_NE(Window(), nullptr);
  WindowId = Tool(X11Test::AwaitWindowNamed("Presets"));
  ASSERT_FALSE(WindowId.empty());
  Settle();

  // New: the name typed into the edit dialog and confirmed with Enter.
  Plugin->Set(0, 0.25);
  auto typed = ClickThen("New", "Create new preset", "key w key a key r key m key Return");
  EXPECT_FALSE(Finish(typed).empty());
  ASSERT_TRUE(Until([&] { return std::filesystem::exists(Working() + "/warm.preset"); }));
  EXPECT_EQ(ReadFile(Working() + "/warm.preset"), Golden("First.preset"));
  Settle();
  ASSERT_EQ(Window()->presetNames.GetCount(), 1);

  // Load: the stored settings come back.
  Plugin->Set(0, 0.75);
  auto loaded = ClickThen("Load", "", "");
  Finish(loaded);
  ASSERT_TRUE(Until([&] { return Plugin->Position(0) < 0.5; }));
  EXPECT_NEAR(Plugin->Position(0), 0.25, 1e-9);
  Settle();

  // Replace: "No" (the default) keeps the file; Tab then Enter says Yes.
  Plugin->Set(0, 0.75);
  auto kept = ClickThen("Replace", "Question", "key Return");
  EXPECT_FALSE(Finish(kept).empty());
  Settle();
  EXPECT_EQ(ReadFile(Working() + "/warm.preset"), Golden("First.preset"));
  auto replaced = ClickThen("Replace", "Question", "key shift+Tab key Return");
  EXPECT_FALSE(Finish(replaced).empty());
  ASSERT_TRUE(Until([&] { return ReadFile(Working() + "/warm.preset") != Golden("First.preset"); }));
  EXPECT_EQ(ReadFile(Working() + "/warm.preset"), Golden("Replaced.preset"));
  Settle();

  // Delete, answered Yes: the file is gone and the list empty.
  auto deleted = ClickThen("Delete", "Question", "key shift+Tab key Return");
  EXPECT_FALSE(Finish(deleted).empty());
  ASSERT_TRUE(Until([&] { return !std::filesystem::exists(Working() + "/warm.preset"); }));
  Settle();
  EXPECT_EQ(Window()->presetNames.GetCount(), 0);
}

}  // namespace yx11pluginpresetwindow_test
