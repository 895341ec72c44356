#include "gui/controls/YControlBuilders.h"

#include <algorithm>
#include <cstring>

#include "gui/YControl.h"
#include "gui/YGridLayout.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YComboEdit.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YMenuBar.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YProgressBar.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YSelectorList.h"
#include "gui/controls/YSplitter.h"
#include "gui/controls/YTabSet.h"
#include "gui/controls/YZoomer.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YSwitcher.h"
#include "gui/controls/YTracker.h"
#include "gui/controls/YTreeControl.h"
#include "gui/controls/YValueControl.h"
#include "gui/controls/YValueEntryPanels.h"
#include "gui/controls/YVectorEditor.h"

namespace {

// Text layout flags of a label's and a one-line static's caption: one line,
// centred vertically.
constexpr uint8_t LineFlags = 24;
// Several lines, centred vertically.
constexpr uint8_t LinesFlags = 8;
constexpr int32_t RowButtonHeight = 24;

YLayout* LastLayout(YControl* control) {
  return control->layouts.IsEmpty() ? nullptr : control->layouts[control->layouts.GetCount() - 1];
}

// A bottom row that takes its strip before the window's other layouts.
YLayout* AddBottomRow(YControl* window) { return new YSideLayout(window, YSideLayout::Bottom); }

void MoveToFront(YControl* window, YLayout* layout) {
  for (int32_t i = 0; i < window->layouts.GetCount(); ++i) {
    if (window->layouts[i] != layout) continue;
    window->layouts.RemoveAt(i);
    window->layouts.InsertAt(0, layout);
    return;
  }
}

void ReplaceText(YButton* button, const YCaptionRef& caption) {
  if (!caption.IsEmpty()) button->SetCaption(caption);
}

// ---- the makers of the registry's names ----

YControl* MakeStatic(YControl* parent) {
  return new YStatic(parent, YString(), YCaptionRef(YString(), LineFlags), false);
}
YControl* MakeMultiLineStatic(YControl* parent) {
  return new YStatic(parent, YString(), YCaptionRef(YString(), LinesFlags), true);
}
YControl* MakeLabel(YControl* parent) { return new YLabel(parent, YString(), YCaptionRef(YString(), LineFlags)); }
YControl* MakePanel(YControl* parent) { return new YPanel(parent, YString(), true); }
// An unframed panel that groups controls and answers help for them.
YControl* MakeContainer(YControl* parent) { return new YPanel(parent, YString(), false); }
YControl* MakeButton(YControl* parent) { return new YButton(parent, YString(), YCaptionRef(YString(), LineFlags)); }
YControl* MakeRepeaterButton(YControl* parent) { return new YRepeaterButton(parent, YString(), YCaptionRef()); }
YControl* MakeCheckBox(YControl* parent) {
  return new YCheckBox(parent, YString(), YCaptionRef(YString(), LineFlags), YLinkedValue<uint8_t>());
}
YControl* MakeProgressBar(YControl* parent) { return new YProgressBar(parent, YString()); }
YControl* MakeScrollBar(YControl* parent) { return new YScrollBar(parent, YString()); }
YControl* MakeZoomer(YControl* parent) { return new YZoomer(parent, YString()); }
YControl* MakeSplitter(YControl* parent) { return new YSplitter(parent, YString(), false); }
YControl* MakeTabSet(YControl* parent) { return new YTabSet(parent, YString()); }

}  // namespace

YLabel* AddControlWithLabel(YControl* container, const YString& text, YControl* control) {
  YLayout* layout = LastLayout(container);
  if (layout == nullptr) layout = new YGridLayout(container, 2);
  YString labelName = control->name;
  labelName.Append(YTextView("Label"));
  auto* label = new YLabel(container, labelName, YCaptionRef(text, LineFlags));
  label->layoutRatio = YPoint{0, 0};
  layout->InsertControl(label);
  control->layoutRatio.X = 100;
  control->twin = label;
  layout->InsertControl(control);
  return label;
}

void MakeDefaultButton(YButton* button) { button->MakeDefault(); }

YButton* AddButton(YControl* window, const YCaptionRef& caption, int32_t resultCode, bool makeDefault) {
  auto* button = new YButton(window, YString(), caption);
  button->minClientSize.Y = std::max(button->minClientSize.Y, RowButtonHeight);
  button->modalValue = resultCode;
  if (makeDefault) MakeDefaultButton(button);
  if (YLayout* layout = LastLayout(window)) layout->InsertControl(button);
  return button;
}

YButton* AddOkCancelButtons(YControl* window, int32_t defaultChoice, YButton** okButton, const YCaptionRef& okCaption,
                            const YCaptionRef& cancelCaption) {
  YLayout* row = AddBottomRow(window);
  YButton* ok =
      AddButton(window, YButton::MakeStandardCaption(YButton::KindOk), YButton::ResultOk, defaultChoice == 0);
  if (okButton != nullptr) *okButton = ok;
  ReplaceText(ok, okCaption);
  YButton* cancel =
      AddButton(window, YButton::MakeStandardCaption(YButton::KindCancel), YButton::ResultCancel, defaultChoice == 1);
  ReplaceText(cancel, cancelCaption);
  MoveToFront(window, row);
  return cancel;
}

YButton* AddCloseButton(YControl* window, const YCaptionRef& caption) {
  YLayout* row = AddBottomRow(window);
  YButton* close = AddButton(window, YButton::MakeStandardCaption(YButton::KindClose), YButton::ResultOk, true);
  ReplaceText(close, caption);
  MoveToFront(window, row);
  return close;
}

void RegisterStandardControlMakers() {
  struct Maker {
    const char* Name;
    YGuiControlMaker Make;
  };
  static constexpr Maker Makers[] = {
      {"static", &MakeStatic},
      {"multilinestatic", &MakeMultiLineStatic},
      {"label", &MakeLabel},
      {"panel", &MakePanel},
      {"container", &MakeContainer},
      {"button", &MakeButton},
      {"repeaterbutton", &MakeRepeaterButton},
      {"checkbox", &MakeCheckBox},
      {"progressbar", &MakeProgressBar},
      {"scrollbar", &MakeScrollBar},
      {"zoomer", &MakeZoomer},
      {"splitter", &MakeSplitter},
      {"tabset", &MakeTabSet},
      {"listbox", &YListBox::MakeDescribed},
      {"treecontrol", &YTreeControl::MakeDescribed},
      {"menubar", &YMenuBar::MakeDescribed},
      {"switcher", &YSwitcher::MakeDescribed},
      {"selector", &YSelectorList::MakeDescribed},
      {"edit", &YEditControl::MakeDescribed},
      {"multilineedit", &YEditControl::MakeDescribedMultiLine},
      {"comboedit", &YComboEdit::MakeDescribed},
      {"knob", &YKnob::MakeDescribed},
      {"rotator", &YKnob::MakeDescribedRotator},
      {"valuebutton", &YValueButton::MakeDescribed},
      {"vtracker", &YVerticalSlider::MakeDescribed},
      {"tracker", &YTracker::MakeDescribed},
      {"vector2deditor", &YVectorEditor::MakeDescribed},
  };
  for (const Maker& maker : Makers) {
    SetGuiControlMaker(YTextView(maker.Name, int32_t(std::strlen(maker.Name))), maker.Make);
  }
  // Caption bars are made of the controls here; the style builds them.
  InstallCaptionBars();
  InstallControlDialogs();
  // The value-entry dialog's panels, which the values ask for by kind.
  InstallValueEntryPanels();
}

void InstallControlDialogs() {
  YControl::Dialogs dialogs;
  dialogs.AskYesNo = [](YControl* parent, const YString& message, bool defaultIsYes) {
    return AskYesNoQuestion(parent, YCaptionRef(message, 24), defaultIsYes);
  };
  dialogs.RunMenu = [](YControl& parent, const std::vector<YControl::MenuEntry>& entries) {
    return YValueControl::RunParameterMenu(parent, entries);
  };
  YControl::SetDialogs(dialogs);
}
