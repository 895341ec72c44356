// The plug-in's MIDI controller links and note controllers: the passes from
// decoded MIDI to the targets, the release of trigger links through the
// plug-in's MIDI queue, the lists' settings and their host parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ControllerTestPlugin.h"
#include "PluginTestFixture.h"
#include "XmlAttributes.h"
#include "plugin/YAudioPluginInterface.h"

namespace {

// A plug-in set up for blocks of up to 512 samples at 48 kHz.
class ControllerRig {
 public:
  explicit ControllerRig(int32_t count = 4) {
    auto plugin = std::make_unique<ControllerTestPlugin>(count);
    Plugin = plugin.get();
    Host.AttachPlugin(std::move(plugin), YString("VST3"));
    Host.SetSampleRate(48000.0);
    Host.SetMaxBlockLength(512);
    Host.SetChannelCounts(2, 2);
    Host.UpdateChannelCount(false);
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(512, 0.0f);
    Plugin->ControllersEnabled = true;
  }
  void Run(int32_t n) {
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    Host.ProcessAudio(inputs, outputs, n);
  }
  // Aims link i at a target by its host name.
  YMIDIController& Link(int32_t i, const char* target, int32_t source) {
    YMIDIController& link = *Plugin->Controllers[i];
    link.EnabledOn = 1;
    link.ParameterName = YString::FromCString(target);
    link.ResolveTarget();
    link.ControllerIndex = source;
    return link;
  }

  FakePluginInterface Host;
  ControllerTestPlugin* Plugin = nullptr;
  std::vector<float> InL, InR, OutL, OutR;
};

TEST(PluginControllers, CreatorsMakeTheCountOfTheDescription) {
  ControllerRig rig(3);
  ASSERT_EQ(rig.Plugin->Controllers.GetCount(), 3);
  EXPECT_EQ(NarrowAscii(rig.Plugin->Controllers[2]->Enabled.GetDisplayName(false)), "3 Enabled");
  EXPECT_EQ(rig.Plugin->Controllers[0]->GetOwner(), static_cast<YLinkOwner*>(rig.Plugin));
}

TEST(PluginControllers, TriggerReleaseComesBackThroughTheMIDIQueue) {
  ControllerRig rig;
  YMIDIController& link = rig.Link(0, "Amount", 16);
  link.Trigger = true;
  const uint8_t press[4] = {0xB0, 16, 127, 0};
  rig.Plugin->ScheduleMIDIEvent(0, press);
  rig.Run(512);
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
  rig.Run(511);
  rig.Run(1);
  // 1024 samples after the press the queued controller 16 message with
  // value 0 releases the target without further input.
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
  rig.Run(1);
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 0.0);
  EXPECT_EQ(rig.Plugin->GetPendingMIDICount(), 0);
}

TEST(PluginControllers, ANoteSourcesReleaseMatchesNoController) {
  // A trigger link on source 130 queues a release whose controller byte is
  // 0x82. Read as a 7-bit number it would be controller 2 and drive the link
  // on it; read signed it matches nothing.
  ControllerRig rig;
  YMIDIController& trigger = rig.Link(0, "Amount", YMIDIController::VelocitySource);
  trigger.Trigger = true;
  YMIDIController& breath = rig.Link(1, "Depth", 2);
  breath.Interpolated = false;
  rig.Plugin->Depth.SetNormalized(0.5);
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  rig.Plugin->ScheduleMIDIEvent(0, noteOn);
  for (int i = 0; i < 4; ++i) rig.Run(512);
  EXPECT_EQ(rig.Plugin->GetPendingMIDICount(), 0);
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
  EXPECT_EQ(rig.Plugin->Depth.GetNormalized(), 0.5);
}

TEST(PluginControllers, SourceValuesFromDecodedMIDI) {
  struct Case {
    const char* Name;
    int32_t Source;
    std::vector<std::vector<uint8_t>> Messages;
    double Expected;  // Amount afterwards (it starts at 0.25)
  };
  const Case cases[] = {
      // MIDI 1.0 data: 64 is exactly the middle; 0 and 1 both give 0.
      {"controller 64", 1, {{0xB0, 1, 64}}, 0.5},
      {"controller 1", 1, {{0xB0, 1, 1}}, 0.0},
      {"controller 0", 1, {{0xB0, 1, 0}}, 0.0},
      {"controller 127", 1, {{0xB0, 1, 127}}, 1.0},
      {"other controller", 1, {{0xB0, 2, 127}}, 0.25},
      // The pitch-bend centre 0x2000 gives 0.5, full down 0.
      {"bend centre", 129, {{0xE0, 0x00, 0x40}}, 0.5},
      {"bend down", 129, {{0xE0, 0x00, 0x00}}, 0.0},
      {"channel pressure", 128, {{0xD0, 64, 0}}, 63.0 / 127},
      {"poly pressure", 128, {{0xA3, 60, 65}}, 64.0 / 127},
      {"velocity on", 131, {{0x90, 60, 127}}, 1.0},
      {"velocity on ignores note-off", 131, {{0x80, 60, 64}}, 0.25},
      {"velocity on and off: release velocity", 130, {{0x90, 60, 127}, {0x80, 60, 32}}, 32.0 / 127},
      {"note on/off", 132, {{0x90, 60, 127}, {0x90, 60, 0}}, 0.0},
      {"note index", 133, {{0x90, 127, 1}}, 1.0},
      {"note index (on) ignores note-off", 134, {{0x80, 64, 1}}, 0.25},
      {"Main 3 follows controller 11", 137, {{0xB0, 11, 127}}, 1.0},
      {"Main 4 responds to nothing", 138, {{0xB0, 11, 127}, {0xB0, 3, 127}}, 0.25},
      {"disabled switch", 1, {}, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ControllerRig rig;
    YMIDIController& link = rig.Link(0, "Amount", c.Source);
    rig.Plugin->Amount.SetNormalized(0.25);
    for (const auto& m : c.Messages) rig.Plugin->Send(m[0], m[1], m[2]);
    EXPECT_NEAR(rig.Plugin->Amount.GetNormalized(), c.Expected, 1e-15);
    static_cast<void>(link);
  }
}

TEST(PluginControllers, NothingMovesWhileControllersAreOff) {
  ControllerRig rig;
  rig.Link(0, "Amount", 1);
  rig.Plugin->ControllersEnabled = false;
  rig.Plugin->Send(0xB0, 1, 127);
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 0.0);
  EXPECT_TRUE(rig.Plugin->Published.empty());
}

TEST(PluginControllers, SingleChannelFollowsTheLastNoteOn) {
  ControllerRig rig;
  rig.Link(0, "Amount", 1);
  rig.Plugin->Send(0xB5, 1, 127);  // before any note-on every channel drives it
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
  rig.Plugin->Send(0x92, 60, 100);
  rig.Plugin->Send(0xB5, 1, 0);  // another channel: ignored
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
  rig.Plugin->Send(0xB2, 1, 0);
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 0.0);
  rig.Plugin->SingleChannel = false;
  rig.Plugin->Send(0xB5, 1, 127);
  EXPECT_EQ(rig.Plugin->Amount.GetNormalized(), 1.0);
}

TEST(PluginControllers, AppliedValuesArePublished) {
  ControllerRig rig;
  rig.Link(0, "Amount", 1);
  const int32_t index = rig.Plugin->IndexOfParameter(&rig.Plugin->Amount);
  rig.Plugin->Send(0xB0, 1, 64);
  ASSERT_EQ(rig.Plugin->Published.size(), 1u);
  EXPECT_EQ(rig.Plugin->Published[0].Index, index);
  EXPECT_EQ(rig.Plugin->Published[0].Value, 0.5);
}

// ---- note controllers ----

// A plug-in whose first note controller (the defaults: "Logarithmic" over the
// full range) is aimed at "Amount" and enabled.
struct NoteControllerRig : ControllerRig {
  NoteControllerRig() {
    Plugin->NoteControllersEnabled = true;
    YMIDINoteController& first = *Plugin->NoteControllers[0];
    first.EnabledOn = 1;
    first.ParameterName = YString("Amount");
    first.ResolveTarget();
  }
  double Amount() const { return Plugin->Amount.GetNormalized(); }
};

// The logarithmic position of a frequency in the audio band.
double BandPosition(double hz) { return std::log10(hz / 20.0) / 3.0; }

TEST(PluginNoteControllers, PitchFollowsNotesAndBend) {
  NoteControllerRig rig;
  rig.Plugin->Send(0x90, 69, 100);
  EXPECT_NEAR(rig.Amount(), 0.44747422694073546, 1e-12);
  EXPECT_EQ(rig.Plugin->LastNote, 69);
  EXPECT_EQ(rig.Plugin->HeldNoteCount, 1);
  // Bend full up while the note is held: 8191/8192 of a semitone.
  rig.Plugin->Send(0xE0, 0x7F, 0x7F);
  EXPECT_NEAR(rig.Amount(), BandPosition(440.0 * std::pow(2.0, 8191.0 / 8192.0 / 12.0)), 1e-12);
  rig.Plugin->Send(0xE0, 0x00, 0x40);
  EXPECT_NEAR(rig.Amount(), 0.44747422694073546, 1e-12);
  // Released: a bend reaches no note controller.
  rig.Plugin->Send(0x80, 69, 0);
  EXPECT_EQ(rig.Plugin->HeldNoteCount, 0);
  rig.Plugin->Send(0xE0, 0x00, 0x00);
  EXPECT_NEAR(rig.Amount(), 0.44747422694073546, 1e-12);
}

TEST(PluginNoteControllers, AStrayNoteOffDoesNotStopPitchBend) {
  NoteControllerRig rig;
  rig.Plugin->Send(0x80, 60, 0);  // released after a reset or a host loop
  EXPECT_EQ(rig.Plugin->HeldNoteCount, 0);
  rig.Plugin->Send(0x90, 69, 100);
  EXPECT_EQ(rig.Plugin->HeldNoteCount, 1);
  rig.Plugin->Send(0xE0, 0x00, 0x00);  // one semitone down: note 68
  EXPECT_NEAR(rig.Amount(), BandPosition(440.0 * std::pow(2.0, -1.0 / 12.0)), 1e-12);
}

TEST(PluginNoteControllers, SwitchesAndChannels) {
  NoteControllerRig rig;
  YMIDINoteController& first = *rig.Plugin->NoteControllers[0];
  first.Mode = YMIDINoteController::ModeOnOff;
  first.Channel = 2;
  rig.Plugin->Send(0x90, 48, 100);  // channel index 0: not this controller's
  EXPECT_EQ(rig.Amount(), 0.0);
  rig.Plugin->Send(0x91, 48, 100);
  EXPECT_EQ(rig.Amount(), 1.0);
  rig.Plugin->Send(0x81, 48, 0);
  EXPECT_EQ(rig.Amount(), 0.0);
  rig.Plugin->NoteControllersEnabled = false;
  rig.Plugin->Send(0x91, 48, 100);
  EXPECT_EQ(rig.Amount(), 0.0);
  EXPECT_EQ(rig.Plugin->HeldNoteCount, 1);  // every channel counts, only while enabled
}

}  // namespace
