// YAudioPluginMB: construction and destruction, the band plug-ins, host
// parameters and linked band edits, set-up, reset, modulator block length,
// latency, tail, silence hold and latency compensation.

#include "plugin/YAudioPluginMB.h"

#include <algorithm>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "plugin/YSpectrumBandAnalyzer.h"

namespace {

// Lowers the flag when the scope ends, also on an exception.
struct GuardRelease {
  std::atomic<int32_t>& Guard;
  ~GuardRelease() { Guard.store(0); }
};

constexpr char BandGroupStem[] = "Band ";
constexpr int32_t BandGroupStemLength = 5;

}  // namespace

// ---- construction and destruction ----

YAudioPluginMB::YAudioPluginMB(const YPluginCreationInfo& creation)
    : YAudioPlugin(creation),
      GainLayout(YValueStore::Own<double>(1.0), 0.0, 1.0),
      PercentLayout(YValueStore::Own<double>(0.0), 0.0, 1.0),
      PanoramaLayout(YValueStore::Own<double>(0.0), -1.0, 1.0),
      DryWet(YValueStore::Own<double>(1.0), 0.0, 1.0),
      DryWet2(YValueStore::Own<double>(1.0), 0.0, 1.0),
      InputGain(YValueStore::Own<double>(0.0)),
      OutputGain(YValueStore::Own<double>(0.0)),
      TempGain(YValueStore::Own<double>(0.0)),
      CrossoverType(YValueStore::Own<int32_t>(0), KindCount, &KindTable),
      CrossoverAnalogMode(YValueStore::Own<int32_t>(DefaultAnalogMode), AnalogModeCount, &AnalogModeTable),
      CrossoverLevelSlope(YValueStore::Own<double>(0.5), 0.0, 1.0),
      CrossoverLevelValue(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CSSlope(YValueStore::Own<double>(0.0), -12.0, 12.0),
      CSSmoothing(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CSTransientRelease(YValueStore::Own<double>(0.05), 0.0, 1.0),
      CSTransientResolution(YValueStore::Own<double>(0.05), 0.0, 0.2),
      CSSpectralResolution(YValueStore::Own<double>(0.5), 0.0, 1.0) {
  BandAnalyzer = std::make_unique<YSpectrumBandAnalyzer>();
}

YAudioPluginMB::~YAudioPluginMB() {
  // Nothing may reach this object's handlers while its members go.
  DisconnectAll();
  YGuard(DestructorOperation, [&] {
    ClearParameters();
    for (YAudioPlugin* band : BandPlugins) {
      const int32_t at = Listeners.IndexOf(band);
      if (at >= 0) Listeners.RemoveAt(at);
    }
    MasterPlugin.reset();
    BandPlugins.DeleteAll();
  });
  MasterPlugin.reset();
  BandPlugins.DeleteAll();
  InputDelays.Clear(false, true);
  DryDelays.Clear(false, true);
}

void YAudioPluginMB::AddBandPlugin(std::unique_ptr<YAudioPlugin> band) { BandPlugins.Add(std::move(band)); }

void YAudioPluginMB::SetMasterPlugin(std::unique_ptr<YAudioPlugin> master) { MasterPlugin = std::move(master); }

// ---- host parameters ----

void YAudioPluginMB::RegisterHostParameters() {
  // The object's own parameters first; the core's switches, multiparameters
  // and controllers come last.
  YAudioPluginBase::RegisterHostParameters();
  YParameterList& list = GetParameterList();
  const YString noGroup;
  auto add = [&](YParameter* parameter) { list.AddParameter(parameter, noGroup); };
  if (MBOptions.DryWet) add(&DryWet);
  if (MBOptions.DryWet2) add(&DryWet2);
  if (MBOptions.InputGain) add(&InputGain);
  if (MBOptions.OutputGain) add(&OutputGain);
  if (MBOptions.TempGain) add(&TempGain);
  for (YParameter* parameter :
       {static_cast<YParameter*>(&CrossoverType), static_cast<YParameter*>(&CrossoverAnalogMode),
        static_cast<YParameter*>(&CrossoverLevelSlope), static_cast<YParameter*>(&CrossoverLevelValue),
        static_cast<YParameter*>(&CSSlope), static_cast<YParameter*>(&CSSmoothing),
        static_cast<YParameter*>(&CSTransientRelease), static_cast<YParameter*>(&CSTransientResolution),
        static_cast<YParameter*>(&CSSpectralResolution)}) {
    add(parameter);
  }
  if (!MBOptions.Compact) {
    for (YGainParameter* gain : BandGains) add(gain);
    for (YLockedCrossoverPositionParameter* limit : Limits) add(limit);
    for (YPanoramaParameter* pan : BandPanoramas) add(pan);
    for (int32_t i = 0; i < BandMutes.GetCount(); ++i) {
      add(BandMutes[i]);
      if (i < BandBypasses.GetCount()) add(BandBypasses[i]);
    }
  }
  if (MasterPlugin) AddSubPluginParameters(*this, *MasterPlugin, MasterName, false);
  if (!MBOptions.Compact) {
    for (int32_t i = 0; i < BandPlugins.GetCount(); ++i) {
      AddSubPluginParameters(*this, *BandPlugins[i], NumberedName(BandGroupStem, i + 1), false);
    }
  }
  RegisterOwnParameters();
}

bool YAudioPluginMB::IsLinkingRequested() const {
  if (Link != 0) return true;
  if (EditorInput == nullptr || !GetWindowContext().EditorOpen.load()) return false;
  return (EditorInput->GetInputState() & YEditorInput::AltKey) != 0;
}

void YAudioPluginMB::ParameterEdited(int32_t index, double value) {
  YAudioPlugin::ParameterEdited(index, value);
  int32_t idle = 0;
  // An edit that linking itself made ends here.
  if (!LinkedEditGuard.compare_exchange_strong(idle, 1)) return;
  const GuardRelease release{LinkedEditGuard};
  if (!IsLinkingRequested()) return;
  const YString name = GetParameterList().GetEntryName(index);
  if (name.GetLength() <= BandGroupStemLength) return;
  if (name.CompareNoCaseNoAccents(0, YTextView(BandGroupStem), 0, BandGroupStemLength) != 0) return;
  const int32_t own = int32_t(name[BandGroupStemLength]) - int32_t(u'1');
  if (own < 0 || own >= BandCount) return;
  const YString tail = name.Mid(BandGroupStemLength + 1, name.GetLength() - BandGroupStemLength - 1);
  for (int32_t k = 0; k < BandCount; ++k) {
    if (k == own) continue;
    YString other = name.Mid(0, BandGroupStemLength);
    other.Append(char16_t(u'1' + k));
    other.Append(tail);
    // An unknown name has shown its warning in the look-up and is skipped.
    const int32_t found = FindParameter(other);
    YParameter* parameter = found >= 0 ? GetParameterList().GetParameter(found) : nullptr;
    if (parameter == nullptr) continue;
    parameter->SetNormalized(value);
    parameter->SendChange(true, false, false);
  }
}

// ---- life cycle ----

void YAudioPluginMB::Deinitialize() {
  YAudioPlugin::Deinitialize();
  if (MasterPlugin) MasterPlugin->Deinitialize();
  for (YAudioPlugin* band : BandPlugins) band->Deinitialize();
}

void YAudioPluginMB::SetupGUI() {
  YGuard(SetupGUIOperation, [&] { YAudioPlugin::SetupGUI(); });
}

void YAudioPluginMB::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  YGuard(SetupLockedMBOperation, [&] {
    const int32_t channels = ProcessedChannelCount;
    SideChainInUse = 0;
    for (YAudioPlugin* band : BandPlugins) CopySetupToSubPlugin(*band, true);
    if (MasterPlugin) CopySetupToSubPlugin(*MasterPlugin, true);
    ReInitializeCrossover(true);
    ClearDelayLines();
    if (BandAnalyzer) {
      BandAnalyzer->SetLock(&GetProcessingLock());
      BandAnalyzer->Setup(InternalSampleRate, true);
    }
    ClearCrossoverMemory(InputBusCount, channels);
    BlockBufferLength = GetInternalBlockLength();
    BlockBuffers.Resize(GetMultibandScratchChannels() * BlockBufferLength, false);
    BlockBuffers.Clear();
    // The core sized its own latency delays before the bands and the
    // crossover had their new latencies.
    if (GetLatency() != ProcessingLatency) SetupLatencyCompensation();
  });
}

void YAudioPluginMB::ClearDelayLines() {
  for (YBandDelayTable* table : {&InputDelays, &DryDelays}) {
    for (int32_t band = 0; band < table->Count(); ++band) {
      YLatencyDelayEntry& entry = (*table)[band];
      for (int32_t line = 0; line < entry.Lines.GetCount(); ++line) {
        if (entry.Lines[line].GetLength() > 0) entry.Lines[line].GetBuffer().Clear();
      }
    }
  }
}

void YAudioPluginMB::ClearCrossoverMemory(int32_t buses, int32_t channels) {
  const int32_t slots = BufferChannelCount;
  auto forEachSlot = [&](auto&& visit) {
    for (int32_t bus = 0; bus < buses; ++bus) {
      for (int32_t channel = 0; channel < channels; ++channel) visit(bus * slots + channel);
    }
  };
  switch (EffectiveKind) {
    case KindAnalog:
      forEachSlot([&](int32_t index) {
        if (index >= AnalogStates.GetCount()) return;
        AnalogStates[index]->Reset();
        // The block path does not grow the running buffer.
        AnalogStates[index]->Prepare(GetInternalBlockLength());
      });
      break;
    case KindAnalogLP:
    case KindLinearPhase:
    case KindHybrid:
      forEachSlot([&](int32_t index) {
        if (index >= ConvolverStates.GetCount()) return;
        YFFTConvolverStateArray& states = *ConvolverStates[index];
        for (int32_t i = 0; i < states.Count(); ++i) {
          YGuard(SetupLockedMBOperation, [&] { states[i]->Restart(); });
        }
      });
      break;
    case KindPanorama:
      StereoWeights.Reset();
      break;
    case KindSpectrum:
    case KindTonalTransient:
      for (YSpectralSplitter* splitter : SpectralSplitters) splitter->Reset();
      break;
    default:
      break;
  }
}

void YAudioPluginMB::RequestReset() {
  YAudioPlugin::RequestReset();
  auto sleepPermitted = [](const YAudioPlugin& plugin) {
    return (plugin.Options.RunOptions & YPluginOptions::IntelligentSleep) != 0;
  };
  if (!sleepPermitted(*this)) return;
  const auto forbidSleep = [&] {
    Options.RunOptions = uint8_t(Options.RunOptions & ~YPluginOptions::IntelligentSleep);
  };
  const int32_t n = std::min(BandCount, BandPlugins.GetCount());
  for (int32_t i = 0; i < n; ++i) {
    BandPlugins[i]->RequestReset();
    if (!sleepPermitted(*BandPlugins[i])) {
      forbidSleep();
      return;
    }
  }
  if (MasterPlugin && MasterEnabled != 0) {
    MasterPlugin->RequestReset();
    if (!sleepPermitted(*MasterPlugin)) forbidSleep();
  }
}

void YAudioPluginMB::UpdateMaxLFOBlockSize() {
  YAudioPlugin::UpdateMaxLFOBlockSize();
  int32_t size = LFOBlockSize;
  if (MasterPlugin) size = std::min(size, MasterPlugin->MaxLFOBlockSize);
  const int32_t n = std::min(BandCount, BandPlugins.GetCount());
  for (int32_t i = 0; i < n; ++i) size = std::min(size, BandPlugins[i]->MaxLFOBlockSize);
  LFOBlockSize = std::max(size, int32_t(1));
}

// ---- latency, tail and silence hold ----

int32_t YAudioPluginMB::CombineBandValues(int32_t (*value)(YAudioPlugin&)) const {
  const int32_t n = std::min(BandCount, BandPlugins.GetCount());
  int32_t combined = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = value(*BandPlugins[i]);
    combined = EffectiveKind == KindSerial ? combined + v : std::max(combined, v);
  }
  return combined;
}

// Every band's latency is counted at this plug-in's rate, the same figure the
// compensation aligns the bands with, so an oversampling band reports what it
// delays. While an alignment is in force its figure counts: a band whose
// latency moved shows in the latency once the refresh has aligned it.
int32_t YAudioPluginMB::GetLatency() const {
  const int32_t aligned = EffectiveKind != KindSerial ? AlignedLatency.load(std::memory_order_relaxed) : -1;
  int32_t latency = aligned >= 0 ? aligned
                                 : CombineBandValues([](YAudioPlugin& band) { return band.GetTotalLatency(); });
  if (MasterPlugin && MasterEnabled != 0) latency += MasterPlugin->GetTotalLatency();
  return latency + CrossoverLatency;
}

int32_t YAudioPluginMB::GetSleepTail() const {
  auto hold = [](YAudioPlugin& plugin) { return plugin.GetTotalLatency() + plugin.GetSleepTail(); };
  int32_t samples = CombineBandValues(hold);
  if (MasterPlugin && MasterEnabled != 0) samples += hold(*MasterPlugin);
  return samples + CrossoverLatency;
}

int32_t YAudioPluginMB::GetProcessingTail() const {
  const int32_t n = std::min(BandCount, BandPlugins.GetCount());
  int32_t tail = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = BandPlugins[i]->GetProcessingTail();
    if (t < 0) return -1;
    tail = EffectiveKind == KindSerial ? tail + t : std::max(tail, t);
  }
  if (MasterPlugin) {
    const int32_t t = MasterPlugin->GetProcessingTail();
    if (t < 0) return -1;
    tail += t;
  }
  if (n < 2) return tail;
  switch (EffectiveKind) {
    case KindAnalogLP:
    case KindLinearPhase:
    case KindHybrid:
    case KindSpectrum:
    case KindTonalTransient:
      return tail + 2 * CrossoverLatency;
    case KindAnalog:
      return tail + AnalogTail;
    default:
      return tail;
  }
}

int32_t YAudioPluginMB::ReadBandLatencies(int32_t* latencies, int32_t& count) const {
  count = std::min(std::clamp(BandCount, int32_t(0), BandPlugins.GetCount()), MaxAlignedBands);
  int32_t largest = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t own = BandPlugins[i]->GetTotalLatency();
    const bool bypassed = i < BandBypasses.GetCount() && BandBypasses[i]->IsOn();
    latencies[i] = bypassed ? 0 : own;
    largest = std::max(largest, own);
  }
  return count >= 2 ? largest : -1;
}

bool YAudioPluginMB::IsLatencyCompensationCurrent() const {
  int32_t latencies[MaxAlignedBands];
  int32_t n = 0;
  const int32_t aligned = ReadBandLatencies(latencies, n);
  if (n != AlignedBandCount || InputBusCount * ProcessedChannelCount != AlignedLineCount ||
      aligned != AlignedLatency.load(std::memory_order_relaxed)) {
    return false;
  }
  return std::equal(latencies, latencies + n, AlignedBandLatencies);
}

bool YAudioPluginMB::UpdateLatency() {
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  InitMultiBandLatencyCompensation();
  return true;
}

void YAudioPluginMB::InitMultiBandLatencyCompensation() {
  if (!MBOptions.LatencyCompensation) return;
  int32_t latencies[MaxAlignedBands] = {};
  int32_t n = 0;
  const int32_t aligned = ReadBandLatencies(latencies, n);
  const int32_t lines = InputBusCount * ProcessedChannelCount;
  AlignedBandCount = n;
  AlignedLineCount = lines;
  std::copy(latencies, latencies + n, AlignedBandLatencies);
  AlignedLatency.store(aligned, std::memory_order_relaxed);
  auto sizeTable = [&](YBandDelayTable& table, int32_t bands) {
    table.SetBandCount(bands);
    for (int32_t i = 0; i < bands; ++i) table[i].SetLineCount(lines);
  };
  auto setLength = [](YLatencyDelay& line, int32_t length) {
    if (line.GetRequestedLength() == length && line.GetLength() > 0) return;
    if (line.SetLength(length)) line.GetBuffer().Clear();
  };
  if (n < 2) {
    InputDelays.Clear(false, true);
    const int32_t latency = n == 1 ? latencies[0] : 0;
    if (!MBOptions.DryWet || latency == 0) {
      DryDelays.Clear(false, true);
      return;
    }
    sizeTable(DryDelays, 1);
    for (int32_t j = 0; j < lines; ++j) setLength(DryDelays[0].Lines[j], latency);
    return;
  }
  const int32_t most = *std::max_element(latencies, latencies + n);
  const int32_t least = *std::min_element(latencies, latencies + n);
  const bool equal = most == least;
  if (equal) {
    InputDelays.Clear(false, true);
  } else {
    sizeTable(InputDelays, n);
  }
  const bool dry = MBOptions.DryWet && most != 0;
  if (dry) {
    sizeTable(DryDelays, n);
  } else {
    DryDelays.Clear(false, true);
    if (equal) return;
  }
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < lines; ++j) {
      if (!equal) setLength(InputDelays[i].Lines[j], most - latencies[i]);
      if (dry) setLength(DryDelays[i].Lines[j], latencies[i]);
    }
  }
}
