// The modulator's settings form: what each mode writes, round trips in
// every mode, the readings that older and hand-made documents rely on, the
// defaults of missing keys, and crafted values that must load and process
// without fault.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LFOTestPlugin.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace ylfosettings_test {

namespace {

using LFO = YAudioPlugin::YLFO;

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

void Write(LFO& lfo, YXmlNode& element) { lfo.Serialize(YSettingsArchive(YSettingsArchive::Storing, element)); }
void Read(LFO& lfo, YXmlNode& element) { lfo.Serialize(YSettingsArchive(0, element)); }

std::vector<std::string> ChildNames(const YXmlNode& node) {
  std::vector<std::string> names;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    names.push_back(Utf8(child->GetName()));
  }
  return names;
}

std::string Attribute(const YXmlNode& node, const char* key) {
  if (!node.HasAttribute(Key(key))) return "(missing)";
  return Utf8(node.GetAttribute().ToString());
}

void SetText(YXmlNode& node, const char* key, const char* text) {
  node.SetAttribute(Key(key), YVariant(YString::FromCString(text)));
}

// ---- what a write gives ----

TEST_F(LFOTest, NormalWithoutAudioInputWritesTheModeAndTheShapeAndSync) {
  LFOPlugin plugin(1, 0);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  lfo.SetRangesEnabled(true);
  lfo.Frequency.GetDoubleValue().SetNumber(0.1);
  YXmlNode element(YString("LFO0"));
  Write(lfo, element);
  EXPECT_EQ(ChildNames(element), (std::vector<std::string>{"Signal", "Sync"}));
  EXPECT_EQ(Attribute(element, "Mode"), "Normal");
  EXPECT_EQ(Attribute(element, "Frequency"), "(missing)");
  EXPECT_EQ(Attribute(element, "ParameterRangesEnabled"), "(missing)");
  EXPECT_EQ(element.GetAttributeCount(), 1);

  // A rate other than 0.1 Hz, the switch off and a trigger setting show.
  lfo.Frequency.GetDoubleValue().SetNumber(2.5);
  lfo.SetRangesEnabled(false);
  lfo.TriggerEnabled = true;
  YXmlNode second(YString("LFO0"));
  Write(lfo, second);
  EXPECT_EQ(ChildNames(second), (std::vector<std::string>{"MIDIReset", "Signal", "Sync"}));
  EXPECT_DOUBLE_EQ(second.GetRequiredAttribute(Key("Frequency")).GetDouble(), 2.5);
  ASSERT_TRUE(second.HasAttribute(Key("ParameterRangesEnabled")));
  EXPECT_FALSE(second.GetAttribute().GetBool());
}

TEST_F(LFOTest, EachModeWritesItsElements) {
  const struct {
    int32_t Mode;
    std::vector<std::string> Children;
  } cases[] = {
      {LFO::ModeNormal, {"Envelope", "Signal", "Sync"}},
      {LFO::ModeEnvelope, {"Envelope", "Signal", "Sync"}},
      {LFO::ModeMIDIEnvelope, {"Envelope", "MIDIEnvelope", "AudioEnvelope", "Signal", "Sync"}},
      {LFO::ModeRandom, {"Envelope", "Random", "Signal", "Sync"}},
      {LFO::ModePitch, {"Envelope", "Pitch", "Signal", "Sync"}},
  };
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Mode = c.Mode;
    YXmlNode element(YString("LFO0"));
    Write(lfo, element);
    EXPECT_EQ(ChildNames(element), c.Children) << c.Mode;
    ASSERT_TRUE(element.HasSubItem(YString("Envelope")));
    const YXmlNode& envelope = element.GetSubItem();
    const bool detector = c.Mode == LFO::ModeEnvelope || c.Mode == LFO::ModeMIDIEnvelope;
    // The detector's rows stand on the modulator's element, its settings in
    // "Advanced"; writing does not make the detector.
    // The follower's meters panel comes first in mode "Envelope".
    const std::vector<std::string> envelopeChildren = c.Mode == LFO::ModeEnvelope
                                                          ? std::vector<std::string>{"Meters2", "Advanced"}
                                                      : detector ? std::vector<std::string>{"Advanced"}
                                                                 : std::vector<std::string>{};
    EXPECT_EQ(ChildNames(envelope), envelopeChildren) << c.Mode;
    EXPECT_EQ(Attribute(element, "TransientMode"), detector ? "Enhanced" : "(missing)") << c.Mode;
    EXPECT_EQ(Attribute(envelope, "TransientMode"), "(missing)") << c.Mode;
    EXPECT_EQ(lfo.Detector, nullptr) << c.Mode;
    EXPECT_EQ(Attribute(envelope, "Enabled"), "(missing)") << c.Mode;
  }
}

TEST_F(LFOTest, WritingWithoutTheDetectorWritesWhatItsPreparationWouldMake) {
  // A level mode chosen since the last preparation has no detector yet; a
  // save then writes the rows of the detector the preparation will make
  // (the mode's timing on its defaults) and leaves the detector unmade.
  const auto configure = [](LFO& lfo) {
    lfo.Follower.Attack.GetDoubleValue().SetNumber(0.2);
    lfo.Follower.RMSLength.GetDoubleValue().SetNumber(0.03);
    lfo.Envelope.DetectorAttack.GetDoubleValue().SetNumber(0.3);
    lfo.Envelope.DetectorHold.GetDoubleValue().SetNumber(0.5);
  };
  for (const int32_t mode : {LFO::ModeEnvelope, LFO::ModeMIDIEnvelope}) {
    LFOPlugin prepared(1, 1);
    prepared.Initialize();
    configure(prepared.Lfo(0));
    prepared.Lfo(0).Mode = mode;
    Prepare(prepared, 48000.0);
    ASSERT_NE(prepared.Lfo(0).Detector, nullptr);
    YXmlNode expected(YString("LFO0"));
    Write(prepared.Lfo(0), expected);

    LFOPlugin changed(1, 1);
    changed.Initialize();
    configure(changed.Lfo(0));
    Prepare(changed, 48000.0);
    changed.Lfo(0).Mode = mode;
    YXmlNode written(YString("LFO0"));
    Write(changed.Lfo(0), written);
    EXPECT_EQ(changed.Lfo(0).Detector, nullptr) << mode;
    EXPECT_EQ(Utf8(SaveToText(written)), Utf8(SaveToText(expected))) << mode;
  }
}

// ---- round trips ----

struct RoundTrip {
  int32_t Mode;
  std::function<void(LFO&)> Change;
  std::function<void(LFO&)> Check;
};

TEST_F(LFOTest, EveryModeReadsBackWhatItWrote) {
  const RoundTrip cases[] = {
      {LFO::ModeNormal,
       [](LFO& l) {
         l.Frequency.GetDoubleValue().SetNumber(3.5);
         l.PhaseSyncGroup = 2;
         l.RestoreWhenDisabled = true;
       },
       [](LFO& l) {
         EXPECT_DOUBLE_EQ(l.Frequency.GetNumber(), 3.5);
         EXPECT_DOUBLE_EQ(l.Frequency.GetProcessingNumber(), 3.5);
         EXPECT_EQ(l.PhaseSyncGroup, 2);
         EXPECT_TRUE(l.RestoreWhenDisabled);
       }},
      {LFO::ModeEnvelope,
       [](LFO& l) {
         l.Follower.Attack.GetDoubleValue().SetNumber(0.2);
         l.Follower.FollowerMode = YLFOFollowerSection::FollowerSquared;
         l.Follower.ReleaseTimeMode = 5;
         l.Follower.Maximize = true;
         l.Follower.BandpassMin.GetDoubleValue().SetNumber(1000.0);
         l.TransientMode = LFO::TransientBasicAttack;
         l.TransientModulation.GetDoubleValue().SetNumber(0.4);
       },
       [](LFO& l) {
         EXPECT_DOUBLE_EQ(l.Follower.Attack.GetNumber(), 0.2);
         EXPECT_EQ(l.Follower.FollowerMode, YLFOFollowerSection::FollowerSquared);
         EXPECT_EQ(l.Follower.ReleaseTimeMode, 5);
         EXPECT_TRUE(l.Follower.Maximize);
         EXPECT_NEAR(l.Follower.BandpassMin.GetNumber(), 1000.0, 1e-9);
         EXPECT_EQ(l.TransientMode, LFO::TransientBasicAttack);
         EXPECT_DOUBLE_EQ(l.TransientModulation.GetNumber(), 0.4);
       }},
      {LFO::ModeMIDIEnvelope,
       [](LFO& l) {
         l.Envelope.ActionOn = YLFOEnvelopeSection::ActionStartLegato;
         l.Envelope.ActionOff = YLFOEnvelopeSection::ActionIgnore;
         l.Envelope.MIDIChannel = 3;
         l.Envelope.MIDINoteMax = 90;
         l.Envelope.TriggerSource = YLFOEnvelopeSection::TriggerMIDI;
         l.Envelope.DetectorHold.GetDoubleValue().SetNumber(0.5);
         l.Envelope.Project = false;
       },
       [](LFO& l) {
         EXPECT_EQ(l.Envelope.ActionOn, YLFOEnvelopeSection::ActionStartLegato);
         EXPECT_EQ(l.Envelope.ActionOff, YLFOEnvelopeSection::ActionIgnore);
         EXPECT_EQ(l.Envelope.MIDIChannel, 3);
         EXPECT_EQ(l.Envelope.MIDINoteMax, 90);
         EXPECT_EQ(l.Envelope.TriggerSource, YLFOEnvelopeSection::TriggerMIDI);
         EXPECT_DOUBLE_EQ(l.Envelope.DetectorHold.GetNumber(), 0.5);
         EXPECT_FALSE(l.Envelope.Project);
       }},
      {LFO::ModeRandom,
       [](LFO& l) {
         l.Random.RandomType = YLFORandomSection::TypeChangeOnNote;
         l.Random.Speed.GetDoubleValue().SetNumber(-4.0);
         l.Random.EachTargetDifferent = true;
         l.Random.TrueRandom = true;
       },
       [](LFO& l) {
         EXPECT_EQ(l.Random.RandomType, YLFORandomSection::TypeChangeOnNote);
         EXPECT_DOUBLE_EQ(l.Random.Speed.GetNumber(), -4.0);
         EXPECT_TRUE(l.Random.EachTargetDifferent);
         EXPECT_TRUE(l.Random.TrueRandom);
       }},
      {LFO::ModePitch,
       [](LFO& l) {
         l.Pitch.ShiftOctaves.GetIntValue().SetNumber(-2);
         l.Pitch.FFTSize.GetIntValue().SetNumber(10);
         l.Pitch.PitchDetectionMode.GetSelectionValue().SetIndex(2);
         l.Pitch.AutoTuneEnable = true;
         l.Pitch.MaxRecognizedFrequency.GetDoubleValue().SetNumber(3.5);
       },
       [](LFO& l) {
         EXPECT_EQ(l.Pitch.ShiftOctaves.GetIntValue().GetNumber(), -2);
         EXPECT_EQ(l.Pitch.FFTSize.GetIntValue().GetNumber(), 10);
         EXPECT_EQ(l.Pitch.PitchDetectionMode.GetIndex(), 2);
         EXPECT_TRUE(l.Pitch.AutoTuneEnable);
         EXPECT_DOUBLE_EQ(l.Pitch.MaxRecognizedFrequency.GetNumber(), 3.5);
       }},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.Mode);
    LFOPlugin source(1, 1);
    source.Initialize();
    source.Lfo(0).Mode = c.Mode;
    c.Change(source.Lfo(0));
    YXmlNode written(YString("LFO0"));
    Write(source.Lfo(0), written);

    LFOPlugin target(1, 1);
    target.Initialize();
    Read(target.Lfo(0), written);
    EXPECT_EQ(target.Lfo(0).Mode, c.Mode);
    c.Check(target.Lfo(0));
    // Written again, the document is the same.
    YXmlNode again(YString("LFO0"));
    Write(target.Lfo(0), again);
    EXPECT_EQ(written.CompareTree(again), 0);
  }
}

// ---- readings ----

TEST_F(LFOTest, ModeNamesReadWithoutRegardToCase) {
  const struct {
    const char* Text;
    int32_t Mode;
  } cases[] = {{"midi envelope", LFO::ModeMIDIEnvelope},
               {"PITCH", LFO::ModePitch},
               {"Random", LFO::ModeRandom},
               {"Sideways", LFO::ModeNormal},
               {"", LFO::ModeNormal}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    plugin.Lfo(0).Mode = LFO::ModeRandom;
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", c.Text);
    Read(plugin.Lfo(0), element);
    EXPECT_EQ(plugin.Lfo(0).Mode, c.Mode) << c.Text;
  }
}

TEST_F(LFOTest, TheOlderFollowerSwitchOverridesTheMode) {
  const struct {
    const char* Mode;
    const char* Enabled;  // null: missing
    int32_t Expected;
  } cases[] = {
      {"Random", "1", LFO::ModeEnvelope},
      {"Random", "0", LFO::ModeNormal},
      {"Envelope", "0", LFO::ModeNormal},
      {"Random", nullptr, LFO::ModeRandom},
  };
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Follower.Attack.GetDoubleValue().SetNumber(0.5);
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", c.Mode);
    YXmlNode& envelope = element.GetOrAddSubItem(YString("Envelope"));
    SetText(envelope, "Attack", "0.3");
    if (c.Enabled != nullptr) SetText(envelope, "Enabled", c.Enabled);
    Read(lfo, element);
    EXPECT_EQ(lfo.Mode, c.Expected) << c.Mode << " " << (c.Enabled ? c.Enabled : "-");
    // The follower is read in "Envelope" and reset otherwise.
    EXPECT_DOUBLE_EQ(lfo.Follower.Attack.GetNumber(), c.Expected == LFO::ModeEnvelope ? 0.3 : 0.01);
  }
}

TEST_F(LFOTest, BandPassFrequenciesAreStoredAsDecimalLogarithms) {
  LFOPlugin plugin(1, 1);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  YXmlNode element(YString("LFO0"));
  SetText(element, "Mode", "Envelope");
  YXmlNode& envelope = element.GetOrAddSubItem(YString("Envelope"));
  SetText(envelope, "BandPassMin", "3");
  // Within 1e-4 Hz of the upper end: exactly the end.
  envelope.SetAttribute(Key("BandPassMax"), YVariant(std::log10(20000.0 - 5e-5)));
  Read(lfo, element);
  EXPECT_NEAR(lfo.Follower.BandpassMin.GetNumber(), 1000.0, 1e-9);
  EXPECT_EQ(lfo.Follower.BandpassMax.GetNumber(), 20000.0);

  YXmlNode written(YString("LFO0"));
  Write(lfo, written);
  ASSERT_TRUE(written.HasSubItem(YString("Envelope")));
  EXPECT_NEAR(written.GetSubItem().GetRequiredAttribute(Key("BandPassMin")).GetDouble(), 3.0, 1e-12);
  EXPECT_FALSE(written.GetSubItem().HasAttribute(Key("BandPassMax")));
}

TEST_F(LFOTest, EnvelopeActionsAndTriggerSourceReadByTheirTables) {
  const struct {
    const char* ActionOff;  // null: missing
    const char* Source;     // null: missing
    int32_t Action, TriggerSource;
  } cases[] = {
      {nullptr, nullptr, YLFOEnvelopeSection::ActionStopSingle, YLFOEnvelopeSection::TriggerAudio},
      {"Stoop", "Sidechain", YLFOEnvelopeSection::ActionStartSingle, YLFOEnvelopeSection::TriggerMIDI},
      {"stop", "audio", YLFOEnvelopeSection::ActionStop, YLFOEnvelopeSection::TriggerAudio},
      {"", "", YLFOEnvelopeSection::ActionStartSingle, YLFOEnvelopeSection::TriggerMIDI},
  };
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", "MIDI Envelope");
    YXmlNode& notes = element.GetOrAddSubItem(YString("MIDIEnvelope"));
    if (c.ActionOff != nullptr) SetText(notes, "ActionOff", c.ActionOff);
    YXmlNode& audio = element.GetOrAddSubItem(YString("AudioEnvelope"));
    if (c.Source != nullptr) SetText(audio, "Threshold", c.Source);
    Read(lfo, element);
    EXPECT_EQ(lfo.Envelope.ActionOff, c.Action) << (c.ActionOff ? c.ActionOff : "-");
    EXPECT_EQ(lfo.Envelope.TriggerSource, c.TriggerSource) << (c.Source ? c.Source : "-");
  }
}

TEST_F(LFOTest, ReadingMakesTheDetectorOnlyForTheLevelModes) {
  const struct {
    const char* Mode;
    bool Detector;
  } cases[] = {{"Normal", false}, {"Envelope", true}, {"MIDI Envelope", true}, {"Random", false}, {"Pitch", false}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", c.Mode);
    Read(plugin.Lfo(0), element);
    EXPECT_EQ(plugin.Lfo(0).Detector != nullptr, c.Detector) << c.Mode;
  }
  // Without an audio input no mode makes one.
  LFOPlugin silent(1, 0);
  silent.Initialize();
  YXmlNode element(YString("LFO0"));
  SetText(element, "Mode", "Envelope");
  Read(silent.Lfo(0), element);
  EXPECT_EQ(silent.Lfo(0).Detector, nullptr);
}

TEST_F(LFOTest, TheRangesSwitchNeedsStoredLinks) {
  const struct {
    const char* Stored;  // null: missing
    bool Links, Expected;
  } cases[] = {
      {nullptr, false, false}, {"1", false, false}, {nullptr, true, true}, {"1", true, true}, {"0", true, false},
  };
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 0);
    plugin.Initialize();
    YXmlNode element(YString("LFO0"));
    if (c.Stored != nullptr) SetText(element, "ParameterRangesEnabled", c.Stored);
    if (c.Links) element.AddSubItem(YString("Parameter"));
    Read(plugin.Lfo(0), element);
    EXPECT_EQ(plugin.Lfo(0).GetRangesEnabled(), c.Expected) << (c.Stored ? c.Stored : "-") << " " << c.Links;
  }
}

TEST_F(LFOTest, MissingKeysGiveTheFormsDefaultsNotResets) {
  struct Case {
    const char* Mode;
    const char* Name;
    std::function<double(LFO&)> Value;
    double Missing;
    double Reset;
  };
  const Case cases[] = {
      {"Normal", "Frequency", [](LFO& l) { return l.Frequency.GetNumber(); }, 0.1, 1.0},
      {"Envelope", "FollowerMode", [](LFO& l) { return double(l.Follower.FollowerMode); }, 0.0, 2.0},
      {"Envelope", "Project (follower)", [](LFO& l) { return double(l.Follower.Project); }, 1.0, 0.0},
      {"MIDI Envelope", "Project (envelope)", [](LFO& l) { return double(l.Envelope.Project); }, 1.0, 0.0},
      {"Random", "Project (random)", [](LFO& l) { return double(l.Random.Project); }, 1.0, 0.0},
      {"Pitch", "MaxFrequencyRec", [](LFO& l) { return l.Pitch.MaxRecognizedFrequency.GetNumber(); },
       4.301029995663981, 3.0},
      {"Pitch", "Stabilization", [](LFO& l) { return l.Pitch.Stabilization.GetNumber(); }, 0.0, 0.01},
      {"Pitch", "Speed", [](LFO& l) { return l.Pitch.Speed.GetNumber(); }, 1.0, 0.75},
      {"Pitch", "Threshold", [](LFO& l) { return l.Pitch.Threshold.GetNumber(); }, 0.0, 0.1},
  };
  for (const Case& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    EXPECT_NEAR(c.Value(lfo), c.Reset, 1e-12) << c.Name;
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", c.Mode);
    Read(lfo, element);
    EXPECT_NEAR(c.Value(lfo), c.Missing, 1e-12) << c.Name;
  }
}

TEST_F(LFOTest, AReadInAnotherModeKeepsTheMIDISettingsAndFFTSize) {
  LFOPlugin plugin(1, 1);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  lfo.Envelope.MIDIChannel = 5;
  lfo.Envelope.MIDINoteMin = 30;
  lfo.Envelope.ActionOn = YLFOEnvelopeSection::ActionStop;
  lfo.Pitch.FFTSize.GetIntValue().SetNumber(9);
  lfo.Pitch.AutoTuneEnable = true;
  YXmlNode element(YString("LFO0"));
  SetText(element, "Mode", "Random");
  Read(lfo, element);
  EXPECT_EQ(lfo.Envelope.MIDIChannel, 5);
  EXPECT_EQ(lfo.Envelope.MIDINoteMin, 30);
  EXPECT_EQ(lfo.Envelope.ActionOn, YLFOEnvelopeSection::ActionStartSingle);
  EXPECT_EQ(lfo.Pitch.FFTSize.GetIntValue().GetNumber(), 9);
  EXPECT_FALSE(lfo.Pitch.AutoTuneEnable);
}

TEST_F(LFOTest, AStoredRateBeyondTheRangeIsKept) {
  LFOPlugin plugin(1, 0);
  plugin.Initialize();
  YXmlNode element(YString("LFO0"));
  element.SetAttribute(Key("Frequency"), YVariant(500.0));
  Read(plugin.Lfo(0), element);
  EXPECT_DOUBLE_EQ(plugin.Lfo(0).Frequency.GetNumber(), 500.0);
  EXPECT_DOUBLE_EQ(plugin.Lfo(0).Frequency.GetProcessingNumber(), 500.0);
}

TEST_F(LFOTest, PitchNamesAndShiftsReadAsStored) {
  const struct {
    const char* Mode;     // "PitchDetectionMode"
    const char* Octaves;  // "ShiftOctaves"
    int32_t Index, Shift;
  } cases[] = {{"spectrum", "40", 1, 40}, {"Loudest Frequency", "-3", 2, -3}, {"Fastest", "0", 0, 0}, {"", "2", 0, 2}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Pitch.PitchDetectionMode.GetSelectionValue().SetIndex(2);
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", "Pitch");
    YXmlNode& pitch = element.GetOrAddSubItem(YString("Pitch"));
    SetText(pitch, "PitchDetectionMode", c.Mode);
    SetText(pitch, "ShiftOctaves", c.Octaves);
    Read(lfo, element);
    EXPECT_EQ(lfo.Pitch.PitchDetectionMode.GetIndex(), c.Index) << c.Mode;
    EXPECT_EQ(lfo.Pitch.ShiftOctaves.GetIntValue().GetNumber(), c.Shift) << c.Octaves;
  }
}

TEST_F(LFOTest, CustomDetectorShapesTravelOnlyWithACustomMode) {
  const struct {
    const char* AttackMode;
    bool Written;
  } cases[] = {{"Custom", true}, {"Custom (logarithmic)", true}, {"Extreme", false}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Mode = LFO::ModeEnvelope;
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", "Envelope");
    YXmlNode& advanced = element.GetOrAddSubItem(YString("Envelope")).GetOrAddSubItem(YString("Advanced"));
    SetText(advanced, "AttackMode", c.AttackMode);
    advanced.GetOrAddSubItem(YString("CustomAttackShape"));
    Read(lfo, element);
    ASSERT_NE(lfo.Detector, nullptr);
    YXmlNode written(YString("LFO0"));
    Write(lfo, written);
    ASSERT_TRUE(written.HasSubItem(YString("Envelope")));
    ASSERT_TRUE(written.GetSubItem().HasSubItem(YString("Advanced")));
    EXPECT_EQ(written.GetSubItem().GetSubItem().HasSubItem(YString("CustomAttackShape")), c.Written) << c.AttackMode;
  }
}

TEST_F(LFOTest, ADocumentWithoutAdvancedPutsTheDetectorBack) {
  LFOPlugin plugin(1, 1);
  plugin.Initialize();
  LFO& lfo = plugin.Lfo(0);
  lfo.Mode = LFO::ModeMIDIEnvelope;
  Prepare(plugin, 48000.0);
  ASSERT_NE(lfo.Detector, nullptr);
  lfo.Detector->LevelSettings.PeakHold = 0.4;
  lfo.Detector->SideChainMinF = 500.0;
  YXmlNode element(YString("LFO0"));
  SetText(element, "Mode", "MIDI Envelope");
  element.GetOrAddSubItem(YString("Envelope"));
  Read(lfo, element);
  EXPECT_DOUBLE_EQ(lfo.Detector->LevelSettings.PeakHold, YLevelDetectorSettings{}.PeakHold);
  EXPECT_DOUBLE_EQ(lfo.Detector->SideChainMinF, 20.0);
}

TEST_F(LFOTest, TheSideChainSwitchTravelsOnlyWithTwoInputBuses) {
  for (int32_t buses : {1, 2}) {
    LFOPlugin plugin(1, buses);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.SideChain.SetNormalized(1.0);
    YXmlNode element(YString("LFO0"));
    Write(lfo, element);
    EXPECT_EQ(element.HasAttribute(Key("SideChain")), buses == 2) << buses;
  }
}

// ---- crafted values ----

struct Crafted {
  const char* Element;  // "" for the modulator's own
  const char* Key;
  const char* Text;
  std::function<void(LFO&)> Check;
};

TEST_F(LFOTest, CraftedValuesLoadAndProcessWithoutFault) {
  const Crafted cases[] = {
      {"Pitch", "FFTSize", "40", [](LFO& l) { EXPECT_EQ(l.GetFFTExponent(), 14); }},
      {"Pitch", "FFTSize", "-7", [](LFO& l) { EXPECT_EQ(l.Pitch.FFTSize.GetIntValue().GetNumber(), 8); }},
      {"", "Frequency", "nan", [](LFO& l) { EXPECT_DOUBLE_EQ(l.Frequency.GetNumber(), 2.0); }},
      {"", "Frequency", "1e999", [](LFO& l) { EXPECT_DOUBLE_EQ(l.Frequency.GetNumber(), 2.0); }},
      {"", "Frequency", "-3", [](LFO& l) { EXPECT_DOUBLE_EQ(l.Frequency.GetProcessingNumber(), 2.0); }},
      {"", "PhaseSyncGroup", "9",
       [](LFO& l) {
         EXPECT_EQ(l.PhaseSyncGroup, 9);
         EXPECT_EQ(l.GetPhaseSyncGroupIndex(), -1);
       }},
      {"Envelope", "FeedbackChannel", "40",
       [](LFO& l) {
         EXPECT_EQ(l.FeedbackChannel, 40);
         EXPECT_EQ(l.GetFeedbackChannelIndex(), -1);
       }},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Text);
    LFOPlugin plugin(1, 1);
    plugin.ProvidesSignalChannels = true;
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Frequency.GetDoubleValue().SetNumber(2.0);
    YXmlNode element(YString("LFO0"));
    element.SetAttribute(Key("Frequency"), YVariant(2.0));
    SetText(element, "Mode", std::string(c.Element) == "Pitch" ? "Pitch" : "Envelope");
    YXmlNode& target = *c.Element == '\0' ? element : element.GetOrAddSubItem(YString::FromCString(c.Element));
    SetText(target, c.Key, c.Text);
    Read(lfo, element);
    c.Check(lfo);
    lfo.Enabled.SetNormalized(1.0);
    Prepare(plugin, 48000.0);
    if (lfo.Mode == LFO::ModePitch) {
      ASSERT_TRUE(lfo.IsPitchDetectorReady());
      EXPECT_LE(lfo.Pitch.PitchDetector->BlockSize, 16384);
    }
    RunBlocks(plugin, 4);
  }
}

TEST_F(LFOTest, TheModulatorSwitchTravelsWithItsSettings) {
  // Written only when on; a document without it switches the modulator off.
  struct Case {
    const char* stored;  // null: missing
    bool expected;
  };
  const Case cases[] = {{"1", true}, {"0", false}, {nullptr, false}};
  for (const Case& c : cases) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Enabled.SetNormalized(c.expected ? 0.0 : 1.0);
    YXmlNode element(YString("LFO0"));
    SetText(element, "Mode", "Random");
    if (c.stored != nullptr) SetText(element, "Enabled", c.stored);
    Read(lfo, element);
    EXPECT_EQ(lfo.IsEnabled(), c.expected) << (c.stored ? c.stored : "-");

    YXmlNode written(YString("LFO0"));
    Write(lfo, written);
    EXPECT_EQ(Attribute(written, "Enabled"), c.expected ? "1" : "(missing)") << (c.stored ? c.stored : "-");
  }
}

TEST_F(LFOTest, ThePlugInStoresOnlyLinkedModulatorsAndResetsMissingOnes) {
  LFOPlugin source(2, 1);
  source.Initialize();
  AddLink(source.Lfo(1), source.IndexOf(source.Mix)).ParameterEnabled = true;
  source.Lfo(1).Mode = LFO::ModeEnvelope;
  YXmlNode root(YString("settings"));
  YSettingsArchive writing(YSettingsArchive::Storing, root);
  source.StoreModulators(writing);
  ASSERT_TRUE(root.HasSubItem(YString("LFOs")));
  EXPECT_EQ(ChildNames(root.GetSubItem()), (std::vector<std::string>{"LFO1"}));

  LFOPlugin target(2, 1);
  target.Initialize();
  Prepare(target, 48000.0);
  target.Lfo(0).Frequency.GetDoubleValue().SetNumber(7.0);
  YSettingsArchive reading(0, root);
  target.StoreModulators(reading);
  EXPECT_DOUBLE_EQ(target.Lfo(0).Frequency.GetNumber(), 1.0);
  EXPECT_EQ(target.Lfo(1).Mode, LFO::ModeEnvelope);
  EXPECT_EQ(target.Lfo(1).GetLinks().GetCount(), 1);
  // The loaded mode's detector is ready before any block.
  ASSERT_NE(target.Lfo(1).Detector, nullptr);
  EXPECT_TRUE(target.Lfo(1).Detector->Prepared);
}

}  // namespace

namespace {

TEST_F(LFOTest, ALoadThatFindsTheProcessingLockBusyLeavesTheDetectorsToTheGuiTick) {
  // The rate and channels as set-up leaves them, without the set-up itself:
  // after it the shape generator reads and writes under the processing
  // lock, which the store then waits for.
  LFOPlugin plugin(1, 1);
  plugin.Initialize();
  plugin.InternalSampleRate = 48000.0;
  plugin.ProcessedChannelCount = 2;
  YXmlNode root(YString("settings"));
  YXmlNode& element = root.GetOrAddSubItem(YString("LFOs")).GetOrAddSubItem(YString("LFO0"));
  SetText(element, "Mode", "Pitch");

  std::atomic<int> stage{0};
  std::thread holder([&] {
    YLocker lock(&plugin.GetProcessingLock());
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  YSettingsArchive reading(0, root);
  plugin.StoreModulators(reading);
  LFO& lfo = plugin.Lfo(0);
  EXPECT_EQ(lfo.Mode, LFO::ModePitch);
  EXPECT_EQ(lfo.Pitch.PitchDetector, nullptr);
  EXPECT_EQ(lfo.DetectorRequest.GetPendingCount(), 1);
  stage = 2;
  holder.join();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(lfo.IsPitchDetectorReady());
  // "Pitch" measures no level: no audio detector.
  EXPECT_EQ(lfo.Detector, nullptr);
}

}  // namespace

// A modulator preset is stored the way a preset window stores it, under the
// parameter-list lock, while another thread loads the plug-in's settings
// (set-up, processing, then parameter-list lock). Storing the shape generator
// must not take the processing lock after the list lock: under the thread
// sanitizer the two orders together are reported as a possible deadlock.
TEST_F(LFOTest, PresetStoredWhileALoadRunsOnAnotherThread) {
  LFOPlugin plugin(1, 1);
  plugin.Initialize();
  plugin.Setup();
  YXmlNode settings(YString("LFOssettings"));
  {
    YSettingsArchive storing(YSettingsArchive::Storing, settings);
    ASSERT_TRUE(plugin.StoreLock(storing));
  }
  std::thread loader([&] {
    for (int32_t i = 0; i < 20; ++i) {
      YSettingsArchive loading(0, settings);
      EXPECT_TRUE(plugin.StoreLock(loading));
    }
  });
  for (int32_t i = 0; i < 20; ++i) {
    YLocker list(&plugin.GetParameterList().GetLock());
    YXmlNode preset(YString("LFO0"));
    Write(plugin.Lfo(0), preset);
    EXPECT_TRUE(preset.HasSubItem(YString("Signal")));
  }
  loader.join();
}

}  // namespace ylfosettings_test
