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
#include "x11/X11GuiTestSupport.h"
#include "x11/X11TestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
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
    // Press the key over the knob; when a box "Help" shows, close it. A key
    // that opens none is given two seconds to show one.
    const std::string await = c.opens ? X11Test::AwaitWindowNamed("Help")
                                      : "timeout 2 xdotool search --sync --onlyvisible --name '^Help$' | head -1";
    std::string found =
        Drive("xdotool mousemove " + Screen(70, 70) + " key " + c.keys + "; id=$(" + await + "); [ -n \"$id\" ] && " +
              X11Test::FocusWindow("$id") + " && xdotool key Return; echo \"$id\"");
    while (!found.empty() && found.back() == '\n') found.pop_back();
    EXPECT_EQ(!found.empty(), c.opens) << found;
    Settle();
  }
}

TEST_F(EditorFrameUnderX, ARightClickOnTheEditorOpensTheMainMenu) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  ASSERT_FALSE(YWindows::GetTabletMode());
  // The menu opens on the tick after the click: the keys wait for it.
  const std::string menu =
      Drive("xdotool mousemove " + Screen(300, 250) + " click 3; id=$(" + X11Test::AwaitFocusedPopup() +
            "); [ -n \"$id\" ] && xdotool key End Return; echo \"$id\"");
  EXPECT_NE(menu, "\n") << "no menu took the keyboard";
  ASSERT_TRUE(RunUntil([] { return YWindows::GetTabletMode(); }));
  YWindows::SetTabletMode(false);
}

}  // namespace yx11editorframe_test
