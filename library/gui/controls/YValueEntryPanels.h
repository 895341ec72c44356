#pragma once
// The value-entry dialog's helper panels ("NoteToFrequency"). A frequency
// value adds YFrequencyNotePanel: a piano whose key writes the note's
// frequency at a tuning, with two octave buttons; a time value adds
// YTempoSyncPanel: note lengths that write their duration at the host's
// tempo, and a tap button that writes the mean interval of its taps; a
// note-number value adds YNoteNumberPanel: a piano whose key writes the note
// number and its name. A panel never touches the value: it writes the
// dialog's edit field, and the value reads that text when the dialog is
// confirmed, as if it had been typed. The panels live as long as the dialog.
//
// The values reach them through params/YEntryPanel.h: InstallValueEntryPanels
// gives each kind its maker when the GUI starts.

#include <cstdint>

#include "core/YEvent.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YValueEntryRules.h"
#include "params/YDoubleValue.h"
#include "params/YSelectionValue.h"

class YButton;
class YEditDialog;
class YPianoControl;
class YSelectorList;
class YValueButton;
struct YButtonClickArgs;
struct YControlPointArgs;

// What the panels share: the control name, the dialog, its edit field's
// text, and placing the panel in the dialog's extension panel.
class YValueEntryPanel : public YPanel {
 public:
  static constexpr const char* ControlName = "NoteToFrequency";

  explicit YValueEntryPanel(YEditDialog* owner);

  YString GetEntryText() const;
  void SetEntryText(const YString& text);

  // Not owned: the dialog owns the panel.
  YEditDialog* dialog = nullptr;

 protected:
  // Appends a new top-side layout to the extension panel's layouts and puts
  // the panel in it.
  void PlaceInDialog();
  // Lays the dialog out again with everything the panel added.
  void RelayoutDialog();
};

class YFrequencyNotePanel : public YValueEntryPanel {
 public:
  explicit YFrequencyNotePanel(YEditDialog* owner);

  // The frequency in the edit field, limited to 1e-5 .. 20000 Hz.
  double GetEntryFrequency() const;
  // The piano's key writes its frequency at the tuning.
  void OnPianoNote(YControlPointArgs* args);
  // Doubles (tag 0 above 0) or halves the frequency in the edit field.
  void OnOctaveButton(YButtonClickArgs* args);
  // The control state, then the piano back on the edit field's note.
  void LoadState(const YXmlNode& node) override;
  // The piano on the note of the edit field, scrolled to it.
  void AlignPiano();

  YPianoControl* piano = nullptr;
  YFrequencyValue tuning;
  YValueButton* tuningControl = nullptr;
  YButton* octaveDown = nullptr;
  YButton* octaveUp = nullptr;
};

// The name the teardown knows it by.
using YNoteFrequencyPanel = YFrequencyNotePanel;

class YTempoSyncPanel : public YValueEntryPanel {
 public:
  explicit YTempoSyncPanel(YEditDialog* owner);

  // The chosen note length at the last host tempo, in milliseconds.
  void OnSyncSelected(YEventArgs* args);
  // The mean interval of the tap series, "500 ms".
  void OnTap(YButtonClickArgs* args);

  YSelectionValue sync;
  YSelectorList* syncList = nullptr;
  YButton* tapButton = nullptr;
  YValueEntry::YTapTimer tap;
};

class YNoteNumberPanel : public YValueEntryPanel {
 public:
  explicit YNoteNumberPanel(YEditDialog* owner);

  // The piano's key writes "60 (C4)".
  void OnPianoClick(YControlPointArgs* args);
  // The piano on the leading note number of the edit field, scrolled to it.
  void ReadNoteFromText();
  void LoadState(const YXmlNode& node) override;

  YPianoControl* piano = nullptr;
};

// Gives the value-entry panel kinds their makers (the GUI's start-up).
void InstallValueEntryPanels();
