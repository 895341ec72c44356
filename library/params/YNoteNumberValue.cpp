#include "params/YNoteNumberValue.h"

#include "core/YFormat.h"
#include "params/YEntryPanel.h"
#include "params/YValueFormat.h"

YString YNoteNumberValue::NoteText(int32_t note) {
  if (note < 0) return YString("Off");
  YFormat format("{0} ({1})");
  format << note << FormatNoteNumber(note);
  return format.GetText();
}

YString YNoteNumberValue::IndexToText(int32_t index) const {
  const int64_t note = int64_t(Off) + index;
  return NoteText(note < 0 ? Off : int32_t(note));
}

void YNoteNumberValue::AddEntryPanel(YEditDialog* dialog) { AddEntryPanelOf(YEntryPanelKind::NoteNumber, dialog); }
