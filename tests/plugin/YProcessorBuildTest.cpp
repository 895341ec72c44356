// The compilation of a module grid into processors: which slots run, their
// input and output maps, row buffers, column delays and output routing.
// The grid here holds routing objects only (no module plug-ins), so every
// table is checked on its own.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "plugin/YAudioPluginModular.h"

namespace {

constexpr int32_t Rows = 6;
constexpr int32_t Columns = 16;

class BuildSlot : public YModuleRouting {
 public:
  BuildSlot(int32_t inputs, int32_t outputs, int32_t latency)
      : YModuleRouting(inputs, outputs, Rows), ModuleLatency(latency) {
    RunFlag = 1;
  }
  int32_t QueryModuleLatency() override { return ModuleLatency; }
  void ApplyMIDISettings(uint32_t channelMask, int8_t lowestNote, int8_t highestNote, bool enabled) override {
    MIDIMask = channelMask;
    Lowest = lowestNote;
    Highest = highestNote;
    MIDIEnabled = enabled;
  }
  void CopyModuleSetup() override { ++SetupCopies; }

  int32_t ModuleLatency;
  uint32_t MIDIMask = 0;
  int8_t Lowest = -1;
  int8_t Highest = -1;
  bool MIDIEnabled = false;
  int32_t SetupCopies = 0;
};

constexpr int32_t BufferLength = 64;

// A 6 x 16 grid with row buffers set up for C channels and stride S: all of
// them made at set-up, or (MadeByBuild) made by the build as it uses them.
class ChainGrid {
 public:
  explicit ChainGrid(int32_t channels = 2, int32_t stride = 2, bool madeByBuild = false)
      : Channels(channels), Stride(stride), MadeByBuild(madeByBuild) {
    Cells.assign(Rows * Columns, nullptr);
    for (uint8_t& enabled : OutputEnabled) enabled = 1;
    ResizeRowBuffers(Table, Rows, std::max(channels, 2), stride, BufferLength, !madeByBuild);
  }

  BuildSlot& Place(int32_t row, int32_t column, int32_t inputs = 1, int32_t outputs = 1, int32_t latency = 0) {
    Slots.push_back(std::make_unique<BuildSlot>(inputs, outputs, latency));
    Cells[row * Columns + column] = Slots.back().get();
    return *Slots.back();
  }

  bool Build(int32_t inputBuses = 1, int32_t outputBuses = 1, int32_t lanes = 1, bool notify = false) {
    YChainLayout layout;
    layout.Rows = Rows;
    layout.Columns = Columns;
    layout.Channels = Channels;
    layout.Stride = Stride;
    layout.InputBusCount = inputBuses;
    layout.OutputBusCount = outputBuses;
    layout.LaneCount = lanes;
    layout.Cells = Cells.data();
    layout.OutputEnabled = OutputEnabled;
    layout.RowBuffers = &Table;
    layout.RowBufferLength = MadeByBuild ? BufferLength : 0;
    layout.Notify = notify;
    return YChainBuilder::Build(layout, Result);
  }

  float* RowBuffer(int32_t row, int32_t channel, int32_t buffer) {
    return Table[row * Stride + channel].Buffers[buffer].Data();
  }
  YChainProcessor& Processor(int32_t i) { return *Result.Processors[i]; }
  std::vector<int32_t> InputMap(int32_t i) { return Values(Processor(i).InputMap); }
  std::vector<int32_t> OutputMap(int32_t i) { return Values(Processor(i).OutputMap); }
  std::vector<int32_t> Summing() {
    std::vector<int32_t> out;
    for (const YSummingEntry& e : Result.SummingList) {
      out.insert(out.end(), {e.BufferRow, e.BufferIndex, e.OutputRow});
    }
    return out;
  }
  template <class A>
  static std::vector<int32_t> Values(const A& array) {
    return std::vector<int32_t>(array.begin(), array.end());
  }

  int32_t Channels;
  int32_t Stride;
  bool MadeByBuild;
  std::vector<YModuleRouting*> Cells;
  std::vector<std::unique_ptr<BuildSlot>> Slots;
  uint8_t OutputEnabled[Rows];
  YRowBufferTable Table;
  YChainBuild Result;
};

TEST(ProcessorBuild, OneModuleWritesTheOutputDirectly) {
  ChainGrid grid;
  grid.Place(0, 0);
  ASSERT_TRUE(grid.Build());
  ASSERT_EQ(grid.Result.Processors.GetCount(), 1);
  EXPECT_EQ(grid.InputMap(0), (std::vector<int32_t>{0, 1}));   // host input bus 0
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{0, 1}));  // host output bus 0
  EXPECT_TRUE(grid.Result.SummingList.IsEmpty());
  EXPECT_EQ(grid.Result.PassInput[0], 0);
  EXPECT_EQ(grid.Result.TotalLatency, 0);
  EXPECT_EQ(grid.Processor(0).ColumnDelay, nullptr);
  EXPECT_EQ(grid.Slots[0]->ActiveInputCount, 1);
  EXPECT_EQ(grid.Slots[0]->ActiveOutputCount, 1);
}

// The processors lie side by side in the order the chain runs them (column
// by column), every build anew; a slot that does not run gets none.
TEST(ProcessorBuild, ProcessorsAreMadeSideBySideInRunningOrder) {
  ChainGrid grid;
  grid.Place(0, 5);
  grid.Place(0, 0);
  grid.Place(0, 3).RunFlag = 0;
  grid.Place(0, 2);
  const std::vector<std::pair<int32_t, int32_t>> order = {{0, 0}, {0, 2}, {0, 5}};
  for (int32_t build = 0; build < 2; ++build) {
    ASSERT_TRUE(grid.Build());
    ASSERT_EQ(grid.Result.Processors.GetCount(), int32_t(order.size()));
    for (int32_t i = 0; i < int32_t(order.size()); ++i) {
      EXPECT_EQ(grid.Processor(i).Row, order[size_t(i)].first) << "build " << build << ", processor " << i;
      EXPECT_EQ(grid.Processor(i).Column, order[size_t(i)].second) << "build " << build << ", processor " << i;
      EXPECT_EQ(grid.Processor(i).Slot,
                grid.Cells[size_t(order[size_t(i)].first * Columns + order[size_t(i)].second)]);
      if (i > 0) {
        EXPECT_EQ(&grid.Processor(i), &grid.Processor(i - 1) + 1) << "build " << build;
      }
    }
  }
}

TEST(ProcessorBuild, NoEnabledOutputBuildsNothing) {
  ChainGrid grid;
  grid.Place(0, 0);
  for (uint8_t& enabled : grid.OutputEnabled) enabled = 0;
  ASSERT_TRUE(grid.Build());
  EXPECT_TRUE(grid.Result.Processors.IsEmpty());
  EXPECT_TRUE(grid.Result.SummingList.IsEmpty());
  for (uint8_t pass : grid.Result.PassInput) EXPECT_EQ(pass, 0);
}

TEST(ProcessorBuild, NoRunningSlotPassesTheInput) {
  ChainGrid grid;
  grid.Place(0, 0).RunFlag = 0;
  ASSERT_TRUE(grid.Build());
  EXPECT_TRUE(grid.Result.Processors.IsEmpty());
  ASSERT_EQ(grid.Result.PassInput.GetCount(), Rows);
  for (uint8_t pass : grid.Result.PassInput) EXPECT_EQ(pass, 1);
  // An empty grid does the same.
  ChainGrid empty;
  ASSERT_TRUE(empty.Build());
  EXPECT_EQ(empty.Result.PassInput[0], 1);
}

TEST(ProcessorBuild, LatencyInOneRowDelaysTheOthers) {
  ChainGrid grid;
  grid.Place(0, 0, 1, 1, 64);
  grid.Place(1, 0);
  ASSERT_TRUE(grid.Build());
  ASSERT_EQ(grid.Result.Processors.GetCount(), 2);
  EXPECT_EQ(grid.Result.TotalLatency, 64);
  // The delay hangs on the last processor of the column.
  EXPECT_EQ(grid.Processor(0).ColumnDelay, nullptr);
  ASSERT_NE(grid.Processor(1).ColumnDelay, nullptr);
  const YColumnDelay& delay = *grid.Processor(1).ColumnDelay;
  EXPECT_EQ(ChainGrid::Values(delay.Delay), (std::vector<int32_t>{0, 64, 64, 64, 64, 64}));
  // Written rows are in their buffers; the others still carry host input 0.
  EXPECT_EQ(ChainGrid::Values(delay.HostBus), (std::vector<int32_t>{-1, -1, 0, 0, 0, 0}));
  EXPECT_EQ(ChainGrid::Values(delay.BufferIndex), (std::vector<int32_t>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(delay.ChannelPointers[1 * 2 + 0], grid.RowBuffer(1, 0, 1));
  // With latency nothing is written directly: both rows are summed.
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(grid.OutputMap(1), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(grid.Summing(), (std::vector<int32_t>{0, 1, 0, 1, 1, 1}));
}

// A row's delay runs only when something after the column reads the row:
// a later module, or the output sums; only those rows' lines hold a ring.
TEST(ProcessorBuild, ColumnDelaysSkipRowsNothingReadsLater) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> LaterModules;  // (row, column) after column 0
    uint64_t Unread;
  };
  const uint64_t hostRows = RowBit(2) | RowBit(3) | RowBit(4) | RowBit(5);
  const Case cases[] = {
      {"only the sums read rows 0 and 1", {}, hostRows},
      {"a module in column 1 reads row 3", {{3, 1}}, hostRows & ~RowBit(3)},
      {"modules in columns 1 and 2 read rows 2 and 5", {{2, 1}, {5, 2}}, RowBit(3) | RowBit(4)},
  };
  for (const Case& c : cases) {
    ChainGrid grid;
    grid.Place(0, 0, 1, 1, 64);
    grid.Place(1, 0);
    for (const auto& [row, column] : c.LaterModules) grid.Place(row, column);
    ASSERT_TRUE(grid.Build()) << c.Name;
    ASSERT_NE(grid.Processor(1).ColumnDelay, nullptr) << c.Name;
    const YColumnDelay& delay = *grid.Processor(1).ColumnDelay;
    EXPECT_EQ(delay.UnreadRows, c.Unread) << c.Name;
    uint64_t run = 0;
    for (int32_t r = 0; r < delay.GetRows(); ++r) {
      const bool read = delay.Delay[r] > 0 && (c.Unread & RowBit(r)) == 0;
      if (read) run |= RowBit(r);
      for (int32_t ch = 0; ch < delay.GetChannels(); ++ch) {
        const YLatencyDelay& line = *delay.DelayLines[r * delay.GetChannels() + ch];
        EXPECT_EQ(line.GetBuffer().Capacity() > 0, read) << c.Name << ", row " << r << ", channel " << ch;
        if (read) {
          EXPECT_EQ(line.GetLength(), delay.Delay[r]) << c.Name << ", row " << r;
        }
      }
    }
    // The rows the block runs are exactly those with a ring.
    EXPECT_EQ(delay.RunRows, run) << c.Name;
  }
}

TEST(ProcessorBuild, ColumnLatenciesAdd) {
  struct Case {
    std::vector<int32_t> Latencies;  // one module per column in row 0
    int32_t Total;
  };
  const Case cases[] = {{{100, 50}, 150}, {{0, 0, 0}, 0}, {{7}, 7}, {{0, 30, 0, 12}, 42}, {{-5}, 0}};
  for (const Case& c : cases) {
    ChainGrid grid;
    for (size_t k = 0; k < c.Latencies.size(); ++k) grid.Place(0, int32_t(k), 1, 1, c.Latencies[k]);
    ASSERT_TRUE(grid.Build());
    EXPECT_EQ(grid.Result.TotalLatency, c.Total);
    EXPECT_EQ(grid.Result.Processors.GetCount(), int32_t(c.Latencies.size()));
    for (size_t k = 0; k < c.Latencies.size(); ++k) {
      EXPECT_EQ(grid.Slots[k]->Latency, std::max(c.Latencies[k], 0));
    }
  }
}

TEST(ProcessorBuild, SameRowPingPongs) {
  ChainGrid grid;
  grid.Place(0, 0);
  grid.Place(0, 1);
  grid.Place(0, 2);
  ASSERT_TRUE(grid.Build());
  ASSERT_EQ(grid.Result.Processors.GetCount(), 3);
  // Column 0 reads the host and writes buffer 1; column 1 reads buffer 1 and
  // writes buffer 0; the last writes the host output directly.
  EXPECT_EQ(grid.Processor(0).OutputPointers[0], grid.RowBuffer(0, 0, 1));
  EXPECT_EQ(grid.InputMap(1), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(grid.Processor(1).InputPointers[0], grid.RowBuffer(0, 0, 1));
  EXPECT_EQ(grid.Processor(1).InputPointers[1], grid.RowBuffer(0, 1, 1));
  EXPECT_EQ(grid.Processor(1).OutputPointers[0], grid.RowBuffer(0, 0, 0));
  EXPECT_EQ(ChainGrid::Values(grid.Processor(1).InputBufferIndex), (std::vector<int32_t>{1}));
  EXPECT_EQ(ChainGrid::Values(grid.Processor(1).OutputBufferIndex), (std::vector<int32_t>{0}));
  EXPECT_EQ(grid.Processor(2).InputPointers[0], grid.RowBuffer(0, 0, 0));
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(grid.OutputMap(2), (std::vector<int32_t>{0, 1}));
}

TEST(ProcessorBuild, ReadRowGoesToTheSummingList) {
  // Row 0 is written in column 0 and read again in column 1 by the module in
  // row 1; row 0 can then not go straight to the output.
  ChainGrid grid;
  grid.Place(0, 0);
  grid.Place(1, 1).InputIndex[0] = 0;
  ASSERT_TRUE(grid.Build());
  ASSERT_EQ(grid.Result.Processors.GetCount(), 2);
  EXPECT_EQ(grid.Processor(1).InputPointers[0], grid.RowBuffer(0, 0, 1));
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{-1, -1}));
  // Row 0 is summed; row 1, the first row free for it, goes out directly.
  EXPECT_EQ(grid.Summing(), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(grid.OutputMap(1), (std::vector<int32_t>{0, 1}));
}

TEST(ProcessorBuild, UnwrittenFirstRowPassesTheInput) {
  ChainGrid grid;
  grid.Place(2, 0);
  ASSERT_TRUE(grid.Build());
  ASSERT_EQ(grid.Result.Processors.GetCount(), 1);
  EXPECT_EQ(grid.Result.PassInput[0], 1);
  // Row 2 is added to the passed input.
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(grid.Summing(), (std::vector<int32_t>{2, 1, 2}));
  // Row 2 carries the main input, filled down from row 0.
  EXPECT_EQ(grid.InputMap(0), (std::vector<int32_t>{0, 1}));
}

TEST(ProcessorBuild, DeadSlotsAreNotBuilt) {
  {
    // Its output row does not reach the outputs.
    ChainGrid grid;
    grid.Place(2, 0);
    grid.OutputEnabled[2] = 0;
    ASSERT_TRUE(grid.Build());
    EXPECT_TRUE(grid.Result.Processors.IsEmpty());
  }
  {
    // Its only input row was taken away by a module before it.
    ChainGrid grid;
    BuildSlot& thief = grid.Place(0, 0);
    thief.InputIndex[0] = 1;
    thief.InputSteal[0] = 1;
    grid.Place(1, 1);
    ASSERT_TRUE(grid.Build());
    ASSERT_EQ(grid.Result.Processors.GetCount(), 1);
    EXPECT_EQ(grid.Processor(0).Row, 0);
    EXPECT_EQ(grid.InputMap(0), (std::vector<int32_t>{0, 1}));  // row 1 carries host input 0
  }
  {
    // A module without inputs is a source and runs all the same.
    ChainGrid grid;
    BuildSlot& thief = grid.Place(0, 0);
    thief.InputIndex[0] = 1;
    thief.InputSteal[0] = 1;
    grid.Place(1, 1, 0, 1);
    ASSERT_TRUE(grid.Build());
    ASSERT_EQ(grid.Result.Processors.GetCount(), 2);
    EXPECT_TRUE(grid.Processor(1).InputPointers.IsEmpty());
  }
}

TEST(ProcessorBuild, SideChainLaneEntersRowThree) {
  ChainGrid grid;
  grid.Place(1, 0);                    // reads row 1: main input
  grid.Place(2, 0).InputIndex[0] = 5;  // reads row 5: side chain
  BuildSlot& both = grid.Place(0, 1, 2, 1);
  both.InputIndex[1] = 4;
  ASSERT_TRUE(grid.Build(2, 1, 2));
  ASSERT_EQ(grid.Result.Processors.GetCount(), 3);
  EXPECT_EQ(grid.InputMap(0), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(grid.InputMap(1), (std::vector<int32_t>{2, 3}));
  // Column 1: row 0 still carries the main input, row 4 the side chain.
  EXPECT_EQ(grid.InputMap(2), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ProcessorBuild, HostBusAndLaneRows) {
  struct Case {
    int32_t Row, Buses, Bus;
  };
  const Case buses[] = {{0, 0, 0}, {3, 1, 0}, {3, 2, 1}, {4, 2, 0}, {0, 2, 0}, {2, 3, 2}, {4, 3, 1}, {5, 4, 1}};
  for (const Case& c : buses) EXPECT_EQ(YChainBuilder::HostBusOfLaneRow(c.Row, c.Buses), c.Bus);
  struct Lane {
    int32_t Lane, Buses, Row;
  };
  const Lane lanes[] = {{0, 2, 0}, {1, 2, 3}, {1, 1, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 0}};
  for (const Lane& c : lanes) EXPECT_EQ(YChainBuilder::LaneEntryRow(c.Lane, c.Buses), c.Row);
}

TEST(ProcessorBuild, SeveralOutputBuses) {
  ChainGrid grid;
  grid.Place(1, 0);
  grid.Place(3, 0);
  ASSERT_TRUE(grid.Build(1, 2));
  ASSERT_EQ(grid.Result.Processors.GetCount(), 2);
  // Row 1 goes straight to output bus 1; row 3 has no bus of its own.
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(grid.OutputMap(1), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(grid.Summing(), (std::vector<int32_t>{3, 1, 3}));
  // Without output buses nothing is routed at all.
  ChainGrid none;
  none.Place(0, 0);
  ASSERT_TRUE(none.Build(1, 0));
  EXPECT_EQ(none.OutputMap(0), (std::vector<int32_t>{-1, -1}));
  EXPECT_TRUE(none.Result.SummingList.IsEmpty());
}

TEST(ProcessorBuild, WithoutHostInputStarvedSlotsStop) {
  ChainGrid grid;
  BuildSlot& reader = grid.Place(0, 0);        // reads row 0, which nothing feeds
  BuildSlot& source = grid.Place(1, 0, 0, 1);  // a source: no inputs
  BuildSlot& follower = grid.Place(1, 1);      // reads what the source made
  ASSERT_TRUE(grid.Build(0, 1));
  EXPECT_EQ(reader.RunFlag, 0);
  EXPECT_EQ(source.RunFlag, 1);
  EXPECT_EQ(follower.RunFlag, 1);
  ASSERT_EQ(grid.Result.Processors.GetCount(), 2);
  EXPECT_EQ(grid.Processor(1).InputPointers[0], grid.RowBuffer(1, 0, 1));
  EXPECT_EQ(grid.Result.PassInput[0], 0);
}

TEST(ProcessorBuild, WithoutHostInputMaskDrivenSlotNeedsProducedRows) {
  ChainGrid grid;
  BuildSlot& masked = grid.Place(0, 0, -1, 1);
  masked.MaskIn = RowBit(2);
  ASSERT_TRUE(grid.Build(0, 1));
  EXPECT_EQ(masked.RunFlag, 0);
  EXPECT_TRUE(grid.Result.Processors.IsEmpty());
}

TEST(ProcessorBuild, MonoChainMapsOneChannel) {
  ChainGrid grid(1, 2);
  grid.Place(0, 0);
  ASSERT_TRUE(grid.Build());
  EXPECT_EQ(grid.InputMap(0), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(grid.OutputMap(0), (std::vector<int32_t>{0, -1}));
}

TEST(ProcessorBuild, OutOfRangeSettingsAreHandled) {
  ChainGrid grid;
  BuildSlot& slot = grid.Place(2, 0);
  slot.InputIndex[0] = 99;  // outside the grid: its own row
  slot.InputCount = 50;     // more inputs than rows: cut to the rows
  for (int32_t r = 1; r < Rows; ++r) slot.InputIndex[r] = -1;
  slot.OutputCount = 40;
  slot.MIDIChannel = 17;
  slot.NoteMin = -20;
  slot.NoteMax = 500;
  slot.EnableMIDIInput = 1;
  ASSERT_TRUE(grid.Build());
  ASSERT_EQ(grid.Result.Processors.GetCount(), 1);
  EXPECT_EQ(grid.Processor(0).InputPointers.GetCount(), Rows * 2);
  EXPECT_EQ(grid.Processor(0).OutputPointers.GetCount(), Rows * 2);
  EXPECT_EQ(slot.MaskIn, RowBit(2));
  EXPECT_EQ(slot.MaskOut, RowRange(Rows));
  EXPECT_EQ(slot.MIDIMask, 0xFFFFFFFFu);
  EXPECT_EQ(slot.Lowest, 0);
  EXPECT_EQ(slot.Highest, 127);
  EXPECT_TRUE(slot.MIDIEnabled);

  BuildSlot& other = grid.Place(4, 1);
  other.MIDIChannel = 3;
  ASSERT_TRUE(grid.Build());
  EXPECT_EQ(other.MIDIMask, 0x4u);
}

TEST(ProcessorBuild, NotifyCopiesTheSetUpOfBuiltSlotsOnly) {
  ChainGrid grid;
  BuildSlot& built = grid.Place(0, 0);
  BuildSlot& dead = grid.Place(2, 0);
  grid.OutputEnabled[2] = 0;
  ASSERT_TRUE(grid.Build(1, 1, 1, true));
  EXPECT_EQ(built.SetupCopies, 1);
  EXPECT_EQ(dead.SetupCopies, 0);
  ASSERT_TRUE(grid.Build());
  EXPECT_EQ(built.SetupCopies, 1);
}

TEST(ProcessorBuild, RefusesAChainThatWasNeverSetUp) {
  ChainGrid grid;
  grid.Place(0, 0);
  grid.Table.Clear();
  EXPECT_FALSE(grid.Build());
  EXPECT_TRUE(grid.Result.Processors.IsEmpty());
  // A stride smaller than the channels would make rows overlap.
  ChainGrid narrow(4, 2);
  narrow.Place(0, 0);
  EXPECT_FALSE(narrow.Build());
}

TEST(ProcessorBuild, RowBuffersFollowTheirSize) {
  YRowBufferTable table;
  ResizeRowBuffers(table, 6, 2, 4, 100);
  ASSERT_EQ(table.GetCount(), 24);
  EXPECT_EQ(table[5 * 4 + 1].Buffers[1].Count(), 100);
  EXPECT_EQ(table[5 * 4 + 2].Buffers[0].Count(), 0);  // channels above C hold nothing
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(table[4].Buffers[0][i], 0.0f);
  table[4].Buffers[0][3] = 1.0f;
  const float* before = table[4].Buffers[0].Data();
  ResizeRowBuffers(table, 6, 2, 4, 80);  // shrinking keeps the block
  EXPECT_EQ(table[4].Buffers[0].Data(), before);
  EXPECT_EQ(table[4].Buffers[0][3], 1.0f);
  // Channels beyond the stride are cut to it.
  ResizeRowBuffers(table, 2, 8, 2, 16);
  ASSERT_EQ(table.GetCount(), 4);
  EXPECT_EQ(table[3].Buffers[1].Count(), 16);
}

// The buffers (entry, buffer) a build uses: its processors' row inputs and
// outputs, the rows its column delays run and the summed rows.
std::set<std::pair<int32_t, int32_t>> UsedBuffers(ChainGrid& grid) {
  std::set<std::pair<int32_t, int32_t>> used;
  auto add = [&](int32_t start, int32_t buffer) {
    for (int32_t ch = 0; ch < grid.Channels; ++ch) used.insert({start + ch, buffer});
  };
  for (const YChainProcessor* processor : grid.Result.Processors) {
    for (int32_t g = 0; g < processor->InputRowStart.GetCount(); ++g) {
      if (processor->InputRowStart[g] >= 0) add(processor->InputRowStart[g], processor->InputBufferIndex[g]);
    }
    for (int32_t j = 0; j < processor->OutputRowStart.GetCount(); ++j) {
      add(processor->OutputRowStart[j], processor->OutputBufferIndex[j]);
    }
    if (const YColumnDelay* delay = processor->ColumnDelay.get()) {
      for (int32_t r = 0; r < delay->GetRows(); ++r) {
        if (delay->Delay[r] > 0 && (delay->UnreadRows & RowBit(r)) == 0)
          add(delay->RowStart[r], delay->BufferIndex[r]);
      }
    }
  }
  for (const YSummingEntry& e : grid.Result.SummingList) add(e.BufferRow * grid.Stride, e.BufferIndex);
  return used;
}

// Built on a table whose buffers the build makes, a chain is the one built on
// a table made whole; the buffers it uses are made and silent, every other
// one is left without memory, and every pointer it holds points at a buffer.
TEST(ProcessorBuild, TheBuildMakesTheRowBuffersItUsesAndNoOthers) {
  struct Case {
    const char* Name;
    std::function<void(ChainGrid&)> Place;
    int32_t InputBuses, OutputBuses, Lanes;
  };
  const Case cases[] = {
      {"one module", [](ChainGrid& g) { g.Place(0, 0); }, 1, 1, 1},
      {"one row ping-pongs", [](ChainGrid& g) { g.Place(0, 0), g.Place(0, 1), g.Place(0, 2); }, 1, 1, 1},
      {"latency delays the host rows read later",
       [](ChainGrid& g) { g.Place(0, 0, 1, 1, 64), g.Place(1, 0), g.Place(3, 1), g.Place(5, 2); }, 1, 1, 1},
      {"a row read again is summed", [](ChainGrid& g) { g.Place(0, 0), g.Place(1, 1).InputIndex[0] = 0; }, 1, 1, 1},
      {"an unwritten first row passes", [](ChainGrid& g) { g.Place(2, 0); }, 1, 1, 1},
      {"side chain and two output buses",
       [](ChainGrid& g) {
         g.Place(1, 0), g.Place(2, 0).InputIndex[0] = 5, g.Place(3, 0);
         g.Place(0, 1, 2, 1).InputIndex[1] = 4;
       },
       2, 2, 2},
  };
  for (const Case& c : cases) {
    ChainGrid whole;
    ChainGrid made(2, 2, true);
    c.Place(whole);
    c.Place(made);
    ASSERT_TRUE(whole.Build(c.InputBuses, c.OutputBuses, c.Lanes)) << c.Name;
    ASSERT_TRUE(made.Build(c.InputBuses, c.OutputBuses, c.Lanes)) << c.Name;
    ASSERT_EQ(made.Result.Processors.GetCount(), whole.Result.Processors.GetCount()) << c.Name;
    EXPECT_EQ(made.Summing(), whole.Summing()) << c.Name;
    EXPECT_EQ(made.Result.TotalLatency, whole.Result.TotalLatency) << c.Name;
    for (int32_t i = 0; i < made.Result.Processors.GetCount(); ++i) {
      EXPECT_EQ(made.InputMap(i), whole.InputMap(i)) << c.Name;
      EXPECT_EQ(made.OutputMap(i), whole.OutputMap(i)) << c.Name;
      const YChainProcessor& p = made.Processor(i);
      for (int32_t at = 0; at < p.InputPointers.GetCount(); ++at) {
        if (p.InputMap[at] == -1 && at % made.Stride < made.Channels) {
          EXPECT_NE(p.InputPointers[at], nullptr) << c.Name;
        }
      }
      for (int32_t at = 0; at < p.OutputPointers.GetCount(); ++at) {
        if (p.OutputMap[at] == -1 && at % made.Stride < made.Channels) {
          EXPECT_NE(p.OutputPointers[at], nullptr) << c.Name;
        }
      }
      if (const YColumnDelay* delay = p.ColumnDelay.get()) {
        EXPECT_EQ(delay->UnreadRows, whole.Processor(i).ColumnDelay->UnreadRows) << c.Name;
        for (int32_t r = 0; r < delay->GetRows(); ++r) {
          if (delay->Delay[r] <= 0 || (delay->UnreadRows & RowBit(r)) != 0) continue;
          for (int32_t ch = 0; ch < delay->GetChannels(); ++ch) {
            EXPECT_EQ(delay->ChannelPointers[r * delay->GetChannels() + ch],
                      made.RowBuffer(r, ch, delay->BufferIndex[r]))
                << c.Name << ", row " << r;
            EXPECT_NE(delay->ChannelPointers[r * delay->GetChannels() + ch], nullptr) << c.Name << ", row " << r;
          }
        }
      }
    }
    const std::set<std::pair<int32_t, int32_t>> used = UsedBuffers(made);
    for (int32_t entry = 0; entry < made.Table.GetCount(); ++entry) {
      for (int32_t b = 0; b < 2; ++b) {
        const YAlignedVector<float>& buffer = made.Table[entry].Buffers[b];
        if (used.count({entry, b}) == 0) {
          EXPECT_EQ(buffer.Capacity(), 0) << c.Name << ", entry " << entry << ", buffer " << b;
          continue;
        }
        ASSERT_EQ(buffer.Count(), BufferLength) << c.Name << ", entry " << entry << ", buffer " << b;
        for (int32_t i = 0; i < BufferLength; ++i) ASSERT_EQ(buffer[i], 0.0f) << c.Name << ", entry " << entry;
      }
    }
  }
}

TEST(ProcessorBuild, RowBuffersMadeByTheBuildKeepTheirBlocksAcrossSetUps) {
  YRowBufferTable table;
  ResizeRowBuffers(table, 6, 2, 2, 100, false);
  ASSERT_EQ(table.GetCount(), 12);
  for (const YRowBuffer& entry : table) EXPECT_EQ(entry.Buffers[0].Capacity() + entry.Buffers[1].Capacity(), 0);
  MakeRowBuffer(table, 3, 1, 100);
  ASSERT_EQ(table[3].Buffers[1].Count(), 100);
  table[3].Buffers[1][7] = 1.0f;
  const float* block = table[3].Buffers[1].Data();
  MakeRowBuffer(table, 3, 1, 100);  // made already: left as it is
  EXPECT_EQ(table[3].Buffers[1].Data(), block);
  EXPECT_EQ(table[3].Buffers[1][7], 1.0f);
  MakeRowBuffer(table, 12, 0, 100);  // outside the table: nothing
  // A longer set-up grows the made buffer (new samples zero) and makes no other.
  ResizeRowBuffers(table, 6, 2, 2, 300, false);
  EXPECT_EQ(table[3].Buffers[1].Count(), 300);
  EXPECT_EQ(table[3].Buffers[1][7], 1.0f);
  for (int32_t i = 100; i < 300; ++i) ASSERT_EQ(table[3].Buffers[1][i], 0.0f) << i;
  EXPECT_EQ(table[3].Buffers[0].Capacity(), 0);
  EXPECT_EQ(table[2].Buffers[1].Capacity(), 0);
}

}  // namespace
