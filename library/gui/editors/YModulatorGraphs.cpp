#include "gui/editors/YModulatorGraphs.h"

#include "core/YFormat.h"
#include "core/YLocker.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YMeterViews.h"
#include "modulation/modulator/YLevelMarkerGraph.h"

// ---- dual item ----

YDualGraphItem::YDualGraphItem(YDualTimeGraphData& data) : Data(data) {}

void YDualGraphItem::AttachToEditor(YGraphEditor& editor) {
  SetPrimarySource(&FirstBuffer, 0);
  SetSecondarySource(&SecondBuffer, 0);
  Style.Flags |= YGraphLineStyle::IntervalMode;
  editor.AddGraph(this, true);
}

void YDualGraphItem::Refresh() {
  {
    YLocker lock(&Data.GetLock());
    FirstBuffer = Data.GetFirstRing();
    SecondBuffer = Data.GetSecondRing();
    SetPrimarySource(&FirstBuffer, Data.GetFirstWrite());
    SetSecondarySource(&SecondBuffer, Data.GetSecondWrite());
  }
  CopyFromSources();
  if (GetEditor() != nullptr) UpdateTransform(GetEditor());
}

bool YDualGraphItem::IsActive() const { return GetEditor() != nullptr && (Flags & FlagShown) != 0; }

// ---- level marker ----

YLevelMarkerItem::YLevelMarkerItem(YLevelMarkerGraph& marker) : Marker(marker) {
  Value = &Decibels;
  Label = marker.GetCaption();
  LabelSide = int8_t(marker.GetCaptionSide());
  ColourIndex = marker.GetColourIndex();
  ValueChanged.AddHandler(this, &YLevelMarkerItem::OnDragged);
  Sync();
}

void YLevelMarkerItem::Sync() { Decibels = YLevelMarkerGraph::PositionToDecibels(Marker.GetPosition()); }

double YLevelMarkerItem::ValueToAxis(double value) { return YLevelMarkerGraph::DecibelsToPosition(value); }

double YLevelMarkerItem::AxisToValue(double axis) { return YLevelMarkerGraph::PositionToDecibels(axis); }

void YLevelMarkerItem::FormatValue(YString& text, YGraphEditor* /*editor*/, double value) {
  YFormat format(YString("{0.1} dB"));
  format << value;
  text = format.GetText();
}

void YLevelMarkerItem::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (ActivePointer < 0) Sync();
  YHorizontalMarkerGraph::Paint(editor, drawer);
}

void YLevelMarkerItem::OnDragged(YEventArgs* /*args*/) {
  Marker.SetPosition(YLevelMarkerGraph::DecibelsToPosition(Decibels));
  Sync();
}

// ---- graphs ----

YModulatorGraphs::~YModulatorGraphs() {
  if (Attached != nullptr) Detach(*Attached);
}

void YModulatorGraphs::Create(Variant variant, const YString& name, const YString& caption, int32_t reductionRange) {
  Kind = variant;
  if (variant == Variant::Dual) {
    DualData = std::make_unique<YDualTimeGraphData>(&YModulatorDisplay::LevelToGraphDb);
    DualItem = std::make_unique<YDualGraphItem>(*DualData);
    DualItem->Label = name;
    return;
  }
  const auto scale = variant == Variant::Level ? YLevelGraphData::Scale::Decibels : YLevelGraphData::Scale::Reduction;
  auto data = std::make_unique<YLevelGraphData>(scale, reductionRange);
  LevelData = data.get();
  TimeGraph = std::make_unique<YTimeGraph>();
  TimeGraph->RegisterMeter(std::move(data));
  auto panel = std::make_unique<YMeterPanelView>(name, LevelData);
  PanelView = panel.get();
  TimeGraph->RegisterPanelView(std::move(panel));
  auto history = std::make_unique<YMeterHistoryView>(name, LevelData, YColor::FromValue(DefaultColour));
  history->Texts[1] = caption;
  history->Graph.Label = name;
  HistoryViews.push_back(history.get());
  TimeGraph->RegisterGraphView(std::move(history));
}

YGraphSink* YModulatorGraphs::GetSink() const {
  if (Kind == Variant::Dual) return DualData.get();
  return LevelData;
}

const YGraphView* YModulatorGraphs::GetView() const {
  if (Kind == Variant::Dual) return DualItem.get();
  return TimeGraph.get();
}

void YModulatorGraphs::AttachToEditor(YModulatorDisplay& display, YGraphEditor& editor) {
  if (Kind == Variant::Dual) {
    if (DualItem != nullptr) DualItem->AttachToEditor(editor);
  } else if (TimeGraph != nullptr) {
    TimeGraph->AddToEditor(editor);
  }
  for (auto& marker : Markers) editor.AddGraph(marker.get(), false);
  display.Attach(GetSink(), GetView());
  Attached = &display;
}

void YModulatorGraphs::Detach(YModulatorDisplay& display) {
  if (TimeGraph != nullptr) {
    const YLevelMeterOwner::ProcessingScope hold(TimeGraph.get());
    display.Detach();
  } else {
    display.Detach();
  }
  if (Attached == &display) Attached = nullptr;
}

std::vector<YGraph*> YModulatorGraphs::Items() const {
  std::vector<YGraph*> items;
  for (YMeterHistoryView* view : HistoryViews) items.push_back(&view->Graph);
  if (DualItem != nullptr) items.push_back(DualItem.get());
  return items;
}

void YModulatorGraphs::SetDisplayState(bool on) {
  constexpr uint8_t bits = YGraph::FlagShown | YGraph::FlagOwnOverlay;
  for (YGraph* item : Items()) item->Flags = uint8_t(on ? item->Flags | bits : item->Flags & ~bits);
}

void YModulatorGraphs::SetColour(YColor colour) {
  if (!HistoryViews.empty()) {
    YMeterHistoryView& view = *HistoryViews.back();
    view.Colour = colour;
    view.ColourDefault = colour;
    view.Graph.Colour = colour;
  } else if (DualItem != nullptr) {
    DualItem->Colour = colour;
  }
}

void YModulatorGraphs::SetLineWidth(int32_t width) {
  if (!HistoryViews.empty()) {
    HistoryViews.back()->LineWidth = width;
    HistoryViews.back()->Graph.Style.LineWidth = width;
  } else if (DualItem != nullptr) {
    DualItem->Style.LineWidth = width;
  }
}

void YModulatorGraphs::SetName(const YString& name) {
  for (YGraph* item : Items()) item->Label = name;
  for (YMeterHistoryView* view : HistoryViews) view->Texts[0] = name;
}

void YModulatorGraphs::SetCaption(const YString& caption) {
  for (YMeterHistoryView* view : HistoryViews) view->Texts[1] = caption;
}

void YModulatorGraphs::SetChannelCount(int32_t count, double sampleRate) {
  if (Attached != nullptr && TimeGraph != nullptr) TimeGraph->SetChannelCount(count, sampleRate);
}

int32_t YModulatorGraphs::GetChannelCount() const {
  return Attached != nullptr && TimeGraph != nullptr ? TimeGraph->GetChannelCount() : 0;
}

void YModulatorGraphs::SetInteractive(bool on) {
  for (YGraph* item : Items()) {
    item->Flags = uint8_t(on ? item->Flags | YGraph::FlagInteractive : item->Flags & ~YGraph::FlagInteractive);
  }
}

YLevelMarkerItem& YModulatorGraphs::AddLevelMarker(YLevelMarkerGraph& marker) {
  Markers.push_back(std::make_unique<YLevelMarkerItem>(marker));
  return *Markers.back();
}
