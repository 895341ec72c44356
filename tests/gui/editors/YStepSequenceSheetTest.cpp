// A picture of the shape generator's step-sequencer window in the built-in
// style: eight steps of mixed types with the palette, the quantization knob
// and the random commands, painted by the window's own paint pass.

#include <gtest/gtest.h>

#include "Snapshot.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "gui/editors/YStepSequence.h"
#include "generator/YSignalGenerator.h"

namespace YStepSequenceSheetTest {

class StepSheet : public SheetTest::BuiltInStyleSheet {};

TEST_F(StepSheet, EightStepsOfMixedTypes) {
  auto* editor = new YSignalGeneratorEditor(Owner, YString("Generator"));
  YSignalGenerator& generator = *editor->GetGenerator();
  generator.SetStepItemCount(8);
  const double values[] = {0.75, -0.5, 0.25, 1.0, -1.0, 0.0, 0.5, -0.25};
  for (int32_t i = 0; i < 8; ++i) {
    generator.EditedShapeSettings.StepValues[i] = values[i];
    generator.StepTypes[i] = i * 4;
  }
  editor->OnEditStepSequence(nullptr);
  YStepSequence* window = editor->StepSequencerWindow;
  ASSERT_NE(window, nullptr);
  window->Relayout();
  YBitmap picture;
  PaintWindow(*window, picture);
  ASSERT_GT(picture.GetWidth(), 200);
  EXPECT_SNAPSHOT(picture, "step_sequencer_window");
}

}  // namespace YStepSequenceSheetTest
