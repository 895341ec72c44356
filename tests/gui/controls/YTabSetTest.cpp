// The tab set: no tabs, the fit-mode shares, scroll mode with ScrollToTab and
// the border buttons, clicks and Ctrl-clicks, keys at the ends, pages shown
// one at a time, the painting order, "selected" clamped on load, the
// right-click menus of both modes, and Actualise under its guard.

#include "gui/controls/YTabSet.h"

#include <gtest/gtest.h>

#include "BarTestSupport.h"
#include "ControlTextSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YRepeaterButton.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YTabSetTest {

using ControlText::Text;
using ControlText::TextOf;
using Event = YControlEvent;
using Flag = YControl::Flag;

// Tabs of natural widths 40, 60 and 50 with L = R = 4 and O = 2, in a client
// area from 0 to 200 (fit mode) or 0 to 100 (scroll mode).
struct Fixture : YEventReceiver {
  explicit Fixture(bool fit = true) : Window(World.MakeWindow("W")) {
    Window.style = &Style;
    Tabs = new YTabSet(&Window, YString("T"));
    if (!fit) Tabs->tabSetFlags = 0;
    const char* names[] = {"One", "Two", "Three"};
    const int32_t widths[] = {40, 60, 50};
    for (int32_t i = 0; i < 3; ++i) Tabs->AddTab(YCaptionRef(Text(names[i]), 24), nullptr).width = widths[i];
    GuiTest::Place(*Tabs, 0, 0, fit ? 201 : 101, 20);
    Tabs->onChange.AddHandler(this, &Fixture::Changed);
  }
  void Changed(YEventArgs* /*args*/) { ++Changes; }
  std::string Span(int32_t index) {
    const YRect r = Tabs->TabRect(index);
    return std::to_string(r.Left) + ".." + std::to_string(r.Right);
  }
  int32_t Key(int32_t key, int32_t type = Event::KeyDown) {
    Event event = GuiTest::World::Key(Window, type, key);
    return Tabs->OnEvent(&event);
  }
  int32_t Mouse(int32_t type, int32_t x, uint8_t input = 0) {
    Event event = GuiTest::World::Mouse(Window, type, x, 10, input);
    return Tabs->OnEvent(&event);
  }
  int32_t Posted() {
    YEventQueue::GetGlobal().ExecuteAll();
    return Changes;
  }

  BarTest::BarStyle Style;
  GuiTest::World World;
  YControl& Window;
  YTabSet* Tabs = nullptr;
  int32_t Changes = 0;
};

TEST(YTabSetTest, WithoutTabs) {
  BarTest::BarStyle style;
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  window.style = &style;
  YTabSet tabs(&window, YString("T"));
  tabs.tabSetFlags = 0;
  GuiTest::Place(tabs, 0, 0, 100, 20);
  int32_t width = 5, height = 5;
  tabs.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  tabs.UpdateScrollButtons();
  EXPECT_FALSE(tabs.leftButton->Has(Flag::Visible));
  EXPECT_FALSE(tabs.rightButton->Has(Flag::Visible));
  for (int32_t key : {37, 39}) {
    Event event = GuiTest::World::Key(window, Event::KeyDown, key);
    EXPECT_EQ(tabs.OnEvent(&event), 1);
  }
  EXPECT_EQ(tabs.GetSelected(), 0);
  YBitmap target;
  target.Create(100, 20);
  YDrawerToYBitmap drawer(&target);
  tabs.PaintContent(drawer);
  EXPECT_TRUE(style.Painted.empty());
}

TEST(YTabSetTest, FitModeSharesTheFreeWidth) {
  Fixture f;
  EXPECT_EQ(f.Span(0), "0..58");
  EXPECT_EQ(f.Span(1), "56..135");
  // The last tab may reach x1 + 2; painting clips it.
  EXPECT_EQ(f.Span(2), "133..202");
  EXPECT_EQ(f.Tabs->GetResizeFlags(), 0);
  f.Tabs->UpdateScrollButtons();
  EXPECT_FALSE(f.Tabs->leftButton->Has(Flag::Visible));
}

TEST(YTabSetTest, ScrollModeBringsATabIntoView) {
  Fixture f(false);
  EXPECT_EQ(f.Span(2), "112..169");
  f.Tabs->ScrollToTab(2);
  EXPECT_EQ(f.Tabs->scrollOffset, 69);
  EXPECT_EQ(f.Span(2), "43..100");
  EXPECT_TRUE(f.Tabs->leftButton->Has(Flag::Visible));
  EXPECT_TRUE(f.Tabs->leftButton->Has(Flag::Enabled));
  EXPECT_FALSE(f.Tabs->rightButton->Has(Flag::Enabled));
  EXPECT_EQ(f.Tabs->GetResizeFlags(), 3);
  // Left: tab 1 holds the client's left edge, so tab 0 comes into view.
  f.Tabs->ScrollLeft();
  EXPECT_EQ(f.Tabs->scrollOffset, 0);
  EXPECT_FALSE(f.Tabs->leftButton->Has(Flag::Enabled));
  EXPECT_TRUE(f.Tabs->rightButton->Has(Flag::Enabled));
  // Right: tab 1 holds the right edge, so tab 2 comes into view.
  f.Tabs->ScrollRight();
  EXPECT_EQ(f.Tabs->scrollOffset, 69);
}

TEST(YTabSetTest, TheBorderButtonsScrollOnPress) {
  Fixture f(false);
  f.Tabs->UpdateScrollButtons();
  f.Tabs->rightButton->Activate(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Tabs->scrollOffset, 69);
}

TEST(YTabSetTest, ClicksSelectAndCtrlSparesATabWithAPage) {
  Fixture f;
  EXPECT_EQ(f.Mouse(Event::LeftButtonDown, 100, Event::LeftButton), 1);
  EXPECT_EQ(f.Tabs->GetSelected(), 1);
  EXPECT_EQ(f.Tabs->hover, 1);
  EXPECT_EQ(f.Posted(), 1);
  YControl page(&f.Window, YString("P"));
  f.Tabs->tabs[2].page = &page;
  f.Mouse(Event::LeftButtonDown, 180, Event::LeftButton | Event::ControlKey);
  EXPECT_EQ(f.Tabs->GetSelected(), 1);
  f.Mouse(Event::LeftButtonDown, 180, Event::LeftButton);
  EXPECT_EQ(f.Tabs->GetSelected(), 2);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Tabs->GetCursor(YPoint{10, 10}, cursor), YControl::CursorClickable);
  EXPECT_NE(f.Tabs->GetCursor(YPoint{180, 10}, cursor), YControl::CursorClickable);
  f.Tabs->tabs[2].page = nullptr;
}

TEST(YTabSetTest, KeysStopAtTheEndsButAreConsumed) {
  Fixture f;
  EXPECT_EQ(f.Key(37), 1);
  EXPECT_EQ(f.Tabs->GetSelected(), 0);
  EXPECT_EQ(f.Key(39), 1);
  EXPECT_EQ(f.Key(39), 1);
  EXPECT_EQ(f.Key(39), 1);
  EXPECT_EQ(f.Tabs->GetSelected(), 2);
  EXPECT_EQ(f.Key(39, Event::KeyUp), 1);
  EXPECT_EQ(f.Posted(), 2);
}

TEST(YTabSetTest, OnlyTheSelectedTabsPageShows) {
  Fixture f;
  YControl* pages[2] = {new YControl(&f.Window, YString("A")), new YControl(&f.Window, YString("B"))};
  f.Tabs->tabs.clear();
  f.Tabs->AddTab(YCaptionRef(Text("A"), 24), pages[0]);
  f.Tabs->AddTab(YCaptionRef(Text("B"), 24), pages[1]);
  EXPECT_TRUE(pages[0]->Has(Flag::Visible));
  EXPECT_FALSE(pages[1]->Has(Flag::Visible));
  f.Tabs->SelectTab(YLinkedValue<int32_t>(1), false);
  EXPECT_FALSE(pages[0]->Has(Flag::Visible));
  EXPECT_TRUE(pages[1]->Has(Flag::Visible));
  // A running pass is not entered again.
  f.Tabs->refreshDepth = 1;
  f.Tabs->selected.Put(0);
  f.Tabs->Actualise();
  EXPECT_TRUE(pages[1]->Has(Flag::Visible));
  f.Tabs->refreshDepth = 0;
  EXPECT_EQ(f.Posted(), 0);
}

// Counts the shortcut runs of a page.
struct ShortcutCounter : YEventReceiver {
  void Run(YShortcutEventArgs* /*key*/) { ++Runs; }
  int32_t Runs = 0;
};

TEST(YTabSetTest, KeysGoToTheSelectedPagesShortcutsFirst) {
  Fixture f;
  constexpr int32_t KeyA = 65;
  ShortcutCounter counter;
  YControl page(&f.Window, YString("P"));
  page.shortcuts.AddHandler(&counter, &ShortcutCounter::Run, KeyA, Event::ControlKey, false, 0);
  const auto preview = [&f](int32_t type, int32_t key, uint8_t input) {
    Event event = GuiTest::World::Key(f.Window, type, key, input);
    return f.Tabs->PreviewEvent(f.Tabs, &event);
  };
  // Without a page on the selected tab nothing is consumed.
  EXPECT_EQ(preview(Event::KeyDown, KeyA, Event::ControlKey), 0);
  f.Tabs->tabs[0].page = &page;
  EXPECT_EQ(preview(Event::KeyDown, KeyA, Event::ControlKey), 1);
  EXPECT_EQ(preview(Event::KeyUp, KeyA, Event::ControlKey), 1);
  EXPECT_EQ(preview(Event::KeyDown, KeyA, 0), 0);
  EXPECT_EQ(preview(Event::KeyUp, 66, Event::ControlKey), 0);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(counter.Runs, 1);
  f.Tabs->tabs[0].page = nullptr;
}

TEST(YTabSetTest, TheSelectedTabIsPaintedLast) {
  Fixture f;
  f.Tabs->SelectTab(YLinkedValue<int32_t>(1), false);
  YBitmap target;
  target.Create(201, 20);
  YDrawerToYBitmap drawer(&target);
  f.Tabs->PaintContent(drawer);
  EXPECT_EQ(f.Style.Painted, (std::vector<std::string>{"tab 0..58", "tab 133..202", "tab 56..135 selected"}));
}

TEST(YTabSetTest, TheSavedSelectionIsClamped) {
  const struct { int32_t Saved, Want; } cases[] = {{7, 2}, {-1, 0}, {1, 1}};
  for (const auto& c : cases) {
    Fixture f;
    YXmlNode state;
    state.SetAttribute(YHashedName(YString("selected")), YVariant(c.Saved));
    f.Tabs->LoadState(state);
    EXPECT_EQ(f.Tabs->GetSelected(), c.Want) << c.Saved;
    EXPECT_EQ(f.Tabs->selected.Get(), c.Want) << c.Saved;
    YXmlNode saved;
    f.Tabs->SaveState(saved);
    ASSERT_TRUE(saved.HasAttribute(YHashedName(YString("selected"))));
    EXPECT_EQ(saved.GetAttribute().GetInt(), c.Want);
    EXPECT_EQ(f.Posted(), 0);
  }
}

TEST(YTabSetTest, RightClickMenus) {
  Fixture scrolling(false);
  EXPECT_EQ(scrolling.Mouse(Event::RightButtonDown, 10), 1);
  EXPECT_EQ(scrolling.Mouse(Event::RightButtonUp, 10), 1);
  YPopupMenu* menu = scrolling.Tabs->tabMenu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(TextOf(YCaptionRef(menu->name, 0)), "YTabSetContextMenu");
  EXPECT_TRUE(menu->Has(Flag::WindowOpen));
  ASSERT_EQ(menu->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(menu->GetMenuItem(i)->commandId, i);
  EXPECT_EQ(TextOf(menu->GetMenuItem(2)->caption), "Three");
  // Enter on the third entry selects its tab without notification, then
  // posts the change once.
  menu->SetSelectedIndex(2, false);
  GuiTest::World::Send(*menu, GuiTest::World::Key(*menu, Event::KeyDown, 13));
  EXPECT_FALSE(menu->Has(Flag::WindowOpen));
  // The menu's closing is posted, and the change it makes posted after it.
  scrolling.Posted();
  EXPECT_EQ(scrolling.Posted(), 1);
  EXPECT_EQ(scrolling.Tabs->GetSelected(), 2);
  // The next right click replaces the menu; Escape chooses nothing.
  scrolling.Mouse(Event::RightButtonUp, 10);
  menu = scrolling.Tabs->tabMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetCount(), 3);
  GuiTest::World::Send(*menu, GuiTest::World::Key(*menu, Event::KeyDown, Event::KeyEscape));
  EXPECT_FALSE(menu->Has(Flag::WindowOpen));
  scrolling.Posted();
  EXPECT_EQ(scrolling.Posted(), 1);
  EXPECT_EQ(scrolling.Tabs->GetSelected(), 2);

  Fixture fit;
  fit.Tabs->helpText = Text("Tabs");
  fit.Mouse(Event::RightButtonUp, 10);
  EXPECT_EQ(fit.Tabs->tabMenu, nullptr);
}

TEST(YTabSetTest, TheDescriptionListsTheTabs) {
  Fixture f;
  YTabSet made(&f.Window, YString("D"));
  YXmlNode node;
  LoadXmlTextFromString(
      node, YString::FromCString(
                R"(<tabset fitallbuttons="0"><items><item text="Alpha"/><item text="Beta"/></items></tabset>)"));
  made.LoadDescription(node);
  EXPECT_FALSE(made.IsFitMode());
  ASSERT_EQ(made.GetTabCount(), 2);
  EXPECT_EQ(TextOf(made.tabs[1].caption), "Beta");
}

}  // namespace YTabSetTest
