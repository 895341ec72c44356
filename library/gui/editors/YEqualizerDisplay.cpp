#include "gui/editors/YEqualizerDisplay.h"

#include <cmath>

#include "core/YLocker.h"
#include "dsp/YSideChainEqualizer.h"
#include "gui/editors/YGraphEditor.h"
#include "params/YLogFrequencyParameter.h"
#include "params/YValueFormat.h"

namespace {

const YString GainUnit("dB");
constexpr uint8_t Inert = YGraph::FlagShown | YGraph::FlagZoomX | YGraph::FlagZoomY;

}  // namespace

void FormatEqualizerReadout(YString& text, YGraphEditor* editor, const double* point) {
  text = FormatFrequency(std::pow(10.0, point[0]));
  YString gain;
  FormatDecibelLabel(gain, editor, point[1]);
  text.Append(u'\n');
  text.Append(gain.View());
}

YEqualizerDisplayMembers::YEqualizerDisplayMembers(YSideChainEqualizer& equalizer, const YEqDisplayRange& range)
    : LeftTotal(equalizer, nullptr, 0),
      RightTotal(equalizer, nullptr, 1),
      Areas(equalizer.Areas),
      Listen(equalizer, &Points),
      Parameters(equalizer.BandParameters) {
  GainGrid.BuildLinear(-YEqDisplayRange::DefaultRange, YEqDisplayRange::DefaultRange, GainStep, GainUnit);
  Points.OptionA = PointOptionA;
  Points.OptionB = PointOptionB;
  Points.MinX = equalizer.Bands.MinX;
  Points.MaxX = equalizer.Bands.MaxX;
  range.Get(Points.MinY, Points.MaxY);
  Points.SetPoints(&equalizer.Bands, &equalizer.Lock);
  Points.ActivePointOutput = &equalizer.ListenedBand;
  Points.WidthEditOutput = &equalizer.ListenActive;
  Points.ChangedOutput = &equalizer.RebuildPending;
  Points.Flags = uint8_t(Points.Flags | YGraph::FlagOnTop);
  for (EqResponseGraph* total : {&LeftTotal, &RightTotal}) {
    total->Style.FillAlpha = EqResponseGraph::SummedFillAlpha;
    total->Range = &range;
    total->Flags = Inert;
  }
  Labels.Flags = Inert;
  Areas.Flags = Inert;
  Parameters.Flags = 0;
  LowCut.Value = &LowCutValue;
  HighCut.Value = &HighCutValue;
}

// ---- attach and detach ----

void YEqualizerDisplay::Attach(YGraphEditor& editor) {
  Detach();
  Members = std::make_unique<YEqualizerDisplayMembers>(Equalizer, Range);
  Editor = &editor;
  YEqualizerDisplayMembers& m = *Members;
  SyncBands();
  editor.MinX = YLogFrequencyValue::Min20Hz;
  editor.MaxX = YLogFrequencyValue::Max20kHz;
  Range.Get(editor.MinY, editor.MaxY);
  editor.GridX = &m.FrequencyGrid;
  editor.GridY = &m.GainGrid;
  editor.SetReadoutFormatter(FormatEqualizerReadout);
  // Input goes to the items in this order; the point graph paints last.
  editor.AddGraph(&m.Points, false);
  editor.AddGraph(&m.Listen, false);
  if (Equalizer.HighPassF) editor.AddGraph(&m.LowCut, false);
  if (Equalizer.LowPassF) editor.AddGraph(&m.HighCut, false);
  editor.AddGraph(&m.Areas, false);
  editor.AddGraph(&m.LeftTotal, false);
  if (Equalizer.ChannelCount >= 2) editor.AddGraph(&m.RightTotal, false);
  for (auto& band : m.Bands) editor.AddGraph(&band->Curve, false);
  editor.AddGraph(&m.Labels, false);
  editor.AddGraph(&m.Parameters, false);
  Equalizer.ResponseChanged.AddHandler(this, &YEqualizerDisplay::OnResponseChanged);
  editor.BeforePaint.AddHandler(this, &YEqualizerDisplay::OnBeforePaint);
  m.Points.Events[YPointGraph::OnPointChanged].AddHandler(this, &YEqualizerDisplay::OnPointChanged);
  m.Points.Events[YPointGraph::OnPointEnabledChanged].AddHandler(this, &YEqualizerDisplay::OnPointChanged);
  m.LowCut.ValueChanged.AddHandler(this, &YEqualizerDisplay::OnCutMoved);
  m.HighCut.ValueChanged.AddHandler(this, &YEqualizerDisplay::OnCutMoved);
  editor.Invalidate();
}

bool YEqualizerDisplay::EditorHoldsSet() const {
  return Editor != nullptr && Members != nullptr && Members->Points.GetEditor() == Editor;
}

void YEqualizerDisplay::Detach() {
  if (Members == nullptr) return;
  Equalizer.ResponseChanged.Disconnect(this);
  if (EditorHoldsSet()) {
    Editor->BeforePaint.Disconnect(this);
    // The editor keeps nothing that points into the set.
    if (Editor->GridX == &Members->FrequencyGrid) Editor->GridX = nullptr;
    if (Editor->GridY == &Members->GainGrid) Editor->GridY = nullptr;
    Editor->SetReadoutFormatter(nullptr);
    Editor->Invalidate();
  }
  // The items leave the editor as they are released.
  Members.reset();
  Editor = nullptr;
}

void YEqualizerDisplay::SyncBands() {
  if (Members == nullptr) return;
  auto& bands = Members->Bands;
  const int32_t count = Equalizer.Bands.GetCount();
  bool same = int32_t(bands.size()) == count;
  for (int32_t i = 0; same && i < count; ++i) same = bands[size_t(i)]->Curve.GetBand() == Equalizer.Bands[i];
  if (same) return;
  bands.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto band = std::make_unique<YEqBandDisplay>(Equalizer, *Equalizer.Bands[i]);
    band->Curve.Range = &Range;
    band->Curve.Flags = Members->LeftTotal.Flags;
    if (EditorHoldsSet()) Editor->AddGraph(&band->Curve, false);
    bands.push_back(std::move(band));
  }
}

// ---- notifications ----

bool YEqualizerDisplay::NotifyDisplay() {
  bool dirty = false;
  {
    YOptionalLocker lock(Equalizer.Lock);
    dirty = Equalizer.DisplayDirty;
    Equalizer.DisplayDirty = false;
  }
  if (dirty && EditorHoldsSet()) Editor->Invalidate();
  return dirty;
}

void YEqualizerDisplay::OnResponseChanged(YEventArgs* /*args*/) {
  if (!EditorHoldsSet()) return;
  SyncBands();
  Editor->Invalidate();
}

void YEqualizerDisplay::OnPointChanged(YPointGraphEventArgs* /*args*/) { Equalizer.PostResponseChanged(this); }

void YEqualizerDisplay::OnBeforePaint(YEventArgs* /*args*/) {
  if (Members == nullptr) return;
  YOptionalLocker lock(Equalizer.Lock);
  if (Equalizer.HighPassF) Members->LowCutValue = Equalizer.HighPassF->GetNumber();
  if (Equalizer.LowPassF) Members->HighCutValue = Equalizer.LowPassF->GetNumber();
}

void YEqualizerDisplay::OnCutMoved(YEventArgs* args) {
  if (Members == nullptr) return;
  const bool low = args->Sender == &Members->LowCut;
  YLogFrequencyParameter* parameter = low ? Equalizer.HighPassF.get() : Equalizer.LowPassF.get();
  if (parameter == nullptr) return;
  {
    YOptionalLocker lock(Equalizer.Lock);
    const double value = low ? Members->LowCutValue : Members->HighCutValue;
    parameter->SetNormalized(parameter->GetDoubleValue().ToNormalized(value));
    Equalizer.RebuildPending = true;
  }
  Equalizer.PostResponseChanged(this);
}
