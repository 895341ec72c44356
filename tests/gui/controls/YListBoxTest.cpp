// The list box: an empty list, the current index brought back into range,
// disabled entries skipped, computed columns, EnsureVisible before the first
// layout, single and multi selection, check toggles, names found ignoring
// case and accents; clicks with Shift and Ctrl, the reordering drag in both
// selection modes, double clicks, right buttons, select-on-move, keys, the
// saved state restored into another order, the help lines; the item-list
// keys and the "listbox" element; the plain entries and their sorting.

#include "gui/controls/YListBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BlockCaptionSupport.h"
#include "ControlTextSupport.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YCaptionListItem.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YScrollBar.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YListBoxTest {

using ControlText::Text;
using Event = YControlEvent;

constexpr int32_t Row = 20;

// The frame style with a default row of 10 and check boxes of 8, recording
// the rows and check marks it paints.
class ListStyle : public GuiTest::FrameStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == 8) return 10;
    if (index == 9) return 8;
    // No caption borders.
    if (index == 2 || index == 3) return 0;
    return FrameStyle::GetMetric(index);
  }
  void PaintListRow(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& rect, uint8_t rowFlags,
                    bool highlight) override {
    Painted.push_back("row " + std::to_string(rect.Top) + " " + std::to_string(rowFlags) + (highlight ? " hot" : ""));
  }
  void PaintCheckIcon(YControl* /*control*/, YDrawer& /*drawer*/, uint8_t checkState, const YRect& rect) override {
    Painted.push_back("check " + std::to_string(rect.Left) + "," + std::to_string(rect.Top) + " " +
                      std::to_string(checkState & 3));
  }
  std::vector<std::string> Painted;
};

using ControlText::BlockPainter;

YString Wide(const char16_t* text) {
  return YString::FromView(YTextView(text, int32_t(std::char_traits<char16_t>::length(text))));
}

// A list of named entries "0", "1" ... in a 200 x 100 client area with rows
// of 20, laid out; the events it posts are counted when the queue runs.
struct Fixture : YEventReceiver {
  explicit Fixture(int32_t count = 5, bool multi = false, int32_t width = 200, int32_t height = 100)
      : Window(World.MakeWindow("W", 400, 400)) {
    Window.style = &Style;
    List = new YListBox(&Window, Text("L"));
    Entries = new YListItemArray(true);
    for (int32_t i = 0; i < count; ++i) Entries->Add(new YCaptionListItem(Text(std::to_string(i).c_str())));
    List->SetSource(Entries, true);
    List->SetOption(YListBox::MultiSelect, multi);
    List->itemHeight = Row;
    GuiTest::Place(*List, 0, 0, width, height);
    List->Refresh();
    List->SelectionChanged.AddHandler(this, &Fixture::OnSelection);
    List->ItemMoving.AddHandler(this, &Fixture::OnMoving);
    List->ItemsMoved.AddHandler(this, &Fixture::OnMoved);
    List->ItemCheckChanged.AddHandler(this, &Fixture::OnCheck);
  }
  void OnSelection(YEventArgs* /*args*/) { ++Selections; }
  void OnMoving(YEventArgs* args) { Moves.push_back("moving " + Pair(args->Extra)); }
  void OnMoved(YEventArgs* args) { Moves.push_back("moved " + Pair(args->Extra)); }
  void OnCheck(YValueEventArgs* /*args*/) { ++Checks; }
  static std::string Pair(uint64_t extra) {
    return std::to_string(int32_t(uint32_t(extra))) + "," + std::to_string(int32_t(uint32_t(extra >> 32)));
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }

  int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    Event event = GuiTest::World::Mouse(Window, type, x, y, input);
    return List->OnEvent(&event);
  }
  // A press, or a move, on the row (first column).
  int32_t OnRow(int32_t type, int32_t row, uint8_t input = 0) { return Mouse(type, 30, row * Row + 5, input); }
  int32_t Key(int32_t key, uint8_t input = 0, int32_t type = Event::KeyDown) {
    Event event = GuiTest::World::Key(Window, type, key, input);
    return List->OnEvent(&event);
  }
  YListItem& Item(int32_t index) { return *Entries->GetItem(index); }
  // The names in list order, "0 1 2".
  std::string Order() {
    std::string names;
    for (int32_t i = 0; i < Entries->GetCount(); ++i)
      names += (names.empty() ? "" : " ") + NarrowAscii(Item(i).GetName());
    return names;
  }
  // The selected indexes, "0 3".
  std::string Selected() {
    std::string indexes;
    for (int32_t i = 0; i < Entries->GetCount(); ++i)
      if (Item(i).IsSelected()) indexes += (indexes.empty() ? "" : " ") + std::to_string(i);
    return indexes;
  }

  ListStyle Style;
  GuiTest::World World;
  YControl& Window;
  YListBox* List = nullptr;
  YListItemArray* Entries = nullptr;
  int32_t Selections = 0;
  int32_t Checks = 0;
  std::vector<std::string> Moves;
};

// ---- model, layout, scrolling ----

TEST(YListBoxTest, AnEmptyListHasNothingToHitOrScroll) {
  Fixture f(0);
  EXPECT_EQ(f.List->GetCurrent(), 0);
  EXPECT_EQ(f.List->HitTest(YPoint{10, 10}), -1);
  const YScrollBar& bar = *f.List->scrollBar;
  EXPECT_EQ(bar.minimum, 0);
  EXPECT_EQ(bar.maximum, -1);
  EXPECT_EQ(bar.pageSize, 1);
  EXPECT_FALSE(bar.Has(YControl::Flag::Enabled));
  EXPECT_TRUE(f.List->GetItemRect(0).IsEmpty());
  // Every event goes to the default handling.
  EXPECT_EQ(f.Key(YControlEvent::KeyArrowDown + 100), 0);
}

// A bar that hides itself shows exactly while the rows exceed the view.
TEST(YListBoxTest, AHidingScrollBarFollowsTheRows) {
  Fixture f(3);
  f.List->scrollBar->flags = YScrollBar::AutoHide;
  f.List->Refresh();
  EXPECT_FALSE(f.List->scrollBar->Has(YControl::Flag::Visible));
  for (int32_t i = 0; i < 3; ++i) f.Entries->Add(new YCaptionListItem(Text("more")));
  f.List->Refresh();
  EXPECT_TRUE(f.List->scrollBar->Has(YControl::Flag::Visible));
  EXPECT_EQ(f.List->scrollBar->maximum, 6 * Row - 1);
  EXPECT_EQ(f.List->scrollBar->pageSize, 100);
}

TEST(YListBoxTest, RefreshBringsTheCurrentIndexBackWithoutAnEvent) {
  Fixture f(5);
  f.List->SetSelectedIndex(4, false);
  for (int32_t i = 4; i >= 2; --i) {
    delete f.Entries->items[i];
    f.Entries->items.RemoveAt(i);
  }
  f.List->Refresh();
  f.Run();
  EXPECT_EQ(f.List->GetCurrent(), 1);
  EXPECT_EQ(f.Selections, 0);
}

TEST(YListBoxTest, DisabledEntriesAreSkippedWithTheOption) {
  Fixture f(5);
  f.List->SetOption(YListBox::SkipDisabled, true);
  f.Item(0).SetEnabled(false);
  f.Item(1).SetEnabled(false);
  f.List->Refresh();
  EXPECT_EQ(f.List->GetCurrent(), 2);
  // A click on a disabled entry is ignored.
  f.OnRow(Event::LeftButtonDown, 1);
  EXPECT_EQ(f.List->GetCurrent(), 2);
}

TEST(YListBoxTest, ColumnsComputedFromTheWidestCaption) {
  Fixture f(10, false, 200, 100);
  for (int32_t i = 0; i < 10; ++i) {
    auto& entry = static_cast<YCaptionListItem&>(f.Item(i));
    entry.caption.Edit().SetBorders(YPoint{0, 0});
    entry.caption.Edit().SetPainter(std::make_unique<BlockPainter>(40, 12));
  }
  f.List->SetOption(YListBox::ComputeColumns, true);
  f.List->Refresh();
  EXPECT_EQ(f.List->columnCount, 3);
  EXPECT_EQ(f.List->columnWidth, 66);
  // Four rows of 20.
  EXPECT_EQ(f.List->scrollBar->maximum, 4 * Row - 1);
  // Rows fill left to right.
  const YRect fifth = f.List->GetItemRect(4);
  EXPECT_EQ(fifth.Left, 66);
  EXPECT_EQ(fifth.Top, Row);
  EXPECT_EQ(f.List->HitTest(YPoint{70, Row + 3}), 4);
  EXPECT_EQ(f.List->HitTest(YPoint{140, 3 * Row + 3}), -1);  // past the tenth
}

TEST(YListBoxTest, EnsureVisibleBeforeTheFirstLayoutWaitsForTheRows) {
  ListStyle style;
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 400, 400);
  window.style = &style;
  auto* list = new YListBox(&window, Text("L"));
  auto* entries = new YListItemArray(true);
  for (int32_t i = 0; i < 20; ++i) entries->Add(new YCaptionListItem(Text("x")));
  list->SetSource(entries, true);
  list->itemHeight = Row;
  list->EnsureVisible(12);
  EXPECT_EQ(list->pendingVisibleIndex, 12);
  EXPECT_EQ(list->scrollBar->position, 0);
  // A refresh before the list has its place (a window already laid out
  // relays its children) keeps the index for the real page.
  list->Refresh();
  EXPECT_EQ(list->pendingVisibleIndex, 12);
  EXPECT_EQ(list->scrollBar->position, 0);
  GuiTest::Place(*list, 0, 0, 200, 100);
  list->Refresh();
  EXPECT_EQ(list->pendingVisibleIndex, -1);
  // Row 12 spans 240..259; the view scrolls to its bottom less the page.
  EXPECT_EQ(list->scrollBar->position, 259 - 100);
  EXPECT_EQ(list->GetItemRect(12).Top, 81);
}

TEST(YListBoxTest, SelectingInSingleAndMultiSelection) {
  Fixture single(8);
  single.List->SetItemSelected(3, true, true);
  EXPECT_EQ(single.Selected(), "");
  single.List->SelectItem(5, true);
  single.Run();
  EXPECT_EQ(single.List->GetCurrent(), 5);
  EXPECT_EQ(single.Selections, 1);
  // The current entry paints selected whatever its flag.
  EXPECT_EQ(single.List->GetItemState(5) & YListItem::StateSelected, 0);

  Fixture multi(8, true);
  multi.List->SelectAll(true, false);
  multi.List->SelectItem(5, true);
  multi.Run();
  EXPECT_EQ(multi.Selected(), "5");
  EXPECT_EQ(multi.List->GetCurrent(), 5);
  EXPECT_EQ(multi.Selections, 1);
  EXPECT_EQ(multi.List->GetItemState(99), YListItem::StateEnabled);
}

// The current index may live in the owner's variable: the list reads and
// writes it there once linked, and keys move it.
TEST(YListBoxTest, TheCurrentIndexLinkedToAnOutsideVariable) {
  Fixture f(6);
  int32_t outside = 3;
  f.List->SetSelectedIndex(YLinkedValue<int32_t>::Outside(&outside), true);
  EXPECT_EQ(f.List->GetCurrent(), 3);
  f.Key(YControlEvent::KeyArrowDown);
  EXPECT_EQ(outside, 4);
  outside = 1;
  EXPECT_EQ(f.List->GetCurrent(), 1);
  // An outside index out of range is refused.
  int32_t stray = 9;
  f.List->SetSelectedIndex(YLinkedValue<int32_t>::Outside(&stray), true);
  EXPECT_EQ(f.List->GetCurrent(), 1);
  f.Run();
  EXPECT_EQ(f.Selections, 2);
}

TEST(YListBoxTest, ToggleAndFindByName) {
  Fixture f(3);
  f.Item(1).SetCheckState(2);
  f.List->ToggleItemCheck(1, true);
  f.List->ToggleItemCheck(0, true);
  f.Run();
  EXPECT_EQ(f.Item(1).GetCheckState(), 0);
  EXPECT_EQ(f.Item(0).GetCheckState(), 1);
  EXPECT_EQ(f.Checks, 2);
  // A disabled entry keeps its mark.
  f.Item(2).SetEnabled(false);
  f.List->ToggleItemCheck(2, true);
  EXPECT_EQ(f.Item(2).GetCheckState(), 0);

  static_cast<YCaptionListItem&>(f.Item(2)).caption.SetText(Wide(u"Crème Brûlée"));
  EXPECT_EQ(f.List->FindItemByName(Wide(u"CREME brulee")), 2);
  EXPECT_EQ(f.List->FindItemByName(Text("creme")), -1);
  EXPECT_EQ(f.List->FindItemByName(YString()), -1);
}

// ---- input ----

TEST(YListBoxTest, ShiftAndCtrlClicksInMultiSelection) {
  Fixture f(6, true);
  f.OnRow(Event::LeftButtonDown, 1);
  f.OnRow(Event::LeftButtonDown, 4, Event::ShiftKey);
  EXPECT_EQ(f.Selected(), "1 2 3 4");
  EXPECT_EQ(f.List->GetCurrent(), 4);
  EXPECT_EQ(f.List->anchor, 1);
  f.OnRow(Event::LeftButtonDown, 2, Event::ControlKey);
  EXPECT_EQ(f.Selected(), "1 3 4");
  // A plain click on another entry selects it alone.
  f.OnRow(Event::LeftButtonDown, 0);
  EXPECT_EQ(f.Selected(), "0");
  // Clicking the current entry with everything selected deselects all.
  f.Key('A', Event::ControlKey);
  EXPECT_EQ(f.Selected(), "0 1 2 3 4 5");
  f.OnRow(Event::LeftButtonDown, 0);
  EXPECT_EQ(f.Selected(), "");
  f.Run();
  EXPECT_EQ(f.Selections, 6);
}

TEST(YListBoxTest, DraggingOneEntryMovesItStepByStep) {
  Fixture f(5);
  f.List->SetOption(YListBox::ItemsMovable, true);
  f.OnRow(Event::LeftButtonDown, 1);
  f.OnRow(Event::MouseMove, 2);
  f.OnRow(Event::MouseMove, 3);
  EXPECT_EQ(f.Order(), "0 2 3 1 4");
  EXPECT_EQ(f.List->GetCurrent(), 3);
  f.Run();
  f.Moves.push_back("released");
  f.OnRow(Event::LeftButtonUp, 3);
  f.Run();
  const std::vector<std::string> expected = {"moving 1,2", "moving 1,3", "released", "moved 1,3"};
  EXPECT_EQ(f.Moves, expected);
}

// A drag ends once, however it ends; a cancelled drag-and-drop posts nothing.
TEST(YListBoxTest, EveryEndOfADragReportsItOnce) {
  struct Case {
    const char* Name;
    std::function<void(Fixture&)> End;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"released", [](Fixture& f) { f.OnRow(Event::LeftButtonUp, 2); }, {"moving 0,2", "moved 0,2"}},
      {"focus lost",
       [](Fixture& f) {
         Event event = GuiTest::World::Mouse(f.Window, Event::WindowActivation, 0, 0);
         f.List->OnEvent(&event);
       },
       {"moving 0,2", "moved 0,2"}},
      {"dropped",
       [](Fixture& f) { f.List->OnDragFinished(&f.Window, YString(), YPoint{}, true); },
       {"moving 0,2", "moved 0,2"}},
      {"drop cancelled",
       [](Fixture& f) { f.List->OnDragFinished(&f.Window, YString(), YPoint{}, false); },
       {"moving 0,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f(4);
    f.List->SetOption(YListBox::ItemsMovable, true);
    f.OnRow(Event::LeftButtonDown, 0);
    f.OnRow(Event::MouseMove, 2);
    c.End(f);
    f.OnRow(Event::LeftButtonUp, 2);  // a second end reports nothing more
    f.Run();
    EXPECT_EQ(f.Moves, c.Expected);
    EXPECT_EQ(f.List->dragOrigin, -1);
    EXPECT_FALSE(f.List->pressed);
  }
}

TEST(YListBoxTest, DraggingASelectionKeepsItsOrderAndStaysInTheList) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Selected;
    int32_t Current;
    int32_t Target;
    const char* Order;
  };
  const Case cases[] = {
      {"jump down", {0, 1}, 1, 4, "2 3 4 0 1"},
      {"already at the end", {3, 4}, 3, 4, "0 1 2 3 4"},
      {"up past the start", {2, 4}, 4, 0, "2 4 0 1 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f(5, true);
    f.List->SetOption(YListBox::ItemsMovable, true);
    f.OnRow(Event::LeftButtonDown, c.Current);
    for (int32_t i : c.Selected) f.Item(i).SetSelected(true);
    f.OnRow(Event::MouseMove, c.Target);
    EXPECT_EQ(f.Order(), c.Order);
    EXPECT_EQ(f.List->GetCurrent(), c.Target);
  }
}

TEST(YListBoxTest, ADoubleClickNeverStartsADrag) {
  Fixture f(5);
  f.List->SetOption(YListBox::ItemsMovable, true);
  f.OnRow(Event::LeftDoubleClick, 1);
  f.OnRow(Event::MouseMove, 3);
  f.OnRow(Event::LeftButtonUp, 3);
  f.Run();
  EXPECT_EQ(f.Order(), "0 1 2 3 4");
  EXPECT_TRUE(f.Moves.empty());
}

TEST(YListBoxTest, RightButtonsStayInsideTheList) {
  Fixture f(5);
  f.List->helpText = Text("Help");
  for (int32_t type : {Event::RightButtonDown, Event::RightButtonUp}) {
    Event event = GuiTest::World::Mouse(f.Window, type, 30, 3 * Row + 5);
    EXPECT_EQ(GuiTest::World::Send(f.Window, event), 1);
  }
  EXPECT_EQ(f.List->GetCurrent(), 3);
  // The base would have opened the help on the release.
  EXPECT_TRUE(f.World.Module->Helped.empty());
}

TEST(YListBoxTest, SelectOnMoveFollowsThePointerAndIgnoresTheWheel) {
  Fixture f(20);
  f.List->SetOption(YListBox::SelectOnMove, true);
  f.OnRow(Event::MouseMove, 2);
  EXPECT_EQ(f.List->GetCurrent(), 2);
  Event wheel = GuiTest::World::Mouse(f.Window, Event::MouseWheel, 30, 5);
  wheel.Delta = -120;
  EXPECT_EQ(f.List->OnEvent(&wheel), 1);
  EXPECT_EQ(f.List->scrollBar->position, 0);
  // Without the option the wheel scrolls.
  f.List->SetOption(YListBox::SelectOnMove, false);
  f.List->OnEvent(&wheel);
  EXPECT_GT(f.List->scrollBar->position, 0);
}

TEST(YListBoxTest, Keys) {
  struct Case {
    const char* Name;
    int32_t Columns;
    int32_t Start;
    int32_t Key;
    uint8_t Input;
    int32_t Handled;
    int32_t Current;
  };
  const Case cases[] = {
      {"Left in one column", 1, 3, Event::KeyArrowLeft, 0, 1, 3},
      {"Right in one column", 1, 3, Event::KeyArrowRight, 0, 1, 3},
      {"Left in two columns", 2, 3, Event::KeyArrowLeft, 0, 1, 2},
      {"Down in two columns", 2, 3, Event::KeyArrowDown, 0, 1, 5},
      {"Up at the top", 1, 0, Event::KeyArrowUp, 0, 1, 0},
      {"Page Down by 5 rows of 2", 2, 3, 34, 0, 1, 13},
      {"Page Up clamped", 2, 3, 33, 0, 1, 0},
      {"End", 1, 3, 35, 0, 1, 39},
      {"Home", 1, 3, 36, 0, 1, 0},
      {"Ctrl+A in single selection", 1, 3, 'A', Event::ControlKey, 0, 3},
      {"Enter without a handler", 1, 3, 13, 0, 0, 3},
      {"Delete without a hook", 1, 3, 46, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f(40, false, 200, 100);
    f.List->columnCount = c.Columns;
    f.List->Refresh();
    f.List->SetSelectedIndex(c.Start, false);
    EXPECT_EQ(f.Key(c.Key, c.Input), c.Handled);
    EXPECT_EQ(f.List->GetCurrent(), c.Current);
  }
}

TEST(YListBoxTest, EnterActivatesOrTogglesAndItsReleaseFollows) {
  Fixture f(3);
  EXPECT_EQ(f.Key(13, 0, Event::KeyUp), 0);
  int32_t activations = 0;
  struct Counter : YEventReceiver {
    int32_t* Count;
    void On(YEventArgs* /*args*/) { ++*Count; }
  } counter;
  counter.Count = &activations;
  f.List->ItemActivated.AddHandler(&counter, &Counter::On);
  EXPECT_EQ(f.Key(13), 1);
  EXPECT_EQ(f.Key(13, 0, Event::KeyUp), 1);
  f.Run();
  EXPECT_EQ(activations, 1);
  // With check boxes Enter toggles the current entry instead.
  f.List->SetItemChecks(true);
  f.Key(13);
  EXPECT_EQ(f.Item(0).GetCheckState(), 1);
  f.Run();
  EXPECT_EQ(activations, 1);
}

TEST(YListBoxTest, ClickingACheckBoxTogglesIt) {
  Fixture f(3);
  f.List->SetItemChecks(true);
  f.List->Refresh();
  const YRect box = f.List->GetCheckBoxRect(f.List->GetItemRect(1));
  EXPECT_EQ(box.Left, 4);
  EXPECT_EQ(box.Right - box.Left + 1, 8);
  EXPECT_EQ(box.Top, Row + Row / 2 - 4);
  f.Mouse(Event::LeftButtonDown, box.Left + 1, box.Top + 1);
  EXPECT_EQ(f.Item(1).GetCheckState(), 1);
  EXPECT_EQ(f.List->GetCurrent(), 0);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.List->GetCursor(YPoint{box.Left + 1, box.Top + 1}, cursor), YControl::CursorClickable);
  f.Item(1).SetEnabled(false);
  EXPECT_EQ(f.List->GetCursor(YPoint{box.Left + 1, box.Top + 1}, cursor), 5);
  EXPECT_EQ(f.List->GetCursor(YPoint{100, box.Top + 1}, cursor), YControl::CursorDefault);
}

// ---- saved state and help ----

TEST(YListBoxTest, StateIsRestoredByNamesIntoAnotherOrder) {
  Fixture saved(4, true);
  saved.List->SetItemChecks(true);
  saved.Item(0).SetCheckState(1);    // "0" checked
  saved.List->SelectItem(2, false);  // "2" selected and current
  YXmlNode node(Text("L"));
  EXPECT_TRUE(saved.List->SaveState(node));
  EXPECT_EQ(NarrowAscii(node.GetAttributeText(YHashedName(Text("selected")), YString())), "2");
  int32_t children = 0;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    children += child->GetName() == Text("item") ? 1 : 0;
  EXPECT_EQ(children, 2);

  Fixture loaded(4, true);
  loaded.List->SetItemChecks(true);
  loaded.Entries->MoveItem(0, 3);  // "1 2 3 0"
  loaded.Item(1).SetCheckState(2);
  loaded.Item(0).SetSelected(true);
  loaded.List->LoadState(node);
  EXPECT_EQ(loaded.Order(), "1 2 3 0");
  EXPECT_EQ(loaded.Item(3).GetCheckState(), 1);
  EXPECT_EQ(loaded.Item(1).GetCheckState(), 0);
  EXPECT_EQ(loaded.Selected(), "1");
  EXPECT_EQ(loaded.List->GetCurrent(), 1);
}

TEST(YListBoxTest, HelpLinesFollowTheOptions) {
  Fixture f(2, true);
  f.List->SetOption(YListBox::ItemsMovable, true);
  YXmlNode node(Text("info"));
  f.List->StoreInfo(node);
  EXPECT_EQ(NarrowAscii(node.GetAttributeText(YHashedName(Text("controlname")), YString())),
            "Multi-selection listbox");
  std::vector<std::string> lines;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    if (child->GetName() == Text("controlitem")) lines.push_back(NarrowAscii(child->GetValue().ToString()));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1],
            "<control>Left mouse button drag</control> changes the order of items by moving the selected item(s).");
  EXPECT_EQ(lines[3],
            "<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
            "selection.");
  EXPECT_EQ(lines[7],
            "<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
}

// ---- painting ----

TEST(YListBoxTest, PaintsOnlyTheVisibleRowsWithTheirStates) {
  Fixture f(40, false, 200, 50);
  f.List->SetItemChecks(true);
  f.Item(4).SetCheckState(1);
  f.Item(3).SetEnabled(false);
  f.List->SetSelectedIndex(4, false);  // row 4 (80..99) ends at the view's bottom: scrolled to 49
  f.List->Refresh();
  f.Style.Painted.clear();
  RecordingDrawer drawer;
  drawer.SetClipRect(YRect{0, 0, 199, 49});
  f.List->PaintContent(drawer);
  // Row 2 enabled with a check box; row 3 disabled; row 4 current, so
  // selected and highlighted, and checked.
  const std::vector<std::string> expected = {"row -9 36",    "check 4,-3 0",  "row 11 32",
                                             "check 4,17 0", "row 31 45 hot", "check 4,37 1"};
  EXPECT_EQ(f.Style.Painted, expected);
}

// ---- the item-list keys and the "listbox" element ----

TEST(YListBoxTest, ItemListKeys) {
  struct Case {
    const char* Xml;
    bool Checks;
    int32_t Height;
    int32_t Rows;
  };
  const Case cases[] = {{"<l/>", false, 0, 2},
                        {"<l itemheight=\"0\"/>", false, 0, 2},
                        {"<l itemchecks=\"1\" itemheight=\"18\"/>", true, 18, 2},
                        {"<l minvisiblerows=\"5\"/>", false, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    Fixture f(3);
    f.List->itemHeight = 0;
    YXmlNode node;
    LoadXmlTextFromString(node, Text(c.Xml));
    f.List->LoadDescription(node);
    EXPECT_EQ(f.List->HasItemChecks(), c.Checks);
    EXPECT_EQ(f.List->itemHeight, c.Height);
    EXPECT_EQ(f.List->minVisibleRows, c.Rows);
    int32_t width = 0;
    int32_t height = 0;
    f.List->GetMinimalContentSize(width, height);
    // Without a fixed height the style's default row of 10 is the least.
    EXPECT_EQ(height, c.Rows * (c.Height > 0 ? c.Height : 10));
    EXPECT_EQ(width, 2 * 4 + 8);
  }
  Fixture f(1);
  EXPECT_EQ(f.List->scrollBar->name, Text("VScrollBar"));
  EXPECT_EQ(f.List->GetResizeFlags(), 3);
}

TEST(YListBoxTest, TheListboxElementBuildsItsEntries) {
  RegisterStandardControlMakers();
  ListStyle style;
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  window.style = &style;
  window.Clear(YControl::Flag::LaidOut);
  YXmlNode node;
  LoadXmlTextFromString(node, Text("<host><listbox name=\"L\" multiselect=\"1\" selected=\"2\" checkboxes=\"1\">"
                                   "<item text=\"a\"/><item text=\"b\" check=\"2\" enabled=\"0\"/>"
                                   "<item text=\"c\" selected=\"1\" hascheckbox=\"0\"/></listbox></host>"));
  window.LoadDescription(node);
  auto* list = dynamic_cast<YListBox*>(window.children[window.children.GetCount() - 1]);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_TRUE(list->IsMultiSelect());
  EXPECT_TRUE(list->HasItemChecks());
  EXPECT_EQ(list->GetCurrent(), 2);
  EXPECT_EQ(list->GetItemState(0), 0x24);
  EXPECT_EQ(list->GetItemState(1), 0x22);
  EXPECT_EQ(list->GetItemState(2), 0x0C);
  EXPECT_EQ(list->FindItemByName(Text("B")), 1);
}

// ---- entries ----

TEST(YListBoxTest, AFreshEntryReads36) {
  YCaptionListItem caption;
  YTextListItem text(Text("t"));
  EXPECT_EQ(caption.GetState(), 36);
  EXPECT_EQ(text.GetState(), 36);
}

TEST(YListBoxTest, TheTextEntryMirrorsItsSelectionIntoTheLinkedBoolean) {
  YTextListItem item(Text("t"));
  bool outside = false;
  item.LinkSelection(&outside);
  item.SetSelected(true);
  EXPECT_TRUE(outside);
  EXPECT_TRUE(item.changed);
  EXPECT_EQ(item.GetState() & YListItem::StateSelected, YListItem::StateSelected);
  item.SetSelected(false);
  EXPECT_FALSE(outside);
  outside = true;
  EXPECT_TRUE(item.IsSelected());
  // The check state is its own.
  item.SetCheckState(1);
  EXPECT_TRUE(outside);
  EXPECT_EQ(item.GetState() & 3, 1);
}

TEST(YListBoxTest, SortingByNameIgnoresCaseAndAccents) {
  YListItemArray entries(true);
  for (const char16_t* name : {u"beta", u"Éclair", u"alpha", u"ECLAIR", u"Alpha", u"eclair"})
    entries.Add(new YCaptionListItem(Wide(name)));
  entries.Add(new YTextListItem(Wide(u"BETA")));
  entries.SortByName();
  std::vector<std::string> names;
  for (YListItem* item : entries.items) {
    YString name = item->GetName();
    std::string narrow;
    for (int32_t i = 0; i < name.GetLength(); ++i) narrow += name[i] < 128 ? char(name[i]) : '*';
    names.push_back(narrow);
  }
  // Equal names keep their order.
  const std::vector<std::string> expected = {"alpha", "Alpha", "beta", "BETA", "*clair", "ECLAIR", "eclair"};
  EXPECT_EQ(names, expected);
}

TEST(YListBoxTest, MovingEntriesInTheArray) {
  YListItemArray entries(true);
  for (const char* name : {"a", "b", "c", "d"}) entries.Add(new YCaptionListItem(Text(name)));
  const auto order = [&entries] {
    std::string names;
    for (YListItem* item : entries.items) names += NarrowAscii(item->GetName());
    return names;
  };
  EXPECT_TRUE(entries.MoveItem(0, 2));
  EXPECT_EQ(order(), "bcad");
  EXPECT_TRUE(entries.MoveItem(9, -4));  // both clamped
  EXPECT_EQ(order(), "dbca");
  EXPECT_TRUE(entries.MoveItem(1, 1));
  EXPECT_EQ(order(), "dbca");
  YListItemArray empty(true);
  EXPECT_FALSE(empty.MoveItem(0, 0));
}

}  // namespace YListBoxTest
