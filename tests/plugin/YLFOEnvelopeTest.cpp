// The modulator's "MIDI Envelope" mode: the note actions, the audio gate and
// its hysteresis, and the "Trigger" button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LFOTestPlugin.h"
#include "core/CountingAllocator.h"
#include "midi/YMIDIProcessor.h"

namespace {

using LFO = YAudioPlugin::YLFO;
using Section = YLFOEnvelopeSection;

class LFOEnvelopeTest : public LFOTest {
 protected:
  LFOEnvelopeTest() : Plugin(1) {
    Plugin.Initialize();
    Lfo().Mode = LFO::ModeMIDIEnvelope;
    Lfo().Enabled.SetNormalized(1.0);
    Prepare(Plugin, 48000.0);
    Lfo().Envelope.TriggerSource = Section::TriggerMIDI;
  }
  LFO& Lfo() { return Plugin.Lfo(0); }
  const YEnvelopeVoice& Voice() { return Lfo().Envelope.Voice; }
  bool Playing() {
    return Voice().Position > YEnvelopeVoice::Idle / 2 && !Voice().Released && !Voice().ReleasePending;
  }
  void Note(bool on, int32_t held, int32_t note = 60) { Note(Lfo(), on, held, note); }
  static void Note(LFO& lfo, bool on, int32_t held, int32_t note = 60) {
    YMIDINoteEvent event;
    event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
    event.Note = int8_t(note);
    event.Velocity = 0.8;
    event.ChannelCount = held;
    lfo.ProcessNote(&event);
  }
  // Blocks of a constant level (dB) on both channels for a while.
  void Level(double decibels, double seconds) {
    std::vector<float> left(256, float(std::pow(10.0, decibels / 20.0))), right(left);
    float* inputs[] = {left.data(), right.data()};
    for (int32_t b = 0; b < int32_t(seconds * 48000.0 / 256.0); ++b) {
      Plugin.GetSettingsContext().RestartPhaseGroups();
      Lfo().Process(inputs, 256, 2);
    }
  }
  LFOPlugin Plugin;
};

TEST_F(LFOEnvelopeTest, NoteActionsStartAndStopTheVoice) {
  struct Step {
    bool On;
    int32_t Held;
    bool Playing;
  };
  const struct {
    const char* Name;
    int32_t ActionOn, ActionOff;
    std::vector<Step> Steps;
  } cases[] = {
      {"single: the first note starts, the last release stops",
       Section::ActionStartSingle,
       Section::ActionStopSingle,
       {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false}}},
      {"legato: a lone note does nothing, an overlapping one starts",
       Section::ActionStartLegato,
       Section::ActionStop,
       {{true, 1, false}, {true, 2, true}, {false, 1, false}}},
      {"start and stop on every note",
       Section::ActionStart,
       Section::ActionStop,
       {{true, 1, true}, {false, 0, false}, {true, 1, true}}},
      {"ignore", Section::ActionIgnore, Section::ActionIgnore, {{true, 1, false}, {false, 0, false}}},
  };
  for (const auto& c : cases) {
    Lfo().Envelope.Voice.Reset();
    Lfo().Envelope.GateCounter = 0;
    Lfo().Envelope.ActionOn = c.ActionOn;
    Lfo().Envelope.ActionOff = c.ActionOff;
    int32_t i = 0;
    for (const Step& s : c.Steps) {
      Note(s.On, s.Held);
      EXPECT_EQ(Playing(), s.Playing) << c.Name << ", step " << i++;
    }
  }
}

TEST_F(LFOEnvelopeTest, NotesOutsideTheChannelOrRangeAreIgnored) {
  Lfo().Envelope.ActionOn = Section::ActionStart;
  Lfo().Envelope.MIDIChannel = 2;
  Note(true, 1);
  EXPECT_FALSE(Playing());
  Lfo().Envelope.MIDIChannel = 1;
  Lfo().Envelope.MIDINoteMin = 61;
  Note(true, 1);
  EXPECT_FALSE(Playing());
  Note(true, 1, 61);
  EXPECT_TRUE(Playing());
}

TEST_F(LFOEnvelopeTest, TheAudioGateHoldsItsStateBetweenTheThresholds) {
  Lfo().Envelope.TriggerSource = Section::TriggerAudio;
  Lfo().Envelope.ActionOn = Section::ActionStart;
  Lfo().Envelope.ActionOff = Section::ActionStop;
  Lfo().Envelope.ThresholdOn.GetDoubleValue().SetNumber(-40.0);
  Lfo().Envelope.ThresholdOff.GetDoubleValue().SetNumber(-60.0);
  const struct {
    double Decibels;
    bool Open;
  } steps[] = {{-80.0, false}, {-50.0, false}, {-30.0, true}, {-50.0, true}, {-70.0, false}, {-50.0, false}};
  for (const auto& s : steps) {
    Level(s.Decibels, 1.0);
    EXPECT_EQ(Lfo().Envelope.GateCounter, s.Open ? 1 : 0) << s.Decibels;
    EXPECT_EQ(Playing(), s.Open) << s.Decibels;
  }
}

TEST_F(LFOEnvelopeTest, TheTriggerButtonActsOnItsChanges) {
  Lfo().Envelope.ActionOn = Section::ActionStart;
  Lfo().Envelope.ActionOff = Section::ActionStop;
  Level(-100.0, 0.01);
  EXPECT_FALSE(Playing());
  Lfo().Envelope.Trigger.SetNormalized(1.0);
  Level(-100.0, 0.05);
  EXPECT_TRUE(Playing());
  EXPECT_GT(Lfo().EnvelopeValue, 0.0);
  Lfo().Envelope.Trigger.SetNormalized(0.0);
  Level(-100.0, 0.01);
  EXPECT_FALSE(Playing());
}

TEST_F(LFOTest, AButtonHeldAtSetUpDoesNothingUntilItChanges) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  lfo.Mode = LFO::ModeMIDIEnvelope;
  lfo.Envelope.ActionOn = Section::ActionStart;
  lfo.Envelope.Trigger.SetNormalized(1.0);
  Prepare(plugin, 48000.0);
  lfo.Process(nullptr, 64, 2);
  EXPECT_EQ(lfo.Envelope.Voice.Position, YEnvelopeVoice::Idle);
}

struct RunSink : YGraphSink {
  void AddValues(int32_t, const float*, int32_t count) override { Runs.push_back(count); }
  void AddAudio(const float* const*, int32_t, int32_t) override {}
  std::vector<int32_t> Runs;
};

struct Shown : YGraphView {
  bool IsActive() const override { return true; }
  bool IsActiveOrForced() const override { return true; }
  int32_t GetChannelCount() const override { return 1; }
};

TEST_F(LFOEnvelopeTest, TheGateLevelGraphFollowsTheMeterSwitch) {
  RunSink sink;
  Shown view;
  Lfo().Envelope.LevelGraph.Sink = &sink;
  Lfo().Envelope.LevelGraph.Views[0] = &view;
  Lfo().Envelope.TriggerSource = Section::TriggerAudio;
  Lfo().Envelope.MeterEnabled = false;
  Level(-30.0, 0.02);
  EXPECT_TRUE(sink.Runs.empty());
  Lfo().Envelope.MeterEnabled = true;
  Level(-30.0, 0.01);
  EXPECT_EQ(sink.Runs, std::vector<int32_t>{256});
  // The MIDI trigger shows zeros over the block.
  Lfo().Envelope.TriggerSource = Section::TriggerMIDI;
  Level(-30.0, 0.01);
  EXPECT_EQ(sink.Runs, (std::vector<int32_t>{256, 64, 64, 64, 64}));
}

TEST_F(LFOEnvelopeTest, AGeneratorMarkedChangedIsRebuiltByTheNextBlock) {
  // A note started after the block plays the new sustain only when the
  // block rebuilt the generator from its new values.
  YADSR& adsr = Lfo().Envelope.ADSR;
  Lfo().Envelope.ActionOn = Section::ActionStart;
  Level(-100.0, 0.02);
  adsr.ActiveValues[YADSR::ValueSustain] = 0.25;
  adsr.RebuildNeeded = 1;
  Level(-100.0, 0.01);
  EXPECT_EQ(adsr.RebuildNeeded, 0);
  Note(true, 1);
  Level(-100.0, 0.5);
  EXPECT_NEAR(Lfo().EnvelopeValue, 0.25, 1e-6);
}

TEST_F(LFOEnvelopeTest, AFirstNoteAllocatesNothingAndPlaysTheDefaultTremolo) {
  // A fresh modulator put into "MIDI Envelope" without any load or save has
  // no tremolo shape of its own; its first note must neither make one on the
  // audio thread nor lose the tremolo: it plays what a made shape at its
  // defaults plays, bit for bit.
  LFOPlugin made(1);
  made.Initialize();
  LFO& reference = made.Lfo(0);
  reference.Mode = LFO::ModeMIDIEnvelope;
  reference.Enabled.SetNormalized(1.0);
  Prepare(made, 48000.0);
  reference.Envelope.TriggerSource = Section::TriggerMIDI;
  reference.Envelope.ADSR.EnsureTremoloShape();
  ASSERT_EQ(Lfo().Envelope.ADSR.GetTremoloShape(), nullptr);
  constexpr int32_t Blocks = 400;
  std::vector<double> played, expected;
  played.reserve(Blocks);
  expected.reserve(Blocks);
  for (LFO* lfo : {&Lfo(), &reference}) {
    lfo->Envelope.ADSR.SetValue(YADSR::ValueTremolo, 0.5);
    // The block that rebuilds the generator from its new value.
    lfo->Process(nullptr, 64, 2);
  }

  const CountingAllocator::Scope scope;
  Note(true, 1);
  for (int32_t b = 0; b < Blocks; ++b) {
    Lfo().Process(nullptr, 64, 2);
    played.push_back(Lfo().EnvelopeValue);
  }
  const int64_t allocations = scope.Allocations();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(Lfo().Envelope.ADSR.GetTremoloShape(), nullptr);

  Note(reference, true, 1);
  for (int32_t b = 0; b < Blocks; ++b) {
    reference.Process(nullptr, 64, 2);
    expected.push_back(reference.EnvelopeValue);
  }
  EXPECT_EQ(played, expected);
  // The tremolo swings the sustain (without it the last blocks hold 1).
  const auto [low, high] = std::minmax_element(played.end() - Blocks / 2, played.end());
  EXPECT_GT(*high - *low, 0.1);
}

}  // namespace
