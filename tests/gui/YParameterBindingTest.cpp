// Binding parameters to controls: the "PARA" tag slot, the full tag table,
// the parameter forgetting a destroyed control, and the parameters pushing
// their enabled and visible flags (and a panel switch its on-state) into the
// bound control through the installed operations.

#include "gui/YParameterBinding.h"

#include <gtest/gtest.h>

#include "core/YException.h"
#include "gui/GuiTestSupport.h"
#include "params/YTypedParameters.h"
#include "system/FileTestSupport.h"

namespace YParameterBindingTest {

using FileTest::Narrow;

class ParameterBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window = &World.MakeWindow("W");
    Control = &World.MakeChild(*Window, "C", 0, 0, 20, 20);
  }
  int32_t CountTag(uint32_t tag) const {
    int32_t n = 0;
    for (int32_t i = 0; i < YControl::TagSlotCount; ++i) n += Control->GetTagSlot(i).Tag == tag ? 1 : 0;
    return n;
  }

  GuiTest::World World;
  YControl* Window = nullptr;
  YControl* Control = nullptr;
};

TEST_F(ParameterBindingTest, TheParameterGoesIntoTheParaSlotOnceAndABindingReplacesIt) {
  YSwitchParameter first;
  YSwitchParameter second;
  BindParameterControl(first, *Control);
  // "PARA" read as the four bytes' word starts its search at slot 2.
  const YControlTagSlot& slot = Control->GetTagSlot(2);
  EXPECT_EQ(slot.Tag, ParameterTag);
  EXPECT_EQ(slot.Kind, YControlTagSlot::Borrowed);
  EXPECT_EQ(slot.Object, &first);
  BindParameterControl(second, *Control);
  EXPECT_EQ(CountTag(ParameterTag), 1);
  EXPECT_EQ(GetBoundParameter(*Control), &second);
  EXPECT_EQ(second.GetControl(), Control);
}

TEST_F(ParameterBindingTest, AFullTagTableRaisesAfterSixteenProbes) {
  for (uint32_t i = 0; i < uint32_t(YControl::TagSlotCount); ++i) Control->SetTag(0x100 + i, Control, false);
  YSwitchParameter parameter;
  std::string message = "(none)";
  try {
    BindParameterControl(parameter, *Control);
  } catch (const YException& error) {
    message = Narrow(error.GetMessage());
  }
  EXPECT_EQ(message, "No free tag slot.");
  EXPECT_EQ(CountTag(ParameterTag), 0);
}

TEST_F(ParameterBindingTest, TheControlsChangeSendsTheParametersChangeOnlyWithItsFlag) {
  YSwitchParameter quiet;
  YSwitchParameter sending;
  sending.SetFlagsF(uint8_t(sending.GetFlagsF() | YParameter::FlagControlSendsChange));
  YControl& other = World.MakeChild(*Window, "D", 30, 0, 20, 20);
  BindParameterControl(quiet, *Control);
  BindParameterControl(sending, other);
  // The edited notification is what takes a user's edit to the host's
  // automation and the undo history.
  struct Counter : YEventReceiver {
    void On(YEventArgs*) { ++count; }
    int count = 0;
  } quietEdits, sentEdits;
  quiet.EditedEvent.AddHandler(&quietEdits, &Counter::On);
  sending.EditedEvent.AddHandler(&sentEdits, &Counter::On);
  Control->onChange.ExecuteImmediately(YEventArgs{nullptr, Control, 0});
  other.onChange.ExecuteImmediately(YEventArgs{nullptr, &other, 0});
  // The change posts the parameter's update, which refreshes the control.
  EXPECT_EQ(quiet.UpdateEvent.GetPendingCount(), 0);
  EXPECT_EQ(sending.UpdateEvent.GetPendingCount(), 1);
  EXPECT_EQ(quietEdits.count, 0);
  EXPECT_EQ(sentEdits.count, 1);
  YEventQueue::GetGlobal().ExecuteAll();
}

// With the gesture flag the control's presses and releases reach the
// parameter's gesture event with their types; a handler that answers -1
// stops the event before the control sees it.
TEST_F(ParameterBindingTest, TheControlsPressesAndReleasesBecomeTheParametersGestures) {
  YSwitchParameter quiet;
  YSwitchParameter relaying;
  relaying.SetFlagsF(uint8_t(relaying.GetFlagsF() | YParameter::FlagControlRelaysGestures));
  auto& knob = static_cast<GuiTest::LoggingControl&>(*Control);
  auto& other = World.MakeChild(*Window, "D", 30, 0, 20, 20);
  BindParameterControl(relaying, knob);
  BindParameterControl(quiet, other);
  struct Recorder : YEventReceiver {
    void On(YParameterGestureArgs* args) {
      kinds.push_back(args->Kind);
      arguments.push_back(args->Argument);
      modifiers.push_back(args->Modifiers);
      if (args->Kind == stop) args->Kind = -1;
    }
    std::vector<int32_t> kinds;
    std::vector<void*> arguments;
    std::vector<uint8_t> modifiers;
    int32_t stop = -2;
  } recorder, silent;
  relaying.GestureEvent.AddHandler(&recorder, &Recorder::On);
  quiet.GestureEvent.AddHandler(&silent, &Recorder::On);
  using Event = YControlEvent;
  for (int32_t type : {Event::LeftButtonDown, Event::MouseMove, Event::LeftButtonUp, Event::MiddleButtonDown})
    GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, type, 5, 5, YControlEvent::ShiftKey));
  EXPECT_EQ(recorder.kinds, (std::vector<int32_t>{0, 3, 2}));
  EXPECT_EQ(recorder.arguments, (std::vector<void*>{&knob, &knob, &knob}));
  EXPECT_EQ(recorder.modifiers[0], YControlEvent::ShiftKey);
  // A stopped right press never reaches the control.
  recorder.stop = Event::RightButtonDown;
  const int32_t seen = knob.EventCount;
  EXPECT_EQ(GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::RightButtonDown, 5, 5)), 1);
  EXPECT_EQ(knob.EventCount, seen);
  EXPECT_EQ(recorder.kinds.back(), Event::RightButtonDown);
  GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::LeftButtonDown, 35, 5));
  EXPECT_TRUE(silent.kinds.empty()) << "no relay without the flag";
  // A second binding of the control relays to the new parameter only.
  YSwitchParameter next;
  next.SetFlagsF(uint8_t(next.GetFlagsF() | YParameter::FlagControlRelaysGestures));
  BindParameterControl(next, knob);
  Recorder moved;
  next.GestureEvent.AddHandler(&moved, &Recorder::On);
  const size_t before = recorder.kinds.size();
  GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::LeftButtonDown, 5, 5));
  EXPECT_EQ(moved.kinds, (std::vector<int32_t>{0}));
  EXPECT_EQ(recorder.kinds.size(), before);
  YEventQueue::GetGlobal().ExecuteAll();
}

TEST_F(ParameterBindingTest, AParameterForgetsItsControlWhenTheControlGoes) {
  YSwitchParameter parameter;
  BindParameterControl(parameter, *Control);
  delete Control;
  Control = nullptr;
  EXPECT_EQ(parameter.GetControl(), nullptr);
  EXPECT_FALSE(parameter.UpdateControl());
}

TEST_F(ParameterBindingTest, ADisabledThenHiddenParameterDisablesAndHidesItsControl) {
  YSwitchParameter parameter;
  EXPECT_FALSE(parameter.UpdateControl());
  BindParameterControl(parameter, *Control);
  parameter.SetFlagsB(uint8_t(parameter.GetFlagsB() & ~YParameter::FlagEnabled));
  EXPECT_FALSE(parameter.UpdateControl());
  EXPECT_FALSE(Control->Has(YControl::Flag::Enabled));
  EXPECT_TRUE(Control->Has(YControl::Flag::Visible));
  parameter.SetFlagsE(uint8_t(parameter.GetFlagsE() & ~YParameter::FlagVisible));
  EXPECT_TRUE(parameter.UpdateControl());
  EXPECT_FALSE(Control->Has(YControl::Flag::Visible));
  // Nothing changes the second time.
  EXPECT_FALSE(parameter.UpdateControl());
  parameter.SetFlagsB(uint8_t(parameter.GetFlagsB() | YParameter::FlagEnabled));
  parameter.SetFlagsE(uint8_t(parameter.GetFlagsE() | YParameter::FlagVisible));
  EXPECT_TRUE(parameter.UpdateControl());
  EXPECT_TRUE(Control->Has(YControl::Flag::Enabled));
  EXPECT_TRUE(Control->Has(YControl::Flag::Visible));
}

TEST_F(ParameterBindingTest, APanelSwitchTurnedOffDisablesThePanelsChildren) {
  const struct {
    const char* name;
    uint8_t storage;
    bool childrenEnabledAfter;
  } cases[] = {
      {"value stored: the panel's on-state follows the switch", YPanelSwitchParameter::ValueStored, false},
      {"value not stored: the on-state is left alone", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YControl& panel = World.MakeChild(*Window, "P", 0, 30, 100, 40);
    YControl& child = World.MakeChild(panel, "PC", 0, 0, 10, 10);
    panel.Set(YControl::Flag::EnabledSubControls);
    YPanelSwitchParameter parameter;
    EXPECT_FALSE(parameter.UpdateControl());  // no control
    parameter.SetStorage(c.storage);
    BindParameterControl(parameter, panel);
    parameter.SetNormalized(0.0);
    EXPECT_FALSE(parameter.UpdateControl());
    EXPECT_EQ(panel.Has(YControl::Flag::EnabledSubControls), c.childrenEnabledAfter);
    EXPECT_EQ(child.IsEffectivelyEnabled(), c.childrenEnabledAfter);
    EXPECT_TRUE(panel.Has(YControl::Flag::Enabled));
    // The enabled flag is written as it is.
    parameter.SetFlagsB(uint8_t(parameter.GetFlagsB() & ~YParameter::FlagEnabled));
    parameter.UpdateControl();
    EXPECT_FALSE(panel.Has(YControl::Flag::Enabled));
    // Hiding answers SetVisible's result.
    parameter.SetFlagsE(uint8_t(parameter.GetFlagsE() & ~YParameter::FlagVisible));
    EXPECT_TRUE(parameter.UpdateControl());
    EXPECT_FALSE(panel.Has(YControl::Flag::Visible));
    delete &panel;
  }
}

}  // namespace YParameterBindingTest
