#pragma once
// What the tuner settings window's handlers recompute when the record they
// edit changed: the single-note detector's analysis and the poly tuner's
// string frequencies. Each takes the analyses of the window's tuner control;
// a null detector (or, for the string notes, a null poly tuner) is skipped,
// so a control with only one of them is served too.
//
//   switcher.changed -> TunerSettings::OnDetectionModeChanged(detector)
//
// UI thread. The detector is changed under its lock (the audio thread's
// feed then skips a hop); the poly tuner's frequencies are atomics.

class YTunerDetector;
class YTunerProcessor;

namespace TunerSettings {

// A "TunerSettings" preset was loaded into the record: the detector's
// settings, its FFT size, then the string frequencies.
void OnPresetLoaded(YTunerDetector* detector, YTunerProcessor* polyTuner);
// "Pitch detection mode" changed: the detector's range, smoothing and mode
// (YTunerDetector::ApplySettings).
void OnDetectionModeChanged(YTunerDetector* detector);
// "High accuracy detector" changed: the detector re-planned at its rate.
void OnHighAccuracyChanged(YTunerDetector* detector);
// A string's note or the base frequency changed.
void OnStringNoteChanged(YTunerProcessor* polyTuner);

}  // namespace TunerSettings
