// The style operations that read a control: the geometry of YStyle and of
// the textured style (caption inset, borders, client rectangles, overhang,
// caption and frame sizes), the inversion rule, the colours and fonts asked
// for a control, the colourising of value buttons and switchers, and the
// preparation that sets a control's inverted flag by control type.

#include <gtest/gtest.h>

#include "gui/styles/ControlTestSupport.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "graphics/RecordingDrawer.h"
#include "system/StreamTestSupport.h"

namespace YStyleControlsTest {

using ControlTest::TestControl;
using ControlTest::Window;
using ElementTest::Plain;
using ElementTest::Rgba;

constexpr int32_t WindowType = 2, Panel = 3, Display = 5, Editor = 6, Static = 7, Button = 8, CheckBox = 10, Knob = 14,
                  HScrollBar = 15, Value = 19, ProgressBar = 21;
constexpr uint8_t Enabled = YControl::StateEnabled, Hot = YControl::StateHot, Pressed = YControl::StatePressed;

const YColor White = YColor::FromRgba(255, 255, 255);

class StyleControlsTest : public ElementTest::ElementFixture {};

// Without a caption the rectangle keeps its top and the collapsed size is
// twice the kind-1 y border; with one, the caption height (without its top
// border for a control that uses the window borders).
TEST_F(StyleControlsTest, CaptionInsetAndCaptionSize) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s>
    <panel><image borderx="3" bordery="4"/><normalcaption captionheight="20" topborder="3"/></panel>
  </s>)");
  Window window(style);
  TestControl& panel = window.Add(Panel, {100, 60});
  YRect rect{0, 7, 50, 40};
  style.ApplyCaptionInset(&panel, rect);
  EXPECT_EQ(rect.Top, 7);
  EXPECT_EQ(style.GetCaptionSize(&panel), (YPoint{0, 8}));
  EXPECT_FALSE(style.IsInCaption(&panel, YPoint{5, 4}));
  EXPECT_TRUE(style.IsInCaption(&panel, YPoint{5, 3}));

  panel.captionType = 2;
  style.ApplyCaptionInset(&panel, rect);
  EXPECT_EQ(rect.Top, 23);
  // The textured caption size: captionheight plus the type's y border.
  EXPECT_EQ(style.GetCaptionSize(&panel), (YPoint{0, 24}));
  EXPECT_TRUE(style.IsInCaption(&panel, YPoint{5, 22}));
  YRect frame;
  YRect client;
  style.ComputeClientRectangles(&panel, frame, client);
  EXPECT_EQ(frame, (YRect{3, 23, 96, 55}));
  EXPECT_EQ(client, frame);
  EXPECT_EQ(style.GetFrameSize(&panel, YPoint{10, 10}, 1), (YPoint{16, 10 + 23 + 4}));

  // The window-border flag: the window border metrics, no caption top border
  // (the caption test still counts it).
  panel.Set(YControl::Flag::WindowBorder);
  style.ApplyCaptionInset(&panel, rect);
  EXPECT_EQ(rect.Top, 20);
  EXPECT_EQ(style.AddBorders(&panel, false, 10), 16);
  EXPECT_EQ(style.RemoveBorders(&panel, true, 10), 4);
  EXPECT_TRUE(style.IsInCaption(&panel, YPoint{5, 22}));

  // A collapsed control is as high as its collapsed height.
  panel.Clear(YControl::Flag::WindowBorder);
  panel.captionType = 0;
  panel.collapsedSize = YPoint{30, 8};
  panel.collapse.Collapsed = 1;
  style.ComputeClientRectangles(&panel, frame, client);
  EXPECT_EQ(frame, (YRect{3, 4, 96, 3}));
}

// Negative borders let a look paint outside its control; positive ones
// give no overhang, nor does a type outside the table.
TEST_F(StyleControlsTest, OverhangComesFromNegativeBorders) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s><button><image borderx="-3" bordery="2"/></button></s>)");
  Window window(style);
  TestControl& button = window.Add(Button);
  EXPECT_EQ(style.GetOverhang(&button), (YPoint{6, 0}));
  button.controlType = 25;
  EXPECT_EQ(style.GetOverhang(&button), (YPoint{0, 0}));
}

// A knob 200 pixels high with a 64-pixel body and borders (2, 2): the
// content lies beside the body with a value button; without one it is the
// whole control inside the borders, and the frame size adds a text row above
// and below the body, so that no text lies on the body.
TEST_F(StyleControlsTest, KnobContentAndFrameSize) {
  for (const bool valueButton : {true, false}) {
    SCOPED_TRACE(valueButton);
    YTexturedStyle& style = MakeStyle({}, {Plain("body", 64, 64, White)}, {},
                                      std::string(R"(<s><knob enablevaluebutton=")") + (valueButton ? "1" : "0") +
                                          R"("><image><normal><image id="body"/></normal></image></knob></s>)");
    Window window(style);
    TestControl& knob = window.Add(Knob, {300, 200});
    YRect frame;
    YRect client;
    style.ComputeClientRectangles(&knob, frame, client);
    EXPECT_EQ(client, valueButton ? (YRect{65, 70, 297, 129}) : (YRect{2, 2, 297, 197}));
    EXPECT_EQ(frame, client);
    EXPECT_EQ(style.GetFrameSize(&knob, YPoint{30, 10}, 1),
              valueButton ? (YPoint{98, 64}) : (YPoint{64, 64 + 2 * 12}));
  }
}

// A pressed button moves its content by the element's shift; a pressed
// check box does not; every type adds its content offset.
TEST_F(StyleControlsTest, PressedButtonMovesItsContent) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s>
    <button contentmovex="1" contentmovey="1"><image contentoffsetx="2"/></button>
    <checkbox contentmovex="1" contentmovey="1"/>
  </s>)");
  Window window(style);
  struct Row {
    int32_t Type;
    uint8_t State;
    YRect Client;
  };
  // The check box: border 2 plus the mark column (0 + 2 + 1) / 2 = 1, and
  // that column again as content offset.
  const Row rows[] = {{Button, Enabled, {4, 2, 39, 17}},
                      {Button, Enabled | Pressed, {5, 3, 40, 18}},
                      {CheckBox, Enabled | Pressed, {4, 2, 37, 17}}};
  for (const Row& row : rows) {
    TestControl& control = window.Add(row.Type, {40, 20});
    control.State = row.State;
    YRect frame;
    YRect client;
    style.ComputeClientRectangles(&control, frame, client);
    EXPECT_EQ(client, row.Client) << row.Type << " " << int(row.State);
  }
}

// The horizontal scroll bar needs its bar size; the progress bar at least
// its track's size.
TEST_F(StyleControlsTest, FrameSizesOfScrollBarAndProgressBar) {
  YTexturedStyle& style =
      MakeStyle({}, {}, {}, R"(<s><progressbar><image><normal width="50" height="9"/></image></progressbar></s>)");
  Window window(style);
  EXPECT_EQ(style.GetFrameSize(&window.Add(HScrollBar), YPoint{10, 4}, 1), (YPoint{12, 12}));
  EXPECT_EQ(style.GetFrameSize(&window.Add(ProgressBar), YPoint{10, 1}, 1), (YPoint{50, 9}));
}

// The look's inversion and the control's own one cancel; a type that
// inverts when clicked flips the answer while pressed.
TEST_F(StyleControlsTest, InversionRule) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s><button><image invertclicked="1"/></button></s>)");
  Window window(style);
  TestControl& button = window.Add(Button);
  TestControl& panel = window.Add(Panel);
  struct Row {
    uint8_t Flags;
    bool Button;
    bool ButtonPressed;
    bool Panel;
    bool PanelPressed;
  };
  const Row rows[] = {{0, false, true, false, false},
                      {YStyle::StyleFlagInverted, true, false, true, true},
                      {YStyle::StyleFlagOwnInversion, true, false, true, true},
                      {YStyle::StyleFlagInverted | YStyle::StyleFlagOwnInversion, false, true, false, false}};
  for (const Row& row : rows) {
    button.styleFlags = panel.styleFlags = uint8_t(31 | row.Flags);
    EXPECT_EQ(style.IsInverted(&button, Enabled), row.Button) << int(row.Flags);
    EXPECT_EQ(style.IsInverted(&button, Enabled | Pressed), row.ButtonPressed) << int(row.Flags);
    EXPECT_EQ(style.IsInverted(&panel, Enabled), row.Panel) << int(row.Flags);
    EXPECT_EQ(style.IsInverted(&panel, Enabled | Pressed), row.PanelPressed) << int(row.Flags);
  }
}

// Colours for a control: the inverted entry for an inverted control, the
// alpha scaled by the state; fonts upper-cased only where the control
// allows it.
TEST_F(StyleControlsTest, ColoursAndFontsForAControl) {
  YTexturedStyle& style = MakeStyle({{"EnableUpperCase", "1"}, {"NoColor2ForTextAndShapes", "1"}}, {}, {},
                                    R"(<s><colors disabledalpha="0.1" highlightedalpha="0.5"/></s>)");
  Window window(style);
  TestControl& label = window.Add(Static);
  EXPECT_EQ(Rgba(style.GetColor(0, &label, Enabled)), "255,255,255,255");
  EXPECT_EQ(Rgba(style.GetColor(0, &label, Hot)), "255,255,255,12");
  label.styleFlags |= YStyle::StyleFlagInverted;
  EXPECT_EQ(Rgba(style.GetColor(1, &label, Enabled)), "0,0,0,255");

  EXPECT_TRUE(style.GetFont(0, nullptr)->UpperCase);
  EXPECT_TRUE(style.GetFont(0, &label)->UpperCase);
  label.styleFlags &= uint8_t(~YStyle::StyleFlagUpperCase);
  EXPECT_FALSE(style.GetFont(0, &label)->UpperCase);
  label.SetFont(5);
  EXPECT_EQ(style.GetFont(-1, &label), style.GetFont(5, nullptr));
}

// ResolveColor softens a colour that is too close to the look's text
// brightness: bright colours over a light look, dark ones over a dark look.
TEST_F(StyleControlsTest, ResolveColorSoftensColoursNearTheLooksBrightness) {
  // White shapes: a look that is not inverted is dark ("light" text).
  YTexturedStyle& style = MakeStyle({{"NoColor2ForTextAndShapes", "1"}});
  Window window(style);
  TestControl& label = window.Add(Static);
  // Dark red over a light text look: 255 - 0x40 >= 140, to value 255 with
  // the saturation cut to 128.
  const YColor darkRed = style.ResolveColor(YColor::FromRgba(0x40, 0, 0), &label, Enabled);
  EXPECT_EQ(darkRed.Red, 255);
  EXPECT_EQ(darkRed.Alpha, 255);
  EXPECT_GT(darkRed.Green, 100);
  // Inverted: bright colours go to value 96; a dark one stays.
  label.styleFlags |= YStyle::StyleFlagInverted;
  const YColor bright = style.ResolveColor(YColor::FromRgba(0xF0, 0xF0, 0xF0), &label, Enabled);
  EXPECT_EQ(Rgba(bright), "96,96,96,255");
  EXPECT_EQ(Rgba(style.ResolveColor(YColor::FromRgba(0x40, 0, 0), &label, Enabled)), "64,0,0,255");
}

// The colourising of value buttons and switchers: with both amounts 0 and
// no colorize colour the shape colour comes back (a value button keeps its
// alpha, a switcher gets alpha 0); an amount tints towards main colour 3.
TEST_F(StyleControlsTest, ColorizeValueButtonAndSwitcher) {
  YTexturedStyle& style = MakeStyle({{"NoColor2ForTextAndShapes", "0"},
                                     {"MainColor2", "C0C0C0FF"},
                                     {"MainColor3", "FF0000FF"},
                                     {"BarMeterColorize", "255"},
                                     {"MainColor0", "0000FFFF"}});
  Window window(style);
  TestControl& control = window.Add(Value);
  control.colorize = YColor::FromValue(0x00808080);
  control.ValueButtonColorize = 0;
  control.ValueButtonAlpha = 0;
  control.SwitcherColorize = 0;
  control.SwitcherAlpha = 0;
  EXPECT_EQ(Rgba(style.ColorizeValueButton(YColor{}, &control, Enabled)), "192,192,192,255");
  EXPECT_EQ(Rgba(style.ColorizeSwitcher(YColor{}, &control, Enabled)), "192,192,192,0");

  control.ValueButtonColorize = 255;
  control.ValueButtonAlpha = 127;
  const YColor tinted = style.ColorizeValueButton(YColor{}, &control, Enabled);
  // The full tint: main colour 3's hue at the colour's brightness.
  EXPECT_EQ(Rgba(tinted), "192,0,0,127");
  // The style's metrics for negative amounts: "ValueButtonColorize" 0 and
  // "ValueButtonAlpha" 50.
  control.ValueButtonColorize = YStyledControl::StyleAmount;
  control.ValueButtonAlpha = YStyledControl::StyleAmount;
  EXPECT_EQ(Rgba(style.ColorizeValueButton(YColor{}, &control, Enabled)), "192,192,192,50");
  // The bar meter takes main colour 0 by "BarMeterColorize" (blue at the
  // colour's brightness, as the HSV conversion gives it).
  EXPECT_EQ(Rgba(style.ColorizeBarMeter(YColor{}, &control)), "0,2,192,255");
}

// Preparation: types without a look take their parent's flag; knobs and
// rotators follow the variant of their nearest container; a disabled
// button without a "disabled" look is prepared from "normal"; a control
// marked for no preparation keeps its flag.
TEST_F(StyleControlsTest, PreparationSetsTheInvertedFlag) {
  YTexturedStyle& style = MakeStyle({{"AutoColorInvertLimit", "128"}}, {}, {}, R"(<s>
    <panel><image><normal color="FFFFFFFF"/></image></panel>
    <button><image><normal color="FFFFFFFF"/></image></button>
    <knob enablevaluebutton="1"><valuebutton><normal inversion="Not inverted"/></valuebutton></knob>
    <knobindisplay enabled="1" enablevaluebutton="1"><valuebutton><normal inversion="Inverted"/></valuebutton></knobindisplay>
    <knobineditor enabled="1" enablevaluebutton="1"><valuebutton><normal inversion="By the parent"/></valuebutton></knobineditor>
  </s>)");
  Window window(style);
  auto inverted = [](const YControl& c) { return (c.styleFlags & YStyle::StyleFlagInverted) != 0; };

  TestControl& panel = window.Add(Panel, {100, 100});
  TestControl& label = window.Add(panel, Static);
  style.PrepareControl(&panel);
  style.PrepareControl(&label);
  EXPECT_TRUE(inverted(panel));
  EXPECT_TRUE(inverted(label));
  TestControl lonely;
  lonely.controlType = Static;
  lonely.styleFlags |= YStyle::StyleFlagInverted;
  style.PrepareControl(&lonely);
  EXPECT_FALSE(inverted(lonely));

  TestControl& button = window.Add(Button);
  button.State = 0;
  style.PrepareControl(&button);
  EXPECT_TRUE(inverted(button));

  // Knob variants by the nearest container: a value-type control is no
  // container, so the search goes on up.
  struct Row {
    int32_t Container;
    bool ParentInverted;
    bool Expected;
  };
  const Row rows[] = {{Display, false, true},
                      {Editor, true, true},
                      {Editor, false, false},
                      {Value, false, false},
                      {WindowType, false, false}};
  for (const Row& row : rows) {
    TestControl& container = window.Add(row.Container);
    TestControl& between = window.Add(container, Value);
    container.styleFlags = uint8_t(row.ParentInverted ? 31 | YStyle::StyleFlagInverted : 31);
    between.styleFlags = container.styleFlags;
    TestControl& knob = window.Add(between, Knob);
    knob.styleFlags = uint8_t(31 | YStyle::StyleFlagInverted);
    style.PrepareControl(&knob);
    EXPECT_EQ(inverted(knob), row.Expected) << row.Container;
  }
  EXPECT_EQ(YTexturedStyle::GetNearestContainerType(&window.Add(window.Add(Value), Knob)), WindowType);

  TestControl& kept = window.Add(Button);
  kept.styleFlags = uint8_t(31 | YStyle::StyleFlagNoPreparation);
  style.PrepareControl(&kept);
  EXPECT_FALSE(inverted(kept));
}

// Every operation that reads a control answers for a plain control of each
// of the 25 types under a style without sections; only the backgrounds of
// trackers, progress bars, knobs and rotators, whose element painters come
// with those controls, still say so.
TEST_F(StyleControlsTest, EveryTypeIsAnswered) {
  YTexturedStyle& style = MakeStyle({});
  Window window(style);
  for (int32_t type = 0; type < YStyle::ControlTypeCount; ++type) {
    SCOPED_TRACE(type);
    TestControl& control = window.Add(type, {50, 30});
    control.captionType = type % 4;
    YRect frame;
    YRect client;
    style.ComputeClientRectangles(&control, frame, client);
    // Every type has room for content, a knob without body art too: its
    // texts take the whole control.
    EXPECT_FALSE(client.IsEmpty());
    style.GetFrameSize(&control, YPoint{10, 10}, 1);
    style.GetCaptionSize(&control);
    style.GetOverhang(&control);
    style.IsInCaption(&control, YPoint{1, 1});
    style.AddBorders(&control, true, 10);
    style.RemoveBorders(&control, false, 10);
    style.PrepareControl(&control);
    style.GetColor(0, &control, Enabled | Pressed);
    style.ResolveColor(YColor::FromRgba(10, 20, 30), &control, Enabled);
    style.ColorizeValueButton(YColor{}, &control, Enabled);
    style.ColorizeSwitcher(YColor{}, &control, Enabled);
    style.ColorizeBarMeter(YColor{}, &control);
    RecordingDrawer drawer;
    EXPECT_TRUE(style.PaintControlBackground(&control, drawer));
  }
}

}  // namespace YStyleControlsTest
