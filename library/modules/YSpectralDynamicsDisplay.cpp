// YSpectralDynamics: the display side. The analyser display shows the three
// spectrum curves, the four drawn curves and the transfer graphs over a
// logarithmic frequency axis and the 80 dB level axis (or, with the attack or
// release curve drawn, that parameter's time range); the custom shape's
// editor shows the custom transfer shape and the threshold markers. The
// frames and blocks feed the display only while it is attached.

#include <algorithm>
#include <cmath>

#include "gui/controls/YZoomer.h"
#include "gui/editors/YAnalyzerGraph.h"
#include "gui/editors/YGraphEditor.h"
#include "modules/YSpectralDynamics.h"

namespace {

// Where a meter painter's colour changes, as a share of its range.
constexpr double MeterBoundary = 0.9;
// Meter values: 1 / 0.999 and 0.001 / 0.999 (amplitudes 0.001 .. 1 onto 0..1).
constexpr double MeterScale = 1.001001001001001;
constexpr double MeterOffset = 0.0010010010010010012;
// Style colour indices of the items.
constexpr int32_t SpectrumColour = 3;
constexpr int32_t GainColour = 4;
constexpr int32_t ThresholdColour = 2;
constexpr int32_t ShapeColour = 1;

const char* const ThresholdCaptions[3] = {"Gate", "Processor 1", "Processor 2"};
// Along the line: the gate's label at the end, processor 1's at the start,
// processor 2's in the middle; the gate's after the line.
constexpr double ThresholdLabelPositions[3] = {1.0, 0.0, 0.5};
constexpr int8_t ThresholdLabelSides[3] = {1, 0, 0};

void SetShown(YGraph& graph, bool shown) {
  graph.Flags = uint8_t(shown ? graph.Flags | YGraph::FlagShown : graph.Flags & ~YGraph::FlagShown);
}

// The drawn curves' items: the module's own shape, the option bit 4 (the
// label tag) cleared.
void SetUpShapeItem(YEnvelopeGraph& graph, YEnvelope& shape, int32_t colourIndex) {
  graph.SetEnvelope(&shape, false);
  graph.ColourIndex = colourIndex;
  graph.Flags = uint8_t(graph.Flags & ~YGraph::FlagShowLabel);
}

}  // namespace

// ---- members ----

void YSpectralDynamics::InitializeDisplayMembers() {
  for (YMeterBarPainter& painter : LevelMeters) painter.Boundaries[0] = MeterBoundary;
  const int32_t colours[3] = {SpectrumColour, SpectrumColour, GainColour};
  for (int32_t i = 0; i < 3; ++i) {
    YSpectralDynamicsGraph& graph = SpectrumGraphs[i];
    graph.Owner = this;
    graph.Source = SpectrumBuffers[i];
    graph.ColourIndex = colours[i];
    // The levels keep their fill; the processed levels and the gains are lines.
    if (i == 0) continue;
    graph.LineOpacity = 1.0f;
    graph.LineWidth = 2;
    graph.FillOpacity = 0.0f;
  }

  for (int32_t i = 0; i < 3; ++i) {
    for (YScaledGraph* item :
         {static_cast<YScaledGraph*>(&TransferGraphs[i]), static_cast<YScaledGraph*>(&ThresholdMarkers[i])}) {
      item->Label = YString::FromCString(ThresholdCaptions[i]);
      item->Value = &ThresholdValues[i];
      item->LabelPosition = ThresholdLabelPositions[i];
      item->LabelSide = ThresholdLabelSides[i];
      item->ColourIndex = ThresholdColour;
      item->ValueChanged.AddHandler(this, &YSpectralDynamics::OnThresholdItemMoved);
    }
    ThresholdValues[i] = GetThresholdParameter(i).GetNumber();
  }

  SetUpShapeItem(EQShapeGraph, EQShape, ShapeColour);
  SetUpShapeItem(ThresholdShapeGraph, ThresholdShape, ShapeColour);
  SetUpShapeItem(AttackShapeGraph, AttackShape, ShapeColour);
  SetUpShapeItem(ReleaseShapeGraph, ReleaseShape, ShapeColour);
  CustomShapeGraph.SetEnvelope(&CustomShape, false);
}

YContinuousParameter& YSpectralDynamics::GetThresholdParameter(int32_t index) {
  if (index == 0) return GateThresholdParameter;
  return index == 1 ? static_cast<YContinuousParameter&>(Threshold1Parameter) : Threshold2Parameter;
}

// ---- attaching ----

void YSpectralDynamics::MakeDisplayGrids() {
  if (FrequencyGrid != nullptr) return;
  FrequencyGrid = std::make_unique<YGraphGrid>(int32_t(MinFrequency), int32_t(MaxFrequency));
  LevelGrid = YGraphGrid::YGraphGridLinear(DisplayFloor, DisplayCeiling, 10, YString("dB"));
  DecibelGrid = std::make_unique<YGraphGrid>();
  DecibelGrid->BuildDecibels(0);
}

void YSpectralDynamics::AttachAnalyserDisplay(YGraphEditor& editor) {
  // An item belongs to one editor at a time.
  if (GetAnalyserDisplay() != nullptr) return;
  MakeDisplayGrids();
  editor.MinX = LogMinFrequency;
  editor.MaxX = LogMaxFrequency;
  editor.SetFormatterX(FormatFrequencyLabel);
  editor.GridX = FrequencyGrid.get();
  editor.MinY = DisplayFloor;
  editor.MaxY = DisplayCeiling;
  editor.SetFormatterY(FormatDecibelLabel);
  editor.GridY = LevelGrid.get();
  editor.BindRange(AnalyserZoom);
  for (YSpectralDynamicsGraph& graph : SpectrumGraphs) editor.AddGraph(&graph, false);
  for (YEnvelopeGraph* graph : {&EQShapeGraph, &ThresholdShapeGraph, &AttackShapeGraph, &ReleaseShapeGraph})
    editor.AddGraph(graph, false);
  for (YTransferGraph& graph : TransferGraphs) editor.AddGraph(&graph, false);
  editor.BeforePaint.AddHandler(this, &YSpectralDynamics::OnAnalyserDisplayPaint);
  editor.onDestroy.AddHandler(this, &YSpectralDynamics::OnAnalyserDisplayDestroyed);
  SetAnalyserDisplayAttached(true);
  UpdateGraphVisibility();
}

void YSpectralDynamics::AttachShapeDisplay(YGraphEditor& editor) {
  if (GetShapeDisplay() != nullptr) return;
  MakeDisplayGrids();
  // The shape's axes are square-root amplitudes, 0 dB at 1.
  editor.GridX = DecibelGrid.get();
  editor.GridY = DecibelGrid.get();
  editor.BindRange(CustomShapeZoom);
  CustomShapeGraph.PointLabel = CustomShapeLabel;
  editor.AddGraph(&CustomShapeGraph, true);
  for (YThresholdMarkerGraph& marker : ThresholdMarkers) editor.AddGraph(&marker, false);
  editor.BeforePaint.AddHandler(this, &YSpectralDynamics::OnShapeDisplayPaint);
  UpdateGraphVisibility();
}

void YSpectralDynamics::OnAnalyserDisplayDestroyed(YEventArgs*) {
  // The editor has let go of its items already.
  SetAnalyserDisplayAttached(false);
}

void YSpectralDynamics::ReleaseDisplay(YGraphEditor* editor, YGraphRange& zoom) {
  if (editor == nullptr) return;
  for (YGraphGrid** grid : {&editor->GridX, &editor->GridY}) {
    if (*grid != nullptr && (*grid == FrequencyGrid.get() || *grid == LevelGrid.get() || *grid == DecibelGrid.get()))
      *grid = nullptr;
  }
  // The editor keeps the zoom it shows in its own storage.
  const double view[4] = {zoom.MinX, zoom.MaxX, zoom.MinY, zoom.MaxY};
  YGraphZoomValue* values[4] = {&editor->ZoomXStart, &editor->ZoomXEnd, &editor->ZoomYStart, &editor->ZoomYEnd};
  for (int32_t i = 0; i < 4; ++i) {
    values[i]->Bind(nullptr);
    *values[i] = view[i];
  }
  // The zoomers' locks go back to their own storage, then take the value.
  const bool locks[2] = {zoom.LX, zoom.LY};
  YZoomer* zoomers[2] = {editor->ZoomerX, editor->ZoomerY};
  for (int32_t i = 0; i < 2; ++i) {
    if (zoomers[i] == nullptr) continue;
    zoomers[i]->LinkLock(YLinkedValue<bool>(), false);
    zoomers[i]->LinkLock(YLinkedValue<bool>(locks[i]), false);
  }
}

// ---- visibility ----

void YSpectralDynamics::UpdateGraphVisibility() {
  YGraphEditor* display = GetAnalyserDisplay();
  if (display == nullptr) return;
  SetShown(EQShapeGraph, ShowEqualizerGraph);
  SetShown(ThresholdShapeGraph, ShowThresholdGraph);
  SetShown(AttackShapeGraph, ShowAttackGraph);
  SetShown(ReleaseShapeGraph, ShowReleaseGraph);

  if (ShowAttackGraph || ShowReleaseGraph) {
    const YDoubleValue& times = (ShowAttackGraph ? AttackParameter : ReleaseParameter).GetDoubleValue();
    display->MinY = times.GetMin();
    display->MaxY = times.GetMax();
    display->SetFormatterY(FormatQuarticTimeLabel);
    display->GridY = nullptr;
  } else {
    display->MinY = DisplayFloor;
    display->MaxY = DisplayCeiling;
    display->SetFormatterY(FormatDecibelLabel);
    display->GridY = LevelGrid.get();
  }

  const bool custom = EnabledCustomShape;
  CustomShapeGraph.Flags = uint8_t(custom ? CustomShapeGraph.Flags | YGraph::FlagInteractive
                                          : CustomShapeGraph.Flags & ~YGraph::FlagInteractive);
  const bool none = !ShowEqualizerGraph && !ShowThresholdGraph && !ShowAttackGraph && !ShowReleaseGraph;
  const bool panels[3] = {GatePanel.IsOn(), Processor1Panel.IsOn(), Processor2Panel.IsOn()};
  for (int32_t i = 0; i < 3; ++i) {
    SetShown(TransferGraphs[i], panels[i] && !custom && none);
    SetShown(ThresholdMarkers[i], panels[i] && !custom);
  }
  display->Refresh();
  display->Invalidate();
  if (YGraphEditor* shapes = GetShapeDisplay()) shapes->Invalidate();
}

// ---- the thresholds' items ----

void YSpectralDynamics::OnAnalyserDisplayPaint(YEventArgs*) {
  for (int32_t i = 0; i < 3; ++i) {
    // A marker being dragged shows its own value.
    if (TransferGraphs[i].ActivePointer < 0) ThresholdValues[i] = GetThresholdParameter(i).GetNumber();
  }
}

void YSpectralDynamics::OnShapeDisplayPaint(YEventArgs*) {
  for (int32_t i = 0; i < 3; ++i) {
    if (ThresholdMarkers[i].ActivePointer < 0) ThresholdValues[i] = GetThresholdParameter(i).GetNumber();
  }
}

void YSpectralDynamics::OnThresholdItemMoved(YEventArgs* args) {
  for (int32_t i = 0; i < 3; ++i) {
    if (args->Sender != &TransferGraphs[i] && args->Sender != &ThresholdMarkers[i]) continue;
    YContinuousParameter& parameter = GetThresholdParameter(i);
    parameter.SetNormalized(parameter.GetDoubleValue().ToNormalized(ThresholdValues[i]));
    ThresholdValues[i] = parameter.GetNumber();
    // As the parameter-mark handler: the update hook, then the change.
    UpdatePending.store(true);
    parameter.SendChange(false, false, true);
    return;
  }
}

// ---- meters ----

double YSpectralDynamics::MeterValue(double power) {
  return std::sqrt(std::clamp(std::sqrt(power) * MeterScale - MeterOffset, 0.0, 1.0));
}

// Audio thread, inside the block (the processing lock is held).
void YSpectralDynamics::FeedMeters() {
  bool changed = false;
  for (int32_t k = 0; k < 2; ++k) {
    // The block path fed both channels' smoothers from channel 0 when mono.
    const double values[2] = {MeterValue(MeterSmoothers[k].Level), MeterValue(MeterSmoothers[2 + k].Level)};
    for (int32_t m = 0; m < 2; ++m) {
      std::atomic<double>& slot = MeterValues[2 * k + m];
      if (slot.load(std::memory_order_relaxed) == values[m]) continue;
      slot.store(values[m], std::memory_order_relaxed);
      changed = true;
    }
  }
  if (changed) MeterValuesChanged.store(true, std::memory_order_release);
}

bool YSpectralDynamics::TakeMeterValues() {
  if (!MeterValuesChanged.exchange(false, std::memory_order_acquire)) return false;
  for (int32_t i = 0; i < MeterCount; ++i) {
    LevelMeters[i].HighSource.Set(MeterValues[i].load(std::memory_order_relaxed));
    LevelMeters[i].Update();
  }
  return true;
}
