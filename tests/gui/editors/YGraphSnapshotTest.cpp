// Grids and markers through the software drawer: a frequency grid on the
// horizontal axis and a decibel grid on the vertical one, laid out and drawn
// as lines and captions, with a frequency marker at 1 kHz and a level marker
// at -12 dB on top; and the same grids painted by the graph editor itself
// with a response curve, a frequency marker and a position marker with its
// trail; and an envelope graph with its fill, curve, points, smoothing bars
// and curvature handles. Captions are in the authored test font (every glyph a box), so the
// pictures show placement, not glyph shapes.

#include <gtest/gtest.h>

#include <cmath>

#include "EditorPictureSupport.h"
#include "Snapshot.h"
#include "core/YFormat.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YTextLayout.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YMarkerGraph.h"
#include "gui/editors/YPositionMarkerGraph.h"

namespace YGraphSnapshotTest {

using EditorPictures::StyledDrawer;

// A frequency marker: log10 of 20 Hz to 20 kHz on the axis 0..1.
class FrequencyMarker : public YVerticalMarkerGraph {
 public:
  double ValueToAxis(double value) override { return std::clamp((value - std::log10(20.0)) / 3.0, 0.0, 1.0); }
  double AxisToValue(double axis) override { return 3.0 * axis + std::log10(20.0); }
  void FormatValue(YString& text, YGraphEditor*, double value) override {
    YFormat format(YString("{0} Hz"));
    format << std::pow(10.0, value);
    text = format.GetText();
  }
};

// A level marker: -80..0 dB on the axis 0..1.
class LevelMarker : public YHorizontalMarkerGraph {
 public:
  double ValueToAxis(double value) override { return value * 0.0125 + 1.0; }
  double AxisToValue(double axis) override { return axis * 80.0 - 80.0; }
  void FormatValue(YString& text, YGraphEditor*, double value) override {
    YFormat format(YString("{0.1} dB"));
    format << value;
    text = format.GetText();
  }
};

constexpr int32_t Copy = 12;
constexpr int32_t Blend = 1;

// Plain lines faint, labelled lines brighter with their captions.
void DrawAxis(YDrawer& drawer, YFont* font, const YGraphGridLayout& layout, const YRect& plot, bool horizontal) {
  const YColor plain = Q(90, 80, 70), labelled = Q(150, 140, 130), text = Q(230, 230, 230);
  for (const auto& line : layout.PlainLines) {
    const int32_t at = int32_t(line.Pixel);
    if (horizontal) {
      drawer.Line(YPoint{at, plot.Top}, YPoint{at, plot.Bottom}, YLineStyle{plain, 1, Copy});
    } else {
      drawer.Line(YPoint{plot.Left, at}, YPoint{plot.Right, at}, YLineStyle{plain, 1, Copy});
    }
  }
  for (int32_t i = 0; i < layout.Labels.GetCount(); ++i) {
    const YGraphGridLine& label = *layout.Labels[i];
    const int32_t at = int32_t(label.PixelCoordinate);
    if (horizontal) {
      drawer.Line(YPoint{at, plot.Top}, YPoint{at, plot.Bottom}, YLineStyle{labelled, 1, Copy});
    } else {
      drawer.Line(YPoint{plot.Left, at}, YPoint{plot.Right, at}, YLineStyle{labelled, 1, Copy});
    }
    YString caption;
    label.Caption.GetText(caption);
    drawer.AlignedTextOut(font, label.CaptionRect, caption, YTextLayout::SingleLine | YTextLayout::AlignMiddle, text,
                          Blend);
  }
}

class GraphSnapshot : public TextTest::TextFontFixture {};

TEST_F(GraphSnapshot, FrequencyAndDecibelGridsWithTwoMarkers) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 360, 240);
  auto* editor = new YGraphEditor(&window, YString("display"));
  GuiTest::Place(*editor, 0, 0, 360, 240);
  const YRect plot{50, 10, 350, 210};
  editor->PlotArea = plot;

  YBitmap bitmap(360, 240);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PrepareBackground(drawer, bitmap);

  YGraphGridOptions options;
  YGraphGrid frequencies(20, 20000);
  YGraphGridLayout across;
  ASSERT_TRUE(
      frequencies.LayoutLines(drawer, YRect{plot.Left, 214, plot.Right, 226}, 1, across, options, 0.0, 1.0, -1));
  DrawAxis(drawer, &Font, across, plot, true);
  YGraphGrid decibels;
  decibels.BuildLinear(-80.0, 0.0, 10, YString("dB"));
  YGraphGridLayout up;
  ASSERT_TRUE(decibels.LayoutLines(drawer, YRect{2, plot.Top, 46, plot.Bottom}, 2, up, options, 0.0, 1.0, -1));
  DrawAxis(drawer, &Font, up, plot, false);

  FrequencyMarker frequency;
  double logHertz = 3.0;
  frequency.Value = &logHertz;
  frequency.Label = YString("cut");
  frequency.LabelSide = 1;
  LevelMarker level;
  double decibelsValue = -12.0;
  level.Value = &decibelsValue;
  level.Label = YString("limit");
  level.LabelPosition = 0.5;
  level.ColourIndex = 2;
  level.ThickLine = true;
  editor->AddGraph(&frequency, false);
  editor->AddGraph(&level, false);
  level.Paint(editor, drawer);
  frequency.Paint(editor, drawer);

  EXPECT_SNAPSHOT(bitmap, "grids_and_markers");
}

// A response curve over -80..0 dB: a low shelf into a dip and a rise.
class CurveGraph : public YScaledGraph {
 public:
  CurveGraph() {
    MinY = -80.0;
    MaxY = 0.0;
  }
  void Paint(YGraphEditor* editor, YDrawer& drawer) override {
    if (!Transform.Valid) return;
    constexpr int32_t count = 121;
    SetPointCount(count);
    for (int32_t i = 0; i < count; ++i) {
      const double x = double(i) / (count - 1);
      const double level = -30.0 + 12.0 * std::cos(x * 9.0) - 20.0 * x * x;
      Points[i] = YPointF{Transform.ToPixelX(x), Transform.ToPixelY(level)};
    }
    drawer.PolyLineF(Points, YLineStyle{GetColour(editor, drawer), 2, Blend}, YPoint{});
  }
};

TEST_F(GraphSnapshot, EditorWithGridsACurveAndMarkers) {
  GuiTest::World world;
  YGraphEditor* editor = EditorPictures::MakeEditor(world, 360, 240);
  YGraphGrid frequencies(20, 20000);
  YGraphGrid decibels;
  decibels.BuildLinear(-80.0, 0.0, 10, YString("dB"));
  editor->GridX = &frequencies;
  editor->GridY = &decibels;

  CurveGraph curve;
  curve.ColourIndex = 2;
  FrequencyMarker frequency;
  double logHertz = 3.0;
  frequency.Value = &logHertz;
  frequency.Label = YString("cut");
  YPositionMarkerGraph position;
  position.StoredPosition = 0.3;
  position.TrailBefore = 4;
  position.AlphaFactor = 0.5f;
  editor->AddGraph(&frequency, false);
  editor->AddGraph(&curve, false);
  editor->AddGraph(&position, false);

  YBitmap bitmap(360, 240);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);

  EXPECT_SNAPSHOT(bitmap, "graph_editor");
}

TEST_F(GraphSnapshot, EnvelopeGraphWithHandlesAndBars) {
  GuiTest::World world;
  YGraphEditor* editor = EditorPictures::MakeEditor(world, 360, 240);

  YEnvelopeGraph graph;
  graph.ColourIndex = 2;
  YEnvelope& envelope = *graph.GetEnvelope();
  struct Point {
    double X, Y, C;
    int32_t Type;
    uint8_t Flags;
    double Smoothing;
  };
  const Point points[] = {
      {0.0, 0.2, 0.0, YEnvelopePoint::TypeFree1, 0, 0.0},
      {0.3, 0.8, 0.6, YEnvelopePoint::TypeMode2, YEnvelopePoint::Selected, 0.6},
      {0.55, 0.4, 0.0, YEnvelopePoint::TypeSmooth1, YEnvelopePoint::Locked, 0.0},
      {0.75, 0.6, 0.5, YEnvelopePoint::TypeStairs, 0, 0.0},
      {1.0, 0.1, 0.0, YEnvelopePoint::TypeMode1, 0, 0.0},
  };
  for (const Point& p : points) {
    auto point = std::make_unique<YEnvelopePoint>(p.X, p.Y, p.C);
    point->Type = p.Type;
    point->Flags = uint8_t(point->Flags | p.Flags);
    point->SmoothX1 = p.Smoothing;
    envelope.AppendPoint(std::move(point));
  }
  envelope.Validate();
  editor->AddGraph(&graph, false);

  YBitmap bitmap(360, 240);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);

  EXPECT_SNAPSHOT(bitmap, "envelope_graph");
}

}  // namespace YGraphSnapshotTest
