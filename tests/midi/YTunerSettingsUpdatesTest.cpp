// The settings window's handlers: what each recomputes in the detector and
// the poly tuner, and that a missing analysis is skipped.

#include "midi/YTunerSettingsUpdates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"

namespace {

// A detector and a poly tuner reading one record, as the tuner control has them.
struct Tuner {
  Tuner() {
    Processor.SetSettings(&Detector.GetSettings());
    Detector.SetSampleRate(48000.0);
    Processor.SetSampleRate(48000.0);
  }
  YTunerSettings& Settings() { return Detector.GetSettings(); }
  // Every member a handler may copy, away from its initial value.
  void ChangeEverything() {
    Settings().SetMinFrequency(50.0);
    Settings().SetMaxFrequency(2000.0);
    Settings().SetStabilization(0.2);
    Settings().SetPitchDetectionMode(YPitchAnalysis::LoudestFrequency);
    Settings().SetHighAccuracy(false);
    Settings().SetBaseFrequency(432.0);
    Settings().SetNote(0, 69);
  }
  YTunerDetector Detector;
  YTunerProcessor Processor;
};

double NoteHz(double base, int32_t note) { return base * std::exp2((note - 69) / 12.0); }

TEST(TunerSettingsUpdates, EachHandlerRecomputesOnlyItsPart) {
  enum Handler { PresetLoaded, DetectionMode, HighAccuracy, StringNote };
  const struct {
    Handler Which;
    bool Range;      // range, smoothing and mode copied
    bool Replanned;  // FFT size from "HighAccuracy"
    bool Strings;    // string frequencies from the notes and base
  } cases[] = {
      {PresetLoaded, true, true, true},
      {DetectionMode, true, false, false},
      {HighAccuracy, false, true, false},
      {StringNote, false, false, true},
  };
  for (const auto& c : cases) {
    Tuner t;
    t.ChangeEverything();
    switch (c.Which) {
      case PresetLoaded:
        TunerSettings::OnPresetLoaded(&t.Detector, &t.Processor);
        break;
      case DetectionMode:
        TunerSettings::OnDetectionModeChanged(&t.Detector);
        break;
      case HighAccuracy:
        TunerSettings::OnHighAccuracyChanged(&t.Detector);
        break;
      case StringNote:
        TunerSettings::OnStringNoteChanged(&t.Processor);
        break;
    }
    const YPitchAnalysis& a = t.Detector.Analysis;
    const int32_t size = c.Replanned ? 16384 : 4096;
    EXPECT_EQ(t.Detector.BlockSize, size) << c.Which;
    EXPECT_DOUBLE_EQ(t.Detector.GetSampleRate(), 48000.0) << c.Which;
    EXPECT_DOUBLE_EQ(a.MinFrequency, c.Range ? 50.0 : 20.0) << c.Which;
    EXPECT_DOUBLE_EQ(a.MaxFrequency, c.Range ? 2000.0 : 1000.0) << c.Which;
    EXPECT_EQ(a.MinBin, int32_t(std::floor(a.MinFrequency * size / 48000.0))) << c.Which;
    EXPECT_EQ(a.MaxBin, int32_t(std::ceil(a.MaxFrequency * size / 48000.0))) << c.Which;
    EXPECT_DOUBLE_EQ(a.SmoothingTime, c.Range ? 0.2 : 0.1) << c.Which;
    EXPECT_EQ(a.SmoothingHops, int32_t(std::nearbyint(a.SmoothingTime * 48000.0 / (size - a.Keep)))) << c.Which;
    EXPECT_EQ(a.DetectionMode, c.Range ? YPitchAnalysis::LoudestFrequency : YPitchAnalysis::Robust) << c.Which;
    EXPECT_DOUBLE_EQ(t.Processor.GetStringFrequency(0), c.Strings ? 432.0 : -1.0) << c.Which;
    EXPECT_DOUBLE_EQ(t.Processor.GetStringFrequency(1), NoteHz(c.Strings ? 432.0 : 440.0, 40)) << c.Which;
  }
}

// A smoothing time within 1e-10 of the analysis' is not copied.
TEST(TunerSettingsUpdates, SmoothingTimeCopiedOnlyWhenItDiffers) {
  Tuner t;
  t.Settings().SetStabilization(0.1 + 5e-11);
  TunerSettings::OnDetectionModeChanged(&t.Detector);
  EXPECT_EQ(t.Detector.Analysis.SmoothingTime, 0.1);
  t.Settings().SetStabilization(0.1 + 2e-10);
  TunerSettings::OnDetectionModeChanged(&t.Detector);
  EXPECT_EQ(t.Detector.Analysis.SmoothingTime, 0.1 + 2e-10);
}

TEST(TunerSettingsUpdates, WithoutAPitchDetector) {
  Tuner t;
  t.ChangeEverything();
  // Nothing to change and nothing touched.
  TunerSettings::OnDetectionModeChanged(nullptr);
  TunerSettings::OnHighAccuracyChanged(nullptr);
  TunerSettings::OnStringNoteChanged(nullptr);
  TunerSettings::OnPresetLoaded(nullptr, nullptr);
  // A poly tuner alone still takes a loaded preset's notes.
  TunerSettings::OnPresetLoaded(nullptr, &t.Processor);
  EXPECT_DOUBLE_EQ(t.Processor.GetStringFrequency(0), 432.0);
  EXPECT_DOUBLE_EQ(t.Processor.GetStringFrequency(6), NoteHz(432.0, 64));
  EXPECT_EQ(t.Detector.BlockSize, 4096);
  EXPECT_DOUBLE_EQ(t.Detector.Analysis.MinFrequency, 20.0);
  // And a detector without a poly tuner its settings.
  TunerSettings::OnPresetLoaded(&t.Detector, nullptr);
  EXPECT_EQ(t.Detector.BlockSize, 16384);
  EXPECT_DOUBLE_EQ(t.Detector.Analysis.MinFrequency, 50.0);
}

// Before the detector has a rate the handlers copy the settings and plan nothing.
TEST(TunerSettingsUpdates, BeforeTheFirstSampleRate) {
  YTunerDetector detector;
  detector.GetSettings().SetPitchDetectionMode(YPitchAnalysis::Spectrum);
  TunerSettings::OnPresetLoaded(&detector, nullptr);
  EXPECT_EQ(detector.BlockSize, 0);
  EXPECT_EQ(detector.Analysis.DetectionMode, YPitchAnalysis::Spectrum);
  detector.SetSampleRate(48000.0);
  EXPECT_EQ(detector.BlockSize, 4096);
  EXPECT_EQ(detector.Analysis.DetectionMode, YPitchAnalysis::Spectrum);
}

}  // namespace
