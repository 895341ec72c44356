// The pitch quantiser: the search order of the nearest enabled note, the
// correction's fade-in and smoothing, and inputs without a note.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/YPitchQuantizer.h"

namespace {

YPitchQuantizer OnlyClass(int32_t pitchClass) {
  YPitchQuantizer quantizer;
  for (bool& enabled : quantizer.NoteEnabled) enabled = false;
  quantizer.NoteEnabled[pitchClass] = true;
  return quantizer;
}

TEST(YPitchQuantizer, NearestNoteTriesTheSideOfThePitchFirst) {
  struct Case {
    double Pitch;
    int32_t Expected;
  };
  // Only C: 66.6 rounds to 67 below the pitch (d = -1), and 72 = n - 5d comes
  // before 61 = n + 6d; 66.0 is n itself (d = -1) and finds 60 = n + 6d.
  const Case onlyC[] = {{61.4, 60}, {66.6, 72}, {66.0, 60}, {60.0, 60}, {71.5, 72}, {5.9, 0}};
  const YPitchQuantizer c = OnlyClass(0);
  for (const Case& k : onlyC) EXPECT_EQ(c.NearestNote(k.Pitch), k.Expected) << k.Pitch;
  const YPitchQuantizer all;
  EXPECT_EQ(all.NearestNote(60.5), 60);  // halves to even
  EXPECT_EQ(all.NearestNote(61.5), 62);
  EXPECT_EQ(all.NearestNote(-0.4), 0);
  EXPECT_EQ(all.NearestNote(-1.0), -1);
  // Near note 0 a candidate below 0 may win; it counts as no note.
  EXPECT_EQ(OnlyClass(11).NearestNote(0.2), -1);
}

TEST(YPitchQuantizer, NoEnabledClassGivesNoNote) {
  YPitchQuantizer none = OnlyClass(0);
  none.NoteEnabled[0] = false;
  EXPECT_EQ(none.NearestNote(64.0), -1);
  none.Process(64.2, 64);
  EXPECT_EQ(none.OutputPitch, 64.2);
  EXPECT_EQ(none.CurrentNote, -1);
}

TEST(YPitchQuantizer, PitchesWithoutANumberPassUnchanged) {
  for (double pitch : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       1e300, -1.0}) {
    YPitchQuantizer quantizer;
    quantizer.SampleRate = 48000.0;
    quantizer.UpdateCoefficients();
    EXPECT_EQ(quantizer.NearestNote(pitch), -1);
    quantizer.Process(pitch, 64);
    EXPECT_TRUE(quantizer.OutputPitch == pitch || (std::isnan(pitch) && std::isnan(quantizer.OutputPitch)));
    EXPECT_EQ(quantizer.CurrentNote, -1);
  }
}

TEST(YPitchQuantizer, SpeedSetsTheFadeInRate) {
  YPitchQuantizer quantizer;
  quantizer.SampleRate = 48000.0;
  quantizer.UpdateCoefficients();
  EXPECT_DOUBLE_EQ(quantizer.CorrectionRate, 1.0 / 3001.0);
  // The first call after construction starts the fade: the output is the input.
  quantizer.Process(61.3, 64);
  EXPECT_EQ(quantizer.CurrentNote, 61);
  EXPECT_EQ(quantizer.OutputPitch, 61.3);
  EXPECT_DOUBLE_EQ(quantizer.CorrectionAmount, 64.0 / 3001.0);
  quantizer.Process(61.3, 64);
  EXPECT_DOUBLE_EQ(quantizer.CorrectionAmount, 128.0 / 3001.0);
  // A new note starts again.
  quantizer.Process(63.1, 64);
  EXPECT_EQ(quantizer.CurrentNote, 63);
  EXPECT_EQ(quantizer.OutputPitch, 63.1);
}

TEST(YPitchQuantizer, FullDepthAndSpeedLandOnTheNoteFromTheSecondCall) {
  YPitchQuantizer quantizer;
  quantizer.SampleRate = 48000.0;
  quantizer.AutoTuneSpeed = 1.0;
  quantizer.AutoTuneDepth = 1.0;
  quantizer.UpdateCoefficients();
  EXPECT_EQ(quantizer.SmoothingTime, 0.0);
  EXPECT_EQ(quantizer.CorrectionRate, 1.0);
  quantizer.Process(69.4, 32);
  EXPECT_DOUBLE_EQ(quantizer.Deviation, 69.4 - 69.0);
  EXPECT_EQ(quantizer.OutputPitch, 69.4);
  quantizer.Process(68.7, 32);
  EXPECT_DOUBLE_EQ(quantizer.OutputPitch, 69.0);
}

TEST(YPitchQuantizer, DepthSmoothsTheDeviation) {
  // Depth 0.5 at 48 kHz: a smoother of 3000 samples, stepped by the block.
  YPitchQuantizer quantizer;
  quantizer.SampleRate = 48000.0;
  quantizer.AutoTuneSpeed = 1.0;
  quantizer.UpdateCoefficients();
  EXPECT_DOUBLE_EQ(quantizer.SmoothingTime, 3000.0);
  quantizer.Process(60.0, 100);
  const double e = std::exp(-100.0 / 3000.0);
  quantizer.Process(60.4, 100);
  const double offset = 60.4 - 60.0;
  EXPECT_DOUBLE_EQ(quantizer.Deviation, (0.0 - offset) * e + offset);
  EXPECT_DOUBLE_EQ(quantizer.OutputPitch, 60.4 - quantizer.Deviation);
  // A call over no samples moves nothing.
  const double deviation = quantizer.Deviation;
  quantizer.Process(60.4, 0);
  EXPECT_DOUBLE_EQ(quantizer.Deviation, deviation);
  EXPECT_DOUBLE_EQ(quantizer.CorrectionAmount, 1.0);
}

}  // namespace
