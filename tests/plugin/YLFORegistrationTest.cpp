// Where the modulators' parameters appear in the plug-in's parameter list:
// the whole list of names against lists checked in beside the tests (written
// from the registration table, not by this code), the host ordering keys for
// both host-order bases, the listing flag, and the shape section's groups.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "LFOTestPlugin.h"
#include "TestData.h"
#include "params/ValueTestText.h"

namespace {

std::vector<std::string> ReadLines(const char* relative) {
  std::ifstream file(TestSourcePath(relative));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The names of the list's entries that belong to the modulators.
std::vector<std::string> ModulatorNames(YAudioPlugin& plugin) {
  const YParameterList& list = plugin.GetParameterList();
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    std::string name = Utf8(list.GetEntryName(i));
    if (name.rfind("Modulators - ", 0) == 0) names.push_back(name);
  }
  return names;
}

// The modulators' entries in the order they register: the finished list
// moves its host-listed entries to the front, which reorders the rest, so
// the modulators register again into the emptied list.
std::vector<std::string> RegisteredNames(LFOPlugin& plugin) {
  plugin.ClearParameters();
  for (const auto& lfo : plugin.Modulators) lfo->RegisterParameters();
  return ModulatorNames(plugin);
}

struct ListCase {
  int32_t Inputs;
  const char* Expected;
};

class ModulatorList : public LFOTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ModulatorList, IsTheRegistrationTableWhole) {
  LFOPlugin plugin(2, GetParam().Inputs);
  plugin.Initialize();
  const std::vector<std::string> expected = ReadLines(GetParam().Expected);
  ASSERT_FALSE(expected.empty()) << GetParam().Expected;
  // The finished list holds the same entries, host-listed ones first.
  std::vector<std::string> built = ModulatorNames(plugin);
  std::vector<std::string> sorted = expected;
  std::sort(built.begin(), built.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(built, sorted);
  EXPECT_EQ(RegisteredNames(plugin), expected);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAudioInput, ModulatorList,
                         testing::Values(ListCase{1, "tests/plugin/data/modulator_names_audio_input.txt"},
                                         ListCase{0, "tests/plugin/data/modulator_names_no_audio_input.txt"}));

TEST_F(LFOTest, NoModulatorParameterIsListedForTheHost) {
  LFOPlugin plugin(2, 1);
  plugin.Initialize();
  const YParameterList& list = plugin.GetParameterList();
  int32_t modulatorEntries = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (Utf8(list.GetEntryName(i)).rfind("Modulators - ", 0) != 0) continue;
    ++modulatorEntries;
    const YParameter* parameter = list.GetParameter(i);
    EXPECT_EQ(parameter->GetFlagsA() & YParameter::FlagAutomatable, 0) << Utf8(list.GetEntryName(i));
    EXPECT_GE(i, list.GetHostParameterCount()) << Utf8(list.GetEntryName(i));
  }
  EXPECT_GT(modulatorEntries, 0);
  // The plug-in's own targets stay listed.
  EXPECT_GE(plugin.IndexOf(plugin.Mix), 0);
}

// The key of a modulator's parameter found by its full name.
int32_t KeyOf(YAudioPlugin& plugin, const std::string& name) {
  const YParameterList& list = plugin.GetParameterList();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (Utf8(list.GetEntryName(i)) == name) return list.GetParameter(i)->GetHostOrder();
  }
  ADD_FAILURE() << "not listed: " << name;
  return -1;
}

struct KeyCase {
  const char* Name;  // after "Modulators - Mod n - "
  int32_t Narrow;    // base 0 (the first modulator)
  int32_t Wide;      // base 90000 (the second, at the late-modulator index)
};

TEST_F(LFOTest, HostOrderingKeysFollowTheBase) {
  const KeyCase cases[] = {
      {"Enabled", 0, 90000},
      {"Frequency", 0, 90000},
      {"Sync", 110000, 110000},
      {"Length", 75, 90000},
      {"Count", 100200, 100200},
      {"MIDI reset parameter", 120000, 120000},
      {"Side-chain", 120000, 120000},
      {"Follower - LFO modulation", 10, 90000},
      {"Follower - Attack", 5, 90000},
      {"Follower - Hold", 62, 90000},
      {"Follower - Level min", 9, 90000},
      {"Follower - Bandpass Q", 6, 90000},
      {"Follower - Delay", 100300, 100300},
      {"Pitch modulation", 90000, 90000},
      {"Envelope - Trigger", 140000, 140000},
      {"Envelope - Threshold on", 5, 90000},
      {"Envelope - Detector Attack", 90000, 90000},
      // The envelope generator's parameters keep their own keys.
      {"Envelope - Attack", 0, 0},
      {"Randomizer - Speed", 10, 90000},
      {"Pitch - Min recognized frequency", 54, 90000},
      {"Pitch - Pitch detection mode", 160500, 160500},
      {"Pitch - Stabilization", 55, 90000},
      {"Pitch - Speed", 74, 90000},
      {"Pitch - FFT size", 150000, 150000},
  };
  LFOPlugin plugin(2, 1, 1);
  plugin.Initialize();
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyOf(plugin, std::string("Modulators - Mod 1 - ") + c.Name), c.Narrow) << c.Name;
    EXPECT_EQ(KeyOf(plugin, std::string("Modulators - Mod 2 - ") + c.Name), c.Wide) << c.Name;
  }
}

TEST_F(LFOTest, TargetSlotsFollowEnabledWithTheirKeys) {
  LFOPlugin plugin(2, 1, 1);
  plugin.Initialize();
  for (int32_t i = 0; i < 2; ++i) plugin.Lfo(i).SetRangesEnabled(true);
  plugin.ReregisterHostParameters();
  plugin.BuildParameterList(true);
  const int32_t bases[] = {0, 90000};
  for (int32_t i = 0; i < 2; ++i) {
    YAudioPlugin::YLFO& lfo = plugin.Lfo(i);
    ASSERT_TRUE(lfo.HasTargets());
    plugin.ClearParameters();
    lfo.RegisterParameters();
    const int32_t enabled = plugin.IndexOf(lfo.Enabled);
    EXPECT_EQ(enabled, 0);
    // Slot 1 value, maximum value, range; then the later slots.
    EXPECT_EQ(plugin.IndexOf(*lfo.GetTargetSlot(0, 0)), enabled + 1);
    EXPECT_EQ(plugin.IndexOf(lfo.Frequency), enabled + 1 + YModulationSource::TargetParameterCount);
    EXPECT_EQ(lfo.GetTargetSlot(0, 0)->GetHostOrder(), bases[i]);
    EXPECT_EQ(lfo.GetTargetSlot(0, 1)->GetHostOrder(), std::max(bases[i], 3));
    EXPECT_EQ(lfo.GetTargetSlot(0, 2)->GetHostOrder(), bases[i]);
    for (int32_t slot = 1; slot < YModulationSource::TargetSlotCount; ++slot) {
      for (int32_t kind = 0; kind < YModulationSource::TargetSlotKinds; ++kind) {
        EXPECT_EQ(lfo.GetTargetSlot(slot, kind)->GetHostOrder(), std::max(bases[i], 71)) << slot << " " << kind;
      }
    }
  }
}

// The shape section's entries of the first modulator.
std::vector<std::string> ShapeNames(LFOPlugin& plugin) {
  std::vector<std::string> names;
  for (std::string& name : RegisteredNames(plugin)) {
    if (name.rfind("Modulators - Mod 1 - Shape", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST_F(LFOTest, TheShapeSectionRegistersTwelveWithABlockAndFourWithout) {
  const std::string s = "Modulators - Mod 1 - Shape";
  const std::vector<std::string> fixed = {s + " - Shape", s + " - Custom morph", s + " - Step sequencer",
                                          s + " - Smoothness"};
  std::vector<std::string> withBlock = fixed;
  for (const char* name :
       {" - Custom sample", " - Transformations - Phase", " - Transformations - Skew",
        " - Transformations - Full skew", " - Transformations - Halve", " - Transformations - Invert",
        " - Shape post-processing - Scale", " - Shape post-processing - Offset"}) {
    withBlock.push_back(s + name);
  }

  LFOPlugin without(1);
  without.Initialize();
  EXPECT_EQ(ShapeNames(without), fixed);

  LFOPlugin with(1);
  with.Initialize();
  with.Lfo(0).ShapeGenerator.Assignable = true;
  with.ReregisterHostParameters();
  with.BuildParameterList(true);
  EXPECT_EQ(ShapeNames(with), withBlock);
  EXPECT_EQ(with.Lfo(0).ShapeGenerator.ParameterSection, &with.Lfo(0).ShapeSection);
}

TEST_F(LFOTest, ThePointSetsRegisterOnlyWithTheAutomationOption) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.ShapeSection.CustomShapeSwitch = true;
  lfo.ShapeGenerator.Assignable = true;
  plugin.ReregisterHostParameters();
  plugin.BuildParameterList(true);
  // The test plug-in has no automation options: the option stays off, so the
  // set exists but its envelope is not attached.
  ASSERT_NE(lfo.ShapeSection.GetBlock(), nullptr);
  EXPECT_FALSE(lfo.ShapeGenerator.CustomShape.ParametersAttached);
  for (const std::string& name : ShapeNames(plugin)) EXPECT_EQ(name.find("Custom shape"), std::string::npos) << name;
}

}  // namespace
