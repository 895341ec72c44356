// The routing part of a module slot (masks and row numbers derived for the
// slot's row, checks on stored values that come from settings), and module
// slots in the grid of the modular plug-in.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ModularTestFixture.h"
#include "core/YException.h"
#include "core/YLocker.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"

namespace {

constexpr int32_t Rows = 6;

uint64_t Bits(std::initializer_list<int32_t> rows) {
  uint64_t mask = 0;
  for (int32_t r : rows) mask |= uint64_t(1) << r;
  return mask;
}

std::vector<int32_t> Prefix(const YArray<int32_t, 6>& values, int32_t count) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(values[i]);
  return out;
}

// Records what the routing hands to its module.
class RecordingRouting : public YModuleRouting {
 public:
  using YModuleRouting::YModuleRouting;
  void ApplyInputBusCount(int32_t count) override { InputBuses = count; }
  void ApplyOutputBusCount(int32_t count) override { OutputBuses = count; }
  int32_t InputBuses = -1;
  int32_t OutputBuses = -1;
};

TEST(ModuleSlotRouting, ConstructionTakesTheTypeCounts) {
  RecordingRouting routing(2, -3, Rows);
  EXPECT_EQ(routing.InputCount, 2);
  EXPECT_EQ(routing.OutputCount, 3);  // a negative type count is stored positive
  EXPECT_EQ(routing.InputIndex.GetCount(), Rows);
  EXPECT_EQ(routing.OutputIndex.GetCount(), Rows);
  EXPECT_EQ(routing.InputSteal.GetCount(), Rows);
  for (int32_t r = 0; r < Rows; ++r) {
    EXPECT_EQ(routing.InputIndex[r], -1);
    EXPECT_EQ(routing.OutputIndex[r], -1);
  }
  EXPECT_EQ(routing.FeedbackChannel, -1);
  EXPECT_EQ(routing.NoteMax, 127);
}

// Types whose masks follow their stored inputs.
struct InputCase {
  const char* Name;
  int32_t TypeInputs;
  int32_t Row;
  std::vector<int32_t> Stored;  // InputIndex values
  std::vector<uint8_t> Steal;
  uint64_t MaskIn;
  uint64_t MaskInSteal;
};

class ModuleSlotInputs : public testing::TestWithParam<InputCase> {};

TEST_P(ModuleSlotInputs, MasksFollowTheInputs) {
  const InputCase& c = GetParam();
  RecordingRouting routing(c.TypeInputs, 1, Rows);
  for (size_t i = 0; i < c.Stored.size(); ++i) routing.InputIndex[int32_t(i)] = c.Stored[i];
  for (size_t i = 0; i < c.Steal.size(); ++i) routing.InputSteal[int32_t(i)] = c.Steal[i];
  routing.UpdateRouting(c.Row);
  EXPECT_EQ(routing.MaskIn, c.MaskIn);
  EXPECT_EQ(routing.MaskInSteal, c.MaskInSteal);
  EXPECT_EQ(routing.InputBuses, -1);  // only mask-driven types change the module's inputs
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSlotInputs,
    testing::Values(InputCase{"DefaultReadsOwnRow", 1, 2, {-1}, {0}, Bits({2}), 0},
                    InputCase{"SideChainUnsetFollowsMain", 2, 3, {5, -1}, {0, 0}, Bits({5}), 0},
                    InputCase{"TwoRows", 2, 3, {0, 4}, {0, 0}, Bits({0, 4}), 0},
                    InputCase{"BothUnset", 2, 3, {-1, -1}, {0, 0}, Bits({3}), 0},
                    InputCase{"OtherTypesUnsetReadOwnRow", 3, 1, {4, -1, -1}, {0, 0, 0}, Bits({1, 4}), 0},
                    InputCase{"Steal", 2, 0, {1, 2}, {1, 0}, Bits({1, 2}), Bits({1})},
                    // Stored rows outside the grid read the default row.
                    InputCase{"RowBeyondGrid", 1, 2, {6}, {0}, Bits({2}), 0},
                    InputCase{"RowFarBeyondGrid", 1, 4, {1000}, {1}, Bits({4}), Bits({4})},
                    InputCase{"NegativeRow", 1, 1, {-7}, {0}, Bits({1}), 0},
                    InputCase{"SideChainBeyondGridFollowsMain", 2, 3, {1, 64}, {0, 0}, Bits({1}), 0},
                    InputCase{"NoInputs", 0, 2, {}, {}, 0, 0}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.Name; });

TEST(ModuleSlotRouting, InputCountIsCutToTheRows) {
  RecordingRouting routing(1, 1, Rows);
  routing.InputCount = 1000;  // from settings
  for (int32_t r = 0; r < Rows; ++r) routing.InputIndex[r] = r;
  routing.UpdateRouting(0);
  EXPECT_EQ(routing.GetUsableInputCount(), Rows);
  EXPECT_EQ(routing.MaskIn, Bits({0, 1, 2, 3, 4, 5}));
  routing.InputCount = -4;
  routing.UpdateRouting(0);
  EXPECT_EQ(routing.GetUsableInputCount(), 0);
  EXPECT_EQ(routing.MaskIn, 0u);
}

TEST(ModuleSlotRouting, MaskDrivenTypesTakeTheirInputsFromTheMask) {
  RecordingRouting routing(-1, 1, Rows);
  // Bits 6 and 63 lie outside the grid and are ignored.
  routing.MaskIn = Bits({0, 2, 5, 6, 63});
  routing.MaskInSteal = Bits({2, 6});
  routing.UpdateRouting(1);
  EXPECT_EQ(routing.InputCount, 3);
  EXPECT_EQ(Prefix(routing.InputIndex, 3), (std::vector<int32_t>{0, 2, 5}));
  EXPECT_EQ(routing.InputSteal[0], 0);
  EXPECT_EQ(routing.InputSteal[1], 1);
  EXPECT_EQ(routing.InputSteal[2], 0);
  EXPECT_EQ(routing.MaskIn, Bits({0, 2, 5}));
  EXPECT_EQ(routing.InputBuses, 3);
}

struct OutputCase {
  const char* Name;
  int32_t Outputs;
  int32_t Row;
  std::vector<int32_t> Rows;
};

class ModuleSlotOutputs : public testing::TestWithParam<OutputCase> {};

TEST_P(ModuleSlotOutputs, OutputsOccupyConsecutiveRows) {
  const OutputCase& c = GetParam();
  RecordingRouting routing(1, c.Outputs, Rows);
  // Stored output rows are replaced.
  for (int32_t r = 0; r < Rows; ++r) routing.OutputIndex[r] = 4;
  routing.UpdateRouting(c.Row);
  uint64_t expected = 0;
  for (int32_t r : c.Rows) expected |= uint64_t(1) << r;
  EXPECT_EQ(routing.MaskOut, expected);
  EXPECT_EQ(Prefix(routing.OutputIndex, int32_t(c.Rows.size())), c.Rows);
  EXPECT_EQ(routing.OutputBuses, int32_t(c.Rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleSlotOutputs,
                         testing::Values(OutputCase{"One", 1, 2, {2}}, OutputCase{"WrapAtLastRow", 2, 5, {5, 0}},
                                         OutputCase{"Three", 3, 1, {1, 2, 3}},
                                         // More outputs than rows are cut to the rows.
                                         OutputCase{"TooMany", 9, 4, {4, 5, 0, 1, 2, 3}},
                                         OutputCase{"None", 0, 3, {}}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.Name; });

TEST(ModuleSlotRouting, GridOfSixtyFourRowsUsesTheTopBit) {
  RecordingRouting routing(-1, 2, 64);
  routing.MaskIn = Bits({63});
  routing.UpdateRouting(63);
  EXPECT_EQ(routing.InputCount, 1);
  EXPECT_EQ(routing.InputIndex[0], 63);
  EXPECT_EQ(routing.MaskOut, Bits({63, 0}));
}

TEST(ModuleSlotRouting, RowBitsNeverShiftOutOfRange) {
  EXPECT_EQ(RowBit(0), 1u);
  EXPECT_EQ(RowBit(63), uint64_t(1) << 63);
  EXPECT_EQ(RowBit(64), 0u);
  EXPECT_EQ(RowBit(-1), 0u);
  EXPECT_EQ(RowBit(1 << 30), 0u);
  EXPECT_EQ(RowRange(0), 0u);
  EXPECT_EQ(RowRange(6), 0x3Fu);
  EXPECT_EQ(RowRange(64), ~uint64_t(0));
  EXPECT_EQ(RowRange(100), ~uint64_t(0));
}

TEST(ModuleSlotRouting, MIDIChannelOutsideOneToSixteenMeansAllChannels) {
  struct Case {
    int32_t Channel;
    uint32_t Mask;
  };
  const Case cases[] = {{0, 0xFFFFFFFFu},  {1, 0x1u},         {5, 0x10u},         {16, 0x8000u},
                        {17, 0xFFFFFFFFu}, {-1, 0xFFFFFFFFu}, {100, 0xFFFFFFFFu}, {INT32_MIN, 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(MIDIChannelMask(c.Channel), c.Mask) << c.Channel;
}

}  // namespace

// ---- module slots in the modular plug-in ----

namespace {

class ModularGrid : public ModularPluginTest {
 protected:
  static std::string Text(const YString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i) out += char(s[i]);
    return out;
  }
};

TEST_F(ModularGrid, FreshPluginHasAnEmptySixBySixteenGrid) {
  EXPECT_EQ(Plugin.GetRowCount(), 6);
  EXPECT_EQ(Plugin.GetColumnCount(), 16);
  ASSERT_EQ(Plugin.OutputEnabled.GetCount(), 6);
  for (uint8_t enabled : Plugin.OutputEnabled) EXPECT_EQ(enabled, 1);
  EXPECT_EQ(Plugin.GetSubPluginCount(), 0);
  EXPECT_EQ(Plugin.GetLatency(), 0);
  EXPECT_EQ(Plugin.GetModule(0, 0), nullptr);
  EXPECT_EQ(Plugin.GetModule(6, 0), nullptr);
  EXPECT_EQ(Plugin.GetModule(0, 16), nullptr);
  EXPECT_EQ(Plugin.GetModule(-1, -1), nullptr);
}

TEST_F(ModularGrid, SetModuleNamesSlotsUniquely) {
  YModuleSlot* first = Plugin.SetModule(0, 0, *Gain, false);
  YModuleSlot* second = Plugin.SetModule(1, 0, *Gain, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Text(first->FullName), "Test Gain 1");
  EXPECT_EQ(Text(second->FullName), "Test Gain 2");
  EXPECT_EQ(Text(first->Name), "Gain");
  EXPECT_EQ(Text(first->GroupName), "TestGain");
  EXPECT_EQ(&first->GetModuleType(), Gain);
  EXPECT_EQ(Plugin.GetModule(1, 0), second);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 2);
}

TEST_F(ModularGrid, SetModuleOnAnOccupiedCellReplacesTheSlot) {
  Plugin.SetModule(2, 3, *Gain, false);
  Plugin.RebuildProcessors();
  EXPECT_EQ(Plugin.GetSubPluginCount(), 1);
  YModuleSlot* replacement = Plugin.SetModule(2, 3, *Delay, false);
  ASSERT_EQ(Plugin.GetEffectSlotCount(), 1);
  EXPECT_EQ(Plugin.GetEffectSlot(0), replacement);
  EXPECT_EQ(Plugin.GetModule(2, 3), replacement);
  // The old processors went with the old slot; the caller builds again.
  EXPECT_EQ(Plugin.GetSubPluginCount(), 0);
  Plugin.RebuildProcessors();
  EXPECT_EQ(Plugin.GetSubPlugin(0), replacement);
}

// The chain asks the slot, every block, whether its module is bypassed: the
// answer follows the module's "Bypass" whichever way it was switched.
TEST_F(ModularGrid, SlotBypassFollowsTheModulesBypassSwitch) {
  YModuleSlot* slot = Plugin.SetModule(0, 0, *Gain, false);
  ASSERT_NE(slot, nullptr);
  YAudioPlugin& module = slot->GetPlugin();
  EXPECT_FALSE(slot->IsModuleBypassed());
  struct Step {
    bool ThroughParameter;
    bool On;
  };
  for (const Step step : {Step{true, true}, Step{true, false}, Step{false, true}, Step{false, false}}) {
    if (step.ThroughParameter)
      module.Bypass.SetNormalized(step.On ? 1.0 : 0.0);
    else
      module.SetBypassState(step.On);
    EXPECT_EQ(slot->IsModuleBypassed(), step.On);
    EXPECT_EQ(module.Bypass.IsOn(), step.On);
  }
}

TEST_F(ModularGrid, CellsOutsideTheGridAreSkippedWithALoadMessage) {
  const int32_t cells[][2] = {{6, 0}, {0, 16}, {-1, 0}, {0, -1}, {1000, 1000}};
  for (const auto& cell : cells) EXPECT_EQ(Plugin.SetModule(cell[0], cell[1], *Gain, true), nullptr);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 0);
  EXPECT_NE(Text(Plugin.LoadMessages).find("row 6, column 0"), std::string::npos);
  EXPECT_NE(Text(Plugin.LoadMessages).find("row 1000, column 1000"), std::string::npos);
}

TEST_F(ModularGrid, AddLoadMessageKeepsTheFirstTitle) {
  Plugin.AddLoadMessage(YString("A"), YString("T"));
  Plugin.AddLoadMessage(YString("B"), YString("U"));
  EXPECT_EQ(Text(Plugin.LoadMessages), "A\n\nB");
  EXPECT_EQ(Text(Plugin.LoadMessagesTitle), "T");
}

TEST_F(ModularGrid, FindModuleIgnoresCaseAndReportsMissingIds) {
  YModuleSlot* slot = Plugin.SetModule(0, 0, *Gain, false);
  EXPECT_EQ(Plugin.FindModule(YString("test gain 1")), slot);
  EXPECT_EQ(Plugin.FindModule(YString("TEST GAIN 1")), slot);
  for (const char* missing : {"Test Gain", "Test Gain 12", "Volume 1"}) {
    try {
      Plugin.FindModule(YString::FromCString(missing));
      ADD_FAILURE() << missing;
    } catch (const YException& e) {
      EXPECT_EQ(Text(e.GetMessage()), std::string("Module with id ") + missing + " has not been found.");
    }
  }
}

TEST_F(ModularGrid, SubPluginsAreTheBuiltProcessors) {
  YModuleSlot* reached = Plugin.SetModule(0, 0, *Gain, false);
  Plugin.SetModule(2, 0, *Gain, false);
  Plugin.OutputEnabled[2] = 0;
  Plugin.RebuildProcessors();
  ASSERT_EQ(Plugin.GetSubPluginCount(), 1);
  EXPECT_EQ(Plugin.GetSubPlugin(0), reached);
  EXPECT_EQ(Plugin.GetSubPlugin(1), nullptr);
  EXPECT_EQ(Plugin.GetSubPlugin(-1), nullptr);
}

TEST_F(ModularGrid, SwitchingEnabledRebuildsTheChain) {
  YModuleSlot* slot = Plugin.SetModule(0, 0, *Delay, false);
  Plugin.RebuildProcessors();
  EXPECT_EQ(slot->RunFlag, 1);
  EXPECT_EQ(Plugin.GetLatency(), TestDelayModule::DefaultDelay);
  const int32_t version = Plugin.ChainVersion.load();
  slot->GetEnabledParameter().SetNormalized(0.0);
  EXPECT_GT(Plugin.ChainVersion.load(), version);
  EXPECT_EQ(slot->RunFlag, 0);
  EXPECT_FALSE(slot->IsActive());
  EXPECT_EQ(Plugin.GetSubPluginCount(), 0);
  EXPECT_EQ(Plugin.GetLatency(), 0);
  slot->GetEnabledParameter().SetNormalized(1.0);
  EXPECT_EQ(Plugin.GetSubPluginCount(), 1);
}

TEST_F(ModularGrid, InteractiveChangesAnnounceAndBuild) {
  struct Listener : YEventReceiver {
    void OnChanging(YEventArgs*) { Events += "changing "; }
    void OnChanged(YEventArgs*) { Events += "changed "; }
    std::string Events;
  } listener;
  Plugin.ModulesChanging.AddHandler(&listener, &Listener::OnChanging);
  Plugin.ModulesChanged.AddHandler(&listener, &Listener::OnChanged);
  Plugin.SetModule(0, 0, *Gain, true);
  EXPECT_EQ(listener.Events, "changing changed ");
  EXPECT_EQ(Plugin.GetSubPluginCount(), 1);
  Plugin.SetModule(0, 1, *Gain, false);
  EXPECT_EQ(listener.Events, "changing changed ");
  EXPECT_EQ(Plugin.GetSubPluginCount(), 1);
}

TEST_F(ModularGrid, UpdateLatencyGivesUpWhileTheSetupLockIsHeld) {
  Plugin.SetModule(0, 0, *Delay, false);
  std::atomic<int32_t> stage{0};
  std::thread holder([&] {
    YLocker lock(&Plugin.GetSetupLock());
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  const int32_t version = Plugin.ChainVersion.load();
  EXPECT_FALSE(Plugin.UpdateLatency());
  EXPECT_EQ(Plugin.ChainVersion.load(), version);
  stage = 2;
  holder.join();
  EXPECT_TRUE(Plugin.UpdateLatency());
  EXPECT_EQ(Plugin.GetLatency(), TestDelayModule::DefaultDelay);
}

TEST_F(ModularGrid, SlotSettingsReachTheModule) {
  YModuleSlot* slot = Plugin.SetModule(0, 0, *Gain, false);
  struct Case {
    int32_t Channel;
    uint32_t Mask;
  };
  for (const Case& c : {Case{0, 0xFFFFFFFFu}, Case{3, 0x4u}, Case{17, 0xFFFFFFFFu}, Case{-2, 0xFFFFFFFFu}}) {
    slot->MIDIChannel = c.Channel;
    slot->NoteMin = 20;
    slot->NoteMax = 300;
    Plugin.RebuildProcessors();
    EXPECT_EQ(slot->GetPlugin().ChannelMask, c.Mask);
    EXPECT_EQ(slot->GetPlugin().LowestNote, 20);
    EXPECT_EQ(slot->GetPlugin().HighestNote, 127);
  }
  EXPECT_EQ(slot->GetPlugin().OutputBusCount, 1);
}

}  // namespace
