// The side-chain equalizer's display through the software drawer: the point
// graph over the summed and per-band response curves with the grids, a low
// cut and its marker; and the areas graph's labelled rows. Captions are in the
// authored test font (every glyph a box), so the pictures show placement, not
// glyph shapes.

#include <gtest/gtest.h>

#include <cmath>

#include "EditorPictureSupport.h"
#include "Snapshot.h"
#include "dsp/YSideChainFilter.h"
#include "graphics/TextTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YEqualizerDisplay.h"
#include "gui/editors/YGraphEditor.h"

namespace YEqualizerSnapshotTest {

// The pictures' drawer with the point graph's alphas.
class StyledDrawer : public EditorPictures::StyledDrawer {
 public:
  using EditorPictures::StyledDrawer::StyledDrawer;
  int32_t GetMetric(int32_t index) override {
    return index == YPointGraph::MetricPointAlpha ? 230 : index == YPointGraph::MetricAxisAlpha ? 25 : 0;
  }
};

class EqualizerSnapshot : public TextTest::TextFontFixture {};

TEST_F(EqualizerSnapshot, PointGraphOverTheResponseCurves) {
  GuiTest::World world;
  YGraphEditor* editor = EditorPictures::MakeEditor(world, 360, 240);

  YSideChainFilter filter;
  filter.Reset(nullptr);
  YSideChainEqualizer& eq = filter.Equalizer;
  eq.SetSampleRate(1, 48000.0);
  struct Band {
    double Hertz, Gain, Width;
    int32_t Type;
    bool Enabled;
  };
  const Band bands[] = {
      {80.0, 6.0, 0.9, YFilterSection::LowShelf, true}, {300.0, -9.0, 0.8, YFilterSection::Peak, true},
      {1200.0, 0.0, 0.9, YFilterSection::Peak, false},  {3000.0, 10.0, 0.95, YFilterSection::Peak, true},
      {7000.0, -4.0, 0.85, YFilterSection::Peak, true}, {12000.0, -6.0, 0.9, YFilterSection::HighShelf, true},
  };
  for (int32_t i = 0; i < 6; ++i) {
    YEqBand& b = *eq.Bands[i];
    b.X = std::log10(bands[i].Hertz);
    b.Y = bands[i].Gain;
    b.Width = bands[i].Width;
    b.Type = bands[i].Type;
    b.Enabled = bands[i].Enabled;
    b.SnapTargets();
  }
  eq.HighPassF->SetNormalized(eq.HighPassF->GetDoubleValue().ToNormalized(std::log10(40.0)));
  eq.RebuildPending = true;

  YEqualizerDisplay display(eq);
  display.Attach(*editor);
  YEqualizerDisplayMembers& m = *display.Get();
  m.Points.SetSelected(3, true);
  m.LeftTotal.ColourIndex = 2;
  m.LowCut.Label = YString("low cut");

  YBitmap bitmap(360, 240);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);

  EXPECT_SNAPSHOT(bitmap, "equalizer_points_and_curves");
}

TEST_F(EqualizerSnapshot, AreasInLabelledRows) {
  GuiTest::World world;
  YGraphEditor* editor = EditorPictures::MakeEditor(world, 360, 160);
  YGraphGrid frequencies(20, 20000);
  editor->GridX = &frequencies;

  YGraphAreas areas;
  struct Area {
    const char* Name;
    double From, To;
    int32_t Row, Height;
    YColor Colour;
  };
  const Area list[] = {
      {"Sub bass", 20.0, 60.0, 0, 1, YColor::FromRgba(200, 40, 40, 255)},
      {"Low mids", 250.0, 2000.0, 0, 1, YColor::FromRgba(240, 200, 60, 255)},
      {"Presence", 4000.0, 6000.0, 1, 1, YColor::FromRgba(40, 60, 200, 255)},
      {"Vocal range", 100.0, 1000.0, 1, 2, YColor::FromRgba(60, 200, 90, 160)},
      {"Air", 10000.0, 20000.0, 2, 1, YColor::FromRgba(230, 230, 255, 255)},
  };
  for (const Area& a : list) {
    auto area = std::make_unique<YGraphArea>();
    area->Name = YString::FromCString(a.Name);
    area->Min.SetNumber(std::log10(a.From));
    area->Max.SetNumber(std::log10(a.To));
    area->Row = a.Row;
    area->Height = a.Height;
    area->Color = a.Colour;
    areas.Areas.Add(std::move(area));
  }
  areas.Alpha = 0.6;
  YAreasGraph graph(areas);
  editor->AddGraph(&graph, false);

  YBitmap bitmap(360, 160);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);

  EXPECT_SNAPSHOT(bitmap, "equalizer_areas");
}

}  // namespace YEqualizerSnapshotTest
