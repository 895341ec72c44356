// The preset manager: stepping with wrap-around, random loading against a
// model of the shared random state written in Python, applying packed and
// expanded presets, the clipboard in both forms, the folder tree and type
// changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "presets/PresetTestSupport.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "gui/YControl.h"
#include "gui/presets/YCaptionList.h"
#include "gui/presets/YPresetBar.h"
#include "gui/presets/YPresetFolderNode.h"
#include "gui/presets/YPresetManager.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/ClipboardTestSupport.h"
#include "windows/YClipboard.h"
#include "windows/YWindows.h"

namespace ypresetmanager_test {

using FileTest::FileTestFixture;
using StreamTest::Narrow;

using PresetTest::Key;
using PresetTest::Parse;

// An owner whose settings are one attribute "Value"; it records what it was
// given and whether the preset mark was set at that time.
class Owner : public YPresetableSettings {
 public:
  void Store(const YSettingsArchive& archive) override {
    YXmlNode& node = archive.GetNode();
    if (archive.IsStoring()) {
      node.SetAttribute(Key("Value"), YVariant(Value));
      return;
    }
    if (Refuse) throw YException(YString(), YString::FromCString("refused"), 0);
    Value = node.GetAttributeText(Key("Value"), YString());
    Loaded.push_back(Narrow(Value));
    MarkedWhileLoading = (node.GetRoot()->GetFlags() & YXmlNode::PresetDocument) != 0;
    Shared = Narrow(node.GetAttributeText(Key("SharedAttribute0"), YString()));
  }
  YString Value;
  std::vector<std::string> Loaded;
  bool MarkedWhileLoading = false;
  bool Refuse = false;
  std::string Shared;
};

using ClipboardTest::ClipboardSystem;

class PresetManagerTest : public FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    YWindows::SetWindowSystem(&System);
    Manager.SetPresetType(&Presets, YString::FromCString("TestType"), nullptr);
    Manager.OnPresetLoaded.AddHandler(&Counter, &Listener::Loaded);
  }
  void TearDown() override {
    YWindows::SetWindowSystem(nullptr);
    FileTestFixture::TearDown();
  }
  // Saves a store whose presets hold their own name as "Value".
  void MakeStore(const std::string& xml) {
    Parse(Manager.Root, xml);
    Manager.SaveStore();
  }
  std::string Step(int32_t step) {
    EXPECT_TRUE(Manager.StepPreset(nullptr, step));
    return Narrow(Manager.CurrentPreset.Id);
  }

  struct Listener : YEventReceiver {
    void Loaded(YEventArgs*) { ++Count; }
    int32_t Count = 0;
  };
  ClipboardSystem System;
  Owner Presets;
  YPresetManager Manager;
  Listener Counter;
};

constexpr char ThreePresets[] =
    "<r><preset name='One' Value='1'/><Directory Name='Folder'><preset name='Two' Value='2'/></Directory>"
    "<preset name='Three' Value='3'/><Directory Name='Randomizer'><preset name='Hidden' Value='h'/></Directory></r>";

TEST_F(PresetManagerTest, StepsWrapAroundBothWays) {
  MakeStore(ThreePresets);
  EXPECT_EQ(Step(+1), "One");  // no current preset: the first
  EXPECT_EQ(Step(+1), "Three");
  EXPECT_EQ(Step(+1), "Folder~Two");
  EXPECT_EQ(Step(+1), "One");
  EXPECT_EQ(Step(-1), "Folder~Two");
  EXPECT_EQ(Presets.Loaded, (std::vector<std::string>{"1", "3", "2", "1", "2"}));
  EXPECT_EQ(Narrow(Manager.CurrentPreset.Name), "Two");
  EXPECT_EQ(Counter.Count, 5);
}

TEST_F(PresetManagerTest, PreviousWithoutCurrentPresetTable) {
  struct Case {
    const char* Store;
    const char* Current;
    const char* Expected;
  };
  const Case cases[] = {
      {ThreePresets, "", "Three"},                   // second-to-last
      {ThreePresets, "Randomizer~Hidden", "Three"},  // not in the stepping list
      {"<r><preset name='A'/><preset name='B'/></r>", "", "A"},
      {"<r><preset name='A'/></r>", "A", "A"},
  };
  for (const Case& c : cases) {
    MakeStore(c.Store);
    Manager.CurrentPreset.Id = YString::FromCString(c.Current);
    EXPECT_EQ(Step(-1), c.Expected) << c.Store << " from " << c.Current;
  }
}

TEST_F(PresetManagerTest, AppliedPresetsCarryTheMarkOnlyWhileLoading) {
  MakeStore("<r><Directory Name='F' SharedAttribute0='s'><preset name='P' Value='v'/></Directory></r>");
  Step(+1);
  EXPECT_TRUE(Presets.MarkedWhileLoading);
  EXPECT_EQ(Presets.Shared, "s");
  EXPECT_EQ(Manager.Root.GetFlags() & YXmlNode::PresetDocument, YXmlNode::PresetDocument);

  // An expanded preset of the tree itself: the store root is marked while it
  // loads and unmarked after, even when the owner fails.
  YXmlNode& expanded = Manager.Root.AddSubItem(YString::FromCString("preset"));
  expanded.SetAttribute(Key("Value"), YVariant(YString::FromCString("e")));
  Manager.Root.SetFlags(0);
  EXPECT_TRUE(Manager.ApplyPreset(expanded, nullptr));
  EXPECT_TRUE(Presets.MarkedWhileLoading);
  EXPECT_EQ(Manager.Root.GetFlags() & YXmlNode::PresetDocument, 0);
  Presets.Refuse = true;
  EXPECT_FALSE(Manager.ApplyPreset(expanded, nullptr));
  EXPECT_EQ(Manager.Root.GetFlags() & YXmlNode::PresetDocument, 0);
}

TEST_F(PresetManagerTest, FailedOwnerLoadStillMakesThePresetCurrent) {
  MakeStore(ThreePresets);
  Presets.Refuse = true;
  EXPECT_EQ(Step(+1), "One");
  EXPECT_EQ(Counter.Count, 0);
}

// What a Python jrand48 model picks from the same state: up to ten draws,
// stopping at the first path other than the current one.
int32_t PythonPick(uint64_t state, int32_t count, int32_t current) {
  const std::string script = "s = " + std::to_string(state) +
                             "\n"
                             "for _ in range(10):\n"
                             "    s = (s * 0x5DEECE66D + 11) % (1 << 48)\n"
                             "    i = (s >> 16) % " +
                             std::to_string(count) +
                             "\n"
                             "    if i != " +
                             std::to_string(current) +
                             ": break\n"
                             "print(i, s)\n";
  const std::string out = RunCommand("python3 -c '" + script + "'");
  return std::stoi(out);
}

TEST_F(PresetManagerTest, RandomLoadPicksWhatTheModelPicks) {
  MakeStore(ThreePresets);
  const char* paths[] = {"One", "Three", "Folder~Two"};
  for (uint64_t seed : {uint64_t(1), uint64_t(0x123456789ABull), uint64_t(42)}) {
    YRandom::SetState(seed);
    Manager.CurrentPreset.Id = YString::FromCString("Three");
    const int32_t expected = PythonPick(seed, 3, 1);
    ASSERT_TRUE(Manager.LoadRandomPreset(nullptr));
    EXPECT_EQ(Narrow(Manager.CurrentPreset.Id), paths[expected]) << seed;
  }
}

TEST_F(PresetManagerTest, RandomLoadWithOnePresetDrawsTenTimes) {
  MakeStore("<r><preset name='Only' Value='o'/></r>");
  Manager.CurrentPreset.Id = YString::FromCString("only");
  YRandom::SetState(7);
  uint64_t expected = 7;
  for (int i = 0; i < 10; ++i) expected = YRandom::Step(expected);
  ASSERT_TRUE(Manager.LoadRandomPreset(nullptr));
  EXPECT_EQ(YRandom::GetState(), expected);
  EXPECT_EQ(Presets.Loaded, (std::vector<std::string>{"o"}));
}

TEST_F(PresetManagerTest, EmptyStoreOrTypeDoesNothing) {
  MakeStore("<r><Directory Name='Empty'/></r>");
  Manager.CurrentPreset.Id = YString::FromCString("Kept");
  EXPECT_FALSE(Manager.StepPreset(nullptr, 1));
  EXPECT_FALSE(Manager.LoadRandomPreset(nullptr));
  EXPECT_EQ(Narrow(Manager.CurrentPreset.Id), "Kept");
  YPresetManager inactive;
  EXPECT_FALSE(inactive.StepPreset(nullptr, 1));
  EXPECT_FALSE(inactive.ClipboardCopy(nullptr));
}

TEST_F(PresetManagerTest, ClipboardCopyAndPasteInBothForms) {
  struct Case {
    const char* Name;
    uint8_t Input;
    const char* Starts;
  };
  const Case cases[] = {{"compact", 0, "$"}, {"readable with Alt", 0x20, "<?xml"}};
  for (const Case& c : cases) {
    System.InputBits = c.Input;
    Presets.Value = YString::FromCString(c.Name);
    ASSERT_TRUE(Manager.ClipboardCopy(nullptr)) << c.Name;
    const std::string text = Narrow(System.Memory.Text);
    EXPECT_EQ(text.rfind(c.Starts, 0), 0u) << text;
    if (c.Input != 0) {
      EXPECT_NE(text.find("<TestType"), std::string::npos) << text;
    }
    Presets.Value = YString();
    ASSERT_TRUE(Manager.ClipboardPaste(nullptr)) << c.Name;
    EXPECT_EQ(Narrow(Presets.Value), c.Name);
  }
  System.InputBits = 0;
}

TEST_F(PresetManagerTest, PastingEmptyOrBrokenTextAsksTheOwner) {
  System.Memory.Text = YString();
  Presets.Value = YString::FromCString("before");
  EXPECT_TRUE(Manager.ClipboardPaste(nullptr));  // the owner takes an empty document
  EXPECT_EQ(Narrow(Presets.Value), "");
  Presets.Refuse = true;
  EXPECT_FALSE(Manager.ClipboardPaste(nullptr));
  Presets.Refuse = false;
  System.Memory.Text = YString::FromCString("$not base64 at all");
  EXPECT_FALSE(Manager.ClipboardPaste(nullptr));
}

TEST_F(PresetManagerTest, FolderTreeSortsAndHidesRandomizerFolders) {
  YXmlNode root;
  Parse(root,
        "<r><Directory Name='b'><Directory Name='rAnDoMiZeR mUlTi'/><Directory Name='z'/></Directory>"
        "<Directory Name='A'/><Directory Name='RANDOMIZER'/><preset name='p'/><Directory Name='c'/></r>");
  YPresetFolderNode top;
  Manager.BuildFolderTree(top, root);
  std::string shape;
  for (const YTreeNode* child = top.children[0]; child != nullptr; child = child->nextSibling) {
    const auto* node = static_cast<const YPresetFolderNode*>(child);
    shape += Narrow(node->Name) + "(";
    for (int32_t i = 0; i < node->children.GetCount(); ++i) shape += Narrow(node->GetChild(i)->Name);
    shape += ")";
    EXPECT_EQ(node->depth, 1);
    EXPECT_EQ(node->flags, 52u);
    EXPECT_EQ(node->parent, &top);
  }
  EXPECT_EQ(shape, "A()b(z)c()");
  EXPECT_EQ(top.children[0]->previousSibling, nullptr);

  YXmlNode unnamed;
  Parse(unnamed, "<r><Directory/></r>");
  YPresetFolderNode other;
  EXPECT_THROW(Manager.BuildFolderTree(other, unnamed), YException);
}

TEST_F(PresetManagerTest, TypeChangeIgnoresCase) {
  MakeStore(ThreePresets);
  Manager.SetPresetType(&Presets, YString::FromCString("TESTTYPE"), nullptr);
  EXPECT_EQ(Manager.Root.GetSubItemCount(), 4);
  Manager.SetPresetType(&Presets, YString::FromCString("Other"), nullptr);
  EXPECT_EQ(Manager.Root.GetSubItemCount(), 0);
}

// The Presets command's shown caption: its text and icon.
std::string ShownName(const YPresetManager& manager) {
  const YCaptionRef& caption = manager.PresetsCommand->switchedCaption;
  return Narrow(caption.Get()->Text);
}

TEST_F(PresetManagerTest, PresetsCommandShowsTheCurrentPreset) {
  MakeStore(ThreePresets);
  auto editor = std::make_unique<YControl>();
  YPresetButton* presets = Manager.CreatePresetBar(editor.get(), 1, true, true);
  ASSERT_EQ(Manager.PresetsCommand, presets);
  EXPECT_EQ(ShownName(Manager), "Presets");
  EXPECT_EQ(presets->switchedCaption.Get()->ImageKind, YCaption::ImageStyleIcon);
  EXPECT_EQ(presets->switchedCaption.Get()->ImageIndex, YPresetBarIcon::Presets);
  EXPECT_NE(presets->optionsB & YMenuCommand::SwitchedCaptionShown, 0);
  EXPECT_EQ(presets->layoutRatioX, 100);
  EXPECT_EQ(presets->maximumWidth, 320);
  Manager.BarCommands[2]->onCommand.ExecuteImmediately(YEventArgs{nullptr, Manager.BarCommands[2], 0});  // Next
  EXPECT_EQ(ShownName(Manager), "One");
  EXPECT_EQ(presets->switchedCaption.Get()->TextLayoutFlags, 24);  // one line
  Manager.ShowName = false;
  Step(+1);
  EXPECT_EQ(ShownName(Manager), "One");
  Manager.ShowName = true;
  // The window owns the commands: once it is gone the bar is forgotten.
  editor.reset();
  EXPECT_EQ(Manager.PresetsCommand, nullptr);
  EXPECT_EQ(Manager.BarCommands.GetCount(), 0);
  Step(+1);
}

TEST_F(PresetManagerTest, BarCommandsHelpGapsAndOrder) {
  struct Made {
    const char* Name;
    uint8_t Key;
    bool Gap;
    const char* HelpStart;
  };
  auto editor = std::make_unique<YControl>();
  Manager.CreateRandomButton(editor.get(), true, true);
  Manager.CreatePresetBar(editor.get(), 0, true, true);
  Manager.CreateCopyPasteButtons(editor.get());
  const Made expected[] = {{"Random", 166, true, "<name><img icon=randomize> Random</name> button generates"},
                           {"Presets", 156, false, "<name><img icon=presets /> Presets</name> button displays"},
                           {"Previous", 157, false, "<name><img icon=lefttriangle> Left arrow</name>"},
                           {"Next", 158, false, "<name><img icon=righttriangle> Right arrow</name>"},
                           {"Random", 159, true, "<name><img icon=randomize> Randomize</name> button loads"},
                           {"Copy", 165, false, "<name><img icon=clipboardcopy> Copy</name> button copies"},
                           {"Paste", 165, true, "<name><img icon=clipboardpaste> Paste</name> button loads"}};
  ASSERT_EQ(editor->attachments.GetCount(), 7);
  for (int32_t i = 0; i < 7; ++i) {
    auto* command = dynamic_cast<YMenuCommand*>(editor->attachments[i]);
    ASSERT_NE(command, nullptr);
    const Made& made = expected[i];
    EXPECT_EQ(Narrow(command->name), made.Name) << i;
    EXPECT_EQ(command->orderKey, made.Key) << made.Name;
    EXPECT_EQ((command->optionsB & YMenuCommand::GapBefore) != 0, made.Gap) << made.Name;
    EXPECT_EQ(Narrow(command->helpText).rfind(made.HelpStart, 0), 0u) << Narrow(command->helpText);
    EXPECT_FALSE(command->IsChecked());
  }
  EXPECT_EQ(Narrow(static_cast<YMenuCommand*>(editor->attachments[0])->caption.Get()->Text), "Random");
  EXPECT_EQ(Narrow(static_cast<YMenuCommand*>(editor->attachments[1])->helpText),
            "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage "
            "available presets. Hold <control>Ctrl</control> when clicking to load a random preset instead.");
  // Without steps and random the Presets command carries the gap.
  auto lone = std::make_unique<YControl>();
  YPresetManager other;
  EXPECT_NE(other.CreatePresetBar(lone.get(), 1, false, false)->optionsB & YMenuCommand::GapBefore, 0);
}

TEST_F(PresetManagerTest, PresetsClickOpensOrWithCtrlLoadsARandomPreset) {
  MakeStore(ThreePresets);
  auto editor = std::make_unique<YControl>();
  YPresetButton* presets = Manager.CreatePresetBar(editor.get(), 1, false, false);
  struct Opener : YEventReceiver {
    void Open(YEventArgs*) { ++Count; }
    int32_t Count = 0;
  } opener;
  Manager.OnShowPresetWindow.AddHandler(&opener, &Opener::Open);
  presets->Execute(false);
  EXPECT_EQ(opener.Count, 1);
  EXPECT_TRUE(Manager.CurrentPreset.Id.IsEmpty());
  System.InputBits = 0x10;  // Ctrl
  presets->Execute(false);
  System.InputBits = 0;
  EXPECT_EQ(opener.Count, 1);
  EXPECT_FALSE(Manager.CurrentPreset.Id.IsEmpty());
  EXPECT_EQ(Counter.Count, 1);
}

TEST_F(PresetManagerTest, WithoutATypeTheBarIsDisabledAndSilent) {
  MakeStore(ThreePresets);
  auto editor = std::make_unique<YControl>();
  YPresetButton* presets = Manager.CreatePresetBar(editor.get(), 1, true, true);
  Manager.SetPresetType(&Presets, YString(), nullptr);
  Manager.UpdatePresetButton();
  for (YMenuCommand* command : Manager.BarCommands) {
    EXPECT_EQ(command->optionsA & YMenuCommand::Enabled, 0) << Narrow(command->name);
    command->Execute(false);
  }
  EXPECT_EQ(Counter.Count, 0);
  Manager.SetPresetType(&Presets, YString::FromCString("TestType"), nullptr);
  Manager.UpdatePresetButton();
  EXPECT_NE(presets->optionsA & YMenuCommand::Enabled, 0);
}

TEST(CaptionListTest, EntriesShareTheirCaptions) {
  YCaptionRef caption(YString::FromCString("x"), 0);
  YCaptionList list;
  list.Add(caption);
  list.Add(caption);
  EXPECT_EQ(caption.GetShareCount(), 3);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(caption.GetShareCount(), 1);
}

}  // namespace ypresetmanager_test
