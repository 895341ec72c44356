// The analyzer graph control: its axes, labels and items, no zoomers, its
// look; the frequency-and-note read-out of an editor attached with option
// 0x40 (and none for the control, which clears it); the display maximum for "Source" 2 and 1, all lines off, and an extra graph
// with another target; the before-paint hook copying the lines under the
// data lock only; detaching on the editor's destruction.

#include "gui/editors/YAnalyzerGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/YLocker.h"
#include "params/YValueFormat.h"

#include "SpectrumTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YZoomer.h"
#include "gui/editors/YGraphEditor.h"

namespace YAnalyzerGraphTest {

using SpectrumTest::FixedCurve;

class AnalyzerGraphs : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 600, 300);
    // The editor's options: (0xD9 & 0xC9) | 0x24.
    analyzer.Options = 0xED;
    analyzer.Setup(48000.0, true);
    items = std::make_unique<YAnalyzerGraphItems>(analyzer);
    graph = CreateAnalyzerGraph(*items, window);
    GuiTest::Place(*graph, 0, 0, 600, 300);
  }
  void TearDown() override { items.reset(); }
  GuiTest::World world;
  YControl* window = nullptr;
  YSpectrumAnalyzer analyzer;
  std::unique_ptr<YAnalyzerGraphItems> items;
  YGraphEditor* graph = nullptr;
};

TEST_F(AnalyzerGraphs, FrequencyAxisDecibelLabelsOnTheRightAndNoZoomers) {
  EXPECT_EQ(analyzer.Options, 0xAD);
  EXPECT_EQ(graph->name, YString("Graph"));
  EXPECT_DOUBLE_EQ(graph->MinX, 1.3010299956639813);
  EXPECT_DOUBLE_EQ(graph->MaxX, 4.301029995663981);
  EXPECT_EQ(graph->FormatterX, &FormatFrequencyLabel);
  EXPECT_EQ(graph->FormatterY2, &FormatDecibelLabel);
  EXPECT_EQ(graph->GridX, &items->FrequencyGrid);
  EXPECT_EQ(graph->GridY2, &items->LevelGrid);
  EXPECT_NE(graph->ModeFlags & YGraphEditor::ModeLabelsY2, 0);
  EXPECT_EQ(graph->ModeFlags & YGraphEditor::ModeLabelsY, 0);
  EXPECT_EQ(graph->ModeFlags & (YGraphEditor::ModeZoomX | YGraphEditor::ModeZoomY), 0);
  EXPECT_EQ(graph->DecorationFlags & YGraphEditor::DecorationY2Zoomed, 0);
  EXPECT_DOUBLE_EQ(graph->MinY2, -60.0);
  EXPECT_DOUBLE_EQ(graph->MaxY2, 0.0);
  for (YZoomer* zoomer : {graph->ZoomerX, graph->ZoomerY}) {
    if (zoomer != nullptr) {
      EXPECT_FALSE(zoomer->Has(YControl::Flag::Visible));
    }
  }
  YString label;
  FormatFrequencyLabel(label, graph, 3.0);
  EXPECT_EQ(label, FormatFrequency(1000.0));
  // Comparison, the eight curves, the sonogram.
  ASSERT_EQ(graph->GetGraphCount(), 10);
  EXPECT_EQ(graph->GetGraph(0), &items->Comparison);
  EXPECT_EQ(graph->GetGraph(1), &items->Curves[0]);
  EXPECT_EQ(graph->GetGraph(9), &items->SonogramItem);
  EXPECT_EQ(analyzer.GetEditorCount(), 1);
  // The look "nobackground": the graph lies over the editor's art.
  EXPECT_EQ(graph->controlType, 1);
  // The control's analyzer has no read-out.
  EXPECT_EQ(graph->DecorationFlags & YGraphEditor::DecorationReadout, 0);
  EXPECT_EQ(graph->ReadoutFormatter, &FormatPointReadout);
}

TEST_F(AnalyzerGraphs, AnEditorWithOption0x40ReadsFrequencyAndNote) {
  YGraphEditor* other = new YGraphEditor(window, YString("Other"));
  GuiTest::Place(*other, 0, 0, 600, 300);
  analyzer.Options = 0xC9;  // read-out and frequency axis
  items->Attach(*other);
  EXPECT_NE(other->DecorationFlags & YGraphEditor::DecorationReadout, 0);
  ASSERT_EQ(other->ReadoutFormatter, &FormatFrequencyAndNoteReadout);
  // Notes and cents worked out by hand from A4 = 440 Hz.
  struct {
    double X;
    const char* Text;
  } const points[] = {{3.0, "1000 Hz\nB5 (+21 cents)"},
                      {std::log10(440.0), "440.0 Hz\nA4 (0 cents)"},
                      {1.3010299956639813, "20.00 Hz\nD#0 (+49 cents)"},
                      {4.301029995663981, "20.0 kHz\nD#10 (+8 cents)"}};
  for (const auto& p : points) {
    const double point[2] = {p.X, -20.0};
    YString text;
    FormatFrequencyAndNoteReadout(text, other, point);
    EXPECT_EQ(text, YString::FromCString(p.Text)) << p.Text;
  }
  // Through the pointer's pixel: the plot's left edge is 20 Hz.
  YString atLeft;
  other->ReadOutAtPixel(atLeft, other->PlotArea.Left, other->PlotArea.Top);
  EXPECT_EQ(atLeft, YString("20.00 Hz\nD#0 (+49 cents)"));
  items->Detach(*other);
  EXPECT_EQ(other->ReadoutFormatter, &FormatPointReadout);

  // Without the frequency axis the editor's X range (0 .. 1) still spans the
  // analyzer's 20 Hz .. 20 kHz: the middle is their geometric mean.
  YGraphEditor* plain = new YGraphEditor(window, YString("Plain"));
  analyzer.Options = 0x40;
  items->Attach(*plain);
  const double middle[2] = {0.5, 0.0};
  YString text;
  plain->ReadoutFormatter(text, plain, middle);
  EXPECT_EQ(text, YString("632.5 Hz\nD#5 (+28 cents)"));
  // An item knows the last editor it was added to only: every editor that
  // shows the items goes before they do.
  delete other;
  delete plain;
  delete graph;
  EXPECT_EQ(analyzer.GetEditorCount(), 0);
}

struct MaximumCase {
  int32_t source;
  bool anyLine;
  float expected;
};

TEST_F(AnalyzerGraphs, DisplayMaximumOverTheVisibleCurves) {
  for (const MaximumCase& c : {MaximumCase{2, true, 0.7f}, MaximumCase{1, true, 0.3f}, MaximumCase{2, false, 0.0f}}) {
    analyzer.Source = c.source;
    analyzer.CurveEnabled[0] = c.anyLine;
    analyzer.ApplySettings(true);
    items->Curves[YSpectrumAnalyzer::CurveGraphIndex(0, 0)].Line[5] = 0.3f;
    items->Curves[YSpectrumAnalyzer::CurveGraphIndex(1, 0)].Line[5] = 0.7f;
    // A disabled line does not count.
    items->Curves[YSpectrumAnalyzer::CurveGraphIndex(0, 1)].Line[5] = 0.9f;
    items->UpdateAnalyzerMaximum();
    EXPECT_FLOAT_EQ(items->DisplayMaximum, c.expected) << c.source << c.anyLine;
  }
}

TEST_F(AnalyzerGraphs, ExtraGraphCountsOnlyWithThisAnalyzersTarget) {
  analyzer.CurveEnabled[0] = false;
  analyzer.ApplySettings(true);
  FixedCurve extra;
  extra.Line[0] = 0.5f;
  float elsewhere = 0.0f;
  extra.Processor.PeakLevel = &elsewhere;
  items->Extras.push_back(&extra);
  items->UpdateAnalyzerMaximum();
  EXPECT_FLOAT_EQ(items->DisplayMaximum, 0.0f);
  extra.Processor.PeakLevel = &analyzer.PeakLevel;
  items->UpdateAnalyzerMaximum();
  EXPECT_FLOAT_EQ(items->DisplayMaximum, 0.5f);
  extra.Flags &= uint8_t(~YGraph::FlagShown);
  items->UpdateAnalyzerMaximum();
  EXPECT_FLOAT_EQ(items->DisplayMaximum, 0.0f);
  items->Extras.clear();
}

TEST_F(AnalyzerGraphs, LinesUpdateWithoutTheOwnerLockAndUnderTheDataLockOnly) {
  YCriticalSection processing;
  analyzer.SetOwnerLock(&processing);
  analyzer.ComparisonEnabled = true;
  analyzer.ComparisonLine[7] = 0.25f;
  // Another thread holds the processing lock all along: the paint's hook
  // runs through (it would hang here if it waited for that lock).
  std::atomic<bool> held{false}, release{false};
  std::thread owner([&] {
    YLocker lock(&processing);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  items->OnAnalyzerGraphPaint(nullptr);
  release = true;
  owner.join();
  // The comparison line was fetched and processed (tilt and gain apply); the
  // display maximum takes the stored line.
  EXPECT_GT(items->Comparison.GetCurrentMaximum(), 0.0f);
  EXPECT_GT(analyzer.PeakLevel, 0.0f);
  EXPECT_FLOAT_EQ(items->DisplayMaximum, 0.25f);
  analyzer.SetOwnerLock(nullptr);
}

TEST_F(AnalyzerGraphs, DestroyedEditorIsForgotten) {
  delete graph;
  EXPECT_EQ(analyzer.GetEditorCount(), 0);
  EXPECT_EQ(items->GetGraphCount(), 0);
  items->InvalidateGraphs();
}

}  // namespace YAnalyzerGraphTest
