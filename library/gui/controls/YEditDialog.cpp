#include "gui/controls/YEditDialog.h"

#include <algorithm>

#include "gui/YFrameLayouts.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YOnScreenKeyboard.h"
#include "gui/controls/YStatic.h"

namespace {

constexpr uint8_t EditDialogLineFlags = 24;
constexpr int32_t EditDialogButtonHeight = 24;
constexpr int32_t EditDialogFieldBorder = 5;
constexpr int32_t DialogMultiLineRows = 5;
constexpr int32_t DialogMultiLineMinimum = 200;
constexpr int32_t EditDialogCaptionSmall = 1;

// The settings of a multi-line field of the dialog.
void MakeDialogMultiLine(YEditControl& field) {
  field.SetMultiLine(true);
  field.layoutRatio.Y = 100;
  field.rows = DialogMultiLineRows;
  field.minClientSize = YPoint{DialogMultiLineMinimum, DialogMultiLineMinimum};
  field.layoutBorder = YPoint{EditDialogFieldBorder, EditDialogFieldBorder};
}

YButton* MakeDialogButton(YControl* dialog, const char* name, int32_t result) {
  const YString text = YString::FromCString(name);
  auto* button = new YButton(dialog, text, YCaptionRef(text, EditDialogLineFlags));
  button->modalValue = result;
  button->minClientSize.Y = std::max(button->minClientSize.Y, EditDialogButtonHeight);
  return button;
}

}  // namespace

YEditDialog::YEditDialog(YControl* parent, const YString& windowName, const YString& dialogTitle, const YString& text,
                         bool withCancel, const YCharFilter& filter, bool mask, int32_t mode, bool wideView)
    : YControl(GetDesktopControl(parent), windowName), title(dialogTitle) {
  CreateWindow(parent, title, false, YPoint{}, YPoint{}, false);
  // The caption bar shows it.
  captionText = title;
  if (wideView) {
    minClientSize.X = GetScreenSize().X / 4;
  } else {
    Clear(Flag::SaveWindowSize);
  }
  Clear(Flag::SaveSubControlState);
  if (title.IsEmpty()) SetCaptionType(0);

  buttonRow = new YSideLayout(this, YSideLayout::Bottom);
  new YOccupyBorderLayout(this, 0, 0, 0, 8);

  const YCharFilter& used = wideView ? YCharFilter::Any : filter;
  editor = new YEditControl(this, YString("Editor"), text, false);
  editor->SetFilter(used);
  editor->layoutBorder = YPoint{EditDialogFieldBorder, EditDialogFieldBorder};
  editor->onChange.AddRelay(&onChange);
  extensionPanel = new YPanel(this, YString(), false);
  extensionPanel->layoutRatio.Y = 0;

  if (mode == ModeSingleLine) {
    (new YSideLayout(this, YSideLayout::Top))->AddControl(editor);
    (new YSideLayout(this, YSideLayout::Bottom))->AddControl(extensionPanel);
    keyboard = editor->CreateKeyboard(this);
    SetClientControl(keyboard);
  } else {
    auto* stack = new YStackLayout(this, YStackLayout::Vertical);
    if (mode == ModeMultiLine) {
      MakeDialogMultiLine(*editor);
    } else {
      editor->minClientSize = YPoint{20, 20};
      editor->layoutRatio.Y = 0;
    }
    stack->AddControl(editor);
    if (mode == ModeWithInfo) {
      infoEditor = new YEditControl(this, YString("Editor"), YString(), false);
      MakeDialogMultiLine(*infoEditor);
      infoEditor->SetFilter(used);
      infoEditor->onChange.AddRelay(&onChange);
      stack->AddControl(infoEditor);
    }
    if (!wideView) {
      keyboard = editor->CreateKeyboard(this);
      stack->AddControl(keyboard);
    }
    stack->AddControl(extensionPanel);
  }

  if (wideView) {
    editor->SetWrapLines(true);
  } else {
    editor->SetSelection(0, YEditControl::SelectAllEnd);
  }
  if (mask) editor->maskCharacter = MaskCharacter;

  okButton = MakeDialogButton(this, "Ok", YButton::ResultOk);
  okButton->MakeDefault();
  buttonRow->AddControl(okButton);
  if (withCancel) {
    cancelButton = MakeDialogButton(this, "Cancel", YButton::ResultCancel);
    buttonRow->AddControl(cancelButton);
  }
  editor->SetFocus();
  PlaceAtControl(parent);
}

YEditDialog::~YEditDialog() = default;

void YEditDialog::OnWindowClosed() { OnConfirm(); }

void YEditDialog::OnConfirm() {
  YControl::OnWindowClosed();
  if (windowResult != YButton::ResultOk || editor == nullptr) return;
  onText.ExecuteImmediately(YTextEventArgs{nullptr, this, 0, editor->GetText()});
}

namespace {

// The modal run of a dialog, the cursor guarded.
bool RunDialogConfirmed(YEditDialog& dialog) {
  YCursorOverrideGuard guard(&dialog);
  return YModalScript::Run(dialog) == YButton::ResultOk;
}

}  // namespace

bool EditDialog(YControl* parent, const YString& title, YString& text, bool withCancel, const YCharFilter& filter,
                bool mask) {
  YEditDialog dialog(parent, YString("EditDialog"), title, text, withCancel, filter, mask, YEditDialog::ModeSingleLine,
                     false);
  if (!RunDialogConfirmed(dialog)) return false;
  text = dialog.editor->GetText();
  return true;
}

bool EditDialogMultiLine(YControl* parent, const YString& title, YString& text, bool withCancel,
                         const YCharFilter& filter, bool mask) {
  YEditDialog dialog(parent, YString("EditDialogMultiLine"), title, text, withCancel, filter, mask,
                     YEditDialog::ModeMultiLine, false);
  if (!RunDialogConfirmed(dialog)) return false;
  text = dialog.editor->GetText();
  return true;
}

bool EditDialogWithInfo(YControl* parent, const YString& title, YString& name, const YString& infoLabel, YString& info,
                        bool withCancel, const YCharFilter& filter, bool mask) {
  YEditDialog dialog(parent, YString("EditDialogWithInfo"), title, name, withCancel, filter, mask,
                     YEditDialog::ModeWithInfo, false);
  dialog.infoEditor->SetCaption(infoLabel, EditDialogCaptionSmall);
  dialog.infoEditor->SetText(info);
  if (!RunDialogConfirmed(dialog)) return false;
  name = dialog.editor->GetText();
  info = dialog.infoEditor->GetText();
  return true;
}

void ShowMultiLineText(YControl* parent, const YString& title, const YString& text) {
  YEditDialog dialog(parent, YString("EditDialogMultiLine"), title, text, false, YCharFilter::Any, false,
                     YEditDialog::ModeMultiLine, true);
  RunDialogConfirmed(dialog);
}

YEditDialog* OpenEditDialog(YControl* parent, const YString& title, const YString& text,
                            const YEditDialogHandler& handler, bool withCancel, const YCharFilter& filter, bool mask) {
  auto* dialog = new YEditDialog(parent, YString("EditDialog"), title, text, withCancel, filter, mask,
                                 YEditDialog::ModeSingleLine, false);
  dialog->onText.AddHandler(handler);
  dialog->Open();
  return dialog;
}
