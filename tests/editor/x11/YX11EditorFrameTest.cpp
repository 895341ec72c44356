// The editor window under Xvfb, driven by xdotool: F1 and Ctrl+H over a
// control with help open the "Help" box (closed again with Return), H alone
// opens none, and a right click on the editor opens the main menu, whose
// last entry chosen with End and Return switches tablet mode.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/YControlHelp.h"
#include "editor/YPluginGuiWindow.h"
#include "gui/GuiTestSupport.h"
#include "platform/x11/X11GuiTestSupport.h"
#include "platform/x11/X11TestSupport.h"
#include "platform/x11/YX11EventLoop.h"
#include "platform/x11/YX11Gui.h"
#include "plugin/PresetTestPlugin.h"
#include "system/FileTestSupport.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"

namespace yx11editorframe_test {

using X11Test::Tool;

// The editor as the host would show it: a top-level window of its own,
// whose GUI module answers F1.
class EditorFrameUnderX : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    Module = X11Test::StartModule<YHelpGuiModule>();
    Loop = YX11Gui::GetEventLoop();
    Plugin = std::make_unique<PresetTest::PresetPlugin>("<plugin publicmulti=\"3\"/>");
    auto entry = std::make_unique<YImageEntry>();
    entry->Image.Create(800, 600);
    entry->SetKnownSize(800, 600);
    entry->Loaded = true;
    Plugin->ImageLibrary.Add(YString("plugin"), std::move(entry));
    Editor = std::make_unique<YPluginGuiWindow>(Module->PseudoRoot, YString("Editor"), Plugin.get());
    Editor->style = Module->Style;
    Editor->root = Editor.get();
    Editor->BuildEditorFromDescription();
    Knob = new YControl(Editor.get(), YString("Knob"));
    GuiTest::Place(*Knob, 50, 50, 40, 40);
    Knob->SetHelpText(YString("<name>Drive</name> adds harmonics."));
    X11Test::PlaceTopLevel(*Editor, 100, 100, 400, 300);
    X11Test::ShowInPlace(*Editor);
  }
  void TearDown() override {
    if (Ready) {
      Editor.reset();
      Plugin.reset();
      Module.reset();
      YX11Gui::Uninstall();
      YGpuSettings::ResetToInitial();
    }
    FileTestFixture::TearDown();
  }
  void Settle() { X11Test::Settle(*Loop); }
  template <typename Condition>
  bool RunUntil(Condition condition) {
    return X11Test::RunUntil(*Loop, condition);
  }
  // Runs the xdotool commands while the loop turns (boxes run their own).
  std::string Drive(const std::string& commands) {
    return X11Test::RunWhile(commands, [this] { Loop->RunOnce(10); });
  }
  std::string Screen(int32_t x, int32_t y) const {
    return std::to_string(Editor->position.X + x) + " " + std::to_string(Editor->position.Y + y);
  }

  bool Ready = false;
  std::unique_ptr<YHelpGuiModule> Module;
  YX11EventLoop* Loop = nullptr;
  std::unique_ptr<PresetTest::PresetPlugin> Plugin;
  std::unique_ptr<YPluginGuiWindow> Editor;
  YControl* Knob = nullptr;
};

TEST_F(EditorFrameUnderX, HelpKeysOverAControlOpenItsHelpBox) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  const struct {
    const char* name;
    const char* keys;
    bool opens;
  } cases[] = {{"F1", "F1", true}, {"Ctrl+H", "ctrl+h", true}, {"H alone", "h", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Press the key over the knob; when a box "Help" shows, close it.
    std::string found = Drive("xdotool mousemove " + Screen(70, 70) + " sleep 0.2 key " + c.keys +
                                    "; id=$(timeout " + std::string(c.opens ? "10" : "2") +
                                    " xdotool search --sync --onlyvisible --name '^Help$' | head -1); "
                                    "[ -n \"$id\" ] && xdotool windowfocus --sync $id sleep 0.2 key Return; "
                                    "echo \"$id\"");
    while (!found.empty() && found.back() == '\n') found.pop_back();
    EXPECT_EQ(!found.empty(), c.opens) << found;
    Settle();
  }
}

TEST_F(EditorFrameUnderX, ARightClickOnTheEditorOpensTheMainMenu) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  ASSERT_FALSE(YWindows::GetTabletMode());
  Drive("xdotool mousemove " + Screen(300, 250) + " sleep 0.2 click 3 sleep 0.8 key End sleep 0.2 key Return");
  ASSERT_TRUE(RunUntil([] { return YWindows::GetTabletMode(); }));
  YWindows::SetTabletMode(false);
}

}  // namespace yx11editorframe_test
