// Which values ask the value-entry dialog for which panel: frequencies whose
// range reaches into 20 Hz .. 20 kHz (in hertz or as log10 of hertz), every
// time value, note numbers; plain numbers ask for none; without an installed
// maker or without a dialog nothing happens.

#include "params/YEntryPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "params/YDescriptionValues.h"
#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "params/YLogFrequencyParameter.h"
#include "params/YNoteNumberValue.h"

namespace YEntryPanelTest {

// What the makers were asked for, in order.
std::vector<std::string>& Asked() {
  static std::vector<std::string> asked;
  return asked;
}
YEditDialog* Dialog() {
  static int token = 0;
  return reinterpret_cast<YEditDialog*>(&token);
}
void Frequency(YEditDialog* dialog) { Asked().push_back(dialog == Dialog() ? "note" : "other dialog"); }
void Tempo(YEditDialog* dialog) { Asked().push_back(dialog == Dialog() ? "tempo" : "other dialog"); }
void Number(YEditDialog* dialog) { Asked().push_back(dialog == Dialog() ? "number" : "other dialog"); }

class EntryPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    Asked().clear();
    SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, &Frequency);
    SetEntryPanelMaker(YEntryPanelKind::TempoSync, &Tempo);
    SetEntryPanelMaker(YEntryPanelKind::NoteNumber, &Number);
  }
  void TearDown() override {
    SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, nullptr);
    SetEntryPanelMaker(YEntryPanelKind::TempoSync, nullptr);
    SetEntryPanelMaker(YEntryPanelKind::NoteNumber, nullptr);
  }
  static std::string PanelOf(YValue& value) {
    Asked().clear();
    value.AddEntryPanel(Dialog());
    if (Asked().empty()) return "none";
    return Asked().size() == 1 ? Asked()[0] : "several";
  }
};

YValueStore Own(double number) { return YValueStore::Own<double>(number); }

TEST_F(EntryPanels, EachKindOfValueAsksForItsPanel) {
  int32_t note = 60;
  struct Case {
    const char* Name;
    std::unique_ptr<YValue> Value;
    const char* Panel;
  };
  Case cases[] = {
      {"frequency 20..20000", std::make_unique<YFrequencyValue>(Own(440), 20, 20000), "note"},
      {"frequency 0..20", std::make_unique<YFrequencyValue>(Own(10), 0, 20), "none"},
      {"frequency 20000..40000", std::make_unique<YFrequencyValue>(Own(30000), 20000, 40000), "none"},
      {"frequency 1..20.5", std::make_unique<YFrequencyValue>(Own(10), 1, 20.5), "note"},
      {"frequency with off text", std::make_unique<YFrequencyOffValue>(Own(440), 20, 20000), "note"},
      {"frequency with off text at the top", std::make_unique<YFrequencyOffMaxValue>(Own(440), 20, 20000), "note"},
      {"linear frequency", std::make_unique<YLinearFrequencyValue>(), "note"},
      {"log frequency 20..20000",
       std::make_unique<YLogFrequencyValue>(Own(2), YLogFrequencyValue::Min20Hz, YLogFrequencyValue::Max20kHz),
       "note"},
      {"log frequency 0.1..19", std::make_unique<YLogFrequencyValue>(Own(0), -1.0, std::log10(19.0)), "none"},
      {"log frequency 20000..", std::make_unique<YLogFrequencyValue>(Own(4.5), std::log10(20000.0), 5.0), "none"},
      {"time", std::make_unique<YTimeValue>(Own(0.1), 0, 10), "tempo"},
      {"time with off text", std::make_unique<YTimeOffValue>(Own(0.1), 0, 10), "tempo"},
      {"time with off text, square curve", std::make_unique<YTimeOffSquareValue>(Own(0.1), 0, 10), "tempo"},
      {"linear time", std::make_unique<YLinearTimeValue>(), "tempo"},
      {"note number", std::make_unique<YNoteNumberValue>(YValueStore::Bind(note)), "number"},
      {"plain double", std::make_unique<YDoubleValue>(Own(0.5), 0, 1), "none"},
      {"percent", std::make_unique<YPercentValue>(Own(0.5), 0, 1), "none"},
      {"integer", std::make_unique<YIntValue>(YValueStore::Own<int32_t>(0), 0, 10), "none"},
  };
  for (Case& c : cases) EXPECT_EQ(PanelOf(*c.Value), c.Panel) << c.Name;
}

TEST_F(EntryPanels, NothingWithoutAMakerOrADialog) {
  YFrequencyValue frequency(Own(440), 20, 20000);
  frequency.AddEntryPanel(nullptr);
  EXPECT_TRUE(Asked().empty());
  SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, nullptr);
  EXPECT_EQ(PanelOf(frequency), "none");
  YTimeValue time(Own(0.1), 0, 10);
  EXPECT_EQ(PanelOf(time), "tempo");
}

}  // namespace YEntryPanelTest
