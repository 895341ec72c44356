// The equalizer band's fields and settings form, and the band list's store.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/YException.h"
#include "dsp/YEqBand.h"
#include "system/SettingsTestSupport.h"
#include "system/XmlTextTestSupport.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

using namespace SettingsTest;

// Loads a band from a "point" element written as text.
void LoadBand(YEqBand& band, const Attributes& attributes) {
  YXmlNode point(YString("point"));
  for (const auto& [name, text] : attributes) SetText(point, name.c_str(), text.c_str());
  band.Store(Loading(point));
}

constexpr double kLog20k = 4.301029995663981;

TEST(YEqBandTest, DefaultsAndTheirQuality) {
  YEqBand band;
  EXPECT_EQ(band.Width, YEqBand::DefaultWidth);
  EXPECT_NEAR(YEqBand::QualityOfWidth(band.Width), 1 / std::sqrt(2.0), 1e-12);
  EXPECT_TRUE(band.Enabled && band.L && band.R && !band.Mute);
  EXPECT_EQ(band.Type, 0);
  EXPECT_EQ(band.HarmonicsMaxCount, 16);
  EXPECT_EQ(band.HarmonicsSemitones, 12.0);
  for (bool on : band.HarmonicSwitches) EXPECT_TRUE(on);
  EXPECT_EQ(band.LastWidth, YEqBand::DefaultWidth);
}

TEST(YEqBandTest, DefaultBandStoresAnEmptyPoint) {
  YEqBandList list;
  list.Add(new YEqBand);
  YXmlNode root(YString("Graph"));
  list.Store(Storing(root));
  ASSERT_EQ(root.GetSubItemCount(), 1);
  const YXmlNode& point = *root.GetFirstSubItem();
  EXPECT_EQ(XmlTextTest::Utf8(point.GetName()), "point");
  EXPECT_EQ(point.GetAttributeCount(), 0);
  EXPECT_EQ(point.GetSubItemCount(), 0);
}

TEST(YEqBandTest, StoresOnlyWhatDiffersFromTheDefaults) {
  YEqBand band;
  band.X = 3.0;
  band.Enabled = false;
  band.Width = 0.0;
  band.Type = 11;
  band.Order = 2;
  band.HarmonicsDepth = -0.5;
  band.HarmonicsMaxCount = 4;
  band.HarmonicsSemitones = 7.0;
  band.HarmonicsLinear = true;
  band.R = false;
  band.Mute = true;
  band.HarmonicSwitches[2] = false;
  YXmlNode point(YString("point"));
  band.Store(Storing(point));
  const Attributes want = {{"X", "3"},
                           {"Enabled", "0"},
                           {"q", "20"},
                           {"type", "AllPass"},
                           {"Order", "2"},
                           {"Harmonics.Depth", "-0.5"},
                           {"Harmonics.MaxCount", "4"},
                           {"Harmonics.Semitones", "7"},
                           {"Harmonics.Linear", "1"},
                           {"R", "0"},
                           {"Mute", "1"}};
  EXPECT_EQ(AttributesOf(point), want);
  ASSERT_EQ(point.GetSubItemCount(), 1);
  EXPECT_EQ(AttributesOf(*point.GetFirstSubItem()), (Attributes{{"Item2", "0"}}));

  // And it reads back, type 11 as the "AllPass" it was stored as.
  YEqBand loaded;
  loaded.Store(Loading(point));
  EXPECT_EQ(loaded.X, 3.0);
  EXPECT_FALSE(loaded.Enabled);
  EXPECT_EQ(loaded.Width, 0.0);
  EXPECT_EQ(loaded.Type, 10);
  EXPECT_EQ(loaded.Order, 2);
  EXPECT_EQ(loaded.HarmonicsDepth, -0.5);
  EXPECT_EQ(loaded.HarmonicsMaxCount, 4);
  EXPECT_EQ(loaded.HarmonicsSemitones, 7.0);
  EXPECT_TRUE(loaded.HarmonicsLinear);
  EXPECT_TRUE(loaded.L);
  EXPECT_FALSE(loaded.R);
  EXPECT_TRUE(loaded.Mute);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(loaded.HarmonicSwitches[i], i != 2) << i;
  EXPECT_EQ(loaded.LastX, 3.0);
  EXPECT_EQ(loaded.LastWidth, 0.0);
}

struct QualityCase {
  const char* Text;
  double Width;
};

TEST(YEqBandTest, QualityLoadsIntoTheWidthRange) {
  const QualityCase cases[] = {
      {"0.7071067811865476", 0.8746168546108438},
      {"0.7071", std::pow((20 - 0.7071) / 19.95, 4.0)},
      {"20", 0.0},
      {"0.05", 1.0},
      {"1", std::pow(19.0 / 19.95, 4.0)},
      {"10", std::pow(10.0 / 19.95, 4.0)},
      // Above 20 the quality is clamped first; it used to come back as a
      // narrow band (q 21 as about Q 19, q 40 as Q 0.05).
      {"21", 0.0},
      {"40", 0.0},
      {"0.01", 1.0},
      {"-3", 1.0},
  };
  for (const QualityCase& c : cases) {
    YEqBand band;
    LoadBand(band, {{"q", c.Text}});
    EXPECT_NEAR(band.Width, c.Width, 1e-12) << c.Text;
  }
}

struct CountCase {
  const char* Key;
  const char* Text;
  int32_t Order;
  int32_t HarmonicsMaxCount;
};

// The two counts that set how many sections a band designs load into their
// ranges (0 .. 16 each), whatever a document holds.
TEST(YEqBandTest, SectionCountsLoadIntoTheirRanges) {
  const CountCase cases[] = {
      {"Order", "0", 0, 16},
      {"Order", "16", 16, 16},
      {"Order", "17", 16, 16},
      {"Order", "-1", 0, 16},
      {"Order", "nan", 0, 16},
      {"Order", "2147483647", 16, 16},
      {"Harmonics.MaxCount", "0", 0, 0},
      {"Harmonics.MaxCount", "16", 0, 16},
      {"Harmonics.MaxCount", "17", 0, 16},
      {"Harmonics.MaxCount", "-1", 0, 0},
      {"Harmonics.MaxCount", "nan", 0, 0},
      {"Harmonics.MaxCount", "2147483647", 0, 16},
      // Wraps to -2^31 in 32 bits.
      {"Harmonics.MaxCount", "2147483648", 0, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + " " + c.Text);
    YEqBand band;
    LoadBand(band, {{c.Key, c.Text}});
    EXPECT_EQ(band.Order, c.Order);
    EXPECT_EQ(band.HarmonicsMaxCount, c.HarmonicsMaxCount);
  }
}

TEST(YEqBandTest, QualityNearTheDefaultIsNotWritten) {
  const std::pair<double, bool> cases[] = {
      {YEqBand::DefaultWidth, false},
      {YEqBand::WidthOfQuality(0.7071 + 5e-6), false},
      {YEqBand::WidthOfQuality(0.7071 + 5e-5), true},
      {1.0, true},
  };
  for (const auto& [width, written] : cases) {
    YEqBand band;
    band.Width = width;
    YXmlNode point(YString("point"));
    band.Store(Storing(point));
    EXPECT_EQ(point.GetAttributeCount(), written ? 1 : 0) << width;
  }
}

struct TypeCase {
  const char* Text;
  int32_t Type;
};

TEST(YEqBandTest, TypeLoadsByName) {
  const TypeCase cases[] = {
      {"Peak", 0},  {"peakanalog", 1}, {"LOWSHELF", 2}, {"HighShelf", 3}, {"LowPass6", 6},
      {"Notch", 9}, {"AllPass", 10},   {"allpass", 10}, {"Bogus", 0},     {"", 0},
  };
  for (const TypeCase& c : cases) {
    YEqBand band;
    band.Type = 5;
    LoadBand(band, {{"type", c.Text}});
    EXPECT_EQ(band.Type, c.Type) << c.Text;
  }
  YEqBand band;
  band.Type = 5;
  LoadBand(band, {});
  EXPECT_EQ(band.Type, 0);  // missing is "Peak"
}

TEST(YEqBandTest, NonFiniteNumbersCountAsAbsent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  YXmlNode point(YString("point"));
  point.SetAttribute(YHashedName(YString("X")), YVariant(inf));
  point.SetAttribute(YHashedName(YString("Y")), YVariant(nan));
  point.SetAttribute(YHashedName(YString("q")), YVariant(nan));
  YEqBand band;
  band.X = 2.0;
  band.Width = 0.3;
  band.Store(Loading(point));
  EXPECT_EQ(band.X, 0.0);
  EXPECT_EQ(band.Y, 0.0);
  EXPECT_EQ(band.Width, YEqBand::DefaultWidth);
}

TEST(YEqBandTest, HarmonicSwitchTexts) {
  YEqBand band;
  YXmlNode point(YString("point"));
  YXmlNode& harmonics = point.AddSubItem(YString("Harmonics"));
  SetText(harmonics, "Item3", "0");
  SetText(harmonics, "Item5", "no");
  SetText(harmonics, "Item6", "");
  SetText(harmonics, "Item9", "0.5");  // begins with '0'
  // The alternative layout: a sub-item with a "value".
  SetText(harmonics.AddSubItem(YString("Item12")), "value", "0");
  band.Store(Loading(point));
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(band.HarmonicSwitches[i], i != 3 && i != 6 && i != 9 && i != 12) << i;
}

TEST(YEqBandTest, HarmonicSwitchesStayWithoutTheirElement) {
  YEqBand band;
  band.HarmonicSwitches[4] = false;
  LoadBand(band, {{"X", "2"}});
  EXPECT_FALSE(band.HarmonicSwitches[4]);
}

TEST(YEqBandTest, ASwitchItemWithoutValueStopsTheLoad) {
  YEqBand band;
  YXmlNode point(YString("point"));
  point.AddSubItem(YString("Harmonics")).AddSubItem(YString("Item1"));
  try {
    band.Store(Loading(point));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(XmlTextTest::Utf8(e.GetMessage()), "Could not find required attribute (value).");
  }
}

TEST(YEqBandTest, ResetToDefaultsKeepsPositionAndRefreshesTheCopies) {
  YEqBand band;
  band.X = 3.1;
  band.Y = -6.0;
  band.Enabled = false;
  band.Width = 0.2;
  band.Type = 4;
  band.Mute = true;
  band.HarmonicSwitches[0] = false;
  band.DynamicGain = 2.5;
  band.ResetToDefaults();
  EXPECT_EQ(band.X, 3.1);
  EXPECT_EQ(band.Y, -6.0);
  EXPECT_FALSE(band.Enabled);
  EXPECT_EQ(band.Width, YEqBand::DefaultWidth);
  EXPECT_EQ(band.Type, 0);
  EXPECT_FALSE(band.Mute);
  EXPECT_TRUE(band.HarmonicSwitches[0]);
  EXPECT_EQ(band.LastX, 3.1);
  EXPECT_EQ(band.LastY, -6.0);
  EXPECT_EQ(band.LastWidth, YEqBand::DefaultWidth);
  EXPECT_EQ(band.LastDynamicGain, 2.5);
}

TEST(YEqBandTest, ListLoadReplacesAndClamps) {
  YEqBandList list;
  list.Add(new YEqBand);
  list.Add(new YEqBand);
  list.Add(new YEqBand);
  YXmlNode root(YString("Graph"));
  SetText(root.AddSubItem(YString("point")), "X", "5.0");
  root.AddSubItem(YString("other"));
  YXmlNode& second = root.AddSubItem(YString("Point"));
  SetText(second, "X", "0.5");
  SetText(second, "Y", "-30");
  list.Store(Loading(root));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[0]->X, kLog20k);
  EXPECT_EQ(list[1]->X, 1.3010299956639813);
  EXPECT_EQ(list[1]->Y, -24.0);
  EXPECT_EQ(list[1]->LastY, -30.0);  // the copies are the loaded values
}

TEST(YEqBandTest, ListRoundTrip) {
  YEqBandList list;
  for (int32_t i = 0; i < 3; ++i) {
    auto band = std::make_unique<YEqBand>();
    band->X = 2.0 + i * 0.5;
    band->Y = i - 1.0;
    band->Type = i;
    list.Add(std::move(band));
  }
  YXmlNode root(YString("Graph"));
  list.Store(Storing(root));
  YEqBandList loaded;
  loaded.Store(Loading(root));
  ASSERT_EQ(loaded.GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded[i]->X, list[i]->X);
    EXPECT_EQ(loaded[i]->Y, list[i]->Y);
    EXPECT_EQ(loaded[i]->Type, list[i]->Type);
  }
}

}  // namespace
