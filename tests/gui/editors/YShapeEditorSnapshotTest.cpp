// Pictures of the shape-generator editors' parts through the software drawer:
// the shape viewer with a morphed shape, its position line and the depth
// text, and a harmonics graph of 32 levels with its octave bands and labels.
// Captions are in the authored test font (every glyph a box), so the
// pictures show placement, not glyph shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EditorPictureSupport.h"
#include "Snapshot.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YShapeViewer.h"
#include "gui/editors/YStepGraphs.h"
#include "generator/YSignalGenerator.h"

namespace yshapeeditorsnapshot_test {

using EditorPictures::StyledDrawer;

// The pictures' drawer with a green second colour for the octave bands.
class HarmonicsDrawer : public StyledDrawer {
 public:
  using StyledDrawer::StyledDrawer;
  YColor GetColor(int32_t index) override { return index == 4 ? Q(90, 200, 120) : StyledDrawer::GetColor(index); }
};

class ShapeEditorSnapshot : public TextTest::TextFontFixture {};

TEST_F(ShapeEditorSnapshot, ShapeViewer) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 300, 120);
  auto* viewer = new YShapeViewer(&window, YString("Viewer"));
  GuiTest::Place(*viewer, 0, 0, 300, 120);
  YSignalGenerator generator;
  viewer->Bind(&generator, &generator.EditedShapeSettings.Phase);
  // Between "Sine square" and "Sine", a fifth of a period late.
  generator.EditedShapeSettings.ShapePosition = 4.4;
  generator.EditedShapeSettings.Phase = 0.2;
  generator.CustomSampleLoaded = true;
  generator.EditedShapeSettings.CustomSampleDepth = 0.25;
  for (int32_t i = 0; i < YSignalGenerator::TableSize; ++i)
    generator.CustomSampleTable[i] = float(std::sin(6.0 * M_PI * i / YSignalGenerator::TableSize));
  generator.HighlightPosition = 1.3;

  YBitmap bitmap(300, 120);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PrepareBackground(drawer, bitmap);
  viewer->PaintContent(drawer);
  EXPECT_SNAPSHOT(bitmap, "shape_viewer");
}

TEST_F(ShapeEditorSnapshot, HarmonicsGraph) {
  GuiTest::World world;
  YGraphEditor* editor = EditorPictures::MakeEditor(world, 360, 200);
  std::vector<float> levels(32);
  for (int32_t i = 0; i < 32; ++i) levels[size_t(i)] = float(1.0 / (1 + i) + 0.05 * (i % 3));
  int32_t count = 32;
  YHarmonicsGraph graph;
  graph.Values = levels.data();
  graph.Count = &count;
  editor->AddGraph(&graph, true);

  YBitmap bitmap(360, 200);
  HarmonicsDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);
  EXPECT_SNAPSHOT(bitmap, "harmonics_graph");
}

}  // namespace yshapeeditorsnapshot_test
