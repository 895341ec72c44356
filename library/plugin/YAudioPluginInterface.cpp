// YAudioPluginInterface: attachment, host set-up, the host block entry, the
// latency report and the host edit gestures. The host state chunk is in
// YAudioPluginState.cpp.

#include "plugin/YAudioPluginInterface.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "core/YStringCompare.h"
#include "core/YWarning.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformFloat.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"
#include "plugin/YOversampler.h"
#include "system/YModule.h"

namespace {

// Set once a host with the keyboard quirk was seen; never cleared.
std::atomic<bool> HostQuirk{false};

constexpr char QuirkHostPrefix[] = "Bitwig";

// Signed distance between two readings of the wrapping 32-bit clock.
uint32_t ClockDistance(uint32_t a, uint32_t b) {
  const int32_t d = int32_t(a - b);
  return d < 0 ? uint32_t(-int64_t(d)) : uint32_t(d);
}

void ReportLatencyThroughInterface(void* context, int32_t latency) {
  static_cast<YAudioPluginInterface*>(context)->ReportLatency(latency);
}

// Whether the host sent every channel the plug-in works with (w of them, or
// h >= w) on each of `buses` buses of stride s: then PrepareChannelPointers
// has nothing to complete. Most blocks; asked before the call, which would
// cost more than the answer.
[[gnu::always_inline]] inline bool HoldsEveryChannel(float* const* pointers, int32_t h, int32_t w, int32_t s,
                                                     int32_t buses) {
  if (pointers == nullptr || (h > 0 && h < w)) return false;
  const int32_t channels = w > 1 ? w : 1;
  if (channels == s) {
    // The buses' entries follow each other without a gap: one run.
    for (int64_t i = 0, entries = int64_t(buses) * s; i < entries; ++i)
      if (pointers[i] == nullptr) return false;
    return true;
  }
  for (int32_t b = 0; b < buses; ++b) {
    float* const* bus = pointers + int64_t(b) * s;
    for (int32_t c = 0; c < channels; ++c)
      if (bus[c] == nullptr) return false;
  }
  return true;
}

}  // namespace

YTransportInfo YAudioPluginInterface::UnknownTransport() {
  YTransportInfo t;
  t.Tempo = -1.0;
  t.Position = -1.0;
  t.BarStart = -1.0;
  t.SamplePosition = -1;
  t.TimeSignatureNumerator = 4;
  t.TimeSignatureDenominator = 4;
  t.LoopStart = -1.0;
  t.LoopEnd = -1.0;
  t.Flags = 0;
  return t;
}

YAudioPluginInterface::YAudioPluginInterface() : Transport(UnknownTransport()) {}

YAudioPluginInterface::~YAudioPluginInterface() {
  YGuard(DestructorOperation, [&] { LeaveGuiTick(); });
  YModule* module = Module;
  {
    // The tick of other instances runs the one global event queue, which
    // holds this plug-in's posted events until they are destroyed: no tick
    // may run them while they go.
    YLocker tick(&YGuiTick::GetLock());
    YGuard(DestructorOperation, [&] {
      if (Plugin) Plugin->Deinitialize();
    });
    YGuard(DestructorOperation, [&] {
      std::unique_ptr<YAudioPlugin> plugin = std::move(Plugin);
      plugin.reset();
    });
  }
  YGuard(DestructorOperation, [&] {
    Module = nullptr;
    YModuleDecRef(module);
  });
}

// ---- host-bound operations ----

void YAudioPluginInterface::TouchAutomation(int32_t index, YParameterGestureArgs& event) {
  if (event.Kind == YParameterGestureArgs::GestureBegins)
    BeginTouch(index);
  else if (event.Kind == YParameterGestureArgs::GestureEnds)
    EndTouch(index);
}

void YAudioPluginInterface::EndAllEdits() {
  YLocker lock(&TouchLock);
  for (const YTouchEntry& entry : TouchedParameters) EndEdit(entry.Index);
  TouchedParameters.Clear();
}

void YAudioPluginInterface::ReportLatency(int32_t samples) {
  ReportedLatency = samples;
  if (samples != 0) LatencyReported = 1;
}

// ---- attachment ----

void YAudioPluginInterface::AttachPlugin(std::unique_ptr<YAudioPlugin> plugin, const YString& formatName) {
  if (!plugin) return;
  Module = plugin->GetModule();
  YModuleIncRef(Module);
  Plugin = std::move(plugin);
  Plugin->PluginInterface = this;
  Plugin->ReportLatencyCallback = &ReportLatencyThroughInterface;
  Plugin->ReportLatencyContext = this;
  FormatName = formatName;
  SizeScratch(DefaultScratchLength);
  try {
    Plugin->Initialize();
  } catch (const YException& e) {
    ShowWarningBox(e.GetMessage());
  }
  HostInputChannels = Plugin->Options.MaxChannels;
  HostOutputChannels = Plugin->Options.MaxChannels;
  Plugin->HostChannels = Plugin->Options.MaxChannels;
}

void YAudioPluginInterface::DetectHostQuirks() {
  const int32_t length = int32_t(sizeof(QuirkHostPrefix) - 1);
  if (HostProductName.GetLength() < length) return;
  for (int32_t i = 0; i < length; ++i) {
    if (FoldNoCase(HostProductName[i]) != FoldNoCase(char16_t(QuirkHostPrefix[i]))) return;
  }
  HostQuirk.store(true);
}

bool YAudioPluginInterface::HasHostQuirk() { return HostQuirk.load(); }

// ---- set-up ----

bool YAudioPluginInterface::SetSampleRate(double rate) {
  if (!Plugin || !IsProcessableSampleRate(rate) || !(std::fabs(rate - Plugin->HostSampleRate) >= 1e-10)) return false;
  Plugin->HostSampleRate = rate;
  return true;
}

bool YAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
  if (inputs == HostInputChannels && outputs == HostOutputChannels) return false;
  HostInputChannels = inputs;
  HostOutputChannels = outputs;
  return true;
}

bool YAudioPluginInterface::SetOffline(bool on) {
  if (!Plugin) return false;
  const bool offline = (Plugin->RunFlags & YAudioPlugin::RunOffline) != 0;
  if (offline == on) return false;
  Plugin->RunFlags =
      uint8_t(on ? Plugin->RunFlags | YAudioPlugin::RunOffline : Plugin->RunFlags & ~YAudioPlugin::RunOffline);
  return true;
}

bool YAudioPluginInterface::SetOfflineAndUpdate(bool on) {
  if (!SetOffline(on)) return false;
  UpdateChannelCount(false);
  return true;
}

// The longest host block the oversampler still processes at its highest factor.
static_assert(YAudioPluginInterface::HighestBlockLength ==
              YOversampler::MaxOversampledBlock / YOversampler::MaxFactor);

bool YAudioPluginInterface::SetMaxBlockLength(int32_t length) {
  if (!IsProcessableBlockLength(length)) return false;
  const int32_t before = ScratchLength;
  SizeScratch(length);
  bool changed = ScratchLength != before;
  if (Plugin && Plugin->MaxBlockLength != length) {
    Plugin->MaxBlockLength = length;
    changed = true;
  }
  return changed;
}

void YAudioPluginInterface::SizeScratch(int32_t length) {
  // A block longer than announced found the scratch short: grow to it now
  // (set-up side, while the host does not process).
  const int32_t shortfall = ScratchShortfall.exchange(0);
  if (shortfall > length) length = shortfall;
  if (length <= ScratchLength) return;
  InputScratch.ResizeZeroed(length, false);
  InputScratch.Clear();
  OutputScratch.Resize(length, false);
  ScratchLength = length;
}

int32_t YAudioPluginInterface::ComputeReportedLatency() {
  if (!Plugin) return 0;
  const int32_t latency = Plugin->GetTotalLatency();
  return Plugin->EnableLatencyReporting ? latency : 0;
}

void YAudioPluginInterface::UpdateChannelCount(bool onlyWhenChanged) {
  if (!Plugin) return;
  int32_t c = HostInputChannels > HostOutputChannels ? HostInputChannels : HostOutputChannels;
  Plugin->AdjustChannelCount(c);
  if (onlyWhenChanged && c == Plugin->HostChannels) return;
  Plugin->HostChannels = c;
  SizeScratch(ScratchLength);
  Plugin->Setup();
  const int32_t latency = Plugin->GetTotalLatency();
  Plugin->TotalLatency = latency;
  ReportLatency(Plugin->EnableLatencyReporting ? latency : 0);
  Plugin->CancelDeferredSetup();
  LatencyChangedRequest.store(LatencyReportWhenChanged);
}

// ---- audio thread ----

bool YAudioPluginInterface::PrepareChannelPointers(float** pointers, int32_t h, int32_t buses, bool isInput,
                                                   int32_t n) {
  if (h == 0 || !Plugin || pointers == nullptr) return true;
  const int32_t w = Plugin->HostChannels;
  const int32_t s = Plugin->BufferChannelCount;
  float* scratch = isInput ? InputScratch.Data() : OutputScratch.Data();
  // Whether any entry will need the scratch: then the block must fit it.
  auto needsScratch = [&]() {
    for (int32_t b = 0; b < buses; ++b) {
      float** bus = pointers + int64_t(b) * s;
      if (bus[0] == nullptr) return true;
      if (h > 0 && h < w) return true;
    }
    return false;
  };
  if (needsScratch() && n > ScratchLength) {
    int32_t shortfall = ScratchShortfall.load(std::memory_order_relaxed);
    while (n > shortfall && !ScratchShortfall.compare_exchange_weak(shortfall, n)) {
    }
    return false;
  }
  for (int32_t b = 0; b < buses; ++b) {
    float** bus = pointers + int64_t(b) * s;
    if (h > 0 && h < w) {
      if (bus[0] == nullptr) {
        for (int32_t c = 0; c < w; ++c) bus[c] = scratch;
        continue;
      }
      for (int32_t c = 1; c < h; ++c)
        if (bus[c] == nullptr) bus[c] = bus[c - 1];
      for (int32_t c = h; c < w; ++c) bus[c] = scratch;
      if (isInput && h == 1 && w == 2) bus[1] = bus[0];
      continue;
    }
    if (w >= 2) {
      if (bus[0] == nullptr) {
        for (int32_t c = 0; c < w; ++c) bus[c] = scratch;
        continue;
      }
      for (int32_t c = 1; c < w; ++c)
        if (bus[c] == nullptr) bus[c] = bus[c - 1];
    } else if (w == 1 && bus[0] == nullptr) {
      bus[0] = scratch;
    }
  }
  return true;
}

void YAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t n) {
  YAudioPluginBase::MarkBlockThread();
  ProcessMarkedAudio(inputs, outputs, n);
}

void YAudioPluginInterface::ProcessMarkedAudio(float** inputs, float** outputs, int32_t n) {
  // The audio thread keeps these bits on: denormals are slow and inaudible.
  PlatformEnableFlushToZero();
  YGuard(ProcessAudioOperation, [&] {
    if (outputs == nullptr || outputs[0] == nullptr || !Plugin || n <= 0) return;
    YAudioPlugin& plugin = *Plugin;
    // What busy locks left out of earlier host calls comes first (both flags
    // are read here: most blocks find neither set and make neither call).
    if (plugin.HasPendingHostValues()) plugin.ApplyPendingHostValues();
    if (plugin.BypassPostDeferred.load(std::memory_order_acquire)) plugin.RetryDeferredPosts();
    const int32_t s = plugin.BufferChannelCount;
    const int32_t bi = plugin.InputBusCount;
    const int32_t bo = plugin.GetOutputBusCount();

    bool fits = true;
    const int32_t w = plugin.HostChannels;
    if (bi > 0 && inputs != nullptr && !HoldsEveryChannel(inputs, HostInputChannels, w, s, bi))
      fits = PrepareChannelPointers(inputs, HostInputChannels, bi, true, n);
    if (!HoldsEveryChannel(outputs, HostOutputChannels, w, s, bo))
      fits = PrepareChannelPointers(outputs, HostOutputChannels, bo, false, n) && fits;
    if (!fits) {
      // The host sent a longer block than it announced and a channel needs the
      // scratch: silence rather than allocate here; the next tick grows it.
      const int32_t channels = HostOutputChannels < s ? HostOutputChannels : s;
      for (int32_t b = 0; b < bo; ++b)
        for (int32_t c = 0; c < channels; ++c)
          if (float* out = outputs[int64_t(b) * s + c]) std::memset(out, 0, size_t(n) * sizeof(float));
      return;
    }

    // A channel whose first sample is absurdly loud carries garbage (a
    // host or driver fault): it is silenced for the block. NaN passes.
    if (inputs != nullptr) {
      const int32_t channels = HostInputChannels < s ? HostInputChannels : s;
      auto guard = [&](float* in) {
        if (in != nullptr && std::fabs(in[0]) > InputGuardLimit) std::memset(in, 0, size_t(n) * sizeof(float));
      };
      // Every channel of each bus (the usual case): the entries in one run.
      if (channels == s) {
        for (int64_t i = 0, entries = int64_t(bi) * s; i < entries; ++i) guard(inputs[i]);
      } else {
        for (int32_t b = 0; b < bi; ++b)
          for (int32_t c = 0; c < channels; ++c) guard(inputs[int64_t(b) * s + c]);
      }
    }

    // The host's musical position refers to what leaves the plug-in; the
    // plug-in works that far ahead of it.
    YTransportInfo transport = Transport;
    const int32_t delay = ReportedLatency;
    if (delay > 0 && transport.Position >= 0.0 && transport.Tempo > 0.0 && plugin.HostSampleRate > 0.0) {
      double p = transport.Position - double(delay) * transport.Tempo / (plugin.HostSampleRate * 60.0);
      if (transport.TimeSignatureNumerator <= 0) transport.TimeSignatureNumerator = 4;
      transport.Position = p;
      const int64_t whole = int64_t(p);
      transport.BarStart = double(whole - whole % transport.TimeSignatureNumerator);
    }
    plugin.ProcessBlock(inputs, outputs, n, transport);
  });
}

// ---- host edit gestures ----

void YAudioPluginInterface::BeginTouch(int32_t index) {
  // Edits made on the audio thread (controller links, modulators) only try the
  // lock: a busy one leaves the gesture as it is, and the edit still goes out.
  const YNoWaitScope::Locker lock(&TouchLock);
  if (!lock.IsHeld()) return;
  const uint32_t now = PlatformMilliseconds();
  for (YTouchEntry& entry : TouchedParameters) {
    if (entry.Index == index) {
      entry.Time = now;
      return;
    }
  }
  // Without room on the audio path (more gestures open than the inline
  // entries hold) the edit goes out without a gesture of its own.
  if (YNoWaitScope::IsActive() && TouchedParameters.GetCount() >= TouchedParameters.GetCapacity() &&
      TouchedParameters.GetCount() >= TouchedInline)
    return;
  TouchedParameters.Add(YTouchEntry{index, now});
  BeginEdit(index);
}

void YAudioPluginInterface::EndTouch(int32_t index) {
  YLocker lock(&TouchLock);
  for (int32_t i = 0; i < TouchedParameters.GetCount(); ++i) {
    if (TouchedParameters[i].Index == index) {
      EndEdit(index);
      RemoveTouchedEntry(i);
      return;
    }
  }
}

void YAudioPluginInterface::NoteEditorGesture(int32_t index, int32_t kind) {
  if (kind == YParameterGestureArgs::GestureBegins) {
    PressedIndex.store(index, std::memory_order_release);
  } else if (kind == YParameterGestureArgs::GestureEnds) {
    int32_t pressed = index;
    PressedIndex.compare_exchange_strong(pressed, -1, std::memory_order_acq_rel);
  }
}

void YAudioPluginInterface::RemoveTouchedEntry(int32_t position) { TouchedParameters.RemoveAt(position); }

int32_t YAudioPluginInterface::GetTouchedCount() {
  YLocker lock(&TouchLock);
  return TouchedParameters.GetCount();
}

void YAudioPluginInterface::JoinGuiTick() {
  if (OnGuiTick.exchange(true, std::memory_order_acq_rel)) return;
  YGuiTick::GetGlobal().Register(this);
}

void YAudioPluginInterface::LeaveGuiTick() {
  if (!OnGuiTick.exchange(false, std::memory_order_acq_rel)) return;
  YGuiTick::GetGlobal().Unregister(this);
}

void YAudioPluginInterface::OnTimer() {
  YGuard(TimerOperation, [&] {
    {
      YLocker lock(&TouchLock);
      const uint32_t now = PlatformMilliseconds();
      for (int32_t i = 0; i < TouchedParameters.GetCount();) {
        if (ClockDistance(now, TouchedParameters[i].Time) > TouchTimeout) {
          EndEdit(TouchedParameters[i].Index);
          RemoveTouchedEntry(i);
        } else {
          ++i;
        }
      }
    }

    if (Plugin) {
      // A bypass update the audio thread could not post; host values that
      // met a busy lock while no blocks run (the next block takes them
      // while audio runs).
      Plugin->RetryDeferredPosts();
      if (!Plugin->IsAudioRunning()) Plugin->ApplyPendingHostValues();
    }
    const uint8_t request = LatencyChangedRequest.load();
    if (request == 0 || !Plugin) return;
    // Compared with what the host was told last: a set-up that reported
    // asks for this look, and its own report is no change.
    const int32_t latency = ComputeReportedLatency();
    if (request == LatencyReportWhenChanged && latency == ReportedLatency) {
      LatencyChangedRequest.store(0);
      return;
    }
    const int32_t total = Plugin->GetTotalLatency();
    Plugin->TotalLatency = total;
    ReportLatency(Plugin->EnableLatencyReporting ? total : 0);
    Plugin->CancelDeferredSetup();
    LatencyChangedRequest.store(0);
  });
}
