// The module slot's trigger hook on its module's MIDI events: probability
// (draws checked against the C library's jrand48 from the same state), the
// release trigger with its velocity forms, and the pedal and controller
// gestures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ModularTestFixture.h"
#include "core/YRandom.h"
#include "platform/YPlatformClock.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"

namespace {

uint32_t TriggerClockNow = 0;
uint32_t TriggerTestClock() { return TriggerClockNow; }

// Records the notes and scheduled messages the slot hands to it.
class RecordingModule : public CountingTestModule {
 public:
  static constexpr char TypeName[] = "TestRecorder";
  explicit RecordingModule(const YPluginCreationInfo& creation) : CountingTestModule(creation) {
    SetClassName(YString(TypeName), YString("Utility"));
    MIDIListenerFlag = true;
  }
  void ProcessNote(YMIDINoteEvent* event) override { Notes.push_back(*event); }
  void ReceiveScheduledMIDIEvent(int32_t position, const uint8_t* message) override {
    Scheduled.push_back({position, message[0], message[1], message[2], message[3]});
  }
  struct Message {
    int32_t Position;
    uint8_t Bytes[4];
  };
  std::vector<YMIDINoteEvent> Notes;
  std::vector<Message> Scheduled;
};

std::unique_ptr<YAudioPlugin> CreateRecordingModule(const YPluginCreationInfo& creation) {
  return std::make_unique<RecordingModule>(creation);
}

YMIDINoteEvent Note(bool on, int8_t note, double velocity, int8_t channel = 0) {
  YMIDINoteEvent event;
  event.Channel = channel;
  event.Note = note;
  event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
  event.Velocity = velocity;
  return event;
}

class ModuleSlotTriggers : public ModularPluginTest {
 protected:
  void SetUp() override {
    PlatformSetTestClock(&TriggerTestClock);
    TriggerClockNow = 1000;
    ModularPluginTest::SetUp();
    Slot = Plugin.SetModule(0, 0, *Plugin.FindModuleType(YTextView("TestRecorder")), false);
    ASSERT_NE(Slot, nullptr);
    Module = static_cast<RecordingModule*>(&Slot->GetPlugin());
    Module->InternalSampleRate = 48000.0;
  }
  void RegisterMoreTypes() override {
    ASSERT_NE(Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("Rec"),
                                                                      YString(RecordingModule::TypeName),
                                                                      YString("Recorder"), YString("Test"),
                                                                      &CreateRecordingModule, YString(), 1, 1, 1)),
              nullptr);
  }
  void TearDown() override {
    ModularPluginTest::TearDown();
    PlatformSetTestClock(nullptr);
  }
  bool Send(const YMIDINoteEvent& event) { return Slot->TriggerHook.AcceptNote(&event); }

  YModuleSlot* Slot = nullptr;
  RecordingModule* Module = nullptr;
};

TEST_F(ModuleSlotTriggers, TriggerHookIsTheModulesEventHook) { EXPECT_EQ(Module->MIDIEventHook, &Slot->TriggerHook); }

TEST_F(ModuleSlotTriggers, TheSevenFurtherKindsAlwaysPass) {
  // Settings that stop or turn every note and gesture.
  Slot->TProbability = 0.0;
  Slot->TNoteOn = 0;
  Slot->TNoteOff = 1;
  Slot->TSustainOn = Slot->TSustainOff = Slot->TCCOn = Slot->TCCOff = 1;
  YMIDIEventHook& hook = Slot->TriggerHook;
  YMIDINoteEvent pressure = Note(true, 60, 0.5);
  pressure.Kind = YMIDINoteEvent::Pressure;
  EXPECT_TRUE(hook.AcceptSostenuto(0, 0.0, 0, true, 1.0));
  EXPECT_TRUE(hook.AcceptMonoMode(0, 0.0, 0));
  EXPECT_TRUE(hook.AcceptAftertouch(&pressure));
  EXPECT_TRUE(hook.AcceptProgramChange(0, 0.0, 0, 5));
  EXPECT_TRUE(hook.AcceptVolume(0, 0.0, 0, 0.2));
  EXPECT_TRUE(hook.AcceptPan(0, 0.0, 0, -0.5));
  EXPECT_TRUE(hook.AcceptPitchBend(0, 0.0, 0, 0.25));
  EXPECT_TRUE(Module->Notes.empty());
  EXPECT_TRUE(Module->Scheduled.empty());
}

TEST_F(ModuleSlotTriggers, CertainProbabilityDrawsNothing) {
  YRandom::SetState(12345);
  Slot->TProbability = 1.0;
  EXPECT_TRUE(Send(Note(true, 60, 0.5)));
  Slot->TProbability = 0.99999999995;
  EXPECT_TRUE(Send(Note(false, 60, 0.0)));
  EXPECT_EQ(YRandom::GetState(), 12345u);
}

TEST_F(ModuleSlotTriggers, ProbabilityZeroPassesOnlyAZeroDraw) {
  Slot->TProbability = 0.0;
  int passed = 0;
  for (int i = 0; i < 200; ++i) passed += Send(Note(true, 40, 0.5)) ? 1 : 0;
  EXPECT_EQ(passed, 0);
  // The state whose next step has bits 16..47 all zero draws exactly 0.
  // Step(x) = 0 for x = -11 / Multiplier mod 2^48: found by inverting the step.
  uint64_t inverse = 1;  // Multiplier's inverse modulo 2^48 by Newton's iteration
  for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - YRandom::Multiplier * inverse)) & YRandom::Mask;
  const uint64_t state = ((YRandom::Mask + 1 - YRandom::Addend) * inverse) & YRandom::Mask;
  ASSERT_EQ(YRandom::Step(state), 0u);
  YRandom::SetState(state);
  EXPECT_TRUE(Send(Note(true, 40, 0.5)));
}

TEST_F(ModuleSlotTriggers, DrawsFollowJrand48AndNoNoteHangs) {
  const uint64_t seed = 0x1234ABCD5678ull;
  YRandom::SetState(seed);
  unsigned short xsubi[3] = {uint16_t(seed), uint16_t(seed >> 16), uint16_t(seed >> 32)};
  Slot->TProbability = 0.5;
  std::map<std::pair<int, int>, int> sounding;
  for (int i = 0; i < 1000; ++i) {
    const int8_t note = int8_t(30 + i % 37);
    const int8_t channel = int8_t(i % 3);
    const uint32_t r = uint32_t(jrand48(xsubi));
    const double u = r == 0xFFFFFFFFu ? 0.0 : r * YRandom::UnitScale;
    const bool on = Send(Note(true, note, 0.8, channel));
    EXPECT_EQ(on, u <= 0.5) << "draw " << i;
    if (on) ++sounding[{channel, note}];
    if (Send(Note(false, note, 0.0, channel))) --sounding[{channel, note}];
  }
  for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << key.first << "/" << key.second;
}

TEST_F(ModuleSlotTriggers, ReleasedKeyPlaysANoteEndedOneSecondLater) {
  Slot->TNoteOn = 0;
  Slot->TNoteOff = 1;
  EXPECT_FALSE(Send(Note(true, 64, 0.9)));
  EXPECT_FALSE(Send(Note(false, 64, 0.7, 2)));
  ASSERT_EQ(Module->Notes.size(), 1u);
  EXPECT_EQ(Module->Notes[0].Kind, YMIDINoteEvent::NoteOn);
  EXPECT_EQ(Module->Notes[0].Note, 64);
  EXPECT_EQ(Module->Notes[0].Channel, 2);
  EXPECT_DOUBLE_EQ(Module->Notes[0].Velocity, 0.7);  // the note-off's own velocity
  ASSERT_EQ(Module->Scheduled.size(), 1u);
  EXPECT_EQ(Module->Scheduled[0].Position, 48000);
  EXPECT_EQ(Module->Scheduled[0].Bytes[0], 0x82);
  EXPECT_EQ(Module->Scheduled[0].Bytes[1], 64);
  EXPECT_EQ(Module->Scheduled[0].Bytes[2], 89);  // 0.7 * 127 rounded
  EXPECT_EQ(Module->Scheduled[0].Bytes[3], 1);
}

// Release velocity by source; "Length" against v = rate * seconds held,
// plus 1 when negative, limited to 0..1.
struct ReleaseCase {
  int32_t By;
  double Rate;
  uint32_t HeldMs;
  double NoteOffVelocity;
  uint8_t Override;
  double Expected;
};

class ModuleSlotReleaseVelocity : public ModuleSlotTriggers, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(ModuleSlotReleaseVelocity, FollowsItsSource) {
  const ReleaseCase& c = GetParam();
  Slot->TNoteOff = 1;
  Slot->TVOBy = c.By;
  Slot->TVOIncPerSec = c.Rate;
  Slot->TVOOverride = c.Override;
  Send(Note(true, 50, 0.25));
  TriggerClockNow += c.HeldMs;
  Module->Notes.clear();
  Send(Note(false, 50, c.NoteOffVelocity));
  ASSERT_EQ(Module->Notes.size(), 1u);
  EXPECT_NEAR(Module->Notes[0].Velocity, c.Expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSlotReleaseVelocity,
    testing::Values(ReleaseCase{2, -0.1, 2000, 0.0, 0, 0.8}, ReleaseCase{2, -0.1, 12000, 0.0, 0, 0.0},
                    ReleaseCase{2, 0.5, 1000, 0.0, 0, 0.5}, ReleaseCase{2, 0.5, 3000, 0.0, 0, 1.0},
                    ReleaseCase{2, -0.1, 2000, 0.7, 0, 0.7}, ReleaseCase{2, -0.1, 2000, 0.7, 1, 0.8},
                    ReleaseCase{0, -0.1, 10, 0.7, 1, 0.25}, ReleaseCase{1, -0.1, 10, 0.0, 0, 1.0}));

TEST_F(ModuleSlotTriggers, ReleaseOfANeverPlayedNoteUsesVelocityZero) {
  Slot->TNoteOff = 1;
  Slot->TVOOverride = 1;
  Send(Note(false, 90, 0.6));
  ASSERT_EQ(Module->Notes.size(), 1u);
  EXPECT_EQ(Module->Notes[0].Velocity, 0.0);
}

// (kind, note) pairs the module received.
std::vector<std::pair<int, int>> Received(const RecordingModule& module) {
  std::vector<std::pair<int, int>> out;
  for (const YMIDINoteEvent& e : module.Notes) out.emplace_back(int(e.Kind), int(e.Note));
  return out;
}

TEST_F(ModuleSlotTriggers, ControllerCrossingsPlayTheGestureNote) {
  Slot->TCCOn = 1;
  EXPECT_TRUE(Slot->TriggerHook.AcceptController(0, 0.0, 0, 7, 0.9));  // another controller
  EXPECT_TRUE(Slot->TriggerHook.AcceptController(0, 0.0, 0, 66, 0.6));
  EXPECT_TRUE(Slot->TriggerHook.AcceptController(0, 0.0, 0, 66, 0.7));
  EXPECT_TRUE(Slot->TriggerHook.AcceptController(0, 0.0, 0, 66, 0.3));
  const std::vector<std::pair<int, int>> once{{YMIDINoteEvent::NoteOn, 60}, {YMIDINoteEvent::NoteOff, 60}};
  EXPECT_EQ(Received(*Module), once);

  Module->Notes.clear();
  Slot->TCCOff = 1;
  Slot->TriggerHook.AcceptController(0, 0.0, 0, 66, 0.8);
  Slot->TriggerHook.AcceptController(0, 0.0, 0, 66, 0.1);
  const std::vector<std::pair<int, int>> both{{YMIDINoteEvent::NoteOn, 60},
                                              {YMIDINoteEvent::NoteOff, 60},
                                              {YMIDINoteEvent::NoteOff, 60},
                                              {YMIDINoteEvent::NoteOn, 60}};
  EXPECT_EQ(Received(*Module), both);
}

TEST_F(ModuleSlotTriggers, SustainPedalPlaysTheGestureNote) {
  Slot->TSustainOff = 1;
  EXPECT_TRUE(Slot->TriggerHook.AcceptSustain(0, 0.0, 0, false, 0.0));  // the cleared state: nothing
  EXPECT_TRUE(Module->Notes.empty());
  Slot->TriggerHook.AcceptSustain(0, 0.0, 0, true, 1.0);
  Slot->TriggerHook.AcceptSustain(0, 0.0, 0, true, 1.0);
  Slot->TriggerHook.AcceptSustain(0, 0.0, 0, false, 0.0);
  const std::vector<std::pair<int, int>> expected{{YMIDINoteEvent::NoteOff, 60}, {YMIDINoteEvent::NoteOn, 60}};
  EXPECT_EQ(Received(*Module), expected);
}

// Which note events the module of a processor takes.
struct AcceptCase {
  const char* Name;
  void (*Configure)(YModuleSlot& slot);
  int8_t Channel;
  int8_t Note;
  double Velocity;
  bool Expected;
};

class ModuleSlotAccepts : public ModuleSlotTriggers, public testing::WithParamInterface<AcceptCase> {};

TEST_P(ModuleSlotAccepts, EventsPassTheSlotsFilters) {
  const AcceptCase& c = GetParam();
  c.Configure(*Slot);
  Plugin.BuildProcessors(false);
  ASSERT_EQ(Plugin.GetSubPluginCount(), 1);
  EXPECT_EQ(Plugin.AcceptsMIDIEvent(0, Note(true, c.Note, c.Velocity, c.Channel)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSlotAccepts,
    testing::Values(AcceptCase{"InitialValuesTakeEverything", [](YModuleSlot&) {}, 15, 127, 0.0, true},
                    AcceptCase{"OtherChannel", [](YModuleSlot& s) { s.MIDIChannel = 2; }, 0, 60, 0.5, false},
                    AcceptCase{"OwnChannel", [](YModuleSlot& s) { s.MIDIChannel = 2; }, 1, 60, 0.5, true},
                    AcceptCase{"BelowNoteRange", [](YModuleSlot& s) { s.NoteMin = 61; }, 0, 60, 0.5, false},
                    AcceptCase{"AboveNoteRange", [](YModuleSlot& s) { s.NoteMax = 59; }, 0, 60, 0.5, false},
                    AcceptCase{"PedalUpFiltered", [](YModuleSlot& s) { s.SustainUpFilter = 0; }, 0, 60, 0.5, false},
                    AcceptCase{"PedalDownFilterOnlyWhilePressed", [](YModuleSlot& s) { s.SustainDownFilter = 0; }, 0,
                               60, 0.5, true},
                    // 0.5 * 127 = 63.5 rounds to 64.
                    AcceptCase{"VelocityAtLowerEdge", [](YModuleSlot& s) { s.TVelocityOn = 64; }, 0, 60, 0.5, true},
                    AcceptCase{"VelocityBelowRange", [](YModuleSlot& s) { s.TVelocityOn = 65; }, 0, 60, 0.5, false},
                    AcceptCase{"VelocityAboveRange", [](YModuleSlot& s) { s.TVelocityMax = 63; }, 0, 60, 0.5, false},
                    AcceptCase{"BypassedModule", [](YModuleSlot& s) { s.GetPlugin().SetBypassState(true); }, 0, 60,
                               0.5, false}),
    [](const testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.Name); });

TEST_F(ModuleSlotTriggers, IndexOutsideTheChainTakesNothing) {
  Plugin.BuildProcessors(false);
  EXPECT_FALSE(Plugin.AcceptsMIDIEvent(1, Note(true, 60, 0.5)));
  EXPECT_FALSE(Plugin.AcceptsMIDIEvent(-1, Note(true, 60, 0.5)));
}

// ---- MIDI that reaches the modular plug-in ----

class ModuleSlotMIDIPath : public ModuleSlotTriggers {
 protected:
  void SetUp() override {
    ModuleSlotTriggers::SetUp();
    Slot->EnableMIDIInput = 1;
  }
  // One raw channel message through the plug-in's own MIDI processor.
  void Play(uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t message[4] = {status, data1, data2, 1};
    Plugin.ProcessMIDIEvent(0, message);
  }
};

TEST_F(ModuleSlotMIDIPath, ModulesListenWhateverTheSubPluginMIDIOption) {
  Plugin.Options.HostListFlags = uint8_t(Plugin.Options.HostListFlags & ~YPluginOptions::CollectSubPluginMIDI);
  YModuleSlot* second = Plugin.SetModule(0, 1, *Plugin.FindModuleType(YTextView("TestRecorder")), false);
  ASSERT_NE(second, nullptr);
  second->EnableMIDIInput = 1;
  Plugin.RebuildProcessors();
  Play(0x90, 60, 100);
  EXPECT_EQ(Module->Notes.size(), 1u);
  EXPECT_EQ(static_cast<RecordingModule&>(second->GetPlugin()).Notes.size(), 1u);
  // A replaced module stops listening with its slot.
  Plugin.SetModule(0, 1, *Gain, false);
  Plugin.RebuildProcessors();
  Play(0x80, 60, 0);
  EXPECT_EQ(Module->Notes.size(), 2u);
}

TEST_F(ModuleSlotMIDIPath, BlockPathDeliversAScheduledNoteToTheModule) {
  Plugin.RebuildProcessors();
  const uint8_t noteOn[4] = {0x91, 62, 127, 1};
  Plugin.ScheduleMIDIEvent(5, noteOn);
  constexpr int32_t n = 64;
  float l[n] = {}, r[n] = {}, ol[n] = {}, orr[n] = {};
  float* ins[2] = {l, r};
  float* outs[2] = {ol, orr};
  Plugin.ProcessBlock(ins, outs, n, YTransportInfo());
  ASSERT_EQ(Module->Notes.size(), 1u);
  EXPECT_EQ(Module->Notes[0].Kind, YMIDINoteEvent::NoteOn);
  EXPECT_EQ(Module->Notes[0].Note, 62);
  EXPECT_EQ(Module->Notes[0].Channel, 1);
  EXPECT_DOUBLE_EQ(Module->Notes[0].Velocity, 1.0);
}

TEST_F(ModuleSlotMIDIPath, HalfProbabilityLeavesNoNoteSoundingInTheModule) {
  Slot->TProbability = 0.5;
  Plugin.RebuildProcessors();
  YRandom::SetState(0x5DEECE66Dull);
  // Batches of overlapping notes, released in reverse order.
  for (int32_t batch = 0; batch < 100; ++batch) {
    for (int32_t k = 0; k < 10; ++k) Play(uint8_t(0x90 + k % 3), uint8_t(40 + k), 100);
    for (int32_t k = 9; k >= 0; --k) Play(uint8_t(0x80 + k % 3), uint8_t(40 + k), 0);
  }
  int32_t ons = 0;
  for (const YMIDINoteEvent& note : Module->Notes) ons += note.Kind == YMIDINoteEvent::NoteOn ? 1 : 0;
  EXPECT_GT(ons, 350);
  EXPECT_LT(ons, 650);
  EXPECT_EQ(int32_t(Module->Notes.size()), 2 * ons);
  EXPECT_EQ(Module->GetTotalCount(), 0);
}

TEST_F(ModuleSlotMIDIPath, ReleaseTriggerActsOnThePluginsNotes) {
  Slot->TNoteOn = 0;
  Slot->TNoteOff = 1;
  Plugin.RebuildProcessors();
  Play(0x90, 64, 100);
  EXPECT_TRUE(Module->Notes.empty());
  Play(0x80, 64, 90);
  ASSERT_EQ(Module->Notes.size(), 1u);
  EXPECT_EQ(Module->Notes[0].Kind, YMIDINoteEvent::NoteOn);
  EXPECT_EQ(Module->Notes[0].Note, 64);
  ASSERT_EQ(Module->Scheduled.size(), 1u);
  EXPECT_EQ(Module->Scheduled[0].Position, 48000);
  EXPECT_EQ(Module->Scheduled[0].Bytes[0], 0x80);
}

TEST_F(ModuleSlotMIDIPath, OnlyNotesAreThinnedOnTheWayToTheModule) {
  Slot->TProbability = 0.0;
  Plugin.RebuildProcessors();
  YRandom::SetState(0x5DEECE66Dull);
  Play(0x90, 60, 100);
  Play(0xE0, 0, 96);   // pitch bend (96 << 7) - 8192 = 4096: 0.5
  Play(0xB0, 7, 127);  // volume
  Play(0x80, 60, 0);
  EXPECT_TRUE(Module->Notes.empty());
  EXPECT_DOUBLE_EQ(Module->PitchBend, 0.5);
  EXPECT_DOUBLE_EQ(Module->Volume, 1.0);
}

TEST_F(ModuleSlotMIDIPath, ControllerGestureActsOnThePluginsControllers) {
  // A controller without a meaning of its own (66, the default, is also the
  // sostenuto pedal, which holds the gesture note).
  Slot->TCC = 20;
  Slot->TCCOn = 1;
  Plugin.RebuildProcessors();
  Play(0xB0, 20, 127);
  Play(0xB0, 20, 0);
  ASSERT_EQ(Module->Notes.size(), 2u);
  EXPECT_EQ(Module->Notes[0].Note, YModuleSlot::GestureNote);
  EXPECT_EQ(Module->Notes[0].Kind, YMIDINoteEvent::NoteOn);
  EXPECT_EQ(Module->Notes[1].Kind, YMIDINoteEvent::NoteOff);
}

struct MIDISettingsCase {
  const char* Name;
  uint8_t EnableMIDIInput;
  int32_t MIDIChannel;
  int32_t NoteMin;
  bool Reaches;
};

class ModuleSlotMIDISettings : public ModuleSlotMIDIPath, public testing::WithParamInterface<MIDISettingsCase> {};

TEST_P(ModuleSlotMIDISettings, DecideWhatReachesTheModule) {
  const MIDISettingsCase& c = GetParam();
  Slot->EnableMIDIInput = c.EnableMIDIInput;
  Slot->MIDIChannel = c.MIDIChannel;
  Slot->NoteMin = c.NoteMin;
  Plugin.RebuildProcessors();
  Play(0x92, 60, 100);  // channel 3
  EXPECT_EQ(Module->Notes.size(), c.Reaches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSlotMIDISettings,
    testing::Values(MIDISettingsCase{"AllChannels", 1, 0, 0, true}, MIDISettingsCase{"ItsChannel", 1, 3, 0, true},
                    MIDISettingsCase{"OtherChannel", 1, 2, 0, false},
                    MIDISettingsCase{"BelowTheRange", 1, 0, 61, false}, MIDISettingsCase{"InputOff", 0, 0, 0, false}),
    [](const testing::TestParamInfo<MIDISettingsCase>& info) { return std::string(info.param.Name); });

}  // namespace
