// A picture of the piano and the vector editor painted by a window's paint
// pass through a test style definition and the software drawer: a fitted
// keyboard of 128 keys with its octave labels, the note on A4 and a hovered
// black key; a two-octave keyboard from C3 with marked, highlighted and
// marked-and-highlighted keys in explicit colours; and a vector editor
// pointing down to the right.

#include <gtest/gtest.h>

#include <memory>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YPianoControl.h"
#include "gui/controls/YVectorEditor.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"

namespace YPianoSheetTest {

using ControlText::Text;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
</s>)";

class PianoSheet : public ElementTest::ElementFixture {};

TEST_F(PianoSheet, KeyboardsAndAVector) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
  GuiTest::World world;
  constexpr int32_t Width = 320;
  constexpr int32_t Height = 200;
  YBitmap picture;
  picture.Create(Width, Height);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  YControl& window = ControlPaint::MakePaintedWindow(world, target, style, Width, Height);

  auto* fitted = new YPianoControl(&window, Text("Fitted"), YPianoControl::KindFit);
  fitted->SetNoteSource(YValueLink<int32_t>(69), false);
  fitted->hoverKey = 61;
  GuiTest::Place(*fitted, 4, 4, Width - 8, 70);

  auto* marked = new YPianoControl(&window, Text("Marked"), YPianoControl::KindButtons);
  marked->SetKeyCount(24);
  auto marks = std::make_unique<uint8_t[]>(24);
  auto lit = std::make_unique<uint8_t[]>(24);
  marks[0] = marks[4] = marks[7] = marks[13] = 1;
  lit[7] = lit[10] = lit[16] = 1;
  marked->SetMarks(std::move(marks));
  marked->SetHighlights(std::move(lit));
  marked->firstOctave = 3;
  marked->markedColor.Explicit = YColor::FromValue(0xFFD04040u);
  marked->highlightColor.Explicit = YColor::FromValue(0xFF4060D0u);
  marked->markedHighlightedColor.Explicit = YColor::FromValue(0xFF40C060u);
  GuiTest::Place(*marked, 4, 84, 224, 70);

  auto* vector = new YVectorEditor(&window, Text("Vector"), YValueLink<YVectorEditor::Vector>({3.0, 4.0}));
  GuiTest::Place(*vector, 240, 90, 64, 64);

  window.PerformPaintDispatch();
  EXPECT_SNAPSHOT(picture, "piano_and_vector");
}

}  // namespace YPianoSheetTest
