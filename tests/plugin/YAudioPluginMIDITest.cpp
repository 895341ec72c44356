// The plug-in's MIDI entry points and its arpeggiator, driven through the host
// entry (queued MIDI, ProcessAudio): where notes, controllers and program
// changes go, the arpeggiator's creation, reset, settings element, host
// parameters and its notes on the way to the host.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "ActiveEventLock.h"
#include "ControllerTestPlugin.h"
#include "PluginTestFixture.h"
#include "XmlAttributes.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// Records the notes that reach the plug-in's listeners.
struct NoteListener : YMIDIProcessorBase {
  void ProcessNotePerform(YMIDINoteEvent* event, bool) override { Notes.push_back(*event); }
  std::vector<YMIDINoteEvent> Notes;
};

// Records what the plug-in sends to the host.
class MIDIHost : public FakePluginInterface {
 public:
  struct Sent {
    int32_t Position;
    uint8_t Status, Note, Velocity;
  };
  void GenerateMIDIEvent(int32_t position, const uint8_t* message) override {
    Messages.push_back({position, message[0], message[1], message[2]});
  }
  std::vector<Sent> Messages;
};

class ArpTestPlugin : public ControllerTestPlugin {
 public:
  explicit ArpTestPlugin(bool arpeggiator, const char* className = nullptr) : ControllerTestPlugin(4) {
    if (className != nullptr) SetClassName(YString::FromCString(className), YString());
    if (arpeggiator) Options.ModulationFlags = uint8_t(Options.ModulationFlags | YPluginOptions::CreateArpeggiator);
    Listeners.Add(&Listener);
  }
  NoteListener Listener;
};

// A plug-in with (or without) an arpeggiator, set up for blocks of 512
// samples at 48 kHz.
struct ArpRig {
  explicit ArpRig(bool arpeggiator = true, const char* className = nullptr) {
    auto plugin = std::make_unique<ArpTestPlugin>(arpeggiator, className);
    Plugin = plugin.get();
    Host.AttachPlugin(std::move(plugin), YString("VST3"));
    Host.SetSampleRate(48000.0);
    Host.SetMaxBlockLength(512);
    Host.SetChannelCounts(2, 2);
    Host.UpdateChannelCount(false);
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(512, 0.0f);
  }
  void Queue(int32_t position, uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t message[4] = {status, data1, data2, 0};
    Plugin->ScheduleMIDIEvent(position, message);
  }
  void Run(int32_t n = 512) {
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    Host.ProcessAudio(inputs, outputs, n);
  }
  YArp& Arp() { return *Plugin->Arpeggiator; }

  MIDIHost Host;
  ArpTestPlugin* Plugin = nullptr;
  std::vector<float> InL, InR, OutL, OutR;
};

TEST(PluginArpeggiator, IsMadeOnlyWhenTheOptionsAskForIt) {
  ArpRig plain(false);
  EXPECT_EQ(plain.Plugin->Arpeggiator, nullptr);
  EXPECT_FALSE(plain.Plugin->SendsMIDI);
  // The default option bits ask for the note source.
  ASSERT_NE(plain.Plugin->NoteSource, nullptr);

  ArpRig rig;
  ASSERT_NE(rig.Plugin->Arpeggiator, nullptr);
  EXPECT_TRUE(rig.Plugin->SendsMIDI);
  EXPECT_NE(rig.Plugin->Options.StateFlags & YPluginOptions::ArpeggiatorExists, 0);
  // Its parameters are host parameters under "Arpeggiator".
  const int32_t channel = rig.Plugin->IndexOfParameter(&rig.Arp().Channel);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(NarrowAscii(rig.Plugin->GetHostParameterName(channel, true)), "Arpeggiator - Channel");
  EXPECT_EQ(rig.Arp().Channel.GetHostOrder(), 140000);
  EXPECT_EQ(rig.Arp().Steps.GetHostOrder(), 0);
}

TEST(PluginArpeggiator, AClassCodeOfYXXXRaisesTheHostKeysOfAllButTwo) {
  ArpRig rig(true, "yxxx");
  EXPECT_EQ(rig.Arp().Steps.GetHostOrder(), 91100);
  EXPECT_EQ(rig.Arp().Hold.GetHostOrder(), 91100);
  EXPECT_EQ(rig.Arp().Channel.GetHostOrder(), 140000);
  EXPECT_EQ(rig.Arp().Bank.GetHostOrder(), 140300);
  // The automatable flags stay as the arpeggiator set them.
  EXPECT_EQ(rig.Arp().Bank.GetFlagsA() & YParameter::FlagAutomatable, 0);
  EXPECT_NE(rig.Arp().Steps.GetFlagsA() & YParameter::FlagAutomatable, 0);
}

TEST(PluginArpeggiator, ReplacesTheInputWhenItsChannelIsOff) {
  ArpRig rig;
  rig.Arp().Enabled.SetNormalized(1.0);
  rig.Arp().RateIndex = 4;
  rig.Queue(300, 0x90, 60, 100);
  rig.Run();
  // The input note went to the arpeggiator only; its own note came back at
  // the sub-block where the note arrived.
  ASSERT_EQ(rig.Plugin->Listener.Notes.size(), 1u);
  EXPECT_EQ(rig.Plugin->Listener.Notes[0].Channel, 0);
  EXPECT_EQ(rig.Plugin->Listener.Notes[0].Velocity, 1.0);
  EXPECT_EQ(rig.Arp().GetHeldCount(60), 1);
  ASSERT_EQ(rig.Host.Messages.size(), 1u);
  EXPECT_EQ(rig.Host.Messages[0].Position, 300);
  EXPECT_EQ(rig.Host.Messages[0].Status, 0x90);
  EXPECT_EQ(rig.Host.Messages[0].Note, 60);
  EXPECT_EQ(rig.Host.Messages[0].Velocity, 127);
  // The new note restarted the pattern at the boundary 300 samples before:
  // the note-off comes where that step's note would end, 5998 samples after
  // the boundary, before the next step's note at 6000.
  for (int32_t i = 0; i < 12; ++i) rig.Run();
  ASSERT_GE(rig.Host.Messages.size(), 3u);
  EXPECT_EQ(rig.Host.Messages[1].Status, 0x80);
  EXPECT_EQ(rig.Host.Messages[1].Position, 5998 % 512);
  EXPECT_EQ(rig.Host.Messages[2].Status, 0x90);
  EXPECT_EQ(rig.Host.Messages[2].Position, 6000 % 512);
}

TEST(PluginArpeggiator, PassesTheInputThroughWithAChannelOfItsOwn) {
  ArpRig rig;
  rig.Arp().Enabled.SetNormalized(1.0);
  rig.Arp().ChannelNumber = 3;
  rig.Queue(0, 0x90, 64, 100);
  rig.Run();
  ASSERT_EQ(rig.Plugin->Listener.Notes.size(), 2u);
  EXPECT_EQ(rig.Plugin->Listener.Notes[0].Channel, 0);  // the input
  EXPECT_NEAR(rig.Plugin->Listener.Notes[0].Velocity, 100.0 / 127.0, 1e-12);
  EXPECT_EQ(rig.Plugin->Listener.Notes[1].Channel, 2);  // the arpeggiator's
  ASSERT_EQ(rig.Host.Messages.size(), 1u);
  EXPECT_EQ(rig.Host.Messages[0].Status, 0x92);
}

TEST(PluginArpeggiator, WhileDisabledNotesPassAsUsual) {
  ArpRig rig;
  rig.Queue(0, 0x90, 64, 100);
  rig.Run();
  ASSERT_EQ(rig.Plugin->Listener.Notes.size(), 1u);
  EXPECT_EQ(rig.Arp().GetHeldCount(64), 0);
  EXPECT_TRUE(rig.Host.Messages.empty());
}

TEST(PluginArpeggiator, SustainWithTheChannelOffHoldsTheArpeggiatorsNotes) {
  ArpRig rig;
  rig.Arp().Enabled.SetNormalized(1.0);
  rig.Queue(0, 0xB0, 64, 127);  // pedal down
  rig.Queue(0, 0x90, 60, 100);
  rig.Queue(10, 0x80, 60, 0);
  rig.Run();
  // The listeners see the pedal up; the arpeggiator and the plug-in the real state.
  EXPECT_FALSE(rig.Plugin->Listener.IsSustainDown());
  EXPECT_TRUE(rig.Arp().IsSustainDown());
  EXPECT_TRUE(rig.Plugin->IsSustainDown());
  EXPECT_EQ(rig.Arp().GetHeldCount(60), 1);
  rig.Queue(0, 0xB0, 64, 0);  // pedal up: the deferred note-off arrives
  rig.Run();
  EXPECT_EQ(rig.Arp().GetHeldCount(60), 0);
}

TEST(PluginArpeggiator, ResetsWithSetupAndWhenSwitched) {
  ArpRig rig;
  rig.Arp().Enabled.SetNormalized(1.0);
  rig.Queue(0, 0x90, 60, 100);
  rig.Run();
  EXPECT_EQ(rig.Arp().GetPendingCount(), 1);
  rig.Host.UpdateChannelCount(false);  // set-up
  EXPECT_EQ(rig.Arp().GetPendingCount(), 0);
  EXPECT_EQ(rig.Arp().GetHeldCount(60), 0);

  // Switching the arpeggiator runs ResetAll on the plug-in's processor.
  rig.Queue(0, 0x90, 62, 100);
  rig.Run();
  EXPECT_EQ(rig.Plugin->GetHeld(0, 62), 1);  // the arpeggiator's note, counted by the plug-in
  rig.Arp().Enabled.SetNormalized(0.0);
  EXPECT_EQ(rig.Plugin->GetTotalCount(), 0);
}

TEST(PluginArpeggiator, KeepsItsSettingsInTheArpElement) {
  ArpRig rig;
  YXmlNode node(YString("settings"));
  YSettingsArchive writing(YSettingsArchive::Storing, node);
  rig.Plugin->Store(writing);
  ASSERT_TRUE(node.HasSubItem(YString("Arp")));
  EXPECT_EQ(AttributeLine(node.GetSubItem()), "Rate=2");

  rig.Arp().StepCount = 16;
  rig.Arp().Enabled.SetNormalized(1.0);
  YXmlNode changed(YString("settings"));
  YSettingsArchive writeChanged(YSettingsArchive::Storing, changed);
  rig.Plugin->Store(writeChanged);

  ArpRig other;
  YSettingsArchive reading(0, changed);
  other.Plugin->Store(reading);
  EXPECT_EQ(other.Arp().StepCount, 16);
  EXPECT_TRUE(other.Arp().IsEnabled());

  // A document without the element gives the defaults and "Rate" "1/16x",
  // and leaves no empty element behind.
  YXmlNode empty(YString("settings"));
  YSettingsArchive readEmpty(0, empty);
  other.Plugin->Store(readEmpty);
  EXPECT_EQ(other.Arp().StepCount, 8);
  EXPECT_EQ(other.Arp().RateIndex, 4);
  EXPECT_FALSE(empty.HasSubItem(YString("Arp")));
}

// ---- the entry points without an arpeggiator ----

TEST(PluginMIDIEntry, QueuedMessagesReachTheLinksAndNoteControllers) {
  ArpRig rig(false);
  rig.Plugin->ControllersEnabled = true;
  YMIDIController& wheel = *rig.Plugin->Controllers[0];
  wheel.EnabledOn = 1;
  wheel.ParameterName = YString("Amount");
  wheel.ResolveTarget();
  wheel.ControllerIndex = 1;
  YMIDIController& bend = *rig.Plugin->Controllers[1];
  bend.EnabledOn = 1;
  bend.ParameterName = YString("Depth");
  bend.ResolveTarget();
  bend.ControllerIndex = YMIDIController::PitchBendSource;

  rig.Queue(0, 0xB0, 1, 127);
  rig.Queue(100, 0xE0, 0x00, 0x40);  // centred
  rig.Run();
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
  EXPECT_EQ(rig.Plugin->Depth.GetNormalized(), 0.5);

  // After a note-on on channel index 2, only that channel drives a link on
  // any channel.
  rig.Queue(0, 0x92, 60, 100);
  rig.Queue(1, 0xB0, 1, 1);
  rig.Queue(2, 0xB2, 1, 64);
  rig.Run();
  EXPECT_EQ(rig.Plugin->LastNoteChannel, 2);
  EXPECT_NEAR(rig.Plugin->Amount.GetNormalized(), 63.0 / 126.0, 1e-12);
}

TEST(PluginMIDIEntry, PitchBendReevaluatesHeldNoteControllers) {
  ArpRig rig(false);
  rig.Plugin->NoteControllersEnabled = true;
  YMIDINoteController& pitch = *rig.Plugin->NoteControllers[0];
  pitch.EnabledOn = 1;
  pitch.ParameterName = YString("Amount");
  pitch.ResolveTarget();
  rig.Queue(0, 0x90, 69, 100);
  rig.Run();
  const double held = rig.Plugin->Amount.GetNormalized();
  rig.Queue(0, 0xE0, 0x7F, 0x7F);
  rig.Run();
  EXPECT_GT(rig.Plugin->Amount.GetNormalized(), held);
  EXPECT_EQ(rig.Plugin->HeldNoteCount, 1);
}

// Records the program changes the plug-in posts.
struct ProgramReceiver : YEventReceiver {
  void OnProgram(YEventArgs* args) { Values.push_back(int32_t(args->Extra)); }
  std::vector<int32_t> Values;
};

// Runs `during` while another thread holds the event lock.
template <class F>
void WhileEventLockIsBusy(F&& during) {
  std::promise<void> held, release;
  std::thread holder([&] {
    const YEventLocker lock;
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  during();
  release.set_value();
  holder.join();
}

TEST(PluginMIDIEntry, AProgramChangeArrivesOnTheGUITick) {
  ProgramReceiver receiver;
  YEventQueue::GetGlobal().ExecuteAll();
  ArpRig rig(false);
  rig.Plugin->ProgramChanged.AddHandler(&receiver, &ProgramReceiver::OnProgram);
  rig.Queue(0, 0xC3, 5, 0);
  rig.Run();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(receiver.Values.empty());  // off unless the plug-in asks for it

  rig.Plugin->ProgramChangeEnabled = true;
  rig.Queue(0, 0xC3, 5, 0);
  rig.Run();
  EXPECT_TRUE(receiver.Values.empty());  // not on the audio thread
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_EQ(receiver.Values.size(), 1u);
  EXPECT_EQ(receiver.Values[0], (3 << 8) | 5);
}

// A program change whose block found the event lock busy is kept, and the
// first block after the lock came free posts it, once.
TEST(PluginMIDIEntry, AProgramChangeMetByABusyEventLockIsPostedByALaterBlock) {
  ProgramReceiver receiver;
  const ActiveEventLock activeEventLock;
  YEventQueue::GetGlobal().ExecuteAll();
  ArpRig rig(false);
  rig.Plugin->ProgramChanged.AddHandler(&receiver, &ProgramReceiver::OnProgram);
  rig.Plugin->ProgramChangeEnabled = true;
  WhileEventLockIsBusy([&] {
    rig.Queue(0, 0xC2, 9, 0);
    rig.Run();
    rig.Run();
  });
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(receiver.Values.empty()) << "posted while the lock was busy";
  rig.Run();
  rig.Run();
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_EQ(receiver.Values.size(), 1u);
  EXPECT_EQ(receiver.Values[0], (2 << 8) | 9);
}

// The same for a nested plug-in that has nothing else to prepare in its
// sub-blocks: its own block posts the waiting program change.
TEST(PluginMIDIEntry, ANestedPluginsBlockPostsItsWaitingProgramChange) {
  ProgramReceiver receiver;
  const ActiveEventLock activeEventLock;
  YEventQueue::GetGlobal().ExecuteAll();
  ArpRig rig(false);
  ArpTestPlugin nested(false);
  rig.Plugin->AttachSubPlugin(nested, true);
  ASSERT_TRUE(rig.Plugin->CopySetupToSubPlugin(nested, true));
  nested.ProgramChanged.AddHandler(&receiver, &ProgramReceiver::OnProgram);
  nested.ProgramChangeEnabled = true;
  EXPECT_FALSE(nested.HasSubBlockPreparation());
  WhileEventLockIsBusy([&] { nested.ProcessProgramChange(0, 0.0, 4, 7); });
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(receiver.Values.empty()) << "posted while the lock was busy";
  EXPECT_TRUE(nested.HasSubBlockPreparation());

  float* inputs[2] = {rig.InL.data(), rig.InR.data()};
  float* outputs[2] = {rig.OutL.data(), rig.OutR.data()};
  nested.ProcessBlock(inputs, outputs, 64, YTransportInfo{});
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_EQ(receiver.Values.size(), 1u);
  EXPECT_EQ(receiver.Values[0], (4 << 8) | 7);
  EXPECT_FALSE(nested.HasSubBlockPreparation());
}

}  // namespace
