#include "plugin/YCrossoverPositionParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "params/ValueTestText.h"
#include "params/YDoubleValue.h"
#include "params/YEntryPanel.h"

namespace {

// A position at 440 Hz with the three alternate layouts the plug-in offers.
struct PositionFixture : ::testing::Test {
  double raw = YCrossoverPositionValue::DefaultPosition;
  YLockedCrossoverPositionParameter position{YValueStore::Bind(raw)};
  YGainValue gain{YValueStore::Own<double>(0.0), 0.0, 1.0};
  YPercentValue percent{YValueStore::Own<double>(0.0), 0.0, 1.0};

  std::string Text() const { return Utf8(position.GetValueText()); }
};

TEST_F(PositionFixture, ShowsHertzAndFollowsTheAlternateLayout) {
  EXPECT_NEAR(position.GetNormalized(), 0.44747, 5e-6);
  EXPECT_EQ(Text(), Utf8(position.GetTypedValue().ToDisplayText()));
  EXPECT_NE(Text().find("440"), std::string::npos);
  EXPECT_NE(Text().find("Hz"), std::string::npos);

  // The level kind reads the same position as a gain of s^2: -13.97 dB.
  const double s = position.GetNormalized();
  EXPECT_NEAR(20.0 * std::log10(s * s), -13.97, 0.005);
  position.SetAlternateLayout(&gain);
  EXPECT_EQ(Text(), "-14.0 dB");
  // The value object's own texts follow the layout too.
  EXPECT_EQ(Utf8(position.GetTypedValue().ToDisplayText()), "-14.0 dB");
  EXPECT_NEAR(position.TextToNormalized(YString("-13.97")), s, 1e-4);

  position.SetAlternateLayout(&percent);
  EXPECT_NE(Text().find("%"), std::string::npos);
  position.SetAlternateLayout(nullptr);
  EXPECT_NE(Text().find("Hz"), std::string::npos);
}

TEST_F(PositionFixture, ParsesTypedFrequencies) {
  struct Case {
    const char* text;
    double hertz;  // 0: position 0 (20 Hz)
  } cases[] = {
      {"1.5k", 1500.0}, {"1.5 kHz", 1500.0}, {"1000", 1000.0}, {"440 Hz", 440.0},
      {"0", 0.0},       {"-50", 0.0},        {"abc", 0.0},     {"50000", 20000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double x = position.TextToNormalized(YString::FromCString(c.text));
    if (c.hertz == 0.0) {
      EXPECT_EQ(x, 0.0);
    } else {
      EXPECT_NEAR(x, (std::log10(c.hertz) - std::log10(20.0)) / 3.0, 1e-12);
    }
  }
}

TEST_F(PositionFixture, AudioThreadSwapOnlyTriesTheLock) {
  EXPECT_TRUE(position.TrySetAlternateLayout(&gain));
  EXPECT_EQ(position.GetAlternateLayout(), &gain);
  position.GetLock()->Enter();
  bool swapped = true;
  std::thread audio([&] { swapped = position.TrySetAlternateLayout(&percent); });
  audio.join();
  position.GetLock()->Leave();
  EXPECT_FALSE(swapped);
  EXPECT_EQ(position.GetAlternateLayout(), &gain);
}

}  // namespace

namespace {

int EntryPanelsAsked = 0;
void CountEntryPanel(YEditDialog* /*dialog*/) { ++EntryPanelsAsked; }

}  // namespace

TEST(YCrossoverPositionValueTest, OffersTheNotePanelForAnAudibleRange) {
  EntryPanelsAsked = 0;  // the count is the file's: a repeated run starts again
  SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, &CountEntryPanel);
  int token = 0;
  YEditDialog* dialog = reinterpret_cast<YEditDialog*>(&token);
  double raw = YCrossoverPositionValue::DefaultPosition;
  YCrossoverPositionValue audible(YValueStore::Bind(raw), YCrossoverPositionValue::MinPosition,
                                  YCrossoverPositionValue::MaxPosition);
  audible.AddEntryPanel(dialog);
  EXPECT_EQ(EntryPanelsAsked, 1);
  // log10 of 20 kHz .. 40 kHz lies above the audible range.
  YCrossoverPositionValue high(YValueStore::Bind(raw), std::log10(20000.0), std::log10(40000.0));
  high.AddEntryPanel(dialog);
  EXPECT_EQ(EntryPanelsAsked, 1);
  SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, nullptr);
}
