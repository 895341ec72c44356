#include "gui/controls/YValueEntryPanels.h"

#include "core/YNumberText.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YPianoControl.h"
#include "gui/controls/YSelectorList.h"
#include "params/YEntryPanel.h"
#include "params/YHostTempo.h"
#include "params/YNoteNumberValue.h"

namespace {

// The octave buttons carry their direction under this tag.
constexpr uint32_t OctaveTag = 0;
constexpr int32_t TapMinimalWidth = 150;
constexpr int32_t FontLarge1 = 4;
// One line of text, as the dialog buttons' captions.
constexpr uint8_t ButtonCaptionFlags = 24;
const char* const* const SyncNameTable = YValueEntry::SyncItemNames;

YControl* ExtensionOf(YEditDialog* dialog) {
  return dialog != nullptr && dialog->extensionPanel != nullptr ? static_cast<YControl*>(dialog->extensionPanel)
                                                                : static_cast<YControl*>(dialog);
}

YSideLayout* AddTopLayout(YControl* container) { return new YSideLayout(container, YSideLayout::Top); }

// The piano of the two note panels: with its zoomer, kept on its note at
// every layout, and without a saved state of its own (the edit field's
// note wins over a saved position).
YPianoControl* MakeEntryPiano(YControl* panel) {
  auto* piano = new YPianoControl(panel, YString("Piano"), YPianoControl::KindZoomer);
  panel->SetClientControl(piano);
  return piano;
}

void ShowNote(YPianoControl* piano, int32_t note) {
  piano->SetNoteSource(YValueLink<int32_t>(note), true);
  piano->pianoFlags |= YPianoControl::ScrollToNoteOnLayout;
  piano->Clear(YControl::Flag::EnableSaveState);
}

void MakeFrequencyNotePanel(YEditDialog* dialog) { new YFrequencyNotePanel(dialog); }
void MakeTempoSyncPanel(YEditDialog* dialog) { new YTempoSyncPanel(dialog); }
void MakeNoteNumberPanel(YEditDialog* dialog) { new YNoteNumberPanel(dialog); }

}  // namespace

// ---- the shared part ----

YValueEntryPanel::YValueEntryPanel(YEditDialog* owner)
    : YPanel(ExtensionOf(owner), YString::FromCString(ControlName), false), dialog(owner) {}

YString YValueEntryPanel::GetEntryText() const {
  return dialog != nullptr && dialog->editor != nullptr ? dialog->editor->GetText() : YString();
}

void YValueEntryPanel::SetEntryText(const YString& text) {
  if (dialog != nullptr && dialog->editor != nullptr) dialog->editor->SetText(text);
}

void YValueEntryPanel::PlaceInDialog() { AddTopLayout(ExtensionOf(dialog))->InsertControl(this); }

void YValueEntryPanel::RelayoutDialog() {
  if (dialog != nullptr) dialog->UpdateLayout();
}

// ---- frequencies ----

YFrequencyNotePanel::YFrequencyNotePanel(YEditDialog* owner)
    : YValueEntryPanel(owner),
      tuning(YValueStore::Own<double>(YValueEntry::DefaultTuning), YValueEntry::LowestTuning,
             YValueEntry::HighestTuning) {
  tuning.SetDefault(YValueEntry::DefaultTuning);
  piano = MakeEntryPiano(this);
  piano->onClick.AddHandler(this, &YFrequencyNotePanel::OnPianoNote);
  AlignPiano();
  PlaceInDialog();

  YControl* extension = ExtensionOf(dialog);
  AddTopLayout(extension);
  tuningControl = new YValueButton(extension, YString("Tuning"), &tuning, false);
  AddControlWithLabel(extension, YString("Tuning"), tuningControl);
  struct Octave {
    const char* Caption;
    int32_t Direction;
    YButton** Slot;
  };
  for (const Octave& octave : {Octave{"Octave down", -1, &octaveDown}, Octave{"Octave up", 1, &octaveUp}}) {
    auto* button =
        new YButton(extension, YString(), YCaptionRef(YString::FromCString(octave.Caption), ButtonCaptionFlags));
    button->SetTag(OctaveTag, new int32_t(octave.Direction), true);
    button->onButtonClick.AddHandler(this, &YFrequencyNotePanel::OnOctaveButton);
    extension->layouts.GetLast()->InsertControl(button);
    *octave.Slot = button;
  }
  RelayoutDialog();
}

double YFrequencyNotePanel::GetEntryFrequency() const { return YValueEntry::EntryFrequency(GetEntryText().View()); }

void YFrequencyNotePanel::AlignPiano() {
  ShowNote(piano, YValueEntry::NoteOfFrequency(GetEntryFrequency(), tuning.GetNumber()));
}

void YFrequencyNotePanel::OnPianoNote(YControlPointArgs* /*args*/) {
  SetEntryText(YValueEntry::NumberText(YValueEntry::FrequencyOfNote(piano->GetNote(), tuning.GetNumber())));
}

void YFrequencyNotePanel::OnOctaveButton(YButtonClickArgs* args) {
  const double f = GetEntryFrequency();
  const auto* direction = args != nullptr && args->Button != nullptr
                              ? static_cast<const int32_t*>(args->Button->FindTag(OctaveTag))
                              : nullptr;
  const double factor = direction != nullptr && *direction > 0 ? 2.0 : 0.5;
  SetEntryText(YValueEntry::NumberText(f * factor));
}

void YFrequencyNotePanel::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  AlignPiano();
}

// ---- times ----

YTempoSyncPanel::YTempoSyncPanel(YEditDialog* owner)
    : YValueEntryPanel(owner),
      sync(YValueStore::Own<int32_t>(YValueEntry::DefaultSyncItem), YValueEntry::SyncItemCount, &SyncNameTable,
           YValueEntry::DefaultSyncItem) {
  AddTopLayout(this);
  syncList = new YSelectorList(this, YString("Sync"), &sync, false, true);
  syncList->options |= YSelectorList::OptionGrid;
  syncList->columnCount = 3;
  syncList->onChange.AddHandler(this, &YTempoSyncPanel::OnSyncSelected);
  AddControlWithLabel(this, YString("Sync"), syncList);
  tapButton = new YButton(this, YString("Tap"), YCaptionRef(YString("Tap"), ButtonCaptionFlags));
  tapButton->layoutRatio.X = 0;
  tapButton->minClientSize.X = TapMinimalWidth;
  tapButton->SetFont(FontLarge1);
  tapButton->onButtonClick.AddHandler(this, &YTempoSyncPanel::OnTap);
  if (layouts.IsEmpty()) new YGridLayout(this, 1);
  layouts.GetLast()->InsertControl(tapButton);
  PlaceInDialog();
  RelayoutDialog();
}

void YTempoSyncPanel::OnSyncSelected(YEventArgs* /*args*/) {
  double milliseconds = 0.0;
  if (!YValueEntry::SyncDuration(sync.GetIndex(), GetLastHostTempo(), milliseconds)) return;
  SetEntryText(YValueEntry::NumberText(milliseconds));
}

void YTempoSyncPanel::OnTap(YButtonClickArgs* /*args*/) {
  int64_t mean = 0;
  if (!tap.TapNow(mean)) return;
  YString text;
  FormatInteger(text, mean, 10, 0, u' ');
  text.Append(YTextView(" ms"));
  SetEntryText(text);
}

// ---- note numbers ----

YNoteNumberPanel::YNoteNumberPanel(YEditDialog* owner) : YValueEntryPanel(owner) {
  piano = MakeEntryPiano(this);
  piano->onClick.AddHandler(this, &YNoteNumberPanel::OnPianoClick);
  ReadNoteFromText();
  PlaceInDialog();
  RelayoutDialog();
}

void YNoteNumberPanel::OnPianoClick(YControlPointArgs* /*args*/) {
  SetEntryText(YNoteNumberValue::NoteText(piano->GetNote()));
}

void YNoteNumberPanel::ReadNoteFromText() { ShowNote(piano, YValueEntry::LeadingNoteNumber(GetEntryText().View())); }

void YNoteNumberPanel::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  ReadNoteFromText();
}

void InstallValueEntryPanels() {
  SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, &MakeFrequencyNotePanel);
  SetEntryPanelMaker(YEntryPanelKind::TempoSync, &MakeTempoSyncPanel);
  SetEntryPanelMaker(YEntryPanelKind::NoteNumber, &MakeNoteNumberPanel);
}
