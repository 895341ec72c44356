// The order control skin: captions split at ";" with "^" and spaces as line
// breaks, two to twelve captions and the colour list (their messages), the
// default hues, items the multiparameter brought kept, an item strip of any
// count, the boxes and captions (an item switched off fading), and the
// strip frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../controls/ValueControlSupport.h"
#include "SkinTestSupport.h"
#include "core/YColorConversion.h"
#include "gui/skins/YSkinOrderControl.h"
#include "params/YDoubleValue.h"
#include "params/YParameter.h"

namespace YSkinOrderControlTests {

using SkinTest::Attributes;
using SkinTest::Narrow;
using SkinTest::Text;

class YSkinOrderControlPaintTest : public SkinTest::SkinFonts {};

using Enable = ValueControls::EnableParameter;

struct Fixture {
  Fixture() : Bound(YValueStore::Own<double>(0.0), 0, 1) { Im.Add("strip", 30, 100); }
  YSkinOrderControl& Make(Attributes attributes) {
    Control = new YSkinOrderControl(&W.Control, Text("O"), &Bound);
    Control->LoadSkin(D.Control(attributes), &Im.Library);
    GuiTest::Place(*Control, 10, 10, Control->size.X, Control->size.Y);
    return *Control;
  }
  std::string Raised(Attributes attributes) {
    return SkinTest::RaisedBy([&] { Make(attributes); });
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (YOrderItem* item : Control->items) {
      YString text;
      item->caption.GetText(text);
      captions.push_back(Narrow(text));
    }
    return captions;
  }
  Calls PaintItem(int32_t position, bool dragged) {
    auto drawer = SkinTest::DrawerFor(*Control, Im);
    EXPECT_TRUE(Control->Paint(*drawer));
    Control->LayOutItems();
    const int32_t item = Control->order->order[position];
    Control->PaintItem(*drawer, position, item, Control->items[item]->rect, dragged);
    return drawer->DrawCalls();
  }

  // The values outlive the window, whose teardown notifies the controls.
  YDoubleValue Bound;
  SkinTest::Window W;
  SkinTest::Images Im;
  SkinTest::Description D;
  YSkinOrderControl* Control = nullptr;
};

TEST(YSkinOrderControlTest, CaptionsSplitAtSemicolonsWithLineBreaks) {
  Fixture f;
  YSkinOrderControl& control = f.Make({{"size", "300;40"}, {"items", "Low^Cut;Mid;High"}});
  EXPECT_EQ(f.Captions(), (std::vector<std::string>{"Low\nCut", "Mid", "High"}));
  EXPECT_EQ(control.order->count, 3);
  EXPECT_EQ(control.layoutOptions & YOrderControl::OptionVertical, 0);
  f.Make({{"size", "300;40"}, {"items", "Band one;;Two"}, {"spaceisnewline", "1"}, {"vertical", "1"}});
  EXPECT_EQ(f.Captions(), (std::vector<std::string>{"Band\none", "", "Two"}));
  EXPECT_NE(f.Control->layoutOptions & YOrderControl::OptionVertical, 0);
  f.Make({{"size", "300;40"}, {"items", "a;b"}, {"vertical", "0yes"}});
  EXPECT_EQ(f.Control->layoutOptions & YOrderControl::OptionVertical, 0);
}

TEST(YSkinOrderControlTest, TwoToTwelveCaptionsAndAColourPerCaption) {
  struct Case {
    const char* Items;
    const char* Colors;
    const char* Error;
  } cases[] = {
      {"one", nullptr, "Unusable number of items for order control."},
      {"", nullptr, "Unusable number of items for order control."},
      {"1;2;3;4;5;6;7;8;9;10;11;12;13", nullptr, "Unusable number of items for order control."},
      {"1;2;3;4;5;6;7;8;9;10;11;12", nullptr, "(none)"},
      {"a;b;c", "FF0000FF;00FF00FF", "Incorrect number of item colors for order control."},
      {"a;b", "FF0000FF;00FF0080", "(none)"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Attributes keys = {{"size", "300;40"}, {"items", c.Items}};
    Attributes withColors = {{"size", "300;40"}, {"items", c.Items}, {"itemcolors", c.Colors}};
    EXPECT_EQ(f.Raised(c.Colors != nullptr ? withColors : keys), c.Error) << c.Items;
  }
  Fixture f;
  f.Make({{"size", "300;40"}, {"items", "a;b"}, {"itemcolors", "FF0000FF;00FF0080"}});
  EXPECT_EQ(f.Control->items[1]->color, YColor::FromValue(0x8000FF00));
  EXPECT_EQ(SkinTest::RaisedBy([&] { f.Make({{"items", "a;b"}}); }), "Could not find required attribute (size).");
}

TEST(YSkinOrderControlTest, ItemsWithoutColoursGetHues255And208And161) {
  Fixture f;
  f.Make({{"size", "300;40"}, {"items", "a;b;c"}});
  const uint8_t hues[] = {255, 208, 161};
  for (int32_t i = 0; i < 3; ++i) {
    YColor expected;
    HsvToRgb(expected, hues[i], 128, 128);
    expected.Alpha = 255;
    EXPECT_EQ(f.Control->items[i]->color, expected) << i;
  }
}

TEST(YSkinOrderControlTest, ItemsTheMultiparameterBroughtStay) {
  Fixture f;
  auto* control = new YSkinOrderControl(&f.W.Control, Text("O"), &f.Bound);
  control->AddItem(YCaptionRef(Text("own"), 0), YColor::FromValue(0xFF102030));
  control->LoadSkin(f.D.Control({{"size", "300;40"}, {"items", "a;b;c"}, {"bgalpha", "90"}}), &f.Im.Library);
  EXPECT_EQ(control->GetItemCount(), 1);
  EXPECT_EQ(control->backgroundAlpha[0], 90);
}

TEST(YSkinOrderControlTest, AnItemStripTakesAnyCountAndCaptionsTheItemsByIndex) {
  Fixture f;
  YSkinOrderControl& strip = f.Make({{"size", "300;40"}, {"image", "strip"}, {"count", "5"}});
  EXPECT_EQ(f.Captions(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(strip.spacing, 0);
  EXPECT_EQ(f.Make({{"size", "300;40"}, {"image", "strip"}, {"count", "1"}}).GetItemCount(), 1);
  // The order itself holds twelve at most.
  EXPECT_EQ(f.Make({{"size", "300;40"}, {"image", "strip"}, {"count", "20"}}).GetItemCount(), 12);
  EXPECT_EQ(f.Raised({{"size", "300;40"}, {"image", "strip"}}), "Could not find required attribute (count).");
  // Frame k of the 100 / 5 = 20 high frames, drawn into the item's box.
  f.Make({{"size", "300;40"}, {"image", "strip"}, {"count", "5"}});
  f.Bound.SetNormalized(OrderIndexToNormalized(1));  // the first two swapped
  f.Control->UpdateFromParameter();
  const Calls calls = f.PaintItem(0, false);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("strip (0, 20, 29, 39) 255 1"), std::string::npos) << calls[0];
  auto* off = new Enable(0.0);
  f.Control->enableParameters.Add(off);
  f.Control->enableParameters.Add(off);
  EXPECT_NE(f.PaintItem(0, false)[0].find("strip (0, 20, 29, 39) 30 1"), std::string::npos);
  delete off;
  f.Control->enableParameters.Clear();
}

TEST_F(YSkinOrderControlPaintTest, BoxesAndCaptionsFadeForAnItemSwitchedOff) {
  Fixture f;
  f.Make({{"size", "300;40"},
          {"items", "a;b;c"},
          {"itemcolors", "FF0000FF;00FF00FF;0000FFFF"},
          {"round", "6"},
          {"color", "FFFFFFFF"},
          {"bgalphaselected", "200"}});
  const Calls on = f.PaintItem(0, false);
  ASSERT_EQ(on.size(), 2u);
  // (256 x 160) >> 8.
  EXPECT_EQ(on[0].substr(0, 19), "FillRoundRectangle ");
  EXPECT_NE(on[0].find(" 6 0xA0FF0000 1"), std::string::npos) << on[0];
  EXPECT_NE(on[1].find("\"a\" 9 0xFFFFFFFF 1"), std::string::npos) << on[1];
  EXPECT_NE(f.PaintItem(1, true)[0].find(" 6 0xC800FF00 1"), std::string::npos);
  Enable off(0.0);
  f.Control->enableParameters.Add(&off);
  const Calls faded = f.PaintItem(0, false);
  // (81 x 160) >> 8 = 50; the caption at (256 x 80) >> 8 = 80.
  EXPECT_NE(faded[0].find(" 6 0x32FF0000 1"), std::string::npos) << faded[0];
  EXPECT_NE(faded[1].find("0x50FFFFFF"), std::string::npos) << faded[1];
  f.Control->enableParameters.Clear();
}

}  // namespace YSkinOrderControlTests
