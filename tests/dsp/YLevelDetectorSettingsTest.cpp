// The level detector settings in a settings element: what is written, what a
// missing or odd attribute loads, and the keyword tables of the modes.

#include <gtest/gtest.h>

#include <string>

#include "core/YVariant.h"
#include "dsp/YLevelDetectorSettings.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"
#include "XmlAttributes.h"

namespace {

void Save(YLevelDetectorSettings& settings, YXmlNode& node) {
  settings.Store(YSettingsArchive(YSettingsArchive::Storing, node));
}
void Load(YLevelDetectorSettings& settings, YXmlNode& node) { settings.Store(YSettingsArchive(0, node)); }


TEST(YLevelDetectorSettings, DefaultsWriteOnlyTrueHold) {
  YLevelDetectorSettings settings;
  settings.SampleRate = 44100.0;
  settings.FloorLevel = 0.5;
  settings.Attack = 0.2;
  settings.SetDefaults();
  EXPECT_EQ(settings.SampleRate, 44100.0);
  YXmlNode node;
  Save(settings, node);
  EXPECT_EQ(AttributeLine(node), "TrueHold=1");
}

TEST(YLevelDetectorSettings, EmptyElementLoadsTheDefaultsWithTrueHoldOff) {
  YLevelDetectorSettings settings;
  settings.Attack = 0.5;
  settings.Release = 0.5;
  settings.ReleaseMin = 0.5;
  settings.AutoReleaseSpeed = 0.5;
  settings.Threshold = 0.5;
  settings.RMSLength = 0.5;
  settings.PeakHold = 0.5;
  settings.TrueRMS = false;
  settings.LimitLevel = true;
  settings.ReleaseTimeMode = YReleaseTimeMode::Opto;
  settings.AttackMode = settings.ReleaseMode = YDetectorShapeMode::Slowest;
  settings.SampleRate = 96000.0;
  settings.FloorLevel = 0.25;
  YXmlNode empty;
  Load(settings, empty);
  YLevelDetectorSettings defaults;
  defaults.TrueHold = false;
  defaults.SampleRate = 96000.0;
  defaults.FloorLevel = 0.25;  // neither is stored
  EXPECT_EQ(settings, defaults);
  EXPECT_FALSE(settings.TrueHold);
  EXPECT_TRUE(settings.TrueRMS);
}

TEST(YLevelDetectorSettings, EveryFieldRoundTrips) {
  YLevelDetectorSettings settings;
  settings.Attack = 0.02;
  settings.Release = 0.3;
  settings.ReleaseMin = 0.004;
  settings.AutoReleaseSpeed = 0.7;
  settings.Threshold = 0.05;
  settings.RMSLength = 0.006;
  settings.PeakHold = 0.007;
  settings.TrueRMS = false;
  settings.TrueHold = false;
  settings.LimitLevel = true;
  settings.ReleaseTimeMode = YReleaseTimeMode::Linear2;
  settings.AttackMode = YDetectorShapeMode::CustomLogarithmic;
  settings.ReleaseMode = YDetectorShapeMode::Slowest;
  YXmlNode node;
  Save(settings, node);
  EXPECT_EQ(AttributeLine(node),
            "Attack=0.02 Release=0.3 ReleaseMin=0.004 AutoReleaseSpeed=0.7 Threshold=0.05 RMSLength=0.006 "
            "PeakHold=0.007 TrueRMS=0 LimitLevel=1 ReleaseTimeMode=Linear 2 AttackMode=Custom (logarithmic) "
            "ReleaseMode=Slowest");
  YLevelDetectorSettings loaded;
  Load(loaded, node);
  EXPECT_EQ(settings, loaded);
}

TEST(YLevelDetectorSettings, NumbersWithinATenBillionthOfTheirDefaultAreNotWritten) {
  YLevelDetectorSettings settings;
  settings.TrueHold = false;
  settings.Attack = 0.00100000000001;
  YXmlNode node;
  Save(settings, node);
  EXPECT_EQ(AttributeLine(node), "");
  Load(settings, node);
  EXPECT_EQ(settings.Attack, 0.001);
}

struct ModeCase {
  const char* Key;
  YString Text;
  int32_t Expected;
};

TEST(YLevelDetectorSettings, ModesLoadByNameWithoutCase) {
  const ModeCase cases[] = {
      {"AttackMode", "CUSTOM (LOGARITHMIC)", YDetectorShapeMode::CustomLogarithmic},
      {"ReleaseMode", "fastest", YDetectorShapeMode::Fastest},
      {"AttackMode", "Quick", YDetectorShapeMode::Fast},  // unknown name
      {"ReleaseMode", "", YDetectorShapeMode::Fast},      // empty text
      {"ReleaseTimeMode", "opto", YReleaseTimeMode::Opto},
      {"ReleaseTimeMode", "Automatic fast", YReleaseTimeMode::AutomaticFast},
      {"ReleaseTimeMode", "Sometimes", YReleaseTimeMode::Manual},
      {"ReleaseTimeMode", "", YReleaseTimeMode::Manual},
  };
  for (const ModeCase& c : cases) {
    YXmlNode node;
    node.SetAttribute(YHashedName::FromAscii(c.Key), YVariant(c.Text));
    YLevelDetectorSettings settings;
    settings.AttackMode = settings.ReleaseMode = settings.ReleaseTimeMode = 2;
    Load(settings, node);
    const std::string key = c.Key;
    const int32_t got = key == "AttackMode"    ? settings.AttackMode
                        : key == "ReleaseMode" ? settings.ReleaseMode
                                               : settings.ReleaseTimeMode;
    EXPECT_EQ(got, c.Expected) << c.Key << " " << NarrowAscii(c.Text);
  }
}

TEST(YLevelDetectorSettings, EveryModeNameRoundTrips) {
  for (int32_t mode = 0; mode < YDetectorShapeMode::Count; ++mode) {
    YLevelDetectorSettings settings;
    settings.ReleaseMode = mode;
    settings.ReleaseTimeMode = mode % YReleaseTimeMode::Count;
    YXmlNode node;
    Save(settings, node);
    YLevelDetectorSettings loaded;
    Load(loaded, node);
    EXPECT_EQ(loaded.ReleaseMode, mode);
    EXPECT_EQ(loaded.ReleaseTimeMode, mode % YReleaseTimeMode::Count);
  }
  EXPECT_STREQ(YLevelDetectorSettings::GetShapeModeName(YDetectorShapeMode::CustomLogarithmic),
               "Custom (logarithmic)");
  EXPECT_STREQ(YLevelDetectorSettings::GetReleaseTimeModeName(YReleaseTimeMode::AutomaticFast), "Automatic fast");
}

}  // namespace
