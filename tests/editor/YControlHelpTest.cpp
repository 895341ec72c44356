// Control help: the page a control, a panel of helped children and a control
// that defers to its parents build; unframed panels and splitters, which
// defer to their parent and whose controls count as their parent's; F1, Ctrl+F1, Ctrl+H and H reaching the
// module; SetHelpText; the input state, and the multiband plug-in's linked
// band edit reading it from its open editor.

#include "editor/YControlHelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EditorFrameTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YSplitter.h"
#include "gui/controls/YStatic.h"
#include "plugin/MultibandTestFixture.h"
#include "plugin/YHelpMarkup.h"

namespace YControlHelpTest {

using EditorFrameTest::Narrow;

const std::string Header = HelpTagSetHeader;
const std::string Hint = std::string(YControlHelp::HintOpening) + YControlHelp::HintText + YControlHelp::HintClosing;

class ControlHelpTest : public ::testing::Test {
 protected:
  std::string Page(YControl& control) { return Narrow(YControlHelp::BuildPage(&control)); }
  GuiTest::World World;
};

TEST_F(ControlHelpTest, PagesOfAControlAPanelAndAControlThatDefers) {
  YControl& window = World.MakeWindow("Window");
  YControl& knob = World.MakeChild(window, "Knob", 0, 0, 10, 10);
  knob.SetHelpText(YString("<name>Drive</name> adds harmonics."));
  // Only its own help: the section opener, no hint.
  EXPECT_EQ(Page(knob), Header + "<p><s/><name>Drive</name> adds harmonics.");

  // A panel without help of its own, two helped children and one hidden.
  YControl& panel = World.MakeChild(window, "Panel", 20, 0, 100, 100);
  World.MakeChild(panel, "A", 0, 0, 10, 10).SetHelpText(YString("First."));
  World.MakeChild(panel, "B", 10, 0, 10, 10).SetHelpText(YString("Second."));
  YControl& hidden = World.MakeChild(panel, "C", 20, 0, 10, 10);
  hidden.SetHelpText(YString("Hidden."));
  hidden.SetVisible(false);
  EXPECT_EQ(Page(panel), Header + "<p><s/><left>First.<p><s/><left>Second." + Hint);
  // A command with help comes before the children.
  auto* command = new YMenuCommand(YString("Random"), YCaptionRef(YString("R"), 0), false);
  command->SetHelpText(YString("Randomizes."), false);
  panel.AddAttachment(command);
  EXPECT_EQ(Page(panel), Header + "<p><s/><left>Randomizes.<p><s/><left>First.<p><s/><left>Second." + Hint);
  // Without sub-control help the panel has nothing to show.
  panel.Clear(YControl::Flag::ShowSubControlHelp);
  EXPECT_EQ(Page(panel), "");

  // Deferring: to the parent, and past a parent that defers as well.
  YControl& group = World.MakeChild(window, "Group", 0, 50, 100, 40);
  group.SetHelpText(YString("The group."));
  YControl& row = World.MakeChild(group, "Row", 0, 0, 100, 20);
  row.Set(YControl::Flag::UseParentHelp);
  YControl& cell = World.MakeChild(row, "Cell", 0, 0, 10, 10);
  cell.Set(YControl::Flag::UseParentHelp);
  EXPECT_EQ(Page(cell), Header + "<p><s/>The group.");
  // A text of its own is set: the control stops deferring.
  cell.SetHelpText(YString("The cell."));
  EXPECT_FALSE(cell.Has(YControl::Flag::UseParentHelp));
  EXPECT_EQ(Page(cell), Header + "<p><s/>The cell.");
}

// A container between a helped window and a helped control: framed, it is a
// control of its own without help, which the window's page skips and whose
// own page shows only its control; unframed, the window's page gathers the
// control and the container's page is the window's.
TEST_F(ControlHelpTest, UnframedPanelsAndSplittersLendTheirControlsToTheirParent) {
  const std::string window = "<p><s/>The window.";
  const std::string inside = "<p><s/><left>Inside.";
  const struct {
    const char* name;
    bool splitter;
    bool framed;
    std::string windowPage;
    std::string containerPage;
  } cases[] = {
      {"framed panel", false, true, Header + window, Header + inside + Hint},
      {"unframed panel", false, false, Header + window + inside + Hint, Header + window + inside + Hint},
      {"framed splitter", true, true, Header + window, Header + inside + Hint},
      {"unframed splitter", true, false, Header + window + inside + Hint, Header + window + inside + Hint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GuiTest::World world;
    YControl& top = world.MakeWindow("Window");
    top.SetHelpText(YString("The window."));
    YControl* container = nullptr;
    if (c.splitter)
      container = new YSplitter(&top, YString("Container"), c.framed);
    else
      container = new YPanel(&top, YString("Container"), c.framed);
    GuiTest::Place(*container, 0, 0, 100, 100);
    world.MakeChild(*container, "Knob", 0, 0, 10, 10).SetHelpText(YString("Inside."));
    EXPECT_EQ(Page(top), c.windowPage);
    EXPECT_EQ(Page(*container), c.containerPage);
  }
}

TEST_F(ControlHelpTest, AnEmptyHelpTextKeepsTheFlagsAndShowsNothing) {
  YControl& window = World.MakeWindow("Window");
  YControl& control = World.MakeChild(window, "Plain", 0, 0, 10, 10);
  control.Set(YControl::Flag::UseParentHelp);
  control.styleFlags = 0;
  control.SetHelpText(YString());
  EXPECT_TRUE(control.Has(YControl::Flag::UseParentHelp));
  EXPECT_EQ(control.styleFlags, 0);
  control.Clear(YControl::Flag::UseParentHelp);
  EXPECT_EQ(Page(control), "");
  YModalScript script;
  ShowControlHelp(&control);
  ShowControlHelp(nullptr);
  EXPECT_EQ(script.GetUnanswered(), 0);
  // With text: the information box "Help".
  control.SetHelpText(YString("Text."));
  std::vector<std::string> titles;
  script.Then([&](YControl& box) { titles.push_back(Narrow(box.captionText)); });
  ShowControlHelp(&control);
  EXPECT_EQ(titles, (std::vector<std::string>{"Help"}));
}

TEST_F(ControlHelpTest, HelpKeysReachTheModuleForTheControlUnderThePointer) {
  YControl& window = World.MakeWindow("Window");
  YControl& knob = World.MakeChild(window, "Knob", 40, 40, 20, 20);
  knob.SetHelpText(YString("Knob."));
  const struct {
    const char* name;
    int32_t key;
    uint8_t input;
    bool helps;
  } cases[] = {
      {"F1", YControlEvent::KeyF1, 0, true},
      {"Ctrl+F1", YControlEvent::KeyF1, YControlEvent::ControlKey, true},
      {"Ctrl+H", YControlEvent::KeyH, YControlEvent::ControlKey, true},
      {"H alone", YControlEvent::KeyH, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World.Module->Helped.clear();
    YControlEvent event = GuiTest::World::Key(window, YControlEvent::KeyDown, c.key, c.input);
    event.X = 45;
    event.Y = 45;
    YControl::DispatchEvent(&window, &event);
    EXPECT_EQ(World.Module->Helped, c.helps ? std::vector<YControl*>{&knob} : std::vector<YControl*>{});
  }
}

TEST_F(ControlHelpTest, TheInputStateIsTheWindowSystemsWhileTheWindowIsOpen) {
  YControl& window = World.MakeWindow("Window");
  YControl& child = World.MakeChild(window, "Child", 0, 0, 10, 10);
  World.System.InputBits = YControlEvent::ControlKey | YControlEvent::LeftButton;
  uint8_t state = 0xFF;
  EXPECT_EQ(child.GetInputState(state), 0x11);
  EXPECT_EQ(state, 0x11);
  // A control whose window has no native window reads 0, keys held or not.
  YControl loose(World.PseudoRoot.get(), YString("Loose"));
  EXPECT_EQ(loose.GetInputState(state), 0);
  EXPECT_EQ(state, 0);
  loose.SetParent(nullptr);
}

class EditorInputTest : public EditorFrameTest::Fixture {
 protected:
  // Band 2's gain edited to 0.8: whether band 1 followed (the linked edit).
  static bool LinkedEdit(IdentityMultiband& plugin) {
    plugin.Bands[0]->Gain.SetNormalized(0.5);
    const int32_t index = plugin.FindParameter(YString("Band 2 - Gain"));
    EXPECT_GE(index, 0);
    plugin.Bands[1]->Gain.SetNormalized(0.8);
    plugin.ParameterEdited(index, 0.8);
    return std::abs(plugin.Bands[0]->Gain.GetNormalized() - 0.8) < 1e-12;
  }
};

TEST_F(EditorInputTest, TheMultibandPluginsLinkedEditReadsAltFromItsOpenEditor) {
  IdentityMultiband multiband;
  multiband.Initialize();
  multiband.GetWindowContext().EditorOpen.store(true);
  World->System.InputBits = YControlEvent::AltKey;
  EXPECT_FALSE(LinkedEdit(multiband)) << "no editor";
  {
    YPluginGuiWindow editor(Host, YString("Editor"), &multiband);
    ASSERT_NE(multiband.EditorInput, nullptr);
    EXPECT_EQ(multiband.EditorControl, &editor);
    EXPECT_TRUE(LinkedEdit(multiband)) << "Alt held over the open editor";
    World->System.InputBits = YControlEvent::ControlKey;
    EXPECT_FALSE(LinkedEdit(multiband)) << "Ctrl only";
    World->System.InputBits = YControlEvent::AltKey;
    multiband.GetWindowContext().EditorOpen.store(false);
    EXPECT_FALSE(LinkedEdit(multiband)) << "editor closed";
  }
  // The window cleared what it set before it went.
  EXPECT_EQ(multiband.EditorInput, nullptr);
  EXPECT_EQ(multiband.EditorControl, nullptr);
}

}  // namespace YControlHelpTest
