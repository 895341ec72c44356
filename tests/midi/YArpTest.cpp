#include "midi/YArp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ArpTestOwner.h"
#include "XmlAttributes.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

YSettingsArchive Writing(YXmlNode& node) { return YSettingsArchive(YSettingsArchive::Storing, node); }
YSettingsArchive Reading(YXmlNode& node) { return YSettingsArchive(0, node); }

// 120 bpm at 48 kHz: 24000 samples a beat, "1/16x" steps of 6000.
constexpr int32_t Step = 6000;

struct ArpFixture : ::testing::Test {
  ArpFixture() {
    arp.EnabledOn = 1;
    arp.RateIndex = 4;  // "1/16x"
  }
  ArpTestOwner owner;
  YArp arp{owner};
};

// ---- parameters and settings ----

TEST_F(ArpFixture, ParametersHaveTheirRangesNamesAndKeys) {
  YArp fresh(owner);
  EXPECT_FALSE(fresh.IsEnabled());
  EXPECT_EQ(fresh.StepCount, 8);
  EXPECT_EQ(fresh.RateIndex, 2);
  EXPECT_EQ(fresh.Rate.GetValueText(), YString("1/8x"));
  EXPECT_EQ(fresh.SequenceLengthValue, 32);
  EXPECT_EQ(fresh.Channel.GetValueText(), YString("Off"));
  EXPECT_EQ(fresh.Tempo.GetValueText(), YString("Off"));
  EXPECT_EQ(fresh.NoteLength.GetDisplayName(false), YString("Note length"));
  EXPECT_EQ(fresh.Channel.GetHostOrder(), 140000);
  EXPECT_EQ(fresh.Bank.GetHostOrder(), 140300);
  EXPECT_EQ(fresh.Steps.GetHostOrder(), 0);
  EXPECT_EQ(fresh.Bank.GetFlagsA() & 0x90, 0x80);
  EXPECT_EQ(fresh.Tempo.GetFlagsA() & 0x90, 0x00);
  EXPECT_EQ(fresh.Hold.GetFlagsA() & 0x90, 0x00);
  EXPECT_EQ(fresh.Steps.GetFlagsA() & 0x90, 0x90);
  EXPECT_EQ(fresh.Steps.GetOwner(), nullptr);
  fresh.TempoValue = 10.5;
  EXPECT_EQ(fresh.Tempo.GetValueText(), YString("10.5000 bpm"));

  const double perBeat[] = {1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24};
  for (int32_t i = 0; i < YArp::RateCount; ++i) EXPECT_EQ(YArp::GetStepsPerBeat(i), perBeat[i]);

  fresh.PublishParameters(91100);
  ASSERT_EQ(owner.Published.size(), 11u);
  const char* order[] = {"Enabled",        "Steps",   "Rate", "Octaves", "NoteLength", "Shuffle",
                         "SequenceLength", "Channel", "Bank", "Tempo",   "Hold"};
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(NarrowAscii(YString::FromString4(owner.Published[i].Parameter->GetIdentifier())), order[i]);
    EXPECT_EQ(owner.Published[i].Key, 91100);
  }
}

TEST_F(ArpFixture, AFreshArpeggiatorWritesOnlyTheRate) {
  YArp fresh(owner);
  YXmlNode node(YString("Arp"));
  fresh.Store(Writing(node), true);
  EXPECT_EQ(AttributeLine(node), "Rate=2");
  EXPECT_EQ(node.GetSubItemCount(), 0);
}

TEST_F(ArpFixture, SettingsRoundTrip) {
  arp.StepCount = 12;
  arp.OctaveCount = 3;
  arp.NoteLengthValue = 0.5;
  arp.ShuffleValue = 1.5;
  arp.ChannelNumber = 3;
  arp.BankNumber = 2;
  arp.TempoValue = 90;
  arp.HoldOn = 1;
  arp.NoteLength8 = true;
  arp.IgnoreVelocity = false;
  arp.AutoReset = false;
  arp.Monophonic = true;
  arp.GetBankForPlay(5).Notes[0][0] = 1;
  YXmlNode node(YString("Arp"));
  arp.Store(Writing(node), true);
  EXPECT_EQ(AttributeLine(node),
            "Enabled=1 Steps=12 Octaves=3 NoteLength=0.5 NoteLength8=1 Shuffle=1.5 Channel=3 Bank=2 Tempo=90 "
            "Hold=1 Monophonic=1 IgnoreVelocity=0 AutoReset=0");
  // The played bank 5 has its sub-item; bank 2 was never filled.
  EXPECT_TRUE(node.HasSubItem(YString("Bank5")));
  EXPECT_FALSE(node.HasSubItem(YString("Bank2")));

  YArp read(owner);
  read.Store(Reading(node), true);
  EXPECT_EQ(read.StepCount, 12);
  EXPECT_EQ(read.RateIndex, 4);
  EXPECT_EQ(read.NoteLengthValue, 0.5);
  EXPECT_EQ(read.TempoValue, 90);
  EXPECT_FALSE(read.IgnoreVelocity);
  EXPECT_TRUE(read.IsEnabled());
  ASSERT_NE(read.GetBank(5), nullptr);
  EXPECT_EQ(read.GetBank(5)->Notes[0][0], 1);
  EXPECT_EQ(read.GetBank(2), nullptr);
}

TEST_F(ArpFixture, LoadingEmptiesTheOtherBanksAndAPlayedDefaultBankIsStillWritten) {
  arp.GetBankForPlay(7);
  YXmlNode node(YString("Arp"));
  arp.Store(Writing(node), true);
  ASSERT_TRUE(node.HasSubItem(YString("Bank7")));
  EXPECT_EQ(node.GetSubItem().GetSubItemCount(), 0);

  YXmlNode empty(YString("Arp"));
  arp.Store(Reading(empty), true);
  EXPECT_NE(arp.GetBank(1), nullptr);
  for (int32_t b = 2; b <= YArp::BankCount; ++b) EXPECT_EQ(arp.GetBank(b), nullptr) << b;
  EXPECT_EQ(arp.RateIndex, 4);
  EXPECT_FALSE(arp.IsEnabled());
}

// Loaded values that the generator could not use are brought into range.
struct LoadCase {
  const char* Name;
  const char* Key;
  int32_t Stored;
  int32_t YArp::*Field;
  int32_t Expected;
};

class ArpLoadRanges : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ArpLoadRanges, AreClamped) {
  const LoadCase& c = GetParam();
  ArpTestOwner owner;
  YArp arp(owner);
  YXmlNode node(YString("Arp"));
  node.SetAttribute(YHashedName::FromAscii(c.Key), YVariant(c.Stored));
  arp.Store(Reading(node), true);
  EXPECT_EQ(arp.*(c.Field), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ArpLoadRanges,
                         ::testing::Values(LoadCase{"RateAbove", "Rate", 12, &YArp::RateIndex, 9},
                                           LoadCase{"RateBelow", "Rate", -3, &YArp::RateIndex, 0},
                                           LoadCase{"StepsZero", "Steps", 0, &YArp::StepCount, 1},
                                           LoadCase{"StepsAbove", "Steps", 40, &YArp::StepCount, 32},
                                           LoadCase{"SequenceLengthZero", "SequenceLength", 0,
                                                    &YArp::SequenceLengthValue, 1},
                                           LoadCase{"OctavesAbove", "Octaves", 9, &YArp::OctaveCount, 5},
                                           LoadCase{"ChannelAbove", "Channel", 17, &YArp::ChannelNumber, 16},
                                           LoadCase{"ChannelBelow", "Channel", -2, &YArp::ChannelNumber, 0},
                                           LoadCase{"BankAbove", "Bank", 99, &YArp::BankNumber, 64},
                                           LoadCase{"BankZero", "Bank", 0, &YArp::BankNumber, 1}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.Name); });

// Counts the ResetAll calls that reach the owner's processor through a listener.
struct ResetCounter : YMIDIProcessorBase {
  void ResetAll() override { ++Count; }
  int32_t Count = 0;
};

TEST_F(ArpFixture, SwitchingEnabledResetsTheOwnersProcessorOnlyOnAChange) {
  ResetCounter counter;
  owner.Processor.Listeners.Add(&counter);
  YArp fresh(owner);
  fresh.Enabled.SetNormalized(1.0);
  EXPECT_EQ(counter.Count, 1);
  fresh.Enabled.SetNormalized(1.0);
  EXPECT_EQ(counter.Count, 1);
  fresh.Enabled.SetNormalized(0.0);
  EXPECT_EQ(counter.Count, 2);

  // Loading "Enabled" on switches it without a reset, and the next real
  // change compares with the loaded state.
  YXmlNode node(YString("Arp"));
  node.SetAttribute(YHashedName::FromAscii("Enabled"), YVariant(true));
  fresh.Store(Reading(node), true);
  EXPECT_TRUE(fresh.IsEnabled());
  EXPECT_EQ(counter.Count, 2);
  fresh.Enabled.SetNormalized(1.0);
  EXPECT_EQ(counter.Count, 2);
}

// ---- timing against musical arithmetic ----

TEST_F(ArpFixture, StepsLieASixteenthApartWithAtMostOnePerBlock) {
  owner.Play(arp, 60, true);
  owner.Run(arp, 10 * Step, 512);
  const std::vector<ArpNote> ons = owner.NoteOns();
  ASSERT_EQ(ons.size(), 10u);
  for (size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i].Time, int64_t(i) * Step);
  for (size_t i = 1; i < ons.size(); ++i) EXPECT_GT(ons[i].Time / 512, ons[i - 1].Time / 512);
}

TEST_F(ArpFixture, ShuffleDelaysOddStepsByAThirdOfAStep) {
  arp.ShuffleValue = 1.0;
  owner.Play(arp, 60, true);
  owner.Run(arp, 6 * Step, 512);
  const std::vector<ArpNote> ons = owner.NoteOns();
  ASSERT_EQ(ons.size(), 6u);
  const int64_t expected[] = {0, 8000, 12000, 20000, 24000, 32000};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ons[i].Time, expected[i]);
}

TEST_F(ArpFixture, NoteOffsFollowTheNoteLengthAcrossSubBlocks) {
  struct LengthCase {
    double NoteLength;
    bool Times8;
    int64_t Gap;
  };
  // 100 %: 6000 samples less 2; 0.05 %: 3 samples, under 4, so 1.
  const LengthCase cases[] = {{1.0, false, 5998}, {0.5, false, 2998}, {0.0005, false, 1}, {0.125, true, 5998}};
  for (const LengthCase& c : cases) {
    ArpTestOwner o;
    YArp a(o);
    a.EnabledOn = 1;
    a.RateIndex = 4;
    a.NoteLengthValue = c.NoteLength;
    a.NoteLength8 = c.Times8;
    o.Play(a, 60, true);
    o.Run(a, Step, 512);
    ASSERT_EQ(o.Sent.size(), 2u) << c.NoteLength;
    EXPECT_TRUE(o.Sent[0].On);
    EXPECT_FALSE(o.Sent[1].On);
    EXPECT_EQ(o.Sent[1].Time - o.Sent[0].Time, c.Gap) << c.NoteLength;
  }
}

TEST_F(ArpFixture, NotesReachTheListenersTheCountingAndTheOutput) {
  arp.ChannelNumber = 5;
  owner.Play(arp, 64, true);
  owner.Run(arp, 512, 512);
  ASSERT_EQ(owner.Sent.size(), 1u);
  EXPECT_EQ(owner.Sent[0], (ArpNote{0, true, 4, 64, 127}));
  ASSERT_EQ(owner.Listener.Notes.size(), 1u);
  EXPECT_EQ(owner.Listener.Notes[0].Channel, 4);
  EXPECT_EQ(owner.Processor.GetHeld(4, 64), 1);
  owner.Run(arp, Step, 512);
  EXPECT_EQ(owner.Processor.GetHeld(4, 64), 1);  // off and on again
  EXPECT_EQ(owner.Sent.size(), 3u);
}

TEST_F(ArpFixture, ChannelOffAndOneBothPlayOnTheFirstChannel) {
  for (const int32_t channel : {0, 1}) {
    ArpTestOwner o;
    YArp a(o);
    a.EnabledOn = 1;
    a.ChannelNumber = channel;
    o.Play(a, 60, true);
    o.Run(a, 512, 512);
    ASSERT_EQ(o.Sent.size(), 1u);
    EXPECT_EQ(o.Sent[0].Channel, 0);
  }
}

TEST_F(ArpFixture, ACountInKeepsTheStepIndexInRange) {
  arp.AutoReset = false;
  arp.StepCount = 5;
  owner.Processor.Transport.Flags = 1;
  for (const double position : {-37.3, -1e6, -0.001, 0.0, 123456.7}) {
    owner.Processor.Transport.Position = position;
    arp.Process(512);
    EXPECT_GE(arp.GetStepIndex(), 0) << position;
    EXPECT_LT(arp.GetStepIndex(), 5) << position;
  }
}

TEST_F(ArpFixture, TheHostGridStartsColumnZeroAtPositionZero) {
  arp.AutoReset = false;
  YArpBank& bank = arp.GetBankForPlay(1);
  std::memset(bank.Notes, 0, sizeof bank.Notes);
  for (int32_t c = 0; c < 32; ++c) bank.Notes[12 - c % 8][c] = 1;  // column c plays note + c mod 8
  owner.Processor.Transport.Flags = 1;
  owner.Processor.Transport.Position = 0.0;
  owner.Play(arp, 60, true);
  owner.Run(arp, 3 * Step, 512);
  const std::vector<ArpNote> ons = owner.NoteOns();
  ASSERT_EQ(ons.size(), 3u);
  // The host grid is seen 4 samples late.
  EXPECT_EQ(ons[0], (ArpNote{4, true, 0, 60, 127}));
  EXPECT_EQ(ons[1].Note, 61);
  EXPECT_EQ(ons[2].Note, 62);
}

TEST_F(ArpFixture, AHostTempoOfZeroRunsTheOwnClock) {
  owner.Processor.Transport.Tempo = 0.0;
  owner.Processor.Transport.Flags = 1;
  owner.Play(arp, 60, true);
  owner.Run(arp, 4 * 48000, 4800);
  // The own tempo's minimum, 10 bpm: a sixteenth lasts 72000 samples.
  const std::vector<ArpNote> ons = owner.NoteOns();
  ASSERT_EQ(ons.size(), 3u);
  // The own clock adds up block lengths in beats: a sample either way.
  EXPECT_NEAR(double(ons[1].Time - ons[0].Time), 72000.0, 1.0);
}

TEST_F(ArpFixture, HoldTogglesNotesAndIgnoresNoteOffs) {
  arp.HoldOn = 1;
  owner.Play(arp, 60, true);
  owner.Play(arp, 60, false);
  EXPECT_EQ(arp.GetHeldCount(60), 1);
  owner.Play(arp, 60, true);
  EXPECT_EQ(arp.GetHeldCount(60), 0);
  owner.Run(arp, 2 * Step, 512);
  EXPECT_TRUE(owner.Sent.empty());
  // Steps go on silently.
  EXPECT_EQ(arp.GetStepIndex(), 2);
}

TEST_F(ArpFixture, WithoutHoldNoteCountsFollowOnsAndOffs) {
  owner.Play(arp, 60, true);
  owner.Play(arp, 60, true);
  EXPECT_EQ(arp.GetHeldCount(60), 2);
  owner.Play(arp, 60, false);
  EXPECT_EQ(arp.GetHeldCount(60), 1);
  owner.Play(arp, 60, false);
  owner.Play(arp, 60, false);
  EXPECT_EQ(arp.GetHeldCount(60), 0);
}

// A new note restarts the pattern: at the boundary just passed when the
// sub-block starts less than a tenth of a step after it, else at the next.
TEST_F(ArpFixture, AutoResetRestartsAtTheNearBoundary) {
  struct RestartCase {
    int32_t Lead;          // samples run before the new note
    int64_t FirstOnTime;   // of the restarted column 0
    int64_t FirstOffTime;  // where the step's note ends
  };
  // A step played late ends where it would have ended, before the next one.
  const RestartCase cases[] = {{300, 300, 5998}, {3000, 6000, 11998}};
  for (const RestartCase& c : cases) {
    ArpTestOwner o;
    YArp a(o);
    a.EnabledOn = 1;
    a.RateIndex = 4;
    YArpBank& bank = a.GetBankForPlay(1);
    std::memset(bank.Notes, 0, sizeof bank.Notes);
    bank.Notes[0][0] = 1;  // column 0: an octave up
    for (int32_t col = 1; col < 32; ++col) bank.Notes[12][col] = 1;
    o.Run(a, c.Lead, c.Lead);  // step 0 passes silently
    EXPECT_EQ(a.GetStepIndex(), 1);
    o.Play(a, 60, true);
    o.Run(a, Step, 512);
    const std::vector<ArpNote> ons = o.NoteOns();
    ASSERT_FALSE(ons.empty());
    EXPECT_EQ(ons[0].Time, c.FirstOnTime) << c.Lead;
    EXPECT_EQ(ons[0].Note, 72) << c.Lead;
    o.Run(a, Step, 512);
    ASSERT_GE(o.Sent.size(), 2u);
    EXPECT_FALSE(o.Sent[1].On);
    EXPECT_EQ(o.Sent[1].Time, c.FirstOffTime) << c.Lead;
  }
}

TEST_F(ArpFixture, AResetDiscardsPendingNoteOffs) {
  owner.Play(arp, 60, true);
  owner.Run(arp, 512, 512);
  EXPECT_EQ(arp.GetPendingCount(), 1);
  arp.Reset();
  EXPECT_EQ(arp.GetPendingCount(), 0);
  EXPECT_EQ(arp.GetRandomState(), YArp::RandomSeed);
  owner.Run(arp, Step, 512);
  EXPECT_EQ(owner.Sent.size(), 1u);  // the note-on only
}

TEST_F(ArpFixture, DisablingKeepsPendingNoteOffsUntilEnabledAgain) {
  owner.Play(arp, 60, true);
  owner.Run(arp, 512, 512);
  arp.EnabledOn = 0;
  owner.Run(arp, 2 * Step, 512);
  EXPECT_EQ(owner.Sent.size(), 1u);
  // The disabled calls moved nothing: the note-off is due 5486 samples into
  // the next calls.
  arp.EnabledOn = 1;
  owner.Run(arp, Step, 512);
  ASSERT_GE(owner.Sent.size(), 2u);
  EXPECT_FALSE(owner.Sent[1].On);
}

TEST_F(ArpFixture, ASubBlockHoldsAtMostAThousandSteps) {
  arp.RateIndex = 9;
  arp.TempoValue = 3200;  // 24 steps a beat at 3200 bpm: 37.5 samples a step
  owner.Run(arp, 48000, 48000);
  EXPECT_DOUBLE_EQ(arp.GetNextStepTime(), -10.0 + 1000.0 / 24.0);
}

TEST_F(ArpFixture, ASequenceStartRestartsTheModulators) {
  arp.StepCount = 2;
  owner.Run(arp, 4 * Step, Step);
  // Step 0 is pending at the start of blocks 1 and 3, and again after each
  // call's last pass that wrapped.
  EXPECT_GE(owner.Restarts, 2);
}

// ---- random draws ----

TEST_F(ArpFixture, DrawsFollowJrand48FromItsSeed) {
  unsigned short state[3] = {uint16_t(YArp::RandomSeed & 0xFFFF), uint16_t(YArp::RandomSeed >> 16), 0};
  EXPECT_EQ(uint32_t(jrand48(state)), 353262431u);
  // The default column selects one note a step, with one probability draw.
  owner.Play(arp, 60, true);
  owner.Play(arp, 64, true);
  owner.Run(arp, Step, Step);
  const uint64_t expected = uint64_t(state[0]) | uint64_t(state[1]) << 16 | uint64_t(state[2]) << 32;
  EXPECT_EQ(arp.GetRandomState(), expected);
}

TEST_F(ArpFixture, AColumnWithoutProbabilityPlaysWhenTheDrawModFiveIsZero) {
  YArpBank& bank = arp.GetBankForPlay(1);
  std::memset(bank.Probabilities, 0, sizeof bank.Probabilities);
  owner.Play(arp, 60, true);
  owner.Run(arp, 200 * Step, Step);
  unsigned short state[3] = {uint16_t(YArp::RandomSeed & 0xFFFF), uint16_t(YArp::RandomSeed >> 16), 0};
  size_t expected = 0;
  for (int i = 0; i < 200; ++i) expected += uint32_t(jrand48(state)) % 5 == 0 ? 1 : 0;
  EXPECT_EQ(owner.NoteOns().size(), expected);
  EXPECT_GT(expected, 20u);
  EXPECT_LT(expected, 60u);
}

// ---- step note selection ----

struct StepNotesCase {
  const char* Name;
  std::vector<int32_t> Held;
  int32_t Octaves = 1;
  int32_t SequenceLength = 32;
  std::function<void(YArpBank&)> Pattern;   // null: the default bank
  std::vector<std::vector<int32_t>> Steps;  // notes of each step in order
};

void OnlyRow(YArpBank& bank, int32_t row) {
  std::memset(bank.Notes, 0, sizeof bank.Notes);
  for (int32_t c = 0; c < 32; ++c) bank.Notes[row][c] = 1;
}

std::vector<StepNotesCase> StepNotesCases() {
  return {
      {"DefaultOneNote", {60}, 1, 32, nullptr, {{60}, {60}, {60}}},
      {"DefaultThreeNotesTwoOctaves", {60, 64, 67}, 2, 32, nullptr, {{60}, {64}, {67}, {72}, {76}, {79}, {60}, {64}}},
      {"SequenceLengthFour", {60, 64, 67}, 2, 4, nullptr, {{60}, {64}, {67}, {72}, {60}}},
      {"UpInTwoPasses",
       {60, 64, 67},
       1,
       32,
       [](YArpBank& b) { OnlyRow(b, 19); },
       {{60}, {67}, {64}, {60}, {67}, {64}}},
      {"UpAndDown",
       {60, 64, 67},
       1,
       32,
       [](YArpBank& b) { OnlyRow(b, 22); },
       {{60}, {64}, {67}, {64}, {60}, {64}, {67}}},
      {"UpAndDownTurningTwice",
       {60, 64, 67},
       1,
       32,
       [](YArpBank& b) { OnlyRow(b, 23); },
       {{60}, {64}, {67}, {67}, {64}, {60}, {60}, {64}}},
      {"DownTwoOctaves", {60, 64}, 2, 32, [](YArpBank& b) { OnlyRow(b, 20); }, {{76}, {72}, {64}, {60}, {76}}},
      {"DownInTwoPasses", {60, 64, 67}, 1, 32, [](YArpBank& b) { OnlyRow(b, 21); }, {{67}, {60}, {64}, {67}}},
      {"AllNotesInTwoOctaves",
       {60, 64, 67},
       1,
       32,
       [](YArpBank& b) {
         OnlyRow(b, 24);
         for (int32_t c = 0; c < 32; ++c) b.Octaves[1][c] = 1;
       },
       {{72, 60, 76, 64, 79, 67}}},
      {"TransposedAboveTheRangeIsSkipped", {120}, 1, 32, [](YArpBank& b) { OnlyRow(b, 0); }, {{}, {}}},
      {"IndexRows",
       {60, 64},
       1,
       32,
       [](YArpBank& b) {
         std::memset(b.Notes, 0, sizeof b.Notes);
         for (int32_t c = 0; c < 32; ++c) b.Notes[13 + c % 4][c] = 1;
       },
       {{64}, {60}, {64}, {60}}},
      {"TransposeRowsAndSeveralRowsInOrder",
       {60, 64},
       1,
       32,
       [](YArpBank& b) {
         std::memset(b.Notes, 0, sizeof b.Notes);
         b.Notes[0][0] = b.Notes[5][0] = b.Notes[24][0] = 1;
       },
       {{72, 67, 60, 64}}},
      {"OctaveRowsFollowTheirOrder",
       {60},
       1,
       32,
       [](YArpBank& b) {
         std::memset(b.Octaves, 0, sizeof b.Octaves);
         b.Octaves[4][0] = b.Octaves[0][0] = b.Octaves[3][0] = 1;  // -2, +2, -1
       },
       {{84, 48, 36}}},
      // A column without a velocity row would give velocity 0: nothing plays.
      {"NoVelocityRowIsSilent",
       {60},
       1,
       32,
       [](YArpBank& b) { std::memset(b.Velocities, 0, sizeof b.Velocities); },
       {{}, {}}},
  };
}

class ArpStepNotes : public ::testing::TestWithParam<StepNotesCase> {};

TEST_P(ArpStepNotes, PlayInOrder) {
  const StepNotesCase& c = GetParam();
  ArpTestOwner owner;
  YArp arp(owner);
  arp.EnabledOn = 1;
  arp.RateIndex = 4;
  arp.OctaveCount = c.Octaves;
  arp.SequenceLengthValue = c.SequenceLength;
  if (c.Pattern) c.Pattern(arp.GetBankForPlay(1));
  for (const int32_t note : c.Held) owner.Play(arp, note, true);
  owner.Run(arp, int64_t(c.Steps.size()) * Step, Step);
  std::vector<std::vector<int32_t>> steps(c.Steps.size());
  for (const ArpNote& n : owner.NoteOns()) steps[size_t(n.Time / Step)].push_back(n.Note);
  EXPECT_EQ(steps, c.Steps);
  for (const ArpNote& n : owner.Sent) EXPECT_GT(n.Velocity, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ArpStepNotes, ::testing::ValuesIn(StepNotesCases()),
                         [](const ::testing::TestParamInfo<StepNotesCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(ArpFixture, VelocityComesFromTheHeldNoteUnlessIgnored) {
  YArpBank& bank = arp.GetBankForPlay(1);
  std::memset(bank.Velocities, 0, sizeof bank.Velocities);
  for (int32_t c = 0; c < 32; ++c) bank.Velocities[2][c] = 1;  // 0.5
  arp.IgnoreVelocity = false;
  owner.Play(arp, 60, true, 100.0 / 127.0);
  owner.Run(arp, Step, Step);
  ASSERT_EQ(owner.NoteOns().size(), 1u);
  EXPECT_EQ(owner.NoteOns()[0].Velocity, 50);
  arp.IgnoreVelocity = true;
  owner.Run(arp, Step, Step);
  EXPECT_EQ(owner.NoteOns()[1].Velocity, 64);
}

TEST_F(ArpFixture, TwoArpeggiatorsWithTheSameInputAgree) {
  ArpTestOwner other;
  YArp second(other);
  for (YArp* a : {&arp, &second}) {
    a->EnabledOn = 1;
    a->RateIndex = 4;
    a->OctaveCount = 3;
    OnlyRow(a->GetBankForPlay(1), 17);
    std::memset(a->GetBankForPlay(1).Probabilities, 0, sizeof a->GetBankForPlay(1).Probabilities);
    for (int32_t c = 0; c < 32; ++c) a->GetBankForPlay(1).Probabilities[2][c] = 1;
  }
  for (const int32_t note : {50, 55, 62}) {
    owner.Play(arp, note, true);
    other.Play(second, note, true);
  }
  owner.Run(arp, 40 * Step, 512);
  other.Run(second, 40 * Step, 512);
  EXPECT_EQ(owner.Sent, other.Sent);
  EXPECT_GT(owner.NoteOns().size(), 10u);
  EXPECT_LT(owner.NoteOns().size(), 40u);
}

}  // namespace
