#pragma once
// The step-sequencer window of the pictures: opened from a shape generator
// editor under the owner, with eight steps of mixed types (levels across the
// range, every fourth step type).

#include "generator/YSignalGenerator.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "gui/editors/YStepSequence.h"

namespace StepSequenceSheet {

// The window, or null when the editor opened none.
inline YStepSequence* OpenMixedSteps(YControl* owner) {
  auto* editor = new YSignalGeneratorEditor(owner, YString("Generator"));
  YSignalGenerator& generator = *editor->GetGenerator();
  generator.SetStepItemCount(8);
  const double values[] = {0.75, -0.5, 0.25, 1.0, -1.0, 0.0, 0.5, -0.25};
  for (int32_t i = 0; i < 8; ++i) {
    generator.EditedShapeSettings.StepValues[i] = values[i];
    generator.StepTypes[i] = i * 4;
  }
  editor->OnEditStepSequence(nullptr);
  return editor->StepSequencerWindow;
}

}  // namespace StepSequenceSheet
