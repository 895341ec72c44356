// The panels' arithmetic: notes of frequencies against 440 x 2^((n - 69) / 12)
// written out here, the limits, MIDI note names (60 is C4, 69 is A4), the
// frequency of an edit text, the leading note number of a text, the note
// lengths at a tempo, and the tap series on the framework clock.

#include "gui/controls/YValueEntryRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../XmlAttributes.h"
#include "params/YNoteNumberValue.h"
#include "platform/YPlatformClock.h"

namespace YValueEntryRulesTest {

using namespace YValueEntry;

YString Text(const char* text) { return YString::FromCString(text); }

TEST(YValueEntryRulesTest, NotesOfFrequenciesAgainstTheEqualTemperedFormula) {
  for (int32_t n = 0; n <= 127; ++n) {
    const double plain = 440.0 * std::pow(2.0, (n - 69) / 12.0);
    EXPECT_NEAR(FrequencyOfNote(n, 440.0), plain, plain * 1e-14) << n;
    EXPECT_EQ(NoteOfFrequency(plain, 440.0), n) << n;
    // A quarter tone either side still belongs to the note.
    EXPECT_EQ(NoteOfFrequency(plain * std::pow(2.0, 0.49 / 12.0), 440.0), n) << n;
    EXPECT_EQ(NoteOfFrequency(plain * std::pow(2.0, -0.49 / 12.0), 440.0), n) << n;
  }
  EXPECT_EQ(NoteOfFrequency(440.0, 440.0), 69);
  // round(12 log2(1000 / 440) + 69) = round(83.21).
  EXPECT_EQ(NoteOfFrequency(1000.0, 440.0), 83);
  EXPECT_EQ(NoteOfFrequency(432.0, 432.0), 69);
  EXPECT_EQ(NumberText(FrequencyOfNote(69, 432.0)), Text("432.0000"));
  EXPECT_EQ(NumberText(FrequencyOfNote(69, 440.0)), Text("440.0000"));
  struct Limit {
    double Hertz;
    int32_t Note;
  } limits[] = {{1e-5, 0}, {0.0, 0}, {-440.0, 0}, {std::nan(""), 0}, {20000.0, 127}, {1e9, 127}};
  for (const Limit& l : limits) EXPECT_EQ(NoteOfFrequency(l.Hertz, 440.0), l.Note) << l.Hertz;
}

TEST(YValueEntryRulesTest, MidiNoteNames) {
  struct Case {
    int32_t Note;
    const char* Text;
  } cases[] = {{60, "60 (C4)"}, {69, "69 (A4)"}, {72, "72 (C5)"}, {0, "0 (C-1)"}, {127, "127 (G9)"}, {61, "61 (C#4)"}};
  for (const Case& c : cases) EXPECT_EQ(NarrowAscii(YNoteNumberValue::NoteText(c.Note)), c.Text);
}

TEST(YValueEntryRulesTest, TheFrequencyOfAnEditText) {
  struct Case {
    const char* Text;
    double Hertz;
  } cases[] = {{"440", 440.0}, {"1 kHz", 1000.0}, {"2,5 KHZ", 2500.0}, {"30000", 20000.0},
               {"abc", 1e-5},  {"", 1e-5},        {"-5", 1e-5},        {"440.0 Hz", 440.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(EntryFrequency(Text(c.Text).View()), c.Hertz) << c.Text;
}

TEST(YValueEntryRulesTest, TheLeadingNoteNumberOfAText) {
  struct Case {
    const char* Text;
    int32_t Note;
  } cases[] = {{"64", 64},
               {"-5", 0},
               {"200", 127},
               {"C4", 0},
               {"-0", 0},
               {"", 0},
               {" 60", 0},
               {"64 (E4)", 64},
               {"127", 127},
               {"99999999999999999999", 127},
               {"-99999999999999999999", 0},
               {"12a", 12}};
  for (const Case& c : cases) EXPECT_EQ(LeadingNoteNumber(Text(c.Text).View()), c.Note) << c.Text;
  // The same in UTF-16.
  EXPECT_EQ(LeadingNoteNumber(YTextView(u"72 (C5)", 7)), 72);
  EXPECT_EQ(LeadingNoteNumber(YTextView(u"-3", 2)), 0);
}

TEST(YValueEntryRulesTest, NoteLengthsAtATempo) {
  ASSERT_EQ(std::string(SyncItemNames[DefaultSyncItem]), "1/4");
  EXPECT_EQ(std::string(SyncItemNames[0]), "1/128 T");
  EXPECT_EQ(std::string(SyncItemNames[SyncItemCount - 1]), "32 D");
  struct Case {
    const char* Name;
    double Tempo;
    const char* Text;
  } cases[] = {{"1/4", 120, "500.0000"}, {"1/4 T", 120, "333.3333"},  {"1/4 D", 120, "750.0000"},
               {"1", 120, "2000.0000"},  {"32 D", 120, "96000.0000"}, {"1/128 T", 120, "10.4167"},
               {"1/4", 90, "666.6667"},  {"1/8", 174.5, "171.9198"}};
  for (const Case& c : cases) {
    int32_t item = -1;
    for (int32_t i = 0; i < SyncItemCount; ++i) {
      if (std::string(SyncItemNames[i]) == c.Name) item = i;
    }
    ASSERT_GE(item, 0) << c.Name;
    double ms = 0.0;
    ASSERT_TRUE(SyncDuration(item, c.Tempo, ms)) << c.Name;
    EXPECT_EQ(NarrowAscii(NumberText(ms)), c.Text) << c.Name << " at " << c.Tempo;
    // A beat of 60000 / tempo ms is a quarter note.
    if (std::string(c.Name) == "1/4") {
      EXPECT_NEAR(ms, 60000.0 / c.Tempo, 1e-9);
    }
  }
  double ms = -1.0;
  EXPECT_FALSE(SyncDuration(-1, 120, ms));
  EXPECT_FALSE(SyncDuration(SyncItemCount, 120, ms));
  EXPECT_FALSE(SyncDuration(16, -1, ms));
  EXPECT_FALSE(SyncDuration(16, 0, ms));
  EXPECT_EQ(ms, -1.0);
}

uint32_t ClockNow = 0;
uint32_t TestClock() { return ClockNow; }

class TapSeries : public ::testing::Test {
 protected:
  void SetUp() override { PlatformSetTestClock(&TestClock); }
  void TearDown() override { PlatformSetTestClock(nullptr); }
  // A tap at the clock time; the mean it writes, or -1 for none.
  int64_t TapAt(uint32_t ms) {
    ClockNow = ms;
    int64_t mean = 0;
    return Timer.TapNow(mean) ? mean : -1;
  }
  YTapTimer Timer;
};

TEST_F(TapSeries, FourTapsHalfASecondApartThenAPauseAndABounce) {
  // The first tap starts a series (the clock is far from the initial 0).
  EXPECT_EQ(TapAt(10000), -1);
  EXPECT_EQ(TapAt(10500), 500);
  EXPECT_EQ(TapAt(11000), 500);
  EXPECT_EQ(TapAt(11500), 500);
  // 2500 ms later: a new series, nothing written.
  EXPECT_EQ(TapAt(14000), -1);
  EXPECT_EQ(Timer.count, 0);
  EXPECT_EQ(TapAt(14500), 500);
  // A second click 5 ms after a tap is not counted: the mean grows.
  EXPECT_EQ(TapAt(14505), 505);
  EXPECT_EQ(Timer.count, 1);
  EXPECT_EQ(TapAt(15000), 500);
  // Exactly 2000 ms still belongs to the series; 10 ms counts.
  EXPECT_EQ(TapAt(17000), 1000);
  EXPECT_EQ(TapAt(17010), 752);
}

}  // namespace YValueEntryRulesTest
