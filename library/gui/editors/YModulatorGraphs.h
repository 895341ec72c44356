#pragma once
// YModulatorGraphs: the GUI half of a modulator section's display: it
// creates the graph data, the time graph and the graph items, hands them to
// a graph editor and attaches the section's feed (YModulatorDisplay) to
// them; the item setters style them. YDualGraphItem shows the two rings of
// YDualTimeGraphData as two series; YLevelMarkerItem draws and drags a
// section's level marker as a horizontal marker.
//
//   YModulatorGraphs graphs;
//   graphs.Create(YModulatorGraphs::Variant::Level, name, caption);
//   graphs.AttachToEditor(display, editor);  // the feed reaches the data now
//   ...
//   graphs.Detach(display);                  // before the graphs go
//
// Threads: the GUI thread. Binding and unbinding a section's feed happen
// under the time graph's processing lock, so no block sees half a binding.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "gui/editors/YMarkerGraph.h"
#include "gui/editors/YMeterHistoryGraph.h"
#include "gui/editors/YTimeGraph.h"
#include "modulation/modulator/YDualTimeGraphData.h"
#include "modulation/modulator/YLevelGraphData.h"
#include "modulation/modulator/YModulatorDisplay.h"

class YGraphEditor;
class YLevelMarkerGraph;
class YMeterHistoryView;
class YMeterPanelView;

// The two rings of a two-signal data object as the first and second series
// of an interval graph. It is its own view: active while in an editor and
// shown.
class YDualGraphItem : public YMeterHistoryGraph, public YGraphView {
 public:
  explicit YDualGraphItem(YDualTimeGraphData& data);

  // Both buffers become the series, interval mode on, added to the editor.
  void AttachToEditor(YGraphEditor& editor);
  // Copies the data's two rings (in time order) into the series.
  void Refresh();

  bool IsActive() const override;
  bool IsActiveOrForced() const override { return IsActive(); }
  int32_t GetChannelCount() const override { return 1; }

  std::vector<float> FirstBuffer;
  std::vector<float> SecondBuffer;

 private:
  YDualTimeGraphData& Data;
};

// A section's level marker in the level display: drawn at the bound
// parameter's level, dragging it sets the parameter.
class YLevelMarkerItem : public YHorizontalMarkerGraph {
 public:
  explicit YLevelMarkerItem(YLevelMarkerGraph& marker);

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  double ValueToAxis(double value) override;
  double AxisToValue(double axis) override;
  void FormatValue(YString& text, YGraphEditor* editor, double value) override;
  // The line follows the parameter.
  void Sync();

 private:
  void OnDragged(YEventArgs* args);

  YLevelMarkerGraph& Marker;
  double Decibels = 0.0;
};

class YModulatorGraphs {
 public:
  enum class Variant : uint8_t {
    Level,      // levels on -80..0 dB
    Reduction,  // a gain on its dB range
    Dual,       // two signals
  };
  // The curve colour of the level variants before SetColour.
  static constexpr uint32_t DefaultColour = 0xFF4A95E0u;

  YModulatorGraphs() = default;
  ~YModulatorGraphs();
  YModulatorGraphs(const YModulatorGraphs&) = delete;
  YModulatorGraphs& operator=(const YModulatorGraphs&) = delete;

  // Builds the data, the time graph for the name (level variants) and the
  // items with their default drawing settings, linked to the data.
  void Create(Variant variant, const YString& name, const YString& caption, int32_t reductionRange = 24);
  // Hands data, time graph and items to the editor in this order, then
  // attaches the display to them.
  void AttachToEditor(YModulatorDisplay& display, YGraphEditor& editor);
  void Detach(YModulatorDisplay& display);

  // ---- item setters ----
  // The shown and own-overlay flags of every item.
  void SetDisplayState(bool on);
  // Both colours of the last item.
  void SetColour(YColor colour);
  // The line width of the last item.
  void SetLineWidth(int32_t width);
  void SetName(const YString& name);
  void SetCaption(const YString& caption);
  // Forwarded to the time graph (nothing for the dual variant).
  void SetChannelCount(int32_t count, double sampleRate);
  int32_t GetChannelCount() const;
  // The interactive flag of every item.
  void SetInteractive(bool on);

  // ---- a section's display (level variants) ----
  // Loads the section's kept meter settings into the time graph and binds
  // the section's level feed and meter display to it.
  template <class Section>
  void BindSection(Section& section);
  // Writes the settings back and unbinds.
  template <class Section>
  void UnbindSection(Section& section);

  // Adds a level marker for a section marker (drawn with the display).
  YLevelMarkerItem& AddLevelMarker(YLevelMarkerGraph& marker);

  Variant GetVariant() const { return Kind; }
  YLevelGraphData* GetLevelData() const { return LevelData; }
  YDualTimeGraphData* GetDualData() const { return DualData.get(); }
  YTimeGraph* GetTimeGraph() const { return TimeGraph.get(); }
  YDualGraphItem* GetDualItem() const { return DualItem.get(); }
  const std::vector<YMeterHistoryView*>& GetHistoryViews() const { return HistoryViews; }
  YMeterPanelView* GetPanelView() const { return PanelView; }
  YGraphSink* GetSink() const;
  const YGraphView* GetView() const;

 private:
  std::vector<YGraph*> Items() const;

  Variant Kind = Variant::Level;
  // The level data belongs to the time graph (registered as its meter).
  YLevelGraphData* LevelData = nullptr;
  std::unique_ptr<YTimeGraph> TimeGraph;
  std::vector<YMeterHistoryView*> HistoryViews;
  YMeterPanelView* PanelView = nullptr;
  std::unique_ptr<YDualTimeGraphData> DualData;
  std::unique_ptr<YDualGraphItem> DualItem;
  std::vector<std::unique_ptr<YLevelMarkerItem>> Markers;
  YModulatorDisplay* Attached = nullptr;
};

template <class Section>
void YModulatorGraphs::BindSection(Section& section) {
  if (TimeGraph == nullptr) return;
  TimeGraph->InUse = true;
  TimeGraph->SyncSettings(section.MeterSettings, true);
  const YLevelMeterOwner::ProcessingScope hold(TimeGraph.get());
  section.MeterDisplay = TimeGraph.get();
  section.LevelGraph.Sink = GetSink();
  section.LevelGraph.Views[0] = TimeGraph.get();
  section.LevelGraph.Views[1] = TimeGraph.get();
}

template <class Section>
void YModulatorGraphs::UnbindSection(Section& section) {
  if (TimeGraph == nullptr) return;
  {
    const YLevelMeterOwner::ProcessingScope hold(TimeGraph.get());
    section.MeterDisplay = nullptr;
    section.LevelGraph.Sink = nullptr;
    section.LevelGraph.Views[0] = nullptr;
    section.LevelGraph.Views[1] = nullptr;
  }
  TimeGraph->SyncSettings(section.MeterSettings, false);
}
