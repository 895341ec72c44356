// Pictures of the dragged value controls, painted by a window's paint pass
// through a test style definition and the software drawer: a knob with its
// label and value text, a value button with its bar and a vertical slider;
// a tracker and an interval tracker; an XY pad with axes, grid, names and
// value text and a circular pad of five banks; an order control with a
// white item, a disabled item and the framed selection.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YOrderControl.h"
#include "gui/controls/YTracker.h"
#include "gui/controls/YXYPad.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "params/YDoubleValue.h"
#include "params/YParameter.h"

namespace YValueControlsSheetTest {

using ControlText::Text;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <display><image color="202328FF" rectanglecolor="40464EFF" cornertype="Normal" gradient="0"/></display>
  <edit><image color="181A1EFF" rectanglecolor="50565EFF" cornersize="3" gradient="0"/></edit>
  <tracker enablepointer="1" bordersize="2">
    <image color="181A1EFF" rectanglecolor="50565EFF" cornersize="3" gradient="0"/>
    <selector color="3A7AD0FF" cornersize="3" gradient="0"/>
    <pointer><normal width="8" height="18" color="E8E8E8FF" rectanglecolor="202020FF" cornersize="2" gradient="0"/>
      </pointer></tracker>
  <vtracker bordersize="2">
    <image color="181A1EFF" rectanglecolor="50565EFF" cornersize="3" gradient="0"/>
    <selector color="D07A3AFF" cornersize="3" gradient="0"/></vtracker>
  <knob enablepointer="1" selectorratio="0.7"><image><normal><image id="disc"/></normal></image>
    <selector><normal><image id="dot"/></normal></selector></knob>
</s>)";

// A shaded disc for the knob body and a light dot for its pointer.
ElementTest::Image Disc(const std::string& name, int32_t side, YColor inner, YColor outer) {
  ElementTest::Image image = ElementTest::Plain(name, side, side, YColor{});
  const double r = side / 2.0;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
      if (d > r - 0.5) continue;
      const double t = d / r;
      image.Pixels[size_t(y * side + x)] = YColor::FromRgba(uint8_t(inner.Red + (outer.Red - inner.Red) * t),
                                                            uint8_t(inner.Green + (outer.Green - inner.Green) * t),
                                                            uint8_t(inner.Blue + (outer.Blue - inner.Blue) * t));
    }
  }
  return image;
}

class Enable : public YParameterBase {
 public:
  double GetNormalized() const override { return 0.0; }
};

class ValueControlsSheet : public ElementTest::ElementFixture {};

TEST_F(ValueControlsSheet, KnobsTrackersPadsAndOrder) {
  YTexturedStyle& style = MakeStyle({{"NoColor2ForTextAndShapes", "1"}},
                                    {Disc("disc", 40, YColor::FromRgba(120, 126, 136), YColor::FromRgba(40, 44, 50)),
                                     Disc("dot", 6, YColor::FromRgba(255, 255, 255), YColor::FromRgba(180, 200, 230))},
                                    {}, Sections);
  YDoubleValue drive(YValueStore::Own<double>(0.3), 0.0, 1.0);
  drive.SetFormat(Text("{0.2}"));
  YDoubleValue mix(YValueStore::Own<double>(0.65), 0.0, 1.0);
  mix.SetDefault(0.0);
  YDoubleValue level(YValueStore::Own<double>(0.7), 0.0, 1.0);
  level.SetFormat(Text("{0.2}"));
  YDoubleValue single(YValueStore::Own<double>(0.62), 0.0, 1.0);
  YDoubleValue low(YValueStore::Own<double>(0.25), 0.0, 1.0);
  YDoubleValue high(YValueStore::Own<double>(0.8), 0.0, 1.0);
  YDoubleValue padX(YValueStore::Own<double>(0.7), 0.0, 1.0);
  YDoubleValue padY(YValueStore::Own<double>(0.35), 0.0, 1.0);
  YDoubleValue bankX(YValueStore::Own<double>(0.3), 0.0, 1.0);
  YDoubleValue bankY(YValueStore::Own<double>(0.6), 0.0, 1.0);
  YDoubleValue orderValue(YValueStore::Own<double>(5.0 / 479001599.0), 0.0, 1.0);
  Enable off;

  GuiTest::World world;
  constexpr int32_t Width = 330;
  constexpr int32_t Height = 260;
  YBitmap picture;
  picture.Create(Width, Height);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  YControl& window = ControlPaint::MakePaintedWindow(world, target, style, Width, Height);
  const YColor accent = YColor::FromValue(0xFF3A7AD0u);

  auto* knob = new YKnob(&window, Text("K"), &drive, false);
  knob->SetLabel(YCaptionRef(Text("Drive"), 0));
  knob->colorize = accent;
  GuiTest::Place(*knob, 4, 4, 120, 48);
  style.ComputeClientRectangles(knob, knob->frameRect, knob->clientRect);

  auto* button = new YValueButton(&window, Text("V"), &mix, false);
  button->colorize = accent;
  GuiTest::Place(*button, 130, 14, 80, 24);

  auto* slider = new YVerticalSlider(&window, Text("S"), &level, false);
  slider->valueFlags = uint8_t(slider->valueFlags & ~YValueControl::FlagHandle);
  GuiTest::Place(*slider, 220, 4, 34, 80);

  auto* tracker = new YTracker(&window, Text("T"), &single, false, nullptr, false);
  GuiTest::Place(*tracker, 4, 58, 120, 22);
  auto* interval = new YTracker(&window, Text("I"), &low, false, &high, false);
  GuiTest::Place(*interval, 4, 86, 210, 22);

  auto* pad = new YXYPad(&window, Text("P"), Text("Freq"), &padX, Text("Gain"), &padY, false, false, 4);
  GuiTest::Place(*pad, 4, 114, 150, 100);
  auto* banks = new YXYPad(&window, Text("B"), YString(), &bankX, YString(), &bankY, false, false, 4);
  banks->UseBankCorners(5);
  GuiTest::Place(*banks, 160, 114, 100, 100);

  auto* order = new YOrderControl(&window, Text("O"), &orderValue);
  const char* const names[] = {"Comp", "EQ", "Sat", "Gate"};
  const uint32_t colors[] = {0xFFD04020u, 0xFFFFFFFFu, 0xFF20A040u, 0xFF3060D0u};
  for (int32_t i = 0; i < 4; ++i) order->AddItem(YCaptionRef(Text(names[i]), 0x19), YColor::FromValue(colors[i]));
  order->enableParameters.Add(nullptr);
  order->enableParameters.Add(nullptr);
  order->enableParameters.Add(&off);
  order->SetSelectedPosition(3, false);
  GuiTest::Place(*order, 4, 222, 250, 32);

  window.PerformPaintDispatch();
  EXPECT_SNAPSHOT(picture, "value_controls");
}

}  // namespace YValueControlsSheetTest
