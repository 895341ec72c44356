// Pictures of the value-entry dialog with its panels in the built-in style
// (the embedded style with Debian's Roboto): a frequency at 440 Hz (the
// piano on A4 with its zoomer, the tuning and the octave buttons) and a time
// (the note lengths in rows of three and the tap button), each opened by a
// value control's text entry and painted by the window's own paint pass
// through the software drawer.

#include <gtest/gtest.h>

#include <memory>

#include "Snapshot.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YValueControl.h"
#include "gui/controls/YValueEntryPanels.h"
#include "params/YDoubleValue.h"
#include "params/YEntryPanel.h"

namespace YValueEntrySheetTest {

using Flag = YControl::Flag;

class ValueEntrySheet : public SheetTest::BuiltInStyleSheet {
 protected:
  void BeforeStyle() override { InstallValueEntryPanels(); }
  void TearDown() override {
    BuiltInStyleSheet::TearDown();
    for (YEntryPanelKind kind :
         {YEntryPanelKind::FrequencyNote, YEntryPanelKind::TempoSync, YEntryPanelKind::NoteNumber})
      SetEntryPanelMaker(kind, nullptr);
  }
  // The control's value-entry dialog as it opens.
  void Paint(YValue* value, YBitmap& picture) {
    auto* control = new YValueControl(Owner, YString("Value"), value, true, nullptr, false);
    GuiTest::Place(*control, 20, 20, 100, 24);
    control->EditValueAsText(false);
    ASSERT_NE(control->textDialog, nullptr);
    PaintWindow(*control->textDialog, picture);
  }
};

TEST_F(ValueEntrySheet, AFrequency) {
  YBitmap picture;
  Paint(new YFrequencyValue(YValueStore::Own<double>(440.0), 20.0, 20000.0), picture);
  EXPECT_SNAPSHOT(picture, "value_entry_frequency");
}

TEST_F(ValueEntrySheet, ATime) {
  YBitmap picture;
  Paint(new YTimeValue(YValueStore::Own<double>(0.25), 0.0, 10.0), picture);
  EXPECT_SNAPSHOT(picture, "value_entry_time");
}

}  // namespace YValueEntrySheetTest
