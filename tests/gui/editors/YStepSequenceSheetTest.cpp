// A picture of the shape generator's step-sequencer window in the built-in
// style: eight steps of mixed types with the palette, the quantization knob
// and the random commands, painted by the window's own paint pass.

#include <gtest/gtest.h>

#include "Snapshot.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/editors/StepSequenceSheetSupport.h"

namespace YStepSequenceSheetTest {

class StepSheet : public SheetTest::BuiltInStyleSheet {};

TEST_F(StepSheet, EightStepsOfMixedTypes) {
  YStepSequence* window = StepSequenceSheet::OpenMixedSteps(Owner);
  ASSERT_NE(window, nullptr);
  window->Relayout();
  YBitmap picture;
  PaintWindow(*window, picture);
  ASSERT_GT(picture.GetWidth(), 200);
  EXPECT_SNAPSHOT(picture, "step_sequencer_window");
}

}  // namespace YStepSequenceSheetTest
