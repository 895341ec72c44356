#include "gui/editors/YTimeGraph.h"

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "gui/YControl.h"
#include "gui/YLayout.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YMeterViews.h"
#include "midi/YPitchDetector.h"
#include "midi/YTunerSettings.h"
#include "platform/YPlatformNumbers.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"

namespace {

constexpr double GraphTolerance = 1e-10;
// rint(this x rate) is the pitch detector's size before rounding to a power
// of two: 4096 at 48 kHz.
constexpr double PitchSizePerHertz = 0.08533333333333333;
// The pitch detector's analysis settings.
constexpr double PitchLevelThreshold = 0.001;
constexpr double PitchSmoothingTime = 0.001;
constexpr double PitchOverlap = 0.8;
constexpr double PitchStabilization = 0.75;
constexpr double PitchMinimumFrequency = 20.0;
// The guides' colour index and alpha scale.
constexpr int32_t GuideColourIndex = 2;
constexpr float GuideAlpha = 0.9f;
// The cursor: 5 pixels of gradient ending in alpha ((a + 1) x 120) >> 8.
constexpr int32_t CursorWidth = 5;
constexpr int32_t CursorAlpha = 120;
constexpr int32_t CursorGradientAcross = 1;
constexpr int32_t CursorBlend = 1;

YHashedName GraphKey(const char* name) { return YHashedName::FromAscii(name); }

YString GraphGuideName(int32_t index) {
  YFormat format(YString("Guide{0}"));
  format << index;
  return format.GetText();
}

bool IsViewNameCharacter(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

// ---- cursor and guides ----

void YTimeGraphCursor::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  const YRect plot = editor->PlotArea;
  if (plot.Right < plot.Left || plot.Bottom < plot.Top) return;
  const YColor colour = ResolveColour(drawer);
  const int32_t a = std::max<int32_t>(colour.Alpha, 1);
  const int32_t x = plot.Left + CursorPosition;
  const int32_t w = drawer.ScaleX(CursorWidth);
  drawer.FillRectangleGradient(YRect{x - w, plot.Top, x, plot.Bottom}, colour.WithAlpha(0),
                               colour.WithAlpha(uint8_t(((a + 1) * CursorAlpha) >> 8)), CursorGradientAcross,
                               CursorBlend);
}

YTimeGraphGuide::YTimeGraphGuide() {
  ColourIndex = GuideColourIndex;
  AlphaFactor = GuideAlpha;
}

void YTimeGraphGuide::FormatValue(YString& text, YGraphEditor* /*editor*/, double value) {
  YFormat format(YString("{0.2}"));
  format << value;
  text = format.GetText();
}

// ---- time graph ----

YTimeGraph::YTimeGraph() {
  for (int32_t i = 0; i < GuideCount; ++i) GuideItems[i].Value = &Guide[i];
}

YTimeGraph::~YTimeGraph() {
  KeptSettings.DestroyContents();
  for (auto& view : GraphViews) view.reset();
  GraphViews.clear();
  for (auto& view : PanelViews) view.reset();
  PanelViews.clear();
  for (auto& meter : Meters) meter.reset();
  Meters.clear();
  PitchDetector.reset();
  Holder.reset();
  OwnedObject.reset();
}

void YTimeGraph::RegisterMeter(std::unique_ptr<YLevelMeter> meter) {
  if (meter == nullptr) return;
  meter->SetOwner(this);
  Meters.push_back(std::move(meter));
}

void YTimeGraph::RegisterPanelView(std::unique_ptr<YMeterPanelView> view) {
  if (view == nullptr) return;
  YMeterPanelView& panel = *view;
  panel.Owner = this;
  PanelViews.push_back(std::move(view));
  panel.SetChannelCount(ShownChannels, SampleRate);
  YControl* container = PanelHost != nullptr ? PanelHost : PanelContainer;
  if (container == nullptr) return;
  YControl* built = panel.CreatePanel(container);
  auto* spacer = new YControl(container, YString());
  spacer->controlType = 0;
  spacer->minClientSize = YPoint{};
  spacer->layoutRatio = YPoint{0, 0};
  if (container->layouts.GetCount() > 0) {
    YLayout* last = container->layouts[container->layouts.GetCount() - 1];
    last->AddControl(built);
    last->AddControl(spacer);
  }
}

void YTimeGraph::RegisterGraphView(std::unique_ptr<YMeterGraphView> view) {
  if (view == nullptr) return;
  view->Owner = this;
  GraphViews.push_back(std::move(view));
}

void YTimeGraph::SetChannelCount(int32_t count, double sampleRate) {
  FirstChannel = std::max(0, std::min(FirstChannel, count - MaxChannels));
  ShownChannels = std::min(count, MaxChannels);
  SetSampleRate(sampleRate);
}

int32_t YTimeGraph::PitchDetectorSize(double sampleRate) {
  return TunerNearerPowerOfTwo(PlatformRoundToInt32(PitchSizePerHertz * sampleRate));
}

void YTimeGraph::SetSampleRate(double sampleRate) {
  SampleRate = sampleRate;
  SamplesPerPixel.store(std::max(1, PlatformRoundToInt32(SecondsPerPixel * sampleRate)), std::memory_order_relaxed);
  if (sampleRate >= 1.0) {
    {
      // The meters' buffers change: never while a block measures.
      const ProcessingScope hold(this);
      for (auto& meter : Meters) meter->Setup(ShownChannels, sampleRate);
    }
    for (auto& view : PanelViews) view->SetChannelCount(ShownChannels, sampleRate);
    for (auto& view : GraphViews) view->SetChannelCount(ShownChannels, sampleRate);
  }
  ConfigurePitchDetector();
  RepaintControls();
}

void YTimeGraph::ConfigurePitchDetector() {
  if ((FeatureFlags & FeaturePitchTimeScale) == 0 || PitchDetector == nullptr) return;
  YPitchAnalysis& analysis = PitchDetector->Analysis;
  analysis.SilenceGate = PitchLevelThreshold;
  analysis.SmoothingTime = PitchSmoothingTime;
  analysis.Stabilization = PitchStabilization;
  analysis.MinFrequency = PitchMinimumFrequency;
  PitchDetector->Overlap = PitchOverlap;
  if (SampleRate < 1.0) return;
  PitchDetector->BlockSize = PitchDetectorSize(SampleRate);
  analysis.SampleRate = SampleRate;
  PitchDetector->Setup();
}

void YTimeGraph::RepaintControls() {
  if (PrimaryControl != nullptr) PrimaryControl->Invalidate();
  if (SecondaryControl != nullptr) SecondaryControl->Invalidate();
}

void YTimeGraph::Reset() {
  {
    const ProcessingScope hold(this);
    for (auto& meter : Meters) meter->Reset();
    for (auto& view : PanelViews) view->ResetDisplay();
  }
  RepaintControls();
}

bool YTimeGraph::IsDisplayShown() const { return InUse && !Suspended && Enabled && (Shown || Holder != nullptr); }

bool YTimeGraph::IsActive(const YMeterView* panelView) const {
  if (!IsDisplayShown()) return false;
  if (*DisplayMode != 0 && PanelArea != nullptr) return false;
  return panelView == nullptr || panelView->Enabled;
}

bool YTimeGraph::IsActiveOrForced(const YMeterView* graphView) const {
  if (!IsDisplayShown()) return false;
  if (ProcessHiddenGraphs) return true;
  if (*DisplayMode == 0 && PanelArea != nullptr) return false;
  return graphView == nullptr || (graphView->Enabled && graphView->Visible);
}

bool YTimeGraph::IsActive() const { return IsActive(PanelViews.empty() ? nullptr : PanelViews.front().get()); }

bool YTimeGraph::IsActiveOrForced() const {
  return IsActiveOrForced(GraphViews.empty() ? nullptr : GraphViews.front().get());
}

void YTimeGraph::Update() {
  if (SampleRate < 1.0) return;
  if (ScalePending) {
    ScalePending = false;
    SetSampleRate(SampleRate);
  }
  if (PanelArea != nullptr) Shown = PanelArea->IsShownWithSize();
  if (!IsDisplayShown()) return;
  // The graph views' last operation does nothing here: their curves are
  // refreshed with the plot's length (RefreshGraphs).
  if (PanelArea == nullptr || *DisplayMode == 0) {
    for (auto& view : PanelViews) view->UpdateDisplay();
  }
  RepaintControls();
}

void YTimeGraph::AddToEditor(YGraphEditor& editor) {
  for (auto& view : GraphViews) view->AddToEditor(editor);
  for (YTimeGraphGuide& guide : GuideItems) editor.AddGraph(&guide, false);
  editor.AddGraph(&Cursor, false);
}

void YTimeGraph::RefreshGraphs(int32_t length) {
  for (auto& view : GraphViews) {
    view->ApplyAppearance();
    view->Refresh(length);
  }
  if (IsStaticMode()) Cursor.CursorPosition = StaticWritePosition.load(std::memory_order_relaxed);
}

void YTimeGraph::SyncSettings(YXmlNode& kept, bool loading) {
  if (loading) {
    Store(YSettingsArchive(0, kept));
    return;
  }
  const YString name = kept.GetName();
  kept.Clear();
  kept.SetName(name);
  Store(YSettingsArchive(YSettingsArchive::Storing, kept));
}

YString YTimeGraph::ViewItemName(const YString& name, char suffix) {
  YString result;
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c > 32 && IsViewNameCharacter(c)) result.Append(YTextView(&c, 1));
  }
  const char16_t tail = char16_t(suffix);
  result.Append(YTextView(&tail, 1));
  return result;
}

void YTimeGraph::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  if (!InUse) {
    if (archive.IsStoring()) {
      const YString name = node.GetName();
      node.CopyFrom(KeptSettings);
      node.SetName(name);
    } else {
      KeptSettings.CopyFrom(node);
    }
    return;
  }
  using namespace YSettingsValues;
  const double oldSecondsPerPixel = SecondsPerPixel;
  StoreNumber(archive, GraphKey("SecondsPerPixel"), SecondsPerPixel, DefaultSecondsPerPixel);
  if ((FeatureFlags & FeaturePitchTimeScale) != 0)
    StoreBool(archive, GraphKey("DetectSecondsPerPixel"), DetectSecondsPerPixel, false);
  if ((FeatureFlags & FeatureTempoSync) != 0) StoreInt(archive, GraphKey("TempoSyncValue"), TempoSyncValue, 0);
  if (PanelArea != nullptr && (ModeFlags & ModeStored) != 0) {
    int32_t mode = *DisplayMode;
    StoreInt(archive, GraphKey("Mode"), mode, 0);
    *DisplayMode = uint8_t(mode);
  }
  StoreBool(archive, GraphKey("Enabled"), Enabled, true);
  if ((StoreFlags & StoreStaticFlag) != 0) {
    bool on = IsStaticMode();
    StoreBool(archive, GraphKey("TimeGraphStatic"), on, true);
    SetStaticMode(on);
  }
  StoreBool(archive, GraphKey("ProcessHiddenGraphs"), ProcessHiddenGraphs, false);
  StoreGuides(archive);
  StoreViews(archive);
  // A new time scale: the pixels follow at once, the meters' buffers on the
  // next update (a settings load holds locks that come after the
  // processing lock, so it must not wait for it here).
  if (archive.IsLoading() && std::fabs(SecondsPerPixel - oldSecondsPerPixel) >= GraphTolerance) {
    SamplesPerPixel.store(std::max(1, PlatformRoundToInt32(SecondsPerPixel * SampleRate)), std::memory_order_relaxed);
    ScalePending = SampleRate >= 1.0;
  }
}

void YTimeGraph::StoreGuides(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  for (int32_t i = 0; i < GuideCount; ++i) {
    const YString name = GraphGuideName(i);
    const YHashedName key(name);
    if (archive.IsStoring()) {
      YSettingsValues::StoreNumber(archive, key, Guide[i], 1.0);
      continue;
    }
    if (const YXmlNode* item = node.FindSubItem(name); item != nullptr) {
      YString text = item->GetRequiredAttribute(GraphKey("value")).ToString();
      text.ReplaceChar(u',', u'.');
      Guide[i] = text.ToDouble();
    } else {
      Guide[i] = YSettingsValues::ReadNumber(node, key, 1.0);
    }
  }
}

void YTimeGraph::StoreViews(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  auto visit = [&](YMeterView& view, char suffix, bool restoreWhenMissing) {
    const YString name = ViewItemName(view.Name, suffix);
    if (archive.IsStoring()) {
      YXmlNode& item = node.GetOrAddSubItem(name);
      view.Store(archive.ForSubItem(item));
      if (item.GetAttributeCount() == 0 && item.GetSubItemCount() == 0) node.RemoveSubItem(&item, false);
      return;
    }
    if (YXmlNode* item = node.FindSubItem(name); item != nullptr) {
      view.Store(archive.ForSubItem(*item));
    } else if (restoreWhenMissing) {
      static_cast<YMeterHistoryView&>(view).RestoreDefaults();
    }
  };
  for (auto& view : PanelViews) visit(*view, 'M', false);
  for (auto& view : GraphViews) {
    auto* history = dynamic_cast<YMeterHistoryView*>(view.get());
    if (history != nullptr) {
      visit(*history, 'T', true);
    } else {
      visit(*view, 'T', false);
    }
  }
}
