#include "midi/YTunerSettingsUpdates.h"

#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"

namespace TunerSettings {

void OnPresetLoaded(YTunerDetector* detector, YTunerProcessor* polyTuner) {
  // Each analysis independently: a control with only a poly tuner still
  // takes the loaded notes.
  OnDetectionModeChanged(detector);
  OnHighAccuracyChanged(detector);
  OnStringNoteChanged(polyTuner);
}

void OnDetectionModeChanged(YTunerDetector* detector) {
  if (detector != nullptr) detector->ApplySettings();
}

void OnHighAccuracyChanged(YTunerDetector* detector) {
  // Before the first rate there is nothing to re-plan; SetSampleRate refuses 0.
  if (detector != nullptr) detector->SetSampleRate(detector->GetSampleRate());
}

void OnStringNoteChanged(YTunerProcessor* polyTuner) {
  if (polyTuner != nullptr) polyTuner->UpdateStringFrequencies();
}

}  // namespace TunerSettings
