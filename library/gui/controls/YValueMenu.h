#pragma once
// The menu of all settings of a discrete value (a selection, an enumeration,
// a small integer range), for every value control: a grid of buttons when
// the caller asks for columns, a panel of titled columns when the names fall
// into groups, otherwise a popup menu. CycleValue steps such a value with
// wrap-around.
//
// Names fall into groups in two ways: by the marker " # " inside a name
// ("Filters # Low-pass": group "Filters", entry "Low-pass"), or, in long
// lists, by a first word that five or more names in a row share.
//
// The grid and the grouped panel run modally and are gone when the call
// returns; the popup menu stays in the control's valueMenu and its choice
// arrives later, when its window-closed event runs.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "graphics/YCaption.h"
#include "gui/controls/YPopupMenu.h"

class YControl;
class YValue;
class YValueControl;

// Bold, in style colour 2: the entry of the value's current setting.
constexpr int32_t ValueMenuCurrentFont = 1;
constexpr int32_t ValueMenuCurrentColor = 2;
// Modal value of the buttons: this plus the setting's index.
constexpr int32_t ValueMenuResultBase = 100;

enum class YValueMenuForm { Grid, GroupedByMarker, GroupedByWord, Popup };

// One listed setting: its caption, its index in the value, and the first
// word of its name.
struct YValueMenuEntry {
  YCaptionRef Caption;
  int32_t Index = 0;
  YString FirstWord;
};

struct YValueMenuPlan {
  YValueMenuForm Form = YValueMenuForm::Popup;
  std::vector<YValueMenuEntry> Entries;
};

// One column of the grouped panel: its title and its entries, the captions
// already shortened.
struct YValueMenuColumn {
  YString Title;
  std::vector<YValueMenuEntry> Entries;
};

// The current setting: round((n - 1) x normalised) for n of 2 or more, else 0.
int32_t GetValueMenuIndex(const YValue& value);

// Lists the settings and picks the form. Empty names are not listed;
// gridColumns above 0 asks for the grid; groupedAllowed is the control's
// grouped-menu flag.
YValueMenuPlan PlanValueMenu(const YValue& value, int32_t gridColumns, bool groupedAllowed);

// The columns of a grouped plan, in the order their groups first appear.
std::vector<YValueMenuColumn> GroupValueMenuEntries(const YValueMenuPlan& plan, const YValue& value);

// Opens the menu of the control's value (only with a value and the control's
// value-menu flag). The value classes carry no grid column count, so a
// caller that wants the grid passes its columns.
void ShowValueMenu(YValueControl& control, int32_t gridColumns = 0);

// Steps a discrete value (YValue::IsDiscrete, with settings) by delta with
// wrap-around; a double value, also one with steps, and an interval (a
// control with a maximum) never cycle.
void CycleValue(YValueControl& control, int32_t delta);

// The popup-menu form: a popup menu that hands its choice to the control
// that opened it.
class YValuePopupMenu : public YPopupMenu {
 public:
  YValuePopupMenu(YValueControl& control, const YString& name);

  // The window-closed handler: a chosen index goes to the value.
  void OnValueMenuClosed(YEventArgs* args);

  YValueControl& valueControl;
};

// The chosen command id of the menu (when 0 or more) selects that index,
// runs the change listeners and updates the layout.
void ValueMenuChosen(YValueControl& control, YPopupMenu& menu);

// The grid and the grouped panel, filled but not run.
std::unique_ptr<YControl> MakeValueMenuGrid(YValueControl& control, int32_t columns);
std::unique_ptr<YControl> MakeValueMenuGroups(YValueControl& control, const YValueMenuPlan& plan);
