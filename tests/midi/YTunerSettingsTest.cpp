#include "midi/YTunerSettings.h"
#include "presets/YNewPresetQuestion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"
#include "XmlAttributes.h"

namespace {

void Save(YTunerSettings& settings, YXmlNode& node) {
  settings.Store(YSettingsArchive(YSettingsArchive::Storing, node));
}
void Load(YTunerSettings& settings, YXmlNode& node) { settings.Store(YSettingsArchive(0, node)); }

TEST(TunerSettingsStore, NewRecordWritesOnlyAccuracyAndMode) {
  YTunerSettings settings;
  YXmlNode node;
  Save(settings, node);
  EXPECT_EQ(AttributeLine(node), "HighAccuracy=1 PitchDetectionMode=Robust");
}

TEST(TunerSettingsStore, EmptyElementLoadsDefaultsWithAccuracyOff) {
  YTunerSettings settings;
  settings.SetBaseFrequency(432.0);
  settings.SetNote(3, 70);
  settings.SetHarmonicCount(7);
  settings.SetTunerEnabled(false);
  settings.SetPitchDetectionMode(2);
  YXmlNode empty;
  Load(settings, empty);
  EXPECT_FALSE(settings.GetHighAccuracy());
  EXPECT_DOUBLE_EQ(settings.GetBaseFrequency(), 440.0);
  EXPECT_DOUBLE_EQ(settings.GetMinFrequency(), 20.0);
  EXPECT_DOUBLE_EQ(settings.GetMaxFrequency(), 1000.0);
  EXPECT_DOUBLE_EQ(settings.GetStabilization(), 0.1);
  EXPECT_EQ(settings.GetPitchDetectionMode(), 0);
  for (int32_t i = 0; i < YTunerSettings::StringCount; ++i)
    EXPECT_EQ(settings.GetNote(i), YTunerSettings::DefaultNotes[i]);
  EXPECT_DOUBLE_EQ(settings.GetLevelThreshold(), 0.0316227766016838);
  EXPECT_DOUBLE_EQ(settings.GetMinAverageLevel(), 0.01);
  EXPECT_EQ(settings.GetHarmonicCount(), 4);
  EXPECT_DOUBLE_EQ(settings.GetMaxHarmonicDeviation(), 0.05);
  EXPECT_TRUE(settings.GetTunerEnabled());
  EXPECT_TRUE(settings.GetPolyTunerEnabled());
}

// One change from a new record and what it adds to the stored element (besides
// "HighAccuracy" and the mode, which are always there for a new record).
struct StoreCase {
  const char* Name;
  std::function<void(YTunerSettings&)> Change;
  const char* Stored;
};

TEST(TunerSettingsStore, EachKeyIsWrittenWhenItDiffersAndReadBack) {
  const StoreCase cases[] = {
      {"base", [](YTunerSettings& s) { s.SetBaseFrequency(432.0); },
       "BaseFrequency=432 HighAccuracy=1 PitchDetectionMode=Robust"},
      {"base within 1e-10", [](YTunerSettings& s) { s.SetBaseFrequency(440.0 + 5e-11); },
       "HighAccuracy=1 PitchDetectionMode=Robust"},
      {"accuracy off", [](YTunerSettings& s) { s.SetHighAccuracy(false); }, "PitchDetectionMode=Robust"},
      {"range",
       [](YTunerSettings& s) {
         s.SetMinFrequency(30.0);
         s.SetMaxFrequency(2000.0);
       },
       "HighAccuracy=1 MinFrequency=30 MaxFrequency=2000 PitchDetectionMode=Robust"},
      {"smoothing", [](YTunerSettings& s) { s.SetStabilization(0.25); },
       "HighAccuracy=1 Stabilization=0.25 PitchDetectionMode=Robust"},
      {"mode", [](YTunerSettings& s) { s.SetPitchDetectionMode(2); },
       "HighAccuracy=1 PitchDetectionMode=Loudest frequency"},
      {"notes",
       [](YTunerSettings& s) {
         s.SetNote(0, 28);
         s.SetNote(6, -1);
         s.SetNote(7, 69);
       },
       "HighAccuracy=1 PitchDetectionMode=Robust Note0=28 Note6=-1 Note7=69"},
      {"poly levels",
       [](YTunerSettings& s) {
         s.SetLevelThreshold(0.1);
         s.SetMinAverageLevel(0.02);
       },
       "HighAccuracy=1 PitchDetectionMode=Robust LevelThreshold=0.1 MinAverageLevel=0.02"},
      {"harmonics",
       [](YTunerSettings& s) {
         s.SetHarmonicCount(6);
         s.SetMaxHarmonicDeviation(0.03);
       },
       "HighAccuracy=1 PitchDetectionMode=Robust HarmonicCount=6 MaxHarmonicDeviation=0.03"},
      {"switches",
       [](YTunerSettings& s) {
         s.SetTunerEnabled(false);
         s.SetPolyTunerEnabled(false);
       },
       "HighAccuracy=1 PitchDetectionMode=Robust TunerEnabled=0 PolyTunerEnabled=0"},
  };
  for (const StoreCase& c : cases) {
    YTunerSettings changed;
    c.Change(changed);
    YXmlNode node;
    Save(changed, node);
    EXPECT_EQ(AttributeLine(node), c.Stored) << c.Name;

    // Read into a record with other values: it ends equal to the stored one.
    YTunerSettings read;
    read.SetBaseFrequency(470.0);
    read.SetNote(2, 99);
    read.SetHarmonicCount(11);
    Load(read, node);
    YXmlNode again;
    Save(read, again);
    EXPECT_EQ(AttributeLine(again), c.Stored) << c.Name;
  }
}

TEST(TunerSettingsStore, DetectionModeWords) {
  const struct {
    const char* Word;
    int32_t Mode;
  } cases[] = {{"Robust", 0}, {"Spectrum", 1}, {"Loudest frequency", 2}, {"SPECTRUM", 1}, {"loudest FREQUENCY", 2},
               {"", 0},       {"Loudest", 0},  {"Cepstrum", 0}};
  for (const auto& c : cases) {
    YTunerSettings settings;
    settings.SetPitchDetectionMode(1);
    YXmlNode node;
    node.SetAttribute(YHashedName::FromAscii("PitchDetectionMode"), YVariant(YString::FromCString(c.Word)));
    Load(settings, node);
    EXPECT_EQ(settings.GetPitchDetectionMode(), c.Mode) << c.Word;
  }
}

TEST(TunerSettingsStore, LoadsClampHarmonicCountAndBaseFrequency) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    double Base;
    int32_t Harmonics;
    double ExpectedBase;
    int32_t ExpectedHarmonics;
  } cases[] = {{0.0, 0, 400.0, 1},   {-440.0, -3, 400.0, 1}, {1000.0, 13, 480.0, 12}, {nan, 99, 440.0, 12},
               {inf, 12, 440.0, 12}, {-inf, 1, 440.0, 1},    {415.0, 8, 415.0, 8}};
  for (const auto& c : cases) {
    YTunerSettings settings;
    YXmlNode node;
    node.SetAttribute(YHashedName::FromAscii("BaseFrequency"), YVariant(c.Base));
    node.SetAttribute(YHashedName::FromAscii("HarmonicCount"), YVariant(c.Harmonics));
    Load(settings, node);
    EXPECT_DOUBLE_EQ(settings.GetBaseFrequency(), c.ExpectedBase) << c.Base;
    EXPECT_EQ(settings.GetHarmonicCount(), c.ExpectedHarmonics) << c.Harmonics;
  }
}

TEST(TunerSettings, SettersClampAndRefuseValuesThatAreNotFinite) {
  YTunerSettings settings;
  EXPECT_TRUE(settings.SetBaseFrequency(300.0));
  EXPECT_DOUBLE_EQ(settings.GetBaseFrequency(), 400.0);
  EXPECT_TRUE(settings.SetBaseFrequency(442.0));
  EXPECT_FALSE(settings.SetBaseFrequency(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(settings.SetBaseFrequency(std::numeric_limits<double>::infinity()));
  EXPECT_DOUBLE_EQ(settings.GetBaseFrequency(), 442.0);
  settings.SetHarmonicCount(0);
  EXPECT_EQ(settings.GetHarmonicCount(), 1);
  settings.SetHarmonicCount(INT32_MAX);
  EXPECT_EQ(settings.GetHarmonicCount(), 12);
}

TEST(TunerSettings, PresetOperations) {
  YTunerSettings settings;
  settings.SetNote(1, 38);
  const YNewPresetQuestion before = SetNewPresetQuestion([](YPresetWindow*, YString&, YString&) { return false; });
  YXmlNode refused;
  EXPECT_FALSE(settings.SavePreset(refused, 0, nullptr, false, YString()));
  EXPECT_EQ(AttributeLine(refused), "");
  SetNewPresetQuestion([](YPresetWindow*, YString&, YString&) { return true; });
  YXmlNode saved;
  EXPECT_TRUE(settings.SavePreset(saved, 0, nullptr, false, YString()));
  EXPECT_EQ(AttributeLine(saved), "name=Preset 1 info= HighAccuracy=1 PitchDetectionMode=Robust Note1=38");
  SetNewPresetQuestion(before);

  YTunerSettings loaded;
  YPresetable& presets = loaded;
  EXPECT_TRUE(presets.LoadPreset(saved, nullptr));
  EXPECT_EQ(loaded.GetNote(1), 38);
  EXPECT_TRUE(loaded.GetHighAccuracy());
}

TEST(TunerSettings, NearerPowerOfTwo) {
  const struct {
    int32_t N, Expected;
  } cases[] = {
      {0, 0},       {2, 2},       {3, 2},       {5, 4},       {6, 4},         {4096, 4096}, {3763, 4096},
      {1882, 2048}, {3072, 2048}, {3073, 4096}, {7526, 8192}, {15053, 16384}, {-5, -5},     {INT32_MAX, 1073741824}};
  for (const auto& c : cases) EXPECT_EQ(TunerNearerPowerOfTwo(c.N), c.Expected) << c.N;
}

}  // namespace
