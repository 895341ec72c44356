// The needle (its constant length, the direction between opposite arms, and
// arms that cancel: no needle and no division), the value setter's click
// ("value" read by the parameter, or "ratio"; its required keys) and the
// label (an empty text, "^" as a line break, the disabled alpha).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SkinTestSupport.h"
#include "gui/skins/YSkinControls.h"
#include "gui/skins/YSkinNeedle.h"
#include "params/YDoubleValue.h"
#include "params/YParameter.h"

namespace YSkinNeedleTests {

using SkinTest::Attributes;
using SkinTest::Text;

class YSkinLabelTest : public SkinTest::SkinFonts {};

struct NeedleFixture {
  NeedleFixture() : Value(YValueStore::Own<double>(0.0), 0, 1) {}
  YSkinNeedle& Make(Attributes attributes) {
    Needle = new YSkinNeedle(&W.Control, Text("N"), &Value);
    // The points are in the description's coordinates: the control stands at (100, 50).
    GuiTest::Place(*Needle, 100, 50, 0, 0);
    Needle->LoadSkin(D.Control(attributes));
    GuiTest::Place(*Needle, 100, 50, Needle->size.X, Needle->size.Y);
    return *Needle;
  }
  Calls Paint() {
    auto drawer = std::make_unique<RecordingDrawer>(Needle->size.X, Needle->size.Y);
    EXPECT_FALSE(Needle->Paint(*drawer));
    return drawer->DrawCalls();
  }

  // The values outlive the window, whose teardown notifies the controls.
  YDoubleValue Value;
  SkinTest::Window W;
  SkinTest::Description D;
  YSkinNeedle* Needle = nullptr;
};

TEST(YSkinNeedleTest, TheNeedleKeepsTheMinimumArmsLength) {
  NeedleFixture f;
  // Centre (50, 60), the minimum arm 30 long to the left, the maximum arm
  // 60 long upwards.
  YSkinNeedle& needle = f.Make({{"size", "100;100"}, {"center", "150,110"}, {"min", "120,110"}, {"max", "150,50"}});
  EXPECT_TRUE(needle.Has(YControl::Flag::MouseTransparent));
  EXPECT_EQ(needle.centre, (YSkinPair{50, 60}));
  EXPECT_EQ(f.Paint(), (Calls{"LineF (50, 60) (20, 60) 0xFF000000 w4 1"}));
  f.Value.SetNormalized(1.0);
  EXPECT_EQ(f.Paint(), (Calls{"LineF (50, 60) (50, 30) 0xFF000000 w4 1"}));
  f.Value.SetNormalized(0.5);
  // The direction (-15, -30), 30 long.
  YPointF from;
  YPointF to;
  ASSERT_TRUE(needle.GetNeedle(from, to));
  EXPECT_NEAR(std::hypot(to.X - from.X, to.Y - from.Y), 30.0, 1e-9);
  EXPECT_NEAR((to.X - from.X) * 2.0, to.Y - from.Y, 1e-9);
}

TEST(YSkinNeedleTest, OppositeArmsPointAlongTheirMeanAndCancellingArmsDrawNothing) {
  NeedleFixture f;
  f.Value.SetNormalized(0.5);
  // Arms (-40, -10) and (40, -30): the mean (0, -20), the needle the
  // minimum arm's length upwards.
  YSkinNeedle& needle = f.Make({{"size", "100;100"}, {"center", "150,110"}, {"min", "110,100"}, {"max", "190,80"}});
  YPointF from;
  YPointF to;
  ASSERT_TRUE(needle.GetNeedle(from, to));
  EXPECT_NEAR(to.X, 50.0, 1e-9);
  EXPECT_NEAR(to.Y, 60.0 - std::hypot(40.0, 10.0), 1e-9);
  // Exactly opposite arms of the same length cancel at 0.5.
  f.Make({{"size", "100;100"}, {"center", "150,110"}, {"min", "110,110"}, {"max", "190,110"}});
  EXPECT_FALSE(f.Needle->GetNeedle(from, to));
  EXPECT_EQ(f.Paint(), (Calls{}));
  f.Value.SetNormalized(0.25);
  EXPECT_EQ(f.Paint(), (Calls{"LineF (50, 60) (10, 60) 0xFF000000 w4 1"}));
}

TEST(YSkinNeedleTest, ColourWidthScaleAndTheDisabledAlpha) {
  NeedleFixture f;
  YSkinNeedle& needle = f.Make({{"size", "100;100"},
                                {"center", "110,60"},
                                {"min", "120,60"},
                                {"max", "110,70"},
                                {"color", "FF000080"},
                                {"linewidth", "3"},
                                {"disabledalpha", "64"}});
  needle.scale = YSkinScale{2.0, 2.0};
  EXPECT_EQ(f.Paint(), (Calls{"LineF (20, 20) (40, 20) 0x80FF0000 w6 1"}));
  needle.scale = YSkinScale{0.1, 0.1};
  EXPECT_EQ(f.Paint(), (Calls{"LineF (1, 1) (2, 1) 0x80FF0000 w1 1"}));
  needle.scale = YSkinScale{};
  needle.Enable(false);
  // (129 x 64) >> 8 = 32.
  EXPECT_EQ(f.Paint(), (Calls{"LineF (10, 10) (20, 10) 0x20FF0000 w3 1"}));
  for (const char* missing : {"size", "center", "min", "max"}) {
    NeedleFixture g;
    Attributes all[] = {{{"center", "1,1"}, {"min", "2,2"}, {"max", "3,3"}},
                        {{"size", "9;9"}, {"min", "2,2"}, {"max", "3,3"}},
                        {{"size", "9;9"}, {"center", "1,1"}, {"max", "3,3"}},
                        {{"size", "9;9"}, {"center", "1,1"}, {"min", "2,2"}}};
    const int32_t index = std::string(missing) == "size"     ? 0
                          : std::string(missing) == "center" ? 1
                          : std::string(missing) == "min"    ? 2
                                                             : 3;
    EXPECT_EQ(SkinTest::RaisedBy([&] { g.Make(all[index]); }),
              "Could not find required attribute (" + std::string(missing) + ").");
  }
}

// A parameter that reads "<number> dB" as (number + 24) / 48 and logs
// what the setter does to it.
class GainParameter : public YParameter {
 public:
  GainParameter() : Value(YValueStore::Own<double>(0.5), 0, 1) {}
  YValue* GetValue() override { return &Value; }
  bool SetNormalized(double x) override { return Value.SetNormalized(x); }
  double GetNormalized() const override { return Value.GetNormalized(); }
  double TextToNormalized(YTextView text) const override { return (YString::FromView(text).ToDouble() + 24.0) / 48.0; }
  void CommitProcessingValue() override { ++Commits; }

  YDoubleValue Value;
  int32_t Commits = 0;
};

TEST(YSkinValueSetterTest, APressSetsTheParametersReadingOfValueOrTheRatio) {
  SkinTest::Window w;
  SkinTest::Description d;
  GainParameter gain;
  struct Edited : YEventReceiver {
    void On(YEventArgs* /*args*/) { ++Count; }
    int32_t Count = 0;
  } edited;
  gain.EditedEvent.AddHandler(&edited, &Edited::On);
  auto* setter = new YSkinValueSetter(&w.Control, Text("V"), &gain);
  setter->LoadSkin(d.Control({{"value", "-6 dB"}, {"size", "30;12"}}), nullptr);
  GuiTest::Place(*setter, 0, 0, 30, 12);
  YControlEvent press = GuiTest::World::Mouse(w.Control, YControlEvent::LeftButtonDown, 5, 5);
  EXPECT_EQ(setter->OnEvent(&press), 1);
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 18.0 / 48.0);
  EXPECT_EQ(gain.Commits, 1);
  EXPECT_EQ(edited.Count, 1);
  setter->LoadSkin(d.Control({{"value", "-6 dB"}, {"ratio", "0.25"}, {"size", "30;12"}}), nullptr);
  EXPECT_EQ(setter->OnEvent(&press), 1);
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.25);
  // A ratio of 0 counts; other buttons leave the parameter.
  setter->LoadSkin(d.Control({{"value", "x"}, {"ratio", "0"}, {"size", "30;12"}}), nullptr);
  YControlEvent right = GuiTest::World::Mouse(w.Control, YControlEvent::RightButtonDown, 5, 5);
  setter->OnEvent(&right);
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.25);
  setter->OnEvent(&press);
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  EXPECT_EQ(SkinTest::RaisedBy([&] {
              setter->LoadSkin(d.Control({{"size", "30;12"}}), nullptr);
            }),
            "Could not find required attribute (value).");
  EXPECT_EQ(SkinTest::RaisedBy([&] {
              setter->LoadSkin(d.Control({{"value", "1"}}), nullptr);
            }),
            "Could not find required attribute (size).");
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(setter->GetCursor(YPoint{}, cursor), YControl::CursorClickable);
  auto drawer = std::make_unique<RecordingDrawer>(30, 12);
  EXPECT_FALSE(setter->Paint(*drawer));
  EXPECT_EQ(drawer->DrawCalls(), (Calls{}));
}

TEST_F(YSkinLabelTest, ALabelDrawsItsTextWithLineBreaksAndNothingWhenEmpty) {
  SkinTest::Window w;
  SkinTest::Description d;
  auto* label = new YSkinLabel(&w.Control, Text("L"));
  label->LoadSkin(
      d.Control({{"size", "120;40"}, {"text", "Input^gain"}, {"color", "FFFFFFFF"}, {"fontshift", "2,-1"}}));
  EXPECT_TRUE(label->Has(YControl::Flag::MouseTransparent));
  EXPECT_EQ(label->size, (YPoint{120, 40}));
  EXPECT_EQ(SkinTest::Narrow(label->text), "Input\ngain");
  GuiTest::Place(*label, 0, 0, 120, 40);
  auto drawer = std::make_unique<RecordingDrawer>(120, 40);
  EXPECT_FALSE(label->Paint(*drawer));
  Calls calls = drawer->DrawCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("(2, -1, 121, 38) \"Input\ngain\" 9 0xFFFFFFFF 1"), std::string::npos) << calls[0];
  label->Enable(false);
  drawer = std::make_unique<RecordingDrawer>(120, 40);
  label->Paint(*drawer);
  // (256 x 30) >> 8.
  EXPECT_NE(drawer->DrawCalls()[0].find("0x1EFFFFFF"), std::string::npos);
  label->LoadSkin(d.Control({{"size", "120;40"}}));
  drawer = std::make_unique<RecordingDrawer>(120, 40);
  EXPECT_FALSE(label->Paint(*drawer));
  EXPECT_EQ(drawer->DrawCalls(), (Calls{}));
  EXPECT_EQ(SkinTest::RaisedBy([&] {
              label->LoadSkin(d.Control({{"text", "x"}}));
            }),
            "Could not find required attribute (size).");
}

}  // namespace YSkinNeedleTests
