// The plug-in's own preset files (folders, the written document, loading,
// stepping) and the A/B comparison's operations, on a small settings plug-in
// with a description of three public macros and two preset types.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YRandom.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/PresetTestPlugin.h"
#include "plugin/SettingsTestPlugin.h"
#include "plugin/YPluginDescription.h"
#include "presets/YPresetName.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"

namespace yaudiopluginpresets_test {

using FileTest::Narrow;
using FileTest::ReadFile;
using FileTest::ToYString;

constexpr char DefaultDescription[] =
    "<plugin name=\"Tarnwick\" company=\" Cor vane\" publicmulti=\"3\" maxoversampling=\"4\">"
    "<presetid name=\"Low-band\">1, 3</presetid>"
    "<presetid name=\"Low band\">2</presetid>"
    "</plugin>";

using PresetTest::PresetPlugin;

class PluginPresetsTest : public FileTest::FileTestFixture {
 protected:
  std::string Working() const { return Root + "/home/Documents/Corvane/Tarnwick"; }
  std::string Shared() const { return Root + "/shared/Corvane/Tarnwick"; }
  // A preset file in the working folder whose first macro sits at x.
  void WritePreset(const std::string& relative, double x) const {
    std::filesystem::create_directories(std::filesystem::path(Working() + "/" + relative).parent_path());
    FileTest::WriteFile(Working() + "/" + relative, "<preset 1=\"" + std::to_string(x) + "\"/>");
  }
  static std::string G10(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
  }
};

TEST_F(PluginPresetsTest, FoldersFollowCompanyNameAndType) {
  PresetPlugin plugin(DefaultDescription);
  // Blanks of the company name are left out; a preset type lies in "@" + id.
  EXPECT_EQ(Narrow(plugin.GetPresetFolder(YString(), false)), Working());
  EXPECT_EQ(Narrow(plugin.GetPresetFolder(YString("Low-band"), false)), Working() + "/@Low-band");
  EXPECT_EQ(Narrow(plugin.GetPresetFolder(YString(), true)), Shared());
  EXPECT_TRUE(std::filesystem::is_directory(Working() + "/@Low-band"));
  EXPECT_EQ(Narrow(plugin.GetPresetFilePath(YString("Sub"), YString("Warm"), YString())),
            Working() + "/Sub/Warm.preset");
  EXPECT_EQ(Narrow(plugin.GetPresetFilePath(YString(), YString("Warm"), YString())), Working() + "/Warm.preset");
  EXPECT_FALSE(std::filesystem::exists(Shared()));
}

TEST_F(PluginPresetsTest, FirstUseCopiesTheSharedFolderOnce) {
  std::filesystem::create_directories(Shared() + "/Sub");
  FileTest::WriteFile(Shared() + "/One.preset", "1");
  FileTest::WriteFile(Shared() + "/Sub/Two.preset", "2");
  PresetPlugin plugin(DefaultDescription);
  plugin.GetPresetFolder(YString(), false);
  EXPECT_EQ(ReadFile(Working() + "/One.preset"), "1");
  EXPECT_EQ(ReadFile(Working() + "/Sub/Two.preset"), "2");

  // A working folder that exists, even emptied, is not filled again.
  std::filesystem::remove_all(Working());
  std::filesystem::create_directories(Working());
  plugin.GetPresetFolder(YString(), false);
  EXPECT_TRUE(std::filesystem::is_empty(Working()));
  EXPECT_TRUE(plugin.Shown.empty());
}

TEST_F(PluginPresetsTest, FailedFirstUseCopyIsShownAndTriedAgain) {
  std::filesystem::create_directories(Shared());
  FileTest::WriteFile(Shared() + "/One.preset", "1");
  // The company folder cannot be made: a file holds its name.
  std::filesystem::create_directories(Root + "/home/Documents");
  FileTest::WriteFile(Root + "/home/Documents/Corvane", "in the way");
  PresetPlugin plugin(DefaultDescription);
  plugin.GetPresetFolder(YString(), false);
  ASSERT_EQ(plugin.Shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::is_directory(Working()));

  std::filesystem::remove(Root + "/home/Documents/Corvane");
  plugin.GetPresetFolder(YString(), false);
  EXPECT_EQ(ReadFile(Working() + "/One.preset"), "1");
}

TEST_F(PluginPresetsTest, SavedPresetHoldsPublicMacrosAndTheTypesCurrentPresets) {
  PresetPlugin plugin(DefaultDescription);
  const double positions[4] = {0.25, 1.0 / 3.0, 0.7, 0.9};
  for (int32_t i = 0; i < 4; ++i) plugin.Set(i, positions[i]);
  plugin.Description.PresetFolders[0][1] = YString("Bass");
  plugin.Description.PresetNames[0][1] = YString("Deep");
  plugin.Description.PresetNames[0][2] = YString("Other");
  std::filesystem::create_directories(Working() + "/Sub");

  plugin.SavePresetFile(YString("Sub"), YString("Warm"), YString());
  // The fourth macro is not public; both types' names reduce to "Lowband",
  // so the later one's current preset is the one written.
  const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset 1=\"" + G10(0.25) + "\" 2=\"" +
                               G10(1.0 / 3.0) + "\" 3=\"" + G10(0.7) +
                               "\">\n\t<Presets>\n\t\t<Lowband name=\"Other\"/>\n\t</Presets>\n</preset>\n";
  EXPECT_EQ(ReadFile(Working() + "/Sub/Warm.preset"), expected);
  EXPECT_EQ(G10(1.0 / 3.0), "0.3333333333");
  EXPECT_EQ(plugin.Folder(0), "Sub");
  EXPECT_EQ(plugin.Name(0), "Warm");

  // Saving again under the name replaces the file.
  plugin.Set(0, 0.5);
  plugin.SavePresetFile(YString("Sub"), YString("Warm"), YString());
  EXPECT_NE(ReadFile(Working() + "/Sub/Warm.preset").find("1=\"0.5\""), std::string::npos);
}

TEST_F(PluginPresetsTest, FailedSaveRaisesAndKeepsFileAndCurrentPreset) {
  PresetPlugin plugin(DefaultDescription);
  plugin.SavePresetFile(YString(), YString("Kept"), YString());
  const std::string before = ReadFile(Working() + "/Kept.preset");
  plugin.Set(0, 0.125);

  // A folder that does not exist.
  EXPECT_THROW(plugin.SavePresetFile(YString("Missing"), YString("New"), YString()), YException);
  EXPECT_EQ(plugin.Name(0), "Kept");

  // A write cut short by the file-size limit leaves the old file whole.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  bool raised = false;
  try {
    plugin.SavePresetFile(YString(), YString("Kept"), YString());
  } catch (const YException&) {
    raised = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadFile(Working() + "/Kept.preset"), before);

  EXPECT_THROW(plugin.SavePresetFile(YString(), YString("X"), YString("Treble")), YException);
}

// A name never leaves its folder, whether typed, pasted or read from a preset
// file, a bank or a host state: saving and loading refuse a name with a
// separator or "..", or one beginning with ".", and a folder made of such
// names, before any file is touched.
TEST_F(PluginPresetsTest, NamesThatWouldLeaveThePresetFolderAreRefused) {
  PresetPlugin plugin(DefaultDescription);
  plugin.GetPresetFolder(YString(), false);
  std::filesystem::create_directories(Working() + "/Sub");
  struct Case {
    const char* Folder;
    const char* Name;
  };
  const Case cases[] = {
      {"", "../../../escape1"},
      {"", "Sub/Warm"},
      {"", "Sub\\Warm"},
      {"", ".."},
      {"", "."},
      {"", ".hidden"},
      {"", "/tmp/escape2"},
      {"../..", "Warm"},
      {"Sub/../..", "Warm"},
      {"/tmp", "Warm"},
      {"Sub/", "Warm"},
      {".hidden", "Warm"},
      {"Sub/..", "Warm"},
  };
  const std::string refused = UnsafePresetNameMessage;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Folder) + " | " + c.Name);
    // Joined as text, so every target, "/tmp" too, lies inside the test's folder.
    const std::filesystem::path target =
        std::filesystem::path(Working() + "/" + c.Folder + "/" + c.Name + ".preset").lexically_normal();
    std::string message;
    try {
      plugin.SavePresetFile(YString::FromCString(c.Folder), YString::FromCString(c.Name), YString());
    } catch (const YException& e) {
      message = Narrow(e.GetMessage());
    }
    EXPECT_EQ(message, refused);
    EXPECT_FALSE(std::filesystem::exists(target)) << "written outside the preset folder";
    EXPECT_EQ(plugin.Name(0), "INIT");

    // The same name as a current preset read from a state: its file, made
    // here, is not read.
    std::filesystem::create_directories(target.parent_path());
    FileTest::WriteFile(target.string(), "<preset 1=\"0.75\"/>");
    plugin.Set(0, 0.3);
    plugin.CurrentPresetFolder(YString()) = YString::FromCString(c.Folder);
    plugin.CurrentPresetName(YString()) = YString::FromCString(c.Name);
    EXPECT_THROW(plugin.LoadPresetFile(YString()), YException);
    EXPECT_NEAR(plugin.Position(0), 0.3, 1e-12);
    std::filesystem::remove(target);
    plugin.CurrentPresetFolder(YString()) = YString();
    plugin.CurrentPresetName(YString()) = YString("INIT");
  }
  // Folders below the preset folder, one or more levels deep, are names too.
  std::filesystem::create_directories(Working() + "/Bass/Deep");
  plugin.SavePresetFile(YString("Bass/Deep"), YString("Warm"), YString());
  EXPECT_TRUE(std::filesystem::exists(Working() + "/Bass/Deep/Warm.preset"));
}

TEST_F(PluginPresetsTest, LoadingAppliesMacrosAndTheTypesCurrentPresets) {
  struct Case {
    const char* Name;
    std::string Text;
    double First;  // the first macro after loading; -1 for its default
    const char* LowbandFolder;
    const char* LowbandName;
  } cases[] = {
      {"written", "<preset 1=\"0.75\" 2=\"0.5\"><Presets><Lowband name=\"Deep\">Bass</Lowband></Presets></preset>",
       0.75, "Bass", "Deep"},
      {"no Presets", "<preset 1=\"0.75\"/>", 0.75, "", "INIT"},
      {"empty name", "<preset 1=\"0.75\"><Presets><Lowband name=\"\">Bass</Lowband></Presets></preset>", 0.75, "Bass",
       "INIT"},
      {"other root", "<settings 1=\"0.6\"/>", 0.6, "", "INIT"},
      {"missing macro", "<preset 2=\"0.25\"/>", -1.0, "", "INIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PresetPlugin plugin(DefaultDescription);
    plugin.Set(0, 0.3);
    plugin.Description.PresetNames[0][1] = YString("Before");
    plugin.GetPresetFolder(YString(), false);
    FileTest::WriteFile(Working() + "/P.preset", c.Text);
    plugin.CurrentPresetName(YString()) = YString("P");
    plugin.LoadPresetFile(YString());
    const double first = c.First >= 0.0 ? c.First : plugin.Macro(0).Value.GetDefaultNormalized();
    EXPECT_NEAR(plugin.Position(0), first, 1e-12);
    EXPECT_NEAR(plugin.Description.SnapshotValues[0][0], first, 1e-12);
    // Both types read the one element.
    for (int32_t type : {1, 2}) {
      EXPECT_EQ(plugin.Folder(type), c.LowbandFolder);
      EXPECT_EQ(plugin.Name(type), c.LowbandName);
    }
    EXPECT_EQ(plugin.Name(0), "P");
  }
}

// The host adapter: preset changes are counted with the other calls.
class PresetHost : public FakePluginInterface {
 public:
  void NotifyPresetChanged() override { Calls.push_back({"preset", -1, 0.0}); }
};

TEST_F(PluginPresetsTest, ApplyingRecordsAnUndoStepAndTellsTheHost) {
  const char* descriptions[] = {DefaultDescription, "<plugin publicmulti=\"3\" resetonpreset=\"1\"/>"};
  for (const char* description : descriptions) {
    SCOPED_TRACE(description);
    PresetPlugin plugin(description);
    PresetHost host;
    plugin.PluginInterface = &host;
    const int32_t steps = plugin.Undo.GetStepCount();
    YXmlNode document{YString("preset")};
    document.SetAttribute(YHashedName(YString("1")), YVariant(YString("0.75")));
    plugin.ApplyPreset(document, YString());
    EXPECT_NEAR(plugin.Position(0), 0.75, 1e-12);
    EXPECT_EQ(plugin.Undo.GetStepCount(), steps + 1);
    EXPECT_EQ(host.Count("preset"), 1);
    EXPECT_EQ(host.Count("end-all"), 1);  // every value sent to the host

    // An unknown type raises after its undo step, and the set-up lock is free.
    EXPECT_THROW(plugin.ApplyPreset(document, YString("Treble")), YException);
    EXPECT_EQ(plugin.Undo.GetStepCount(), steps + 2);
    EXPECT_EQ(host.Count("preset"), 1);
    EXPECT_FALSE(plugin.GetSetupLock().IsHeldByCurrentThread());
    plugin.PluginInterface = nullptr;
  }
}

TEST_F(PluginPresetsTest, SavedFileLoadsBackThroughATypesMembers) {
  PresetPlugin plugin(DefaultDescription);
  plugin.GetPresetFolder(YString("Low-band"), false);
  plugin.Set(0, 0.2);
  plugin.Set(1, 0.4);
  plugin.Set(2, 0.6);
  plugin.SavePresetFile(YString(), YString("Mine"), YString("low-BAND"));
  EXPECT_EQ(ReadFile(Working() + "/@Low-band/Mine.preset").find("2="), std::string::npos);
  for (int32_t i = 0; i < 3; ++i) plugin.Set(i, 0.9);
  plugin.LoadPresetFile(YString("Low-band"));
  EXPECT_NEAR(plugin.Position(0), 0.2, 1e-12);
  EXPECT_NEAR(plugin.Position(1), 0.9, 1e-12);
  EXPECT_NEAR(plugin.Position(2), 0.6, 1e-12);
  EXPECT_EQ(plugin.Name(1), "Mine");
  EXPECT_EQ(plugin.Name(0), "INIT");
}

TEST_F(PluginPresetsTest, UnknownTypeAndMissingSlot) {
  PresetPlugin plugin(DefaultDescription);
  const auto message = [&](auto call) {
    try {
      call();
    } catch (const YException& e) {
      return Narrow(e.GetMessage());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { plugin.StepPreset(1, YString("Treble")); }), "Unknown preset ID.");
  EXPECT_EQ(message([&] { plugin.RandomizeMultiParameters(YString("Treble"), false); }), "Unknown preset ID.");
  plugin.Description.PresetNames[0].RemoveAt(2);
  EXPECT_EQ(message([&] { plugin.CurrentPresetName(YString("Low band")); }), "Internal preset system failure.");
  EXPECT_EQ(plugin.Description.IndexOfPresetId(YString("LOW BAND")), 2);
}

TEST_F(PluginPresetsTest, SteppingOrder) {
  PresetPlugin plugin(DefaultDescription);
  const char* files[] = {"a10.preset",   "Init.preset",        "a2.preset",
                         "Sub/A.preset", "@Low-band/X.preset", "Sub/@Hidden/Y.preset"};
  for (int32_t i = 0; i < 6; ++i) WritePreset(files[i], 0.1 * (i + 1));
  // A name without a file: stepping starts at the first file either way
  // ("INIT" would match Init.preset).
  plugin.CurrentPresetName(YString()) = YString("None");
  plugin.StepPreset(-1, YString());
  EXPECT_EQ(plugin.Name(0), "a2");
  plugin.CurrentPresetName(YString()) = YString("None");
  struct Step {
    int32_t Direction;
    const char* Folder;
    const char* Name;
    double First;
  } steps[] = {
      {1, "", "a2", 0.3}, {1, "", "a10", 0.1},   {1, "", "Init", 0.2},  {1, "Sub", "A", 0.4},
      {1, "", "a2", 0.3}, {-1, "Sub", "A", 0.4}, {-1, "", "Init", 0.2},
  };
  for (const Step& s : steps) {
    plugin.StepPreset(s.Direction, YString());
    EXPECT_EQ(plugin.Folder(0), s.Folder);
    EXPECT_EQ(plugin.Name(0), s.Name);
    EXPECT_NEAR(plugin.Position(0), s.First, 1e-6);
  }
  // A preset type steps inside its own folder.
  plugin.StepPreset(1, YString("Low-band"));
  EXPECT_EQ(plugin.Name(1), "X");
}

TEST_F(PluginPresetsTest, SteppingMatchesNamesIgnoringCaseAndWrapsOneFile) {
  PresetPlugin plugin(DefaultDescription);
  WritePreset("Bass.preset", 0.5);
  WritePreset("Lead.preset", 0.25);
  plugin.CurrentPresetName(YString()) = YString("bass");
  plugin.StepPreset(1, YString());
  EXPECT_EQ(plugin.Name(0), "Lead");

  std::filesystem::remove(Working() + "/Bass.preset");
  for (int32_t direction : {1, -1}) {
    plugin.Set(0, 0.0);
    plugin.StepPreset(direction, YString());
    EXPECT_EQ(plugin.Name(0), "Lead");
    EXPECT_NEAR(plugin.Position(0), 0.25, 1e-6);
  }

  // An empty folder changes nothing.
  std::filesystem::remove(Working() + "/Lead.preset");
  plugin.StepPreset(1, YString());
  EXPECT_EQ(plugin.Name(0), "Lead");
}

// ---- A/B ----

TEST_F(PluginPresetsTest, SwitchKeepsEachSidesSettings) {
  PresetPlugin plugin(DefaultDescription);
  plugin.Set(0, 0.2);
  plugin.SwitchAB();  // the first switch shows A's settings on B
  EXPECT_EQ(plugin.Description.CurrentSnapshot, YPluginDescription::SnapshotB);
  EXPECT_EQ(plugin.Description.SnapshotSwitchA.GetNumber(), 0);
  EXPECT_EQ(plugin.Description.SnapshotSwitchB.GetNumber(), 1);
  EXPECT_NEAR(plugin.Position(0), 0.2, 1e-12);
  plugin.Set(0, 0.8);
  plugin.SwitchAB();
  EXPECT_NEAR(plugin.Position(0), 0.2, 1e-12);
  EXPECT_EQ(plugin.Description.SnapshotSwitchA.GetNumber(), 1);
  plugin.SwitchAB();
  EXPECT_NEAR(plugin.Position(0), 0.8, 1e-12);

  // A switch in the editor tells the host of each changed macro; the
  // settings store's apply does not.
  PresetHost host;
  plugin.PluginInterface = &host;
  plugin.Set(0, 0.5);
  plugin.Description.ApplySnapshot(plugin);
  EXPECT_NEAR(plugin.Position(0), 0.8, 1e-12);
  EXPECT_TRUE(host.Calls.empty());
  plugin.SwitchAB();
  EXPECT_NEAR(plugin.Position(0), 0.2, 1e-12);
  EXPECT_FALSE(host.Calls.empty());
  plugin.PluginInterface = nullptr;
}

TEST_F(PluginPresetsTest, SwitchLeavesUnstorableMacrosAndDrivesLinksOfOrdinaryOnes) {
  struct Case {
    const char* Name;
    void (*Configure)(YMultiParameter&);
    bool TakesValue;
    bool DrivesLink;
  } cases[] = {
      {"ordinary", [](YMultiParameter&) {}, true, true},
      {"not storable", [](YMultiParameter& m) { m.Storable = false; }, false, false},
      {"controls macros", [](YMultiParameter& m) { m.ControlsMPs = true; }, true, false},
      {"randomizing trigger",
       [](YMultiParameter& m) {
         m.Mode = YMultiParameter::ModeTrigger;
         m.Randomizer = true;
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PresetPlugin plugin(DefaultDescription);
    YMultiParameter& macro = plugin.Macro(0);
    SettingsTestPlugin::AddLink(macro, "Mix");
    plugin.Set(0, 0.0);
    plugin.SwitchAB();
    c.Configure(macro);
    plugin.Set(0, 0.6);
    plugin.MixNumber = 0.42;
    plugin.SwitchAB();  // back to A, where the macro is at 0
    EXPECT_NEAR(plugin.Position(0), c.TakesValue ? 0.0 : 0.6, 1e-12);
    EXPECT_EQ(plugin.MixNumber != 0.42, c.DrivesLink);
  }
}

TEST_F(PluginPresetsTest, CopyMakesTheOtherSideEqualWithItsPresets) {
  PresetPlugin plugin(DefaultDescription);
  plugin.SwitchAB();
  plugin.Set(1, 0.7);
  YPluginDescription& d = plugin.Description;
  d.PresetFolders[1][0] = YString("Pads");
  d.PresetNames[1][0] = YString("Warm");
  d.PresetNames[1][2] = YString("Thin");
  plugin.CopyABSide();
  EXPECT_EQ(d.CurrentSnapshot, YPluginDescription::SnapshotB);
  EXPECT_NEAR(d.SnapshotValues[0][1], 0.7, 1e-12);
  EXPECT_EQ(Narrow(d.PresetFolders[0][0]), "Pads");
  EXPECT_EQ(Narrow(d.PresetNames[0][0]), "Warm");
  EXPECT_EQ(Narrow(d.PresetNames[0][2]), "Thin");
  plugin.Set(1, 0.1);
  plugin.SwitchAB();
  EXPECT_NEAR(plugin.Position(1), 0.7, 1e-12);
}

TEST_F(PluginPresetsTest, RandomizingTouchesOnlyTheTypesRandomizableMacros) {
  struct Case {
    const char* Id;
    bool Changes[4];
  } cases[] = {
      {"", {true, false, true, false}},  // the second macro is not randomizable
      {"Low-band", {true, false, true, false}},
      {"Low band", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    PresetPlugin plugin(DefaultDescription);
    plugin.Macro(1).GUIRandomizable = false;
    for (int32_t i = 0; i < 4; ++i) plugin.Set(i, 0.5);
    YRandom::Seed(7);
    plugin.RandomizeMultiParameters(YString::FromCString(c.Id), false);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(plugin.Position(i) != 0.5, c.Changes[i]) << i;
    EXPECT_EQ(plugin.Description.SnapshotValues[0][0], 0.0);  // the sides are not touched
  }
}

TEST_F(PluginPresetsTest, OversamplingChoiceIsHeldToItsRange) {
  struct Case {
    const char* Description;
    int32_t Choice;
    int32_t Factor;
  } cases[] = {
      {"<plugin maxoversampling=\"4\"/>", 1, 2},
      {"<plugin maxoversampling=\"4\"/>", 5, 4},
      {"<plugin maxoversampling=\"1\"/>", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Choice);
    PresetPlugin plugin(c.Description);
    plugin.Description.Oversampling.SetNumber(c.Choice);
    plugin.ApplyOversamplingChoice(true);
    EXPECT_EQ(int32_t(1) << plugin.Description.Oversampling.GetNumber(), c.Factor);
    EXPECT_EQ(plugin.OversamplingNormal.GetIndex(),
              std::min(YAudioPlugin::OversamplingIndexForFactor(c.Factor),
                       plugin.OversamplingNormal.GetSelectionValue().GetCount() - 1));
  }
}

TEST_F(PluginPresetsTest, ModuleSettingsSkipModulesWithoutPresetsInPresets) {
  PresetPlugin plugin(DefaultDescription);
  SettingsTestPlugin first(1, 0);
  SettingsTestPlugin second(1, 0);
  first.Initialize();
  second.Initialize();
  first.MixNumber = 0.25;
  YArray<YModulePresetEntry, 4> modules;
  modules.Add(YModulePresetEntry{YString("First"), &first, 1});
  modules.Add(YModulePresetEntry{YString("Second"), &second, 0});
  for (const bool preset : {false, true}) {
    SCOPED_TRACE(preset);
    YXmlNode document(YString("state"));
    if (preset) document.SetFlags(uint8_t(document.GetFlags() | YXmlNode::PresetDocument));
    YSettingsArchive storing(YSettingsArchive::Storing, document);
    plugin.StoreModuleSettings(storing, modules);
    EXPECT_NE(document.FindSubItem(YString("First")), nullptr);
    EXPECT_EQ(document.FindSubItem(YString("Second")) != nullptr, !preset);

    first.MixNumber = 0.0;
    YSettingsArchive loading(0, document);
    plugin.StoreModuleSettings(loading, modules);
    EXPECT_DOUBLE_EQ(first.MixNumber, 0.25);
  }
}

}  // namespace yaudiopluginpresets_test
