// The parameter context menu ("Default value", "Help") and the replacement
// log's window, in windows of the recording window system; the boxes and the
// menu are answered by scripts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/MenuScriptSupport.h"
#include "plugin/SettingsTestPlugin.h"

namespace YAudioPluginParameterMenuTest {

struct Counter : YEventReceiver {
  int32_t Count = 0;
  void On(YEventArgs* /*args*/) { ++Count; }
};

class ParameterMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plugin.Initialize();
    Window = &World.MakeWindow("Editor");
    Plugin.Mix.SetDescription(YString("<name>Mix</name> blends the signals."));
    MixIndex = Plugin.IndexOfParameter(&Plugin.Mix);
    ToneIndex = Plugin.IndexOfParameter(&Plugin.Tone);
    ASSERT_GE(MixIndex, 0);
    ASSERT_GE(ToneIndex, 0);
  }
  std::vector<std::string> Captions(int32_t index) {
    std::vector<YAudioPlugin::ParameterMenuItem> items;
    Plugin.BuildParameterMenuItems(index, items);
    std::vector<std::string> out;
    for (const auto& item : items)
      out.push_back(NarrowAscii(item.Caption) + "|" + std::to_string(item.Icon) + "|" + std::to_string(item.Command));
    return out;
  }

  GuiTest::World World;
  SettingsTestPlugin Plugin;
  YControl* Window = nullptr;
  int32_t MixIndex = -1;
  int32_t ToneIndex = -1;
};

TEST_F(ParameterMenuTest, HelpIsOfferedOnlyWithADescription) {
  const std::vector<std::string> both{"Default value|116|1", "Help|30|4"};
  EXPECT_EQ(Captions(MixIndex), both);
  EXPECT_EQ(Captions(ToneIndex), (std::vector<std::string>{"Default value|116|1"}));
  // An index outside the list names no parameter, and still has "Help".
  EXPECT_EQ(Captions(Plugin.GetParameterList().GetCount()), both);
  EXPECT_EQ(Captions(-1), both);
}

TEST_F(ParameterMenuTest, DefaultValueResetsAndSendsEvenAtTheDefault) {
  Counter edited;
  Plugin.Mix.EditedEvent.AddHandler(&edited, &Counter::On);
  const double initial = Plugin.Mix.GetDefaultNormalized();
  Plugin.Mix.SetNormalized(0.8);
  Plugin.ExecuteParameterCommand(MixIndex, YAudioPlugin::CommandDefaultValue);
  EXPECT_DOUBLE_EQ(Plugin.Mix.GetNormalized(), initial);
  EXPECT_DOUBLE_EQ(Plugin.Mix.GetProcessingNormalized(), initial);
  EXPECT_EQ(edited.Count, 1);
  // Already at the default: nothing moves, the change is sent all the same.
  Plugin.ExecuteParameterCommand(MixIndex, YAudioPlugin::CommandDefaultValue);
  EXPECT_EQ(edited.Count, 2);
  // Out of range and unknown commands do nothing.
  Plugin.ExecuteParameterCommand(Plugin.GetParameterList().GetCount(), YAudioPlugin::CommandDefaultValue);
  Plugin.ExecuteParameterCommand(MixIndex, 2);
  EXPECT_EQ(edited.Count, 2);
}

TEST_F(ParameterMenuTest, TheMenuRunsAndCarriesOutTheChosenEntry) {
  Counter edited;
  Plugin.Mix.EditedEvent.AddHandler(&edited, &Counter::On);
  Plugin.Mix.SetNormalized(0.8);
  std::vector<int64_t> offered;
  YModalScript script;
  script.Then([&](YControl& window) {
    offered = MenuScript::OfferedIds(window);
    EXPECT_TRUE(MenuScript::Choose(window, YAudioPlugin::CommandDefaultValue));
  });
  EXPECT_TRUE(Plugin.ShowParameterMenu(MixIndex, Window));
  EXPECT_EQ(offered, (std::vector<int64_t>{1, 4}));
  EXPECT_EQ(edited.Count, 1);
  EXPECT_DOUBLE_EQ(Plugin.Mix.GetNormalized(), Plugin.Mix.GetDefaultNormalized());
  // Closed without a choice: nothing; without any control there is no menu.
  script.Close();
  EXPECT_TRUE(Plugin.ShowParameterMenu(MixIndex, Window));
  EXPECT_EQ(edited.Count, 1);
  EXPECT_FALSE(Plugin.ShowParameterMenu(MixIndex, nullptr));
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(ParameterMenuTest, HelpShowsTheDescriptionInTheInformationBox) {
  Plugin.EditorControl = Window;
  std::vector<std::string> titles;
  YModalScript script;
  script.Then([&](YControl& box) { titles.push_back(NarrowAscii(box.captionText)); });
  script.Then([&](YControl& box) { titles.push_back(NarrowAscii(box.captionText)); });
  Plugin.ExecuteParameterCommand(MixIndex, YAudioPlugin::CommandHelp);
  // An index without a parameter shows a page of its own.
  Plugin.ExecuteParameterCommand(-1, YAudioPlugin::CommandHelp);
  EXPECT_EQ(titles, (std::vector<std::string>{"Help", "Help"}));
  // Without an editor there is nobody to own the box.
  Plugin.EditorControl = nullptr;
  Plugin.ExecuteParameterCommand(MixIndex, YAudioPlugin::CommandHelp);
  EXPECT_EQ(script.GetAnswered(), 2);
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(ParameterMenuTest, TheReplacementLogShowsOnlyWithItsWindowAndIsAlwaysEmptied) {
  YString& log = Plugin.GetSettingsContext().ReplacementLog;
  const YString line("\"Old\" replaced by \"New\"\n");
  Plugin.EditorControl = Window;
  Plugin.GetWindowContext().EditorOpen.store(true);
  const struct {
    const char* name;
    uint8_t runOptions;
    bool force;
    bool open;
    bool shown;
  } cases[] = {
      {"forced, open, window wanted", 0x0E, true, true, true},
      {"not forced", 0x0E, false, true, false},
      {"no window wanted", 0x0C, true, true, false},
      {"editor closed", 0x0E, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plugin.Options.RunOptions = c.runOptions;
    Plugin.GetWindowContext().EditorOpen.store(c.open);
    std::vector<std::string> texts;
    YModalScript script;
    script.Then([&](YControl& window) { texts.push_back(NarrowAscii(window.captionText)); });
    Plugin.ShowReplacementLog(c.force, &line);
    EXPECT_TRUE(log.IsEmpty());
    EXPECT_EQ(texts.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(texts[0], YAudioPlugin::ReplacementLogTitle);
    }
  }
  // An empty log shows nothing, forced or not.
  YModalScript script;
  Plugin.Options.RunOptions = 0x0E;
  Plugin.ShowReplacementLog(true, nullptr);
  EXPECT_EQ(script.GetUnanswered(), 0);
  Plugin.EditorControl = nullptr;
}

}  // namespace YAudioPluginParameterMenuTest
