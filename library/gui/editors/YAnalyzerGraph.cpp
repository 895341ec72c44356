#include "gui/editors/YAnalyzerGraph.h"

#include <algorithm>
#include <cmath>

#include "gui/editors/YGraphEditor.h"
#include "gui/controls/YZoomer.h"
#include "params/YLogFrequencyParameter.h"
#include "params/YValueFormat.h"

namespace {

const YString AnalyzerGraphName = YString::FromCString("Graph");
// The look of the analyzer graph control: "nobackground".
constexpr int32_t AnalyzerGraphControlType = 1;

}  // namespace

void FormatFrequencyLabel(YString& text, YGraphEditor* /*editor*/, double value) {
  text = FormatFrequency(std::pow(10.0, value));
}

void FormatFrequencyAndNoteReadout(YString& text, YGraphEditor* editor, const double* point) {
  const double span = editor->MaxX - editor->MinX;
  const double fraction = span != 0.0 ? (point[0] - editor->MinX) / span : 0.0;
  const double lowest = YAnalyzerGraphItems::LowestFrequency, highest = YAnalyzerGraphItems::HighestFrequency;
  const double hertz = lowest * std::pow(highest / lowest, fraction);
  text = FormatFrequency(hertz);
  text.Append(u'\n');
  text.Append(FormatNoteOfFrequency(hertz).View());
}

// One graph editor as the analyzer restyles it.
class YAnalyzerGraphItems::EditorLink : public YSpectrumAnalyzerEditor {
 public:
  EditorLink(YAnalyzerGraphItems& items, YGraphEditor& graph) : Items(items), Graph(graph), Control(&graph) {}
  void SetLevelAxis(int32_t side, double minimum, double maximum) override {
    if (side == RightAxis) {
      Graph.MinY2 = minimum;
      Graph.MaxY2 = maximum;
      Graph.GridY2 = &Items.LevelGrid;
    } else {
      Graph.MinY = minimum;
      Graph.MaxY = maximum;
      Graph.GridY = &Items.LevelGrid;
    }
  }
  void SetAxisColors(uint32_t axisColor, uint32_t gridColor) override {
    Graph.LabelColour = YColor::FromValue(axisColor);
    Graph.GridColour = YColor::FromValue(gridColor);
  }
  void Invalidate() override { Graph.Invalidate(); }

  YAnalyzerGraphItems& Items;
  YGraphEditor& Graph;
  // The editor as a control, for its destruction notice.
  const YControl* Control;
};

YAnalyzerGraphItems::YAnalyzerGraphItems(YSpectrumAnalyzer& analyzer) : Analyzer(analyzer) {
  for (int32_t t = 0; t < YSpectrumAnalyzer::CurveTypes; ++t) {
    for (int32_t engine = 0; engine < 2; ++engine) {
      YSpectrumGraph& curve = Curves[YSpectrumAnalyzer::CurveGraphIndex(engine, t)];
      curve.Engine = &analyzer.GetEngine(engine);
      curve.CurveType = t;
    }
  }
  Comparison.Curve = analyzer.ComparisonLine;
  SonogramItem.Engine = &analyzer.GetEngine(0);
  for (int32_t k = 0; k < YSpectrumAnalyzer::CurveGraphCount; ++k) {
    YSpectrumGraph& curve = Curves[k];
    curve.Source = &analyzer;
    curve.Decay = &analyzer.Decay;
    // The level axis always covers the whole range.
    curve.Flags &= uint8_t(~YGraph::FlagZoomY);
    analyzer.BindDisplayProcessor(curve.Processor);
    analyzer.CurveItems[k] = &curve;
  }
  Comparison.Source = &analyzer;
  Comparison.Flags &= uint8_t(~YGraph::FlagZoomY);
  analyzer.BindDisplayProcessor(Comparison.Processor);
  analyzer.ComparisonItem = &Comparison;
  SonogramItem.Source = &analyzer;
  analyzer.BindDisplayProcessor(SonogramItem.Processor, true);
  analyzer.ExtraItems.push_back(&SonogramItem);
  analyzer.GetEngine(0).AddListener(&SonogramItem);
  analyzer.SetDisplay(this);
  LevelGrid.BuildLinear(analyzer.ResolutionDb, 0.0, 10, YString::FromCString("dB"));
  ApplyLooks();
}

YAnalyzerGraphItems::~YAnalyzerGraphItems() {
  while (!Links.empty()) Detach(Links.back()->Graph);
  for (YSpectrumLineItem*& item : Analyzer.CurveItems) item = nullptr;
  Analyzer.ComparisonItem = nullptr;
  std::erase(Analyzer.ExtraItems, static_cast<YSpectrumLineItem*>(&SonogramItem));
  if (Analyzer.GetDisplay() == this) Analyzer.SetDisplay(nullptr);
}

void YAnalyzerGraphItems::SerializeZoom(const YSettingsArchive& archive) {
  Zoom.Serialize(archive, YString::FromCString("Zoom"));
}

void YAnalyzerGraphItems::BuildLevelGrid(double from, double to, int32_t divisions) {
  LevelGrid.BuildLinear(from, to, divisions, YString::FromCString("dB"));
}

void YAnalyzerGraphItems::ApplyLooks() {
  for (int32_t k = 0; k < YSpectrumAnalyzer::CurveGraphCount; ++k) Curves[k].ApplyLook(Analyzer.CurveLooks[k]);
  Comparison.ApplyLook(Analyzer.ComparisonLook);
  const YSpectrumGraphLook& look = Analyzer.SonogramLook;
  const uint8_t flags = SonogramItem.Flags;
  SonogramItem.Flags = uint8_t(look.Shown ? flags | YGraph::FlagShown : flags & ~YGraph::FlagShown);
  SonogramItem.AlphaFactor = look.Opacity;
}

void YAnalyzerGraphItems::AddGraphs(YGraphEditor& graph) {
  graph.AddGraph(&Comparison, true);
  for (YSpectrumGraph& curve : Curves) graph.AddGraph(&curve, true);
  graph.AddGraph(&SonogramItem, true);
  for (YSpectrumLineGraph* extra : Extras) graph.AddGraph(extra, true);
}

void YAnalyzerGraphItems::Attach(YGraphEditor& graph) {
  const uint8_t options = Analyzer.Options;
  graph.BeforePaint.AddHandler(this, &YAnalyzerGraphItems::OnAnalyzerGraphPaint);
  AddGraphs(graph);
  if ((options & YSpectrumAnalyzer::PointReadout) != 0) {
    graph.DecorationFlags |= YGraphEditor::DecorationReadout;
    graph.SetReadoutFormatter(FormatFrequencyAndNoteReadout);
  }
  if ((options & YSpectrumAnalyzer::FrequencyAxis) != 0) {
    graph.MinX = YLogFrequencyValue::Min20Hz;
    graph.MaxX = YLogFrequencyValue::Max20kHz;
    graph.SetFormatterX(FormatFrequencyLabel);
    graph.GridX = &FrequencyGrid;
  }
  if ((options & YSpectrumAnalyzer::LeftLevelAxis) != 0) {
    graph.SetFormatterY(FormatDecibelLabel);
  } else {
    graph.ModeFlags &= uint8_t(~YGraphEditor::ModeLabelsY);
  }
  if ((options & YSpectrumAnalyzer::RightLevelAxis) != 0) {
    graph.ModeFlags |= YGraphEditor::ModeLabelsY2;
    graph.SetFormatterY2(FormatDecibelLabel);
    if ((Comparison.Flags & YGraph::FlagZoomY) == 0)
      graph.DecorationFlags &= uint8_t(~YGraphEditor::DecorationY2Zoomed);
  }
  auto link = std::make_unique<EditorLink>(*this, graph);
  EditorLink* registered = link.get();
  Links.push_back(std::move(link));
  graph.BindRange(Zoom);
  graph.onDestroy.AddHandler(this, &YAnalyzerGraphItems::OnGraphDestroyed);
  Analyzer.AttachEditor(registered);
  ApplyLooks();
}

void YAnalyzerGraphItems::Detach(YGraphEditor& graph) {
  const auto at = std::find_if(Links.begin(), Links.end(), [&](const auto& link) { return &link->Graph == &graph; });
  if (at == Links.end()) return;
  Analyzer.DetachEditor(at->get());
  graph.BeforePaint.Disconnect(this);
  graph.onDestroy.Disconnect(this);
  if (graph.GridX == &FrequencyGrid) graph.GridX = nullptr;
  if (graph.GridY == &LevelGrid) graph.GridY = nullptr;
  if (graph.GridY2 == &LevelGrid) graph.GridY2 = nullptr;
  if (graph.ReadoutFormatter == &FormatFrequencyAndNoteReadout) graph.SetReadoutFormatter(nullptr);
  Links.erase(at);
}

void YAnalyzerGraphItems::OnGraphDestroyed(YEventArgs* args) {
  // Fired by the control part's destructor: the editor's own members are
  // gone already (its events disconnected themselves), so only the link goes.
  const auto at =
      std::find_if(Links.begin(), Links.end(), [&](const auto& link) { return link->Control == args->Sender; });
  if (at == Links.end()) return;
  Analyzer.DetachEditor(at->get());
  Links.erase(at);
}

void YAnalyzerGraphItems::InvalidateGraphs() {
  for (const auto& link : Links) link->Graph.Invalidate();
}

void YAnalyzerGraphItems::UpdateAnalyzerMaximum() {
  float maximum = 0.0f;
  const auto take = [&maximum](const YSpectrumLineGraph& item) {
    maximum = std::max(maximum, item.GetCurrentMaximum());
  };
  for (int32_t t = 0; t < YSpectrumAnalyzer::CurveTypes; ++t) {
    if (Analyzer.AppliedCurveEnabled[t]) take(Curves[YSpectrumAnalyzer::CurveGraphIndex(0, t)]);
  }
  if (Analyzer.ShowsTwoSignals()) {
    for (int32_t t = 0; t < YSpectrumAnalyzer::CurveTypes; ++t) {
      if (Analyzer.AppliedCurveEnabled[t]) take(Curves[YSpectrumAnalyzer::CurveGraphIndex(1, t)]);
    }
  }
  for (YSpectrumLineGraph* extra : Extras) {
    if (extra->IsShown() && extra->GetPeakLevelReference() == &Analyzer.PeakLevel) take(*extra);
  }
  if (Analyzer.ComparisonEnabled) {
    const float* line = Analyzer.ComparisonLine;
    maximum = std::max(maximum, *std::max_element(line, line + YSpectrumLineGraph::LineLength));
  }
  DisplayMaximum = maximum;
}

void YAnalyzerGraphItems::OnAnalyzerGraphPaint(YEventArgs* /*args*/) {
  ApplyLooks();
  Analyzer.UpdateAnalyzerLines();
  UpdateAnalyzerMaximum();
}

YGraphEditor* CreateAnalyzerGraph(YAnalyzerGraphItems& items, YControl* parent) {
  auto* graph = new YGraphEditor(parent, AnalyzerGraphName);
  graph->controlType = AnalyzerGraphControlType;
  items.Analyzer.Options &= uint8_t(~YSpectrumAnalyzer::PointReadout);
  items.Attach(*graph);
  // No zoomers and no interactive zoom.
  graph->ModeFlags &= uint8_t(
      ~(YGraphEditor::ModeZoomX | YGraphEditor::ModeZoomY | YGraphEditor::ModeRubberBand | YGraphEditor::ModePan));
  if (graph->ZoomerX != nullptr) graph->ZoomerX->SetVisible(false);
  if (graph->ZoomerY != nullptr) graph->ZoomerY->SetVisible(false);
  graph->Refresh();
  return graph;
}
