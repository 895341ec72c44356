#pragma once
// YAnalyzerGraphItems: the editor side of one spectrum analyzer: its display
// items (eight curve graphs, the comparison graph, the sonogram), the zoom
// range its displays share, the frequency and level grids, and the graph
// editors that show it. It fills the analyzer's display interface and, per
// graph editor, its editor interface.
//
//   YAnalyzerGraphItems items(analyzer);
//   YGraphEditor* graph = CreateAnalyzerGraph(items, window);   // GUI thread
//
// Before every paint of an attached editor the items take the analyzer's
// looks, the analyzer updates the shown lines (UpdateAnalyzerLines) and the
// display maximum is recomputed from the items' lines. None of it holds a
// lock the audio thread takes: the lines are copied under the analyzer's data
// lock, which the audio thread only tries.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YEvent.h"
#include "graphics/YGraphRange.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YSonogram.h"
#include "gui/editors/YSpectrumGraph.h"

class YControl;
class YGraphEditor;

// FormatFrequency of 10 to the power of the grid value.
void FormatFrequencyLabel(YString& text, YGraphEditor* editor, double value);
// The frequency under the pointer and its note, on two lines ("1000 Hz",
// "B5 (+21 cents)"). The point's X is read on the analyzer's axis: its
// fraction of the editor's X range spans 20 Hz .. 20 kHz logarithmically,
// which is 10 to the power of X on the analyzer's frequency axis.
void FormatFrequencyAndNoteReadout(YString& text, YGraphEditor* editor, const double* point);

class YAnalyzerGraphItems : public YEventReceiver, public YSpectrumAnalyzerDisplay {
 public:
  static constexpr int32_t LowestFrequency = 20;
  static constexpr int32_t HighestFrequency = 20000;

  explicit YAnalyzerGraphItems(YSpectrumAnalyzer& analyzer);
  ~YAnalyzerGraphItems() override;

  // ---- the analyzer's display ----
  void SerializeZoom(const YSettingsArchive& archive) override;
  void BuildLevelGrid(double from, double to, int32_t divisions) override;
  void ClearSonogram() override { SonogramItem.Clear(); }

  // Configures a graph editor for the analyzer and registers it.
  void Attach(YGraphEditor& graph);
  // Forgets a graph editor (before it goes).
  void Detach(YGraphEditor& graph);
  // The items in the order a graph editor adds them.
  void AddGraphs(YGraphEditor& graph);
  // The looks the analyzer wrote, into the items.
  void ApplyLooks();
  // Recomputes the display maximum from the items' current lines.
  void UpdateAnalyzerMaximum();
  // Before every paint of an attached editor.
  void OnAnalyzerGraphPaint(YEventArgs* args);
  // An attached editor is being destroyed: it is forgotten.
  void OnGraphDestroyed(YEventArgs* args);
  // Every attached editor repaints.
  void InvalidateGraphs();
  int32_t GetGraphCount() const { return int32_t(Links.size()); }

  YSpectrumAnalyzer& Analyzer;
  YSpectrumGraph Curves[YSpectrumAnalyzer::CurveGraphCount];
  YComparisonGraph Comparison;
  YAnalyzerSonogramGraph SonogramItem;
  // Further items of other displays, after the sonogram; not owned.
  std::vector<YSpectrumLineGraph*> Extras;
  YGraphRange Zoom;
  YGraphGrid FrequencyGrid{LowestFrequency, HighestFrequency};
  YGraphGrid LevelGrid;
  float DisplayMaximum = 0.0f;

 private:
  class EditorLink;
  std::vector<std::unique_ptr<EditorLink>> Links;
};

// A graph editor child "Graph" of parent showing the analyzer: the look
// "nobackground" (it lies over the editor's art), point read-out off,
// configured and registered, no zoomers and no interactive zoom.
YGraphEditor* CreateAnalyzerGraph(YAnalyzerGraphItems& items, YControl* parent);
