// Set-up, latency, oversampling and the MIDI step of the sub-block loop.

#include <algorithm>
#include <cmath>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YDisplayFeeds.h"
#include "plugin/YPluginDescription.h"

namespace {
// Clears a sleep-flag bit when the scope ends, also on an exception.
struct SleepFlagScope {
  uint8_t& Flags;
  uint8_t Bit;
  SleepFlagScope(uint8_t& flags, uint8_t bit) : Flags(flags), Bit(bit) { Flags = uint8_t(Flags | Bit); }
  ~SleepFlagScope() { Flags = uint8_t(Flags & ~Bit); }
  SleepFlagScope(const SleepFlagScope&) = delete;
  SleepFlagScope& operator=(const SleepFlagScope&) = delete;
};
}  // namespace

// ---- set-up ----

bool YAudioPlugin::Setup() {
  if (HostSampleRate < 1.0) return false;
  return YGuard(SetupOperation, false, [&] {
    YLocker setup(&GetSetupLock());
    YLocker processing(&GetProcessingLock());
    SleepFlagScope inSetup(SleepFlags, SleepInSetup);
    Setup_Locked();
    return true;
  });
}

void YAudioPlugin::Setup_Locked() {
  YGuard(SetupLockedOperation, [&] {
    // 1. A factor chosen by the rate, once per object.
    if ((Options.RunOptions & YPluginOptions::OversamplingByRate) != 0 &&
        (Options.RunOptions & YPluginOptions::OversamplingByRateApplied) == 0) {
      Options.RunOptions = uint8_t(Options.RunOptions | YPluginOptions::OversamplingByRateApplied);
      const int32_t index = InternalSampleRate > 80000.0 ? 1 : 0;
      for (YSelectionParameter* parameter : {&OversamplingNormal, &OversamplingOffline}) {
        if (parameter->GetSelectionValue().SetIndex(index)) parameter->SendChange(false, false, false);
      }
    }
    // 2, 3. Factor and internal rate.
    UpdateOversamplingFactor();
    InternalSampleRate = HostSampleRate * double(Options.OversamplingFactor);
    SampleRate = InternalSampleRate;

    // 4. MIDI lock, transport, host changes, controller ramps.
    Lock = &GetProcessingLock();
    Transport = YTransportInfo{};
    Transport.Tempo = 120.0;
    Transport.Position = 0.0;
    Transport.BarStart = 0.0;
    Transport.SamplePosition = 0;
    Transport.TimeSignatureNumerator = 4;
    Transport.TimeSignatureDenominator = 4;
    Transport.LoopStart = -1.0;
    Transport.LoopEnd = -1.0;
    Transport.Flags = 0;
    HostFlags.fetch_or(HostChangesAtOnce);
    ControllerRampLength = int32_t(InternalSampleRate * 0.02);

    // 5. Block path memory.
    LastBlockLength = 0;
    LastMusicalPosition = -1.0;

    // 6. Channels.
    int32_t mode = std::clamp(ChannelMode, 0, ChannelModeCount - 1);
    const bool multichannel = mode == ChannelModeSurround || mode == ChannelModeAmbisonics;
    if (multichannel && Options.MaxChannels < 3) mode = 0;
    const bool many = mode == ChannelModeSurround || mode == ChannelModeAmbisonics;
    EffectiveChannelMode = mode;
    ModeChannelLimit = ChannelModes[mode].Channels;
    // The block path reads the channel counts before it tries the set-up
    // lock (the sleep test, the pass-through). They are worked out in locals
    // and written once, and only when they change: a settings load, which
    // sets up again with the same host layout, leaves them untouched.
    int32_t processed = std::min(HostChannels, ChannelModes[mode].Limit);
    int32_t buffer = BufferChannelCount;
    const bool nested = IsNested();
    if (nested) {
      if (many) processed = ModeChannelLimit = HostChannels;
    } else {
      if (mode == ChannelModeAmbisonics) ModeChannelLimit = Surround.GetAmbisonicChannelCount();
      if (mode == ChannelModeSurround) ModeChannelLimit = 8;
      if (many) processed = std::min(HostChannels, ModeChannelLimit);
      buffer = HostChannels >= 3 ? HostChannels : 2;
    }
    if (processed < 0) processed = 0;
    if (ProcessedChannels != processed) ProcessedChannels = processed;
    if (BufferChannelCount != buffer) BufferChannelCount = buffer;
    if (many) {
      Surround.WorkingEnabled.Clear();
      for (const uint8_t enabled : Surround.ChannelEnabled) Surround.WorkingEnabled.Add(enabled);
      int32_t enabled = 0;
      const int32_t known = std::min(ProcessedChannels, Surround.WorkingEnabled.GetCount());
      for (int32_t i = 0; i < known; ++i) enabled += Surround.WorkingEnabled[i] != 0 ? 1 : 0;
      if (enabled == 0) {
        if (Surround.WorkingEnabled.GetCount() == 0) {
          Surround.WorkingEnabled.Add(1);
        } else {
          Surround.WorkingEnabled[0] = 1;
        }
        enabled = 1;
      }
      Surround.EnabledCount = enabled;
      ModeChannelLimit = std::min(ModeChannelLimit, enabled);
    }
    ProcessedChannelCount = std::min(ProcessedChannels, ModeChannelLimit);
    if (!nested) MidSide = ChannelModes[mode].MidSide ? 1 : 0;

    // 7. Oversampler.
    SetupOversampler(true);

    // 8. Multiparameters and modulators (the arpeggiator is set up by its
    // subsystem).
    UpdateMultiParameterActivity();
    for (YMultiParameter* multi : MultiParameters) multi->UpdateStepCount();
    SetupModulators();

    // 9. Limiter.
    LimiterActive = Limiter;
    if (LimiterActive != 0) {
      LimiterState.InputWeight = 1.0;
      LimiterState.PreviousWeight = 0.0;
      LimiterState.Attack = 0.0;
      LimiterState.Release = std::fabs(0.01 * HostSampleRate) < 1e-10 ? 0.0 : std::exp(-100.0 / HostSampleRate);
      LimiterChannels.Resize(2 * ProcessedChannels, true);
      LimiterChannels.Clear();
    }

    // 10. MIDI.
    Reset();
    ClearPendingMIDIEvents();

    // 11.
    PrepareArpeggiator();
    UpdateHook();
    UpdatePending.store(false);

    // 12.
    SetupLatencyCompensation();

    // 13.
    if ((Options.RunOptions & YPluginOptions::AlwaysResetAfterSetup) != 0 || Parent == nullptr) RequestReset();

    // 14. After a set-up the first silent block may put the plug-in to sleep.
    SleepCountdown = AsleepMarker;
    SleepFlags = uint8_t(SleepFlags | SleepTailPhase);

    // 15.
    UpdateDisplaySampleRates(false);
    SleepFlags = uint8_t(SleepFlags & ~0x06);
    HeldNoteCount = 0;
    LastNoteChannel = -1;

    // 16.
    UpdateMaxLFOBlockSize();
    YAudioPluginBase::Setup_Locked();

    // 17.
    if (UpdatePending.exchange(false)) UpdateHook();
  });
}

void YAudioPlugin::Reinitialize() {
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  Setup();
  TotalLatency = GetTotalLatency();
  ReportLatency(EnableLatencyReporting != 0 ? TotalLatency : 0);
  CancelDeferredSetup();
  SetListFlags(ListResetRamps);
}

void YAudioPlugin::SetupAndReportLatency() {
  Setup();
  TotalLatency = GetTotalLatency();
  ReportLatency(EnableLatencyReporting != 0 ? TotalLatency : 0);
  CancelDeferredSetup();
  if (IsNested()) UserRequest2.ExecuteImmediately(YEventArgs{nullptr, nullptr, 0});
}

void YAudioPlugin::ReportLatency(int32_t latency) {
  if (ReportLatencyCallback != nullptr) ReportLatencyCallback(ReportLatencyContext, latency);
  LatencyChanged.store(true);
}

void YAudioPlugin::SetupOversampler(bool configure) {
  if (Options.OversamplingFactor <= 1) {
    PositionScale = 1;
    PositionOffset = 0;
    return;
  }
  if (!Oversampler) Oversampler = std::make_unique<YOversampler>();
  if (!configure) return;
  YLocker processing(&GetProcessingLock());
  Oversampler->Configure(HostSampleRate, Options.OversamplingFactor, HQOversampling.IsOn());
  PositionScale = Options.OversamplingFactor;
  PositionOffset = Options.OversamplingFactor * Oversampler->GetLatency() / 2;
  const int32_t count = std::max(InputBusCount, OutputBusCount) * std::max(ProcessedChannels, 0);
  if (ResamplerStates.GetCount() > count) ResamplerStates.SetCount(count);
  while (ResamplerStates.GetCount() < count) ResamplerStates.Add(new YResamplerState());
  for (YResamplerState* state : ResamplerStates) Oversampler->PrepareState(*state, std::max(MaxBlockLength, 1));
}

template <typename Line>
void YAudioPlugin::SizeDelayList(YPointerArray<Line>& list, int32_t count, int32_t length) {
  if (count < 0) count = 0;
  if (list.GetCount() > count) list.SetCount(count);
  while (list.GetCount() < count) list.Add(new Line());
  for (Line* line : list) {
    line->SetLength(length);
    line->GetBuffer().Clear();
  }
}

void YAudioPlugin::SetupLatencyCompensation() {
  ProcessingLatency = GetLatency();
  const int32_t total = GetTotalLatency();
  const int32_t inputs = InputBusCount;
  const int32_t outputs = OutputBusCount;
  const int32_t pairs = std::min(inputs, outputs);
  const int32_t lines = std::max(inputs, outputs) * ProcessedChannels;

  SizeDelayList(UnprocessedDelays, total != 0 ? std::max(HostChannels - ProcessedChannels, 0) * pairs : 0, total);

  int32_t modeLines = 0;
  if (inputs >= 1 && ProcessingLatency != 0) {
    if (ModeChannelLimit <= 1) {
      modeLines = 1;
    } else if (EffectiveChannelMode > 10 && ProcessedChannels != Surround.EnabledCount) {
      modeLines = lines;
    }
  }
  SizeDelayList(ModeDelays, modeLines, ProcessingLatency);
  SizeDelayList(AuditionDelays, AuditionDifference != 0 && ProcessingLatency != 0 ? lines : 0, ProcessingLatency);
  SizeDelayList(DryDelays, total >= 1 ? ProcessedChannels * pairs : 0, total);
  // The chain's look-ahead and frames are flushed of a stale moment after at
  // most twice their latency.
  BypassRefillLength = total >= 1 ? 2 * total : 0;

  AGCActive = AGC;
  if (AGCActive != 0) {
    AGCUnit.Delay = total;
    AGCStartupCountdown = AGCUnit.Setup(HostSampleRate, ProcessedChannels);
  }

  // The block path's own scratch, as many channels of the largest host block
  // as its copies need. Not emptied: every channel is written by the step
  // that reads it (the zero channel by each use), so room for a copy the
  // configuration never makes stays untouched, and costs the process no
  // resident pages.
  BlockScratchChannels = GetBlockScratchChannels();
  BlockScratch.Resize(BlockScratchChannels * std::max(MaxBlockLength, 1), false);
}

// ---- latency ----

int32_t YAudioPlugin::GetTotalLatency() {
  const int32_t factor = std::max(Options.OversamplingFactor, 1);
  int32_t total = GetLatency() / factor;
  if (factor >= 2) {
    SetupOversampler(false);
    total += Oversampler->GetLatency();
  }
  return total;
}

int32_t YAudioPlugin::GetReportedLatency() { return EnableLatencyReporting != 0 ? GetTotalLatency() : 0; }

int32_t YAudioPlugin::GetTailLength() {
  const int32_t tail = GetProcessingTail();
  if (tail < 0) return -1;
  const int32_t factor = Options.OversamplingFactor;
  if (factor < 2) return tail;
  SetupOversampler(false);
  return tail / factor + Oversampler->GetTail();
}

bool YAudioPlugin::RequestLatencyRefresh() { return TryPostOnce(LatencyRefreshRequest, this); }

void YAudioPlugin::OnLatencyRefreshRequest(YEventArgs*) { RefreshLatency(); }

bool YAudioPlugin::RefreshLatency() {
  if (!UpdateLatency()) {
    // Busy elsewhere: the block path asks again with its next block.
    DeferredSetupCountdown = 0;
    return false;
  }
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  SetupLatencyCompensation();
  CancelDeferredSetup();
  if (!MayChangeLatency()) {
    TotalLatency = GetTotalLatency();
    return false;
  }
  return ReportChangedLatency();
}

bool YAudioPlugin::ReportChangedLatency() {
  int32_t latency = 0;
  bool changed = false;
  {
    // Read while no set-up rebuilds the chain; the host is told after.
    YLocker setup(&GetSetupLock());
    const int32_t before = TotalLatency;
    TotalLatency = GetTotalLatency();
    latency = EnableLatencyReporting != 0 ? TotalLatency : 0;
    // Against what the host was told last, not the latency last computed: a
    // set-up in between (a load's) computes without telling.
    changed = PluginInterface != nullptr ? latency != PluginInterface->GetReportedLatencyValue()
                                         : TotalLatency != before;
  }
  if (changed) ReportLatency(latency);
  return changed;
}

// ---- sleep, oversampling, block sizes ----

void YAudioPlugin::RequestCleanStart() {
  GetOutermostPlugin().CleanStartRequests.fetch_add(1, std::memory_order_release);
}

void YAudioPlugin::SnapRampStarts(uint32_t requests) {
  CleanStartTaken = requests;
  for (YParameter* parameter : GetParameters()) {
    if (parameter != nullptr) parameter->SnapRampStart();
  }
}

void YAudioPlugin::RequestReset() {
  RequestCleanStart();
  const bool intelligent = (Options.RunOptions & YPluginOptions::IntelligentSleepDefault) != 0;
  const uint8_t run = uint8_t(intelligent ? Options.RunOptions | YPluginOptions::IntelligentSleep
                                          : Options.RunOptions & ~YPluginOptions::IntelligentSleep);
  if (Options.RunOptions != run) Options.RunOptions = run;
  if (intelligent) return;
  NotProcessing = false;
  RunFlags = uint8_t(RunFlags | RunResetPending);
  SleepCountdown = 2 * int32_t(std::rint(HostSampleRate));
  SleepFlags = uint8_t(SleepFlags & ~SleepTailPhase);
}

void YAudioPlugin::UpdateOversamplingFactor() {
  int32_t index = OversamplingNormal.GetIndex();
  if ((RunFlags & RunOffline) != 0) index = std::max(index, OversamplingOffline.GetIndex());
  index = std::clamp(index, 0, OversamplingItemCount - 1);
  Options.OversamplingFactor = OversamplingFactors[index];
}

int32_t YAudioPlugin::OversamplingIndexForFactor(int32_t factor) {
  if (factor < 2 || factor > 1024) return 0;
  if (factor <= 8) return factor - 1;
  int32_t index = 8;
  for (int32_t limit = 16; limit < factor; limit *= 2) ++index;
  return index;
}

void YAudioPlugin::SelectOversamplingFactor(YSelectionParameter& parameter, int32_t factor) {
  YSelectionValue& value = parameter.GetSelectionValue();
  const int32_t before = value.GetIndex();
  value.SetIndex(OversamplingIndexForFactor(factor));
  value.Clamp();
  if (value.GetIndex() != before) parameter.SendChange(false, false, false);
}

void YAudioPlugin::SetOversampling(int32_t factor) { SelectOversamplingFactor(OversamplingNormal, factor); }

void YAudioPlugin::UpdateMaxLFOBlockSize() {
  int32_t size = std::max(MaxLFOBlockSize, 1);
  const int32_t channels = ProcessedChannelCount;
  if (channels >= 32) {
    size = std::min(size, 128);
  } else if (channels >= 16) {
    size = std::min(size, 256);
  } else if (channels >= 8) {
    size = std::min(size, 512);
  }
  LFOBlockSize = size;
}

void YAudioPlugin::UpdateDisplaySampleRates(bool force) {
  YPluginDescription* description = GetPresetDescription();
  if (description == nullptr || (!force && !description->DisplaysPresent.load(std::memory_order_acquire))) return;
  YLocker lock(&description->DisplayLock);
  for (const auto& analyzer : description->AnalyzerDisplays) {
    if (analyzer) analyzer->SetSampleRate(InternalSampleRate, GetProcessingLock());
  }
  for (const auto& tuner : description->TunerDisplays) {
    if (tuner) tuner->SetSampleRate(InternalSampleRate);
  }
}

// ---- MIDI step of the sub-block loop ----

int32_t YAudioPlugin::ConsumeDueMIDIEvents(int32_t samples, bool limitByVoices) {
  const int32_t count = GetPendingMIDICount();
  if (count == 0) return samples;
  int32_t consumed = 0;
  const int32_t first = GetMIDIEventPosition(GetPendingMIDIEvents()[0]);
  if (first > 0) {
    samples = std::min(samples, first);
  } else {
    // The list is read afresh for every event: a receiver may schedule more.
    while (consumed < count && GetMIDIEventPosition(GetPendingMIDIEvents()[consumed]) <= 0) {
      const uint64_t event = GetPendingMIDIEvents()[consumed];
      uint8_t message[4];
      for (int32_t b = 0; b < 4; ++b) message[b] = GetMIDIEventByte(event, b);
      ProcessMIDIEvent(0, message);
      ++consumed;
    }
    if (consumed < count) samples = std::min(samples, GetMIDIEventPosition(GetPendingMIDIEvents()[consumed]));
    if (limitByVoices) samples = std::min(samples, GetShortestVoiceTime());
  }
  ConsumePendingMIDIEvents(consumed, samples);
  return samples;
}
