// YAudioPluginMB: the multiband and per-band parameters, the starting band
// count and crossover positions, the attachment of the band plug-ins and the
// change handlers that tie the crossover parameters to the crossover.

#include <algorithm>
#include <cmath>

#include "core/YNumberText.h"
#include "plugin/YAudioPluginMB.h"
#include "system/YSettingsArchive.h"

const char* const YAudioPluginMB::KindNames[KindCount] = {"Analog",          "Analog LP", "Linear-phase",
                                                          "Hybrid",          "Level",     "Panorama",
                                                          "Mid/Side",        "Parallel",  "Spectrum",
                                                          "Tonal/Transient", "Serial",    "Reserved 2",
                                                          "Reserved 3",      "Reserved 4"};
const char* const YAudioPluginMB::AnalogModeNames[AnalogModeCount] = {"6dB/oct A", "6dB/oct B", "12dB/oct",
                                                                      "24dB/oct",  "48dB/oct",  "72dB/oct",
                                                                      "96dB/oct",  "120dB/oct"};
const char* const* const YAudioPluginMB::KindTable = KindNames;
const char* const* const YAudioPluginMB::AnalogModeTable = AnalogModeNames;

// Row n: the crossovers (Hz) of n bands.
const double YAudioPluginMB::DefaultCrossovers[MaxDefaultBands + 1][MaxDefaultBands - 1] = {{},
                                                                                            {},
                                                                                            {1000.0},
                                                                                            {200.0, 2000.0},
                                                                                            {200.0, 1000.0, 5000.0},
                                                                                            {100.0, 500.0, 2000.0,
                                                                                             8000.0},
                                                                                            {100.0, 300.0, 1000.0,
                                                                                             3000.0, 8000.0}};

namespace {

constexpr char InputGainHelp[] =
    "<name>Input gain</name> defines the power modification applied to the incoming signal, before it is split "
    "into bands.";
constexpr char OutputGainHelp[] =
    "<name>Output gain</name> defines the power modification applied to the output signal, right after it is "
    "summed from the bands.";
constexpr char TempGainHelp[] =
    "<name>Temp gain</name> defines a temporary power modification applied to the input signal and then reversed "
    "on the output. You can achieve the same effect by setting <reference>Input gain</reference> to a value "
    "<value>G</value> and <reference>Output gain</reference> to value <value>-G</value>.";

constexpr int32_t CrossoverHostOrder = 110000;
constexpr int32_t LevelHostOrder = 92000;

// Appends objects made by `make` up to count; with truncate deletes those
// beyond it.
template <class T, class Make>
void SizeArray(YPointerArray<T>& array, int32_t count, bool truncate, Make&& make) {
  while (array.GetCount() < count) array.Add(make());
  if (truncate && count < array.GetCount()) array.SetCount(count);
}

void ClearFlag(YParameter& parameter, uint8_t flag) { parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() & ~flag)); }

void SetFlag(YParameter& parameter, uint8_t flag) { parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | flag)); }

// The short name is the parameter's second display name; the host keeps the
// long one (the second-name flag stays clear).
void SetShortName(YParameter& parameter, const char* name) {
  parameter.SetSecondDisplayName(YString::FromCString(name));
}

// Default and current number, then the class's initialiser without owner.
void CreateContinuous(YContinuousParameter& parameter, double number, const YString& displayName,
                      const YString& identifier, const YString& help = YString()) {
  YDoubleValue& value = parameter.GetDoubleValue();
  value.SetDefault(number);
  value.SetNumber(number);
  value.Clamp();
  parameter.Init(nullptr, displayName, identifier, help);
}

void CreateContinuous(YContinuousParameter& parameter, double number, const char* displayName, const char* identifier,
                      const char* help = "") {
  CreateContinuous(parameter, number, YString::FromCString(displayName), YString::FromCString(identifier),
                   YString::FromCString(help));
}

void WriteSwitch(YSwitchParameter& parameter, bool on) {
  parameter.GetStore().Get<int8_t>() = on ? 1 : 0;
  parameter.GetStore().MarkChanged();
}

}  // namespace

// ---- per-band arrays ----

void YBandGainArray::SetCount(int32_t count, bool truncate) {
  SizeArray(*this, count, truncate, [] { return new YGainParameter(YValueStore::Own<double>(0.0)); });
}

void YBandPanoramaArray::SetCount(int32_t count, bool truncate) {
  SizeArray(*this, count, truncate, [] { return new YPanoramaParameter(YValueStore::Own<double>(0.0)); });
}

void YLimitArray::SetCount(int32_t count, bool truncate) {
  SizeArray(*this, count, truncate, [] {
    auto* limit =
        new YLockedCrossoverPositionParameter(YValueStore::Own<double>(YCrossoverPositionValue::DefaultPosition));
    limit->SetValuePointer(&limit->GetDoubleValue().GetStore().Get<double>());
    return limit;
  });
}

void YBandSwitchArray::SetCount(int32_t count, bool truncate) {
  SizeArray(*this, count, truncate, [] { return new YSwitchParameter(); });
}

// ---- initialisation ----

void YAudioPluginMB::CreateMultibandParameters() {
  if (MBOptions.DryWet) CreateContinuous(DryWet, 1.0, MBOptions.DryWet2 ? "Wet" : "Dry/Wet", "DryWet");
  if (MBOptions.DryWet2) CreateContinuous(DryWet2, IsNested() ? 0.0 : 1.0, "Dry", "DryWet2");
  if (MBOptions.InputGain) {
    CreateContinuous(InputGain, 0.0, "Input gain", "InputGain", InputGainHelp);
    SetShortName(InputGain, "Input");
  }
  if (MBOptions.OutputGain) {
    CreateContinuous(OutputGain, 0.0, "Output gain", "OutputGain", OutputGainHelp);
    SetShortName(OutputGain, "Output");
  }
  if (MBOptions.TempGain) CreateContinuous(TempGain, 0.0, "Temporary gain", "TempGain", TempGainHelp);

  CrossoverType.Init(nullptr, YString("Crossover type"), YString(YParameter::UnstoredIdentifier), YString(),
                     KindAnalog);
  CrossoverType.SetHostOrder(CrossoverHostOrder);
  CrossoverType.UpdateEvent.AddMethodHandler(this, &YAudioPluginMB::OnCrossoverKindChanged);
  CrossoverAnalogMode.Init(nullptr, YString("Crossover analog mode"), YString(YParameter::UnstoredIdentifier),
                           YString(), DefaultAnalogMode);
  CrossoverAnalogMode.SetHostOrder(CrossoverHostOrder);
  CrossoverAnalogMode.UpdateEvent.AddMethodHandler(this, &YAudioPluginMB::OnCrossoverKindChanged);

  CreateContinuous(CrossoverLevelSlope, 0.5, "Level crossover slope", "CrossoverLevelSlope");
  SetShortName(CrossoverLevelSlope, "Level slope");
  CrossoverLevelSlope.SetHostOrder(LevelHostOrder);
  CrossoverLevelSlope.NotifyEvent.AddMethodHandler(this, &YAudioPluginMB::OnLevelSlopeChanged);
  CreateContinuous(CrossoverLevelValue, 0.0, "Level crossover value", "CrossoverLevelValue");
  SetShortName(CrossoverLevelValue, "Level");
  CrossoverLevelValue.SetHostOrder(LevelHostOrder);

  struct SpectralRow {
    YContinuousParameter* Parameter;
    double Default;
    const char* DisplayName;
    const char* Identifier;
    const char* ShortName;
  };
  const SpectralRow rows[] = {
      {&CSSlope, 0.0, "Crossover tone", "CSSlope", "Tone"},
      {&CSSmoothing, 0.0, "Crossover smoothing", "CSSmoothing", "Smoothing"},
      {&CSTransientRelease, 0.05, "Crossover transient release", "CSTransientRelease", "Transient release"},
      {&CSTransientResolution, 0.05, "Crossover transient resolution", "CSTransientResolution",
       "Transient resolution"},
      {&CSSpectralResolution, 0.5, "Crossover spectral resolution", "CSSpectralResolution", "Spectral resolution"},
  };
  for (const SpectralRow& row : rows) {
    CreateContinuous(*row.Parameter, row.Default, row.DisplayName, row.Identifier);
    SetShortName(*row.Parameter, row.ShortName);
    row.Parameter->SetHostOrder(CrossoverHostOrder);
    SetFlag(*row.Parameter, YParameter::FlagImmediate);
    if (row.Parameter == &CSSpectralResolution) {
      row.Parameter->NotifyEvent.AddMethodHandler(this, &YAudioPluginMB::OnSpectralResolutionChanged);
    } else {
      row.Parameter->NotifyEvent.AddMethodHandler(this, &YAudioPluginMB::OnCrossoverParameterChanged);
    }
  }
}

void YAudioPluginMB::CreateBandParameters() {
  const bool hostAutomates = !MBOptions.Compact;
  for (int32_t i = 0; i < BandPlugins.GetCount(); ++i) {
    YGainParameter& gain = *BandGains[i];
    CreateContinuous(gain, 0.0, NumberedName("Band gain ", i + 1), NumberedName("Gain", i));
    YPanoramaParameter& pan = *BandPanoramas[i];
    CreateContinuous(pan, 0.0, NumberedName("Band panorama ", i + 1), NumberedName("Pan", i));
    if (!hostAutomates) {
      ClearFlag(gain, YParameter::FlagAutomatable);
      ClearFlag(pan, YParameter::FlagAutomatable);
    }
    BandMutes[i]->Init(nullptr, NumberedName("Band mute ", i + 1), NumberedName("Mute", i), YString(), false, 0,
                       false);
    BandBypasses[i]->Init(nullptr, NumberedName("Band bypass ", i + 1), NumberedName("Bypass", i), YString(), false, 0,
                          false);
    ClearFlag(*BandMutes[i], YParameter::FlagAutomatable);
    ClearFlag(*BandBypasses[i], YParameter::FlagAutomatable);
  }
  for (int32_t j = 0; j < Limits.GetCount(); ++j) {
    YLockedCrossoverPositionParameter& limit = *Limits[j];
    YDoubleValue& value = limit.GetDoubleValue();
    value.SetDefault(YCrossoverPositionValue::DefaultPosition);
    value.SetNumber(YCrossoverPositionValue::DefaultPosition);
    limit.InitRangeLayout(nullptr, NumberedName("Band limit ", j + 1), NumberedName("Limit", j), YString());
    if (!hostAutomates) ClearFlag(limit, YParameter::FlagAutomatable);
    SetFlag(limit, YParameter::FlagSmoothRamp);
    limit.NotifyEvent.AddMethodHandler(this, &YAudioPluginMB::OnCrossoverParameterChanged);
  }
}

void YAudioPluginMB::InitializeParameters() {
  YAudioPlugin::InitializeParameters();
  CreateMultibandParameters();
  const int32_t bands = BandPlugins.GetCount();
  BandGains.SetCount(bands, true);
  BandPanoramas.SetCount(bands, true);
  Limits.SetCount(std::max(bands - 1, int32_t(0)), true);
  BandMutes.SetCount(bands, true);
  BandBypasses.SetCount(bands, true);
  CreateBandParameters();

  if (MBOptions.Compact) {
    BandCount = bands;
    for (int32_t k = 1; k < bands; ++k) {
      YDoubleValue& value = Limits[k - 1]->GetDoubleValue();
      value.SetNumber(YCrossoverPositionValue::MinPosition + 3.0 * double(k) / double(bands));
      value.Clamp();
    }
  } else {
    ApplyBandDefaults(DefaultBandCount);
  }

  for (int32_t i = 0; i < bands; ++i) {
    AttachSubPlugin(*BandPlugins[i], true);
    BandPlugins[i]->BandIndex = i;
  }
  if (MasterPlugin) {
    AttachSubPlugin(*MasterPlugin, true);
    MasterPlugin->BandIndex = -1;
  }
  if (bands > 0) {
    InputBusCount = std::max(InputBusCount, BandPlugins[0]->InputBusCount);
    DefaultBandSettings.Clear();
    YSettingsArchive archive(YSettingsArchive::Storing, DefaultBandSettings);
    BandPlugins[0]->Store(archive);
  }
  if (BandAnalyzer) {
    YBandAnalyzerOptions options;
    options.Source = InputBusCount >= 2 ? 3 : 2;
    options.SideChainPresent = InputBusCount >= 2;
    options.InputAnalysable = true;
    options.DisplayFlags = 0x20;
    options.Alpha = 0.3;
    options.DefaultAlpha = 0.3;
    BandAnalyzer->Configure(options);
  }
}

void YAudioPluginMB::ApplyBandDefaults(int32_t count) {
  // The table has rows for 1 to 6 bands, and there are N band objects.
  count = std::clamp(count, int32_t(1), std::max(std::min(MaxDefaultBands, BandPlugins.GetCount()), int32_t(1)));
  for (int32_t j = 0; j + 1 < count && j < Limits.GetCount(); ++j) {
    YDoubleValue& value = Limits[j]->GetDoubleValue();
    value.SetNumber(std::log10(DefaultCrossovers[count][j]));
    value.Clamp();
  }
  for (int32_t i = 0; i < count && i < BandGains.GetCount(); ++i) {
    for (YContinuousParameter* parameter :
         {static_cast<YContinuousParameter*>(BandGains[i]), static_cast<YContinuousParameter*>(BandPanoramas[i])}) {
      parameter->GetDoubleValue().SetNumber(0.0);
      parameter->GetDoubleValue().Clamp();
    }
    WriteSwitch(*BandMutes[i], false);
    WriteSwitch(*BandBypasses[i], false);
  }
  BandCount = count;
}

// ---- change handlers ----

void YAudioPluginMB::OnCrossoverKindChanged(YEventArgs*) {
  ReInitializeCrossover(false);
  SetupAndReportLatency();
}

void YAudioPluginMB::OnLevelSlopeChanged(YEventArgs*) {
  // The "Level" split follows its slope at every block anyway.
  if (EffectiveKind != KindLevel) RebuildCrossover.store(1);
}

void YAudioPluginMB::OnCrossoverParameterChanged(YEventArgs*) { RebuildCrossover.store(1); }

void YAudioPluginMB::OnSpectralResolutionChanged(YEventArgs*) {
  RebuildCrossover.store(1);
  // The FFT size, and with it the latency, follows: report it a quarter
  // second from now.
  DeferredSetupCountdown = int32_t(std::nearbyint(InternalSampleRate * 0.25));
}
