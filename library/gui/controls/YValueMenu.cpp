#include "gui/controls/YValueMenu.h"

#include <cmath>
#include <string>

#include "gui/YLayout.h"
#include "gui/YPopupPanel.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YValueControl.h"
#include "params/YValue.h"
#include "windows/YWindowsModule.h"

namespace {

using Flag = YControl::Flag;

// One line, centred vertically.
constexpr uint8_t EntryTextFlags = 24;
// Names split by this into group and entry.
constexpr char GroupMarker[] = " # ";
constexpr int32_t GroupMarkerLength = 3;
// Without the marker, only lists longer than this are grouped, and only
// when this many names in a row share their first word.
constexpr size_t UngroupedLimit = 19;
constexpr int32_t WordRun = 5;
// The panel's gaps, column titles and buttons.
constexpr int32_t GapSize = 8;
constexpr int32_t TitleBorder = 10;
constexpr int32_t TitleFont = 5;  // "large2"
constexpr int32_t ButtonHeight = 20;
// Menus longer than this get more columns.
constexpr int32_t EntriesPerColumn = 32;

YString Decimal(int32_t number) { return YString::FromCString(std::to_string(number).c_str()); }

YCaptionRef EntryCaption(const YString& text, bool current) {
  YCaptionRef caption(text, EntryTextFlags);
  YCaption& edited = caption.Edit();
  edited.BlockAlignment = YCaption::BlockLeft;
  if (current) {
    edited.FontIndex = ValueMenuCurrentFont;
    edited.TextColorIndex = ValueMenuCurrentColor;
  }
  return caption;
}

YString CaptionText(const YCaptionRef& caption) {
  YString text;
  caption.GetText(text);
  return text;
}

// The text before the first blank; the whole text without one or when it
// begins with one.
YString FirstWordOf(const YString& name) {
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    if (name[i] != u' ') continue;
    return i == 0 ? name : name.Mid(0, i);
  }
  return name;
}

bool SameWord(const YString& a, const YString& b) {
  return a.GetLength() == b.GetLength() && a.CompareNoCaseNoAccents(0, b.View(), 0, a.GetLength()) == 0;
}

YString Trimmed(YString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

bool HasWordRun(const std::vector<YValueMenuEntry>& entries) {
  int32_t run = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const YString& word = entries[i].FirstWord;
    if (word.IsEmpty()) {
      run = 0;
      continue;
    }
    run = i > 0 && run > 0 && SameWord(word, entries[i - 1].FirstWord) ? run + 1 : 1;
    if (run >= WordRun) return true;
  }
  return false;
}

// Re-applies the new value to the control: a window relays out, any other
// visible control recomputes its rectangles (and with them its text).
void UpdateAfterChoice(YControl& control) {
  if (control.root == nullptr || !control.root->Has(Flag::LaidOut)) return;
  if (control.IsRoot()) {
    control.Relayout();
    return;
  }
  if (!control.IsEffectivelyVisible()) return;
  control.Invalidate();
  control.RecalculateRectangles();
}

YButton* AddChoiceButton(YControl& panel, YLayout& layout, const YString& name, const YCaptionRef& caption,
                         int32_t index) {
  auto* button = new YButton(&panel, name, caption);
  button->controlType = YButton::LookNoBackground;
  button->modalValue = ValueMenuResultBase + index;
  layout.AddControl(button);
  return button;
}

YControl* AddGap(YControl& panel, YLayout& layout) {
  auto* gap = new YControl(&panel, YString());
  // Space only: no framed background between the columns and under a title.
  gap->controlType = YPanel::LookEmpty;
  gap->minClientSize = YPoint{GapSize, GapSize};
  layout.AddControl(gap);
  return gap;
}

YString PanelName(const YControl& control) {
  YString name = control.name;
  name.Append(YTextView("Menu", 4));
  return name;
}

// Runs the panel at the pointer; a button's result selects its index.
void RunPanel(YValueControl& control, std::unique_ptr<YControl> panel, bool relayout) {
  if (panel == nullptr) return;
  const int32_t result = panel->ExecuteModalAtMousePointer();
  panel.reset();
  if (result < ValueMenuResultBase || control.value == nullptr) return;
  control.value->SetIndex(result - ValueMenuResultBase);
  control.ExecuteOnChange();
  if (relayout) {
    control.UpdateLayout();
  } else {
    UpdateAfterChoice(control);
  }
}

void ShowPopup(YValueControl& control, const YValueMenuPlan& plan) {
  control.valueMenu.reset();
  auto menu = std::make_unique<YValuePopupMenu>(control, YString());
  for (const YValueMenuEntry& entry : plan.Entries)
    menu->AddItem(new YMenuItem(YCaptionRef(entry.Caption), entry.Index));
  const int32_t count = int32_t(plan.Entries.size());
  if (count > EntriesPerColumn) menu->columnCount = count / EntriesPerColumn;
  menu->onWindowClosed.AddHandler(menu.get(), &YValuePopupMenu::OnValueMenuClosed);
  YValuePopupMenu* shown = menu.get();
  control.valueMenu = std::move(menu);
  shown->Open();
}

}  // namespace

int32_t GetValueMenuIndex(const YValue& value) {
  const int32_t n = value.GetStepCount();
  if (n < 2) return 0;
  return int32_t(std::lround(double(n - 1) * value.GetNormalized()));
}

YValueMenuPlan PlanValueMenu(const YValue& value, int32_t gridColumns, bool groupedAllowed) {
  YValueMenuPlan plan;
  if (gridColumns > 0) {
    plan.Form = YValueMenuForm::Grid;
    return plan;
  }
  const int32_t n = value.GetStepCount();
  const int32_t current = GetValueMenuIndex(value);
  bool byMarker = false;
  for (int32_t i = 0; i < n; ++i) {
    const YString name = value.IndexToText(i);
    if (name.IsEmpty()) continue;
    if (name.FindNoCase(YTextView(GroupMarker, GroupMarkerLength)) >= 0) {
      // Every setting takes part in marker grouping; the panel skips the
      // empty ones itself.
      plan.Entries.clear();
      for (int32_t j = 0; j < n; ++j)
        plan.Entries.push_back({EntryCaption(value.IndexToText(j), j == current), j, {}});
      byMarker = true;
      break;
    }
    plan.Entries.push_back({EntryCaption(name, i == current), i, FirstWordOf(name)});
  }
  plan.Form = YValueMenuForm::Popup;
  if ((byMarker || plan.Entries.size() > UngroupedLimit) && groupedAllowed) {
    if (byMarker) {
      plan.Form = YValueMenuForm::GroupedByMarker;
    } else if (HasWordRun(plan.Entries)) {
      plan.Form = YValueMenuForm::GroupedByWord;
    }
  }
  return plan;
}

std::vector<YValueMenuColumn> GroupValueMenuEntries(const YValueMenuPlan& plan, const YValue& value) {
  const bool byMarker = plan.Form == YValueMenuForm::GroupedByMarker;
  struct Item {
    YValueMenuEntry Entry;
    YString Group;
  };
  std::vector<Item> items;
  for (const YValueMenuEntry& entry : plan.Entries) {
    if (!byMarker) {
      items.push_back({entry, entry.FirstWord});
      continue;
    }
    const YString text = value.IndexToText(entry.Index);
    if (text.IsEmpty()) continue;
    Item item{{EntryCaption(text, false), entry.Index, {}}, {}};
    const int32_t at = text.FindNoCase(YTextView(GroupMarker, GroupMarkerLength));
    if (at >= 0) {
      item.Group = Trimmed(text.Mid(0, at));
      item.Entry.Caption.SetText(Trimmed(text.Mid(at + GroupMarkerLength, text.GetLength() - at - GroupMarkerLength)));
    }
    items.push_back(item);
  }

  std::vector<YValueMenuColumn> columns;
  YString previous;
  for (size_t k = 0; k < items.size(); ++k) {
    Item& item = items[k];
    const bool nextShares = k + 1 < items.size() && SameWord(items[k + 1].Entry.FirstWord, item.Entry.FirstWord);
    const bool differs = byMarker ? !(item.Group == previous) : !SameWord(item.Group, previous);
    bool starts = columns.empty();
    if (!starts && differs) starts = byMarker || columns.back().Entries.size() > 1 || nextShares;
    // A different group that starts no column joins the current one.
    if (!starts && differs) item.Group = YString();
    if (starts) {
      YValueMenuColumn column;
      column.Title = byMarker || nextShares ? item.Group : YString();
      columns.push_back(column);
    }
    previous = item.Group;
    // Buttons under a word's title show only the rest of the name.
    const YString text = CaptionText(item.Entry.Caption);
    const int32_t cut = item.Group.GetLength() + 1;
    if (!byMarker && !item.Group.IsEmpty() && text.GetLength() > cut) {
      const char16_t c = text[cut];
      if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
        item.Entry.Caption.SetText(text.Mid(cut, text.GetLength() - cut));
      }
    }
    columns.back().Entries.push_back(item.Entry);
  }
  return columns;
}

std::unique_ptr<YControl> MakeValueMenuGrid(YValueControl& control, int32_t columns) {
  std::unique_ptr<YControl> panel = CreatePopupPanel(control, PanelName(control));
  if (panel == nullptr || control.value == nullptr || columns < 1) return panel;
  const YValue& value = *control.value;
  YLayout* row = nullptr;
  int32_t listed = 0;
  for (int32_t i = 0; i < value.GetStepCount(); ++i) {
    const YString text = value.IndexToText(i);
    if (text.IsEmpty()) continue;
    if (listed % columns == 0) row = new YSideLayout(panel.get(), YSideLayout::Top);
    ++listed;
    AddChoiceButton(*panel, *row, Decimal(i), EntryCaption(text, false), i)->ComputeMinimalSize();
  }
  return panel;
}

std::unique_ptr<YControl> MakeValueMenuGroups(YValueControl& control, const YValueMenuPlan& plan) {
  std::unique_ptr<YControl> panel = CreatePopupPanel(control, PanelName(control));
  if (panel == nullptr || control.value == nullptr) return panel;
  int32_t position = 0;
  bool first = true;
  for (const YValueMenuColumn& column : GroupValueMenuEntries(plan, *control.value)) {
    if (!first) AddGap(*panel, *new YSideLayout(panel.get(), YSideLayout::Left));
    first = false;
    auto* layout = new YSideLayout(panel.get(), YSideLayout::Left);
    auto* title = new YStatic(panel.get(), YString(), YCaptionRef(column.Title, EntryTextFlags), false);
    title->layoutPlacement = 0;
    title->layoutBorder.X = TitleBorder;
    title->SetFont(TitleFont);
    title->layoutRatio = YPoint{0, 0};
    layout->AddControl(title);
    AddGap(*panel, *layout);
    for (const YValueMenuEntry& entry : column.Entries) {
      AddChoiceButton(*panel, *layout, Decimal(position++), entry.Caption, entry.Index)->minClientSize.Y =
          ButtonHeight;
    }
  }
  return panel;
}

void ShowValueMenu(YValueControl& control, int32_t gridColumns) {
  if (control.value == nullptr || (control.valueFlags & YValueControl::FlagValueMenu) == 0) return;
  const YValueMenuPlan plan =
      PlanValueMenu(*control.value, gridColumns, (control.valueFlags & YValueControl::FlagGroupedMenu) != 0);
  switch (plan.Form) {
    case YValueMenuForm::Grid:
      RunPanel(control, MakeValueMenuGrid(control, gridColumns), false);
      return;
    case YValueMenuForm::GroupedByMarker:
    case YValueMenuForm::GroupedByWord:
      RunPanel(control, MakeValueMenuGroups(control, plan), true);
      return;
    case YValueMenuForm::Popup:
      ShowPopup(control, plan);
      return;
  }
}

void CycleValue(YValueControl& control, int32_t delta) {
  YValue* value = control.value;
  // A double with steps has settings too, but they are points on a range:
  // only a discrete value cycles.
  if (value == nullptr || control.maxValue != nullptr || !value->IsDiscrete()) return;
  const int32_t n = value->GetStepCount();
  if (n <= 0) return;
  // A true remainder: any delta lands on a setting.
  const int64_t step = (int64_t(delta) + GetValueMenuIndex(*value)) % n;
  value->SetIndex(int32_t(step < 0 ? step + n : step));
  control.ExecuteOnChange();
  UpdateAfterChoice(control);
}

// ---- the popup-menu form ----

YValuePopupMenu::YValuePopupMenu(YValueControl& control, const YString& name)
    : YPopupMenu(&control, name), valueControl(control) {}

void YValuePopupMenu::OnValueMenuClosed(YEventArgs* /*args*/) { ValueMenuChosen(valueControl, *this); }

void ValueMenuChosen(YValueControl& control, YPopupMenu& menu) {
  if (control.value == nullptr || menu.resultId < 0) return;
  control.value->SetIndex(int32_t(menu.resultId));
  control.ExecuteOnChange();
  UpdateAfterChoice(control);
}
