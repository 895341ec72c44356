// The value-entry dialog's panels: which values add which panel to the
// "ValueByText" dialog (frequency ranges, times, note numbers, a plain
// double), the frequency panel's piano on the edit field's note, a key at a
// tuning, the octave buttons, the tempo panel's note lengths at the host
// tempo and its taps on the framework clock, the note-number panel reading
// and writing "72 (C5)", saved states that never move the pianos, and the
// panels going with their dialog.

#include "gui/controls/YValueEntryPanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "core/YEventQueue.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCaptionControl.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YPianoControl.h"
#include "gui/controls/YSelectorList.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YValueControl.h"
#include "params/YDoubleValue.h"
#include "params/YEntryPanel.h"
#include "params/YHostTempo.h"
#include "params/YNoteNumberValue.h"
#include "platform/YPlatformClock.h"
#include "system/YXmlNode.h"

namespace YValueEntryPanelsTest {

using DialogTest::Narrow;
using DialogTest::Text;

YValueStore Own(double number) { return YValueStore::Own<double>(number); }

// The text a label or button shows.
std::string LabelText(YControl* control) {
  auto* captioned = dynamic_cast<YCaptionControl*>(control);
  return captioned != nullptr ? DialogTest::TextOf(captioned->caption) : std::string("(no caption)");
}

class EntryPanels : public DialogTest::DialogFixture {
 protected:
  void SetUp() override {
    DialogTest::DialogFixture::SetUp();
    InstallValueEntryPanels();
  }
  void TearDown() override {
    Dialog.reset();
    for (YEntryPanelKind kind :
         {YEntryPanelKind::FrequencyNote, YEntryPanelKind::TempoSync, YEntryPanelKind::NoteNumber})
      SetEntryPanelMaker(kind, nullptr);
    SetLastHostTempo(120.0);
    PlatformSetTestClock(nullptr);
    DialogTest::DialogFixture::TearDown();
  }
  // The value-entry dialog over the text, with the value's panel.
  YEditDialog& Open(YValue& value, const char* text) {
    Dialog = std::make_unique<YEditDialog>(Asker, Text("ValueByText"), Text("Enter new value"), Text(text), true,
                                           YCharFilter::Any, false, YEditDialog::ModeSingleLine, false);
    value.AddEntryPanel(Dialog.get());
    return *Dialog;
  }
  // The panel the value added, if any.
  template <class Panel>
  Panel* PanelOf() {
    YControl* found = nullptr;
    for (YControl* child : Dialog->extensionPanel->children) {
      if (child->name == Text("NoteToFrequency")) found = child;
    }
    return dynamic_cast<Panel*>(found);
  }
  std::string Entry() { return Narrow(Dialog->editor->GetText()); }
  void SetEntry(const char* text) { Dialog->editor->SetText(Text(text)); }
  // A press on the piano's key and the click that the release gives.
  static void PressKey(YPianoControl& piano, int32_t key) {
    piano.note.Put(key);
    piano.onClick.ExecuteImmediately(YControlPointArgs{nullptr, &piano, 0, 0});
  }
  static void Run() { YEventQueue::GetGlobal().ExecuteAll(); }

  std::unique_ptr<YEditDialog> Dialog;
};

TEST_F(EntryPanels, WhichValuesAddWhichPanel) {
  int32_t note = 60;
  struct Case {
    const char* Name;
    std::unique_ptr<YValue> Value;
    const char* Panel;
  };
  Case cases[] = {
      {"frequency 20..20000", std::make_unique<YFrequencyValue>(Own(440), 20, 20000), "frequency"},
      {"frequency 0..20", std::make_unique<YFrequencyValue>(Own(10), 0, 20), "none"},
      {"frequency 20000..40000", std::make_unique<YFrequencyValue>(Own(30000), 20000, 40000), "none"},
      {"time", std::make_unique<YTimeValue>(Own(0.5), 0, 10), "tempo"},
      {"note number", std::make_unique<YNoteNumberValue>(YValueStore::Bind(note)), "note number"},
      {"plain double", std::make_unique<YDoubleValue>(Own(0.5), 0, 1), "none"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(*c.Value, "1");
    std::string panel = "none";
    if (PanelOf<YFrequencyNotePanel>() != nullptr) panel = "frequency";
    if (PanelOf<YTempoSyncPanel>() != nullptr) panel = "tempo";
    if (PanelOf<YNoteNumberPanel>() != nullptr) panel = "note number";
    EXPECT_EQ(panel, c.Panel);
    // Without a panel the extension panel stays empty.
    if (std::string(c.Panel) == "none") {
      EXPECT_TRUE(Dialog->extensionPanel->children.IsEmpty());
      EXPECT_TRUE(Dialog->extensionPanel->layouts.IsEmpty());
    }
  }
}

TEST_F(EntryPanels, TheValueControlsDialogCarriesThePanel) {
  auto* control =
      new YValueControl(Asker, Text("Cutoff"), new YFrequencyValue(Own(440), 20, 20000), true, nullptr, false);
  control->EditValueAsText(false);
  ASSERT_NE(control->textDialog, nullptr);
  EXPECT_EQ(Narrow(control->textDialog->name), "ValueByText");
  YControl* panel = nullptr;
  for (YControl* child : control->textDialog->extensionPanel->children) {
    if (child->name == Text("NoteToFrequency")) panel = child;
  }
  ASSERT_NE(dynamic_cast<YFrequencyNotePanel*>(panel), nullptr);
  // The dialog is measured and placed with the panel in it.
  EXPECT_GT(control->textDialog->extensionPanel->size.Y, 0);
  EXPECT_GT(panel->size.Y, 0);
  EXPECT_GE(control->textDialog->size.Y, control->textDialog->minimalSize.Y);
  control->textDialog.reset();
}

TEST_F(EntryPanels, TheFrequencyPanelsPianoShowsTheEditFieldsNote) {
  struct Case {
    const char* Text;
    int32_t Note;
  } cases[] = {{"440", 69}, {"1 kHz", 83}, {"1000", 83}, {"440.0 Hz", 69}, {"nothing", 0}, {"30000", 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    YFrequencyValue value(Own(440), 20, 20000);
    Open(value, c.Text);
    auto* panel = PanelOf<YFrequencyNotePanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->piano, nullptr);
    EXPECT_EQ(panel->piano->GetNote(), c.Note);
    EXPECT_EQ(panel->piano->zoomer != nullptr, true);
    EXPECT_NE(panel->piano->pianoFlags & YPianoControl::ScrollToNoteOnLayout, 0);
    EXPECT_FALSE(panel->piano->Has(YControl::Flag::EnableSaveState));
    EXPECT_EQ(panel->clientControl, panel->piano);
  }
}

TEST_F(EntryPanels, TheFrequencyPanelsControls) {
  YFrequencyValue value(Own(440), 20, 20000);
  Open(value, "440");
  auto* panel = PanelOf<YFrequencyNotePanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tuning.GetNumber(), 440.0);
  EXPECT_EQ(panel->tuning.GetDefault(), 440.0);
  ASSERT_NE(panel->tuningControl, nullptr);
  EXPECT_EQ(panel->tuningControl->name, Text("Tuning"));
  EXPECT_EQ(panel->tuningControl->value, &panel->tuning);
  EXPECT_EQ(LabelText(panel->octaveDown), "Octave down");
  EXPECT_EQ(LabelText(panel->octaveUp), "Octave up");
  // Two top-side layouts in the extension panel: the panel's, then the row
  // of the tuning and the octave buttons.
  YControl* extension = Dialog->extensionPanel;
  ASSERT_EQ(extension->layouts.GetCount(), 2);
  for (YLayout* layout : extension->layouts) {
    auto* side = dynamic_cast<YSideLayout*>(layout);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->side, YSideLayout::Top);
  }
  EXPECT_EQ(extension->layouts[0]->controls.GetCount(), 1);
  EXPECT_EQ(extension->layouts[0]->controls[0], panel);
  const auto& row = extension->layouts[1]->controls;
  ASSERT_EQ(row.GetCount(), 4);
  EXPECT_EQ(LabelText(row[0]), "Tuning");
  EXPECT_EQ(row[1], panel->tuningControl);
  EXPECT_EQ(row[2], panel->octaveDown);
  EXPECT_EQ(row[3], panel->octaveUp);
}

TEST_F(EntryPanels, AKeyWritesItsFrequencyAtTheTuning) {
  YFrequencyValue value(Own(440), 20, 20000);
  Open(value, "440");
  auto* panel = PanelOf<YFrequencyNotePanel>();
  ASSERT_NE(panel, nullptr);
  // A change of the tuning alone writes nothing.
  panel->tuning.SetNumber(432.0);
  EXPECT_EQ(Entry(), "440");
  // A4 is the note already: pressing it again writes it at 432 Hz.
  PressKey(*panel->piano, 69);
  EXPECT_EQ(Entry(), "432.0000");
  PressKey(*panel->piano, 81);
  EXPECT_EQ(Entry(), "864.0000");
  panel->tuning.SetNumber(440.0);
  PressKey(*panel->piano, 60);
  EXPECT_EQ(Entry(), "261.6256");
  // The value reads the text as if it had been typed.
  EXPECT_TRUE(value.FromDisplayText(Dialog->editor->GetText().View()));
  EXPECT_NEAR(value.GetNumber(), 261.6256, 1e-9);
}

TEST_F(EntryPanels, TheOctaveButtons) {
  struct Case {
    const char* Text;
    bool Up;
    const char* Result;
  } cases[] = {{"440", true, "880.0000"},    {"30000", false, "10000.0000"}, {"440", false, "220.0000"},
               {"1 kHz", true, "2000.0000"}, {"nothing", true, "0.0000"},    {"15 kHz", true, "30000.0000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    YFrequencyValue value(Own(440), 20, 20000);
    Open(value, c.Text);
    auto* panel = PanelOf<YFrequencyNotePanel>();
    ASSERT_NE(panel, nullptr);
    const int32_t note = panel->piano->GetNote();
    (c.Up ? panel->octaveUp : panel->octaveDown)->Click(nullptr);
    Run();
    EXPECT_EQ(Entry(), c.Result);
    // The piano stays where it was.
    EXPECT_EQ(panel->piano->GetNote(), note);
  }
}

TEST_F(EntryPanels, NoteLengthsAtTheHostTempo) {
  struct Case {
    int32_t Item;
    double Tempo;
    const char* Text;
  } cases[] = {{38, 120.0, "96000.0000"},
               {0, 120.0, "10.4167"},
               {16, 120.0, "500.0000"},
               {15, 120.0, "333.3333"},
               {16, 90.0, "666.6667"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    SetLastHostTempo(c.Tempo);
    YTimeValue value(Own(0.25), 0, 10);
    Open(value, "250");
    auto* panel = PanelOf<YTempoSyncPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sync.GetIndex(), 16);
    // Choosing the current item is no change: "1/4" is reached from another.
    if (c.Item == 16) panel->syncList->SelectIndex(0, true);
    panel->syncList->SelectIndex(c.Item, true);
    Run();
    EXPECT_EQ(Entry(), c.Text);
  }
  // A tempo that is not above 0 writes nothing.
  SetLastHostTempo(0.0);
  YTimeValue value(Own(0.25), 0, 10);
  Open(value, "250");
  auto* panel = PanelOf<YTempoSyncPanel>();
  ASSERT_NE(panel, nullptr);
  panel->syncList->SelectIndex(3, true);
  Run();
  EXPECT_EQ(Entry(), "250");
}

TEST_F(EntryPanels, TheTempoPanelsControls) {
  YTimeValue value(Own(0.25), 0, 10);
  Open(value, "250");
  auto* panel = PanelOf<YTempoSyncPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->syncList->name, Text("Sync"));
  EXPECT_NE(panel->syncList->options & YSelectorList::OptionGrid, 0);
  EXPECT_EQ(panel->syncList->columnCount, 3);
  EXPECT_EQ(panel->sync.GetStepCount(), 39);
  EXPECT_EQ(panel->syncList->selected.Get(), 16);
  EXPECT_EQ(Narrow(panel->sync.ToDisplayText()), "1/4");
  EXPECT_EQ(panel->tapButton->name, Text("Tap"));
  EXPECT_EQ(LabelText(panel->tapButton), "Tap");
  EXPECT_EQ(panel->tapButton->layoutRatio.X, 0);
  EXPECT_EQ(panel->tapButton->minClientSize.X, 150);
  EXPECT_EQ(panel->tapButton->GetFontIndex(), 4);
  // The list's label, the list and the tap button in the panel's layout.
  ASSERT_EQ(panel->layouts.GetCount(), 1);
  const auto& row = panel->layouts[0]->controls;
  ASSERT_EQ(row.GetCount(), 3);
  EXPECT_EQ(LabelText(row[0]), "Sync");
  EXPECT_EQ(row[1], panel->syncList);
  EXPECT_EQ(row[2], panel->tapButton);
  ASSERT_EQ(Dialog->extensionPanel->layouts.GetCount(), 1);
  EXPECT_EQ(Dialog->extensionPanel->layouts[0]->controls[0], panel);
}

uint32_t ClockNow = 0;
uint32_t TestClock() { return ClockNow; }

TEST_F(EntryPanels, TapsWriteTheirMeanInterval) {
  PlatformSetTestClock(&TestClock);
  YTimeValue value(Own(0.25), 0, 10);
  Open(value, "250");
  auto* panel = PanelOf<YTempoSyncPanel>();
  ASSERT_NE(panel, nullptr);
  struct Tap {
    uint32_t At;
    const char* Text;
  } taps[] = {
      {100000, "250"},
      {100500, "500 ms"},
      {101000, "500 ms"},
      {101500, "500 ms"},
      // 2500 ms later: a new series, nothing written.
      {104000, "500 ms"},
      {104500, "500 ms"},
      // A second click 5 ms after a tap is not counted: the mean grows.
      {104505, "505 ms"},
  };
  for (const Tap& tap : taps) {
    ClockNow = tap.At;
    panel->tapButton->Click(nullptr);
    Run();
    EXPECT_EQ(Entry(), tap.Text) << tap.At;
  }
  // The value reads "505 ms" as milliseconds.
  EXPECT_TRUE(value.FromDisplayText(Dialog->editor->GetText().View()));
  EXPECT_NEAR(value.GetNumber(), 0.505, 1e-12);
}

TEST_F(EntryPanels, TheNoteNumberPanelReadsTheLeadingNumber) {
  struct Case {
    const char* Text;
    int32_t Key;
  } cases[] = {{"64", 64}, {"-5", 0}, {"200", 127}, {"C4", 0}, {"-0", 0}, {"", 0}, {" 60", 0}, {"64 (E4)", 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    int32_t note = 0;
    YNoteNumberValue value(YValueStore::Bind(note));
    Open(value, c.Text);
    auto* panel = PanelOf<YNoteNumberPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->piano->GetNote(), c.Key);
    EXPECT_NE(panel->piano->pianoFlags & YPianoControl::ScrollToNoteOnLayout, 0);
    EXPECT_FALSE(panel->piano->Has(YControl::Flag::EnableSaveState));
  }
}

TEST_F(EntryPanels, APianoKeyWritesTheNoteNumberAndItsName) {
  int32_t note = 60;
  YNoteNumberValue value(YValueStore::Bind(note));
  Open(value, "60 (C4)");
  auto* panel = PanelOf<YNoteNumberPanel>();
  ASSERT_NE(panel, nullptr);
  PressKey(*panel->piano, 72);
  EXPECT_EQ(Entry(), "72 (C5)");
  PressKey(*panel->piano, 0);
  EXPECT_EQ(Entry(), "0 (C-1)");
  PressKey(*panel->piano, 127);
  EXPECT_EQ(Entry(), "127 (G9)");
}

TEST_F(EntryPanels, ASavedStateNeverMovesThePianos) {
  int32_t note = 60;
  YNoteNumberValue number(YValueStore::Bind(note));
  Open(number, "60 (C4)");
  auto* numbers = PanelOf<YNoteNumberPanel>();
  ASSERT_NE(numbers, nullptr);
  SetEntry("45");
  YXmlNode state(Text("State"));
  numbers->LoadState(state);
  EXPECT_EQ(numbers->piano->GetNote(), 45);

  YFrequencyValue frequency(Own(440), 20, 20000);
  Open(frequency, "440");
  auto* frequencies = PanelOf<YFrequencyNotePanel>();
  ASSERT_NE(frequencies, nullptr);
  SetEntry("880");
  frequencies->LoadState(state);
  EXPECT_EQ(frequencies->piano->GetNote(), 81);
}

TEST_F(EntryPanels, ThePanelsGoWithTheirDialog) {
  // Under AddressSanitizer a panel left behind, or one freed twice, fails.
  int32_t note = 60;
  YNoteNumberValue number(YValueStore::Bind(note));
  YTimeValue time(Own(0.25), 0, 10);
  YFrequencyValue frequency(Own(440), 20, 20000);
  for (YValue* value : std::initializer_list<YValue*>{&number, &time, &frequency}) {
    Open(*value, "1");
    ASSERT_FALSE(Dialog->extensionPanel->children.IsEmpty());
    Dialog.reset();
  }
}

}  // namespace YValueEntryPanelsTest
