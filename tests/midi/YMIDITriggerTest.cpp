#include "midi/YMIDITrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlAttributes.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// A trigger that counts its firings, registered under a plug-in's processor
// the way the plug-in registers its modulators' triggers.
struct CountingTrigger : YMIDITrigger {
  void OnTrigger() override { ++Fired; }
  int32_t Fired = 0;
};

struct Message {
  uint8_t Status, Data1, Data2;
};

// Settings of one firing case; the fields left alone keep the defaults.
struct TriggerCase {
  const char* Name = "";
  bool Enabled = true;
  bool NoteOn = true;
  bool NoteOnOnlyFirst = false;
  bool NoteOff = false;
  bool NoteOffOnlyLast = false;
  double MinVelocity = 0.0;
  double MaxVelocity = 1.0;
  int32_t Channel = 0;
  int32_t MinNote = 0;
  int32_t MaxNote = 127;
  std::vector<Message> Messages;
  // Firings counted after each message.
  std::vector<int32_t> Expected;
};

constexpr uint8_t On = 0x90, Off = 0x80, Control = 0xB0;

std::vector<TriggerCase> FiringCases() {
  std::vector<TriggerCase> cases;
  {
    TriggerCase c;
    c.Name = "DefaultsNeverFire";
    c.Enabled = false;
    c.NoteOff = true;
    c.Messages = {{On, 60, 100}, {Off, 60, 0}};
    c.Expected = {0, 0};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "EveryNoteOnFiresEvenAtVelocityOne";
    c.Messages = {{On, 60, 1}, {On, 64, 127}, {Off, 60, 0}};
    c.Expected = {1, 2, 2};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "OnlyFirstFiresOncePerChord";
    c.NoteOnOnlyFirst = true;
    c.Messages = {{On, 60, 100}, {On, 64, 100}, {On, 67, 100}, {Off, 60, 0},
                  {Off, 64, 0},  {Off, 67, 0},  {On, 62, 100}};
    c.Expected = {1, 1, 1, 1, 1, 1, 2};
    cases.push_back(c);
  }
  {
    // The key release fires while the pedal holds the note; the pedal's
    // release fires again for the note-off it generates.
    TriggerCase c;
    c.Name = "NoteOffUnderSustainFiresTwice";
    c.NoteOn = false;
    c.NoteOff = true;
    c.Messages = {{Control, 64, 127}, {On, 60, 100}, {Off, 60, 0}, {Control, 64, 0}};
    c.Expected = {0, 0, 1, 2};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "OffOnlyLastFiresOnTheSecondRelease";
    c.NoteOn = false;
    c.NoteOff = true;
    c.NoteOffOnlyLast = true;
    c.Messages = {{On, 60, 100}, {On, 64, 100}, {Off, 60, 0}, {Off, 64, 0}};
    c.Expected = {0, 0, 0, 1};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "ChannelOneIsZeroBasedChannelZero";
    c.Channel = 1;
    c.Messages = {{On | 1, 60, 100}, {On, 60, 100}};
    c.Expected = {0, 1};
    cases.push_back(c);
  }
  {
    // 64/127 = 0.504 reaches 0.5; 63/127 = 0.496 does not.
    TriggerCase c;
    c.Name = "MinVelocityHalf";
    c.MinVelocity = 0.5;
    c.Messages = {{On, 60, 63}, {On, 61, 64}};
    c.Expected = {0, 1};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "MaxVelocity";
    c.MaxVelocity = 0.5;
    c.Messages = {{On, 60, 64}, {On, 61, 63}};
    c.Expected = {0, 1};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "NoteRange";
    c.MinNote = 48;
    c.MaxNote = 72;
    c.Messages = {{On, 47, 100}, {On, 48, 100}, {On, 72, 100}, {On, 73, 100}};
    c.Expected = {0, 1, 2, 2};
    cases.push_back(c);
  }
  {
    // MIDI 1.0: a note-on with velocity 0 is a note-off.
    TriggerCase c;
    c.Name = "VelocityZeroNoteOnIsANoteOff";
    c.Messages = {{On, 60, 100}, {On, 60, 0}};
    c.Expected = {1, 1};
    cases.push_back(c);
  }
  {
    TriggerCase c;
    c.Name = "VelocityZeroNoteOnFiresAsNoteOff";
    c.NoteOn = false;
    c.NoteOff = true;
    c.Messages = {{On, 60, 100}, {On, 60, 0}};
    c.Expected = {0, 1};
    cases.push_back(c);
  }
  return cases;
}

class TriggerFiring : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerFiring, FiresAsSettingsSay) {
  const TriggerCase& c = GetParam();
  YMIDIProcessor plugin;
  CountingTrigger trigger;
  trigger.TriggerEnabled = c.Enabled;
  trigger.NoteOn = c.NoteOn;
  trigger.NoteOnOnlyFirst = c.NoteOnOnlyFirst;
  trigger.NoteOff = c.NoteOff;
  trigger.NoteOffOnlyLast = c.NoteOffOnlyLast;
  trigger.MinVelocity = c.MinVelocity;
  trigger.MaxVelocity = c.MaxVelocity;
  trigger.Channel = c.Channel;
  trigger.MinNote = c.MinNote;
  trigger.MaxNote = c.MaxNote;
  plugin.Listeners.Add(&trigger);
  ASSERT_EQ(c.Messages.size(), c.Expected.size());
  for (size_t i = 0; i < c.Messages.size(); ++i) {
    const uint8_t message[4] = {c.Messages[i].Status, c.Messages[i].Data1, c.Messages[i].Data2, 0};
    plugin.ProcessMIDIEvent(0, message);
    EXPECT_EQ(trigger.Fired, c.Expected[i]) << "after message " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerFiring, ::testing::ValuesIn(FiringCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MIDITrigger, NameAndSingleShotEnd) {
  YMIDITrigger trigger;
  EXPECT_EQ(trigger.Name, YString("MIDI reset - (Re)Trigger"));
  EXPECT_EQ(trigger.SingleShotEndPhase(), 1.0);
  trigger.SingleShotReset = false;
  EXPECT_EQ(trigger.SingleShotEndPhase(), 0.9998779296875);
}

TEST(MIDITrigger, StoreWritesOnlyWhatDiffersAndReadsItBack) {
  YMIDITrigger defaults;
  YXmlNode empty(YString("MIDIReset"));
  defaults.Store(YSettingsArchive(YSettingsArchive::Storing, empty));
  EXPECT_EQ(AttributeLine(empty), "");

  YMIDITrigger trigger;
  trigger.TriggerEnabled = true;
  trigger.NoteOn = false;
  trigger.NoteOnOnlyFirst = true;
  trigger.NoteOff = true;
  trigger.NoteOffOnlyLast = true;
  trigger.MinVelocity = 0.25;
  trigger.MaxVelocity = 0.75;
  trigger.Channel = 3;
  trigger.MinNote = 12;
  trigger.MaxNote = 96;
  trigger.Phase = 0.5;
  trigger.SingleShot = true;
  trigger.SingleShotReset = false;
  YXmlNode node(YString("MIDIReset"));
  trigger.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeLine(node),
            "Enabled=1 NoteOn=0 NoteOnOnlyFirst=1 NoteOff=1 NoteOffOnlyLast=1 MinVelocity=0.25 MaxVelocity=0.75 "
            "Channel=3 MinNote=12 MaxNote=96 Phase=0.5 SingleShot=1 SingleShotReset=0");

  YMIDITrigger loaded;
  loaded.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(loaded.TriggerEnabled);
  EXPECT_FALSE(loaded.NoteOn);
  EXPECT_TRUE(loaded.NoteOnOnlyFirst);
  EXPECT_TRUE(loaded.NoteOff);
  EXPECT_TRUE(loaded.NoteOffOnlyLast);
  EXPECT_EQ(loaded.MinVelocity, 0.25);
  EXPECT_EQ(loaded.MaxVelocity, 0.75);
  EXPECT_EQ(loaded.Channel, 3);
  EXPECT_EQ(loaded.MinNote, 12);
  EXPECT_EQ(loaded.MaxNote, 96);
  EXPECT_EQ(loaded.Phase, 0.5);
  EXPECT_TRUE(loaded.SingleShot);
  EXPECT_FALSE(loaded.SingleShotReset);

  // Missing keys load the defaults over whatever was set.
  loaded.Store(YSettingsArchive(0, empty));
  EXPECT_FALSE(loaded.TriggerEnabled);
  EXPECT_TRUE(loaded.NoteOn);
  EXPECT_EQ(loaded.MaxVelocity, 1.0);
  EXPECT_EQ(loaded.MaxNote, 127);
  EXPECT_TRUE(loaded.SingleShotReset);
}

}  // namespace
