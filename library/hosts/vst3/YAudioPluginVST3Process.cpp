// YAudioPluginVST3Adapter: the process call (audio thread) and the MIDI the
// plug-in sends back to the host.
//
// Per block: the host's parameter queues become sample-accurate parameter
// values, bypass switches, program changes and MIDI controller messages; the
// host's events become four-byte MIDI messages with their sample offsets;
// the host's context becomes the transport record; the block runs; the MIDI
// the plug-in generated goes to the host's output list. Nothing here
// allocates or waits: the adapter's two locks are only tried.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "plugin/YAudioPlugin.h"

using namespace YVST3;

namespace {

// Channel pointers the process call keeps on its stack (buses x channels):
// most layouts take tables of FewChannelPointers in its own frame, wider ones
// (up to MaxChannelPointers) the frame of an out-of-line call, so that the
// block's stack holds the few pointers it uses on one page where 8 KiB of
// tables spread them over three.
constexpr int32_t FewChannelPointers = 32;
constexpr int32_t MaxChannelPointers = 512;

// The plug-in's buses and channels per bus.
struct ChannelLayout {
  int32_t PerBus;
  int32_t InputBuses;
  int32_t OutputBuses;
};

// The plug-in's tables of channel pointers, its buses x perBus channels (the
// entries past a host bus's channels null), filled from the host's buses.
[[gnu::always_inline]] inline void FillChannels(const ProcessData& data, const ChannelLayout& layout, float** inputs,
                                                float** outputs) {
  const int32_t perBus = layout.PerBus;
  std::fill_n(inputs, int64_t(perBus) * layout.InputBuses, nullptr);
  std::fill_n(outputs, int64_t(perBus) * layout.OutputBuses, nullptr);
  auto copy = [perBus](float** target, int32_t buses, const AudioBusBuffers* host, int32 hostBuses) {
    if (!host) return;
    for (int32_t b = 0; b < buses && b < hostBuses; ++b) {
      const AudioBusBuffers& bus = host[b];
      if (!bus.channelBuffers32 || bus.numChannels <= 0) continue;
      const int32_t channels = std::min(bus.numChannels, perBus);
      for (int32_t c = 0; c < channels; ++c) target[int64_t(b) * perBus + c] = bus.channelBuffers32[c];
    }
  };
  copy(inputs, layout.InputBuses, data.inputs, data.numInputs);
  copy(outputs, layout.OutputBuses, data.outputs, data.numOutputs);
}

// The block of a layout wider than FewChannelPointers, with its tables in
// this call's frame.
[[gnu::noinline]] void ProcessWideChannels(YAudioPluginInterface& face, const ProcessData& data,
                                           const ChannelLayout& layout, int32_t n) {
  float* inputs[MaxChannelPointers];
  float* outputs[MaxChannelPointers];
  FillChannels(data, layout, inputs, outputs);
  face.ProcessMarkedAudio(layout.InputBuses > 0 ? inputs : nullptr, layout.OutputBuses > 0 ? outputs : nullptr, n);
}

// A 0 ... 1 value scaled to 0 ... top and rounded; NaN gives 0.
int32_t Scale(double value, int32_t top) {
  const double scaled = std::nearbyint(value * double(top));
  if (!(scaled >= 0.0)) return 0;
  return scaled > double(top) ? top : int32_t(scaled);
}

// The record of a block whose host tells nothing, made once: a block
// without a context takes a copy (where asking for it was a call a block).
const YTransportInfo NothingKnown = YAudioPluginInterface::UnknownTransport();

}  // namespace

// ---- the process call ----

template <class Apply>
void YAudioPluginVST3Adapter::ForEachQueuePoint(IParameterChanges* changes, Apply&& apply) {
  if (!changes) return;
  const int32 queues = changes->getParameterCount();
  for (int32 q = 0; q < queues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const ParamID id = queue->getParameterId();
    const int32 points = queue->getPointCount();
    for (int32 p = 0; p < points; ++p) {
      int32 offset = 0;
      ParamValue value = 0.0;
      if (queue->getPoint(p, offset, value) != kResultOk) continue;
      apply(id, offset, value);
    }
  }
}

tresult YAudioPluginVST3Adapter::process(ProcessData& data) {
  // Host changes on this thread, from here on, never wait.
  YAudioPluginBase::MarkBlockThread();
  YGuard(ProcessOperation, [&] {
    const int32_t n = data.numSamples;
    if (n < 0) return;
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin) return;
    if (n == 0) {
      FlushParameters(data.inputParameterChanges);
      return;
    }

    // A set-up outside the adapter (an oversampling change on the GUI tick)
    // makes host changes immediate again; they belong in the block as ramps.
    if ((plugin->HostFlags & YAudioPluginBase::HostChangesAtOnce) != 0) {
      YTryLocker setup(plugin->GetSetupLock());
      if (setup.IsHeld()) plugin->HostFlags.fetch_and(uint8_t(~YAudioPluginBase::HostChangesAtOnce));
    }

    // 1. Parameter queues, queue by queue, point by point.
    ForEachQueuePoint(data.inputParameterChanges, [&](ParamID id, int32 offset, ParamValue value) {
      // A point on the last sample belongs to the end of the block.
      if (offset == n - 1) offset = n;
      ApplyHostParameterChange(id, offset, value);
    });

    // 2. Transport, then 3. events.
    FillTransport(data.processContext);
    // Most blocks bring no events: the list is asked for its count here.
    if (data.inputEvents && data.inputEvents->getEventCount() > 0) ScheduleEvents(data.inputEvents);

    if (data.numInputs <= 0 && data.numOutputs <= 0) return;

    // 4. Channel pointers: the plug-in's buses x its channels per bus.
    const int32_t perBus = plugin->BufferChannelCount;
    const int32_t inputBuses = plugin->InputBusCount;
    const int32_t outputBuses = plugin->GetOutputBusCount();
    const int64_t inputEntries = int64_t(perBus) * inputBuses;
    const int64_t outputEntries = int64_t(perBus) * outputBuses;
    if (perBus <= 0 || inputEntries > MaxChannelPointers || outputEntries > MaxChannelPointers) return;
    // 5. The block (this call marked the thread already).
    const ChannelLayout layout{perBus, inputBuses, outputBuses};
    if (inputEntries > FewChannelPointers || outputEntries > FewChannelPointers) {
      ProcessWideChannels(*this, data, layout, n);
    } else {
      float* inputs[FewChannelPointers];
      float* outputs[FewChannelPointers];
      FillChannels(data, layout, inputs, outputs);
      ProcessMarkedAudio(inputBuses > 0 ? inputs : nullptr, outputEntries > 0 ? outputs : nullptr, n);
    }

    // 6. MIDI the plug-in generated (most blocks generate none).
    if (MIDIOutPending.load(std::memory_order_acquire)) DeliverMIDIOutput(data.outputEvents);
  });
  return kResultOk;
}

void YAudioPluginVST3Adapter::FlushParameters(IParameterChanges* changes) {
  // Hosts deliver parameter changes while no audio runs through a call
  // without samples. Host parameters and the bypass are taken; controller
  // and program-change points are MIDI, which needs a block to carry it.
  ForEachQueuePoint(changes, [&](ParamID id, int32, ParamValue value) {
    if (id != BypassId && id >= MIDIControllerBase) return;  // controllers and the program list
    ApplyHostParameterChange(id, 0, value);
  });
}

void YAudioPluginVST3Adapter::ApplyHostParameterChange(ParamID id, int32_t offset, double value) {
  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  // Every point, the bypass too, never waits: a busy lock leaves its update
  // to the next block or the GUI tick (SetBypassState, SetParameterFromHost).
  const YNoWaitScope noWait;
  try {
    if (id == ProgramListId) {
      const double limited = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
      const int32_t program = std::min(int32_t(std::floor(limited * 128.0)), 127);
      // The MIDI processor holds the processing lock for the whole change; on
      // the audio thread it is only tried (held by set-up: the change goes).
      YTryLocker processing(plugin->GetProcessingLock());
      if (processing.IsHeld()) plugin->ProcessProgramChange(0, Transport.Position, 0, int8_t(program));
      return;
    }
    if (id == BypassId) {
      plugin->SetBypassState(value > 0.5);
      return;
    }
    if (id >= MIDIControllerBase) {
      const uint32_t r = id - MIDIControllerBase;
      const uint32_t k = r % ControllersPerChannel;
      const uint32_t c = r / ControllersPerChannel;
      if (c > 15) return;  // no such MIDI channel
      uint8_t message[4] = {0, 0, 0, 1};
      if (k == 128) {
        message[0] = uint8_t(0xD0 + c);
        message[1] = uint8_t(Scale(value, 127));
      } else if (k == 129) {
        const int32_t e = Scale(value, 16383);
        message[0] = uint8_t(0xE0 + c);
        message[1] = uint8_t(e & 0x7F);
        message[2] = uint8_t((e >> 7) & 0x7F);
      } else {
        message[0] = uint8_t(0xB0 + c);
        message[1] = uint8_t(k);
        message[2] = uint8_t(Scale(value, 127) & 0x7F);
      }
      plugin->ScheduleMIDIEvent(offset, message);
      return;
    }
    // The host's echo of a report this thread is making is dropped.
    if (plugin->IsAutomationSuspended()) return;
    plugin->SetParameterFromHost(offset, int32_t(id), std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0));
  } catch (const YException&) {
    // The point is dropped.
  }
}

// ---- transport ----

void YAudioPluginVST3Adapter::FillTransport(const ProcessContext* context) {
  if (!context) {
    Transport = NothingKnown;
    return;
  }
  // Each field is written once, what the host did not tell as in
  // UnknownTransport: most hosts send a context with every block, and the
  // record it replaces lies elsewhere in memory.
  YTransportInfo& t = Transport;
  const uint32_t state = context->state;
  t.SamplePosition = context->projectTimeSamples;
  t.Tempo = (state & ProcessContext::kTempoValid) != 0 && context->tempo > 1.0 ? context->tempo : -1.0;
  t.Position = (state & ProcessContext::kProjectTimeMusicValid) != 0 ? context->projectTimeMusic : -1.0;
  int32_t denominator = 4;
  if ((state & ProcessContext::kTimeSigValid) != 0) {
    t.TimeSignatureNumerator = context->timeSigNumerator < 2 ? 1 : context->timeSigNumerator;
    t.TimeSignatureDenominator = context->timeSigDenominator < 2 ? 1 : context->timeSigDenominator;
    denominator = t.TimeSignatureDenominator;
  } else {
    t.TimeSignatureNumerator = 4;
    t.TimeSignatureDenominator = 4;
  }
  if ((state & ProcessContext::kBarPositionValid) != 0) {
    // Bars start on the beat unit of the signature: eighths in 6/8,
    // sixteenths in 7/16, quarter notes in 4/4 or 3/2.
    const double q = double(std::max(denominator / 4, 1));
    t.BarStart = std::nearbyint(context->barPositionMusic * q) / q;
  } else {
    t.BarStart = -1.0;
  }
  if ((state & ProcessContext::kCycleActive) != 0 && context->cycleEndMusic > context->cycleStartMusic + 1e-10) {
    t.LoopStart = context->cycleStartMusic;
    t.LoopEnd = context->cycleEndMusic;
  } else {
    t.LoopStart = -1.0;
    t.LoopEnd = -1.0;
  }
  t.Flags = (state & ProcessContext::kPlaying) != 0 ? TransportPlaying : 0;
}

// ---- events to MIDI ----

void YAudioPluginVST3Adapter::ScheduleEvents(IEventList* events) {
  if (!events) return;
  YAudioPlugin* plugin = GetPlugin();
  const int32 count = events->getEventCount();
  for (int32 i = 0; i < count; ++i) {
    Event e;
    std::memset(&e, 0, sizeof e);
    if (events->getEvent(i, e) != kResultOk) continue;
    uint8_t message[4] = {0, 0, 0, 1};
    auto channelMessage = [&](uint8_t kind, int16 channel, int16 data1, float data2) {
      if (channel < 0 || channel > 15 || data1 < 0 || data1 > 127) return false;
      message[0] = uint8_t(kind | channel);
      message[1] = uint8_t(data1);
      message[2] = uint8_t(Scale(data2, 127));
      return true;
    };
    bool ok = false;
    switch (e.type) {
      case Event::kNoteOnEvent:
        ok = channelMessage(Scale(e.noteOn.velocity, 127) == 0 ? 0x80 : 0x90, e.noteOn.channel, e.noteOn.pitch,
                            e.noteOn.velocity);
        break;
      case Event::kNoteOffEvent:
        ok = channelMessage(0x80, e.noteOff.channel, e.noteOff.pitch, e.noteOff.velocity);
        break;
      case Event::kPolyPressureEvent:
        ok = channelMessage(0xA0, e.polyPressure.channel, e.polyPressure.pitch, e.polyPressure.pressure);
        break;
      case Event::kDataEvent:
        if (e.data.bytes) {
          for (uint32_t b = 0; b < 4; ++b) message[b] = b < e.data.size ? e.data.bytes[b] : 0;
          ok = true;
        }
        break;
      default:
        break;
    }
    if (ok) plugin->ScheduleMIDIEvent(std::max(e.sampleOffset, 0), message);
  }
}

// ---- MIDI output ----

int32_t YAudioPluginVST3Adapter::MIDIMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;
  if (status < 0xE0) return 2;
  if (status < 0xF0) return 3;
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 1;
    default:
      return 0;  // system exclusive, undefined bytes
  }
}

void YAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t position, const uint8_t* message) {
  if (!message) return;
  YGuard(GenerateMIDIOperation, [&] {
    const uint8_t m0 = message[0];
    const int32_t length = MIDIMessageLength(m0);
    if (length == 0) return;  // nothing a host could take as MIDI
    const uint8_t m1 = message[1] & 0x7F, m2 = message[2] & 0x7F;
    const int16 channel = int16(m0 & 0x0F);

    QueuedEvent entry;
    std::memset(&entry, 0, sizeof entry);
    Event& e = entry.Event;
    e.busIndex = 0;
    e.sampleOffset = position;
    e.ppqPosition = 0.0;
    e.flags = 0;
    auto controller = [&](CtrlNumber number, uint8_t value, uint8_t value2) {
      e.type = Event::kLegacyMIDICCOutEvent;
      e.midiCCOut.controlNumber = uint8_t(number);
      e.midiCCOut.channel = int8(channel);
      e.midiCCOut.value = int8(value);
      e.midiCCOut.value2 = int8(value2);
    };
    switch (m0 & 0xF0) {
      case 0x80:
        e.type = Event::kNoteOffEvent;
        e.noteOff = NoteOffEvent{channel, int16(m1), float(m2) / 127.0f, -1, 0.0f};
        break;
      case 0x90:
        e.type = Event::kNoteOnEvent;
        e.noteOn = NoteOnEvent{channel, int16(m1), 0.0f, float(m2) / 127.0f, 0, -1};
        break;
      case 0xA0:
        e.type = Event::kPolyPressureEvent;
        e.polyPressure = PolyPressureEvent{channel, int16(m1), float(m2) / 127.0f, -1};
        break;
      case 0xB0:
        controller(m1, m2, 0);
        break;
      case 0xC0:
        controller(kCtrlProgramChange, m1, 0);
        break;
      case 0xD0:
        controller(kAfterTouch, m1, 0);
        break;
      case 0xE0:
        controller(kPitchBend, m1, m2);
        break;
      default:
        if (m0 == 0xF1) {
          controller(kCtrlQuarterFrame, m1, 0);
          e.midiCCOut.channel = 0;  // a system message has no channel
          break;
        }
        // Other system messages go out as data of exactly their own length;
        // the fourth byte of the framework's message is never MIDI data.
        e.type = Event::kDataEvent;
        e.data.size = uint32_t(length);
        e.data.type = DataEvent::kMidiSysEx;
        std::memcpy(entry.Bytes, message, size_t(length));
        break;
    }
    if (!AppendMIDIOut(entry)) DroppedMIDIOut.fetch_add(1);
  });
}

bool YAudioPluginVST3Adapter::AppendMIDIOut(const QueuedEvent& entry) {
  // The plug-in calls this from its block path: the lock is only tried. It is
  // held elsewhere only for another append or the drain, both short. Without
  // an event output bus there is no queue.
  YTryLocker lock(MIDIOutLock);
  if (!lock.IsHeld() || !MIDIOutQueue || MIDIOutCount >= MIDIOutCapacity) return false;
  MIDIOutQueue[size_t(MIDIOutCount++)] = entry;
  MIDIOutPending.store(true, std::memory_order_release);
  return true;
}

void YAudioPluginVST3Adapter::DeliverMIDIOutput(IEventList* events) {
  if (!events) return;  // kept (up to the queue's capacity) for a call with a list
  if (!MIDIOutPending.load(std::memory_order_acquire)) return;
  YTryLocker lock(MIDIOutLock);
  if (!lock.IsHeld()) return;
  for (int32_t i = 0; i < MIDIOutCount; ++i) {
    QueuedEvent& entry = MIDIOutQueue[size_t(i)];
    // The queue's storage never moves, so the bytes stay where the host
    // reads them until the next delivery.
    if (entry.Event.type == Event::kDataEvent) entry.Event.data.bytes = entry.Bytes;
    events->addEvent(entry.Event);
  }
  MIDIOutCount = 0;
  MIDIOutPending.store(false, std::memory_order_relaxed);
}

int32_t YAudioPluginVST3Adapter::GetMIDIOutQueueCount() {
  YLocker lock(&MIDIOutLock);
  return MIDIOutCount;
}
