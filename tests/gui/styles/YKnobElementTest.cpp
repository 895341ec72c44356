// The knob element: its reader in knob and rotator modes, the value and arc
// pointers of its looks, the sizes of its body bitmaps at the style's scale
// and its value button.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YKnobElement.h"

namespace yknobelement_test {

namespace {

using ElementTest::Plain;

const YColor White = YColor::FromRgba(255, 255, 255);

static_assert(!std::is_copy_constructible_v<YKnobElement> && !std::is_move_constructible_v<YKnobElement> &&
                  !std::is_copy_assignable_v<YKnobElement> && !std::is_move_assignable_v<YKnobElement>,
              "the looks point into the record");

class KnobElementTest : public ElementTest::ElementFixture {};

TEST_F(KnobElementTest, ReaderInKnobAndRotatorModes) {
  YTexturedStyle& style = MakeStyle({});
  struct Row {
    const char* Name;
    const char* Xml;
    bool Rotator;
    const char* Expected;
  };
  const auto describe = [](const YKnobElement& k) {
    return std::to_string(k.enabled) + " " + std::to_string(k.baseangle) + " " + std::to_string(k.selectorratio) +
           " " + std::to_string(k.valuebuttonoffsetx) + " " + std::to_string(k.valuebuttonoffsety) + " " +
           std::to_string(k.hascenterimage) + std::to_string(k.hasarc) + std::to_string(k.hasbackground) +
           std::to_string(k.enablevaluebutton) + std::to_string(k.enablepointer) + std::to_string(k.enablemultiimage) +
           std::to_string(k.centertext) + std::to_string(k.uppercasename) + " " + std::to_string(k.fontlabel) + " " +
           std::to_string(k.fontunits) + " " + std::to_string(k.valuealpha) + " " + std::to_string(k.valuelightness) +
           " | " + std::to_string(k.label.changeColorToMain[1]) + " " + std::to_string(k.label.brightnessSwitch) +
           " " + std::to_string(k.units.changeColorToMain[1]) + " " + std::to_string(k.units.brightnessSwitch) + " " +
           std::to_string(k.units.changeColorByColorize);
  };
  const Row rows[] = {
      {"knob defaults", "<knob/>", false, "0 0.785398 0.500000 0 0 00000011 1 0 255 0 | 0 1 0 1 0"},
      {"rotator defaults", "<rotator/>", true, "0 0.785398 0.500000 0 0 00000011 4 0 255 0 | 0 1 0 1 0"},
      {"keys without regard to case",
       R"(<knob Enabled="1" BaseAngle="0.5" SelectorRatio="0.25" ValueButtonOffsetX="3" valuebuttonoffsety="-2"
           EnablePointer="1" EnableMultiImage="1" CenterText="0" UpperCaseName="0" FontLabel="LARGE3"
           FONTUNITS="small" ValueAlpha="300" ValueLightness="-20"/>)",
       false, "1 0.500000 0.250000 3 -2 00001100 6 3 44 -20 | 0 1 0 1 0"},
      {"a font name outside the list is normal", R"(<rotator fontlabel="huge" fontunits=""/>)", true,
       "0 0.785398 0.500000 0 0 00000011 0 0 255 0 | 0 1 0 1 0"},
      {"the texts' colourisation by prefix",
       R"(<knob labelchangecolortomain1="5" unitscolorizewithbrightness="0" changecolortomain1="9"
           unitschangecolortomain1="6" unitschangecolorbycolorize="0"/>)",
       false, "0 0.785398 0.500000 0 0 00000011 1 0 255 0 | 5 1 6 0 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YKnobElement knob;
    knob.Load(Parse(row.Xml), style, row.Rotator);
    EXPECT_EQ(describe(knob), row.Expected);
  }
}

TEST_F(KnobElementTest, LooksPointIntoTheRecordThatHoldsThem) {
  YTexturedStyle& style = MakeStyle({}, {Plain("body", 4, 4, White)});
  YKnobElement knob;
  knob.Load(Parse(R"(<knob hascenterimage="1" hasarc="1" hasbackground="1" enablevaluebutton="1" enablerotation="1"
      baseangle="0.3"><image><normal><image id="body"/></normal><clicked/></image><imagecenter/><selector/></knob>)"),
            style, false);
  EXPECT_TRUE(knob.hascenterimage);
  for (int32_t i = 0; i < YTexturedElement::LookCount; ++i) {
    for (YTexturedElement* moving : {&knob.image, &knob.imagecenter, &knob.imagearc}) {
      const YElementImage& look = moving->GetLook(i);
      EXPECT_EQ(look.value, &knob.value);
      EXPECT_EQ(look.arcStart, &knob.defaultValue);
      EXPECT_DOUBLE_EQ(look.baseAngle, 0.3);
      EXPECT_EQ(look.arc, moving == &knob.imagearc);
      EXPECT_EQ(look.rotate, moving != &knob.imagearc);
    }
    for (YTexturedElement* still : {&knob.selector, &knob.imagebackground, &knob.valuebutton}) {
      EXPECT_EQ(still->GetLook(i).value, nullptr);
      EXPECT_EQ(still->GetLook(i).arcStart, nullptr);
    }
  }
  // The painter writes the record; the looks read it.
  knob.value = 0.75;
  knob.defaultValue = 0.25;
  EXPECT_DOUBLE_EQ(*knob.image.clicked.value, 0.75);
  EXPECT_DOUBLE_EQ(*knob.imagearc.normal.arcStart, 0.25);
  // Reading again starts both at 0.
  knob.Load(Parse("<knob/>"), style, false);
  EXPECT_DOUBLE_EQ(knob.value, 0.0);
  EXPECT_DOUBLE_EQ(knob.defaultValue, 0.0);
}

TEST_F(KnobElementTest, CentreBodyNeedsTheBodyTheSwitchAndItsChild) {
  YTexturedStyle& style = MakeStyle({});
  const char* const off[] = {R"(<knob hascenterimage="1"><imagecenter/></knob>)",
                             R"(<knob hascenterimage="1"><image/></knob>)",
                             R"(<knob hascenterimage="0"><image/><imagecenter/></knob>)"};
  for (const char* xml : off) {
    YKnobElement knob;
    knob.Load(Parse(xml), style, false);
    EXPECT_FALSE(knob.hascenterimage) << xml;
    EXPECT_EQ(knob.imagecenter.normal.value, nullptr) << xml;
  }
}

TEST_F(KnobElementTest, BodySizesAtTheStylesScale) {
  struct Row {
    const char* Name;
    const char* Resize;
    const char* Xml;
    int32_t Width, Height, Factor;
  };
  const Row rows[] = {
      {"single image, oversampled, at 150 %", "1.5", R"(<knob><image><normal><image id="100" Oversampling="2"/>
          </normal></image></knob>)",
       75, 75, 2},
      {"single image, oversampled, at 100 %", "1", R"(<knob><image><normal><image id="100" Oversampling="2"/>
          </normal></image></knob>)",
       100, 100, 2},
      {"single image at 150 %", "1.5", R"(<knob><image><normal><image id="strip"/></normal></image></knob>)", 12, 120,
       1},
      {"frame strip, oversampled, at 100 %", "1", R"(<knob enablemultiimage="1"><image><normal><image id="strip"
          Oversampling="2"/></normal></image></knob>)",
       4, 40, 1},
      {"frame strip, oversampled, at 125 %", "1.25", R"(<knob enablemultiimage="1"><image><normal><image id="strip"
          Oversampling="2"/></normal></image></knob>)",
       8, 80, 2},
      {"frame strip, oversampled, at 80 %", "0.8", R"(<knob enablemultiimage="1"><image><normal><image id="strip"
          Oversampling="2"/></normal></image></knob>)",
       4, 40, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YTexturedStyle& style =
        MakeStyle({{"Resize", row.Resize}}, {Plain("100", 100, 100, White), Plain("strip", 8, 80, White)});
    YKnobElement knob;
    knob.Load(Parse(row.Xml), style, false);
    const YElementBitmap& body = knob.image.normal.bitmaps[0];
    EXPECT_EQ(body.bitmap.GetWidth(), row.Width);
    EXPECT_EQ(body.bitmap.GetHeight(), row.Height);
    EXPECT_EQ(body.oversampling, row.Factor);
  }
}

TEST_F(KnobElementTest, ValueButtonIsAtLeastSixtyWide) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("button", 10, 10, White)});
  YKnobElement knob;
  YXmlNode& node = Parse(R"(<knob enablevaluebutton="1"/>)");
  knob.Load(node, style, false);
  EXPECT_NE(node.FindSubItem(YString("valuebutton")), nullptr);
  EXPECT_EQ(knob.valuebutton.normal.width, 90);
  knob.Load(Parse(R"(<knob enablevaluebutton="1"><valuebutton><normal width="40"><image id="button" minw="30"/>
      </normal></valuebutton></knob>)"),
            style, false);
  EXPECT_EQ(knob.valuebutton.normal.width, 90);
  EXPECT_EQ(knob.valuebutton.normal.bitmaps[0].minw, 90);
  knob.Load(Parse(R"(<knob enablevaluebutton="1"><valuebutton><normal width="80"/></valuebutton></knob>)"), style,
            false);
  EXPECT_EQ(knob.valuebutton.normal.width, 120);
}

TEST_F(KnobElementTest, ClearEmptiesBodyCentrePointerAndValueButton) {
  YTexturedStyle& style = MakeStyle({}, {Plain("b", 2, 2, White)});
  YKnobElement knob;
  knob.Load(Parse(R"(<knob hascenterimage="1" enablevaluebutton="1"><image><normal><image id="b"/></normal></image>
      <imagecenter><normal><image id="b"/></normal></imagecenter><selector><normal><image id="b"/></normal></selector>
      <valuebutton><normal><image id="b"/></normal></valuebutton></knob>)"),
            style, false);
  knob.Clear();
  for (YTexturedElement* element : {&knob.image, &knob.imagecenter, &knob.selector, &knob.valuebutton}) {
    EXPECT_TRUE(element->normal.bitmaps.IsEmpty());
    EXPECT_FALSE(element->normal.loaded);
  }
}

}  // namespace

}  // namespace yknobelement_test
