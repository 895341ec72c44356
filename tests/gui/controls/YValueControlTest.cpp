// The value control: the interval exchange, the value text's colour mix, the
// value bar, the window-state keys, the right-click reset and parameter menu
// (through the menu seam), one text-entry dialog at a time, applied only on
// "Ok", and the time tap.

#include "gui/controls/YValueControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/MenuScriptSupport.h"
#include "gui/YParameterBinding.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YModalScript.h"
#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "params/YTypedParameters.h"
#include "platform/YPlatformClock.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YValueControlTest {

using GuiTest::World;

YString Text(const char* text) { return YString::FromCString(text); }

std::string Narrow(const YString& text) {
  std::string narrow;
  for (int32_t i = 0; i < text.GetLength(); ++i) narrow += char(text[i]);
  return narrow;
}

std::string CaptionText(const YValueControl& control) {
  YString text;
  control.caption.GetText(text);
  return Narrow(text);
}

// Counts the control's change notifications.
struct ChangeCounter : YEventReceiver {
  explicit ChangeCounter(YControl& control) { control.onChange.AddHandler(this, &ChangeCounter::On); }
  void On(YEventArgs* /*args*/) { ++Count; }
  int Count = 0;
};

// Puts the process-wide seams back after each test.
class YValueControlTest : public testing::Test {
 protected:
  void TearDown() override {
    YValueControl::RunMenu = nullptr;
    PlatformSetTestClock(nullptr);
  }
  World world;
  YControl& window = world.MakeWindow("W");
};

TEST_F(YValueControlTest, AnIntervalAboveItsMaximumIsExchangedUnlessUnordered) {
  YDoubleValue low(YValueStore::Own<double>(0.8), 0, 1);
  YDoubleValue high(YValueStore::Own<double>(0.3), 0, 1);
  YValueControl control(&window, Text("V"), &low, false, &high, false);
  EXPECT_DOUBLE_EQ(low.GetNumber(), 0.3);
  EXPECT_DOUBLE_EQ(high.GetNumber(), 0.8);
  EXPECT_EQ(CaptionText(control), Narrow(low.ToDisplayText()) + " .. " + Narrow(high.ToDisplayText()));
  EXPECT_EQ(control.caption.Get()->TextLayoutFlags, 0x19);

  ChangeCounter changes(control);
  control.valueFlags |= YValueControl::FlagUnordered;
  control.SetNormalizedValue(0.9, false);
  EXPECT_DOUBLE_EQ(low.GetNumber(), 0.9);
  EXPECT_DOUBLE_EQ(high.GetNumber(), 0.8);
  EXPECT_EQ(changes.Count, 1);
  control.valueFlags &= uint8_t(~YValueControl::FlagUnordered);
  control.Refresh();
  EXPECT_DOUBLE_EQ(low.GetNumber(), 0.8);
  EXPECT_DOUBLE_EQ(high.GetNumber(), 0.9);
  EXPECT_EQ(changes.Count, 2);
}

TEST_F(YValueControlTest, WithoutAValueTheCaptionIsEmpty) {
  YValueControl control(&window, Text("V"), nullptr, false, nullptr, false);
  ASSERT_FALSE(control.caption.IsEmpty());
  EXPECT_EQ(CaptionText(control), "");
  EXPECT_EQ(control.caption.Get()->TextLayoutFlags, 24);
  EXPECT_EQ(control.GetUnitCaption().Get()->TextLayoutFlags, 24);
  EXPECT_EQ(control.GetUnitCaption().Get()->BlockAlignment, 5);
  EXPECT_EQ(control.valueFlags, 0xB9);
  // Every operation passes over the missing values.
  control.StepValue(3, false);
  control.SetNormalizedValue(0.5, true);
  control.EditValueAsText(false);
  EXPECT_EQ(control.textDialog, nullptr);
  EXPECT_FALSE(control.ResetToDefault(nullptr));
}

TEST_F(YValueControlTest, ADescriptionReplacesOnlyTheValuesItNames) {
  YIntValue top(YValueStore::Own<int32_t>(8), 0, 9);
  // The owned value goes when the description gives a replacement; the
  // maximum it does not name stays, still not owned.
  YValueControl control(&window, Text("V"), new YIntValue(YValueStore::Own<int32_t>(1), 0, 9), true, &top, false);
  YXmlNode node;
  LoadXmlTextFromString(node, Text("<valuebutton><value type=\"int\" min=\"0\" max=\"20\" default=\"12\"/>"
                                   "</valuebutton>"));
  control.LoadDescription(node);
  ASSERT_NE(control.value, nullptr);
  EXPECT_EQ(control.value->GetStepCount(), 21);
  EXPECT_EQ(control.maxValue, &top);
  EXPECT_EQ(control.valueFlags & (YValueControl::FlagOwnsValue | YValueControl::FlagOwnsMaximum),
            YValueControl::FlagOwnsValue);
  EXPECT_EQ(CaptionText(control), Narrow(control.value->ToDisplayText()) + " .. " + Narrow(top.ToDisplayText()));

  // A value type the registry does not know replaces nothing.
  YValue* kept = control.value;
  LoadXmlTextFromString(node, Text("<valuebutton><value type=\"nosuchtype\"/></valuebutton>"));
  control.LoadDescription(node);
  EXPECT_EQ(control.value, kept);
}

TEST_F(YValueControlTest, TheTextColourMixesTowardTheValueColour) {
  YDoubleValue shown(YValueStore::Own<double>(0.5), 0, 1);
  YValueControl control(&window, Text("V"), &shown, false, nullptr, false);
  // The recording style: colour 1 is 0xFF000001, metric i is 10 i, and a
  // resolved colour keeps half its alpha.
  control.colorize = YColor::FromValue(0xFFFF0000u);
  control.textMixIndex = 3;
  control.textAlphaIndex = 20;
  control.Refresh();
  const YCaption& caption = *control.caption.Get();
  // w = (127 + 1) x 30 / 256 = 15.
  EXPECT_EQ(caption.ExplicitColor.GetValue(), YColor::FromRgba((255 * 15) / 256, 0, (1 * 240) / 256, 255).GetValue());
  EXPECT_EQ(caption.TextColorIndex, -1);
  EXPECT_EQ(caption.TextOpacity, 200);
  EXPECT_EQ(caption.ImageOpacity, 200);
}

TEST_F(YValueControlTest, TheBarRunsFromTheDefaultToTheValue) {
  struct Case {
    bool Horizontal;
    double Number;
    const char* Fill;
  };
  // Client rectangle (0, 0, 100, 40); the default is 0.25.
  const Case cases[] = {
      {true, 0.75, "FillRectangle (25, 0, 75, 40)"},
      {true, 0.0, "FillRectangle (0, 0, 25, 40)"},
      {true, 0.25, "FillRectangle (25, 0, 25, 40)"},  // one pixel at the default
      {false, 0.75, "FillRectangle (0, 10, 100, 30)"},
  };
  for (const Case& c : cases) {
    YDoubleValue shown(YValueStore::Own<double>(0.25), 0, 1);
    shown.SetNormalized(c.Number);
    YValueControl control(&window, Text("V"), &shown, false, nullptr, false);
    control.clientRect = YRect{0, 0, 100, 40};
    control.showBar = 1;
    if (!c.Horizontal) control.valueFlags &= uint8_t(~YValueControl::FlagHorizontal);
    RecordingDrawer drawer;
    control.PaintContent(drawer);
    const Calls calls = drawer.DrawCalls();
    ASSERT_FALSE(calls.empty()) << c.Fill;
    EXPECT_EQ(calls[0].substr(0, std::string(c.Fill).size()), c.Fill);
  }
}

TEST_F(YValueControlTest, StateKeys) {
  YIntValue shown(YValueStore::Own<int32_t>(0), 0, 4);
  YIntValue top(YValueStore::Own<int32_t>(4), 0, 4);
  YValueControl control(&window, Text("V"), &shown, false, &top, false);

  // At their defaults both sub-items end up empty and are not kept.
  YXmlNode saved(Text("state"));
  EXPECT_TRUE(control.SaveState(saved));
  EXPECT_EQ(saved.FindSubItem(Text("Value")), nullptr);
  EXPECT_EQ(saved.FindSubItem(Text("MaxValue")), nullptr);

  shown.SetIndex(1);
  top.SetIndex(3);
  EXPECT_TRUE(control.SaveState(saved));
  ASSERT_NE(saved.FindSubItem(Text("Value")), nullptr);
  ASSERT_NE(saved.FindSubItem(Text("MaxValue")), nullptr);

  // Loading it back; a state without "MaxValue" loads the maximum's default.
  shown.SetIndex(0);
  top.SetIndex(0);
  ChangeCounter changes(control);
  control.LoadState(saved);
  EXPECT_EQ(shown.GetNumber(), 1);
  EXPECT_EQ(top.GetNumber(), 3);
  EXPECT_EQ(changes.Count, 1);
  saved.RemoveSubItems(Text("MaxValue"));
  control.LoadState(saved);
  EXPECT_EQ(top.GetNumber(), 4);

  // "selected" restores by index and ignores "Value".
  saved.SetAttribute(YHashedName(Text("selected")), YVariant(int32_t(2)));
  control.LoadState(saved);
  EXPECT_EQ(shown.GetNumber(), 2);

  // Without values the control's own state alone answers.
  YValueControl bare(&window, Text("B"), nullptr, false, nullptr, false);
  YXmlNode empty(Text("state"));
  EXPECT_FALSE(bare.SaveState(empty));
}

TEST_F(YValueControlTest, RightClicksResetOrOpenTheParameterMenu) {
  std::vector<std::vector<YValueControl::MenuEntry>> menus;
  int32_t answer = 0;
  YValueControl::RunMenu = [&](YControl& /*parent*/, const std::vector<YValueControl::MenuEntry>& entries) {
    menus.push_back(entries);
    return answer;
  };
  struct Case {
    uint8_t Input;
    bool Resets;
  };
  const Case cases[] = {
      {YControlEvent::ControlKey, true},
      {YControlEvent::ControlKey | YControlEvent::ShiftKey, false},
      {YControlEvent::ControlKey | YControlEvent::AltKey, false},
      {0, false},
      {YControlEvent::ControlKey | YControlEvent::RightButton, true},  // buttons do not count
  };
  for (const Case& c : cases) {
    YDoubleValue shown(YValueStore::Own<double>(0.1), 0, 1);
    shown.SetNormalized(0.6);
    YValueControl control(&window, Text("V"), &shown, false, nullptr, false);
    menus.clear();
    YControlEvent event{};
    event.Type = YControlEvent::RightButtonUp;
    event.Input = c.Input;
    EXPECT_TRUE(control.ResetToDefault(&event)) << int(c.Input);
    EXPECT_DOUBLE_EQ(shown.GetNumber(), c.Resets ? 0.1 : 0.6) << int(c.Input);
    EXPECT_EQ(menus.size(), c.Resets ? 0u : 1u) << int(c.Input);
  }

  // No "Help" without a help text; with one, both entries. The chosen
  // commands reset the value or open the control's help.
  YDoubleValue shown(YValueStore::Own<double>(0.1), 0, 1);
  shown.SetNormalized(0.6);
  YValueControl control(&window, Text("V"), &shown, false, nullptr, false);
  menus.clear();
  EXPECT_FALSE(control.ShowParameterMenu());
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(menus[0].size(), 1u);
  EXPECT_EQ(Narrow(menus[0][0].Text), "Default value");
  EXPECT_EQ(Narrow(menus[0][0].Description), "Resets the parameter to its default value.");
  EXPECT_EQ(menus[0][0].Icon, 116);
  EXPECT_EQ(menus[0][0].Command, 1);
  control.helpText = Text("Cutoff frequency");
  answer = 2;
  EXPECT_TRUE(control.ShowParameterMenu());
  ASSERT_EQ(menus[1].size(), 2u);
  EXPECT_EQ(Narrow(menus[1][1].Text), "Help");
  EXPECT_EQ(Narrow(menus[1][1].Description), "Displays information about the parameter.");
  EXPECT_EQ(menus[1][1].Icon, 30);
  EXPECT_EQ(menus[1][1].Command, 2);
  EXPECT_EQ(world.Module->Helped, (std::vector<YControl*>{&control}));
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.6);
  answer = 1;
  EXPECT_TRUE(control.ShowParameterMenu());
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.1);

  // Without a runner the entries open as a popup menu at the control: a
  // closed menu changes nothing, "Default value" resets.
  YValueControl::RunMenu = nullptr;
  shown.SetNormalized(0.6);
  std::vector<int64_t> offered;
  YModalScript script;
  script.Close();
  script.Then([&](YControl& menu) {
    offered = MenuScript::OfferedIds(menu);
    EXPECT_TRUE(MenuScript::Choose(menu, YValueControl::CommandDefault));
  });
  EXPECT_FALSE(control.ShowParameterMenu());
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.6);
  EXPECT_TRUE(control.ShowParameterMenu());
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.1);
  EXPECT_EQ(offered, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(YValueControlTest, TheTextEntryIsAnEditDialogThatAppliesOnlyOnOk) {
  YDoubleValue shown(YValueStore::Own<double>(0.2), 0, 1);
  YDoubleValue top(YValueStore::Own<double>(0.7), 0, 1);
  auto* control = new YValueControl(&window, Text("V"), &shown, false, &top, false);
  ChangeCounter changes(*control);

  const int32_t windows = YWindows::GetWindowCount();
  control->EditValueAsText(true);
  ASSERT_NE(control->textDialog, nullptr);
  EXPECT_EQ(Narrow(control->textDialog->name), "EditDialog");
  EXPECT_EQ(Narrow(control->textDialog->title), "Enter new maximum value");
  EXPECT_EQ(Narrow(control->textDialog->editor->GetText()), Narrow(top.ToDisplayText()));
  EXPECT_TRUE(control->textDialog->Has(YControl::Flag::WindowOpen));
  control->textDialog->editor->SetText(Text("5"));
  ASSERT_TRUE(YModalScript::ClickButton(*control->textDialog, "Ok"));
  EXPECT_DOUBLE_EQ(top.GetNumber(), 1.0);  // clamped

  // A second dialog replaces the first; Cancel applies nothing.
  control->EditValueAsText(false);
  EXPECT_EQ(Narrow(control->textDialog->name), "ValueByText");
  EXPECT_EQ(Narrow(control->textDialog->title), "Enter new value");
  EXPECT_EQ(YWindows::GetWindowCount(), windows + 1);
  control->textDialog->editor->SetText(Text("0.9"));
  ASSERT_TRUE(YModalScript::ClickButton(*control->textDialog, "Cancel"));
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.2);

  control->EditValueAsText(false);
  control->textDialog->editor->SetText(Text("0.4"));
  ASSERT_TRUE(YModalScript::ClickButton(*control->textDialog, "Ok"));
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.4);
  EXPECT_EQ(changes.Count, 2);

  // The open dialog goes with the control.
  control->EditValueAsText(false);
  delete control;
  EXPECT_EQ(YWindows::GetWindowCount(), windows);
}

// One value-entry window per value: asked again, by the same control or by
// another of the same value (a knob and its value text), the open window
// comes forward with the value as it is now; its Ok applies once. After it
// closed, the next request opens a new one.
// The value entry's title names the value: by the label in front of the
// control, else by the parameter the control is bound to (a knob of an
// editor's art has no caption of its own); with neither it is the bare text.
TEST_F(YValueControlTest, TheValueEntrysTitleNamesTheLabelOrTheBoundParameter) {
  YSwitchParameter bound;
  bound.SetDisplayName(Text("Dry/Wet"));
  const struct {
    const char* Name;
    const char* Label;
    bool Bound;
    const char* Title;
  } cases[] = {
      {"nothing names it", nullptr, false, "Enter new value"},
      {"the bound parameter", nullptr, true, "Enter new value : Dry/Wet"},
      {"the label wins", "Mix", true, "Enter new value : Mix"},
      {"an empty label gives way", "", true, "Enter new value : Dry/Wet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    YDoubleValue shown(YValueStore::Own<double>(0.2), 0, 1);
    auto* control = new YValueControl(&window, Text("V"), &shown, false, nullptr, false);
    if (c.Label != nullptr) AddControlWithLabel(&window, Text(c.Label), control);
    if (c.Bound) BindParameterControl(bound, *control);
    control->EditValueAsText(false);
    ASSERT_NE(control->textDialog, nullptr);
    EXPECT_EQ(Narrow(control->textDialog->title), c.Title);
    delete control->twin;
    delete control;
  }
}

TEST_F(YValueControlTest, ASecondValueEntryRequestBringsTheOpenOneForward) {
  YDoubleValue shown(YValueStore::Own<double>(0.2), 0, 1);
  YValueControl knob(&window, Text("Knob"), &shown, false, nullptr, false);
  YValueControl units(&window, Text("Units"), &shown, false, nullptr, false);
  const int32_t windows = YWindows::GetWindowCount();
  knob.EditValueAsText(false);
  ASSERT_NE(knob.textDialog, nullptr);
  YEditDialog* open = knob.textDialog.get();
  open->editor->SetText(Text("typed"));
  shown.SetNumber(0.6);
  const struct {
    const char* name;
    YValueControl& asking;
  } requests[] = {{"the same control", knob}, {"another control of the value", units}};
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    request.asking.EditValueAsText(false);
    EXPECT_EQ(knob.textDialog.get(), open);
    EXPECT_EQ(units.textDialog, nullptr);
    EXPECT_EQ(YWindows::GetWindowCount(), windows + 1);
    EXPECT_EQ(Narrow(open->editor->GetText()), Narrow(shown.ToDisplayText()));
  }
  open->editor->SetText(Text("0.3"));
  ASSERT_TRUE(YModalScript::ClickButton(*open, "Ok"));
  EXPECT_DOUBLE_EQ(shown.GetNumber(), 0.3);
  units.EditValueAsText(false);
  ASSERT_NE(units.textDialog, nullptr);
  EXPECT_NE(units.textDialog.get(), open);
}

uint32_t TestNow = 0;
uint32_t TestClock() { return TestNow; }

TEST_F(YValueControlTest, ATapSetsTheTimeBetweenPressAndRelease) {
  PlatformSetTestClock(&TestClock);
  YTimeValue first(YValueStore::Own<double>(0.1), 0, 10);
  YTimeValue second(YValueStore::Own<double>(0.1), 0, 10);
  YValueControl a(&window, Text("A"), &first, false, nullptr, false);
  YValueControl b(&window, Text("B"), &second, false, nullptr, false);
  TestNow = 1000;
  a.TapValue(true, false);
  TestNow = 1500;
  // The tap is one for the process: it ends on whichever control releases.
  b.TapValue(false, false);
  EXPECT_DOUBLE_EQ(second.GetNumber(), 0.5);
  EXPECT_DOUBLE_EQ(first.GetNumber(), 0.1);
  // A release without a running tap changes nothing.
  TestNow = 3000;
  a.TapValue(false, false);
  EXPECT_DOUBLE_EQ(first.GetNumber(), 0.1);
}

}  // namespace YValueControlTest
