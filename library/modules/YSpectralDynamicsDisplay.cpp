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

YSpectralDynamics::YDisplayItems& YSpectralDynamics::GetDisplayItems() {
  if (Display == nullptr) {
    auto items = std::make_unique<YDisplayItems>();
    SetUpDisplayItems(*items);
    Display = std::move(items);
  }
  return *Display;
}

void YSpectralDynamics::SetUpDisplayItems(YDisplayItems& items) {
  for (YMeterBarPainter& painter : items.LevelMeters) painter.Boundaries[0] = MeterBoundary;
  const int32_t colours[3] = {SpectrumColour, SpectrumColour, GainColour};
  for (int32_t i = 0; i < 3; ++i) {
    YSpectralDynamicsGraph& graph = items.SpectrumGraphs[i];
    graph.Owner = this;
    graph.Source = SpectrumBuffers[i];
    graph.ColourIndex = colours[i];
    // The levels keep their fill; the processed levels and the gains are lines.
    if (i == 0) continue;
    graph.LineOpacity = 1.0f;
    graph.LineWidth = 2;
    graph.FillOpacity = 0.0f;
  }
  items.LevelGrid.BuildLinear(DisplayFloor, DisplayCeiling, 10, YString("dB"));
  items.DecibelGrid.BuildDecibels(0);

  for (int32_t i = 0; i < 3; ++i) {
    for (YScaledGraph* item : {static_cast<YScaledGraph*>(&items.TransferGraphs[i]),
                               static_cast<YScaledGraph*>(&items.ThresholdMarkers[i])}) {
      item->Label = YString::FromCString(ThresholdCaptions[i]);
      item->Value = &ThresholdValues[i];
      item->LabelPosition = ThresholdLabelPositions[i];
      item->LabelSide = ThresholdLabelSides[i];
      item->ColourIndex = ThresholdColour;
      item->ValueChanged.AddHandler(this, &YSpectralDynamics::OnThresholdItemMoved);
    }
    ThresholdValues[i] = GetThresholdParameter(i).GetNumber();
  }

  SetUpShapeItem(items.EQShapeGraph, EQShape, ShapeColour);
  SetUpShapeItem(items.ThresholdShapeGraph, ThresholdShape, ShapeColour);
  SetUpShapeItem(items.AttackShapeGraph, AttackShape, ShapeColour);
  SetUpShapeItem(items.ReleaseShapeGraph, ReleaseShape, ShapeColour);
  items.CustomShapeGraph.SetEnvelope(&CustomShape, false);
}

YContinuousParameter& YSpectralDynamics::GetThresholdParameter(int32_t index) {
  if (index == 0) return GateThresholdParameter;
  return index == 1 ? static_cast<YContinuousParameter&>(Threshold1Parameter) : Threshold2Parameter;
}

// ---- attaching ----


void YSpectralDynamics::AttachAnalyserDisplay(YGraphEditor& editor) {
  // An item belongs to one editor at a time.
  if (GetAnalyserDisplay() != nullptr) return;
  YDisplayItems& items = GetDisplayItems();
  editor.MinX = LogMinFrequency;
  editor.MaxX = LogMaxFrequency;
  editor.SetFormatterX(FormatFrequencyLabel);
  editor.GridX = &items.FrequencyGrid;
  editor.MinY = DisplayFloor;
  editor.MaxY = DisplayCeiling;
  editor.SetFormatterY(FormatDecibelLabel);
  editor.GridY = &items.LevelGrid;
  editor.BindRange(AnalyserZoom);
  for (YSpectralDynamicsGraph& graph : items.SpectrumGraphs) editor.AddGraph(&graph, false);
  for (YEnvelopeGraph* graph :
       {&items.EQShapeGraph, &items.ThresholdShapeGraph, &items.AttackShapeGraph, &items.ReleaseShapeGraph})
    editor.AddGraph(graph, false);
  for (YTransferGraph& graph : items.TransferGraphs) editor.AddGraph(&graph, false);
  editor.BeforePaint.AddHandler(this, &YSpectralDynamics::OnAnalyserDisplayPaint);
  editor.onDestroy.AddHandler(this, &YSpectralDynamics::OnAnalyserDisplayDestroyed);
  SetAnalyserDisplayAttached(true);
  UpdateGraphVisibility();
}

void YSpectralDynamics::AttachShapeDisplay(YGraphEditor& editor) {
  if (GetShapeDisplay() != nullptr) return;
  YDisplayItems& items = GetDisplayItems();
  // The shape's axes are square-root amplitudes, 0 dB at 1.
  editor.GridX = &items.DecibelGrid;
  editor.GridY = &items.DecibelGrid;
  editor.BindRange(CustomShapeZoom);
  items.CustomShapeGraph.PointLabel = CustomShapeLabel;
  editor.AddGraph(&items.CustomShapeGraph, true);
  for (YThresholdMarkerGraph& marker : items.ThresholdMarkers) editor.AddGraph(&marker, false);
  editor.BeforePaint.AddHandler(this, &YSpectralDynamics::OnShapeDisplayPaint);
  UpdateGraphVisibility();
}

void YSpectralDynamics::OnAnalyserDisplayDestroyed(YEventArgs*) {
  // The editor has let go of its items already.
  SetAnalyserDisplayAttached(false);
}

void YSpectralDynamics::ReleaseDisplay(YGraphEditor* editor, YGraphRange& zoom) {
  if (editor == nullptr || Display == nullptr) return;
  for (YGraphGrid** grid : {&editor->GridX, &editor->GridY}) {
    if (*grid == &Display->FrequencyGrid || *grid == &Display->LevelGrid || *grid == &Display->DecibelGrid)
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
  YDisplayItems& items = *Display;
  SetShown(items.EQShapeGraph, ShowEqualizerGraph);
  SetShown(items.ThresholdShapeGraph, ShowThresholdGraph);
  SetShown(items.AttackShapeGraph, ShowAttackGraph);
  SetShown(items.ReleaseShapeGraph, ShowReleaseGraph);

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
    display->GridY = &items.LevelGrid;
  }

  const bool custom = EnabledCustomShape;
  YEnvelopeGraph& shape = items.CustomShapeGraph;
  shape.Flags = uint8_t(custom ? shape.Flags | YGraph::FlagInteractive : shape.Flags & ~YGraph::FlagInteractive);
  const bool none = !ShowEqualizerGraph && !ShowThresholdGraph && !ShowAttackGraph && !ShowReleaseGraph;
  const bool panels[3] = {GatePanel.IsOn(), Processor1Panel.IsOn(), Processor2Panel.IsOn()};
  for (int32_t i = 0; i < 3; ++i) {
    SetShown(items.TransferGraphs[i], panels[i] && !custom && none);
    SetShown(items.ThresholdMarkers[i], panels[i] && !custom);
  }
  display->Refresh();
  display->Invalidate();
  if (YGraphEditor* shapes = GetShapeDisplay()) shapes->Invalidate();
}

// ---- the thresholds' items ----

void YSpectralDynamics::OnAnalyserDisplayPaint(YEventArgs*) {
  if (Display == nullptr) return;
  for (int32_t i = 0; i < 3; ++i) {
    // A marker being dragged shows its own value.
    if (Display->TransferGraphs[i].ActivePointer < 0) ThresholdValues[i] = GetThresholdParameter(i).GetNumber();
  }
}

void YSpectralDynamics::OnShapeDisplayPaint(YEventArgs*) {
  if (Display == nullptr) return;
  for (int32_t i = 0; i < 3; ++i) {
    if (Display->ThresholdMarkers[i].ActivePointer < 0) ThresholdValues[i] = GetThresholdParameter(i).GetNumber();
  }
}

void YSpectralDynamics::OnThresholdItemMoved(YEventArgs* args) {
  if (Display == nullptr) return;
  for (int32_t i = 0; i < 3; ++i) {
    if (args->Sender != &Display->TransferGraphs[i] && args->Sender != &Display->ThresholdMarkers[i]) continue;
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
  if (Display == nullptr || !MeterValuesChanged.exchange(false, std::memory_order_acquire)) return false;
  for (int32_t i = 0; i < MeterCount; ++i) {
    Display->LevelMeters[i].HighSource.Set(MeterValues[i].load(std::memory_order_relaxed));
    Display->LevelMeters[i].Update();
  }
  return true;
}
