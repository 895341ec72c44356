#pragma once
// YNoteNumberValue: a MIDI note number from -1 (off) to 127, kept in an int of
// its owner. It shows "Off" or the number with its note name ("60 (C4)"), is
// stored as its number (-1 for off), and offers 129 settings, setting i being
// the value -1 + i.

#include "params/YIntValue.h"

class YNoteNumberValue : public YIntValue {
 public:
  static constexpr int32_t Off = -1;
  static constexpr int32_t Highest = 127;

  explicit YNoteNumberValue(const YValueStore& store) noexcept : YIntValue(store, Off, Highest) {}

  YString ToDisplayText() const override { return NoteText(GetNumber()); }
  YString IndexToText(int32_t index) const override;
  // The note-number panel: a piano whose key writes the note.
  void AddEntryPanel(YEditDialog* dialog) override;

  // "Off" for a negative number, else the number and its note name.
  static YString NoteText(int32_t note);
};
