#pragma once
// YPitchQuantizer: pulls a detected pitch toward the nearest enabled note of
// a scale (the pitch modulator's auto-tune). Pitches are note numbers (69 is
// 440 Hz, 12 steps per octave, fractions allowed).
//
// After a change of target note the correction fades in at a rate set by
// AutoTuneSpeed. The deviation from the note is tracked by a one-pole
// smoother whose time AutoTuneDepth sets, and the output is the input minus
// the smoothed deviation: a fast smoother lands exactly on the note, a slow
// one lets short deviations through.
//
// A plain record of its owner, used on the audio thread; no lock.

#include <cstdint>

struct YPitchQuantizer {
  static constexpr int32_t PitchClassCount = 12;

  // 0..1; 1 corrects at once after a note change.
  double AutoTuneSpeed = 0.5;
  // 0..1; 1 keeps the output exactly on the note.
  double AutoTuneDepth = 0.5;
  double SampleRate = 0.0;
  // The target note of the last call; -1 when the last input had none.
  int32_t CurrentNote = -1;
  double InputPitch = -1.0;
  double OutputPitch = -1.0;
  // How much of the deviation is removed, 0..1.
  double CorrectionAmount = 0.0;
  // Increase of CorrectionAmount per sample.
  double CorrectionRate = 0.0;
  // Smoothed deviation of the input from the target note.
  double Deviation = 0.0;
  // Time constant of the deviation smoother, in samples.
  double SmoothingTime = 0.0;
  // Enabled pitch classes; index 0 is the notes divisible by 12.
  bool NoteEnabled[PitchClassCount] = {true, true, true, true, true, true, true, true, true, true, true, true};

  // After SampleRate, AutoTuneSpeed or AutoTuneDepth changed.
  void UpdateCoefficients();
  // The nearest enabled note to the pitch, or -1 (no class enabled, a pitch
  // below -0.5, or one that is no finite number).
  int32_t NearestNote(double pitch) const;
  // Audio thread: quantises one pitch that covers count samples; the result
  // is OutputPitch. Without a note the output is the input.
  void Process(double pitch, int32_t count);
};
