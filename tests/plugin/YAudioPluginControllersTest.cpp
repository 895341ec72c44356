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
#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "params/YParameterLink.h"
#include "plugin/YAudioPluginInterface.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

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

TEST(PluginControllers, ACCEditInABlockReachesUndoWithoutAllocatingOrWaiting) {
  ControllerRig rig;
  rig.Link(0, "Amount", 1);
  auto controller = [&](uint8_t value) {
    const uint8_t message[4] = {0xB0, 1, value, 0};
    rig.Plugin->ScheduleMIDIEvent(0, message);
    rig.Run(128);
  };
  for (uint8_t value = 0; value < 8; ++value) controller(value);  // warm-up
  rig.Plugin->ProcessUpdate();
  const int32_t stepsBefore = rig.Plugin->Undo.GetStepCount();
  // The test host's and the fixture's own records must not count.
  rig.Host.Calls.reserve(1000);
  rig.Plugin->Published.reserve(1000);

  const CountingAllocator::Scope allocations;
  const int64_t waits = YNoWaitScope::GetWaitingRequests();
  for (uint8_t value = 10; value < 120; value = uint8_t(value + 10)) controller(value);
  EXPECT_EQ(allocations.Allocations(), 0);
  EXPECT_EQ(YNoWaitScope::GetWaitingRequests(), waits);
  EXPECT_GT(rig.Plugin->Amount.GetNormalized(), 0.8);  // controller value 110

  // The GUI tick records the parked edits: undo brings the value back.
  rig.Plugin->ProcessUpdate();
  EXPECT_GE(rig.Plugin->Undo.GetStepCount(), stepsBefore);
  EXPECT_EQ(rig.Plugin->Undo.GetDroppedEditCount(), 0);
  EXPECT_TRUE(rig.Plugin->Undo.CanUndo());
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

// ---- the lists' settings ----

// The plug-in's element, written by its Store.
std::string Saved(ControllerTestPlugin& plugin, YXmlNode& node) {
  YSettingsArchive archive(YSettingsArchive::Storing, node);
  plugin.Store(archive);
  return AttributeLine(node);
}

// Loads a document into the plug-in; preset marks it as a preset.
void Load(ControllerTestPlugin& plugin, YXmlNode& node, bool preset) {
  node.SetFlags(
      uint8_t(preset ? node.GetFlags() | YXmlNode::PresetDocument : node.GetFlags() & ~YXmlNode::PresetDocument));
  YSettingsArchive archive(0, node);
  plugin.Store(archive);
}

TEST(PluginControllerLists, ACountOfZeroWritesOnlyTheSwitches) {
  ControllerRig rig(0);
  rig.Plugin->ControllersEnabled = false;
  YXmlNode fresh(YString("settings"));
  // Besides the plug-in's own naming mark ("#") and the settings version, only the switch.
  EXPECT_EQ(Saved(*rig.Plugin, fresh), "#=1 Version=133376 ControllersEnabled=0");
  EXPECT_EQ(fresh.GetSubItemCount(), 0);
  rig.Plugin->NoteControllersEnabled = true;
  rig.Plugin->ControllersEnabled = true;
  YXmlNode both(YString("settings"));
  Saved(*rig.Plugin, both);
  EXPECT_EQ(both.GetSubItemCount(), 0);
  EXPECT_TRUE(both.HasAttribute(YHashedName::FromAscii("NoteControllersEnabled")));
  EXPECT_FALSE(both.HasAttribute(YHashedName::FromAscii("ControllersEnabled")));
  // Reading still takes both switches.
  YXmlNode off(YString("settings"));
  off.SetAttribute(YHashedName::FromAscii("ControllersEnabled"), YVariant(false));
  Load(*rig.Plugin, off, false);
  EXPECT_FALSE(rig.Plugin->ControllersEnabled);
  EXPECT_FALSE(rig.Plugin->NoteControllersEnabled);
  EXPECT_EQ(off.GetSubItemCount(), 0);
}

TEST(PluginControllerLists, LinksWithATargetTravelAndOthersAreReset) {
  ControllerRig rig(4);
  rig.Plugin->ControllersEnabled = false;
  YXmlNode fresh(YString("settings"));
  Saved(*rig.Plugin, fresh);
  EXPECT_EQ(fresh.GetSubItemCount(), 0) << "a new plug-in writes no lists";

  rig.Plugin->ControllersEnabled = true;
  rig.Plugin->SingleChannel = false;
  YMIDIController& link = rig.Link(2, "Depth", 74);
  link.Channel = 5;
  YMIDINoteController& keys = *rig.Plugin->NoteControllers[1];
  keys.ParameterName = YString("Amount");
  keys.Mode = YMIDINoteController::ModeKey;
  rig.Plugin->NoteControllersEnabled = true;
  YXmlNode node(YString("settings"));
  Saved(*rig.Plugin, node);
  YXmlNode* controllers = node.FindSubItem(YString("Controllers"));
  ASSERT_NE(controllers, nullptr);
  EXPECT_EQ(AttributeLine(*controllers), "SingleChannel=0");
  ASSERT_EQ(controllers->GetSubItemCount(), 1);
  EXPECT_EQ(NarrowAscii(controllers->GetFirstSubItem()->GetName()), "Controller2");
  YXmlNode* notes = node.FindSubItem(YString("NoteControllers"));
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->GetSubItemCount(), 1);
  EXPECT_EQ(NarrowAscii(notes->GetFirstSubItem()->GetName()), "NoteController1");

  ControllerRig other(4);
  other.Link(0, "Amount", 1);  // not in the document: reset by the load
  Load(*other.Plugin, node, false);
  EXPECT_TRUE(other.Plugin->ControllersEnabled);
  EXPECT_TRUE(other.Plugin->NoteControllersEnabled);
  EXPECT_FALSE(other.Plugin->SingleChannel);
  EXPECT_TRUE(other.Plugin->Controllers[0]->ParameterName.IsEmpty());
  EXPECT_FALSE(other.Plugin->Controllers[0]->Enabled.IsOn());
  const YMIDIController& loaded = *other.Plugin->Controllers[2];
  EXPECT_EQ(loaded.TargetIndex, other.Plugin->IndexOfParameter(&other.Plugin->Depth));
  EXPECT_EQ(loaded.ControllerIndex, 74);
  EXPECT_EQ(loaded.Channel, 5);
  EXPECT_TRUE(loaded.Enabled.IsOn());
  EXPECT_EQ(other.Plugin->NoteControllers[1]->Mode, YMIDINoteController::ModeKey);
  EXPECT_EQ(other.Plugin->NoteControllers[1]->TargetIndex, other.Plugin->IndexOfParameter(&other.Plugin->Amount));

  // A document without the lists: everything back to the defaults, and no
  // empty elements left in it.
  YXmlNode bare(YString("settings"));
  Load(*other.Plugin, bare, false);
  EXPECT_TRUE(other.Plugin->ControllersEnabled);  // missing reads as on
  EXPECT_TRUE(other.Plugin->SingleChannel);
  EXPECT_FALSE(other.Plugin->DoNotLoadFromPresets);
  EXPECT_TRUE(other.Plugin->Controllers[2]->ParameterName.IsEmpty());
  EXPECT_EQ(other.Plugin->NoteControllers[1]->Mode, YMIDINoteController::ModeLogarithmic);
  EXPECT_EQ(bare.GetSubItemCount(), 0);
}

TEST(PluginControllerLists, PresetsKeepTheLinksWhenAskedTo) {
  ControllerRig rig(4);
  // The preset: a link on controller 7 to "Amount", a note controller.
  ControllerRig author(4);
  author.Link(0, "Amount", 7);
  author.Plugin->NoteControllersEnabled = true;
  author.Plugin->NoteControllers[0]->ParameterName = YString("Depth");
  YXmlNode preset(YString("settings"));
  Saved(*author.Plugin, preset);

  YMIDIController& mine = rig.Link(1, "Depth", 16);
  rig.Plugin->DoNotLoadFromPresets = true;
  rig.Plugin->SingleChannel = false;
  rig.Plugin->ControllersEnabled = true;
  mine.TargetIndex = 99;  // looked up again by name
  Load(*rig.Plugin, preset, true);
  EXPECT_EQ(mine.TargetIndex, rig.Plugin->IndexOfParameter(&rig.Plugin->Depth));
  EXPECT_EQ(mine.ControllerIndex, 16);
  EXPECT_TRUE(rig.Plugin->Controllers[0]->ParameterName.IsEmpty());
  EXPECT_TRUE(rig.Plugin->DoNotLoadFromPresets);
  EXPECT_FALSE(rig.Plugin->SingleChannel);
  EXPECT_TRUE(rig.Plugin->ControllersEnabled);
  // The note controllers are the preset's.
  EXPECT_TRUE(rig.Plugin->NoteControllersEnabled);
  EXPECT_EQ(rig.Plugin->NoteControllers[0]->TargetIndex, rig.Plugin->IndexOfParameter(&rig.Plugin->Depth));

  // A host state (not a preset) replaces the links all the same.
  Load(*rig.Plugin, preset, false);
  EXPECT_TRUE(rig.Plugin->Controllers[1]->ParameterName.IsEmpty());
  EXPECT_EQ(rig.Plugin->Controllers[0]->ControllerIndex, 7);
  EXPECT_FALSE(rig.Plugin->DoNotLoadFromPresets);
}

TEST(PluginControllerLists, TheFirst32ArePublished) {
  ControllerRig rig(128);
  YParameterList& list = rig.Plugin->GetParameterList();
  const int32_t hostCount = rig.Plugin->GetHostParameterCount();
  struct Expected {
    const char* Name;
    int32_t Key;
  };
  const Expected published[] = {
      {"MIDI controllers - 1 Enabled", 73},         {"MIDI controllers - 1 Value", 73},
      {"MIDI controllers - 1 MaxValue", 73},        {"MIDI controllers - 1 Range", 73},
      {"MIDI controllers - 1 Invert", 73},          {"MIDI controllers - 1 Controller", 121100},
      {"MIDI controllers - 32 Controller", 121100}, {"MIDI note controllers - 1 Enabled", 73},
      {"MIDI note controllers - 32 MaxValue", 73},  {"MIDI note controllers - 32 Shift", 110000},
  };
  for (const Expected& e : published) {
    const int32_t index = rig.Plugin->FindParameter(YString::FromCString(e.Name));
    ASSERT_GE(index, 0) << e.Name;
    EXPECT_EQ(list.GetParameter(index)->GetHostOrder(), e.Key) << e.Name;
    EXPECT_GE(index, hostCount) << e.Name << " is not automatable";
  }
  int32_t links = 0, notes = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const std::string name = NarrowAscii(list.GetEntryName(i));
    links += name.rfind("MIDI controllers - ", 0) == 0 ? 1 : 0;
    notes += name.rfind("MIDI note controllers - ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(links, 32 * 6);
  EXPECT_EQ(notes, 32 * 4);
  EXPECT_EQ(rig.Plugin->Controllers.GetCount(), 128);
  EXPECT_EQ(list.IndexOfParameter(&rig.Plugin->Controllers[32]->Enabled), -1);
}

TEST(PluginControllerLists, OldNamesAreRenamed) {
  ControllerRig rig(4);
  YXmlNode node(YString("Controller0"));
  node.SetAttribute(YHashedName::FromAscii("ParameterName"),
                    YVariant(YString("MIDI controllers - Controller 2 Value")));
  YMIDIController& link = *rig.Plugin->Controllers[0];
  link.Store(YSettingsArchive(0, node));
  EXPECT_EQ(link.TargetIndex, rig.Plugin->IndexOfParameter(&rig.Plugin->Controllers[1]->Value));
  EXPECT_EQ(NarrowAscii(link.ParameterName), "MIDI controllers - 2 Value");
  YXmlNode noteNode(YString("NoteController0"));
  noteNode.SetAttribute(YHashedName::FromAscii("ParameterName"),
                        YVariant(YString("MIDI note controllers - Note controller 3 Shift")));
  YMIDINoteController& controller = *rig.Plugin->NoteControllers[0];
  controller.Store(YSettingsArchive(0, noteNode));
  EXPECT_EQ(controller.TargetIndex, rig.Plugin->IndexOfParameter(&rig.Plugin->NoteControllers[2]->Shift));
  EXPECT_EQ(NarrowAscii(controller.ParameterName), "MIDI note controllers - 3 Shift");
}

TEST(PluginControllerLists, MainControllersAreGlobalOptions) {
  ControllerRig rig(4);
  YMIDIController& link = rig.Link(0, "Amount", 137);  // "Main 3"
  rig.Plugin->MainControllers[2] = 74;
  rig.Plugin->MainControllers[15] = 20;
  YXmlNode node(YString("settings"));
  Saved(*rig.Plugin, node);
  EXPECT_EQ(NarrowAscii(node.GetAttributeText(YHashedName::FromAscii("MC3"), YString())), "74");
  EXPECT_EQ(NarrowAscii(node.GetAttributeText(YHashedName::FromAscii("MC16"), YString())), "20");
  EXPECT_FALSE(node.HasAttribute(YHashedName::FromAscii("MC1")));

  ControllerRig other(4);
  Load(*other.Plugin, node, false);
  EXPECT_EQ(other.Plugin->MainControllers[2], 74);
  EXPECT_EQ(other.Plugin->MainControllers[0], 1);
  EXPECT_EQ(other.Plugin->MainControllers[3], 135);
  EXPECT_EQ(link.GetSourceNumber(), 74);
  // Presets do not carry them.
  other.Plugin->MainControllers[2] = 11;
  Load(*other.Plugin, node, true);
  EXPECT_EQ(other.Plugin->MainControllers[2], 11);
}

// ---- link targets of every kind of source ----

TEST(PluginLinkTargets, ResolveAndLinkedSearchEverySource) {
  ControllerRig rig(2);
  ControllerTestPlugin& plugin = *rig.Plugin;
  const int32_t amount = plugin.IndexOfParameter(&plugin.Amount);
  const int32_t depth = plugin.IndexOfParameter(&plugin.Depth);
  const int32_t bypass = plugin.IndexOfParameter(&plugin.Bypass);
  ASSERT_GE(bypass, 0);
  EXPECT_FALSE(plugin.IsParameterLinked(amount));

  // A source of the plug-in (as multiparameters and modulators are) and the
  // note source, each with one link.
  YModulationSource source(&plugin);
  source.GetLinks().Add(new YParameterLink(&plugin));
  source.GetLinks()[0]->SetTargetName(YString("Amount"));
  plugin.LinkSources.Add(&source);
  plugin.NoteSource = std::make_unique<YModulationSource>(&plugin);
  plugin.NoteSource->GetLinks().Add(new YParameterLink(&plugin));
  plugin.NoteSource->GetLinks()[0]->SetTargetName(YString("Bypass"));
  YMIDINoteController& controller = *plugin.NoteControllers[1];
  controller.ParameterName = YString("Depth");
  YMIDIController& link = *plugin.Controllers[0];
  link.TargetIndex = 5;  // no name: looked up as none

  plugin.ResolveLinkTargets();
  EXPECT_EQ(source.GetLinks()[0]->GetTargetIndex(), amount);
  EXPECT_EQ(plugin.NoteSource->GetLinks()[0]->GetTargetIndex(), bypass);
  EXPECT_EQ(controller.TargetIndex, depth);
  EXPECT_EQ(link.TargetIndex, -1);
  EXPECT_TRUE(plugin.IsParameterLinked(amount));
  EXPECT_TRUE(plugin.IsParameterLinked(bypass));
  EXPECT_TRUE(plugin.IsParameterLinked(depth));

  const int32_t range = plugin.IndexOfParameter(&plugin.Controllers[1]->Range);
  ASSERT_GE(range, 0);
  EXPECT_FALSE(plugin.IsParameterLinked(range));
  plugin.Controllers[1]->ParameterName = plugin.GetParameterList().GetEntryName(range);
  plugin.ResolveLinkTargets();
  EXPECT_TRUE(plugin.IsParameterLinked(range));
  plugin.LinkSources.Clear();
  EXPECT_FALSE(plugin.IsParameterLinked(amount));
}

}  // namespace
