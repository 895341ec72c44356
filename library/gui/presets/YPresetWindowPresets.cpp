// The preset window's preset commands: loading (directly or by stepping),
// favourites, adding, renaming, replacing, deleting, the information text
// and reordering by dragging in the list; the exchange row, which only
// shows the store anew. Every change is saved at once.

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YRandom.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "presets/YPresetable.h"
#include "system/YHashedName.h"
#include "system/YHtmlText.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"

namespace {

constexpr char PresetElement[] = "preset";
constexpr char RenamePrompt[] = "Rename preset";
constexpr char InformationLabel[] = "Information";
constexpr char EditInformationPrompt[] = "Edit preset information";
constexpr char ReplaceNamed[] = "Are you sure you want to replace the selected preset <cred>{0}</cred> ?";
constexpr char ReplaceUnnamed[] = "Are you sure you want to replace the selected preset?";
constexpr char DeleteNamed[] = "Are you sure you want to delete the selected preset <cred>{0}</cred> ?";
constexpr char DeleteUnnamed[] = "Are you sure you want to delete the selected preset?";
// The result the window closes with after adding or replacing.
constexpr int32_t ClosedAfterSaving = 2;

const YHashedName& NameKey() {
  static const YHashedName key = YHashedName::FromAscii("name");
  return key;
}
const YHashedName& InfoKey() {
  static const YHashedName key = YHashedName::FromAscii("info");
  return key;
}
const YHashedName& FavouriteKey() {
  static const YHashedName key = YHashedName::FromAscii("Favourite");
  return key;
}

void SetPresetMark(YXmlNode& root, bool on) {
  const uint8_t flags = root.GetFlags();
  root.SetFlags(uint8_t(on ? flags | YXmlNode::PresetDocument : flags & ~YXmlNode::PresetDocument));
}

bool AskAboutPreset(YControl* parent, const YXmlNode& preset, bool named, bool replacing) {
  YCaptionRef message;
  message.Edit().SetFormattedText(YPresetWindow::FormatPresetQuestion(preset, named, replacing));
  return AskYesNoQuestion(parent, message, false);
}

// The position of the sub-item among its parent's sub-items.
int32_t PositionOf(const YXmlNode& node) {
  int32_t position = 0;
  for (const YXmlNode* sibling = node.GetParent()->GetFirstSubItem(); sibling != &node; sibling = sibling->GetNext())
    ++position;
  return position;
}

}  // namespace

YString YPresetWindow::FormatPresetQuestion(const YXmlNode& preset, bool named, bool replacing) {
  if (!named) return YString::FromCString(replacing ? ReplaceUnnamed : DeleteUnnamed);
  YString name = preset.GetAttributeText(NameKey(), YString());
  HtmlToPlainText(name);
  YFormat format{YString::FromCString(replacing ? ReplaceNamed : DeleteNamed)};
  format << EscapeXmlText(name);
  return format.GetText();
}

YXmlNode* YPresetWindow::GetSelectedPreset() const {
  const YPresetListEntry* entry = List->GetEntry(List->GetCurrent());
  return entry != nullptr ? entry->Preset : nullptr;
}

void YPresetWindow::SetCurrentPreset(const YXmlNode& preset) {
  YPresetStore::YPresetList presets;
  YPresetStore::CollectPresets(Manager.Root, presets, true);
  Manager.CurrentPreset.Id = YPresetStore::GetPresetPath(preset, presets);
  Manager.CurrentPreset.Name = GetPresetElementName(preset);
  Manager.UpdatePresetButton();
}

void YPresetWindow::LoadSelectedPreset() {
  YXmlNode* preset = GetSelectedPreset();
  if (preset == nullptr) return;
  try {
    Manager.ApplyPreset(*preset, this);
    SetCurrentPreset(*preset);
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), false);
  }
}

namespace {

enum class Step { Random, Previous, Next };

int32_t SteppedRow(Step step, int32_t count, int32_t current) {
  switch (step) {
    case Step::Random:
      return int32_t(YRandom::Next() % uint32_t(count));
    case Step::Previous:
      return (count + current - 1) % count;
    case Step::Next:
      break;
  }
  return (current + 1) % count;
}

void StepList(YPresetWindow& window, Step step) {
  const int32_t count = window.List->GetCount();
  if (count <= 0) return;
  const int32_t selected = window.List->GetCurrent();
  const int32_t current = selected >= 0 && selected < count ? selected : -1;
  window.List->SetSelectedIndex(SteppedRow(step, count, current), true);
  window.ShowPresetInfo();
  window.LoadSelectedPreset();
}

}  // namespace

void YPresetWindow::OnRandomPreset() { StepList(*this, Step::Random); }
void YPresetWindow::OnPreviousPreset() { StepList(*this, Step::Previous); }
void YPresetWindow::OnNextPreset() { StepList(*this, Step::Next); }

void YPresetWindow::OnToggleFavourite() {
  YXmlNode* preset = GetSelectedPreset();
  if (preset == nullptr) return;
  try {
    if (preset->HasAttribute(FavouriteKey()))
      preset->RemoveAttribute(FavouriteKey());
    else
      preset->SetAttribute(FavouriteKey(), YVariant(int8_t(1)));
    Manager.SaveStore();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnAddPreset() {
  YPresetFolderNode* folder = Tree->GetSelected();
  if (folder == nullptr || Manager.Owner == nullptr) return;
  try {
    YXmlNode& folderElement = const_cast<YXmlNode&>(*folder->Element);
    YXmlNode* preset = &folderElement.AddSubItem(YString(PresetElement));
    preset->SetFlags(0);
    SetPresetMark(Manager.Root, true);
    const YXmlNode* selected = GetSelectedPreset();
    const YString proposed = selected != nullptr ? GetPresetElementName(*selected) : YString();
    if (!Manager.Owner->SavePreset(*preset, List->GetCount(), this, false, proposed)) {
      folderElement.RemoveSubItem(preset, false);
      return;
    }
    SetPresetMark(Manager.Root, false);
    Manager.SaveStore();
    SetCurrentPreset(*preset);
    CloseWindow(ClosedAfterSaving);
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnRenamePreset() {
  YXmlNode* preset = GetSelectedPreset();
  if (preset == nullptr) return;
  try {
    YString name = preset->GetAttributeText(NameKey(), YString());
    YString info = preset->GetAttributeText(InfoKey(), YString());
    if (!EditDialogWithInfo(this, YString(RenamePrompt), name, YString(InformationLabel), info, true)) return;
    preset->SetAttribute(NameKey(), YVariant(name));
    // An emptied information field keeps the old text (Edit clears it).
    if (!info.IsEmpty()) preset->SetAttribute(InfoKey(), YVariant(info));
    Manager.SaveStore();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnReplacePreset() {
  YXmlNode* preset = GetSelectedPreset();
  if (preset == nullptr || Manager.Owner == nullptr) return;
  try {
    if (!AskAboutPreset(this, *preset, NamedPresets, true)) return;
    const bool favourite = preset->HasAttribute(FavouriteKey());
    const YString name = preset->GetAttributeText(NameKey(), YString());
    const YString info = preset->GetAttributeText(InfoKey(), YString());
    // An owner that declines leaves the preset as it was, unsaved.
    YXmlNode kept;
    kept.CopyFrom(*preset);
    preset->Clear();
    SetPresetMark(Manager.Root, true);
    const bool saved = Manager.Owner->SavePreset(*preset, List->GetCount(), this, true, YString());
    SetPresetMark(Manager.Root, false);
    if (!saved) {
      preset->CopyFrom(kept);
      return;
    }
    if (NamedPresets) {
      preset->SetAttribute(NameKey(), YVariant(name));
      preset->SetAttribute(InfoKey(), YVariant(info));
    }
    if (favourite) preset->SetAttribute(FavouriteKey(), YVariant(int8_t(1)));
    Manager.SaveStore();
    SetCurrentPreset(*preset);
    CloseWindow(ClosedAfterSaving);
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnDeletePreset() {
  YXmlNode* preset = GetSelectedPreset();
  if (Tree->GetSelected() == nullptr || preset == nullptr) return;
  try {
    if (!AskAboutPreset(this, *preset, NamedPresets, false)) return;
    // The list is refilled below; until then no row is read.
    preset->GetParent()->RemoveSubItem(preset, false);
    Manager.SaveStore();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnEditInformation() {
  YXmlNode* preset = GetSelectedPreset();
  if (preset == nullptr) return;
  try {
    YString info = preset->GetAttributeText(InfoKey(), YString());
    if (!EditDialogMultiLine(this, YString(EditInformationPrompt), info, true)) return;
    preset->SetAttribute(InfoKey(), YVariant(info));
    Manager.SaveStore();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnPresetMoved(int32_t from, int32_t to) {
  // The dragged preset and its new neighbours: as recorded by the drag's
  // steps, else from the rows as they stand (from is still the dragged row).
  DraggedRow move = Dragged;
  Dragged = DraggedRow{};
  if (move.Preset == nullptr) {
    const YPresetListEntry* dragged = List->GetEntry(from);
    move.Preset = dragged != nullptr ? dragged->Preset : nullptr;
    const auto presetAt = [this](int32_t row) {
      const YPresetListEntry* entry = List->GetEntry(row);
      return entry != nullptr ? entry->Preset : nullptr;
    };
    move.Before = presetAt(to > from ? to : to - 1);
    move.After = presetAt(to > from ? to + 1 : to);
  }
  YPresetFolderNode* folder = Tree->GetSelected();
  try {
    // Sorted rows say nothing about the store's order: nothing moves.
    if (folder != nullptr && !Sorted && move.Preset != nullptr && move.Preset->GetParent() == folder->Element) {
      YXmlNode& element = const_cast<YXmlNode&>(*folder->Element);
      // Sub-folders first, then the presets, each in their order.
      element.SortSubItemsByName();
      const int32_t source = PositionOf(*move.Preset);
      int32_t target = -1;
      if (move.After != nullptr && move.After->GetParent() == &element) {
        const int32_t after = PositionOf(*move.After);
        target = after > source ? after - 1 : after;
      } else if (move.Before != nullptr && move.Before->GetParent() == &element) {
        const int32_t before = PositionOf(*move.Before);
        target = (before > source ? before - 1 : before) + 1;
      }
      if (target >= 0) element.MoveSubItem(source, target);
      Manager.SaveStore();
    }
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

// ---- the exchange row ----

namespace {

// The window's view of the store made anew; a failure is reported and the
// store read back from its file, as for every edit.
void RebuildGuarded(YPresetWindow& window) {
  try {
    window.Rebuild();
  } catch (const YException& error) {
    window.ReportFailure(error.GetMessage(), true);
  }
}

}  // namespace

void YPresetWindow::OnSubmitPreset() {
  if (GetSelectedPreset() == nullptr) return;
  RebuildGuarded(*this);
}

void YPresetWindow::OnDownloadPresets() { RebuildGuarded(*this); }
