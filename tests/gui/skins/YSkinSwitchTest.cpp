// The switch skin on test images: stepping through two and three states,
// arrow halves, picking by position, click areas (a click beside every area
// changes nothing), click-through below "minclickalpha" to the control
// beneath, the rectangle look, the single-state toggle with its switched-on
// event, the right button, the cursor and the item's required keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "gui/skins/YSkinControls.h"
#include "params/YDoubleValue.h"

namespace YSkinSwitchTests {

using SkinTest::Attributes;
using SkinTest::Text;

struct SwitchedOn : YEventReceiver {
  void On(YEventArgs* /*args*/) { ++Count; }
  int32_t Count = 0;
};

struct Fixture {
  Fixture() : Value(YValueStore::Own<double>(0.0), 0, 1) {
    Im.Add("one", 40, 40);
    Im.Add("two", 40, 80, 40);
    Im.Add("three", 40, 120, 40);
    Im.Add("four", 40, 160, 40);
  }
  YSkinSwitch& Make(Attributes attributes, std::vector<Attributes> items = {}) {
    Switch = new YSkinSwitch(&W.Control, Text("S"), &Value, false);
    YXmlNode& node = D.Control(attributes);
    for (const Attributes& item : items) {
      YXmlNode& sub = node.AddSubItem(Text("item"));
      for (const auto& [key, text] : item) sub.SetAttribute(YHashedName(Text(key)), YVariant(Text(text)));
    }
    Switch->LoadSkin(node, &Im.Library);
    GuiTest::Place(*Switch, 10, 10, Switch->size.X, Switch->size.Y);
    Switch->onSwitchedOn.AddHandler(&On, &SwitchedOn::On);
    return *Switch;
  }
  // A press (or another kind) at a point of the switch; its answer.
  int32_t Click(int32_t x, int32_t y, int32_t type = YControlEvent::LeftButtonDown, uint8_t input = 0) {
    YControlEvent event = GuiTest::World::Mouse(W.Control, type, 10 + x, 10 + y, input);
    return Switch->OnEvent(&event);
  }
  std::vector<double> Presses(int32_t count, int32_t x = 5) {
    std::vector<double> seen;
    for (int32_t i = 0; i < count; ++i) {
      Click(x, 5);
      seen.push_back(Value.GetNormalized());
    }
    return seen;
  }
  Calls Paint() {
    auto drawer = SkinTest::DrawerFor(*Switch, Im);
    EXPECT_FALSE(Switch->Paint(*drawer));
    return drawer->DrawCalls();
  }

  // The values outlive the window, whose teardown notifies the controls.
  YDoubleValue Value;
  SkinTest::Window W;
  SkinTest::Images Im;
  SkinTest::Description D;
  YSkinSwitch* Switch = nullptr;
  SwitchedOn On;
};

TEST(YSkinSwitchTest, ClicksCycleThroughTheStatesAndTheRightReleaseStepsBack) {
  Fixture f;
  YSkinSwitch& two = f.Make({{"image", "two"}});
  EXPECT_EQ(two.GetStateCount(), 2);
  EXPECT_EQ(two.size, (YPoint{40, 40}));
  EXPECT_EQ(f.Presses(3), (std::vector<double>{1.0, 0.0, 1.0}));
  EXPECT_EQ(f.On.Count, 2);
  f.Value.SetNormalized(0.0);
  f.Make({{"image", "three"}});
  EXPECT_EQ(f.Presses(4), (std::vector<double>{0.5, 1.0, 0.0, 0.5}));
  EXPECT_EQ(f.Click(5, 5, YControlEvent::RightButtonUp), 1);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
  EXPECT_EQ(f.Click(5, 5, YControlEvent::RightButtonUp), 1);
  EXPECT_EQ(f.Value.GetNormalized(), 1.0);
}

TEST(YSkinSwitchTest, ArrowHalvesStepBackAndForward) {
  Fixture f;
  f.Make({{"image", "four"}, {"arrows", "1"}});
  // The left half at state 0 wraps to state 3.
  f.Click(19, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 1.0);
  f.Click(20, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
  f.Click(39, 5);
  EXPECT_NEAR(f.Value.GetNormalized(), 1.0 / 3.0, 1e-12);
  // With arrows the right button is the value control's reset gesture.
  f.Value.SetDefault(0.0);
  f.Click(5, 5, YControlEvent::RightButtonUp, YControlEvent::ControlKey);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
}

TEST(YSkinSwitchTest, WithoutClickSwitchThePositionPicksTheState) {
  struct Case {
    int32_t X, Y;
    bool Vertical;
    double Expected;
  } cases[] = {
      {12, 5, false, 1.0 / 3.0},                       // 30 % of the width
      {39, 5, false, 1.0},                             // the right edge
      {0, 5, false, 0.0},        {45, 5, false, 1.0},  // beyond the edge, clamped
      {5, 20, true, 2.0 / 3.0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Make({{"image", "four"}, {"clickswitch", "0"}, {"vertical", c.Vertical ? "1" : "0"}});
    f.Click(c.X, c.Y);
    EXPECT_NEAR(f.Value.GetNormalized(), c.Expected, 1e-12) << c.X << "," << c.Y;
  }
}

TEST(YSkinSwitchTest, ItemAreasPickTheirStatesAndAClickBesideThemChangesNothing) {
  Fixture f;
  int32_t changes = 0;
  YSkinSwitch& sw =
      f.Make({{"image", "four"}, {"size", "60;40"}}, {{{"value", "0"}, {"pos", "0,0"}, {"size", "20,40"}},
                                                      {{"value", "2"}, {"pos", "20;0"}, {"size", "20;40"}}});
  ASSERT_EQ(sw.items.size(), 2u);
  EXPECT_EQ(sw.items[1].Area, (YRect{20, 0, 39, 39}));
  struct Counter : YEventReceiver {
    void On(YEventArgs* /*args*/) { ++*Count; }
    int32_t* Count = nullptr;
  } counter;
  counter.Count = &changes;
  sw.onChange.AddHandler(&counter, &Counter::On);
  f.Click(25, 5);
  EXPECT_NEAR(f.Value.GetNormalized(), 2.0 / 3.0, 1e-12);
  EXPECT_EQ(changes, 1);
  // Beside every area: taken, but the value and the listeners stay.
  EXPECT_EQ(f.Click(45, 5), 1);
  EXPECT_NEAR(f.Value.GetNormalized(), 2.0 / 3.0, 1e-12);
  EXPECT_EQ(changes, 1);
  // The point is divided by the scale.
  sw.scale = YSkinScale{2.0, 2.0};
  f.Click(30, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(sw.GetCursor(YPoint{50, 5}, cursor), YControl::CursorClickable);
  EXPECT_EQ(sw.GetCursor(YPoint{90, 5}, cursor), YControl::CursorDefault);
}

TEST(YSkinSwitchTest, AnItemWithoutARequiredKeyRaises) {
  for (const char* missing : {"value", "pos", "size"}) {
    Attributes all = {{"value", "1"}, {"pos", "0,0"}, {"size", "10,10"}};
    std::vector<std::pair<const char*, const char*>> kept;
    for (const auto& key : all) {
      if (std::string(key.first) != missing) kept.push_back(key);
    }
    Fixture g;
    g.Switch = new YSkinSwitch(&g.W.Control, Text("S"), &g.Value, false);
    YXmlNode& node = g.D.Control({{"image", "four"}});
    YXmlNode& sub = node.AddSubItem(Text("item"));
    for (const auto& [key, text] : kept) sub.SetAttribute(YHashedName(Text(key)), YVariant(Text(text)));
    EXPECT_EQ(SkinTest::RaisedBy([&] { g.Switch->LoadSkin(node, &g.Im.Library); }),
              "Could not find required attribute (" + std::string(missing) + ").");
  }
}

TEST(YSkinSwitchTest, AClickOnAPixelBelowMinClickAlphaReachesTheControlBeneath) {
  // The log outlives the window, whose control writes to it when it goes.
  GuiTest::Log log;
  Fixture f;
  YImageEntry& holes = f.Im.Add("holes", 40, 80, 40);
  // The right half of the second frame is transparent.
  for (int32_t y = 40; y < 80; ++y) {
    for (int32_t x = 20; x < 40; ++x) holes.Image.SetPixel(x, y, YColor::FromRgba(0, 0, 0, 100));
  }
  f.Make({{"image", "holes"}, {"minclickalpha", "128"}});
  auto* below = new GuiTest::LoggingControl(&f.W.Control, "below", &log);
  GuiTest::Place(*below, 0, 0, 100, 100);
  below->Handles = {YControlEvent::LeftButtonDown};
  EXPECT_TRUE(f.Switch->IsClickableAt(YPoint{5, 5}));
  EXPECT_FALSE(f.Switch->IsClickableAt(YPoint{30, 5}));
  f.Click(30, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
  EXPECT_EQ(log, (GuiTest::Log{"below OnEvent 0"}));
  f.Click(5, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 1.0);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Switch->GetCursor(YPoint{30, 5}, cursor), YControl::CursorPass);
  EXPECT_EQ(f.Switch->GetCursor(YPoint{5, 5}, cursor), YControl::CursorClickable);
}

TEST(YSkinSwitchTest, TheRectangleLookFillsTheSelectedStateAndOutlinesTheOthers) {
  Fixture f;
  f.Value.SetNormalized(0.5);
  f.Make({{"size", "90;20"},
          {"count", "3"},
          {"rectenable", "1"},
          {"rectcolor0", "FF0000FF"},
          {"rectcolor1", "00FF00FF"},
          {"rectfilled0", "0"},
          {"rectfilled1", "255"},
          {"rectround", "4"},
          {"spacing", "3"},
          {"alpha0", "128"}});
  // L = 93: thirds of 31 with a gap of 3.
  EXPECT_EQ(f.Paint(),
            (Calls{"RoundRectangle (0, 0, 27, 19) 4 0x80FF0000 1", "FillRoundRectangle (31, 0, 58, 19) 4 0xFF00FF00 1",
                   "RoundRectangle (62, 0, 89, 19) 4 0x80FF0000 1"}));
  // A partial fill is outlined as well; colours default to opaque black.
  f.Value.SetNormalized(0.0);
  f.Make({{"size", "40;20"}, {"count", "2"}, {"rectenable", "1"}, {"rectfilled1", "128"}, {"vertical", "1"}});
  EXPECT_EQ(f.Paint(),
            (Calls{"FillRoundRectangle (0, 0, 39, 9) 0 0x80000000 1", "RoundRectangle (0, 0, 39, 9) 0 0xFF000000 1",
                   "FillRoundRectangle (0, 10, 39, 19) 0 0xFF000000 1"}));
}

TEST(YSkinSwitchTest, ASingleStateTogglesAndSignalsOnlyWhenSwitchedOn) {
  Fixture f;
  YSkinSwitch& one = f.Make({{"image", "one"}});
  EXPECT_EQ(one.GetStateCount(), 1);
  f.Click(5, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 1.0);
  EXPECT_EQ(f.On.Count, 1);
  EXPECT_EQ(f.Click(5, 5, YControlEvent::LeftButtonUp), 1);
  f.Click(5, 5);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
  EXPECT_EQ(f.On.Count, 1);
  f.Click(5, 5);
  // Ctrl and the right button reset; without Ctrl it is only taken.
  f.Value.SetDefault(0.0);
  EXPECT_EQ(f.Click(5, 5, YControlEvent::RightButtonDown), 1);
  EXPECT_EQ(f.Value.GetNormalized(), 1.0);
  f.Click(5, 5, YControlEvent::RightButtonDown, YControlEvent::ControlKey);
  EXPECT_EQ(f.Value.GetNormalized(), 0.0);
}

TEST(YSkinSwitchTest, WithoutAValueThePressesAreTakenAndTheKnobPaintsTheState) {
  Fixture f;
  auto* command = new YSkinSwitch(&f.W.Control, Text("undo"), nullptr, false);
  command->LoadSkin(f.D.Control({{"image", "two"}}), &f.Im.Library);
  GuiTest::Place(*command, 0, 0, 40, 40);
  YControlEvent press = GuiTest::World::Mouse(f.W.Control, YControlEvent::LeftButtonDown, 5, 5);
  EXPECT_EQ(command->OnEvent(&press), 1);
  auto drawer = SkinTest::DrawerFor(*command, f.Im);
  command->Paint(*drawer);
  EXPECT_EQ(drawer->DrawCalls(), (Calls{"BitBlt (0, 0, 39, 39) two (0, 0) 255 1"}));
}

TEST(YSkinSwitchTest, TheTimersTickFiresItsEventRepaintsTheSwitchAndEnds) {
  Fixture f;
  struct Counting : YSkinSwitch {
    using YSkinSwitch::YSkinSwitch;
    void Invalidate(const YRect* rect) override {
      ++Repaints;
      YSkinSwitch::Invalidate(rect);
    }
    int32_t Repaints = 0;
  };
  struct Ticks : YEventReceiver {
    void On(YEventArgs* /*args*/) { ++Count; }
    int32_t Count = 0;
  } ticks;
  auto* sw = new Counting(&f.W.Control, Text("T"), &f.Value, false);
  sw->StartTimer(10);
  ASSERT_TRUE(sw->IsTimerRunning());
  sw->timer->onTick.AddHandler(&ticks, &Ticks::On);
  f.W.World.System.Advance(10);
  EXPECT_EQ(ticks.Count, 1);
  EXPECT_EQ(sw->Repaints, 1);
  EXPECT_FALSE(sw->IsTimerRunning());
  f.W.World.System.Advance(20);
  EXPECT_EQ(sw->Repaints, 1);
}

}  // namespace YSkinSwitchTests
