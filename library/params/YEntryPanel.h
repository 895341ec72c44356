#pragma once
// The value-entry dialog's helper panels, as the values see them. A value
// control that opens the "ValueByText" dialog for a value first calls the
// value's AddEntryPanel with the dialog; frequency, time and note-number
// values answer by naming the panel they want here. The panels themselves
// are GUI controls: the GUI installs one maker per kind when it starts, so
// the values never link GUI code, and without a GUI nothing is added.

class YEditDialog;

enum class YEntryPanelKind {
  FrequencyNote,  // a piano that writes a note's frequency, with tuning and octave buttons
  TempoSync,      // note lengths at the host tempo and a tap button
  NoteNumber,     // a piano that writes a note number and its name
};

using YEntryPanelMaker = void (*)(YEditDialog* dialog);

// Installs (or, with nullptr, removes) the maker of a kind.
void SetEntryPanelMaker(YEntryPanelKind kind, YEntryPanelMaker maker);
// Has the installed maker add its panel to the dialog; nothing without one
// or without a dialog.
void AddEntryPanelOf(YEntryPanelKind kind, YEditDialog* dialog);

// Whether a frequency range in hertz reaches into the audible 20 Hz .. 20 kHz.
inline bool ReachesAudibleRange(double minHertz, double maxHertz) { return maxHertz > 20.0 && minHertz < 20000.0; }
