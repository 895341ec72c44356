// The selector skin: the category hidden or shown, the click zones (step
// back, step on, the item menu between; along y from the bottom), the
// wrapping click switch, the cursor, the wheel and the keys, the size
// from the background or "size" (its message), the background, the text
// inset, the arrows, and the disabled text alpha.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SkinTestSupport.h"
#include "gui/skins/YSkinControls.h"
#include "params/YSelectionValue.h"

namespace YSkinSelectorTests {

using SkinTest::Attributes;
using SkinTest::Narrow;
using SkinTest::Text;

class YSkinSelectorTextTest : public SkinTest::SkinFonts {};

const char* const ItemNames[] = {"Drive # Warm", "Drive # Hot", "Clean", "Tape # Slow"};
const char* const* ItemTable = ItemNames;

struct Fixture {
  Fixture() : Value(YValueStore::Own<int32_t>(1), 4, &ItemTable, 0) { Im.Add("plate", 200, 30); }
  YSkinSelector& Make(Attributes attributes) {
    Selector = new YSkinSelector(&W.Control, Text("M"), &Value, false);
    Selector->LoadSkin(D.Control(attributes), &Im.Library);
    // The item menu as a popup (the test's items carry categories).
    Selector->valueFlags &= uint8_t(~YValueControl::FlagGroupedMenu);
    GuiTest::Place(*Selector, 10, 10, Selector->size.X, Selector->size.Y);
    return *Selector;
  }
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    YControlEvent event = GuiTest::World::Mouse(W.Control, type, 10 + x, 10 + y, input);
    return Selector->OnEvent(&event);
  }
  int32_t Key(int32_t type, int32_t key) {
    YControlEvent event = GuiTest::World::Key(W.Control, type, key);
    return Selector->OnEvent(&event);
  }
  Calls Paint() {
    auto drawer = SkinTest::DrawerFor(*Selector, Im);
    EXPECT_FALSE(Selector->Paint(*drawer));
    return drawer->DrawCalls();
  }
  // The text of the paint's text call.
  std::string PaintedText() {
    for (const std::string& call : Paint()) {
      if (call.rfind("DrawAlignedText", 0) == 0) return call.substr(call.find('"'));
    }
    return "(none)";
  }

  // The values outlive the window, whose teardown notifies the controls.
  YSelectionValue Value;
  SkinTest::Window W;
  SkinTest::Images Im;
  SkinTest::Description D;
  YSkinSelector* Selector = nullptr;
};

TEST_F(YSkinSelectorTextTest, HideCategoryShowsOnlyTheNameAfterTheFirstSeparator) {
  Fixture f;
  f.Make({{"size", "200;30"}});
  EXPECT_EQ(f.PaintedText().substr(0, 13), "\"Drive Hot\" 9");
  f.Make({{"size", "200;30"}, {"hidecategory", "1"}});
  EXPECT_EQ(f.PaintedText().substr(0, 7), "\"Hot\" 9");
  f.Value.SetIndex(2);
  EXPECT_EQ(Narrow(f.Selector->GetShownText()), "Clean");
}

TEST(YSkinSelectorTest, ArrowZonesStepAndTheMiddleOpensTheMenu) {
  Fixture f;
  YSkinSelector& selector = f.Make({{"size", "200;30"}, {"arrowwidth", "20"}});
  f.Send(YControlEvent::LeftButtonDown, 10, 5);
  EXPECT_EQ(f.Value.GetIndex(), 0);
  f.Send(YControlEvent::LeftButtonDown, 190, 5);
  EXPECT_EQ(f.Value.GetIndex(), 1);
  EXPECT_EQ(selector.valueMenu, nullptr);
  f.Send(YControlEvent::LeftButtonDown, 100, 5);
  EXPECT_NE(selector.valueMenu, nullptr);
  EXPECT_EQ(f.Value.GetIndex(), 1);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(selector.GetCursor(YPoint{10, 5}, cursor), YControl::CursorClickable);
  EXPECT_EQ(selector.GetCursor(YPoint{190, 5}, cursor), YControl::CursorClickable);
  EXPECT_EQ(selector.GetCursor(YPoint{100, 5}, cursor), YControl::CursorDefault);
  // With a modifier the press is the control's default handling.
  f.Send(YControlEvent::LeftButtonDown, 10, 5, YControlEvent::ShiftKey);
  EXPECT_EQ(f.Value.GetIndex(), 1);
}

TEST(YSkinSelectorTest, VerticalZonesAreMeasuredFromTheBottom) {
  Fixture f;
  f.Make({{"size", "40;100"}, {"arrowheight", "20"}});
  f.Send(YControlEvent::LeftButtonDown, 5, 95);
  EXPECT_EQ(f.Value.GetIndex(), 0);
  f.Send(YControlEvent::LeftButtonDown, 5, 5);
  f.Send(YControlEvent::LeftButtonDown, 5, 5);
  EXPECT_EQ(f.Value.GetIndex(), 2);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Selector->GetCursor(YPoint{5, 95}, cursor), YControl::CursorClickable);
  EXPECT_EQ(f.Selector->GetCursor(YPoint{5, 50}, cursor), YControl::CursorDefault);
}

TEST(YSkinSelectorTest, ClickSwitchWrapsForwardAndTheRightButtonGoesBack) {
  Fixture f;
  f.Make({{"size", "200;30"}, {"clickswitch", "1"}, {"arrowwidth", "20"}});
  f.Value.SetIndex(3);
  f.Send(YControlEvent::LeftButtonDown, 190, 5);
  EXPECT_EQ(f.Value.GetIndex(), 0);
  f.Send(YControlEvent::RightButtonDown, 100, 5);
  EXPECT_EQ(f.Value.GetIndex(), 3);
  EXPECT_EQ(f.Send(YControlEvent::RightButtonUp, 100, 5), 1);
}

TEST(YSkinSelectorTest, WithoutZonesAndClickSwitchEveryClickOpensTheMenu) {
  Fixture f;
  YSkinSelector& selector = f.Make({{"size", "200;30"}});
  for (int32_t x : {0, 100, 199}) {
    selector.valueMenu.reset();
    f.Send(YControlEvent::LeftButtonDown, x, 5);
    EXPECT_NE(selector.valueMenu, nullptr) << x;
    YStyleCursor* cursor = nullptr;
    EXPECT_EQ(selector.GetCursor(YPoint{x, 5}, cursor), YControl::CursorDefault) << x;
  }
  EXPECT_EQ(f.Value.GetIndex(), 1);
  // The right button without click switch resets to the default.
  f.Send(YControlEvent::RightButtonDown, 100, 5);
  EXPECT_EQ(f.Value.GetIndex(), 0);
}

TEST(YSkinSelectorTest, TheWheelAndTheKeysStep) {
  Fixture f;
  YSkinSelector& selector = f.Make({{"size", "200;30"}});
  YControlEvent wheel = GuiTest::World::Mouse(f.W.Control, YControlEvent::MouseWheel, 20, 20);
  // Two notches are Step (2), which a selection value takes as one item;
  // a short turn is one step back.
  wheel.Delta = 240;
  EXPECT_EQ(selector.OnEvent(&wheel), 1);
  EXPECT_EQ(f.Value.GetIndex(), 2);
  wheel.Delta = -30;
  selector.OnEvent(&wheel);
  EXPECT_EQ(f.Value.GetIndex(), 1);
  EXPECT_EQ(f.Key(YControlEvent::KeyDown, YControlEvent::KeyArrowDown), 1);
  EXPECT_EQ(f.Value.GetIndex(), 0);
  EXPECT_EQ(f.Key(YControlEvent::KeyDown, YControlEvent::KeyArrowUp), 1);
  EXPECT_EQ(f.Value.GetIndex(), 1);
  EXPECT_EQ(f.Key(YControlEvent::KeyUp, YControlEvent::KeyArrowUp), 1);
  EXPECT_EQ(f.Key(YControlEvent::KeyDown, 13), 1);
  EXPECT_NE(selector.valueMenu, nullptr);
}

TEST(YSkinSelectorTest, TheSizeComesFromTheBackgroundOrIsRequired) {
  Fixture f;
  EXPECT_EQ(f.Make({{"image", "plate"}, {"size", "10;10"}}).size, (YPoint{200, 30}));
  EXPECT_EQ(SkinTest::RaisedBy([&] {
              f.Make({{"colorbg", "FFFFFFFF"}});
            }),
            "Could not find required attribute (size).");
  EXPECT_EQ(SkinTest::RaisedBy([&] { f.Make({{"image", "nowhere"}}); }), "Could not find required attribute (size).");
}

TEST_F(YSkinSelectorTextTest, BackgroundTextInsetAndArrows) {
  Fixture f;
  f.Make({{"image", "plate"},
          {"colorbg", "10203040"},
          {"contentcorner", "12,0"},
          {"fontshift", "2,0"},
          {"showarrows", "1"},
          {"arrowcolor", "FFFFFFFF"},
          {"arrowx", "4"},
          {"arroww", "6"},
          {"arrowh", "5"}});
  const Calls calls = f.Paint();
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[0], "FillRectangle (0, 0, 199, 29) 0x40102030 1");
  EXPECT_EQ(calls[1], "BitBlt (0, 0, 199, 29) plate (0, 0) 255 1");
  EXPECT_EQ(calls[2].substr(calls[2].find('('), 21), "(14, 0, 189, 29) \"Dri");
  // No fill colour: outlines only; the right arrow mirrors the left.
  EXPECT_EQ(calls[3], "Line (4, 14) (10, 9) 0xFFFFFFFF w1 1");
  EXPECT_EQ(calls[4], "Line (10, 9) (10, 19) 0xFFFFFFFF w1 1");
  EXPECT_EQ(calls[5], "Line (10, 19) (4, 14) 0xFFFFFFFF w1 1");
  EXPECT_EQ(calls[6], "Line (195, 14) (189, 9) 0xFFFFFFFF w1 1");
  EXPECT_EQ(calls[7], "Line (189, 9) (189, 19) 0xFFFFFFFF w1 1");
  EXPECT_EQ(calls[8], "Line (189, 19) (195, 14) 0xFFFFFFFF w1 1");
}

TEST_F(YSkinSelectorTextTest, ADisabledSelectorFadesItsTextByTheDisabledAlpha) {
  Fixture f;
  f.Make({{"size", "200;30"}, {"color", "FFFFFF80"}, {"disabledalpha", "100"}});
  EXPECT_NE(f.PaintedText().find("0x80FFFFFF"), std::string::npos);
  f.Selector->Enable(false);
  // (129 x 100) >> 8 = 50.
  EXPECT_NE(f.PaintedText().find("0x32FFFFFF"), std::string::npos);
  // An empty text paints neither text nor arrows.
  const char* const empty[] = {"", "x"};
  const char* const* emptyTable = empty;
  YSelectionValue blank(YValueStore::Own<int32_t>(0), 2, &emptyTable, 0);
  f.Selector->value = &blank;
  EXPECT_EQ(f.Paint(), (Calls{}));
  f.Selector->value = &f.Value;
}

}  // namespace YSkinSelectorTests
