// The preset-name button as the builder makes it, and the name it paints in
// a built editor after each arrow click, a load from the preset window and
// a saved new preset: always the preset whose values were loaded.

#include "editor/YPresetSelector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/EditorTestSupport.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YPluginPresetWindow.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/skins/SkinTestSupport.h"
#include "plugin/PresetTestPlugin.h"
#include "system/FileTestSupport.h"

namespace YPresetSelectorTest {

using FileTest::Narrow;

TEST(YPresetSelectorTest, TheBuilderGivesItsOwnerAndNoPresetId) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  PresetTest::PresetPlugin owner("<plugin publicmulti=\"1\"/>", 1);
  auto* selector = new YPresetSelector(&window, YString("presets"), &owner);
  EXPECT_EQ(selector->owner, &owner);
  EXPECT_TRUE(selector->presetId.IsEmpty());
  EXPECT_EQ(selector->value, nullptr);
  EXPECT_FALSE(selector->autoCount);
  EXPECT_EQ(selector->controlType, SkinTypeNoBackground);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(selector->GetCursor(YPoint{}, cursor), YControl::CursorClickable);
}

// The product's row: the arrows either side of the name, over a background,
// in an editor whose window repaints only what was invalidated (as on
// screen).
constexpr char Description[] =
    "<plugin name=\"Tarnwick\" company=\"Corvane\" publicmulti=\"3\" presetfolders=\"0\">"
    "<control target=\"presetprev\" pos=\"0,0\" image=\"btn\"/>"
    "<control target=\"presets\" pos=\"50,0\" size=\"200,40\"/>"
    "<control target=\"presetnext\" pos=\"260,0\" image=\"btn\"/></plugin>";

class PresetNameShown : public SkinTest::SkinFonts {
 protected:
  void SetUp() override {
    SkinFonts::SetUp();
    World = std::make_unique<GuiTest::World>();
    Host = &World->MakeWindow("Host", 300, 40);
    Host->SetWindowPainter(new YWindowPainter);
  }
  void TearDown() override {
    // The preset window first (it lies under the world's root), then the
    // editor with its host, then the plug-in the editor reads.
    if (Plugin) Plugin->PresetWindow.reset();
    World.reset();
    Plugin.reset();
    SkinFonts::TearDown();
  }
  std::string Working() const { return Root + "/home/Documents/Corvane/Tarnwick"; }
  void WritePreset(const std::string& name, double position) const {
    std::filesystem::create_directories(Working());
    FileTest::WriteFile(Working() + "/" + name + ".preset", "<preset 1=\"" + std::to_string(position) + "\"/>");
  }
  void Build() {
    Plugin = std::make_unique<PresetTest::PresetPlugin>(Description, 3);
    EditorTest::AddImage(Plugin->ImageLibrary, "plugin", 300, 40);
    EditorTest::AddImage(Plugin->ImageLibrary, "btn", 40, 40);
    Editor = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    Editor->BuildEditorFromDescription();
    Editor->UpdateLayout();
    ASSERT_EQ(Shown(), "INIT") << "the built editor paints the initial name";
  }
  // A click on the centre of the placed control (0 the left arrow, 2 the
  // right one), pressed and released, then the GUI tick that runs it.
  void Click(int32_t placement) {
    const YControl& button = *Editor->placements[placement].control;
    const int32_t x = button.windowPosition.X + button.size.X / 2;
    const int32_t y = button.windowPosition.Y + button.size.Y / 2;
    GuiTest::World::Send(*Host, GuiTest::World::Mouse(*Host, YControlEvent::LeftButtonDown, x, y));
    GuiTest::World::Send(*Host, GuiTest::World::Mouse(*Host, YControlEvent::LeftButtonUp, x, y));
    YEventQueue::GetGlobal().ExecuteAll();
  }
  // The name the screen shows after the next paint: the selector's text
  // when its rectangle is among what the window hands the window system to
  // repaint, else "(not repainted)" (the screen keeps the old name). The
  // paint pass then takes the window's dirty region.
  std::string Shown() {
    World->System.ClearLog();
    Host->FlushDirtyRegion();
    const YControl& selector = *Editor->placements[1].control;
    const YPoint at = selector.windowPosition;
    std::string shown = "(not repainted)";
    for (const std::string& call : World->System.CallsOf("InvalidateWindowRectangle")) {
      YRect r{};
      const int read = std::sscanf(call.c_str(), "InvalidateWindowRectangle Host (%d, %d, %d, %d)", &r.Left, &r.Top,
                                   &r.Right, &r.Bottom);
      if (read == 4 && r.Left <= at.X && r.Top <= at.Y && r.Right >= at.X + selector.size.X - 1 &&
          r.Bottom >= at.Y + selector.size.Y - 1)
        shown = Narrow(static_cast<const YPresetSelector&>(selector).GetShownText());
    }
    Host->PerformPaintDispatch();
    return shown;
  }

  std::unique_ptr<GuiTest::World> World;
  GuiTest::LoggingControl* Host = nullptr;
  std::unique_ptr<PresetTest::PresetPlugin> Plugin;
  YPluginGuiWindow* Editor = nullptr;
};

// After each arrow the name painted is the preset just loaded, wrapping at
// both ends of the folder's order.
TEST_F(PresetNameShown, FollowsEveryArrowIncludingTheWrap) {
  WritePreset("Alpha", 0.125);
  WritePreset("Beta", 0.25);
  WritePreset("Gamma", 0.75);
  Build();
  constexpr int32_t Previous = 0;
  constexpr int32_t Next = 2;
  const struct {
    int32_t arrow;
    const char* name;
    double position;
  } steps[] = {
      {Next, "Alpha", 0.125},    {Next, "Beta", 0.25},     {Next, "Gamma", 0.75},      {Next, "Alpha", 0.125},
      {Previous, "Gamma", 0.75}, {Previous, "Beta", 0.25}, {Previous, "Alpha", 0.125}, {Previous, "Gamma", 0.75},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.arrow == Previous ? "previous to " : "next to ") + step.name);
    Click(step.arrow);
    EXPECT_EQ(Plugin->Name(0), step.name);
    EXPECT_NEAR(Plugin->Position(0), step.position, 1e-6) << "the named preset's values were loaded";
    EXPECT_EQ(Shown(), step.name);
  }
}

// A preset loaded in the preset window, then a new one saved there: the
// name repaints to each (it stayed "INIT" after the save).
TEST_F(PresetNameShown, FollowsALoadAndASaveInThePresetWindow) {
  WritePreset("Alpha", 0.125);
  WritePreset("Beta", 0.25);
  Build();
  ShowPluginPresetWindow(*Plugin, Editor, YString());
  auto* window = dynamic_cast<YPluginPresetWindow*>(Plugin->PresetWindow.get());
  ASSERT_NE(window, nullptr);
  window->presetList->SetSelectedIndex(1, false);
  window->OnLoad();
  EXPECT_NEAR(Plugin->Position(0), 0.25, 1e-6);
  EXPECT_EQ(Shown(), "Beta");

  YModalScript script;
  script.Then([](YControl& dialog) {
    static_cast<YEditDialog&>(dialog).editor->SetText(YString("Warm"));
    EXPECT_TRUE(YModalScript::ClickButton(dialog, "Ok"));
  });
  window->OnNewPreset();
  EXPECT_TRUE(std::filesystem::exists(Working() + "/Warm.preset"));
  EXPECT_EQ(Plugin->Name(0), "Warm");
  EXPECT_EQ(Shown(), "Warm");
}

// The other A/B side keeps its own current preset: switching repaints the
// name to it.
TEST_F(PresetNameShown, FollowsTheABSwitch) {
  WritePreset("Alpha", 0.125);
  Build();
  Click(2);
  EXPECT_EQ(Shown(), "Alpha");
  Plugin->SwitchAB();
  EXPECT_EQ(Shown(), "INIT");
  Plugin->SwitchAB();
  EXPECT_EQ(Shown(), "Alpha");
}

}  // namespace YPresetSelectorTest
