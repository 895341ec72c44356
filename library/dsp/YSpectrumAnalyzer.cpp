#include "dsp/YSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "core/YLocker.h"
#include "envelope/YEnvelopeCurve.h"

namespace {

// The display range of the prefilter: log10 of 20 Hz and 20 kHz, in dB.
constexpr double AnalyzerPrefilterMinX = 1.3010299956639813;
constexpr double AnalyzerPrefilterMaxX = 4.301029995663981;
constexpr double AnalyzerPrefilterMinY = -80.0;
constexpr double AnalyzerPrefilterMaxY = 20.0;
// ln(10)/20: dB to the natural logarithm of a factor.
constexpr double PrefilterDecibelToLog = 0.115129255;
constexpr int32_t AnalyzerLevelGridDivisions = 10;

// Effective sources by "Source" 0 .. 5 when only one of input and side chain
// can be chosen.
constexpr int32_t AnalyzerInputOnlySources[6] = {0, 1, 3, 3, 3, 3};
constexpr int32_t AnalyzerSideChainOnlySources[6] = {1, 2, 5, 1, 1, 1};

// Curve colours (Color0, Color1) per curve type, 0xAARRGGBB.
constexpr uint32_t AnalyzerCurveColors[YSpectrumAnalyzer::CurveTypes][2] = {{0xFF000F25, 0xFF00347F},
                                                                            {0xFF051D00, 0xFF1B7F00},
                                                                            {0xFF280000, 0xFFBF0000},
                                                                            {0xFF281400, 0xFFBF5000}};
constexpr uint32_t AnalyzerComparisonColor = 0xFFBF0000;

void SetStyleColors(YSpectrumGraphStyle& style, uint32_t color0, uint32_t color1) {
  style.Color0 = style.DefaultColor0 = color0;
  style.Color1 = style.DefaultColor1 = color1;
}

// The style's part of a look; a colour without alpha keeps the automatic one.
void ApplyStyleToLook(YSpectrumGraphLook& look, const YSpectrumGraphStyle& style, float opacity, uint32_t color,
                      bool peaks) {
  look.Opacity = opacity;
  look.LineOpacity = style.Line;
  look.LineWidth = style.LineWidth;
  look.FillOpacity = style.Fill;
  look.Peaks = peaks;
  look.ShowColorValues = style.ShowColorValues;
  look.ShowColorValuesFill = style.ShowColorValuesFill;
  look.HasColor = color >= 0x01000000u;
  if (look.HasColor) look.Color = color;
}

// The next label number for a shown graph with unfilled colour values.
void TakeLabelNumber(YSpectrumGraphLook& look, int32_t& next) {
  look.LabelNumber = look.Shown && look.ShowColorValues && !look.ShowColorValuesFill ? next++ : -1;
}

}  // namespace

const uint32_t YSpectrumAnalyzer::DefaultPalette[PaletteSize] = {0x00000000, 0xFF143C78, 0xFFBE6E00, 0xFFFFBE00,
                                                                 0xFFFFFFFF};

YSpectrumAnalyzer::YSpectrumAnalyzer() {
  std::copy(DefaultPalette, DefaultPalette + PaletteSize, Palette);
  for (int32_t t = 0; t < CurveTypes; ++t)
    SetStyleColors(CurveStyles[t], AnalyzerCurveColors[t][0], AnalyzerCurveColors[t][1]);
  CurveStyles[0].Peaks = true;
  CurveStyles[0].ShowColorValues = true;
  ComparisonStyle.Fill = 0.3f;
  ComparisonStyle.LineWidth = 2;
  SetStyleColors(ComparisonStyle, AnalyzerComparisonColor, AnalyzerComparisonColor);

  Prefilter.MinX = AnalyzerPrefilterMinX;
  Prefilter.MaxX = AnalyzerPrefilterMaxX;
  Prefilter.MinY = AnalyzerPrefilterMinY;
  Prefilter.MaxY = AnalyzerPrefilterMaxY;
  Prefilter.Reset(0.0, 0.0);
  Smoothing.GetEnvelope().Reset(1.0, 0.0);
  UpdateSmoothing();
}

YSpectrumAnalyzer::~YSpectrumAnalyzer() = default;

int32_t YSpectrumAnalyzer::EffectiveSource(int32_t source, bool inputAvailable, bool sideChainAvailable) {
  if (source < 0 || source >= SourceCount) source = 0;
  if (inputAvailable && sideChainAvailable) return source;
  if (inputAvailable) return AnalyzerInputOnlySources[source];
  if (sideChainAvailable) return AnalyzerSideChainOnlySources[source];
  return OutputAlone;
}

int32_t YSpectrumAnalyzer::GetSourceSignals(int32_t effectiveSource, SourceSignal (&signals)[2]) {
  switch (effectiveSource) {
    case InputSignal:
      signals[0] = {InputSignal, -1};
      return 1;
    case OutputSignal:
    case OutputAlone:
      signals[0] = {OutputSignal, -1};
      return 1;
    case SideChainSignal:
      signals[0] = {SideChainSignal, -1};
      return 1;
    case InputAndOutput:
      signals[0] = {InputSignal, 0};
      signals[1] = {OutputSignal, 1};
      return 2;
    case InputAndSideChain:
      signals[0] = {InputSignal, 0};
      signals[1] = {SideChainSignal, 1};
      return 2;
    case OutputAndSideChain:
      signals[0] = {OutputSignal, 0};
      signals[1] = {SideChainSignal, 1};
      return 2;
    default:
      return 0;
  }
}

int32_t YSpectrumAnalyzer::GetEffectiveSource() const {
  return EffectiveSource(Source, (Options & InputSource) != 0, (Options & SideChainSource) != 0);
}

bool YSpectrumAnalyzer::ShowsTwoSignals() const {
  return AppliedChannelMode == LeftAndRight || GetEffectiveSource() >= InputAndOutput;
}

int32_t YSpectrumAnalyzer::LegacyPow(int64_t value) {
  int32_t halvings = 0;
  while (value >= 2) {
    value /= 2;
    ++halvings;
  }
  return halvings;
}

void YSpectrumAnalyzer::Setup(double sampleRate, bool reconfigure) {
  if (!(sampleRate >= 1.0)) return;
  YOptionalLocker lock(OwnerLock);
  if (WindowType != Window.GetType()) SetWindowType(WindowType);
  // The core refuses sizes outside 2^8 .. 2^15; a load keeps the power there.
  const int32_t pow = FFTSizePow & 31;
  const int32_t fftSize = SuperResolution ? 2048 : (pow <= 30 ? int32_t(1) << pow : 0);
  YSpectrumAnalyzerCore::Setup(sampleRate, fftSize, 20000, TimeResolution);
  ApplySettings(reconfigure);
}

void YSpectrumAnalyzer::UpdateWeighting() {
  if (Depth > 1e-10 && Prefilter.IsConstant(0.0)) {
    WeightingActive = false;
    return;
  }
  WeightingActive = true;
  YEnvelopeCurve curve;
  curve.Build(Prefilter, false, true);
  const double dx = (Prefilter.MaxX - Prefilter.MinX) / double(LineColumns - 1);
  curve.RenderRange(Weighting, Prefilter.MinX, dx, LineColumns);
  for (float& w : Weighting) w = float(std::exp(-double(w) * Depth * PrefilterDecibelToLog));
}

void YSpectrumAnalyzer::ApplySettings(bool reconfigure) {
  if (GetInputRate() < 1.0) return;
  Active = Enabled;
  if (Active || SonogramEnabled) UpdateWeighting();

  if (reconfigure) {
    YOptionalLocker lock(OwnerLock);
    YSpectrumEngineSettings settings;
    settings.averageLength = AverageLength;
    settings.overlapFraction = 1.0 - 1.0 / double(int64_t(1) << std::clamp(OverlapPow, 0, 30));
    settings.multiResolution = SuperResolution;
    settings.logAveraging = LogAveraging;
    for (int32_t t = 0; t < CurveTypes; ++t) {
      settings.curveEnabled[t] = Active && CurveEnabled[t];
      AppliedCurveEnabled[t] = settings.curveEnabled[t];
    }
    // The sonogram reads the moving average of the first engine.
    if (SonogramEnabled) settings.curveEnabled[YSpectrumAverager::MovingAverage] = true;
    AppliedChannelMode = ChannelMode;
    if (SonogramEnabled || Active || EnableWhenHidden) {
      for (YSpectrumEngine* engine : {&FirstEngine, &SecondEngine}) {
        ConfigureEngine(*engine, settings);
        ResetEngine(*engine);
      }
    }
    const bool two = ShowsTwoSignals();
    for (int32_t t = 0; t < CurveTypes; ++t) {
      CurveLooks[CurveGraphIndex(0, t)].Shown = Active && CurveEnabled[t];
      CurveLooks[CurveGraphIndex(1, t)].Shown = Active && CurveEnabled[t] && two;
    }
    SonogramLook.Shown = SonogramEnabled;
    if (!SonogramEnabled && Display) Display->ClearSonogram();
  }

  SonogramActive = SonogramEnabled;
  ComparisonLook.Shown = ComparisonEnabled;
  UpdateGraphStyles();
}

void YSpectrumAnalyzer::UpdateGraphStyles() {
  int32_t label = 0;
  const bool two = ShowsTwoSignals();
  for (int32_t t = 0; t < CurveTypes; ++t) {
    const YSpectrumGraphStyle& style = CurveStyles[t];
    for (int32_t engine = 0; engine < 2; ++engine) {
      YSpectrumGraphLook& look = CurveLooks[CurveGraphIndex(engine, t)];
      const uint32_t color = engine == 0 && two ? style.Color0 : style.Color1;
      ApplyStyleToLook(look, style, Alpha, color, engine == 0 && style.Peaks);
      look.Rainbow = RainbowEnabled;
      look.RainbowAlpha = RainbowAlpha;
      TakeLabelNumber(look, label);
    }
  }
  ApplyStyleToLook(ComparisonLook, ComparisonStyle, Alpha, ComparisonStyle.Color0, false);
  TakeLabelNumber(ComparisonLook, label);
  SonogramLook.Opacity = Alpha * SonogramAlpha;
  UpdateEditors();
}

void YSpectrumAnalyzer::UpdateEditors() {
  for (YSpectrumAnalyzerEditor* editor : Editors) {
    LevelFloor = ResolutionDb;
    for (const auto& [bit, side] : {std::pair{LeftLevelAxis, YSpectrumAnalyzerEditor::LeftAxis},
                                    std::pair{RightLevelAxis, YSpectrumAnalyzerEditor::RightAxis}}) {
      if ((Options & bit) == 0) continue;
      if (ResolutionDb != AppliedResolutionDb) {
        if (Display) Display->BuildLevelGrid(ResolutionDb, 0.0, AnalyzerLevelGridDivisions);
        AppliedResolutionDb = ResolutionDb;
      }
      editor->SetLevelAxis(side, bit == LeftLevelAxis ? double(ResolutionDb) : LevelFloor, 0.0);
    }
    editor->SetAxisColors(AxisColor, GridColor);
    editor->Invalidate();
  }
}

void YSpectrumAnalyzer::UpdateSmoothing() {
  YOptionalLocker lock(OwnerLock);
  const double width = std::min(Smoothness * LineColumns, double(LineColumns));
  Smoothing.Configure(MinSmoothness * width, width);
}

void YSpectrumAnalyzer::ApplyPrefilter(float* line) {
  if (!(Active || SonogramActive) || !WeightingActive) return;
  for (int32_t k = 0; k < LineColumns; ++k) line[k] *= Weighting[k];
}

void YSpectrumAnalyzer::BindDisplayProcessor(YSpectrumDisplayProcessor& processor, bool withoutSmoothing) {
  processor.Slope = &Slope;
  processor.Gain = &Gain;
  processor.Deharmonize = &Deharmonize;
  processor.Smoothing = withoutSmoothing ? nullptr : &Smoothing;
  processor.ViewType = &ViewType;
  processor.MaximizedSmoothing = &MaximizedSmoothing;
  processor.Normalize = &Normalize;
  processor.NormalizeAbove0 = &NormalizeAbove0;
  processor.PeakLevel = &PeakLevel;
  processor.UsePeakMax = &UsePeakMax;
}

bool YSpectrumAnalyzer::IsFed() const {
  if (EnableWhenHidden) return true;
  return (Active || SonogramActive) && GetEditorCount() > 0 && !Freeze;
}

void YSpectrumAnalyzer::AnalyzeBlock(const float* const* input, const float* const* sideChain,
                                     const float* const* output, int32_t count, int32_t channels) {
  if (!IsFed()) return;
  YTryLocker lock(InputLock);
  if (!lock.IsHeld()) return;
  const float* const* const signals[3] = {input, output, sideChain};
  SourceSignal fed[2];
  const int32_t signalCount = GetSourceSignals(GetEffectiveSource(), fed);
  for (int32_t i = 0; i < signalCount; ++i) AddSamples_Locked(signals[fed[i].Signal], count, channels, fed[i].Curve);
}

void YSpectrumAnalyzer::AddSamples(const float* const* channels, int32_t count, int32_t channelCount,
                                   int32_t engineIndex) {
  YTryLocker lock(InputLock);
  if (lock.IsHeld()) AddSamples_Locked(channels, count, channelCount, engineIndex);
}

void YSpectrumAnalyzer::AddSamples_Locked(const float* const* channels, int32_t count, int32_t channelCount,
                                          int32_t engineIndex) {
  if (channels == nullptr) return;
  YSpectrumEngine* const engines[2] = {&FirstEngine, &SecondEngine};
  YSpectrumAnalyzerCore::AddSamples(engines, AppliedChannelMode, channels, count, channelCount, engineIndex);
}

void YSpectrumAnalyzer::AttachEditor(YSpectrumAnalyzerEditor* editor) {
  if (editor == nullptr || std::find(Editors.begin(), Editors.end(), editor) != Editors.end()) return;
  Editors.push_back(editor);
  EditorCount.store(int32_t(Editors.size()), std::memory_order_relaxed);
  UpdateGraphStyles();
}

void YSpectrumAnalyzer::DetachEditor(YSpectrumAnalyzerEditor* editor) {
  Editors.erase(std::remove(Editors.begin(), Editors.end(), editor), Editors.end());
  EditorCount.store(int32_t(Editors.size()), std::memory_order_relaxed);
}

int32_t YSpectrumAnalyzer::GetUpdatedItems(YSpectrumLineItem* (&items)[CurveGraphCount + 1]) const {
  int32_t count = 0;
  const bool two = ShowsTwoSignals();
  for (int32_t engine = 0; engine < (two ? 2 : 1); ++engine) {
    for (int32_t t = 0; t < CurveTypes; ++t) {
      YSpectrumLineItem* item = CurveItems[CurveGraphIndex(engine, t)];
      if (AppliedCurveEnabled[t] && item != nullptr) items[count++] = item;
    }
  }
  if (ComparisonEnabled && ComparisonItem != nullptr) items[count++] = ComparisonItem;
  return count;
}

void YSpectrumAnalyzer::UpdateAnalyzerLines() {
  YSpectrumLineItem* items[CurveGraphCount + 1];
  const int32_t count = GetUpdatedItems(items);
  {
    // Only the copies of the source lines: the audio thread leaves a block
    // out while they run instead of waiting.
    YLocker lock(&InputLock);
    for (int32_t k = 0; k < count; ++k) items[k]->FetchLine();
    for (YSpectrumLineItem* item : ExtraItems) {
      if (item != nullptr && item->IsShown()) item->FetchLine();
    }
  }
  PeakLevel = 0.0f;
  for (int32_t k = 0; k < count; ++k) PeakLevel = std::max(PeakLevel, items[k]->UpdateLine());
  for (YSpectrumLineItem* item : ExtraItems) {
    if (item == nullptr || !item->IsShown()) continue;
    const float peak = item->UpdateLine();
    if (item->GetPeakLevelReference() == &PeakLevel) PeakLevel = std::max(PeakLevel, peak);
  }
}
