#include "midi/YMIDIController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerTestOwner.h"
#include "XmlAttributes.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

std::string Text(const YString& text) { return NarrowAscii(text); }

// A link of the test owner aimed at "B".
struct LinkFixture : ::testing::Test {
  LinkFixture() {
    link.ParameterName = YString("B");
    link.ResolveTarget();
    link.EnabledOn = 1;
  }
  double Target() const { return owner.B.GetNormalized(); }
  ControllerTestOwner owner;
  YMIDIController link{&owner, 0};
};

TEST(MIDIController, SixParametersNamedByPosition) {
  ControllerTestOwner owner;
  YMIDIController tenth(&owner, 9);
  const YParameter* parameters[] = {&tenth.Enabled,  &tenth.Invert, &tenth.Value,
                                    &tenth.MaxValue, &tenth.Range,  &tenth.Controller};
  const char* names[] = {"10 Enabled", "10 Invert", "10 Value", "10 MaxValue", "10 Range", "10 Controller"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Text(parameters[i]->GetDisplayName(false)), names[i]);
    // Stored and published by the list, not by any owner.
    EXPECT_FALSE(parameters[i]->IsStored()) << names[i];
    EXPECT_EQ(parameters[i]->GetOwner(), nullptr) << names[i];
  }
  EXPECT_EQ(tenth.TargetIndex, -1);
  EXPECT_EQ(tenth.RangeMode, YMIDIController::RangeValueToMax);
  EXPECT_EQ(tenth.Range.GetNumber(), 1.0);
  EXPECT_EQ(tenth.MaxValue.GetNumber(), 1.0);
  EXPECT_EQ(Text(tenth.Controller.GetValueText()), "Global 001 Modulation wheel");
}

TEST(MIDIController, SourceTable) {
  struct Entry {
    int32_t Source;
    const char* Text;
  };
  const Entry entries[] = {
      {0, "Global 000 Bank select"},
      {3, "Global 003"},
      {9, "Global 009"},
      {13, "Global 013 Effect 2"},
      {14, "User 014"},
      {15, "User 015"},
      {16, "User 016 Knob 1"},
      {21, "User 021 Knob 6"},
      {22, "User 022 Ctrl 1"},
      {31, "User 031 Ctrl 10"},
      {32, "X 032"},
      {63, "X 063"},
      {64, "Pedals 064 Sustain"},
      {69, "Pedals 069 Hold 2"},
      {70, "Synth 070 Sound variation"},
      {74, "Synth 074 Cut-off"},
      {75, "Synth 075 Control 1"},
      {79, "Synth 079 Control 5"},
      {80, "Synth 080 Tone 1"},
      {90, "Synth 090 Tone 11"},
      {91, "Effects 091 Reverb"},
      {95, "Effects 095 Phaser"},
      {96, "Utility 096"},
      {119, "Utility 119"},
      {120, "Action 120 All sound off"},
      {124, "Action 124 off"},
      {127, "Action 127 Poly on"},
      {128, "Special Aftertouch"},
      {129, "Special Pitch-bend"},
      {130, "Special Velocity (on & off)"},
      {132, "Special Note on/off"},
      {134, "Special Note index (on)"},
      {135, "Main 1"},
      {150, "Main 16"},
  };
  for (const Entry& e : entries) EXPECT_EQ(std::string(YMIDIController::GetSourceName(e.Source)), e.Text);
  EXPECT_EQ(std::string(YMIDIController::GetSourceName(151)), "");
  ControllerTestOwner owner;
  YMIDIController link(&owner, 0);
  EXPECT_EQ(link.Controller.GetStepCount(), 151);
}

TEST(MIDIController, MainSourcesFollowTheOwnersAssignments) {
  ControllerTestOwner owner;
  YMIDIController link(&owner, 0);
  const struct {
    int32_t Index;
    int32_t Source;
  } cases[] = {{5, 5}, {129, 129}, {135, 1}, {136, 2}, {137, 11}, {138, 135}, {150, 135}};
  for (const auto& c : cases) {
    link.ControllerIndex = c.Index;
    EXPECT_EQ(link.GetSourceNumber(), c.Source) << c.Index;
  }
  // One level deep: an assignment to another main source matches nothing.
  owner.MainOne = 74;
  link.ControllerIndex = 135;
  EXPECT_EQ(link.GetSourceNumber(), 74);
  owner.MainOne = 136;
  EXPECT_EQ(link.GetSourceNumber(), 136);
}

TEST_F(LinkFixture, RangeModes) {
  struct Case {
    int32_t Mode;
    double Value, Range, MaxValue;
    bool Invert;
    double Input;  // the controller value; the deflection is 2 x input - 1
    double Expected;
  };
  const Case cases[] = {
      // A swing of min(0.9, 0.1, 0.5) = 0.1 around 0.9.
      {0, 0.9, 1.0, 1.0, false, 1.0, 1.0},
      {0, 0.9, 1.0, 1.0, false, 0.0, 0.8},
      // The window 0.6..1.0: the centre moves in to 0.8.
      {1, 0.9, 0.4, 1.0, false, 0.0, 0.6},
      {1, 0.9, 0.4, 1.0, false, 0.5, 0.8},
      {1, 0.9, 0.4, 1.0, false, 1.0, 1.0},
      {2, 0.7, 0.5, 1.0, false, 1.0, 1.0},
      {2, 0.7, 0.5, 1.0, false, 0.0, 0.7},
      {3, 0.7, 0.5, 1.0, false, 1.0, 0.2},
      {3, 0.7, 0.5, 1.0, false, 0.0, 0.7},
      {4, 0.2, 1.0, 0.8, false, 0.0, 0.2},
      {4, 0.2, 1.0, 0.8, false, 0.5, 0.5},
      {4, 0.2, 1.0, 0.8, false, 1.0, 0.8},
      {4, 0.2, 1.0, 0.8, true, 0.0, 0.8},
      {4, 0.2, 1.0, 0.8, true, 1.0, 0.2},
      {9, 0.3, 1.0, 0.8, false, 1.0, 0.3},
  };
  link.Interpolated = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " input " << c.Input << " invert " << c.Invert);
    link.RangeMode = c.Mode;
    link.Value.SetNormalized(c.Value);
    link.Range.SetNormalized(c.Range);
    link.MaxValue.SetNormalized(c.MaxValue);
    link.InvertOn = c.Invert ? 1 : 0;
    link.Apply(c.Input, 0, 1);
    EXPECT_NEAR(Target(), c.Expected, 1e-12);
    ASSERT_FALSE(owner.Published.empty());
    EXPECT_NEAR(owner.Published.back().Value, c.Expected, 1e-12);
    EXPECT_EQ(owner.Published.back().Index, 1);
  }
  EXPECT_TRUE(owner.ControllerSets.empty());
}

TEST_F(LinkFixture, ContinuousValuesTakeTheControllerPathWhenInterpolated) {
  link.Apply(0.25, 0, 1);
  ASSERT_EQ(owner.ControllerSets.size(), 1u);
  EXPECT_EQ(owner.ControllerSets[0].Index, 1);
  EXPECT_EQ(owner.ControllerSets[0].Value, 0.25);
  EXPECT_EQ(Target(), 0.25);
  link.Interpolated = false;
  link.Apply(0.75, 0, 1);
  EXPECT_EQ(owner.ControllerSets.size(), 1u);
  EXPECT_EQ(Target(), 0.75);
  EXPECT_EQ(owner.Published.size(), 2u);
}

TEST_F(LinkFixture, ToggleFlipsOnRisingCrossings) {
  link.Toggle = true;
  const double inputs[] = {0.6, 0.7, 0.2, 0.9};
  const double targets[] = {1.0, 1.0, 1.0, 0.0};
  for (int i = 0; i < 4; ++i) {
    link.Apply(inputs[i], 0, 1);
    EXPECT_EQ(Target(), targets[i]) << "after " << inputs[i];
  }
  EXPECT_EQ(owner.Published.size(), 2u);
  EXPECT_TRUE(link.ToggleLatch);
}

TEST_F(LinkFixture, ToggleWithTriggerFlipsOnEveryMessage) {
  link.Toggle = true;
  link.Trigger = true;
  const double inputs[] = {0.0, 0.0, 1.0};
  const double targets[] = {1.0, 0.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    link.Apply(inputs[i], 0, 1);
    EXPECT_EQ(Target(), targets[i]) << i;
  }
  EXPECT_FALSE(link.ToggleLatch);
  EXPECT_TRUE(owner.Scheduled.empty());
}

TEST_F(LinkFixture, TriggerQueuesItsRelease) {
  link.Trigger = true;
  link.Apply(1.0, 2, 16);
  EXPECT_EQ(Target(), 1.0);
  ASSERT_EQ(owner.Scheduled.size(), 1u);
  EXPECT_EQ(owner.Scheduled[0].Position, 1024);
  const std::array<uint8_t, 4> release = {0xB2, 16, 0, 1};
  EXPECT_EQ(owner.Scheduled[0].Bytes, release);
  link.Apply(0.0, 2, 16);
  EXPECT_EQ(Target(), 0.0);
  EXPECT_EQ(owner.Scheduled.size(), 1u);
  // Inverted: the press goes down, the release up.
  link.InvertOn = 1;
  link.Apply(1.0, 0, 16);
  EXPECT_EQ(Target(), 0.0);
  link.Apply(0.0, 0, 16);
  EXPECT_EQ(Target(), 1.0);
  EXPECT_TRUE(owner.ControllerSets.empty());
}

TEST_F(LinkFixture, TriggerOnANoteSourceQueuesItsNumberAsTheControllerByte) {
  link.Trigger = true;
  link.Apply(0.8, 5, YMIDIController::VelocitySource);
  ASSERT_EQ(owner.Scheduled.size(), 1u);
  const std::array<uint8_t, 4> release = {0xB5, 0x82, 0, 1};
  EXPECT_EQ(owner.Scheduled[0].Bytes, release);
}

TEST_F(LinkFixture, WithoutATargetNothingIsSetOrPublished) {
  link.TargetIndex = 2;
  link.Apply(0.5, 0, 1);
  link.Toggle = true;
  link.Apply(0.9, 0, 1);
  link.Toggle = false;
  link.Trigger = true;
  link.Apply(0.9, 0, 1);
  EXPECT_TRUE(owner.Published.empty());
  EXPECT_TRUE(owner.ControllerSets.empty());
  EXPECT_EQ(Target(), 0.0);
  // The release is queued all the same.
  EXPECT_EQ(owner.Scheduled.size(), 1u);
}

TEST(MIDIController, ChannelRule) {
  struct Case {
    int32_t Channel;  // the link's setting
    bool SingleChannel;
    int32_t LastNoteChannel;
    int32_t Source;
    int32_t MessageChannel;  // zero-based
    bool Takes;
  };
  const Case cases[] = {
      {0, true, -1, 1, 5, true},                               // before any note-on every channel drives it
      {0, true, 2, 1, 2, true},                                // after a note-on on channel 2 only channel 2
      {0, true, 2, 1, 3, false},   {0, false, 2, 1, 3, true},  // without SingleChannel any channel
      {4, true, 2, 1, 3, true},                                // Channel 4 is zero-based channel 3
      {4, true, 3, 1, 2, false},   {4, false, -1, 1, 2, false},
      {0, true, 2, 128, 3, false},                              // aftertouch and pitch bend follow the rule
      {0, true, 2, 129, 3, false}, {0, true, 2, 130, 3, true},  // note sources ignore SingleChannel
      {0, true, 2, 134, 3, true},  {4, true, 2, 133, 2, false},
      {4, true, 2, 133, 3, true},
  };
  ControllerTestOwner owner;
  YMIDIController link(&owner, 0);
  for (const Case& c : cases) {
    link.Channel = c.Channel;
    EXPECT_EQ(link.TakesChannel(c.Source, c.MessageChannel, c.SingleChannel, c.LastNoteChannel), c.Takes)
        << "Channel " << c.Channel << " single " << c.SingleChannel << " last " << c.LastNoteChannel << " source "
        << c.Source << " message channel " << c.MessageChannel;
  }
  link.Channel = 0;
  link.ControllerIndex = 7;
  EXPECT_FALSE(link.Matches(7, 0, true, -1));  // not enabled
  link.EnabledOn = 1;
  EXPECT_TRUE(link.Matches(7, 0, true, -1));
  EXPECT_FALSE(link.Matches(8, 0, true, -1));
}

TEST(MIDIController, StoreWritesTheSetLinkAndReadsItBack) {
  ControllerTestOwner owner;
  YMIDIController empty(&owner, 0);
  empty.EnabledOn = 1;
  YXmlNode nameless(YString("Controller0"));
  empty.Store(YSettingsArchive(YSettingsArchive::Storing, nameless));
  EXPECT_EQ(AttributeLine(nameless), "Enabled=1");

  YMIDIController link(&owner, 0);
  link.EnabledOn = 1;
  link.ParameterName = YString("B");
  link.Value.SetNormalized(0.25);
  link.MaxValue.SetNormalized(0.75);
  link.Range.SetNormalized(0.5);
  link.InvertOn = 1;
  link.Channel = 3;
  link.ControllerIndex = 16;
  link.RangeMode = 2;
  link.Interpolated = false;
  link.Trigger = true;
  link.Toggle = true;
  YXmlNode node(YString("Controller0"));
  link.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeLine(node),
            "Enabled=1 ParameterName=B Value=0.25 MaxValue=0.75 Range=0.5 Invert=1 Channel=3 Controller=16 "
            "FullRange=2 Interpolated=0 Trigger=1 Toggle=1");

  YMIDIController loaded(&owner, 0);
  loaded.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(loaded.Enabled.IsOn());
  EXPECT_EQ(loaded.TargetIndex, 1);
  EXPECT_EQ(loaded.Value.GetNumber(), 0.25);
  EXPECT_EQ(loaded.MaxValue.GetNumber(), 0.75);
  EXPECT_EQ(loaded.Range.GetNumber(), 0.5);
  EXPECT_TRUE(loaded.Invert.IsOn());
  EXPECT_EQ(loaded.Channel, 3);
  EXPECT_EQ(loaded.ControllerIndex, 16);
  EXPECT_EQ(loaded.RangeMode, 2);
  EXPECT_FALSE(loaded.Interpolated);
  EXPECT_TRUE(loaded.Trigger);
  EXPECT_TRUE(loaded.Toggle);

  // An element without a name resets the link.
  loaded.ToggleLatch = true;
  loaded.Store(YSettingsArchive(0, nameless));
  EXPECT_FALSE(loaded.Enabled.IsOn());
  EXPECT_EQ(loaded.TargetIndex, -1);
  EXPECT_TRUE(loaded.ParameterName.IsEmpty());
  EXPECT_EQ(loaded.Value.GetNumber(), 0.0);
  EXPECT_EQ(loaded.MaxValue.GetNumber(), 1.0);
  EXPECT_EQ(loaded.Range.GetNumber(), 1.0);
  EXPECT_EQ(loaded.ControllerIndex, 1);
  EXPECT_EQ(loaded.RangeMode, 4);
  EXPECT_TRUE(loaded.Interpolated);
  EXPECT_FALSE(loaded.Trigger || loaded.Toggle);
  EXPECT_TRUE(loaded.ToggleLatch);  // Reset leaves the latch alone
}

TEST(MIDIController, LoadKeepsSourceAndChannelInRangeAndTakesTheCurrentName) {
  struct Case {
    int32_t Controller, Channel;
    int32_t ExpectedController, ExpectedChannel;
  };
  const Case cases[] = {{200, 40, 150, 16}, {-5, -1, 0, 0}, {150, 16, 150, 16}, {0, 0, 0, 0}};
  ControllerTestOwner owner;
  for (const Case& c : cases) {
    YXmlNode node(YString("Controller0"));
    node.SetAttribute(YHashedName::FromAscii("ParameterName"), YVariant(YString("Old B")));
    node.SetAttribute(YHashedName::FromAscii("Controller"), YVariant(c.Controller));
    node.SetAttribute(YHashedName::FromAscii("Channel"), YVariant(c.Channel));
    YMIDIController link(&owner, 0);
    link.Store(YSettingsArchive(0, node));
    EXPECT_EQ(link.ControllerIndex, c.ExpectedController) << c.Controller;
    EXPECT_EQ(link.Channel, c.ExpectedChannel) << c.Channel;
    EXPECT_EQ(link.TargetIndex, 1);
    EXPECT_EQ(Text(link.ParameterName), "B");
  }
}

}  // namespace
