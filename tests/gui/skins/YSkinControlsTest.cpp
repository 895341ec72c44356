// The editor's skinned controls as the builder makes them: what each
// constructor sets, the byte value (its own byte or an outside one, clamped,
// its steps), the follower invalidation of the slider, and a lock switch
// that goes with its window and its value but leaves its byte.

#include "gui/skins/YSkinControls.h"

#include <gtest/gtest.h>

#include <memory>

#include "SkinTestSupport.h"
#include "gui/skins/YByteValue.h"

namespace YSkinControlsTest {

using SkinTest::Text;

TEST(YByteValueTest, AnOutsideByteIsClampedInPlaceAndKeptAsFound) {
  int8_t lock = 5;
  YByteValue value(YValueStore::Bind(lock), 0, 1);
  EXPECT_EQ(lock, 1);
  EXPECT_EQ(value.GetNumber(), 1);
  EXPECT_EQ(value.initial, 5);
  value.SetNormalized(0.0);
  EXPECT_EQ(lock, 0);
  EXPECT_TRUE(value.IsDiscrete());
  EXPECT_EQ(value.GetInc(), 1);
  EXPECT_EQ(value.GetMaxInc(), 10);
  EXPECT_EQ(SkinTest::Narrow(YString::FromString4(value.GetName())), "value");
}

TEST(YByteValueTest, ItsOwnByteStartsFromTheStoreAndTheRangeDecidesDiscrete) {
  YByteValue own(YValueStore::Own<int8_t>(-7), -100, 100);
  EXPECT_EQ(own.GetNumber(), -7);
  EXPECT_TRUE(own.GetStore().UsesOwnSlot());
  EXPECT_FALSE(own.IsDiscrete());  // a range of 200
  YByteValue edge(YValueStore::Own<int8_t>(40), 0, 32);
  EXPECT_TRUE(edge.IsDiscrete());
  EXPECT_EQ(edge.GetNumber(), 32);
  EXPECT_EQ(edge.initial, 40);
}

TEST(YSkinControlsTest, ConstructorsSetTheSkinsDefaults) {
  SkinTest::Window w;
  auto* knob = new YSkinKnob(&w.Control, Text("K"), nullptr, false);
  EXPECT_EQ(knob->controlType, SkinTypeNoBackground);
  EXPECT_TRUE(knob->Has(YControl::Flag::HoverHighlight));
  EXPECT_EQ(knob->leader, nullptr);
  EXPECT_EQ(knob->follower, nullptr);
  EXPECT_EQ(knob->valueTextSource, nullptr);
  EXPECT_EQ(knob->scale.X, 1.0);
  EXPECT_EQ(knob->scale.Y, 1.0);
  EXPECT_EQ(knob->downward, 0);
  auto* toggle = new YSkinSwitch(&w.Control, Text("S"), nullptr, false);
  EXPECT_EQ(toggle->momentary, 0);
  EXPECT_EQ(toggle->itemTexts.GetCount(), 0);
  EXPECT_FALSE(toggle->IsTimerRunning());
  auto* slider = new YSkinSlider(&w.Control, Text("L"), nullptr, false);
  EXPECT_EQ(slider->controlType, SkinTypeNoBackground);
  EXPECT_TRUE(slider->Has(YControl::Flag::HoverHighlight));
  EXPECT_EQ(slider->handle.GetCount(), 0);
  EXPECT_TRUE(slider->vertical);
  EXPECT_TRUE(slider->subpixel);
  EXPECT_EQ(slider->shadowAlpha, 128);
  auto* selector = new YSkinSelector(&w.Control, Text("M"), nullptr, false);
  EXPECT_EQ(selector->resize, 1.0);
  EXPECT_EQ(selector->arrowColor, YColor::FromValue(0xFFFFFFFF));
  auto* setter = new YSkinValueSetter(&w.Control, Text("V"), nullptr);
  EXPECT_EQ(setter->ratio, YSkinValueSetter::NoRatio);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(setter->GetCursor(YPoint{}, cursor), YControl::CursorClickable);
  auto* button = new YSkinButton(&w.Control, Text("B"), nullptr, false);
  EXPECT_EQ(button->GetCursor(YPoint{}, cursor), YControl::CursorClickable);
  GuiTest::ClickCounter clicks;
  clicks.Watch(button->onAction);
  button->OnClick();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(clicks.Count, 1);
}

TEST(YSkinControlsTest, TheValueSetterReadsItsKeys) {
  SkinTest::Window w;
  SkinTest::Description d;
  auto* setter = new YSkinValueSetter(&w.Control, Text("V"), nullptr);
  setter->LoadSkin(d.Control({{"value", "-6 dB"}, {"ratio", "0.25"}, {"size", "30;12"}}), nullptr);
  EXPECT_EQ(SkinTest::Narrow(setter->valueText), "-6 dB");
  EXPECT_EQ(setter->ratio, 0.25);
  EXPECT_EQ(setter->size, (YPoint{30, 12}));
}

TEST(YSkinControlsTest, ASliderInvalidatesItsFollower) {
  SkinTest::Window w;
  auto* slider = new YSkinSlider(&w.Control, Text("L"), nullptr, false);
  auto* knob = new SkinTest::CountingKnob(&w.Control, Text("K"), nullptr, false);
  slider->Invalidate(nullptr);
  EXPECT_EQ(knob->Count, 0);
  slider->follower = knob;
  slider->Invalidate(nullptr);
  EXPECT_EQ(knob->Count, 1);
}

TEST(YSkinControlsTest, ALockSwitchGoesWithItsValueButLeavesTheByte) {
  auto lock = std::make_unique<int8_t>(1);
  {
    SkinTest::Window w;
    auto* value = new YByteValue(YValueStore::Bind(*lock), 0, 1);
    auto* toggle = new YSkinSwitch(&w.Control, Text("lock"), value, true);
    EXPECT_EQ(toggle->value, value);
    value->SetNormalized(0.0);
  }
  // The window, the switch and its value are gone (ASan sees any use of
  // them); the byte is the owner's and holds what the value wrote.
  EXPECT_EQ(*lock, 0);
}

}  // namespace YSkinControlsTest
