// The menu of all settings of a value: the choice of the form, marker and
// word grouping into columns, empty names left out with the indices kept,
// the popup menu's choice arriving on the next tick, the grid and the
// grouped panel run modally, and cycling with wrap-around (discrete values
// only).

#include "gui/controls/YValueMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YValueControl.h"
#include "params/YDoubleValue.h"
#include "params/YEnumValue.h"
#include "params/YIntValue.h"
#include "params/YStepDoubleValue.h"
#include "windows/YWindows.h"

namespace YValueMenuTest {

using ControlText::Text;
using ControlText::TextOf;
using ValueControls::ChangeCounter;
using ValueControls::Names;
using ValueControls::Numbered;
using Event = YControlEvent;

// The columns as "title: a b | title: c".
std::string Describe(const std::vector<YValueMenuColumn>& columns) {
  std::string text;
  for (const YValueMenuColumn& column : columns) {
    if (!text.empty()) text += " | ";
    text += NarrowAscii(column.Title) + ":";
    for (const YValueMenuEntry& entry : column.Entries) text += " " + TextOf(entry.Caption);
  }
  return text;
}

std::vector<int32_t> Indices(const YValueMenuPlan& plan) {
  std::vector<int32_t> indices;
  for (const YValueMenuEntry& entry : plan.Entries) indices.push_back(entry.Index);
  return indices;
}

// ---- the form and the groups ----

TEST(YValueMenuPlanTest, MarkerNamesGiveColumnsInTheOrderTheirGroupsChange) {
  Names names({"Filters # Low", "Filters # High", "Drive # Soft", "Plain", "Filters # Band"});
  const YValueMenuPlan plan = PlanValueMenu(names.Value(), 0, true);
  EXPECT_EQ(plan.Form, YValueMenuForm::GroupedByMarker);
  EXPECT_EQ(Indices(plan), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // A name without the marker has no group; a group that comes back starts
  // a column again.
  EXPECT_EQ(Describe(GroupValueMenuEntries(plan, names.Value())),
            "Filters: Low High | Drive: Soft | : Plain | Filters: Band");
}

TEST(YValueMenuPlanTest, MarkerNamesWithoutGroupedMenusListEveryIndexInAPopup) {
  Names names({"A # x", "", "B # y"});
  const YValueMenuPlan plan = PlanValueMenu(names.Value(), 0, false);
  EXPECT_EQ(plan.Form, YValueMenuForm::Popup);
  EXPECT_EQ(Indices(plan), (std::vector<int32_t>{0, 1, 2}));
}

TEST(YValueMenuPlanTest, LongListsAreGroupedByAWordOnlyWhenFiveInARowShareIt) {
  // Twenty or nineteen names; five, four or five scattered share "Saw".
  auto make = [](int32_t count, std::vector<int32_t> saws) {
    std::vector<std::string> list = Numbered(count);
    for (int32_t at : saws) list[at] = "Saw " + std::to_string(at);
    return list;
  };
  struct Case {
    const char* Name;
    std::vector<std::string> List;
    bool Grouped;
    YValueMenuForm Form;
  } cases[] = {
      {"twenty, five in a row", make(20, {3, 4, 5, 6, 7}), true, YValueMenuForm::GroupedByWord},
      {"twenty, four in a row", make(20, {3, 4, 5, 6}), true, YValueMenuForm::Popup},
      {"twenty, five apart", make(20, {1, 3, 5, 7, 9}), true, YValueMenuForm::Popup},
      {"nineteen, five in a row", make(19, {3, 4, 5, 6, 7}), true, YValueMenuForm::Popup},
      {"twenty, grouping off", make(20, {3, 4, 5, 6, 7}), false, YValueMenuForm::Popup},
  };
  for (const Case& c : cases) {
    Names names(c.List);
    EXPECT_EQ(PlanValueMenu(names.Value(), 0, c.Grouped).Form, c.Form) << c.Name;
  }
  // A word compares without regard to case.
  std::vector<std::string> mixed = Numbered(20);
  for (int32_t i = 0; i < 5; ++i) mixed[i] = (i % 2 ? "SAW " : "saw ") + std::to_string(i);
  Names names(mixed);
  EXPECT_EQ(PlanValueMenu(names.Value(), 0, true).Form, YValueMenuForm::GroupedByWord);
}

TEST(YValueMenuPlanTest, WordColumnsShortenTheirNamesAndLeaveSinglesUntitled) {
  std::vector<std::string> list = {"Saw A", "Saw B", "Saw C",    "Saw D",    "Saw E",
                                   "Sine",  "Tri",   "Square 1", "Square 2", "Square wide"};
  while (list.size() < 20) list.push_back("Noise " + std::to_string(list.size()));
  Names names(list);
  const YValueMenuPlan plan = PlanValueMenu(names.Value(), 0, true);
  ASSERT_EQ(plan.Form, YValueMenuForm::GroupedByWord);
  const std::vector<YValueMenuColumn> columns = GroupValueMenuEntries(plan, names.Value());
  ASSERT_GE(columns.size(), 3u);
  // "Sine" follows a real group: a column without a title, which "Tri"
  // joins; "Square wide" keeps its name (lower case after the word).
  EXPECT_EQ(Describe({columns[0], columns[1], columns[2]}), "Saw: A B C D E | : Sine Tri | Square: 1 2 Square wide");
}

TEST(YValueMenuPlanTest, EmptyNamesAreLeftOutAndTheCurrentOneIsBold) {
  Names names({"a", "", "c", "d"}, 2);
  const YValueMenuPlan plan = PlanValueMenu(names.Value(), 0, true);
  EXPECT_EQ(Indices(plan), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(plan.Entries[1].Caption.Get()->FontIndex, ValueMenuCurrentFont);
  EXPECT_EQ(plan.Entries[1].Caption.Get()->TextColorIndex, ValueMenuCurrentColor);
  EXPECT_EQ(plan.Entries[0].Caption.Get()->FontIndex, -1);
  EXPECT_EQ(PlanValueMenu(names.Value(), 3, true).Form, YValueMenuForm::Grid);
}

// ---- the menus on a control ----

struct Fixture {
  explicit Fixture(std::vector<std::string> list, int32_t index = 0)
      : Window(World.MakeWindow("W")),
        Values(std::move(list), index),
        Control(*new YValueControl(&Window, Text("V"), &Values.Value(), false, nullptr, false)),
        Changes(Control) {
    GuiTest::Place(Control, 10, 10, 80, 20);
  }
  // The window opened last.
  static YControl* LastWindow() {
    const int32_t count = YWindows::GetWindowCount();
    return count > 0 ? YWindows::GetWindow(count - 1) : nullptr;
  }
  YButton* Button(YControl& panel, const char* name) {
    for (YControl* child : panel.children) {
      if (child->name == Text(name)) return dynamic_cast<YButton*>(child);
    }
    return nullptr;
  }
  GuiTest::World World;
  YControl& Window;
  Names Values;
  YValueControl& Control;
  ChangeCounter Changes;
};

TEST(YValueMenuTest, ThePopupMenuSelectsTheChosenEntrysOwnIndexOnTheNextTick) {
  Fixture f({"a", "", "c"});
  ShowValueMenu(f.Control);
  auto* menu = dynamic_cast<YValuePopupMenu*>(f.Control.valueMenu.get());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetCount(), 2);
  EXPECT_EQ(menu->GetMenuItem(1)->commandId, 2);
  menu->SetSelectedIndex(1, false);
  Event enter = GuiTest::World::Key(*menu, Event::KeyDown, 13);
  menu->OnEvent(&enter);
  EXPECT_EQ(f.Values.Value().GetIndex(), 0);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Values.Value().GetIndex(), 2);
  EXPECT_EQ(f.Changes.Count, 1);
  // The menu stays until the next one replaces it.
  EXPECT_EQ(f.Control.valueMenu.get(), menu);
}

TEST(YValueMenuTest, AMenuClosedWithoutAChoiceChangesNothing) {
  Fixture f({"a", "b"});
  ShowValueMenu(f.Control);
  auto* menu = dynamic_cast<YValuePopupMenu*>(f.Control.valueMenu.get());
  ASSERT_NE(menu, nullptr);
  Event escape = GuiTest::World::Key(*menu, Event::KeyDown, Event::KeyEscape);
  menu->OnEvent(&escape);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Values.Value().GetIndex(), 0);
  EXPECT_EQ(f.Changes.Count, 0);
}

TEST(YValueMenuTest, LongMenusStartWithAColumnPer32Entries) {
  Fixture f(Numbered(70));
  f.Control.valueFlags = uint8_t(f.Control.valueFlags & ~YValueControl::FlagGroupedMenu);
  ShowValueMenu(f.Control);
  auto* menu = dynamic_cast<YValuePopupMenu*>(f.Control.valueMenu.get());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetCount(), 70);
  EXPECT_GE(menu->columnCount, 2);
}

TEST(YValueMenuTest, NoMenuWithoutTheValueMenuFlag) {
  Fixture f({"a", "b"});
  f.Control.valueFlags = uint8_t(f.Control.valueFlags & ~YValueControl::FlagValueMenu);
  ShowValueMenu(f.Control);
  EXPECT_EQ(f.Control.valueMenu, nullptr);
}

TEST(YValueMenuTest, TheGridRunsModallyInRowsAndItsButtonSelectsTheIndex) {
  Fixture f({"a", "b", "", "d", "e"});
  int32_t rows = 0;
  f.World.System.ModalScript.push_back([&] {
    YControl* panel = f.LastWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, Text("VMenu"));
    EXPECT_EQ(panel->controlType, YControl::TypeMenu);
    rows = panel->layouts.GetCount();
    EXPECT_EQ(f.Button(*panel, "2"), nullptr);
    YButton* button = f.Button(*panel, "3");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->modalValue, 103);
    button->Click(nullptr);
  });
  const int32_t windows = YWindows::GetWindowCount();
  ShowValueMenu(f.Control, 2);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(f.Values.Value().GetIndex(), 3);
  EXPECT_EQ(f.Changes.Count, 1);
  // The panel is gone.
  EXPECT_EQ(YWindows::GetWindowCount(), windows);
}

TEST(YValueMenuTest, TheGroupedPanelSelectsTheIndexBehindItsButton) {
  Fixture f({"A # one", "", "A # two", "B # three"});
  int32_t titles = 0;
  f.World.System.ModalScript.push_back([&] {
    YControl* panel = f.LastWindow();
    ASSERT_NE(panel, nullptr);
    for (YControl* child : panel->children) titles += child->controlType == 7;
    // Buttons are numbered by their place in the panel, not by index.
    YButton* button = f.Button(*panel, "2");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(TextOf(button->caption), "three");
    button->Click(nullptr);
  });
  ShowValueMenu(f.Control);
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(f.Values.Value().GetIndex(), 3);
  EXPECT_EQ(f.Changes.Count, 1);
}

TEST(YValueMenuTest, APanelClosedWithoutAButtonChangesNothing) {
  Fixture f({"a", "b", "c"});
  f.World.System.ModalScript.push_back([&] {
    ASSERT_NE(f.LastWindow(), &f.Window);
    f.LastWindow()->CloseWindow(2);
  });
  ShowValueMenu(f.Control, 3);
  EXPECT_EQ(f.Values.Value().GetIndex(), 0);
  EXPECT_EQ(f.Changes.Count, 0);
}

// ---- cycling ----

TEST(YValueMenuTest, CyclingWrapsAroundBothEnds) {
  struct Case {
    int32_t From;
    int32_t Delta;
    int32_t To;
  } cases[] = {{0, -1, 3}, {3, 1, 0}, {1, 1, 2}, {2, 6, 0}, {0, -1000, 0}, {1, -1001, 0}};
  for (const Case& c : cases) {
    Fixture f(Numbered(4), c.From);
    CycleValue(f.Control, c.Delta);
    EXPECT_EQ(f.Values.Value().GetIndex(), c.To) << c.From << " " << c.Delta;
    EXPECT_EQ(f.Changes.Count, 1);
  }
}

TEST(YValueMenuTest, AnIntervalNeverCycles) {
  Fixture f(Numbered(4), 1);
  Names top(Numbered(4), 2);
  f.Control.maxValue = &top.Value();
  CycleValue(f.Control, 1);
  EXPECT_EQ(f.Values.Value().GetIndex(), 1);
  EXPECT_EQ(f.Changes.Count, 0);
  f.Control.maxValue = nullptr;
}

// A double that reports settings of its own: its steps are still points on
// a range, unless its owner marks it discrete.
class DoubleWithSettings : public YDoubleValue {
 public:
  DoubleWithSettings(double number, bool discrete) : YDoubleValue(YValueStore::Own<double>(number), 0.0, 1.0) {
    if (discrete) SetDiscrete(true);
  }
  int32_t GetStepCount() const override { return 4; }
};

TEST(YValueMenuTest, OnlyDiscreteValuesCycle) {
  using Make = std::function<std::unique_ptr<YValue>()>;
  struct Case {
    const char* Name;
    Make Value;
    int32_t Delta;
    double After;  // the normalised position afterwards
    bool Cycles;
  } cases[] = {
      {"integer 0..3 at 3", [] { return std::make_unique<YIntValue>(YValueStore::Own<int32_t>(3), 0, 3); }, 1, 0.0,
       true},
      {"integer 0..3 at 0 back", [] { return std::make_unique<YIntValue>(YValueStore::Own<int32_t>(0), 0, 3); }, -1,
       1.0, true},
      {"enumeration of 4 at its last",
       [] {
         auto value = std::make_unique<YEnumValue<YEnumerations::CaptionType>>();
         value->SetIndex(3);
         return value;
       },
       1, 0.0, true},
      {"on/off at on", [] { return std::make_unique<YBoolValue>(YValueStore::Own<int8_t>(1), 0, 1); }, 1, 0.0, true},
      {"on/off at off", [] { return std::make_unique<YBoolValue>(YValueStore::Own<int8_t>(0), 0, 1); }, 1, 1.0, true},
      {"double quantised to 4 steps",
       [] {
         auto value = std::make_unique<YDoubleValue>(YValueStore::Own<double>(1.0), 0.0, 1.0);
         value->SetQuantisationSteps(4);
         return value;
       },
       1, 1.0, false},
      {"double on a grid of 0.25", [] { return std::make_unique<YStepDoubleValue>(0.0, 1.0, 1.0, 0.25, 0.25); }, 1,
       1.0, false},
      {"double with 4 settings", [] { return std::make_unique<DoubleWithSettings>(1.0, false); }, 1, 1.0, false},
      {"double with 4 settings marked discrete", [] { return std::make_unique<DoubleWithSettings>(1.0, true); }, 1,
       0.0, true},
      {"frequency 20..20000 Hz",
       [] { return std::make_unique<YFrequencyValue>(YValueStore::Own<double>(20000.0), 20.0, 20000.0); }, 1, 1.0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<YValue> value = c.Value();
    EXPECT_EQ(value->IsDiscrete(), c.Cycles);
    GuiTest::World world;
    YControl& window = world.MakeWindow("W");
    auto& control = *new YValueControl(&window, Text("V"), value.get(), false, nullptr, false);
    ChangeCounter changes(control);
    CycleValue(control, c.Delta);
    EXPECT_NEAR(value->GetNormalized(), c.After, 1e-12);
    EXPECT_EQ(changes.Count, c.Cycles ? 1 : 0);
    delete &control;
  }
}

TEST(YValueMenuTest, AValueWithoutSettingsIsLeftAlone) {
  Fixture f(std::vector<std::string>{});
  CycleValue(f.Control, 1);
  EXPECT_EQ(f.Changes.Count, 0);
}

}  // namespace YValueMenuTest
