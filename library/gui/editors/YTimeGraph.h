#pragma once
// YTimeGraph: the hub of one modulator display. It holds the time scale of
// the history curves, the channels shown, the switch between meter panels
// and history graphs, four guide lines and a cursor, and the meters, panel
// views and graph views registered with it (which it owns from then on). It
// gives them sample rate and channel count, resets the meters, refreshes the
// panels on every GUI update, answers whether a meter needs feeding at all,
// and stores its settings and its views'.
//
//   YTimeGraph graph;
//   graph.RegisterMeter(meter);              // the graph owns it now
//   graph.RegisterPanelView(panel);          // builds the panel
//   graph.InUse = true;
//   graph.SetChannelCount(2, 48000.0);       // set-up
//   graph.Update();                          // every GUI tick
//
// Threads: everything runs on the GUI thread except IsActive and
// IsActiveOrForced, which the audio thread asks (plain flags: a decision may
// lag by one block). Reset and the meters' set-up take the owner's
// processing lock, so they never overlap a block.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/YLevelMeter.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YMarkerGraph.h"
#include "modulation/modulator/YModulatorGraphSource.h"
#include "system/YXmlNode.h"

class YControl;
class YGraphEditor;
class YMeterGraphView;
class YMeterPanelView;
class YMeterView;
class YPitchDetector;
class YSettingsArchive;

// The write-position cursor of a static history: a short gradient that ends
// at the cursor column.
class YTimeGraphCursor : public YGraph {
 public:
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  int32_t CursorPosition = 0;
};

// A guide line of the time graph, on the graph's 0..1 axis.
class YTimeGraphGuide : public YHorizontalMarkerGraph {
 public:
  YTimeGraphGuide();
  double ValueToAxis(double value) override { return value; }
  double AxisToValue(double axis) override { return axis; }
  void FormatValue(YString& text, YGraphEditor* editor, double value) override;
};

class YTimeGraph : public YEventReceiver, public YLevelMeterOwner, public YGraphView {
 public:
  static constexpr int32_t GuideCount = 4;
  static constexpr double DefaultSecondsPerPixel = 0.005;
  // viewFlags bits.
  static constexpr uint8_t ViewHorizontal = 0x01;
  static constexpr uint8_t ViewValueButton = 0x02;
  static constexpr uint8_t ViewChannelValues = 0x04;
  static constexpr uint8_t ViewWithUnit = 0x08;
  // featureFlags bits.
  static constexpr uint8_t FeaturePitchTimeScale = 0x01;
  static constexpr uint8_t FeatureTempoSync = 0x02;
  // storeFlags and modeFlags bits.
  static constexpr uint8_t StoreStaticFlag = 0x01;
  static constexpr uint8_t ModeStored = 0x08;
  // Panel layout defaults.
  static constexpr uint8_t DefaultViewFlags = ViewValueButton;
  static constexpr int32_t DefaultMaxChannels = 8;
  static constexpr int32_t DefaultNameFont = 1;
  static constexpr int32_t DefaultValueFont = 0;
  static constexpr int32_t DefaultValueWidth = 40;
  static constexpr int32_t DefaultLabelWidth = 80;

  YTimeGraph();
  // Releases keptSettings, the guides, the graph views, the panel views,
  // the meters (in this order), the pitch detector, the holder, the cursor
  // and the owned object.
  ~YTimeGraph() override;
  YTimeGraph(const YTimeGraph&) = delete;
  YTimeGraph& operator=(const YTimeGraph&) = delete;

  // ---- registration (hands the object over) ----
  void RegisterMeter(std::unique_ptr<YLevelMeter> meter);
  // Gives the view the channel count and builds its panel in the panel
  // container, followed by a spacer.
  void RegisterPanelView(std::unique_ptr<YMeterPanelView> view);
  void RegisterGraphView(std::unique_ptr<YMeterGraphView> view);

  // ---- set-up ----
  // firstChannel = max(0, min(firstChannel, count - maxChannels)), shown
  // channels min(count, maxChannels); then SetSampleRate.
  void SetChannelCount(int32_t count, double sampleRate);
  // samplesPerPixel = max(1, rint(secondsPerPixel x rate)); with a rate of
  // at least 1 every meter and view gets the shown channels.
  void SetSampleRate(double sampleRate);
  // Every meter and panel view reset, under the owner's lock.
  void Reset();
  // Whether a loaded time scale still waits for the meters' set-up (the
  // next Update runs it).
  bool IsScalePending() const { return ScalePending; }
  // The power of two nearer to rint(0.0853 x rate): the pitch detector's size.
  static int32_t PitchDetectorSize(double sampleRate);

  // ---- YGraphView ----
  // IsActive of the first panel view (the display's test without one).
  bool IsActive() const override;
  // IsActiveOrForced of the first graph view (the display's test without one).
  bool IsActiveOrForced() const override;
  int32_t GetChannelCount() const override { return ShownChannels; }
  void Update() override;
  void SyncSettings(YXmlNode& kept, bool loading) override;

  bool IsActive(const YMeterView* panelView) const;
  bool IsActiveOrForced(const YMeterView* graphView) const;

  // ---- settings ----
  void Store(const YSettingsArchive& archive);
  // The settings sub-item of a view: the name without characters of code 32
  // or below and without anything but ASCII letters and digits, then suffix.
  static YString ViewItemName(const YString& name, char suffix);

  // ---- the editor ----
  // Adds the graph views' curves, the guides and the cursor to the editor.
  void AddToEditor(YGraphEditor& editor);
  // Every graph view takes its meter's history for a plot of length values.
  void RefreshGraphs(int32_t length);

  const std::vector<std::unique_ptr<YLevelMeter>>& GetMeters() const { return Meters; }
  const std::vector<std::unique_ptr<YMeterPanelView>>& GetPanelViews() const { return PanelViews; }
  const std::vector<std::unique_ptr<YMeterGraphView>>& GetGraphViews() const { return GraphViews; }
  int32_t GetSamplesPerPixel() const { return SamplesPerPixel.load(std::memory_order_relaxed); }
  bool IsStaticMode() const { return StaticMode.load(std::memory_order_relaxed); }
  void SetStaticMode(bool on) { StaticMode.store(on, std::memory_order_relaxed); }
  uint8_t GetDisplayMode() const { return *DisplayMode; }
  void SetDisplayMode(uint8_t mode) { *DisplayMode = mode; }
  // Points displayMode at a flag shared with the owner (null: its own).
  void BindDisplayMode(uint8_t* mode) { DisplayMode = mode != nullptr ? mode : &OwnMode; }

  bool InUse = false;
  YControl* PrimaryControl = nullptr;
  YControl* SecondaryControl = nullptr;
  YControl* PanelArea = nullptr;
  YControl* StyleSource = nullptr;
  YControl* PanelContainer = nullptr;
  // When set, panels go into this container instead of PanelContainer.
  YControl* PanelHost = nullptr;
  double SampleRate = 0.0;
  int32_t ShownChannels = 0;
  int32_t FirstChannel = 0;
  std::shared_ptr<void> OwnedObject;
  YTimeGraphCursor Cursor;
  bool Suspended = false;
  // While present the display counts as shown even when its panel is hidden.
  std::shared_ptr<void> Holder;
  std::unique_ptr<YPitchDetector> PitchDetector;
  bool DetectSecondsPerPixel = false;
  int32_t TempoSyncValue = 0;
  double Guide[GuideCount] = {1.0, 1.0, 1.0, 1.0};
  YTimeGraphGuide GuideItems[GuideCount];
  YXmlNode KeptSettings{YString("Meters")};
  bool Enabled = true;
  bool Shown = true;
  uint8_t StoreFlags = StoreStaticFlag;
  int32_t MaxChannels = DefaultMaxChannels;
  bool ProcessHiddenGraphs = false;
  uint8_t ViewFlags = DefaultViewFlags;
  int32_t NameFont = DefaultNameFont;
  int32_t ValueFont = DefaultValueFont;
  int32_t ValueWidth = DefaultValueWidth;
  int32_t LabelWidth = DefaultLabelWidth;
  double SecondsPerPixel = DefaultSecondsPerPixel;
  uint8_t FeatureFlags = 0;
  int32_t FloorDecibels = -40;
  uint8_t ModeFlags = 0x1F;

 private:
  bool IsDisplayShown() const;
  void ConfigurePitchDetector();
  void RepaintControls();
  void StoreGuides(const YSettingsArchive& archive);
  void StoreViews(const YSettingsArchive& archive);

  // A loaded time scale waits for the next update to resize the meters.
  bool ScalePending = false;
  uint8_t OwnMode = 0;
  uint8_t* DisplayMode = &OwnMode;
  std::vector<std::unique_ptr<YLevelMeter>> Meters;
  std::vector<std::unique_ptr<YMeterPanelView>> PanelViews;
  std::vector<std::unique_ptr<YMeterGraphView>> GraphViews;
};
