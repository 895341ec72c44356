#pragma once
// The two views of a level meter, both registered with the meter's time
// graph: YMeterPanelView, a small panel with a name label, one bar (with
// its value) per channel and an optional button with the overall value; and
// YMeterHistoryView, the meter's history drawn as a curve in the time
// graph's graph editor. YMeterView holds what both share: the meter, the
// name, the visibility and the "Maximum value" option.
//
//   auto panel = std::make_unique<YMeterPanelView>(YString("Level 1"), meter);
//   graph.RegisterPanelView(std::move(panel));   // builds the panel
//   graph.Update();                              // GUI tick: bars and values
//
// Threads: the GUI thread; the values read from the meter are written by the
// audio thread (relaxed atomics).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YEvent.h"
#include "core/YString.h"
#include "gui/controls/YBarMeter.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/editors/YMeterHistoryGraph.h"

class YButton;
class YControl;
class YGraphEditor;
class YLevelMeter;
class YPanel;
class YPopupMenu;
class YSettingsArchive;
class YTimeGraph;
struct YButtonClickArgs;

// A view offers its context menu itself: a right click on its value button
// or a channel bar raises ContextMenuRequest with the control as sender, and
// the view, as the controls' owner, opens the menu for it (OpenMenuFor):
// ContextMenu fills it, ExecuteCommand takes the choice.
class YMeterView : public YEventReceiver, public YPopupMenuHost {
 public:
  static constexpr int64_t CommandMaximum = 1000;
  static constexpr int32_t IconChecked = 93;
  static constexpr int32_t IconUnchecked = 92;

  YMeterView(const YString& name, YLevelMeter* meter);
  ~YMeterView() override;

  virtual void SetChannelCount(int32_t count, double /*sampleRate*/) { ChannelCount = count; }
  virtual void ApplyAppearance() = 0;
  virtual void ResetDisplay() = 0;
  void FormatLevel(YString& out, double level, bool withUnit) const;
  virtual void Store(const YSettingsArchive& archive) = 0;
  // The "Maximum value" item (command 1000), when the meter offers it.
  virtual void ContextMenu(YPopupMenu& menu);
  // The item's icon: 93 while the maximum is shown, else 92.
  int32_t GetMaximumIcon() const { return DisplayMaximum ? IconChecked : IconUnchecked; }
  // Command 1000 toggles displayMaximum; others answer false.
  virtual bool ExecuteCommand(YPopupMenu* menu, int64_t command);
  void FillPopupMenu(YPopupMenu& menu) override { ContextMenu(menu); }
  void OnPopupMenuCommand(YPopupMenu& menu, int32_t id, YControl* anchor) override;
  // A right click of one of the view's controls: ContextMenuRequest with the
  // control as sender.
  void RelayContextMenu(YControlPointArgs* args);

  YTimeGraph* Owner = nullptr;
  YLevelMeter* Meter = nullptr;
  YString Name;
  int32_t ChannelCount = 2;
  bool Enabled = true;
  bool Visible = true;
  bool VisibleDefault = true;
  bool DisplayMaximum = false;
  bool DisplayMaximumDefault = false;
  YString Texts[2];
  // Raised when one of the view's controls asks for a context menu; the
  // meter binding answers it with ContextMenu and ExecuteCommand.
  YEvent<YEventArgs> ContextMenuRequest;
};

class YMeterPanelView : public YMeterView {
 public:
  // Two-zone boundary of the level bars and peak marks.
  static constexpr double DefaultUpperBoundary = 8.0 / 9.0;
  static constexpr double PeakWidth = 1e-5;

  YMeterPanelView(const YString& name, YLevelMeter* meter);
  ~YMeterPanelView() override;

  // Builds the panel (name label, value button, one bar per channel slot).
  YControl* CreatePanel(YControl* parent);
  // The bars and texts from the meter's values (every GUI update).
  virtual void UpdateDisplay();
  virtual double ToViewPosition(double position) const { return position; }
  void SetChannelBars(int32_t channel, double level, double peak);
  // Panel shown when enabled, its size from the channels, one bar each.
  void UpdateLayout();
  // Without Ctrl every meter of the time graph is reset, with it only this one.
  void OnValueClick(bool controlHeld);

  void ApplyAppearance() override { UpdateLayout(); }
  void ResetDisplay() override;
  // "Source" (the meter's own settings) and "DisplayMaximum".
  void Store(const YSettingsArchive& archive) override;

  YPanel* Panel = nullptr;
  std::vector<YBarMeter*> ChannelTexts;
  bool TwoZoneBars = true;
  std::vector<std::unique_ptr<YMeterBarPainter>> LevelBars, PeakMarks;
  bool ThreeZoneBars = false;
  std::vector<std::unique_ptr<YThreeZoneMeterBarPainter>> LevelBars3, PeakMarks3;
  YButton* ValueButton = nullptr;
  double LowerBoundary = 0.5;
  double UpperBoundary = DefaultUpperBoundary;

 private:
  void OnClick(YButtonClickArgs* args);
  bool IsHorizontal() const;
  int32_t SlotCount() const;
};

class YMeterGraphView : public YMeterView {
 public:
  using YMeterView::YMeterView;
  virtual void AddToEditor(YGraphEditor& editor) = 0;
  // The meter's history for a plot of length values.
  virtual void Refresh(int32_t length);
  void ResetDisplay() override;
};

class YMeterHistoryView : public YMeterGraphView {
 public:
  YMeterHistoryView(const YString& name, YLevelMeter* meter, YColor colour);

  void AddToEditor(YGraphEditor& editor) override;
  // The history from the meter, in time order in the graph.
  void Refresh(int32_t length) override;
  void ApplyAppearance() override { ApplyStyle(); }
  // Shown when enabled and visible; the colour adapted to the style source.
  void ApplyStyle();
  // "Visible", "Alpha" and "Color" against their defaults.
  void Store(const YSettingsArchive& archive) override;
  // The colour scaled so that its largest channel meets the style's colour 1
  // (at least 128) or min(its own largest channel, 128).
  static YColor AdaptColour(YColor colour, YColor style);
  void RestoreDefaults();

  float FillAlpha = 0.5f;
  float LineAlpha = 1.0f;
  int32_t LineWidth = 1;
  int32_t DotRadius = 0;
  YColor Colour;
  YColor ColourDefault;
  bool ColourStored = true;
  float Alpha = 0.5f;
  float AlphaDefault = 0.5f;
  YMeterHistoryGraph Graph;
  std::vector<float> History;
};
