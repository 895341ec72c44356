// Popup menus and the menu bar under Xvfb, driven by xdotool: a right click
// opens a context menu, the arrow keys walk it and enter its sub-menu,
// hovering opens a sub-menu on the next tick, a click outside the chain
// closes it with no command, and a menu bar switches its menus as the
// pointer moves over its titles.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../gui/controls/BlockCaptionSupport.h"
#include "X11TestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "gui/controls/YMenuBar.h"
#include "gui/controls/YPopupMenu.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace YX11MenuTest {

using X11Test::Tool;

// Rows of 16 + 2, no caption borders; menu-bar titles 4 + width + 6,
// overlapping by 5. Rows and titles paint nothing.
class MenuStyle : public GuiTest::FrameStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    switch (index) {
      case 2:
      case 3:
        return 0;
      case 8:
        return 10;
      case 9:
        return 8;
      case 15:
        return 4;
      case 16:
        return 6;
      case 17:
        return 5;
      default:
        return FrameStyle::GetMetric(index);
    }
  }
  int32_t ScaleX(int32_t length) override { return length; }
  int32_t ScaleY(int32_t length) override { return length; }
  bool PaintControlBackground(YControl*, YDrawer&) override { return true; }
  void PaintListRow(YControl*, YDrawer&, const YRect&, uint8_t, bool) override {}
  void PaintCheckIcon(YControl*, YDrawer&, uint8_t, const YRect&) override {}
  void PaintMenuBarItem(YControl*, YDrawer&, const YRect&, bool, bool) override {}
};

YMenuItem* Entry(int64_t id) {
  YCaptionRef caption(YString(), 8);
  caption.Edit().SetBorders(YPoint{0, 0});
  caption.Edit().SetPainter(std::make_unique<ControlText::BlockPainter>(120, 16));
  return new YMenuItem(std::move(caption), id);
}

// A window that offers a context menu on a right click: four entries, the
// second with a sub-menu of two.
class MenuWindow : public YControl, public YPopupMenuHost {
 public:
  explicit MenuWindow(YControl* pseudoRoot) : YControl(pseudoRoot, YString("Owner")) {}
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type == YControlEvent::RightButtonDown) {
      ShowPopupMenu(this);
      return 1;
    }
    return YControl::OnEvent(event);
  }
  void FillPopupMenu(YPopupMenu& menu) override {
    for (int32_t i = 0; i < 4; ++i) menu.AddItem(Entry(100 + i));
    auto* sub = new YPopupMenu(this, YString("Sub"));
    sub->AddItem(Entry(200));
    sub->AddItem(Entry(201));
    menu.GetMenuItem(1)->SetSubmenu(sub, true);
  }
  void OnPopupMenuCommand(YPopupMenu& /*menu*/, int32_t id, YControl* /*anchor*/) override { Commands.push_back(id); }
  std::vector<int32_t> Commands;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YX11Gui::Install();
    Module = std::make_unique<YWindowsModule>();
    Module->InitGui(nullptr, std::make_unique<MenuStyle>(), nullptr);
    Loop = YX11Gui::GetEventLoop();
    Window = std::make_unique<MenuWindow>(Module->PseudoRoot);
    Window->style = Module->Style;
    Window->root = Window.get();
    GuiTest::Place(*Window, 100, 100, 400, 300);
    Window->Clear(YControl::Flag::AutoSaveState);
    Window->Clear(YControl::Flag::MoveToScreenCenter);
    EXPECT_TRUE(Window->CreateNativeWindowInPlace(false, false));
    Window->Set(YControl::Flag::LaidOut);
    Window->Set(YControl::Flag::MinimalSizeComputed);
    Window->Set(YControl::Flag::Visible);
    YWindows::GetWindowSystem()->ShowWindow(Window.get());
    Settle();
    Tool("xdotool mousemove 300 300");
    Settle();
  }
  void TearDown() override {
    if (!Ready) return;
    Window.reset();
    Module.reset();
    YX11Gui::Uninstall();
  }
  // Runs the loop until the condition holds (at most StateWaitLimit).
  template <typename Condition>
  bool RunUntil(Condition condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      Loop->RunOnce(20);
    }
    return true;
  }
  void Settle() {
    for (int i = 0; i < 10; ++i) Loop->RunOnce(10);
  }
  // The screen point in the middle of the menu's entry.
  static std::string EntryPoint(YPopupMenu& menu, int32_t index) {
    const YRect row = menu.GetItemRect(index);
    return std::to_string(menu.position.X + (row.Left + row.Right) / 2) + " " +
           std::to_string(menu.position.Y + (row.Top + row.Bottom) / 2);
  }
  // Right-clicks at (200, 200) and hovers the entry with the sub-menu; the
  // open menu, or none when a step failed.
  YPopupMenu* OpenAndHoverSubmenu() {
    Tool("xdotool mousemove 200 200 click 3");
    if (!RunUntil([&] { return Shown(Window->menu); })) return nullptr;
    YPopupMenu& menu = *Window->menu;
    Tool("xdotool mousemove " + EntryPoint(menu, 1));
    if (!RunUntil([&] { return Shown(menu.childMenu); })) return nullptr;
    return &menu;
  }
  static bool Shown(const YControl* window) { return window != nullptr && window->Has(YControl::Flag::Visible); }

  bool Ready = false;
  std::unique_ptr<YWindowsModule> Module;
  YX11EventLoop* Loop = nullptr;
  std::unique_ptr<MenuWindow> Window;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

TEST_F(MenuTest, ARightClickOpensAMenuTheArrowKeysWalkItAndEscapeClosesIt) {
  NEEDS_DISPLAY();
  Tool("xdotool mousemove 200 200 click 3");
  ASSERT_TRUE(RunUntil([&] { return Shown(Window->menu); }));
  YPopupMenu& menu = *Window->menu;
  EXPECT_EQ(menu.position, (YPoint{200, 200}));
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx",
                static_cast<unsigned long>(YWindows::GetWindowSystem()->GetNativeHandle(&menu)));
  EXPECT_EQ(Tool(std::string("xwininfo -id ") + id + " | grep 'Override Redirect'"), "  Override Redirect State: yes");
  // Away from the rows, so that hovering does not move the selection.
  Tool("xdotool mousemove 150 150");
  menu.SetSelectedIndex(0, false);
  Tool("xdotool key Down");
  ASSERT_TRUE(RunUntil([&] { return menu.GetCurrent() == 1; }));
  // The entry has a sub-menu: it opens on the next tick.
  ASSERT_TRUE(RunUntil([&] { return Shown(menu.childMenu); }));
  YPopupMenu* sub = menu.childMenu;
  // Right gives the sub-menu the focus; the next key waits for the server to
  // have moved it (keys typed before that go where the focus was).
  Tool("xdotool key Right");
  Settle();
  Tool("xdotool key Down");
  ASSERT_TRUE(RunUntil([&] { return sub->GetCurrent() == 1; }));
  EXPECT_EQ(menu.GetCurrent(), 1);
  Tool("xdotool key Escape");
  ASSERT_TRUE(RunUntil([&] { return !Window->Commands.empty(); }));
  EXPECT_EQ(Window->Commands, std::vector<int32_t>{-1});
  EXPECT_EQ(Window->menu, nullptr);
}

TEST_F(MenuTest, HoveringOpensASubmenuAndAClickOutsideClosesTheChain) {
  NEEDS_DISPLAY();
  YPopupMenu* opened = OpenAndHoverSubmenu();
  ASSERT_NE(opened, nullptr);
  YPopupMenu& menu = *opened;
  YPopupMenu* sub = menu.childMenu;
  EXPECT_EQ(sub->position.X, menu.position.X + menu.size.X);
  Tool("xdotool mousemove " + EntryPoint(menu, 2));
  ASSERT_TRUE(RunUntil([&] { return Window->menu == nullptr || menu.childMenu == nullptr; }));
  ASSERT_TRUE(Window->Commands.empty()) << Window->Commands[0];
  EXPECT_FALSE(Shown(sub));
  Tool("xdotool mousemove " + EntryPoint(menu, 1));
  ASSERT_TRUE(RunUntil([&] { return Shown(menu.childMenu); }));
  // A click into the owner window, outside the chain.
  Tool("xdotool mousemove 480 380 click 1");
  ASSERT_TRUE(RunUntil([&] { return !Window->Commands.empty(); }));
  EXPECT_EQ(Window->Commands, std::vector<int32_t>{-1});
  // The host deleted the menu and its sub-menu with it.
  EXPECT_EQ(Window->menu, nullptr);
}

TEST_F(MenuTest, AClickInASubmenuChoosesItsEntry) {
  NEEDS_DISPLAY();
  YPopupMenu* opened = OpenAndHoverSubmenu();
  ASSERT_NE(opened, nullptr);
  YPopupMenu& sub = *opened->childMenu;
  Tool("xdotool mousemove " + EntryPoint(sub, 1) + " click 1");
  ASSERT_TRUE(RunUntil([&] { return !Window->Commands.empty(); }));
  EXPECT_EQ(Window->Commands, std::vector<int32_t>{201});
}

// Near the screen's bottom a menu opens above its corner, an entry under the
// pointer before it moves: that entry shows as the pointer's at the first
// move over it, and a click picks it, moved or not.
TEST_F(MenuTest, TheEntryUnderThePointerWhenAMenuOpensShowsAndAClickPicksIt) {
  NEEDS_DISPLAY();
  const std::string geometry = Tool("xdotool getdisplaygeometry");
  const int32_t height = std::stoi(geometry.substr(geometry.find(' ') + 1));
  // Where the menu's top lands when it opens at the bottom.
  Tool("xdotool mousemove 200 " + std::to_string(height - 2));
  Window->ShowPopupMenu(Window.get());
  ASSERT_TRUE(RunUntil([&] { return Shown(Window->menu); }));
  const int32_t top = Window->menu->position.Y;
  const int32_t y = top + (Window->menu->GetItemRect(2).Top + Window->menu->GetItemRect(2).Bottom) / 2;
  Tool("xdotool key Escape");
  ASSERT_TRUE(RunUntil([&] { return Window->menu == nullptr; }));
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved over it first" : "not moved");
    Window->Commands.clear();
    Tool("xdotool mousemove 200 " + std::to_string(y));
    Settle();
    Window->ShowPopupMenu(Window.get());
    ASSERT_TRUE(RunUntil([&] { return Shown(Window->menu); }));
    YPopupMenu& menu = *Window->menu;
    Settle();
    const int32_t under = menu.HitTest(YPoint{200 - menu.position.X, y - menu.position.Y});
    ASSERT_GE(under, 0) << "the menu at " << menu.position.X << "," << menu.position.Y;
    if (moved) {
      Tool("xdotool mousemove_relative 1 0");
      ASSERT_TRUE(RunUntil([&] { return menu.GetCurrent() == under && menu.showCurrent; }));
    }
    Tool("xdotool click 1");
    ASSERT_TRUE(RunUntil([&] { return !Window->Commands.empty(); }));
    EXPECT_EQ(Window->Commands, std::vector<int32_t>{100 + under});
  }
}

YCaptionRef TitleCaption(int32_t width) {
  YCaptionRef caption(YString(), 8);
  caption.Edit().SetPainter(std::make_unique<ControlText::BlockPainter>(width, 12));
  return caption;
}

TEST_F(MenuTest, AMenuBarSwitchesItsMenusUnderThePointer) {
  NEEDS_DISPLAY();
  auto* bar = new YMenuBar(Window.get(), YString("Bar"));
  GuiTest::Place(*bar, 0, 0, 300, 20);
  bar->Set(YControl::Flag::Visible);
  std::vector<YPopupMenu*> menus;
  for (int32_t i = 0; i < 2; ++i) {
    auto* menu = new YPopupMenu(bar, YString());
    menu->AddItem(Entry(10 * i + 1));
    menu->AddItem(Entry(10 * i + 2));
    menus.push_back(menu);
    bar->AddTitle(new YMenuBarItem(TitleCaption(20 + 10 * i), menu, true, true));
  }
  bar->UpdateRectangles();
  // Title spans 0-29 and 25-64 in the bar at the window's (100, 100).
  Tool("xdotool mousemove 110 110 click 1");
  ASSERT_TRUE(RunUntil([&] { return Shown(menus[0]); }));
  EXPECT_EQ(menus[0]->position, (YPoint{100, 120}));
  Tool("xdotool mousemove 150 110");
  ASSERT_TRUE(RunUntil([&] { return Shown(menus[1]) && !Shown(menus[0]); }));
  EXPECT_EQ(bar->currentTitle, 1);
  EXPECT_EQ(menus[1]->position, (YPoint{125, 120}));
  // Escape closes the menu and keeps the title.
  Tool("xdotool key Escape");
  ASSERT_TRUE(RunUntil([&] { return !Shown(menus[1]); }));
  EXPECT_EQ(bar->currentTitle, 1);
  EXPECT_FALSE(bar->menuMode);
}

}  // namespace YX11MenuTest
