// The block path of YAudioPlugin: one host block from ProcessBlock down to the
// DSP hook ProcessBasicPlugin and back. Everything here runs on the audio
// thread: it never waits for a lock (setup and processing locks are only
// tried; the block passes through while either is busy), never allocates
// (the buffers come from set-up: BlockScratch, delay lines, resampler states,
// limiter states) and does no I/O.
//
// BlockScratch layout, in channels of MaxBlockLength samples (see
// GetBlockScratchChannels):
//   [dry copies: P x input buses, host rate]
//   [channel-mode copies: 2 x input buses, each f channels long]
//   [zeros: f] [audition input: f] [discard: f]
// with P the processed channels and f the oversampling factor.
//
// The steps that have one or two callers here and run for every plug-in,
// nested ones included, on every block are inlined into their callers
// (always_inline): the call, the saved registers and the block's shape worked
// out again in each step cost more than some of the steps themselves.

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "core/YGuard.h"
#include "core/YCriticalSection.h"
#include "core/YLockable.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "kernels/KernelTable.h"
#include "params/YHostTempo.h"
#include "platform/YPlatformClock.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YBlockHold.h"
#include "plugin/YDisplayFeeds.h"
#include "plugin/YLFO.h"
#include "plugin/YPluginDescription.h"

namespace {

std::atomic<bool> PluginSleepOnSilence{true};

// The block path's channel tables in YAudioPlugin::PointerRoom: those one
// block may use at once, each a different one.
enum PointerTable : int32_t {
  DryTable,
  InTable,
  OutTable,
  CompInTable,
  CompOutTable,
  SubInTable,
  SubOutTable,
  NestedInTable,
  NestedOutTable,
  TableCount
};
static_assert(TableCount == YAudioPlugin::PointerTableCount, "the room holds every table");

// The position FirstLaterMIDIEventPosition gives when no event lies later.
constexpr int32_t NoLaterMIDIEvent = 2147483647;

bool IsSilent(const float* x, int32_t n) {
  return x == nullptr || n <= 0 || !gKernelTable.ExceedsThresholdFloat(x, n, YAudioPlugin::SilenceThreshold);
}

void Zero(float* x, int32_t n) {
  if (x != nullptr && n > 0) std::memset(x, 0, size_t(n) * sizeof(float));
}

void Copy(float* to, const float* from, int32_t n) {
  if (to == nullptr || n <= 0 || to == from) return;
  if (from == nullptr)
    Zero(to, n);
  else
    std::memmove(to, from, size_t(n) * sizeof(float));
}

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// Set while a plug-in runs its sub-blocks, and cleared even when a step
// raises: the nested plug-ins it runs meanwhile read it.
class SubBlocksRunning {
 public:
  explicit SubBlocksRunning(std::atomic<uint8_t>& flag) : Flag(flag) { Flag.store(1, std::memory_order_relaxed); }
  ~SubBlocksRunning() { Flag.store(0, std::memory_order_relaxed); }
  SubBlocksRunning(const SubBlocksRunning&) = delete;
  SubBlocksRunning& operator=(const SubBlocksRunning&) = delete;

 private:
  std::atomic<uint8_t>& Flag;
};

}  // namespace

// ---- process-wide values ----

double YAudioPlugin::GetLastHostTempo() { return ::GetLastHostTempo(); }
void YAudioPlugin::SetPluginSleepOnSilence(bool on) { PluginSleepOnSilence.store(on); }
bool YAudioPlugin::GetPluginSleepOnSilence() { return PluginSleepOnSilence.load(std::memory_order_relaxed); }

// ---- ProcessBlock ----

void YAudioPlugin::ProcessBlock(float* const* inputs, float* const* outputs, int32_t n, const YTransportInfo& host) {
  if (n <= 0) return;
  // The whole block, nested plug-ins included, never waits: every post, link
  // write and parameter notification in it only tries its lock, and a busy
  // lock defers the work to a later block or the GUI tick.
  std::optional<YNoWaitScope> noWait;
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();

  // Everything but the pass-through runs under the set-up lock, which is
  // only tried: set-up rewrites the run options and the sleep state.
  const YBlockHold setup(GetSetupLock());
  // A nested plug-in run by its parent's sub-blocks on this thread (which
  // holds the set-up lock they share, so no other thread runs the parent) is
  // inside the parent's scope already.
  const bool inParentBlock = setup.IsInherited() && Parent != nullptr && &Parent->GetSetupLock() == &GetSetupLock() &&
                             Parent->RunningSubBlocks.load(std::memory_order_relaxed) != 0;
  if (!inParentBlock) noWait.emplace();
  bool processed = false;
  if (setup.IsHeld()) {
    const uint8_t run = Options.RunOptions;
    // The plain reads first: a nested plug-in is rarely eligible.
    const bool eligible = ((run & YPluginOptions::AlwaysResetAfterSetup) != 0 || GetParentPlugin() == nullptr) &&
                          (run & YPluginOptions::IntelligentSleep) != 0 &&
                          SleepOnSilence.load(std::memory_order_relaxed) != 0 &&
                          PluginSleepOnSilence.load(std::memory_order_relaxed) && BypassOn == 0;

    auto inputsSilent = [&]() {
      for (int32_t b = 0; b < bi; ++b)
        for (int32_t c = 0; c < P; ++c)
          if (!IsSilent(inputs[b * s + c], n)) return false;
      return true;
    };

    if (eligible && NotProcessing && GetPendingMIDICount() == 0 && inputsSilent()) {
      processed = true;
      RestBlock(outputs, n, host);
    } else {
      // The leading samples of a block that wakes the plug-in which are still
      // silent: it sleeps through them and wakes at the first loud sample.
      int32_t rest = 0;
      if (NotProcessing) {
        if (eligible && GetPendingMIDICount() == 0) rest = FirstLoudInputSample(inputs, n);
        NotProcessing = false;
        SleepCountdown = GetSleepHoldLength();
        SleepFlags = uint8_t(SleepFlags & ~SleepTailPhase);
      }
      // The processing lock is only tried as well: set-up takes it after the
      // setup lock, so it is busy only while something else reconfigures.
      const YBlockHold processing(GetProcessingLock());
      const bool fits = n <= MaxBlockLength && s * Max(Max(bi, bo), 1) <= MaxPointerEntries &&
                        int64_t(GetBlockScratchChannels()) * MaxBlockLength <= int64_t(BlockScratch.Count());
      if (processing.IsHeld() && fits) {
        TakeCleanStart();
        // Most blocks neither wake the plug-in after silent samples nor may
        // put it to sleep before their end.
        if (rest > 0 || (eligible && SleepCountdown < n))
          ProcessSleepEdges(inputs, outputs, n, rest, eligible, host);
        else
          ProcessSpan(inputs, outputs, n, eligible, host);
        processed = true;
      }
    }
  }
  if (!processed) {
    if (outputs == nullptr || outputs[0] == nullptr) return;
    PassBlockThrough(inputs, outputs, n);
  }

  // Deferred latency refresh: counted down here, run on the GUI side (it
  // takes the locks and allocates).
  if (DeferredSetupCountdown >= 0) {
    DeferredSetupCountdown -= n;
    if (DeferredSetupCountdown < 0) {
      // A busy event lock leaves the countdown at 0: the next block asks again.
      DeferredSetupCountdown = RequestLatencyRefresh() ? -1 : 0;
    }
  }
  if (OversamplingSetupPending.load(std::memory_order_acquire)) RequestOversamplingSetup();
}

// Pass-through of every host channel: settled, without delay, without
// touching the bypass fade (the output buffers may hold anything). Out of
// line: only a block that finds a lock busy or the buffers short takes it.
[[gnu::noinline]] void YAudioPlugin::PassBlockThrough(float* const* inputs, float* const* outputs, int32_t n) {
  PassThroughCount.fetch_add(1, std::memory_order_relaxed);
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();
  const int32_t m = Min(bi, bo);
  const int32_t channels = Min(Max(HostChannels, P), s);
  for (int32_t b = 0; b < bo; ++b)
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[b * s + c];
      if (b < m)
        Copy(out, inputs[b * s + c], n);
      else
        Zero(out, n);
    }
}

// ---- sleep ----

// An asleep plug-in's block: silent output; only the clock-like state
// advances, the modulators and the DSP stay still.
[[gnu::noinline]] void YAudioPlugin::RestBlock(float* const* outputs, int32_t n, const YTransportInfo& host) {
  const int32_t s = BufferChannelCount;
  for (int32_t b = 0, bo = GetOutputBusCount(); b < bo; ++b)
    for (int32_t c = 0; c < s; ++c) Zero(outputs[b * s + c], n);
  UpdateTransport(host);
  UpdateLFOBlockSizes();
  ProcessMultiParameters(Max(Options.OversamplingFactor, 1) * n);
  ProcessArpeggiator(Max(Options.OversamplingFactor, 1) * n);
}

// The first sample of the block at or above the silence threshold on any
// processed input channel (n when there is none).
[[gnu::noinline]] int32_t YAudioPlugin::FirstLoudInputSample(float* const* inputs, int32_t n) const {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  int32_t first = n;
  for (int32_t b = 0; b < bi; ++b)
    for (int32_t c = 0; c < P; ++c) {
      const float* x = inputs[b * s + c];
      if (x == nullptr) continue;
      for (int32_t i = 0; i < first; ++i) {
        if (std::fabs(x[i]) >= SilenceThreshold) {
          first = i;
          break;
        }
      }
    }
  return first;
}

// Part of a processed block: the chain, the final clamp (NaN and infinities
// become 0, the rest is bounded by +-OutputLimit) and, for an eligible
// plug-in, the sleep state.
[[gnu::always_inline]] inline void YAudioPlugin::ProcessSpan(float* const* inputs, float* const* outputs, int32_t n,
                                                             bool eligible, const YTransportInfo& host) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  ProcessOversampled(inputs, outputs, n, host);
  for (int32_t b = 0, bo = GetOutputBusCount(); b < bo; ++b)
    gKernelTable.FiniteClampChannelsFloat(outputs + b * s, P, n, OutputLimit);
  if (eligible) UpdateSleepState(inputs, outputs, n);
}

// A block in which the plug-in wakes after `rest` silent samples, or may fall
// asleep before its end: asleep up to the first loud sample, the chain up to
// the sample where the silence has lasted long enough, asleep from there.
// So the chain runs on the same samples wherever the host's blocks fall, and
// its frames, detectors and glides take the same course at every block size.
// Out of line, as the two others here: few blocks need them, and inlined
// they made every block's frame larger.
[[gnu::noinline]] void YAudioPlugin::ProcessSleepEdges(float* const* inputs, float* const* outputs, int32_t n,
                                                       int32_t rest, bool eligible, const YTransportInfo& host) {
  const int32_t s = BufferChannelCount;
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();
  const int32_t entries = s * Max(Max(bi, bo), 1);
  float* in[MaxPointerEntries];
  float* out[MaxPointerEntries];
  if (rest > 0) {
    RestBlock(outputs, rest, host);
    LastBlockLength = rest;
  }
  for (int32_t start = rest; start < n;) {
    // The part's transport: the host's, moved on by start.
    YTransportInfo at = host;
    if (at.SamplePosition >= 0) at.SamplePosition += start;
    if (at.Position >= 0.0 && HostSampleRate > 0.0) at.Position += Transport.Tempo * start / (HostSampleRate * 60.0);
    for (int32_t i = 0; i < entries; ++i) {
      in[i] = i < bi * s && inputs[i] != nullptr ? inputs[i] + start : nullptr;
      out[i] = i < bo * s && outputs[i] != nullptr ? outputs[i] + start : nullptr;
    }
    if (NotProcessing) {
      RestBlock(out, n - start, at);
      return;
    }
    int32_t length = n - start;
    if (eligible) {
      const int32_t left = (SleepFlags & SleepTailPhase) != 0 ? SleepCountdown : SleepCountdown + GetSleepTail();
      if (left > 0 && left < length) length = left;
    }
    ProcessSpan(bi > 0 ? in : nullptr, out, length, eligible, at);
    start += length;
  }
}

[[gnu::always_inline]] inline bool YAudioPlugin::UpdateSleepState(float* const* inputs, float* const* outputs,
                                                                  int32_t n) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();
  // The last sample at or above the threshold on any channel: the silence
  // counts from the sample after it, not from the block's end, so the plug-in
  // falls asleep at the same sample whatever the block size.
  int32_t lastLoud = -1;
  auto scan = [&](const float* x) {
    if (x == nullptr) return;
    // A sounding block mostly ends loud: its last sample answers without
    // the scan of the whole channel (the same answer the scan would give).
    if (std::fabs(x[n - 1]) >= SilenceThreshold) {
      lastLoud = n - 1;
      return;
    }
    if (IsSilent(x, n)) return;
    for (int32_t i = n - 1; i > lastLoud; --i) {
      if (std::fabs(x[i]) >= SilenceThreshold) {
        lastLoud = i;
        return;
      }
    }
  };
  // Once the last sample of the block is loud no channel can tell more.
  auto scanBuses = [&](float* const* channels, int32_t buses) {
    for (int32_t b = 0; b < buses; ++b)
      for (int32_t c = 0; c < P; ++c) {
        scan(channels[b * s + c]);
        if (lastLoud == n - 1) return true;
      }
    return false;
  };
  if (!scanBuses(outputs, bo)) scanBuses(inputs, bi);
  if (lastLoud >= 0) {
    NotProcessing = false;
    SleepCountdown = GetSleepHoldLength() - (n - 1 - lastLoud);
    SleepFlags = uint8_t(SleepFlags & ~SleepTailPhase);
    return false;
  }
  if (SleepCountdown > 0) SleepCountdown -= n;
  if ((SleepFlags & SleepTailPhase) == 0 && SleepCountdown <= 0) {
    SleepFlags = uint8_t(SleepFlags | SleepTailPhase);
    SleepCountdown = GetSleepTail();
  }
  if ((SleepFlags & SleepTailPhase) != 0 && SleepCountdown <= 0 && SleepCountdown != AsleepMarker && CanSleep())
    SleepCountdown = AsleepMarker;
  if (SleepCountdown == AsleepMarker) {
    NotProcessing = true;
    return true;
  }
  return false;
}

// ---- transport ----

[[gnu::always_inline]] inline void YAudioPlugin::UpdateTransport(const YTransportInfo& host) {
  YTransportInfo& p = Transport;
  const uint8_t previousFlags = p.Flags;
  if (host.Tempo >= 0.0)
    p.Tempo = host.Tempo;
  else if (p.Tempo < 0.0)
    p.Tempo = 120.0;
  const double tempo = p.Tempo;

  if (host.SamplePosition >= 0)
    p.SamplePosition = host.SamplePosition;
  else
    p.SamplePosition = (p.SamplePosition > 0 ? p.SamplePosition : 0) + LastBlockLength;

  if (host.Position >= 0.0) {
    p.Position = host.Position;
  } else {
    const double advance = HostSampleRate > 0.0 ? tempo * LastBlockLength / (HostSampleRate * 60.0) : 0.0;
    p.Position = (p.Position > 0.0 ? p.Position : 0.0) + advance;
  }

  if (host.TimeSignatureNumerator > 0) p.TimeSignatureNumerator = host.TimeSignatureNumerator;
  if (host.TimeSignatureDenominator > 0) p.TimeSignatureDenominator = host.TimeSignatureDenominator;

  if (host.BarStart >= 0.0) {
    p.BarStart = host.BarStart;
  } else {
    const int32_t numerator = p.TimeSignatureNumerator <= 0 ? 4 : p.TimeSignatureNumerator;
    const int64_t whole = int64_t(p.Position);
    p.BarStart = double(whole - whole % numerator);
  }

  p.LoopStart = host.LoopStart;
  p.LoopEnd = host.LoopEnd;

  uint8_t flags = uint8_t(host.Flags & YAudioPluginInterface::TransportPlaying);
  if ((host.Flags & YAudioPluginInterface::TransportChanged) != 0 ||
      ((host.Flags ^ previousFlags) & YAudioPluginInterface::TransportPlaying) != 0)
    flags |= YAudioPluginInterface::TransportChanged;
  if ((host.Flags & YAudioPluginInterface::TransportPositionJumped) != 0 ||
      std::fabs(LastMusicalPosition - p.Position) > 2.0)
    flags |= YAudioPluginInterface::TransportPositionJumped;
  p.Flags = flags;
  LastMusicalPosition = p.Position;
}

// ---- the chain under the locks ----

[[gnu::always_inline]] inline void YAudioPlugin::ProcessOversampled(float* const* inputs, float* const* outputs,
                                                                    int32_t n, const YTransportInfo& host) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t f = Max(Options.OversamplingFactor, 1);

  UpdateTransport(host);
  LastBlockLength = n;

  FollowBypassSwitch();
  // The calls whose work is rare are made only when they have work.
  if (HostChannels > P) PassUnprocessedChannels(inputs, outputs, n);
  // A settled bypass only delays the input: the chain does not run.
  if (BypassState == 1 && (SmartBypass == 0 || BypassFade >= SettledFade)) {
    ProcessBypass(inputs, outputs, n, true);
    BypassChainIdle = true;
    return;
  }

  UpdateLFOBlockSizes();

  if (AGCActive) {
    if (bi > 0) {
      AGCUnit.MeasureInput(inputs, n, P);
    } else {
      AGCUnit.InputWindow.Sum = 0.05;
      AGCUnit.InputWindow.Scale = 1.0;
    }
  }

  // The dry signal must survive processing in place and the channel modes.
  float* const* dryInputs = inputs;
  if (bi > 0 && (inputs[0] == outputs[0] || EffectiveChannelMode != 0))
    dryInputs = CopyDryInputs(inputs, n, GetPointerTable(DryTable));

  if (f >= 2 && Oversampler) {
    ProcessChainOversampled(dryInputs, outputs, n);
  } else {
    ProcessSubBlocks(dryInputs, outputs, n);
  }

  if (AGCActive) AGCUnit.ApplyGain(outputs, n, P);
  if (LimiterActive) LimitOutputPeaks(outputs, n);
  // A plug-in without latency has no dry lines: most blocks have nothing to
  // mix or feed.
  if (IsBypassMixing() || !DryDelays.IsEmpty()) MixBypassOrFeedDryLines(dryInputs, outputs, n);
}

// The dry copies of the processed input channels (in scratch) and a table
// of them in `dry`, the other entries the inputs'. Out of line: most hosts
// process out of place without a channel mode.
[[gnu::noinline]] float* const* YAudioPlugin::CopyDryInputs(float* const* inputs, int32_t n, float** dry) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = InputBusCount;
  const int32_t entries = s * Max(Max(bi, GetOutputBusCount()), 1);
  for (int32_t i = 0; i < entries; ++i) dry[i] = i < bi * s ? inputs[i] : nullptr;
  for (int32_t b = 0; b < bi; ++b)
    for (int32_t c = 0; c < P; ++c) {
      float* copy = GetScratchChannel(b * P + c);
      Copy(copy, inputs[b * s + c], n);
      dry[b * s + c] = copy;
    }
  return dry;
}

// Follows the bypass switch: a change restarts the crossfade, and leaving a
// bypass that skipped the chain first lets the chain refill.
[[gnu::always_inline]] inline void YAudioPlugin::FollowBypassSwitch() {
  const uint8_t bypass = BypassOn != 0 ? 1 : 0;
  if (bypass != BypassState) {
    BypassState = bypass;
    BypassFade = 0.0f;
    if (SmartBypass != 0 && bypass == 0 && BypassChainIdle && BypassRefillLength > 0) {
      // Out of a bypass that skipped the chain: the output stays dry while
      // the chain refills (see the bypass mix), then fades.
      BypassRefill = BypassRefillLength;
      BypassFade = 1.0f;
    } else if (bypass == 1 && BypassRefill > 0) {
      // Back into bypass while refilling: the output never left the dry signal.
      BypassRefill = 0;
      BypassFade = 1.0f;
    }
    BypassChainIdle = BypassChainIdle && bypass == 1;
  }
  if (SmartBypass == 0) BypassFade = 1.0f;
}

// Channels beyond the processed ones pass, delayed like the processed ones.
void YAudioPlugin::PassUnprocessedChannels(float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bo = GetOutputBusCount();
  const int32_t m = Min(inputs != nullptr ? InputBusCount : 0, bo);
  if (HostChannels > P) {
    const int32_t last = Min(HostChannels, s);
    int32_t line = 0;
    for (int32_t b = 0; b < bo; ++b) {
      for (int32_t c = P; c < last; ++c) {
        float* out = outputs[b * s + c];
        if (b >= m) {
          Zero(out, n);
          continue;
        }
        const float* in = inputs[b * s + c];
        if (!UnprocessedDelays.IsEmpty()) {
          if (line < UnprocessedDelays.GetCount() && in != nullptr && out != nullptr)
            UnprocessedDelays[line]->Process(in, out, n);
          ++line;
        } else {
          Copy(out, in, n);
        }
      }
    }
  }
}

// The chain at the oversampled rate: each channel up, the sub-blocks, each
// channel down, then the ceiling.
void YAudioPlugin::ProcessChainOversampled(float* const* dryInputs, float* const* outputs, int32_t n) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = dryInputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();
  const int32_t f = Max(Options.OversamplingFactor, 1);
  float* upIn[MaxPointerEntries] = {};
  float* upOut[MaxPointerEntries] = {};
  const int32_t buses = Max(bi, bo);
  int32_t k = 0;
  for (int32_t b = 0; b < buses; ++b) {
    for (int32_t c = 0; c < P; ++c, ++k) {
      if (k >= ResamplerStates.GetCount()) break;
      YResamplerState& state = *ResamplerStates[k];
      if (bi > 0) {
        Oversampler->Upsample(state, b < bi ? dryInputs[b * s + c] : nullptr, n);
        upIn[b * s + c] = state.Upsampled.Data();
      } else {
        Oversampler->PrepareEmptyOutput(state, n);
      }
      upOut[b * s + c] = state.Output.Data();
    }
  }
  ProcessSubBlocks(bi > 0 ? upIn : nullptr, upOut, f * n);
  for (int32_t b = 0; b < bo; ++b)
    for (int32_t c = 0; c < P; ++c) {
      const int32_t index = b * P + c;
      if (index < ResamplerStates.GetCount() && outputs[b * s + c] != nullptr)
        Oversampler->Downsample(*ResamplerStates[index], outputs[b * s + c], n, false);
    }
  const double ceiling = GetLimiterCeiling();
  if (ceiling >= 0.0) {
    for (int32_t c = 0; c < P; ++c)
      if (float* out = outputs[c]) gKernelTable.ClampFloat(out, out, n, float(-ceiling), float(ceiling));
  }
}

// Output peak limiter: instant attack, set-up's release, |y| <= LimiterLevel.
void YAudioPlugin::LimitOutputPeaks(float* const* outputs, int32_t n) {
  const int32_t P = Min(ProcessedChannels, BufferChannelCount);
  if (LimiterActive && P > 0 && LimiterChannels.Count() >= 2 * P) {
    const YLimiterState& L = LimiterState;
    for (int32_t k = 0; k < P; ++k) {
      float* out = outputs[k];
      if (out == nullptr) continue;
      double e = LimiterChannels[2 * k];
      double g = LimiterChannels[2 * k + 1];
      for (int32_t i = 0; i < n; ++i) {
        const double x = out[i];
        const double fed = x * x * L.InputWeight + e * L.PreviousWeight;
        const double held = e * L.PowerHold;
        e = held > fed ? held : fed;
        const double v = std::sqrt(e);
        g = (g - v) * (v > g ? L.Attack : L.Release) + v;
        out[i] = float(x * (g >= LimiterLevel ? LimiterLevel / g : 1.0));
      }
      LimiterChannels[2 * k] = e;
      LimiterChannels[2 * k + 1] = g;
    }
  }
}

// The bypass mix while bypassed, fading or refilling; otherwise the dry
// lines stay fed.
[[gnu::always_inline]] inline void YAudioPlugin::MixBypassOrFeedDryLines(float* const* dryInputs,
                                                                         float* const* outputs, int32_t n) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t m = Min(dryInputs != nullptr ? InputBusCount : 0, GetOutputBusCount());
  const int32_t f = Max(Options.OversamplingFactor, 1);
  if (IsBypassMixing()) {
    ProcessBypass(dryInputs, outputs, n, true);
    if (BypassRefill > 0) {
      BypassRefill -= n;
      // Refilled: the crossfade into the processed signal starts with the next block.
      if (BypassRefill <= 0) {
        BypassRefill = 0;
        BypassFade = 0.0f;
      }
    }
  } else if (!DryDelays.IsEmpty()) {
    // Keep the dry lines fed, so that a later bypass starts with the right
    // delayed signal; what leaves them meanwhile is not read.
    float* discard = GetScratchChannel(GetBlockScratchChannels() - f);
    int32_t line = 0;
    for (int32_t b = 0; b < m; ++b)
      for (int32_t c = 0; c < P; ++c, ++line) {
        const float* in = dryInputs[b * s + c];
        if (line < DryDelays.GetCount() && in != nullptr) DryDelays[line]->Feed(in, discard, n);
      }
  }
}

// ---- bypass ----

void YAudioPlugin::ProcessBypass(float* const* inputs, float* const* outputs, int32_t n, bool withDelay) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();
  const int32_t m = Min(bi, bo);
  const int32_t f = Max(Options.OversamplingFactor, 1);
  const bool delayed = withDelay && !DryDelays.IsEmpty();
  float* discard = GetScratchChannel(GetBlockScratchChannels() - f);
  const bool discardFits = int64_t(GetBlockScratchChannels()) * MaxBlockLength <= int64_t(BlockScratch.Count()) &&
                           n <= MaxBlockLength;

  // The dry signal of one channel: the input, or the input through its dry
  // line (into the discard channel).
  auto drySignal = [&](int32_t line, const float* in) -> const float* {
    if (!delayed || !discardFits || in == nullptr || line >= DryDelays.GetCount()) return in;
    DryDelays[line]->Process(in, discard, n);
    return discard;
  };

  if (BypassFade >= SettledFade) {
    int32_t line = 0;
    for (int32_t b = 0; b < m; ++b)
      for (int32_t c = 0; c < P; ++c, ++line) {
        float* out = outputs[b * s + c];
        const float* d = drySignal(line, inputs[b * s + c]);
        if (out != nullptr) Copy(out, d, n);
      }
  } else {
    const double rate = HostSampleRate > 0.0 ? HostSampleRate : 44100.0;
    double step = 20.0 / rate;
    double start = BypassFade;
    if (BypassState == 1) {
      step = -step;
      start = 1.0 - BypassFade;
    }
    double w = start;
    int32_t line = 0;
    for (int32_t b = 0; b < m; ++b)
      for (int32_t c = 0; c < P; ++c, ++line) {
        float* out = outputs[b * s + c];
        const float* d = drySignal(line, inputs[b * s + c]);
        w = start;
        if (out == nullptr) continue;
        for (int32_t i = 0; i < n; ++i) {
          const float dryValue = d != nullptr ? d[i] : 0.0f;
          out[i] = float((out[i] - dryValue) * w + dryValue);
          w += step;
          w = w < 0.0 ? 0.0 : w > 1.0 ? 1.0 : w;
        }
      }
    if (m == 0 || P == 0) {
      // No channel to fade: the fade still advances with time.
      w = start + step * n;
      w = w < 0.0 ? 0.0 : w > 1.0 ? 1.0 : w;
    }
    BypassFade = float(BypassState == 1 ? 1.0 - w : w);
  }

  for (int32_t b = m; b < bo; ++b)
    for (int32_t c = 0; c < P; ++c) Zero(outputs[b * s + c], n);

  if ((Options.StateFlags & YPluginOptions::BypassCallsOutputHook) != 0)
    OutputHook(nullptr, n, Min(Options.MeterChannelLimit, ProcessedChannelCount));
}

// ---- channel modes and sub-blocks ----

// The channel tables one host block's sub-blocks share: the plug-in's view of
// the inputs and outputs once the channel mode is applied. The tables are the
// plug-in's (PointerRoom); only the first `Entries` pointers of each are ever
// written or read.
struct YSubBlockChannels {
  int32_t S;
  int32_t P;
  int32_t Bi;
  int32_t Bo;
  int32_t Mode;
  int32_t Entries;
  // One internal-rate scratch channel.
  int32_t ChannelLength;
  bool StereoMode;
  bool Surround;
  // (The silent channel of the one-sided modes and the audition difference's
  // delayed input are scratch channels found by the steps that use them:
  // most blocks use neither.)
  float** In;
  float** Out;
  // (The tables the plug-in sees when a mode hands it other channels are
  // taken by the modes that make them: CompInTable, CompOutTable.)
  float* const* ProcIn;
  float* const* ProcOut;
};

[[gnu::always_inline]] inline void YAudioPlugin::ProcessSubBlocks(float* const* inputs, float* const* outputs,
                                                                  int32_t n) {
  YSubBlockChannels channels;
  PrepareSubBlockChannels(channels, inputs, outputs, n);
  const SubBlocksRunning running(RunningSubBlocks);
  PreProcess(channels.Bi > 0 ? channels.In : nullptr, channels.Out, n);
  if (channels.StereoMode) {
    ApplyStereoInputMode(channels, n);
  } else if (channels.Surround && Surround.EnabledCount < channels.S &&
             Surround.WorkingEnabled.GetCount() >= channels.P) {
    SelectSurroundChannels(channels, n);
  }
  RunSubBlocks(channels.ProcIn, channels.ProcOut, channels.Bi, channels.Bo, channels.Entries, n);
  if (channels.StereoMode) {
    ApplyStereoOutputMode(channels, n);
  } else if (channels.Surround) {
    ApplySurroundGains(channels, outputs, n);
  }
  if (AuditionDifference) SubtractAuditionInput(channels, inputs, outputs, n);
}

// ---- a nested module's block ----

// The block path of a module in the state most blocks find it in, from the
// processing lock on: what ProcessBlock does then, without the steps that
// state leaves idle. The parent's sub-blocks running on this thread hold the
// set-up lock the module shares, so its set-up cannot change meanwhile.
bool YAudioPlugin::ProcessNestedBlockCounted(float* const* inputs, float* const* outputs, int32_t n,
                                             const YTransportInfo& host, int32_t* passed) {
  if (passed != nullptr) PassedChannels = 0;
  // One copy of the short way, inline here: the wrapper below and the slot
  // both come through this function.
  auto shortWay = [&]() __attribute__((always_inline))->bool {
    if (n <= 0 || outputs == nullptr || Parent == nullptr ||
        Parent->RunningSubBlocks.load(std::memory_order_relaxed) == 0 || &Parent->GetSetupLock() != &GetSetupLock() ||
        !GetSetupLock().IsHeldByCurrentThread())
      return false;
    const int32_t s = BufferChannelCount;
    const int32_t P = Min(ProcessedChannels, s);
    const int32_t bi = inputs != nullptr ? InputBusCount : 0;
    const int32_t bo = GetOutputBusCount();
    const int32_t entries = s * Max(Max(bi, bo), 1);
    // A module that may sleep, wakes, is bypassed or fading, passes channels
    // it does not process, measures or limits its level, oversamples, works in
    // a channel mode, subtracts its input or processes in place takes the
    // whole path; so does a block the buffers of set-up do not fit.
    const uint8_t run = Options.RunOptions;
    const bool maySleep = (run & YPluginOptions::AlwaysResetAfterSetup) != 0 &&
                          (run & YPluginOptions::IntelligentSleep) != 0;
    const bool plain = !maySleep && !NotProcessing && BypassOn == 0 && BypassState == 0 && !IsBypassMixing() &&
                       HostChannels <= P && AGCActive == 0 && LimiterActive == 0 && Options.OversamplingFactor <= 1 &&
                       EffectiveChannelMode == 0 && AuditionDifference == 0 && (bi == 0 || inputs[0] != outputs[0]) &&
                       n <= MaxBlockLength && entries <= MaxPointerEntries &&
                       int64_t(GetBlockScratchChannels()) * MaxBlockLength <= int64_t(BlockScratch.Count());
    if (!plain) return false;
    // A module's processing lock is its parent's, which this thread holds for
    // the parent's block: nothing to take or release. A module with a lock of
    // its own takes the whole path, which tries it.
    if (!GetProcessingLock().IsHeldByCurrentThread()) return false;

    TakeCleanStart();
    UpdateTransport(host);
    LastBlockLength = n;
    // The bypass switch followed with nothing switched.
    if (SmartBypass == 0) BypassFade = 1.0f;
    UpdateLFOBlockSizes();

    // The sub-blocks, with the parent's block time. The module's view of the
    // channels is its buses' pointers and nulls past them up to `entries`:
    // with as many input buses as output buses the chain's tables are that
    // view already (both hold those buses' entries and the module reads no
    // further), otherwise it is copied.
    LastBlockTime.store(Parent->LastBlockTime.load(std::memory_order_relaxed), std::memory_order_relaxed);
    float* const* procIn = inputs;
    float* const* procOut = outputs;
    if (bi != bo || bo == 0) {
      const int32_t stride = GetPointerStride();
      float** in = GetPointerTable(NestedInTable, stride);
      float** out = GetPointerTable(NestedOutTable, stride);
      for (int32_t i = 0; i < entries; ++i) {
        in[i] = bi > 0 && i < bi * s ? inputs[i] : nullptr;
        out[i] = i < bo * s ? outputs[i] : nullptr;
      }
      procIn = in;
      procOut = out;
    }
    PassedSamples = 0;
    PassedChannelCount = s;
    {
      const SubBlocksRunning running(RunningSubBlocks);
      PreProcess(bi > 0 ? procIn : nullptr, procOut, n);
      RunSubBlocks(bi > 0 ? procIn : nullptr, procOut, bi, bo, entries, n);
    }
    if (!DryDelays.IsEmpty())
      MixBypassOrFeedDryLines(inputs, outputs, n);
    else if (PassedSamples == n)
      PassedChannels = PassedChannelCount;
    for (int32_t b = 0; b < bo; ++b) gKernelTable.FiniteClampChannelsFloat(outputs + b * s, P, n, OutputLimit);

    if (DeferredSetupCountdown >= 0) {
      DeferredSetupCountdown -= n;
      if (DeferredSetupCountdown < 0) DeferredSetupCountdown = RequestLatencyRefresh() ? -1 : 0;
    }
    if (OversamplingSetupPending.load(std::memory_order_acquire)) RequestOversamplingSetup();
    return true;
  };
  const bool ran = shortWay();
  if (passed != nullptr) {
    if (!ran) ProcessBlock(inputs, outputs, n, host);
    *passed = PassedChannels;
  }
  return ran;
}

bool YAudioPlugin::RunNestedBlock(float* const* inputs, float* const* outputs, int32_t n, const YTransportInfo& host) {
  return ProcessNestedBlockCounted(inputs, outputs, n, host, nullptr);
}

[[gnu::always_inline]] inline void YAudioPlugin::PrepareSubBlockChannels(YSubBlockChannels& channels,
                                                                         float* const* inputs, float* const* outputs,
                                                                         int32_t n) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t bi = inputs != nullptr ? InputBusCount : 0;
  const int32_t bo = GetOutputBusCount();
  const int32_t f = Max(Options.OversamplingFactor, 1);
  const int32_t mode = EffectiveChannelMode;
  const int32_t entries = s * Max(Max(bi, bo), 1);
  const int32_t channelLength = f * MaxBlockLength;
  channels.S = s;
  channels.P = P;
  channels.Bi = bi;
  channels.Bo = bo;
  channels.Mode = mode;
  channels.Entries = entries;
  channels.ChannelLength = channelLength;

  // A nested plug-in runs inside its parent's sub-blocks, whose block time
  // was read a moment ago, and whose tempo (the one it was handed) the parent
  // has published.
  const bool parentRunning = Parent != nullptr && Parent->RunningSubBlocks.load(std::memory_order_relaxed) != 0;
  if (!parentRunning) SetLastHostTempo(Transport.Tempo);
  LastBlockTime.store(parentRunning ? Parent->LastBlockTime.load(std::memory_order_relaxed) : PlatformMilliseconds(),
                      std::memory_order_relaxed);
  NotProcessing = false;

  // The pointer tables are read up to `entries` only: filling just those
  // keeps a block from clearing kilobytes.
  const int32_t stride = GetPointerStride();
  float** in = channels.In = GetPointerTable(InTable, stride);
  float** out = channels.Out = GetPointerTable(OutTable, stride);
  for (int32_t i = 0; i < entries; ++i) {
    in[i] = bi > 0 && i < bi * s ? inputs[i] : nullptr;
    out[i] = i < bo * s ? outputs[i] : nullptr;
  }

  channels.StereoMode = P == 2 && mode >= 1 && mode <= 10;
  channels.Surround = (mode == ChannelModeSurround || mode == ChannelModeAmbisonics);
  if (channels.StereoMode && bi > 0) {
    // The modes rewrite the plug-in's inputs; work on copies so that the dry
    // signal stays whole.
    const int32_t modeBase = P * Max(InputBusCount, 0);
    for (int32_t b = 0; b < bi; ++b)
      for (int32_t c = 0; c < 2; ++c) {
        float* copy = GetScratchChannel(modeBase) + int64_t(2 * b + c) * channelLength;
        Copy(copy, in[b * s + c], n);
        in[b * s + c] = copy;
      }
  }
  channels.ProcIn = bi > 0 ? in : nullptr;
  channels.ProcOut = out;
}

void YAudioPlugin::ApplyStereoInputMode(YSubBlockChannels& channels, int32_t n) {
  const int32_t s = channels.S;
  const int32_t bi = channels.Bi;
  const int32_t bo = channels.Bo;
  const int32_t mode = channels.Mode;
  float** in = channels.In;
  float** out = channels.Out;
  float* zeros = GetScratchChannel(GetBlockScratchChannels() - 3 * Max(Options.OversamplingFactor, 1));
  Zero(zeros, n);
  const bool swap = mode == 2 || mode == 4 || mode == 8 || mode == 10;
  const bool midSide = mode == 3 || mode == 4 || mode == 5 || mode == 9 || mode == 10;
  for (int32_t b = 0; b < bi; ++b) {
    float** pair = in + b * s;
    if (midSide && pair[0] != nullptr && pair[1] != nullptr)
      gKernelTable.LeftRightToMidSideFloat(pair[0], pair[1], pair[0], pair[1], n);
    if (mode == 6 && pair[1] != nullptr) gKernelTable.NegateFloat(pair[1], n);
    if (swap) std::swap(pair[0], pair[1]);
  }
  if (swap)
    for (int32_t b = 0; b < bo; ++b) std::swap(out[b * s], out[b * s + 1]);
  if (mode == 7 || mode == 8) {
    // The plug-in's second channel is silence; the passed channel keeps the
    // original signal.
    channels.ProcIn = nullptr;
    if (bi > 0) {
      float** compIn = GetPointerTable(CompInTable);
      for (int32_t i = 0; i < channels.Entries; ++i) compIn[i] = in[i];
      for (int32_t b = 0; b < bi; ++b) compIn[b * s + 1] = zeros;
      channels.ProcIn = compIn;
    }
  }
}

void YAudioPlugin::SelectSurroundChannels(YSubBlockChannels& channels, int32_t n) {
  const int32_t s = channels.S;
  const int32_t P = channels.P;
  const int32_t bi = channels.Bi;
  const int32_t bo = channels.Bo;
  float** in = channels.In;
  float** out = channels.Out;
  float** compIn = GetPointerTable(CompInTable);
  float** compOut = GetPointerTable(CompOutTable);
  std::fill_n(compIn, channels.Entries, nullptr);
  std::fill_n(compOut, channels.Entries, nullptr);
  for (int32_t b = 0; b < Max(bi, bo); ++b) {
    int32_t k = 0;
    for (int32_t c = 0; c < P; ++c) {
      if (Surround.WorkingEnabled[c] != 0) {
        compIn[b * s + k] = in[b * s + c];
        compOut[b * s + k] = out[b * s + c];
        ++k;
        continue;
      }
      // A channel that is not enabled passes.
      if (b < bo) {
        const float* from = b < bi ? in[b * s + c] : nullptr;
        float* to = out[b * s + c];
        const int32_t index = b * P + c;
        if (!ModeDelays.IsEmpty()) {
          if (index < ModeDelays.GetCount() && from != nullptr && to != nullptr)
            ModeDelays[index]->Process(from, to, n);
          else
            Zero(to, n);
        } else {
          Copy(to, from, n);
        }
      }
    }
  }
  channels.ProcIn = bi > 0 ? compIn : nullptr;
  channels.ProcOut = compOut;
}

void YAudioPlugin::SortPendingMIDIEvents() {
  // Stable insertion sort of the pending events by position.
  uint64_t* events = const_cast<uint64_t*>(GetPendingMIDIEvents());
  const int32_t count = GetPendingMIDICount();
  for (int32_t i = 1; i < count; ++i) {
    const uint64_t event = events[i];
    const int32_t position = GetMIDIEventPosition(event);
    int32_t j = i;
    while (j > 0 && GetMIDIEventPosition(events[j - 1]) > position) {
      events[j] = events[j - 1];
      --j;
    }
    events[j] = event;
  }
}

int32_t YAudioPlugin::FirstLaterMIDIEventPosition() {
  for (int32_t i = 0; i < GetPendingMIDICount(); ++i) {
    const int32_t position = GetMIDIEventPosition(GetPendingMIDIEvents()[i]);
    if (position > 0) return position;
  }
  return NoLaterMIDIEvent;
}

[[gnu::always_inline]] inline void YAudioPlugin::RunSubBlocks(float* const* procIn, float* const* procOut, int32_t bi,
                                                              int32_t bo, int32_t entries, int32_t n) {
  const int32_t s = BufferChannelCount;
  const int32_t P = Min(ProcessedChannels, s);
  const int32_t f = Max(Options.OversamplingFactor, 1);

  // Sub-blocks: split at ramp points and at pending MIDI events.
  int32_t step = InterpolationStep;
  int32_t r = InterpolationPrepare(n, &step, MinInterpolationStep);
  r = Max(r, 1);
  // Most blocks bring no MIDI: the event steps are left out then (each would
  // find the list empty).
  const bool midi = GetPendingMIDICount() != 0;
  if (midi) SortPendingMIDIEvents();
  const int32_t e = midi ? FirstLaterMIDIEventPosition() : NoLaterMIDIEvent;

  SubBlockOffset = 0;
  if (Min(r, e) >= n) {
    if (midi) ConsumeDueMIDIEvents(n, false);
    InterpolationProcess(n, n);
    ProcessAudio(procIn, procOut, n);
  } else {
    const int32_t stride = GetPointerStride();
    float** subIn = GetPointerTable(SubInTable, stride);
    float** subOut = GetPointerTable(SubOutTable, stride);
    for (int32_t i = 0; i < entries; ++i) {
      subIn[i] = procIn != nullptr ? procIn[i] : nullptr;
      subOut[i] = procOut[i];
    }
    const double tempo = Transport.Tempo;
    const double rate = InternalSampleRate > 0.0 ? InternalSampleRate : HostSampleRate * f;
    int32_t remaining = n;
    int32_t next = Min(r, e);
    while (remaining > 0) {
      int32_t h = Max(Min(next, remaining), 1);
      h = ConsumeDueMIDIEvents(h, true);
      h = Max(Min(h, remaining), 1);
      next = InterpolationProcess(h, step);
      ProcessAudio(procIn != nullptr ? subIn : nullptr, subOut, h);
      remaining -= h;
      SubBlockOffset += h;
      if (remaining <= 0) break;
      Transport.SamplePosition += h;
      if (rate > 0.0) Transport.Position += h * tempo / 60.0 / rate;
      for (int32_t b = 0; b < Max(bi, bo); ++b)
        for (int32_t c = 0; c < P; ++c) {
          if (subIn[b * s + c] != nullptr) subIn[b * s + c] += h;
          if (subOut[b * s + c] != nullptr) subOut[b * s + c] += h;
        }
      if (next < 1) next = 1;
    }
  }
  SubBlockOffset = 0;
  InterpolationFinish();
}

void YAudioPlugin::ApplyStereoOutputMode(YSubBlockChannels& channels, int32_t n) {
  const int32_t s = channels.S;
  const int32_t bi = channels.Bi;
  const int32_t bo = channels.Bo;
  const int32_t mode = channels.Mode;
  float** in = channels.In;
  float** out = channels.Out;
  for (int32_t b = 0; b < bo; ++b) {
    float** pair = out + b * s;
    float** inPair = b < bi ? in + b * s : nullptr;
    if (mode <= 4 || mode == 7 || mode == 8) {
      const float* passed = inPair != nullptr ? inPair[1] : nullptr;
      if (!ModeDelays.IsEmpty() && passed != nullptr && pair[1] != nullptr)
        ModeDelays[0]->Process(passed, pair[1], n);
      else
        Copy(pair[1], passed, n);
    } else if (mode == 9 || mode == 10) {
      Zero(pair[1], n);
    }
    if (mode != 5 && mode != 6 && pair[1] != nullptr) ProcessBypassed(pair[1], n, b * s + 1);
    if (mode == 2 || mode == 4 || mode == 8 || mode == 10) {
      if (inPair != nullptr) std::swap(inPair[0], inPair[1]);
      std::swap(pair[0], pair[1]);
    }
    if ((mode == 3 || mode == 4 || mode == 5 || mode == 9 || mode == 10) && pair[0] != nullptr && pair[1] != nullptr)
      gKernelTable.MidSideToLeftRightFloat(pair[0], pair[1], pair[0], pair[1], n);
  }
}

void YAudioPlugin::ApplySurroundGains(const YSubBlockChannels& channels, float* const* outputs, int32_t n) {
  const int32_t s = channels.S;
  const int32_t P = channels.P;
  for (int32_t b = 0; b < channels.Bo; ++b)
    for (int32_t c = 0; c < P && c < Surround.ChannelGains.GetCount(); ++c) {
      float* channel = outputs[b * s + c];
      const float gain = float(Surround.ChannelGains[c]);
      if (channel == nullptr || gain == 1.0f) continue;
      for (int32_t i = 0; i < n; ++i) channel[i] *= gain;
    }
}

void YAudioPlugin::SubtractAuditionInput(const YSubBlockChannels& channels, float* const* inputs,
                                         float* const* outputs, int32_t n) {
  const int32_t s = channels.S;
  const int32_t P = channels.P;
  const int32_t m = Min(channels.Bi, channels.Bo);
  float* audition = GetScratchChannel(GetBlockScratchChannels() - 2 * Max(Options.OversamplingFactor, 1));
  int32_t line = 0;
  for (int32_t b = 0; b < m; ++b)
    for (int32_t c = 0; c < P; ++c, ++line) {
      float* o = outputs[b * s + c];
      const float* i = inputs[b * s + c];
      if (o == nullptr || i == nullptr) continue;
      if (!AuditionDelays.IsEmpty() && line < AuditionDelays.GetCount() && n <= channels.ChannelLength) {
        AuditionDelays[line]->Process(i, audition, n);
        i = audition;
      }
      for (int32_t k = 0; k < n; ++k) o[k] -= i[k];
    }
}

// ---- one sub-block ----

void YAudioPlugin::ProcessAudio(float* const* inputs, float* const* outputs, int32_t n) {
  YGuard(ProcessAudioOperation, [&] {
    PrepareBlock(n);
    if (HasSubBlockPreparation()) ProcessAudio_Prepare(inputs, n);
    RunPendingUpdate();
    ProcessBasicPlugin(inputs, outputs, n);
    ProcessAudio_Finish(n);
  });
}

void YAudioPlugin::ProcessAudio_Prepare(float* const* inputs, int32_t n) {
  YGuard(ProcessAudioPrepareOperation, [&] {
    // A nested plug-in that shares its enclosing plug-in's context leaves
    // the phase groups to that plug-in.
    YPluginContext& context = GetSettingsContext();
    if (&context == &GetOwnContext()) context.RestartPhaseGroups();
    if (ModulatorsActive != 0) {
      for (const auto& lfo : Modulators) {
        if (lfo->IsEnabled()) lfo->Process(inputs, n, ProcessedChannelCount);
      }
    }
    if (MultiParameterInMeterMode != 0 || FollowersActive != 0) ProcessMultiParameters(n);
    ProcessArpeggiator(n);
  });
}

[[gnu::always_inline]] inline void YAudioPlugin::ProcessAudio_Finish(int32_t n) {
  static_cast<void>(n);
  // With "SynchronizePhase" every plug-in, nested or not, restarts the
  // phase groups after its block as well; the captures belong to the plug-in
  // that owns the context. A nested plug-in without the option has neither
  // to do: it does not enter the guard.
  const bool synchronize = (Options.ParameterFlags & YPluginOptions::SynchronizePhase) != 0;
  YPluginContext& context = GetSettingsContext();
  bool ownsContext = &context == &GetOwnContext();
  // Most sub-blocks have no display to feed and captured nothing: the
  // owner's feed then has nothing to do either.
  if (ownsContext && !context.DisplaysCaptured) {
    const YPluginDescription* description = GetPresetDescription();
    ownsContext = description != nullptr && description->DisplaysPresent.load(std::memory_order_acquire);
  }
  if (synchronize || ownsContext) ProcessAudio_FinishGuarded(synchronize, ownsContext);
}

// Out of line: the guard's captures would otherwise keep every sub-block's
// flags on the stack, also in the sub-blocks that have nothing to finish.
[[gnu::noinline]] void YAudioPlugin::ProcessAudio_FinishGuarded(bool synchronize, bool feed) {
  YGuard(ProcessAudioFinishOperation, [&] {
    if (synchronize) GetSettingsContext().RestartPhaseGroups();
    if (feed) FeedDisplays();
  });
}

void YAudioPlugin::FeedDisplays() {
  // The captures belong to the plug-in that owns the context: a nested one
  // leaves them to it.
  YPluginContext& context = GetSettingsContext();
  if (&context != &GetOwnContext()) return;
  YDisplayCapture* captures = context.DisplayCaptures;
  YPluginDescription* description = GetPresetDescription();
  if (description != nullptr && description->DisplaysPresent.load(std::memory_order_acquire)) {
    // Never waits: while the editor side holds the lock (a display being
    // made or taken down) this sub-block's feeds are left out.
    YTryLocker lock(description->DisplayLock);
    if (!lock.IsHeld()) {
      description->SkippedDisplayFeeds.fetch_add(1, std::memory_order_relaxed);
    } else {
      for (int32_t slot = 0; slot < YPluginDescription::DisplaySlotCount; ++slot) {
        YAnalyzerDisplay* analyzer = description->AnalyzerDisplays[slot].get();
        YTunerDisplay* tuner = description->TunerDisplays[slot].get();
        const YDisplayCapture& capture = captures[slot];
        if ((analyzer == nullptr && tuner == nullptr) || capture.Pending <= 0 || capture.Channels == nullptr) continue;
        if (analyzer != nullptr)
          analyzer->AddPluginSamples(capture.Channels, capture.Channels, capture.Channels, capture.Pending,
                                     ProcessedChannelCount);
        if (tuner != nullptr) tuner->AddSamples(capture.Channels[0], capture.Pending);
      }
    }
  }
  // The captured pointers are this sub-block's only.
  if (!context.DisplaysCaptured) return;
  for (int32_t slot = 0; slot < YPluginContext::DisplaySlotCount; ++slot) captures[slot] = YDisplayCapture{};
  context.DisplaysCaptured = false;
}
