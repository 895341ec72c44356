// Pictures of the value-entry dialog with its panels in the built-in style
// (the embedded style with Debian's Roboto): a frequency at 440 Hz (the
// piano on A4 with its zoomer, the tuning and the octave buttons) and a time
// (the note lengths in rows of three and the tap button), each opened by a
// value control's text entry and painted by the window's own paint pass
// through the software drawer.

#include <gtest/gtest.h>

#include <memory>

#include "ControlPaintSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YValueControl.h"
#include "gui/controls/YValueEntryPanels.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"
#include "params/YDoubleValue.h"
#include "params/YEntryPanel.h"

namespace YValueEntrySheetTest {


class ValueEntrySheet : public StyleTest::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    InstallCaptionBars();
    InstallValueEntryPanels();
    CreateStyle(*Module, nullptr);
    ASSERT_NE(Module->Style, nullptr);
    World = std::make_unique<GuiTest::World>();
    World->System.Recording = false;
    Owner = &World->MakeWindow("Owner", 400, 300);
    Owner->style = Module->Style;
  }
  void TearDown() override {
    World.reset();
    for (YEntryPanelKind kind : {YEntryPanelKind::FrequencyNote, YEntryPanelKind::TempoSync,
                                 YEntryPanelKind::NoteNumber})
      SetEntryPanelMaker(kind, nullptr);
    StyleFixture::TearDown();
  }
  // The control's value-entry dialog as it opens.
  void Paint(YValue* value, YBitmap& picture) {
    auto* control = new YValueControl(Owner, YString("Value"), value, true, nullptr, false);
    GuiTest::Place(*control, 20, 20, 100, 24);
    control->EditValueAsText(false);
    ASSERT_NE(control->textDialog, nullptr);
    ControlPaint::PaintOpenWindow(*World, *control->textDialog, picture);
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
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
