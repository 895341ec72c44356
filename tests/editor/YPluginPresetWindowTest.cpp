// The plug-in preset window and the preset selector on a settings plug-in
// with its own description and preset folder: opening and closing by clicks,
// the lists with and without preset folders, "@" folders left out, an empty
// folder, the commands answered by script, Delete of the current preset, the
// selector's text, Alt-clicks, and names that must not become paths.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/ControlTextSupport.h"
#include "editor/YPluginPresetWindow.h"
#include "editor/YPresetSelector.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YStatic.h"
#include "gui/skins/SkinTestSupport.h"
#include "plugin/PresetTestPlugin.h"
#include "presets/YNewPresetQuestion.h"
#include "presets/YPresetName.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YXmlNode.h"

namespace ypluginpresetwindow_test {

using FileTest::Narrow;
using FileTest::ReadFile;
using PresetTest::PresetPlugin;

constexpr char ProductDescription[] =
    "<plugin name=\"Tarnwick\" company=\"Corvane\" publicmulti=\"3\" presetfolders=\"0\">"
    "<presetid name=\"Low\">1</presetid></plugin>";
constexpr char FoldersDescription[] =
    "<plugin name=\"Tarnwick\" company=\"Corvane\" publicmulti=\"3\" presetfoldersshow=\"1\">"
    "<presetid name=\"Low\">1</presetid></plugin>";

std::vector<std::string> Names(const YStringArray& names) {
  std::vector<std::string> out;
  for (const YString& name : names) out.push_back(Narrow(name));
  return out;
}

// The children's names of a control, in order.
std::vector<std::string> ChildNames(YControl& control) {
  std::vector<std::string> out;
  for (YControl* child : control.children) out.push_back(Narrow(child->name));
  return out;
}

// A font world with the skins' default face, so that the selector paints.
class PluginPresetWindowTest : public SkinTest::SkinFonts {
 protected:
  void SetUp() override {
    SkinFonts::SetUp();
    World = std::make_unique<GuiTest::World>();
    Editor = &World->MakeWindow("Editor", 400, 300);
  }
  void TearDown() override {
    Plugin.reset();
    World.reset();
    SkinFonts::TearDown();
  }
  std::string Working() const { return Root + "/home/Documents/Corvane/Tarnwick"; }
  void WritePreset(const std::string& relative, const std::string& bytes = "<preset 1=\"0.5\"/>") const {
    std::filesystem::create_directories(std::filesystem::path(Working() + "/" + relative).parent_path());
    FileTest::WriteFile(Working() + "/" + relative, bytes);
  }
  PresetPlugin& Make(const char* description) {
    Plugin = std::make_unique<PresetPlugin>(description);
    return *Plugin;
  }
  YPresetSelector& Selector(const char* id = "") {
    auto* selector = new YPresetSelector(Editor, YString("presets"), Plugin.get());
    selector->presetId = YString::FromCString(id);
    return *selector;
  }
  YPluginPresetWindow* Window() { return dynamic_cast<YPluginPresetWindow*>(Plugin->PresetWindow.get()); }
  // An answer typing the name into an edit dialog and confirming it.
  static YModalScript::Answer Type(const char* name) {
    return [name](YControl& window) {
      static_cast<YEditDialog&>(window).editor->SetText(YString::FromCString(name));
      EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
    };
  }
  // An answer recording a message box's title and text, then a button.
  YModalScript::Answer Box(const char* button) {
    return [this, button](YControl& window) {
      auto& box = static_cast<YMessageBox&>(window);
      Boxes.push_back(Narrow(box.title) + ": " + ControlText::TextOf(box.info->caption));
      EXPECT_TRUE(YModalScript::ClickButton(window, button));
    };
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Editor = nullptr;
  std::unique_ptr<PresetPlugin> Plugin;
  std::vector<std::string> Boxes;
};

TEST_F(PluginPresetWindowTest, ClicksOpenAndCloseTheWindowAndAClosedOneIsBuiltAgain) {
  Make(ProductDescription);
  YPresetSelector& selector = Selector();
  selector.OnClick();
  YPluginPresetWindow* first = Window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEffectivelyVisible());
  EXPECT_EQ(Narrow(first->title), "Presets");
  selector.OnClick();
  EXPECT_EQ(Window(), nullptr) << "a second click closes it";
  selector.OnClick();
  ASSERT_NE(Window(), nullptr);
  // Its own Close hides it; the next click builds a new one, shown.
  EXPECT_TRUE(YModalScript::ClickButton(*Window(), "Close"));
  EXPECT_FALSE(Window()->IsEffectivelyVisible());
  selector.OnClick();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->IsEffectivelyVisible());
}

// The editor's contents taken down (the host closes the editor) take the
// open window with them; the next click builds a new one.
TEST_F(PluginPresetWindowTest, TheWindowGoesWithTheEditorsContents) {
  Make(ProductDescription);
  YPresetSelector& selector = Selector();
  selector.OnClick();
  ASSERT_NE(Window(), nullptr);
  Plugin->DestroyEditorContents();
  EXPECT_FALSE(Plugin->PresetWindow);
  selector.OnClick();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->IsEffectivelyVisible());
}

TEST_F(PluginPresetWindowTest, WithoutPresetFoldersOnlyTheTopPresetsAreListed) {
  WritePreset("Beta.preset");
  WritePreset("alpha.preset");
  WritePreset("Sub/Deep.preset");
  WritePreset("@Low/Typed.preset");
  WritePreset("notes.txt", "x");
  PresetPlugin& plugin = Make(ProductDescription);
  ShowPluginPresetWindow(plugin, Editor, YString());
  YPluginPresetWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->foldersEnabled);
  EXPECT_EQ(window->folderList, nullptr);
  EXPECT_EQ(window->clientControl, window->presetList);
  EXPECT_TRUE(window->presetList->captionText.IsEmpty());
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"alpha", "Beta"}));
  std::vector<std::string> buttons = ChildNames(*window->presetList);
  ASSERT_EQ(buttons.size(), 5u);  // the scroll bar, then the buttons
  buttons.erase(buttons.begin());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Load", "New", "Replace", "Delete"}));
  // Stepping still reaches the sub-folder's preset.
  plugin.StepPreset(+1, YString());
  plugin.StepPreset(+1, YString());
  plugin.StepPreset(+1, YString());
  EXPECT_EQ(plugin.Folder(0), "Sub");
  EXPECT_EQ(plugin.Name(0), "Deep");
}

TEST_F(PluginPresetWindowTest, FoldersListRootAndSubFoldersButNeverAtFolders) {
  WritePreset("Top.preset");
  WritePreset("Keys/Piano.preset");
  WritePreset("Bass/Sub.preset");
  WritePreset("@Low/Typed.preset");
  PresetPlugin& plugin = Make(FoldersDescription);
  plugin.Description.PresetFolders[0][0] = YString("keys");
  plugin.Description.PresetNames[0][0] = YString("Piano");
  ShowPluginPresetWindow(plugin, Editor, YString());
  YPluginPresetWindow* window = Window();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->folderList, nullptr);
  EXPECT_EQ(Names(window->folderNames), (std::vector<std::string>{"Bass", "Keys"}));
  EXPECT_EQ(window->folderList->GetCount(), 3);
  // The current folder is found ignoring case; its presets are listed.
  EXPECT_EQ(window->folderList->GetCurrent(), 2);
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"Piano"}));
  EXPECT_EQ(window->presetList->GetCurrent(), 0);
  EXPECT_EQ(Narrow(window->presetList->captionText), "Presets");
  window->folderList->SetSelectedIndex(0, false);
  window->OnFolderSelected();
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"Top"}));
  // A preset id's window has a title of its own and its "@" folder.
  ShowPluginPresetWindow(plugin, Editor, YString("low"));
  ShowPluginPresetWindow(plugin, Editor, YString("low"));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Narrow(Window()->title), "Presets for LOW");
  EXPECT_EQ(Names(Window()->presetNames), (std::vector<std::string>{"Typed"}));
}

// A new user's first window: the working folder made on first use holds
// the initial preset, listed and selected as the name shows it; loading it
// brings the defaults back, and the arrows reach it.
TEST_F(PluginPresetWindowTest, TheFirstListHoldsTheInitialPreset) {
  PresetPlugin& plugin = Make(ProductDescription);
  ShowPluginPresetWindow(plugin, Editor, YString());
  YPluginPresetWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Names(window->presetNames), std::vector<std::string>{"INIT"});
  EXPECT_EQ(window->presetList->GetCount(), 1);
  EXPECT_EQ(window->presetList->GetCurrent(), 0);
  EXPECT_EQ(ReadFile(Working() + "/INIT.preset"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset/>\n");
  const double initial = plugin.Position(0);
  plugin.Set(0, 0.9);
  window->OnLoad();
  EXPECT_EQ(plugin.Name(0), "INIT");
  EXPECT_NEAR(plugin.Position(0), initial, 1e-9) << "the default position";

  // Saved presets join it; the arrows wrap through both.
  YModalScript script;
  script.Then(Type("Warm"));
  window->OnNewPreset();
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"INIT", "Warm"}));
  plugin.StepPreset(+1, YString());
  EXPECT_EQ(plugin.Name(0), "INIT");
  plugin.StepPreset(-1, YString());
  EXPECT_EQ(plugin.Name(0), "Warm");

  // A preset id's new folder gets its own.
  (void)plugin.GetPresetFolder(YString("Low"), false);
  EXPECT_TRUE(std::filesystem::exists(Working() + "/@Low/INIT.preset"));
}

// The window opens on its own instance's current preset, not on the row the
// last window of any instance had selected (its saved state is shared).
TEST_F(PluginPresetWindowTest, TheWindowOpensOnItsInstancesCurrentPreset) {
  for (const char* name : {"A", "B", "C"}) WritePreset(std::string(name) + ".preset");
  for (const char* current : {"C", "A", "B"}) {
    SCOPED_TRACE(current);
    PresetPlugin& plugin = Make(ProductDescription);
    plugin.SetCurrentPreset(YString(), YString(), YString::FromCString(current));
    ShowPluginPresetWindow(plugin, Editor, YString());
    YPluginPresetWindow* window = Window();
    ASSERT_NE(window, nullptr);
    YEventQueue::GetGlobal().ExecuteAll();
    ASSERT_GE(window->presetList->GetCurrent(), 0);
    EXPECT_EQ(Narrow(window->presetNames[window->presetList->GetCurrent()]), current);
    // A row the user picks is what this window's state would remember.
    window->presetList->SetSelectedIndex(0, false);
    EXPECT_TRUE(YModalScript::ClickButton(*window, "Close"));
    YEventQueue::GetGlobal().ExecuteAll();
  }
}

// The scroll bar over the first list: its range is the listed rows and its
// page the list's height, so the thumb is the share of rows shown; with
// every row in view there is nothing to scroll.
TEST_F(PluginPresetWindowTest, TheScrollBarMeasuresTheListedPresets) {
  const struct {
    int32_t stored;  // besides INIT
    bool scrolls;
  } cases[] = {{0, false}, {40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::filesystem::remove_all(Working());
    Make(ProductDescription);
    (void)Plugin->GetPresetFolder(YString(), false);  // first use: INIT
    for (int32_t i = 0; i < c.stored; ++i) WritePreset("P" + std::to_string(100 + i) + ".preset");
    ShowPluginPresetWindow(*Plugin, Editor, YString());
    ASSERT_NE(Window(), nullptr);
    YListBox& list = *Window()->presetList;
    const YScrollBar& bar = *list.scrollBar;
    ASSERT_EQ(list.GetCount(), c.stored + 1);
    ASSERT_GT(list.rowHeight, 0);
    const int32_t rows = (c.stored + 1) * list.rowHeight;
    const int32_t height = list.clientRect.Bottom - list.clientRect.Top + 1;
    EXPECT_EQ(bar.minimum, 0);
    EXPECT_EQ(bar.maximum, rows - 1);
    EXPECT_EQ(bar.pageSize, std::min(height, rows));
    EXPECT_EQ(bar.Has(YControl::Flag::Enabled), c.scrolls);
    ShowPluginPresetWindow(*Plugin, Editor, YString());  // closed
  }
}

TEST_F(PluginPresetWindowTest, AnEmptyFolderLoadsReplacesAndDeletesNothingButNewCreates) {
  // A working folder that exists, emptied by the user: nothing is added.
  std::filesystem::create_directories(Working());
  PresetPlugin& plugin = Make(ProductDescription);
  ShowPluginPresetWindow(plugin, Editor, YString());
  YPluginPresetWindow* window = Window();
  ASSERT_NE(window, nullptr);
  {
    YModalScript script;
    window->OnLoad();
    window->OnReplace();
    window->OnDelete();
    EXPECT_EQ(script.GetUnanswered(), 0) << "nothing asked";
  }
  EXPECT_EQ(plugin.Name(0), "INIT");
  plugin.Set(0, 0.25);
  YModalScript script;
  script.Then(Type("First"));
  window->OnNewPreset();
  EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{"EditDialog"});
  EXPECT_EQ(ReadFile(Working() + "/First.preset"), ReadFile(std::string(TARNWICK_TEST_DATA) + "/First.preset"));
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"First"}));
  EXPECT_EQ(plugin.Name(0), "First");
}

TEST_F(PluginPresetWindowTest, LoadReplaceAndDeleteAskAndAct) {
  WritePreset("A.preset", "<preset 1=\"0.1\"/>");
  WritePreset("B.preset", "<preset 1=\"0.9\"/>");
  PresetPlugin& plugin = Make(ProductDescription);
  ShowPluginPresetWindow(plugin, Editor, YString());
  YPluginPresetWindow* window = Window();
  ASSERT_NE(window, nullptr);
  window->presetList->SetSelectedIndex(1, false);
  window->OnLoad();
  EXPECT_EQ(plugin.Name(0), "B");
  EXPECT_NEAR(plugin.Position(0), 0.9, 1e-9);

  plugin.Set(0, 0.5);
  YModalScript script;
  script.Then(Box("Button1"));  // No
  script.Then(Box("Button0"));  // Yes
  window->OnReplace();
  EXPECT_EQ(ReadFile(Working() + "/B.preset"), "<preset 1=\"0.9\"/>");
  window->OnReplace();
  EXPECT_NE(ReadFile(Working() + "/B.preset").find("1=\"0.5\""), std::string::npos);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Question: Are you sure you want to replace preset 'B'?",
                                             "Question: Are you sure you want to replace preset 'B'?"}));

  // Delete of the current preset: the selector keeps its name, and stepping
  // starts again from the first preset.
  script.Then(Box("Button0"));
  window->OnDelete();
  EXPECT_FALSE(std::filesystem::exists(Working() + "/B.preset"));
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Boxes.back(), "Question: Are you sure you want to delete preset 'B'?");
  EXPECT_EQ(Narrow(Selector().GetShownText()), "B");
  plugin.StepPreset(+1, YString());
  EXPECT_EQ(plugin.Name(0), "A");
}

TEST_F(PluginPresetWindowTest, NamesThatWouldLeaveTheFolderAreRefused) {
  WritePreset("Kept.preset");
  PresetPlugin& plugin = Make(FoldersDescription);
  ShowPluginPresetWindow(plugin, Editor, YString());
  YPluginPresetWindow* window = Window();
  ASSERT_NE(window, nullptr);
  const std::string refused = std::string("Error: ") + UnsafePresetNameMessage;
  YModalScript script;
  script.Then(Type("../Outside"));
  script.Then(Box("Button0"));
  window->OnNewPreset();
  script.Then(Type("a/b"));
  script.Then(Box("Button0"));
  window->OnNewPreset();
  script.Then(Type(".."));
  script.Then(Box("Button0"));
  window->OnNewFolder();
  EXPECT_EQ(Boxes, (std::vector<std::string>{refused, refused, refused}));
  EXPECT_FALSE(std::filesystem::exists(Root + "/home/Documents/Corvane/Outside.preset"));
  EXPECT_FALSE(std::filesystem::exists(Working() + "/a"));
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"Kept"}));
  EXPECT_TRUE(window->folderNames.IsEmpty());

  // An empty or all-blank name would be a hidden file, listed as a blank
  // entry the preset arrows step onto: refused, nothing written.
  Boxes.clear();
  const std::string empty = std::string("Error: ") + EmptyPresetNameMessage;
  for (const char* name : {"", "   "}) {
    script.Then(Type(name));
    script.Then(Box("Button0"));
    window->OnNewPreset();
    script.Then(Type(name));
    script.Then(Box("Button0"));
    window->OnNewFolder();
  }
  EXPECT_EQ(Boxes, std::vector<std::string>(4, empty));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Working()), std::filesystem::directory_iterator()), 1)
      << "only Kept.preset";

  // Markup in a name is only text: the file, the list and the question show it.
  script.Then(Type("<b>"));
  window->OnNewPreset();
  EXPECT_TRUE(std::filesystem::exists(Working() + "/<b>.preset"));
  EXPECT_EQ(Names(window->presetNames), (std::vector<std::string>{"<b>", "Kept"}));
  script.Then(Box("Button1"));
  window->OnDelete();
  EXPECT_EQ(Boxes.back(), "Question: Are you sure you want to delete preset '<b>'?");
  EXPECT_EQ(Narrow(Selector().GetShownText()), "<b>");

  // A folder of an ordinary name is made directly in the preset folder.
  script.Then(Type("Pads"));
  window->OnNewFolder();
  EXPECT_TRUE(std::filesystem::is_directory(Working() + "/Pads"));
  EXPECT_EQ(Names(window->folderNames), (std::vector<std::string>{"Pads"}));
  EXPECT_EQ(script.GetUnanswered(), 0);
}

// The plug-in root's preset operations are the preset interface's defaults:
// a caption from "name", and the new-preset question before saving.
TEST_F(PluginPresetWindowTest, ThePluginRootNamesAndAsksLikeEveryOwner) {
  YPresetable& root = Make(ProductDescription);
  YXmlNode named;
  YString caption;
  EXPECT_FALSE(root.ReadPresetName(named, caption, nullptr));
  named.SetAttribute(YHashedName::FromAscii("name"), YVariant(YString()));
  EXPECT_TRUE(root.ReadPresetName(named, caption, nullptr));
  EXPECT_EQ(Narrow(caption), "Unnamed preset");
  const YNewPresetQuestion before = SetNewPresetQuestion([](YPresetWindow*, YString& name, YString&) {
    EXPECT_EQ(Narrow(name), "Preset 3");
    return false;
  });
  YXmlNode preset;
  EXPECT_FALSE(root.SavePreset(preset, 2, nullptr, false, YString()));
  EXPECT_EQ(preset.GetAttributeCount(), 0);
  SetNewPresetQuestion(before);
}

TEST(PresetNameTest, UnsafeNames) {
  struct Case {
    const char* Name;
    bool Safe;
  };
  const Case cases[] = {{"Warm pad", true}, {"a/b", false}, {"a\\b", false}, {"..", false}, {"x..y", false},
                        {".hidden", false}, {".", false},   {"v1.2", true},  {"<b>", true}, {"", true}};
  for (const Case& c : cases) EXPECT_EQ(IsSafePresetFileName(YString::FromCString(c.Name)), c.Safe) << c.Name;
}

TEST_F(PluginPresetWindowTest, TheSelectorShowsFolderAndNameAsDescribed) {
  PresetPlugin& plugin = Make(FoldersDescription);
  YPresetSelector& main = Selector();
  YPresetSelector& typed = Selector("Low");
  EXPECT_EQ(Narrow(main.GetShownText()), "INIT");
  plugin.Description.PresetFolders[0][0] = YString("Keys");
  plugin.Description.PresetNames[0][0] = YString("Piano");
  plugin.Description.PresetFolders[0][1] = YString("Sub");
  plugin.Description.PresetNames[0][1] = YString("Deep");
  EXPECT_EQ(Narrow(main.GetShownText()), "Keys / Piano");
  EXPECT_EQ(Narrow(typed.GetShownText()), "Deep") << "a preset id never shows a folder";
  plugin.Description.PresetFolders[0][0] = YString();
  EXPECT_EQ(Narrow(main.GetShownText()), "Piano");
}

TEST_F(PluginPresetWindowTest, AnUpperCaseTemplateShowsTheNameInCapitals) {
  Make(ProductDescription);
  YPresetSelector& upper = Selector();
  YXmlNode element(YString("presets"));
  element.SetAttribute(YHashedName::FromAscii("uppercase"), YVariant(YString("1")));
  Plugin->Description.PresetNames[0][0] = YString("init");
  element.SetAttribute(YHashedName::FromAscii("size"), YVariant(YString("120;30")));
  element.SetAttribute(YHashedName::FromAscii("color"), YVariant(YString("FF8000")));
  upper.LoadSkin(element, nullptr);
  EXPECT_EQ(Narrow(upper.GetShownText()), "INIT");
  EXPECT_TRUE(upper.presetId.IsEmpty());
  // Painted over the whole control, one line centred both ways, blended.
  upper.size = YPoint{120, 30};
  RecordingDrawer drawer(120, 30);
  upper.Paint(drawer);
  const Calls calls = drawer.DrawCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "DrawAlignedText ? (0, 0, 119, 29) \"INIT\" 25 0xFFFF8000 1");
}

TEST_F(PluginPresetWindowTest, AltClickRandomisesAPresetIdAndOpensOtherwise) {
  PresetPlugin& plugin = Make(ProductDescription);
  World->System.InputBits = 0x20;  // Alt
  YPresetSelector& main = Selector();
  main.OnClick();
  EXPECT_NE(Window(), nullptr) << "without an id an Alt-click opens the window";
  main.OnClick();
  ASSERT_EQ(Window(), nullptr);

  plugin.Set(0, 0.5);
  YPresetSelector& typed = Selector("Low");
  typed.OnClick();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_NE(plugin.Position(0), 0.5) << "the id's macro was randomised";
  World->System.InputBits = 0;
  typed.OnClick();
  EXPECT_NE(Window(), nullptr);
}

}  // namespace ypluginpresetwindow_test
