// YAudioPluginVSTAdapter: the block path. One processReplacing call becomes
// one block of the plug-in: offline state, transport, queued MIDI input, the
// host's channels mapped onto the plug-in's buses, the block itself and the
// plug-in's MIDI output. Nothing here allocates or waits for a lock.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/YGuard.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "plugin/YAudioPlugin.h"

namespace {

constexpr char ProcessReplacingOperation[] = "YAudioPluginVSTAdapter::processReplacing";
constexpr char ProcessEventsOperation[] = "YAudioPluginVSTAdapter::processEvents";

// Positions closer to 0 than this count as "none" while offline: offline
// renderers commonly send 0 for a position they do not know.
constexpr double PositionEpsilon = 1e-10;

// A double sample position as an integer, nearest; out of range or NaN: -1.
int64_t RoundSamplePosition(double position) {
  if (!(std::fabs(position) < 9.0e18)) return -1;
  return int64_t(std::llround(position));
}

}  // namespace

// ---- MIDI from the host (any thread) ----

int32_t YAudioPluginVSTAdapter::processEvents(const YVST2Events* events) {
  if (events == nullptr || events->numEvents <= 0) return 1;
  YGuard(ProcessEventsOperation, [&] {
    // Held by the block only for a swap of two queues, so this never waits
    // on work.
    MidiInLock.Enter();
    struct Leave {
      YCriticalSection& Lock;
      ~Leave() { Lock.Leave(); }
    } leave{MidiInLock};
    const YVST2Events& list = *events;
    for (int32_t i = 0; i < list.numEvents; ++i) {
      const YVST2Event* event = YVST2EventSlot(const_cast<YVST2Events&>(list), std::size_t(i));
      if (event == nullptr || event->type != kVstMidiType) continue;  // system exclusive is dropped
      if (MidiInQueue.Count >= MidiQueueCapacity) {
        DroppedMidiEvents.fetch_add(1);
        continue;
      }
      std::memcpy(&MidiInQueue.Events[MidiInQueue.Count++], event, sizeof(YVST2MidiEvent));
    }
  });
  return 1;
}

// ---- MIDI from the plug-in (during its block) ----

void YAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t position, const uint8_t* message) {
  if (message == nullptr) return;
  // Only tried: the other holders append one record or swap the queue.
  if (!MidiOutLock.Lock(false, YLockable::Exclusive, false)) {
    DroppedMidiEvents.fetch_add(1);
    return;
  }
  if (MidiOutQueue.Count < MidiQueueCapacity) {
    YVST2MidiEvent& event = MidiOutQueue.Events[MidiOutQueue.Count++];
    event = YVST2MidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = int32_t(sizeof(YVST2MidiEvent));
    event.deltaFrames = position;
    std::memcpy(event.midiData, message, sizeof event.midiData);
  } else {
    DroppedMidiEvents.fetch_add(1);
  }
  MidiOutLock.Unlock(YLockable::Exclusive);
}

// ---- the block (audio thread) ----

void YAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  if (outputs == nullptr || sampleFrames <= 0) return;
  YGuard(ProcessReplacingOperation, [&] {
    if (GetPlugin() == nullptr) {
      ClearOutputs(outputs, sampleFrames);
      return;
    }
    // Only the flag changes here: the set-up that an offline change asks for
    // allocates, so it runs at the next resume or sample-rate change.
    const bool offline = IsOfflineProcessLevel();
    SetOffline(offline);
    ReadTransport(offline);
    DeliverMidiInput();
    ProcessMapped(inputs, outputs, sampleFrames);
    SendMidiOutput();
  });
}

void YAudioPluginVSTAdapter::ReadTransport(bool offline) {
  YTransportInfo t = UnknownTransport();
  const intptr_t answer = CallHost(audioMasterGetTime, 0, TimeInfoFilter);
  const YVST2TimeInfo* info = reinterpret_cast<const YVST2TimeInfo*>(answer);
  if (info != nullptr) {
    const int32_t flags = info->flags;
    if ((flags & kVstTempoValid) != 0 && info->tempo > 1.0) t.Tempo = info->tempo;
    if ((flags & kVstPpqPosValid) != 0 && (!offline || info->ppqPos > PositionEpsilon)) t.Position = info->ppqPos;
    if ((flags & kVstTimeSigValid) != 0 && info->timeSigNumerator != 0) {
      t.TimeSignatureNumerator = info->timeSigNumerator;
      t.TimeSignatureDenominator = info->timeSigDenominator;
    }
    if ((flags & kVstBarsValid) != 0) {
      // The bar start on the grid of the time signature's beat (half quarter
      // notes in x/8, whole quarter notes up to x/4).
      int32_t grid = t.TimeSignatureDenominator / 4;
      if (grid < 2) grid = 1;
      t.BarStart = std::round(info->barStartPos * double(grid)) / double(grid);
    }
    if (!offline || info->samplePos > PositionEpsilon) t.SamplePosition = RoundSamplePosition(info->samplePos);
    if (info->cycleEndPos > info->cycleStartPos + PositionEpsilon) {
      t.LoopStart = info->cycleStartPos;
      t.LoopEnd = info->cycleEndPos;
    }
    if (offline || (flags & kVstTransportPlaying) != 0) t.Flags = uint8_t(t.Flags | TransportPlaying);
  }
  Transport = t;
}

void YAudioPluginVSTAdapter::DeliverMidiInput() {
  {
    // A busy lock means processEvents is appending right now: its events
    // wait for the next block.
    if (!MidiInLock.Lock(false, YLockable::Exclusive, false)) return;
    std::swap(MidiInQueue, MidiInDelivering);
    MidiInLock.Unlock(YLockable::Exclusive);
  }
  YAudioPlugin* plugin = GetPlugin();
  for (int32_t i = 0; i < MidiInDelivering.Count; ++i) {
    const YVST2MidiEvent& event = MidiInDelivering.Events[i];
    plugin->ScheduleMIDIEvent(event.deltaFrames, event.midiData);
  }
  MidiInDelivering.Count = 0;
}

void YAudioPluginVSTAdapter::SendMidiOutput() {
  if (!MidiOutLock.Lock(false, YLockable::Exclusive, false)) return;  // sent after the next block
  std::swap(MidiOutQueue, MidiOutSending);
  MidiOutLock.Unlock(YLockable::Exclusive);
  const int32_t count = MidiOutSending.Count;
  if (count == 0) return;
  YVST2Events* list = reinterpret_cast<YVST2Events*>(MidiOutList.get());
  list->numEvents = count;
  list->reserved = 0;
  for (int32_t i = 0; i < count; ++i)
    YVST2EventSlot(*list, std::size_t(i)) = reinterpret_cast<YVST2Event*>(&MidiOutSending.Events[i]);
  MidiOutSending.Count = 0;
  CallHost(audioMasterProcessEvents, 0, 0, list);
}

void YAudioPluginVSTAdapter::ClearOutputs(float** outputs, int32_t frames) {
  for (int32_t c = 0; c < Effect.numOutputs; ++c)
    if (outputs[c] != nullptr) std::memset(outputs[c], 0, std::size_t(frames) * sizeof(float));
}

void YAudioPluginVSTAdapter::ProcessMapped(float** inputs, float** outputs, int32_t frames) {
  YAudioPlugin& plugin = *GetPlugin();
  const int32_t n = std::max(plugin.HostChannels, 1);
  const int32_t p = std::max(plugin.BufferChannelCount, 1);
  const int32_t inputBuses = std::max(plugin.InputBusCount, 0);
  const int32_t outputBuses = std::max(plugin.GetOutputBusCount(), 0);
  if (int64_t(p) * inputBuses > MaxBlockPointers || int64_t(p) * outputBuses > MaxBlockPointers) {
    ClearOutputs(outputs, frames);
    return;
  }

  // The host provides numInputs and numOutputs pointers: nothing at or
  // beyond those is read, whatever the arrangement in use says.
  const int32_t inputLimit = inputs != nullptr ? std::min(HostInputsInUse, Effect.numInputs) : 0;
  const int32_t outputLimit = std::min(HostOutputsInUse, Effect.numOutputs);

  // The plug-in may rewrite the arrays it gets (pointers only), so it gets
  // these copies; the host's arrays stay as the host made them.
  float* in[MaxBlockPointers];
  float* out[MaxBlockPointers];
  auto mapBus = [&](float** host, int32_t limit, int32_t bus, float** target) {
    const int32_t j = bus * n;
    if (j >= limit || host[j] == nullptr) {
      for (int32_t k = 0; k < p; ++k) target[k] = nullptr;
      return;
    }
    for (int32_t k = 0; k < p; ++k) {
      // Beyond the bus's n channels the last one repeats (a mono host
      // channel feeds both channels of a stereo bus).
      const int32_t channel = std::min(j + std::min(k, n - 1), limit - 1);
      target[k] = host[channel];
    }
  };
  for (int32_t b = 0; b < inputBuses; ++b) mapBus(inputs, inputLimit, b, in + b * p);
  for (int32_t b = 0; b < outputBuses; ++b) mapBus(outputs, outputLimit, b, out + b * p);
  ProcessAudio(inputBuses > 0 ? in : nullptr, out, frames);
}
