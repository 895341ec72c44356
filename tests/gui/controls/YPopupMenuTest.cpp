// Menu entries and their markup, the popup menu (columns, the sub-menu chain,
// keys, closing on deactivation, runs, the host), the menu bar's titles with
// their links, and the menu bar.

#include "gui/controls/YPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlockCaptionSupport.h"
#include "ControlTextSupport.h"
#include "core/YEventQueue.h"
#include "core/YException.h"
#include "gui/GuiTestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuBar.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YMenuItem.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YPopupMenuTest {

using ControlText::Text;
using Event = YControlEvent;

using ControlText::BlockPainter;

YMenuItem* Block(int64_t id, int32_t width = 40, int32_t height = 16) {
  YCaptionRef caption(YString(), 8);
  caption.Edit().SetBorders(YPoint{0, 0});
  caption.Edit().SetPainter(std::make_unique<BlockPainter>(width, height));
  return new YMenuItem(std::move(caption), id);
}

std::string Narrow(const YString& text) { return NarrowAscii(text); }

// ---- entries and markup ----

const std::string Start =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3><center>";

TEST(YMenuItemTest, MarkupEscapesTheTextAndNamesTheIcon) {
  EXPECT_EQ(Narrow(MakeMenuItemMarkup(Text("a<b"), -1, false)),
            Start + "</center></td><td valign=center><left>a&lt;b</td></tr>");
  EXPECT_EQ(Narrow(MakeMenuItemMarkup(Text("x"), -1, true)),
            Start + "</center></td><td valign=center><left><b>x</td></tr>");
  EXPECT_EQ(Narrow(MakeMenuItemMarkup(Text("x"), 0, false)),
            Start + "<img icon=left align=center valign=center></center></td><td valign=center><left>x</td></tr>");
  // The last name of the table, then numbers beyond it: no icon, cell kept.
  EXPECT_NE(Narrow(MakeMenuItemIconMarkup(137)), "");
  EXPECT_EQ(Narrow(MakeMenuItemIconMarkup(138)), "");
  EXPECT_EQ(Narrow(MakeMenuItemIconMarkup(500)), "");
  EXPECT_EQ(Narrow(MakeMenuItemIconMarkup(-7)), "");
}

TEST(YMenuItemTest, TwoLineMarkupKeepsTheDescriptionsMarkup) {
  EXPECT_EQ(
      Narrow(MakeMenuItemTwoLineMarkup(Text("R&D"), Text("<i>x</i>"), -1)),
      Start + "</center></td><td valign=center autosize=1><left><b>R&amp;D</b><p><alpha value=128><i>x</i></td></tr>");
}

TEST(YMenuItemTest, AFreshEntryAndItsCaption) {
  YMenuItem item(Text("Open"), 3, 42);
  EXPECT_EQ(item.GetState(), 36);
  EXPECT_EQ(item.commandId, 42);
  const YCaption* caption = item.caption.Get();
  ASSERT_NE(caption, nullptr);
  EXPECT_NE(caption->Content, nullptr);
  EXPECT_EQ(caption->BorderX, 0);
  EXPECT_EQ(caption->BorderY, 0);
}

// The frame style with a default row of 10, check boxes of 8 and no caption
// borders.
class MenuStyle : public GuiTest::FrameStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == 8) return 10;
    if (index == 9) return 8;
    if (index == 2 || index == 3) return 0;
    // Menu-bar titles: 4 left, 6 right, overlapping by 5.
    if (index == 15) return 4;
    if (index == 16) return 6;
    if (index == 17) return 5;
    return FrameStyle::GetMetric(index);
  }
  void PaintMenuBarItem(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& rect, bool selected,
                        bool enabled) override {
    Titles.push_back(std::to_string(rect.Left) + "-" + std::to_string(rect.Right) + (selected ? " current" : "") +
                     (enabled ? "" : " disabled"));
  }
  std::vector<std::string> Titles;
};

struct World {
  World() : Window(Gui.MakeWindow("W", 400, 300)) { Window.style = &Style; }
  MenuStyle Style;
  GuiTest::World Gui;
  YControl& Window;
};

TEST(YMenuItemTest, OwnedSubmenusGoWithTheEntryBorrowedOnesStay) {
  World w;
  auto* borrowed = new YPopupMenu(&w.Window, Text("B"));
  {
    YMenuItem owner(Text("a"), -1, 1);
    owner.SetSubmenu(new YPopupMenu(&w.Window, Text("O")), true);
    YMenuItem lender(Text("b"), -1, 2);
    lender.SetSubmenu(borrowed, false);
  }
  // Still whole (ASan would report a freed menu).
  EXPECT_EQ(borrowed->GetCount(), 0);
  delete borrowed;
}

TEST(YMenuItemTest, SeparatorsFollowEntriesOnly) {
  World w;
  YPopupMenu menu(&w.Window, Text("M"));
  menu.AddSeparator();
  EXPECT_EQ(menu.GetCount(), 0);
  menu.AddItem(new YMenuItem(Text("a"), -1, 1));
  menu.AddSeparator();
  ASSERT_EQ(menu.GetCount(), 2);
  EXPECT_NE(menu.GetMenuItem(1), nullptr);
}

// ---- menu bar titles and their links ----

int32_t LinkSlot(const YControl& menu) {
  for (int32_t i = 0; i < YControl::TagSlotCount; ++i) {
    if (menu.GetTagSlot(i).Tag == YMenuBarItem::LinkTag) return i;
  }
  return -1;
}

void Take(YControl& menu, int32_t slot) {
  menu.tagSlots[slot] = YControlTagSlot{uint32_t(0x1000 + slot), 1, nullptr, nullptr};
}

TEST(YMenuBarItemTest, TheLinkTakesTheFirstFreeSlotFromFive) {
  struct Case {
    std::vector<int32_t> Taken;
    int32_t Expected;
  };
  const Case cases[] = {{{}, 5}, {{5, 6}, 7}, {{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0}};
  for (const Case& c : cases) {
    World w;
    auto* menu = new YPopupMenu(&w.Window, Text("M"));
    for (int32_t i = 0; i < YControl::TagSlotCount; ++i) menu->tagSlots[i] = YControlTagSlot{};
    for (int32_t slot : c.Taken) Take(*menu, slot);
    YMenuBarItem title(YCaptionRef(Text("T"), 0), menu, true, true);
    EXPECT_EQ(LinkSlot(*menu), c.Expected);
    EXPECT_EQ(menu->GetTagSlot(c.Expected).Kind, YControlTagSlot::Owned);
    EXPECT_EQ(title.flags, 3);
  }
}

TEST(YMenuBarItemTest, AllSlotsTakenFailsTheConstruction) {
  World w;
  YPopupMenu menu(&w.Window, Text("M"));
  for (int32_t i = 0; i < YControl::TagSlotCount; ++i) Take(menu, i);
  EXPECT_THROW(YMenuBarItem(YCaptionRef(Text("T"), 0), &menu, false, true), YException);
  for (int32_t i = 0; i < YControl::TagSlotCount; ++i) menu.tagSlots[i] = YControlTagSlot{};
}

TEST(YMenuBarItemTest, ABorrowedMenuDeletedFirstClearsTheTitle) {
  World w;
  auto* menu = new YPopupMenu(&w.Window, Text("M"));
  auto* title = new YMenuBarItem(YCaptionRef(Text("T"), 0), menu, false, true);
  delete menu;
  EXPECT_EQ(title->popupMenu, nullptr);
  delete title;
}

TEST(YMenuBarItemTest, ATitleDeletedFirstLeavesNoLinkInItsBorrowedMenu) {
  World w;
  auto* menu = new YPopupMenu(&w.Window, Text("M"));
  delete new YMenuBarItem(YCaptionRef(Text("T"), 0), menu, false, true);
  EXPECT_EQ(LinkSlot(*menu), -1);
  delete menu;  // ASan: the link must not write into the dead title
}

// ---- the popup menu ----

// A menu of block entries in the window system's work area.
struct MenuFixture : World {
  explicit MenuFixture(int32_t count = 3) {
    Gui.System.StoreModalResult = [](YControl* window, int32_t result) {
      if (window->windowResult == 0) window->windowResult = result;
    };
    Menu = std::make_unique<YPopupMenu>(&Window, Text("M"));
    Gui.System.Name(Menu.get(), "M");
    for (int32_t i = 0; i < count; ++i) Menu->AddItem(Block(100 + i));
  }
  int32_t Key(YPopupMenu& menu, int32_t key, int32_t type = Event::KeyDown) {
    Event event = GuiTest::World::Key(menu, type, key);
    return menu.OnEvent(&event);
  }
  // A sub-menu of count entries under the entry.
  YPopupMenu* AddSubmenu(YPopupMenu& menu, int32_t index, const char* name, int32_t count = 2) {
    auto* sub = new YPopupMenu(&Window, Text(name));
    Gui.System.Name(sub, name);
    for (int32_t i = 0; i < count; ++i) sub->AddItem(Block(200 + i));
    menu.GetMenuItem(index)->SetSubmenu(sub, true);
    return sub;
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  std::unique_ptr<YPopupMenu> Menu;
};

TEST(YPopupMenuTest, ATallMenuIsLaidOutInColumnsWithinTheWorkArea) {
  struct Case {
    int32_t Count;
    int32_t AreaWidth;
    int32_t AreaHeight;
    int32_t Columns;
  };
  // Rows of 16 + 2 = 18 (the block's height plus 2); columns of 40 + 4.
  const Case cases[] = {
      {5, 1000, 1000, 1},  // fits in one column
      {10, 1000, 90, 2},   // 5 rows per column
      {40, 100, 90, 2},    // 8 wanted, 100 / 44 = 2 allowed
      {4, 42, 90, 1},      // not even one column fits: still one
  };
  for (const Case& c : cases) {
    MenuFixture f(c.Count);
    f.Gui.System.WorkAreas = {YRect{0, 0, c.AreaWidth - 1, c.AreaHeight - 1}};
    int32_t width = 0;
    int32_t height = 0;
    f.Menu->GetMinimalContentSize(width, height);
    EXPECT_EQ(f.Menu->columnCount, c.Columns) << c.Count << " in " << c.AreaWidth << "x" << c.AreaHeight;
    EXPECT_EQ(width, 44 * c.Columns) << c.Count;
    EXPECT_EQ(height, 18 * ((c.Count + c.Columns - 1) / c.Columns)) << c.Count;
  }
}

TEST(YPopupMenuTest, ARowTallerThanTheWorkAreaKeepsOneRowPerColumn) {
  MenuFixture f(0);
  f.Menu->AddItem(Block(1, 40, 500));
  f.Menu->AddItem(Block(2, 40, 500));
  f.Gui.System.WorkAreas = {YRect{0, 0, 999, 99}};
  int32_t width = 0;
  int32_t height = 0;
  f.Menu->GetMinimalContentSize(width, height);
  EXPECT_EQ(f.Menu->columnCount, 2);
  EXPECT_EQ(height, 502);
}

TEST(YPopupMenuTest, AnEntryWiderThanTheScreenWrapsEveryEntry) {
  MenuFixture f(0);
  f.Menu->AddItem(Block(1, 40));
  f.Menu->AddItem(Block(2, 300));
  f.Gui.System.WorkAreas = {YRect{0, 0, 199, 999}};
  int32_t width = 0;
  int32_t height = 0;
  f.Menu->GetMinimalContentSize(width, height);
  // The wide one wraps to the screen's 200 at twice its height.
  EXPECT_EQ(f.Menu->rowHeight, 34);
  EXPECT_EQ(width, 204);
}

// A window that shows its content at 150 %.
struct ZoomedWindow : YControl {
  explicit ZoomedWindow(YControl* pseudoRoot) : YControl(pseudoRoot, Text("Z")) {}
  double GetContentZoom() const override { return 1.5; }
};

TEST(YPopupMenuTest, AMenuTakesTheContentZoomOfTheWindowItIsOpenedFrom) {
  World w;
  ZoomedWindow zoomed(w.Gui.PseudoRoot.get());
  YControl knob(&zoomed, Text("K"));
  YPopupMenu plain(&w.Window, Text("P"));
  YPopupMenu fromWindow(&zoomed, Text("W"));
  YPopupMenu fromKnob(&knob, Text("K"));
  // A sub-menu opened from a zoomed menu keeps its zoom.
  YPopupMenu sub(&fromKnob, Text("S"));
  EXPECT_DOUBLE_EQ(plain.GetStyleZoom(), 1.0);
  EXPECT_DOUBLE_EQ(fromWindow.GetStyleZoom(), 1.5);
  EXPECT_DOUBLE_EQ(fromKnob.GetStyleZoom(), 1.5);
  EXPECT_DOUBLE_EQ(sub.GetStyleZoom(), 1.5);
  // The zoomed window's own style is not zoomed.
  EXPECT_DOUBLE_EQ(zoomed.GetStyleZoom(), 1.0);
}

TEST(YPopupMenuTest, HoveringASubmenuEntryOpensItOnTheNextTick) {
  MenuFixture f;
  YPopupMenu* sub = f.AddSubmenu(*f.Menu, 1, "S");
  f.Menu->Open();
  f.Menu->SetSelectedIndex(1, true);
  EXPECT_EQ(f.Menu->childMenu, nullptr);
  f.Run();
  EXPECT_EQ(f.Menu->childMenu, sub);
  EXPECT_EQ(sub->parentMenu, f.Menu.get());
  EXPECT_TRUE(sub->Has(YControl::Flag::Visible));
  f.Menu->SetSelectedIndex(2, true);
  f.Run();
  EXPECT_EQ(f.Menu->childMenu, nullptr);
  EXPECT_FALSE(sub->Has(YControl::Flag::Visible));
}

TEST(YPopupMenuTest, OpenSubmenuAtIgnoresRowsOutsideAndDisabledEntries) {
  MenuFixture f;
  YPopupMenu* sub = f.AddSubmenu(*f.Menu, 0, "S");
  f.Menu->Open();
  f.Menu->OpenSubmenuAt(0);
  EXPECT_EQ(f.Menu->childMenu, sub);
  f.Menu->OpenSubmenuAt(-1);
  f.Menu->OpenSubmenuAt(3);
  EXPECT_EQ(f.Menu->childMenu, sub);
  f.Menu->GetMenuItem(0)->SetEnabled(false);
  f.Menu->OpenSubmenuAt(0);
  EXPECT_EQ(f.Menu->childMenu, nullptr);
}

TEST(YPopupMenuTest, EscapeInTheThirdLevelClosesAllAndTheRunReturns2) {
  MenuFixture f;
  YPopupMenu* second = f.AddSubmenu(*f.Menu, 0, "S");
  YPopupMenu* third = f.AddSubmenu(*second, 0, "T");
  f.Gui.System.ModalScript.push_back([&] {
    f.Menu->OpenSubmenuAt(0);
    second->OpenSubmenuAt(0);
    ASSERT_EQ(second->childMenu, third);
    f.Key(*third, Event::KeyEscape);
  });
  EXPECT_EQ(f.Menu->ExecuteModal(), 2);
  EXPECT_EQ(f.Menu->childMenu, nullptr);
  EXPECT_EQ(second->childMenu, nullptr);
  EXPECT_FALSE(third->Has(YControl::Flag::Visible));
  EXPECT_FALSE(second->Has(YControl::Flag::Visible));
}

TEST(YPopupMenuTest, LeftInTheSecondLevelClosesOnlyIt) {
  MenuFixture f;
  YPopupMenu* second = f.AddSubmenu(*f.Menu, 0, "S");
  f.Menu->Open();
  f.Menu->OpenSubmenuAt(0);
  EXPECT_EQ(f.Key(*second, Event::KeyArrowLeft), 1);
  EXPECT_EQ(f.Menu->childMenu, nullptr);
  EXPECT_EQ(second->parentMenu, nullptr);
  EXPECT_FALSE(second->Has(YControl::Flag::Visible));
  EXPECT_TRUE(f.Menu->Has(YControl::Flag::Visible));
  EXPECT_EQ(f.Key(*f.Menu, Event::KeyArrowLeft, Event::KeyUp), 1);
}

TEST(YPopupMenuTest, TheCloseButtonClosesTheWholeChain) {
  MenuFixture f;
  YPopupMenu* second = f.AddSubmenu(*f.Menu, 0, "S");
  f.Gui.System.ModalScript.push_back([&] {
    f.Menu->OpenSubmenuAt(0);
    second->closeButton->Click(nullptr);
  });
  EXPECT_EQ(f.Menu->closeButton->name, YString("Close"));
  EXPECT_EQ(f.Menu->ExecuteModal(), 2);
  EXPECT_EQ(f.Menu->childMenu, nullptr);
  EXPECT_FALSE(second->Has(YControl::Flag::Visible));
}

TEST(YPopupMenuTest, ChoosingByKeyEndsTheRunWithTheEntry) {
  MenuFixture f;
  int32_t chosen = 0;
  struct Counter : YEventReceiver {
    int32_t* Count = nullptr;
    void On(YEventArgs*) { ++*Count; }
  } counter;
  counter.Count = &chosen;
  f.Menu->GetMenuItem(2)->Chosen.AddHandler(&counter, &Counter::On);
  f.Gui.System.ModalScript.push_back([&] {
    for (int32_t i = 0; i < 3; ++i) f.Key(*f.Menu, Event::KeyArrowDown);
    f.Key(*f.Menu, 13);
  });
  EXPECT_EQ(f.Menu->ExecuteModal(), 1);
  EXPECT_EQ(f.Menu->resultId, 102);
  EXPECT_EQ(f.Menu->chosenItem, f.Menu->GetMenuItem(2));
  f.Run();
  EXPECT_EQ(chosen, 1);
}

// A menu opened at the pointer holds the keyboard with nothing selected for
// it: text typed meanwhile (Return, a space) picks nothing, even with the
// pointer over an entry; the first moving key selects an end entry.
TEST(YPopupMenuTest, OpenedByTheMouseTheKeysChooseNothingUntilAnArrowSelects) {
  struct Case {
    const char* Name;
    bool Hover;                 // the pointer moves over entry 1 first
    std::vector<int32_t> Keys;  // typed after the opening
    int64_t Result;             // the chosen id, -1 for none (still open)
  };
  const Case cases[] = {
      {"Return and space", false, {13, 32, 13}, -1},
      {"hovered, Return and space", true, {13, 32}, -1},
      {"Down, Return", false, {Event::KeyArrowDown, 13}, 100},
      {"Down, space", false, {Event::KeyArrowDown, 32}, 100},
      {"Up, Return", false, {Event::KeyArrowUp, 13}, 102},
      {"Down, Down, Return", false, {Event::KeyArrowDown, Event::KeyArrowDown, 13}, 101},
      {"hovered, Down, Return", true, {Event::KeyArrowDown, 13}, 102},
  };
  for (const Case& c : cases) {
    MenuFixture f;
    f.Menu->Open();
    f.Menu->UpdateRectangles();
    EXPECT_FALSE(f.Menu->HasKeyboardSelection()) << c.Name;
    EXPECT_FALSE(f.Menu->showCurrent) << c.Name;
    if (c.Hover) {
      const YRect row = f.Menu->GetItemRect(1);
      Event move = GuiTest::World::Mouse(*f.Menu, Event::MouseMove, row.Left + 2, row.Top + 2);
      f.Menu->OnEvent(&move);
      EXPECT_EQ(f.Menu->GetCurrent(), 1) << c.Name;
      EXPECT_TRUE(f.Menu->showCurrent) << c.Name;
    }
    for (int32_t key : c.Keys) {
      f.Key(*f.Menu, key);
      f.Key(*f.Menu, key, Event::KeyUp);
    }
    f.Run();
    EXPECT_EQ(f.Menu->resultId, c.Result) << c.Name;
    EXPECT_EQ(f.Menu->chosenItem != nullptr, c.Result != -1) << c.Name;
    EXPECT_EQ(f.Menu->GetWindowResult(), c.Result == -1 ? 0 : YPopupMenu::ResultChosen) << c.Name;
  }
}

// The entry under the pointer when the menu opens is the list's current one
// already: the pointer over it shows it at once, and a click on it picks it,
// with or without a move before.
TEST(YPopupMenuTest, TheEntryUnderThePointerAtTheOpeningShowsAndIsPickedByAClick) {
  for (bool moved : {false, true}) {
    MenuFixture f;
    f.Menu->Open();
    f.Menu->UpdateRectangles();
    const int32_t under = std::max(f.Menu->GetCurrent(), 0);
    const YRect row = f.Menu->GetItemRect(under);
    if (moved) {
      Event move = GuiTest::World::Mouse(*f.Menu, Event::MouseMove, row.Left + 2, row.Top + 2);
      f.Menu->OnEvent(&move);
      EXPECT_TRUE(f.Menu->showCurrent);
    }
    for (int32_t kind : {Event::LeftButtonDown, Event::LeftButtonUp}) {
      Event click = GuiTest::World::Mouse(*f.Menu, kind, row.Left + 2, row.Top + 2);
      f.Menu->OnEvent(&click);
    }
    f.Run();
    EXPECT_EQ(f.Menu->resultId, 100 + under) << (moved ? "moved first" : "no move");
    EXPECT_EQ(f.Menu->GetWindowResult(), YPopupMenu::ResultChosen);
  }
}

TEST(YPopupMenuTest, ASubmenuOpenedByRightHasItsEntrySelectedOneOpenedByHoverNone) {
  MenuFixture f;
  YPopupMenu* sub = f.AddSubmenu(*f.Menu, 0, "S");
  f.Menu->Open();
  f.Menu->OpenSubmenuAt(0);
  EXPECT_FALSE(sub->HasKeyboardSelection());
  f.Key(*sub, 13);
  EXPECT_EQ(f.Menu->resultId, -1);
  f.Key(*sub, Event::KeyArrowLeft);
  f.Key(*f.Menu, Event::KeyArrowDown);
  f.Key(*f.Menu, Event::KeyArrowRight);
  EXPECT_TRUE(sub->HasKeyboardSelection());
  f.Key(*sub, 13);
  EXPECT_EQ(f.Menu->resultId, 200 + sub->GetCurrent());
}

TEST(YPopupMenuTest, AnEntryOfCommandIdMinusOneReadsAsClosed) {
  MenuFixture f(0);
  f.Menu->AddItem(Block(-1));
  f.Gui.System.ModalScript.push_back([&] {
    f.Key(*f.Menu, Event::KeyArrowDown);
    f.Key(*f.Menu, 32);
  });
  EXPECT_EQ(f.Menu->ExecuteModal(), 2);
}

TEST(YPopupMenuTest, ADisabledEntryIsNeverChosen) {
  MenuFixture f;
  f.Menu->GetMenuItem(0)->SetEnabled(false);
  f.Menu->Open();
  f.Menu->currentIndex = YLinkedValue<int32_t>(0);
  f.Menu->ChooseCurrentItem();
  EXPECT_EQ(f.Menu->chosenItem, nullptr);
  EXPECT_TRUE(f.Menu->Has(YControl::Flag::Visible));
}

TEST(YPopupMenuTest, AClickInAnotherWindowClosesAFreeChainOnly) {
  for (bool owned : {false, true}) {
    MenuFixture f;
    YPopupMenu* second = f.AddSubmenu(*f.Menu, 0, "S");
    YControl bar(&f.Window, Text("Bar"));
    f.Menu->Open();
    if (owned) f.Menu->ownerControl = &bar;
    f.Menu->OpenSubmenuAt(0);
    // Activation moving inside the chain closes nothing.
    Event inside{};
    inside.Type = Event::WindowActivation;
    inside.Other = second;
    f.Menu->OnEvent(&inside);
    EXPECT_TRUE(f.Menu->Has(YControl::Flag::Visible));
    Event outside{};
    outside.Type = Event::WindowActivation;
    outside.Other = &f.Window;
    second->OnEvent(&outside);
    EXPECT_EQ(f.Menu->Has(YControl::Flag::Visible), owned) << owned;
    EXPECT_EQ(second->Has(YControl::Flag::Visible), owned) << owned;
    if (!owned) {
      EXPECT_EQ(f.Menu->GetWindowResult(), 2);
    }
  }
}

// ---- the host ----

struct Host : YPopupMenuHost {
  void FillPopupMenu(YPopupMenu& filled) override {
    for (int32_t i = 0; i < Entries; ++i) filled.AddItem(Block(7 + i));
  }
  void OnPopupMenuCommand(YPopupMenu& /*menu*/, int32_t id, YControl* anchor) override {
    Commands.push_back(id);
    Anchor = anchor;
  }
  int32_t Entries = 0;
  std::vector<int32_t> Commands;
  YControl* Anchor = nullptr;
};

TEST(YPopupMenuHostTest, AnEmptyMenuOpensNothingAndReportsNothing) {
  World w;
  Host host;
  w.Gui.System.ClearLog();
  host.ShowPopupMenu(&w.Window);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(w.Gui.System.CallsOf("ShowWindow").empty());
  EXPECT_TRUE(host.Commands.empty());
}

TEST(YPopupMenuHostTest, AChoiceReachesTheSubclassAndTheMenuGoes) {
  World w;
  Host host;
  host.Entries = 2;
  host.ShowPopupMenu(&w.Window);
  ASSERT_NE(host.menu, nullptr);
  for (int32_t key : {int32_t(Event::KeyArrowDown), int32_t(Event::KeyArrowDown), 13}) {
    Event press = GuiTest::World::Key(*host.menu, Event::KeyDown, key);
    host.menu->OnEvent(&press);
  }
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(host.Commands, std::vector<int32_t>{8});
  EXPECT_EQ(host.Anchor, &w.Window);
  EXPECT_EQ(host.menu, nullptr);
}

// ---- the menu bar ----

YCaptionRef BlockCaption(int32_t width) {
  YCaptionRef caption(YString(), 8);
  caption.Edit().SetPainter(std::make_unique<BlockPainter>(width, 12));
  return caption;
}

// A bar of three titles 20, 30 and 40 wide: the first two drop menus of two
// entries, the third is a command. Spans: 0-29, 25-64, 60-109.
struct BarFixture : World {
  BarFixture() {
    Gui.System.StoreModalResult = [](YControl* window, int32_t result) {
      if (window->windowResult == 0) window->windowResult = result;
    };
    Bar = new YMenuBar(&Window, Text("Bar"));
    GuiTest::Place(*Bar, 0, 0, 300, 20);
    for (int32_t i = 0; i < 2; ++i) {
      auto* menu = new YPopupMenu(&Window, Text(i == 0 ? "A" : "B"));
      Gui.System.Name(menu, i == 0 ? "A" : "B");
      menu->AddItem(Block(10 * i + 1));
      menu->AddItem(Block(10 * i + 2));
      Menus.push_back(menu);
      Bar->AddTitle(new YMenuBarItem(BlockCaption(20 + 10 * i), menu, true, true));
    }
    Bar->AddTitle(new YMenuBarItem(BlockCaption(40), nullptr, false, true));
    Bar->UpdateRectangles();
    Bar->ItemChosen.AddHandler(&Listener, &ChoiceListener::On);
  }
  int32_t Mouse(int32_t type, int32_t x) {
    Event event = GuiTest::World::Mouse(Window, type, x, 5);
    return Bar->OnEvent(&event);
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  struct ChoiceListener : YEventReceiver {
    void On(YMenuBarChoiceArgs* args) { Choices.push_back({args->Menu, args->Item}); }
    std::vector<std::pair<YPopupMenu*, void*>> Choices;
  };
  YMenuBar* Bar = nullptr;
  std::vector<YPopupMenu*> Menus;
  ChoiceListener Listener;
};

TEST(YMenuBarTest, TitlesOverlapAndTheCurrentOneIsPaintedLast) {
  BarFixture f;
  int32_t width = 0;
  int32_t height = 0;
  f.Bar->GetMinimalContentSize(width, height);
  EXPECT_EQ(width, (10 + 20) + (10 + 30) + (10 + 40) - 2 * 5);
  EXPECT_EQ(height, 12);
  EXPECT_EQ(f.Bar->HitTest(YPoint{27, 5}, false), 0);  // both edges count: the first wins
  EXPECT_EQ(f.Bar->HitTest(YPoint{30, 5}, false), 1);
  EXPECT_EQ(f.Bar->HitTest(YPoint{200, 5}, false), -1);
  f.Bar->currentTitle = 1;
  RecordingDrawer drawer;
  f.Bar->PaintContent(drawer);
  EXPECT_EQ(f.Style.Titles, (std::vector<std::string>{"0-29", "60-109", "25-64 current"}));
}

TEST(YMenuBarTest, HoveringTheNextTitleSwitchesTheOpenMenu) {
  BarFixture f;
  f.Mouse(Event::LeftButtonDown, 10);
  EXPECT_TRUE(f.Bar->menuMode);
  EXPECT_EQ(f.Bar->currentTitle, 0);
  EXPECT_TRUE(f.Menus[0]->Has(YControl::Flag::Visible));
  EXPECT_EQ(f.Menus[0]->ownerControl, f.Bar);
  // Just below the bar, left-aligned with the title.
  EXPECT_EQ(f.Menus[0]->position, (YPoint{100, 70}));
  f.Mouse(Event::MouseMove, 40);
  EXPECT_EQ(f.Bar->currentTitle, 1);
  EXPECT_FALSE(f.Menus[0]->Has(YControl::Flag::Visible));
  EXPECT_TRUE(f.Menus[1]->Has(YControl::Flag::Visible));
  EXPECT_EQ(f.Menus[1]->position, (YPoint{125, 70}));
  // A click elsewhere in the window does not close a bar's menu.
  Event outside{};
  outside.Type = Event::WindowActivation;
  outside.Other = &f.Window;
  f.Menus[1]->OnEvent(&outside);
  EXPECT_TRUE(f.Menus[1]->Has(YControl::Flag::Visible));
}

TEST(YMenuBarTest, EscapeKeepsTheTitleChoosingClearsIt) {
  BarFixture f;
  f.Mouse(Event::LeftButtonDown, 10);
  Event escape = GuiTest::World::Key(*f.Menus[0], Event::KeyDown, Event::KeyEscape);
  f.Menus[0]->OnEvent(&escape);
  EXPECT_FALSE(f.Bar->menuMode);
  EXPECT_EQ(f.Bar->currentTitle, 0);
  EXPECT_FALSE(f.Menus[0]->Has(YControl::Flag::Visible));
  f.Run();
  EXPECT_TRUE(f.Listener.Choices.empty());

  f.Mouse(Event::LeftButtonDown, 10);
  ASSERT_TRUE(f.Menus[0]->Has(YControl::Flag::Visible));
  f.Menus[0]->SetSelectedIndex(1, false);
  Event enter = GuiTest::World::Key(*f.Menus[0], Event::KeyDown, 13);
  f.Menus[0]->OnEvent(&enter);
  EXPECT_EQ(f.Bar->currentTitle, -1);
  EXPECT_FALSE(f.Bar->menuMode);
  f.Run();
  ASSERT_EQ(f.Listener.Choices.size(), 1u);
  EXPECT_EQ(f.Listener.Choices[0].first, f.Menus[0]);
  EXPECT_EQ(f.Listener.Choices[0].second, f.Menus[0]->GetMenuItem(1));
}

TEST(YMenuBarTest, ACommandTitleReportsItselfAndLeavesMenuMode) {
  BarFixture f;
  f.Mouse(Event::LeftButtonDown, 80);
  EXPECT_FALSE(f.Bar->menuMode);
  EXPECT_EQ(f.Bar->currentTitle, -1);
  f.Run();
  ASSERT_EQ(f.Listener.Choices.size(), 1u);
  EXPECT_EQ(f.Listener.Choices[0].first, nullptr);
  EXPECT_EQ(f.Listener.Choices[0].second, f.Bar->titles[2]);
}

TEST(YMenuBarTest, LeftAndRightInAMenuMoveBetweenTheTitles) {
  BarFixture f;
  f.Mouse(Event::LeftButtonDown, 10);
  Event right = GuiTest::World::Key(*f.Menus[0], Event::KeyDown, Event::KeyArrowRight);
  f.Menus[0]->OnEvent(&right);
  EXPECT_EQ(f.Bar->currentTitle, 1);
  EXPECT_TRUE(f.Menus[1]->Has(YControl::Flag::Visible));
  Event left = GuiTest::World::Key(*f.Menus[1], Event::KeyDown, Event::KeyArrowLeft);
  f.Menus[1]->OnEvent(&left);
  EXPECT_EQ(f.Bar->currentTitle, 0);
  f.Menus[0]->OnEvent(&left);
  EXPECT_EQ(f.Bar->currentTitle, 0);  // clamped
}

TEST(YMenuBarTest, TheMenubarElementBuildsTitlesAndNestedMenus) {
  RegisterStandardControlMakers();
  World w;
  w.Window.Clear(YControl::Flag::LaidOut);
  YXmlNode node;
  LoadXmlTextFromString(node,
                        Text("<host><menubar name=\"Bar\">"
                             "<item text=\"File\"><item text=\"Open\" id=\"7\" icon=\"close\"/>"
                             "<item text=\"Recent\"><item text=\"a\" id=\"8\"/><item text=\"b\" id=\"9\"/></item>"
                             "</item><item text=\"Help\"/></menubar></host>"));
  w.Window.LoadDescription(node);
  auto* bar = dynamic_cast<YMenuBar*>(w.Window.children[w.Window.children.GetCount() - 1]);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetTitleCount(), 2);
  EXPECT_EQ(bar->titles[0]->flags, YMenuBarItem::OwnsMenu | YMenuBarItem::Enabled);
  EXPECT_EQ(bar->titles[0]->caption.Get()->BlockAlignment, 5);
  EXPECT_EQ(bar->titles[1]->popupMenu, nullptr);  // a command title
  YPopupMenu* file = bar->titles[0]->popupMenu;
  ASSERT_NE(dynamic_cast<YDescribedPopupMenu*>(file), nullptr);
  ASSERT_EQ(file->GetCount(), 2);
  EXPECT_EQ(file->GetMenuItem(0)->commandId, 7);
  EXPECT_EQ(file->GetMenuItem(1)->commandId, 0);
  YMenuItem* recent = file->GetMenuItem(1);
  ASSERT_NE(recent->submenu, nullptr);
  EXPECT_TRUE(recent->ownsSubmenu);
  ASSERT_EQ(recent->submenu->GetCount(), 2);
  EXPECT_EQ(recent->submenu->GetMenuItem(1)->commandId, 9);
  EXPECT_EQ(file->GetMenuItem(0)->submenu, nullptr);
}

}  // namespace YPopupMenuTest
