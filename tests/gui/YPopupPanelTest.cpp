// Popup panels: the window CreatePopupPanel makes over a control (its root,
// owner, look, caption and flags, the native window it asks for), the one
// without a GUI module, and the panel closing when it loses the activation
// while it is open.

#include "gui/YPopupPanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"

namespace ypopuppanel_test {

using Flag = YControl::Flag;

TEST(PopupPanelTest, AWindowOfItsOwnOwnedByTheControlsWindow) {
  GuiTest::World world;
  GuiTest::LoggingControl& window = world.MakeWindow("W");
  GuiTest::LoggingControl& control = world.MakeChild(window, "C", 10, 10, 40, 20);
  // The test world's windows are not roots of their own until told.
  window.root = &window;
  control.root = &window;
  world.System.ClearLog();
  std::unique_ptr<YPopupPanel> panel = CreatePopupPanel(control, YString("CMenu"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsRoot());
  EXPECT_EQ(panel->guiModule, window.guiModule);
  EXPECT_EQ(panel->owner, &window) << "the control's window owns it";
  EXPECT_EQ(panel->name, YString("CMenu"));
  EXPECT_EQ(panel->controlType, YControl::TypeMenu);
  EXPECT_EQ(panel->captionType, 0);
  const struct {
    Flag flag;
    bool set;
  } flags[] = {{Flag::HasNativeWindow, true},     {Flag::CloseOnDeactivate, true}, {Flag::ActivateOnAnyClick, true},
               {Flag::MoveToScreenCenter, false}, {Flag::AutoSaveState, false},    {Flag::StyleDragArea, false}};
  for (const auto& c : flags) EXPECT_EQ(panel->Has(c.flag), c.set) << int(c.flag);
  // An untitled application window at (0, 0), not hosted: the caller sizes
  // and places it.
  const GuiTest::Log made = world.System.CallsOf("CreateNativeWindow");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].rfind("CreateNativeWindow ?  1 (0, 0) ", 0), 0u) << made[0];
  EXPECT_EQ(made[0].back(), '0') << made[0];
}

TEST(PopupPanelTest, OwnedByNoWindowForTheModuleRootAndNoneWithoutAModule) {
  GuiTest::World world;
  std::unique_ptr<YPopupPanel> panel = CreatePopupPanel(*world.PseudoRoot, YString("P"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->owner, nullptr);
  YControl alone;
  EXPECT_EQ(CreatePopupPanel(alone, YString("P")), nullptr) << "no root to make a window under";
}

TEST(PopupPanelTest, AnOpenPanelClosesWhenItLosesTheActivation) {
  GuiTest::World world;
  GuiTest::LoggingControl& window = world.MakeWindow("W");
  std::unique_ptr<YPopupPanel> panel = CreatePopupPanel(window, YString("P"));
  ASSERT_NE(panel, nullptr);
  world.System.Name(panel.get(), "P");
  panel->Open();
  ASSERT_TRUE(world.System.Find(panel.get())->Visible);
  YControlEvent active{};
  active.Window = panel.get();
  active.Type = YControlEvent::WindowActivation;
  active.Active = 1;
  panel->OnEvent(&active);
  EXPECT_TRUE(world.System.Find(panel.get())->Visible) << "activated: stays";
  active.Active = 0;
  panel->OnEvent(&active);
  EXPECT_FALSE(world.System.Find(panel.get())->Visible);
  EXPECT_EQ(panel->windowResult, 2);
}

}  // namespace ypopuppanel_test
