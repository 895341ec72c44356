// The caption bar of a window under the textured style: its command buttons
// in order-key order with their gaps, colours and check links, the standard
// buttons under the window's conditions, double clicks on the bar, Close on a
// window that refuses, the style's size and button answers, and a picture of
// a bar with commands and the four standard buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptionBarTestSupport.h"
#include "ControlTextSupport.h"
#include "ReportCapture.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YLayout.h"
#include "gui/YWindowPainter.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YMenuCommand.h"
#include "core/YEventQueue.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YCaptionBarTest {

using ControlText::Text;
using Flag = YControl::Flag;

using CaptionBarTest::Row;
using CaptionBarTest::Sections;

// A window that can refuse to close.
class RefusingWindow : public YControl {
 public:
  using YControl::YControl;
  bool CanClose() override { return mayClose; }
  bool mayClose = true;
};

class CaptionBar : public ElementTest::ElementFixture {
 protected:
  void SetUp() override {
    ElementFixture::SetUp();
    InstallCaptionBars();
    style = &MakeStyle({}, {}, {}, Sections);
  }
  // The windows go before the fixture's styles.
  void TearDown() override {
    holder.reset();
    ElementFixture::TearDown();
  }

  // A captioned, resizable top-level window of the test world.
  YControl& MakeWindow(int32_t width = 300, int32_t height = 120) {
    YControl& window = world.MakeWindow("W", width, height, {0, 0});
    Captioned(window);
    return window;
  }
  void Captioned(YControl& window) {
    window.style = style;
    window.controlType = YControl::TypeWindow;
    window.captionType = 2;
    window.captionText = Text("Title");
    window.Set(Flag::ResizableX);
    window.Set(Flag::ResizableY);
  }
  static YMenuCommand* Command(YControl& window, const char* name, uint8_t key, uint8_t optionsB = 1) {
    auto* command = new YMenuCommand(Text(name), YCaptionRef(Text(name), 24), false);
    command->orderKey = key;
    command->optionsB = optionsB;
    window.AddAttachment(command);
    return command;
  }
  static bool Shown(YControl* button) { return button != nullptr && button->Has(Flag::Visible); }

  std::unique_ptr<GuiTest::World> holder = std::make_unique<GuiTest::World>();
  GuiTest::World& world = *holder;
  YTexturedStyle* style = nullptr;
};

TEST_F(CaptionBar, CommandsFollowTheirOrderKeysStably) {
  struct Case {
    std::vector<std::pair<const char*, uint8_t>> Attached;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {{{"A", 160}, {"B", 156}}, {"B", "A"}},
      {{{"B", 156}, {"A", 160}}, {"B", "A"}},
      {{{"X", 10}, {"Y", 10}, {"Z", 5}}, {"Z", "X", "Y"}},
  };
  for (const Case& c : cases) {
    GuiTest::World local;
    YControl& window = local.MakeWindow("W", 300, 120, {0, 0});
    Captioned(window);
    window.styleFlags = 0;  // no standard buttons
    for (const auto& [name, key] : c.Attached) Command(window, name, key);
    style->UpdateCaptionBar(&window);
    EXPECT_EQ(Row(window), c.Expected);
    style->ReleaseCaptionBar(&window);
  }
}

TEST_F(CaptionBar, OnlyALaterButtonGetsItsGap) {
  YControl& window = MakeWindow();
  window.styleFlags = 0;
  Command(window, "First", 1, 1 | YMenuCommand::GapBefore);
  Command(window, "Second", 2, 1 | YMenuCommand::GapBefore);
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(Row(window), (std::vector<std::string>{"First", "Second", "Gap"}));
  YLayout* layout = YCaptionBar::Find(&window)->Panel->layouts.GetLast();
  EXPECT_EQ(layout->GetControl(3)->minimalSize, (YPoint{8, 1}));
  // A rebuild keeps one gap.
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(Row(window), (std::vector<std::string>{"First", "Second", "Gap"}));
}

TEST_F(CaptionBar, CommandColourComesFromTheOwnerUnlessItHasItsOwn) {
  YControl& window = MakeWindow();
  window.colorize = YColor::FromValue(0xFF204080u);
  auto* plain = new YMenuCommand(Text("P"), YCaptionRef(Text("P"), 24), false);
  auto* own = new YMenuCommand(Text("O"), YCaptionRef(Text("O"), 24), false);
  own->color = YColor::FromValue(0xFF00FF00u);
  window.AddAttachment(plain);
  window.AddAttachment(own);
  EXPECT_EQ(plain->color.GetValue(), 0xFF204080u);
  EXPECT_EQ(own->color.GetValue(), 0xFF00FF00u);
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(plain->button->colorize.GetValue(), 0xFF204080u);
  EXPECT_EQ(own->button->colorize.GetValue(), 0xFF00FF00u);
}

// A click on a checkable command's button flips the owner's boolean and
// fires the command at once.
class Listener : public YEventReceiver {
 public:
  void OnCommand(YEventArgs* args) { fired.push_back(static_cast<YMenuCommand*>(args->Sender)->IsChecked()); }
  std::vector<bool> fired;
};

TEST_F(CaptionBar, CheckableCommandFlipsItsOwnersBoolean) {
  YControl& window = MakeWindow();
  bool flag = false;
  auto* command = new YMenuCommand(Text("Lock"), YCaptionRef(Text("Lock"), 24), true, &flag);
  window.AddAttachment(command);
  Listener listener;
  command->onCommand.AddHandler(&listener, &Listener::OnCommand);
  style->UpdateCaptionBar(&window);
  auto* button = static_cast<YButton*>(style->GetCaptionItemButton(command));
  ASSERT_NE(button, nullptr);
  button->Activate(nullptr);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(command->checkChanged);
  button->Activate(nullptr);
  EXPECT_FALSE(flag);
  EXPECT_EQ(listener.fired, (std::vector<bool>{true, false}));
}

// The text a button shows now.
std::string ShownText(YButton& button) { return ControlText::TextOf(button.ChooseCaption(nullptr, YPoint{})); }

// The second caption shows while the command's second state is on (options
// B bit 4), the fourth while switched (options B bit 5), the third is the
// button's wide caption (options A bit 7); options A bit 6 and B bit 3 reach
// the button unchanged. A later update of the bar renews all of them.
TEST_F(CaptionBar, FurtherCaptionsAndOptionsReachTheButtonAndStayCurrent) {
  YControl& window = MakeWindow();
  bool checked = false;
  bool second = false;
  auto* command = new YMenuCommand(Text("Mode"), YCaptionRef(Text("First"), 24), true, &checked);
  command->secondCaption = YCaptionRef(Text("Second"), 24);
  command->thirdCaption = YCaptionRef(Text("Third and wide"), 24);
  command->switchedCaption = YCaptionRef(Text("Fourth"), 24);
  command->secondTarget = &second;
  command->optionsA = uint8_t(YMenuCommand::DefaultOptionsA | YMenuCommand::Checkable);
  command->optionsB = uint8_t(YMenuCommand::SizeFromCaption | YMenuCommand::ButtonOption |
                              YMenuCommand::SecondCaptionShown | YMenuCommand::SwitchedCaptionShown);
  window.AddAttachment(command);
  style->UpdateCaptionBar(&window);
  auto* button = static_cast<YButton*>(style->GetCaptionItemButton(command));
  ASSERT_NE(button, nullptr);
  // 0xD3 has bits 6 and 7 set.
  EXPECT_NE(button->flagsA & YButton::Unswitchable, 0);
  EXPECT_NE(button->flagsA & YButton::WideCaptionEnabled, 0);
  EXPECT_NE(button->flagsB & YButton::CommandOption, 0);
  EXPECT_EQ(ControlText::TextOf(button->wideCaption), "Third and wide");
  EXPECT_EQ(ShownText(*button), "First");
  struct Relayed : YEventReceiver {
    void On(YButtonClickArgs* args) { Senders.push_back(args->Sender); }
    std::vector<void*> Senders;
  } relayed;
  command->onButtonEvent.AddHandler(&relayed, &Relayed::On);
  button->Activate(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(ShownText(*button), "Fourth");
  // The button's click reaches the command's second event.
  // The click is posted, and the relay posts it on to the second event.
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(relayed.Senders.empty());
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(relayed.Senders, std::vector<void*>{button});
  second = true;
  EXPECT_EQ(ShownText(*button), "Second");
  second = false;

  // Changed captions and options show after the next update.
  command->switchedCaption = YCaptionRef(Text("Fourth again"), 24);
  command->optionsA = uint8_t(command->optionsA & ~(YMenuCommand::Unswitchable | YMenuCommand::ThirdCaptionShown));
  command->optionsB = uint8_t(command->optionsB & ~(YMenuCommand::ButtonOption | YMenuCommand::SecondCaptionShown));
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(button->flagsA & (YButton::Unswitchable | YButton::WideCaptionEnabled), 0);
  EXPECT_EQ(button->flagsB & YButton::CommandOption, 0);
  EXPECT_EQ(ShownText(*button), "Fourth again");
  second = true;
  EXPECT_EQ(ShownText(*button), "Fourth again");
  command->optionsB = uint8_t(command->optionsB & ~YMenuCommand::SwitchedCaptionShown);
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(ShownText(*button), "First");
}

// A command marked stateful keeps its check state in the window's state and
// in a preset of the window, and a loaded state shows on its button; an
// unmarked one writes nothing, and a state without the attribute keeps the
// current check.
TEST_F(CaptionBar, StatefulCommandKeepsItsCheckStateInStateAndPresets) {
  YControl& window = MakeWindow();
  auto* kept = new YMenuCommand(Text("Lock"), YCaptionRef(Text("Lock"), 24), true);
  kept->Stateful = true;
  window.AddAttachment(kept);
  auto* plain = new YMenuCommand(Text("Snap"), YCaptionRef(Text("Snap"), 24), true);
  window.AddAttachment(plain);
  style->UpdateCaptionBar(&window);
  auto* button = static_cast<YButton*>(style->GetCaptionItemButton(kept));
  ASSERT_NE(button, nullptr);
  auto* plainButton = static_cast<YButton*>(style->GetCaptionItemButton(plain));
  ASSERT_NE(plainButton, nullptr);
  button->Activate(nullptr);
  plainButton->Activate(nullptr);
  ASSERT_TRUE(kept->IsChecked());

  YXmlNode state{Text("ControlState")};
  window.SaveState(state);
  const YXmlAttribute* lock = state.FindAttribute(YHashedName(Text("Lock")));
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->GetValue().GetInt64(), 1);
  EXPECT_EQ(state.FindAttribute(YHashedName(Text("Snap"))), nullptr);

  button->Activate(nullptr);
  ASSERT_FALSE(kept->IsChecked());
  window.LoadState(state);
  EXPECT_TRUE(kept->IsChecked());
  EXPECT_TRUE(button->IsSwitched());
  // Without the attribute the check stays.
  YXmlNode empty{Text("ControlState")};
  window.LoadState(empty);
  EXPECT_TRUE(kept->IsChecked());

  // A preset: the quiet save asks nothing and writes the state element,
  // also while the window keeps no sub-control state of its own.
  window.Clear(Flag::SaveSubControlState);
  YXmlNode preset{Text("Preset")};
  ASSERT_TRUE(window.SavePreset(preset, 0, nullptr, true, YString()));
  EXPECT_FALSE(window.Has(Flag::SaveSubControlState));
  const YXmlNode* saved = preset.FindSubItem(Text("state"));
  ASSERT_NE(saved, nullptr);
  ASSERT_NE(saved->FindAttribute(YHashedName(Text("Lock"))), nullptr);
  button->Activate(nullptr);
  ASSERT_FALSE(kept->IsChecked());
  ASSERT_TRUE(window.LoadPreset(preset));
  EXPECT_TRUE(kept->IsChecked());
  EXPECT_TRUE(button->IsSwitched());
  style->ReleaseCaptionBar(&window);
}

// A help line with outside text reaches the button escaped for the markup;
// the owner's own markup passes as it is.
TEST_F(CaptionBar, OutsideHelpTextIsEscaped) {
  YControl& window = MakeWindow();
  YMenuCommand* outside = Command(window, "O", 1);
  YMenuCommand* own = Command(window, "M", 2);
  outside->SetHelpText(Text("Load <A & B>"), true);
  own->SetHelpText(Text("<b>Bold</b>"), false);
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(Utf8Of(outside->button->helpText), "Load &lt;A &amp; B&gt;");
  EXPECT_EQ(Utf8Of(own->button->helpText), "<b>Bold</b>");
}

// The panel lies inside the caption's content borders and follows the
// window's width on every layout (a maximised window's buttons stay at its
// right edge).
TEST_F(CaptionBar, PanelFollowsTheWindowsWidth) {
  YControl& window = MakeWindow(300, 120);
  style->UpdateCaptionBar(&window);
  YCaptionBar* bar = YCaptionBar::Find(&window);
  window.Relayout();
  EXPECT_EQ(bar->Panel->position, (YPoint{2, 2}));
  EXPECT_EQ(bar->Panel->size, (YPoint{296, 16}));
  window.SetSize(500, 120);
  EXPECT_EQ(bar->Panel->size.X, 496);
  EXPECT_GT(bar->CloseButton->windowPosition.X, 400);
}

// A bar narrower than its title gives the title area less than it measured:
// the layout settles (it once re-laid the bar out until the stack ran out),
// and a wider window gives the title its room again.
TEST_F(CaptionBar, BarNarrowerThanItsTitleSettles) {
  YControl& window = MakeWindow(300, 120);
  window.captionText = Text("A window title much wider than the window that shows it");
  style->UpdateCaptionBar(&window);
  YCaptionBar* bar = YCaptionBar::Find(&window);
  ASSERT_NE(bar, nullptr);
  window.Relayout();
  const int32_t measured = bar->TitleArea->minimalSize.X;
  window.SetSize(60, 120);
  EXPECT_LE(bar->Panel->size.X, 56);
  EXPECT_LT(bar->TitleArea->size.X, measured);
  window.SetSize(600, 120);
  EXPECT_GE(bar->TitleArea->size.X, measured);
}

TEST_F(CaptionBar, CaptionTypeZeroKeepsNoVisiblePanel) {
  YControl& window = MakeWindow();
  style->UpdateCaptionBar(&window);
  YCaptionBar* bar = YCaptionBar::Find(&window);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Panel->Has(Flag::Visible));
  window.captionType = 0;
  style->UpdateCaptionBar(&window);
  EXPECT_FALSE(bar->Panel->Has(Flag::Visible));
}

TEST_F(CaptionBar, StandardButtonsFollowTheWindowsConditions) {
  YControl& window = MakeWindow();
  style->UpdateCaptionBar(&window);
  YCaptionBar* bar = YCaptionBar::Find(&window);
  EXPECT_FALSE(Shown(bar->CollapseButton));  // not collapsable
  EXPECT_TRUE(Shown(bar->MinimizeButton));
  EXPECT_TRUE(Shown(bar->MaximizeButton));
  EXPECT_TRUE(Shown(bar->CloseButton));
  EXPECT_FALSE(bar->CloseButton->Has(Flag::TabStop));
  EXPECT_EQ(bar->CloseButton->controlType, YCaptionButton::LookCaptionButton);

  // The flags: 1 close, 2 maximize, 4 minimize, 0x10 collapse.
  window.Set(Flag::Collapsable);
  window.styleFlags = 0x10 | 0x01;
  style->UpdateCaptionBar(&window);
  EXPECT_TRUE(Shown(bar->CollapseButton));
  EXPECT_FALSE(Shown(bar->MinimizeButton));
  EXPECT_FALSE(Shown(bar->MaximizeButton));
  EXPECT_TRUE(Shown(bar->CloseButton));
}

TEST_F(CaptionBar, RightClicksOnStandardButtonsAndTheTitleRunTheToolForTheWindow) {
  static std::vector<YControl*> asked;
  asked.clear();
  const YCaptionRightClickTool before = GetCaptionRightClickTool();
  SetCaptionRightClickTool([](YControl* window) { asked.push_back(window); });
  YControl& window = MakeWindow();
  YMenuCommand* command = Command(window, "Cmd", 1);
  style->UpdateCaptionBar(&window);
  YCaptionBar* bar = YCaptionBar::Find(&window);
  for (YControl* control : {bar->CloseButton, bar->MaximizeButton, bar->TitleArea, command->button}) {
    ASSERT_NE(control, nullptr);
    control->onRightClick.ExecuteImmediately(YControlPointArgs{nullptr, control, 0, 0});
  }
  // The command's own button is not a standard one.
  EXPECT_EQ(asked, (std::vector<YControl*>{&window, &window, &window}));
  SetCaptionRightClickTool(before);
}

TEST_F(CaptionBar, MinimizeIsHiddenWhenAnOwnerForbidsMinimising) {
  YControl& host = world.MakeWindow("H", 200, 100, {0, 0});
  host.Set(Flag::Hosted);
  host.Set(Flag::WindowOpen);
  YControl& window = MakeWindow();
  window.owner = &host;
  window.Set(Flag::WindowOpen);
  style->UpdateCaptionBar(&window);
  EXPECT_FALSE(Shown(YCaptionBar::Find(&window)->MinimizeButton));
  window.owner = nullptr;
}

TEST_F(CaptionBar, MaximisedWindowShowsMaximizeSwitchedAndDoubleClicksRestore) {
  YControl& window = MakeWindow();
  world.System.MaximizeWindow(&window);
  style->UpdateCaptionBar(&window);
  YCaptionBar* bar = YCaptionBar::Find(&window);
  EXPECT_TRUE(static_cast<YButton*>(bar->MaximizeButton)->IsSwitched());

  YCaptionPanel::OnDoubleClick(&window, false);
  EXPECT_FALSE(window.IsMaximized());
  YCaptionPanel::OnDoubleClick(&window, false);
  EXPECT_TRUE(window.IsMaximized());

  // With Ctrl: restored and shrunk to the content (the window's minimal
  // size, here its minimal client size within its borders).
  window.minClientSize = YPoint{120, 60};
  YCaptionPanel::OnDoubleClick(&window, true);
  EXPECT_FALSE(window.IsMaximized());
  EXPECT_EQ(window.size, window.minimalSize);
  EXPECT_LT(window.size.X, 300);
  EXPECT_GE(window.size.X, 120);
}

TEST_F(CaptionBar, CollapsableWindowCollapsesAndNeverMaximises) {
  YControl& window = MakeWindow();
  window.Set(Flag::Collapsable);
  YCaptionPanel::OnDoubleClick(&window, false);
  EXPECT_TRUE(window.IsCollapsed());
  EXPECT_FALSE(window.IsMaximized());
  YCaptionPanel::OnDoubleClick(&window, false);
  EXPECT_FALSE(window.IsCollapsed());
  EXPECT_FALSE(window.IsMaximized());
}

TEST_F(CaptionBar, CloseDoesNothingWhenTheWindowRefuses) {
  RefusingWindow window(world.PseudoRoot.get(), Text("R"));
  Captioned(window);
  window.styleFlags = 0x01;
  window.root = &window;
  window.mayClose = false;
  style->UpdateCaptionBar(&window);
  auto* close = static_cast<YButton*>(YCaptionBar::Find(&window)->CloseButton);
  ASSERT_NE(close, nullptr);
  close->Activate(nullptr);
  EXPECT_EQ(window.GetWindowResult(), 0);
  window.mayClose = true;
  close->Activate(nullptr);
  style->ReleaseCaptionBar(&window);
}

TEST_F(CaptionBar, StyleAnswersWithAndWithoutABar) {
  YControl& window = MakeWindow();
  auto* command = Command(window, "C", 1);
  EXPECT_EQ(style->GetCaptionItemButton(command), nullptr);
  const YPoint bare = style->GetCaptionSize(&window);
  EXPECT_EQ(bare.X, 0);
  EXPECT_EQ(bare.Y, 20 + style->GetBorder(YControl::TypeWindow, 1).Y);
  style->UpdateCaptionBar(&window);
  EXPECT_NE(style->GetCaptionItemButton(command), nullptr);
  const YPoint withBar = style->GetCaptionSize(&window);
  EXPECT_GT(withBar.X, 4);
  EXPECT_EQ(withBar.Y, bare.Y);

  style->ReleaseCaptionBar(&window);
  EXPECT_EQ(YCaptionBar::Find(&window), nullptr);
  EXPECT_EQ(command->button, nullptr);
  EXPECT_EQ(style->GetCaptionItemButton(command), nullptr);
  style->ReleaseCaptionBar(&window);  // twice: nothing left to take

  // A control type without caption element gets no bar.
  window.controlType = YCaptionButton::LookCaptionButton;
  style->UpdateCaptionBar(&window);
  EXPECT_EQ(YCaptionBar::Find(&window), nullptr);
}

// Three commands and the four standard buttons, painted by the window's paint
// pass through the software drawer.
TEST_F(CaptionBar, BarWithCommandsAndStandardButtons) {
  constexpr int32_t W = 320, H = 60;
  YBitmap picture;
  picture.Create(W, H);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  world.System.Drawer = &target;
  world.System.Recording = false;
  YControl& window = MakeWindow(W, H);
  window.Set(Flag::Collapsable);
  Command(window, "Random", 160);
  Command(window, "Undo", 156, 1 | YMenuCommand::GapBefore);
  Command(window, "Redo", 158, 1 | YMenuCommand::GapBefore);
  window.SetWindowPainter(new YWindowPainter);
  window.Set(Flag::FullRepaint);
  window.Clear(Flag::ResizeFrameSwitch);
  style->UpdateCaptionBar(&window);
  window.Relayout();
  window.PerformPaintDispatch();
  EXPECT_SNAPSHOT(picture, "caption_bar");
}

}  // namespace YCaptionBarTest
