// Processing snapshots of the modular chain: size and layout, refused
// blocks, staleness after the chain changes, processing against a snapshot
// (with and without private row buffers), the take-part flags and the
// operations forwarded to the modules that take part.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ModularTestFixture.h"
#include "core/YException.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YChainSnapshot.h"
#include "plugin/YModuleSlot.h"

namespace {

class ChainSnapshot : public ModularPluginTest {
 protected:
  void AddModules(int32_t count) {
    for (int32_t c = 0; c < count; ++c) ASSERT_NE(Plugin.SetModule(0, c, *Gain, false), nullptr);
    Plugin.BuildProcessors(false);
    ASSERT_EQ(Plugin.GetSubPluginCount(), count);
  }
  // An aligned block of at least size bytes.
  static std::vector<std::max_align_t> Block(int32_t size) {
    return std::vector<std::max_align_t>(size_t(size) / sizeof(std::max_align_t) + 1);
  }
};

TEST_F(ChainSnapshot, SizeCoversHeaderOffsetsAndRecords) {
  EXPECT_EQ(Plugin.GetProcessingSnapshot(nullptr, 0), 72);
  AddModules(4);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(nullptr, 0), 248);
}

TEST_F(ChainSnapshot, RecordsNameTheirModulesInProcessorOrder) {
  AddModules(3);
  const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
  auto block = Block(size);
  ASSERT_EQ(Plugin.GetProcessingSnapshot(block.data(), size), size);
  const auto* header = reinterpret_cast<const YChainSnapshotHeader*>(block.data());
  EXPECT_EQ(header->Module, &Plugin);
  EXPECT_EQ(header->Version, Plugin.ChainVersion.load());
  ASSERT_EQ(header->ProcessorCount, 3);
  // The version follows the header's record part at byte 40, as laid out.
  int32_t version = 0;
  std::memcpy(&version, reinterpret_cast<const unsigned char*>(block.data()) + 40, sizeof(version));
  EXPECT_EQ(version, header->Version);
  const auto* base = reinterpret_cast<const unsigned char*>(header->Offsets);
  for (int32_t i = 0; i < 3; ++i) {
    const auto* record = reinterpret_cast<const YModuleSnapshotRecord*>(base + header->Offsets[i]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(YModuleSnapshotRecord), 0u);
    EXPECT_LE(base + header->Offsets[i] + ModuleSnapshotRecordSize,
              reinterpret_cast<const unsigned char*>(block.data()) + size);
    EXPECT_EQ(record->Module, &Plugin.GetSubPlugin(i)->GetPlugin());
    EXPECT_EQ(record->TakesPart, 0);
  }
  ReleaseChainSnapshot(block.data());
}

TEST_F(ChainSnapshot, TooSmallOrMisalignedBlocksAreRefusedUntouched) {
  AddModules(2);
  const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
  auto block = Block(size + 16);
  auto* bytes = reinterpret_cast<unsigned char*>(block.data());
  std::fill(bytes, bytes + size + 16, 0xAB);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(bytes, size - 1), 0);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(bytes + 4, size), 0);
  for (int32_t i = 0; i < size + 16; ++i) ASSERT_EQ(bytes[i], 0xAB) << i;
  EXPECT_EQ(Plugin.ProcessSnapshot(0, nullptr, nullptr, nullptr, 0, false), 3);
}

TEST_F(ChainSnapshot, SnapshotBeforeAChainChangeIsStale) {
  AddModules(1);
  const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
  auto block = Block(size);
  ASSERT_EQ(Plugin.GetProcessingSnapshot(block.data(), size), size);
  Plugin.SetModule(0, 1, *Gain, true);
  EXPECT_NE(reinterpret_cast<const YChainSnapshotHeader*>(block.data())->Version, Plugin.ChainVersion.load());
  float left[8] = {};
  float* channels[2] = {left, left};
  EXPECT_EQ(Plugin.ProcessSnapshot(0, block.data(), channels, channels, 8, false), 3);
  ReleaseChainSnapshot(block.data());
}

// ---- a module with a snapshot record of its own ----

// The record the snapshot module writes: bigger than a default record.
struct CountingRecord : YModuleSnapshotRecord {
  int32_t NoteOns = 0;
  double Spare[4] = {};
};

// A gain module that keeps its own record and logs the snapshot operations
// that reach it.
class SnapshotModule : public TestGainModule {
 public:
  static constexpr char TypeName[] = "SnapshotGain";
  explicit SnapshotModule(const YPluginCreationInfo& creation) : TestGainModule(creation) {}

  int32_t GetProcessingSnapshot(void* block, int32_t blockSize) override {
    constexpr auto size = int32_t(sizeof(CountingRecord));
    if (block == nullptr) return size;
    if (blockSize < size) return 0;
    new (block) CountingRecord();
    return size;
  }
  bool SnapshotNoteOn(const YMIDINoteEvent& event, void* snapshot) override {
    static_cast<void>(event);
    ++static_cast<CountingRecord*>(snapshot)->NoteOns;
    return AcceptNotes;
  }
  void SnapshotEvent1(int32_t value, void* snapshot) override { Log(1, value, snapshot); }
  void SnapshotEvent2(int32_t value, void* snapshot) override { Log(2, value, snapshot); }
  void SnapshotEvent3(int32_t value, void* snapshot) override { Log(3, value, snapshot); }
  void SnapshotEvent4(int32_t value, void* snapshot) override { Log(4, value, snapshot); }
  void ForwardSnapshotNotice(int32_t value) override { Notices.push_back(value); }
  int32_t ProcessNestedSnapshot(int32_t value, YModuleSnapshotRecord& record, float* const* inputs,
                                float* const* outputs, int32_t n, bool privateBuffers) override {
    if (Throw == 1) throw std::runtime_error("module failure");
    if (Throw == 2) ThrowException(YString("quiet failure"));
    ++SnapshotBlocks;
    return TestGainModule::ProcessNestedSnapshot(value, record, inputs, outputs, n, privateBuffers);
  }

  bool AcceptNotes = true;
  int32_t Throw = 0;
  int32_t SnapshotBlocks = 0;
  std::vector<int32_t> Events;  // operation x 1000 + value
  std::vector<int32_t> Notices;
  std::vector<void*> EventRecords;

 private:
  void Log(int32_t operation, int32_t value, void* snapshot) {
    Events.push_back(operation * 1000 + value);
    EventRecords.push_back(snapshot);
  }
};

std::unique_ptr<YAudioPlugin> CreateSnapshotModule(const YPluginCreationInfo& creation) {
  return std::make_unique<SnapshotModule>(creation);
}

// A modular plug-in as a module, with the test module types of its own.
std::unique_ptr<YAudioPlugin> CreateNestedChain(const YPluginCreationInfo& creation) {
  auto chain = std::make_unique<YAudioPluginModular>(creation);
  RegisterTestModuleTypes(*chain);
  return chain;
}

YMIDINoteEvent NoteOn(int8_t channel, int8_t note, double velocity) {
  YMIDINoteEvent event;
  event.Channel = channel;
  event.Note = note;
  event.Kind = YMIDINoteEvent::NoteOn;
  event.Velocity = velocity;
  return event;
}

constexpr int32_t BlockLength = 64;
// What an output holds before a block that leaves it alone.
constexpr float Untouched = 7.0f;

// A chain of snapshot modules along row 0, and a snapshot of it.
class SnapshotProcessing : public ModularPluginTest {
 protected:
  void RegisterMoreTypes() override {
    ASSERT_NE(Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("SnapGain"),
                                                                      YString(SnapshotModule::TypeName),
                                                                      YString("Snapshot Gain"), YString("Test"),
                                                                      &CreateSnapshotModule, YString(), 1, 1, 0)),
              nullptr);
    ASSERT_NE(Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("Chain"), YString("TestChain"),
                                                                      YString("Test Chain"), YString("Test"),
                                                                      &CreateNestedChain, YString(), 1, 1, 0)),
              nullptr);
  }
  void TearDown() override {
    if (Taken) ReleaseChainSnapshot(Block.data());
    ModularPluginTest::TearDown();
  }

  // Modules at row 0, columns 0 .. gains.size() - 1, with those gains in dB.
  void MakeChain(const std::vector<double>& gains) {
    const YModuleType* type = Plugin.FindModuleType(YTextView(SnapshotModule::TypeName));
    ASSERT_NE(type, nullptr);
    for (size_t c = 0; c < gains.size(); ++c) {
      YModuleSlot* slot = Plugin.SetModule(0, int32_t(c), *type, false);
      ASSERT_NE(slot, nullptr);
      Modules.push_back(&static_cast<SnapshotModule&>(slot->GetPlugin()));
      Modules.back()->SetGainDb(gains[c]);
    }
    Plugin.RebuildProcessors();
    ASSERT_EQ(Plugin.GetSubPluginCount(), int32_t(gains.size()));
  }
  void Take() {
    const int32_t size = Plugin.GetProcessingSnapshot(nullptr, 0);
    Block.assign(size_t(size) / sizeof(std::max_align_t) + 1, std::max_align_t{});
    ASSERT_EQ(Plugin.GetProcessingSnapshot(Block.data(), size), size);
    Taken = true;
  }
  YChainSnapshotHeader& Header() { return *reinterpret_cast<YChainSnapshotHeader*>(Block.data()); }
  YModuleSnapshotRecord& Record(int32_t i) { return *Header().GetRecord(i); }
  // One block of a constant input through the snapshot; the outputs start
  // at Untouched.
  int32_t Process(float input, bool privateBuffers) {
    std::fill(std::begin(InL), std::end(InL), input);
    std::fill(std::begin(InR), std::end(InR), input);
    std::fill(std::begin(OutL), std::end(OutL), Untouched);
    std::fill(std::begin(OutR), std::end(OutR), Untouched);
    float* ins[2] = {InL, InR};
    float* outs[2] = {OutL, OutR};
    return Plugin.ProcessSnapshot(7, Block.data(), ins, outs, BlockLength, privateBuffers);
  }
  // One block of a constant input through the ordinary block path.
  void ProcessBlock(float input) {
    std::fill(std::begin(InL), std::end(InL), input);
    std::fill(std::begin(InR), std::end(InR), input);
    float* ins[2] = {InL, InR};
    float* outs[2] = {OutL, OutR};
    Plugin.ProcessBasicPlugin(ins, outs, BlockLength);
  }
  // Every sample of both output channels equals value.
  void ExpectOutput(float value) {
    for (int32_t i = 0; i < BlockLength; ++i) {
      ASSERT_NEAR(OutL[i], value, 1e-6f) << i;
      ASSERT_NEAR(OutR[i], value, 1e-6f) << i;
    }
  }
  std::vector<float> RowContents() const {
    std::vector<float> all;
    for (const YRowBuffer& row : Plugin.GetRowBuffers()) {
      for (const YAlignedVector<float>& buffer : row.Buffers)
        all.insert(all.end(), buffer.Data(), buffer.Data() + buffer.Count());
    }
    return all;
  }

  std::vector<SnapshotModule*> Modules;
  std::vector<std::max_align_t> Block;
  bool Taken = false;
  float InL[BlockLength] = {}, InR[BlockLength] = {}, OutL[BlockLength] = {}, OutR[BlockLength] = {};
};

TEST_F(SnapshotProcessing, ModulesWriteTheirOwnRecords) {
  MakeChain({0.0, 0.0});
  Plugin.SetModule(0, 2, *Gain, false);
  Plugin.RebuildProcessors();
  const auto own = int32_t(sizeof(CountingRecord));
  EXPECT_EQ(Plugin.GetProcessingSnapshot(nullptr, 0), 72 + 16 + 2 * own + 40);
  Take();
  ASSERT_EQ(Header().ProcessorCount, 3);
  for (int32_t i = 0; i < 2; ++i) {
    auto* record = dynamic_cast<CountingRecord*>(&Record(i));
    ASSERT_NE(record, nullptr) << i;
    EXPECT_EQ(record->Module, Modules[size_t(i)]);
  }
  EXPECT_EQ(dynamic_cast<CountingRecord*>(&Record(2)), nullptr);
  EXPECT_EQ(Record(2).Module, &Plugin.GetModule(0, 2)->GetPlugin());
}

TEST_F(SnapshotProcessing, NestedChainWritesAndProcessesItsOwnSnapshot) {
  YModuleSlot* slot = Plugin.SetModule(0, 0, *Plugin.FindModuleType(YTextView("TestChain")), false);
  ASSERT_NE(slot, nullptr);
  Plugin.RebuildProcessors();  // the set-up reaches the nested chain
  auto& nested = static_cast<YAudioPluginModular&>(slot->GetPlugin());
  YModuleSlot* inner = nested.SetModule(0, 0, *nested.FindModuleType(YTextView("TestGain")), false);
  ASSERT_NE(inner, nullptr);
  static_cast<TestGainModule&>(inner->GetPlugin()).SetGainDb(-12.0);
  nested.RebuildProcessors();
  Plugin.RebuildProcessors();
  ASSERT_EQ(nested.GetSubPluginCount(), 1);
  EXPECT_EQ(Plugin.GetProcessingSnapshot(nullptr, 0), (72 + 8) + (72 + 8 + 40));
  Take();
  auto* innerHeader = dynamic_cast<YChainSnapshotHeader*>(&Record(0));
  ASSERT_NE(innerHeader, nullptr);
  EXPECT_EQ(innerHeader->Module, &nested);
  ASSERT_EQ(innerHeader->ProcessorCount, 1);
  ASSERT_TRUE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.5), Block.data()));
  EXPECT_EQ(Record(0).TakesPart, 1);
  EXPECT_EQ(innerHeader->GetRecord(0)->TakesPart, 1);
  EXPECT_EQ(Process(0.5f, true), 0);
  ExpectOutput(0.5f * float(std::pow(10.0, -12.0 / 20.0)));
  EXPECT_NE(innerHeader->PrivateBuffers, nullptr);
}

TEST_F(SnapshotProcessing, ModulesTakingPartProcessTheBlock) {
  MakeChain({-6.0, 0.0});
  Take();
  ASSERT_TRUE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.8), Block.data()));
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(Record(i).TakesPart, 1) << i;
  EXPECT_EQ(Process(0.5f, true), 0);
  ExpectOutput(0.5f * float(std::pow(10.0, -6.0 / 20.0)));
  EXPECT_EQ(Modules[0]->SnapshotBlocks, 1);
  EXPECT_EQ(Modules[1]->SnapshotBlocks, 1);
}

TEST_F(SnapshotProcessing, PrivateBuffersLeaveTheBlockPathRowsAlone) {
  MakeChain({-6.0, 0.0});
  ProcessBlock(0.25f);
  const std::vector<float> rows = RowContents();
  Take();
  ASSERT_TRUE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.8), Block.data()));
  ASSERT_EQ(Process(1.0f, true), 0);
  ExpectOutput(float(std::pow(10.0, -6.0 / 20.0)));
  EXPECT_EQ(RowContents(), rows);
  ASSERT_NE(Header().PrivateBuffers, nullptr);
  // Shared buffers: the rows carry the snapshot's signal.
  ASSERT_EQ(Process(1.0f, false), 0);
  ExpectOutput(float(std::pow(10.0, -6.0 / 20.0)));
  EXPECT_NE(RowContents(), rows);
}

struct OutsideCase {
  const char* name;
  bool takesPart;
  bool bypassed;
  bool mute;
  bool skipWhileBypassed;
  float expected;  // in units of the input; Untouched for an untouched output
  bool moduleRuns;
};

class SnapshotOutsideCases : public SnapshotProcessing, public testing::WithParamInterface<OutsideCase> {};

TEST_P(SnapshotOutsideCases, OneModule) {
  const OutsideCase& c = GetParam();
  MakeChain({6.0});
  YModuleSlot* slot = Plugin.GetModule(0, 0);
  slot->Mute = c.mute ? 1 : 0;
  slot->DWB = c.skipWhileBypassed ? 1 : 0;
  Modules[0]->SetBypassState(c.bypassed);
  Take();
  if (c.takesPart) Record(0).TakesPart = 1;
  const float input = 0.5f;
  ASSERT_EQ(Process(input, true), 0);
  ExpectOutput(c.expected == Untouched ? Untouched : input * c.expected);
  EXPECT_EQ(Modules[0]->SnapshotBlocks, c.moduleRuns ? 1 : 0);
}

const float Plus6 = float(std::pow(10.0, 6.0 / 20.0));

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotOutsideCases,
    testing::Values(OutsideCase{"outside", false, false, false, false, Untouched, false},
                    OutsideCase{"outside_bypassed_passes", false, true, false, false, 1.0f, false},
                    OutsideCase{"outside_bypassed_muted", false, true, true, false, 0.0f, false},
                    OutsideCase{"taking_part", true, false, false, false, Plus6, true},
                    OutsideCase{"taking_part_muted", true, false, true, false, 0.0f, true},
                    OutsideCase{"taking_part_bypassed", true, true, false, false, Untouched, false},
                    OutsideCase{"skipped_while_bypassed", true, true, false, true, Untouched, false}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

TEST_F(SnapshotProcessing, NoteOnSetsTheFlagsOfAcceptingModules) {
  MakeChain({0.0, 0.0, 0.0});
  Plugin.GetModule(0, 1)->MIDIChannel = 2;
  Modules[2]->AcceptNotes = false;
  Take();
  ASSERT_TRUE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.5), Block.data()));
  EXPECT_EQ(Record(0).TakesPart, 1);
  EXPECT_EQ(Record(1).TakesPart, 0);
  EXPECT_EQ(Record(2).TakesPart, 0);
  // The refused module was asked; the filtered one was not.
  EXPECT_EQ(static_cast<CountingRecord&>(Record(1)).NoteOns, 0);
  EXPECT_EQ(static_cast<CountingRecord&>(Record(2)).NoteOns, 1);
  ASSERT_TRUE(Plugin.SnapshotNoteOn(NoteOn(1, 60, 0.5), Block.data()));
  EXPECT_EQ(Record(1).TakesPart, 1);
}

TEST_F(SnapshotProcessing, EventsReachOnlyModulesTakingPart) {
  MakeChain({0.0, 0.0, 0.0});
  Take();
  Record(0).TakesPart = 1;
  Record(2).TakesPart = 1;
  Plugin.SnapshotEvent1(11, Block.data());
  Plugin.SnapshotEvent2(12, Block.data());
  Plugin.SnapshotEvent3(13, Block.data());
  Plugin.SnapshotEvent4(14, Block.data());
  const std::vector<int32_t> all = {1011, 2012, 3013, 4014};
  EXPECT_EQ(Modules[0]->Events, all);
  EXPECT_TRUE(Modules[1]->Events.empty());
  EXPECT_EQ(Modules[2]->Events, all);
  for (void* record : Modules[2]->EventRecords) EXPECT_EQ(record, &Record(2));
  Plugin.ForwardSnapshotNotice(5);
  for (SnapshotModule* module : Modules) EXPECT_EQ(module->Notices, std::vector<int32_t>{5});
}

TEST_F(SnapshotProcessing, StaleSnapshotReachesNoModule) {
  MakeChain({0.0, 0.0});
  Take();
  Plugin.SetModule(0, 5, *Gain, true);
  EXPECT_FALSE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.5), Block.data()));
  Plugin.SnapshotEvent1(1, Block.data());
  EXPECT_EQ(Process(0.5f, true), 3);
  ExpectOutput(Untouched);
  for (SnapshotModule* module : Modules) {
    EXPECT_TRUE(module->Events.empty());
    EXPECT_EQ(module->SnapshotBlocks, 0);
  }
}

TEST_F(SnapshotProcessing, BusySetupLockStopsTheNoteOn) {
  MakeChain({0.0, 0.0});
  Take();
  std::atomic<int32_t> stage{0};
  std::thread holder([&] {
    YCriticalSection& lock = Modules[1]->GetSetupLock();
    lock.Lock(true, YLockable::Exclusive, false);
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
    lock.Unlock(YLockable::Exclusive);
  });
  while (stage.load() != 1) std::this_thread::yield();
  EXPECT_FALSE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.5), Block.data()));
  EXPECT_EQ(Record(1).TakesPart, 0);
  stage = 2;
  holder.join();
  EXPECT_TRUE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.5), Block.data()));
  EXPECT_EQ(Record(1).TakesPart, 1);
}

TEST_F(SnapshotProcessing, FailingModuleEndsTheBlock) {
  for (int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    Modules.clear();
    if (Taken) ReleaseChainSnapshot(Block.data());
    Taken = false;
    Plugin.ClearProcessors();
    MakeChain({0.0, 0.0});
    Modules[0]->Throw = kind;
    Take();
    ASSERT_TRUE(Plugin.SnapshotNoteOn(NoteOn(0, 60, 0.5), Block.data()));
    EXPECT_EQ(Process(0.5f, true), 3);
    EXPECT_EQ(Modules[1]->SnapshotBlocks, 0);
  }
}

TEST_F(SnapshotProcessing, ModulesRunWithTheEnclosingTransport) {
  MakeChain({0.0});
  Plugin.Transport.Tempo = 97.5;
  Plugin.Transport.Position = 12.0;
  Take();
  Record(0).TakesPart = 1;
  ASSERT_EQ(Process(0.5f, false), 0);
  EXPECT_EQ(Modules[0]->GetSnapshotTransport().Tempo, 97.5);
  EXPECT_EQ(Modules[0]->GetSnapshotTransport().Position, 12.0);
}

TEST_F(SnapshotProcessing, BlockLongerThanPreparedIsRefused) {
  MakeChain({0.0});
  Take();
  std::vector<float> in(size_t(Plugin.GetRowBufferLength()) + 1, 0.5f), out(in.size(), Untouched);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data()};
  EXPECT_EQ(Plugin.ProcessSnapshot(0, Block.data(), ins, outs, int32_t(in.size()), true), 3);
  EXPECT_EQ(out.front(), Untouched);
}

}  // namespace
