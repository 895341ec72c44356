// The modulator's mode sections as they are constructed, before the
// modulator's Reset names them, and the level markers' axis.

#include <gtest/gtest.h>

#include <cmath>

#include "modulation/modulator/YLFOEnvelopeSection.h"
#include "modulation/modulator/YLFOFollowerSection.h"
#include "modulation/modulator/YLFOPitchSection.h"
#include "modulation/modulator/YLFORandomSection.h"
#include "modulation/modulator/YLevelMarkerGraph.h"
#include "params/ValueTestText.h"

namespace {

std::string Text(const YString& text) { return Utf8(text); }

// The marker axis against 20 log10 over 80 dB: a position p stands for the
// amplitude 10^((80 p - 80) / 20).
struct MarkerCase {
  double Position;
  double Decibels;
};

class LevelMarkerAxis : public testing::TestWithParam<MarkerCase> {};

TEST_P(LevelMarkerAxis, MapsPositionsToDecibelsBothWays) {
  const MarkerCase c = GetParam();
  EXPECT_DOUBLE_EQ(YLevelMarkerGraph::PositionToDecibels(c.Position), c.Decibels);
  EXPECT_DOUBLE_EQ(YLevelMarkerGraph::DecibelsToPosition(c.Decibels), c.Position);
  const double amplitude = std::pow(10.0, c.Decibels / 20.0);
  EXPECT_NEAR(20.0 * std::log10(amplitude), YLevelMarkerGraph::PositionToDecibels(c.Position), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Axis, LevelMarkerAxis,
                         testing::Values(MarkerCase{0.0, -80.0}, MarkerCase{0.5, -40.0}, MarkerCase{1.0, 0.0},
                                         MarkerCase{0.25, -60.0}, MarkerCase{0.75, -20.0}));

TEST(LevelMarker, DragSetsTheBoundDecibelParameterWithinItsRange) {
  YLFOEnvelopeSection section;
  YDoubleValue& on = section.ThresholdOn.GetDoubleValue();
  on.SetRange(-80.0, 0.0);
  EXPECT_EQ(section.OnMarker.GetParameter(), &section.ThresholdOn);
  EXPECT_EQ(Text(section.OnMarker.GetCaption()), "On");
  EXPECT_EQ(section.OnMarker.GetCaptionSide(), 1);
  EXPECT_EQ(Text(section.OffMarker.GetCaption()), "Off");
  EXPECT_EQ(section.OffMarker.GetCaptionSide(), -1);
  EXPECT_TRUE(section.OnMarker.SetPosition(0.5));
  EXPECT_NEAR(section.ThresholdOn.GetNumber(), -40.0, 1e-9);
  EXPECT_NEAR(section.OnMarker.GetPosition(), 0.5, 1e-12);
  // Beyond the axis the parameter stops at its limits.
  section.OnMarker.SetPosition(1.5);
  EXPECT_DOUBLE_EQ(section.ThresholdOn.GetNumber(), 0.0);
}

TEST(FollowerSection, StartsWithThresholdOneAndOpenBandPass) {
  YLFOFollowerSection section;
  EXPECT_DOUBLE_EQ(section.Threshold.GetNumber(), 1.0);
  EXPECT_DOUBLE_EQ(section.BandpassMin.GetDoubleValue().GetMin(), 20.0);
  EXPECT_DOUBLE_EQ(section.BandpassMin.GetDoubleValue().GetMax(), 20000.0);
  EXPECT_EQ(Text(section.BandpassMin.GetValueText()), "Off");
  EXPECT_EQ(Text(section.BandpassMax.GetValueText()), "Off");
  EXPECT_EQ(section.FollowerMode, YLFOFollowerSection::FollowerLogarithmic);
  EXPECT_EQ(section.LevelMinMarker.GetParameter(), &section.LevelMin);
  EXPECT_EQ(Text(section.LevelMaxMarker.GetCaption()), "Level Max");
}

TEST(EnvelopeSection, AcceptsEveryNoteOnAnyChannel) {
  YLFOEnvelopeSection section;
  EXPECT_EQ(section.MIDIChannel, 0);
  EXPECT_EQ(section.MIDINoteMin, 0);
  EXPECT_EQ(section.MIDINoteMax, 127);
  EXPECT_FALSE(section.Trigger.IsOn());
}

TEST(PitchSection, ShowsFourHundredFortyHertzUntilReset) {
  YLFOPitchSection section;
  for (YLogFrequencyParameter* frequency : {&section.MinFrequency, &section.MaxFrequency,
                                            &section.MinRecognizedFrequency, &section.MaxRecognizedFrequency}) {
    EXPECT_NEAR(std::pow(10.0, frequency->GetNumber()), 440.0, 1e-9);
    EXPECT_NEAR(std::pow(10.0, frequency->GetDoubleValue().GetDefault()), 440.0, 1e-9);
    EXPECT_NEAR(frequency->GetDoubleValue().GetInc(), 0.00075, 1e-12);
  }
  EXPECT_DOUBLE_EQ(section.Stabilization.GetNumber(), 1.0);
  EXPECT_DOUBLE_EQ(section.Threshold.GetNumber(), 1.0);
  EXPECT_DOUBLE_EQ(section.Speed.GetDoubleValue().GetOrigin(), 0.5);
}

TEST(PitchSection, HasNoDetectorAndAnAutoTuneOverAllTwelveNotes) {
  YLFOPitchSection section;
  EXPECT_EQ(section.PitchDetector, nullptr);
  for (bool enabled : section.AutoTune.NoteEnabled) EXPECT_TRUE(enabled);
  EXPECT_DOUBLE_EQ(section.AutoTune.AutoTuneSpeed, 0.5);
  EXPECT_DOUBLE_EQ(section.AutoTune.AutoTuneDepth, 0.5);
  EXPECT_EQ(section.AutoTune.CurrentNote, -1);
  EXPECT_DOUBLE_EQ(section.PitchValue, 0.0);
}

TEST(RandomSection, StartsWithoutStateOrSeeds) {
  YLFORandomSection section;
  EXPECT_EQ(section.RandomType, YLFORandomSection::TypeSmooth);
  EXPECT_FALSE(section.TrueRandom);
  EXPECT_EQ(section.RandomStep, 0u);
  for (uint64_t seed : section.RandomSeeds) EXPECT_EQ(seed, 0u);
}

}  // namespace
