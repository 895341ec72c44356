// One picture of the standard controls: static text, label, colour label,
// panel, progress bar, buttons (push, coloured switch, without background),
// check boxes in their three states, a radio box and a titled check box,
// each in the normal, hot, pressed, focused and disabled state, painted by
// a window's paint pass through a test style definition and the software
// drawer.

#include <gtest/gtest.h>

#include <functional>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YProgressBar.h"
#include "gui/controls/YStatic.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"

namespace YControlSheetTest {

using ControlText::Text;
using Flag = YControl::Flag;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <panel><image color="404850FF" rectanglecolor="8090A0FF" cornersize="4" gradient="0"/></panel>
  <button><image rectanglecolor="000000FF" cornersize="5" changecolorbycolorize="160">
      <normal color="6878A0FF"/><hl color="8898C0FF"/><clicked color="485880FF"/>
      <focused color="6878A0FF" rectanglecolor="FFD040FF"/><disabled color="50505080"/></image></button>
  <checkbox ContentSpace="4"><image cornertype="Normal"/>
    <on><normal width="10" height="10" color="40C040FF" cornersize="2"/></on>
    <off><normal width="10" height="10" rectanglecolor="C0C0C0FF" cornertype="Normal"/></off>
    <grayed><normal width="10" height="10" color="808080FF" cornersize="2"/></grayed></checkbox>
  <radiobutton><image cornertype="Normal"/>
    <on><normal width="10" height="10" color="F0C040FF" cornersize="5"/></on>
    <off><normal width="10" height="10" rectanglecolor="C0C0C0FF" cornersize="5"/></off></radiobutton>
  <progressbar><image color="202020FF" gradient="0" cornertype="Normal"/>
    <selector color="40A0F0FF" gradient="0" cornertype="Normal"/></progressbar>
</s>)";

constexpr int32_t CellW = 110, CellH = 40, Pad = 4, States = 5;

using Maker = std::function<YControl*(YControl& window)>;

YCheckBox* Box(YControl& window, const char* caption, uint8_t state) {
  return new YCheckBox(&window, Text("C"), YCaptionRef(Text(caption), 24), YLinkedValue<uint8_t>(state));
}

const std::vector<Maker>& Rows() {
  static const std::vector<Maker> rows = {
      [](YControl& w) -> YControl* { return new YStatic(&w, Text("S"), YCaptionRef(Text("Static text"), 24), false); },
      [](YControl& w) -> YControl* { return new YLabel(&w, Text("L"), YCaptionRef(Text("Label"), 24)); },
      [](YControl& w) -> YControl* {
        auto* label = new YColorLabel(&w, Text("K"));
        label->SetCaption(YCaptionRef(Text("Colour"), 0x19));
        label->explicitColor = YColor::FromRgba(200, 80, 40);
        label->cornerRadius = 4;
        label->inset = 3;
        return label;
      },
      [](YControl& w) -> YControl* { return new YPanel(&w, Text("P"), true); },
      [](YControl& w) -> YControl* {
        auto* bar = new YProgressBar(&w, Text("B"));
        bar->position = 40;
        return bar;
      },
      [](YControl& w) -> YControl* { return new YButton(&w, Text("B"), YCaptionRef(Text("Button"), 24)); },
      [](YControl& w) -> YControl* {
        auto* button = new YButton(&w, Text("B"), YCaptionRef(Text("Switch"), 24));
        button->flagsA |= YButton::Switchable;
        button->flagsB |= YButton::Colored;
        button->SetSwitched(true);
        return button;
      },
      [](YControl& w) -> YControl* {
        auto* button = new YButton(&w, Text("B"), YCaptionRef(Text("Flat"), 24));
        button->SetShowBackground(false);
        return button;
      },
      [](YControl& w) -> YControl* { return Box(w, "Off", 0); },
      [](YControl& w) -> YControl* { return Box(w, "On", 1); },
      [](YControl& w) -> YControl* { return Box(w, "Grayed", 2); },
      [](YControl& w) -> YControl* {
        YCheckBox* radio = Box(w, "Radio", 1);
        radio->options = YCheckBox::OptionRadioButton;
        return radio;
      },
      [](YControl& w) -> YControl* {
        return new YTitledCheckBox(&w, Text("T"), Text("Title"), Text("What it does"), nullptr);
      },
  };
  return rows;
}

// Puts the control into the column's state.
void ApplyState(YControl& window, YControl& control, int32_t column) {
  switch (column) {
    case 1:
      control.Set(Flag::Hot);
      break;
    case 2:
      if (auto* button = dynamic_cast<YButton*>(&control)) button->flagsA |= YButton::PressedByMouse;
      control.Set(Flag::PressedLook);
      control.Set(Flag::LeftPressed);
      break;
    case 3:
      window.focus = &control;
      break;
    case 4:
      control.Enable(false);
      break;
    default:
      break;
  }
}

class ControlSheet : public ElementTest::ElementFixture {};

TEST_F(ControlSheet, EveryControlInEveryState) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
  const int32_t rows = int32_t(Rows().size());
  YBitmap sheet;
  sheet.Create(Pad + States * (CellW + Pad), Pad + rows * (CellH + Pad));
  sheet.Fill(YColor::FromRgba(90, 90, 90));
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < States; ++column) {
      GuiTest::World world;
      YBitmap cell;
      cell.Create(CellW, CellH);
      cell.Fill(YColor{});
      YDrawerToYBitmap target(&cell);
      YControl& window = ControlPaint::MakePaintedWindow(world, target, style, CellW, CellH);
      YControl* control = Rows()[size_t(row)](window);
      GuiTest::Place(*control, 3, 3, CellW - 6, CellH - 6);
      style.ComputeClientRectangles(control, control->frameRect, control->clientRect);
      ApplyState(window, *control, column);
      window.PerformPaintDispatch();
      const YPoint at{Pad + column * (CellW + Pad), Pad + row * (CellH + Pad)};
      for (int32_t y = 0; y < CellH; ++y) {
        for (int32_t x = 0; x < CellW; ++x) sheet.GetRow(at.Y + y)[at.X + x] = cell.GetRow(y)[x];
      }
      window.focus = nullptr;
    }
  }
  EXPECT_SNAPSHOT(sheet, "control_sheet");
}

}  // namespace YControlSheetTest
