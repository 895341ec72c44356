// The editor window under Xvfb, driven by xdotool: F1 and Ctrl+H over a
// control with help open the "Help" box (closed again with Return), H alone
// opens none, and a right click on the editor opens the main menu, whose
// last entry chosen with End and Return switches tablet mode. The editor's
// skinned button and switches answer real clicks.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/YControlHelp.h"
#include "editor/YPluginGuiWindow.h"
#include "gui/skins/YSkinControls.h"
#include "params/YDoubleValue.h"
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

// Counts the events it hears.
struct Heard : YEventReceiver {
  void On(YControlPointArgs* /*args*/) { ++Count; }
  int32_t Count = 0;
};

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
    // The skinned controls, without images: one state each.
    Button = new YSkinButton(Editor.get(), YString("Button"), nullptr, false);
    GuiTest::Place(*Button, 150, 50, 40, 40);
    Button->onAction.AddHandler(&Clicks, &Heard::On);
    Toggle =
        new YSkinSwitch(Editor.get(), YString("Toggle"), new YDoubleValue(YValueStore::Own<double>(0.0), 0, 1), true);
    GuiTest::Place(*Toggle, 200, 50, 40, 40);
    Momentary = new YSkinSwitch(Editor.get(), YString("Momentary"),
                                new YDoubleValue(YValueStore::Own<double>(0.0), 0, 1), true);
    Momentary->momentary = 1;
    GuiTest::Place(*Momentary, 250, 50, 40, 40);
    Momentary->onPress.AddHandler(&Presses, &Heard::On);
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
  Heard Clicks, Presses;
  YSkinButton* Button = nullptr;
  YSkinSwitch* Toggle = nullptr;
  YSkinSwitch* Momentary = nullptr;
};

// The button's click runs once for each click let go over it, and not for a
// press dragged off it; the toggle steps its value on each click; the
// momentary switch fires its press event on each press and keeps its value.
TEST_F(EditorFrameUnderX, SkinnedButtonsAndSwitchesAnswerRealClicks) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  // Each click waits for the one before it to be answered.
  Drive("xdotool mousemove " + Screen(170, 70) + " click 1");
  EXPECT_TRUE(RunUntil([&] { return Clicks.Count == 1; })) << Clicks.Count;
  Drive("xdotool click 1");
  EXPECT_TRUE(RunUntil([&] { return Clicks.Count == 2; })) << Clicks.Count;
  Drive("xdotool mousemove " + Screen(170, 70) + " mousedown 1 mousemove " + Screen(170, 150) + " mouseup 1");
  Settle();
  EXPECT_EQ(Clicks.Count, 2) << "a press let go beside the button is no click";

  Drive("xdotool mousemove " + Screen(220, 70) + " click 1");
  EXPECT_TRUE(RunUntil([&] { return Toggle->value->GetNormalized() == 1.0; }));
  Drive("xdotool click 1");
  EXPECT_TRUE(RunUntil([&] { return Toggle->value->GetNormalized() == 0.0; }));

  Drive("xdotool mousemove " + Screen(270, 70) + " mousedown 1");
  EXPECT_TRUE(RunUntil([&] { return Presses.Count == 1; })) << "the press fires before the release";
  Drive("xdotool mouseup 1");
  Settle();
  EXPECT_EQ(Presses.Count, 1);
  EXPECT_EQ(Momentary->value->GetNormalized(), 0.0) << "a momentary switch is not stepped";
}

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
    std::string found = Drive("xdotool mousemove " + Screen(70, 70) + " key " + c.keys + "; id=$(" + await +
                              "); [ -n \"$id\" ] && " + X11Test::FocusWindow("$id") +
                              " && xdotool key Return; echo \"$id\"");
    while (!found.empty() && found.back() == '\n') found.pop_back();
    EXPECT_EQ(!found.empty(), c.opens) << found;
    Settle();
  }
}

TEST_F(EditorFrameUnderX, ARightClickOnTheEditorOpensTheMainMenu) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  ASSERT_FALSE(YWindows::GetTabletMode());
  // The menu opens on the tick after the click: the keys wait for it.
  const std::string menu = Drive("xdotool mousemove " + Screen(300, 250) + " click 3; id=$(" +
                                 X11Test::AwaitFocusedPopup() +
                                 "); [ -n \"$id\" ] && xdotool key End Return; echo \"$id\"");
  EXPECT_NE(menu, "\n") << "no menu took the keyboard";
  ASSERT_TRUE(RunUntil([] { return YWindows::GetTabletMode(); }));
  YWindows::SetTabletMode(false);
}

}  // namespace yx11editorframe_test
