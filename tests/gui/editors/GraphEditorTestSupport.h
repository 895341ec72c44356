#pragma once
// A graph editor in a window of the recording window system, for the tests of
// the items drawn in it:
//
//   class Markers : public GraphEditorTest::EditorFixture { ... };
//   YGraphEditor* editor = GraphEditorTest::MakeEditor(window);

#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace GraphEditorTest {

// An editor at (10, 20) of the window, 380 x 260, with its plot from
// (100, 10) to (300, 210) in editor coordinates.
inline YGraphEditor* MakeEditor(YControl& window) {
  auto* editor = new YGraphEditor(&window, YString("display"));
  GuiTest::Place(*editor, 10, 20, 380, 260);
  editor->PlotArea = YRect{100, 10, 300, 210};
  return editor;
}

// That editor in a 400 x 300 window, with the authored test font loaded.
class EditorFixture : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    window = &world.MakeWindow("W", 400, 300);
    editor = MakeEditor(*window);
  }

  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
};

}  // namespace GraphEditorTest
